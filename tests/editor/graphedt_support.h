// The diagram editor's tests: a headless editor in a top level of its own, nodes and links entered
// into its diagram, and the drawing panel's pointer events delivered in world units. Timers fire
// on the platform's virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/graphic.h"
#include "kelvarin/menuchoice.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/toplevel.h"
#include "platform/testing.h"
#include "tests/editor/window_pixels.h"
#include "zun/calldata.h"
#include "zun/floatpoint.h"
#include "zun/str.h"

namespace editortest {

// Modifier bits of the panel's events.
constexpr int kShiftHeld = 4;
constexpr int kControlHeld = 8;

class GraphEditorTest : public ::testing::Test {
 protected:
  void TearDown() override { closeEditor(); }

  // A new editor on rules of the class (the base rules object unless told), replacing the one
  // open. Hidden, so nothing is shown; an empty diagram without a file.
  GraphEditor& openEditor(int readOnly = 0, Class* rules = &class_Semantic) {
    closeEditor();
    top_ = new CppTopLevel("diagram");
    editor_ = new GraphEditor(top_, rules, String("diagram"), 1, readOnly, 1, 0, String());
    return *editor_;
  }
  void closeEditor() {
    delete editor_;
    editor_ = nullptr;
    delete top_;
    top_ = nullptr;
  }
  GraphEditor& editor() {
    if (editor_ == nullptr) openEditor();
    return *editor_;
  }
  CppGraphic& panel() { return *editor().window()->graphic(); }
  CppTopLevel* topLevel() const { return top_; }

  // A node of the base kind standing at the cell, entered into the diagram.
  IconNode* node(int x, int y) { return enter(new IconNode, x, y); }
  // A node made elsewhere (an application's kind), placed at the cell and entered.
  IconNode* enter(IconNode* n, int x, int y) {
    n->setPosition(FloatPoint(x, y));
    n->buildIcon();
    editor().semantic()->makeUniqueName(n, *editor().iconCltn());
    editor().addIcon(n);
    return n;
  }
  // A link from the middle of one node to the middle of the other, routed by the rules object
  // and entered into the diagram.
  IconArc* link(IconNode* from, IconNode* to) {
    IconArc* l = new IconArc;
    editor().insertLink(l, from, to, FloatPoint(from->x() + 0.5, from->y() + 0.5),
                        FloatPoint(to->x() + 0.5, to->y() + 0.5));
    editor().addIcon(l);
    return l;
  }

  // Pointer events at world positions. Buttons: 1 left, 2 middle, 3 right; a move carries the
  // held buttons (1 left).
  void press(double x, double y, int button = 1, int modifiers = 0) { fire(DownGraphic, x, y, button, modifiers); }
  void drag(double x, double y, int modifiers = 0) { fire(MoveDownGraphic, x, y, 1, modifiers); }
  void release(double x, double y, int button = 1, int modifiers = 0) { fire(UpGraphic, x, y, button, modifiers); }
  void doubleClick(double x, double y, int button = 1, int modifiers = 0) {
    fire(DoubleClickGraphic, x, y, button, modifiers);
  }
  // A move without a button reaches the editor only while it switched pointer moves on; answers
  // whether it did.
  bool hover(double x, double y) {
    if (!movesReported()) return false;
    fire(MoveGraphic, x, y, 0, 0);
    return true;
  }
  bool movesReported() { return panel().view()->hasCallback(DrawMouseMove) != 0; }
  // Runs the loop while the virtual clock moves on, firing the timers that fall due.
  void wait(uint64_t milliseconds) { wintest::runFor(milliseconds); }

  void fire(const Symbol& reason, double x, double y, int button, int modifiers) {
    GraphicEventData& event = panel().eventData();
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.button = button;
    event.modifiers = modifiers;
    panel().notifyCallbacks(reason, &event);
  }

  bool selected(IconNode* icon) { return editor().selection().findSame(*icon) != nil; }

  // Every pixel of the drawing panel's view, row by row, once the pending repaints are done.
  std::vector<COLORREF> viewPixels() {
    wintest::runUntilIdle();
    return clientPixels(panel().view()->getHWnd());
  }

  // A right press on an icon opens its popup, which is closed at once as a dismissal; the window
  // reports that on a later loop step unless the test chooses an item first. The Escape is posted
  // to the editor's window: the window is hidden, so a typed key would reach the menu only when
  // some earlier test had left a window active.
  void openPopup(double x, double y) {
    const HWND window = top_->getHWnd();
    wintest::whenIdle({[window] { PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0); }});
    press(x, y, 3);
  }
  // The item chosen as the popup's window reports it.
  void choosePopupItem(const char* label) {
    PopupMenu* popup = editor().window()->selectionPopup();
    String item(label);
    popup->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(popup->indexOfChoice(&item) + 1)));
  }

 private:
  CppTopLevel* top_ = nullptr;
  GraphEditor* editor_ = nullptr;
};

}  // namespace editortest
