// The drawing editor's menu tables and the look-ups the window and the editor share.
#include "guiEdt/drawmenus.h"

#include "zun/str.h"

namespace {

// Separator rows carry a null label, so code walking a table must test the label before reading
// it. Accelerators and mnemonics written here drop out of the text that the look-ups compare.
constexpr DrawMenuEntry kEditMenu[] = {
    {"Cu&t  | Ctrl+X", DrawChoice::Cut},       {"Copy| Ctrl+C", DrawChoice::Copy},
    {nullptr, DrawChoice::Separator},          {"Paste| Ctrl+V", DrawChoice::Paste},
    {nullptr, DrawChoice::Separator},          {"Group| Ctrl+G", DrawChoice::Group},
    {"Ungroup| Ctrl+U", DrawChoice::Ungroup},  {nullptr, DrawChoice::Separator},
    {"Activate| Ctrl+A", DrawChoice::Activate}, {"Deactivate| Ctrl+D", DrawChoice::Deactivate},
    {nullptr, DrawChoice::Separator},          {"Delete", DrawChoice::Delete},
    {nullptr, DrawChoice::Separator},          {"Undo", DrawChoice::Undo},
    {"Redo", DrawChoice::Redo},
};

constexpr DrawMenuEntry kOptionMenu[] = {
    {"Grid Enable/Disable| Ctrl+R", DrawChoice::GridToggle},
    {"Snap Enable/Disable| Ctrl+S", DrawChoice::SnapToggle},
    {"Grid and Snap Setting ...| Ctrl+F", DrawChoice::GridSnapSetting},
};

constexpr DrawMenuEntry kInsertMenu[] = {{"Text", DrawChoice::InsertText}};

// The rows both popups share after their first part.
#define QOR_DRAW_POPUP_TAIL                                                                          \
  {"Cut", DrawChoice::Cut}, {"Copy", DrawChoice::Copy}, {nullptr, DrawChoice::Separator},           \
      {"Group", DrawChoice::Group}, {"Ungroup", DrawChoice::Ungroup}, {nullptr, DrawChoice::Separator}, \
      {"Activate", DrawChoice::Activate}, {"Deactivate", DrawChoice::Deactivate},                   \
      {nullptr, DrawChoice::Separator}, {"Delete", DrawChoice::Delete},                             \
      {nullptr, DrawChoice::Separator}, {"Paste", DrawChoice::Paste}

// The shared rows have plain labels, yet "Cut" here and "Cu&t  | Ctrl+X" in the Edit menu both
// reduce to "Cut".
constexpr DrawMenuEntry kIconPopup[] = {
    {"Open...", DrawChoice::Open}, {"Modify...", DrawChoice::Modify}, {nullptr, DrawChoice::Separator},
    QOR_DRAW_POPUP_TAIL,
};

constexpr DrawMenuEntry kNewIconPopup[] = {
    {"Insert", DrawChoice::InsertCascade},
    {nullptr, DrawChoice::Separator},
    QOR_DRAW_POPUP_TAIL,
};

#undef QOR_DRAW_POPUP_TAIL

constexpr DrawMenuEntry kPointPopup[] = {
    {"Add Control Point", DrawChoice::AddControlPoint},
    {"Remove Control Point", DrawChoice::RemoveControlPoint},
};

// N is deduced from the array, so the count follows the rows when one is added, separators
// included: kIconPopup gives 3 + 12 = 15. The table only points at the rows, which must outlive
// it.
template <int N>
constexpr DrawMenuTable tableOf(const DrawMenuEntry (&entries)[N]) {
  return DrawMenuTable{entries, N};
}

}  // namespace

const DrawMenuTable drawEditMenu = tableOf(kEditMenu);
const DrawMenuTable drawOptionMenu = tableOf(kOptionMenu);
const DrawMenuTable drawInsertMenu = tableOf(kInsertMenu);
const DrawMenuTable drawIconPopup = tableOf(kIconPopup);
const DrawMenuTable drawNewIconPopup = tableOf(kNewIconPopup);
const DrawMenuTable drawPointPopup = tableOf(kPointPopup);

String drawMenuItemText(const char* label) {
  String text(label);
  // For "Cu&t  | Ctrl+X" the bar is at 6, which leaves "Cu&t  ", then "Cu&t" once stripped.
  const int bar = text.indexOf(String("|"));
  if (bar > 0) text = text.first(static_cast<unsigned>(bar));
  text = text.strip();
  const int mnemonic = text.indexOf(String("&"));
  // The mark is at 2 in "Cu&t", so "Cu" and the part from 3, "t", join to "Cut".
  if (mnemonic >= 0) text = text.first(static_cast<unsigned>(mnemonic)) + text.part(static_cast<unsigned>(mnemonic) + 1);
  return text;
}

// The text must already be in the reduced form, since only the labels are reduced here. The first
// matching row wins.
DrawChoice drawChoiceOf(const DrawMenuTable& table, const String& itemText) {
  for (int i = 0; i < table.count; ++i) {
    const DrawMenuEntry& e = table.entries[i];
    if (e.label != nullptr && drawMenuItemText(e.label).isEqual(itemText)) return e.choice;
  }
  // No labelled row carries Separator, so this result can't be mistaken for a real choice.
  return DrawChoice::Separator;
}

// Goes the opposite way to drawChoiceOf, with the same reduced text. The label test also makes a
// request for Separator end in the empty text.
String drawChoiceText(const DrawMenuTable& table, DrawChoice choice) {
  for (int i = 0; i < table.count; ++i)
    if (table.entries[i].label != nullptr && table.entries[i].choice == choice)
      return drawMenuItemText(table.entries[i].label);
  return String();
}
