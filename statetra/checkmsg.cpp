// The check message of a state-transition item, made from a severity and a comma-separated list
// of check texts.
#include "statetra/checkmsg.h"

#include <cstring>

// Turns a comma-separated list of check texts into one message. composeCheckMessage strips the
// list and cuts items off its front with nextListItem until it is empty, then adds the heading for
// the severity. Each cut shortens the caller's list, so the loop ends.
String nextListItem(String& list) {
  if (list.length() == 0) return String();
  const char first = list.chars()[0];
  const bool quoted = first == '\'' || first == '$';
  const char ending = quoted ? first : ',';
  const unsigned begin = quoted ? 1 : 0;
  const char* found = std::strchr(list.chars() + begin, ending);
  if (found == nullptr) {
    // An opening quote without its partner is dropped and the rest, commas included, is one item.
    const String item = list.part(begin);
    list = "";
    return item;
  }
  const unsigned end = static_cast<unsigned>(found - list.chars());
  const String item = list.part(begin, static_cast<int>(end - begin));
  unsigned rest = end + 1;
  while (rest < list.length() && list.chars()[rest] == ' ') ++rest;
  if (quoted && rest < list.length() && list.chars()[rest] == ',') ++rest;
  list = list.part(rest);
  return item;
}

void composeCheckMessage(const String& severity, String& messages) {
  String items = messages.strip();
  // messages is both input and result, so the list is copied out before this clears it.
  messages = "";
  while (items.length() > 0) {
    const String item = nextListItem(items);
    // Quotes are already removed here, so 'ok' in quotes is dropped too.
    if (item == "ok") continue;
    if (messages.length() > 0) messages += "\n";
    messages += item;
  }
  if (severity == "warning")
    messages = String("Warning\n\n") + messages;
  else if (severity == "fatal")
    messages = String("Fatal Error\n\n") + messages;
  else if (messages.length() > 0)
    messages = String("Error\n\n") + messages + "\n\nIgnore error ?";
}
