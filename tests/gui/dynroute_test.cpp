// Pointer routing over a list of panel icons: grab on press, release lets go, the topmost active
// icon under the pointer, focus, the offset the icons are placed at, and the answer; and the
// default handlers that fire the event on the icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/activeicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "tests/zun/raised.h"
#include "zun/cback.h"

namespace {

// Runs pointer and key events through DynamicIcon's routing and handlers and compares what the
// icons' callbacks recorded. Panel builds a list of icons, and route() sends one event through it,
// letting the router read and change the fixture's grab and focus. recordEvent, registered on each
// ActiveIcon, appends a Seen to the shared list, which the tests compare together with the
// returned answer. A Seen is taken while the handler runs, so it shows a position that is undone
// by the time routing returns.
struct Seen {
  std::string icon;
  std::string reason;
  double x;  // the icon's position while it handled the event
  float eventX;
  bool operator==(const Seen& o) const {
    return icon == o.icon && reason == o.reason && x == o.x && eventX == o.eventX;
  }
};

// Shared by all tests, since the callback is a plain function and is registered here without
// client data. It must be cleared before each scenario, or the records of the previous one would
// be compared too.
std::vector<Seen> seen;

int recordEvent(Cback& cb) {
  // The cast holds because this callback is registered on ActiveIcons only. route() builds its
  // Cback with a null owner, so the one arriving here must be fired by the icon itself.
  const auto& icon = *static_cast<ActiveIcon*>(cb.owner());
  seen.push_back({icon.name().chars(), cb.reason().chars(), icon.x(),
                  static_cast<const GraphicEventData*>(cb.callData())->x});
  return 0;
}

// Four panel icons in drawing order, and a plain group drawn over them all:
//   below (0,0 50x50), above (20,20 50x50) over it, idle (30,30 10x10) inactive on top of both,
//   plain group over (60,60)-(80,80) that is no panel icon.
class Panel : public testing::Test {
 protected:
  // The order of the add() calls matters: a later icon lies above an earlier one, which decides
  // who gets a press on the overlap.
  Panel() {
    add("below", 0, 0, 50, 50, 1);
    add("above", 20, 20, 50, 50, 1);
    add("idle", 30, 30, 10, 10, 0);
    auto* plain = new CompositeIcon(60, 60);
    plain->add(new DrawRect(0, 0, 20, 20));
    icons.add(plain);
    seen.clear();
  }
  // The list is made with new and nothing else in the fixture releases it or its icons.
  void TearDown() override { icons.destroyDeep(); }

  void add(const char* name, double x, double y, double w, double h, int active) {
    auto* icon = new ActiveIcon(x, y, w, h);
    icon->setName(name);
    icon->setActive(active);
    // AnyCback lets one registration catch every reason, so an event fired with the wrong reason
    // shows up in the record instead of being missed.
    icon->addCallback(AnyCback, recordEvent, nullptr);
    icons.add(icon);
  }
  // Returns the first match in list order, or null when there is none. The tables rely on that:
  // the name "" matches no icon and so stands for no grab or no focus. The class is tested before
  // the cast because the list also holds a plain group.
  ActiveIcon* named(const std::string& name) {
    for (unsigned i = 0; i < icons.size(); ++i)
      if (icons[static_cast<int>(i)]->isKindOf(class_ActiveIcon) &&
          static_cast<ActiveIcon*>(icons[static_cast<int>(i)])->name() == name.c_str())
        return static_cast<ActiveIcon*>(icons[static_cast<int>(i)]);
    return nullptr;
  }
  // The reverse of named(): null becomes "", so the pointers can be compared with the names in the
  // table.
  static std::string nameOf(DynamicIcon* icon) {
    return icon ? static_cast<ActiveIcon*>(icon)->name().chars() : "";
  }
  int route(const Symbol& reason, float x, float y, double dx, double dy) {
    GraphicEventData event;
    event.x = x;
    event.y = y;
    event.button = 1;
    Cback cb(nullptr, reason, nullptr, nullptr, &event);
    // grab and focus are changed by the call and stay in the fixture, so successive calls behave
    // like one continuing gesture.
    return DynamicIcon::routePointerEvent(&cb, icons, grab, focus, dx, dy);
  }

  // Initialised before the constructor body runs, which add() depends on.
  OrderedCltn& icons = *new OrderedCltn(16);
  DynamicIcon* grab = nullptr;
  DynamicIcon* focus = nullptr;
};

TEST_F(Panel, RoutesToTheGrabOrTheTopmostActiveIconUnderThePointer) {
  // Each row gives the state before, one event and the state after; an empty seen list means that
  // no callback may fire. In the first offset row, dx 100 puts "below" at 100 to 150, so a pointer
  // at 105 hits it. The handler sees the icon at x 100, while the event keeps its own x of 105.
  const struct {
    const char* what;
    const Symbol* reason;
    float x, y;
    double dx, dy;
    const char* grabBefore;
    const char* focusBefore;
    int result;
    std::vector<Seen> seen;
    const char* grabAfter;
    const char* focusAfter;
  } cases[] = {
      {"press on the overlap: the upper one", &DownGraphic, 30, 30, 0, 0, "", "", 1,
       {{"above", "DownGraphic", 20, 30}}, "above", "above"},
      {"press where only the lower one is", &DownGraphic, 5, 5, 0, 0, "", "above", 1,
       {{"below", "DownGraphic", 0, 5}}, "below", "below"},
      {"an inactive icon on top is passed over", &DownGraphic, 35, 35, 0, 0, "", "", 1,
       {{"above", "DownGraphic", 20, 35}}, "above", "above"},
      {"edges count: the corner of the lower one", &DownGraphic, 0, 0, 0, 0, "", "", 1,
       {{"below", "DownGraphic", 0, 0}}, "below", "below"},
      {"a move over an icon asks for no focus", &MoveGraphic, 5, 5, 0, 0, "", "", 1,
       {{"below", "MoveGraphic", 0, 5}}, "", ""},
      {"a double click neither grabs nor focuses", &DoubleClickGraphic, 60, 60, 0, 0, "", "", 1,
       {{"above", "DoubleClickGraphic", 20, 60}}, "", ""},
      {"over no panel icon without focus: the first active one takes it", &MoveGraphic, 70, 75, 0, 0, "", "", 0,
       {}, "", "below"},
      {"a press over no panel icon grabs nothing", &DownGraphic, 200, 200, 0, 0, "", "", 0, {}, "", "below"},
      {"over no panel icon with a focus: it stays", &MoveGraphic, 200, 200, 0, 0, "", "above", 0, {}, "", "above"},
      {"the grab gets a move wherever it is", &MoveDownGraphic, 200, 200, 0, 0, "below", "", 1,
       {{"below", "MoveDownGraphic", 0, 200}}, "below", ""},
      {"the release goes to the grab and lets go", &UpGraphic, 30, 30, 0, 0, "below", "above", 1,
       {{"below", "UpGraphic", 0, 30}}, "", "above"},
      {"a press on the grab keeps it and takes the focus", &DownGraphic, 200, 200, 0, 0, "above", "below", 1,
       {{"above", "DownGraphic", 20, 200}}, "above", "above"},
      {"an inactive grab handles nothing but is let go", &UpGraphic, 35, 35, 0, 0, "idle", "", 0, {}, "", ""},
      {"icons placed at an offset: tested and shown there", &DownGraphic, 105, 5, 100, 0, "", "", 1,
       {{"below", "DownGraphic", 100, 105}}, "below", "below"},
      {"the offset moves a grabbed icon too", &MoveDownGraphic, 0, 0, 10, 0, "above", "", 1,
       {{"above", "MoveDownGraphic", 30, 0}}, "above", ""},
      {"at an offset the unshifted place is empty", &DownGraphic, 5, 5, 100, 100, "", "above", 0, {}, "", "above"},
  };
  for (const auto& c : cases) {
    seen.clear();
    // Both pointers are set anew for each row, so no row depends on the outcome of the one before.
    grab = named(c.grabBefore);
    focus = named(c.focusBefore);
    EXPECT_EQ(route(*c.reason, c.x, c.y, c.dx, c.dy), c.result) << c.what;
    EXPECT_EQ(seen, c.seen) << c.what;
    EXPECT_EQ(nameOf(grab), c.grabAfter) << c.what;
    EXPECT_EQ(nameOf(focus), c.focusAfter) << c.what;
    // An offset left in place would also shift the icons for every later row.
    EXPECT_EQ(named("below")->x(), 0) << c.what << ": the icon is put back";
    EXPECT_EQ(named("above")->x(), 20) << c.what << ": the icon is put back";
  }
}

// The release at (30,30) lies over "above" too, yet goes to "below", which holds the grab. The
// next press at the same point reaches "above", which shows that the release ended the grab.
TEST_F(Panel, APressedIconKeepsTheEventsUntilTheRelease) {
  EXPECT_EQ(route(DownGraphic, 5, 5, 0, 0), 1);
  EXPECT_EQ(route(MoveDownGraphic, 300, 300, 0, 0), 1);
  EXPECT_EQ(route(UpGraphic, 30, 30, 0, 0), 1);
  EXPECT_EQ(route(DownGraphic, 30, 30, 0, 0), 1);
  const std::vector<Seen> expected = {{"below", "DownGraphic", 0, 5},
                                      {"below", "MoveDownGraphic", 0, 300},
                                      {"below", "UpGraphic", 0, 30},
                                      {"above", "DownGraphic", 20, 30}};
  EXPECT_EQ(seen, expected);
}

int raiseOnRelease(Cback& cb) {
  if (cb.reason() == UpGraphic) ExceptionAction(NOTYET, ERROR_SEVERITY, "Icon", "release");
  return 0;
}

// The pointer at (0,0) is outside the icon shifted to (40,40), so only the grab brings the event
// to it. The exception leaves in the middle of the routing, and still the grab must be null and
// the position back at 0 rather than 40.
TEST_F(Panel, AHandlerThatRaisesIsPutBackAndLetGo) {
  named("below")->addCallback(UpGraphic, raiseOnRelease, nullptr);
  grab = named("below");
  const Raised raised = raisedBy([&] { route(UpGraphic, 0, 0, 40, 40); });
  EXPECT_TRUE(raised.thrown);
  EXPECT_EQ(grab, nullptr);
  EXPECT_EQ(named("below")->x(), 0);
  EXPECT_EQ(named("below")->y(), 0);
}

TEST(DynamicIconHandlers, InactiveAnswerZeroAndFireNothingActiveFireTheReason) {
  ActiveIcon icon(0, 0, 10, 10);
  icon.setName("icon");
  icon.addCallback(AnyCback, recordEvent, nullptr);
  GraphicEventData event;
  event.x = 7;
  const struct {
    const Symbol* reason;
    int active;
    int result;
    int wantsFocus;  // -1: not a pointer event
  } cases[] = {
      {&DownGraphic, 0, 0, 0},      {&DownGraphic, 1, 1, 1},  {&UpGraphic, 1, 1, 0},
      {&MoveGraphic, 1, 1, 0},      {&KeyPressGraphic, 0, 0, -1}, {&KeyPressGraphic, 1, 1, -1},
      {&KeyReleaseGraphic, 1, 1, -1},
  };
  for (const auto& c : cases) {
    seen.clear();
    icon.setActive(c.active);
    Cback cb(nullptr, *c.reason, nullptr, nullptr, &event);
    // Starts at 0 and is not passed to handleKey, so the key rows expect it unchanged.
    int wantsFocus = 0;
    // The -1 in the table selects the key handler; the other rows go through handleMouse.
    const int result = c.wantsFocus < 0 ? icon.handleKey(&cb) : icon.handleMouse(&cb, &wantsFocus);
    EXPECT_EQ(result, c.result) << c.reason->chars() << " active " << c.active;
    EXPECT_EQ(wantsFocus, c.wantsFocus < 0 ? 0 : c.wantsFocus) << c.reason->chars();
    const std::vector<Seen> expected =
        c.active ? std::vector<Seen>{{"icon", c.reason->chars(), 0, 7}} : std::vector<Seen>{};
    EXPECT_EQ(seen, expected) << c.reason->chars() << " active " << c.active;
  }
}

}  // namespace
