// Test helper for every editor's saves: the ways a save fails, each brought about on a document that
// has its backup, which the save must refuse in one box, with the folder as it was (no file two
// links of one) and no working message left up, and after which the next save must work; an error
// raised while that box is up (the display lost), which passes through the save and must take its
// working message down on the way; and the document's folder removed and made again under its
// name, which the save must still reach.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "tests/kelvarin/file_service_helpers.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/error.h"

namespace kt {

// What an editor's test hands over: an edit, so that each save writes something new, the save of
// the document under the name the editor shows (1 saved), the boxes shown so far, and whether a
// working message is up.
struct EditorUnderSave {
  std::function<void()> edit;
  std::function<int()> save;
  std::function<size_t()> boxes;
  std::function<bool()> workingMessageShown;
};

struct SaveCause {
  const char* what;
  enum Outcome { Saves, Fails, Raises } outcome;
  // Brings the cause about for the document; what it answers holds it while the save runs.
  std::function<std::shared_ptr<void>(const std::string& document)> bring;
  // Takes it away again, so that the next save works.
  std::function<void(const std::string& document)> takeAway;
};

inline std::string folderOf(const std::string& document) { return document.substr(0, document.rfind('/')); }

inline void removeFolder(const std::string& folder) {
  if (std::system(("rm -rf '" + folder + "'").c_str()) != 0) ADD_FAILURE() << "cannot remove " << folder;
}

// Every entry of the folder with what it holds and its count of links.
inline std::map<std::string, std::string> folderListing(const std::string& folder) {
  std::map<std::string, std::string> entries;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return entries;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name, path = folder + "/" + name;
    struct stat status;
    if (name == "." || name == ".." || lstat(path.c_str(), &status) != 0) continue;
    const std::string held = S_ISREG(status.st_mode) ? TempDir::read(path) : "(not a file)";
    entries[name] = held + " (" + std::to_string(status.st_nlink) + " links)";
  }
  closedir(listing);
  return entries;
}

// While it lives, every box goes to the test's own answers, which count it, and then raises an
// error, as the loss of the display does.
class RaisingUnderBoxes {
 public:
  RaisingUnderBoxes() : answers_(platform::setMessageBoxResponder(nullptr)) {
    platform::setMessageBoxResponder([this](const std::string& text, const std::string& caption, UINT type) {
      if (answers_) answers_(text, caption, type);
      ExceptionAction(SYSERR, ERROR_SEVERITY, "the display", "", "lost");
      return IDOK;
    });
  }
  ~RaisingUnderBoxes() { platform::setMessageBoxResponder(answers_); }
  RaisingUnderBoxes(const RaisingUnderBoxes&) = delete;
  RaisingUnderBoxes& operator=(const RaisingUnderBoxes&) = delete;

 private:
  const platform::MessageBoxResponder answers_;
};

inline void makeFifo(const std::string& document) {
  unlink(document.c_str());
  mkfifo(document.c_str(), 0600);
}

inline std::vector<SaveCause> saveCauses() {
  const auto nothing = [](const std::string&) {};
  const auto removeFifo = [](const std::string& document) { unlink(document.c_str()); };
  std::vector<SaveCause> causes = {
      // A checkout or a clean does this under a running editor.
      {"the folder removed and made again", SaveCause::Saves,
       [](const std::string& document) {
         removeFolder(folderOf(document));
         mkdir(folderOf(document).c_str(), 0777);
         return std::shared_ptr<void>();
       },
       nothing},
      {"the folder gone", SaveCause::Fails,
       [](const std::string& document) {
         removeFolder(folderOf(document));
         return std::shared_ptr<void>();
       },
       [](const std::string& document) { mkdir(folderOf(document).c_str(), 0777); }},
      {"a FIFO under the name", SaveCause::Fails,
       [](const std::string& document) {
         makeFifo(document);
         return std::shared_ptr<void>();
       },
       removeFifo},
      {"the disk full", SaveCause::Fails,
       [](const std::string&) { return std::shared_ptr<void>(std::make_shared<FileSizeLimit>(8)); }, nothing},
      {"an error raised under the failed save's box", SaveCause::Raises,
       [](const std::string& document) {
         makeFifo(document);
         return std::shared_ptr<void>(std::make_shared<RaisingUnderBoxes>());
       },
       removeFifo},
  };
  // Root writes into any folder.
  if (geteuid() != 0) {
    causes.push_back({"the folder not writable", SaveCause::Fails,
                      [](const std::string& document) {
                        chmod(folderOf(document).c_str(), 0555);
                        return std::shared_ptr<void>();
                      },
                      [](const std::string& document) { chmod(folderOf(document).c_str(), 0755); }});
  }
  return causes;
}

// Runs every cause on the document, which the editor shows under its full name. The editor runs
// in the document's folder, as one started there does, so that the folder removed is its current
// one.
inline void expectEverySaveCauseHandled(const std::string& document, const EditorUnderSave& editor) {
  char start[4096];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  for (const SaveCause& cause : saveCauses()) {
    SCOPED_TRACE(cause.what);
    ASSERT_EQ(chdir(folderOf(document).c_str()), 0);
    for (int i = 0; i < 2; ++i) {
      editor.edit();
      ASSERT_EQ(editor.save(), 1) << "the saves that make the backup";
    }
    editor.edit();
    std::shared_ptr<void> held = cause.bring(document);
    const auto before = folderListing(folderOf(document));
    const size_t boxes = editor.boxes();
    int saved = -1;
    EXPECT_EQ(raisedBy([&] { saved = editor.save(); }).thrown, cause.outcome == SaveCause::Raises);
    EXPECT_EQ(saved, cause.outcome == SaveCause::Saves ? 1 : cause.outcome == SaveCause::Fails ? 0 : -1);
    held.reset();
    const bool fails = cause.outcome != SaveCause::Saves;
    EXPECT_EQ(editor.boxes(), boxes + (fails ? 1 : 0));
    EXPECT_FALSE(editor.workingMessageShown());
    if (fails) {
      EXPECT_EQ(folderListing(folderOf(document)), before);
    }
    cause.takeAway(document);
    EXPECT_EQ(editor.save(), 1) << "the next save";
    EXPECT_FALSE(editor.workingMessageShown());
    for (const auto& entry : folderListing(folderOf(document)))
      EXPECT_NE(entry.second.find(" (1 links)"), std::string::npos) << entry.first << ": " << entry.second;
  }
  ASSERT_EQ(chdir(start), 0);
}

}  // namespace kt
