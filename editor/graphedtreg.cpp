// GraphEditor: the registry of open diagram files, file names and edit locks, child editor windows,
// and the services the rules object asks of its host (messages, scrolling, printing, parameters).
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "editor/editlock.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/graphshow.h"
#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "editor/textedit.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "kelvarin/highlightshidden.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"

namespace {

// The editors of diagram files, in both directions: by absolute path, and the path of each
// editor. Only file-backed editors are entered.
std::map<std::string, GraphEditor*>& editorsByPath() {
  static std::map<std::string, GraphEditor*> table;
  return table;
}
// An empty path in this table marks an editor that is registered but has no file at present; such
// an editor has no entry in the other table.
std::map<const GraphEditor*, std::string>& pathsByEditor() {
  static std::map<const GraphEditor*, std::string> table;
  return table;
}

// The same duplicate-key error a dictionary raises for the key.
void duplicateKey(const String& key) { Dictionary().dupKeyError("addAssoc", key); }

// Exact match, so a derived class does not count; derivesFrom() accepts the class itself and its
// descendants.
bool isClass(const Class* cls, const Class& wanted) { return cls == &wanted; }

bool derivesFrom(const Class* cls, const Class& base) {
  for (; cls != nullptr; cls = cls->base())
    if (cls == &base) return true;
  return false;
}

// Text-file windows belong to the application, which hands the editor a maker for them.
GraphEditor::FileEditorMaker& fileEditorMaker() {
  // Stays null until setFileEditorMaker() is called; newChildEditor() asserts that it is set
  // before it makes a text-file window.
  static GraphEditor::FileEditorMaker maker = nullptr;
  return maker;
}

CppTopLevel* topOf(Editor* editor) { return QOR_CAST(CppTopLevel, editor->topLevel()); }

// Shown by childTextEvent() when the rules object does not take the text of a child window.
const char kChildIconGone[] = "The icon of this window is no longer in the diagram: nothing was saved";

// Enters a shown file-backed child in its directory's edit lock and the registry; a refused lock
// is shown and leaves the child without a file name.
void lockAndRegister(GraphEditor& parent, GraphEditor* child, const String& fileName) {
  String message, notice;
  // A message means the lock was refused, a notice that it was granted with something to tell. The
  // question counts as agreed to on an answer of 1 and on no other.
  GraphEditor::lockFile(message, notice, fileName,
                        [&parent](const String& question) { return parent.questionDefaultNo(question) == 1; });
  if (message.length() != 0) {
    parent.error(message);
    // Check 0 keeps setFileName() away from the edit locks: this child holds none that could be
    // exchanged.
    child->setFileName(String(), 0);
  } else {
    // Registered after the lock is granted, so a refused child cannot be found by editorForFile()
    // under a file it does not hold.
    GraphEditor::registerEditor(fileName, child);
    if (notice.length() != 0) parent.warning(notice);
  }
}

// Releases a file-backed diagram child: its registry entry and its edit lock. A lock another
// program holds keeps the child's name marked as edited: the parent's box says so.
void releaseFile(GraphEditor& parent, Editor* child) {
  // The test is for the exact class, so text windows and children of classes derived from
  // GraphEditor pass through untouched.
  if (!child->isMemberOf(class_GraphEditor)) return;
  GraphEditor* edt = static_cast<GraphEditor*>(child);
  if (!edt->isFile()) return;
  GraphEditor::unregisterEditor(edt);
  String notice;
  // The path is read from the child's window, so this has to run before the child is deleted.
  GraphEditor::unlockFile(edt, notice);
  if (notice.length() != 0) parent.warning(notice);
}

}  // namespace

String& GraphEditor::diagramFileName(String& out, Class* semanticClass, const String& fileName) {
  // A rules object is made just to ask for its default extension, and is deleted when the method
  // returns.
  std::unique_ptr<Object> made(semanticClass->create());
  Semantic* rules = QOR_CAST(Semantic, made.get());
  out = changeExtension(String(rules->defaultExtension()), fileName);
  return out;
}

GraphEditor* GraphEditor::editorForFile(const String& fileName) {
  // Paths are compared in absolute form, so a relative and an absolute name of one file find the
  // same editor. Without an entry the answer is null.
  auto found = editorsByPath().find(absolutePath(fileName).chars());
  return found == editorsByPath().end() ? nullptr : found->second;
}

void GraphEditor::registerEditor(const String& fileName, GraphEditor* editor) {
  const String path = absolutePath(fileName);
  // Both tables are checked before either is written, so an editor or path that is already present
  // cannot leave them half updated when the error is raised.
  if (editorsByPath().count(path.chars()) != 0) duplicateKey(path);
  if (pathsByEditor().count(editor) != 0) duplicateKey(path);
  editorsByPath()[path.chars()] = editor;
  pathsByEditor()[editor] = path.chars();
}

void GraphEditor::unregisterEditor(GraphEditor* editor) {
  auto entry = pathsByEditor().find(editor);
  // An editor that was not registered, or was already removed, is no error: callers need not check
  // first.
  if (entry == pathsByEditor().end()) return;
  // An editor left without a file (New) stays registered under no path.
  if (!entry->second.empty()) {
    auto path = editorsByPath().find(entry->second);
    QOR_ASSERT_TEXT(path != editorsByPath().end() && path->second == editor, "assoc->value() == editor");
    editorsByPath().erase(path);
  }
  // Erased last, because the path stored in this entry is the key for the other table.
  pathsByEditor().erase(entry);
}

// Brings both tables in line with the name the window now shows. After New a registered editor
// moves from its path to the empty one; after a change of name it moves from the old path to the
// new. An editor that is not registered is not entered here.
void GraphEditor::followFileName() {
  auto entry = pathsByEditor().find(this);
  if (entry == pathsByEditor().end()) return;
  String name, full;
  // An empty name is kept empty instead of being made absolute, since the empty string is what
  // marks an editor without a file.
  const std::string now = fileName(name).length() == 0 ? std::string() : fullFileName(full).chars();
  if (entry->second == now) return;
  if (!entry->second.empty()) editorsByPath().erase(entry->second);
  entry->second = now;
  // The edit lock the window took keeps other editors of this process off the file; were one
  // registered there all the same, this editor stays registered under no path.
  if (!now.empty() && !editorsByPath().emplace(now, this).second) entry->second.clear();
}

// An empty message means the lock was taken; otherwise it holds the refusal. The notice is
// separate and may be filled although the lock was granted.
String& GraphEditor::lockFile(String& message, String& notice, const String& fileName, const LockQuestion& ask) {
  message = registerEditedFile(fileName, notice, ask);
  return message;
}

void GraphEditor::unlockFile(GraphEditor* editor, String& notice) {
  String full;
  unregisterEditedFile(editor->fullFileName(full), notice);
}

void GraphEditor::setFileEditorMaker(FileEditorMaker maker) { fileEditorMaker() = maker; }

// Like the other name getters, this writes into the caller's string and returns that same string,
// so the call can be nested in an expression.
String& GraphEditor::fileName(String& out) const {
  out = window_->fileName();
  return out;
}

String& GraphEditor::fullFileName(String& out) const {
  String name;
  out = absolutePath(fileName(name));
  return out;
}

String& GraphEditor::fileDirectory(String& out) const {
  String full;
  fullFileName(full);
  const String base = baseName(full);
  // Without a base name there is nothing to cut off, and the full path is the answer.
  if (base.length() == 0) {
    out = full;
    return out;
  }
  const std::string text = full.chars();
  const size_t index = text.find(base.chars(), 1);
  QOR_ASSERT_TEXT(index != std::string::npos && index > 0, "index > 0");
  out = String(text.substr(0, index).c_str());
  return out;
}

String& GraphEditor::diagramName(String& out) const {
  String name;
  // Directory and extension are both removed: "plans/net.txt" gives "net".
  out = removeExtension(baseName(fileName(name)));
  return out;
}

int GraphEditor::setFileName(const String& name, int check) {
  const String newName = changeExtension(String(semant_->defaultExtension()), name);
  // With check 0, or for a class derived from GraphEditor, the name is changed without touching
  // the edit locks.
  if (isMemberOf(class_GraphEditor) && check) {
    String full;
    fullFileName(full);
    // Storing the same file under the same path needs no exchange of locks.
    if (!absolutePath(newName).isEqual(full)) {
      // The new file is locked before the old one is released. On a refusal the method returns 0
      // with the window's name and the old lock unchanged.
      const String refusal = registerEditedFile(newName);
      if (refusal.length() != 0) {
        std::cerr << "setFileName error: " << refusal.chars() << std::endl;
        return 0;
      }
      String notice;
      unregisterEditedFile(full, notice);
      if (notice.length() != 0) warning(notice);
    }
  }
  // The registry of paths is not changed here; followFileName() takes the new name over from the
  // window.
  window_->setFileName(newName);
  return 1;
}

int GraphEditor::isFile() const { return window_->isFile(); }
int GraphEditor::isReadOnly() { return window_->isReadOnly(); }
int GraphEditor::isChanged() { return window_->isChanged(); }
void GraphEditor::setChanged(int changed) { window_->setChanged(changed); }
void GraphEditor::reLoad() { window_->loadFile(1); }

// Children are kept by title. A title whose window is open is raised, one whose window is hidden
// is used again if it still fits, and an unknown title gets a new window. With show 0 the child is
// made or found but not listened to, so it does not count as open.
Editor* GraphEditor::openChildEditor(Class* editorClass, const String& contents, const String& title,
                                     Object* userData, int show, int isFile) {
  Editor* child = nullptr;
  Object* known = childEditors_->assocAt(title);
  // The dictionary answers the nil object, not a null pointer, for an unknown title.
  if (known != nil) {
    child = QOR_CAST(Editor, static_cast<Assoc*>(known)->value());
    // This path skips listenToChild(), so the child keeps the user data it was first opened with.
    if (openChildren_->findSame(*child) != nil) return raiseOpenChild(child, contents, show);
    // On false the old child and its title entry are gone, so the repeated call finds the title
    // unknown and makes a new window.
    if (!reuseHiddenChild(child, editorClass, contents, title, show, isFile))
      return openChildEditor(editorClass, contents, title, userData, show, isFile);
  } else {
    GraphEditor* elsewhere = nullptr;
    child = newChildEditor(editorClass, contents, title, show, isFile, elsewhere);
    // The file is already open in another editor, which was raised. It is not entered among the
    // children here, so this editor neither listens to it nor deletes it.
    if (elsewhere != nullptr) return elsewhere;
    // The key is a String of its own, which has to be deleted together with the entry, as
    // closeChild() and deleteChildren() do.
    childEditors_->addAssoc(new String(title), child);
  }
  if (show) listenToChild(child, userData);
  return QOR_CAST(Editor, child);
}

Editor* GraphEditor::raiseOpenChild(Editor* child, const String& contents, int show) {
  CppTopLevel* top = topOf(child);
  // Viewers take the new contents or load again; other open editors keep what they hold, including
  // changes not yet saved. Without show the window is left where it is, even if it is iconified.
  if (child->isKindOf(class_TextShower)) static_cast<TextShower*>(child)->setText(contents);
  if (child->isKindOf(class_GraphShower)) child->reLoad();
  if (show) {
    top->restore();
    top->raise();
  }
  return child;
}

bool GraphEditor::reuseHiddenChild(Editor* child, Class* editorClass, const String& contents, const String& title,
                                   int show, int isFile) {
  CppTopLevel* top = topOf(child);
  if (child->isKindOf(class_TextEditor)) {
    // A text-file child was given its file's name, not a text: it keeps what it holds.
    if (child->isMemberOf(class_TextEditor) || child->isKindOf(class_TextShower))
      static_cast<TextEditor*>(child)->setText(contents);
    if (show) top->show();
  } else if (child->isKindOf(class_GraphEditor)) {
    GraphEditor* edt = static_cast<GraphEditor*>(child);
    String fname;
    diagramFileName(fname, editorClass, contents);
    // The search for another editor of the file is made just for a child about to be shown, as a
    // hidden one takes no lock and no registry entry.
    GraphEditor* other = isFile && show ? editorForFile(fname) : nullptr;
    // A child cannot switch between a diagram with a file and one without, and a file already open
    // in another editor must not be opened twice. In both cases this child is deleted and the
    // caller starts again.
    if (isFile != edt->isFile() || (other != nullptr && other != edt)) {
      unregisterEditor(edt);
      // The entry leaves the dictionary before its key is deleted, so the dictionary does not hold
      // a dead key.
      Assoc* entry = static_cast<Assoc*>(childEditors_->removeKey(title));
      QOR_ASSERT_TEXT(entry->value() == edt, "assoc->value() == edt");
      delete entry->key();
      delete edt;
      delete top;
      delete entry;
      return false;
    }
    // Loaded before the window appears, so the diagram from its last use is not shown first.
    if (show) edt->reLoad();
    if (show) top->show();
    // Hiding the child gave up its lock and registry entry, so both are taken again.
    if (isFile && show) lockAndRegister(*this, edt, fname);
  }
  return true;
}

Editor* GraphEditor::newChildEditor(Class* editorClass, const String& contents, const String& title, int show,
                                    int isFile, GraphEditor*& elsewhere) {
  // Each new window is set 30 further right and down, counting hidden children too: the first
  // opens at (100, 100), the fourth, with n = 3, at (190, 190).
  const int n = static_cast<int>(childEditors_->size());
  CppTopLevel* top = new CppTopLevel(title.chars());
  top->moveTo(100 + 30 * n, 100 + 30 * n);
  Editor* child = nullptr;
  // The exact classes have to be tested before derivesFrom(), which would accept TextEditor itself
  // and send it to the application's maker.
  if (isClass(editorClass, class_TextEditor)) {
    child = new TextEditor(top, contents, title, "TextEditor", 0, 1);
    if (show) top->show();
  } else if (isClass(editorClass, class_TextShower)) {
    child = new TextShower(top, contents, title, "TextShower", 1);
    if (show) top->show();
  } else if (derivesFrom(editorClass, class_TextEditor)) {
    QOR_ASSERT_TEXT(fileEditorMaker() != nullptr, "fileEditorMaker != 0");
    child = fileEditorMaker()(top, contents);
    if (show) top->show();
  } else if (isFile) {
    String fname;
    diagramFileName(fname, editorClass, contents);
    GraphEditor* other = show ? editorForFile(fname) : nullptr;
    if (other != nullptr) {
      // The top-level window was made before the file's other editor was found, and is not needed
      // now.
      delete top;
      CppTopLevel* otherTop = topOf(other);
      otherTop->restore();
      otherTop->raise();
      elsewhere = other;
      return other;
    }
    GraphEditor* edt = new GraphEditor(top, editorClass, contents, 1, 0, !show, 1, String());
    child = edt;
    if (show) {
      // Shown first, so a question or refusal about the lock comes up with the window already
      // visible.
      top->show();
      lockAndRegister(*this, edt, fname);
    }
  } else {
    // A diagram without a file gets the title as its name and its contents as the last argument;
    // there is no lock to take.
    child = new GraphEditor(top, editorClass, title, 1, 0, !show, 0, contents);
    if (show) top->show();
  }
  return child;
}

void GraphEditor::listenToChild(Editor* child, Object* userData) {
  // A child shown again must not be entered twice: closeChild() removes one entry, and a second
  // would leave a deleted child in the list.
  if (openChildren_->findSame(*child) == nil) openChildren_->add(child);
  if (child->isKindOf(class_GraphEditor)) {
    // Diagram and text editors report every event, since their loading and saving concern the
    // parent; the remaining kinds report just their closing. removeChildCallback() makes the same
    // distinction and has to be changed along with this.
    addCallbackOn(child, AnyCback, &GraphEditor::childGraphEvent, userData);
  } else if (child->isMemberOf(class_TextEditor)) {
    addCallbackOn(child, AnyCback, &GraphEditor::childTextEvent, userData);
  } else {
    addCallbackOn(child, CloseEditor, &GraphEditor::childShowerClosed, userData);
  }
  // The count serves as a flag: 1 while something is open, and back to 0 in closeChild() once
  // there are neither open children nor open parameter windows.
  window_->setChildCount(1);
}

namespace {

// Removes the callback that openChildEditor registered on the child for its class.
void removeChildCallback(GraphEditor* parent, Editor* child) {
  if (child->isKindOf(class_GraphEditor) || child->isMemberOf(class_TextEditor)) {
    child->removeCallbacks(AnyCback, parent);
  } else {
    child->removeCallbacks(CloseEditor, parent);
  }
}

}  // namespace

void GraphEditor::closeChild(Editor* child) {
  openChildren_->removeSame(*child);
  if (openChildren_->size() == 0 && modify_icons_.size() == 0) window_->setChildCount(0);
  // The callback goes before the child is hidden or deleted, so nothing that happens to the child
  // below is reported back here.
  removeChildCallback(this, child);
  // Needs the child alive, as does topOf() below: both ask it for its window.
  releaseFile(*this, child);
  CppTopLevel* top = topOf(child);
  // Viewers keep their children by title for reuse unless told to delete them.
  if (!GraphShower::deleteOnClose() && (child->isMemberOf(class_GraphShower) || child->isMemberOf(class_TextShower))) {
    top->hide();
    return;
  }
  Assoc* entry = nullptr;
  // The title is not known here, so the entry is found by its value. The walk runs to its end
  // before the entry is removed, so the dictionary does not change under the iterator.
  Iterator it(*childEditors_);
  while (Object* ob = it.next())
    if (static_cast<Assoc*>(ob)->value() == child) entry = static_cast<Assoc*>(ob);
  QOR_ASSERT_TEXT(entry != nullptr, "0");
  childEditors_->remove(*entry);
  delete entry->key();
  delete child;
  top->hide();
  delete top;
  delete entry;
}

// Hides the open children but keeps their entries by title, so openChildEditor() can show them
// again. Each pass removes the first child from the list, which ends the loop.
void GraphEditor::hideChildren() {
  while (openChildren_->size() != 0) {
    Editor* child = QOR_CAST(Editor, openChildren_->first());
    // The rules object lets go of what it tied to the window, as when the window closes itself.
    semant_->childEditorClosed(childUserData(child));
    openChildren_->removeFirst();
    // Comes after childUserData() above, which reads the user data out of this very callback.
    removeChildCallback(this, child);
    releaseFile(*this, child);
    topOf(child)->hide();
  }
  window_->setChildCount(0);
}

void GraphEditor::deleteChildren() {
  hideChildren();
  // The entries are copied and the dictionary emptied before keys and children are deleted, so it
  // does not look at a deleted key. Hidden children are included, which hideChildren() alone
  // leaves in place.
  OrderedCltn entries;
  Iterator it(*childEditors_);
  while (Object* ob = it.next()) entries.add(ob);
  childEditors_->empty();
  Iterator each(entries);
  while (Object* ob = each.next()) {
    Assoc* entry = static_cast<Assoc*>(ob);
    Editor* child = QOR_CAST(Editor, entry->value());
    CppTopLevel* top = topOf(child);
    delete entry->key();
    top->hide();
    delete child;
    delete top;
    delete entry;
  }
}

int GraphEditor::childTextEvent(Cback& cb) {
  TextEditor* child = QOR_CAST(TextEditor, cb.owner());
  const Symbol& reason = cb.reason();
  if (reason == LoadEditor) {
    String text = child->text();
    // On loading, the rules object receives the child's text and the user data, and its answer
    // replaces the text in the window.
    child->setText(semant_->childText(text, cb.userData()));
  } else if (reason == SaveEditor) {
    // The window stays marked unsaved, and may still be left with its close box.
    if (!saveChildText(child, cb.userData())) error(String(kChildIconGone));
  } else if (reason == CloseEditor) {
    // The rules object is told while the child still exists; closeChild() may delete it.
    semant_->childEditorClosed(cb.userData());
    closeChild(child);
  }
  return 0;
}

int GraphEditor::saveChildText(TextEditor* child, Object* userData) {
  // On refusal both windows keep their state: the child stays modified and the diagram is not
  // marked as changed. On success the unsaved mark moves from the child to the diagram.
  if (!semant_->childTextSaved(child->text(), userData)) return 0;
  child->setModified(0);
  window_->setChanged(1);
  return 1;
}

// The user data is kept nowhere but in the callback record the child holds for this editor, so it
// has to be asked for before removeChildCallback(). A child without a record for this editor gives
// null.
Object* GraphEditor::childUserData(Editor* child) const {
  Object* records = child->ownCallbacks();
  if (records == nil) return nullptr;
  Iterator it(*QOR_CAST(Collection, records));
  while (Object* ob = it.next()) {
    const Cback* record = static_cast<const Cback*>(ob);
    if (record->consumer() == this) return record->userData();
  }
  return nullptr;
}

// Returns a list of its own, so callers can close the children while they walk it.
std::vector<Editor*> GraphEditor::childrenAbout(IconNode* icon) const {
  std::vector<Editor*> about;
  Iterator it(*openChildren_);
  while (Object* ob = it.next()) {
    Editor* child = static_cast<Editor*>(ob);
    if (semant_->childIcon(childUserData(child)) == icon) about.push_back(child);
  }
  return about;
}

// Appends to what the caller's list already holds; hidden children are left out, as they are not
// among the open ones.
void GraphEditor::addChildWindows(std::vector<HWND>& windows) const {
  Iterator it(*openChildren_);
  while (Object* ob = it.next()) windows.push_back(topOf(static_cast<Editor*>(ob))->getHWnd());
}

void GraphEditor::iconGoes(IconNode* icon) {
  // Listeners are told first, while the icon and the windows about it are still in place.
  icon->notifyCallbacks(IconGoing, nullptr);
  if (modify_icons_.findSame(*icon) != nil) {
    modify_icons_.removeSame(*icon);
    if (openChildren_->size() == 0 && modify_icons_.size() == 0) window_->setChildCount(0);
  }
  // Text typed but not saved is handed over before the loop below closes, and may delete, the
  // windows holding it.
  keepTypedComments(icon);
  for (Editor* child : childrenAbout(icon)) {
    semant_->childEditorClosed(childUserData(child));
    closeChild(child);
  }
}

void GraphEditor::keepTypedComments(IconNode* icon) {
  for (Editor* child : childrenAbout(icon))
    if (child->isMemberOf(class_TextEditor) && static_cast<TextEditor*>(child)->isModified())
      saveChildText(static_cast<TextEditor*>(child), childUserData(child));
}

int GraphEditor::childShowerClosed(Cback& cb) {
  semant_->childEditorClosed(cb.userData());
  closeChild(QOR_CAST(Editor, cb.owner()));
  return 0;
}

int GraphEditor::childGraphEvent(Cback& cb) {
  GraphEditor* child = QOR_CAST(GraphEditor, cb.owner());
  // The rules object sees each event first, CloseEditor included, because closeChild() may delete
  // the child it is given.
  semant_->childEditorEvent(child, cb.reason(), cb.userData(), cb.callData());
  if (cb.reason() == CloseEditor) closeChild(child);
  return 0;
}

int GraphEditor::isViewer() { return isKindOf(class_GraphShower); }

int GraphEditor::information(const String& text) {
  window_->information(text);
  return 0;
}
void GraphEditor::error(const String& text) { window_->error(text); }
void GraphEditor::warning(const String& text) { window_->warning(text); }
int GraphEditor::question(const String& text) { return window_->question(text, 1); }
int GraphEditor::questionDefaultNo(const String& text) { return window_->question(text, 0); }

void GraphEditor::showHelp(const String& topic, const String& file, CppWidget* widget) {
  window_->showHelp(topic, file, widget);
}

// The last two arguments are accepted but have no effect; just the size is applied.
void GraphEditor::setWindowSize(int width, int height, int, int) { Editor::form()->resize(width, height); }

void GraphEditor::setScroll(double hPos, double hSize, double vPos, double vSize) {
  window_->graphic()->setHorizontalScroll(hPos, hSize, 1);
  window_->graphic()->setVerticalScroll(vPos, vSize, 1);
}

void GraphEditor::scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize) {
  window_->graphic()->horizontalScroll(hPos, hSize);
  window_->graphic()->verticalScroll(vPos, vSize);
}

void GraphEditor::showStatus(const String& text) { window_->setStatus(text); }
void GraphEditor::enableCommandChoice(const String& label, int enable) { window_->enableCommandChoice(label, enable); }

void GraphEditor::runningCommandEnded() {
  // Gives the status back while the command's own frame is still active. StatusDuring then finds
  // another status when that frame ends and does not restore it a second time.
  if (status_ == MenuCommandRunning) restoreStatus(0);
}

String& GraphEditor::printToFile(String& out, int postScript, const String& fileName, double width,
                                 double height) {
  out = String();
  int written;
  {
    // The block ends the hiding of the highlights before a warning is shown, so the diagram looks
    // normal again behind the message.
    const HighlightsHidden hidden(window_->graphic());
    written = window_->printToFile(out, postScript, fileName, width, height, 1);
  }
  // What a picture written leaves out of the diagram is said here: out tells only a failure.
  if (written && out.length() > 0) {
    warning(out);
    out = String();
  }
  return out;
}

void GraphEditor::parametersEdited(IconNode* icon, int mode) {
  // In a read-only window every way of closing counts as mode 2, for which modifyEnded() redraws
  // and returns without renaming the icon or marking the diagram as changed.
  if (window_->isReadOnly()) mode = 2;
  // The status alone does not decide: while a new icon's dialog is open, the parameter window of
  // an existing icon may end too, and that one belongs to modifyEnded().
  if (status_ == NewIconDialogOpen && icon == currentIcon_) {
    newIconEdited(mode);
  } else if (status_ == NewLinkDialogOpen && icon == currentIcon_) {
    newLinkEnded(mode);
  } else {
    modifyEnded(mode, icon);
  }
}

void GraphEditor::modifyIcon(IconNode* icon) {
  QOR_ASSERT_TEXT(icon == currentIcon_, "icon == currentIcon");
  QOR_ASSERT_TEXT(status_ == CriticalStatus, "status == CriticalStatus");
  modifyCurrentIcon();
  // modifyCurrentIcon() clears the current icon, but runGuarded(), under whose status this runs,
  // may still release it after the rules object returns, so it is set again.
  currentIcon_ = icon;
  QOR_ASSERT_TEXT(status_ == CriticalStatus, "status == CriticalStatus");
}

CppForm* GraphEditor::form() { return Editor::form(); }
