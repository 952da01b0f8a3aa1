// DrawEdtGui's edit dialogs: one non-modal parameter dialog per drawing object, its buttons turned
// into callbacks on the object, its fields read back when the editor closes it.
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/dialog.h"
#include "kelvarin/form.h"
#include "kelvarin/paramdia.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

// Keeps one non-modal dialog per drawing object, passes its button presses on to that object and
// hands back the field texts on closing. Two dictionaries, one for each direction, and an ordered
// list describe the same set of open dialogs, so opening and closing must change all three
// together. A press travels from the dialog through the reverse dictionary to the callbacks
// registered on the object; the handler itself closes nothing.
DrawingObject* DrawEdtGui::editedObject(DrawingObject* icon) const {
  return icon->isKindOf(class_IconSelector) ? static_cast<IconSelector*>(icon)->target() : icon;
}

DrawingObject* DrawEdtGui::openEditDialog(DrawingObject* icon, const String& title, OrderedCltn& labels, OrderedCltn& values) {
  icon = editedObject(icon);
  ParamDialog* dialog = new ParamDialog(form_, "MessageDialog");
  dialog->setTitle(title);
  dialog->addFields(labels, values);
  // The elements of both collections are used up here: the caller must pass heap objects and not
  // touch them afterwards.
  labels.deleteContents();
  values.deleteContents();
  dialog->createButtons(1);
  icon2dialog_.addAssoc(icon, dialog);
  dialog2icon_.addAssoc(dialog, icon);
  openOrder_.add(icon);
  addCallbackOn(dialog, AnyCback, &DrawEdtGui::editDialogEvent, nil);
  dialog->popupDialog(2);
  return icon;
}

DrawingObject* DrawEdtGui::hasEditDialog(DrawingObject* icon) const {
  icon = editedObject(icon);
  return icon2dialog_.includesKey(*icon) ? icon : nullptr;
}

ParamDialog* DrawEdtGui::editDialog(DrawingObject* icon) const {
  icon = editedObject(icon);
  Object* dialog = icon2dialog_.includesKey(*icon) ? icon2dialog_.atKey(*icon) : nil;
  return dialog != nil ? static_cast<ParamDialog*>(dialog) : nullptr;
}

DrawingObject* DrawEdtGui::closeEditDialog(DrawingObject* icon, OrderedCltn* values) {
  if (values != nullptr) QOR_ASSERT_TEXT(values->size() == 0, "values->isEmpty()");
  // removeKey hands back the association itself, so the dialog has to be read out of it before it
  // is deleted.
  LookupKey* forward = static_cast<LookupKey*>(icon2dialog_.removeKey(*icon));
  ParamDialog* dialog = static_cast<ParamDialog*>(forward->value());
  delete forward;
  openOrder_.remove(*icon);
  LookupKey* assoc = static_cast<LookupKey*>(dialog2icon_.removeKey(*dialog));
  const bool sameObject = assoc->value() == icon;
  delete assoc;
  QOR_ASSERT_TEXT(sameObject, "assoc->value() == icon");
  // The texts live in the dialog's fields and must be fetched before the dialog is deleted below.
  if (values != nullptr) dialog->getValues(*values);
  removeCallbackOn(dialog, AnyCback, &DrawEdtGui::editDialogEvent, nil);
  dialog->popdownDialog(2);
  delete dialog;
  return icon;
}

// The dialogs are the window's; their objects belong to the editor and may be gone already, so
// neither they nor the keys they are filed under are looked at.
void DrawEdtGui::closeAllEditDialogs() {
  OrderedCltn dialogs;
  // Gathered first, because the dialogs can no longer be reached once the dictionaries are
  // emptied.
  dialog2icon_.addKeysTo(dialogs);
  icon2dialog_.deleteContents();
  dialog2icon_.deleteContents();
  openOrder_.empty();
  dialogs.deleteContents();
}

OrderedCltn* DrawEdtGui::iconsWithEditDialog() const {
  OrderedCltn* icons = new OrderedCltn();
  // A separate list lets the caller close dialogs while walking it, although closing shrinks
  // openOrder_.
  for (unsigned i = 0; i < openOrder_.size(); ++i) icons->add(openOrder_.atIndex(static_cast<int>(i)));
  return icons;
}

int DrawEdtGui::editDialogEvent(Cback& cb) {
  const Symbol& reason = cb.reason();
  const bool ok = reason == OkButtonPressed, cancel = reason == CancelButtonPressed, help = reason == HelpButtonPressed;
  if (!ok && !cancel && !help) return 0;
  // Looked up before notifying: a listener may call closeEditDialog, which removes this entry and
  // deletes the dialog.
  Object* icon = dialog2icon_.atKey(*cb.owner());
  QOR_ASSERT_TEXT(icon2dialog_.includesKey(*icon), "icon2dialog.includesKey(*icon)");
  if (ok)
    icon->notifyCallbacks(EditIconOk, nil);
  else if (cancel)
    icon->notifyCallbacks(EditIconCancel, nil);
  else
    icon->notifyCallbacks(EditIconHelp, icon);
  return 0;
}
