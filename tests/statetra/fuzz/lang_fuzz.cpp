// Fuzz target: any declarations, firing rule and actions (the input's three parts, separated by
// a byte 1) are interpreted to a value or end in the language's syntax error or the library's
// duplicate-key error; never a crash, a hang, unbounded recursion or memory misuse, and what a
// failed text built is freed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "zun/library.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"

namespace {

std::string part(const std::string& input, size_t& from) {
  const size_t end = input.find('\x01', from);
  const std::string piece = input.substr(from, end == std::string::npos ? std::string::npos : end - from);
  from = end == std::string::npos ? input.size() : end + 1;
  return piece;
}

template <typename F>
void tolerate(F f) {
  try {
    f();
  } catch (QorException* e) {
    delete e;
  }
}

void interpret(const std::string& input) {
  size_t from = 0;
  const std::string declarations = part(input, from);
  const std::string rule = part(input, from);
  const std::string actions = part(input, from);
  StateTransSem rules;
  rules.resetRandomSources();
  ProcessIcon process;
  OrderedCltn labels(16), values(16);
  process.pageParameters(0, labels, values);
  *static_cast<String*>(values.atIndex(0)) = "P";
  *static_cast<String*>(values.atIndex(2)) = declarations.c_str();
  String message;
  int next = 0;
  process.checkParameters(message, labels, values, next);
  process.pageParameters(1, labels, values);
  labels.deleteContents();
  values.deleteContents();
  rules.iconAdded(&process);
  tolerate([&] { rules.parseDeclarations(&process); });
  rules.setCurrentEvent(String("P::e"));
  tolerate([&] { rules.evaluateFiringRule(&process, String(rule.c_str())); });
  tolerate([&] { rules.executeActions(&process, String(actions.c_str())); });
  process.resetVariables();
  rules.iconRemoved(&process);
}

}  // namespace

// The statetra library holds the toolkit's program entry, which calls the application's main; this
// program never starts it.
int userMain(int, char**) { std::abort(); }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  libraryStartHook = nullptr;
  libraryExitHook = nullptr;
  libraryStart(*argc, *argv, 0);
  // The first use of the error table and the symbols makes their lasting blocks.
  interpret("Number n = 1; Event e = Exp(2); Event f = Lin(3, 1);\x01n == 1 & e\x01n += 1; raise(e, 1); x;");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned allocated = totalAllocated();
  interpret(std::string(reinterpret_cast<const char*>(data), size));
  if (totalAllocated() != allocated) {
    std::fprintf(stderr, "an interpretation left %ld bytes allocated\n",
                 static_cast<long>(totalAllocated()) - static_cast<long>(allocated));
    std::abort();
  }
  return 0;
}
