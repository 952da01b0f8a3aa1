// IconArc: the link's ends, its control points, its polyline with the arrow head, the grid cells
// the polyline crosses, and the values of the link's own metadata categories.
#include "editor/iconarc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor/iconmdat.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "zun/arrayob.h"
#include "zun/graphtables.h"
#include "zun/iterator.h"
#include "zun/language.h"
#include "zun/nil.h"
#include "zun/point.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(IconArc, IconNode, 1, QOR_READERS(IconArc), nullptr)

const char* FROMCOMMENT() { return "FROMCOMMENT"; }
const char* TOCOMMENT() { return "TOCOMMENT"; }
const char* TITLE() { return "TITLE"; }

namespace {

const double kArrowHalfWidth = 0.15;
const double kArrowLength = 0.3;
// Control points read from a file: beyond any diagram's grid, small enough that the cells a
// segment crosses stay few.
const double kPointLimit = 1e5;

// How far each of two opposite links on one path is drawn from it: apart by less than an arrow
// head's width, within the cell row or column of a side's attachment point.
const double kTwinOffset = 0.1;
// Routed points that differ by less than this are the same point.
const double kSamePoint = 1e-3;

int truncated(float v) { return static_cast<int>(v); }

FloatPoint* pointOf(Object* ob) { return QOR_CAST(FloatPoint, ob); }

struct Vec {
  double x, y;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
bool same(Vec a, Vec b) { return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint; }

// The line as it looks: repeated points and straight-through corners left out, so that two
// routes of one line compare equal however their points fall on it.
std::vector<Vec> visiblePath(const OrderedCltn& points) {
  std::vector<Vec> path;
  for (unsigned i = 0; i < points.size(); ++i) {
    const FloatPoint& p = *pointOf(points.atIndex(static_cast<int>(i)));
    const Vec v{p.x(), p.y()};
    if (!path.empty() && same(path.back(), v)) continue;
    if (path.size() >= 2) {
      const Vec a = path[path.size() - 2], b = path.back();
      const Vec in = b - a, out = v - b;
      if (std::fabs(in.x * out.y - in.y * out.x) < kSamePoint * length(in) && dot(in, out) > 0) path.pop_back();
    }
    path.push_back(v);
  }
  return path;
}

bool reversed(const std::vector<Vec>& a, const std::vector<Vec>& b) {
  if (a.size() != b.size() || a.size() < 2) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[b.size() - 1 - i])) return false;
  return true;
}

// The right-hand normal of a step on the screen, where y grows downwards.
Vec rightOf(Vec from, Vec to) {
  const Vec d = to - from;
  const double n = length(d);
  return {-d.y / n, d.x / n};
}

// The path moved to its right by offset, corners mitred so that each segment stays parallel to
// its route.
std::vector<Vec> shiftedRight(const std::vector<Vec>& path, double offset) {
  std::vector<Vec> shifted;
  for (size_t i = 0; i < path.size(); ++i) {
    const bool hasIn = i > 0, hasOut = i + 1 < path.size();
    const Vec in = hasIn ? rightOf(path[i - 1], path[i]) : rightOf(path[i], path[i + 1]);
    const Vec out = hasOut ? rightOf(path[i], path[i + 1]) : in;
    const double turn = 1 + dot(in, out);
    const Vec normal = turn < kSamePoint ? in : (in + out) * (1 / turn);
    shifted.push_back(path[i] + normal * offset);
  }
  return shifted;
}

double distanceToSegment(Vec p, Vec a, Vec b) {
  const Vec d = b - a;
  const double len2 = dot(d, d);
  const double t = len2 == 0 ? 0 : std::clamp(dot(p - a, d) / len2, 0.0, 1.0);
  return length(p - (a + d * t));
}

std::vector<Vec> routedPath(const OrderedCltn& points) {
  std::vector<Vec> path;
  for (unsigned i = 0; i < points.size(); ++i) {
    const FloatPoint& p = *pointOf(points.atIndex(static_cast<int>(i)));
    path.push_back(Vec{p.x(), p.y()});
  }
  return path;
}

// The link's node at slot 0 of its end slots, or null while the link has no end there.
IconNode* endIn(const ArrayOb& slots) {
  Object* ob = slots.size() > 0 ? slots[0] : nil;
  return ob != nullptr && ob != nil && ob->isKindOf(class_IconNode) ? static_cast<IconNode*>(ob) : nullptr;
}

// The polyline as drawn: the routed points, or beside them when an opposite link shares them.
std::vector<Vec> drawnPath(const IconArc& link) {
  if (link.twin() == nullptr) return routedPath(*link.points());
  return shiftedRight(visiblePath(*link.points()), kTwinOffset);
}

}  // namespace

IconArc::IconArc() : IconNode(DefaultFields::OfLink), points_(new OrderedCltn(16)) { addLinkMetaData(); }

IconArc::IconArc(std::istream& in, IconArc& where)
    : IconNode(in, where, DefaultFields::OfLink), points_(readOwnedPoints(in)) {
  addLinkMetaData();
}

// The stored points come from outside: a collection read right here holding points read inside
// it, each listed once, with coordinates no diagram exceeds. The link owns them, and no later
// record may refer to them.
template <typename Source>
OrderedCltn* IconArc::readOwnedPoints(Source& source) {
  ReadTables* tables = ReadTables::current();
  Object* read = readOwnedRecord(source, "link points the link does not own");
  if (read == nil) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a link without its points");
  std::unique_ptr<Object> held(read);
  const OrderedCltn& points = *QOR_CAST(OrderedCltn, read);
  // The objects built inside the collection's record, by address, with their read entries; an
  // entry found is marked taken, so a point listed twice is not found the second time.
  using Built = std::pair<const Object*, size_t>;
  constexpr size_t kTaken = ~size_t{0};
  std::vector<Built> builtHere;
  for (size_t i = tables->objects.size(); i-- > 0 && tables->objects[i] != read;)
    if (tables->origins[i] == ReadTables::kBuilt) builtHere.emplace_back(tables->objects[i], i);
  const auto byAddress = [](const Built& a, const Built& b) { return std::less<const Object*>()(a.first, b.first); };
  std::sort(builtHere.begin(), builtHere.end(), byAddress);
  std::vector<size_t> taken;
  for (unsigned i = 0; i < points.size(); ++i) {
    const FloatPoint& p = *pointOf(points.atIndex(static_cast<int>(i)));
    const auto found = std::lower_bound(builtHere.begin(), builtHere.end(), Built(&p, 0), byAddress);
    if (found == builtHere.end() || found->first != &p || found->second == kTaken)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a link point the link does not own");
    taken.push_back(found->second);
    found->second = kTaken;
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > kPointLimit ||
        std::fabs(p.y()) > kPointLimit)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a link point out of range");
  }
  for (size_t entry : taken) tables->origins[entry] = ReadTables::kAdopted;
  return static_cast<OrderedCltn*>(held.release());
}

IconArc::IconArc(int* fd, IconArc& where) : IconNode(fd, where, DefaultFields::OfLink), points_(readOwnedPoints(fd)) {
  addLinkMetaData();
}

IconArc::~IconArc() {
  if (points_) {
    deletePoints();
    delete points_;
  }
}

void IconArc::deletePoints() { points_->deleteContents(); }

void IconArc::storer(std::ostream& out) const {
  IconNode::storer(out);
  points_->storeText(out);
}

void IconArc::storer(int* fd) const {
  IconNode::storer(fd);
  points_->storeBinary(fd);
}

void IconArc::resetCopy() {
  IconNode::resetCopy();
  OrderedCltn* shared = points_;
  points_ = new OrderedCltn(16);
  for (unsigned i = 0; i < shared->size(); ++i) points_->add(new FloatPoint(*pointOf(shared->atIndex(static_cast<int>(i)))));
  const String toComment(toCommentText_);
  const String fromComment(fromCommentText_);
  const String title(titleText_);
  new (&toCommentText_) String(toComment);
  new (&fromCommentText_) String(fromComment);
  new (&titleText_) String(title);
  adjustMetaData();
}

const char* IconArc::toLinkError(const FloatPoint&, const Class*) {
  return "Link icon cannot be the to icon for another link";
}

const char* IconArc::fromLinkError(const FloatPoint&, const Class*) {
  return "Link icon cannot be the from icon for another link";
}

// The cells the polyline crosses, absolute, in single precision: along each segment one cell per
// row (steep) or per column (shallow), then the cell of the last point.
void IconArc::buildGeoIcon() {
  if (points_->size() == 0) return;
  FloatPoint q = *firstPoint();
  for (unsigned n = 0; n < points_->size(); ++n) {
    const FloatPoint& p = *pointOf(points_->atIndex(static_cast<int>(n)));
    if (p == q) continue;
    const float qx = static_cast<float>(q.x()), qy = static_cast<float>(q.y());
    const float px = static_cast<float>(p.x()), py = static_cast<float>(p.y());
    const float dx = px - qx, dy = py - qy;
    if (std::fabs(dy) >= std::fabs(dx)) {
      const float c = dx / dy;
      const float k = qx - c * qy;
      const int step = dy > 0 ? 1 : -1;
      for (int j = truncated(qy); j != truncated(py); j += step)
        geoIcon()->add(new Point(truncated(static_cast<float>(j) * c + k), j));
    } else {
      const float c = dy / dx;
      const float k = qy - c * qx;
      const int step = dx > 0 ? 1 : -1;
      for (int i = truncated(qx); i != truncated(px); i += step)
        geoIcon()->add(new Point(i, truncated(static_cast<float>(i) * c + k)));
    }
    q = p;
  }
  geoIcon()->add(new Point(truncated(static_cast<float>(q.x())), truncated(static_cast<float>(q.y()))));
}

void IconArc::buildGraphic() { buildGraphic(kArrowHalfWidth, kArrowLength); }

void IconArc::buildGraphic(double arrowHalfWidth, double arrowLength) {
  QOR_ASSERT_TEXT(points_->size() > 1, "points->size() > 1");
  const std::vector<Vec> path = drawnPath(*this);
  Vec q = path.front();
  FloatPoint d(q.x, q.y);
  for (const Vec& p : path) {
    if (p.x != q.x || p.y != q.y) {
      compositeIcon()->add(new DrawLine(q.x, q.y, p.x - q.x, p.y - q.y));
      d = FloatPoint(p.x - q.x, p.y - q.y);
    }
    q = p;
  }
  if ((d.x() != 0 || d.y() != 0) && arrowHalfWidth != 0) {
    const FloatPoint e(path.back().x, path.back().y);
    FloatPoint u;
    if (d.x() == 0) {
      u = FloatPoint(0.0, d.y() > 0 ? 1.0 : -1.0);
    } else {
      const double m = d.y() / d.x();
      const double s = d.x() > 0 ? 1 : -1;
      const double ux = s / std::sqrt(m * m + 1);
      u = FloatPoint(ux, m * ux);
    }
    const FloatPoint normal(u.y(), -u.x());
    const FloatPoint back = u * -arrowLength;
    const FloatPoint barb1 = normal * arrowHalfWidth + back;
    const FloatPoint barb2 = normal * -arrowHalfWidth + back;
    compositeIcon()->add(new DrawLine(e.x(), e.y(), barb1.x(), barb1.y()));
    compositeIcon()->add(new DrawLine(e.x(), e.y(), barb2.x(), barb2.y()));
  }
  compositeIcon()->add(label());
  compositeIcon()->add(commentIcon());
}

String& IconArc::kindName(String& out) {
  out = translate(String("Link"));
  return out;
}

Object* IconArc::getIconFieldValue(const char* category) {
  QOR_ASSERT_TEXT(std::strcmp(category, FROMLINKS()) != 0, "strcmp( category, FROMLINKS() ) != 0");
  QOR_ASSERT_TEXT(std::strcmp(category, TOLINKS()) != 0, "strcmp( category, TOLINKS() ) != 0");
  if (std::strcmp(category, FROMCOMMENT()) == 0) return &fromComment(fromCommentText_);
  if (std::strcmp(category, TOCOMMENT()) == 0) return &toComment(toCommentText_);
  if (std::strcmp(category, TITLE()) == 0) return &title(titleText_);
  return IconNode::getIconFieldValue(category);
}

String& IconArc::toComment(String& out) {
  String kind, id;
  kindName(kind);
  toId(id);
  out = translate(kind) + " " + translate(String("to")) + " " + id;
  return out;
}

String& IconArc::fromComment(String& out) {
  String kind, id;
  kindName(kind);
  fromId(id);
  out = translate(kind) + " " + translate(String("from")) + " " + id;
  return out;
}

String& IconArc::toId(String& out) {
  out = *QOR_CAST(String, toIcon()->getIconFieldValue("ID"));
  return out;
}

String& IconArc::fromId(String& out) {
  out = *QOR_CAST(String, fromIcon()->getIconFieldValue("ID"));
  return out;
}

String& IconArc::title(String& out) {
  out = "";
  return out;
}

IconNode* IconArc::fromIcon() { return QOR_CAST(IconNode, fromIcons()[0]); }
IconNode* IconArc::toIcon() { return QOR_CAST(IconNode, toIcons()[0]); }
void IconArc::setFromIcon(IconNode* node) { fromIconsSlots()[0] = QOR_CAST(IconNode, node); }
void IconArc::setToIcon(IconNode* node) { toIconsSlots()[0] = QOR_CAST(IconNode, node); }

FloatPoint* IconArc::pointAt(int index) const {
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(points_->size()), "index >= 0 && index < points->size()");
  return pointOf(points_->atIndex(index));
}

FloatPoint* IconArc::firstPoint() const { return pointOf(points_->first()); }
FloatPoint* IconArc::lastPoint() const { return pointOf(points_->last()); }

FloatPoint& IconArc::midPoint(FloatPoint& out) const {
  out = (*firstPoint() + *lastPoint()) * 0.5;
  return out;
}

void IconArc::setPoints(Collection& newPoints) {
  Iterator it(newPoints);
  if (points_->size() > 0) {
    FloatPoint mid;
    midPoint(mid);
    const FloatPoint offset(commentIcon()->x() - mid.x(), commentIcon()->y() - mid.y());
    deletePoints();
    while (Object* ob = it.next()) points_->add(new FloatPoint(*pointOf(ob)));
    midPoint(mid);
    commentIcon()->moveTo(mid.x() + offset.x(), mid.y() + offset.y());
  } else {
    while (Object* ob = it.next()) points_->add(pointOf(ob));
  }
}

IconArc* IconArc::twin() const {
  OrderedCltn opposite;
  oppositeLinks(opposite);
  if (opposite.size() == 0) return nullptr;
  const std::vector<Vec> path = visiblePath(*points_);
  for (unsigned i = 0; i < opposite.size(); ++i) {
    IconArc* other = static_cast<IconArc*>(opposite.atIndex(static_cast<int>(i)));
    if (reversed(path, visiblePath(*other->points()))) return other;
  }
  return nullptr;
}

OrderedCltn& IconArc::oppositeLinks(OrderedCltn& out) const {
  IconNode* from = endIn(fromIcons());
  IconNode* to = endIn(toIcons());
  if (from == nullptr || to == nullptr || from == to) return out;
  OrderedCltn leaving;
  to->toLinks(leaving);
  for (unsigned i = 0; i < leaving.size(); ++i) {
    Object* ob = leaving.atIndex(static_cast<int>(i));
    if (ob == this || !ob->isKindOf(class_IconArc)) continue;
    IconArc* other = static_cast<IconArc*>(ob);
    if (endIn(other->toIcons()) == from && other->points()->size() > 0) out.add(other);
  }
  return out;
}

double IconArc::distanceTo(const FloatPoint& p) const {
  if (points_->size() == 0) return HUGE_VAL;
  const std::vector<Vec> path = drawnPath(*this);
  const Vec v{p.x(), p.y()};
  double nearest = length(v - path.front());
  for (size_t i = 1; i < path.size(); ++i) nearest = std::min(nearest, distanceToSegment(v, path[i - 1], path[i]));
  return nearest;
}

void IconArc::adjustMetaData() {
  IconMetaData* md = QOR_CAST(IconMetaData, metaData().first());
  md->removeField(md->field(FROMLINKS()));
  md->removeField(md->field(TOLINKS()));
  addLinkMetaData();
}

void IconArc::addLinkMetaData() {
  IconMetaData* md = QOR_CAST(IconMetaData, metaData().first());
  md->addField(this, FROMCOMMENT, defaultFieldEdt());
  md->addField(this, TOCOMMENT, defaultFieldEdt());
  md->addField(this, TITLE, defaultFieldEdt());
}
