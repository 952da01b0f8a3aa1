// The diagram window's Edit menu, its node and link popup and its double-click modes, each written
// once: the window builds its items from the table and the editor answers the labels it reports
// through the same names.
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

constexpr char kOpen[] = "Open";
constexpr char kModify[] = "Modify...";
constexpr char kComment[] = "Comment";
constexpr char kTransform[] = "Transform";
constexpr char kLink[] = "Link";
constexpr char kResize[] = "Resize...";

// What a popup entry is: an item the editor answers by label, one of the two cascades the window
// fills each time the popup opens (disabled until then), or a separator.
enum class PopupEntry { kItem, kTransformCascade, kLinkCascade, kSeparator };

struct PopupItem {
  const char* label;
  PopupEntry entry;
};

constexpr PopupItem kSelectionPopup[] = {
    {kOpen, PopupEntry::kItem},        {kModify, PopupEntry::kItem},   {kComment, PopupEntry::kItem},
    {kTransform, PopupEntry::kTransformCascade}, {kLink, PopupEntry::kLinkCascade}, {nullptr, PopupEntry::kSeparator},
    {kCut, PopupEntry::kItem},         {kCopy, PopupEntry::kItem},     {kResize, PopupEntry::kItem}};

// The tool row's double-click modes, in the order shown; an editor starts in the first.
constexpr char kModifyMode[] = "Modify";
constexpr const char* kDoubleClickModes[] = {kOpen, kModifyMode, kComment, kLink};

}  // namespace graphmenu
