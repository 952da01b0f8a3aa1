// IconSelector: the handles of a selected drawing object, and resizing, moving, mirroring,
// turning and control-point editing of that object.
#include "guiEdt/iconsel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"

// Edits go to the target first, and the frame is then read back from it, so the handles show the
// box the target really has. The frame and the handles are kept relative to the selector's origin,
// which is set to the target's before either is computed. A mouse press goes through hitHandle,
// whose answer the caller stores as the current handle; resize, moveControlPoint and the vertex
// methods then act on that number. Edits that rebuild the frame drop the control handles, while
// repositionControlPoints keeps them and moves them to their new places.
QOR_DEFINE_CLASS(IconSelector, CompositeIcon, 1, QOR_READERS(IconSelector), nullptr)

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrameHandles = 8;
// Handle numbers start at 1 and member indices at 0, so handle 9 is member 8 and stands for vertex
// 0 or an arc's start.
constexpr int kFirstControlHandle = 9;

double radians(double degrees) { return degrees * kPi / 180; }
double degrees(double radians) { return radians * 180 / kPi; }

// Where an arc's point at the angle lies in its ellipse's box.
FloatPoint arcPoint(const DrawArc& arc, double angleDegrees) {
  // The result is relative to the box's top left corner, and y is subtracted because angles grow
  // upwards: 0 degrees gives (width, height / 2), 90 degrees gives (width / 2, 0).
  const double a = radians(angleDegrees);
  return FloatPoint((1 + std::cos(a)) * arc.ellipseWidth() / 2, (1 - std::sin(a)) * arc.ellipseHeight() / 2);
}

// A quarter turn of a vector, clockwise on a screen whose y grows downwards.
FloatPoint quarterTurn(const FloatPoint& v, int clockwise) {
  // Clockwise, (1, 0) becomes (0, 1): a vector to the right ends up pointing down.
  return clockwise ? FloatPoint(-v.y(), v.x()) : FloatPoint(v.y(), -v.x());
}

// An arc of less than a full turn keeps its shape turned: the ellipse's sides swap and the start
// angle turns with it, so its tight box is the old one turned.
void rotateArc(DrawArc& arc, const FloatPoint& shift, int clockwise) {
  double x, y, w, h;
  // The tight box is read before the angle and the ellipse change, since the final placement is
  // worked out from the old one.
  arc.getBoundingBox(x, y, w, h);
  arc.setStartAngle(arc.startAngle() + (clockwise ? -90 : 90));
  arc.DrawLine::setBoundingBox(arc.x(), arc.y(), arc.ellipseHeight(), arc.ellipseWidth());
  // Swapping the sides about the same centre moves the corner by half their difference: a 40 by 20
  // box at (0, 0) becomes 20 by 40 at (10, -10), still centred on (20, 10), before the shift is
  // added.
  arc.setBoundingBox(x + shift.x() + w / 2 - h / 2, y + shift.y() + h / 2 - w / 2, h, w);
}

// Lines, rectangles, texts and full ellipses take the turned box with signed sides.
void rotateBox(DrawIcon& icon, const FloatPoint& shift, int clockwise) {
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  const double m = shift.x(), l = shift.y();
  // The starting corner is turned with the rest, so a line keeps its direction. Clockwise and
  // without shift, a 40 by 20 box at (0, 0) becomes x 30, y -10, width -20, height 40: the old
  // corner (0, 0) is now at (30, -10).
  if (clockwise)
    icon.setBoundingBox(x + m + w / 2 + h / 2, y + l + h / 2 - w / 2, -h, w);
  else
    icon.setBoundingBox(x + m + w / 2 - h / 2, y + l + w / 2 + h / 2, h, -w);
}

// The points are steps from one vertex to the next, so they turn without regard to the centre; the
// origin alone, which is vertex 0, has to be turned about it.
void rotatePolyLine(PolyLine& line, const FloatPoint& center, const FloatPoint& shift, int clockwise) {
  const FloatPoint origin(line.x(), line.y());
  for (int i = 1; i <= line.pointCount(); ++i) {
    double dx, dy;
    line.point(i, dx, dy);
    const FloatPoint turned = quarterTurn(FloatPoint(dx, dy), clockwise);
    line.setPoint(i, turned.x(), turned.y());
  }
  line.moveTo(center + quarterTurn(origin - center, clockwise) + shift);
}

}  // namespace

IconSelector::IconSelector(DrawIcon* target, double handleSize, const String& color)
    : CompositeIcon(target->x(), target->y()), target_(target) {
  // Every selected object has a frame, made anew at each selection; none is kept by the history.
  countSizesOnlyWhenAsked();
  // The frame fields must be filled before the handles are made, because addFrameHandles places
  // them from those fields.
  readTargetBox();
  addFrameHandles(handleSize, color);
}

IconSelector::IconSelector() { QOR_ASSERT(0); }
IconSelector::IconSelector(std::istream&, IconSelector&) { illegalStreamConstructor(); }
IconSelector::IconSelector(int*, IconSelector&) { illegalBinaryConstructor(); }
void IconSelector::storer(std::ostream&) const { illegalStreamStorer(); }
void IconSelector::storer(int*) const { illegalBinaryStorer(); }

IconSelector::~IconSelector() { deleteContents(); }

// The stored offsets are relative to the origin, so a move needs no change to them. Width and
// height keep their sign and are negative for a mirrored target.
void IconSelector::getBoundingBox(double& x, double& y, double& width, double& height) const {
  x = frameX_ + this->x();
  y = frameY_ + this->y();
  width = frameWidth_;
  height = frameHeight_;
}

// The frame is rebuilt from what the target reports afterwards, not from the arguments. The
// rebuild deletes every handle, control handles included.
void IconSelector::setBoundingBox(double x, double y, double width, double height) {
  target_->setBoundingBox(x, y, width, height);
  rebuildFromTarget();
}

// Handles and frame are relative to the origin, so moving the origin carries them along.
void IconSelector::moveTo(double x, double y) {
  DrawIcon::moveTo(x, y);
  target_->moveTo(x, y);
}

// The point is the handle's centre, relative to the selector's origin. The new square belongs to
// the selector and goes with deleteContents.
void IconSelector::addHandle(double x, double y, double size, const String& color) {
  add(new FillRect(x - size / 2, y - size / 2, size, size, color));
}

// The handles share one colour: each after the first is a copy of it, which takes its colour
// without looking the name up again (a large selection makes thousands of frames at once).
void IconSelector::addFrameHandles(double size, const String& color) {
  const double x = frameX_, y = frameY_, w = frameWidth_, h = frameHeight_;
  // This order defines the handle numbers that resize and mirroredHandle depend on: corners 1 to 4
  // as top left, top right, bottom left, bottom right, then 5 top, 6 left, 7 right, 8 bottom, for
  // a frame with positive sides.
  const double centres[kFrameHandles][2] = {{x, y},         {x + w, y},         {x, y + h},         {x + w, y + h},
                                {x + w / 2, y}, {x, y + h / 2}, {x + w, y + h / 2}, {x + w / 2, y + h}};
  addHandle(centres[0][0], centres[0][1], size, color);
  // Member 0 is the handle just added only if the member list was empty, so callers must clear it
  // first.
  const FillRect& first = *static_cast<FillRect*>(handle(0));
  for (int i = 1; i < kFrameHandles; ++i) {
    FillRect* next = new FillRect(first);
    next->moveTo(centres[i][0] - size / 2, centres[i][1] - size / 2);
    add(next);
  }
}

void IconSelector::readTargetBox() {
  // The origin has to follow the target before the offsets are taken from it: with the target at x
  // 100 and its box starting at 90, frameX_ becomes -10.
  DrawIcon::moveTo(target_->x(), target_->y());
  double bx, by, bw, bh;
  target_->getBoundingBox(bx, by, bw, bh);
  frameX_ = static_cast<float>(bx - x());
  frameY_ = static_cast<float>(by - y());
  frameWidth_ = static_cast<float>(bw);
  frameHeight_ = static_cast<float>(bh);
}

void IconSelector::setFrame(double x, double y, double width, double height) {
  DrawIcon::moveTo(target_->x(), target_->y());
  // Size and colour are taken from the first handle before deleteContents destroys it, so at least
  // one handle must exist here.
  const double size = handle(0)->width();
  const String color = handle(0)->foreground();
  deleteContents();
  frameX_ = static_cast<float>(x - this->x());
  frameY_ = static_cast<float>(y - this->y());
  frameWidth_ = static_cast<float>(width);
  frameHeight_ = static_cast<float>(height);
  addFrameHandles(size, color);
}

// Moves the existing handles instead of making new ones, which is what lets the control handles
// survive. The points must stay in the order addFrameHandles uses.
void IconSelector::repositionFrame() {
  readTargetBox();
  const double x = frameX_, y = frameY_, w = frameWidth_, h = frameHeight_;
  const FloatPoint points[kFrameHandles] = {{x, y},         {x + w, y},         {x, y + h},         {x + w, y + h},
                                            {x + w / 2, y}, {x, y + h / 2}, {x + w, y + h / 2}, {x + w / 2, y + h}};
  for (int i = 0; i < kFrameHandles; ++i) moveHandle(i, points[i].x(), points[i].y());
}

void IconSelector::rebuildFromTarget() {
  double bx, by, bw, bh;
  target_->getBoundingBox(bx, by, bw, bh);
  setFrame(bx, by, bw, bh);
}

// The index counts from 0, unlike a handle number, and the point is the new centre relative to the
// origin.
void IconSelector::moveHandle(int i, double x, double y) {
  DrawIcon* h = handle(i);
  const double side = h->width();
  h->moveTo(x - side / 2, y - side / 2);
}

void IconSelector::setHandleSize(double size) {
  // Read once before the loop, which resizes member 0 first; all handles are taken to have this
  // one size. A handle of size 6 at x 7 has its centre at 10 and goes to x 5 when the size becomes
  // 10.
  const double half = handle(0)->width() / 2;
  for (unsigned i = 0; i < CompositeIcon::size(); ++i) {
    DrawIcon* h = handle(static_cast<int>(i));
    const double cx = h->x() + half, cy = h->y() + half;
    h->setBoundingBox(cx - size / 2, cy - size / 2, size, size);
  }
}

int IconSelector::hitHandle(double x, double y) {
  const double px = x - this->x(), py = y - this->y();
  // Walking backwards lets a control handle win over a frame handle beneath it, as control handles
  // come later in the list. A miss leaves the grab offset as it was.
  for (int i = static_cast<int>(CompositeIcon::size()) - 1; i >= 0; --i) {
    DrawIcon* h = handle(i);
    if (!h->DrawIcon::contains(px, py)) continue;
    const double half = h->width() / 2;
    grabOffset_ = FloatPoint(px - (h->x() + half), py - (h->y() + half));
    return i + 1;
  }
  return 0;
}

// Needs a current handle of at least 1; the result is in drawing coordinates.
void IconSelector::currentHandleCenter(FloatPoint& out) const {
  const DrawIcon* h = handle(currentHandle_ - 1);
  const double half = h->width() / 2;
  out = FloatPoint(h->x() + half + x(), h->y() + half + y());
}

int IconSelector::mirroredHandle() const {
  // Rows: handles 1 to 8; columns: w >= 0 and h < 0, w < 0 and h >= 0, both negative.
  static const int kMirrored[kFrameHandles][3] = {{3, 2, 4}, {4, 1, 3}, {1, 4, 2}, {2, 3, 1},
                                                  {8, 5, 8}, {6, 7, 7}, {7, 6, 6}, {5, 8, 5}};
  // Zero and control handles have no mirrored partner and come back unchanged. For the others,
  // handle 1 with a negative width gives 2, because the corner it moves now lies on the right.
  if (currentHandle_ < 1 || currentHandle_ > kFrameHandles) return currentHandle_;
  const bool negativeWidth = frameWidth_ < 0, negativeHeight = frameHeight_ < 0;
  if (!negativeWidth && !negativeHeight) return currentHandle_;
  const int column = !negativeWidth ? 0 : (!negativeHeight ? 1 : 2);
  return kMirrored[currentHandle_ - 1][column];
}

void IconSelector::dragTo(double x, double y) {
  // The result becomes the origin, so the grab offset must be measured from the origin here, while
  // the one hitHandle notes is measured from a handle's centre.
  const double ox = x - grabOffset_.x(), oy = y - grabOffset_.y();
  DrawIcon::moveTo(ox, oy);
  target_->moveTo(ox, oy);
}

int IconSelector::resize(double x, double y) {
  // Taking off the grab offset gives the handle's intended centre, so the edge does not jump to
  // the mouse when the handle was caught off centre.
  x -= grabOffset_.x();
  y -= grabOffset_.y();
  double x1, y1, w, h;
  getBoundingBox(x1, y1, w, h);
  const double least = handle(0)->width() / 2;
  const bool line = target_->isMemberOf(class_DrawLine);
  const bool flatAcross = !line && std::abs(w) < least, flatDown = !line && std::abs(h) < least;
  double x2 = x1 + w, y2 = y1 + h;
  const double keptX1 = x1, keptX2 = x2, keptY1 = y1, keptY2 = y2;
  // Each handle moves one or two edges and the opposite ones stay. An edge may pass its opposite,
  // which makes the side negative and mirrors the target.
  switch (currentHandle_) {
    case 1: x1 = x, y1 = y; break;
    case 2: x2 = x, y1 = y; break;
    case 3: x1 = x, y2 = y; break;
    case 4: x2 = x, y2 = y; break;
    case 5: y1 = y; break;
    case 6: x1 = x; break;
    case 7: x2 = x; break;
    case 8: y2 = y; break;
    default: QOR_ASSERT(0);
  }
  // A corner handle would also give a flat side some thickness, so that side's edges are put back.
  if (flatAcross) x1 = keptX1, x2 = keptX2;
  if (flatDown) y1 = keptY1, y2 = keptY2;
  if (x1 == keptX1 && x2 == keptX2 && y1 == keptY1 && y2 == keptY2) return 0;
  w = x2 - x1;
  h = y2 - y1;
  // With handles 6 wide the limit is 3: for a box from 100 to 140, dragging the left edge to 138
  // leaves 2 and is refused, while 150 gives -10 and is accepted. Flat sides are exempt, or a flat
  // drawing could not be resized at all.
  if (!line && ((!flatAcross && std::abs(w) < least) || (!flatDown && std::abs(h) < least))) return 0;
  setBoundingBox(x1, y1, w, h);
  return 1;
}

void IconSelector::flipHorizontal() {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  // The box covers the same ground from the other side: x 10 with width 40 becomes x 50 with width
  // -40. Flipping again restores it.
  setBoundingBox(bx + bw, by, -bw, bh);
}

void IconSelector::flipVertical() {
  double bx, by, bw, bh;
  getBoundingBox(bx, by, bw, bh);
  setBoundingBox(bx, by + bh, bw, -bh);
}

bool IconSelector::rotate(int clockwise) { return rotate(clockwise, center()); }

bool IconSelector::rotate(int clockwise, const FloatPoint& pivot) {
  const bool turned = rotateIcon(target_, pivot, clockwise);
  // Done even when nothing turned, so control handles are dropped in either case.
  rebuildFromTarget();
  return turned;
}

FloatRect IconSelector::frameRect() const {
  return FloatRect(frameX_ + x(), frameY_ + y(), frameWidth_, frameHeight_);
}

void IconSelector::setFrameRect(const FloatRect& r) {
  setBoundingBox(r.rawOrigin().x(), r.rawOrigin().y(), r.width(), r.height());
}

// A snapshot has the shape of the object: a name, or a list per group.
Object* IconSelector::colorsOf(const DrawIcon& icon) {
  if (!icon.isKindOf(class_CompositeIcon)) return new String(icon.foreground());
  const CompositeIcon& group = static_cast<const CompositeIcon&>(icon);
  OrderedCltn* list = new OrderedCltn();
  // Colours are listed in member order, and applyColors and hasColors pair them up by index.
  for (unsigned i = 0; i < group.size(); ++i) list->add(colorsOf(*group.atIndex(static_cast<int>(i))));
  return list;
}

void IconSelector::applyColors(DrawIcon& icon, Object* colors) {
  if (!icon.isKindOf(class_CompositeIcon)) {
    icon.foreground(*QOR_CAST(String, colors));
    return;
  }
  CompositeIcon* compIcon = static_cast<CompositeIcon*>(&icon);
  OrderedCltn* cltn = QOR_CAST(OrderedCltn, colors);
  // The snapshot must come from a group of the same shape: members added or removed since would
  // pair colours with the wrong objects.
  QOR_ASSERT(cltn->size() == compIcon->size());
  for (unsigned i = 0; i < compIcon->size(); ++i)
    applyColors(*compIcon->atIndex(static_cast<int>(i)), cltn->atIndex(static_cast<int>(i)));
}

// A list that does not match the group in kind or length is answered with false here, where
// applyColors asserts.
bool IconSelector::hasColors(const DrawIcon& icon, const Object& colors) {
  if (!icon.isKindOf(class_CompositeIcon)) return colors.isEqual(icon.foreground()) != 0;
  if (!colors.isKindOf(class_OrderedCltn)) return false;
  const CompositeIcon& group = static_cast<const CompositeIcon&>(icon);
  const OrderedCltn& list = static_cast<const OrderedCltn&>(colors);
  if (list.size() != group.size()) return false;
  for (unsigned i = 0; i < group.size(); ++i)
    if (!hasColors(*group.atIndex(static_cast<int>(i)), *list.atIndex(static_cast<int>(i)))) return false;
  return true;
}

Object* IconSelector::colors() const { return colorsOf(*target_); }

void IconSelector::setColors(Object* colors) { applyColors(*target_, colors); }

// A polyline's vertices are found in one walk along its steps, adding them as vertexPosition does:
// looking each up from the first vertex would cost the square of their number.
void IconSelector::controlPointCenters(std::vector<FloatPoint>& centers) const {
  if (target_->isKindOf(class_PolyLine)) {
    const PolyLine* line = static_cast<const PolyLine*>(target_);
    // pointCount counts the steps, so there is one vertex more. From (10, 10), steps (5, 0) and
    // (0, 5) give vertices (10, 10), (15, 10) and (15, 15).
    centers.reserve(static_cast<size_t>(line->pointCount()) + 1);
    double vx = line->x(), vy = line->y();
    for (int i = 0; i <= line->pointCount(); ++i) {
      if (i > 0) {
        double dx, dy;
        line->point(i, dx, dy);
        vx += dx;
        vy += dy;
      }
      centers.emplace_back(vx - x(), vy - y());
    }
  } else if (target_->isKindOf(class_DrawArc)) {
    const DrawArc* arc = static_cast<const DrawArc*>(target_);
    // These points are already relative to the ellipse's corner, so no origin is subtracted as it
    // is for vertices.
    centers.push_back(arcPoint(*arc, arc->startAngle()));
    centers.push_back(arcPoint(*arc, arc->startAngle() + arc->extentAngle()));
  }
}

void IconSelector::addControlPoints(const String& color) {
  // More members than the frame handles means control handles are already there, so a second call
  // adds none.
  if (CompositeIcon::size() > kFrameHandles) return;
  const double side = handle(0)->width();
  std::vector<FloatPoint> centers;
  controlPointCenters(centers);
  for (const FloatPoint& c : centers) addHandle(c.x(), c.y(), side, color);
}

void IconSelector::moveControlHandles() {
  std::vector<FloatPoint> centers;
  controlPointCenters(centers);
  // The second bound makes this do nothing in frame mode, where there are centres but no control
  // handles to move.
  for (size_t i = 0; i < centers.size() && kFrameHandles + i < CompositeIcon::size(); ++i)
    moveHandle(kFrameHandles + static_cast<int>(i), centers[i].x(), centers[i].y());
}

void IconSelector::repositionControlPoints() {
  // Must come first: it brings the origin to the target's, and the control centres are computed
  // relative to that origin.
  repositionFrame();
  moveControlHandles();
}

void IconSelector::moveArcStart(DrawArc* arc, double angle) {
  const double s = arc->startAngle(), e = arc->extentAngle();
  // The shorter way round is taken. From start 170 with extent 60, moving to -170 gives -340,
  // corrected to 20, so the extent becomes 40 and the end stays at 230, the same direction as
  // -130.
  double turn = angle - s;
  if (turn > 180)
    turn -= 360;
  else if (turn < -180)
    turn += 360;
  double extent = e - turn;
  // Past a full turn the arc runs the other way with the same end: extent 350 and a turn of -20
  // give 370, which becomes -350.
  if (extent > 360)
    extent -= 720;
  else if (extent <= -360)
    extent += 720;
  // An arc of no extent is refused, and the start is left alone as well.
  if (extent == 0) return;
  arc->setStartAngle(angle);
  arc->setExtentAngle(extent);
}

// Changes the target alone; the handles follow when repositionControlPoints is called.
void IconSelector::moveControlPoint(double x, double y) {
  if (target_->isKindOf(class_PolyLine)) {
    static_cast<PolyLine*>(target_)->movePoint(currentHandle_ - kFirstControlHandle, x, y);
  } else if (target_->isKindOf(class_DrawArc)) {
    DrawArc* arc = static_cast<DrawArc*>(target_);
    const double angle = arcAngle(arc, x, y);
    if (currentHandle_ == kFirstControlHandle)
      moveArcStart(arc, angle);
    else
      setArcEnd(angle, arc);
  }
}

void IconSelector::vertexSteps(FloatPoint& in, FloatPoint& out) const {
  in = out = FloatPoint(0, 0);
  if (!target_->isKindOf(class_PolyLine)) return;
  const PolyLine& line = *static_cast<const PolyLine*>(target_);
  // Step i leads from vertex i - 1 to vertex i, so vertex v has step v coming in and step v + 1
  // going out. Handle 10 is vertex 1, with steps 1 and 2.
  const int vertex = currentHandle_ - kFirstControlHandle;
  double dx, dy;
  if (vertex >= 1 && vertex <= line.pointCount()) line.point(vertex, dx, dy), in = FloatPoint(dx, dy);
  if (vertex >= 0 && vertex < line.pointCount()) line.point(vertex + 1, dx, dy), out = FloatPoint(dx, dy);
}

// Sets the steps without moving the line's origin or any handle. Vertices further on move too
// unless the two steps keep their sum.
void IconSelector::setVertexSteps(const FloatPoint& in, const FloatPoint& out) {
  if (!target_->isKindOf(class_PolyLine)) return;
  PolyLine& line = *static_cast<PolyLine*>(target_);
  const int vertex = currentHandle_ - kFirstControlHandle;
  if (vertex >= 1 && vertex <= line.pointCount()) line.setPoint(vertex, in.x(), in.y());
  if (vertex >= 0 && vertex < line.pointCount()) line.setPoint(vertex + 1, out.x(), out.y());
}

// The new handle copies a control handle (the current one, or the last when the vertex goes after
// the last, as an Undo of removing the last vertex puts it) and takes the current handle's place in
// the member list, so that the handles after it move one place on. Every control handle is then
// put on its vertex again: the vertex numbers after the new one have all changed.
void IconSelector::insertControlPoint(const FloatPoint& p) {
  if (!target_->isKindOf(class_PolyLine)) return;
  static_cast<PolyLine*>(target_)->insertPoint(currentHandle_ - kFirstControlHandle, p);
  // With three vertices there are 11 members. Current handle 10 gives place 9, so two members are
  // taken off and put back; handle 12 gives place 11, the end of the list, and nothing is taken
  // off.
  const int place = std::min(currentHandle_ - 1, static_cast<int>(CompositeIcon::size()));
  FillRect* copy = new FillRect(*static_cast<FillRect*>(handle(std::min(place, static_cast<int>(CompositeIcon::size()) - 1))));
  std::vector<DrawIcon*> after;
  while (static_cast<int>(CompositeIcon::size()) > place) after.push_back(removeLast());
  add(copy);
  // removeLast delivered the members last first, so reading them backwards restores their order.
  for (auto it = after.rbegin(); it != after.rend(); ++it) add(*it);
  repositionControlPoints();
}

void IconSelector::removeControlPoint() {
  if (!target_->isKindOf(class_PolyLine)) return;
  static_cast<PolyLine*>(target_)->removePoint(currentHandle_ - kFirstControlHandle);
  // The handle goes before the repositioning, so that handles and vertices pair up again. The
  // current handle number is unchanged, and after removing the last vertex it lies one past the
  // end, which insertControlPoint accepts.
  delete remove(handle(currentHandle_ - 1));
  repositionControlPoints();
}

double IconSelector::arcAngle(DrawArc* arc, double x, double y) {
  const FloatPoint c = arc->ellipseCenter();
  // y is turned round so that up is positive. Dividing both distances by the full sides is enough,
  // since the angle depends on their ratio; a side of 0 is skipped.
  double dx = x - c.x(), dy = c.y() - y;
  if (arc->ellipseWidth() != 0) dx /= arc->ellipseWidth();
  if (arc->ellipseHeight() != 0) dy /= arc->ellipseHeight();
  double a;
  if (dx != 0) {
    a = std::atan(dy / dx);
    // The arctangent covers the right half only, so points on the left are moved by half a turn:
    // dx -0.5 and dy 0.5 give -45, then 135. A point straight to the left gives -180.
    if (dx < 0) a = dy > 0 ? a + kPi : a - kPi;
  } else {
    a = dy >= 0 ? kPi / 2 : -kPi / 2;
  }
  return degrees(a);
}

void IconSelector::setArcEnd(double angle, DrawArc* arc) {
  const double s = arc->startAngle(), e = arc->extentAngle();
  // arcAngle jumps from 180 to -180 on the left, so an angle across that jump is brought to the
  // start's side: start 100 and angle -170 become 190, a difference of 90.
  if (s > 90 && angle < 0)
    angle += 360;
  else if (s < -90 && angle > 0)
    angle -= 360;
  double d = angle - s;
  // The old extent decides which way round the arc goes. Start 0, extent 170 and angle -170 give
  // 190. Within 45 degrees the sign may change, so a short arc can be pulled through its start;
  // beyond 315, passing the full turn reverses it, as extent 350 and angle 10 give -350.
  if (e > 45 && d < 0)
    d += 360;
  else if (e < -45 && d > 0)
    d -= 360;
  else if (e > 315 && d > 0)
    d -= 360;
  else if (e < -315 && d < 0)
    d += 360;
  if (d != 0) arc->setExtentAngle(d);
}

bool IconSelector::rotateIcon(DrawIcon* icon, const FloatPoint& pivot, int clockwise) {
  const FloatPoint c = icon->center();
  const FloatPoint g = c - pivot;
  // The shift carries the icon's centre round the pivot, and the helpers turn the icon about that
  // centre. With centre (30, 10) and pivot (10, 10), clockwise, it is (-20, 20), which puts the
  // centre at (10, 30).
  const FloatPoint shift = quarterTurn(g, clockwise) - g;
  // This test must precede the DrawLine one, because a DrawArc is a DrawLine too; full ellipses
  // fall through to it on purpose.
  if (icon->isKindOf(class_DrawArc) && std::abs(static_cast<DrawArc*>(icon)->extentAngle()) < 360) {
    rotateArc(*static_cast<DrawArc*>(icon), shift, clockwise);
  } else if (icon->isKindOf(class_DrawLine)) {
    rotateBox(*icon, shift, clockwise);
  } else if (icon->isKindOf(class_PolyLine)) {
    rotatePolyLine(*static_cast<PolyLine*>(icon), c, shift, clockwise);
  } else if (icon->isMemberOf(class_DynamicIcon)) {
    CompositeIcon* group = static_cast<CompositeIcon*>(icon);
    // Members are placed relative to their group's origin, so the pivot is converted before going
    // down. The group's own origin stays put.
    const FloatPoint inner = pivot - FloatPoint(group->x(), group->y());
    bool turned = false;
    // Every member is tried even after one has turned; members that cannot turn stay where they
    // are.
    for (unsigned i = 0; i < group->size(); ++i)
      if (rotateIcon(group->atIndex(static_cast<int>(i)), inner, clockwise)) turned = true;
    return turned;
  } else {
    return false;
  }
  return true;
}
