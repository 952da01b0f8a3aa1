// CppDialog: the do-nothing dialog operations and the callbacks that pop dialogs up and down.
#include "kelvarin/dialog.h"

#include "kelvarin/msgdialo.h"
#include "zun/cback.h"
#include "zun/integer.h"

// Gives dialogs empty default operations and connects callbacks to them. Registering a callback
// attaches a shared Integer as its user datum; when it fires, the private action reads the grab
// kind back and calls the virtual popupDialog or popdownDialog, so a derived dialog's override
// does the work. The help dialog is wired through the same registrations.
QOR_DEFINE_CLASS(CppDialog, CppShell, 1, QOR_READERS(CppDialog), nullptr)

const Symbol OkButtonPressed("OkButtonPressed");
const Symbol CancelButtonPressed("CancelButtonPressed");
const Symbol HelpButtonPressed("HelpButtonPressed");

namespace {

// One shared Integer per grab kind serves as the user datum naming it.
Integer* grabKindDatum(int grabKind) {
  // Static storage keeps these addresses valid for callbacks that fire long after registration.
  static Integer kinds[3] = {Integer(0), Integer(1), Integer(2)};
  // The index is unchecked, so callers must pass 0 to 2.
  return &kinds[grabKind];
}

}  // namespace

CppDialog::CppDialog(CppWidget* parent, const char* name) : CppShell(parent, name) {}
CppDialog::CppDialog() : CppShell(nullptr, "DialogShell") {}

void CppDialog::widgetRect(int& x, int& y, int& width, int& height) { x = y = width = height = 0; }

void CppDialog::popupDialog(int) {}
void CppDialog::popdownDialog(int) {}
void CppDialog::setButton(int, int) {}
void CppDialog::showButton(int, int) {}
void CppDialog::setDefaultButton(int) {}
int CppDialog::runModal() { return 0; }

void CppDialog::popupOnCallback(CppWidget* source, const Symbol& reason, int grabKind) {
  if (grabKind < 0 || grabKind > 2) return;
  addCallbackOn(source, reason, &CppDialog::popupAction, grabKindDatum(grabKind));
}

void CppDialog::popdownOnCallback(CppWidget* source, const Symbol& reason, int grabKind) {
  // Every kind but 2 becomes 0: 1 and 7 both register as 0.
  addCallbackOn(source, reason, &CppDialog::popdownAction, grabKindDatum(grabKind == 2 ? 2 : 0));
}

MessageDialog* CppDialog::addHelpDialog(const String& text, const char* name) {
  MessageDialog* help = new MessageDialog(1, this, name);
  help->hideButton(CancelButton);
  help->hideButton(HelpButton);
  help->setMessage(text);
  // This dialog's Help button opens the help; the help's own OK button closes it.
  help->popupOnCallback(this, HelpButtonPressed, 0);
  help->popdownOnCallback(help, OkButtonPressed, 0);
  return help;
}

int CppDialog::popupAction(Cback& cb) {
  // The unchecked cast relies on registration having supplied an Integer.
  popupDialog(static_cast<Integer*>(cb.userData())->value());
  return 0;
}

int CppDialog::popdownAction(Cback& cb) {
  popdownDialog(static_cast<Integer*>(cb.userData())->value());
  return 0;
}
