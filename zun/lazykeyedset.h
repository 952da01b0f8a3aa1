// LazyKeyedSet: a set placed by its members' own hash values, which cost little, until members
// crowd together; from then on by their strong hashes, which no stored file can make crowd.
#pragma once

#include "zun/set.h"

// For tables whose slot order is never stored or shown (the symbol table's texts, the shared
// drawing contexts), which everyday use fills with members that spread well on their own hash
// values but which a stored file can fill too. Every look-up, addition and removal walks at most
// one run of occupied slots. While the members' own values place them, no run is let grow past
// kLongestRun slots: the member that makes one longer, by its probe, by joining two runs or by a
// growth, makes the set keyed, which places every member again once. So each member costs at most
// a run of kLongestRun steps before that, and afterwards what a keyed table costs.
class LazyKeyedSet : public KeyedSet {
 public:
  // Runs of everyday members stay far below this; a few members of one hash value do not pass it.
  static constexpr unsigned kLongestRun = 128;

  explicit LazyKeyedSet(unsigned capacity = 16) : KeyedSet(capacity) {}

  // Whether members are placed by their strong hashes now.
  bool keyed() const { return keyed_; }

  int hashIndex(const Object& ob) const override;
  Object* add(Object* ob) override;
  // Each member as add places it: a bulk placement would not watch the runs.
  void addAll(const Collection& c) override;
  void reSize(unsigned n) override;

 private:
  // The occupied slots of the run through slot `slot`, counted up to kLongestRun + 1.
  unsigned runThrough(unsigned slot) const;
  bool hasLongRun() const;
  void becomeKeyed();

  bool keyed_ = false;
};
