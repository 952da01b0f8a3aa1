// TextEditor and TextShower: the text window, its menus and search fields, and its callbacks.
#include "editor/textedit.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "kelvarin/command.h"
#include "kelvarin/dialog.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/viewport.h"
#include "zun/cback.h"
#include "zun/symbol.h"

// Builds the text window's menus, button-and-field groups and text area, and turns what the user
// does there into searches, edits or notifications to the owner. Both public constructors end in
// build(), which creates and attaches the widgets and registers the handlers. A File menu choice
// reaches onFileMenu, which may ask about unsaved edits before it notifies the owner; the owner
// does the file work and reports back with setModified(0). Whether edits are unsaved rests on two
// things kept in step: the File menu's changed flag and savedText_, the raw contents last taken as
// saved. TextShower reuses all this with read-only set.
QOR_DEFINE_CLASS(TextEditor, Editor, 1, QOR_READERS(TextEditor), nullptr)
QOR_DEFINE_CLASS(TextShower, TextEditor, 1, QOR_READERS(TextShower), nullptr)

namespace {

const char kRestricted[] = "no-file";
const char kHelpFile[] = "textedit";
constexpr int kMargin = 4;
constexpr int kSearchWidth = 140;
constexpr int kGotoWidth = 60;
constexpr int kGroupGap = 10;
constexpr int kTextWidth = 550;
constexpr int kTextHeight = 300;

// Shared by every text editor: pressing Search again with the same text goes on after the match.
String& lastPattern() {
  static String pattern;
  return pattern;
}
// Zeroed by an empty pattern or by a text shorter than the pattern; the next search then starts at
// the selection itself instead of one character after it.
int lastFound = 0;

}  // namespace

TextEditor::TextEditor(const char* name, CppWidget* parent, const String& fileName, const String& defaultExtension,
                       int readOnly, int withExtension, int flag)
    : Editor(parent, name, flag), readOnly_(readOnly) {
  build(fileName, withExtension ? defaultExtension : String(kRestricted), String());
}

TextEditor::TextEditor(CppWidget* parent, const String& text, const String& title, const char* name, int readOnly,
                       int flag)
    : Editor(parent, name, flag), readOnly_(readOnly) {
  build(title, String(kRestricted), text);
}

// build() does not run in these three constructors, so the widget pointers keep their null
// defaults; the destructor allows for that with its test of focusTopLevel_ and its delete of a
// null fileMenu_.
TextEditor::TextEditor() : Editor(Refused{}) { illegalMethod("creator"); }
TextEditor::TextEditor(std::istream& in, TextEditor& where) : Editor(in, where) { illegalStreamConstructor(); }
TextEditor::TextEditor(int* fd, TextEditor& where) : Editor(fd, where) { illegalBinaryConstructor(); }
void TextEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void TextEditor::storer(int*) const { illegalBinaryStorer(); }

TextEditor::~TextEditor() {
  // The handler must not outlive the editor; the top level holding the form goes after it.
  if (focusTopLevel_ != nullptr) removeCallbackOn(focusTopLevel_, TopLevelFocusIn, &TextEditor::onTopLevelFocus, nil);
  delete fileMenu_;
}

// The order matters: the menu bar must exist before the menus and before addGroup, which attaches
// each group below it, and the search button before the viewport is attached under it.
void TextEditor::build(const String& fileName, const String& extension, const String& text) {
  CppForm* f = form();
  menuBar_ = new MenuBar(f, "MenuBar", 1);
  fileMenu_ = new FileMenu(menuBar_, fileName, extension, 0);
  // Exit is disabled along with Load and Save because its handler saves before closing.
  if (readOnly_) {
    fileMenu_->disableChoice(FileMenuLoad, 1);
    fileMenu_->disableChoice(FileMenuSave, 1);
    fileMenu_->disableChoice(FileMenuExit, 1);
  }
  addCallbackOn(fileMenu_, AnyCback, &TextEditor::onFileMenu, nil);

  editMenu_ = new PulldownMenu(menuBar_, "EditMenu", String());
  if (readOnly_) {
    // onEditMenu compares the selected choice with plain words such as "Copy", so a changed label
    // needs its branch there changed too.
    editMenu_->addButton(String("&Copy  | Ctrl+C"));
  } else {
    editMenu_->addButton(String("Cu&t   | Ctrl+X"));
    editMenu_->addButton(String("&Copy  | Ctrl+C"));
    editMenu_->addSeparator();
    editMenu_->addButton(String("&Paste | Ctrl+V"));
    editMenu_->addSeparator();
    editMenu_->addButton(String("&Undo  | Ctrl+Z"));
  }
  addCallbackOn(editMenu_, MenuPressed, &TextEditor::onEditMenu, nil);
  menuBar_->addPulldown(editMenu_, String("Edit"));
  addCallbackOn(menuBar_, HelpButtonPressed, &TextEditor::onHelp, nil);
  addCallbackOn(fileMenu_, FileMenuHelp, &TextEditor::onFileHelp, nil);
  menuBar_->addHelpItem();
  f->attachVert(f, menuBar_, kMargin);
  f->attachHoriz(f, menuBar_, kMargin);
  f->attachHoriz(menuBar_, f, kMargin);

  addGroup(searchButton_, searchText_, "Search", "SearchText", kSearchWidth, &TextEditor::onSearch);
  f->attachHoriz(f, searchButton_, kMargin);
  f->attachHoriz(searchButton_, searchText_, 2);
  if (!readOnly_) {
    addGroup(replaceButton_, replaceText_, "Replace", "ReplaceText", kSearchWidth, &TextEditor::onReplace);
    f->attachHoriz(searchText_, replaceButton_, kGroupGap);
    f->attachHoriz(replaceButton_, replaceText_, 2);
  }
  addGroup(gotoButton_, gotoText_, "GoToLine", "GotoText", kGotoWidth, &TextEditor::onGoTo);
  // Both distances run from the form's right edge to the widget's left side. With a button 70
  // wide, the field starts 64 from the edge and ends 4 from it; the button starts 138 from the
  // edge and ends at 68, which leaves 4 between them.
  f->attachLeftOpposite(gotoText_, kGotoWidth + kMargin);
  f->attachLeftOpposite(gotoButton_, gotoButton_->width() + kGotoWidth + 2 * kMargin);

  viewport_ = new CppViewport(f, "TextViewport", 1);
  textWidget_ = new CppText(viewport_, "Text", 1);
  textWidget_->setText(text, !readOnly_, 0);
  // Read back from the control, since its raw contents carry "\r\n" line ends and later
  // comparisons are made against raw text. A read-only editor needs no copy here: isModified and
  // askSave return before comparing.
  if (!readOnly_) savedText_ = textWidget_->getRawText();
  f->attachHoriz(f, viewport_, kMargin);
  f->attachHoriz(viewport_, f, kMargin);
  f->attachVert(viewport_, f, kMargin);
  f->attachVert(searchButton_, viewport_, kMargin);

  // Kept so that the destructor removes the handler from the same widget it was added to.
  focusTopLevel_ = f->topLevelOf();
  if (focusTopLevel_ != nullptr) addCallbackOn(focusTopLevel_, TopLevelFocusIn, &TextEditor::onTopLevelFocus, nil);
  // With every button 70 wide, an editable bar needs 582, so the text becomes 574 wide; a
  // read-only bar needs 360, and the minimum of 550 wins.
  textWidget_->resize(std::max(kTextWidth, barWidth() - 2 * kMargin), kTextHeight);
  f->afterSetup();
}

// The go-to group hangs from the form's right edge, so only a form this wide keeps it clear of the
// groups laid out from the left.
int TextEditor::barWidth() const {
  int width = kMargin + searchButton_->width() + 2 + searchText_->width();
  if (replaceButton_ != nullptr) width += kGroupGap + replaceButton_->width() + 2 + replaceText_->width();
  return width + kGroupGap + gotoButton_->width() + kGotoWidth + kMargin;
}

// The new widgets are stored through the reference parameters into the caller's members, where
// barWidth and the handlers find them. The button takes the field's height so that the row lines
// up.
void TextEditor::addGroup(CppCommand*& button, LineText*& field, const char* buttonName, const char* fieldName,
                          int width, int (TextEditor::*action)(Cback&)) {
  CppForm* f = form();
  button = new CppCommand(f, buttonName, 1);
  field = new LineText(f, fieldName, 1);
  field->setText(String(), 1, 0);
  field->setWidth(width);
  button->setHeight(field->height());
  f->attachVert(menuBar_, button, kMargin);
  f->attachVert(menuBar_, field, kMargin);
  addCallbackOn(button, CommandPress, action, nil);
  addCallbackOn(field, TextActivate, action, nil);
}

String TextEditor::text() { return textWidget_->getText(); }

void TextEditor::setText(const String& text) {
  // A text the control took as it is needs no copy back from the control.
  if (showText(text))
    savedText_ = text;
  else
    savedText_ = textWidget_->getRawText();
  // The flag must be cleared together with the new savedText_, because isModified answers 1 on the
  // flag alone.
  fileMenu_->setChanged(0);
}

void TextEditor::setTextTaking(String& text) {
  // The swap happens only when the control holds exactly this text; otherwise the caller's text is
  // left untouched and the control's version is copied.
  if (showText(text))
    savedText_.swap(text);
  else
    savedText_ = textWidget_->getRawText();
  fileMenu_->setChanged(0);
}

int TextEditor::showText(const String& text) {
  const int whole = textWidget_->replaceText(text);
  textWidget_->setCursorPosition(0);
  return whole;
}

// Puts back the raw text last taken as saved. The File menu's changed flag is not touched.
void TextEditor::reLoad() {
  textWidget_->replaceFrom(0, savedText_);
  textWidget_->setCursorPosition(0);
}

void TextEditor::setModified(int modified) {
  fileMenu_->setChanged(modified);
  if (!modified) savedText_ = textWidget_->getRawText();
}

// Typing sets no flag here, so the contents are compared when the flag is still clear. A
// difference found is recorded in the flag, and from then on undoing the edit does not make the
// text count as unmodified.
int TextEditor::isModified() {
  if (readOnly_) return 0;
  if (fileMenu_->isChanged()) return 1;
  if (!textWidget_->getRawText().isEqual(savedText_)) {
    fileMenu_->setChanged(1);
    return 1;
  }
  return 0;
}

// Edits already flagged in the File menu are passed over with 0, as the menu has its own question
// for them.
int TextEditor::askSave(const String& question) {
  if (readOnly_ || fileMenu_->isChanged()) return 0;
  if (textWidget_->getRawText().isEqual(savedText_)) return 0;
  fileMenu_->setChanged(1);
  switch (fileMenu_->questionCancelMessage(question)) {
    case 1:
      // A file of no name yet gets one first, as the File menu's own question does: saving it
      // under the empty name would write to the directory.
      notifyCallbacks(!fileMenu_->restrictedMode() && fileMenu_->fileName().length() == 0 ? SaveAsEditor : SaveEditor,
                      nil);
      // The flag set above stays until the owner's handler reports success through setModified(0),
      // so a save that failed gives 1 and stops the action.
      return isModified();
    case 0:
      return 1;
    default:
      return 0;
  }
}

void TextEditor::markChanged() {
  if (!readOnly_) fileMenu_->setChanged(1);
}

void TextEditor::goToLine(int line, int focus) {
  const String raw = textWidget_->getRawText();
  const int length = static_cast<int>(raw.length());
  int position = 0;
  for (int count = 1; count != line && position < length; ++position)
    if (raw[static_cast<unsigned>(position)] == '\n') ++count;
  int end = position;
  while (end < length && raw[static_cast<unsigned>(end)] != '\n') ++end;
  if (end < length) ++end;
  textWidget_->setSelection(position, end - position);
  if (focus) textWidget_->setFocus();
}

// Searches forward from the start of the selection. A repeat starts one character later, or it
// would find the same match again: with "aa" in "aaa", the first match is at 0 and the next at 1,
// so matches may overlap.
void TextEditor::search() {
  const String pattern = searchText_->getText();
  if (pattern.length() == 0) {
    lastFound = 0;
    return;
  }
  int skip = 0;
  if (pattern.isEqual(lastPattern()) && lastFound) {
    skip = 1;
  } else {
    lastPattern() = pattern;
  }
  const int start = textWidget_->selectionStart() + skip;
  const String raw = textWidget_->getRawText();
  if (raw.length() < pattern.length()) {
    lastFound = 0;
    return;
  }
  // Compared in place: a large text is searched without a copy per position.
  const std::string_view text(raw.chars(), raw.length());
  // A start beyond the end of the text is allowed: find then answers npos, and the selection stays
  // where it was.
  const size_t found = text.find(std::string_view(pattern.chars(), pattern.length()), static_cast<size_t>(start));
  if (found == std::string_view::npos) return;
  lastFound = 1;
  textWidget_->setSelection(static_cast<int>(found), static_cast<int>(pattern.length()));
  textWidget_->setFocus();
}

// Needs an editable editor, as replaceText_ is null in a read-only one. Text is replaced only when
// the characters at the selection start already equal the pattern, as after a successful search;
// otherwise the press just finds the next match. The length of the selection does not matter.
void TextEditor::replace() {
  const String pattern = searchText_->getText();
  if (pattern.length() == 0) return;
  const int start = textWidget_->selectionStart();
  const String raw = textWidget_->getRawText();
  if (raw.part(static_cast<unsigned>(start), static_cast<int>(pattern.length())).isEqual(pattern)) {
    textWidget_->replaceRange(start, static_cast<int>(pattern.length()), replaceText_->getText());
    markChanged();
  }
  search();
}

void TextEditor::goToTypedLine() {
  // A leading number; nothing readable is 0.
  goToLine(static_cast<int>(std::strtod(gotoText_->getText().chars(), nullptr)), 1);
}

void TextEditor::errorMessage(const String& text) { fileMenu_->errorMessage(text); }
void TextEditor::warningMessage(const String& text) { fileMenu_->warningMessage(text); }
void TextEditor::informationMessage(const String& text) { fileMenu_->informationMessage(text); }
int TextEditor::questionMessage(const String& text, int defaultYes) {
  return fileMenu_->questionMessage(text, defaultYes);
}
void TextEditor::workingMessage(const String& text) { fileMenu_->workingMessage(text); }
void TextEditor::endWorkingMessage() { fileMenu_->endWorkingMessage(); }

int TextEditor::onFileMenu(Cback& cb) {
  const Symbol& reason = cb.reason();
  if (reason == FileMenuNew) {
    if (!askSave()) notifyCallbacks(NewEditor, nil);
  } else if (reason == FileMenuLoad) {
    // A dropped file takes the text's place: the question says so, naming it.
    const String* dropped = FileMenu::droppedFile;
    if (!(dropped ? askSave(String("Save work before opening ") + *dropped + " in its place ?") : askSave()))
      notifyCallbacks(LoadEditor, nil);
  } else if (reason == FileMenuSave) {
    notifyCallbacks(SaveEditor, nil);
  } else if (reason == FileMenuSaveAs) {
    notifyCallbacks(SaveAsEditor, nil);
  } else if (reason == FileMenuExit) {
    // Exit saves without asking and closes only if the owner's handler has cleared the modified
    // state, so a failed save keeps the window open.
    notifyCallbacks(SaveEditor, nil);
    if (!isModified()) notifyCallbacks(CloseEditor, nil);
  } else if (reason == FileMenuQuit || reason == FileMenuKill) {
    if (!askSave()) notifyCallbacks(CloseEditor, nil);
  }
  return 0;
}

// Cut, Paste and Undo set no changed flag; isModified and askSave notice them by comparing the
// text with savedText_.
int TextEditor::onEditMenu(Cback&) {
  const String item = editMenu_->selectedChoice();
  if (item == "Cut") {
    const String cut = textWidget_->cutSelection();
    // With nothing selected, the clipboard keeps what it had.
    if (cut.length() != 0) textWidget_->putClipboardText(cut);
  } else if (item == "Copy") {
    const String selected = textWidget_->getSelectedText();
    if (selected.length() != 0) textWidget_->putClipboardText(selected);
  } else if (item == "Paste") {
    const String pasted = textWidget_->getClipboardText();
    // An empty clipboard must not reach replaceSelection, which would replace the selected text
    // with nothing.
    if (pasted.length() != 0) textWidget_->replaceSelection(pasted);
  } else if (item == "Undo") {
    textWidget_->undo();
  }
  return 0;
}

int TextEditor::onHelp(Cback&) {
  fileMenu_->showHelp(String("MenuBar"), String(kHelpFile), form());
  return 0;
}

int TextEditor::onFileHelp(Cback& cb) {
  const String* topic = static_cast<const String*>(cb.callData());
  // A missing topic may come as a null pointer or as nil; both become an empty topic, and nil must
  // not be read as a String.
  fileMenu_->showHelp(topic != nullptr && topic != nil ? *topic : String(), String(kHelpFile), form());
  return 0;
}

int TextEditor::onTopLevelFocus(Cback&) {
  textWidget_->setFocus();
  return 0;
}

int TextEditor::onSearch(Cback&) {
  search();
  return 0;
}

int TextEditor::onReplace(Cback&) {
  replace();
  return 0;
}

int TextEditor::onGoTo(Cback&) {
  goToTypedLine();
  return 0;
}

TextShower::TextShower(CppWidget* parent, const String& text, const String& title, const char* name, int flag)
    : TextEditor(parent, text, title, name, 1, flag) {}
TextShower::TextShower() : TextEditor() {}
TextShower::TextShower(std::istream& in, TextShower& where) : TextEditor(in, where) {}
TextShower::TextShower(int* fd, TextShower& where) : TextEditor(fd, where) {}
void TextShower::storer(std::ostream&) const { illegalStreamStorer(); }
void TextShower::storer(int*) const { illegalBinaryStorer(); }

// Goes straight to the control and leaves out savedText_ and the changed flag, which a read-only
// editor does not consult in isModified or askSave.
void TextShower::setText(const String& text) {
  textWidget()->replaceText(text);
  textWidget()->setCursorPosition(0);
}

void TextShower::appendText(const String& text, int maxLines) { textWidget()->appendText(text, maxLines); }
