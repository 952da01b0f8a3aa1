// An editor window with a File menu in a fresh current directory, scripted answers to the system
// dialogs, and the record of every callback the FileMenu fires, for the FileMenu's tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kelvarin/filemenu.h"
#include "kelvarin/menubar.h"
#include "kelvarin_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "tests/zun/temp_dir.h"
#include "zun/str.h"

namespace kt {

inline const Symbol* const kFileMenuCallbacks[] = {&FileMenuNew,  &FileMenuLoad, &FileMenuSave,
                                                   &FileMenuSaveAs, &FileMenuExit, &FileMenuQuit,
                                                   &FileMenuKill, &FileMenuPrint, &FileMenuHelp};

// A message box the FileMenu showed.
struct ShownBox {
  std::string caption, text;
  UINT type;
};

class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    firedReasons().clear();
    platform::setMessageBoxResponder([this](const std::string& text, const std::string& caption, UINT type) {
      boxes_.push_back(ShownBox{caption, text, type});
      const int answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    delete menu_;
    delete top_;
    platform::setMessageBoxResponder(nullptr);
    platform::setFileDialogResponder(nullptr);
    firedReasons().clear();
  }

  // A window with a menu bar and its File menu, every callback recorded.
  FileMenu* make(const char* fileName, const char* extension, int withPrint = 1) {
    bar_ = new MenuBar(top_, "MenuBar", 0);
    menu_ = new FileMenu(bar_, String(fileName), String(extension), withPrint);
    recordAll();
    return menu_;
  }
  void recordAll() {
    for (const Symbol* reason : kFileMenuCallbacks) menu_->addCallback(*reason, recordReason, nullptr);
  }
  std::string title() const { return top_->getTitle().chars(); }
  std::string cwd() const { return dir_.path(); }

  TempDir dir_;
  CppTopLevel* top_ = new CppTopLevel("editor");
  MenuBar* bar_ = nullptr;
  FileMenu* menu_ = nullptr;
  std::vector<int> answers_;  // the message boxes' answers in order; Cancel when none is left
  std::vector<ShownBox> boxes_;
};

}  // namespace kt
