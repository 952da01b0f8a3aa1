// DxfCodePage: a DXF file's texts made UTF-8, the program's own text, from the file's code page
// ($DWGCODEPAGE) and the \U+XXXX escapes that release 12 writers put for characters outside it.
#pragma once

#include <iconv.h>

#include <string>

#include "zun/str.h"

class DxfCodePage {
 public:
  // name: the header's $DWGCODEPAGE as written ("ANSI_1252", "DOS850", ...); empty when the
  // header has none, which means ANSI_1252. A name no converter knows is read as ANSI_1252, and
  // known() says so.
  explicit DxfCodePage(const String& name);
  ~DxfCodePage();
  DxfCodePage(const DxfCodePage&) = delete;
  DxfCodePage& operator=(const DxfCodePage&) = delete;

  bool known() const { return known_; }
  // The text as UTF-8: kept when it is valid UTF-8 already (writers that ignore the code page
  // write that), otherwise converted from the code page, a byte it lacks becoming U+FFFD; then
  // every \U+XXXX escape becomes its character (one naming no character stays as written).
  String toUtf8(const String& text) const;
  // The number of characters of a UTF-8 text.
  static unsigned characterCount(const String& text);

 private:
  std::string fromCodePage(const char* text, size_t length) const;

  iconv_t converter_;
  bool known_ = true;
};
