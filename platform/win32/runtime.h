// Windows-only run-time calls mapped onto Linux: the structured-exception translator.
#pragma once

#include "platform/win32/types.h"

// Exception codes of hardware faults, as the platform documents them.
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  void* ContextRecord;
};

// Set by this layer in ExceptionFlags when the fault cannot be left by throwing: a stack overflow
// (the handlers that would catch it have no stack left to run on), or a fault at an instruction
// outside the program's own code (the C library, the sanitizer run time), which has no unwinding
// information for a throw from that point. The translator must then end the program itself.
#define EXCEPTION_CANNOT_UNWIND 0x10000000u

// Called on the faulting thread, inside the signal handler, with the fault's exception code.
// A translator normally throws a C++ exception; the code that faulted must then be built with
// -fnon-call-exceptions so that the throw can unwind through it. The handler runs on an
// alternate signal stack, so that a stack overflow is reported too.
typedef void (*_se_translator_function)(unsigned int code, EXCEPTION_POINTERS* info);

// Installs the translator for hardware faults (SIGSEGV, SIGFPE, SIGILL, SIGBUS raised by the
// processor) and returns the one installed before. Null removes it and restores the signal
// dispositions that were in place when the first translator was installed. A signal sent by a
// process (kill, raise) is not a fault: it goes to that earlier disposition.
_se_translator_function _set_se_translator(_se_translator_function translator);

// The exception code that a fault signal maps to (0 when the signal is not a fault).
unsigned int faultExceptionCode(int signalNumber, int signalCode);

// The message loop calls this hook before each retrieval (GetMessageA, PeekMessageA, WaitMessage):
// work that a signal handler could only note down is taken up there, where throwing is safe.
// Answers the hook set before; null removes it.
typedef void (*MessageLoopSafePoint)();
MessageLoopSafePoint setMessageLoopSafePoint(MessageLoopSafePoint hook);
// Runs the hook when one is set; the message loop's side.
void reachMessageLoopSafePoint();

// Suspends the program for the given milliseconds.
void Sleep(DWORD milliseconds);
