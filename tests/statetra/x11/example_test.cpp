// The shipped example on the X display: the diagram of two communicating processes opened from
// its file, its simulation run for a few steps with its animated panel, each window written as a
// picture for a reviewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/graphedt.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/iterator.h"
#include "tests/statetra/x11/screen_support.h"

namespace {

using screentest::settle;
using screentest::shoot;

void copyExample(const char* name) {
  std::ifstream in(std::string(QOR_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ofstream out(name, std::ios::binary);
  out << in.rdbuf();
}

TEST(ExampleOnTheScreen, TheDiagramRunsItsSimulationWithItsPanel) {
  TempDir dir;
  copyExample("example.str");
  copyExample("example.tvx");
  std::vector<std::string> boxes;
  platform::setMessageBoxResponder([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  Display* peer = XOpenDisplay(x11test::sharedXvfb().name().c_str());
  ASSERT_NE(peer, nullptr);
  CppTopLevel* top = new CppTopLevel("example");
  GraphEditor* editor = new GraphEditor(top, &class_StateTransSem, String("example.str"), 1, 0, 0, 1, String());
  auto* rules = static_cast<StateTransSem*>(editor->semantic());
  EXPECT_EQ(rules->processes().size(), 2u) << "Producer and Consumer";
  top->show();
  // Side by side on the screen, as a user would place them.
  top->moveTo(0, 0);
  wintest::resizeWindow(top->getHWnd(), 600, 500);
  ASSERT_EQ(rules->startSimulation(1), 1);
  rules->panelTopLevel()->moveTo(604, 0);
  rules->simulTopLevel()->moveTo(0, 520);
  settle();
  for (int step = 0; step < 8; ++step) {
    Cback cb;
    rules->stepPressed(cb);
    settle();
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  shoot(peer, top->getHWnd(), "example_diagram.png");
  shoot(peer, rules->panelTopLevel()->getHWnd(), "example_panel.png");
  shoot(peer, rules->simulTopLevel()->getHWnd(), "example_simulation.png");
  rules->stopSimulation();
  delete editor;
  delete top;
  XCloseDisplay(peer);
  platform::setMessageBoxResponder(nullptr);
}

}  // namespace
