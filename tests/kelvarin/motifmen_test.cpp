// MotifMenu: labels into item texts, mnemonics and accelerators; titles, item states and texts.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "zun/orderedc.h"

namespace kt {
namespace {

using MotifMenus = MenuWindow;

// Negative because 0 is a real value here: it means a key pressed without modifiers, as for F2.
constexpr int kNotByKeys = -1;

// One label as passed to addButton, with each form the menu derives from it: the name it keeps,
// the native text, the translation and the registered key code.
struct LabelCase {
  const char* label;
  const char* stored;
  const char* item;         // the native text read back
  const char* translation;  // "" without accelerator
  // The modifier code as the shell's accelerator table takes it. Shift does not show in it:
  // Ctrl+Shift+K has the same 0x11 as Ctrl+X.
  int modifiers;
  // A virtual key code; for letters and digits it equals the upper-case character, so 0x53 is 'S'.
  int key;
  int pressedWith;  // the wintest modifiers that reach the accelerator, or kNotByKeys
};

// All labels go into one menu, so their accelerators must coexist. Each row is then checked in
// turn: stored name, native text, translation, the refusal of a second registration and, where
// keys can reach it, the choice made by pressing them.
TEST_F(MotifMenus, LabelsBecomeItemsMnemonicsAndAccelerators) {
  const int A = int(wintest::kAlt);
  const unsigned C = wintest::kCtrl, S = wintest::kShift;
  // A label without "&" gets its first letter as the mnemonic, and "&&" stands for a plain
  // ampersand. Blanks around the bar are dropped, a blank label becomes "--empty--", and a bar
  // that comes first belongs to the text.
  const std::vector<LabelCase> cases{
      {"Save &As... | Alt+S", "Save As...", "Save &As...\tAlt+S", "Meta <Key>S", 0x12, 0x53, A},
      {"Cu&t   | Ctrl+X", "Cut", "Cu&t\tCtrl+X", "Ctrl <Key>X", 0x11, 0x58, int(C)},
      {"Open...     |    F2", "Open...", "&Open...\tF2", "<Key>F2", 0, 0x71, 0},
      {"Print | Ctrl+P", "Print", "&Print\tCtrl+P", "Ctrl <Key>P", 0x11, 0x50, int(C)},
      {"Zoom 10:&10 | Alt+0", "Zoom 10:10", "Zoom &10:10\tAlt+0", "Meta <Key>0", 0x12, 0x30, A},
      {"Zoom 10:&1  | Alt+1", "Zoom 10:1", "Zoom &10:1\tAlt+1", "Meta <Key>1", 0x12, 0x31, A},
      {"Rock && Roll | F1", "Rock & Roll", "&Rock & Roll\tF1", "<Key>F1", 0, 0x70, 0},
      {"Next | 12% F9", "Next", "&Next\tF9", "<Key>F9", 0, 0x78, 0},
      {"Ten | F10", "Ten", "&Ten\tF10", "<Key>F10", 0, 0x79, 0},
      {"Twelve | f12", "Twelve", "&Twelve\tf12", "<Key>F12", 0, 0x7B, 0},
      {"Both | Ctrl+Shift+K", "Both", "&Both\tCtrl+Shift+K", "Ctrl Shift <Key>K", 0x11, 0x4B, int(C | S)},
      {"Other | shift+alt+k", "Other", "&Other\tshift+alt+k", "Shift Meta <Key>K", 0x12, 0x4B, kNotByKeys},
      {"Mix | Ctrl + Alt + M", "Mix", "&Mix\tCtrl + Alt + M", "Ctrl Meta <Key>M", 0x13, 0x4D, kNotByKeys},
      {"   ", "--empty--", "&--empty--", "", 0, 0, kNotByKeys},
      {"  | Whole", "| Whole", "&| Whole", "", 0, 0, kNotByKeys},
      {"Plain", "Plain", "&Plain", "", 0, 0, kNotByKeys},
  };
  for (const LabelCase& c : cases) file->addButton(String(c.label));

  for (size_t i = 0; i < cases.size(); ++i) {
    const LabelCase& c = cases[i];
    SCOPED_TRACE(c.label);
    // Item identifiers count from 1 in the order of adding, while button indexes count from 0.
    const UINT id = static_cast<UINT>(i + 1);
    EXPECT_EQ(std::string(file->buttonName(static_cast<int>(i)).chars()), c.stored);
    EXPECT_EQ(itemText(file, id), c.item);
    const std::string label(c.label);
    // The search starts one past the first non-blank character, so the leading bar of "  | Whole"
    // is not taken for a separator. For the all-blank label npos + 1 wraps to 0 and the search
    // simply finds nothing.
    const size_t bar = label.find('|', label.find_first_not_of(' ') + 1);
    if (bar != std::string::npos) {
      String accelText(label.substr(bar + 1).c_str());
      EXPECT_EQ(std::string(file->toTranslation(accelText).chars()), c.translation);
      // The code is taken: the shell refuses it to anybody else.
      ErrCapture err;
      // Registering the same key for the pane must fail, which proves that the label's accelerator
      // was entered under exactly this key and modifier code.
      EXPECT_EQ(top->registerAccelerator(pane, c.key, c.modifiers, 1), nil);
      EXPECT_NE(err.text().find("Duplicate accelerator"), std::string::npos);
    }
    // The refusal above wrote on the error stream, which moves the focus to the console; without
    // this the key press would miss the top level.
    focusPane();
    if (c.pressedWith == kNotByKeys) continue;
    choices().clear();
    wintest::pressKey(static_cast<BYTE>(c.key), static_cast<unsigned>(c.pressedWith));
    drain();
    EXPECT_EQ(choices(), (std::vector<Choice>{{"File", static_cast<int>(i), c.stored}}));
    // The Alt release after a consumed key must not open the menu bar.
    EXPECT_EQ(wintest::highlightedMenuItem(GetMenu(top->getHWnd())), -1);
  }
}

// Passes name, mnemonic, text, translation and accelerator text separately instead of in one
// label. The mnemonic 'p' marks its letter within the text, giving "O&pen file", and a mnemonic of
// 0 falls back to the first letter.
TEST_F(MotifMenus, SeparatedPartsAndTextsNotPresent) {
  file->addButton("Open", 'p', String("Open file"), String("Ctrl<Key>O"), String("Ctrl+O"));
  file->addSeparator();
  file->appendButton("Quit", 0, String());
  EXPECT_EQ(itemText(file, 1), "O&pen file\tCtrl+O");
  // Quit has identifier 2 although it is the third item: the separator uses up no number.
  EXPECT_EQ(itemText(file, 2), "&Quit");
  EXPECT_EQ(GetMenuItemID(hmenuOf(file), 1), 0u) << "the separator";
  ErrCapture err;
  // An unknown name changes nothing and writes one line per call, so the captured text must hold
  // four messages in call order.
  file->addAccelerator(String("Nothing"), String("<Key>F3"), String("F3"));
  file->setAccelerator(String("Nothing"), 0, VK_F3, String("F3"));
  file->disableChoice(String("Nothing"), 1);
  file->modifyChoice(String("Nothing"), String("Else"));
  EXPECT_EQ(err.text(),
            "Button Nothing not present in menu File\nButton Nothing not present in menu File\n"
            "bad choice to disable > Nothing\nbad choice to modify > Nothing\n");
  focusPane();
  wintest::pressKey('O', wintest::kCtrl);
  drain();
  // The choice reports the shown text "Open file", not the name "Open" given first.
  EXPECT_EQ(choices(), (std::vector<Choice>{{"File", 0, "Open file"}}));
}

TEST_F(MotifMenus, TitleComesFirstAndItemsAreCountedAfterIt) {
  file->addButton(String("One"));
  EXPECT_FALSE(file->hasTitle());
  // Without a title this does nothing; in particular it adds no item, so the count stays 1.
  file->modifyTitle(String("ignored"));
  EXPECT_EQ(GetMenuItemCount(hmenuOf(file)), 1);
  EXPECT_EQ(*file->setMenuTitle("Title", String()), String("Title"));
  file->addSeparator();
  file->addButton(String("Two"));
  EXPECT_EQ(itemText(file, 0, MF_BYPOSITION), "Title");
  // Equality rather than a bit test: the title is disabled but must not be greyed.
  EXPECT_EQ(GetMenuState(hmenuOf(file), 0, MF_BYPOSITION), static_cast<UINT>(MF_DISABLED));
  file->modifyTitle(String("Files"));
  // A second call replaces the text of the existing title; the count of 5 below shows that no
  // further title or separator came in.
  file->setMenuTitle("Title", String("Documents"));
  EXPECT_EQ(itemText(file, 0, MF_BYPOSITION), "Documents");
  EXPECT_EQ(*file->getTitle(), String("Documents"));
  EXPECT_EQ(GetMenuItemCount(hmenuOf(file)), 5) << "title, separator, One, separator, Two";

  // Counted items skip the title and the separators.
  file->disableChoice(1, 1);
  // Choice 1 is "Two" at native position 4, after the title (0), a separator (1), "One" (2) and
  // another separator (3).
  EXPECT_EQ(GetMenuState(hmenuOf(file), 4, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(file->isChoiceGrayed(0), 0);
  EXPECT_EQ(file->isChoiceGrayed(1), 1);
  EXPECT_EQ(file->isChoiceGrayed(2), 1) << "no such item reads as grayed";
  file->enableChoice(String("Two"));
  EXPECT_EQ(file->isChoiceGrayed(1), 0);
}

// The new text affects only what is displayed. The stored name, the greyed state and the
// registered Ctrl+P all survive, and the Ctrl+Q in the new label is ignored.
TEST_F(MotifMenus, ModifyChoiceChangesTheShownTextOnly) {
  file->addButton(String("Print | Ctrl+P"));
  file->addButton(String("Close"));
  file->disableChoice(0, 1);
  file->modifyChoice(0, String(" Print &all | Ctrl+Q "));
  file->modifyChoice(String("Close"), String("Shut"));
  EXPECT_EQ(itemText(file, 1), "Print &all\tCtrl+P") << "the registered accelerator stays shown";
  EXPECT_EQ(itemText(file, 2), "&Shut");
  EXPECT_EQ(file->isChoiceGrayed(0), 1);
  EXPECT_EQ(std::string(file->buttonName(0).chars()), "Print");
  // Enabled again before the key press, as the item has been greyed since the start of the test.
  file->enableChoice(0);
  wintest::pressKey('P', wintest::kCtrl);
  drain();
  // The choice still answers the stored "Print", though the menu shows "Print all".
  EXPECT_EQ(choices(), (std::vector<Choice>{{"File", 0, "Print"}}));
}

TEST_F(MotifMenus, ReplaceButtonsKeepsTitleAndSeparators) {
  file->setMenuTitle("Title", String("Recent"));
  file->addButton(String("a.std"));
  file->addButton(String("b.std"));
  OrderedCltn labels;
  // These live on the stack and the collection only refers to them, so its contents must not be
  // deleted.
  String x("x.std"), y("y.std"), z("z.std | F4");
  labels.add(&x);
  labels.add(&y);
  labels.add(&z);
  file->replaceButtons(labels);
  // Title and its separator stay, and three new buttons replace the two old ones: 2 + 3 = 5.
  EXPECT_EQ(GetMenuItemCount(hmenuOf(file)), 5);
  // Identifiers start over with the new buttons, so the third one has 3.
  EXPECT_EQ(itemText(file, 3), "&z.std\tF4");
  EXPECT_EQ(std::string(file->buttonName(1).chars()), "y.std");
  String stored("z.std");
  // Found by value through a different String, and by the stored name without its accelerator
  // part.
  EXPECT_EQ(file->indexOfChoice(&stored), 2);
  wintest::pressKey(VK_F4);
  drain();
  EXPECT_EQ(choices(), (std::vector<Choice>{{"File", 2, "z.std"}}));
}

// Deleting the bar takes its pulldowns along, and their accelerators must leave the shell's table
// with them. Registering Ctrl+X for the pane then succeeds, where it would be refused as a
// duplicate if the old entry had stayed.
TEST_F(MotifMenus, AcceleratorsGoWithTheirMenu) {
  PulldownMenu* edit = new PulldownMenu(bar, "Edit", String());
  bar->addPulldown(edit, String("&Edit"));
  edit->addButton(String("Cu&t | Ctrl+X"));
  delete bar;
  // The pointer is stale after the delete.
  bar = nullptr;
  EXPECT_EQ(GetMenu(top->getHWnd()), nullptr);
  // The code is free again.
  Object* entry = top->registerAccelerator(pane, 'X', VK_CONTROL, 1);
  EXPECT_NE(entry, nil);
  // This entry belongs to the test and not to a menu, so the test removes it itself.
  top->removeAccelerator(entry);
}

}  // namespace
}  // namespace kt
