// A simulation as the user sees it on the X display: "Run Simulation" on a small diagram with its
// ".tvx" panel, the panel's button and the Step button pressed with the X server's pointer, and
// the control window, the listings, the panel and the diagram written as screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

// The panel's classes before the platform's API, whose DrawIcon function would hide their base.
#include "gui/kernel.h"
#include "gui/labelicon.h"
#include "tests/statetra/sim_panel.h"
//
#include "editor/graphedt.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/stsem.h"
#include "tests/statetra/statetra_support.h"
#include "tests/statetra/x11/screen_support.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/integer.h"
namespace {

using screentest::settle;
using screentest::shoot;

// A press and a release of the first button at the window's point, through the X server.
void pointerClick(Display* peer, HWND window, int x, int y) {
  // The X server takes positions on the screen, while x and y count from the window's own corner,
  // so the point is converted at each click, after any move of the window.
  screentest::sendClick(peer, wintest::screenPoint(window, x, y));
  settle();
  // A push button fires when its 100 ms flash ends.
  wintest::runFor(150);
  settle();
}

// Finds a listing by its title among the editor's children. The listing must have been opened with
// openIcon before, since the entry found is used without a check.
HWND listingWindow(GraphEditor* editor, const char* title) {
  Object* child = editor->childEditors()->atKey(String(title));
  return static_cast<Editor*>(child)->form()->topLevelOf()->getHWnd();
}

// The run is modal: "Run Simulation" returns only when the simulation ends. So all the clicks and
// screenshots sit in a scenario set to start 100 ms later, and the checks that follow read what it
// stored.
TEST(SimulationOnTheScreen, RunAPanelButtonAndStepPressedWithThePointer) {
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  TempDir dir;
  sttest::writePanel("plant.tvx");
  auto* top = new CppTopLevel("plant");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String("plant.str"), 1, 0, 0, 1, String());
  auto* rules = static_cast<StateTransSem*>(editor->semantic());
  ProcessIcon* p = sttest::placeIcon<ProcessIcon>(editor, "P", 60, 48, "Event e; Number n = 0; Number s = 0; String w = \"idle\";");
  StateIcon* a = sttest::placeIcon<StateIcon>(editor, "A", 70, 48);
  ProcessIcon* q = sttest::placeIcon<ProcessIcon>(editor, "Q", 60, 58, "Event t = Exp(3); Number c = 0;");
  // The first "e" takes P from its start into A and makes n 1 and s 2. Each later "e" takes the
  // loop on A, so the second makes n 2 and s 3. Q's loop on "t" never touches n, so steps taken
  // between the two presses leave P::n alone.
  sttest::joinIcons(editor, p, a, FloatPoint(64, 48.5f), FloatPoint(70, 48.5f), "e", "n += 1; s = 2; w = \"busy\";");
  sttest::joinIcons(editor, a, a, FloatPoint(71, 48), FloatPoint(73, 49), "e", "n += 1; s = s + 1;");
  sttest::joinIcons(editor, q, q, FloatPoint(61, 58), FloatPoint(63, 59), "t", "c += 1;");
  // A click through the server lands on whichever window is on top at that point, so the windows
  // are laid out apart. The diagram ends at x 560 and the control window and panel start at 570.
  top->moveTo(0, 0);
  wintest::resizeWindow(top->getHWnd(), 560, 400);
  top->show();
  settle();

  std::string labelAfterButton, labelAfterSecondButton;
  sttest::Timed scenario(100, [&] {
    settle();
    rules->simulTopLevel()->moveTo(570, 0);
    rules->panelTopLevel()->moveTo(570, 110);
    rules->openIcon(p);
    rules->openIcon(q);
    rules->openIcon(rules->title());
    const char* titles[] = {"P", "Q", "Event Queue"};
    for (int i = 0; i < 3; ++i) {
      HWND listing = listingWindow(editor, titles[i]);
      // Listings 330 wide are set 340 apart, at x 0, 340 and 680, which leaves gaps of 10. Their
      // top at 460 is below the diagram's bottom at 400.
      SetWindowPos(listing, nullptr, 340 * i, 460, 330, 240, SWP_NOZORDER);
    }
    settle();
    GraphicKernel* kernel = rules->panelKernel();
    HWND view = kernel->drawPanel()->view()->getHWnd();
    const Point button = kernel->drawPanel()->worldToDevice(FloatPoint(380, 50));
    pointerClick(peer, view, button.x(), button.y());
    auto* label = static_cast<LabelIcon*>(rules->panelKernel()->getActiveIconAt(String("P::n"), 1));
    // The text is copied here because the same label shows a new value after the second press.
    labelAfterButton = label->labelText().chars();
    HWND step = rules->stepButton()->getHWnd();
    RECT r;
    GetClientRect(step, &r);
    for (int i = 0; i < 3; ++i) pointerClick(peer, step, r.right / 2, r.bottom / 2);
    pointerClick(peer, view, button.x(), button.y());
    labelAfterSecondButton = label->labelText().chars();
    editor->redraw();
    settle();
    shoot(peer, rules->simulTopLevel()->getHWnd(), "simulation_control.png");
    shoot(peer, rules->panelTopLevel()->getHWnd(), "simulation_panel.png");
    shoot(peer, listingWindow(editor, "P"), "simulation_listing_process.png");
    shoot(peer, listingWindow(editor, "Event Queue"), "simulation_listing_queue.png");
    shoot(peer, top->getHWnd(), "simulation_diagram.png");
    // Quit has to be the last click: it ends the run, which lets the menu command below return.
    HWND quit = rules->quitButton()->getHWnd();
    GetClientRect(quit, &r);
    pointerClick(peer, quit, r.right / 2, r.bottom / 2);
  });
  editor->semantic()->menuCommand(String("Run Simulation"));

  EXPECT_EQ(labelAfterButton, "1.000000");
  EXPECT_EQ(labelAfterSecondButton, "2.000000");
  EXPECT_EQ(rules->simulStatus(), 0) << "Quit pressed with the pointer ended the run";
  // Quit hides the two windows but does not delete them, so they can still be asked here. They are
  // reached through rules, which belongs to the editor, so these checks come before the editor is
  // deleted.
  EXPECT_FALSE(IsWindowVisible(rules->simulTopLevel()->getHWnd()));
  EXPECT_FALSE(IsWindowVisible(rules->panelTopLevel()->getHWnd()));
  wintest::runFor(300);
  delete editor;
  delete top;
  platform::setMessageBoxResponder(nullptr);
  XCloseDisplay(peer);
}

}  // namespace
