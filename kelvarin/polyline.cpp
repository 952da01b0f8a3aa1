// PolyLine, Polygon and FillPoly: vertex editing that keeps the neighbours in place, the cached
// bounding box, scaling, drawing and the stored forms.
#include "kelvarin/polyline.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "kelvarin/drawer.h"
#include "kelvarin/storedcoord.h"
#include "zun/graphtables.h"
#include "zun/seqcltn.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

// Keeps a chain of vertices as offsets from an absolute position, so that an edit touches one or
// two offsets and the rest stay valid. Absolute coordinates come from vertexPosition, which sums
// the offsets. Edits of single vertices drop the cached box and getBoundingBox computes it again
// on demand, while scaling multiplies the offsets and adjusts the box to match. The reading
// constructors load the list first and then claim its points through adoptReadPoints, since the
// destructor deletes them.
QOR_DEFINE_CLASS(PolyLine, SimpleIcon, 1, QOR_READERS(PolyLine), nullptr)
QOR_DEFINE_CLASS(Polygon, PolyLine, 1, QOR_READERS(Polygon), nullptr)
QOR_DEFINE_CLASS(FillPoly, PolyLine, 1, QOR_READERS(FillPoly), nullptr)

namespace {

// The first of the absolute points, once every one of them is checked to be a FloatPoint.
const FloatPoint& firstOfPoints(const SeqCltn& points) {
  // Runs while the base class is being initialised, before the constructor body, so the unchecked
  // casts there rely on the checks made here.
  QOR_ASSERT_TEXT(points.size() > 0, "points.size() > 0");
  for (unsigned i = 0; i < points.size(); ++i) QOR_CAST(FloatPoint, points.atIndex(static_cast<int>(i)));
  return *static_cast<FloatPoint*>(points.atIndex(0));
}

}  // namespace

PolyLine::PolyLine(double x, double y) : SimpleIcon(x, y), pts_(16) {}

PolyLine::PolyLine(double x, double y, const String& colourName) : SimpleIcon(x, y, colourName), pts_(16) {}

PolyLine::PolyLine(double x, double y, double red, double green, double blue)
    : SimpleIcon(x, y, red, green, blue), pts_(16) {}

PolyLine::PolyLine(const SeqCltn& points)
    : SimpleIcon(firstOfPoints(points).x(), firstOfPoints(points).y()), pts_(std::max(16, static_cast<int>(points.size()))) {
  for (unsigned i = 1; i < points.size(); ++i) {
    const FloatPoint& previous = *static_cast<FloatPoint*>(points.atIndex(static_cast<int>(i - 1)));
    const FloatPoint& next = *static_cast<FloatPoint*>(points.atIndex(static_cast<int>(i)));
    // Absolute points become steps: (10,10), (13,14), (12,20) give the position (10,10) and the
    // offsets (3,4) and (-1,6).
    pts_.add(new FloatPoint(next.x() - previous.x(), next.y() - previous.y()));
  }
}

PolyLine::PolyLine(const PolyLine& other)
    : SimpleIcon(other), boxCache_(other.boxCache_), pts_(static_cast<int>(other.pts_.capacity())) {
  // Each point is copied, because both objects delete their own points.
  for (int i = 0; i < other.pointCount(); ++i) pts_.add(new FloatPoint(other.offsetAt(i)));
}

PolyLine::PolyLine(std::istream& in, PolyLine& where) : SimpleIcon(in, where), pts_(16) {
  // Noted before the list is read: table entries from this index on are the ones the list's record
  // added.
  const size_t firstEntry = ReadTables::current()->objects.size();
  readText(in, pts_);
  adoptReadPoints(firstEntry);
}

PolyLine::PolyLine(int* fd, PolyLine& where) : SimpleIcon(fd, where), pts_(16) {
  const size_t firstEntry = ReadTables::current()->objects.size();
  readBinary(fd, pts_);
  adoptReadPoints(firstEntry);
}

// A stored point list comes from outside: each element must be a point with finite coordinates
// read inside the list's own record, and listed once. A point read elsewhere, or listed twice,
// would have a second owner. Once taken, no later record may refer to it.
void PolyLine::adoptReadPoints(size_t firstEntry) {
  ReadTables* tables = ReadTables::current();
  std::unordered_map<const Object*, size_t> builtHere;
  // Maps each object built inside the record to its table entry; entries of another origin are
  // left out and so fail the lookup below.
  for (size_t i = firstEntry; i < tables->objects.size(); ++i)
    if (tables->origins[i] == ReadTables::kBuilt) builtHere.emplace(tables->objects[i], i);
  std::vector<size_t> taken;
  taken.reserve(pts_.size());
  for (int i = 0; i < pointCount(); ++i) {
    const Object* ob = pts_[i];
    if (!ob->isMemberOf(class_FloatPoint))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a point list holding something other than points");
    const auto found = builtHere.find(ob);
    if (found == builtHere.end())
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a point list holding a point it does not own");
    taken.push_back(found->second);
    // Erasing the match makes a second listing of the same point fail the lookup.
    builtHere.erase(found);
    checkStoredCoordinate(offsetAt(i).x(), "point");
    checkStoredCoordinate(offsetAt(i).y(), "point");
  }
  // The entries are marked after the loop, when every point has been checked.
  for (size_t entry : taken) tables->origins[entry] = ReadTables::kAdopted;
}

PolyLine::~PolyLine() {
  for (int i = 0; i < pointCount(); ++i) delete pts_[i];
}

unsigned PolyLine::size() const { return pts_.size() + 1; }

// Sums the offsets into positions relative to vertex 0. The extremes start at 0 because vertex 0
// itself lies at (0,0) and belongs to the box.
PolyLine::RelativeBox PolyLine::computeBox() const {
  double cx = 0, cy = 0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double firstX = 0, firstY = 0;
  for (int i = 0; i < pointCount(); ++i) {
    cx += offsetAt(i).x();
    cy += offsetAt(i).y();
    minX = std::min(minX, cx);
    maxX = std::max(maxX, cx);
    minY = std::min(minY, cy);
    maxY = std::max(maxY, cy);
    // Holds the first x that differs from the start, so a vertical first step leaves the choice of
    // side to a later vertex.
    if (firstX == 0) firstX = cx;
    if (firstY == 0) firstY = cy;
  }
  RelativeBox box;
  // Steps of -3 and then +5 in x reach -3 and 2: the first move is to the left, so the box gets x
  // = 2 and width = -5. Without any movement in x both are 0.
  if (firstX > 0) {
    box.x = minX;
    box.width = maxX - minX;
  } else {
    box.x = maxX;
    box.width = minX - maxX;
  }
  if (firstY > 0) {
    box.y = minY;
    box.height = maxY - minY;
  } else {
    box.y = maxY;
    box.height = minY - maxY;
  }
  return box;
}

void PolyLine::getBoundingBox(double& x, double& y, double& width, double& height) const {
  // Fills the cache from a const method; width() and height() use a cached box but do not store
  // one they compute.
  if (!boxCache_) boxCache_ = computeBox();
  x = this->x() + boxCache_->x;
  y = this->y() + boxCache_->y;
  width = boxCache_->width;
  height = boxCache_->height;
}

double PolyLine::width() const { return boxCache_ ? boxCache_->width : computeBox().width; }

double PolyLine::height() const { return boxCache_ ? boxCache_->height : computeBox().height; }

void PolyLine::scaleOffsets(double sx, double sy) {
  for (int i = 0; i < pointCount(); ++i) {
    FloatPoint& p = offsetAt(i);
    p = FloatPoint(p.x() * sx, p.y() * sy);
  }
}

void PolyLine::setWidth(double width) {
  const double current = this->width();
  // A zero extent has no factor to scale by, and scaling to zero would flatten the offsets beyond
  // recovery, so both leave the object unchanged.
  if (current == 0 || width == 0) return;
  // The sign counts: setting width 5 on a polyline whose width is -5 gives the factor -1 and
  // mirrors it about vertex 0, which stays in place.
  const double factor = width / current;
  scaleOffsets(factor, 1);
  reportChange();
  if (boxCache_) {
    // The box is relative to vertex 0, the fixed point of the scaling, so its x scales by the same
    // factor as the offsets.
    boxCache_->x *= factor;
    boxCache_->width = width;
  }
}

void PolyLine::setHeight(double height) {
  const double current = this->height();
  if (current == 0 || height == 0) return;
  const double factor = height / current;
  scaleOffsets(1, factor);
  reportChange();
  if (boxCache_) {
    boxCache_->y *= factor;
    boxCache_->height = height;
  }
}

void PolyLine::setBoundingBox(double x, double y, double width, double height) {
  double gx, gy, gw, gh;
  getBoundingBox(gx, gy, gw, gh);
  // An axis whose old or requested size is zero is moved but not scaled.
  const bool scalesX = width != 0 && gw != 0;
  const bool scalesY = height != 0 && gh != 0;
  const double sx = scalesX ? width / gw : 1;
  const double sy = scalesY ? height / gh : 1;
  // Vertex 0 keeps its proportional place in the box. With the box at x = 10, width 8 and the
  // position at 14, a new box at 0 of width 16 gives sx = 2 and the position 0 - (10 - 14) * 2 =
  // 8.
  DrawIcon::moveTo(x - (gx - this->x()) * sx, y - (gy - this->y()) * sy);
  scaleOffsets(sx, sy);
  // Must follow the move, as x() and y() are now the new position that the box is relative to.
  boxCache_ = RelativeBox{x - this->x(), y - this->y(), scalesX ? width : gw, scalesY ? height : gh};
}

void PolyLine::drawPoints(Drawer* drawer, int mode) { drawer->drawLine(contextAddress(), x(), y(), pts_, mode); }

void PolyLine::draw(Drawer* drawer) { drawPoints(drawer, 0); }

void Polygon::draw(Drawer* drawer) { drawPoints(drawer, 1); }

void FillPoly::draw(Drawer* drawer) { drawPoints(drawer, 2); }

void PolyLine::addPoint(double ax, double ay) {
  double lastX, lastY;
  vertexPosition(pointCount(), lastX, lastY);
  // With the last vertex at (5,5), adding (8,4) stores the offset (3,-1).
  pts_.add(new FloatPoint(ax - lastX, ay - lastY));
  dropBox();
}

void PolyLine::insertPoint(int index, double ax, double ay) {
  QOR_ASSERT(index >= 0);
  const int number = std::min(index, pointCount() + 1);
  if (number == 0) {
    // This offset leads from the new first vertex to the old one, so it must be taken before
    // moveTo changes x() and y().
    pts_.addFirst(new FloatPoint(x() - ax, y() - ay));
    DrawIcon::moveTo(ax, ay);
  } else {
    double previousX, previousY;
    vertexPosition(number - 1, previousX, previousY);
    // Inserting (4,3) between (0,0) and (10,0) stores (4,3), and the offset that follows shrinks
    // from (10,0) to (6,-3).
    FloatPoint* offset = new FloatPoint(ax - previousX, ay - previousY);
    // The vertex that followed keeps its place: its offset now runs from the new vertex.
    if (number - 1 < pointCount()) offsetAt(number - 1) -= *offset;
    pts_.addAtIndex(number - 1, offset);
  }
  dropBox();
}

void PolyLine::movePoint(int index, double ax, double ay) {
  QOR_ASSERT_TEXT(index >= 0 && index <= pointCount(), "index <= sz");
  double vx, vy;
  vertexPosition(index, vx, vy);
  // The step into the vertex gains the shift and the step out of it loses the same amount. With x
  // at 0, 10, 20, moving the middle one to 12 turns the offsets 10, 10 into 12, 8.
  const FloatPoint shift(ax - vx, ay - vy);
  if (index == 0)
    DrawIcon::moveTo(ax, ay);
  else
    offsetAt(index - 1) += shift;
  if (index < pointCount()) offsetAt(index) -= shift;
  dropBox();
}

void PolyLine::setPoint(int index, double dx, double dy) {
  // Vertex 0 has no offset, so index 0 is refused here and in point().
  QOR_ASSERT_TEXT(index > 0 && index <= pointCount(), "index > 0 && index <= pts.size()");
  offsetAt(index - 1) = FloatPoint(dx, dy);
  dropBox();
}

void PolyLine::point(int index, double& dx, double& dy) const {
  QOR_ASSERT_TEXT(index > 0 && index <= pointCount(), "index > 0 && index <= pts.size()");
  dx = offsetAt(index - 1).x();
  dy = offsetAt(index - 1).y();
}

void PolyLine::vertexPosition(int index, double& ax, double& ay) const {
  QOR_ASSERT_TEXT(index >= 0 && index <= pointCount(), "index <= sz");
  ax = x();
  ay = y();
  // Walks from the start, so the cost grows with the index; index 0 returns the position itself.
  for (int i = 0; i < index; ++i) {
    ax += offsetAt(i).x();
    ay += offsetAt(i).y();
  }
}

void PolyLine::removePoint(int index) {
  const int count = pointCount();
  // At least one offset is required, so the position can never be removed as the sole vertex.
  QOR_ASSERT_TEXT(count > 0 && index >= 0 && index <= count, "sz > 0 && index <= sz");
  if (index == 0) {
    const FloatPoint& first = offsetAt(0);
    // Vertex 1 becomes the position. Its offset is read before it is deleted, and the later
    // offsets need no change.
    DrawIcon::moveTo(x() + first.x(), y() + first.y());
    delete pts_.removeFirst();
  } else if (index < count) {
    // The vertex after the removed one keeps its place: its offset takes over the removed one's.
    offsetAt(index) += offsetAt(index - 1);
    delete pts_.removeAtIndex(index - 1);
  } else {
    delete pts_.removeLast();
  }
  dropBox();
}

void PolyLine::removeLastPoint() {
  QOR_ASSERT_TEXT(pts_.size() > 0, "!pts.isEmpty()");
  delete pts_.removeLast();
  dropBox();
}

// After a byte copy the collection and its points are still the original's: the copy gets a
// collection and points of its own.
void PolyLine::resetCopy() {
  SimpleIcon::resetCopy();
  // The pointers are gathered first, because constructing the new collection overwrites the bytes
  // that lead to them.
  std::vector<const FloatPoint*> originals;
  originals.reserve(pts_.size());
  for (int i = 0; i < pointCount(); ++i) originals.push_back(&offsetAt(i));
  // Constructed in place without destroying the old value, whose contents still belong to the
  // original.
  new (&pts_) OrderedCltn(std::max(16, static_cast<int>(originals.size())));
  for (const FloatPoint* p : originals) pts_.add(new FloatPoint(*p));
}

void PolyLine::storer(std::ostream& out) const {
  // The base part goes first, in the order the reading constructors expect. The box is not stored,
  // so an object read back computes it when needed.
  SimpleIcon::storer(out);
  pts_.storeText(out);
}

void PolyLine::storer(int* fd) const {
  SimpleIcon::storer(fd);
  pts_.storeBinary(fd);
}

void PolyLine::keepShape(ShapeRecord& record) const {
  SimpleIcon::keepShape(record);
  // The count leads, so that takeShape can compare it before it touches an offset.
  record.put(pointCount());
  for (int i = 0; i < pointCount(); ++i) {
    record.put(static_cast<float>(offsetAt(i).x()));
    record.put(static_cast<float>(offsetAt(i).y()));
  }
  // A flag tells whether four box values follow.
  record.put(boxCache_.has_value() ? 1 : 0);
  if (boxCache_)
    for (double side : {boxCache_->x, boxCache_->y, boxCache_->width, boxCache_->height}) record.put(side);
}

void PolyLine::takeShape(ShapeRecord::Reader& reader) {
  SimpleIcon::takeShape(reader);
  if (reader.takeInt() != pointCount()) return reader.misfit();
  for (int i = 0; i < pointCount(); ++i) {
    // Taken in a statement of its own: C++ does not fix the order in which arguments are
    // evaluated, and x must be read before y.
    const float x = reader.takeFloat();
    offsetAt(i) = FloatPoint(x, reader.takeFloat());
  }
  // The old box no longer fits the restored offsets; without a recorded one it stays empty until
  // asked for.
  boxCache_.reset();
  if (reader.takeInt() == 0) return;
  RelativeBox box;
  for (double* side : {&box.x, &box.y, &box.width, &box.height}) *side = reader.takeDouble();
  boxCache_ = box;
}

bool PolyLine::keepsWholeShape() const {
  const Class* kind = isA();
  // Compares the exact class, so a further subclass, which may hold state the record lacks,
  // answers false unless it overrides this.
  return kind == &class_PolyLine || kind == &class_Polygon || kind == &class_FillPoly;
}
