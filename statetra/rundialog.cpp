// CmndPanel: the Run Program dialog, its Browse button, and running the line it takes.
#include <string>

#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/togglebt.h"
#include "platform/runtime/command_line.h"
#include "statetra/cmndpanel.h"
#include "zun/cback.h"
#include "zun/orderedc.h"

namespace {

// The gap between the dialog's attached widgets, doubled in the offset that places Browse.
constexpr int kOffset = 4;
constexpr int kFieldWidth = 200;

}  // namespace

void CmndPanel::runProgram() {
  // Built at the first run and kept, so traceOffToggle_ is set before it is read below, and the
  // toggle's state is given only once.
  if (runDialog_ == nullptr) buildRunDialog();
  // Any answer but 1 leaves without running anything.
  if (runDialog_->runModal() != 1) return;
  runUserProgram(runDialog_->getValue(0).strip(), traceOffToggle_->isSet());
}

void CmndPanel::buildRunDialog() {
  runDialog_ = new ParamDialog(form(), "RunFile");
  runDialog_->setTitle(String("Run Program Dialog"));
  OrderedCltn labels;
  labels.add(new String("Run"));
  runDialog_->addFields(labels);
  // The label String is deleted as soon as addFields returns, so the dialog must not hold on to
  // it.
  labels.deleteContents();
  CppWidget* field = runDialog_->lastValueWidget();
  field->setWidth(kFieldWidth);
  traceOffToggle_ = new ToggleButton(runDialog_, "TraceOff", 1);
  traceOffToggle_->setState(1);
  CppCommand* browse = new CppCommand(runDialog_, "Browse", 1);
  addCallbackOn(browse, CommandPress, &CmndPanel::browseProgram, nil);
  runDialog_->attachVert(field, traceOffToggle_, kOffset);
  runDialog_->attachVert(field, browse, kOffset);
  runDialog_->attachLeftOpposite(browse, browse->width() + 2 * kOffset);
  runDialog_->createButtons(1);
}

int CmndPanel::browseProgram(Cback&) {
  String name;
  // A selection that is given up leaves the typed line as it was.
  if (!selectFile(String("Run file"), String("File to run"), name, String(".exe"))) return 0;
  // Quoted, so that a name with blanks or quotes stays the program when the line is split.
  const std::string text(name.chars(), name.length());
  // C:\a\b.exe goes in as selected, while C:\a b\c.exe is quoted first.
  if (text.find_first_of(" \t\"") != std::string::npos) name = platform::quoteCommandArgument(text).c_str();
  runDialog_->setValue(0, name);
  return 0;
}
