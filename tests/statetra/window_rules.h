// Test helper: the state-transition rules keeping the parameter windows they open, so that a test
// can answer or close them.
#pragma once

#include <vector>

#include "statetra/stpar.h"
#include "statetra/stsem.h"

extern Class class_WindowKeepingRules;

class WindowKeepingRules : public StateTransSem {
  QOR_CLASS_MEMBERS(WindowKeepingRules)
 public:
  WindowKeepingRules() = default;
  WindowKeepingRules(std::istream& in, WindowKeepingRules& where) : StateTransSem(in, where) {}
  WindowKeepingRules(int* fd, WindowKeepingRules& where) : StateTransSem(fd, where) {}
  StateTransPar* newParamWindow(IconNode* item, const String& key, const String& title, OrderedCltn& labels,
                                OrderedCltn& values) override {
    last = StateTransSem::newParamWindow(item, key, title, labels, values);
    opened.push_back(last);
    return last;
  }
  // The window made last, and every window made, in order.
  StateTransPar* last = nullptr;
  std::vector<StateTransPar*> opened;
};
