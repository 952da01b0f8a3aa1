// Helpers shared by the state-transition icons and links: their texts and their rebuilt drawing.
#include "statetra/sttexts.h"

#include <cstring>
#include <new>

#include "editor/iconnode.h"
#include "kelvarin/compicon.h"

void renewTexts(std::initializer_list<String*> texts) {
  for (String* text : texts) {
    const String shared(*text);
    new (text) String(shared);
  }
}

String stripTrailingWhiteSpace(const String& text) {
  unsigned end = text.length();
  while (end > 0 && text.chars()[end - 1] != 0 && std::strchr(" \t\n\v\f\r", text.chars()[end - 1]) != nullptr) --end;
  return text.part(0, static_cast<int>(end));
}

std::vector<String> commentLines(const String& text) {
  unsigned begin = 0;
  unsigned end = text.length();
  while (begin < end && text.chars()[begin] == '\n') ++begin;
  while (end > begin && text.chars()[end - 1] == '\n') --end;
  std::vector<String> lines;
  if (begin == end) return lines;
  for (unsigned i = begin; i <= end; ++i)
    if (i == end || text.chars()[i] == '\n') {
      lines.push_back(text.part(begin, static_cast<int>(i - begin)));
      begin = i + 1;
    }
  return lines;
}

void rebuildGraphic(IconNode* item) {
  // An item not drawn yet gets its drawing from its texts when it is built.
  if (item->compositeIcon()->icons().size() == 0) return;
  item->clearGraphic();
  item->buildGraphic();
  if (item->commentIcon()->size() == 0) return;
  IconNode::deleteMembers(item->commentIcon());
  item->buildComment();
}
