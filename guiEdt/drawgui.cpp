// DrawEdtGui: construction and layout of the window, its menus and status bar, the popups and the
// File menu's services.
#include "guiEdt/drawgui.h"

#include <vector>

#include "guiEdt/drawmenus.h"
#include "gui/dynicon.h"
#include "gui/kernel.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/framebox.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/command.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pixmap.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/zoommenu.h"
#include "zun/error.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

// Builds the drawing editor's window out of a form, a menu bar, a tool panel, the drawing view and
// a status bar, and passes the editor's messages, file names and changed mark on to the file menu.
// The constructor's steps depend on one another: later widgets are hung on earlier ones, and the
// layout runs once all of them exist. Fixed menu entries come from tables, and choices are later
// greyed by looking their text up in the same tables, so a menu and its greying must use one
// table.
QOR_DEFINE_CLASS(DrawEdtGui, Object, 1, QOR_READERS(DrawEdtGui), nullptr)

const Symbol InsertIcon("InsertIcon");
const Symbol CommandEvent("CommandEvent");
const Symbol ChangeColor("ChangeColor");
const Symbol EditIconOk("EditIconOk");
const Symbol EditIconCancel("EditIconCancel");
const Symbol EditIconHelp("EditIconHelp");

namespace {

constexpr int kFormWidth = 650;
constexpr int kFormHeight = 500;

// A status-bar label in a sunken frame of the bar.
CppLabel* statusField(CppForm* bar, FrameBox*& frame, const char* text) {
  // The frame goes back to the caller through the reference because the bar's attachments are made
  // to the frames, while the returned label is kept for changing the text.
  frame = new FrameBox(bar, "FrameBox", 1);
  frame->setShadowIn();
  CppLabel* label = new CppLabel(frame, "Label", 1);
  label->resize(30, 15);
  label->setLabel(String(text));
  return label;
}

// The eight choices on the selection both popups offer, greyed by the editor's flags in this order.
void greySelectionChoices(MotifMenu* menu, const DrawMenuTable& table, const int (&flags)[8]) {
  // The order here must match the braced flags that popupIconMenu and popupNewIconMenu pass, since
  // the two are paired by index alone.
  static const DrawChoice kChoices[8] = {DrawChoice::Cut,   DrawChoice::Copy,    DrawChoice::Paste,    DrawChoice::Delete,
                                         DrawChoice::Group, DrawChoice::Ungroup, DrawChoice::Activate, DrawChoice::Deactivate};
  // The flags say what is allowed and disableChoice takes the opposite, so each is inverted: with
  // flags starting 1, 0 Cut gets 0 and stays usable, while Copy gets 1 and is greyed.
  for (int i = 0; i < 8; ++i) menu->disableChoice(drawChoiceText(table, kChoices[i]), flags[i] ? 0 : 1);
}

// The event carries world coordinates, so they are turned into the view's device coordinates
// before the menu is placed. The popup is also told which button opened it; a number other than 1
// or 2 counts as the third button.
void popupAt(PopupMenu* popup, CppGraphic* graphic, const GraphicEventData& event) {
  int x = 0, y = 0;
  graphic->worldToDevice(FloatPoint(event.x, event.y), x, y);
  if (event.button == 1)
    popup->setButton1();
  else if (event.button == 2)
    popup->setButton2();
  else
    popup->setButton3();
  popup->popup(x, y, graphic->view());
}

}  // namespace

// An entry without a label becomes a separator, and this is tested first so that no String is made
// from a null label. A table holding an InsertCascade entry needs a cascade from the caller; the
// other callers pass nullptr. An Open entry is left out when withOpen is 0.
void buildDrawMenu(MotifMenu* menu, const DrawMenuTable& table, int withOpen, PulldownMenu* cascade) {
  for (int i = 0; i < table.count; ++i) {
    const DrawMenuEntry& e = table.entries[i];
    if (e.label == nullptr)
      menu->addSeparator();
    else if (e.choice == DrawChoice::InsertCascade)
      menu->addCascade(cascade, String(e.label));
    else if (e.choice != DrawChoice::Open || withOpen)
      menu->addButton(String(e.label));
  }
}

DrawEdtGui::DrawEdtGui(CppWidget* parent, const String& fileName, int withOpenEntry)
    : parentWidget_(parent != nullptr ? parent : topLevelWidget), withOpenEntry_(withOpenEntry) {
  // This comes first because it creates form_, the parent of the menu bar, and graphic_, which the
  // zoom menu and the popups are given.
  buildDrawingArea();
  menuBar_ = new MenuBar(form_, "MenuBar", 1);
  fileMenu_ = new FileMenu(menuBar_, fileName, String(".tvx"), 1);
  buildMenus();
  buildPopups();
  menuBar_->addHelpItem();
  buildToolbar();
  buildStatusBar();
  layOut();
  form_->resize(kFormWidth, kFormHeight);
  // Before the editor's own handler of the zoom, which centres the selection in the new view.
  addCallbackOn(graphic_->view(), DrawResize, &DrawEdtGui::viewReshaped, nil);
  addCallbackOn(zoomMenu_, Zoomed, &DrawEdtGui::viewReshaped, nil);
  // The form was resized before the two callbacks were added, so this is called directly once
  // instead of being left to a later resize or zoom.
  keepOneScale();
}

DrawEdtGui::DrawEdtGui() { QOR_ASSERT(0); }
// The window is not storable: the stream and descriptor constructors and both storers end in the
// illegal-use calls.
DrawEdtGui::DrawEdtGui(std::istream& in, DrawEdtGui& where) : Object(in, where) { illegalStreamConstructor(); }
DrawEdtGui::DrawEdtGui(int* fd, DrawEdtGui& where) : Object(fd, where) { illegalBinaryConstructor(); }
void DrawEdtGui::storer(std::ostream&) const { illegalStreamStorer(); }
void DrawEdtGui::storer(int*) const { illegalBinaryStorer(); }

// The grid icon is taken out of the drawing view's list before it is deleted, so the view keeps no
// pointer to a dead object. The view and the tool panel's graphic may already be gone with the
// form, hence the validObject tests before either is touched.
DrawEdtGui::~DrawEdtGui() {
  deleteWidget(editIconPopup_);
  deleteWidget(newIconPopup_);
  deleteWidget(userPopup_);
  if (gridSnapCfg_.gridIcon != nullptr) {
    // A hidden grid is in no display list.
    if (graphic_ != nullptr && validObject(graphic_) && graphic_->icons()->includes(*gridSnapCfg_.gridIcon))
      graphic_->icons()->remove(*gridSnapCfg_.gridIcon);
    delete gridSnapCfg_.gridIcon;
  }
  closeAllEditDialogs();
  // The panel's buttons and sample go with it; its view is the form's.
  if (toolbarGraphic_ != nullptr && validObject(toolbarGraphic_)) delete toolbar_;
  delete zoomMenu_;
  delete fileMenu_;
}

void DrawEdtGui::buildDrawingArea() {
  form_ = new CppForm(parentWidget_, "Form", 1);
  graphic_ = new CppGraphic(form_, "DrawPanel", 1, 1, 1);
  graphic_->world(0, 0, 800, 600);
}

void DrawEdtGui::buildMenus() {
  editMenu_ = new PulldownMenu(menuBar_, "Pulldown", String());
  menuBar_->addPulldown(editMenu_, String("Edit"));
  buildDrawMenu(editMenu_, drawEditMenu, 0, nullptr);
  viewMenu_ = new PulldownMenu(menuBar_, "Pulldown", String());
  menuBar_->addPulldown(viewMenu_, String("View"));
  // The View menu has no table of its own: the zoom menu is built on it and works on graphic_.
  zoomMenu_ = new ZoomMenu(viewMenu_, graphic_);
  optionMenu_ = new PulldownMenu(menuBar_, "Pulldown", String());
  menuBar_->addPulldown(optionMenu_, String("Option"));
  buildDrawMenu(optionMenu_, drawOptionMenu, 0, nullptr);
  // The Command menu starts empty and is filled through addCommandEntry.
  commandMenu_ = new PulldownMenu(menuBar_, "Pulldown", String());
  menuBar_->addPulldown(commandMenu_, String("Command"));
  insertMenu_ = new PulldownMenu(menuBar_, "Pulldown", String());
  menuBar_->addPulldown(insertMenu_, String("Insert"));
  buildDrawMenu(insertMenu_, drawInsertMenu, 0, nullptr);
}

void DrawEdtGui::buildPopups() {
  editIconPopup_ = new PopupMenu(graphic_, "Popup", String("Menu"));
  buildDrawMenu(editIconPopup_, drawIconPopup, withOpenEntry_, nullptr);
  newIconPopup_ = new PopupMenu(graphic_, "Popup", String("Insert Menu"));
  // The cascade must exist before the popup's table is read, because its InsertCascade entry
  // attaches it; its own entries can follow afterwards.
  newIconPopupInsert_ = new PulldownMenu(newIconPopup_, "Pulldown", String());
  buildDrawMenu(newIconPopup_, drawNewIconPopup, 0, newIconPopupInsert_);
  buildDrawMenu(newIconPopupInsert_, drawInsertMenu, 0, nullptr);
  userPopup_ = new PopupMenu(graphic_, "Popup", String("Menu"));
}

void DrawEdtGui::buildStatusBar() {
  editorPixmap_ = new CppPixmap(form_, "EditorBitmap", 1);
  editorPixmap_->setPixmap(resourceString("GuiEditorBitmapFile", "editor.ico"));
  bottomBox_ = new CppForm(form_, "BottomBox", 1);
  bottomBox_->resize(100, 40);
  FrameBox *title, *position, *status, *snap;
  titleLabel_ = statusField(bottomBox_, title, "Qor GUI Editor");
  positionLabel_ = statusField(bottomBox_, position, "  0 :   0");
  statusLabel_ = statusField(bottomBox_, status, "Ready");
  // The longest status names are wider than their field: cut at their end they still read.
  statusLabel_->alignLeft();
  snapLabel_ = statusField(bottomBox_, snap, "SNAP");
  CppForm* box = bottomBox_;
  // In each attachment the first widget is the left or upper one, and naming the box means its own
  // edge. The title ends 150 before the right edge and the position field takes the rest. With the
  // box 40 high, the position field stops 22 above the bottom, and the status and snap fields
  // share the strip below it.
  box->attachHoriz(box, title, 0);
  box->attachHoriz(title, box, 150);
  box->attachVert(box, title, 0);
  box->attachVert(title, box, 0);
  box->attachHoriz(title, position, 1);
  box->attachHoriz(position, box, 0);
  box->attachVert(box, position, 0);
  box->attachVert(position, box, 22);
  box->attachHoriz(title, status, 1);
  box->attachHoriz(status, box, 50);
  box->attachVert(position, status, 1);
  box->attachVert(status, box, 0);
  box->attachHoriz(status, snap, 1);
  box->attachHoriz(snap, box, 0);
  box->attachVert(position, snap, 1);
  box->attachVert(snap, box, 0);
}

void DrawEdtGui::layOut() {
  CppForm* f = form_;
  f->attachHoriz(f, menuBar_, 2);
  f->attachHoriz(menuBar_, f, 2);
  f->attachVert(f, menuBar_, 2);
  f->attachHoriz(f, toolbarGraphic_, 2);
  // The right edge is measured from the form's left side: the panel spans 2 to 83, which leaves a
  // gap of 2 before the drawing view at 85.
  f->attachRightOpposite(toolbarGraphic_, 83);
  f->attachVert(menuBar_, toolbarGraphic_, 2);
  f->attachBottomOpposite(toolbarGraphic_, 420);
  f->attachHoriz(f, graphic_, 85);
  f->attachHoriz(graphic_, f, 2);
  f->attachVert(menuBar_, graphic_, 2);
  // The 48 kept below the view hold the status box: less the gaps of 2 above and below it, 44
  // remain.
  f->attachVert(graphic_, f, 48);
  f->attachHoriz(f, editorPixmap_, 2);
  f->attachVert(graphic_, editorPixmap_, 2);
  f->attachHoriz(editorPixmap_, bottomBox_, 2);
  f->attachHoriz(bottomBox_, f, 2);
  f->attachVert(graphic_, bottomBox_, 2);
  f->attachVert(bottomBox_, f, 2);
  graphic_->commandButton()->setLabel(String("R"));
}

// The insert choices exist twice, in the menu bar and in the popup's cascade, so each addition
// goes to both to keep them alike. An empty label adds a separator.
void DrawEdtGui::addActiveIconEntry(const String& label) {
  if (label.length() == 0) {
    insertMenu_->addSeparator();
    newIconPopupInsert_->addSeparator();
  } else {
    insertMenu_->addButton(label);
    newIconPopupInsert_->addButton(label);
  }
}

void DrawEdtGui::addCommandEntry(const String& label) {
  if (label.length() == 0)
    commandMenu_->addSeparator();
  else
    commandMenu_->addButton(label);
}

void DrawEdtGui::addOptionEntry(const String& label) {
  if (label.length() == 0)
    optionMenu_->addSeparator();
  else
    optionMenu_->addButton(label);
}

void DrawEdtGui::setChanged(int changed) { fileMenu_->setChanged(changed); }

int DrawEdtGui::fileSelection(String& name, const String& title, const String& label, const String& extension) {
  return fileMenu_->fileSelection(name, title, label, extension, String());
}

void DrawEdtGui::errorMessage(const String& text) { fileMenu_->errorMessage(text); }
int DrawEdtGui::setBusyCursor() { return fileMenu_->setBusyCursor(); }
void DrawEdtGui::restoreCursor() { fileMenu_->restoreCursor(-1); }
void DrawEdtGui::fileName(String& out) const { out = fileMenu_->fileName(); }
// The extension is passed empty here; saveDrawingAs calls the file menu itself in order to hand
// over the name's own extension.
void DrawEdtGui::setFileName(const String& name) { fileMenu_->setFileName(name, String()); }

void DrawEdtGui::popupIconMenu(const String& title, GraphicEventData& event, int canCut, int canCopy, int canPaste,
                               int canDelete, int canGroup, int canUngroup, int canActivate, int canDeactivate,
                               int canOpen) {
  editIconPopup_->modifyTitle(title);
  greySelectionChoices(editIconPopup_, drawIconPopup, {canCut, canCopy, canPaste, canDelete, canGroup, canUngroup,
                                                       canActivate, canDeactivate});
  editIconPopup_->enableChoice(drawChoiceText(drawIconPopup, DrawChoice::Modify));
  // The Open choice was added only if withOpenEntry_ was set at construction, so it is touched
  // only then.
  if (withOpenEntry_) editIconPopup_->disableChoice(drawChoiceText(drawIconPopup, DrawChoice::Open), canOpen ? 0 : 1);
  popupAt(editIconPopup_, graphic_, event);
}

void DrawEdtGui::popupNewIconMenu(GraphicEventData& event, int canCut, int canCopy, int canPaste, int canDelete,
                                  int canGroup, int canUngroup, int canActivate, int canDeactivate) {
  greySelectionChoices(newIconPopup_, drawNewIconPopup, {canCut, canCopy, canPaste, canDelete, canGroup, canUngroup,
                                                         canActivate, canDeactivate});
  popupAt(newIconPopup_, graphic_, event);
}

void DrawEdtGui::popupPointMenu(const String& title, GraphicEventData& event, int disableRemove) {
  userPopup_->modifyTitle(title);
  // The list below holds pointers to these strings, so the vector is filled completely first:
  // growing it afterwards would move the strings and leave the pointers dangling.
  std::vector<String> texts;
  for (int i = 0; i < drawPointPopup.count; ++i) texts.emplace_back(drawPointPopup.entries[i].label);
  OrderedCltn labels;
  for (String& text : texts) labels.add(&text);
  userPopup_->replaceButtons(labels);
  // This follows replaceButtons because it acts on the new buttons. Unlike the can-flags of the
  // other popups, disableRemove greys the choice when it is set.
  userPopup_->disableChoice(drawChoiceText(drawPointPopup, DrawChoice::RemoveControlPoint), disableRemove ? 1 : 0);
  popupAt(userPopup_, graphic_, event);
}
