// Fuzz target: any declarations, firing rule and actions (the input's three parts, separated by
// a byte 1) are interpreted to a value or end in the language's syntax error or the library's
// duplicate-key error; never a crash, a hang, unbounded recursion or memory misuse, and what a
// failed text built is freed. Actions that run prepared on a twin process must leave exactly the
// interpreter's value texts, and only where the interpreter raises no error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "statetra/stateicon.h"
#include "statetra/stprepared.h"
#include "statetra/stsem.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/myalloc.h"
#include "zun/qorexcep.h"
#include "tests/zun/fuzz/library_start.h"

namespace {

std::string part(const std::string& input, size_t& from) {
  const size_t end = input.find('\x01', from);
  const std::string piece = input.substr(from, end == std::string::npos ? std::string::npos : end - from);
  from = end == std::string::npos ? input.size() : end + 1;
  return piece;
}

// Whether f ended in an error, which is then dropped.
template <typename F>
bool raises(F f) {
  try {
    f();
    return false;
  } catch (QorException* e) {
    delete e;
    return true;
  }
}

// Process P with the declarations, in the rules, its variables installed where they parse.
void declare(StateTransSem& rules, ProcessIcon& process, const std::string& declarations) {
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
  raises([&] { rules.parseDeclarations(&process); });
}

void compareValues(ProcessIcon& interpreted, ProcessIcon& prepared) {
  Iterator it(interpreted.variables());
  while (Object* entry = it.next()) {
    const String& name = *static_cast<String*>(static_cast<Assoc*>(entry)->key());
    String one, other;
    interpreted.variable(name, one);
    prepared.variable(name, other);
    if (std::strcmp(one.chars(), other.chars()) != 0) {
      std::fprintf(stderr, "prepared actions left %s = '%s', the interpreter '%s'\n", name.chars(), other.chars(),
                   one.chars());
      std::abort();
    }
  }
}

void interpret(const std::string& input) {
  size_t from = 0;
  const std::string declarations = part(input, from);
  const std::string rule = part(input, from);
  const std::string actions = part(input, from);
  StateTransSem rules, twinRules;
  rules.resetRandomSources();
  twinRules.resetRandomSources();
  ProcessIcon process, twin;
  declare(rules, process, declarations);
  declare(twinRules, twin, declarations);
  {
    PreparedActions prepared;
    prepared.prepare(String(actions.c_str()));
    const bool ran = prepared.run(&twin);
    rules.setCurrentEvent(String("P::e"));
    raises([&] { rules.evaluateFiringRule(&process, String(rule.c_str())); });
    const bool raised = raises([&] { rules.executeActions(&process, String(actions.c_str())); });
    if (ran && raised) {
      std::fprintf(stderr, "prepared actions ran where the interpreter raises an error\n");
      std::abort();
    }
    if (ran) compareValues(process, twin);
  }
  process.resetVariables();
  twin.resetVariables();
  rules.iconRemoved(&process);
  twinRules.iconRemoved(&twin);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzstart::startLibrary(*argc, *argv);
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
