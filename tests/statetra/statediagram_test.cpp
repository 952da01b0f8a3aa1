// A small state-transition diagram in the diagram editor: its picture for the record, and links
// that follow a moved icon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/stsem.h"
#include "statetra_support.h"

using namespace sttest;

// Runs the state-transition rules inside a real diagram editor and checks what comes out: a
// picture, the opening zoom, the saved bytes and the links routed after a move. The editor is
// given a rules class and hands back the rules object through semantic(), which is how a test
// reaches the list of routed links. Tests that show or save a diagram first install a message box
// responder, let the window go idle before looking at it, and remove the responder at the end.
extern Class class_CountingRules;

// Rules that count the links they route.
class CountingRules : public BaseStateTransSem {
  QOR_CLASS_MEMBERS(CountingRules)
 public:
  // Notes the link before the base rules route it and passes their result on unchanged, so
  // counting does not alter the routing.
  OrderedCltn* routeLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a,
                         const FloatPoint& b) override {
    routed.push_back(link);
    return BaseStateTransSem::routeLink(link, from, to, a, b);
  }
  // In call order and with repeats: a link routed twice stands here twice, so a check of the size
  // also catches needless routing.
  std::vector<IconArc*> routed;
};

QOR_DEFINE_CLASS(CountingRules, BaseStateTransSem, 1, QOR_NO_READERS, nullptr)

namespace {

struct SmallDiagram {
  SmallDiagram() {
    top = new CppTopLevel("diagram");
    editor = new GraphEditor(top, &class_CountingRules, String(""), 1, 0, 0, 0, String());
    // The cast holds only because the editor was built with class_CountingRules just above.
    rules = static_cast<CountingRules*>(editor->semantic());
    title = new TitleIcon(String("Pump station"));
    title->setPosition(FloatPoint(1, 1));
    title->setName(String("title"));
    title->buildIcon();
    editor->addIcon(title);
    // The end points used below take an icon as 4 wide and 1 high: Pump at (2, 5) has the middle
    // of its right side at (6, 5.5).
    p1 = placeIcon<ProcessIcon>(editor, "Pump", 2, 5);
    p2 = placeIcon<ProcessIcon>(editor, "Valve", 2, 14);
    s1 = placeIcon<StateIcon>(editor, "Idle", 13, 5);
    s2 = placeIcon<StateIcon>(editor, "Run", 13, 14);
    s3 = placeIcon<StateIcon>(editor, "Stop", 21, 9);
    joinIcons(editor, p1, s1, FloatPoint(6, 5.5), FloatPoint(13, 5.5), "start");
    joinIcons(editor, s1, s2, FloatPoint(15, 6), FloatPoint(15, 14), "go");
    joinIcons(editor, s2, p2, FloatPoint(13, 14.5), FloatPoint(6, 14.5), "done");
    joinIcons(editor, p2, p1, FloatPoint(4, 14), FloatPoint(4, 6), "again");
    // This link and the next are the only ones that touch Stop; the move test counts on exactly
    // two.
    joinIcons(editor, s1, s3, FloatPoint(17, 5.5), FloatPoint(23, 9), "halt");
    joinIcons(editor, s3, s2, FloatPoint(23, 10), FloatPoint(17, 14.5), "resume");
  }
  ~SmallDiagram() {
    // The editor was built on top, so it goes first.
    delete editor;
    delete top;
  }
  CppTopLevel* top;
  GraphEditor* editor;
  CountingRules* rules;
  TitleIcon* title;
  ProcessIcon *p1, *p2;
  StateIcon *s1, *s2, *s3;
};

TEST(StateDiagram, APictureOfASmallDiagram) {
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : ".";
  SmallDiagram d;
  d.top->show();
  wintest::resizeWindow(d.top->getHWnd(), 640, 480);
  // Pending work is finished after the resize, before the window is written out as a picture.
  wintest::runUntilIdle();
  // Only the writing is checked; the picture is for a person to look at.
  EXPECT_TRUE(wintest::writeWindowPng(d.top->getHWnd(), (folder + "/state_transition_diagram.png").c_str()));
  platform::setMessageBoxResponder(nullptr);
}

// A new diagram opens with its title in view, at a zoom where a label stands as high as the
// menus' text: at the zoom of the whole world's 40 % a label was 4 pixels high.
TEST(StateDiagram, ANewDiagramOpensReadableWithItsTitleInView) {
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  auto* top = new CppTopLevel("new");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 0, 0, String());
  top->show();
  wintest::runUntilIdle();
  const TitleIcon* title = static_cast<StateTransSem*>(editor->semantic())->title();
  ASSERT_NE(title, nullptr);
  CppGraphic* view = editor->window()->graphic();
  int left, top_, right, bottom;
  view->worldToDevice(FloatPoint(title->x(), title->y()), left, top_);
  view->worldToDevice(FloatPoint(title->x() + 4, title->y() + 1), right, bottom);
  // One world unit of height times 0.432 is taken as the label's height: 19 pixels give 8.2 and
  // pass, 18 give 7.8 and fail.
  const double labelHeight = (bottom - top_) * 0.432;
  EXPECT_GE(labelHeight, 8) << "pixels";
  RECT shown;
  GetClientRect(view->view()->getHWnd(), &shown);
  EXPECT_TRUE(left >= 0 && top_ >= 0 && right <= shown.right && bottom <= shown.bottom)
      << left << "," << top_ << " " << right << "," << bottom << " in " << shown.right << "x" << shown.bottom;
  delete editor;
  delete top;
  platform::setMessageBoxResponder(nullptr);
}

// The shipped example saved twice with no edit, the view drawn anew between the saves: the second
// save writes the bytes of the first, and the diagram stays unchanged.
TEST(StateDiagram, TheExampleSavedTwiceWritesTheSameBytes) {
  TempDir dir;
  // Works on copies, so the saves below leave the shipped example untouched.
  for (const char* name : {"example.str", "example.tvx"})
    TempDir::write(name, TempDir::read(std::string(QOR_EXAMPLES_DIR) + "/" + name));
  std::vector<std::string> boxes;
  platform::setMessageBoxResponder([&boxes](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  auto* top = new CppTopLevel("example");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String("example.str"), 1, 0, 0, 0, String());
  top->show();
  wintest::runUntilIdle();
  const auto save = [editor] {
    // Starts at -1, so a save that reports nothing cannot pass for the expected 1.
    Integer saved(-1);
    editor->window()->notifyCallbacks(GraphEdtGuiSave, &saved);
    return saved.value();
  };
  ASSERT_EQ(save(), 1);
  const std::string first = TempDir::read("example.str");
  // The diagram in memory is kept beside the file's bytes, so a change in either one shows.
  const std::string diagram = storedText(*editor->iconCltn());
  for (int again = 2; again <= 3; ++again) {
    // Time passes and the view is redrawn before each further save, so output that depended on the
    // clock or on drawing would differ.
    wintest::advanceClock(800);
    editor->window()->graphic()->redraw(0, nullptr);
    ASSERT_EQ(save(), 1);
    EXPECT_EQ(TempDir::read("example.str"), first) << "save " << again;
    EXPECT_EQ(storedText(*editor->iconCltn()), diagram) << "save " << again;
  }
  EXPECT_EQ(editor->semantic()->isModified(), 0);
  // The responder answers boxes silently, so an unexpected one would show only here.
  EXPECT_EQ(boxes, std::vector<std::string>{});
  delete editor;
  delete top;
  platform::setMessageBoxResponder(nullptr);
}

TEST(StateDiagram, AMovedIconReroutesExactlyItsLinks) {
  SmallDiagram d;
  // Drops whatever was routed while the diagram was built, leaving only what the move causes.
  d.rules->routed.clear();
  const FloatPoint old(21, 9);
  d.s3->setPosition(FloatPoint(22, 10));
  // The icon already stands at its new place, so the old position has to be passed in.
  d.editor->moveLinksOf(d.s3, old);
  ASSERT_EQ(d.rules->routed.size(), 2u);
  for (IconArc* link : d.rules->routed) EXPECT_TRUE(link->fromIcon() == d.s3 || link->toIcon() == d.s3);
  // The link into the moved icon's top still ends on its top side, at the same offset.
  IconArc* halt = d.rules->routed[0]->toIcon() == d.s3 ? d.rules->routed[0] : d.rules->routed[1];
  // The link ended at (23, 9), 2 to the right of the icon's corner at (21, 9); with the corner at
  // (22, 10) that gives (24, 10).
  EXPECT_EQ(*halt->lastPoint(), FloatPoint(24, 10));
}

}  // namespace
