// The application main: the tool options, the panel's language table, the choice of the mode and
// the recovering message loop the modes run in.
#include "statetra/appmain.h"

#include <functional>
#include <iostream>
#include <memory>

#include "editor/graphedt.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/loop.h"
#include "kelvarin/program.h"
#include "kelvarin/toplevel.h"
#include "statetra/cmndpanel.h"
#include "statetra/fileedt.h"
#include "statetra/stsem.h"
#include "statetra/toolenv.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/language.h"
#include "zun/library.h"
#include "zun/qorexcep.h"
#include "zun/symbol.h"

namespace {

// Set by the running single editor's closing callback.
int editorClosed = 0;

int closeEditorLoop(Cback&) {
  editorClosed = 1;
  exitMainLoop(0);
  return 0;
}

// Runs the loop until done answers true. A library error's message goes on the standard output
// and, unless it is a signal's or a fault's, to show.
void recoveringLoop(const std::function<bool()>& done, const std::function<void(const String&)>& show) {
  runRecovering(
      done,
      [](const QorException& e) {
        // Flushed, so that the output window shows it now, not when later output fills the buffer.
        std::cout << e.message().chars() << std::endl;
        return e.code() != SYSERR;
      },
      show);
}

}  // namespace

int applicationMain() {
  toolenv::setEnvironmentFromOptions();
  loadPanelLanguage();
  if (hasOption("-statetra")) {
    const std::unique_ptr<StateTransSem> rules(new StateTransSem());
    return graphEditorMain(rules.get(), argCount(), argValues());
  }
  if (hasOption("-gui")) return drawEditorMain();
  if (hasOption("-text")) return textEditorMain();
  CmndPanel::setDrawingEditorKind(drawingEditorKind());
  const std::unique_ptr<CmndPanel> panel(new CmndPanel());
  return runCommandPanel(*panel);
}

void loadPanelLanguage() {
  const Symbol* name = languageName(true);
  addFoundLanguageFile(String("panel_") + languageFileName(*name));
}

int drawEditorMain() {
  if (argCount() > 2) {
    writeUsageError(String("Syntax error usage drawEdt <filename>\n"));
    return 1;
  }
  const String fileName(argCount() > 1 ? argument(1) : "");
  editorClosed = 0;
  DrawEditor* editor = new QorDrawEditor(topLevelWidget, fileName, 0);
  editor->addCallback(CloseRequest, closeEditorLoop, nil);
  realizeTopLevel();
  recoveringLoop([] { return editorClosed != 0; },
                 [](const String& message) { MessageBoxA(nullptr, message.chars(), "Error", MB_OK | MB_ICONERROR); });
  exitMainLoop(0);
  delete editor;
  return 0;
}

int textEditorMain() {
  if (argCount() > 2) {
    writeUsageError(String("Syntax error: usage ") + argument(0) + " <filename>\n");
    return 1;
  }
  const String fileName(argCount() > 1 ? argument(1) : "");
  editorClosed = 0;
  FileEditor* editor = new FileEditor(topLevelWidget, "TextEditor", fileName, String());
  editor->addCallback(FileEdtQuit, closeEditorLoop, nil);
  realizeTopLevel();
  recoveringLoop([] { return editorClosed != 0; }, [editor](const String& message) { editor->errorMessage(message); });
  exitMainLoop(0);
  delete editor;
  return 0;
}

int runCommandPanel(BaseCmndPanel& panel) {
  toolenv::setEnvironmentFromOptions();
  BaseCmndPanel::quitRequested = 0;
  panel.buildWindow();
  realizeTopLevel();
  panel.openArguments();
  recoveringLoop([] { return BaseCmndPanel::quitRequested != 0; },
                 [&panel](const String& message) { panel.errorMessage(message); });
  exitMainLoop(0);
  return 0;
}

PanelEditorKind drawingEditorKind() {
  PanelEditorKind kind;
  kind.editorClass = &class_QorDrawEditor;
  kind.closeReason = CloseRequest;
  kind.make = [](CppTopLevel* top, const String& fileName) -> Object* { return new QorDrawEditor(top, fileName, 0); };
  kind.unsaved = [](Object* editor, String& fileName) {
    DrawEdtGui* window = static_cast<DrawEditor*>(editor)->gui();
    window->fileName(fileName);
    return window->fileMenu()->isChanged() != 0;
  };
  return kind;
}
