// The holder records of the edit lock: which editor holds each name, and whether it still runs.
//
// Beside each name this program enters a holder record, "name/host/pid": no base name holds a
// '/', so programs that only look for the name never mistake it for one. Beside the record stands
// its stamp, "/name/host/pid/start/uid": the start time of the process (in clock ticks since the
// boot, from /proc/PID/stat) and the account it runs as. The stamp is an entry of its own, so
// that a program of the build before, which knows the record alone, still reads the record as it
// always did, and keeps the stamp when it rewrites the lock.
//
// A holder of this host counts while the process it names runs, is an editor of this program (its
// command name is this one's or its file's, or it runs this program's file) and, when the record
// is stamped, started when the stamp says: a process started later under the same number is
// another one. Any account can read these in /proc, but for the file another user's process
// runs, and none of it depends on who wrote the lock last: in a folder a group shares, every
// member's program replaces the lock with a file of its own, keeping the others' records. A record
// naming a process that has ended (killed, crashed), or that is no editor of ours (PID 1, a
// shell), is stale and is taken over. So is a record no program of ours could have written (a
// number that is no process's, a host name no host gives, a stamp that is no number): nothing
// can ever release it. A holder of another host cannot be judged here, nor one whose process
// /proc does not show: both stay held. A name without a holder record cannot be judged at all:
// it is what a program that keeps no records enters, which may edit it still, since this one
// writes a name and its record in one replace.
#include "editor/lockholder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sstream>
#include <vector>

#include "zun/iterator.h"

namespace editlock {
namespace {

std::string hostName() {
  char name[HOST_NAME_MAX + 1] = "";
  if (::gethostname(name, sizeof name) != 0) return std::string();
  name[HOST_NAME_MAX] = '\0';
  return name;
}

// A host name as a program of another host writes it in a holder record: one that can be shown,
// without the record's own separator.
bool writableHost(const std::string& host) {
  return !host.empty() && host.size() <= HOST_NAME_MAX &&
         std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c < 127 && c != '/'; });
}

// A number as this program writes one in a record, decimal digits with no sign, blank or leading
// zero, at most most; false for any other text.
bool writtenNumber(const std::string& text, unsigned long long most, unsigned long long& value) {
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (most - static_cast<unsigned long long>(c - '0')) / 10) return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return true;
}

// What any account can read of a running process.
struct ProcessFacts {
  // Unknown: it runs, but /proc does not show it (not mounted, or hiding other users' processes).
  enum State { Gone, Unknown, Running } state = Gone;
  std::string command;
  unsigned long long start = 0;
};

ProcessFacts factsOf(pid_t pid) {
  ProcessFacts facts;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return facts;
  facts.state = ProcessFacts::Unknown;
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return facts;
  char text[4096];
  ssize_t got;
  do {
    got = ::read(fd, text, sizeof text);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  const std::string stat(text, got > 0 ? static_cast<size_t>(got) : 0);
  // The command name may hold blanks and parentheses: it ends at the last ')'.
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return facts;
  std::istringstream fields(stat.substr(close + 1));
  std::string state, field;
  fields >> state;
  // The start time is the twentieth field after the name, the state being the first.
  for (int n = 2; n <= 20; ++n) fields >> field;
  unsigned long long start = 0;
  if (!fields || !writtenNumber(field, ULLONG_MAX, start)) return facts;
  // A process that has ended but is not yet waited for still has its number.
  if (state == "Z" || state == "X") return ProcessFacts();
  facts.state = ProcessFacts::Running;
  facts.command = stat.substr(open + 1, close - open - 1);
  facts.start = start;
  return facts;
}

// A stamp: "/" + record + "/" + start + "/" + uid.
bool isStamp(const String& entry) { return entry.length() != 0 && entry.chars()[0] == '/'; }

struct StampParts {
  std::string record, start, uid;
};

StampParts partsOf(const String& stamp) {
  const std::string text = stamp.chars() + 1;
  const size_t last = text.rfind('/');
  const size_t before = last == std::string::npos || last == 0 ? std::string::npos : text.rfind('/', last - 1);
  if (before == std::string::npos) return StampParts();
  return StampParts{text.substr(0, before), text.substr(before + 1, last - before - 1), text.substr(last + 1)};
}

// What the record's stamp says: None when it has none (a record of the build before), Bad when it
// is not what this program writes.
struct Stamp {
  enum Kind { None, Good, Bad } kind = None;
  unsigned long long start = 0;
  long long uid = -1;
};

Stamp stampOf(const Set& names, const String& record) {
  Stamp stamp;
  Iterator it(names);
  while (Object* ob = it.next()) {
    const String& entry = *static_cast<String*>(ob);
    if (!isStamp(entry)) continue;
    const StampParts parts = partsOf(entry);
    if (parts.record != record.chars()) continue;
    unsigned long long uid = 0;
    // This program writes one stamp for its record.
    const bool good = stamp.kind == Stamp::None && writtenNumber(parts.start, ULLONG_MAX, stamp.start) &&
                      writtenNumber(parts.uid, UINT_MAX, uid);
    if (!good) return Stamp{Stamp::Bad, 0, -1};
    stamp.kind = Stamp::Good;
    stamp.uid = static_cast<long long>(uid);
  }
  return stamp;
}

// The name of the program's own file, as the system gives a process's command name (its first 15
// characters): the command name of an editor started by that name, whatever name this one was
// started by.
std::string programFileName() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return std::string();
  std::string name(path, static_cast<size_t>(length));
  // A program whose file was replaced since it started (a new build) still runs the old one.
  const std::string replaced = " (deleted)";
  if (name.size() > replaced.size() && name.compare(name.size() - replaced.size(), replaced.size(), replaced) == 0)
    name.resize(name.size() - replaced.size());
  return name.substr(name.rfind('/') + 1).substr(0, 15);
}

// Whether the process runs the program's own file. The system shows what a process runs only to
// its own user (and root): another user's editor is known by its command name alone.
bool runsThisProgram(pid_t pid) {
  struct stat theirs, own;
  return ::stat(("/proc/" + std::to_string(pid) + "/exe").c_str(), &theirs) == 0 && ::stat("/proc/self/exe", &own) == 0 &&
         theirs.st_dev == own.st_dev && theirs.st_ino == own.st_ino;
}

// Whether the running process is the editor that wrote the record. A process's command name is the
// name it was started by: an editor started through a link of another name is known by the file
// it runs, where that shows.
bool isTheWriter(pid_t pid, const ProcessFacts& named, const Stamp& stamp) {
  if (stamp.kind == Stamp::Good && stamp.start != named.start) return false;
  return named.command == factsOf(::getpid()).command || named.command == programFileName() || runsThisProgram(pid);
}

void removeAll(Set& names, const std::vector<String*>& entries) {
  for (String* entry : entries) delete names.remove(*entry);
}

// The stamps whose record is not in the set: a program of the build before released or took over
// the name without knowing of stamps.
void dropStrayStamps(Set& names) {
  std::vector<String*> stray;
  Iterator it(names);
  while (Object* ob = it.next()) {
    String* entry = static_cast<String*>(ob);
    if (isStamp(*entry) && !names.includes(String(partsOf(*entry).record.c_str()))) stray.push_back(entry);
  }
  removeAll(names, stray);
}

}  // namespace

String* holderRecordOf(const Set& names, const String& base) {
  const std::string prefix = std::string(base.chars()) + "/";
  Iterator it(names);
  while (Object* ob = it.next()) {
    String* entry = static_cast<String*>(ob);
    if (std::string(entry->chars()).rfind(prefix, 0) == 0) return entry;
  }
  return nullptr;
}

Holder holderOf(const Set& names, const String& record, const String& base) {
  Holder holder;
  const std::string rest = std::string(record.chars()).substr(base.length() + 1);
  const size_t slash = rest.rfind('/');
  unsigned long long pid = 0;
  if (slash == std::string::npos || !writtenNumber(rest.substr(slash + 1), INT_MAX, pid) || pid == 0) return holder;
  holder.host = rest.substr(0, slash);
  if (holder.host != hostName()) {
    if (writableHost(holder.host)) holder.kind = Holder::Elsewhere;
    return holder;
  }
  const Stamp stamp = stampOf(names, record);
  if (stamp.kind == Stamp::Bad) return holder;
  holder.pid = static_cast<long>(pid);
  holder.uid = stamp.uid;
  const ProcessFacts named = factsOf(static_cast<pid_t>(pid));
  if (named.state == ProcessFacts::Unknown || (named.state == ProcessFacts::Running && isTheWriter(static_cast<pid_t>(pid), named, stamp)))
    holder.kind = Holder::Held;
  return holder;
}

String ownHolderRecord(const String& base) {
  return base + "/" + hostName().c_str() + "/" + std::to_string(::getpid()).c_str();
}

void addOwnHolder(Set& names, const String& base) {
  dropHolder(names, base);
  const String record = ownHolderRecord(base);
  names.add(new String(record));
  const ProcessFacts own = factsOf(::getpid());
  // Without /proc nobody can read a stamp either: the record alone is what the build before wrote.
  if (own.state == ProcessFacts::Running)
    names.add(new String(String("/") + record + "/" + std::to_string(own.start).c_str() + "/" +
                         std::to_string(::geteuid()).c_str()));
}

void dropHolder(Set& names, const String& base) {
  if (String* record = holderRecordOf(names, base)) delete names.remove(*record);
  dropStrayStamps(names);
}

}  // namespace editlock
