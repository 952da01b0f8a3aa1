// ZoomMenu: its items, the steps and ratios chosen by their accelerators, the zoom kept around the
// centre on both axes, "Zoomed" and its veto of the redraw, and the per-cent dialog.
#include "kelvarin/zoommenu.h"

#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "menu_fixture.h"
#include "zun/integer.h"
#include "zun/translcoord.h"

namespace kt {
namespace {

// Checks a zoom menu by driving it from outside, through Alt keys, setZoom and the callbacks of
// its dialog's controls, and by reading the result back from the view's two scroll axes. Position
// and fraction are shares of the whole drawing, so position 0.25 with fraction 0.5 shows the
// middle half. The fixture builds the window, the menus, the view and the zoom menu, and lets the
// first painting settle before a test begins. Two callbacks count the Zoomed notifications and the
// exposures in variables that all tests share, so the fixture resets them.
struct Scroll {
  double position, fraction;
};

int zoomedCount = 0;
// Written back by answerZoomed: 1 lets the view redraw, 0 prevents it.
int redrawAnswer = 1;
// The receiver finds 1 in the callback data and overwrites it, so one Integer carries the question
// in and the answer out. The count goes up whatever the answer, so a prevented redraw is counted
// too.
int answerZoomed(Cback& cb) {
  ++zoomedCount;
  auto* redraw = static_cast<Integer*>(cb.callData());
  EXPECT_EQ(redraw->value(), 1);
  redraw->value(redrawAnswer);
  return 0;
}

int exposures = 0;
int countExpose(Cback&) { return ++exposures, 0; }

class Zooming : public ::testing::Test {
 protected:
  Zooming() {
    zoomedCount = 0;
    redrawAnswer = 1;
    exposures = 0;
    bar = new MenuBar(top, "bar", 0);
    view = new PulldownMenu(bar, "View", String());
    bar->addPulldown(view, String("&View"));
    // An item that is there first, so the zoom menu has to append: its own items start at index 1.
    view->addButton(String("&Grid"));
    graphic = new CppGraphic(top, "graphic", 1, 1, 1);
    graphic->resize(300, 200);
    graphic->manage();
    graphic->world(0, 0, 800, 600);
    zoom = new ZoomMenu(view, graphic);
    zoom->addCallback(Zoomed, answerZoomed, nil);
    graphic->view()->addCallback(DrawExpose, countExpose, nil);
    top->show();
    // Accelerators are typed at the focused window, so the drawing takes the focus before a test
    // presses a key.
    graphic->view()->setFocus();
    drain();
    // Showing the window exposes the view. Counting starts again here, so a test sees only the
    // exposures it causes.
    exposures = 0;
  }
  ~Zooming() override {
    // The zoom menu goes first, while the window still holds its view. A test that deletes either
    // object itself sets the pointer to null, which makes the delete here do nothing.
    delete zoom;
    delete top;
  }

  // Gives both axes the same start without firing Zoomed, so a test's count stays its own.
  void setBoth(Scroll s) {
    graphic->setHorizontalScroll(s.position, s.fraction, 0);
    graphic->setVerticalScroll(s.position, s.fraction, 0);
  }
  Scroll horizontal() {
    Scroll s{};
    graphic->horizontalScroll(s.position, s.fraction);
    return s;
  }
  Scroll vertical() {
    Scroll s{};
    graphic->verticalScroll(s.position, s.fraction);
    return s;
  }

  CppTopLevel* top = new CppTopLevel("zoom tests");
  MenuBar* bar = nullptr;
  PulldownMenu* view = nullptr;
  CppGraphic* graphic = nullptr;  // a child of top
  ZoomMenu* zoom = nullptr;
};

// The native texts of the menu's items, in order.
std::vector<std::string> nativeItems(MotifMenu* menu) {
  std::vector<std::string> items;
  // For an invalid menu handle the count is -1: the loop does not run and the list stays empty.
  const int count = GetMenuItemCount(hmenuOf(menu));
  for (int i = 0; i < count; ++i) items.push_back(itemText(menu, static_cast<UINT>(i), MF_BYPOSITION));
  return items;
}

TEST_F(Zooming, TheStepsGoIntoTheMenuAndTheRatiosIntoItsCascade) {
  // The cascade's text keeps its own marker and gets one more in front.
  EXPECT_EQ(nativeItems(view),
            (std::vector<std::string>{"&Grid", "&Zoom In\tAlt+K", "Zoo&m Out\tAlt+M", "&Zoom &at"}));
  EXPECT_EQ(std::string(view->buttonAt(3)->chars()), "Zoom &at");
  // A mnemonic is marked where its character first occurs: "1" in "10".
  EXPECT_EQ(nativeItems(zoom->zoomMenu()),
            (std::vector<std::string>{"&Zoom at...\tAlt+Z", "Zoom &10:10\tAlt+0", "Zoom 10:&9\tAlt+9",
                                      "Zoom 10:&8\tAlt+8", "Zoom 10:&7\tAlt+7", "Zoom 10:&6\tAlt+6",
                                      "Zoom 10:&5\tAlt+5", "Zoom 10:&4\tAlt+4", "Zoom 10:&3\tAlt+3",
                                      "Zoom 10:&2\tAlt+2", "Zoom &10:1\tAlt+1"}));
  // The stored texts carry neither the mnemonic's marker nor the accelerator. Index 0 opens the
  // dialog and 1 to 10 are the ratios, so the last one, 10:1, is at 10.
  const char* const stored[] = {"Zoom at...", "Zoom 10:10", "Zoom 10:9", "Zoom 10:1"};
  const int storedAt[] = {0, 1, 2, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(zoom->zoomMenu()->buttonAt(storedAt[i])->chars()), stored[i]);
}

TEST_F(Zooming, OnAMenuBarAllThirteenItemsGoIntoOnePulldown) {
  // Given the bar instead of a pulldown, the zoom menu adds a pulldown of its own at the bar's
  // end. As a local it is destroyed before the fixture deletes the window and the view.
  ZoomMenu onBar(bar, graphic);
  const std::vector<std::string> items = nativeItems(onBar.zoomMenu());
  // Two steps, the dialog's item and ten ratios: 2 + 1 + 10.
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 4),
            (std::vector<std::string>{"&Zoom In\tAlt+K", "Zoo&m Out\tAlt+M", "&Zoom at...\tAlt+Z",
                                      "Zoom &10:10\tAlt+0"}));
  EXPECT_EQ(items.back(), "Zoom &10:1\tAlt+1");
  EXPECT_EQ(itemText(bar, static_cast<UINT>(GetMenuItemCount(hmenuOf(bar)) - 1), MF_BYPOSITION), "Zoom &at");
}

TEST_F(Zooming, ChoicesKeepTheCentreAndTheSameFractionOnBothAxes) {
  struct Case {
    const char* name;
    Scroll before;
    BYTE key;  // with Alt
    Scroll after;
  };
  // The centre is position + fraction / 2, and the new position is centre - new fraction / 2, kept
  // between 0 and 1 - fraction. From {0.375, 0.25} the centre is 0.5; K rounds 0.25 to 0.3, takes
  // 0.1 and gets 0.2, so the position is 0.5 - 0.1 = 0.4. From {0.8, 0.2} the centre is 0.9; a
  // half would start at 0.65, and is moved back to 0.5.
  const Case cases[] = {
      {"out at the whole drawing stays", {0, 1}, 'M', {0, 1}},
      {"in at a tenth stays", {0.45, 0.1}, 'K', {0.45, 0.1}},
      {"in rounds, then takes a tenth", {0.375, 0.25}, 'K', {0.4, 0.2}},
      {"out rounds, then adds a tenth", {0.375, 0.25}, 'M', {0.3, 0.4}},
      {"a half around the centre", {0.4, 0.2}, '5', {0.25, 0.5}},
      {"near the end the view moves back inside", {0.8, 0.2}, '5', {0.5, 0.5}},
      {"near the start too", {0, 0.2}, '8', {0, 0.8}},
      {"ten to ten is the whole drawing", {0.3, 0.4}, '0', {0, 1}},
      {"ten to one is a tenth", {0, 1}, '1', {0.45, 0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setBoth(c.before);
    const int zoomedBefore = zoomedCount;
    wintest::pressKey(c.key, wintest::kAlt);
    drain();
    // Every choice fires once, even in the first two cases, where the view does not move.
    EXPECT_EQ(zoomedCount, zoomedBefore + 1);
    for (const Scroll& s : {horizontal(), vertical()}) {
      EXPECT_NEAR(s.fraction, c.after.fraction, 1e-4);
      EXPECT_NEAR(s.position, c.after.position, 1e-3);
    }
  }
  // The visible world follows the last case: a tenth of 800 x 600 around the middle.
  const FloatRect visible = graphic->view()->translCoord()->world();
  EXPECT_NEAR(visible.rawOrigin().x(), 360, 0.5);
  EXPECT_NEAR(visible.width(), 80, 0.01);
  EXPECT_NEAR(visible.rawOrigin().y(), 270, 0.5);
  EXPECT_NEAR(visible.height(), 60, 0.01);
}

TEST_F(Zooming, AReceiverOfZoomedCanKeepTheViewFromRedrawing) {
  zoom->setZoom(0.5);
  drain();
  EXPECT_EQ(zoomedCount, 1);
  EXPECT_EQ(exposures, 1);
  // With the answer 0 the zoom is still announced and applied: the fraction becomes 0.3, and only
  // the exposure is missing.
  redrawAnswer = 0;
  zoom->setZoom(0.3);
  drain();
  EXPECT_EQ(zoomedCount, 2);
  EXPECT_EQ(exposures, 1);
  EXPECT_NEAR(horizontal().fraction, 0.3, 1e-4);
}

TEST_F(Zooming, SetZoomKeepsTheFractionInAHundredthToTheWhole) {
  // The fraction asked for, then the one kept: 0.001 is raised to 0.01 and 4 is lowered to 1.
  const double cases[][2] = {{0.001, 0.01}, {0.01, 0.01}, {0.37, 0.37}, {1, 1}, {4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    zoom->setZoom(c[0]);
    EXPECT_NEAR(horizontal().fraction, c[1], 1e-4);
    EXPECT_NEAR(vertical().fraction, c[1], 1e-4);
  }
}

TEST_F(Zooming, TheDialogShowsThePerCentAndAppliesWhatIsTyped) {
  setBoth({0.25, 0.5});
  wintest::pressKey('Z', wintest::kAlt);
  drain();
  FormDialog* dialog = zoom->zoomDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog->dialogWindow()));
  // The number is padded to three places. The bar's position is a hundredth below the fraction, as
  // its range starts at 1 per cent: 50 per cent is at 0.49 and 1 per cent at 0.
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), " 50");
  EXPECT_NEAR(zoom->zoomScroll()->position(), 0.49, 1e-3);
  EXPECT_NEAR(zoom->zoomScroll()->thumbSize(), 0.01, 1e-6);
  // 300 wide; the text field beside the label and the bar under both reach the right edge.
  EXPECT_EQ(dialog->form()->width(), 300);
  // The margin is 4 on either side: the right edge is 300 - 4 = 296 and the bar's width 300 - 8 =
  // 292.
  EXPECT_EQ(rectOf(zoom->zoomText()).x + rectOf(zoom->zoomText()).width, 296);
  EXPECT_EQ(rectOf(zoom->zoomScroll()), (Rect{4, rectOf(zoom->zoomText()).y + rectOf(zoom->zoomText()).height + 4, 292, 25}));

  // The bar only edits the number.
  Integer up(1);
  zoom->zoomScroll()->notifyCallbacks(JumpThumb, &up);
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), " 51");
  EXPECT_NEAR(horizontal().fraction, 0.5, 1e-4);
  EXPECT_EQ(zoomedCount, 0);

  // Text that is no number leaves the zoom and shows it again.
  struct Typed {
    const char* text;
    double fraction;
    const char* shown;
  };
  // The order matters, since each entry starts from the zoom the one before it left. "250" is
  // limited to the whole but stays in the field; "x" then finds the zoom at 1 and is replaced by
  // "100". "nan" and "-inf" count as no number too. "37" comes last because the Cancel check below
  // expects 0.37.
  for (const Typed& t : {Typed{"100", 1, "100"}, Typed{"1", 0.01, "1"}, Typed{"250", 1, "250"}, Typed{"x", 1, "100"},
                         Typed{"nan", 1, "100"}, Typed{" -inf", 1, "100"}, Typed{"", 1, "100"}, Typed{"37", 0.37, "37"}}) {
    SCOPED_TRACE(t.text);
    zoom->zoomText()->setText(String(t.text), 1, 0);
    zoom->zoomText()->notifyCallbacks(TextActivate, nullptr);
    EXPECT_NEAR(horizontal().fraction, t.fraction, 1e-4);
    EXPECT_NEAR(vertical().fraction, t.fraction, 1e-4);
    EXPECT_EQ(std::string(zoom->zoomText()->getText().strip().chars()), t.shown);
    EXPECT_TRUE(IsWindowVisible(dialog->dialogWindow()));
  }

  // Cancel leaves the zoom; Ok applies the number and closes.
  zoom->zoomText()->setText(String("80"), 1, 0);
  wintest::click(dialog->cancelButton()->getHWnd(), 3, 3);
  drain();
  EXPECT_FALSE(IsWindowVisible(dialog->dialogWindow()));
  EXPECT_NEAR(horizontal().fraction, 0.37, 1e-4);

  // Shown again, the dialog reads the view anew.
  EXPECT_EQ(zoom->zoomDialog(), dialog);
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), " 37");
  dialog->popupDialog(0);
  drain();
  zoom->zoomText()->setText(String("80"), 1, 0);
  wintest::click(dialog->okButton()->getHWnd(), 3, 3);
  drain();
  EXPECT_FALSE(IsWindowVisible(dialog->dialogWindow()));
  EXPECT_NEAR(horizontal().fraction, 0.8, 1e-4);
}

TEST_F(Zooming, TheDialogBarStaysBetweenOneAndAHundredPerCent) {
  setBoth({0, 1});
  zoom->zoomDialog();
  // From 100 per cent up does nothing; down by one per cent each; at 1 per cent down stops.
  Integer step(1);
  zoom->zoomScroll()->notifyCallbacks(JumpThumb, &step);
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), "100");
  step.value(-1);
  zoom->zoomScroll()->notifyCallbacks(JumpThumb, &step);
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), " 99");
  // Position 0 is 1 per cent, the bar's lower end; the step of -1 must leave 1 there, not 0.
  zoom->zoomScroll()->setValues(0, 0.01);
  zoom->zoomScroll()->notifyCallbacks(JumpThumb, &step);
  EXPECT_EQ(std::string(zoom->zoomText()->getText().chars()), "  1");
}

TEST_F(Zooming, AZoomMenuMayOutliveTheWindowThatHeldItsDialog) {
  // The dialog must exist before the window goes, or its loss would not be tried. Both pointers
  // are then set to null, so the fixture's destructor does not delete the objects twice.
  zoom->zoomDialog();
  delete top;  // the dialog goes with its window
  top = nullptr;
  delete zoom;
  zoom = nullptr;
}

TEST_F(Zooming, AViewWithoutBarsStillFiresAndRedraws) {
  CppGraphic* bare = new CppGraphic(top, "bare", 0, 1, 1);
  PulldownMenu* other = new PulldownMenu(bar, "Other", String());
  bar->addPulldown(other, String("&Other"));
  ZoomMenu bareZoom(other, bare);
  bareZoom.addCallback(Zoomed, answerZoomed, nil);
  bareZoom.setZoom(0.5);
  // The count of 1 comes from bareZoom alone; the fixture's zoom menu, on another view, stays
  // silent. Without bars the view goes on reporting the whole width, although 0.5 was asked for.
  EXPECT_EQ(zoomedCount, 1);
  double position, fraction;
  bare->horizontalScroll(position, fraction);
  EXPECT_EQ(fraction, 1);
}

TEST(ZoomClasses, TheCreatorsRefuseInTheirOwnNamesAndAZoomMenuIsNeverStored) {
  for (const char* name : {"CppGraphic", "ZoomMenu"}) {
    SCOPED_TRACE(name);
    try {
      classNamed(name)->create();
      ADD_FAILURE() << "the creator made one without its parts";
    } catch (QorException* e) {
      // The exception arrives as a pointer, so the handler deletes it after the last use of its
      // text.
      EXPECT_EQ(e->code(), ILLEGALMETHOD);
      EXPECT_NE(std::string(e->text()).find(std::string(name) + "::creator"), std::string::npos) << e->text();
      delete e;
    }
  }
}

TEST_F(Zooming, IsNeverStored) {
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { zoom->storeText(out); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt
