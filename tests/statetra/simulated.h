// Test helper of the simulator: a diagram in a headless editor with the state-transition rules,
// its items placed and joined by hand, its message boxes answered and kept.
#pragma once

#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "kelvarin/command.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/calldata.h"
#include "platform/dialogs/message_box.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "zun/cback.h"

namespace sttest {

// A diagram in a headless editor with the state-transition rules; message boxes are answered
// and kept.
struct Simulated {
  Simulated() {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    top = new CppTopLevel("diagram");
    editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 0, 0, String());
    rules = static_cast<StateTransSem*>(editor->semantic());
  }
  ~Simulated() {
    delete editor;
    delete top;
    platform::setMessageBoxResponder(nullptr);
  }
  ProcessIcon* process(const char* name, int row, const char* declarations) {
    return placeIcon<ProcessIcon>(editor, name, 2, row, declarations);
  }
  StateIcon* state(const char* name, int col, int row) { return placeIcon<StateIcon>(editor, name, col, row); }
  // From the right side of one icon to the left side of the other.
  void transition(StateIcon* from, StateIcon* to, const char* rule, const char* actions = "") {
    joinIcons(editor, from, to, FloatPoint(from->x() + 4, from->y() + 0.5f), FloatPoint(to->x(), to->y() + 0.5f), rule,
              actions);
  }
  // From the top of the icon back to its bottom.
  void selfLoop(StateIcon* state, const char* rule, const char* actions = "") {
    joinIcons(editor, state, state, FloatPoint(state->x() + 1, state->y()), FloatPoint(state->x() + 3, state->y() + 1),
              rule, actions);
  }
  std::string queue() { return rules->eventQueueListing().chars(); }
  std::string clock() { return rules->timeField()->getText().chars(); }
  std::string listing(ProcessIcon* p) { return rules->processListing(p).chars(); }
  std::string variable(ProcessIcon* p, const char* name) {
    String value;
    p->variable(String(name), value);
    return value.chars();
  }
  void step() {
    Cback cb;
    rules->stepPressed(cb);
  }

  CppTopLevel* top;
  GraphEditor* editor;
  StateTransSem* rules;
  std::vector<std::string> boxes;
};

// Chooses the item with that text as the menu's owner window reports it.
inline void choose(MotifMenu* menu, const char* text) {
  String item(text);
  menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
}

// Which controls answer: the Step, Go and Quit buttons, then the "Actions" entries.
inline std::string enabledControls(StateTransSem& rules) {
  std::string on;
  for (CppCommand* button : {rules.stepButton(), rules.goButton(), rules.quitButton()})
    if (IsWindowEnabled(button->getHWnd())) on += button->getLabel().chars() + std::string(" ");
  on += "|";
  for (const char* entry : {"Step", "Go", "Restart", "Quit"}) {
    String item(entry);
    if (!rules.actionsMenu()->isChoiceGrayed(rules.actionsMenu()->indexOfChoice(&item))) on += std::string(" ") + entry;
  }
  return on;
}

}  // namespace sttest
