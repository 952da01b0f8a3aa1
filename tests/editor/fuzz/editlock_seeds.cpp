// The edit lock fuzz target's seeds and what it does with a lock.
#include "tests/editor/fuzz/editlock_seeds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "editor/editlock.h"
#include "tests/zun/roundtrip.h"
#include "zun/dictionary.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/symbol.h"

namespace {

constexpr uid_t kUser = 65534;      // the account that asks for another account's lock
constexpr uid_t kLockOwner = 4242;  // the account whose lock it then is

std::string hostName() {
  char host[256] = "";
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// A lock whose members come in the order given; deletes them.
std::string lockOf(const std::vector<Object*>& members) {
  OrderedCltn sequence;
  for (Object* ob : members) sequence.add(ob);
  const std::string text = storedTextAsSet(sequence);
  sequence.destroyContents();
  return text;
}

// The name, record and stamp this program enters for a.sta, naming process 1, which is no editor.
std::vector<Object*> entered() {
  const std::string record = "a.sta/" + hostName() + "/1";
  return {new String("a.sta"), new String(record.c_str()), new String(("/" + record + "/100/0").c_str())};
}

std::vector<Object*> with(std::vector<Object*> members, const std::vector<Object*>& more, bool before) {
  members.insert(before ? members.begin() : members.end(), more.begin(), more.end());
  return members;
}

// Names that share a hash value (four characters twice fold to nothing), each with its record.
std::vector<Object*> colliding(int count) {
  std::vector<Object*> members;
  for (int i = 0; i < count; ++i) {
    const std::string group = std::to_string(10000 + i).substr(1), name = group + group + "x";
    members.push_back(new String(name.c_str()));
    members.push_back(new String((name + "/" + hostName() + "/1").c_str()));
  }
  return members;
}

// Stamps whose records the lock does not hold, as a program that writes no stamps leaves them:
// more than are taken out one by one.
std::vector<Object*> strayStamps(int count) {
  std::vector<Object*> stamps;
  for (int i = 0; i < count; ++i)
    stamps.push_back(new String(("/gone" + std::to_string(i) + ".sta/" + hostName() + "/1/100/0").c_str()));
  return stamps;
}

bool becomes(uid_t account) { return setresgid(account, account, 0) == 0 && setresuid(account, account, 0) == 0; }

}  // namespace

std::vector<FuzzSeed> editLockSeeds() {
  std::vector<Object*> numbers;
  for (int i = 0; i < 200; ++i) numbers.push_back(new Integer(i));
  auto* inner = new Set;
  inner->add(new String("a.sta"));
  Dictionary entries;
  entries.addAssoc(new String("a.sta"), new String(("a.sta/" + hostName() + "/1").c_str()));
  std::vector<FuzzSeed> seeds = {
      {"entered", lockOf(entered())},
      {"number-first", lockOf(with(entered(), {new Integer(7)}, true))},
      {"numbers-after", lockOf(with(entered(), {new Integer(7), new Integer(8)}, false))},
      {"many-numbers", lockOf(with(entered(), numbers, true))},
      {"symbol-entry-set",
       lockOf(with(entered(), {new Symbol("a.sta"), new Assoc(new String("x"), new String("a.sta")), inner}, false))},
      {"dictionary", storedText(entries)},
      {"colliding", lockOf(with(entered(), colliding(70), false))},
      {"stray-stamps-number", lockOf(with(with(entered(), strayStamps(6), false), {new Integer(7)}, false))},
      {"symbol-stray-stamps", lockOf(with(with(entered(), strayStamps(6), false), {new Symbol("a.sta")}, true))},
  };
  entries.destroyContents();
  return seeds;
}

void judgeLock(const std::string& lock, const std::string& folder) {
  const std::string lockFile = folder + "/editfile.qor";
  std::ofstream(lockFile, std::ios::binary) << lock;
  String notice;
  const String own((folder + "/a.sta").c_str());
  registerEditedFile(own, notice);
  unregisterEditedFile(own, notice);
  if (geteuid() == 0) {
    std::ofstream(lockFile, std::ios::binary) << lock;
    if (chown(lockFile.c_str(), kLockOwner, kLockOwner) == 0 && chmod(lockFile.c_str(), 0644) == 0 && becomes(kUser)) {
      registerEditedFile(String((folder + "/b.sta").c_str()), notice);
      if (!becomes(0)) _exit(3);
    }
  }
  unlink(lockFile.c_str());
}
