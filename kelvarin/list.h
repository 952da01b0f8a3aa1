// CppList: the list control, keeping its own copy of the item texts, with tab stops, a
// horizontal extent that follows the widest item, and single or extended selection.
#pragma once

#include <cstdint>

#include "kelvarin/primitiv.h"

extern Class class_CppList;
class Collection;
class OrderedCltn;
class String;

// Fired on the list with no call data: the selection changed; an item was double-clicked or
// Enter was pressed. The list also fires KeyboardPress (the virtual key) and WidgetResize.
extern const Symbol ListCback;
extern const Symbol ListDoubleClick;

class CppList : public CppPrimitive {
  QOR_CLASS_MEMBERS(CppList)
 public:
  CppList(CppWidget* parent, const char* name, int flag, int scrollBars);
  // Filled from the texts, with scroll bars.
  CppList(CppWidget* parent, const char* name, const char** items, int count, int flag);
  CppList(CppWidget* parent, const char* name, int flag, int scrollBars, int extendedSelection);
  // The class creator: refused, a list needs a parent.
  CppList();
  KELVARIN_READERS(CppList, CppPrimitive)
  ~CppList() override;

  unsigned size() const override;

  // Items are kept and shown without trailing blanks and tabs. The last arguments are unused.
  void setItems(const char** items, int count, int, int);
  // Each element's text form, in the collection's order.
  void setItems(Collection& items, int, int);
  void addItem(const String& item);
  void addLast(const String& item) { addItem(item); }
  void insertItem(int index, const String& item);
  void addFirst(const String& item) { insertItem(0, item); }
  void removeItem(const Object& item);
  void removeItemAt(int index);
  void removeFirst() { removeItemAt(0); }
  void removeLast();
  // Empties the list; the noted selection stays as it was.
  void clear();
  // The stored item, still the list's.
  String* itemAt(int index);
  // -1 when no item is equal.
  int indexOf(const Object& item);
  OrderedCltn* items() { return contents_; }

  void select(int index);
  // The item's index, or -1 (nothing selected then) when the list has no equal item.
  int selectItem(const Object& item);
  void deselectAll();
  // The index the list noted at the last selection change, select, refill or removal.
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index) { selected_ = index; }
  String selectedItem();
  int selectedCount();
  // New Integers, one per selected index; the caller owns the collection and its elements.
  OrderedCltn selectedIndices();

  // Tab stops every `columns` average characters.
  void setTabColumns(int columns);
  // Tall enough for the items (at most maxItems when positive) and one more.
  void fitToItems(int maxItems);
  int visibleItemCount();
  void setTopIndex(int index);
  // The widest item's width, measured again when unknown.
  int horizontalExtent();

 protected:
  // Shift+Tab and Escape go to the traversal; sizes and keys the control handled become callbacks.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  void build(const char* name, int extendedSelection);
  uint16_t textWidth(const String& item);
  void updateExtent(const String& item);
  void resetExtent();
  int onCommand(Cback& cb);

  int tabStop_ = 32;
  OrderedCltn* contents_ = nullptr;  // owned, with its Strings
  uint16_t maxExtent_ = 0;           // 0: not measured
  int selected_ = 0;
  int scrollBars_ = 0;
};
