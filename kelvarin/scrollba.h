// CppScrollbar: a proportional scroll bar over the "scrollbar" control, reporting steps and drags.
// The control draws and tracks the thumb; the bar turns its notifications into callbacks.
#pragma once

#include "kelvarin/primitiv.h"

extern Class class_CppScrollbar;

// Fired on the bar: a step (Integer: -1/+1 a line, -10/+10 a press beside the thumb) and a drag
// of the thumb (Float: the thumb's position).
extern const Symbol JumpThumb;
extern const Symbol StartMoveThumb;
extern const Symbol MoveThumb;
extern const Symbol EndMoveThumb;

// The control's range: positions are kept as 0 to kScrollRange.
constexpr int kScrollRange = 10000;

class CppScrollbar : public CppPrimitive {
  QOR_CLASS_MEMBERS(CppScrollbar)
 public:
  CppScrollbar(CppWidget* parent, int vertical, const char* name, int flag);
  // The class creator: refused, a scroll bar needs a parent.
  CppScrollbar();
  KELVARIN_READERS(CppScrollbar, CppPrimitive)
  ~CppScrollbar() override;

  // Position and size are fractions of the bar; the size is kept in [0.001, 1] and the position
  // in [0, 1 - size].
  void setValues(double position, double size);
  void getValues(double& position, double& size);
  double position();
  double thumbSize() const { return thumbSize_; }
  // Keeps the size, shrinking it only when position + size would pass the end.
  void setPosition(double position);
  void setThumbSize(double size);

  double lineStep() const { return lineStep_ / static_cast<double>(kScrollRange); }
  double pageStep() const { return pageStep_ / static_cast<double>(kScrollRange); }
  // Steps are fractions of the bar, limited to [0, 1].
  void setLineStep(double step);
  void setPageStep(double step);
  void setSteps(double line, double page);
  // On: the bar moves itself by a line or page step on each "JumpThumb". Off: its users move it.
  void setJumpHandling(int on);

 protected:
  // Home, End and the arrows are the bar's own keys; the rest but Page Up and Down belong to the
  // traversal.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  // The control's values: a page that makes its thumb thumbSize of the bar while its positions
  // stay 0 to kScrollRange.
  void showValues(int scrollPos);
  int onScroll(Cback& cb);
  void jump(int direction);
  // A thumb drag reported by the control: its track position, and its end.
  void trackThumb(int trackPos);
  void endDrag();
  int onFollow(Cback& cb);
  int onJump(Cback& cb);

  int lineStep_ = 100;
  int pageStep_ = 1000;
  float thumbSize_ = 0.01f;
  bool dragging_ = false;  // a thumb drag has been reported with StartMoveThumb
};
