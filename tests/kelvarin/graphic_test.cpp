// CppGraphic: the layout of view, bars and button, pixel events reported in world units, scrolling
// by steps with redraws only when the visible part moved, Tab among the parts, and the display list.
#include "kelvarin/graphic.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawer.h"
#include "kelvarin/framebox.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/simpicon.h"
#include "kelvarin_fixture.h"
#include "zun/collection.h"
#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/point.h"
#include "zun/str.h"
#include "zun/translcoord.h"

namespace kt {
namespace {

// Smaller than the 400 x 300 top level that make sets up, so the graphic fits inside it.
constexpr int kGraphicWidth = 300;
constexpr int kGraphicHeight = 200;

// A filled box that counts its drawings and erasures and lives as long as the test says.
class CountingBox : public SimpleIcon {
 public:
  // The counter behind deaths is borrowed, not owned, and must outlive the box; without one the
  // destruction goes uncounted.
  CountingBox(double x, double y, double width, double height, int* deaths = nullptr)
      : SimpleIcon(x, y, String("black")), width_(width), height_(height), deaths_(deaths) {}
  ~CountingBox() override {
    if (deaths_) ++*deaths_;
  }
  void getBoundingBox(double& x, double& y, double& width, double& height) const override {
    x = this->x();
    y = this->y();
    width = width_;
    height = height_;
  }
  void draw(Drawer* drawer) override {
    // Counted before the throw, so a drawing that fails counts too: one failure followed by one
    // success gives 2.
    ++draws;
    if (throwsOnDraw) throw std::runtime_error("cannot draw");
    drawer->drawRect(contextAddress(), x(), y(), width_, height_, 1);
  }
  void erase(Drawer* drawer) override {
    ++erasures;
    SimpleIcon::erase(drawer);
  }

  int draws = 0;
  int erasures = 0;
  bool throwsOnDraw = false;

 private:
  double width_, height_;
  int* deaths_;
};

// What the graphic fired, with the call data copied at the time.
struct Fired {
  // A null call data is recorded as zeros with hasData false, which keeps it apart from a real
  // event at 0, 0.
  std::string name;
  float x, y;
  int button, modifiers;
  bool hasData;
};

// The callback is a plain function with no access to the fixture, so the record is a
// function-local static. It outlives each test, which is why both make and the fixture's
// destructor empty it.
std::vector<Fired>& fired() {
  static std::vector<Fired> list;
  return list;
}

int recordGraphicEvent(Cback& cb) {
  const auto* data = static_cast<GraphicEventData*>(cb.callData());
  if (data)
    fired().push_back({cb.reason().chars(), data->x, data->y, data->button, data->modifiers, true});
  else
    fired().push_back({cb.reason().chars(), 0, 0, 0, 0, false});
  return 0;
}

// A graphic of kGraphicWidth x kGraphicHeight laid out in a shown top level.
class GraphicFixture : public ::testing::Test {
 protected:
  GraphicFixture() { top->show(); }
  ~GraphicFixture() override {
    fired().clear();
    delete top;
  }

  // Lays out a fresh graphic and leaves it with an empty event record. A commandHeight of 0 makes
  // it without bars and button. A test that calls this more than once deletes the previous graphic
  // first, because the pointer is overwritten here.
  CppGraphic* make(int commandHeight, int doubleBuffered = 1) {
    wintest::resizeWindow(top->getHWnd(), 400, 300);
    graphic = new CppGraphic(top, "graphic", commandHeight, 1, doubleBuffered);
    graphic->resize(kGraphicWidth, kGraphicHeight);
    graphic->manage();
    graphic->resize(kGraphicWidth, kGraphicHeight);
    // One recorder serves all the reasons; the reason's name stored with each entry tells them
    // apart.
    for (const Symbol* s : {&DownGraphic, &UpGraphic, &MoveGraphic, &MoveDownGraphic, &DoubleClickGraphic,
                            &KeyPressGraphic, &KeyReleaseGraphic, &FocusInGraphic, &FocusOutGraphic})
      graphic->addCallback(*s, recordGraphicEvent, nil);
    // Drained before the record is cleared, so that events left over from the layout are delivered
    // now and dropped rather than turning up among those the test expects.
    drain();
    fired().clear();
    return graphic;
  }
  HWND viewWindow() const { return graphic->view()->getHWnd(); }
  // Steps the bar as its arrows and shaft do.
  void step(CppScrollbar* bar, int amount) {
    // The amount travels as the call data of JumpThumb: the tests send 1 or -1 for a line and 10
    // for a page. It lives on the stack, for the length of the notification.
    Integer data(amount);
    bar->notifyCallbacks(JumpThumb, &data);
  }
  // Names in order of arrival, so that one comparison checks order, number and kind of the events
  // together.
  std::vector<std::string> firedNames() const {
    std::vector<std::string> names;
    for (const Fired& f : fired()) names.push_back(f.name);
    return names;
  }

  CppTopLevel* top = new CppTopLevel("graphic tests");
  CppGraphic* graphic = nullptr;  // a child of top
};

TEST_F(GraphicFixture, BarsRunAlongTheRightAndBottomWithTheButtonInTheCorner) {
  struct Case {
    int commandHeight;
    int thickness;
  };
  // A command height of 1 still gives bars 15 thick, while 24 is taken as it is.
  for (const Case& c : {Case{1, 15}, Case{24, 24}}) {
    SCOPED_TRACE(c.commandHeight);
    make(c.commandHeight);
    const int t = c.thickness, w = kGraphicWidth - t, h = kGraphicHeight - t;
    EXPECT_EQ(rectOf(graphic->frame()), (Rect{0, 0, w, h}));
    EXPECT_EQ(rectOf(graphic->verticalBar()), (Rect{w, 0, t, h}));
    EXPECT_EQ(rectOf(graphic->horizontalBar()), (Rect{0, h, w, t}));
    EXPECT_EQ(rectOf(graphic->commandButton()), (Rect{w, h, t, t}));
    // The frame's edge is two pixels wide; the view maps onto its own pixels less one each way.
    EXPECT_EQ(rectOf(graphic->view()), (Rect{2, 2, w - 4, h - 4}));
    // With bars of 15, w is 285 and h is 185: the view gets 281 x 181 pixels and the device
    // rectangle is 279 x 179.
    EXPECT_EQ(graphic->deviceRect(), FloatRect(0, 0, w - 6, h - 6));
    delete graphic;
  }
}

TEST_F(GraphicFixture, SizesGivenBeforeTheLayoutAndAfterItReachTheViewAndItsBars) {
  graphic = new CppGraphic(top, "graphic", 1, 1, 1);
  graphic->resize(300, 200);
  // Before the layout the view and the bars' lengths come out 20 less than the size given, 300 x
  // 200 becoming 280 x 180, and the device rectangle is two less again.
  EXPECT_EQ(rectOf(graphic->view()).width, 280);
  EXPECT_EQ(rectOf(graphic->view()).height, 180);
  EXPECT_EQ(rectOf(graphic->horizontalBar()).width, 280);
  EXPECT_EQ(rectOf(graphic->verticalBar()).height, 180);
  EXPECT_EQ(graphic->deviceRect(), FloatRect(0, 0, 278, 178));
  graphic->manage();
  // The rectangle's size reaches the view and the bars; its origin of 5, 5 does not show in the
  // device rectangle, which still starts at 0, 0.
  graphic->setViewSize(FloatRect(5, 5, 200, 100));
  EXPECT_EQ(rectOf(graphic->view()).width, 200);
  EXPECT_EQ(rectOf(graphic->view()).height, 100);
  EXPECT_EQ(rectOf(graphic->horizontalBar()).width, 200);
  EXPECT_EQ(rectOf(graphic->verticalBar()).height, 100);
  EXPECT_EQ(graphic->deviceRect(), FloatRect(0, 0, 198, 98));
}

TEST_F(GraphicFixture, WithoutBarsTheFrameFillsTheFormAndScrollingDoesNothing) {
  make(0);
  EXPECT_EQ(graphic->horizontalBar(), nullptr);
  EXPECT_EQ(graphic->commandButton(), nullptr);
  EXPECT_EQ(rectOf(graphic->frame()), (Rect{0, 0, kGraphicWidth, kGraphicHeight}));
  graphic->world(0, 0, 800, 600);
  graphic->setHorizontalScroll(0.25, 0.5, 1);
  graphic->setVerticalScroll(0.25, 0.5, 1);
  // Both start outside the range of an answer, so a call that left them untouched would fail the
  // checks below.
  double position = -1, fraction = -1;
  graphic->horizontalScroll(position, fraction);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(fraction, 1);
  graphic->verticalScroll(position, fraction);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(fraction, 1);
  EXPECT_EQ(graphic->view()->translCoord()->world(), FloatRect(0, 0, 800, 600));
}

TEST_F(GraphicFixture, PointerEventsArriveInWorldUnitsOfTheVisiblePart) {
  make(1);
  graphic->world(0, 0, 800, 600);
  graphic->setHorizontalScroll(0.25, 0.5, 0);
  graphic->setVerticalScroll(0.6, 0.2, 0);
  // The origin is position times world size, 0.25 * 800 = 200 and 0.6 * 600 = 360; the extent is
  // fraction times world size, 0.5 * 800 = 400 and 0.2 * 600 = 120.
  EXPECT_EQ(graphic->view()->translCoord()->world(), FloatRect(200, 360, 400, 120));
  const FloatRect device = graphic->deviceRect();
  wintest::mouseDown(viewWindow(), 0, 0);
  // The far corner of the device rectangle stands for the far corner of the visible part: 200 +
  // 400 = 600 and 360 + 120 = 480.
  wintest::moveMouse(viewWindow(), static_cast<int>(device.width()), static_cast<int>(device.height()));
  wintest::mouseUp(viewWindow(), static_cast<int>(device.width()), static_cast<int>(device.height()));
  drain();
  // The press gives the view the focus, so FocusInGraphic comes first. A move with a button held
  // fires twice, as MoveDownGraphic and then as MoveGraphic. The indexes below rely on this order.
  ASSERT_EQ(firedNames(), (std::vector<std::string>{"FocusInGraphic", "DownGraphic", "MoveDownGraphic",
                                                     "MoveGraphic", "UpGraphic"}));
  EXPECT_FLOAT_EQ(fired()[1].x, 200);
  EXPECT_FLOAT_EQ(fired()[1].y, 360);
  EXPECT_EQ(fired()[1].button, 1);
  EXPECT_EQ(fired()[2].button, 1);  // the held set
  EXPECT_FLOAT_EQ(fired()[4].x, 600);
  EXPECT_FLOAT_EQ(fired()[4].y, 480);
  fired().clear();
  wintest::doubleClick(viewWindow(), 0, 0, wintest::Button::Middle);
  drain();
  // The view has the focus already, so no FocusInGraphic precedes the press this time.
  ASSERT_EQ(firedNames(), (std::vector<std::string>{"DownGraphic", "UpGraphic", "DoubleClickGraphic"}));
  EXPECT_EQ(fired()[2].button, 2);
  EXPECT_FLOAT_EQ(fired()[2].x, 200);
  const Point corner = graphic->worldToDevice(FloatPoint(600, 480));
  EXPECT_EQ(corner.x(), static_cast<int>(device.width()));
  EXPECT_EQ(corner.y(), static_cast<int>(device.height()));
}

TEST_F(GraphicFixture, KeysCarryTheLastPointerPositionAndStopsOfMovesAreOptional) {
  make(1);
  graphic->world(0, 0, 100, 100);
  wintest::click(viewWindow(), 40, 20, wintest::Button::Right);
  // Every key reports where that press was.
  drain();
  fired().clear();
  // Shift is held before F1 is pressed so that F1 carries the modifier; the events of Shift itself
  // are cleared away first.
  wintest::keyDown(VK_SHIFT);
  drain();
  fired().clear();
  wintest::pressKey(VK_F1);
  wintest::keyUp(VK_SHIFT);
  drain();
  // Searched for rather than indexed, since releases are recorded as well. A key's code arrives in
  // the button field, for F1 as 256 plus its virtual key code.
  const Fired* f1 = nullptr;
  for (const Fired& f : fired())
    if (f.name == "KeyPressGraphic" && f.button == 256 + VK_F1) f1 = &f;
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->modifiers, 4);
  const TranslCoord* mapping = graphic->view()->translCoord();
  EXPECT_FLOAT_EQ(f1->x, static_cast<float>(mapping->worldXOf(40)));
  EXPECT_FLOAT_EQ(f1->y, static_cast<float>(mapping->worldYOf(20)));
  // Pixel 40 of 279 in a world 100 wide is about 14.3, so this catches a position left at zero,
  // which the comparison with the mapping might not.
  EXPECT_GT(f1->x, 10);

  fired().clear();
  // This silences MoveGraphic alone: the move without a button reports nothing, while the one with
  // the button held still fires MoveDownGraphic.
  graphic->disableMouseMove();
  wintest::moveMouse(viewWindow(), 5, 5);
  wintest::mouseDown(viewWindow(), 5, 5);
  wintest::moveMouse(viewWindow(), 6, 6);
  drain();
  EXPECT_EQ(firedNames(), (std::vector<std::string>{"DownGraphic", "MoveDownGraphic"}));
  wintest::mouseUp(viewWindow(), 6, 6);
  drain();
  graphic->enableMouseMove();
  // Enabled a second time on purpose: the single move below must still be reported once, not
  // twice.
  graphic->enableMouseMove();
  fired().clear();
  wintest::moveMouse(viewWindow(), 7, 7);
  drain();
  EXPECT_EQ(firedNames(), (std::vector<std::string>{"MoveGraphic"}));
}

TEST_F(GraphicFixture, LineAndPageStepsMoveTheVisiblePartAndRedrawOnlyWhenItMoved) {
  make(1);
  // Over the whole world: every repaint of the view draws it.
  auto* box = new CountingBox(0, 0, 800, 600);
  graphic->icons()->add(box);
  graphic->world(0, 0, 800, 600);
  // With a fifth of the world visible, the greatest position is 1 - 0.2 = 0.8, where the vertical
  // steps below come to rest.
  graphic->setHorizontalScroll(0.5, 0.2, 0);
  graphic->setVerticalScroll(0, 0.2, 0);
  drain();
  struct Case {
    const char* name;
    bool vertical;
    int step;
    double position;
    bool redraws;
  };
  // The cases build on one another, each starting where the last step on the same bar ended, so
  // their order matters. A line moves by a hundredth and a page by a tenth: 0.5, 0.51, 0.61, 0.60
  // across. Going down, a page from 0.79 would reach 0.89 and is held at 0.8.
  const Case cases[] = {
      {"a line step right", false, 1, 0.51, true},
      {"a page step right", false, 10, 0.61, true},
      {"a line step left", false, -1, 0.60, true},
      {"a page step down", true, 10, 0.1, true},
      {"a line step up", true, -1, 0.09, true},
      {"pages down to the end", true, 10, 0.19, true},
      {"", true, 10, 0.29, true},
      {"", true, 10, 0.39, true},
      {"", true, 10, 0.49, true},
      {"", true, 10, 0.59, true},
      {"", true, 10, 0.69, true},
      {"", true, 10, 0.79, true},
      {"the end reached", true, 10, 0.8, true},
      {"past the end nothing moves", true, 1, 0.8, false},
      {"nor with a page", true, 10, 0.8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CppScrollbar* bar = c.vertical ? graphic->verticalBar() : graphic->horizontalBar();
    // Compared as more or not more, since how many repaints a step causes is not the point here.
    const int drawsBefore = box->draws;
    step(bar, c.step);
    drain();
    EXPECT_NEAR(bar->position(), c.position, 1e-3);
    const FloatRect visible = graphic->view()->translCoord()->world();
    if (c.vertical)
      EXPECT_NEAR(visible.rawOrigin().y(), 600 * bar->position(), 1e-2);
    else
      EXPECT_NEAR(visible.rawOrigin().x(), 800 * bar->position(), 1e-2);
    EXPECT_EQ(box->draws > drawsBefore, c.redraws);
  }
  // Other divisors: a line is a fiftieth, a page a half.
  EXPECT_EQ(graphic->lineScrollDivisor(50), 100);
  // Each setter answers the divisor it replaces, here the page's 10.
  EXPECT_EQ(graphic->pageScrollDivisor(2), 10);
  // A divisor of 0 is refused: the call answers 50, and the line step below still moves by 1 / 50
  // = 0.02.
  EXPECT_EQ(graphic->lineScrollDivisor(0), 50);
  graphic->setHorizontalScroll(0, 0.2, 0);
  step(graphic->horizontalBar(), 1);
  EXPECT_NEAR(graphic->horizontalBar()->position(), 0.02, 1e-3);
  // The page step adds 1 / 2 to the 0.02 reached above.
  step(graphic->horizontalBar(), 10);
  EXPECT_NEAR(graphic->horizontalBar()->position(), 0.52, 1e-3);
  // The list holds bare pointers, so the box leaves it before being deleted.
  graphic->removeAllIcons();
  delete box;
}

TEST_F(GraphicFixture, DraggingAThumbMovesTheVisiblePartAlong) {
  make(1);
  CountingBox box(0, 0, 800, 600);
  graphic->icons()->add(&box);
  graphic->world(0, 0, 800, 600);
  graphic->setHorizontalScroll(0, 0.2, 0);
  drain();
  CppScrollbar* bar = graphic->horizontalBar();
  // The bar's height serves as the length of its arrow. At position 0 the thumb begins right after
  // the arrow, so a press at arrow + 5 lands on it.
  const int arrow = rectOf(bar).height;
  const int drawsBefore = box.draws;
  HWND barWindow = bar->getHWnd();
  // The control tracks the drag in a loop of its own: the whole drag is queued first.
  wintest::mouseDown(barWindow, arrow + 5, 7);
  wintest::moveMouse(barWindow, arrow + 45, 7);
  wintest::mouseUp(barWindow, arrow + 45, 7);
  drain();
  // The drag covers 40 pixels of a track of about 255, the bar's 285 less two arrows of 15, or
  // roughly 0.16; the bound is loose because the exact value depends on how the control rounds.
  EXPECT_GT(bar->position(), 0.1);
  EXPECT_NEAR(graphic->view()->translCoord()->world().rawOrigin().x(), 800 * bar->position(), 0.01);
  EXPECT_GT(box.draws, drawsBefore);
  // The box lives on the stack and is gone before the fixture deletes the graphic, so it must
  // leave the list here.
  graphic->removeAllIcons();
}

TEST_F(GraphicFixture, WorldSettersKeepTheBarsAndMoveTheVisiblePart) {
  make(1);
  graphic->world(0, 0, 800, 600);
  graphic->setHorizontalScroll(0.25, 0.5, 0);
  graphic->setVerticalScroll(0.5, 0.5, 0);
  TranslCoord* mapping = graphic->view()->translCoord();
  graphic->setWorldX(-200);  // the world becomes -200 to 800: 1000 wide
  EXPECT_EQ(graphic->world(), FloatRect(-200, 0, 1000, 600));
  // Moving the world's left edge keeps the scroll position but not the fraction: the origin is
  // -200 + 0.25 * 1000 = 50, while the visible width stays 400 instead of becoming 500.
  EXPECT_EQ(mapping->world(), FloatRect(50, 300, 400, 300));
  graphic->setWorldWidth(2000);
  // A new width does apply the fraction again: -200 + 0.25 * 2000 = 300 for the origin and 0.5 *
  // 2000 = 1000 for the width.
  EXPECT_EQ(mapping->world(), FloatRect(300, 300, 1000, 300));
  graphic->setWorldY(100);
  // The bottom edge stays at 600, leaving a world 500 high: 100 + 0.5 * 500 = 350, with the
  // visible height kept at 300.
  EXPECT_EQ(mapping->world(), FloatRect(300, 350, 1000, 300));
  graphic->setWorldHeight(1000);
  EXPECT_EQ(mapping->world(), FloatRect(300, 600, 1000, 500));
}

TEST_F(GraphicFixture, TabMovesAmongBarBarButtonAndView) {
  make(1);
  CppWidget* horizontal = graphic->horizontalBar();
  CppWidget* vertical = graphic->verticalBar();
  CppWidget* button = graphic->commandButton();
  CppWidget* view = graphic->view();
  struct Case {
    CppWidget* from;
    bool shift;
    CppWidget* to;
  };
  const Case cases[] = {
      {horizontal, false, vertical}, {vertical, false, button}, {view, false, horizontal},
      {horizontal, true, view},      {vertical, true, horizontal}, {button, true, vertical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from->getName()) + (c.shift ? " with Shift" : ""));
    // The focus is set afresh for each case, so none depends on where the one before it ended;
    // draining lets the focus change settle before the key is sent.
    SetFocus(c.from->getHWnd());
    drain();
    wintest::pressKey(VK_TAB, c.shift ? wintest::kShift : 0);
    drain();
    EXPECT_EQ(GetFocus(), c.to->getHWnd());
  }
}

TEST_F(GraphicFixture, TheDisplayListOwnsNothingAndRefusesToRemoveAnAbsentObject) {
  make(1, 0);
  int deaths = 0;
  auto* first = new CountingBox(0, 0, 0.5, 0.5, &deaths);
  auto* second = new CountingBox(0.25, 0.25, 0.5, 0.5, &deaths);
  EXPECT_EQ(graphic->addIcon(first), first);
  graphic->addIcon(second);
  // The single-buffered view draws each object as it comes.
  EXPECT_EQ(first->draws, 1);
  // The point lies in both boxes, which overlap from 0.25 to 0.5, and the object added first
  // answers. Once that one is removed, the same point finds the second.
  EXPECT_EQ(graphic->iconAt(FloatPoint(0.3, 0.3)), first);
  EXPECT_EQ(graphic->iconAt(FloatPoint(0.7, 0.7)), second);
  EXPECT_EQ(graphic->iconAt(FloatPoint(0.9, 0.9)), nil);

  CountingBox absent(0, 0, 1, 1);
  EXPECT_EQ(raisedCode([&] { graphic->removeIcon(&absent); }), OBNOTFOUND);
  EXPECT_EQ(graphic->icons()->size(), 2u);
  // Removing erases the object from the view and hands it back alive; it still belongs to the
  // test.
  EXPECT_EQ(graphic->removeIcon(first), first);
  EXPECT_EQ(first->erasures, 1);
  EXPECT_EQ(graphic->iconAt(FloatPoint(0.3, 0.3)), second);

  graphic->removeAllIcons();
  EXPECT_EQ(graphic->icons()->size(), 0u);
  EXPECT_EQ(deaths, 0);
  // Both objects outlived removeAllIcons, so the same pointers can be listed again. After
  // deleteAllIcons they are gone, and the test must not delete them itself.
  graphic->icons()->add(first);
  graphic->icons()->add(second);
  graphic->deleteAllIcons();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(graphic->icons()->size(), 0u);
}

TEST_F(GraphicFixture, RedrawWaitsForTheExposeAndSuspendingSkipsIt) {
  make(1);
  CountingBox box(0, 0, 0.5, 0.5);
  graphic->icons()->add(&box);
  // Without arguments redraw asks for a repaint and returns; the drawing happens when the messages
  // are drained.
  graphic->redraw();
  EXPECT_EQ(box.draws, 0);
  drain();
  EXPECT_EQ(box.draws, 1);

  graphic->suspendResizeRedraw(1);
  graphic->redraw();
  drain();
  EXPECT_EQ(box.draws, 1);
  // Lifting the suspension draws nothing by itself: the count stays at 1 until another redraw is
  // asked for and drained.
  graphic->suspendResizeRedraw(0);
  EXPECT_EQ(box.draws, 1);
  graphic->redraw();
  drain();
  EXPECT_EQ(box.draws, 2);
  // Drawn at once, and the black box is on the view's pixels.
  graphic->redraw(0, nullptr);
  EXPECT_EQ(box.draws, 3);
  // The box spans half of a view about 280 x 180 pixels, so pixel 10, 10 lies well inside it.
  EXPECT_EQ(wintest::pixel(viewWindow(), 10, 10), RGB(0, 0, 0));
  graphic->removeAllIcons();
}

// A repaint of the view draws the objects that reach into it and no other: one scrolled into view
// is drawn on the scroll's repaint, one moved into view is drawn by the redraw asked for after.
TEST_F(GraphicFixture, ARepaintDrawsWhatReachesIntoTheViewAlone) {
  make(1);
  CountingBox near(10, 10, 20, 20), far(400, 10, 20, 20), moved(10, 400, 20, 20);
  for (CountingBox* box : {&near, &far, &moved}) graphic->icons()->add(box);
  graphic->world(0, 0, 800, 600);
  graphic->setHorizontalScroll(0, 0.2, 0);
  graphic->setVerticalScroll(0, 0.2, 0);
  drain();
  auto draws = [&] { return std::vector<int>{near.draws, far.draws, moved.draws}; };
  graphic->redraw(0, nullptr);
  // The counts include everything since the boxes were listed, so the 1 also shows that setting
  // the world and the scrolls drew nothing.
  EXPECT_EQ(draws(), (std::vector<int>{1, 0, 0}));
  // Five page steps right: the view shows 400 to 560.
  for (int i = 0; i < 5; ++i) step(graphic->horizontalBar(), 10);
  // Drained once, after all five steps, so that their repaints merge into one. Drained after each,
  // the fourth step would already show 320 to 480 and draw the far box at 400, giving it a count
  // of 2.
  drain();
  EXPECT_EQ(draws(), (std::vector<int>{1, 1, 0}));
  // The new place, 440, 20, lies inside the visible 400 to 560 by 0 to 120. The far box has not
  // moved, so the redraw draws it a second time.
  moved.setX(440);
  moved.setY(20);
  graphic->redraw();
  drain();
  EXPECT_EQ(draws(), (std::vector<int>{1, 2, 1}));
  graphic->removeAllIcons();
}

TEST_F(GraphicFixture, DrawingIntoAnOutsideDcErasesItOnlyWhenAsked) {
  make(1);
  CountingBox box(0, 0, 0.5, 0.5);
  graphic->icons()->add(&box);
  HDC screen = GetDC(nullptr);
  HDC paper = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with the memory DC, which starts out with a monochrome
  // bitmap and would give no colours to compare.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kGraphicWidth, kGraphicHeight);
  HGDIOBJ old = SelectObject(paper, bitmap);
  struct Case {
    const char* name;
    bool erases;
    COLORREF corner;
  };
  const Case cases[] = {{"redraw", true, RGB(255, 255, 255)}, {"redrawNoErase", false, RGB(255, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT all{0, 0, kGraphicWidth, kGraphicHeight};
    // Red is neither the box's black nor the white of an erased background, so a pixel still red
    // was left untouched. The bitmap is filled again for each case.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(paper, &all, red);
    DeleteObject(red);
    const int drawsBefore = box.draws;
    // Even when deferred: a DC given is drawn into at once.
    if (c.erases)
      graphic->redraw(1, paper);
    else
      graphic->redrawNoErase(1, paper);
    EXPECT_EQ(box.draws, drawsBefore + 1);
    EXPECT_EQ(GetPixel(paper, 2, 2), RGB(0, 0, 0));
    // The point is beyond the box's edge at 0.5 but still on the view, so it shows the background:
    // white after redraw, red after redrawNoErase.
    const Point outside = graphic->worldToDevice(FloatPoint(0.9, 0.9));
    EXPECT_EQ(GetPixel(paper, outside.x(), outside.y()), c.corner);
  }
  // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
  SelectObject(paper, old);
  DeleteObject(bitmap);
  DeleteDC(paper);
  ReleaseDC(nullptr, screen);
  graphic->removeAllIcons();
}

TEST_F(GraphicFixture, AnObjectThatFailsToDrawLeavesNoPassOpen) {
  for (int doubleBuffered : {1, 0}) {
    SCOPED_TRACE(doubleBuffered);
    make(1, doubleBuffered);
    CountingBox box(0, 0, 0.5, 0.5);
    graphic->icons()->add(&box);
    box.throwsOnDraw = true;
    // The exception must reach the caller, and the next redraw must then work as if nothing had
    // happened, in both buffering modes.
    EXPECT_THROW(graphic->redraw(0, nullptr), std::runtime_error);
    box.throwsOnDraw = false;
    graphic->redraw(0, nullptr);
    EXPECT_EQ(box.draws, 2);
    EXPECT_EQ(wintest::pixel(viewWindow(), 10, 10), RGB(0, 0, 0));
    // The box ends with this turn of the loop, so it leaves the list first; the graphic is deleted
    // because the next turn makes its own.
    graphic->removeAllIcons();
    delete graphic;
  }
}

}  // namespace
}  // namespace kt
