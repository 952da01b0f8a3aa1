// The holder records of the edit lock: which editor holds each name, and whether it still runs.
#pragma once

#include <map>
#include <string>
#include <vector>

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

// What a record's stamp says: None when it has none (a record written without one), Bad when it
// is not what this program writes.
struct Stamp {
  enum Kind { None, Good, Bad } kind = None;
  unsigned long long start = 0;
  long long uid = -1;
};

// What this program is, for telling its editors from other programs.
struct OwnProgram {
  std::string command;   // the command name it was started by
  std::string fileName;  // its file's name as a command name gives it
  bool fileKnown = false;
  unsigned long long device = 0, inode = 0;  // its file
};

// The holder records and stamps of a lock, found in one walk of it, so that every name of a
// large lock is judged at the cost of one lookup.
class Holders {
 public:
  explicit Holders(const Set& names);
  // The holder record of the name, or null.
  const String* recordOf(const String& base) const;
  // What the name's record (one of the lock's) says of it.
  Holder holderOf(const String& record, const String& base) const;

 private:
  std::map<std::string, const String*> records_;  // by base name: the first record found
  std::map<std::string, Stamp> stamps_;           // by record
  std::string host_;
  OwnProgram own_;
};

// A member of the lock as a text, or null: a member of any other class is what no program of ours
// writes, a record that holds nothing.
String* lockText(Object* member);
// The lock's member for the name when that is a text, or null: a member of another class that the
// set takes for the name (an entry or a key keyed with it) holds nothing.
String* nameIn(const Set& names, const String& base);
// The holder record of the name, or null.
String* holderRecordOf(const Set& names, const String& base);
// What the name's record (one of names) says of it.
Holder holderOf(const Set& names, const String& record, const String& base);
// This program's record of the name, as it enters it.
String ownHolderRecord(const String& base);
// Enters this program's record of the name, in place of any other. What it takes out of the set
// goes to takenOut, not deleted: in a lock another program wrote, a member may also be a part of
// another member, and only the whole can be deleted.
void addOwnHolder(Set& names, const String& base, std::vector<Object*>& takenOut);
// Removes the name's record, if any, into takenOut.
void dropHolder(Set& names, const String& base, std::vector<Object*>& takenOut);

}  // namespace editlock
