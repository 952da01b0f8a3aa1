// inkArea: the device pixels an object's drawing may touch on a view, for repainting that part of
// the view alone.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/win32.h"

class Drawer;
class OrderedCltn;
class TranslCoord;

// The rectangle holds every pixel the object's drawing can reach through the mapping: its box
// widened by its pen, and a text by its own measured extent (its glyphs may reach beyond its
// box), groups uniting their members. Empty (all 0) for an object that draws nothing, such as an
// empty text or group. Texts are measured through the drawer.
RECT inkArea(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer);

// Whether the two areas share a pixel.
bool inkMeets(const RECT& a, const RECT& b);

// The ink areas of a display list's objects, kept between repaints with an index of where they
// lie, so that repainting a part of the view costs what that part holds, not what the list holds.
// An entry is measured anew when the mapping's scale or the drawer changed, when the list changed
// and the object was not in it before, when it or a member of it reported a change (the drawing
// classes of this library report every change of what the measure reads), after forget of it,
// and, for an object of another class anywhere in it, after forgetUnreported: whoever changes
// such an object without repainting it alone forgets it so. A mapping moved without a change of
// scale (a scroll) keeps every measure: the areas stay in the pixels of the mapping they were
// first measured at, and whatever is measured or asked for under the moved one is turned into
// those, widened by the pixels that rounding may shift. A cache follows one list.
class InkCache {
 public:
  // The positions in list of the objects whose ink meets area, ascending (the drawing order), and
  // after a scroll maybe some whose ink lies within a few pixels of it. The answer lasts until the
  // next call.
  const std::vector<unsigned>& meeting(const OrderedCltn& list, const RECT& area, const TranslCoord& mapping,
                                       Drawer* drawer);
  // The object changed (or is about to): its entry is measured at the next use.
  void forget(const class DrawIcon* icon);
  // The entries holding an object whose class does not report its changes are measured at the
  // next use.
  void forgetUnreported();

 private:
  // Every entry is measured anew at the next use.
  void forget();

  struct Entry {
    class DrawIcon* icon;
    RECT area;
    bool measured;  // false once forgotten, until measured anew
    bool reported;  // every object in it reports its changes
  };
  // A member of a group in the list, however deep, and the object of the list holding it.
  struct Held {
    const class DrawIcon* member;
    const class DrawIcon* holder;
  };
  // The positions of each object in the list, to forget one without a walk: open addressing,
  // which makes no allocation per object.
  class Positions {
   public:
    void clear(size_t expected);
    // An object standing more than once has a position for each place.
    void add(const class DrawIcon* icon, unsigned position);
    template <typename Visit>
    void forEach(const class DrawIcon* icon, Visit visit) const;

   private:
    struct Slot {
      const class DrawIcon* icon;
      unsigned position;
    };
    size_t firstProbe(const class DrawIcon* icon) const;
    std::vector<Slot> slots_;
    size_t count_ = 0;
  };

  // Brings the entries in line with the changes reported, the list, the mapping and the drawer.
  void follow(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  // Forgets the entries of the objects reported changed since the last reading, and of the
  // objects holding them.
  void readJournal();
  // Whether the list holds the entries' objects in their order, and maybe more after them.
  bool extends(const OrderedCltn& list) const;
  void append(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  void realign(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  void measureForgotten(const TranslCoord& mapping, Drawer* drawer);
  void mark(unsigned p);
  // Follows a mapping moved from the one the areas were measured at; false when it moved too far.
  bool shiftTo(const double (&now)[4]);
  // An area under the mapping now, in the pixels of the one the areas were measured at.
  RECT unshifted(const RECT& area) const;
  // Measures the object, noting it as the holder of its members.
  Entry measured(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer);
  // The grid of cells over the areas, each cell listing the entries whose area reaches into it.
  void buildGrid();
  // Lists a newly measured entry in the buckets of its cells, beside the grid.
  void listMoved(unsigned p);
  // Candidates for meeting the area, false when it reaches over more cells than the grid has buckets.
  bool collectFromGrid(const RECT& area);
  void collectAll();

  std::vector<Entry> entries_;
  Positions positions_;
  // Read in one pass when changes were reported: a table keyed by member would cost a diagram's
  // first measure more than the pass costs an edit. Pairs of members since taken out stay until
  // the entries are measured from nothing again, and only cost a needless measure.
  std::vector<Held> held_;
  // The pairs held when the entries were last measured from nothing: past twice as many they are
  // measured anew, which keeps that cost per change constant.
  size_t heldBuilt_ = 0;
  std::vector<const class DrawIcon*> members_;  // scratch of measured
  std::vector<const class DrawIcon*> changed_;  // scratch of readJournal
  std::vector<unsigned> forgotten_;
  const OrderedCltn* list_ = nullptr;
  unsigned long listChanges_ = 0;
  uint64_t journalRead_ = 0;  // the changes reported before this number are followed
  // The mapping the areas were measured at (ax, bx, ay, by), the whole pixels the one now lies
  // away from it, and whether it lies away at all.
  bool based_ = false;
  double mapping_[4] = {0, 0, 0, 0};
  long long shiftX_ = 0;
  long long shiftY_ = 0;
  bool movedX_ = false;
  bool movedY_ = false;
  const Drawer* drawer_ = nullptr;

  int cellShift_ = 0;  // a cell is 2^cellShift_ pixels square
  // The entries of bucket b (cells hashed to b) are bucketItems_[bucketStart_[b] .. bucketStart_[b + 1]).
  std::vector<unsigned> bucketStart_;
  std::vector<unsigned> bucketItems_;
  // Entries measured since the grid was built, by the buckets of their new cells (their cells in
  // the grid may be stale: a search checks every candidate's area).
  std::unordered_map<size_t, std::vector<unsigned>> moved_;
  size_t movedCount_ = 0;
  // Entries reaching over too many cells to list in each: asked of every search.
  std::vector<unsigned> wide_;
  std::vector<unsigned> found_;
};
