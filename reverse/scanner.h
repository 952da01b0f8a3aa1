// Scanner: cuts the characters of a text file into typed tokens (spaces, numbers, identifiers,
// operators, quoted strings and characters) for hand-written parsers.
#pragma once

#include <string>
#include <string_view>

#include "zun/str.h"

class Istream;

extern Class class_Scanner;

// Token kinds; the names are those kindName answers and error messages show.
enum ScanKind : int {
  ScanSpace = 0,
  ScanDigit,
  ScanFloat,
  ScanIdentifier,
  ScanOperator,
  ScanString,
  ScanChar,
  ScanError,
  ScanEOF,
};

class Scanner : public Object {
  QOR_CLASS_MEMBERS(Scanner)
 public:
  Scanner() : Scanner(String()) {}
  // Opens the file when it exists and is readable; otherwise the scanner has no input and the
  // first nextToken raises.
  explicit Scanner(const String& fileName);
  // Takes the stream over: it is deleted with the scanner.
  explicit Scanner(Istream* in);
  // Scanners are never stored or read.
  Scanner(std::istream& in, Scanner& where);
  Scanner(int* fd, Scanner& where);
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;
  ~Scanner() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Closes the current input and opens the file as the constructor does; 1 when it was opened.
  int open(const String& fileName);
  // 1 when there was an input to close.
  int close();
  // Puts the input back at its first character, for a second reading of the very file the first
  // read, whatever its name leads to meanwhile; 1 when it could (a file that can seek).
  int rewind();
  const String& fileName() const { return fileName_; }

  void nextToken(String& text, int& kind);
  // With string tokens off: the characters up to the next newline or the end of the input,
  // neither included, at once, as the tokens they form would give them joined. True when a
  // newline ended them (it is consumed). A pushed-back token must not be waiting. A NUL stays in
  // the text, for the caller to refuse as its own error.
  bool readLine(std::string& text);
  // The same, with no more than longest + 1 characters read: a longer line is cut there, unended,
  // for the caller to refuse, so that a hostile file of one endless line is never held whole. The
  // text lies in the scanner's own buffer, followed by a NUL, until the next read.
  bool readLine(std::string_view& text, size_t longest);
  static String kindName(int kind);
  // The next nextToken answers this token instead of reading; an empty token cannot be pushed.
  void pushBack(const String& token, int kind);
  void setMultiLineStrings(int on) { multiLineStrings_ = on; }
  void setStrings(int on) { stringsEnabled_ = on; }

 private:
  void openIfReadable();
  // One character, a carriage return before a line feed read as the line feed alone; false at
  // the end of the input or on a read error.
  bool readChar(char& c);
  void unreadChar(char c);
  // Appends the characters that accepts takes; the first other one is given back.
  void appendWhile(std::string& text, bool (*accepts)(char));

  int scanIdentifier(std::string& text);
  int scanNumber(std::string& text);
  int scanFraction(std::string& text, char entered);
  int scanExponent(std::string& text);
  int scanOperator(std::string& text);
  int scanString(std::string& text);
  int scanCharacter(std::string& text);

  Istream* in_ = nullptr;
  String fileName_;
  String pushedToken_;
  int pushedKind_ = ScanEOF;
  int multiLineStrings_ = 0;
  int stringsEnabled_ = 1;
  // The character given back to the input, -1 when none: one is all a token ever gives back.
  int unread_ = -1;
  std::string scratch_;
};
