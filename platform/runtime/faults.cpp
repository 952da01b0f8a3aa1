// Hardware faults delivered as signals, handed to the structured-exception translator.
#include "platform/win32/runtime.h"

#include <signal.h>
#include <ucontext.h>

#include <csignal>
#include <cstdint>
#include <cstring>

// The bounds of the program's own machine code, set by the linker.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace {

// A signal's place in this list is also its place in previousActions.
const int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS};
constexpr int kFaultSignalCount = sizeof(kFaultSignals) / sizeof(kFaultSignals[0]);

// Null while no translator is set; onFaultSignal then passes faults on to the earlier handlers.
_se_translator_function currentTranslator = nullptr;
struct sigaction previousActions[kFaultSignalCount];
// Keeps a change from one translator to another from installing again, which would save
// onFaultSignal as its own previous action.
bool handlersInstalled = false;

// The handlers run here: a fault caused by a stack overflow has no stack of its own left.
constexpr size_t kAlternateStackSize = 64 * 1024;
alignas(16) char alternateStack[kAlternateStackSize];

// A fault this close to the stack pointer is the stack running into its guard.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

// onFaultSignal is installed just for the listed signals, so forwardToPrevious gets a valid index
// from here.
int indexOfSignal(int sig) {
  for (int i = 0; i < kFaultSignalCount; ++i)
    if (kFaultSignals[i] == sig) return i;
  return -1;
}

// A signal that a process sent goes to whatever handled it before the translator came.
void forwardToPrevious(int sig, siginfo_t* info, void* context) {
  const struct sigaction& previous = previousActions[indexOfSignal(sig)];
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    return;
  }
  if (previous.sa_handler == SIG_IGN) return;
  // The default action can't be called, so it is put back and the signal raised again. SA_NODEFER
  // leaves the signal unblocked, so it takes effect at once and ends the process.
  if (previous.sa_handler == SIG_DFL) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  previous.sa_handler(sig);
}

uintptr_t stackPointerOf(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machine.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machine.sp);
#else
#error "the stack pointer of a signal context is not known for this processor"
#endif
}

uintptr_t instructionPointerOf(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machine.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machine.pc);
#endif
}

// Accepts a fault up to 64 KB on either side of the stack pointer: an address 32 KB below it
// counts, one 100 KB below does not. Adding the reach to the address, rather than subtracting from
// the stack pointer, keeps the lower bound from wrapping.
bool isStackOverflow(int sig, const siginfo_t* info, const void* context) {
  if (sig != SIGSEGV) return false;
  const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
  const uintptr_t sp = stackPointerOf(context);
  return address + kStackOverflowReach >= sp && address <= sp + kStackOverflowReach;
}

// The code of shared libraries lies outside these bounds, so a fault inside a library call gives
// false.
bool isInProgramCode(const void* context) {
  const uintptr_t pc = instructionPointerOf(context);
  return pc >= reinterpret_cast<uintptr_t>(__executable_start) && pc < reinterpret_cast<uintptr_t>(etext);
}

// Tells faults from sent signals, then describes the fault to the translator. A positive si_code
// comes from the kernel, while kill and raise give zero or less. If the translator returns instead
// of throwing, the handler returns too and the faulting instruction runs again.
void onFaultSignal(int sig, siginfo_t* info, void* context) {
  unsigned code = (info && info->si_code > 0) ? faultExceptionCode(sig, info->si_code) : 0;
  if (code == 0 || currentTranslator == nullptr) {
    forwardToPrevious(sig, info, context);
    return;
  }
  DWORD flags = 0;
  // Tested before the code bounds because an overflow also replaces the exception code, wherever
  // the instruction lies.
  if (isStackOverflow(sig, info, context)) {
    code = EXCEPTION_STACK_OVERFLOW;
    flags = EXCEPTION_CANNOT_UNWIND;
  } else if (!isInProgramCode(context)) {
    // The exception code stays as it is; the flag tells the translator that the fault came from
    // outside the program's own code.
    flags = EXCEPTION_CANNOT_UNWIND;
  }
  // The record and the pointers to it live on the handler's stack, so they are good only during
  // the translator's call.
  EXCEPTION_RECORD record{code, flags, nullptr, info->si_addr};
  EXCEPTION_POINTERS pointers{&record, context};
  currentTranslator(code, &pointers);
}

// Keeps an alternate stack that someone else (a sanitizer run time) set up already.
void ensureAlternateStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = kAlternateStackSize;
  sigaltstack(&stack, nullptr);
}

// The alternate stack comes first, because SA_ONSTACK has an effect only where one is set. Each
// earlier action is saved as it is replaced, for forwardToPrevious and restoreHandlers.
void installHandlers() {
  ensureAlternateStack();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = onFaultSignal;
  // SA_NODEFER: the translator leaves the handler by throwing, so the signal must not stay
  // blocked afterwards.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &action, &previousActions[i]);
  handlersInstalled = true;
}

void restoreHandlers() {
  for (int i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &previousActions[i], nullptr);
  handlersInstalled = false;
}

}  // namespace

// The signal is looked at first because si_code numbers are reused between signals: on Linux, 1 is
// FPE_INTDIV for SIGFPE but BUS_ADRALN for SIGBUS.
unsigned int faultExceptionCode(int sig, int code) {
  switch (sig) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
      return (code == ILL_PRVOPC || code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                        : EXCEPTION_ILLEGAL_INSTRUCTION;
    // Zero makes onFaultSignal hand the signal to its previous handler.
    default: return 0;
  }
}

_se_translator_function _set_se_translator(_se_translator_function translator) {
  _se_translator_function previous = currentTranslator;
  // Stored before the handlers change: a fault just after installing finds its translator, and one
  // just before restoring finds null and is forwarded.
  currentTranslator = translator;
  if (translator && !handlersInstalled) installHandlers();
  if (!translator && handlersInstalled) restoreHandlers();
  return previous;
}
