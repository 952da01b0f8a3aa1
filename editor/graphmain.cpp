// The single-diagram mode: one editor in the application's window for the file named on the
// command line, run until the editor closes.
#include <iostream>

#include "editor/editlock.h"
#include "editor/graphedt.h"
#include "editor/graphshow.h"
#include "editor/semantic.h"
#include "kelvarin/loop.h"
#include "kelvarin/program.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/qorexcep.h"

namespace {

// Set when the editor has closed; only then does the message loop stop for good.
int quitRequested = 0;

}  // namespace

int graphEditorMain(Semantic* rules, int argc, char** argv) {
  if (argc > 2) {
    writeUsageError(String("Syntax error: usage ") + argv[0] + " <filename>\n");
    return 1;
  }
  const String fileName(argc > 1 ? argv[1] : "");
  quitRequested = 0;
  GraphShower::setDeleteOnClose(1);
  // The lock comes before the file is read, so that a file the editor refuses (not a diagram,
  // empty) gives its lock up with its name; a question about it comes before the editor's window.
  String notice;
  const String refusal = registerEditedFile(
      changeExtension(String(rules->defaultExtension()), fileName), notice, [](const String& question) {
        return MessageBoxA(nullptr, question.chars(), "Question", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
      });
  GraphEditor* editor = new GraphEditor(nullptr, const_cast<Class*>(rules->isA()), fileName, 1, 0, 0, 1, String());
  editor->addCallbackOn(editor, CloseEditor, &GraphEditor::graphEditorClosed, nil);
  realizeTopLevel();
  if (refusal.length()) {
    editor->error(refusal);
    editor->setFileName(String(), 0);
  } else if (notice.length()) {
    editor->warning(notice);
  }

  runRecovering([] { return quitRequested != 0; },
                [](const QorException& e) {
                  std::cout << e.text() << "\n";
                  // A signal or fault has already been reported on its own.
                  return e.code() != SYSERR;
                },
                // The editor is gone once it closed, and nothing is shown after that.
                [editor](const String& message) { editor->error(message); });
  exitMainLoop(0);
  return 0;
}

int GraphEditor::graphEditorClosed(Cback&) {
  QOR_CAST(CppTopLevel, topLevel())->hide();
  if (isA() == &class_GraphEditor) {
    String name;
    String notice;
    unregisterEditedFile(fullFileName(name), notice);
    // The program's output is out of sight and the program is about to end.
    if (notice.length() != 0) warning(notice);
  }
  delete this;
  quitRequested = 1;
  exitMainLoop(0);
  return 0;
}
