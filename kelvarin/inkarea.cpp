// inkArea: boxes, pens and measured texts turned into the device pixels a drawing may touch.
#include "kelvarin/inkarea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <typeinfo>

#include "kelvarin/changejournal.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "kelvarin/simpicon.h"
#include "zun/class.h"
#include "zun/orderedc.h"
#include "zun/translcoord.h"

namespace {

// Pixels beyond an object's geometry that its drawing still touches: smoothed and overhanging
// glyph edges, the end pixel a thin line adds, and rounding.
constexpr int kInkMargin = 2;

bool isEmptyArea(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT unite(const RECT& a, const RECT& b) {
  if (isEmptyArea(a)) return b;
  if (isEmptyArea(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Device coordinates stay within 2^30 pixels of the origin, however large a hostile drawing is.
LONG bounded(long long v) {
  constexpr long long kLimit = 1LL << 30;
  return static_cast<LONG>(std::clamp(v, -kLimit, kLimit));
}

RECT widened(const RECT& r, long long across, long long down) {
  return RECT{bounded(r.left - across), bounded(r.top - down), bounded(r.right + across), bounded(r.bottom + down)};
}

enum class InkKind { Group, Text, Pen, Plain };

// What the measure needs to know of an object's type: how its area is made, and whether it
// reports every change of what the measure reads. Only the types named report: a subclass may keep
// more that its box is made of, and may leave its class descriptor to its base, so that the
// object's own type decides.
struct TypeInk {
  const std::type_info* type = nullptr;
  InkKind kind = InkKind::Plain;
  bool reports = false;
};

TypeInk inkOfType(const class DrawIcon& icon) {
  static const std::type_info* const kReporting[] = {
      &typeid(CompositeIcon), &typeid(DrawLine),        &typeid(DrawRect), &typeid(class FillRect),
      &typeid(DrawString),    &typeid(DrawImageString), &typeid(PolyLine), &typeid(class Polygon),
      &typeid(FillPoly),      &typeid(DrawArc),         &typeid(FillArc)};
  const std::type_info& type = typeid(icon);
  const bool reports = std::any_of(std::begin(kReporting), std::end(kReporting),
                                   [&](const std::type_info* named) { return *named == type; });
  TypeInk ink{&type, InkKind::Plain, reports};
  for (const Class* c = icon.isA(); c != nullptr && ink.kind == InkKind::Plain; c = c->base()) {
    if (c == &class_CompositeIcon) ink.kind = InkKind::Group;
    if (c == &class_DrawString) ink.kind = InkKind::Text;
    if (c == &class_SimpleIcon) ink.kind = InkKind::Pen;
  }
  return ink;
}

// Kept for the last types seen: the list's objects are many and of few types, and a measure from
// nothing visits them all.
const TypeInk& inkOf(const class DrawIcon& icon) {
  static TypeInk seen[16];
  const std::type_info* type = &typeid(icon);
  TypeInk& slot = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) % std::size(seen)];
  if (slot.type != type) slot = inkOfType(icon);
  return slot;
}

class InkMeasure {
 public:
  // members: where the members of groups are listed, however deep, when not null.
  InkMeasure(const TranslCoord& mapping, Drawer* drawer, std::vector<const class DrawIcon*>* members = nullptr)
      : mapping_(mapping), drawer_(drawer), members_(members) {}

  // Whether every object measured so far reports its changes.
  bool reported() const { return reported_; }

  // ox, oy: the origin of the groups holding the object, which a group adds as it draws.
  RECT of(class DrawIcon& icon, double ox, double oy) {
    const TypeInk& ink = inkOf(icon);
    reported_ = reported_ && ink.reports;
    switch (ink.kind) {
      case InkKind::Group: return ofGroup(static_cast<CompositeIcon&>(icon), ox, oy);
      case InkKind::Text: return ofText(static_cast<DrawString&>(icon), ox, oy);
      case InkKind::Pen: return ofShape(icon, static_cast<SimpleIcon&>(icon).lineWidth(), ox, oy);
      case InkKind::Plain: break;
    }
    return ofShape(icon, 0, ox, oy);
  }

 private:
  RECT ofGroup(CompositeIcon& group, double ox, double oy) {
    RECT area{0, 0, 0, 0};
    const OrderedCltn& members = group.icons();
    const unsigned count = members.size();
    const double x = ox + group.x(), y = oy + group.y();
    for (unsigned i = 0; i < count; ++i) {
      class DrawIcon& member = *static_cast<class DrawIcon*>(members.atIndex(static_cast<int>(i)));
      if (members_ != nullptr) members_->push_back(&member);
      area = unite(area, of(member, x, y));
    }
    return area;
  }

  // Wherever the alignment puts a text, it lies within its own width of the box's sides and
  // within its own height and the box's height of the box's top and bottom.
  RECT ofText(DrawString& text, double ox, double oy) {
    if (text.text().length() == 0) return RECT{0, 0, 0, 0};
    double width = 0, height = 0;
    text.textExtent(drawer_, width, height);
    const RECT box = device(text.x() + ox, text.y() + oy, text.dx(), text.dy());
    const long long across = std::abs(mapping_.absDX(width)) + kInkMargin;
    const long long down = std::abs(mapping_.absDY(height)) + static_cast<long long>(box.bottom) - box.top + kInkMargin;
    return widened(box, across, down);
  }

  RECT ofShape(class DrawIcon& shape, int pen, double ox, double oy) {
    double x = 0, y = 0, width = 0, height = 0;
    shape.normalizedBoundingBox(x, y, width, height);
    const long long reach = std::max(pen, 1) / 2 + 1 + kInkMargin;
    return widened(device(x + ox, y + oy, width, height), reach, reach);
  }

  // The box's pixels, right and bottom included.
  RECT device(double x, double y, double width, double height) const {
    const int x1 = mapping_.absX(x), x2 = mapping_.absX(x + width);
    const int y1 = mapping_.absY(y), y2 = mapping_.absY(y + height);
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  }

  const TranslCoord& mapping_;
  Drawer* drawer_;
  std::vector<const class DrawIcon*>* members_;
  bool reported_ = true;
};

}  // namespace

RECT inkArea(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer) {
  return InkMeasure(mapping, drawer).of(icon, 0, 0);
}

bool inkMeets(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

namespace {

// An object reaching into more cells than this is asked of every search instead of being listed
// in each cell.
constexpr long long kMostCellsListed = 64;
// Objects measured since the grid was built are listed beside it; past this many (and as many as
// the list holds) the grid is built anew, which keeps the building's cost per change constant.
constexpr size_t kMovedBeforeRebuild = 64;
// Pairs of group members and their holders added beyond twice those of the last measure from
// nothing, and this many more, have the entries measured from nothing.
constexpr size_t kHeldBeforeRebuild = 1024;

// The cells an area reaches into, corners included; areas lie within 2^30 pixels of the origin.
struct CellSpan {
  long long left, top, right, bottom;
  long long count() const { return (right - left + 1) * (bottom - top + 1); }
};

// Cells count from 2^31 pixels left of and above the origin, so that none is negative.
constexpr long long kCellOrigin = 1LL << 31;

CellSpan cellsOf(const RECT& r, int shift) {
  auto cell = [shift](long long v) { return (std::clamp(v, -kCellOrigin, kCellOrigin) + kCellOrigin) >> shift; };
  return CellSpan{cell(r.left), cell(r.top), cell(static_cast<long long>(r.right) - 1),
                  cell(static_cast<long long>(r.bottom) - 1)};
}

size_t bucketOf(long long cx, long long cy, size_t mask) {
  unsigned long long h = static_cast<unsigned long long>(cx) * 0x9E3779B97F4A7C15ULL;
  h ^= static_cast<unsigned long long>(cy) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<size_t>(h ^ (h >> 31)) & mask;
}

template <typename Visit>
void forEachBucket(const CellSpan& span, size_t mask, Visit visit) {
  for (long long cy = span.top; cy <= span.bottom; ++cy)
    for (long long cx = span.left; cx <= span.right; ++cx) visit(bucketOf(cx, cy, mask));
}

class DrawIcon* drawingAt(const OrderedCltn& list, unsigned i) {
  return static_cast<class DrawIcon*>(
      castPnt(class_DrawIcon, list.atIndex(static_cast<int>(i)), QOR_CAST_SOURCE, __LINE__));
}

}  // namespace

const std::vector<unsigned>& InkCache::meeting(const OrderedCltn& list, const RECT& area, const TranslCoord& mapping,
                                               Drawer* drawer) {
  follow(list, mapping, drawer);
  found_.clear();
  if (isEmptyArea(area)) return found_;
  const RECT asked = unshifted(area);
  if (!collectFromGrid(asked)) collectAll();
  std::sort(found_.begin(), found_.end());
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  found_.erase(std::remove_if(found_.begin(), found_.end(),
                              [&](unsigned p) { return !inkMeets(entries_[p].area, asked); }),
               found_.end());
  return found_;
}

void InkCache::forget() {
  based_ = false;
  entries_.clear();
  positions_.clear(0);
  held_.clear();
  heldBuilt_ = 0;
  forgotten_.clear();
  list_ = nullptr;
  bucketStart_.clear();
  bucketItems_.clear();
  wide_.clear();
  moved_.clear();
  movedCount_ = 0;
}

void InkCache::forget(const class DrawIcon* icon) {
  positions_.forEach(icon, [this](unsigned p) { mark(p); });
}

void InkCache::forgetUnreported() {
  for (unsigned p = 0; p < entries_.size(); ++p)
    if (!entries_[p].reported) mark(p);
}

void InkCache::mark(unsigned p) {
  if (!entries_[p].measured) return;
  entries_[p].measured = false;
  forgotten_.push_back(p);
}

void InkCache::follow(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer) {
  readJournal();
  if (held_.size() > kHeldBeforeRebuild + 2 * heldBuilt_) forget();
  const double now[4] = {mapping.ax(), mapping.bx(), mapping.ay(), mapping.by()};
  if (!based_ || now[0] != mapping_[0] || now[2] != mapping_[2] || drawer != drawer_ || !shiftTo(now)) {
    forget();
    std::copy(now, now + 4, mapping_);
    drawer_ = drawer;
    based_ = true;
    shiftTo(now);
  }
  const bool fresh = entries_.empty();
  if (&list != list_ || list.changeCount() != listChanges_) {
    if (&list == list_ && extends(list))
      append(list, mapping, drawer);
    else
      realign(list, mapping, drawer);
    list_ = &list;
    listChanges_ = list.changeCount();
  }
  measureForgotten(mapping, drawer);
  if (fresh) heldBuilt_ = held_.size();
  if (bucketStart_.empty() || movedCount_ > kMovedBeforeRebuild + entries_.size()) buildGrid();
}

void InkCache::readJournal() {
  const uint64_t from = journalRead_;
  journalRead_ = ChangeJournal::end();
  if (entries_.empty()) return;
  changed_.clear();
  if (!ChangeJournal::visitSince(from, [this](const class DrawIcon* icon) { changed_.push_back(icon); })) {
    forget();
    return;
  }
  if (changed_.empty()) return;
  for (const class DrawIcon* icon : changed_) forget(icon);
  std::sort(changed_.begin(), changed_.end());
  for (const Held& pair : held_)
    if (std::binary_search(changed_.begin(), changed_.end(), pair.member)) forget(pair.holder);
}

bool InkCache::extends(const OrderedCltn& list) const {
  if (list.size() < entries_.size()) return false;
  for (unsigned i = 0; i < entries_.size(); ++i)
    if (list.atIndex(static_cast<int>(i)) != entries_[i].icon) return false;
  return true;
}

bool InkCache::shiftTo(const double (&now)[4]) {
  // Beyond this many pixels a shifted area might not stay within its bounds.
  constexpr double kFarthest = 1 << 29;
  const double dx = now[1] - mapping_[1], dy = now[3] - mapping_[3];
  if (!(std::abs(dx) < kFarthest && std::abs(dy) < kFarthest)) return false;
  shiftX_ = static_cast<long long>(std::floor(dx));
  shiftY_ = static_cast<long long>(std::floor(dy));
  movedX_ = dx != 0;
  movedY_ = dy != 0;
  return true;
}

// The mapping rounds halves up and the rest toward zero, so that a pixel rounded from v + d lies
// from the one rounded from v by d's whole part, less one or up to two more.
RECT InkCache::unshifted(const RECT& area) const {
  if (isEmptyArea(area) || (!movedX_ && !movedY_)) return area;
  const long long slackX = movedX_ ? 2 : 0, slackY = movedY_ ? 2 : 0;
  return RECT{bounded(area.left - shiftX_ - slackX), bounded(area.top - shiftY_ - slackY),
              bounded(area.right - shiftX_ + slackX), bounded(area.bottom - shiftY_ + slackY)};
}

InkCache::Entry InkCache::measured(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer) {
  members_.clear();
  InkMeasure measure(mapping, drawer, &members_);
  const RECT area = unshifted(measure.of(icon, 0, 0));
  for (const class DrawIcon* member : members_) held_.push_back(Held{member, &icon});
  return Entry{&icon, area, true, measure.reported()};
}

void InkCache::append(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer) {
  for (unsigned i = static_cast<unsigned>(entries_.size()); i < list.size(); ++i) {
    class DrawIcon* icon = drawingAt(list, i);
    entries_.push_back(measured(*icon, mapping, drawer));
    positions_.add(icon, i);
    listMoved(i);
  }
}

// Objects that stay in the list keep their measure wherever they now stand.
void InkCache::realign(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer) {
  std::vector<Entry> entries;
  entries.reserve(list.size());
  for (unsigned i = 0; i < list.size(); ++i) {
    class DrawIcon* icon = drawingAt(list, i);
    // An object standing more than once is forgotten at every place at once.
    const Entry* kept = nullptr;
    positions_.forEach(icon, [&](unsigned before) {
      if (entries_[before].measured) kept = &entries_[before];
    });
    entries.push_back(kept != nullptr ? *kept : measured(*icon, mapping, drawer));
  }
  entries_.swap(entries);
  forgotten_.clear();
  positions_.clear(entries_.size());
  for (unsigned i = 0; i < entries_.size(); ++i) positions_.add(entries_[i].icon, i);
  bucketStart_.clear();
}

void InkCache::measureForgotten(const TranslCoord& mapping, Drawer* drawer) {
  for (unsigned p : forgotten_) {
    entries_[p] = measured(*entries_[p].icon, mapping, drawer);
    listMoved(p);
  }
  forgotten_.clear();
}

void InkCache::buildGrid() {
  // Cells about as large as an average object, so that most objects lie in one to four cells.
  long long sides = 0, drawn = 0;
  for (const Entry& e : entries_) {
    if (isEmptyArea(e.area)) continue;
    sides += std::max<long long>(static_cast<long long>(e.area.right) - e.area.left,
                                 static_cast<long long>(e.area.bottom) - e.area.top);
    ++drawn;
  }
  const long long side = drawn == 0 ? 1 : sides / drawn;
  for (cellShift_ = 3; cellShift_ < 31 && (1LL << cellShift_) < side;) ++cellShift_;

  wide_.clear();
  moved_.clear();
  movedCount_ = 0;
  size_t listed = 0;
  for (unsigned p = 0; p < entries_.size(); ++p) {
    const RECT& area = entries_[p].area;
    if (isEmptyArea(area)) continue;
    const long long cells = cellsOf(area, cellShift_).count();
    if (cells > kMostCellsListed)
      wide_.push_back(p);
    else
      listed += static_cast<size_t>(cells);
  }
  size_t buckets = 16;
  while (buckets < listed) buckets *= 2;
  const size_t mask = buckets - 1;

  bucketStart_.assign(buckets + 1, 0);
  auto eachListed = [&](auto visit) {
    for (unsigned p = 0; p < entries_.size(); ++p) {
      const RECT& area = entries_[p].area;
      if (isEmptyArea(area)) continue;
      const CellSpan span = cellsOf(area, cellShift_);
      if (span.count() <= kMostCellsListed) forEachBucket(span, mask, [&](size_t b) { visit(p, b); });
    }
  };
  eachListed([&](unsigned, size_t b) { ++bucketStart_[b + 1]; });
  for (size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  bucketItems_.resize(listed);
  std::vector<unsigned> next(bucketStart_.begin(), bucketStart_.end() - 1);
  eachListed([&](unsigned p, size_t b) { bucketItems_[next[b]++] = p; });
}

bool InkCache::collectFromGrid(const RECT& area) {
  const CellSpan span = cellsOf(area, cellShift_);
  const size_t buckets = bucketStart_.size() - 1;
  if (static_cast<unsigned long long>(span.count()) > buckets) return false;
  forEachBucket(span, buckets - 1, [&](size_t b) {
    found_.insert(found_.end(), bucketItems_.begin() + bucketStart_[b], bucketItems_.begin() + bucketStart_[b + 1]);
    const auto moved = moved_.find(b);
    if (moved != moved_.end()) found_.insert(found_.end(), moved->second.begin(), moved->second.end());
  });
  found_.insert(found_.end(), wide_.begin(), wide_.end());
  return true;
}

void InkCache::listMoved(unsigned p) {
  // Before the first grid there is nothing to list beside.
  if (bucketStart_.empty()) return;
  const RECT& area = entries_[p].area;
  if (isEmptyArea(area)) return;
  const CellSpan span = cellsOf(area, cellShift_);
  // An object repainted again and again in the same few places is listed there once.
  auto listOnce = [this, p](std::vector<unsigned>& items) {
    if (std::find(items.begin(), items.end(), p) != items.end()) return;
    items.push_back(p);
    ++movedCount_;
  };
  if (span.count() > kMostCellsListed) {
    listOnce(wide_);
    return;
  }
  forEachBucket(span, bucketStart_.size() - 2, [&](size_t b) { listOnce(moved_[b]); });
}

void InkCache::collectAll() {
  found_.resize(entries_.size());
  for (unsigned p = 0; p < entries_.size(); ++p) found_[p] = p;
}

void InkCache::Positions::clear(size_t expected) {
  size_t size = 64;
  while (size < 2 * expected) size *= 2;
  slots_.assign(size, Slot{nullptr, 0});
  count_ = 0;
}

size_t InkCache::Positions::firstProbe(const class DrawIcon* icon) const {
  const auto bits = reinterpret_cast<std::uintptr_t>(icon);
  return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ULL >> 17) & (slots_.size() - 1);
}

void InkCache::Positions::add(const class DrawIcon* icon, unsigned position) {
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<Slot> old;
    old.swap(slots_);
    clear(count_ + 1);
    for (const Slot& slot : old)
      if (slot.icon != nullptr) add(slot.icon, slot.position);
  }
  const size_t mask = slots_.size() - 1;
  size_t i = firstProbe(icon);
  while (slots_[i].icon != nullptr) i = (i + 1) & mask;
  slots_[i] = Slot{icon, position};
  ++count_;
}

// The places of one object lie on its probe chain, which ends at the first free slot.
template <typename Visit>
void InkCache::Positions::forEach(const class DrawIcon* icon, Visit visit) const {
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  for (size_t i = firstProbe(icon); slots_[i].icon != nullptr; i = (i + 1) & mask)
    if (slots_[i].icon == icon) visit(slots_[i].position);
}
