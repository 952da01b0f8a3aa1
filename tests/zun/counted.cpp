// Helpers of the collection tests: the counting element and the walk.
#include "counted.h"

#include <set>

#include "zun/iterator.h"

// Keeps the counts by which the collection tests detect leaks and repeated deletions. Every way of
// making a Counted records its address in one set, and the destructor takes it out again, so the
// counters follow the set.
QOR_DEFINE_CLASS(Counted, Object, 1, QOR_NO_READERS, nullptr)

int Counted::live = 0;
int Counted::deletions = 0;
int Counted::doubleDeletions = 0;

namespace {
// Addresses of the Counted objects alive now; a deletion of any other is a second deletion.
std::set<const Counted*>& liveCounted() {
  static std::set<const Counted*> addresses;
  return addresses;
}
}  // namespace

Counted::Counted(int r, int t) : rank(r), tag(t) {
  ++live;
  liveCounted().insert(this);
}

Counted::Counted(const Counted& other) : Object(other), rank(other.rank), tag(other.tag) {
  ++live;
  liveCounted().insert(this);
}

Counted::~Counted() {
  // An address no longer in the set leaves live and deletions as they were.
  if (liveCounted().erase(this) == 0) {
    ++doubleDeletions;
    return;
  }
  --live;
  ++deletions;
}

void Counted::resetCopy() {
  Object::resetCopy();
  // A byte copy runs no constructor; unregistered, its first deletion would count as a double one.
  ++live;
  liveCounted().insert(this);
}

int Counted::isEqual(const Object& ob) const {
  if (!ob.isSpeciesOf(class_Counted)) return 0;
  const Counted& other = static_cast<const Counted&>(ob);
  return other.rank == rank && other.tag == tag;
}

int Counted::compare(const Object& ob) const {
  assertArgSpecies(ob, class_Counted, "compare");
  const int otherRank = static_cast<const Counted&>(ob).rank;
  // Tags are ignored: rank 3 with tags 1 and 2 compares as 0, though isEqual tells them apart.
  return rank < otherRank ? -1 : rank > otherRank ? 1 : 0;
}

void Counted::printTo(std::ostream& out) const {
  out << rank;
  if (tag != 0) out << "." << tag;
}

std::vector<Object*> walk(const Collection& c) {
  std::vector<Object*> seen;
  Iterator it(c);
  while (Object* p = it.next()) seen.push_back(p);
  return seen;
}
