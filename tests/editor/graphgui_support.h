// A diagram editor window in a shown top level, with every callback it fires recorded as text, the
// message boxes it shows answered and recorded, and helpers to choose menu items.
#pragma once

#include <string>
#include <vector>

#include "editor/graphgui.h"
#include "kelvarin/form.h"
#include "kelvarin/menubar.h"
#include "kelvarin/motifmen.h"
#include "platform/dialogs/message_box.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/kelvarin/menu_fixture.h"
#include "zun/calldata.h"
#include "zun/symbol.h"

namespace graphguitest {

using Fired = std::vector<std::string>;

inline Fired& fired() {
  static Fired all;
  return all;
}

// Each firing as its name, then a String call data's text; an icon kind also with the cascade and
// item the window answers while the callback runs, a link kind change with the kind then.
inline int record(Cback& cb) {
  GraphEdtGui* window = static_cast<GraphEdtGui*>(cb.owner());
  std::string entry = cb.reason().chars();
  Object* data = cb.callData();
  if (data != nullptr && data != nil && data->isKindOf(class_String)) entry += std::string(" ") + data->toText();
  if (cb.reason() == GraphEdtGuiIcon) {
    int submenu = 0, item = 0;
    window->iconSelection(submenu, item);
    entry += " " + std::to_string(submenu) + " " + std::to_string(item);
  } else if (cb.reason() == GraphEdtGuiLink) {
    entry += std::string(" ") + window->linkKind().chars();
  }
  fired().push_back(entry);
  return 0;
}

// The native items of a menu, as the user sees them.
inline std::vector<std::string> nativeItems(CppWidget* menu) { return kt::shownItems(menu); }

// Chooses the item with that text as the menu's owner window would report it.
inline void choose(MotifMenu* menu, const char* text) {
  String item(text);
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
}

class GraphGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fired().clear();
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

  GraphEdtGui* make(int readOnly = 0) {
    form_ = new CppForm(top_, "GraphEditor", 1);
    window_ = new GraphEdtGui(form_, String("a.dia"), ".dia", readOnly, 1, String());
    for (const Symbol* reason : {&GraphEdtGuiEdit, &GraphEdtGuiOpti, &GraphEdtGuiCmnd, &GraphEdtGuiIcon,
                                 &GraphEdtGuiLink, &GraphEdtGuiStatusMenu, &GraphEdtGuiTransfMenu,
                                 &GraphEdtGuiLinksMenu, &GraphEdtGuiResize})
      window_->addCallback(*reason, record, nullptr);
    return window_;
  }
  // A window in a new top level, the old one gone with its widgets.
  GraphEdtGui* remake(int readOnly = 0) {
    delete window_;
    window_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("diagram");
    fired().clear();
    return make(readOnly);
  }
  // Lays the window out and shows it.
  void show() {
    form_->manage();
    top_->show();
    wintest::resizeWindow(top_->getHWnd(), 640, 480);
    wintest::runUntilIdle();
  }

  CppTopLevel* top_ = new CppTopLevel("diagram");
  CppForm* form_ = nullptr;
  GraphEdtGui* window_ = nullptr;
  Fired boxes_;
};

}  // namespace graphguitest
