// ChessBoard: sorted sparse tables of cells, found by binary search, grown by doubling.
#include "editor/chessbrd.h"

#include <algorithm>
#include <cstdio>

#include "editor/iconarc.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/point.h"

// Keeps icons in the grid cells they cover, so that a point or a rectangle can be answered without
// walking all icons. An icon's cells come from its position plus its geoIcon offsets; add and
// remove work these out through footprint and change them one at a time through update, while the
// queries look cells up by binary search. A cell holds either one icon or, once shared, a
// collection that the board owns; the icons themselves are never deleted here. An icon must be
// removed before its position or offsets change, since its cells are worked out afresh each time.
QOR_DEFINE_CLASS(ChessBoard, Object, 1, QOR_READERS(ChessBoard), nullptr)

namespace {

const int kFirstColumnCapacity = 64;
const int kFirstCellCapacity = 16;
const int kBoardCreatorExtent = 50;

// The stack of links picked last and how far the picks went into it: repeated picks on one stack
// walk through its links, whichever board they come from.
int linkPickCounter = 0;
// Compared by address and never dereferenced, so it may outlive the icon it pointed to.
const Object* linkPickedLast = nullptr;

}  // namespace

ChessBoard::ChessBoard() : ChessBoard(kBoardCreatorExtent, kBoardCreatorExtent) {}

// The extents are starting values and not limits: no cells are made for them, and add raises them
// when an icon reaches further.
ChessBoard::ChessBoard(int width, int height)
    : width_(width), height_(height), columnCapacity_(kFirstColumnCapacity) {
  columns_.reserve(kFirstColumnCapacity);
}

ChessBoard::ChessBoard(std::istream& in, ChessBoard& where)
    : Object(in, where), width_(0), height_(0), columnCapacity_(0) {
  illegalStreamConstructor();
}

ChessBoard::ChessBoard(int* fd, ChessBoard& where) : Object(fd, where), width_(0), height_(0), columnCapacity_(0) {
  illegalBinaryConstructor();
}

ChessBoard::~ChessBoard() { clear(); }

void ChessBoard::storer(std::ostream&) const { illegalStreamStorer(); }
void ChessBoard::storer(int*) const { illegalBinaryStorer(); }

void ChessBoard::checkCell(int x, int y, const char* operation) {
  if (x >= 0 && y >= 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "[%d][%d] is out of range", x, y);
  ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "POSITION_ERROR", operation, text, "");
}

// Without offsets the result is empty, so add and remove then change nothing. Each cell is checked
// here, before the caller touches the table.
std::vector<ChessBoard::CellPlace> ChessBoard::footprint(IconNode* icon, const char* operation) const {
  std::vector<CellPlace> cells;
  OrderedCltn* offsets = icon->geoIcon();
  if (!offsets) return cells;
  const int x = icon->x();
  const int y = icon->y();
  cells.reserve(offsets->size());
  for (unsigned i = 0; i < offsets->size(); ++i) {
    const Point& p = *QOR_CAST(Point, offsets->atIndex(static_cast<int>(i)));
    cells.push_back(CellPlace{x + p.x(), y + p.y()});
    checkCell(cells.back().x, cells.back().y, operation);
  }
  return cells;
}

// Compares by identity. The shared flag must be read before the cast, because the occupant pointer
// alone does not tell an icon from a collection.
int ChessBoard::cellHolds(const Cell* cell, const Object* ob) {
  if (!cell || !cell->occupant) return 0;
  if (cell->occupant == ob) return 1;
  if (!cell->shared) return 0;
  return static_cast<const OrderedCltn*>(cell->occupant)->findSame(*ob) != nil;
}

// Returns 1 when the extents grew: an icon reaching x = 60 on a board 50 wide makes the width 61.
// Removing it later does not shrink them.
int ChessBoard::add(IconNode* icon) {
  QOR_ASSERT(icon != 0);
  const std::vector<CellPlace> cells = footprint(icon, "add");
  int grew = 0;
  for (const CellPlace& c : cells) {
    update(c.x, c.y, icon, 1);
    if (c.x >= width_) width_ = c.x + 1, grew = 1;
    if (c.y >= height_) height_ = c.y + 1, grew = 1;
  }
  return grew;
}

IconNode* ChessBoard::remove(IconNode* icon) {
  QOR_ASSERT(icon != 0);
  const std::vector<CellPlace> cells = footprint(icon, "remove");
  // Every cell is tested in a pass of its own before the first one is changed, so an icon that has
  // moved since add is noticed while the table is still whole.
  for (const CellPlace& c : cells) QOR_ASSERT_TEXT(cellHolds(findCell(c.x, c.y), icon), "the cell holds the icon");
  for (const CellPlace& c : cells) update(c.x, c.y, icon, 0);
  return icon;
}

// The pointer leads into the column's own storage, so use it before the next change to the board.
const ChessBoard::Cell* ChessBoard::findCell(int x, int y) const {
  if (x < 0 || y < 0) return nullptr;
  const auto column = std::lower_bound(columns_.begin(), columns_.end(), x,
                                       [](const Column& c, int value) { return c.x < value; });
  if (column == columns_.end() || column->x != x) return nullptr;
  const auto cell = std::lower_bound(column->cells.begin(), column->cells.end(), y,
                                     [](const Cell& c, int value) { return c.y < value; });
  if (cell == column->cells.end() || cell->y != y) return nullptr;
  return &*cell;
}

// Columns stay sorted by x and cells by y, which every binary search relies on, so new entries go
// in at the lower bound. Removal leaves the emptied column and cell entries in place for a later
// add.
void ChessBoard::update(int x, int y, Object* ob, int toAdd) {
  QOR_ASSERT(x >= 0 && y >= 0);
  QOR_ASSERT(ob != 0);
  auto column = std::lower_bound(columns_.begin(), columns_.end(), x,
                                 [](const Column& c, int value) { return c.x < value; });
  if (column == columns_.end() || column->x != x) {
    QOR_ASSERT(toAdd);
    if (static_cast<int>(columns_.size()) == columnCapacity_) {
      // Reserving invalidates the iterator, so the insertion place is kept as an index. The 65th
      // column takes the capacity from 64 to 128.
      const auto at = column - columns_.begin();
      columnCapacity_ *= 2;
      columns_.reserve(static_cast<size_t>(columnCapacity_));
      column = columns_.begin() + at;
    }
    Column fresh{x, kFirstCellCapacity, {}};
    fresh.cells.reserve(kFirstCellCapacity);
    fresh.cells.push_back(Cell{y, ob, false});
    columns_.insert(column, std::move(fresh));
    return;
  }
  std::vector<Cell>& cells = column->cells;
  auto cell = std::lower_bound(cells.begin(), cells.end(), y, [](const Cell& c, int value) { return c.y < value; });
  if (cell == cells.end() || cell->y != y) {
    QOR_ASSERT(toAdd);
    if (static_cast<int>(cells.size()) == column->cellCapacity) {
      const auto at = cell - cells.begin();
      column->cellCapacity *= 2;
      cells.reserve(static_cast<size_t>(column->cellCapacity));
      cell = cells.begin() + at;
    }
    cells.insert(cell, Cell{y, ob, false});
    return;
  }
  // An entry emptied by an earlier removal is filled again, with no insertion.
  if (!cell->occupant) {
    QOR_ASSERT(toAdd);
    cell->occupant = ob;
    return;
  }
  QOR_ASSERT(validObject(cell->occupant));
  if (cell->shared) {
    OrderedCltn* members = static_cast<OrderedCltn*>(cell->occupant);
    if (toAdd) {
      members->add(ob);
      return;
    }
    QOR_ASSERT(members->findSame(*ob) != nil);
    members->removeSame(*ob);
    // A cell left with one icon keeps its collection: only an empty one goes.
    if (members->size() == 0) {
      delete members;
      cell->occupant = nullptr;
      cell->shared = false;
    }
    return;
  }
  if (toAdd) {
    // The second icon turns the cell into a shared one: the first occupant goes into the new
    // collection ahead of the newcomer.
    OrderedCltn* members = new OrderedCltn(4);
    members->add(cell->occupant);
    members->add(ob);
    cell->occupant = members;
    cell->shared = true;
    return;
  }
  QOR_ASSERT(cell->occupant == ob);
  cell->occupant = nullptr;
}

// For a shared cell this is the board's collection and not an icon; it is deleted when its last
// member is removed or the board is cleared.
Object* ChessBoard::objectAt(int x, int y) const {
  const Cell* cell = findCell(x, y);
  return cell ? cell->occupant : nullptr;
}

// The search runs from the collection's end, and a member that is not an IconArc wins over links.
// Where there are just links, each call moves the pick on, although the method is const.
IconNode* ChessBoard::iconAt(int x, int y) const {
  const Cell* cell = findCell(x, y);
  if (!cell || !cell->occupant) return nullptr;
  Object* ob = cell->occupant;
  QOR_ASSERT(validObject(ob));
  if (!cell->shared) return static_cast<IconNode*>(ob);
  const OrderedCltn& members = *static_cast<const OrderedCltn*>(ob);
  const int count = static_cast<int>(members.size());
  for (int i = count - 1; i >= 0; --i) {
    Object* member = members.atIndex(i);
    if (!member->isKindOf(class_IconArc)) return static_cast<IconNode*>(member);
  }
  // With links A, B, C and a fresh counter, the first call finds A is not the last pick and
  // returns A; the next calls return B, C and then A again. A different stack normally fails the
  // comparison and starts at its first link.
  if (count > linkPickCounter) {
    const Object* member = members.atIndex(linkPickCounter);
    ++linkPickCounter;
    if (member == linkPickedLast) {
      if (linkPickCounter >= count) linkPickCounter = 0;
    } else {
      linkPickCounter = 0;
    }
  } else {
    linkPickCounter = 0;
  }
  Object* picked = members.atIndex(linkPickCounter);
  linkPickedLast = picked;
  return static_cast<IconNode*>(picked);
}

int ChessBoard::countAt(int x, int y) const {
  const Cell* cell = findCell(x, y);
  if (!cell || !cell->occupant) return 0;
  if (!cell->shared) return 1;
  return static_cast<int>(static_cast<const OrderedCltn*>(cell->occupant)->size());
}

// The icon need not be on the board; if it is, it appears in the result too. An icon met in
// several cells is added once.
void ChessBoard::collisionWith(IconNode* icon, Collection& out) const {
  out.empty();
  for (const CellPlace& c : footprint(icon, "collisionWith")) {
    const Cell* cell = findCell(c.x, c.y);
    if (!cell || !cell->occupant) continue;
    Object* ob = cell->occupant;
    if (!cell->shared) {
      if (out.findSame(*ob) == nil) out.add(ob);
      continue;
    }
    const OrderedCltn& members = *static_cast<const OrderedCltn*>(ob);
    for (unsigned i = 0; i < members.size(); ++i) {
      Object* member = members.atIndex(static_cast<int>(i));
      if (out.findSame(*member) == nil) out.add(member);
    }
  }
}

// Both bounds are inclusive: left 2 and right 4 visit columns 2, 3 and 4. A rectangle with left
// beyond right gives an empty result.
void ChessBoard::iconsIn(int left, int top, int right, int bottom, std::vector<IconNode*>& out) const {
  out.clear();
  auto column = std::lower_bound(columns_.begin(), columns_.end(), left,
                                 [](const Column& c, int value) { return c.x < value; });
  for (; column != columns_.end() && column->x <= right; ++column) {
    auto cell = std::lower_bound(column->cells.begin(), column->cells.end(), top,
                                 [](const Cell& c, int value) { return c.y < value; });
    for (; cell != column->cells.end() && cell->y <= bottom; ++cell) {
      if (!cell->occupant) continue;
      if (!cell->shared) {
        out.push_back(static_cast<IconNode*>(cell->occupant));
        continue;
      }
      const OrderedCltn& members = *static_cast<const OrderedCltn*>(cell->occupant);
      for (unsigned i = 0; i < members.size(); ++i)
        out.push_back(static_cast<IconNode*>(members.atIndex(static_cast<int>(i))));
    }
  }
  // Sorting by address brings together the repeats of an icon that covers several cells, so unique
  // can drop them. The result's order therefore says nothing about placement.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Looks at the first offset's cell alone, which is enough because add enters all of an icon's
// cells. An icon without offsets counts as not entered.
int ChessBoard::isEnteredAt(IconNode* icon) const {
  OrderedCltn* offsets = icon->geoIcon();
  if (!offsets || offsets->size() == 0) return 0;
  const Point& p = *QOR_CAST(Point, offsets->atIndex(0));
  return cellHolds(findCell(icon->x() + p.x(), icon->y() + p.y()), icon);
}

int ChessBoard::cellCapacity(int x) const {
  const auto column = std::lower_bound(columns_.begin(), columns_.end(), x,
                                       [](const Column& c, int value) { return c.x < value; });
  return column == columns_.end() || column->x != x ? 0 : column->cellCapacity;
}

// Shared collections must go before the columns, which hold the sole pointers to them. The extents
// and the column capacity keep their values.
void ChessBoard::clear() {
  for (Column& column : columns_)
    for (Cell& cell : column.cells)
      if (cell.shared) delete cell.occupant;
  columns_.clear();
}
