// The safe save under hostile conditions: planted names, failures at every step, other users'
// modes and owners, backups the program did not make, long and backslashed names, the order in
// which things reach the disk, and two processes saving one document at once.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "current_folder_reads.h"
#include "disk_syncs.h"
#include "fat_like_folder.h"
#include "file_service_helpers.h"
#include "kelvarin/objfiles.h"
#include "kelvarin/safesave.h"
#include "kelvarin_fixture.h"
#include "replacing_renames.h"
#include "tests/zun/another_user.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/str.h"

namespace kt {
namespace {

// Every entry under dir with what it holds: a file's bytes, a link's target, or its kind.
std::map<std::string, std::string> snapshot(const std::string& dir = ".") {
  std::map<std::string, std::string> entries;
  DIR* listing = opendir(dir.c_str());
  if (!listing) return entries;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir == "." ? name : dir + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      entries[path] = "directory";
      for (const auto& inner : snapshot(path)) entries.insert(inner);
    } else if (S_ISLNK(status.st_mode)) {
      char target[4096];
      const ssize_t length = readlink(path.c_str(), target, sizeof target);
      entries[path] = "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
    } else if (S_ISREG(status.st_mode)) {
      entries[path] = TempDir::read(path);
    } else {
      entries[path] = "special";
    }
  }
  closedir(listing);
  return entries;
}

int save(const std::string& name, const std::string& text, String& message, MessageSink* sink = nullptr) {
  return objfiles::saveTextFile(name.c_str(), String(text.c_str()), message, sink);
}

bool keepsUserAttributes() {
  TempDir::write("probe", "");
  const bool kept = setxattr("probe", "user.probe", "1", 1, 0) == 0;
  unlink("probe");
  return kept;
}

int exitCodeOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(SafeSave, EachSaveKeepsThePreviousVersionAsTheBackupAndLeavesNothingElse) {
  TempDir dir;
  RecordingSink sink;
  String message("stale");
  ASSERT_EQ(save("x.str", "first", message, &sink), 1) << message.chars();
  EXPECT_STREQ(message, "");
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"x.str", "first"}}));
  ASSERT_EQ(save("x.str", "second", message, &sink), 1) << message.chars();
  // The backup this program made for this document is replaced without a question.
  ASSERT_EQ(save("x.str", "third", message, &sink), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"x.str", "third"}, {"x.bak", "second"}}));
  EXPECT_TRUE(sink.questions.empty());
  EXPECT_TRUE(sink.errors.empty());
}

TEST(SafeSave, AFileNamedLikeItsTemporaryIsNotEmptiedBySaving) {
  TempDir dir;
  TempDir::write("notes.tmp", "previous");
  String message;
  ASSERT_EQ(save("notes.tmp", "new", message), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"notes.tmp", "new"}, {"notes.bak", "previous"}}));
}

TEST(SafeSave, PlantedNamesAreNeverWrittenThrough) {
  TempDir dir;
  TempDir::write("victim", "another user's file");
  TempDir::write("x.str", "previous");
  // The names a predictable save would write.
  ASSERT_EQ(symlink("victim", "x.tmp"), 0);
  ASSERT_EQ(symlink("victim", "x.str.tmp"), 0);
  String message;
  ASSERT_EQ(save("x.str", "new", message), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"victim", "another user's file"},
                                                            {"x.tmp", "link to victim"},
                                                            {"x.str.tmp", "link to victim"},
                                                            {"x.str", "new"},
                                                            {"x.bak", "previous"}}));
}

// An output (a picture, a printed page, an export) under a default name in a shared folder: a
// link planted there is replaced by the output itself, never followed, and a world-writable file
// of another user under the name lends it neither its mode nor its owner.
TEST(SafeSave, AnOutputReplacesAPlantedNameAsItself) {
  TempDir dir;
  const mode_t previousMask = umask(022);
  TempDir::write("victim", "the user's own file");
  ASSERT_EQ(symlink("victim", "picture.gif"), 0);
  String message;
  auto output = [&](const char* name) {
    return objfiles::replaceSafely(String(name), [](std::ostream& out) { out << "GIF89a"; }, message, nullptr);
  };
  ASSERT_EQ(output("picture.gif"), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"victim", "the user's own file"}, {"picture.gif", "GIF89a"}}));
  struct stat status;
  ASSERT_EQ(lstat("picture.gif", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  if (geteuid() == 0) {
    TempDir::write("page.ps", "planted");
    ASSERT_EQ(chmod("page.ps", 0666), 0);
    ASSERT_EQ(chown("page.ps", 65534, 65534), 0);
    ASSERT_EQ(output("page.ps"), 1) << message.chars();
    ASSERT_EQ(stat("page.ps", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_uid, 0u);
  }
  umask(previousMask);
}

TEST(SafeSave, AFailedSaveChangesNothingAndSaysWhy) {
  const std::string longName(253, 'n');
  enum Fault { None, DiskFull, DeviceFails };
  struct Case {
    const char* what;
    std::string name;
    std::function<void()> setUp;
    std::string messageStart;
    std::string messageEnd;
    Fault fault;
  };
  // The document x.str was saved twice before, so that its backup is this program's own.
  const Case cases[] = {
      {"the name is a directory", "folder.str",
       [] {
         mkdir("folder.str", 0777);
         TempDir::write("folder.str/inside", "the user's work");
       },
       "Write error on folder.str\nIs a directory", "", None},
      {"the name is a FIFO", "pipe.str", [] { mkfifo("pipe.str", 0600); }, "Write error on pipe.str\nNot a regular file",
       "", None},
      {"the directory is a file", "plain/x.str", [] { TempDir::write("plain", "a file"); },
       "Write error on plain/x.str\nNot a directory", "", None},
      {"the directory is missing", "gone/x.str", [] {},
       "Write error on gone/x.str\nCannot create a file in the directory gone: No such file or directory", "", None},
      {"the disk is full", "x.str", [] {}, "Write error on file x.", ".tmp, File too large", DiskFull},
      {"the device fails", "x.str", [] {}, "Write error on file x.", ".tmp, Input/output error", DeviceFails},
      {"the backup's name is too long", longName, [&longName] { TempDir::write(longName, "previous"); },
       "Write error on " + longName +
           "\nThe name is too long to keep a backup beside it: the backup's name would have 257 bytes, a file name "
           "may have 255",
       "", None},
  };
  for (const Case& c : cases) {
    TempDir dir;
    String message;
    ASSERT_EQ(save("x.str", "older", message), 1) << message.chars();
    ASSERT_EQ(save("x.str", "previous", message), 1) << message.chars();
    c.setUp();
    const auto before = snapshot();
    RecordingSink sink;
    int saved = -1;
    {
      std::unique_ptr<FileSizeLimit> full(c.fault == DiskFull ? new FileSizeLimit(4096) : nullptr);
      std::unique_ptr<FailingDiskSyncs> failing(c.fault == DeviceFails ? new FailingDiskSyncs(EIO) : nullptr);
      saved = save(c.name, std::string(100000, 'n'), message, &sink);
    }
    EXPECT_EQ(saved, 0) << c.what;
    const std::string text = message.chars();
    EXPECT_EQ(text.substr(0, c.messageStart.size()), c.messageStart) << c.what;
    EXPECT_TRUE(text.size() >= c.messageEnd.size() &&
                text.compare(text.size() - c.messageEnd.size(), c.messageEnd.size(), c.messageEnd) == 0)
        << c.what << ": " << text;
    EXPECT_EQ(sink.errors, std::vector<std::string>{text}) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
}

nlink_t linksOf(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? status.st_nlink : 0;
}

// A new version that cannot take the document's name leaves the document and its backup as they
// were, each a file of its own, whether the backup was there before or not, on a file system that
// cannot exchange names too, and on one that can neither exchange names nor link files nor mark
// them (FAT); the next save keeps the backup without a question, as one of its own.
TEST(SafeSave, ANewVersionThatCannotTakeTheNameLeavesTheDocumentAndItsBackupAsTheyWere) {
  enum class Folder { Exchanges, NoExchange, FatLike };
  const struct {
    Folder folder;
    const char* what;
  } folders[] = {{Folder::Exchanges, ""}, {Folder::NoExchange, "names not exchanged, "}, {Folder::FatLike, "FAT, "}};
  for (const auto& folder : folders) {
    for (const bool backupBefore : {true, false}) {
      SCOPED_TRACE(std::string(folder.what) + (backupBefore ? "a backup before" : "none"));
      TempDir dir;
      std::optional<NamesNotExchanged> plainRenames;
      std::optional<FatLikeFolder> fat;
      if (folder.folder == Folder::NoExchange) plainRenames.emplace();
      if (folder.folder == Folder::FatLike) fat.emplace();
      String message;
      if (backupBefore) {
        ASSERT_EQ(save("x.str", "older", message), 1) << message.chars();
      }
      ASSERT_EQ(save("x.str", "previous", message), 1) << message.chars();
      const auto before = snapshot();
      RecordingSink sink;
      {
        const FailingRenamesOnto failing("x.str", EROFS);
        EXPECT_EQ(save("x.str", "new", message, &sink), 0);
      }
      EXPECT_STREQ(message, "Write error on x.str\nThe new version cannot take the name: Read-only file system");
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(linksOf("x.str"), 1u);
      ASSERT_EQ(save("x.str", "new", message, &sink), 1) << message.chars();
      ASSERT_EQ(save("x.str", "newer", message, &sink), 1) << message.chars();
      EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"x.str", "newer"}, {"x.bak", "new"}}));
      EXPECT_EQ(linksOf("x.str") + linksOf("x.bak"), 2u);
      EXPECT_TRUE(sink.questions.empty());
    }
  }
}

// A current folder that was removed (a checkout or a clean does it under a running editor) has no
// name. A full name needs none and never asks for it: in a folder removed and made again under its
// name it takes the saves, with their backups. So does a relative name that leads out of the removed
// folder into the one made again, which the record of backups keeps as it is written. One inside
// the removed folder is refused, saying why, and nothing is made.
TEST(SafeSave, NamesAfterTheCurrentFolderWasRemoved) {
  const struct {
    const char* what;
    const char* name;  // null: the full name of work/x.str
    bool madeAgain;
    const char* refusal;  // null: saved
  } rows[] = {
      {"a full name", nullptr, true, nullptr},
      {"a relative name out of the removed folder", "../work/x.str", true, nullptr},
      {"a relative name in the removed folder", "x.str", false,
       "Write error on x.str\nCannot create a file in the directory .: No such file or directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    const std::string work = dir.path() + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
    ASSERT_EQ(chdir(work.c_str()), 0);
    const std::string name = row.name ? row.name : work + "/x.str";
    String message;
    ASSERT_EQ(save(name, "first", message), 1) << message.chars();
    ASSERT_EQ(unlink((work + "/x.str").c_str()), 0);
    ASSERT_EQ(rmdir(work.c_str()), 0);
    if (row.madeAgain) {
      ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
    }
    RecordingSink sink;
    countCurrentFolderReads();
    for (const char* text : {"second", "third", "fourth"}) {
      int saved = -1;
      const Raised raised = raisedBy([&] { saved = save(name, text, message, &sink); });
      EXPECT_FALSE(raised.thrown) << raised.message;
      EXPECT_EQ(saved, row.refusal ? 0 : 1) << message.chars();
    }
    const int reads = takeCurrentFolderReads();
    if (!row.name) {
      EXPECT_EQ(reads, 0) << "the removed folder's name was asked for";
    }
    EXPECT_STREQ(message, row.refusal ? row.refusal : "");
    EXPECT_EQ(sink.errors.size(), row.refusal ? 3u : 0u);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::map<std::string, std::string> saved{
        {"work", "directory"}, {"work/x.str", "fourth"}, {"work/x.bak", "third"}};
    EXPECT_EQ(snapshot(), row.refusal ? decltype(saved)() : saved);
  }
}

mode_t modeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The backup of another document of the same stem is never taken without consent, and never
// costs the user's edits: without it the document is saved without a backup, and the user is
// told.
TEST(SafeSave, ABackupThisProgramDidNotMakeIsReplacedOnlyWithConsentElseSkipped) {
  TempDir dir;
  TempDir::write("report.qor", "q1");
  ASSERT_EQ(chmod("report.qor", 0640), 0);
  TempDir::write("report.bak", "the user's own");
  ASSERT_EQ(chmod("report.bak", 0600), 0);
  const std::string question = "report.bak exists and is not the backup of report.qor";
  const std::string notice = question + ": report.qor is saved without keeping its previous version";
  String message;
  RecordingSink sink;
  sink.answer = 0;
  EXPECT_EQ(save("report.qor", "q2", message, &sink), 1);
  EXPECT_EQ(message.chars(), notice);
  EXPECT_EQ(sink.questions, std::vector<std::string>{question + "\n\nOverwrite it ?"});
  EXPECT_EQ(sink.warnings, std::vector<std::string>{notice}) << "the edits are saved: no error";
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"report.qor", "q2"}, {"report.bak", "the user's own"}}));
  // Without anybody to ask, the answer is no.
  EXPECT_EQ(save("report.qor", "q3", message), 1);
  EXPECT_EQ(message.chars(), notice);
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"report.qor", "q3"}, {"report.bak", "the user's own"}}));
  EXPECT_EQ(modeOf("report.qor"), 0640u);
  EXPECT_EQ(modeOf("report.bak"), 0600u);
  sink.answer = 1;
  EXPECT_EQ(save("report.qor", "q4", message, &sink), 1);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"report.qor", "q4"}, {"report.bak", "q3"}}));
  EXPECT_EQ(modeOf("report.bak"), 0640u);

  // "report.txt" shares the backup's name: the backup of one is never the other's.
  TempDir::write("report.txt", "t1");
  sink.answer = 0;
  EXPECT_EQ(save("report.txt", "t2", message, &sink), 1);
  EXPECT_EQ(message.chars(),
            std::string("report.bak exists and is not the backup of report.txt: report.txt is saved without keeping "
                        "its previous version"));
  EXPECT_EQ(TempDir::read("report.txt"), "t2");
  EXPECT_EQ(TempDir::read("report.bak"), "q3");
}

// A link or a FIFO planted under the backup's name is asked about as any file the program did not
// make: agreed, it is replaced as itself (the link's target untouched); refused, it stays and the
// document is saved without a backup.
TEST(SafeSave, ALinkOrFifoUnderTheBackupsNameIsReplacedAsItselfOnlyWithConsent) {
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string planted;
  } cases[] = {
      {"a link", [] { ASSERT_EQ(symlink("victim", "x.bak"), 0); }, "link to victim"},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("x.bak", 0600), 0); }, "special"},
  };
  for (const auto& c : cases) {
    for (const int agreed : {0, 1}) {
      TempDir dir;
      TempDir::write("victim", "another user's file");
      TempDir::write("x.str", "previous");
      c.plant();
      String message;
      RecordingSink sink;
      sink.answer = agreed;
      EXPECT_EQ(save("x.str", "new", message, &sink), 1) << c.what << message.chars();
      EXPECT_EQ(sink.questions.size(), 1u) << c.what;
      EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"victim", "another user's file"},
                                                                {"x.str", "new"},
                                                                {"x.bak", agreed ? "previous" : c.planted}}))
          << c.what << " " << agreed;
    }
  }
}

// In a sticky folder nobody but its owner (and the folder's owner) may replace another user's file
// under the backup's name: agreeing to overwrite it failed the save with "Operation not
// permitted". No file replaces a directory there either, whoever's it is: the save failed, and
// another user's directory in a sticky folder kept the diagram from ever being saved in place.
// The user is told why and offered the save without a backup; a no saves nothing, and with nobody
// to ask the document is saved without one, as beside any backup the program did not make.
TEST(SafeSave, WhatNoSaveMayReplaceUnderTheBackupsNameIsLeftAndTheSaveWithoutItOffered) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  const std::string directory = "The previous version cannot be kept: doc.bak is a directory";
  const struct {
    const char* title;
    std::function<void()> plant;
    uid_t owner;
    std::string reason;
    std::string kept;  // what doc.bak holds in the snapshot
  } backups[] = {
      {"another user's file", [] { TempDir::write("doc.bak", "theirs"); }, anotheruser::kNamelessUid,
       "doc.bak belongs to another user (uid 4242): in this folder only they or the folder's owner may replace it",
       "theirs"},
      {"another user's directory", [] { mkdir("doc.bak", 0755); }, anotheruser::kNamelessUid, directory, "directory"},
      {"the user's own directory", [] { mkdir("doc.bak", 0755); }, anotheruser::kUid, directory, "directory"},
  };
  for (const auto& backup : backups) {
    SCOPED_TRACE(backup.title);
    const std::string question = backup.reason + "\n\nSave doc.str without keeping its previous version ?";
    const std::string savedWithout = backup.reason + ": doc.str is saved without keeping its previous version";
    const struct {
      const char* title;
      bool asked;
      int answer;
      std::string outcome;  // result, message and what the sink was given, one a line
      std::string document;
    } rows[] = {
        {"declined", true, 0, "0\n" + backup.reason + ": doc.str is not saved\nquestion " + question + "\n", "v1"},
        {"agreed", true, 1, "1\n" + savedWithout + "\nquestion " + question + "\n", "agreed"},
        {"nobody to ask", false, 0, "1\n" + savedWithout + "\n", "nobody to ask"},
    };
    TempDir dir;
    ASSERT_EQ(chmod(".", 01777), 0);
    backup.plant();
    ASSERT_EQ(chown("doc.bak", backup.owner, backup.owner), 0);
    ASSERT_TRUE(anotheruser::writes(dir.path() + "/doc.str", "v1"));
    for (const auto& row : rows) {
      const std::string outcome = anotheruser::answers([&row] {
        RecordingSink sink;
        sink.answer = row.answer;
        String message;
        const int saved = save("doc.str", row.title, message, row.asked ? &sink : nullptr);
        std::string told = std::to_string(saved) + "\n" + message.chars() + "\n";
        for (const std::string& q : sink.questions) told += "question " + q + "\n";
        for (const std::string& e : sink.errors) told += "error " + e + "\n";
        for (const std::string& w : sink.warnings) told += "warning " + w + "\n";
        return told;
      });
      EXPECT_EQ(outcome, row.outcome) << row.title;
      EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"doc.str", row.document}, {"doc.bak", backup.kept}}))
          << row.title;
    }
  }
}

// A document opened through a symbolic link is saved into the file the link leads to: the link
// stays, the temporary and the backup go beside the target, whose mode is kept.
TEST(SafeSave, ALinkedDocumentIsSavedIntoItsTarget) {
  TempDir dir;
  ASSERT_EQ(mkdir("real", 0777), 0);
  ASSERT_EQ(mkdir("links", 0777), 0);
  TempDir::write("real/doc.str", "v1");
  ASSERT_EQ(chmod("real/doc.str", 0640), 0);
  const struct {
    const char* link;
    std::string target;
  } links[] = {
      {"links/relative.str", "../real/doc.str"},
      {"links/absolute.str", dir.path() + "/real/doc.str"},
      {"links/chain.str", "relative.str"},
  };
  for (const auto& l : links) ASSERT_EQ(symlink(l.target.c_str(), l.link), 0);
  std::string previous = "v1";
  for (const auto& l : links) {
    String message;
    const std::string text = std::string("saved through ") + l.link;
    ASSERT_EQ(save(l.link, text, message), 1) << message.chars();
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"links", "directory"},
                                                              {"links/relative.str", "link to ../real/doc.str"},
                                                              {"links/absolute.str", "link to " + links[1].target},
                                                              {"links/chain.str", "link to relative.str"},
                                                              {"real", "directory"},
                                                              {"real/doc.str", text},
                                                              {"real/doc.bak", previous}}))
        << l.link;
    EXPECT_EQ(modeOf("real/doc.str"), 0640u);
    EXPECT_EQ(modeOf("real/doc.bak"), 0640u);
    previous = text;
  }
  // A link that leads nowhere yet: the save makes its target.
  ASSERT_EQ(symlink("../real/new.str", "links/new.str"), 0);
  String message;
  ASSERT_EQ(save("links/new.str", "made", message), 1) << message.chars();
  EXPECT_EQ(TempDir::read("real/new.str"), "made");
  EXPECT_EQ(snapshot("links")["links/new.str"], "link to ../real/new.str");
  // A loop of links is refused, and nothing is made.
  ASSERT_EQ(symlink("loop2.str", "links/loop1.str"), 0);
  ASSERT_EQ(symlink("loop1.str", "links/loop2.str"), 0);
  EXPECT_EQ(save("links/loop1.str", "lost", message), 0);
  EXPECT_EQ(message.chars(), std::string("Write error on links/loop1.str\n") + std::strerror(ELOOP));
}

// In a sticky folder everybody writes to, another user may plant a link to nothing under the name
// a new document is about to be saved under: followed, it would make the file where they chose.
// Only the user's own links there, and the folder owner's, are followed.
TEST(SafeSave, AnotherUsersLinkInAStickySharedFolderIsRefusedAndTheUsersOwnFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "plants a link of another user's";
  TempDir dir;
  ASSERT_EQ(mkdir("shared", 01777), 0);
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(mkdir("home", 0700), 0);
  ASSERT_EQ(symlink("../home/planted.str", "shared/no-name.str"), 0);
  ASSERT_EQ(lchown("shared/no-name.str", 65534, 65534), 0);
  ASSERT_EQ(symlink("../home/mine.str", "shared/mine.str"), 0);
  // Into the user's own file too, through a chain whose second link is the other user's.
  TempDir::write("home/kept.str", "kept");
  ASSERT_EQ(symlink("../home/kept.str", "shared/theirs.str"), 0);
  ASSERT_EQ(lchown("shared/theirs.str", 65534, 65534), 0);
  ASSERT_EQ(symlink("theirs.str", "shared/chain.str"), 0);
  String message;
  for (const char* planted : {"shared/no-name.str", "shared/chain.str"}) {
    EXPECT_EQ(save(planted, "the user's diagram", message), 0) << planted;
    EXPECT_EQ(message.chars(), std::string("Write error on ") + planted +
                                   "\nshared/" + (planted == std::string("shared/chain.str") ? "theirs" : "no-name") +
                                   ".str is another user's symbolic link in a folder that everybody may write to: it "
                                   "is not followed")
        << planted;
  }
  EXPECT_NE(access("home/planted.str", F_OK), 0) << "nothing made at the planted link's target";
  EXPECT_EQ(TempDir::read("home/kept.str"), "kept");
  ASSERT_EQ(save("shared/mine.str", "mine", message), 1) << message.chars();
  EXPECT_EQ(TempDir::read("home/mine.str"), "mine");
  EXPECT_EQ(snapshot("shared")["shared/mine.str"], "link to ../home/mine.str");
  // Outside a shared folder another user's link is followed as before.
  ASSERT_EQ(chmod("shared", 0777), 0);
  ASSERT_EQ(save("shared/no-name.str", "followed", message), 1) << message.chars();
  EXPECT_EQ(TempDir::read("home/planted.str"), "followed");
}

TEST(SafeSave, ABackupMadeByAnotherRunIsKnownByItsMark) {
  TempDir dir;
  if (!keepsUserAttributes()) GTEST_SKIP() << "this file system keeps no extended attributes";
  TempDir::write("x.str", "first");
  const pid_t earlierRun = fork();
  if (earlierRun == 0) {
    String message;
    _exit(save("x.str", "second", message) == 1 ? 0 : 1);
  }
  ASSERT_EQ(exitCodeOf(earlierRun), 0);
  String message;
  ASSERT_EQ(save("x.str", "third", message), 1) << message.chars();
  EXPECT_EQ(TempDir::read("x.bak"), "second");
}

TEST(SafeSave, TheModeAndWherePermittedTheOwnerAreKept) {
  TempDir dir;
  String message;
  const mode_t previousMask = umask(022);
  ASSERT_EQ(save("new.str", "x", message), 1);
  for (const mode_t mode : {0600, 0640, 0755}) {
    TempDir::write("doc.str", "previous");
    ASSERT_EQ(chmod("doc.str", mode), 0);
    ASSERT_EQ(save("doc.str", "new", message), 1) << message.chars();
    struct stat status;
    ASSERT_EQ(stat("doc.str", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    unlink("doc.str");
    unlink("doc.bak");
  }
  struct stat status;
  ASSERT_EQ(stat("new.str", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  umask(previousMask);

  // A private file of another user, saved by root, stays theirs.
  if (geteuid() != 0) return;
  TempDir::write("theirs.str", "previous");
  ASSERT_EQ(chmod("theirs.str", 0600), 0);
  ASSERT_EQ(chown("theirs.str", 65534, 65534), 0);
  ASSERT_EQ(save("theirs.str", "new", message), 1) << message.chars();
  ASSERT_EQ(stat("theirs.str", &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(SafeSave, SavingIntoAReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  TempDir dir;
  ASSERT_EQ(mkdir("locked", 0777), 0);
  TempDir::write("locked/x.str", "previous");
  ASSERT_EQ(chmod("locked", 0555), 0);
  String message;
  EXPECT_EQ(save("locked/x.str", "new", message), 0);
  EXPECT_EQ(message.chars(),
            std::string("Write error on locked/x.str\nCannot create a file in the directory locked: Permission denied"));
  EXPECT_EQ(TempDir::read("locked/x.str"), "previous");
  chmod("locked", 0777);
}

TEST(SafeSave, NamesOfEveryLengthAndSeparator) {
  TempDir dir;
  String message;
  // The longest name whose backup still fits: the temporaries are cut to fit too.
  const std::string longest = std::string(251, 'n') + ".qor";
  ASSERT_EQ(save(longest, "one", message), 1) << message.chars();
  ASSERT_EQ(save(longest, "two", message), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{longest, "two"}, {std::string(251, 'n') + ".bak", "one"}}));
  unlink(longest.c_str());
  unlink((std::string(251, 'n') + ".bak").c_str());

  // "\" separates as "/" does, in saving and in reading alike.
  ASSERT_EQ(mkdir("a", 0777), 0);
  ASSERT_EQ(save("a\\b.str", "saved", message), 1) << message.chars();
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"a", "directory"}, {"a/b.str", "saved"}}));
  EXPECT_STREQ(objfiles::readTextFile("a\\b.str", message, nullptr), "saved");
}

TEST(SafeSave, TheTemporaryReachesTheDiskBeforeTheRenamesAndTheDirectoryAfterThem) {
  TempDir dir;
  String message;
  ASSERT_EQ(save("x.str", "first", message), 1);
  std::vector<std::string> temporaries;
  for (const char* text : {"second", "third"}) {
    recordDiskSyncs();
    ASSERT_EQ(save("x.str", text, message), 1);
    const std::vector<DiskSync> syncs = takeDiskSyncs();
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_FALSE(syncs[0].directory);
    EXPECT_EQ(syncs[1].path, dir.path());
    EXPECT_TRUE(syncs[1].directory);
    temporaries.push_back(syncs[0].path);
  }
  // A name of its own for each save, in the document's directory, and none that could be guessed.
  EXPECT_NE(temporaries[0], temporaries[1]);
  for (const std::string& temporary : temporaries) {
    EXPECT_EQ(temporary.rfind(dir.path() + "/x.", 0), 0u) << temporary;
    EXPECT_NE(temporary, dir.path() + "/x.tmp");
  }
}

// Whether the folder's file system can exchange two names.
bool exchangesNames() {
  TempDir::write("probe1", "");
  TempDir::write("probe2", "");
  const bool exchanged = renameat2(AT_FDCWD, "probe1", AT_FDCWD, "probe2", RENAME_EXCHANGE) == 0;
  unlink("probe1");
  unlink("probe2");
  return exchanged;
}

// A file that need not wait for the disk (the edit lock) was renamed over its previous version,
// after which ext4 writes the new file out at once: on a busy disk each of many editors ended
// together waited for that with the folder's lock held, and the last ones missed the end's grace.
// Where names cannot be exchanged, it is renamed over its previous version all the same.
TEST(SafeSave, AnOwnFileThatNeedNotWaitForTheDiskIsNotRenamedOverItsPreviousVersionWhereNamesCanBeExchanged) {
  for (const bool exchanges : {false, true}) {
    SCOPED_TRACE(exchanges ? "names exchanged" : "names not exchanged");
    TempDir dir;
    if (exchanges && !exchangesNames()) GTEST_SKIP() << "the file system cannot exchange names";
    std::optional<NamesNotExchanged> plainRenames;
    if (!exchanges) plainRenames.emplace();
    const auto replace = [](const char* text, objfiles::UntilOnDisk untilOnDisk) {
      String message;
      EXPECT_EQ(objfiles::replaceOwnFile(
                    "lock", [text](std::ostream& out) { out << text; }, message, untilOnDisk),
                1)
          << message.chars();
    };
    replace("first", objfiles::UntilOnDisk::DoNotWait);
    recordReplacingRenames();
    replace("second", objfiles::UntilOnDisk::DoNotWait);
    EXPECT_EQ(takeReplacingRenames(), exchanges ? std::vector<std::string>{} : std::vector<std::string>{"lock"});
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"lock", "second"}}));
    // A file that waits for the disk is on it before its rename, which has nothing left to write.
    recordReplacingRenames();
    replace("third", objfiles::UntilOnDisk::Wait);
    EXPECT_EQ(takeReplacingRenames(), std::vector<std::string>{"lock"});
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"lock", "third"}}));
  }
}

// A version of the document that shows whether it was read whole: who wrote it in which round,
// at both ends of a long middle.
std::string version(int writer, int round) {
  const std::string stamp = std::to_string(writer) + " " + std::to_string(round) + "\n";
  return "begin " + stamp + std::string(300000, static_cast<char>('a' + writer)) + "end " + stamp;
}

// The round of a whole version, or -1.
int roundOfWholeVersion(const std::string& text) {
  int writer = -1, round = -1;
  if (std::sscanf(text.c_str(), "begin %d %d", &writer, &round) != 2) return -1;
  return text == version(writer, round) ? round : -1;
}

TEST(SafeSave, TwoProcessesSavingOneDocumentNeverLoseTheLastWholeVersion) {
  TempDir dir;
  String message;
  ASSERT_EQ(save("doc.txt", version(0, 0), message), 1);
  pid_t writers[2];
  for (int writer = 1; writer <= 2; ++writer) {
    writers[writer - 1] = fork();
    if (writers[writer - 1] == 0) {
      // Each process takes the other's backup for a stranger's, and agrees to replace it.
      RecordingSink agreeing;
      String childMessage;
      for (int round = 1; round <= 20; ++round)
        if (save("doc.txt", version(writer, round), childMessage, &agreeing) != 1) {
          std::fprintf(stderr, "writer %d, round %d: %s\n", writer, round, childMessage.chars());
          _exit(1);
        }
      _exit(0);
    }
  }
  // Read while they write: the name holds a whole version at every moment.
  int running = 2, torn = 0;
  int exitCodes[2] = {-1, -1};
  while (running > 0) {
    if (roundOfWholeVersion(TempDir::read("doc.txt")) < 0) ++torn;
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      if (exitCodes[i] == -1 && waitpid(writers[i], &status, WNOHANG) == writers[i]) {
        exitCodes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        --running;
      }
    }
  }
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(exitCodes[0], 0);
  EXPECT_EQ(exitCodes[1], 0);
  EXPECT_EQ(roundOfWholeVersion(TempDir::read("doc.txt")), 20);
  EXPECT_GE(roundOfWholeVersion(TempDir::read("doc.bak")), 0);
  // No temporary is left behind.
  EXPECT_EQ(snapshot().size(), 2u);
}

// A save in a process of its own that stops while it writes its temporary, until it is told to
// go on (or killed).
class HeldSave {
 public:
  HeldSave(const std::string& name, const std::string& text) {
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      close(toParent[0]);
      close(toChild[1]);
      String message;
      const int saved = objfiles::saveSafely(
          name.c_str(),
          [&](std::ostream& out) {
            out << text << std::flush;
            char byte = 1;
            if (write(toParent[1], &byte, 1) != 1 || read(toChild[0], &byte, 1) != 1) _exit(2);
          },
          message, nullptr);
      _exit(saved == 1 ? 0 : 1);
    }
    close(toParent[1]);
    close(toChild[0]);
    goOn_ = toChild[1];
    char byte = 0;
    if (read(toParent[0], &byte, 1) != 1) std::abort();
    close(toParent[0]);
  }
  ~HeldSave() { close(goOn_); }
  HeldSave(const HeldSave&) = delete;
  HeldSave& operator=(const HeldSave&) = delete;

  void kill9() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  int finish() {
    const char byte = 1;
    if (write(goOn_, &byte, 1) != 1) return -1;
    return exitCodeOf(pid_);
  }

 private:
  pid_t pid_ = -1;
  int goOn_ = -1;
};

std::vector<std::string> temporariesIn(const std::map<std::string, std::string>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries)
    if (entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, ".tmp") == 0)
      names.push_back(entry.first);
  return names;
}

// Saves killed before their rename leave their temporaries; the next save removes them, but never
// the temporary of a save still running.
TEST(SafeSave, TheNextSaveRemovesWhatKilledSavesLeft) {
  TempDir dir;
  String message;
  ASSERT_EQ(save("doc.txt", "v0", message), 1);
  ASSERT_EQ(chmod("doc.txt", 0604), 0);
  const std::string large(1 << 20, 'k');
  // Each killed save has removed what the one before it left.
  for (int round = 0; round < 5; ++round) {
    HeldSave("doc.txt", large).kill9();
    const std::vector<std::string> left = temporariesIn(snapshot());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("doc.txt.", 0), 0u) << left[0];
    EXPECT_EQ(TempDir::read(left[0]).size(), large.size());
  }
  // Another document's temporaries are not this save's to judge.
  TempDir::write("doc.str.abcdefghijkl.tmp", "another document's");

  HeldSave running("doc.txt", "v2");
  ASSERT_EQ(save("doc.txt", "v1", message), 1) << message.chars();
  std::map<std::string, std::string> entries = snapshot();
  const std::vector<std::string> kept = temporariesIn(entries);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(entries[kept[0]] + entries[kept[1]], "another document'sv2");
  EXPECT_EQ(TempDir::read("doc.txt"), "v1");
  EXPECT_EQ(TempDir::read("doc.bak"), "v0");

  EXPECT_EQ(running.finish(), 0);
  unlink("doc.str.abcdefghijkl.tmp");
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"doc.txt", "v2"}, {"doc.bak", "v1"}}));
  EXPECT_EQ(modeOf("doc.txt"), 0604u);
  EXPECT_EQ(modeOf("doc.bak"), 0604u);
}

}  // namespace
}  // namespace kt
