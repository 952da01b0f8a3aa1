// The placement grid: picking at a cell, footprints that collide, the growth of the diagram and
// of the sorted tables, refused cells, and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/iconarc.h"
#include "editor_support.h"
#include "zun/orderedc.h"
#include "zun/point.h"

using namespace editortest;

namespace {

// A node or link standing at (x, y) that covers the given cells relative to it.
template <typename Kind>
std::unique_ptr<Kind> iconOver(int x, int y, const std::vector<Point>& offsets) {
  // The board keeps plain pointers while the test owns the icons. Each icon gets its own copies of
  // the offsets, because the vector is often a temporary.
  std::unique_ptr<Kind> icon(new Kind());
  icon->setX(x);
  icon->setY(y);
  for (const Point& p : offsets) icon->geoIcon()->add(new Point(p));
  return icon;
}

std::unique_ptr<IconNode> node(int x, int y, const std::vector<Point>& offsets = {Point(0, 0)}) {
  return iconOver<IconNode>(x, y, offsets);
}
// Links stand at the origin, so their offsets are the board's cells themselves.
std::unique_ptr<IconArc> link(const std::vector<Point>& cells) { return iconOver<IconArc>(0, 0, cells); }

}  // namespace

// Nodes and links follow different rules in one cell: among nodes the last one entered is picked,
// and among links alone repeated picks go round the stack.
TEST(ChessBoard, PicksTheLastNodeOfACellAndCyclesThroughStackedLinks) {
  ChessBoard board(50, 50);
  auto a = node(2, 2), b = node(2, 2);
  auto l1 = link({Point(8, 8)}), l2 = link({Point(8, 8)}), l3 = link({Point(8, 8)});
  auto l4 = link({Point(9, 8)}), l5 = link({Point(9, 8)});
  auto crossing = link({Point(2, 2)});
  for (IconNode* icon : std::vector<IconNode*>{crossing.get(), a.get(), b.get(), l1.get(), l2.get(), l3.get(),
                                                l4.get(), l5.get()})
    board.add(icon);

  EXPECT_EQ(b.get(), board.iconAt(2, 2)) << "the node entered last wins over nodes and links";
  // Both nodes and the crossing link count, though a pick gives just one of them.
  EXPECT_EQ(3, board.countAt(2, 2));
  // Repeated picks on one stack give its links in the order entered, then the first again; a
  // pick on another stack in between starts that stack from its first link.
  struct Pick {
    int x, y;
    IconNode* expected;
  };
  // The board remembers where the last pick was. After l1 and l2 at (8, 8), the pick at (9, 8)
  // makes the next one at (8, 8) give l1 again, not l3.
  const std::vector<Pick> picks = {{8, 8, l1.get()}, {8, 8, l2.get()}, {8, 8, l3.get()}, {8, 8, l1.get()},
                                   {8, 8, l2.get()}, {9, 8, l4.get()}, {8, 8, l1.get()}, {8, 8, l2.get()}};
  for (size_t i = 0; i < picks.size(); ++i)
    EXPECT_EQ(picks[i].expected, board.iconAt(picks[i].x, picks[i].y)) << "pick " << i;

  board.remove(b.get());
  // With b gone, the earlier node still wins over the link in the same cell.
  EXPECT_EQ(a.get(), board.iconAt(2, 2));
  board.remove(a.get());
  board.remove(crossing.get());
  EXPECT_EQ(nullptr, board.iconAt(2, 2));
  EXPECT_EQ(nullptr, board.objectAt(2, 2)) << "an emptied cell holds nothing";
  EXPECT_EQ(0, board.countAt(2, 2));
  // Asking about a cell never entered, or one with a negative coordinate, gives null; entering a
  // negative cell raises an error instead.
  for (const Point& p : {Point(0, 0), Point(-1, 3), Point(3, -1), Point(49, 49)}) {
    EXPECT_EQ(nullptr, board.iconAt(p.x(), p.y()));
    EXPECT_EQ(nullptr, board.objectAt(p.x(), p.y()));
  }
}

// The editor looks for links in the eight cells around the pointer: each of them finds the link
// whose polyline crosses it.
TEST(ChessBoard, FindsALinkFromEachOfTheEightNeighbouringCells) {
  ChessBoard board(50, 50);
  std::vector<std::unique_ptr<IconArc>> links;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      // The links are made in the same order in which the second pair of loops visits the cells,
      // so the running count there serves as the index.
      links.push_back(link({Point(10 + dx, 10 + dy)}));
      board.add(links.back().get());
    }
  EXPECT_EQ(nullptr, board.iconAt(10, 10));
  size_t found = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (IconNode* picked = board.iconAt(10 + dx, 10 + dy)) {
        EXPECT_TRUE(picked->isKindOf(class_IconArc));
        EXPECT_EQ(links[found].get(), picked);
        ++found;
      }
  // The loop passes over cells where nothing is picked, so without this count a link not found
  // would go unnoticed.
  EXPECT_EQ(8u, found);
}

// The wide node covers columns 4 to 6 of rows 4 and 5. The link shares three of those cells and
// still is listed once; the other node stands in the last one, (6, 5).
TEST(ChessBoard, CollisionsListEveryOccupantOfTheFootprintOnce) {
  ChessBoard board(50, 50);
  auto wide = node(4, 4, {Point(0, 0), Point(1, 0), Point(2, 0), Point(0, 1), Point(1, 1), Point(2, 1)});
  auto other = node(6, 5);
  auto along = link({Point(4, 4), Point(5, 4), Point(6, 4), Point(7, 4)});
  auto away = node(20, 20);
  board.add(wide.get());
  board.add(other.get());
  board.add(along.get());
  board.add(away.get());

  OrderedCltn out;
  out.add(away.get());  // whatever was there goes first
  board.collisionWith(wide.get(), out);
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ(wide.get(), out.atIndex(0)) << "the icon itself is among the occupants, once";
  EXPECT_EQ(along.get(), out.atIndex(1));
  EXPECT_EQ(other.get(), out.atIndex(2));

  // This node is not on the board: a footprint can be tried before it is entered. Its second cell
  // is (30 - 10, 30 - 10), where the away node stands.
  auto probe = node(30, 30, {Point(0, 0), Point(-10, -10)});
  board.collisionWith(probe.get(), out);
  EXPECT_EQ(1u, out.size());
  EXPECT_EQ(away.get(), out.atIndex(0));

  EXPECT_EQ(1, board.isEnteredAt(wide.get()));
  EXPECT_EQ(0, board.isEnteredAt(probe.get()));
  auto bare = node(4, 4, {});
  EXPECT_EQ(0, board.isEnteredAt(bare.get())) << "an empty footprint is nowhere";
}

TEST(ChessBoard, GrowsTheDiagramAndDoublesItsTablesInOrder) {
  ChessBoard board(50, 50);
  // The second cell is (60, 61). The extent is the highest index plus one, so 50 by 50 becomes 61
  // by 62.
  auto far = node(58, 1, {Point(0, 0), Point(2, 60)});
  EXPECT_EQ(1, board.add(far.get()));
  EXPECT_EQ(61, board.width());
  EXPECT_EQ(62, board.height());
  EXPECT_EQ(0, board.add(far.get())) << "a second entry into the same cells grows nothing";
  EXPECT_EQ(2, board.countAt(58, 1));

  // 65 columns and 17 cells in one column, entered out of order.
  ChessBoard grid(50, 50);
  std::vector<std::unique_ptr<IconNode>> nodes;
  // 37 and 65 have no common factor, so the columns 0 to 64 each come up once, in the order 0, 37,
  // 9, 46 and so on.
  for (int i = 0; i < 65; ++i) {
    nodes.push_back(node((i * 37) % 65, 0));
    grid.add(nodes.back().get());
  }
  // Rows 1 to 16 of column 3, again out of order; with row 0 from the loop above that makes 17
  // cells.
  for (int i = 1; i < 17; ++i) {
    nodes.push_back(node(3, (i * 7) % 17));
    grid.add(nodes.back().get());
  }
  EXPECT_EQ(65, grid.columnCount());
  // The 65th column takes the table from 64 to 128, and the 17th cell takes column 3 from 16 to
  // 32. Column 4, with one cell, still has its first 16, and a column that does not exist has
  // none.
  EXPECT_EQ(128, grid.columnCapacity());
  EXPECT_EQ(32, grid.cellCapacity(3));
  EXPECT_EQ(16, grid.cellCapacity(4));
  EXPECT_EQ(0, grid.cellCapacity(99));
  // Each node must still be found after the insertions in the middle and the growth of the tables.
  for (const auto& n : nodes) EXPECT_EQ(n.get(), grid.iconAt(n->x(), n->y()));

  grid.clear();
  EXPECT_EQ(0, grid.columnCount());
  EXPECT_EQ(128, grid.columnCapacity()) << "the extent and the capacity stay";
  EXPECT_EQ(65, grid.width());
  for (const auto& n : nodes) EXPECT_EQ(nullptr, grid.objectAt(n->x(), n->y()));
  // A cleared board takes icons again.
  grid.add(nodes.front().get());
  EXPECT_EQ(nodes.front().get(), grid.iconAt(nodes.front()->x(), nodes.front()->y()));
}

TEST(ChessBoard, RefusesANegativeCellOrAMissingIconBeforeChangingAnything) {
  ChessBoard board(50, 50);
  // The cells are (1, 3), (2, 3), (-1, 3) and (3, 3). The negative one comes third, so a board
  // that entered cells while checking them would have two columns by then.
  auto straddling = node(1, 3, {Point(0, 0), Point(1, 0), Point(-2, 0), Point(2, 0)});
  const Raised added = raisedBy([&] { board.add(straddling.get()); });
  EXPECT_EQ(FREEFORMERR, added.code);
  EXPECT_TRUE(mentions(added, "POSITION_ERROR"));
  EXPECT_TRUE(mentions(added, "add[-1][3] is out of range")) << added.message;
  EXPECT_EQ(0, board.columnCount()) << "the cells before the negative one were not entered";

  auto placed = node(5, 5, {Point(0, 0), Point(1, 0)});
  board.add(placed.get());
  // The footprint changes after the icon was entered: the new cell is (5 - 9, 5), which the
  // messages below name.
  placed->geoIcon()->add(new Point(-9, 0));
  EXPECT_TRUE(mentions(raisedBy([&] { board.remove(placed.get()); }), "remove[-4][5] is out of range"));
  EXPECT_EQ(placed.get(), board.iconAt(5, 5));
  EXPECT_TRUE(mentions(raisedBy([&] {
                         OrderedCltn out;
                         board.collisionWith(placed.get(), out);
                       }),
                       "collisionWith[-4][5]"));

  // Moved without being taken out: the board refuses and keeps the icon where it was entered.
  auto moved = node(5, 5);
  board.add(moved.get());
  // The footprint now points at (6, 5), a cell that exists because the placed node covers it, but
  // that does not hold this icon.
  moved->setX(6);
  EXPECT_TRUE(raisedBy([&] { board.remove(moved.get()); }).thrown);
  EXPECT_EQ(2, board.countAt(5, 5));
  // Back at the place where it was entered, the icon can be taken out; its position must match the
  // entry.
  moved->setX(5);
  board.remove(moved.get());
  EXPECT_EQ(1, board.countAt(5, 5)) << "a cell left with one icon still answers it";
}

TEST(ChessBoard, IsNeverStored) {
  ChessBoard board;
  EXPECT_EQ(50, board.width());
  EXPECT_EQ(50, board.height());
  std::ostringstream text;
  EXPECT_EQ(ILLEGALMETHOD, raisedBy([&] { board.storer(text); }).code);
  // The cast picks the overload that takes an int pointer; it must raise the error before using
  // the null.
  EXPECT_EQ(ILLEGALMETHOD, raisedBy([&] { board.storer(static_cast<int*>(nullptr)); }).code);
}
