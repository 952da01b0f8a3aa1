// FrameBox: a one-child container framed by a two-pixel etched or shadowed edge.
#pragma once

#include "kelvarin/composit.h"

extern Class class_FrameBox;

class FrameBox : public CppComposite {
  QOR_CLASS_MEMBERS(FrameBox)
 public:
  enum Style { EtchedIn = 0, EtchedOut = 1, ShadowIn = 2, ShadowOut = 3 };

  FrameBox(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a frame needs a parent.
  FrameBox();
  KELVARIN_READERS(FrameBox, CppComposite)
  ~FrameBox() override;

  // The frame takes its child's size plus the edge; the child follows the frame's size.
  void manage() override;
  void resize(int width, int height) override;
  int setFocus() override;
  void addChild(CppWidget* child) override;
  void removeChild(CppWidget* child) override;
  // A frame has no traversal of its own.
  int processChildKey(CppWidget* child, int virtualKey, int isKeyUp) override;

  void setEtchedIn() { style_ = EtchedIn; }
  void setEtchedOut() { style_ = EtchedOut; }
  void setShadowIn() { style_ = ShadowIn; }
  void setShadowOut() { style_ = ShadowOut; }
  int frameStyle() const { return style_; }

 protected:
  // Paints the edge in the frame's style.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  CppWidget* theChild_ = nullptr;
  int style_ = EtchedIn;
};
