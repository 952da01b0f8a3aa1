// Actions prepared once from their text: the interpreter's parse of assignments replayed on its tokens
// into steps, which a firing then evaluates on the process's value texts.
#include "statetra/stprepared.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "statetra/numbertext.h"
#include "statetra/prefetch.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "zun/dictionary.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"

namespace {

// The interpreter's: a text nested deeper is its error, left to it.
const int kNestingLimit = 200;
const double kWholeLimit = 9007199254740992.0;  // 2^53
const size_t kMostNames = 65535;
// How deep an expression's values may stack on a run's own stack.
const size_t kLocalStack = 32;

// The operators prepared here, each with what it does to its operands; the logical ones and the
// conditional skip operands unevaluated, and are left to the interpreter with every other text.
struct Named {
  const char* text;
  double (*apply)(double left, double right);
};

const Named kOperators[] = {{"==", [](double l, double r) -> double { return l == r; }},
                            {"!=", [](double l, double r) -> double { return l != r; }},
                            {">=", [](double l, double r) -> double { return l >= r; }},
                            {"<=", [](double l, double r) -> double { return l <= r; }},
                            {">", [](double l, double r) -> double { return l > r; }},
                            {"<", [](double l, double r) -> double { return l < r; }},
                            {"+", [](double l, double r) { return l + r; }},
                            {"-", [](double l, double r) { return l - r; }},
                            {"*", [](double l, double r) { return l * r; }},
                            {"/", [](double l, double r) { return l / r; }}};

const Named* arithmeticNamed(const std::string& token) {
  for (const Named& named : kOperators)
    if (token == named.text) return &named;
  return nullptr;
}

bool isNumberType(const String& type) { return type.length() == 6 && std::memcmp(type.chars(), "Number", 6) == 0; }

}  // namespace

// Reads the tokens as the interpreter reads the text, in the same order and with the same lookahead;
// wherever the interpreter would raise an error, take another path or write to the console, the text is
// not prepared.
class PreparedActions::Compiler {
 public:
  Compiler(PreparedActions& into, std::vector<std::pair<std::string, int>> tokens)
      : into_(into), tokens_(std::move(tokens)) {}

  bool statements() {
    while (at_ < tokens_.size()) {
      depth_ = 0;
      const auto first = next();
      if (first.second != StateTransSem::kIdentifierToken) return false;
      const auto op = next();
      if (op.second != StateTransSem::kOperatorToken) return false;
      const bool compound = op.first.size() == 2 && op.first[1] == '=' && op.first != "==";
      if (!compound && op.first != "=") return false;
      unsigned short target = 0;
      if (!nameIndex(first.first, target)) return false;
      std::vector<Step>& steps = into_.steps_;
      const bool read = compound ? compoundExpression(first.first, op.first.substr(0, 1), steps)
                                 : expression(-1, steps);
      if (!read || next().first != ";") return false;
      steps.push_back({kAssign, target, nullptr, 0});
    }
    return true;
  }

 private:
  std::pair<std::string, int> next() {
    if (at_ >= tokens_.size()) return {std::string(), StateTransSem::kOtherToken};
    return tokens_[at_++];
  }
  const std::pair<std::string, int>& peek() {
    static const std::pair<std::string, int> kEnd{std::string(), StateTransSem::kOtherToken};
    return at_ < tokens_.size() ? tokens_[at_] : kEnd;
  }

  // More names than a step can index are left to the interpreter.
  bool nameIndex(const std::string& name, unsigned short& index) {
    const auto found = indexOf_.find(name);
    if (found != indexOf_.end()) {
      index = found->second;
      return true;
    }
    std::vector<String>& names = into_.names_;
    if (names.size() > kMostNames) return false;
    index = static_cast<unsigned short>(names.size());
    names.emplace_back(name.c_str());
    indexOf_.emplace(name, index);
    return true;
  }

  // limit: the priority of the operator whose right operand this is, -1 for none.
  bool expression(int limit, std::vector<Step>& steps) {
    if (++depth_ > kNestingLimit) return false;
    return primary(steps) && operators(limit, steps);
  }

  // The compound assignment reads as if the name and the operator stood in front of the rest.
  bool compoundExpression(const std::string& name, const std::string& op, std::vector<Step>& steps) {
    if (++depth_ > kNestingLimit) return false;
    unsigned short index = 0;
    if (!nameIndex(name, index)) return false;
    steps.push_back({kVariable, index, nullptr, 0});
    const Named* named = arithmeticNamed(op);
    return named != nullptr && operand(*named, StateTransSem::operatorPriority(op), steps) && operators(-1, steps);
  }

  // The operators after an operand, each with its right operand, up to one whose priority is not
  // above limit; ends the operand's nesting.
  bool operators(int limit, std::vector<Step>& steps) {
    for (;;) {
      const auto& op = peek();
      if (op.second == StateTransSem::kOtherToken) break;
      if (op.second != StateTransSem::kOperatorToken) return false;
      const Named* named = arithmeticNamed(op.first);
      if (named == nullptr) return false;
      const int priority = StateTransSem::operatorPriority(op.first);
      if (limit >= 0 && priority <= limit) break;
      ++at_;
      if (!operand(*named, priority, steps)) return false;
    }
    --depth_;
    return true;
  }

  bool operand(const Named& named, int priority, std::vector<Step>& steps) {
    if (!expression(priority, steps)) return false;
    steps.push_back({kBinary, 0, named.apply, 0});
    return true;
  }

  bool primary(std::vector<Step>& steps) {
    const auto token = next();
    switch (token.second) {
      case StateTransSem::kNumberToken:
        steps.push_back({kConstant, 0, nullptr, numbertext::read(token.first.c_str())});
        return true;
      case StateTransSem::kIdentifierToken: {
        unsigned short index = 0;
        if (!nameIndex(token.first, index)) return false;
        steps.push_back({kVariable, index, nullptr, 0});
        return true;
      }
      case StateTransSem::kOperatorToken:
        if (token.first != "-" || !expression(StateTransSem::operatorPriority("-U"), steps)) return false;
        steps.push_back({kNegate, 0, nullptr, 0});
        return true;
      default:
        break;
    }
    return token.first == "(" && expression(-1, steps) && next().first == ")";
  }

  PreparedActions& into_;
  std::vector<std::pair<std::string, int>> tokens_;
  std::unordered_map<std::string, unsigned short> indexOf_;
  size_t at_ = 0;
  int depth_ = 0;
};

bool PreparedActions::preparedFrom(const String& text) const {
  return prepared_ && text.length() == text_.size() && std::memcmp(text.chars(), text_.data(), text_.size()) == 0;
}

void PreparedActions::prepare(const String& text) {
  text_.assign(text.chars(), text.length());
  prepared_ = true;
  steps_.clear();
  names_.clear();
  resolvedFor_ = nullptr;
  Compiler compiler(*this, StateTransSem::tokens(text));
  runnable_ = compiler.statements();
  stackNeeded_ = 0;
  size_t height = 0;
  for (const Step& step : steps_) {
    if (step.code == kConstant || step.code == kVariable) ++height;
    if (step.code == kBinary || step.code == kAssign) --height;
    if (height > stackNeeded_) stackNeeded_ = height;
  }
  stack_.assign(stackNeeded_, 0);
  bindings_.assign(names_.size(), Binding());
}

// Every name must be a Number variable of the process, as the interpreter would find it.
bool PreparedActions::resolve(ProcessIcon* process) {
  for (Binding& binding : bindings_) binding.value = nullptr;
  for (size_t i = 0; i < names_.size(); ++i) {
    Object* outer = process->variables().assocAt(names_[i]);
    if (outer == nil) return false;
    auto* variable = static_cast<Assoc*>(static_cast<Assoc*>(outer)->value());
    if (!isNumberType(*static_cast<String*>(variable->key()))) return false;
    bindings_[i].value = static_cast<String*>(variable->value());
  }
  return true;
}

void PreparedActions::prefetchRun(int depth) const {
  if (depth == 0) {
    prefetch::lines(steps_.data(), steps_.size() * sizeof(Step));
    prefetch::lines(bindings_.data(), bindings_.size() * sizeof(Binding));
    return;
  }
  for (const Binding& binding : bindings_) {
    __builtin_prefetch(binding.value);
    __builtin_prefetch(binding.chars);
  }
}

double PreparedActions::valueOf(unsigned short name) {
  Binding& binding = bindings_[name];
  const String& text = *binding.value;
  binding.chars = text.chars();
  const Known& known = binding.known;
  if (known.length != 0 && known.length == text.length() && std::memcmp(known.text, text.chars(), known.length) == 0)
    return known.value;
  const double value = numbertext::read(text.chars());
  remember(name, text.chars(), text.length(), value);
  return value;
}

void PreparedActions::remember(unsigned short name, const char* text, size_t length, double value) {
  Known& known = bindings_[name].known;
  known.length = 0;
  if (length == 0 || length > sizeof known.text) return;
  std::memcpy(known.text, text, length);
  known.length = static_cast<unsigned char>(length);
  known.value = value;
}

bool PreparedActions::run(ProcessIcon* process) {
  if (!runnable_) return false;
  if (process != resolvedFor_ || ProcessIcon::variableSets() != resolvedAt_ ||
      ProcessIcon::hearingChanges() != heardAt_) {
    resolvedFor_ = process;
    resolvedAt_ = ProcessIcon::variableSets();
    heardAt_ = ProcessIcon::hearingChanges();
    // A listener may change anything between two statements: the interpreter runs them then.
    resolvedFits_ = !process->variablesHeard() && resolve(process);
  }
  if (!resolvedFits_) return false;
  double local[kLocalStack];
  double* const bottom = stackNeeded_ <= kLocalStack ? local : stack_.data();
  double* top = bottom;
  char text[numbertext::kRoom];
  for (const Step& step : steps_) {
    switch (step.code) {
      case kConstant:
        *top++ = step.constant;
        break;
      case kVariable:
        *top++ = valueOf(step.name);
        break;
      case kNegate:
        top[-1] = -top[-1];
        break;
      case kBinary:
        --top;
        top[-1] = step.apply(top[-1], top[0]);
        break;
      case kAssign: {
        const double value = *--top;
        const size_t length = numbertext::format(value, text);
        Binding& binding = bindings_[step.name];
        *binding.value = text;
        binding.chars = binding.value->chars();
        // A whole number below 2^53 is written exactly, so its text reads back as the number itself.
        if (std::fabs(value) < kWholeLimit && std::trunc(value) == value) remember(step.name, text, length, value);
        break;
      }
    }
  }
  return true;
}
