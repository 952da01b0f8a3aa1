// ChessBoard: which diagram icons occupy which grid cell. Cell (x, y) covers the world square from
// (x, y) to (x + 1, y + 1). The board is sparse and sorted: a column entry for every x that ever
// held an icon, and in it a cell entry for every y that ever did. It lets the editor pick the icon
// under the pointer, find what a footprint would cover, and grow the diagram past its edge.
#pragma once

#include <vector>

#include "zun/class.h"
#include "zun/object.h"

class Collection;
class IconNode;

extern Class class_ChessBoard;

class ChessBoard : public Object {
  QOR_CLASS_MEMBERS(ChessBoard)
 public:
  // The class creator's board: 50 by 50 cells.
  ChessBoard();
  ChessBoard(int width, int height);
  ChessBoard(const ChessBoard&) = delete;
  ChessBoard& operator=(const ChessBoard&) = delete;
  // Boards are rebuilt from their icons, never stored: both readers refuse.
  ChessBoard(std::istream& in, ChessBoard& where);
  ChessBoard(int* fd, ChessBoard& where);
  ~ChessBoard() override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Enters the icon into every cell of its footprint. Every cell is checked before any changes,
  // so a footprint reaching a negative cell raises POSITION_ERROR and leaves the board as it was.
  // Answers 1 when the board grew to hold a cell beyond its width or height, else 0.
  int add(IconNode* icon);
  // Takes the icon out of the cells it was entered into; it must stand where it stood then. A
  // negative cell or a cell not holding the icon is refused before anything changes.
  IconNode* remove(IconNode* icon);

  // The cell's occupant: null, one icon, or the board's collection of two or more icons.
  Object* objectAt(int x, int y) const;
  // The icon to pick at a cell: the node entered last; among links only, the next of the stack
  // on each repeated pick of the same stack.
  IconNode* iconAt(int x, int y) const;
  int countAt(int x, int y) const;
  // Empties out, then adds every occupant of the icon's footprint cells once (by identity).
  void collisionWith(IconNode* icon, Collection& out) const;
  // Every icon entered into a cell of the columns left to right and the rows top to bottom, ends
  // included, into out once each, ordered by address for look-ups. Costs what those columns and
  // cells hold, whatever the board holds elsewhere.
  void iconsIn(int left, int top, int right, int bottom, std::vector<IconNode*>& out) const;
  // 1 when the icon occupies the first cell of its footprint.
  int isEnteredAt(IconNode* icon) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // Frees every cell and the cells' collections (not the icons); extent and capacity stay.
  void clear();

  // Raises POSITION_ERROR naming the operation when x or y is negative.
  static void checkCell(int x, int y, const char* operation);

  // Capacities of the sorted tables, which double when full: the column table, and the cell
  // table of column x (0 when the column has no entry).
  int columnCapacity() const { return columnCapacity_; }
  int cellCapacity(int x) const;
  int columnCount() const { return static_cast<int>(columns_.size()); }

 private:
  struct CellPlace {
    int x, y;
  };
  // The occupant is the board's own collection when several icons share the cell; the flag
  // tells so without touching the occupant, which may be an icon already deleted.
  struct Cell {
    int y;
    Object* occupant;
    bool shared;
  };
  struct Column {
    int x;
    int cellCapacity;
    std::vector<Cell> cells;
  };

  // Enters ob into, or takes it out of, one cell; the cell's entries are made on entering.
  void update(int x, int y, Object* ob, int toAdd);
  const Cell* findCell(int x, int y) const;
  // The footprint cells in footprint order.
  std::vector<CellPlace> footprint(IconNode* icon, const char* operation) const;
  static int cellHolds(const Cell* cell, const Object* ob);

  int width_;
  int height_;
  int columnCapacity_;
  std::vector<Column> columns_;  // sorted by x
};
