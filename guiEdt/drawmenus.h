// The drawing editor's menus and popups: one table per menu, read by the window that builds it
// and by the editor that acts on what is chosen in it.
#pragma once

class String;

// What a menu entry asks the editor to do.
enum class DrawChoice {
  Separator,
  Cut,
  Copy,
  Paste,
  Group,
  Ungroup,
  Activate,
  Deactivate,
  Delete,
  Undo,
  Redo,
  GridToggle,
  SnapToggle,
  GridSnapSetting,
  Open,
  Modify,
  InsertCascade,
  InsertText,
  AddControlPoint,
  RemoveControlPoint,
};

// label: exactly as the menu shows it, an accelerator after "|" and "&" before the mnemonic;
// nullptr for a separator.
struct DrawMenuEntry {
  const char* label;
  DrawChoice choice;
};

struct DrawMenuTable {
  const DrawMenuEntry* entries;
  int count;
};

extern const DrawMenuTable drawEditMenu;
extern const DrawMenuTable drawOptionMenu;
extern const DrawMenuTable drawInsertMenu;
// The popup over an object; its "Open..." row is there only in windows that offer it.
extern const DrawMenuTable drawIconPopup;
// The popup over empty space; its first row is the "Insert" cascade.
extern const DrawMenuTable drawNewIconPopup;
// The popup over a point list's control point.
extern const DrawMenuTable drawPointPopup;

// The text a menu reports for its entry ("Cu&t  | Ctrl+X" gives "Cut").
String drawMenuItemText(const char* label);
// The choice of the entry whose text the menu reported; Separator when none has it.
DrawChoice drawChoiceOf(const DrawMenuTable& table, const String& itemText);
// The text of the table's entry for the choice; empty when it has none.
String drawChoiceText(const DrawMenuTable& table, DrawChoice choice);
