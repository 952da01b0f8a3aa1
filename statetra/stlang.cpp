// The process and transition language of state-transition diagrams, interpreted straight from the
// texts every time: a process's declarations, a transition's firing rule and its actions. Its own
// rules are kept as the stored diagrams rely on them: a blank before the first token is an error,
// a skipped operand runs over every operator, a compound assignment reads as a textual rewrite,
// values are held as "%f" text and "&&" reads as "&". Nesting is bounded, so no text recurses
// without end, and a String value is bounded, so no action takes all memory.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "statetra/langtext.h"
#include "statetra/numbertext.h"
#include "statetra/stateicon.h"
#include "statetra/stevent.h"
#include "statetra/stsem.h"
#include "statetra/translink.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"
#include "zun/random.h"
#include "zun/sortedcl.h"

namespace {

// Far above any real rule: parentheses, ternaries and operands nested deeper are a syntax error.
const int kNestingLimit = 200;
// The shared generators are made with a parameter of one million and their draws divided by it
// again, which leaves fractions in steps of a millionth.
const double kMillion = 1000000.0;
const int kRandomSeed = 9676722;
// The terminators an expression is read up to, made once rather than at every operand.
const std::string kNoTerminator;
// Stands for the minus sign as the operator on the left of an operand. Its priority of 50 is above
// that of the binary operators, so a sign takes in just the one primary after it.
const std::string kUnaryMinusTerminator("-U");

// kNoVariable means that the lookup found nothing; kOtherVariable is an entry whose type is none
// of the three words.
enum VariableKind { kNoVariable, kEventVariable, kNumberVariable, kStringVariable, kOtherVariable };

VariableKind kindNamed(const String& type) {
  const auto named = [&](const char* word, size_t length) {
    return type.length() == length && std::memcmp(type.chars(), word, length) == 0;
  };
  if (named("Number", 6)) return kNumberVariable;
  if (named("String", 6)) return kStringVariable;
  if (named("Event", 5)) return kEventVariable;
  return kOtherVariable;
}

// The variable's type, read once at the lookup, and its value text.
struct Variable {
  // Null when the name is not declared. value() goes through it unchecked, so test entry or the
  // kind first.
  Assoc* entry = nullptr;
  VariableKind kind = kNoVariable;
  const String& value() const { return *static_cast<String*>(entry->value()); }
  bool is(VariableKind wanted) const { return kind == wanted; }
};

// The dictionary maps a name to an inner Assoc, whose key is the type word and whose value is the
// value text; hence the two steps from the entry found to the variable.
Variable lookUp(ProcessIcon* process, const String& name) {
  Variable v;
  Object* outer = process->variables().assocAt(name);
  if (outer != nil) {
    v.entry = static_cast<Assoc*>(static_cast<Assoc*>(outer)->value());
    v.kind = kindNamed(*static_cast<String*>(v.entry->key()));
  }
  return v;
}

// Whether the token is the one character; cheaper than comparing with a C string.
bool isChar(const std::string& token, char c) { return token.size() == 1 && token[0] == c; }

// Whether the String holds exactly the text; comparing with a C string would make a String of it.
bool holds(const String& s, const std::string& text) {
  return s.length() == text.size() && std::memcmp(s.chars(), text.data(), text.size()) == 0;
}

double numberOf(const String& text) { return numbertext::read(text.chars()); }

}  // namespace

// The name as a dictionary key: the rules object's one probe is reused, so that a lookup allocates
// nothing new.
const String& StateTransSem::probe(const std::string& name) {
  // The answer is a reference to the one probe and changes with the next call. Use it up at once,
  // and ask again after anything that may look up another name.
  probe_ = name.c_str();
  return probe_;
}

std::string StateTransSem::nextToken(LangText& in, int& kind) { return in.read(kind); }

void StateTransSem::syntaxError(const String& processName, const std::string& expected, const std::string& was,
                                const std::string& rest, const std::string& hint) {
  const std::string message = std::string("Syntax error in process ") + processName.chars() + "\n\n Expected: " +
                              expected + "\n\n Was: " + was + "\n\n Rest Of Line\n" + rest + errorContext(hint);
  // Callers go on as if this does not return: stringTerm, for one, uses the process it looked for
  // right after reporting that there is none.
  ExceptionAction(languageErrorCode(), ERROR_SEVERITY, message.c_str());
}

void StateTransSem::syntaxError(ProcessIcon* process, const std::string& expected, const std::string& was,
                                const LangText& in, const std::string& hint) {
  syntaxError(process->processName(), expected, was, in.rest(), hint);
}

void StateTransSem::runTimeError(ProcessIcon* process, const std::string& what) {
  const std::string message =
      std::string("Run-time error in process ") + process->processName().chars() + "\n\n " + what + errorContext("");
  ExceptionAction(languageErrorCode(), ERROR_SEVERITY, message.c_str());
}

namespace {

// Messages may be built for a link with a missing end or one that is not a state; both show as
// "?".
std::string nodeName(IconNode* node) {
  if (node != nullptr && node->isKindOf(class_StateIcon)) return static_cast<StateIcon*>(node)->name().chars();
  return "?";
}

}  // namespace

// What the user needs besides the message to find the fault: its likely cause, and where the
// text stands in the diagram.
std::string StateTransSem::errorContext(const std::string& hint) const {
  std::string context;
  if (!hint.empty()) context += "\n\n " + hint;
  // Null while no transition is being read, as with declarations; the message then names only the
  // process.
  if (reading_ != nullptr)
    context += std::string("\n\n In the ") + reading_->part + " of the transition " +
               nodeName(reading_->link->fromIcon()) + " -> " + nodeName(reading_->link->toIcon());
  return context;
}

// Readings nest like a stack: each remembers the one before it and puts it back when it ends, also
// when an error unwinds it. A later message thus does not name a transition that is no longer
// being read.
StateTransSem::Reading::Reading(StateTransSem& rules, TransitionLink* link, const char* part)
    : rules_(rules), link(link), part(part), outer_(rules.reading_) {
  rules_.reading_ = this;
}

StateTransSem::Reading::~Reading() { rules_.reading_ = outer_; }

// ---- declarations

void StateTransSem::parseDeclarations(ProcessIcon* process) {
  // Stripped because a blank before the first token would be an error.
  LangText in(process->declarations().strip().chars());
  // The variables are gathered apart and handed to the process only when the whole text has been
  // read, so a faulty text leaves the process with those it had. Cycle events, by contrast, enter
  // cycleEvents_ as each is declared.
  Dictionary vars(16);
  try {
    while (!in.empty()) parseDeclaration(process, in, vars);
  } catch (...) {
    ProcessIcon::deleteVariables(vars);
    throw;
  }
  process->setVariables(vars);
}

// Reads one declaration up to and including its ';', such as 'Number x = -3;'. The value is kept
// as text: "0" for a Number without one, empty for a String without one and for an Event.
void StateTransSem::parseDeclaration(ProcessIcon* process, LangText& in, Dictionary& vars) {
  int kind = 0;
  const std::string keyword = nextToken(in, kind);
  if (kind != kIdentifierToken) syntaxError(process, "Identifier", keyword, in);
  const std::string name = nextToken(in, kind);
  if (kind != kIdentifierToken) syntaxError(process, "Identifier", name, in);
  // A name declared twice is found once its declaration is read: the rest shown is what followed
  // the name.
  const std::string afterName = in.rest();
  std::string token = nextToken(in, kind);
  // Lets every operator pass for now. In 'Number x + 3;' the "+" is not an assignment, so it is
  // still in token at the check for ';' below and is reported there.
  if (token != ";" && kind != kOperatorToken) syntaxError(process, "';' or Operator", token, in);
  std::string value;
  const bool assigned = token == "=";
  if (keyword == "Event") {
    // A plain 'Event e;' only makes the name known, for raise and remove; an interval after '='
    // also makes a cycle event.
    if (assigned) {
      declareCycleEvent(process, name, in);
      token = nextToken(in, kind);
    }
  } else if (keyword == "Number") {
    value = "0";
    if (assigned) {
      value = nextToken(in, kind);
      // A minus comes as a token of its own, so it is joined to the number behind it; kind is then
      // that of the second token, which the next line checks.
      if (kind == kOperatorToken && value == "-") value += nextToken(in, kind);
      if (kind != kNumberToken) syntaxError(process, "Number", value, in);
      token = nextToken(in, kind);
    }
  } else if (keyword == "String") {
    if (assigned) {
      value = nextToken(in, kind);
      if (kind != kStringToken) syntaxError(process, "String", value, in);
      checkStringLength(process, value.size());
      token = nextToken(in, kind);
    }
  } else {
    // The name and the token after it have been read already, so they are put in front of the rest
    // to show the user the declaration as it goes on.
    syntaxError(process->processName(), "keyword 'Event', 'Number' or 'String'", keyword,
                name + " " + token + "\n" + in.rest());
  }
  if (token != ";") syntaxError(process, "';'", token, in);
  // Told as the user's fault: the dictionary's own refusal is a library error naming no process.
  if (vars.includesKey(probe(name)))
    syntaxError(process->processName(), "a new variable name", name, afterName,
                "The variable " + name + " is declared twice");
  // Four objects are made for each variable: the name, the Assoc, its type and its value. They
  // belong to the dictionary once addAssoc succeeds; until then they must be freed here.
  auto* key = new String(name.c_str());
  auto* variable = new Assoc(new String(keyword.c_str()), new String(value.c_str()));
  try {
    vars.addAssoc(key, variable);
  } catch (...) {
    // The Assoc is the only way to its two Strings, so they go before it.
    delete variable->key();
    delete variable->value();
    delete variable;
    delete key;
    throw;
  }
}

// Answers the text instead of the value so that callers can quote it as written in their errors.
// There is no step for a minus here, so '-5' is refused.
std::string StateTransSem::declaredNumber(ProcessIcon* process, LangText& in) {
  int kind = 0;
  const std::string number = nextToken(in, kind);
  if (kind != kNumberToken) syntaxError(process, "Number", number, in);
  return number;
}

void StateTransSem::expectToken(ProcessIcon* process, LangText& in, const char* wanted, const char* expected) {
  int kind = 0;
  const std::string token = nextToken(in, kind);
  if (token != wanted) syntaxError(process, expected, token, in);
}

// Reads what follows the '=' of an event: '5' for a constant interval, 'Exp(5)' or 'Lin(5,2)' for
// a random one, each with an optional seed as last argument. The ';' is left to parseDeclaration.
void StateTransSem::declareCycleEvent(ProcessIcon* process, const std::string& name, LangText& in) {
  const std::string key = std::string(process->processName().chars()) + "::" + name;
  // The full name is the key, as in "P::e". It can clash through two processes of one name as well
  // as through a second declaration, and the hint tells the user which it was.
  if (cycleEvents_.includesKey(String(key.c_str())))
    syntaxError(process, "duplicate event", key, in,
                otherProcessNamed(process) ? "Two processes are named " + std::string(process->processName().chars())
                                           : "The event " + name + " is declared twice");
  int kind = 0;
  const std::string type = nextToken(in, kind);
  CycleEvent* event = nullptr;
  if (kind == kIdentifierToken && (type == "Exp" || type == "Lin")) {
    expectToken(process, in, "(", "'('");
    const std::string meanText = declaredNumber(process, in);
    const double mean = std::strtod(meanText.c_str(), nullptr);
    // The negated test also refuses a mean that is not a number.
    if (!(mean > 0)) syntaxError(process, "Event mean time > 0", meanText, in);
    // Without a seed of its own the event is seeded with its mean, so two 'Exp(5)' events start
    // from the same seed.
    double seed = mean;
    double halfWidth = 0;
    if (type == "Lin") {
      expectToken(process, in, ",", "','");
      const std::string widthText = declaredNumber(process, in);
      halfWidth = std::strtod(widthText.c_str(), nullptr);
      if (!(halfWidth > 0)) syntaxError(process, "Linear event halfWidth > 0", widthText, in);
      // A half width equal to the mean passes; a larger one would put mean - halfWidth below 0.
      if (halfWidth > mean) syntaxError(process, "Linear event halfWidth < meanTime", widthText, in);
    }
    std::string token = nextToken(in, kind);
    if (token == ",") {
      seed = std::strtod(declaredNumber(process, in).c_str(), nullptr);
      token = nextToken(in, kind);
    }
    if (token != ")") syntaxError(process, "')'", token, in);
    // The shared sources serve only as a switch here: while they exist the event is made with
    // random intervals, which it draws from a generator of its own.
    if (type == "Exp")
      event = new CycleEvent(String(key.c_str()), mean, expRandom_ != nullptr, seed);
    else
      event = new LinearCycleEvent(String(key.c_str()), mean, halfWidth, uniformRandom_ != nullptr, seed);
  } else if (kind == kNumberToken) {
    const double mean = std::strtod(type.c_str(), nullptr);
    if (!(mean > 0)) syntaxError(process, "Event mean time > 0", type, in);
    event = new CycleEvent(String(key.c_str()), mean, 0, mean);
  } else {
    syntaxError(process, "Event Type or Number", type, in);
  }
  // The count rises with each event added, so whoever remembers an earlier count can tell that the
  // set has changed.
  cycleEvents_.add(event);
  ++cycleChanges_;
}

// ---- firing rules and actions

int StateTransSem::evaluateFiringRule(ProcessIcon* process, const String& rule) {
  // A transition without a rule is free to fire.
  if (rule.length() == 0) return 1;
  LangText in(spareText_, rule.chars());
  // When NestingGuard refuses a text from within its constructor, its destructor does not run and
  // the depth stays one too high. Each rule and each statement therefore starts again from 0.
  depth_ = 0;
  const double value = evaluateExpression(process, in, kNoTerminator);
  // The expression ends at the first token that cannot continue it: 'x > 1)' leaves the ")". It is
  // shown as what was found, with an empty text as the rest.
  if (!in.empty()) syntaxError(process, "End of line", in.rest(), LangText());
  // Every value but 0 counts as true, negative ones included.
  return value != 0;
}

// Statements take effect one by one as they are read, so when a later one is faulty, the
// assignments and raised events before it stand.
void StateTransSem::executeActions(ProcessIcon* process, const String& actions) {
  LangText in(spareText_, actions.chars());
  for (;;) {
    depth_ = 0;
    int kind = 0;
    const std::string first = nextToken(in, kind);
    // An empty token of this kind is the end of the text; any other one cannot begin a statement.
    if (kind == kOtherToken) {
      if (!first.empty()) syntaxError(process, "End of line", first, in);
      return;
    }
    if (isChar(first, '/')) {
      // The first slash arrives as an operator token and the second is still unread, so peeking at
      // it is enough to tell a comment.
      if (in.peek() != '/') syntaxError(process, "Was it a comment?", first, in);
      in.skipLine();
      continue;
    }
    executeStatement(process, in, first, kind);
  }
}

// The variable is looked up before the words raise and remove are tried, so a variable with either
// name hides the statement.
void StateTransSem::executeStatement(ProcessIcon* process, LangText& in, const std::string& first, int kind) {
  if (kind != kIdentifierToken) syntaxError(process, "Identifier", first, in);
  const Variable variable = lookUp(process, probe(first));
  if (variable.is(kNumberVariable) || variable.is(kStringVariable)) {
    const std::string op = nextToken(in, kind);
    if (kind != kOperatorToken) syntaxError(process, "Operator", op, in);
    // A compound assignment reads as if the name and the operator's first character stood in
    // front of the rest, which keeps its own priorities: 'x *= a + b;' assigns x * a + b.
    const bool compound = op.size() == 2 && op[1] == '=' && op != "==";
    if (!compound && op != "=") syntaxError(process, "'='", op, in);
    // With x = 2, 'x *= 3 + 1;' applies "*" to 2 and 3 alone, as the "+" binds less tightly, and
    // then adds 1: the result is 7, not 8.
    const std::string applied = compound ? op.substr(0, 1) : std::string();
    if (variable.is(kNumberVariable)) {
      const double value = compound ? compoundNumber(process, in, numberOf(variable.value()), applied)
                                    : evaluateExpression(process, in, kNoTerminator);
      // Values are stored as text with six decimals, so a third is read back as 0.333333 by the
      // next rule.
      char text[numbertext::kRoom];
      numbertext::format(value, text);
      numberText_ = text;
      // The probe is filled again because evaluating the right-hand side may have put other names
      // into it.
      process->setVariable(probe(first), numberText_);
    } else {
      const String value = compound ? compoundString(process, in, variable.value(), applied) : evaluateString(process, in);
      process->setVariable(probe(first), value);
    }
  } else if (variable.is(kEventVariable)) {
    syntaxError(process, "Variable", "Event " + first, in);
  } else if (first == "raise") {
    raiseStatement(process, in);
  } else if (first == "remove") {
    removeStatement(process, in);
  } else {
    syntaxError(process, "Assignment or raise statement", first, in);
  }
  // The ';' is checked after the statement has been carried out: 'x = 1' without one is reported,
  // yet x is already 1.
  const std::string end = nextToken(in, kind);
  if (!isChar(end, ';')) syntaxError(process, "';'", end, in);
}

// Only events declared by the process itself are accepted. The answer carries the process name, as
// in "P::e", which is how events are named in the queue and among the cycle events.
std::string StateTransSem::ownEvent(ProcessIcon* process, LangText& in) {
  int kind = 0;
  const std::string name = nextToken(in, kind);
  if (kind != kIdentifierToken || !lookUp(process, probe(name)).is(kEventVariable)) syntaxError(process, "Event", name, in);
  return std::string(process->processName().chars()) + "::" + name;
}

void StateTransSem::raiseStatement(ProcessIcon* process, LangText& in) {
  expectToken(process, in, "(", "'('");
  const std::string event = ownEvent(process, in);
  double time = simulTime_;
  int kind = 0;
  std::string token = nextToken(in, kind);
  if (isChar(token, ',')) {
    // The delay's text as written is the error's Was.
    const LangText::Mark from = in.mark();
    time += evaluateExpression(process, in, kNoTerminator);
    // A delay of 0 passes and queues the event for the present time; a negative one is refused.
    if (time < simulTime_) syntaxError(process, "Positive value", in.since(from), in);
    token = nextToken(in, kind);
  }
  if (!isChar(token, ')')) syntaxError(process, "')'", token, in);
  // The event takes its own copy of the name, as the probe is soon overwritten. It is made on the
  // heap, and removeQueuedEvent shows the end of its life: out of the queue, then deleted.
  eventQueue_.add(new StateTransEvent(probe(event), time));
}

// Takes one or more names, as in 'remove(e, f);'. Each removal happens as soon as its name is
// read, and takes one queued event, so 'remove(e, e);' can take two.
void StateTransSem::removeStatement(ProcessIcon* process, LangText& in) {
  expectToken(process, in, "(", "'('");
  for (;;) {
    removeQueuedEvent(String(ownEvent(process, in).c_str()));
    int kind = 0;
    const std::string token = nextToken(in, kind);
    if (token == ")") return;
    if (token != ",") syntaxError(process, "')' or ','", token, in);
  }
}

// The first queued event of the name leaves the queue; another of the same time stays.
void StateTransSem::removeQueuedEvent(const String& name) {
  StateTransEvent* event = eventQueue_.firstNamed(name);
  // Removing an event that is not queued is no error.
  if (event == nullptr) return;
  // Events of equal time compare as equal, so it has to be this very object that leaves; and it
  // must leave before the delete, or the queue would keep a dangling pointer.
  eventQueue_.removeSame(*event);
  delete event;
}

// ---- expressions

namespace {

enum Operator { kNoOperator, kConditional, kOr, kAnd, kEqual, kUnequal, kAtLeast, kAtMost, kGreater, kLess,
                kPlus, kMinus, kTimes, kDivided, kUnaryMinus };

// The operator a token names, told apart by its characters instead of by a row of comparisons.
Operator operatorNamed(const std::string& op) {
  if (op.size() == 1) {
    switch (op[0]) {
      case '?': return kConditional;
      case '|': return kOr;
      case '&': return kAnd;
      case '>': return kGreater;
      case '<': return kLess;
      case '+': return kPlus;
      case '-': return kMinus;
      case '*': return kTimes;
      case '/': return kDivided;
      default: return kNoOperator;
    }
  }
  if (op.size() != 2) return kNoOperator;
  // The spelling of kUnaryMinusTerminator, needed for its priority; applyOperator refuses it as a
  // binary operator.
  if (op[0] == '-' && op[1] == 'U') return kUnaryMinus;
  if (op[1] != '=') return kNoOperator;
  switch (op[0]) {
    case '=': return kEqual;
    case '!': return kUnequal;
    case '>': return kAtLeast;
    case '<': return kAtMost;
    default: return kNoOperator;
  }
}

// A higher number binds tighter. Only the order of the numbers counts, except that 0 is kept for
// no operator.
int priorityOf(Operator op) {
  switch (op) {
    case kConditional: return 5;
    case kOr: return 10;
    case kAnd: return 15;
    case kEqual: case kUnequal: case kAtLeast: case kAtMost: case kGreater: case kLess: return 20;
    case kPlus: case kMinus: return 30;
    case kTimes: case kDivided: return 40;
    case kUnaryMinus: return 50;
    case kNoOperator: break;
  }
  return 0;
}

}  // namespace

// An unknown operator gets 0, which is below every limit, so an operand simply ends in front of
// it. The outermost level has no limit and passes it to applyOperator, which reports it.
int StateTransSem::operatorPriority(const std::string& op) {
  const int priority = priorityOf(operatorNamed(op));
  if (priority == 0) std::cerr << "Op = " << op << std::endl;
  return priority;
}

namespace {

// Every nested operand, parenthesis and string term counts; a text nested deeper is refused.
struct NestingGuard {
  // Must live as long as the level it counts, hence a local object at the top of each function
  // that recurses; leaving the function by return or by error lowers the depth again.
  NestingGuard(StateTransSem& rules, ProcessIcon* process, const LangText& in, int& depth) : depth_(depth) {
    if (++depth_ > kNestingLimit)
      rules.syntaxError(process->processName(), "Expression nested less deep", "nesting deeper than 200", in.rest());
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  int& depth_;
};

}  // namespace

// Evaluates a primary and then the operators that bind tighter than the terminator, the operator
// on its left. An empty terminator sets no limit, and the expression runs up to the first token
// that is neither operand nor operator.
double StateTransSem::evaluateExpression(ProcessIcon* process, LangText& in, const std::string& terminator) {
  NestingGuard guard(*this, process, in, depth_);
  const double left = evaluatePrimary(process, in);
  return continueExpression(process, in, left, terminator.empty() ? -1 : operatorPriority(terminator));
}

// Enters the expression in the middle, with the variable's present value as the left operand
// already read.
double StateTransSem::compoundNumber(ProcessIcon* process, LangText& in, double current, const std::string& op) {
  NestingGuard guard(*this, process, in, depth_);
  return continueExpression(process, in, applyOperator(process, in, current, op), -1);
}

double StateTransSem::continueExpression(ProcessIcon* process, LangText& in, double left, int limit) {
  for (;;) {
    int kind = 0;
    const std::string op = nextToken(in, kind);
    // Such as ")", ":", ";", "," or the end of the text. It goes back because the caller decides
    // whether it is the right one.
    if (kind == kOtherToken) {
      in.putBack(op);
      return left;
    }
    if (kind != kOperatorToken) syntaxError(process, "Operator", op, in);
    // Stopping at an equal priority makes operators group from the left. In '10 - 4 - 3' the
    // operand after the first "-" stops at the second, giving 4; the outer loop holds 6 and then
    // takes off 3 to reach 3.
    if (limit >= 0 && operatorPriority(op) <= limit) {
      in.putBack(op);
      return left;
    }
    left = applyOperator(process, in, left, op);
  }
}

double StateTransSem::applyOperator(ProcessIcon* process, LangText& in, double left, const std::string& op) {
  const Operator named = operatorNamed(op);
  // The right side is evaluated only when it decides the result, and its value is then passed on
  // unchanged: '0 | 5' is 5, while '3 | 5' is 1. Skipping does not heed priorities, so in '0 & 1 |
  // 1' the whole rest is skipped and the result is 0.
  if (named == kOr) return left != 0 ? skipOperand(process, in, 1.0) : evaluateExpression(process, in, op);
  if (named == kAnd) return left == 0 ? skipOperand(process, in, 0.0) : evaluateExpression(process, in, op);
  if (named == kConditional) return conditional(process, in, left);
  if (named == kNoOperator || named == kUnaryMinus) syntaxError(process, "Number Operator", op, in);
  // Passing the operator as the terminator makes the right operand end before the next operator of
  // the same or a lower priority.
  const double right = evaluateExpression(process, in, op);
  switch (named) {
    case kEqual: return left == right;
    case kUnequal: return left != right;
    case kAtLeast: return left >= right;
    case kAtMost: return left <= right;
    case kGreater: return left > right;
    case kLess: return left < right;
    case kPlus: return left + right;
    case kMinus: return left - right;
    case kTimes: return left * right;
    // Division is the only operator left here.
    default: return left / right;
  }
}

// Only the chosen branch is evaluated; the other is skipped, so it draws no random number and its
// names are not checked as they would be in evaluation. The last branch has no limit: '0 ? 1 : 2 +
// 3' is 5.
double StateTransSem::conditional(ProcessIcon* process, LangText& in, double condition) {
  double value = 0;
  if (condition != 0)
    value = evaluateExpression(process, in, kNoTerminator);
  else
    skipOperand(process, in, 0);
  int kind = 0;
  const std::string colon = nextToken(in, kind);
  if (colon != ":") syntaxError(process, ":", colon, in);
  if (condition != 0)
    skipOperand(process, in, 0);
  else
    value = evaluateExpression(process, in, kNoTerminator);
  return value;
}

// A skipped operand goes as far as its evaluation would read: over every operator, "(" and ")"
// it opens and closes, "." and the scale of an event reference (e:2, P::e:2). Any other ":"
// ends it, as does a ")" that it did not open.
double StateTransSem::skipOperand(ProcessIcon* process, LangText& in, double value) {
  int open = 0;
  // The identifier just read and the one before the "::" in front of it, looked up only when a
  // ':' follows them.
  std::string name, owner;
  bool named = false;
  bool qualified = false;
  for (;;) {
    // The value is only handed through, so that applyOperator can skip and answer in one step.
    if (in.empty()) return value;
    const LangText::Mark at = in.mark();
    int kind = 0;
    const std::string token = nextToken(in, kind);
    const bool wasNamed = named;
    const bool wasQualified = qualified;
    named = qualified = false;
    if (kind == kIdentifierToken) {
      // In 'P::e:2' the name P becomes the owner when e is read behind the "::", so that the ":"
      // after it can be judged as belonging to event e of process P.
      owner = wasQualified ? name : std::string();
      name = token;
      named = true;
      continue;
    }
    qualified = wasNamed && kind == kOperatorToken && token == "::";
    // Numbers, strings and operators are passed over unexamined.
    if (kind != kOtherToken) continue;
    if (token == "(") {
      ++open;
      continue;
    }
    if (token == ")" && open > 0) {
      --open;
      continue;
    }
    // The order of the tests matters: skipScale moves on in the text, so it may run only once the
    // name is known to be an event.
    if (token == "." || (isChar(token, ':') && wasNamed && namesEvent(process, owner, name) && skipScale(in))) continue;
    // The token that ends the operand is given back, since the caller still has to check it.
    in.reset(at);
    return value;
  }
}

bool StateTransSem::namesEvent(ProcessIcon* process, const std::string& owner, const std::string& name) {
  if (owner.empty()) return lookUp(process, probe(name)).is(kEventVariable);
  // A variable of the process hides another process of the same name, as it does in
  // identifierValue.
  if (lookUp(process, probe(owner)).entry != nullptr) return false;
  ProcessIcon* other = findProcess(owner);
  return other != nullptr && lookUp(other, probe(name)).is(kEventVariable);
}

// Consumes the number after the ":" if there is one. Otherwise the text returns to just behind the
// ":", and skipOperand then goes back to before it.
bool StateTransSem::skipScale(LangText& in) {
  const LangText::Mark at = in.mark();
  int kind = 0;
  nextToken(in, kind);
  if (kind == kNumberToken) return true;
  in.reset(at);
  return false;
}

double StateTransSem::evaluatePrimary(ProcessIcon* process, LangText& in) {
  int kind = 0;
  const std::string token = nextToken(in, kind);
  switch (kind) {
    case kNumberToken:
      return numbertext::read(token.c_str());
    case kStringToken:
      // A string has no value as a number, so one that begins an operand must be the left side of
      // a comparison.
      return compareStrings(process, in, token);
    case kOperatorToken:
      if (token != "-") syntaxError(process, "Expression", token, in);
      // '-2 + 5' reads only the 2 under the sign, leaves the "+" and so comes to 3. A leading "+"
      // is not accepted.
      return -evaluateExpression(process, in, kUnaryMinusTerminator);
    case kIdentifierToken:
      return identifierValue(process, in, token);
    default:
      break;
  }
  if (token != "(") syntaxError(process, "Expression", token, in);
  const double value = evaluateExpression(process, in, kNoTerminator);
  const std::string close = nextToken(in, kind);
  if (close != ")") syntaxError(process, "')'", close, in);
  return value;
}

namespace {

// The value of a variable of owner read by reader's text.
double variableValue(StateTransSem& rules, ProcessIcon* owner, const Variable& variable, const std::string& name,
                     LangText& in, ProcessIcon* reader) {
  // The owner only supplies the variable. The text being read, and so the process named in an
  // error, is the reader's.
  if (variable.is(kEventVariable)) return rules.eventReference(reader, owner->processName(), name, in);
  if (variable.is(kNumberVariable)) return numberOf(variable.value());
  return rules.compareStrings(reader, in, variable.value().chars());
}

}  // namespace

// A name is tried as a variable of the process, then as another process, then as a function. A
// variable or a process called now therefore hides the function.
double StateTransSem::identifierValue(ProcessIcon* process, LangText& in, const std::string& name) {
  const Variable own = lookUp(process, probe(name));
  if (own.entry != nullptr) return variableValue(*this, process, own, name, in, process);
  if (ProcessIcon* other = findProcess(name)) {
    int kind = 0;
    const std::string colons = nextToken(in, kind);
    if (colons != "::") syntaxError(process, "'::'", colons, in);
    const std::string attribute = nextToken(in, kind);
    if (kind != kIdentifierToken) syntaxError(process, "Identifier", attribute, in);
    const Variable theirs = lookUp(other, probe(attribute));
    if (theirs.entry == nullptr)
      syntaxError(process, std::string("Attribute of the process ") + name, attribute, in);
    return variableValue(*this, other, theirs, attribute, in, process);
  }
  return builtInFunction(process, in, name);
}

double StateTransSem::builtInFunction(ProcessIcon* process, LangText& in, const std::string& name) {
  const bool random = name == "randomL" || name == "randomE" || name == "randomG";
  int kind = 0;
  const std::string open = nextToken(in, kind);
  // Any name that is not a variable or a process reads as a function: one that is none of
  // them either is most likely undeclared.
  if (!isChar(open, '('))
    syntaxError(process, "'('", open, in,
                random || name == "now" ? std::string()
                                        : name + " is neither a variable of " + process->processName().chars() +
                                              ", nor a process, nor a function");
  double value = 0;
  // One pointer stands for all three sources, as they are made and deleted together. Making them
  // here also turns on random intervals for cycle events declared afterwards.
  if (random && uniformRandom_ == nullptr) resetRandomSources();
  if (name == "randomL")
    value = uniformRandom_->next() / kMillion;
  else if (name == "randomE")
    value = expRandom_->next() / kMillion;
  else if (name == "randomG")
    value = gaussRandom_->next() / kMillion;
  else if (name == "now")
    value = simulTime_;
  else
    syntaxError(process->processName(), "function Name", name, "(" + in.rest());
  // The functions take no arguments, so the parentheses must be empty.
  expectToken(process, in, ")", "')'");
  return value;
}

bool StateTransSem::otherProcessNamed(ProcessIcon* process) {
  Iterator it(processCltn_);
  while (Object* ob = it.next())
    if (ob != process && static_cast<ProcessIcon*>(ob)->processName().isEqual(process->processName())) return true;
  return false;
}

// With several processes of one name the first in the collection is found; null when there is
// none.
ProcessIcon* StateTransSem::findProcess(const std::string& name) {
  Iterator it(processCltn_);
  while (Object* ob = it.next()) {
    auto* process = static_cast<ProcessIcon*>(ob);
    if (holds(process->processName(), name)) return process;
  }
  return nullptr;
}

// ---- strings

String StateTransSem::evaluateString(ProcessIcon* process, LangText& in) {
  // Each "+" evaluates the rest one level deeper, so the nesting limit also bounds a sum of
  // strings: a plain assignment can join 200 terms, and one more is refused.
  NestingGuard guard(*this, process, in, depth_);
  String value = stringTerm(process, in);
  int kind = 0;
  const std::string op = nextToken(in, kind);
  if (kind == kOtherToken) {
    in.putBack(op);
    return value;
  }
  if (kind != kOperatorToken) syntaxError(process, "Operator", op, in);
  return joinedString(process, in, value, op);
}

String StateTransSem::compoundString(ProcessIcon* process, LangText& in, const String& current, const std::string& op) {
  NestingGuard guard(*this, process, in, depth_);
  return joinedString(process, in, current, op);
}

String StateTransSem::joinedString(ProcessIcon* process, LangText& in, const String& left, const std::string& op) {
  // Any other operator after a string term is an error, even one that would make sense behind a
  // finished comparison.
  if (op != "+") syntaxError(process, "+ Operator", op, in);
  const String right = evaluateString(process, in);
  // Checked on the two lengths before the joined text is made. A String of exactly kStringLimit
  // characters is still allowed.
  checkStringLength(process, left.length() + right.length());
  return left + right;
}

void StateTransSem::checkStringLength(ProcessIcon* process, size_t length) {
  if (length <= kStringLimit) return;
  runTimeError(process, "A String holds at most " + std::to_string(kStringLimit) + " characters; this one would hold " +
                            std::to_string(length));
}

String StateTransSem::stringTerm(ProcessIcon* process, LangText& in) {
  int kind = 0;
  const std::string token = nextToken(in, kind);
  if (kind == kStringToken) {
    checkStringLength(process, token.size());
    return String(token.c_str());
  }
  if (kind != kIdentifierToken) syntaxError(process, "String", token, in);
  const Variable own = lookUp(process, probe(token));
  if (own.entry != nullptr) {
    // Numbers are not turned into text, so a Number variable in a string expression is an error.
    if (!own.is(kStringVariable)) syntaxError(process, "String", token, in);
    return own.value();
  }
  ProcessIcon* other = findProcess(token);
  if (other == nullptr) syntaxError(process, "String", token, in);
  const std::string colons = nextToken(in, kind);
  if (colons != "::") syntaxError(process, "'::'", colons, in);
  const std::string attribute = nextToken(in, kind);
  if (kind != kIdentifierToken) syntaxError(process, "Identifier", attribute, in);
  const Variable theirs = lookUp(other, probe(attribute));
  // An undeclared attribute has the kind kNoVariable, so this one test covers it as well as a
  // wrong type.
  if (!theirs.is(kStringVariable)) syntaxError(process, "String", token + "::" + attribute, in);
  return theirs.value();
}

// Called when the left string has been read; answers 1 or 0. The right side is a whole string
// expression, which accepts no operator but "+", so a comparison needs parentheses to be combined:
// '(s == "a") & x > 1'.
double StateTransSem::compareStrings(ProcessIcon* process, LangText& in, const std::string& left) {
  int kind = 0;
  const std::string op = nextToken(in, kind);
  const char* compared[] = {"==", "!=", "<", "<=", ">", ">="};
  bool known = false;
  // The kind is tested too, because a string literal could hold the same characters as an
  // operator.
  for (const char* c : compared) known = known || (kind == kOperatorToken && op == c);
  if (!known) syntaxError(process, "String Compare Operator", op, in);
  const String right = evaluateString(process, in);
  // Compares character by character, not as numbers: "10" comes before "9".
  const int order = std::strcmp(left.c_str(), right.chars());
  if (op == "==") return order == 0;
  if (op == "!=") return order != 0;
  if (op == "<") return order < 0;
  if (op == "<=") return order <= 0;
  if (op == ">") return order > 0;
  return order >= 0;
}

// ---- events

double StateTransSem::eventReference(ProcessIcon* process, const String& owner, const std::string& event, LangText& in) {
  // An event reference comes in three forms: 'e' and 'e:2' ask whether it is the current event,
  // while 'e.last' and its like read the statistics of a cycle event.
  const std::string full = std::string(owner.chars()) + "::" + event;
  int kind = 0;
  const std::string token = nextToken(in, kind);
  if (token == ".") {
    Object* found = cycleEvents_.assocAt(probe(full));
    // An event declared without an interval has no cycle event and so no statistics.
    if (found == nil) syntaxError(process, "'.' on non cycle event", full, in);
    const CycleEvent& cycle = *static_cast<CycleEvent*>(found);
    const std::string attribute = nextToken(in, kind);
    if (kind != kIdentifierToken) syntaxError(process, "event attribute", attribute, in);
    // This is the average of the intervals used so far, not the mean that was declared; the two
    // are equal until the first occurrence.
    if (attribute == "mean") return cycle.average();
    if (attribute == "min") return cycle.min();
    if (attribute == "max") return cycle.max();
    if (attribute == "last") return cycle.last();
    if (attribute == "counter") return cycle.counter();
    syntaxError(process, "event attribute (mean,min,max,last,counter)", attribute, in);
  }
  if (token == ":") {
    // The scale must be a number but has no bearing on the value answered here.
    const std::string scale = nextToken(in, kind);
    if (kind != kNumberToken) syntaxError(process, "event scale value", scale, in);
  } else {
    in.putBack(token);
  }
  // The full names are compared, so events of the same name in two processes are told apart.
  return holds(currentEvent_, full) ? 1 : 0;
}

// The old sources go first, then all three start from the same fixed seed. Cycle events hold
// generators of their own and are not affected.
void StateTransSem::resetRandomSources() {
  deleteRandomSources();
  uniformRandom_ = new RandomLinear(0, static_cast<int>(kMillion), kRandomSeed);
  expRandom_ = new RandomExp(static_cast<int>(kMillion), kRandomSeed);
  gaussRandom_ = new RandomGauss(0, static_cast<int>(kMillion), kRandomSeed);
}

void StateTransSem::deleteRandomSources() {
  delete uniformRandom_;
  delete expRandom_;
  delete gaussRandom_;
  // The pointers must become null, as builtInFunction and declareCycleEvent test them to learn
  // whether the sources exist.
  uniformRandom_ = nullptr;
  expRandom_ = nullptr;
  gaussRandom_ = nullptr;
}

// ---- For the scheduler, which reads the rules without evaluating them.

std::vector<std::pair<std::string, int>> StateTransSem::tokens(const String& text) {
  std::vector<std::pair<std::string, int>> out;
  LangText in{text.chars()};
  // Tokens come out in the order of the text with their kinds, and an empty text gives an empty
  // list. Comments are not dropped as in executeActions: their slashes arrive as tokens, so a
  // caller has to pass over them itself.
  while (!in.empty()) {
    int kind = 0;
    std::string token = nextToken(in, kind);
    out.emplace_back(std::move(token), kind);
  }
  return out;
}
