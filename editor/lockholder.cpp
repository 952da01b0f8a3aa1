// The holder records of the edit lock: which editor holds each name, and whether it still runs.
//
// Beside each name this program enters a holder record, "name/host/pid": no base name holds a
// '/', so programs that only look for the name never mistake it for one. Beside the record stands
// its stamp, "/name/host/pid/start/uid": the start time of the process (in clock ticks since the
// boot, from /proc/PID/stat) and the account it runs as. The stamp is an entry of its own, so
// that a program that writes records without stamps still reads the record as it always did, and
// keeps the stamp when it rewrites the lock.
//
// A holder of this host counts while the process it names runs and is the editor that wrote the
// record. A stamped record counts while the process started when the stamp says (a process
// started later under the same number is another one) and runs as the stamp's account, whatever
// name started it (a team's link of another name, a copy of the program kept under another
// name): only that process could have written the stamp. Where what the process runs shows (the
// user's own, or any for root), it must be this program's file or a copy of it, known by its mark,
// so a stamp copied onto a shell's record holds nothing. A record without a stamp counts while
// the process is an editor of this program: its command name is this one's or its file's, or it
// runs this program's file or a copy. None of it depends on who wrote the lock last: in a folder
// a group shares, every member's program replaces the lock with a file of its own, keeping the
// others' records. A record naming a process that has ended (killed, crashed), or that is no
// editor of ours (PID 1, a shell), is stale and is taken over. So is a record no program of ours
// could have written (a number that is no process's, a host name no host gives, a stamp that is
// no number): nothing can ever release it. A holder of another host cannot be judged here, nor
// one whose process /proc does not show: both stay held. A name without a holder record cannot be
// judged at all: it is what a program that keeps no records enters, which may edit it still,
// since this one writes a name and its record in one replace.
#include "editor/lockholder.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zun/iterator.h"
#include "zun/keyedhash.h"
#include "zun/orderedc.h"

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
bool writtenNumber(std::string_view text, unsigned long long most, unsigned long long& value) {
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

// The text of a small file of /proc, empty when it cannot be read.
std::string procText(pid_t pid, const char* file) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  char text[4096];
  ssize_t got;
  do {
    got = ::read(fd, text, sizeof text);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  return std::string(text, got > 0 ? static_cast<size_t>(got) : 0);
}

ProcessFacts factsOf(pid_t pid) {
  ProcessFacts facts;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return facts;
  facts.state = ProcessFacts::Unknown;
  const std::string stat = procText(pid, "stat");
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

// The account a process runs as (its effective uid), which any account can read; -1 when it
// does not show.
long long accountOf(pid_t pid) {
  std::istringstream status(procText(pid, "status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    unsigned long long real = 0, effective = 0;
    std::string realText, effectiveText;
    ids >> realText >> effectiveText;
    return writtenNumber(realText, UINT_MAX, real) && writtenNumber(effectiveText, UINT_MAX, effective)
               ? static_cast<long long>(effective)
               : -1;
  }
  return -1;
}

// A stamp: "/" + record + "/" + start + "/" + uid.
bool isStamp(const String& entry) { return entry.length() != 0 && entry.chars()[0] == '/'; }

// The parts of a stamp, within its characters.
struct StampParts {
  std::string_view record, start, uid;
};

StampParts partsOf(const String& stamp) {
  const std::string_view text = stamp.chars() + 1;
  const size_t last = text.rfind('/');
  const size_t before = last == std::string_view::npos || last == 0 ? std::string_view::npos : text.rfind('/', last - 1);
  if (before == std::string_view::npos) return StampParts();
  return StampParts{text.substr(0, before), text.substr(before + 1, last - before - 1), text.substr(last + 1)};
}

// What the stamp says, a second one of the same record having been found when doubled: this
// program writes one stamp for its record.
Stamp stampOf(const StampParts& parts, bool doubled) {
  Stamp stamp;
  unsigned long long uid = 0;
  if (doubled || !writtenNumber(parts.start, ULLONG_MAX, stamp.start) || !writtenNumber(parts.uid, UINT_MAX, uid))
    return Stamp{Stamp::Bad, 0, -1};
  stamp.kind = Stamp::Good;
  stamp.uid = static_cast<long long>(uid);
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

OwnProgram ownProgram() {
  OwnProgram own;
  own.command = factsOf(::getpid()).command;
  own.fileName = programFileName();
  struct stat file;
  own.fileKnown = ::stat("/proc/self/exe", &file) == 0;
  own.device = file.st_dev;
  own.inode = file.st_ino;
  return own;
}

// The mark every file of this program carries in a section of its own: a copy of the program kept
// under another name runs another file, and is known by the mark where what it runs shows.
constexpr char kMarkSection[] = ".qor_editor_mark";
__attribute__((used, section(".qor_editor_mark"))) const char kEditorMark[] = "qor diagram editor, holder of edit locks";

bool readAt(int fd, void* into, size_t size, off_t at) {
  return at >= 0 && ::pread(fd, into, size, at) == static_cast<ssize_t>(size);
}

// Whether the file is a program carrying the mark. Only its headers and the section's few bytes
// are read, however large it is.
bool carriesEditorMark(int fd) {
  Elf64_Ehdr header;
  if (!readAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
      header.e_shnum > 4096 || header.e_shstrndx >= header.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), static_cast<off_t>(header.e_shoff)))
    return false;
  const Elf64_Shdr& nameTable = sections[header.e_shstrndx];
  if (nameTable.sh_size == 0 || nameTable.sh_size > 65536) return false;
  std::string names(nameTable.sh_size, '\0');
  if (!readAt(fd, &names[0], names.size(), static_cast<off_t>(nameTable.sh_offset))) return false;
  names.back() = '\0';
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= names.size() || std::strcmp(names.c_str() + section.sh_name, kMarkSection) != 0 ||
        section.sh_size != sizeof kEditorMark)
      continue;
    char mark[sizeof kEditorMark];
    return readAt(fd, mark, sizeof mark, static_cast<off_t>(section.sh_offset)) &&
           std::memcmp(mark, kEditorMark, sizeof mark) == 0;
  }
  return false;
}

// What a process runs, as far as it shows: the system shows it only to the process's own user
// (and root).
enum class Runs { Hidden, OwnFile, MarkedFile, OtherFile };

Runs whatRuns(pid_t pid, const OwnProgram& own) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/exe").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? Runs::Hidden : Runs::OtherFile;
  struct stat file;
  Runs runs = Runs::OtherFile;
  if (::fstat(fd, &file) == 0 && own.fileKnown && file.st_dev == own.device && file.st_ino == own.inode)
    runs = Runs::OwnFile;
  else if (carriesEditorMark(fd))
    runs = Runs::MarkedFile;
  ::close(fd);
  return runs;
}

// Whether the running process is the editor that wrote the record. A process's command name is the
// name it was started by, and what it runs shows only to its own user: a record stamped with the
// process's start time and account was written by that process, whatever name started it, unless
// what it runs shows and is no file of this program (the stamp was copied onto a shell's record).
bool isTheWriter(pid_t pid, const ProcessFacts& named, const Stamp& stamp, const OwnProgram& own) {
  if (stamp.kind == Stamp::Good && (stamp.start != named.start || stamp.uid != accountOf(pid))) return false;
  if (named.command == own.command || named.command == own.fileName) return true;
  const Runs runs = whatRuns(pid, own);
  return runs == Runs::OwnFile || runs == Runs::MarkedFile || (runs == Runs::Hidden && stamp.kind == Stamp::Good);
}

// Stray stamps up to this many are taken out one by one; more are dropped by placing the others
// afresh.
constexpr size_t kFewStrayStamps = 4;

// The stamps whose record is not in the set: a program that writes records without stamps
// released or took over the name without knowing of them. The entries are gathered in one walk,
// without a copy of their characters: records that differ only in digits can share a hash value,
// and the set's look-up of each would walk all of them.
void dropStrayStamps(Set& names, std::vector<Object*>& takenOut) {
  std::vector<std::string_view> entries;
  std::vector<String*> stamps;
  Iterator it(names);
  while (Object* ob = it.next()) {
    String* entry = lockText(ob);
    if (entry == nullptr) continue;
    if (isStamp(*entry)) stamps.push_back(entry);
    else entries.emplace_back(entry->chars(), entry->length());
  }
  if (stamps.empty()) return;
  // Keyed: texts chosen for one bucket of a fixed hash would be compared each with the others.
  const std::unordered_set<std::string_view, KeyedTextHash> records(entries.begin(), entries.end(), entries.size());
  // Kept as members: the walk below meets members of every class, which are never texts to it.
  std::set<Object*> stray;
  for (String* stamp : stamps)
    if (records.count(partsOf(*stamp).record) == 0) stray.insert(stamp);
  // A few (the stamp of the record a program has just taken out) are taken out one by one, each
  // where the set finds it.
  if (stray.size() <= kFewStrayStamps) {
    for (auto stamp = stray.begin(); stamp != stray.end();) {
      if (names.find(**stamp) != *stamp) {
        ++stamp;
        continue;
      }
      takenOut.push_back(names.remove(**stamp));
      stamp = stray.erase(stamp);
    }
  }
  if (stray.empty()) return;
  // Taking many out would walk the run of those that share their hash value each time: the others
  // are placed afresh instead.
  OrderedCltn kept;
  Iterator all(names);
  while (Object* ob = all.next())
    if (stray.count(ob) == 0) kept.add(ob);
  names.empty();
  names.addAll(kept);
  takenOut.insert(takenOut.end(), stray.begin(), stray.end());
}

}  // namespace

// This program writes Strings.
String* lockText(Object* member) { return member->isA() == &class_String ? static_cast<String*>(member) : nullptr; }

Holders::Holders(const Set& names) : host_(hostName()), own_(ownProgram()) {
  // Within the members' characters, which outlive the walk.
  std::map<std::string_view, StampParts> stamps;
  std::map<std::string_view, bool> doubled;
  Iterator it(names);
  while (Object* ob = it.next()) {
    const String* entry = lockText(ob);
    if (entry == nullptr) continue;
    if (isStamp(*entry)) {
      StampParts parts = partsOf(*entry);
      const auto found = doubled.emplace(parts.record, false);
      if (!found.second) found.first->second = true;
      else stamps.emplace(parts.record, std::move(parts));
      continue;
    }
    const std::string_view text = entry->chars();
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) records_.emplace(text.substr(0, slash), entry);
  }
  for (const auto& stamp : stamps) stamps_.emplace(stamp.first, stampOf(stamp.second, doubled[stamp.first]));
}

const String* Holders::recordOf(const String& base) const {
  const auto found = records_.find(base.chars());
  return found == records_.end() ? nullptr : found->second;
}

Holder Holders::holderOf(const String& record, const String& base) const {
  Holder holder;
  const std::string rest = std::string(record.chars()).substr(base.length() + 1);
  const size_t slash = rest.rfind('/');
  unsigned long long pid = 0;
  if (slash == std::string::npos || !writtenNumber(rest.substr(slash + 1), INT_MAX, pid) || pid == 0) return holder;
  holder.host = rest.substr(0, slash);
  if (holder.host != host_) {
    if (writableHost(holder.host)) holder.kind = Holder::Elsewhere;
    return holder;
  }
  const auto found = stamps_.find(record.chars());
  const Stamp stamp = found == stamps_.end() ? Stamp() : found->second;
  if (stamp.kind == Stamp::Bad) return holder;
  holder.pid = static_cast<long>(pid);
  holder.uid = stamp.uid;
  const ProcessFacts named = factsOf(static_cast<pid_t>(pid));
  if (named.state == ProcessFacts::Unknown ||
      (named.state == ProcessFacts::Running && isTheWriter(static_cast<pid_t>(pid), named, stamp, own_)))
    holder.kind = Holder::Held;
  return holder;
}

String* nameIn(const Set& names, const String& base) {
  Object* member = names.find(base);
  return member != nil ? lockText(member) : nullptr;
}

String* holderRecordOf(const Set& names, const String& base) {
  const std::string prefix = std::string(base.chars()) + "/";
  Iterator it(names);
  while (Object* ob = it.next()) {
    String* entry = lockText(ob);
    if (entry != nullptr && std::string_view(entry->chars()).substr(0, prefix.size()) == prefix) return entry;
  }
  return nullptr;
}

Holder holderOf(const Set& names, const String& record, const String& base) {
  return Holders(names).holderOf(record, base);
}

String ownHolderRecord(const String& base) {
  return base + "/" + hostName().c_str() + "/" + std::to_string(::getpid()).c_str();
}

void addOwnHolder(Set& names, const String& base, std::vector<Object*>& takenOut) {
  dropHolder(names, base, takenOut);
  const String record = ownHolderRecord(base);
  names.add(new String(record));
  const ProcessFacts own = factsOf(::getpid());
  // Without /proc nobody can read a stamp either: the record is written alone.
  if (own.state == ProcessFacts::Running)
    names.add(new String(String("/") + record + "/" + std::to_string(own.start).c_str() + "/" +
                         std::to_string(::geteuid()).c_str()));
}

void dropHolder(Set& names, const String& base, std::vector<Object*>& takenOut) {
  if (String* record = holderRecordOf(names, base)) takenOut.push_back(names.remove(*record));
  dropStrayStamps(names, takenOut);
}

}  // namespace editlock
