// The safe save: an exclusive temporary beside the document, the previous version linked (or
// copied) to the backup name, and one rename of the synced temporary over the document (a file
// that need not wait for the disk exchanges names with its previous version instead). Each
// temporary is locked while its save runs, so that a later save can tell the temporaries that a
// killed save left (no process holds their lock) and remove them.
#include "kelvarin/safesave.h"

#include <dirent.h>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zun/descriptor.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/qorexcep.h"

namespace {

// Marks a backup made by this program; the value is the file name of the document it keeps, so
// that "report.txt" and "report.qor", which share "report.bak", never take each other's backup.
constexpr char kBackupMark[] = "user.qor.backup-of";
constexpr size_t kRandomLength = 12;
constexpr char kTemporaryEnd[] = ".tmp";
constexpr int kCreateAttempts = 100;
constexpr size_t kCopyChunk = 1 << 16;
// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

std::string systemText(int error) { return std::strerror(error); }

// The path as the record of backups made knows it. A relative one in a current folder that was
// removed since has no full name: it stays as it is rather than fail the save.
std::string absolute(const std::string& path) {
  try {
    return absolutePath(String(path.c_str())).chars();
  } catch (QorException* e) {
    if (signalErrorRaised()) throw;
    delete e;
    return path;
  }
}

// A backup this process made, known by its inode even where the file system keeps no marks.
struct MadeBackup {
  dev_t device;
  ino_t inode;
  std::string document;  // absolute
};

std::map<std::string, MadeBackup>& backupsMade() {
  static std::map<std::string, MadeBackup> made;
  return made;
}

std::string randomLetters() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < kRandomLength; ++i) letters += kLetters[pick(source)];
  return letters;
}

mode_t creationMask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Gives a new file the document's owner and group. Only root may give a file away; another saver
// may still keep the group when it belongs to it. False when neither was allowed.
bool keepOwner(int fd, const struct stat& document) {
  return ::fchown(fd, document.st_uid, document.st_gid) == 0 ||
         ::fchown(fd, static_cast<uid_t>(-1), document.st_gid) == 0;
}

bool writeAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the kernel's rule for links in shared folders (protected_symlinks) lets this user
// follow the link: in a folder that is sticky and writable for everybody, only a link of the
// user's own or of the folder's owner is followed; anyone may plant one there.
bool mayFollow(const std::string& link, const struct stat& status) {
  if (status.st_uid == ::geteuid()) return true;
  const size_t slash = link.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
  struct stat holder;
  if (::stat(folder.c_str(), &holder) != 0) return false;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || holder.st_uid == status.st_uid;
}

// The file a chain of symbolic links leads to, so that a document opened through a link is saved
// into its target and the link stays; a link to nothing names the file the save creates. False
// with refusal set, or errno, when the chain cannot be followed.
bool followLinks(std::string& path, std::string& refusal) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (!mayFollow(path, status)) {
      refusal = path + " is another user's symbolic link in a folder that everybody may write to: it is not followed";
      return false;
    }
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return false;
    const std::string to(target.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  errno = ELOOP;
  return false;
}

// Whether a name has the form of the temporaries that begin with prefix.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
  const size_t length = prefix.size() + 1 + kRandomLength + std::strlen(kTemporaryEnd);
  if (name.size() != length || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '.' ||
      name.compare(length - std::strlen(kTemporaryEnd), std::string::npos, kTemporaryEnd) != 0)
    return false;
  for (size_t i = prefix.size() + 1; i < prefix.size() + 1 + kRandomLength; ++i)
    if (!std::islower(static_cast<unsigned char>(name[i])) && !std::isdigit(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

// Removes a temporary that a killed save left: one of this user's, of one link only (a backup on
// its way shares its file with the document), whose lock no live process holds.
void removeIfStale(const std::string& path) {
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
      named.st_uid != ::geteuid())
    return;
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (!file.valid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(file.get(), &opened) != 0) return;
  // The name may have gone to another file since it was looked at.
  if (::lstat(path.c_str(), &named) == 0 && sameFile(named, opened)) ::unlink(path.c_str());
}

// The text of the exception; deleting it ends the library's error state.
std::string takeText(QorException* e) {
  const std::string text = e->message().chars();
  delete e;
  return text;
}

// What is saved: a document (kept in its backup, saved through its link, keeping its owner and
// mode), an output made again at will (no backup), or a file of the program's own (see
// replaceOwnFile).
enum class SaveKind { Document, Output, OwnFile };

class DocumentSave {
 public:
  DocumentSave(const String& name, MessageSink* sink, SaveKind kind, int mode = -1,
               objfiles::UntilOnDisk untilOnDisk = objfiles::UntilOnDisk::Wait)
      : name_(name), path_(toNativePath(name).chars()), sink_(sink), kind_(kind), mode_(mode),
        waitsForDisk_(untilOnDisk == objfiles::UntilOnDisk::Wait) {}
  // A file left by a failed step is removed, so that a full disk is no fuller than before.
  ~DocumentSave();
  DocumentSave(const DocumentSave&) = delete;
  DocumentSave& operator=(const DocumentSave&) = delete;

  int run(const std::function<void(std::ostream&)>& write, String& message);

 private:
  // Skipped: saved without a backup, which the user is told; Agreed: the same, as the user chose;
  // Declined: the user chose not to save without one.
  enum class Backup { None, Replace, Skipped, Agreed, Declined, Failed };

  // Splits the path into its directory and file name; a name that is no file's fails.
  bool placePath();
  bool inspectDocument();
  bool inspectOwnFile();
  bool inspectOutput();
  bool checkBackupName();
  void removeStaleTemporaries() const;
  Backup backupAllowed(String& message);
  Backup offerSaveWithout(const String& reason, String& message);
  bool isOwnBackup(const struct stat& backup) const;
  bool stickyKeeps(const struct stat& backup) const;
  std::string temporaryCandidate() const { return head_ + prefix_ + "." + randomLetters() + kTemporaryEnd; }
  bool lockCreated(int lock, const std::string& name);
  int createExclusive(std::string& created);
  bool linkUnderTemporaryName(const std::string& file, std::string& linked);
  bool moveUnderTemporaryName(const std::string& file, std::string& moved);
  bool writeTemporary(const std::function<void(std::ostream&)>& write);
  bool copyDocument();
  bool keepBackup();
  bool takeBackupName();
  void restoreBackup();
  bool replaceDocument();
  bool exchangeWithPrevious();
  bool syncDirectory();
  bool fail(const std::string& text);
  bool failWriting(int error);
  int report(String& message);
  std::string fileName() const { return path_.substr(head_.size()); }

  const String name_;
  std::string path_;  // the document's file: the name, or the target of the link it is
  MessageSink* const sink_;
  const SaveKind kind_;
  const int mode_;  // the original's that a copy follows, or -1
  const bool waitsForDisk_;
  std::string head_;       // the directory part of the path with its "/", or ""
  std::string directory_;  // the directory itself
  std::string backup_;
  std::string prefix_;     // the start of every temporary name
  bool exists_ = false;
  struct stat document_ {};
  std::string temporary_;  // the new version while it has no name of its own
  std::string keptCopy_;   // the backup while it has no name of its own
  // Until the new version has the name, the backup that was there before, under a temporary name,
  // or, where there was none, that the backup is new: a save that fails puts the backup back.
  std::string displacedBackup_;
  bool backupIsNew_ = false;
  struct stat madeBackup_ {};                  // the backup this save put under the name
  std::optional<MadeBackup> previousRecord_;  // what the record of backups made held before
  std::vector<int> locks_;  // held on the temporaries until the save ends
  std::string error_;
};

DocumentSave::~DocumentSave() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  if (!displacedBackup_.empty()) ::unlink(displacedBackup_.c_str());
  if (!keptCopy_.empty()) ::unlink(keptCopy_.c_str());
  for (const int lock : locks_) ::close(lock);
}

int DocumentSave::run(const std::function<void(std::ostream&)>& write, String& message) {
  const bool inspected = kind_ == SaveKind::OwnFile  ? inspectOwnFile()
                         : kind_ == SaveKind::Output ? inspectOutput()
                                                     : inspectDocument();
  if (!inspected || !checkBackupName()) return report(message);
  removeStaleTemporaries();
  String notice;
  const Backup backup = kind_ == SaveKind::Document && exists_ && backup_ != path_ ? backupAllowed(notice) : Backup::None;
  if (backup == Backup::Failed) return report(message);
  if (backup == Backup::Declined) {
    message = notice;
    return 0;
  }
  if (!writeTemporary(write) || (backup == Backup::Replace && !keepBackup())) return report(message);
  if (!replaceDocument()) {
    restoreBackup();
    return report(message);
  }
  if (waitsForDisk_ && !syncDirectory()) return report(message);
  message = notice;
  // The user's edits are saved; that the previous version was not kept is said, not asked again.
  if (backup == Backup::Skipped && sink_) sink_->showWarning(message);
  return 1;
}

bool DocumentSave::placePath() {
  const size_t slash = path_.rfind('/');
  head_ = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  const std::string file = fileName();
  if (file.empty() || file == "." || file == "..") return fail(systemText(EISDIR));
  return true;
}

bool DocumentSave::inspectDocument() {
  std::string refusal;
  if (!followLinks(path_, refusal)) return fail(refusal.empty() ? systemText(errno) : refusal);
  if (!placePath()) return false;
  if (::stat(path_.c_str(), &document_) != 0) return errno == ENOENT || fail(systemText(errno));
  exists_ = true;
  // Renaming over a directory would have put the user's folder aside as the backup.
  if (S_ISDIR(document_.st_mode)) return fail(systemText(EISDIR));
  if (!S_ISREG(document_.st_mode)) return fail("Not a regular file");
  return true;
}

// Another user may have put a link or a file of theirs under the name: the name is only ever
// replaced, and the rename replaces a link that appears later as itself, never its target.
bool DocumentSave::inspectOwnFile() {
  if (!placePath()) return false;
  if (::lstat(path_.c_str(), &document_) != 0) return errno == ENOENT || fail(systemText(errno));
  exists_ = true;
  if (S_ISLNK(document_.st_mode)) return fail(path_ + " is a symbolic link");
  if (S_ISDIR(document_.st_mode)) return fail(systemText(EISDIR));
  if (!S_ISREG(document_.st_mode)) return fail("Not a regular file");
  return true;
}

// An output is made again from its source at will, often under a default name in a shared folder:
// a link or another user's file under the name is replaced as itself, never written through, and
// the new file takes the creation mask; only the user's own previous version lends its mode.
bool DocumentSave::inspectOutput() {
  if (!placePath()) return false;
  struct stat found;
  if (::lstat(path_.c_str(), &found) != 0) return errno == ENOENT || fail(systemText(errno));
  if (S_ISDIR(found.st_mode)) return fail(systemText(EISDIR));
  if (S_ISLNK(found.st_mode) || found.st_uid != ::geteuid()) return true;
  if (!S_ISREG(found.st_mode)) return fail("Not a regular file");
  document_ = found;
  exists_ = true;
  return true;
}

bool DocumentSave::checkBackupName() {
  backup_ = changeExtension(".bak", String(path_.c_str())).chars();
  const long limit = ::pathconf(directory_.c_str(), _PC_NAME_MAX);
  const size_t most = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
  const size_t length = backup_.size() - head_.size();
  if (length > most)
    return fail(formatToString("The name is too long to keep a backup beside it: the backup's name would have %zu "
                               "bytes, a file name may have %zu",
                               length, most)
                    .chars());
  // The temporaries begin with the document's file name, extension included so that two documents
  // of one stem never take each other's, cut so that they always fit (never inside a character
  // of several bytes).
  const std::string file = fileName();
  const size_t added = 1 + kRandomLength + std::strlen(kTemporaryEnd);
  size_t cut = std::min(file.size(), most > added ? most - added : 0);
  while (cut > 0 && cut < file.size() && (static_cast<unsigned char>(file[cut]) & 0xC0) == 0x80) --cut;
  prefix_ = file.substr(0, cut);
  return true;
}

// Crashed saves of this document (killed before their rename) would otherwise pile full-size
// files beside it.
void DocumentSave::removeStaleTemporaries() const {
  DIR* listing = ::opendir(directory_.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing))
    if (isTemporaryName(entry->d_name, prefix_)) removeIfStale(head_ + entry->d_name);
  ::closedir(listing);
}

DocumentSave::Backup DocumentSave::backupAllowed(String& message) {
  struct stat backup;
  if (::lstat(backup_.c_str(), &backup) != 0) {
    if (errno == ENOENT) return Backup::Replace;
    fail(systemText(errno));
    return Backup::Failed;
  }
  // No file replaces a folder, and the program never removes one, the user's own included: the
  // user is asked as for another user's backup below.
  if (S_ISDIR(backup.st_mode))
    return offerSaveWithout(String(("The previous version cannot be kept: " + backup_ + " is a directory").c_str()),
                            message);
  if (isOwnBackup(backup)) return Backup::Replace;
  if (stickyKeeps(backup))
    return offerSaveWithout(String(backup_.c_str()) + " belongs to another user (" + userNameOf(backup.st_uid) +
                                "): in this folder only they or the folder's owner may replace it",
                            message);
  const String question = String(backup_.c_str()) + " exists and is not the backup of " + name_;
  if (sink_ && sink_->askQuestion(question + "\n\nOverwrite it ?")) return Backup::Replace;
  message = question + ": " + name_ + " is saved without keeping its previous version";
  return Backup::Skipped;
}

// Asking to replace what is under the backup's name would only end in a failed rename: the user is
// offered the save without a backup.
DocumentSave::Backup DocumentSave::offerSaveWithout(const String& reason, String& message) {
  message = reason + ": " + name_ + " is saved without keeping its previous version";
  if (!sink_) return Backup::Skipped;
  if (sink_->askQuestion(reason + "\n\nSave " + name_ + " without keeping its previous version ?"))
    return Backup::Agreed;
  message = reason + ": " + name_ + " is not saved";
  return Backup::Declined;
}

// In a folder with the sticky bit only a file's owner, the folder's owner and root may rename over
// the file, as the backup's rename would.
bool DocumentSave::stickyKeeps(const struct stat& backup) const {
  struct stat folder;
  const uid_t user = ::geteuid();
  return ::stat(directory_.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && backup.st_uid != user &&
         folder.st_uid != user && user != 0;
}

bool DocumentSave::isOwnBackup(const struct stat& backup) const {
  const std::string file = fileName();
  std::vector<char> mark(file.size() + 1);
  const ssize_t length = ::lgetxattr(backup_.c_str(), kBackupMark, mark.data(), mark.size());
  if (length >= 0 && std::string(mark.data(), static_cast<size_t>(length)) == file) return true;
  const auto made = backupsMade().find(absolute(backup_));
  return made != backupsMade().end() && made->second.device == backup.st_dev &&
         made->second.inode == backup.st_ino && made->second.document == absolute(path_);
}

// Takes lock, a descriptor of the file just made under name, as held until the save ends. Between
// the making and the lock another save may have taken the new file for stale: then false, and the
// descriptor is closed.
bool DocumentSave::lockCreated(int lock, const std::string& name) {
  struct stat opened, named;
  if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && ::fstat(lock, &opened) == 0 &&
      ::lstat(name.c_str(), &named) == 0 && sameFile(opened, named)) {
    locks_.push_back(lock);
    return true;
  }
  if (lock >= 0) ::close(lock);
  return false;
}

// O_EXCL and O_NOFOLLOW: a name somebody planted, a link above all, is never written through.
// The lock, held until the save ends, tells other saves that the temporary is not stale.
int DocumentSave::createExclusive(std::string& created) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string candidate = temporaryCandidate();
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    if (lockCreated(::dup(fd), candidate)) {
      created = candidate;
      return fd;
    }
    ::close(fd);
  }
  fail("Cannot create a file in the directory " + directory_ + ": " + systemText(errno));
  return -1;
}

bool DocumentSave::writeTemporary(const std::function<void(std::ostream&)>& write) {
  const int fd = createExclusive(temporary_);
  if (fd < 0) return false;
  // The buffer owns the descriptor from here on and closes it.
  __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios_base::out);
  std::ostream out(&buffer);
  try {
    write(out);
  } catch (QorException* e) {
    // A signal ends the program; unwinding removes the temporary on the way.
    if (signalErrorRaised()) throw;
    return fail(takeText(e));
  }
  if (!out.flush()) return failWriting(errno);
  const bool keepsFile = exists_ && kind_ != SaveKind::OwnFile;
  if (keepsFile) keepOwner(fd, document_);
  const mode_t mode = mode_ >= 0   ? static_cast<mode_t>(mode_) & 0777 & ~creationMask()
                      : keepsFile ? document_.st_mode & 0777
                                  : 0666 & ~creationMask();
  // Every byte is on the disk before any name changes, so a failing device leaves the document
  // as it was.
  if (::fchmod(fd, mode) != 0 || (waitsForDisk_ && ::fsync(fd) != 0)) return failWriting(errno);
  if (!buffer.close()) return failWriting(errno);
  return true;
}

bool DocumentSave::copyDocument() {
  const Descriptor source(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!source.valid()) return fail("The previous version cannot be read for its backup: " + systemText(errno));
  const Descriptor copy(createExclusive(keptCopy_));
  if (!copy.valid()) return false;
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const ssize_t got = ::read(source.get(), chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0 || !writeAll(copy.get(), chunk.data(), static_cast<size_t>(got)))
      return fail("The previous version cannot be copied to its backup: " + systemText(errno));
  }
  keepOwner(copy.get(), document_);
  if (::fchmod(copy.get(), document_.st_mode & 0777) != 0 || ::fsync(copy.get()) != 0)
    return fail("The previous version cannot be copied to its backup: " + systemText(errno));
  return true;
}

// The file (the previous version, or the backup before) under a temporary name of its own, linked,
// not copied. It is locked as the new version's temporary is: once another save renames over the
// file's name, the link is that file's only one and would otherwise look like a temporary that a
// killed save left.
bool DocumentSave::linkUnderTemporaryName(const std::string& file, std::string& linked) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string candidate = temporaryCandidate();
    if (::link(file.c_str(), candidate.c_str()) != 0) {
      if (errno != EEXIST) return false;
      continue;
    }
    const int lock = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A file its owner may not read cannot be copied either: its link goes unlocked.
    if ((lock < 0 && errno == EACCES) || lockCreated(lock, candidate)) {
      linked = candidate;
      return true;
    }
    // Another save took it for stale between the link and the lock.
    ::unlink(candidate.c_str());
  }
  return false;
}

// Where no link may be made (FAT), the file itself goes under a temporary name of its own. Its
// lock is taken first, so that no other save takes it for one that a killed save left. False where
// the file system cannot rename without replacing, which leaves the file where it was.
bool DocumentSave::moveUnderTemporaryName(const std::string& file, std::string& moved) {
  const int lock = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A file its owner may not read goes unlocked, as its link would.
  if (lock < 0 && errno != EACCES) return false;
  if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return false;
  }
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string candidate = temporaryCandidate();
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      if (lock >= 0) locks_.push_back(lock);
      moved = candidate;
      return true;
    }
    if (errno != EEXIST) break;
  }
  if (lock >= 0) ::close(lock);
  return false;
}

bool DocumentSave::keepBackup() {
  linkUnderTemporaryName(path_, keptCopy_);
  // Where no link may be made (another user's file, a file system without links) the backup is
  // a copy.
  if (keptCopy_.empty() && !copyDocument()) return false;
  const std::string file = fileName();
  // Without extended attributes only this process's own record knows the backup.
  ::lsetxattr(keptCopy_.c_str(), kBackupMark, file.data(), file.size(), 0);
  if (!takeBackupName()) return fail("The previous version cannot be kept as " + backup_ + ": " + systemText(errno));
  const auto known = backupsMade().find(absolute(backup_));
  if (known != backupsMade().end()) previousRecord_ = known->second;
  if (::lstat(backup_.c_str(), &madeBackup_) == 0)
    backupsMade()[absolute(backup_)] = MadeBackup{madeBackup_.st_dev, madeBackup_.st_ino, absolute(path_)};
  return true;
}

// The kept copy takes the backup's name by exchange, so that the backup before stays whole under
// the copy's temporary name until the new version has the document's name. Where the file system
// cannot exchange names, by a plain rename, the backup before kept meanwhile by a link of its own,
// or where no link may be made, under a temporary name.
bool DocumentSave::takeBackupName() {
  if (::renameat2(AT_FDCWD, keptCopy_.c_str(), AT_FDCWD, backup_.c_str(), RENAME_EXCHANGE) == 0) {
    displacedBackup_ = keptCopy_;
    // Locked as a temporary, or another save would take it for one that a killed save left.
    lockCreated(::open(displacedBackup_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), displacedBackup_);
  } else if (errno == ENOENT &&
             ::renameat2(AT_FDCWD, keptCopy_.c_str(), AT_FDCWD, backup_.c_str(), RENAME_NOREPLACE) == 0) {
    backupIsNew_ = true;
  } else if (errno == EEXIST) {
    return false;
  } else {
    struct stat before;
    bool movedAside = false;
    if (::lstat(backup_.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
        !linkUnderTemporaryName(backup_, displacedBackup_))
      movedAside = moveUnderTemporaryName(backup_, displacedBackup_);
    if (::rename(keptCopy_.c_str(), backup_.c_str()) != 0) {
      const int error = errno;
      // Where that fails too, it stays under the temporary name rather than go with the save.
      if (movedAside) {
        ::rename(displacedBackup_.c_str(), backup_.c_str());
        displacedBackup_.clear();
      }
      errno = error;
      return false;
    }
    // A rename between two links of one file (another save linked the same version a moment
    // ago) succeeds and leaves both names.
    ::unlink(keptCopy_.c_str());
  }
  keptCopy_.clear();
  return true;
}

// The backup as it was before the save: the one before back under its name, or a new one gone.
// Only the backup this save made is taken away, never what another save put there since.
void DocumentSave::restoreBackup() {
  if (displacedBackup_.empty() && !backupIsNew_) return;
  struct stat found;
  if (!displacedBackup_.empty()) {
    // The exchange back leaves this save's backup under the temporary name, which then goes. Where
    // names cannot be exchanged, the backup before is renamed back over this save's; where that
    // fails too, it stays under the temporary name, and the next save removes it.
    if (::renameat2(AT_FDCWD, displacedBackup_.c_str(), AT_FDCWD, backup_.c_str(), RENAME_EXCHANGE) != 0) {
      const bool back = ::rename(displacedBackup_.c_str(), backup_.c_str()) == 0;
      displacedBackup_.clear();
      if (!back) return;
    }
  } else if (::lstat(backup_.c_str(), &found) != 0 || !sameFile(found, madeBackup_) || ::unlink(backup_.c_str()) != 0) {
    return;
  }
  // The backup's mark went onto the document's own file with the link.
  if (sameFile(madeBackup_, document_)) ::lremovexattr(path_.c_str(), kBackupMark);
  if (previousRecord_)
    backupsMade()[absolute(backup_)] = *previousRecord_;
  else
    backupsMade().erase(absolute(backup_));
}

bool DocumentSave::replaceDocument() {
  if (!waitsForDisk_ && exists_ && exchangeWithPrevious()) return true;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0)
    return fail("The new version cannot take the name: " + systemText(errno));
  temporary_.clear();
  return true;
}

// A file that need not wait for the disk takes the name by exchange with the previous version,
// which then goes: renamed over a file, the new version is written out at once by some file systems
// (ext4), and on a busy disk the rename waited for that, in turn for each of many editors ended
// together. Only the previous version that was inspected is removed; whatever else took the name
// meanwhile is exchanged back, and the plain rename treats it as it would have. False where the
// file system cannot exchange names.
bool DocumentSave::exchangeWithPrevious() {
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) != 0) return false;
  struct stat swapped;
  const bool found = ::lstat(temporary_.c_str(), &swapped) == 0;
  const bool previous = found && sameFile(swapped, document_);
  if (found && !previous &&
      ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0)
    return false;
  if (previous) ::unlink(temporary_.c_str());
  temporary_.clear();
  return true;
}

// A rename lives in the directory: it is put on disk too, so that after a power cut the name
// holds the new version. A directory that may be written but not opened (a drop box) cannot be.
bool DocumentSave::syncDirectory() {
  const Descriptor directory(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid() || ::fsync(directory.get()) == 0 || errno == EINVAL) return true;
  return fail("Saved, but the directory could not be put on disk: " + systemText(errno));
}

bool DocumentSave::fail(const std::string& text) {
  error_ = std::string("Write error on ") + name_.chars() + "\n" + text;
  return false;
}

bool DocumentSave::failWriting(int error) {
  error_ = formatToString("Write error on file %s, %s", temporary_.c_str(), std::strerror(error)).chars();
  return false;
}

int DocumentSave::report(String& message) {
  message = error_.c_str();
  if (sink_) sink_->showError(message);
  return 0;
}

}  // namespace

namespace objfiles {

int saveSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
               MessageSink* sink) {
  return DocumentSave(name, sink, SaveKind::Document).run(write, message);
}

int replaceSafely(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                  MessageSink* sink, int mode) {
  return DocumentSave(name, sink, SaveKind::Output, mode).run(write, message);
}

int replaceOwnFile(const String& name, const std::function<void(std::ostream&)>& write, String& message,
                   UntilOnDisk untilOnDisk) {
  return DocumentSave(name, nullptr, SaveKind::OwnFile, -1, untilOnDisk).run(write, message);
}

bool holdsOwnFile(const String& name, const std::string& text) {
  const Descriptor file(::open(name.chars(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid() || (status.st_mode & 07777) != (0666 & ~creationMask()) ||
      static_cast<unsigned long long>(status.st_size) != text.size())
    return false;
  // One byte more than expected tells a file that grew since its status was taken.
  std::string held(text.size() + 1, '\0');
  size_t got = 0;
  while (got < held.size()) {
    const ssize_t n = ::read(file.get(), &held[got], held.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == text.size() && held.compare(0, got, text) == 0;
}

}  // namespace objfiles
