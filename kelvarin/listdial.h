// ListDialog: a form dialog offering a list of texts to choose from; a double click (or Enter in
// the list) chooses as Ok would.
#pragma once

#include "kelvarin/formdial.h"
#include "kelvarin/list.h"
#include "zun/str.h"

extern Class class_ListDialog;

class ListDialog : public FormDialog {
  QOR_CLASS_MEMBERS(ListDialog)
 public:
  ListDialog(CppWidget* parent, const char* name);
  // The class creator: refused, a list dialog needs a parent.
  ListDialog();
  KELVARIN_READERS(ListDialog, FormDialog)

  // The number of entries in the list.
  unsigned size() const override;

  // The entries become the items' texts; the first, if any, is selected.
  void setItems(Collection& items);
  // Tall enough for the entries (at most n when n is positive) and one more.
  void setVisibleItems(int n) { list_->fitToItems(n); }
  CppList* list() const { return list_; }

  // The list's own operations.
  void addItem(const String& item) { list_->addItem(item); }
  void insertItem(int index, const String& item) { list_->insertItem(index, item); }
  void addFirst(const String& item) { list_->addFirst(item); }
  void addLast(const String& item) { list_->addLast(item); }
  void removeItem(const Object& item) { list_->removeItem(item); }
  void removeItemAt(int index) { list_->removeItemAt(index); }
  void removeFirst() { list_->removeFirst(); }
  void removeLast() { list_->removeLast(); }
  String* itemAt(int index) { return list_->itemAt(index); }
  String selectedItem() { return list_->selectedItem(); }
  int selectedIndex() const { return list_->selectedIndex(); }
  void select(int index) { list_->select(index); }
  int selectItem(const Object& item) { return list_->selectItem(item); }
  void deselectAll() { list_->deselectAll(); }
  void setTopIndex(int index) { list_->setTopIndex(index); }
  int visibleItemCount() { return list_->visibleItemCount(); }
  int horizontalExtent() { return list_->horizontalExtent(); }
  void setTabColumns(int columns) { list_->setTabColumns(columns); }
  OrderedCltn* items() { return list_->items(); }

 private:
  int selectionChanged(Cback& cb);
  int doubleClicked(Cback& cb);

  CppList* list_ = nullptr;  // in the viewport "view" on the form, which owns it
};
