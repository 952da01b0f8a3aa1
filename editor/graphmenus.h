// The diagram window's Edit menu, written once: the window builds its items from this table and
// the editor answers the labels it reports through the same names.
#pragma once

namespace graphmenu {

constexpr char kCut[] = "Cut";
constexpr char kCopy[] = "Copy";
constexpr char kPaste[] = "Paste";
constexpr char kSelectAll[] = "Select All";
constexpr char kResizeIcon[] = "Resize Icon...";

// One item: its label, the letter of the label to underline (0: the menu chooses), and its
// accelerator ("" none). A null label is a separator.
struct EditItem {
  const char* label;
  char mnemonic;
  const char* accelerator;
};

constexpr EditItem kEditMenu[] = {{kCut, 't', "Ctrl+X"},    {kCopy, 0, "Ctrl+C"},     {nullptr, 0, ""},
                                  {kPaste, 0, "Ctrl+V"},    {nullptr, 0, ""},         {kSelectAll, 0, ""},
                                  {kResizeIcon, 0, "Ctrl+R"}};

}  // namespace graphmenu
