// CmndPanel: the application's command panel. Besides the text editor it opens state-transition
// diagrams (".str") and drawings (".tvx"), carries the application's title, help and About, and
// starts the tools: make, a terminal and the user's programs (cmndtools.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/cmndpanel.h"

extern Class class_CmndPanel;
class ParamDialog;
class ToggleButton;

class CmndPanel : public BaseCmndPanel {
  QOR_CLASS_MEMBERS(CmndPanel)
 public:
  CmndPanel();
  CmndPanel(std::istream& in, CmndPanel& where);
  CmndPanel(int* fd, CmndPanel& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The drawing editor the panel opens ".tvx" files in; until one is set, opening a drawing says
  // that no drawing editor is available.
  static void setDrawingEditorKind(const PanelEditorKind& kind);
  // The text-file editor's kind.
  static PanelEditorKind fileEditorKind();

  void setPanelTitle() override;
  String& helpFile(String& file, String& keyword) override;
  String& aboutText(String& text) override;
  // ".str" and ".tvx" open their editors when no key is held; everything else as the base panel.
  void openByKind(const String& name, int& handled, int shift, int ctrl) override;
  void openByChoice(const String& entry, const String& fileName, const String& extension) override;
  Object* openDrawingEditor(const String& fileName);

  // ---- Tools (cmndtools.cpp). A directory that cannot be entered is refused with a message and
  // nothing starts; the work directory is the same before and after.
  // Finds the launcher directory, puts it at the end of PATH and writes the batch files.
  void setUpEnvironment(const String& envName);
  void make(const String& makefile) override;
  void openTerminal(const String& directory) override;
  void runUserProgram(const String& commandLine, int traceOff) override;
  void runUserFile(const String& program, int traceOff) override;
  const String& launcherDirectory() const { return launcherDirectory_; }
  // The Command menu's "Run Program": the dialog (made once, so it keeps the last line and the
  // state of its check box); OK runs the line.
  void runProgram() override;
  ParamDialog* runDialog() const { return runDialog_; }
  ToggleButton* traceOffToggle() const { return traceOffToggle_; }

 protected:
  const EditItem* editItems(int& count) const override;
  const PanelEditorKind* drawingKind() const override;
  // Starts the line without waiting; a failure is shown with the line.
  virtual void execCommand(const String& commandLine);
  // Starts the program with its arguments, each one as it is, without waiting; a failure is shown
  // with them.
  virtual void execArguments(const std::vector<std::string>& arguments);

 private:
  void buildRunDialog();
  int browseProgram(Cback& cb);
  // Starts a tool in dir, then comes back to the work directory.
  void startIn(const String& dir, const std::function<void()>& start);
  void writeBatchFile(const char* name, const String& setLines, const char* lastLine);

  String launcherDirectory_;  // "" when no launcher files were found
  ParamDialog* runDialog_ = nullptr;  // a child of the form, made at the first "Run Program"
  ToggleButton* traceOffToggle_ = nullptr;
};
