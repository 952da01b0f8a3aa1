// IconSelector: the frame of handles around one selected drawing object, and every geometric edit
// the drawing editor makes on that object through it.
#pragma once

#include <iosfwd>
#include <vector>

#include "kelvarin/compicon.h"
#include "zun/floatpoint.h"
#include "zun/floatrect.h"

class DrawArc;
class String;

extern Class class_IconSelector;

// The selector's origin is its target's; its members are the handles (filled squares, owned),
// eight frame handles first (corners, then side middles) and then, in control-point mode, one per
// polyline vertex or two for an arc's ends. Handles are numbered from 1 in that order. The target
// is never owned. Selectors are never stored.
class IconSelector : public CompositeIcon {
  QOR_CLASS_MEMBERS(IconSelector)
 public:
  IconSelector(DrawIcon* target, double handleSize, const String& color);
  // The class creator and the readers: refused.
  IconSelector();
  IconSelector(std::istream& in, IconSelector& where);
  IconSelector(int* fd, IconSelector& where);
  IconSelector(const IconSelector&) = delete;
  IconSelector& operator=(const IconSelector&) = delete;
  // Deletes the handles.
  ~IconSelector() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The frame in drawing coordinates.
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  // Gives the target this box and rebuilds the frame around it.
  void setBoundingBox(double x, double y, double width, double height) override;
  // Moves the selector and its target together.
  void moveTo(double x, double y) override;
  using DrawIcon::moveTo;

  DrawIcon* target() const { return target_; }
  void addHandle(double x, double y, double size, const String& color);
  // Back to frame mode around the box (x, y in drawing coordinates).
  void setFrame(double x, double y, double width, double height);
  // Follows the target's box with the eight frame handles; control-point handles stay.
  void repositionFrame();
  void rebuildFromTarget();
  void moveHandle(int i, double x, double y);
  void setHandleSize(double size);
  // The handle under the point, counted from 1 (the last one wins), or 0; a hit notes the
  // point's offset from the handle's centre as the grab offset.
  int hitHandle(double x, double y);
  int currentHandle() const { return currentHandle_; }
  void setCurrentHandle(int handle) { currentHandle_ = handle; }
  int onControlPoint() const { return currentHandle_ > 8; }
  void currentHandleCenter(FloatPoint& out) const;
  // The frame handle the current one stands for once a negative width or height mirrored it.
  int mirroredHandle() const;
  const FloatPoint& grabOffset() const { return grabOffset_; }
  void setGrabOffset(const FloatPoint& offset) { grabOffset_ = offset; }
  const FloatRect& savedFrame() const { return savedFrame_; }
  void setSavedFrame(const FloatRect& frame) { savedFrame_ = frame; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

  void dragTo(double x, double y);
  // Moves the edges the current frame handle stands for; a frame made thinner than half a handle
  // is refused, except for a plain line. A side already that thin (a drawing of no width or no
  // height) keeps its edges, so that the handles resize the side that has a size. 1 when the
  // target took another box.
  int resize(double x, double y);
  void flipHorizontal();
  void flipVertical();
  // A quarter turn about the frame's centre; clockwise as seen on the screen. Each turn answers
  // whether anything in the object turned: a panel icon or an activated object does not.
  bool rotate(int clockwise);
  // The same about the pivot: the turn's reverse, about the centre the frame had before the turn,
  // gives the object back even where a member that does not turn left it another frame.
  bool rotate(int clockwise, const FloatPoint& pivot);
  FloatRect frameRect() const;
  void setFrameRect(const FloatRect& r);

  // The target's colours for undo: a String, or for a group an OrderedCltn of its members' colours
  // (recursively). The caller owns the result.
  Object* colors() const;
  void setColors(Object* colors);
  // The same for any object, framed or not.
  static Object* colorsOf(const DrawIcon& icon);
  static void applyColors(DrawIcon& icon, Object* colors);
  // Whether the object has the colours of the snapshot, every member of every group.
  static bool hasColors(const DrawIcon& icon, const Object& colors);

  void addControlPoints(const String& color);
  void moveControlPoint(double x, double y);
  // The steps into and out of the polyline vertex the current handle stands for: the offsets that
  // give its place beside its neighbours, exactly. A step the vertex lacks (the first has none in,
  // the last none out) reads (0, 0) and is not set; a target other than a polyline has none.
  void vertexSteps(FloatPoint& in, FloatPoint& out) const;
  void setVertexSteps(const FloatPoint& in, const FloatPoint& out);
  void repositionControlPoints();
  void insertControlPoint(const FloatPoint& p);
  void removeControlPoint();

  // The angle of the point seen from the arc's ellipse centre, in degrees, the ellipse taken as a
  // unit circle: 0 right, 90 up, -90 down, near +-180 left.
  static double arcAngle(DrawArc* arc, double x, double y);
  // Makes the arc end at the angle, keeping its start and its sense of turning.
  static void setArcEnd(double angle, DrawArc* arc);
  // Whether anything in the object turned.
  static bool rotateIcon(DrawIcon* icon, const FloatPoint& pivot, int clockwise);

 private:
  DrawIcon* handle(int i) const { return atIndex(i); }
  void addFrameHandles(double size, const String& color);
  // Where the target's control points lie, relative to the origin.
  void controlPointCenters(std::vector<FloatPoint>& centers) const;
  void moveControlHandles();
  void readTargetBox();
  void moveArcStart(DrawArc* arc, double angle);

  DrawIcon* target_ = nullptr;  // not owned
  float frameX_ = 0;
  float frameHeight_ = 0;
  float frameWidth_ = 0;
  float frameY_ = 0;
  int currentHandle_ = 0;
  FloatPoint grabOffset_;
  FloatRect savedFrame_{0, 0, 1, 1};
  int index_ = -1;
};
