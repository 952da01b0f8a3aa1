// GraphEdtGui's Edit, View and Command menus, the tool row's icon, link and double-click controls and
// the popups over the drawing panel: each choice becomes one of the window's named callbacks.
#include <algorithm>
#include <memory>
#include <string>

#include "editor/graphgui.h"
#include "editor/runningcmd.h"
#include "editor/graphmenus.h"
#include "kelvarin/buttmenu.h"
#include "kelvarin/buttonbo.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/framebox.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/menubar.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/floatpoint.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/symbol.h"

namespace {

// onEditMenu and onOptionMenu hand this to refuseDuringCritical while criticalAction_ is set, in
// place of reporting the choice.
const char kCriticalRefusal[] = "The editor have some critical action started\n\n  Conclude it before.";
// Both a menu label and a marker: when iconName_ equals this text, the Icon button opens the
// palette instead of reporting a kind, so building and comparing must use the same constant.
const char kPaletteItem[] = "Icons Palette";
constexpr int kMenuButtonWidth = 15;
constexpr int kIconButtonWidth = 50;
// Upper limit for the offset that layoutMenuFrame gives a menu button, so one very long kind
// cannot stretch the tool row.
constexpr int kWidestMenuLabel = 200;

// The tool row's controls are as high as a menu line plus a small margin.
int toolRowHeight() { return GetSystemMetrics(SM_CYMENU) + 4; }

// The width the label would take to show text.
int measuredWidth(CppLabel* label, const String& text) {
  int extraWidth = 0, extraHeight = 0, extraColumns = 0, extraLines = 0;
  label->textMargins(extraWidth, extraHeight, extraColumns, extraLines);
  int width = 0, height = 0;
  label->textExtent(text, width, height, extraLines, extraColumns);
  // The extent covers the bare text, so the label's own horizontal margin is added to get the room
  // it takes in a frame.
  return width + extraWidth;
}

// nil is a real object that stands for "none", so it has to be told apart from owned objects
// before a delete.
void deleteUnlessNil(Object* ob) {
  if (ob != nil) delete ob;
}

// A consumed list's elements go when the builder is done, also when an entry fails its check; an
// Assoc goes with its key and its value, and a list value with its elements.
class ContentsDeleter {
 public:
  // Holds a reference, so the list must outlive this object. The list itself is never deleted
  // here, just its elements; whoever owns the list still has to dispose of it.
  explicit ContentsDeleter(Collection& list) : list_(list) {}
  ~ContentsDeleter() {
    Iterator each(list_);
    while (Object* entry = each.next()) {
      // Entries that are no Assoc need no extra work, because the deleteContents at the end takes
      // them.
      if (!entry->isKindOf(class_Assoc)) continue;
      Assoc* pair = static_cast<Assoc*>(entry);
      // Setting the key to nil hands back the old one, so the Assoc no longer refers to it when it
      // is deleted itself. A key that was already detached comes back as nil and is skipped.
      deleteUnlessNil(pair->key(nil));
      Object* value = pair->value(nil);
      // The value is asked for its class before the nil test, which works because nil answers
      // isKindOf too. A list value loses its elements first, since deleting the list alone would
      // leave them behind.
      if (value->isKindOf(class_Collection)) static_cast<Collection*>(value)->deleteContents();
      deleteUnlessNil(value);
    }
    // Runs last, because the loop above still reads the Assocs that this deletes.
    list_.deleteContents();
  }
  // Two deleters on one list would delete its elements twice, so copying is ruled out.
  ContentsDeleter(const ContentsDeleter&) = delete;
  ContentsDeleter& operator=(const ContentsDeleter&) = delete;

 private:
  Collection& list_;
};

// The event carries world coordinates, while the popup is placed in the panel's device
// coordinates, hence the conversion. The popup is tied to the button that opened it before it
// shows; a number other than 1 or 2 counts as button 3.
void popupAtEvent(PopupMenu* popup, CppGraphic* panel, GraphicEventData& event) {
  int x = 0, y = 0;
  panel->worldToDevice(FloatPoint(event.x, event.y), x, y);
  if (event.button == 1) {
    popup->setButton1();
  } else if (event.button == 2) {
    popup->setButton2();
  } else {
    popup->setButton3();
  }
  popup->popup(x, y, panel->view());
}

}  // namespace

// Turns an accelerator as shown to the user into the toolkit's key translation. The text is
// upper-cased first, so "ctrl + x" becomes "CTRL + X", loses its first five characters, then the
// leading "+ ", and yields "Ctrl<Key>X". "Alt+F4" yields "Meta<Key>F4", and "F5", with no
// modifier, yields "<Key>F5".
String commandKeyTranslation(const String& accelText) {
  const String accel = accelText.toUpper().strip();
  const String separators("+ ");
  // Four characters cover "ALT" and one separator; stripLeading removes further plus signs and
  // blanks, as in "ALT + X".
  if (accel.indexOf(String("ALT")) == 0) return String("Meta<Key>") + accel.part(4).stripLeading(&separators);
  if (accel.indexOf(String("CTRL")) == 0) return String("Ctrl<Key>") + accel.part(5).stripLeading(&separators);
  return String("<Key>") + accel;
}

// Reports a choice to the window's callbacks under the given name, with the busy cursor on while
// the handlers run. Callers should touch no member afterwards unless they know the window still
// exists, since a handler may have closed it.
void GraphEdtGui::fireBusy(const Symbol& name, const String& text) {
  // The cursor comes back also when a handler throws; a handler that closed the window (a command
  // panel quitting during a simulation) took the file menu with it.
  struct BusyCursor {
    // A copy of the pointer, not a look at fileMenu_ through the window, because the window may be
    // gone when the destructor runs.
    FileMenu* files;
    int token;
    ~BusyCursor() {
      if (validObject(files)) files->restoreCursor(token);
    }
  } busy{fileMenu_, fileMenu_->setBusyCursor()};
  // Handlers get a pointer to this local copy. The text passed in may be a member such as
  // iconName_, which could change or vanish during the callbacks; the copy lives until they have
  // all returned, and no longer.
  String data(text);
  notifyCallbacks(name, &data);
}

// Creates the menus in the order they stand in the bar: Edit, View, Command. The Command menu
// stays empty until buildCommandMenu fills it, and buildLinkMenu may add to the selection popup
// made here, so this has to run before both.
void GraphEdtGui::buildEditMenus() {
  editMenu_ = new PulldownMenu(menuBar_, "EditMenu", String());
  menuBar_->addPulldown(editMenu_, String("Edit"));
  for (const graphmenu::EditItem& item : graphmenu::kEditMenu) {
    // A null label in the table stands for a separator.
    if (item.label == nullptr) {
      editMenu_->addSeparator();
      continue;
    }
    std::string text = item.label;
    // The ampersand goes before the first occurrence of the mnemonic: "Copy" with 'o' becomes
    // "C&opy". The letter must occur in the label in the same case, otherwise find gives npos and
    // insert throws.
    if (item.mnemonic != 0) text.insert(text.find(item.mnemonic), "&");
    // The accelerator is dereferenced without a null test, so a table row without one must hold an
    // empty string. With one, the text reads like "C&opy | Ctrl+C".
    if (*item.accelerator) text += std::string(" | ") + item.accelerator;
    editMenu_->addButton(String(text.c_str()));
  }
  addCallbackOn(editMenu_, MenuPressed, &GraphEdtGui::onEditMenu, nil);

  buildViewMenu();

  optionMenu_ = new PulldownMenu(menuBar_, "OptionMenu", String());
  menuBar_->addPulldown(optionMenu_, String("C&ommand"));
  addCallbackOn(optionMenu_, MenuPressed, &GraphEdtGui::onOptionMenu, nil);
  buildSelectionPopup();
}

// Builds the popup for the selected icons from its table. The table must hold both a transform and
// a link cascade, because callbacks are attached to both after the loop.
void GraphEdtGui::buildSelectionPopup() {
  selectionPopup_ = new PopupMenu(drawPanel_, "Popup", String());
  selectionPopup_->setMenuTitle("Title", String("Menu"));
  for (const graphmenu::PopupItem& item : graphmenu::kSelectionPopup) {
    switch (item.entry) {
      case graphmenu::PopupEntry::kItem:
        selectionPopup_->addButton(String(item.label));
        break;
      case graphmenu::PopupEntry::kTransformCascade:
        transformMenu_ = new PulldownMenu(selectionPopup_, "Pulldown", String());
        selectionPopup_->addCascade(transformMenu_, String(item.label));
        // The cascade has no names yet, so its item starts disabled; popupSelectionMenu fills it
        // and decides again at every showing.
        selectionPopup_->disableChoice(String(item.label), 1);
        break;
      case graphmenu::PopupEntry::kLinkCascade:
        linkCascade_ = new PulldownMenu(selectionPopup_, "Pulldown", String());
        selectionPopup_->addCascade(linkCascade_, String(item.label));
        selectionPopup_->disableChoice(String(item.label), 1);
        break;
      case graphmenu::PopupEntry::kSeparator:
        selectionPopup_->addSeparator();
        break;
    }
  }
  addCallbackOn(selectionPopup_, MenuPressed, &GraphEdtGui::onSelectionPopup, nil);
  // MenuDown shares the handler with MenuPressed, which tells the two apart by the callback's
  // reason and reports a popup closed without a choice.
  addCallbackOn(selectionPopup_, MenuDown, &GraphEdtGui::onSelectionPopup, nil);
  addCallbackOn(transformMenu_, MenuPressed, &GraphEdtGui::onSelectionPopup, nil);
  addCallbackOn(linkCascade_, MenuPressed, &GraphEdtGui::onSelectionPopup, nil);
}

// Fills the Command menu. An entry is either a plain String or an ArrayOb holding a label, then
// optionally a mnemonic and an accelerator; an empty label makes a separator in both forms. The
// elements are consumed, while the list object stays with the caller.
void GraphEdtGui::buildCommandMenu(OrderedCltn* entries) {
  ContentsDeleter consumed(*entries);
  for (int i = 0; i < static_cast<int>(entries->size()); ++i) {
    Object* entry = entries->atIndex(i);
    // The number is the entry's position with separators counted, so in a list of label,
    // separator, label the second button is "button2".
    const String name = formatToString("button%d", i);
    if (!entry->isKindOf(class_ArrayOb)) {
      const String& text = *QOR_CAST(String, entry);
      if (text.length() == 0) {
        optionMenu_->addSeparator();
      } else {
        optionMenu_->addButton(text);
      }
      continue;
    }
    ArrayOb& array = *static_cast<ArrayOb*>(entry);
    // Frees the array's label, mnemonic and accelerator at the end of this pass, also on continue.
    // The array itself is an element of entries and goes with consumed, which is destroyed later.
    ContentsDeleter parts(array);
    const int size = static_cast<int>(array.size());
    const String& label = *QOR_CAST(String, array.at(0));
    if (label.length() == 0) {
      optionMenu_->addSeparator();
      continue;
    }
    // Zero means no mnemonic. It stays so when the slot is missing, nil or an empty String; of a
    // longer String just the first character counts.
    char mnemonic = 0;
    if (size >= 2 && array.at(1) != nil) {
      const String& letter = *QOR_CAST(String, array.at(1));
      mnemonic = letter.length() > 0 ? letter.at(0) : 0;
    }
    if (size < 3 || array.at(2) == nil) {
      optionMenu_->appendButton(name.chars(), mnemonic, label);
    } else {
      const String& accelText = *QOR_CAST(String, array.at(2));
      // The accelerator goes in twice: translated, for the key binding, and as written, for
      // display beside the label.
      optionMenu_->addButton(name.chars(), mnemonic, label, commandKeyTranslation(accelText), accelText);
    }
  }
}

// Adds a plain caption to the tool row, for the menu frame that its callers create next.
void GraphEdtGui::buildCaption(const char* text, char mnemonic) {
  CppForm* caption = new CppForm(edtBox_, "Form", 1);
  CppLabel* title = new CppLabel(caption, "Label", 1);
  title->setLabel(String(text));
  title->setMnemonic(mnemonic);
  // The 3 taken off here return as the gap above the title, so the caption is as high as the other
  // controls of the row.
  title->setHeight(toolRowHeight() - 3);
  caption->attachVert(caption, title, 3);
  caption->attachVert(title, caption, 0);
  caption->attachHoriz(caption, title, 0);
  caption->attachHoriz(title, caption, 0);
}

// Makes a sunken frame with a label and a small menu button that share one form. The label is
// returned and the button comes back through menu; the frame has no layout until layoutMenuFrame
// runs, because the width depends on entries the caller has yet to add.
CppLabel* GraphEdtGui::buildMenuFrame(const char* menuName, const char* accelerator, ButtonMenu*& menu) {
  FrameBox* frame = new FrameBox(edtBox_, "FrameBox", 1);
  frame->setShadowIn();
  CppForm* box = new CppForm(frame, "Form", 1);
  CppLabel* label = new CppLabel(box, "Label", 1);
  menu = new ButtonMenu(box, menuName, 1);
  menu->attachToLabel(label, 0);
  menu->setMenuAccelerator(String(accelerator));
  menu->setWidth(kMenuButtonWidth);
  return label;
}

void GraphEdtGui::layoutMenuFrame(CppLabel* label, ButtonMenu* menu, int textWidth) {
  // The cast relies on buildMenuFrame having made the label a direct child of a CppForm.
  CppForm* box = static_cast<CppForm*>(label->getParent());
  const int h = toolRowHeight();
  box->attachHoriz(box, label, 0);
  box->attachHoriz(label, box, 20);
  box->attachVert(box, label, 2);
  box->attachVert(label, box, 0);
  label->setHeight(h - 6);
  // The button's distance from the left edge follows the widest entry up to the limit: 120 pixels
  // stay 120, 340 become 200.
  box->attachHoriz(box, menu, textWidth < kWidestMenuLabel ? textWidth : kWidestMenuLabel);
  box->attachHoriz(menu, box, 3);
  box->attachVert(box, menu, 7);
  box->attachVert(menu, box, 7);
  // Lower than the label, to fit the gaps of 7 above and below. With a row height of 24 the label
  // gets 18 and the button 6.
  menu->setHeight(h - 18);
}

// Builds the Icon button, its menu and the matching popup over the drawing panel from one list. A
// list of palette entries may come first; the rest are kinds, separators or cascades. The elements
// are consumed, and the list must not be empty.
void GraphEdtGui::buildIconMenu(OrderedCltn* cltn) {
  QOR_ASSERT_TEXT(cltn->size() != 0, "!cltn.isEmpty()");
  ContentsDeleter consumed(*cltn);
  CppCommand* iconButton = edtBox_->addButton(String("Icon"));
  iconButton->setMnemonic('I');
  iconButton->resize(kIconButtonWidth, toolRowHeight());
  addCallbackOn(iconButton, CommandPress, &GraphEdtGui::onIconButton, nil);

  CppLabel* label = buildMenuFrame("IconMenu", "Meta<Key>I", iconMenu_);
  iconPopup_ = new PopupMenu(drawPanel_, "Popup", String());
  iconPopup_->setMenuTitle("Title", String("Icon To Insert"));
  addCallbackOn(iconMenu_, MenuPressed, &GraphEdtGui::onIconMenu, label);
  addCallbackOn(iconPopup_, MenuPressed, &GraphEdtGui::onIconPopup, label);

  // A palette is recognised in first place alone. removeFirst takes it off the list, so the loop
  // below starts with the kinds and consumed does not delete it a second time.
  if (cltn->first()->isKindOf(class_OrderedCltn)) {
    // The entries the palette did not take go before their list.
    std::unique_ptr<OrderedCltn> palette(static_cast<OrderedCltn*>(cltn->removeFirst()));
    ContentsDeleter paletteEntries(*palette);
    buildPalette(palette.get());
  }

  // kinds counts entries other than separators, a cascade as one, and tells the helpers whether
  // the initial choice is still open. widest gathers the largest label width for the layout.
  int kinds = 0, widest = 0;
  PopupMenu* iconMenuItems = iconMenu_->getMenu();
  for (int i = 0; i < static_cast<int>(cltn->size()); ++i) {
    Object* entry = cltn->atIndex(i);
    if (entry->isKindOf(class_Assoc))
      addIconCascade(*static_cast<Assoc*>(entry), iconMenuItems, label, kinds, widest);
    else
      addIconKind(*QOR_CAST(String, entry), label, kinds, widest);
  }

  // buildPalette sets iconDialog_, so the palette item appears just when there is a dialog to
  // open.
  if (iconDialog_ != nullptr) {
    iconMenu_->addSeparator();
    iconPopup_->addSeparator();
    iconMenu_->appendButton("IconsPalette", 0, String(kPaletteItem));
    iconPopup_->addButton(String(kPaletteItem));
    // With nothing but a palette, the palette item becomes the initial choice, and pressing the
    // Icon button opens the dialog.
    if (kinds == 0) iconName_ = kPaletteItem;
  }
  label->setLabel(iconName_);
  layoutMenuFrame(label, iconMenu_, widest);
  iconPopup_->addSeparator();
  // Paste is offered in the popup alone, so it has no counterpart in the tool row's menu;
  // onIconPopup handles it apart from the kinds.
  iconPopup_->addButton(String(graphmenu::kPaste));
}

namespace {

// A kind in a menu and in its popup twin, an empty kind a separator in both; true for a kind.
template <typename Menu, typename Popup>
bool addKind(Menu* menu, Popup* popup, const String& kind, CppLabel* label, int& widest) {
  // Separators go into both menus, so that a kind keeps the same position in each and its index
  // means the same wherever it was chosen.
  if (kind.length() == 0) {
    menu->addSeparator();
    popup->addSeparator();
    return false;
  }
  widest = std::max(widest, measuredWidth(label, kind));
  menu->addButton(kind);
  popup->addButton(kind);
  return true;
}

}  // namespace

void GraphEdtGui::addIconKind(const String& kind, CppLabel* label, int& kinds, int& widest) {
  if (!addKind(iconMenu_, iconPopup_, kind, label, widest)) return;
  // The first kind becomes the initial choice. kinds is compared before it is incremented, so
  // later kinds leave the choice alone; a submenu of -1 means an item at the top level.
  if (kinds++ == 0) {
    iconSubmenu_ = -1;
    iconItem_ = 0;
    iconName_ = iconMenu_->buttonName(0);
  }
}

// Adds one cascade to the icon menu and its twin to the popup. The Assoc's key is the title and
// its value the list of kinds, in which an empty String is a separator.
void GraphEdtGui::addIconCascade(const Assoc& cascade, PopupMenu* iconMenuItems, CppLabel* label, int& kinds,
                                 int& widest) {
  const String& title = *QOR_CAST(String, cascade.key());
  OrderedCltn& members = *QOR_CAST(OrderedCltn, cascade.value());
  // Every kind is checked before the cascades are made, so a bad one leaves no half-built menu.
  for (int m = 0; m < static_cast<int>(members.size()); ++m) QOR_CAST(String, members.atIndex(m));
  // A cascade needs a parent menu and cannot be shared, so the icon menu and the popup get one
  // each.
  PulldownMenu* menuCascade = new PulldownMenu(iconMenuItems, "IconSubMenu", String());
  PulldownMenu* popupCascade = new PulldownMenu(iconPopup_, "IconPopupSubMenu", String());
  int cascadeKinds = 0;
  for (int m = 0; m < static_cast<int>(members.size()); ++m)
    if (addKind(menuCascade, popupCascade, *QOR_CAST(String, members.atIndex(m)), label, widest)) ++cascadeKinds;
  // When a cascade leads the list, its first kind is the initial choice, stored as submenu 0, item
  // 0. A cascade of separators alone offers no name to take.
  if (kinds++ == 0 && cascadeKinds > 0) {
    iconSubmenu_ = 0;
    iconItem_ = 0;
    iconName_ = menuCascade->buttonName(0);
  }
  iconMenu_->addCascade(menuCascade, title);
  iconPopup_->addCascade(popupCascade, title);
  addCallbackOn(menuCascade, MenuPressed, &GraphEdtGui::onIconMenu, label);
  addCallbackOn(popupCascade, MenuPressed, &GraphEdtGui::onIconPopup, label);
}

// Adds the link controls to the tool row and then the double-click ones. The elements of names are
// consumed; selectionPopup_ must exist already.
void GraphEdtGui::buildLinkMenu(OrderedCltn* names) {
  ContentsDeleter consumed(*names);
  // Without link kinds there is nothing to choose, so the tool row gets no link menu and the
  // selection popup gets a plain Link item. The double-click controls are built on this path too.
  if (names->size() == 0) {
    selectionPopup_->addButton(String("Link"));
    buildDoubleClickControls();
    return;
  }
  buildCaption("Link", 'L');

  CppLabel* label = buildMenuFrame("LinkMenu", "Meta<Key>L", linkMenu_);
  addCallbackOn(linkMenu_, MenuPressed, &GraphEdtGui::onLinkMenu, label);
  int widest = 0;
  for (int i = 0; i < static_cast<int>(names->size()); ++i) {
    const String& name = *QOR_CAST(String, names->atIndex(i));
    if (name.length() == 0) {
      linkMenu_->addSeparator();
      continue;
    }
    widest = std::max(widest, measuredWidth(label, name));
    linkMenu_->addButton(name);
    // The first name becomes the current kind unless linkKind_ is already set; later names find it
    // filled.
    if (linkKind_.length() == 0) linkKind_ = linkMenu_->buttonName(0);
  }
  label->setLabel(linkKind_);
  layoutMenuFrame(label, linkMenu_, widest);
  buildDoubleClickControls();
}

void GraphEdtGui::buildDoubleClickControls() {
  buildCaption("DblClk", 'b');

  commandLabel_ = buildMenuFrame("CmndMenu", "Meta<Key>B", commandMenu_);
  // The widest of the labels sets the frame's width.
  const int width = measuredWidth(commandLabel_, String(graphmenu::kComment));
  // The first mode is the initial one. Setting the label raises no callback, so a client learns
  // this mode from doubleClickCommand().
  commandLabel_->setLabel(String(graphmenu::kDoubleClickModes[0]));
  for (const char* command : graphmenu::kDoubleClickModes) commandMenu_->addButton(String(command));
  layoutMenuFrame(commandLabel_, commandMenu_, width);
  addCallbackOn(commandMenu_, MenuPressed, &GraphEdtGui::onCommandMenu, commandLabel_);
}

// Readies the selection popup for the current selection and shows it at the event. The can flags
// are turned round, since disableChoice takes nonzero to disable.
void GraphEdtGui::popupSelectionMenu(const String& title, OrderedCltn& linkNames, OrderedCltn& transformNames,
                                     GraphicEventData& event, int canCut, int canCopy, int canResize) {
  selectionPopup_->modifyTitle(title);
  selectionPopup_->disableChoice(String(graphmenu::kCut), !canCut);
  selectionPopup_->disableChoice(String(graphmenu::kCopy), !canCopy);
  selectionPopup_->disableChoice(String(graphmenu::kResize), !canResize);
  const struct {
    const char* item;
    PulldownMenu* cascade;
    OrderedCltn& names;
  } cascades[] = {{graphmenu::kTransform, transformMenu_, transformNames}, {graphmenu::kLink, linkCascade_, linkNames}};
  for (const auto& c : cascades) {
    // Link kinds may hold separators, which a cascade that is refilled each time cannot keep.
    OrderedCltn offered;
    for (int i = 0; i < static_cast<int>(c.names.size()); ++i) {
      String* name = QOR_CAST(String, c.names.atIndex(i));
      // offered borrows the caller's Strings; it goes out of scope without deleteContents, so they
      // stay with the caller.
      if (name->length() != 0) offered.add(name);
    }
    // With no names the old buttons stay in the cascade, but the next statement disables its item,
    // so they cannot be reached.
    if (offered.size() != 0) c.cascade->replaceButtons(offered);
    selectionPopup_->disableChoice(String(c.item), offered.size() == 0);
  }
  popupAtEvent(selectionPopup_, drawPanel_, event);
}

void GraphEdtGui::popupIconMenu(GraphicEventData& event) { popupAtEvent(iconPopup_, drawPanel_, event); }

// Takes nonzero to enable, the reverse of disableChoice, and needs the Edit menu to be built.
void GraphEdtGui::enableEditChoice(const String& choice, int enabled) {
  QOR_ASSERT_TEXT(editMenu_ != 0, "editMenu != 0");
  editMenu_->disableChoice(choice, !enabled);
}

void GraphEdtGui::enableCommandChoice(const String& choice, int enabled) {
  // Both menus exist together, in an editable window.
  QOR_ASSERT_TEXT(editMenu_ != 0, "editMenu != 0");
  optionMenu_->disableChoice(choice, !enabled);
}

// submenu is -1 for a top-level item, otherwise the cascade's index in its parent menu. While a
// popup or palette choice is being reported, these fields describe that choice rather than the
// tool row's.
String GraphEdtGui::iconSelection(int& submenu, int& item) const {
  submenu = iconSubmenu_;
  item = iconItem_;
  return iconName_;
}

String GraphEdtGui::doubleClickCommand() const {
  // The label is the sole record of the mode, so whatever changes the mode must set it before
  // notifying. Before the controls are built the result is empty.
  return commandLabel_ != nullptr ? commandLabel_->getLabel() : String();
}

int GraphEdtGui::onEditMenu(Cback& cb) {
  if (criticalAction_) {
    refuseDuringCritical(kCriticalRefusal);
    return 0;
  }
  QOR_ASSERT_TEXT(editMenu_ == cb.owner(), "editMenu == cb.owner()");
  fireBusy(GraphEdtGuiEdit, editMenu_->selectedChoice());
  return 0;
}

int GraphEdtGui::onOptionMenu(Cback& cb) {
  QOR_ASSERT_TEXT(optionMenu_ == cb.owner(), "optionMenu == cb.owner()");
  const String choice = optionMenu_->selectedChoice();
  // During a critical action a choice still passes if runningRefusal() gives something and
  // runningCommand_ serves that choice. The refusal is tested first, so runningCommand_ is not
  // touched when there is none.
  if (criticalAction_ && !(runningRefusal() != nullptr && runningCommand_->servesRunning(choice))) {
    refuseDuringCritical(kCriticalRefusal);
    return 0;
  }
  fireBusy(GraphEdtGuiOpti, choice);
  return 0;
}

int GraphEdtGui::onIconButton(Cback&) {
  if (iconName_.isEqual(String(kPaletteItem))) {
    showPalette();
  } else {
    fireBusy(GraphEdtGuiIcon, iconName_);
  }
  return 0;
}

// Handles the icon menu and its cascades: the choice becomes the tool row's lasting one, is shown
// in the label and is reported at once.
int GraphEdtGui::onIconMenu(Cback& cb) {
  if (cb.owner() == iconMenu_) {
    const String choice = iconMenu_->selectedChoice();
    if (choice.isEqual(String(kPaletteItem))) {
      showPalette();
      // Leaves before any field changes, so opening the palette keeps the current kind for the
      // Icon button.
      return 0;
    }
    iconSubmenu_ = -1;
    iconItem_ = iconMenu_->selectedIndex();
    iconName_ = choice;
  } else {
    PulldownMenu* cascade = QOR_CAST(PulldownMenu, cb.owner());
    iconSubmenu_ = cascade->indexInParent();
    iconItem_ = cascade->selectedIndex();
    iconName_ = cascade->selectedChoice();
  }
  QOR_CAST(CppLabel, cb.userData())->setLabel(iconName_);
  fireBusy(GraphEdtGuiIcon, iconName_);
  return 0;
}

int GraphEdtGui::onIconPopup(Cback& cb) {
  // The fields below are set just so that handlers can ask iconSelection() about this one
  // insertion. The tool row's label is not updated, so its earlier choice has to be back when this
  // returns.
  KeptIconSelection keep(*this);
  if (cb.owner() == iconPopup_) {
    const String choice = iconPopup_->selectedChoice();
    if (choice.isEqual(String(kPaletteItem))) {
      showPalette();
    } else if (choice.isEqual(String(graphmenu::kPaste))) {
      // Goes out under the same callback as a kind, with the selection fields untouched; handlers
      // know it by its text.
      fireBusy(GraphEdtGuiIcon, choice);
    } else {
      iconSubmenu_ = -1;
      iconItem_ = iconPopup_->selectedIndex();
      iconName_ = choice;
      fireBusy(GraphEdtGuiIcon, iconName_);
    }
    return 0;
  }
  PulldownMenu* cascade = QOR_CAST(PulldownMenu, cb.owner());
  iconSubmenu_ = cascade->indexInParent();
  iconItem_ = cascade->selectedIndex();
  iconName_ = cascade->selectedChoice();
  fireBusy(GraphEdtGuiIcon, iconName_);
  return 0;
}

int GraphEdtGui::onLinkMenu(Cback& cb) {
  // Stored before the callback, which carries nil: handlers have to get the kind from the window.
  linkKind_ = QOR_CAST(ButtonMenu, cb.owner())->selectedChoice();
  QOR_CAST(CppLabel, cb.userData())->setLabel(linkKind_);
  notifyCallbacks(GraphEdtGuiLink, nil);
  // A chosen link kind also makes a double click start a link.
  commandLabel_->setLabel(String(graphmenu::kLink));
  notifyCallbacks(GraphEdtGuiCmnd, nil);
  return 0;
}

int GraphEdtGui::onCommandMenu(Cback& cb) {
  // The label is set first, because doubleClickCommand() reads the mode from it when the handlers
  // ask.
  QOR_CAST(CppLabel, cb.userData())->setLabel(commandMenu_->selectedChoice());
  notifyCallbacks(GraphEdtGuiCmnd, nil);
  return 0;
}

int GraphEdtGui::onSelectionPopup(Cback& cb) {
  if (cb.reason() == MenuDown) {
    // nil as data tells handlers that the popup closed without a choice, where a choice arrives as
    // a String.
    notifyCallbacks(GraphEdtGuiStatusMenu, nil);
    return 0;
  }
  if (cb.owner() == selectionPopup_) {
    String choice = selectionPopup_->selectedChoice();
    notifyCallbacks(GraphEdtGuiStatusMenu, &choice);
    return 0;
  }
  // A cascade's choice comes without the popup's own, whose pending timeout would report a
  // dismissal.
  selectionPopup_->clearButton();
  PulldownMenu* cascade = QOR_CAST(PulldownMenu, cb.owner());
  String choice = cascade->selectedChoice();
  if (cascade == transformMenu_) {
    notifyCallbacks(GraphEdtGuiTransfMenu, &choice);
    return 0;
  }
  // The link kind of the cascade holds only for the link it starts.
  struct LinkKindKeeper {
    // A reference to the member beside a copy of its old value, so the kind is put back also when
    // a handler throws.
    String& kind;
    String saved;
    ~LinkKindKeeper() { kind = saved; }
  } keep{linkKind_, linkKind_};
  linkKind_ = choice;
  // Handlers first hear that the link kind changed, while linkKind_ holds the cascade's choice,
  // and then that a link of that kind is to start.
  notifyCallbacks(GraphEdtGuiLink, nil);
  notifyCallbacks(GraphEdtGuiLinksMenu, &choice);
  return 0;
}
