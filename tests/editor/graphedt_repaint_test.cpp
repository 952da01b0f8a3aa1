// The diagram editor's drawing in place: an icon selected, deselected or recoloured again and
// again looks exactly as one drawing of it, on a shown window, and so does everything around it.
#include <functional>
#include <vector>

#include "tests/editor/graphedt_support.h"
#include "zun/orderedc.h"

namespace editortest {
namespace {

class RepaintTest : public GraphEditorTest {
 protected:
  void show() {
    topLevel()->realize();
    topLevel()->show();
    wintest::runUntilIdle();
  }
  void click(double x, double y, int modifiers = 0) {
    press(x, y, 1, modifiers);
    release(x, y, 1, modifiers);
  }
  std::vector<COLORREF> pixels() { return viewPixels(); }
  // The view as a full redraw of the same diagram in the same state paints it.
  std::vector<COLORREF> redrawn() {
    panel().redraw(0, nullptr);
    return pixels();
  }
  static int differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
  }

  IconNode* a_ = nullptr;
};

// Each action is repeated many times on labelled nodes with a link between them; a smoothed
// label painted over itself darkens its edges a little more each time.
TEST_F(RepaintTest, IconsDrawnAgainInPlaceLookAsOneDrawing) {
  struct Case {
    const char* action;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"selected and deselected", [this] { click(5.5, 5.5); click(14.5, 14.5); }},
      {"toggled with Shift", [this] { click(5.5, 5.5, kShiftHeld); }},
      {"selected with its linked neighbour",
       [this] {
         click(5.5, 5.5);
         click(9.5, 5.5, kShiftHeld);
         click(14.5, 14.5);
       }},
      {"pressed while selected", [this] { click(5.5, 5.5); }},
      {"double clicked", [this] { doubleClick(5.5, 5.5); click(14.5, 14.5); }},
      {"caught by a rubber band",
       [this] {
         press(4.5, 4.5);
         drag(6.5, 6.5);
         release(6.5, 6.5);
         click(14.5, 14.5);
       }},
      {"erased and drawn by the rules",
       [this] {
         editor().eraseIcon(a_);
         editor().drawIcon(a_);
       }},
      {"selected after a link reaching it was added",
       [this] {
         if (editor().iconCltn()->size() < 4) link(a_, node(5, 9));
         click(5.5, 5.5);
         click(14.5, 14.5);
       }},
      {"given its parameters again",
       [this] {
         OrderedCltn labels, values;
         a_->getParameters(labels, values);
         editor().applyParameters(a_, labels, values, 5, 5, 1, 0);
         labels.deleteContents();
         values.deleteContents();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    openEditor();
    show();
    a_ = node(5, 5);
    link(a_, node(9, 5));
    c.run();
    const std::vector<COLORREF> once = pixels();
    EXPECT_EQ(differing(once, redrawn()), 0) << "after one";
    for (int i = 0; i < 20; ++i) c.run();
    const std::vector<COLORREF> many = pixels();
    EXPECT_EQ(differing(many, redrawn()), 0) << "after twenty";
    EXPECT_EQ(differing(many, once), 0);
  }
}

}  // namespace
}  // namespace editortest
