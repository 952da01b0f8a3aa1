// Helpers shared by the state-transition icons and links: their texts and their rebuilt drawing.
#pragma once

#include <initializer_list>
#include <vector>

#include "statetra/checkmsg.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/str.h"

class IconNode;

// After a byte copy each String is made anew from the text it shares with the original, so that
// the copy owns its own.
void renewTexts(std::initializer_list<String*> texts);
// The text without its trailing blanks, tabs, line ends, vertical tabs, form feeds and returns.
String stripTrailingWhiteSpace(const String& text);
// The pieces of text between its line ends, its leading and trailing line ends dropped first; an
// empty piece between two line ends counts. None for a text of line ends only.
std::vector<String> commentLines(const String& text);
// The drawing made again after a commit, when there is one; a comment group that shows the entry follows the new texts.
void rebuildGraphic(IconNode* item);

// The check of an item's page 0: the values (there must be rows of them) become its pending texts
// through take, then validate gives the severity and check texts that make the message, and the
// next page is 1. On another page the message is empty and nothing else happens.
template <typename Take, typename Validate>
String& checkFirstPage(String& message, int page, OrderedCltn& values, unsigned rows, const char* assertion,
                       int& nextPage, Take take, Validate validate) {
  message = "";
  if (page != 0) return message;
  QOR_ASSERT_TEXT(values.size() == rows, assertion);
  take();
  const String severity = validate(message);
  composeCheckMessage(severity, message);
  nextPage = 1;
  return message;
}
