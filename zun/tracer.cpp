// The function tracer's state, its start-up from options and the list file, and its lines.
#include "zun/tracer.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/library.h"
#include "zun/object.h"
#include "zun/str.h"

namespace {

constexpr int kOff = 0x7FFFFFFF;
constexpr int kNotSet = 0x7FFFFFFE;
const char* const kListFile = "qortrace";

int threshold = kOff;
std::ostream* traceStream = &std::cout;
std::ofstream* traceFile = nullptr;
// Names and patterns; kept sorted so that the list file is rewritten in name order.
std::set<std::string>* functionList = nullptr;
bool allFunctions = false;
bool dumpTrace = false;
int depth = 0;
std::string indentation;
TraceHook beginHook = nullptr;
TraceHook endHook = nullptr;
MutexHandle tracerMutex = 0;

const char* const kBlanks = " \t\n\v\f\r";

std::string trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

bool listed(const std::string& entry) { return functionList && functionList->count(entry) != 0; }

// The name itself, "Class::*" for its class, or "*:" and what follows its first ":".
bool matched(const char* name) {
  const std::string n(name);
  if (listed(n)) return true;
  const size_t colon = n.find(':');
  if (colon == std::string::npos) return false;
  return listed(n.substr(0, colon) + "::*") || listed("*:" + n.substr(colon + 1));
}

void readDirective(const std::string& text) {
  const size_t start = text.find_first_not_of("/# \t");
  if (start == std::string::npos) return;
  const std::string rest = text.substr(start);
  const size_t end = rest.find_first_of(" \t");
  std::string word = rest.substr(0, end);
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  if (word == "level" || word == "tracelevel") {
    if (threshold == kNotSet) threshold = end == std::string::npos ? 0 : std::atoi(rest.c_str() + end);
  } else if (word == "allfunction" || word == "allfunctions" || word == "disabled" || word == "disable") {
    allFunctions = true;
  }
}

void readListFile(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.empty()) continue;
    if (line[0] != '#' && line[0] != '/') functionList->insert(line);
    readDirective(line);
  }
}

// The list file is looked for in whatever folder the program starts in, a shared one too, where
// another user's pipe under its name would hold the open for ever, and their link would lead the
// writing elsewhere: only a regular file under the name itself is written, and the open never
// waits. A descriptor, or -1.
int openListFile(int flags) {
  const int fd = ::open(kListFile, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  struct stat status;
  if (fd < 0 || (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))) return fd;
  ::close(fd);
  return -1;
}

// The list names functions of this program and a few directives: a file far larger was put in
// the start folder to take the program's memory and time.
constexpr size_t kMostListBytes = 1 << 20;

// Reads the list file when there is one; false when there is none, or it is refused as too large.
bool readListFile() {
  std::string text;
  const SmallFileRead read = readSmallFile(kListFile, kMostListBytes, text);
  if (read == SmallFileRead::TooLarge)
    std::cerr << largerThanAny(String(kListFile), "list of traced functions", kMostListBytes).chars() << std::endl;
  if (read != SmallFileRead::Read) return false;
  std::istringstream in(text);
  readListFile(in);
  return true;
}

void rewriteListFile() {
  const int fd = openListFile(O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return;
  __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out);
  std::ostream out(&buffer);
  for (const std::string& entry : *functionList) out << entry << "\n";
}

void writeLine(const char* kind, const char* name) {
  *traceStream << depth << " QorTRACE, " << kind << indentation << name << std::endl;
}

void growIndentation() {
  if (threshold != kOff) indentation += "  ";
}

void shrinkIndentation() {
  if (threshold == kOff) return;
  if (indentation.size() < 3)
    indentation.clear();
  else
    indentation.erase(0, 2);
}

}  // namespace

int traceThreshold() { return threshold; }
int traceAllFunctions() { return allFunctions; }
int traceDepth() { return depth; }

void setTraceHooks(TraceHook begin, TraceHook end) {
  beginHook = begin;
  endHook = end;
}

void setTraceStream(std::ostream* stream) { traceStream = stream; }

void traceStart() {
  String fileName;
  if (getOption("-traceFile", fileName)) {
    auto* file = new std::ofstream(fileName.chars());
    if (*file) {
      delete traceFile;
      traceFile = file;
      traceStream = file;
    } else {
      delete file;
    }
  }
  if (!functionList) functionList = new std::set<std::string>();
  allFunctions = false;
  threshold = kNotSet;
  String level;
  if (hasOption("-traceOff"))
    threshold = kOff;
  else if (getOption("-traceLevel", level))
    threshold = static_cast<int>(std::atof(level.chars()));
  else if (hasOption("-traceOn"))
    threshold = -1;

  if (threshold == kOff || threshold == -1) {
    allFunctions = true;
  } else if (readListFile()) {
    if (threshold == kNotSet) threshold = (!functionList->empty() || allFunctions) ? 0 : kOff;
  } else {
    allFunctions = true;
    if (threshold == kNotSet) threshold = 0;
  }
  dumpTrace = hasOption("-dumpTrace");
}

void traceStop() { threshold = kOff; }

void deleteTraceList() {
  delete functionList;
  functionList = nullptr;
  delete traceFile;
  traceFile = nullptr;
  traceStream = &std::cout;
}

FunctionTracer::FunctionTracer(const char* name) : level_(-1), name_(name) {
  if (threshold == kOff) return;
  const bool traced = threshold == -1 || (allFunctions ? !matched(name) : matched(name));
  level_ = traced ? 0 : -1;
  if (!writes() || inErrorState()) return;
  lockMutex(tracerMutex);
  if (beginHook) {
    beginHook(traceStream, name_);
  } else {
    writeLine("Begin  ", name_);
    indentation += "  ";
    ++depth;
  }
  unlockMutex(tracerMutex);
  if (dumpTrace && !matched(name_)) {
    functionList->insert(name_);
    rewriteListFile();
  }
}

FunctionTracer::FunctionTracer(int level, const char* name) : level_(level), name_(name) {}

FunctionTracer::~FunctionTracer() {
  if (level_ > 0) level_ = 0;
  if (!writes() || inErrorState()) return;
  lockMutex(tracerMutex);
  if (endHook) {
    endHook(traceStream, name_);
  } else {
    --depth;
    shrinkIndentation();
    writeLine("End    ", name_);
  }
  unlockMutex(tracerMutex);
}

// A tracer that is off (level -1) never writes, not even when every function is traced.
bool FunctionTracer::writes() const { return level_ >= 0 && level_ >= threshold; }

FunctionTracer& FunctionTracer::level(int n) {
  if (level_ < 0) return *this;
  level_ = std::min(n, kNotSet);
  if (writes()) *traceStream << indentation;
  return *this;
}

FunctionTracer& FunctionTracer::indentMoreThenWrite() {
  growIndentation();
  if (writes()) *traceStream << indentation;
  return *this;
}
FunctionTracer& FunctionTracer::writeThenIndentMore() {
  if (writes()) *traceStream << indentation;
  growIndentation();
  return *this;
}
FunctionTracer& FunctionTracer::indentLessThenWrite() {
  shrinkIndentation();
  if (writes()) *traceStream << indentation;
  return *this;
}
FunctionTracer& FunctionTracer::writeThenIndentLess() {
  if (writes()) *traceStream << indentation;
  shrinkIndentation();
  return *this;
}

void FunctionTracer::message(const char* text) {
  if (writes()) *traceStream << depth << " QorTRACE, " << text << std::endl;
}

void traceMessage(const char* text) {
  if (threshold != kOff) *traceStream << depth << " QorTRACE, " << text << std::endl;
}

#define QOR_TRACE_OUTPUT(Type)                             \
  FunctionTracer& FunctionTracer::operator<<(Type value) { \
    if (writes()) *traceStream << value;                   \
    return *this;                                          \
  }
QOR_TRACE_OUTPUT(char)
QOR_TRACE_OUTPUT(unsigned char)
QOR_TRACE_OUTPUT(int)
QOR_TRACE_OUTPUT(unsigned)
QOR_TRACE_OUTPUT(long)
QOR_TRACE_OUTPUT(unsigned long)
QOR_TRACE_OUTPUT(double)
QOR_TRACE_OUTPUT(const char*)
QOR_TRACE_OUTPUT(const Object&)
#undef QOR_TRACE_OUTPUT

FunctionTracer& FunctionTracer::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
  if (writes()) *traceStream << manipulator;
  return *this;
}

FunctionTracer& FunctionTracer::operator<<(const String& text) {
  if (writes()) *traceStream << text.chars();
  return *this;
}
