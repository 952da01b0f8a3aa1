// inkArea: the device pixels an object's drawing may touch on a view, for repainting that part of
// the view alone.
#pragma once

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
// and the object was not in it before, or after forget; whoever changes an object without
// repainting it alone forgets all. A mapping moved without a change of scale (a scroll) keeps
// every measure: the areas stay in the pixels of the mapping they were first measured at, and
// whatever is measured or asked for under the moved one is turned into those, widened by the
// pixels that rounding may shift. A cache follows one list.
class InkCache {
 public:
  // The positions in list of the objects whose ink meets area, ascending (the drawing order), and
  // after a scroll maybe some whose ink lies within a few pixels of it. The answer lasts until the
  // next call.
  const std::vector<unsigned>& meeting(const OrderedCltn& list, const RECT& area, const TranslCoord& mapping,
                                       Drawer* drawer);
  void forget();
  // The object changed (or is about to): its entry is measured at the next use.
  void forget(const class DrawIcon* icon);

 private:
  struct Entry {
    class DrawIcon* icon;
    RECT area;
    bool measured;  // false once forgotten, until measured anew
  };
  // Brings the entries in line with the list, the mapping and the drawer.
  void follow(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  // Whether the list holds the entries' objects in their order, and maybe more after them.
  bool extends(const OrderedCltn& list) const;
  void append(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  void realign(const OrderedCltn& list, const TranslCoord& mapping, Drawer* drawer);
  void measureForgotten(const TranslCoord& mapping, Drawer* drawer);
  // Follows a mapping moved from the one the areas were measured at; false when it moved too far.
  bool shiftTo(const double (&now)[4]);
  // An area under the mapping now, in the pixels of the one the areas were measured at.
  RECT unshifted(const RECT& area) const;
  RECT measured(class DrawIcon& icon, const TranslCoord& mapping, Drawer* drawer) const;
  // The grid of cells over the areas, each cell listing the entries whose area reaches into it.
  void buildGrid();
  // Lists a newly measured entry in the buckets of its cells, beside the grid.
  void listMoved(unsigned p);
  // Candidates for meeting the area, false when it reaches over more cells than the grid has buckets.
  bool collectFromGrid(const RECT& area);
  void collectAll();

  // The first position of each object in the list, to forget one without a walk: open addressing,
  // which makes no allocation per object.
  class Positions {
   public:
    void clear(size_t expected);
    // False when the object is there already.
    bool add(const class DrawIcon* icon, unsigned position);
    bool find(const class DrawIcon* icon, unsigned& position) const;

   private:
    struct Slot {
      const class DrawIcon* icon;
      unsigned position;
    };
    size_t firstProbe(const class DrawIcon* icon) const;
    std::vector<Slot> slots_;
    size_t count_ = 0;
  };

  std::vector<Entry> entries_;
  Positions positions_;
  bool repeats_ = false;  // an object stands more than once in the list
  std::vector<unsigned> forgotten_;
  const OrderedCltn* list_ = nullptr;
  unsigned long listChanges_ = 0;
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
