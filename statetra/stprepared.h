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

 private:
  enum Code : unsigned char { kConstant, kVariable, kNegate, kBinary };
  struct Step {
    Code code;
    // What kBinary does to its operands.
    double (*apply)(double left, double right);
    // kVariable: which name.
    unsigned short name;
    double constant;
  };
  struct Statement {
    // The assigned name, and its expression's steps in evaluation order.
    unsigned short target;
    std::vector<Step> steps;
  };
  class Compiler;

  bool resolve(ProcessIcon* process);
  double evaluate(const std::vector<Step>& steps);
  // The value of a name's text, as numbertext reads it.
  double valueOf(unsigned short name);
  void remember(unsigned short name, const char* text, size_t length, double value);

  std::string text_;
  bool prepared_ = false;
  // The whole text is of the kind prepared here.
  bool runnable_ = false;
  std::vector<Statement> statements_;
  std::vector<String> names_;
  size_t stackNeeded_ = 0;
  std::vector<double> stack_;
  // The value texts of names_ in the process last resolved, valid while its variables stay.
  ProcessIcon* resolvedFor_ = nullptr;
  unsigned long resolvedAt_ = 0;
  bool resolvedFits_ = false;
  std::vector<String*> values_;
  // By name, a text and the value it reads as, known without reading it: the text last read, or
  // last written for a whole number (which reads back as itself). Compared with the variable's
  // text, whoever wrote it.
  struct Known {
    unsigned char length = 0;
    char text[31];
    double value;
  };
  std::vector<Known> known_;
};
