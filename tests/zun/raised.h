// Test helper: runs code that should raise a library error and answers what it raised.
#pragma once

#include <string>

#include "zun/qorexcep.h"

struct Raised {
  bool thrown = false;
  int code = -1;
  int severity = 0;
  std::string message;
};

// Runs f; a thrown QorException is taken over and deleted, which ends the error state.
template <typename F>
Raised raisedBy(F f) {
  Raised r;
  try {
    f();
  } catch (QorException* e) {
    r.thrown = true;
    r.code = e->code();
    r.severity = e->severity();
    r.message = e->text();
    delete e;
  }
  return r;
}
