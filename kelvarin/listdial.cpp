// ListDialog: the list in its viewport, and the list's events turned into the dialog's.
#include "kelvarin/listdial.h"

#include "kelvarin/viewport.h"

QOR_DEFINE_CLASS(ListDialog, FormDialog, 1, QOR_READERS(ListDialog), nullptr)

ListDialog::ListDialog(CppWidget* parent, const char* name) : FormDialog(parent, name) {
  CppViewport* view = new CppViewport(this, "view", 1);
  // The list first: attaching places the viewport, which places its child.
  list_ = new CppList(view, "list", 1, 1);
  attachHoriz(this, view, 4);
  attachHoriz(view, this, 4);
  attachVert(this, view, 4);
  attachVert(view, this, buttonAreaHeight());
  addCallbackOn(list_, ListCback, &ListDialog::selectionChanged, nil);
  addCallbackOn(list_, ListDoubleClick, &ListDialog::doubleClicked, nil);
  createButtons(1);
}

ListDialog::ListDialog() : FormDialog(Unrealized{}) { illegalMethod("creator"); }

unsigned ListDialog::size() const { return list_->size(); }

void ListDialog::setItems(Collection& items) {
  list_->setItems(items, 0, 0);
  if (list_->size() > 0) list_->select(0);
}

int ListDialog::selectionChanged(Cback&) {
  notifyCallbacks(ListCback, nullptr);
  return 0;
}

// The selection is reported first, so a modal run ends with the chosen entry selected.
int ListDialog::doubleClicked(Cback&) {
  notifyCallbacks(ListCback, nullptr);
  // A receiver of "ListCback" may have deleted the dialog.
  if (!validObject(this)) return 0;
  notifyCallbacks(OkButtonPressed, nullptr);
  return 0;
}
