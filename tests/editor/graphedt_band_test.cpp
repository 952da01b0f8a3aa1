// The rubber band over many icons: its work grows with the icons it takes in, not with their
// square, it keeps the diagram's order, and the selection's look-ups stay true to the selection
// whichever way it changed.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/graphedt_support.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/str.h"

using namespace editortest;

namespace {

// A node that counts the times its class is asked. A search of a collection by identity casts
// every entry it passes, which asks its class, so the count grows with the searching done.
class ClassCountingNode : public IconNode {
 public:
  explicit ClassCountingNode(long* asked) : asked_(asked) {}
  const Class* isA() const override {
    ++*asked_;
    return IconNode::isA();
  }

 private:
  long* asked_;
};

constexpr int kNodesPerRow = 10;
constexpr int kSpacing = 3;

class RubberBand : public GraphEditorTest {
 protected:
  // A new editor with rows of counting nodes, each linked to its right neighbour, from cell
  // (2, 2) on; the place at (0.5, 0.5) stays empty for a band to start from.
  void rows(int count) {
    openEditor();
    addRows(count);
  }
  void addRows(int count) {
    for (int r = 0; r < count; ++r) {
      IconNode* previous = nullptr;
      for (int i = 0; i < kNodesPerRow; ++i) {
        IconNode* n = enter(new ClassCountingNode(&classAsked_), 2 + i * kSpacing, 2 + r * kSpacing);
        if (previous != nullptr) link(previous, n);
        previous = n;
      }
    }
    rowCount_ = count;
  }
  // A band from the empty corner over the whole diagram.
  void bandOverAll(int modifiers = 0) {
    const double far = 3 + kSpacing * static_cast<double>(std::max(rowCount_, kNodesPerRow));
    press(0.5, 0.5, 1, modifiers);
    drag(far, far, modifiers);
    release(far, far, 1, modifiers);
  }
  std::vector<Object*> selectionNow() {
    std::vector<Object*> entries;
    for (unsigned i = 0; i < editor().selection().size(); ++i)
      entries.push_back(editor().selection().atIndex(static_cast<int>(i)));
    return entries;
  }
  std::vector<Object*> diagramNodes() {
    std::vector<Object*> nodes;
    Iterator all(*editor().iconCltn());
    while (Object* icon = all.next())
      if (!icon->isKindOf(class_IconArc)) nodes.push_back(icon);
    return nodes;
  }
  static std::vector<Object*> nodesOf(const std::vector<Object*>& entries) {
    std::vector<Object*> nodes;
    for (Object* entry : entries)
      if (!entry->isKindOf(class_IconArc)) nodes.push_back(entry);
    return nodes;
  }
  static bool eachOnce(std::vector<Object*> entries) {
    std::sort(entries.begin(), entries.end());
    return std::adjacent_find(entries.begin(), entries.end()) == entries.end();
  }

  long classAsked_ = 0;
  int rowCount_ = 0;
};

// The selection was searched from the start for every icon the band took in and for the links
// of each node, so four times the icons cost sixteen times the work.
TEST_F(RubberBand, FourTimesTheIconsCostAtMostFiveTimesTheWork) {
  long work[2] = {};
  const int rowCounts[2] = {4, 16};
  for (int size = 0; size < 2; ++size) {
    rows(rowCounts[size]);
    classAsked_ = 0;
    bandOverAll();
    work[size] = classAsked_;
    const std::vector<Object*> selection = selectionNow();
    ASSERT_EQ(selection.size(), editor().iconCltn()->size()) << rowCounts[size] << " rows";
    EXPECT_TRUE(eachOnce(selection));
    EXPECT_EQ(nodesOf(selection), diagramNodes()) << "the nodes keep the diagram's order";
  }
  EXPECT_LE(work[1], 5 * work[0]) << "class asked " << work[0] << " times for " << rowCounts[0] << " rows, "
                                  << work[1] << " for " << rowCounts[1];
}

// Whatever changed the selection last, a band that keeps it adds every other icon once, after
// the icons it held: the look-ups answer what the selection holds, not what it held.
TEST_F(RubberBand, AKeepingBandAfterAnyChangeAddsEachIconOnce) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"nothing selected", [] {}},
      {"a band", [this] { bandOverAll(); }},
      {"a band, then a click on the empty canvas",
       [this] {
         bandOverAll();
         press(0.5, 0.5);
         release(0.5, 0.5);
       }},
      {"a band, then a shift click deselecting a node",
       [this] {
         bandOverAll();
         press(2.5, 2.5, 1, kShiftHeld);
         release(2.5, 2.5, 1, kShiftHeld);
       }},
      {"a band, then all but one node deleted",
       [this] {
         bandOverAll();
         press(2.5, 5.5, 1, kShiftHeld);
         release(2.5, 5.5, 1, kShiftHeld);
         editor().cutIcons(nullptr);
       }},
      {"a node cut and pasted back",
       [this] {
         editor().selectIcon(QOR_CAST(IconNode, diagramNodes().front()), 1);
         editor().cutIcons(nullptr);
         editor().pasteIcons();
       }},
      {"everything selected from the menu",
       [this] {
         String selectAll("Select All");
         editor().window()->notifyCallbacks(GraphEdtGuiEdit, &selectAll);
       }},
      {"the diagram cleared and drawn anew",
       [this] {
         bandOverAll();
         editor().clearDiagram();
         addRows(2);
       }},
      {"an entry written from outside",
       [this] { editor().selection().add(diagramNodes().back()); }},
  };
  for (const Case& k : cases) {
    rows(2);
    k.apply();
    const std::vector<Object*> before = selectionNow();
    bandOverAll(kShiftHeld);
    const std::vector<Object*> after = selectionNow();
    EXPECT_EQ(after.size(), editor().iconCltn()->size()) << k.change;
    EXPECT_TRUE(eachOnce(after)) << k.change;
    const std::vector<Object*> heldFirst(after.begin(), after.begin() + std::min(before.size(), after.size()));
    EXPECT_EQ(heldFirst, before) << k.change << ": the held icons stay first";
  }
}

// A band over few icons repaints them one by one, over many the view at once: either way the
// view ends as a full redraw paints it, every icon taken in highlighted.
TEST_F(RubberBand, TheViewAfterABandIsAsAFullRedrawPaintsIt) {
  for (int rowCount : {1, 25}) {
    rows(rowCount);
    topLevel()->realize();
    topLevel()->show();
    const std::vector<COLORREF> before = viewPixels();
    bandOverAll();
    const std::vector<COLORREF> banded = viewPixels();
    EXPECT_NE(banded, before) << rowCount << " rows";
    panel().redraw(0, nullptr);
    EXPECT_EQ(banded, viewPixels()) << rowCount << " rows";
  }
}

}  // namespace
