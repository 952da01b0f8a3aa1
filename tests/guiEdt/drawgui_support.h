// A drawing editor window in a shown top level, its menus read back as the user sees them, and
// the message boxes it shows answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guiEdt/drawgui.h"
#include "kelvarin/form.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/kelvarin/menu_fixture.h"

namespace drawguitest {

using Texts = std::vector<std::string>;

using kt::shownItems;

class DrawGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    delete window_;
    delete top_;
    platform::setMessageBoxResponder(nullptr);
  }
  DrawEdtGui* make(int withOpenEntry = 0) {
    window_ = new DrawEdtGui(top_, String("a.tvx"), withOpenEntry);
    return window_;
  }
  void show() {
    top_->show();
    wintest::resizeWindow(top_->getHWnd(), 700, 560);
    wintest::runUntilIdle();
  }

  CppTopLevel* top_ = new CppTopLevel("drawing");
  DrawEdtGui* window_ = nullptr;
  Texts boxes_;
};

}  // namespace drawguitest
