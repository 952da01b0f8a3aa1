// Actions prepared once from their text, so that a simulation does not interpret the same text at every
// firing: texts that are only assignments of arithmetic on numbers and the process's own Number variables.
// The interpreter's results are kept exactly: the same parse and nesting limit, a compound assignment
// rewritten as the same text, every value read from and written as its "%f" text. Any other text, and a
// process whose variables do not fit it, is left to the interpreter.
#pragma once

#include <string>
#include <vector>

#include "zun/str.h"

class ProcessIcon;

class PreparedActions {
 public:
  // Whether these were prepared from exactly this text.
  bool preparedFrom(const String& text) const;
  void prepare(const String& text);
  // Runs the actions on the process and answers true; false, with nothing done, when the text is of
  // another kind, the process's variables do not fit it, or a listener hears of its variables (a listener
  // may change anything between two statements: the interpreter runs them then).
  bool run(ProcessIcon* process);
  // Asks for what the next run reads ahead of it: depth 0 the steps and the variables' places,
  // depth 1 (those come) the variables' texts as last found.
  void prefetchRun(int depth) const;

 private:
  // kAssign ends a statement: its value goes to the name.
  enum Code : unsigned char { kConstant, kVariable, kNegate, kBinary, kAssign };
  struct Step {
    Code code;
    // kVariable and kAssign: which name.
    unsigned short name;
    // What kBinary does to its operands.
    double (*apply)(double left, double right);
    double constant;
  };
  class Compiler;

  bool resolve(ProcessIcon* process);
  // The value of a name's text, as numbertext reads it.
  double valueOf(unsigned short name);
  void remember(unsigned short name, const char* text, size_t length, double value);

  // What a run reads comes first and lies in few places: a simulation of many processes finds
  // each process's actions out of the cache at its turn.
  bool runnable_ = false;
  bool resolvedFits_ = false;
  // The process last resolved, valid while its variables and its listeners stay.
  ProcessIcon* resolvedFor_ = nullptr;
  unsigned long resolvedAt_ = 0;
  unsigned long heardAt_ = 0;
  // Every statement's expression in evaluation order, each followed by its assignment.
  std::vector<Step> steps_;
  // By name, a text and the value it reads as, known without reading it: the text last read, or
  // last written for a whole number (which reads back as itself). Compared with the variable's
  // text, whoever wrote it.
  struct Known {
    unsigned char length = 0;
    char text[31];
    double value;
  };
  // By name, its value text in the process last resolved, and what is known of it.
  struct Binding {
    String* value = nullptr;
    // The value's characters when last read or written, only ever asked for ahead: another
    // writer may have moved them.
    const char* chars = nullptr;
    Known known;
  };
  std::vector<Binding> bindings_;
  size_t stackNeeded_ = 0;
  // The room of a deeper expression than a run holds on its own stack.
  std::vector<double> stack_;
  std::string text_;
  bool prepared_ = false;
  std::vector<String> names_;
};
