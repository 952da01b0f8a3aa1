// The diagram editor window's menus: the Edit, View and Command menus, the entry lists the tool
// row's icon and link menus are built from, the palette, the popups, and which choice the tool row
// keeps around a popup or palette choice.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kelvarin/buttmenu.h"
#include "kelvarin/buttonbo.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawline.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "tests/editor/graphgui_support.h"
#include "zun/arrayob.h"
#include "tests/zun/raised.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"

namespace graphguitest {
namespace {

// Made on the heap because the menu builders consume the elements of their lists. Where nothing
// consumes them, as with the selection popup's lists, the test deletes them itself.
String* text(const char* t) { return new String(t); }

// Keeps the order given, which decides the order in the menu. A list used as an element of another
// is how a test describes the palette.
OrderedCltn* listOf(std::initializer_list<Object*> items) {
  OrderedCltn* list = new OrderedCltn;
  for (Object* item : items) list->add(item);
  return list;
}

// A Command entry: label, mnemonic and accelerator; null leaves the element nil, and size cuts the
// array short.
ArrayOb* commandEntry(const char* label, const char* mnemonic, const char* accel, int size = 3) {
  // The size must not exceed 3, the number of parts. With size 2 the accelerator has no element at
  // all, which is a different entry from one whose third element is nil.
  ArrayOb* entry = new ArrayOb(size);
  const char* parts[] = {label, mnemonic, accel};
  // The cast gives both arms of the conditional the type Object*. A null part never reaches
  // text().
  for (int i = 0; i < size; ++i) entry->at(i) = parts[i] ? static_cast<Object*>(text(parts[i])) : nil;
  return entry;
}

// The label is the key and the list of kinds the value.
Assoc* cascade(const char* label, std::initializer_list<Object*> kinds) { return new Assoc(text(label), listOf(kinds)); }

// Builds with the list, checks that its elements were consumed and deletes it.
template <typename Build>
void consume(OrderedCltn* list, Build build) {
  // The build takes the elements but leaves the list object to its caller, so it is deleted here,
  // and only after its size was checked.
  build(list);
  EXPECT_EQ(list->size(), 0u);
  delete list;
}

std::string labelText(CppLabel* label) { return label->getLabel().chars(); }

TEST_F(GraphGuiTest, EditAndCommandChoicesFireUnlessGreyedOrDuringACriticalAction) {
  make();
  // In these texts "&" stands before the mnemonic, ">" ends an item with a cascade, "-" is a
  // separator and a tab precedes the accelerator.
  EXPECT_EQ(nativeItems(window_->menuBar()), (Fired{"&File>", "&Edit>", "&View>", "C&ommand>", "Help"}));
  EXPECT_EQ(nativeItems(window_->editMenu()), (Fired{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "-", "&Paste\tCtrl+V", "-",
                                                     "&Select All", "&Resize Icon...\tCtrl+R"}));
  // The part after the bar is the accelerator and does not belong to the label: the entry is
  // chosen and reported as "Export".
  consume(listOf({text("Check"), text("Export | Ctrl+E")}), [&](OrderedCltn* l) { window_->buildCommandMenu(l); });
  for (const char* item : {"Cut", "Copy", "Paste", "Select All", "Resize Icon..."}) choose(window_->editMenu(), item);
  choose(window_->optionMenu(), "Export");
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiEdit Cut", "GraphEdtGuiEdit Copy", "GraphEdtGuiEdit Paste",
                            "GraphEdtGuiEdit Select All", "GraphEdtGuiEdit Resize Icon...", "GraphEdtGuiOpti Export"}));
  // Greyed items report nothing.
  fired().clear();
  // Items are addressed by their plain label, without the mnemonic mark and the accelerator.
  window_->enableEditChoice(String("Cut"), 0);
  window_->enableCommandChoice(String("Check"), 0);
  choose(window_->editMenu(), "Cut");
  choose(window_->optionMenu(), "Check");
  EXPECT_TRUE(fired().empty());
  // Enabled again first, so that the silence below comes from the critical action and not from
  // greying.
  window_->enableEditChoice(String("Cut"), 1);
  window_->enableCommandChoice(String("Check"), 1);
  // While an action runs, both menus only refuse.
  window_->setCriticalAction(1);
  choose(window_->editMenu(), "Cut");
  choose(window_->optionMenu(), "Check");
  EXPECT_TRUE(fired().empty());
  const std::string refusal = "The editor have some critical action started\n\n  Conclude it before.";
  // One box for each of the two choices.
  EXPECT_EQ(boxes_, (Fired{refusal, refusal}));
  window_->setCriticalAction(0);
  choose(window_->optionMenu(), "Check");
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiOpti Check"});
}

TEST_F(GraphGuiTest, AReadOnlyWindowHasOnlyTheViewMenu) {
  // Read only: the Edit and Command menus and the node popup are not created, so their accessors
  // answer null and code using them has to check.
  make(1);
  EXPECT_EQ(window_->editMenu(), nullptr);
  EXPECT_EQ(window_->optionMenu(), nullptr);
  EXPECT_EQ(window_->selectionPopup(), nullptr);
  EXPECT_EQ(nativeItems(window_->menuBar()), (Fired{"&File>", "&View>", "Help"}));
  EXPECT_EQ(std::string(window_->doubleClickCommand().chars()), "");
}

TEST_F(GraphGuiTest, CommandEntriesTakeTheirMnemonicAndAcceleratorFromStringsOrArrays) {
  // The accelerator text becomes the toolkit's key translation.
  const struct {
    // Blanks around the text and its case do not matter: " ctrl+x " becomes Ctrl<Key>X, and Alt is
    // written as Meta.
    const char* accel;
    const char* translation;
  } keys[] = {
      {"Alt+A", "Meta<Key>A"},      {" ctrl+x ", "Ctrl<Key>X"}, {"ALT + F4", "Meta<Key>F4"},
      {"Ctrl++", "Ctrl<Key>"},      {"F5", "<Key>F5"},          {"shift+F1", "<Key>SHIFT+F1"},
  };
  for (const auto& k : keys)
    EXPECT_EQ(std::string(commandKeyTranslation(String(k.accel)).chars()), k.translation) << k.accel;

  make();
  show();
  // The forms an entry may take. An empty string and an array with an empty label both become a
  // separator, the latter without its mnemonic and accelerator. A mnemonic is looked up with its
  // case: "A" skips the small a in "Create" and marks "(&ASCII)". Without one the first letter is
  // marked, as in "&Check".
  consume(listOf({text("Print | Ctrl+P"), text(""), commandEntry("Create Document (ASCII)", "A", "Alt+A"),
                  commandEntry("Check", nullptr, nullptr), commandEntry("", "X", "Alt+X"),
                  commandEntry("Zoom", "Z", nullptr, 2), commandEntry("Layout", "y", "F5")}),
          [&](OrderedCltn* l) { window_->buildCommandMenu(l); });
  EXPECT_EQ(nativeItems(window_->optionMenu()),
            (Fired{"&Print\tCtrl+P", "-", "Create Document (&ASCII)\tAlt+A", "&Check", "-", "&Zoom",
                   "La&yout\tF5"}));
  // A chosen item is reported by its label; the translated accelerator chooses it too.
  choose(window_->optionMenu(), "Create Document (ASCII)");
  // Key presses go to the window with the focus, so the drawing view takes it first and pending
  // messages are handled before the keys are sent.
  window_->graphic()->view()->setFocus();
  kt::drain();
  wintest::pressKey('A', wintest::kAlt);
  wintest::pressKey(VK_F5);
  kt::drain();
  // The first entry comes from the menu choice, the second from Alt+A and the third from F5.
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiOpti Create Document (ASCII)", "GraphEdtGuiOpti Create Document (ASCII)",
                            "GraphEdtGuiOpti Layout"}));
}

TEST_F(GraphGuiTest, IconEntryFormatsChooseTheFirstKindAndFillMenuAndPopup) {
  const struct Case {
    const char* name;
    // The objects are made once, with the table, and consumed by their case's build, so a case can
    // be built only once.
    std::initializer_list<Object*> entries;
    std::string kind;
    // The cascade's index, or -1 for a kind that stands directly in the menu.
    int submenu;
    Fired menu;
    Fired popup;
  } cases[] = {
      {"kinds", {text("Box"), text(""), text("Circle | Ctrl+B")}, "Box", -1,
       {"&Box", "-", "&Circle\tCtrl+B"}, {"Icon To Insert", "-", "&Box", "-", "&Circle\tCtrl+B", "-", "&Paste"}},
      {"cascade first", {cascade("Shapes", {text("Square"), text(""), text("Oval")}), text("Box")}, "Square", 0,
       {"&Shapes>", "&Box"}, {"Icon To Insert", "-", "&Shapes>", "&Box", "-", "&Paste"}},
      {"palette only", {listOf({text("P1"), new Assoc(text("P2"), text("p2.ico"))})}, "Icons Palette", -1,
       {"-", "&Icons Palette"}, {"Icon To Insert", "-", "-", "&Icons Palette", "-", "&Paste"}},
  };
  for (const Case& c : cases) {
    // A fresh window for each case, since the previous one already has its icon menu.
    remake();
    consume(listOf(c.entries), [&](OrderedCltn* l) { window_->buildIconMenu(l); });
    // Started at 9, which no case expects, so an output the call left alone would show.
    int submenu = 9, item = 9;
    EXPECT_EQ(std::string(window_->iconSelection(submenu, item).chars()), c.kind) << c.name;
    EXPECT_EQ(submenu, c.submenu) << c.name;
    EXPECT_EQ(item, 0) << c.name;
    EXPECT_EQ(nativeItems(window_->iconMenu()->getMenu()), c.menu) << c.name;
    EXPECT_EQ(nativeItems(window_->iconPopup()), c.popup) << c.name;
    // In this table the palette exists exactly where it is also the chosen kind. That is no
    // general rule: with "Box" beside a palette, "Box" is chosen and the dialog exists all the
    // same.
    EXPECT_EQ(window_->iconDialog() != nullptr, c.kind == "Icons Palette") << c.name;
  }
  // With only the palette to offer, the "Icon" button opens it.
  remake();
  consume(listOf({listOf({text("P1")})}), [&](OrderedCltn* l) { window_->buildIconMenu(l); });
  // There is no kind to insert, so the press opens the dialog and reports nothing.
  static_cast<CppCommand*>(window_->edtBox()->button(0))->notifyCallbacks(CommandPress, nil);
  EXPECT_TRUE(IsWindowVisible(window_->iconDialog()->dialogWindow()));
  EXPECT_TRUE(fired().empty());
}

TEST_F(GraphGuiTest, TheToolRowKeepsItsKindAroundPopupAndPaletteChoices) {
  make();
  // The palette stands first here but last in the menu, and it does not count in the reported
  // indices: "Box" is 0 and "Shapes" 1.
  consume(listOf({listOf({text("P1"), new Assoc(text("P2"), text("p2.ico"))}), text("Box"),
                  cascade("Shapes", {text("Square"), text(""), text("Oval")})}),
          [&](OrderedCltn* l) { window_->buildIconMenu(l); });
  consume(listOf({text("Signal"), text("Call")}), [&](OrderedCltn* l) { window_->buildLinkMenu(l); });
  show();
  // The picture goes to the directory named by the variable, or to the current one when it is
  // unset. The window has to be shown before this, and a failed write ends the test.
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/graph_editor_tool_row.png";
  ASSERT_TRUE(wintest::writeWindowPng(top_->getHWnd(), png.c_str()));
  PopupMenu* rowMenu = window_->iconMenu()->getMenu();
  // "Shapes" is child 0 although "Box" precedes it in the menu, so child() does not count plain
  // items. The casts below rely on these positions.
  PulldownMenu* rowShapes = static_cast<PulldownMenu*>(rowMenu->child(0));
  PulldownMenu* popupShapes = static_cast<PulldownMenu*>(window_->iconPopup()->child(0));
  ButtonBox* palette = static_cast<ButtonBox*>(window_->iconDialog()->child(0));
  CppCommand* iconButton = static_cast<CppCommand*>(window_->edtBox()->button(0));
  CppLabel* label = static_cast<CppLabel*>(static_cast<CppForm*>(window_->iconMenu()->getParent())->child(0));
  const struct {
    const char* action;
    std::function<void()> act;
    // Reason, kind, cascade index and item index. For "Oval 1 1" the cascade is entry 1, and Oval
    // is item 1 after Square because the separator is not counted. "P2 -1 1" is the second palette
    // button, outside any cascade.
    Fired fired;
    const char* rowKind;  // the tool row's kind afterwards
  } steps[] = {
      {"cascade of the row", [&] { choose(rowShapes, "Oval"); }, {"GraphEdtGuiIcon Oval 1 1"}, "Oval"},
      {"popup kind", [&] { choose(window_->iconPopup(), "Box"); }, {"GraphEdtGuiIcon Box -1 0"}, "Oval"},
      {"popup cascade", [&] { choose(popupShapes, "Square"); }, {"GraphEdtGuiIcon Square 1 0"}, "Oval"},
      {"popup paste", [&] { choose(window_->iconPopup(), "Paste"); }, {"GraphEdtGuiIcon Paste 1 1"}, "Oval"},
      {"palette button", [&] { palette->button(1)->notifyCallbacks(CommandPress, nil); }, {"GraphEdtGuiIcon P2 -1 1"},
       "Oval"},
      {"Icon button", [&] { iconButton->notifyCallbacks(CommandPress, nil); }, {"GraphEdtGuiIcon Oval 1 1"}, "Oval"},
      {"row kind", [&] { choose(window_->iconMenu()->getMenu(), "Box"); }, {"GraphEdtGuiIcon Box -1 0"}, "Box"},
      {"row palette item", [&] { choose(rowMenu, "Icons Palette"); }, {}, "Box"},
  };
  // The steps build on one another and must keep their order: "Icon button" reports Oval only
  // because the first step put it in the row and the popup and palette steps left it there.
  for (const auto& s : steps) {
    fired().clear();
    s.act();
    EXPECT_EQ(fired(), s.fired) << s.action;
    int submenu = 0, item = 0;
    EXPECT_EQ(std::string(window_->iconSelection(submenu, item).chars()), s.rowKind) << s.action;
    EXPECT_EQ(labelText(label), s.rowKind) << s.action;
  }
  // The palette shows without disabling the window, and Close hides it.
  const HWND dialog = window_->iconDialog()->dialogWindow();
  // Opened by the last step of the table.
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowEnabled(top_->getHWnd()));
  CppCommand* close = static_cast<CppCommand*>(window_->iconDialog()->child(1));
  close->notifyCallbacks(CommandPress, nil);
  EXPECT_FALSE(IsWindowVisible(dialog));
  // The dialog's close box reports Cancel, which hides it too.
  choose(rowMenu, "Icons Palette");
  EXPECT_TRUE(IsWindowVisible(dialog));
  wintest::clickCloseBox(dialog);
  kt::drain();
  EXPECT_FALSE(IsWindowVisible(dialog));
}

// The palette's drawings see pointer events through the router the program registered.
std::vector<std::string>& routed() {
  // The router is a plain function with no object to write to, so the log is a static shared by
  // the tests and cleared before use.
  static std::vector<std::string> reasons;
  return reasons;
}
int recordRouting(Cback& event, OrderedCltn& icons) {
  routed().push_back(std::string(event.reason().chars()) + " " + std::to_string(icons.size()));
  // Nonzero for the press only; the move and the release are still routed after it.
  return event.reason() == DownGraphic;
}

TEST_F(GraphGuiTest, APaletteOfDrawingsIsSizedToThemAndReportsTheDrawingPressed) {
  make();
  // The first covers x 10 to 20 and y 40 to 60, the second x 25 to 30 and y 30 to 40; together x
  // 10 to 30 and y 30 to 60.
  class DrawIcon* narrow = new DrawRect(10, 40, 10, 20);
  class DrawIcon* other = new DrawRect(25, 30, 5, 10);
  consume(listOf({listOf({narrow, other}), text("Box")}), [&](OrderedCltn* l) { window_->buildIconMenu(l); });
  CppGraphic* area = static_cast<CppGraphic*>(window_->iconDialog()->child(0));
  ASSERT_EQ(window_->paletteIcons(), area->icons());
  EXPECT_EQ(area->icons()->size(), 2u);
  // The drawings span 20 by 30 world units; 10 more each way is below the least width of 50.
  const FloatRect world = area->world();
  // Half of the extra 10 goes on each side: the origin moves from (10, 30) to (5, 25), and 20 by
  // 30 grows to 30 by 40.
  EXPECT_EQ(std::vector<double>({world.rawOrigin().x(), world.rawOrigin().y(), world.width(), world.height()}),
            (std::vector<double>{5, 25, 30, 40}));
  EXPECT_EQ(area->width(), 50);
  // 40 * 50 / 30 is 66.67, cut to 66.
  EXPECT_EQ(area->height(), 66);  // 40 scaled by 50 / 30

  other->notifyCallbacks(CommandPress, nil);
  // A drawing has no label to report, so its address stands in the kind's place, written as a
  // decimal number.
  const std::string address = std::to_string(reinterpret_cast<intptr_t>(other));
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiIcon " + address + " -1 1"});
  int submenu = 0, item = 0;
  EXPECT_EQ(std::string(window_->iconSelection(submenu, item).chars()), "Box");

  routed().clear();
  // The router is set on the class, not on one window, so it has to be taken back below or it
  // would stay for the tests that follow.
  GraphEdtGui::setPaletteRouter(recordRouting);
  for (const Symbol* reason : {&DownGraphic, &MoveDownGraphic, &UpGraphic, &KeyPressGraphic, &FocusInGraphic})
    area->notifyCallbacks(*reason, &area->eventData());
  GraphEdtGui::setPaletteRouter(nullptr);
  area->notifyCallbacks(DownGraphic, &area->eventData());
  // Five reasons were sent with the router in place and three arrive: key and focus events are not
  // routed. The press sent after the router was removed adds no fourth entry.
  EXPECT_EQ(routed(), (std::vector<std::string>{"DownGraphic 2", "MoveDownGraphic 2", "UpGraphic 2"}));
}

TEST_F(GraphGuiTest, AnEntryOfTheWrongClassFailsItsCheckAndTheListIsStillConsumed) {
  const struct {
    const char* name;
    std::function<void(GraphEdtGui*, OrderedCltn*)> build;
    // A function and not a ready list, so that the objects are made when their case runs.
    std::function<OrderedCltn*()> entries;
  } cases[] = {
      {"command", [](GraphEdtGui* w, OrderedCltn* l) { w->buildCommandMenu(l); },
       [] { return listOf({text("Check"), new Integer(3), text("Later")}); }},
      {"icon", [](GraphEdtGui* w, OrderedCltn* l) { w->buildIconMenu(l); },
       [] { return listOf({text("Box"), cascade("Shapes", {text("Square"), new Integer(3)})}); }},
      // The palette view takes no drawing before every entry passed its check.
      {"palette", [](GraphEdtGui* w, OrderedCltn* l) { w->buildIconMenu(l); },
       [] { return listOf({listOf({new DrawRect(0, 0, 2, 2), text("P1")}), text("Box")}); }},
  };
  // The wrong element stands after a good one in each case, once inside a cascade and once inside
  // a palette, so the check fails with work already begun. In the command case "Later" is still
  // waiting behind it and must be consumed too.
  for (const auto& c : cases) {
    remake();
    OrderedCltn* entries = c.entries();
    // Catches what the build raises, so the checks after it still run and the list can be deleted.
    const Raised raised = raisedBy([&] { c.build(window_, entries); });
    EXPECT_TRUE(raised.thrown) << c.name;
    EXPECT_EQ(entries->size(), 0u) << c.name;
    delete entries;
  }
}

TEST_F(GraphGuiTest, LinkKindsAndTheDoubleClickCommand) {
  make();
  consume(listOf({text("Signal"), text(""), text("Call")}), [&](OrderedCltn* l) { window_->buildLinkMenu(l); });
  // The first kind is the initial choice, as in the icon menu.
  EXPECT_EQ(std::string(window_->linkKind().chars()), "Signal");
  EXPECT_EQ(std::string(window_->doubleClickCommand().chars()), "Open");
  EXPECT_EQ(nativeItems(window_->commandMenu()->getMenu()), (Fired{"&Open", "&Modify", "&Comment", "&Link"}));
  choose(window_->commandMenu()->getMenu(), "Comment");
  // The callback does not carry the command; a receiver reads it from doubleClickCommand().
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiCmnd"});
  EXPECT_EQ(std::string(window_->doubleClickCommand().chars()), "Comment");
  // A link kind also makes a double click start a link.
  fired().clear();
  choose(window_->linkMenu()->getMenu(), "Call");
  // The link kind is reported before the change of the double click command.
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiLink Call", "GraphEdtGuiCmnd"}));
  EXPECT_EQ(std::string(window_->doubleClickCommand().chars()), "Link");
  EXPECT_EQ(labelText(static_cast<CppLabel*>(static_cast<CppForm*>(window_->linkMenu()->getParent())->child(0))), "Call");

  // Without link kinds: no link controls, a plain "Link" ends the node popup.
  remake();
  consume(listOf({}), [&](OrderedCltn* l) { window_->buildLinkMenu(l); });
  EXPECT_EQ(window_->linkMenu(), nullptr);
  // Without kinds there is no cascade, hence no ">" after the item.
  EXPECT_EQ(nativeItems(window_->selectionPopup()).back(), "&Link");
  EXPECT_EQ(nativeItems(window_->commandMenu()->getMenu()).back(), "&Link");
}

TEST_F(GraphGuiTest, TheSelectionPopupOpensAtTheEventAndReportsChoiceCascadeOrDismissal) {
  make();
  show();
  // Unlike the menu builders, the popup does not consume these lists. They are used for both
  // popups, and their strings are deleted at the end.
  OrderedCltn links, transforms;
  links.add(text("Signal"));
  GraphicEventData event;
  event.x = 0;
  event.y = 0;
  event.button = 3;
  CppGraphic* panel = window_->graphic();
  int x = 0, y = 0;
  panel->worldToDevice(FloatPoint(0, 0), x, y);
  // Queued before the popup is opened, because an open menu runs its own message loop and the call
  // returns only when it has closed.
  wintest::whenIdle({[&] {
    ASSERT_EQ(wintest::openMenuWindows().size(), 1u);
    RECT r{};
    GetWindowRect(wintest::openMenuWindows()[0], &r);
    const POINT at = wintest::screenPoint(panel->view()->getHWnd(), x, y);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    wintest::pressKey(VK_ESCAPE);
  }});
  // The three flags are 1, 0, 1, and of Cut, Copy and Resize only Copy comes out grey. Transform
  // is grey while its list is empty.
  window_->popupSelectionMenu(String("Node A"), links, transforms, event, 1, 0, 1);
  EXPECT_EQ(nativeItems(window_->selectionPopup()),
            (Fired{"Node A", "-", "&Open", "&Modify...", "&Comment", "&Transform> (grey)", "&Link>", "-", "&Cut",
                   "&Copy (grey)", "&Resize..."}));
  EXPECT_EQ(nativeItems(window_->linkCascade()), Fired{"&Signal"});
  wintest::runFor(300);
  // A dismissal is reported as the status menu's reason without an item, which tells it from a
  // choice.
  EXPECT_EQ(fired(), Fired{"GraphEdtGuiStatusMenu"});

  // The link cascade's kind holds for the callbacks of that choice only.
  fired().clear();
  choose(window_->selectionPopup(), "Cut");
  choose(window_->linkCascade(), "Signal");
  // An empty text makes no separator in this cascade: the check below finds only Signal and Call.
  // Signal appears once, so the cascade is filled anew for each popup.
  links.add(text(""));
  links.add(text("Call"));
  transforms.add(text("State"));
  wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
  window_->popupSelectionMenu(String("Node B"), links, transforms, event, 1, 1, 0);
  // Chosen before the wait, so the popup ends with a choice and the Escape brings no bare
  // GraphEdtGuiStatusMenu this time.
  choose(window_->transformMenu(), "State");
  wintest::runFor(300);
  EXPECT_EQ(fired(), (Fired{"GraphEdtGuiStatusMenu Cut", "GraphEdtGuiLink Signal", "GraphEdtGuiLinksMenu Signal",
                            "GraphEdtGuiTransfMenu State"}));
  // Empty again once the callbacks of the Signal choice have run.
  EXPECT_EQ(std::string(window_->linkKind().chars()), "");
  EXPECT_EQ(nativeItems(window_->transformMenu()), Fired{"&State"});
  EXPECT_EQ(nativeItems(window_->linkCascade()), (Fired{"&Signal", "&Call"}));
  links.deleteContents();
  transforms.deleteContents();
}

}  // namespace
}  // namespace graphguitest
