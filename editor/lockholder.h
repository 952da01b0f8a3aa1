// The holder records of the edit lock: which editor holds each name, and whether it still runs.
#pragma once

#include <string>

#include "zun/set.h"
#include "zun/str.h"

namespace editlock {

// What a holder record says of its name.
struct Holder {
  // Held: the editor that wrote the record runs on this host, or whether it runs cannot be seen
  // here; LeftOver: it has ended, the process named is no editor of this program, or no program
  // of ours could have written the record; Elsewhere: it ran on another host, where this one
  // cannot look.
  enum Kind { Held, LeftOver, Elsewhere } kind = LeftOver;
  long pid = 0;  // the process of this host it names, 0 when none
  std::string host;
  long long uid = -1;  // the account whose editor wrote the record, -1 when the record does not say
};

// The holder record of the name, or null.
String* holderRecordOf(const Set& names, const String& base);
// What the name's record (one of names) says of it.
Holder holderOf(const Set& names, const String& record, const String& base);
// This program's record of the name, as it enters it.
String ownHolderRecord(const String& base);
// Enters this program's record of the name, in place of any other.
void addOwnHolder(Set& names, const String& base);
// Removes the name's record, if any.
void dropHolder(Set& names, const String& base);

}  // namespace editlock
