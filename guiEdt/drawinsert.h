// InsertTool: the insertion of one kind of drawing object in the drawing editor: the object the
// kind starts with, and how it follows the pointer, is shaped by it and is fixed by its releases.
// One tool per kind of the Insert menu and the tool bar; texts and panel icons, placed once their
// dialog is confirmed, share the placing tool. Tools hold no state: the editor keeps the object
// and its phase (0 placing, 1 sizing or the first segment, then arc angles or further vertices).
#pragma once

#include "zun/floatpoint.h"

class String;
// The platform declares a function named DrawIcon.
class DrawIcon;

class InsertTool {
 public:
  // What a release answers when the insertion is done.
  static constexpr int kDone = -1;

  virtual ~InsertTool() = default;
  // The tool of the kind (the label of the Insert menu or the tool bar); null for a label no
  // tool serves. "Text" and "Active Icons" answer the placing tool.
  static const InsertTool* of(const String& label);

  // The kind's starting object at (x0, y0), s wide; null for the kinds described in a dialog.
  virtual class DrawIcon* make(double x0, double y0, double s) const = 0;
  // Before it is placed the object follows the pointer.
  static void follow(class DrawIcon& icon, const FloatPoint& q);
  // A press that places it.
  virtual void press(class DrawIcon&) const {}
  // A point list: every move of a held button is a step (a free-hand line) instead of a sizing,
  // and the right button ends it.
  virtual bool isPointList() const { return false; }
  // The pointer's hover in a phase after placing; raw is its position before snapping.
  virtual void hover(class DrawIcon& icon, int phase, const FloatPoint& q, const FloatPoint& raw, double least) const;
  // A release after placing: the next phase, or kDone.
  virtual int step(class DrawIcon& icon, int phase, const FloatPoint& q) const = 0;
  // A point list ended by the right button: the insertion steps on below this many vertices.
  virtual bool stepsAtRightRelease(const class DrawIcon&) const { return false; }
  // Last touches before the object joins the drawing.
  virtual void finish(class DrawIcon&) const {}

  // The box from the object's position to q, when both sides exceed least (any line takes it).
  static void size(class DrawIcon& icon, const FloatPoint& q, double least);
};
