// The function tracer: "Begin" and "End" lines, indented by nesting depth, for the functions
// chosen by the trace options and the list file "qortrace".
#pragma once

#include <iosfwd>

class Object;
class String;

struct FunctionTracer {
  // Decides once whether this function is traced and writes its Begin line.
  explicit FunctionTracer(const char* name);
  // A tracer with a fixed level that writes nothing on creation.
  FunctionTracer(int level, const char* name);
  ~FunctionTracer();
  FunctionTracer(const FunctionTracer&) = delete;
  FunctionTracer& operator=(const FunctionTracer&) = delete;

  // Sets the level (unless off) and starts a text line when it reaches the threshold.
  FunctionTracer& level(int n = 0);
  FunctionTracer& indentMoreThenWrite();
  FunctionTracer& writeThenIndentMore();
  FunctionTracer& indentLessThenWrite();
  FunctionTracer& writeThenIndentLess();
  void message(const char* text);

  FunctionTracer& operator<<(char c);
  FunctionTracer& operator<<(unsigned char c);
  FunctionTracer& operator<<(int n);
  FunctionTracer& operator<<(unsigned n);
  FunctionTracer& operator<<(long n);
  FunctionTracer& operator<<(unsigned long n);
  FunctionTracer& operator<<(double x);
  FunctionTracer& operator<<(const char* text);
  FunctionTracer& operator<<(const String& text);
  FunctionTracer& operator<<(const Object& ob);
  FunctionTracer& operator<<(std::ostream& (*manipulator)(std::ostream&));

  int level_;
  const char* name_;

 private:
  bool writes() const;
};

// The Message line whenever tracing is not off.
void traceMessage(const char* text);
void setTraceStream(std::ostream* stream);
// Reads the trace options and the list file; library start-up calls it.
void traceStart();
// Turns tracing off; library exit calls it.
void traceStop();
// Frees the function list ("-deleteGlobals").
void deleteTraceList();

// Trace state, for the library's own use and for tests.
int traceThreshold();
int traceAllFunctions();
int traceDepth();

typedef void (*TraceHook)(std::ostream* stream, const char* name);
void setTraceHooks(TraceHook begin, TraceHook end);
