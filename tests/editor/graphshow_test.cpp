// The read-only diagram viewer: children kept by title and only hidden while the process-wide flag
// is clear, handled as the editor's own when it is set; cascading child windows; reloading.
#include "editor/graphshow.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/graphgui.h"
#include "editor/semantic.h"
#include "editor/textedit.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/zun/raised.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/orderedc.h"

namespace {

// A plain global, because the callback is a plain function with no fixture to reach; the test that
// counts sets it to 0 first.
int reloads = 0;
int countReload(Cback&) {
  ++reloads;
  return 0;
}

class GraphShowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers a message box with OK at once, so that none can hold up the run; TearDown removes
    // the responder again.
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    viewer_ = new GraphShower(top_, &class_Semantic, String("view"), 1, 0, String());
  }
  // The viewer goes before the top level it was built on. The delete-on-close flag is
  // process-wide, so it is cleared here or the next test would start with it set.
  void TearDown() override {
    delete viewer_;
    delete top_;
    GraphShower::setDeleteOnClose(0);
    platform::setMessageBoxResponder(nullptr);
  }

  Editor* open(Class* kind, const char* contents, const char* title) {
    return viewer_->openChildEditor(kind, String(contents), String(title), nil, 1, 0);
  }
  static bool shown(Editor* child) { return IsWindowVisible(child->topLevel()->getHWnd()); }
  // The cast holds only for a text child, so do not pass a diagram here.
  static std::string textOf(Editor* child) { return static_cast<TextShower*>(child)->text().chars(); }

  CppTopLevel* top_ = new CppTopLevel("viewer");
  GraphShower* viewer_ = nullptr;
};

TEST_F(GraphShowerTest, AKeptChildIsHiddenOnCloseAndShownAgainByItsTitle) {
  Editor* notes = open(&class_TextEditor, "one", "Notes");
  ASSERT_TRUE(notes->isMemberOf(class_TextShower)) << "a text is always shown read-only";
  // The same title gives back the same editor, and the second contents replace the first instead
  // of opening another child.
  EXPECT_EQ(open(&class_TextEditor, "two", "Notes"), notes);
  EXPECT_EQ(textOf(notes), "two");
  EXPECT_EQ(viewer_->openChildren()->size(), 1u);

  // Closing is simulated by raising the event by hand. A kept child survives it, so the pointer
  // stays usable: it leaves openChildren but remains in childEditors.
  notes->notifyCallbacks(CloseEditor, nil);
  EXPECT_FALSE(shown(notes));
  EXPECT_EQ(viewer_->openChildren()->size(), 0u);
  EXPECT_EQ(viewer_->childEditors()->size(), 1u);

  // Asked for with another class than before, the child is still found, since the title is the
  // key.
  EXPECT_EQ(open(&class_TextShower, "three", "Notes"), notes);
  EXPECT_TRUE(shown(notes));
  EXPECT_EQ(textOf(notes), "three");
  EXPECT_EQ(viewer_->openChildren()->size(), 1u);

  Editor* diagram = open(&class_Semantic, "", "Part");
  EXPECT_TRUE(diagram->isMemberOf(class_GraphShower));
  diagram->notifyCallbacks(CloseEditor, nil);
  EXPECT_FALSE(shown(diagram));
  EXPECT_EQ(viewer_->childEditors()->size(), 2u);
}

TEST_F(GraphShowerTest, EachNewChildWindowCascadesFromTheOpenOnes) {
  const char* titles[] = {"first", "second", "third"};
  // The first window stands at 100 and the next ones 30 further on both axes: 100, 130, 160.
  const int expected[] = {100, 130, 160};
  for (int i = 0; i < 3; ++i) {
    CppWidget* top = open(&class_TextEditor, "", titles[i])->topLevel();
    RECT r{};
    GetWindowRect(top->getHWnd(), &r);
    EXPECT_EQ(r.left, expected[i]) << titles[i];
    EXPECT_EQ(r.top, expected[i]) << titles[i];
  }
}

TEST_F(GraphShowerTest, WithDeleteOnCloseChildrenAreTheEditorsOwn) {
  GraphShower::setDeleteOnClose(1);
  Editor* notes = open(&class_TextEditor, "one", "Notes");
  EXPECT_TRUE(notes->isMemberOf(class_TextShower)) << "still read-only";
  // With the flag set this deletes the child, so notes dangles from here on and only the viewer's
  // lists may be looked at.
  notes->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(viewer_->childEditors()->size(), 0u) << "deleted when closed";

  Editor* diagram = open(&class_Semantic, "", "Part");
  EXPECT_TRUE(diagram->isMemberOf(class_GraphEditor)) << "an editable diagram, as the editor opens it";
  diagram->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(viewer_->childEditors()->size(), 0u);
  EXPECT_EQ(viewer_->openChildren()->size(), 0u);
}

TEST_F(GraphShowerTest, ReloadingReadsTheDiagramOnlyWhenChildrenAreDeletedOnClose) {
  reloads = 0;
  viewer_->window()->addCallback(GraphEdtGuiNew, countReload, nil);
  viewer_->reLoad();
  EXPECT_EQ(reloads, 0);
  GraphShower::setDeleteOnClose(1);
  viewer_->reLoad();
  EXPECT_EQ(reloads, 1);
}

TEST_F(GraphShowerTest, TheClassRegistryCannotMakeOne) {
  EXPECT_EQ(raisedBy([] { class_GraphShower.create(); }).code, ILLEGALMETHOD);
}

}  // namespace
