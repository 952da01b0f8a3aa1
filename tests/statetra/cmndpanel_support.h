// Test helpers of the command panel: a panel whose tools are recorded instead of started, a
// drawing editor double, scripted message boxes and file dialogs, and menu choices.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/graphshow.h"
#include "editor/textedit.h"
#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "statetra/cmndpanel.h"
#include "tests/zun/temp_dir.h"
#include "zun/calldata.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/library.h"

namespace paneltest {

// Everything the panel did, in order: tools started and editors made or deleted.
inline std::vector<std::string>& actions() {
  static std::vector<std::string> log;
  return log;
}

inline std::string base(const String& name) { return baseName(name).chars(); }

// A panel whose tools are recorded: the launcher is the seam where tool launching plugs in.
class RecordingPanel : public CmndPanel {
 public:
  void make(const String& makefile) override { actions().push_back("make " + base(makefile)); }
  void runUserProgram(const String& line, int traceOff) override {
    actions().push_back("run " + base(line) + (traceOff ? " -traceOff" : ""));
  }
  void runUserFile(const String& program, int traceOff) override {
    actions().push_back("run file " + base(program) + (traceOff ? " -traceOff" : ""));
  }
  void openTerminal(const String& directory) override { actions().push_back("terminal " + base(directory)); }
  void startBatch(const String& list) override { actions().push_back("batch " + base(list)); }
};

// The program's arguments for the life of the object, given in the current directory: the program's
// name, then the names.
class ProgramArguments {
 public:
  explicit ProgramArguments(std::vector<std::string> names, std::string program = "qor") : args_(std::move(names)) {
    args_.insert(args_.begin(), std::move(program));
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
    setArguments(static_cast<int>(args_.size()), pointers_.data());
  }
  ~ProgramArguments() { setArguments(savedCount_, savedValues_); }
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;
  std::vector<std::string> left() const {
    std::vector<std::string> t;
    for (int i = 1; i < argCount(); ++i) t.push_back(argument(i));
    return t;
  }

 private:
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
  int savedCount_ = argCount();
  char** savedValues_ = argValues();
};

extern Class class_DrawingDouble;

// The drawing editor's double: it records its deletion and fires "CloseRequest".
class DrawingDouble : public Object {
  QOR_CLASS_MEMBERS(DrawingDouble)
 public:
  DrawingDouble(CppTopLevel* top, const String& fileName) : top_(top), name_(base(fileName)) {}
  ~DrawingDouble() override {
    // The editor goes first, while its top level still stands: its teardown may still read it.
    actions().push_back(std::string("delete drawing ") + name_ + (IsWindow(top_->getHWnd()) ? "" : " after its window"));
  }
  void close() { notifyCallbacks(Symbol("CloseRequest"), nil); }
  const std::string& name() const { return name_; }
  bool unsaved = false;

 private:
  CppTopLevel* top_;
  std::string name_;
};

PanelEditorKind drawingDoubleKind();

// A built panel in a fresh directory, with every message box and file dialog scripted.
template <typename Panel>
class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    actions().clear();
    BaseCmndPanel::quitRequested = 0;
    CmndPanel::setDrawingEditorKind(drawingDoubleKind());
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      const int answer = answers.empty() ? IDOK : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    });
    platform::setFileDialogResponder([this](const OPENFILENAMEA& dialog) {
      dialogs.push_back(std::string(dialog.lpstrTitle ? dialog.lpstrTitle : "") + " | " +
                        (dialog.lpstrFile ? dialog.lpstrFile : ""));
      std::optional<std::string> chosen;
      if (!chosen_.empty()) {
        chosen = chosen_.front();
        chosen_.erase(chosen_.begin());
      }
      return chosen;
    });
    prepareEnvironment();
    panel = new Panel();
    panel->buildWindow();
  }
  void TearDown() override {
    CppForm* form = panel->form();
    delete panel;
    delete form;
    wintest::runUntilIdle();
    platform::setMessageBoxResponder(nullptr);
    platform::setFileDialogResponder(nullptr);
    CmndPanel::setDrawingEditorKind(PanelEditorKind());
    GraphShower::setDeleteOnClose(0);
  }

  // Runs before the panel is made, which looks for its launcher files.
  virtual void prepareEnvironment() {}
  // The files the next file dialogs answer; std::nullopt cancels.
  void choose(std::vector<std::optional<std::string>> answers) { chosen_ = std::move(answers); }
  // As the menu reports a choice of the item with that text.
  static void pick(PulldownMenu* menu, const char* text) {
    String item(text);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&item) + 1)));
  }
  // Chooses Quit from the File menu while the loop waits. The menu's choice would come as a
  // message; here a posted one wakes the wait, so that the loop sees at once that its level ended.
  void quitWhenIdle() {
    wintest::whenIdle({[this] {
      pick(panel->fileMenuPulldown(), "Quit");
      PostMessageA(nullptr, WM_NULL, 0, 0);
    }});
  }
  // Closes every editor the panel holds, as each would close itself.
  void closeAll() {
    while (panel->editorsInOrder().size() != 0) panel->closeEditor(panel->editorsInOrder().atIndex(0));
  }
  std::string label() { return panel->dirLabel()->getLabel().chars(); }
  std::string output() { return panel->outputWindow()->text().chars(); }

  TempDir dir;
  Panel* panel = nullptr;
  std::vector<std::string> boxes;
  std::vector<int> answers;  // the message boxes' answers; IDOK when none is left
  std::vector<std::string> dialogs;

 private:
  std::vector<std::optional<std::string>> chosen_;
};

using PanelTest = PanelFixture<RecordingPanel>;

}  // namespace paneltest
