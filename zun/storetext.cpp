// Text records: ":Name.signature{fields}", "#n{fields}" and "@n ", and their reading.
#include "zun/storetext.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/qorexcep.h"
#include "zun/textprint.h"
#include "zun/textscan.h"

namespace {

String* lastError() {
  static String* text = new String();
  return text;
}

// Up to 30 characters of what follows, for the read error messages. A stream that can go back is
// left at the fault, so that its reader's caller can say where in a file the fault lies.
std::string followingText(std::istream& in, bool lineOnly) {
  const std::streampos fault = in.tellg();
  std::string text;
  char c;
  while (text.size() < 30 && in.get(c)) {
    if (lineOnly && c == '\n') break;
    text += c;
  }
  if (fault != std::streampos(-1)) {
    in.clear();
    in.seekg(fault);
  }
  return text;
}

[[noreturn]] void syntaxError(std::istream& in, const char* expected) {
  const std::string rest = followingText(in, true);
  ExceptionAction(RDSYNERR, ERROR_SEVERITY, expected, rest.c_str());
  std::abort();  // reached only past a fatal escalation
}

void reportWrongClass(char form, const char* expected, const char* found) {
  std::cout << "case '" << form << "': \"" << expected << "\", \"" << found << "\"" << std::endl;
  ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, expected, found);
}

bool differs(const char* expected, const char* name) { return std::strcmp(expected, name) != 0; }

const Class* readNewClass(std::istream& in) {
  char name[256];
  in.get(name, sizeof name, '.');
  checkReadState(in);
  expectCharacter(in, '.', ".");
  unsigned long signature = 0;
  scanInteger(in, signature);
  checkReadState(in);
  expectCharacter(in, '{', "{");
  Class* cls = findClass(name);
  if (!cls) ExceptionAction(RDUNKCLASS, ERROR_SEVERITY, name);
  if (!cls->checkSignature(static_cast<unsigned>(signature)))
    ExceptionAction(RDVERSERR, ERROR_SEVERITY, name, static_cast<unsigned long>(cls->signature()), signature);
  ReadTables::current()->classes.push_back(cls);
  return cls;
}

Object* readReference(std::istream& in, const char* expected, Object* into) {
  long n = 0;
  scanInteger(in, n);
  checkReadState(in);
  Object* ob = ReadTables::current()->objectAt(n);
  if (into != nil) ExceptionAction(RDREFERR, ERROR_SEVERITY, ob->className(), static_cast<int>(n));
  if (*expected && differs(expected, ob->className())) reportWrongClass('@', expected, ob->className());
  return ob;
}

Object* readRecord(std::istream& in, const char* expected, Object* into) {
  char form = 0;
  scanCharacter(in, form);
  checkReadState(in);
  if (form == '@') return readReference(in, expected, into);
  const Class* cls = nullptr;
  if (form == '#') {
    long n = 0;
    scanInteger(in, n);
    checkReadState(in);
    expectCharacter(in, '{', "{");
    cls = ReadTables::current()->classAt(n);
  } else if (form == ':') {
    cls = readNewClass(in);
  } else {
    in.putback(form);
    syntaxError(in, ":, # or @");
  }
  if ((*expected || into != nil) && differs(expected, cls->name())) reportWrongClass(form, expected, cls->name());
  Object* ob = buildReadObject(cls, into, [&](Object* where) { cls->readFrom(in, where); });
  expectCharacter(in, '}', "}");
  return ob;
}

Object* tryReading(String& error, const std::function<Object*()>& read) {
  lockLibrary();
  Object* result = nil;
  try {
    result = read();
    *lastError() = "";
  } catch (QorException* e) {
    // A signal is not a damaged input: it goes on to end the program.
    if (signalErrorRaised()) {
      clearReadTables();
      unlockLibrary();
      throw;
    }
    *lastError() = e->text();
    delete e;
    clearReadTables();
    result = nil;
  }
  unlockLibrary();
  error = *lastError();
  return result;
}

}  // namespace

void Object::storeText(std::ostream& out) const {
  withStoreTables([&] {
    const int number = StoreTables::current()->numberOf(this);
    if (number >= 0) {
      printText(out, "@");
      printNumber(out, number);
      printText(out, " ");
      return;
    }
    storer(out);
    printText(out, "}\n");
  });
}

void Object::storer(std::ostream& out) const {
  StoreTables* tables = StoreTables::current();
  tables->enter(this);
  bool isNew = false;
  const int number = tables->classNumber(isA(), isNew);
  if (isNew) {
    printText(out, ":");
    printText(out, className());
    printText(out, ".");
    printNumber(out, static_cast<unsigned long>(classSignature()));
    printText(out, "{");
    return;
  }
  printText(out, "#");
  printNumber(out, number);
  printText(out, "{");
}

void storeText(std::ostream& out, const Object& ob) { ob.storeText(out); }

int storeObject(std::ostream& out, const Object& ob) {
  lockLibrary();
  try {
    ob.storeText(out);
  } catch (...) {
    unlockLibrary();
    throw;
  }
  out.flush();
  unlockLibrary();
  return static_cast<bool>(out);
}

unsigned readStoredSize(std::istream& in) {
  long long size = 0;
  scanInteger(in, size);
  checkReadState(in);
  if (size < 0 || size > 0x7FFFFFFF) {
    const std::string text = std::to_string(size);
    ExceptionAction(RDSYNERR, ERROR_SEVERITY, "a size", text.c_str());
  }
  return static_cast<unsigned>(size);
}

void checkReadState(std::istream& in) {
  if (in.good()) return;
  if (in.eof()) ExceptionAction(RDEOF, ERROR_SEVERITY);
  in.clear();
  const std::string rest = followingText(in, false);
  ExceptionAction(RDFAIL, ERROR_SEVERITY, rest.c_str());
}

void expectCharacter(std::istream& in, char expected, const char* expectedText) {
  char c = 0;
  scanCharacter(in, c);
  checkReadState(in);
  if (c == expected) return;
  in.putback(c);
  syntaxError(in, expectedText);
}

Object* readText(std::istream& in, const char* expectedClass, Object* into) {
  // As formatted input does, a tied stream is flushed first: a prompt shows before the read.
  if (std::ostream* tied = in.tie()) tied->flush();
  if (!skipSpace(in)) {
    // An empty stream holds the nil object; inside a record the end comes too early.
    if (ReadTables::current()) ExceptionAction(RDEOF, ERROR_SEVERITY);
    in.clear(in.rdstate() & ~std::ios::failbit);
    return nil;
  }
  return withReadTables([&] { return readRecord(in, expectedClass ? expectedClass : "", into ? into : nil); });
}

Object* readText(std::istream& in, const Class& cls) { return readText(in, cls.name(), nil); }
Object* readText(std::istream& in, Object& into) { return readText(in, into.className(), &into); }

Object* tryReadText(String& error, std::istream& in, const char* expectedClass, Object* into) {
  return tryReading(error, [&] { return readText(in, expectedClass, into); });
}

Object* tryReadText(String& error, std::istream& in, const Class& cls, Object* into) {
  return tryReadText(error, in, cls.name(), into);
}

Object* tryReadText(String& error, const char* buffer, int length, const char* expectedClass, Object* into) {
  std::istringstream in(std::string(buffer, static_cast<size_t>(length < 0 ? 0 : length)));
  return tryReadText(error, in, expectedClass, into);
}

Object* tryReadText(String& error, const char* text, const char* expectedClass, Object* into) {
  return tryReadText(error, text, static_cast<int>(std::strlen(text)), expectedClass, into);
}

Object* tryReadText(const char* text, const char* expectedClass, Object* into) {
  String error;
  return tryReadText(error, text, expectedClass, into);
}

String lastReadError() { return *lastError(); }

int atObjectEnd(std::istream& in) {
  // At the end the stream fails, as a peek there makes it.
  if (skipSpace(in)) return in.rdbuf()->sgetc() == '}';
  in.setstate(std::ios::failbit);
  return 0;
}

namespace {

// Printable ASCII that stands for itself in a stored string.
bool writtenAsIs(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '{' && c != '}';
}

}  // namespace

void writeEscapedString(std::ostream& out, const char* text) {
  printText(out, "\"");
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // Runs of plain characters go out in one write, not a character at a time.
    const unsigned char* run = p;
    while (writtenAsIs(*p)) ++p;
    if (p > run) printText(out, std::string_view(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run)));
    if (!*p) break;
    switch (*p) {
      case '\b': out << "\\b"; break;
      case '\t': out << "\\t"; break;
      case '\n': out << "\\n\n"; break;
      case '\f': out << "\\f"; break;
      case '\r': out << "\\r"; break;
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '{': out << "\\["; break;
      case '}': out << "\\]"; break;
      default: out << '\\' << static_cast<unsigned>(*p) << '\\';
    }
    ++p;
  }
  printText(out, "\"");
}

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

// The character an escape stands for; the buffer stands at the character after the backslash.
// Either a letter (or quote, bracket, backslash) or "\code\" with a decimal character code.
char escapedCharacter(std::istream& in) {
  std::streambuf* buffer = in.rdbuf();
  const int c = buffer->sgetc();
  char plain = 0;
  switch (c) {
    case '"': plain = '"'; break;
    case '[': plain = '{'; break;
    case '\\': plain = '\\'; break;
    case ']': plain = '}'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    default: break;
  }
  if (plain) {
    buffer->sbumpc();
    return plain;
  }
  int code = 0;
  scanInteger(in, code);
  checkReadState(in);
  // A number that ran to the end of the input failed above: a character follows it here.
  if (buffer->sgetc() != '\\') syntaxError(in, "\\");
  buffer->sbumpc();
  // A String ends at its first zero byte: a zero inside the text would break its length.
  if ((code & 0xFF) == 0) syntaxError(in, "a character code other than 0");
  return static_cast<char>(code & 0xFF);
}

}  // namespace

char* readEscapedString(std::istream& in, unsigned& capacity, unsigned& length) {
  QOR_ASSERT_TEXT(capacity > 0, "alloc > 0");
  expectCharacter(in, '"', "\"");
  std::streambuf* buffer = in.rdbuf();
  char* text = static_cast<char*>(myalloc(capacity));
  length = 0;
  unsigned increment = 16;
  try {
    for (int c = buffer->sbumpc(); c != '"'; c = buffer->sbumpc()) {
      if (c == kEnd) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        break;
      }
      if (c == '\r' || c == '\n') continue;
      // A String ends at its first zero byte: a zero inside the text would break its length.
      if (c == '\0') syntaxError(in, "a character other than a zero byte");
      text[length++] = c == '\\' ? escapedCharacter(in) : std::char_traits<char>::to_char_type(c);
      if (length >= capacity) {
        capacity += increment;
        increment *= 2;
        text = static_cast<char*>(myrealloc(text, capacity));
      }
    }
    checkReadState(in);
  } catch (...) {
    myfree(text);
    throw;
  }
  text[length] = '\0';
  return text;
}
