// BaseCmndPanel: opening files by kind (command line, drops, Edit menu) and the registry of the
// editors the panel opened, each closed when it asks to be and at quit.
#include <iostream>
#include <memory>
#include <vector>

#include "editor/cmndpanel.h"
#include "editor/graphedt.h"
#include "editor/graphshow.h"
#include "editor/textedit.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/library.h"
#include "zun/lookupkey.h"

namespace {

int keyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0 ? 1 : 0; }

}  // namespace

// Only the name decides, never the file's contents or mode: a file is run only as a ".exe" and
// everything not listed is shown as text.
void BaseCmndPanel::openByKind(const String& name, int& handled, int shift, int ctrl) {
  if (shift) {
    if (ctrl) {
      openTerminal(name);
    } else {
      changeWorkDirectory(name, 1, 0);
      updateWorkDirectory();
    }
    handled = 1;
    return;
  }
  const String ext = fileExtension(name).toLower();
  const String base = baseName(name).toLower();
  if (base == "makefile" || ext == ".mak") {
    if (ctrl) openTextEditor(name);
    else make(name);
  } else if (ext == ".exe") {
    runUserFile(name, ctrl);
  } else if (ext == ".bdc") {
    if (ctrl) openTextEditor(name);
    else startBatch(name);
  } else if (isDirectory(name)) {
    changeWorkDirectory(name, 1, 0);
    updateWorkDirectory();
    handled = 1;
  } else {
    openTextEditor(name);
  }
}

void BaseCmndPanel::openArguments() {
  // Each name is where the user typed it: opening one moves the work directory, which must not
  // move the names after it.
  std::vector<String> names;
  for (int i = 1; i < argCount(); ++i) names.push_back(absolutePath(String(argument(i)), argumentDirectory()));
  const int shift = keyHeld(VK_SHIFT);
  const int ctrl = keyHeld(VK_CONTROL);
  for (const String& name : names) {
    int handled = 0;
    openByKind(name, handled, shift, ctrl);
    // The work directory follows the argument's directory part. For a directory named on the
    // command line that is its parent: the panel moves into the directory and then out of it
    // again, as the panel has always done.
    if (!shift) {
      changeWorkDirectory(dirName(name), 1, 0);
      updateWorkDirectory();
    }
    if (handled) break;
  }
}

int BaseCmndPanel::filesDropped(Cback& cb) {
  QOR_CAST(CppTopLevel, cb.owner());
  std::vector<String> names;
  Iterator each(CppTopLevel::droppedFiles());
  while (Object* name = each.next()) names.push_back(*QOR_CAST(String, name));
  const int shift = keyHeld(VK_SHIFT);
  const int ctrl = keyHeld(VK_CONTROL);
  for (const String& name : names) {
    int handled = 0;
    openByKind(name, handled, shift, ctrl);
    if (handled) break;
  }
  return 0;
}

void BaseCmndPanel::openByChoice(const String&, const String& fileName, const String&) {
  GraphShower::setDeleteOnClose(1);
  openTextEditor(fileName);
}

// ---- Editors

GraphEditor* BaseCmndPanel::openDiagramEditor(Class* semanticClass, const String& fileName, int hidden) {
  // A new, unnamed diagram has no file to share, lock or take the extension.
  String name;
  if (fileName.length() != 0) GraphEditor::diagramFileName(name, semanticClass, fileName);
  GraphEditor* open = name.length() != 0 ? GraphEditor::editorForFile(name) : nullptr;
  if (open != nullptr) {
    CppTopLevel* top = QOR_CAST(CppTopLevel, open->topLevel());
    top->restore();
    top->raise();
    return open;
  }
  // Locked before the editor reads the file: an editor that refuses the file gives up its name and
  // the lock it then holds, and is not kept as the file's editor.
  String message, notice;
  if (name.length() != 0)
    GraphEditor::lockFile(message, notice, name, [this](const String& question) { return questionMessage(question, 0) == 1; });
  CppTopLevel* top = new CppTopLevel("editor");
  GraphEditor* editor = new GraphEditor(top, semanticClass, name, 1, 0, hidden, 1, String());
  addCallbackOn(editor, CloseEditor, &BaseCmndPanel::editorClosed, nil);
  registerOpenEditor(editor, top);
  if (name.length() == 0) return editor;
  String held;
  if (message.length() != 0) {
    editor->error(message);
    editor->setFileName(String(), 0);
  } else if (editor->fileName(held).length() != 0) {
    GraphEditor::registerEditor(name, editor);
    if (notice.length() != 0) editor->warning(notice);
  }
  return editor;
}

void BaseCmndPanel::openTextEditor(const String& fileName) {
  if (!textKind_.available()) {
    errorMessage(String("No text editor is available to open\n") + fileName);
    return;
  }
  Object* editor = openEditorOfKind(textKind_, fileName);
  if (editor == nullptr || !editor->isKindOf(class_TextEditor)) return;
  // A file dropped on the text window opens by its kind, as on the panel, rather than taking the
  // text's place (a diagram dropped there would be read, and saved, as text).
  static_cast<TextEditor*>(editor)->fileMenu()->acceptDroppedFiles(0);
  CppTopLevel* top = QOR_CAST(CppTopLevel, openEditors_.atKey(*editor));
  top->acceptFiles(1);
  addCallbackOn(top, FilesDropped, &BaseCmndPanel::filesDropped, nil);
}

Object* BaseCmndPanel::openEditorOfKind(const PanelEditorKind& kind, const String& fileName) {
  std::unique_ptr<CppTopLevel> top(new CppTopLevel("editor"));
  Object* editor = kind.make(top.get(), fileName);
  if (editor == nullptr) return nullptr;
  addCallbackOn(editor, kind.closeReason, &BaseCmndPanel::editorClosed, nil);
  registerOpenEditor(editor, top.release());
  return editor;
}

void BaseCmndPanel::registerOpenEditor(Object* editor, CppTopLevel* top) {
  openEditors_.addAssoc(editor, top);
  editorOrder_.add(editor);
  top->show();
}

void BaseCmndPanel::forgetOpenEditor(Object* editor, CppTopLevel* top) {
  Assoc* entry = QOR_CAST(Assoc, openEditors_.removeKey(*editor));
  QOR_ASSERT_TEXT(top == entry->value(), "shell == assoc->value()");
  editorOrder_.removeSame(*editor);
  top->hide();
  delete entry;
  delete editor;
  delete top;
}

void BaseCmndPanel::closeEditor(Object* editor) {
  CppTopLevel* top = QOR_CAST(CppTopLevel, openEditors_.atKey(*editor));
  String notice;
  if (editor->isMemberOf(class_GraphEditor)) {
    GraphEditor* diagram = static_cast<GraphEditor*>(editor);
    GraphEditor::unregisterEditor(diagram);
    GraphEditor::unlockFile(diagram, notice);
  }
  forgetOpenEditor(editor, top);
  tellLocksKept(notice);
}

void BaseCmndPanel::tellLocksKept(const String& notices) {
  if (notices.length() == 0) return;
  // A box while the panel runs: its output window, which takes the error stream, is hidden as a rule.
  // A panel on its way out has given the stream back and writes the line there.
  if (streamsRedirected_) warningMessage(notices);
  else std::cerr << notices.chars() << std::endl;
}

int BaseCmndPanel::editorClosed(Cback& cb) {
  Object* editor = cb.owner();
  removeCallbackOn(editor, cb.reason(), &BaseCmndPanel::editorClosed, nil);
  closeEditor(editor);
  return 0;
}

const PanelEditorKind* BaseCmndPanel::kindOf(Object* editor) const {
  if (textKind_.available() && editor->isKindOf(*textKind_.editorClass)) return &textKind_;
  const PanelEditorKind* drawing = drawingKind();
  if (drawing != nullptr && drawing->available() && editor->isKindOf(*drawing->editorClass)) return drawing;
  return nullptr;
}

String BaseCmndPanel::unsavedFiles() {
  String names;
  Iterator each(editorOrder_);
  while (Object* editor = each.next()) {
    String name;
    bool unsaved = false;
    if (editor->isKindOf(class_GraphEditor)) {
      GraphEditor* diagram = static_cast<GraphEditor*>(editor);
      unsaved = diagram->isChanged() != 0;
      diagram->fileName(name);
    } else if (const PanelEditorKind* kind = kindOf(editor)) {
      unsaved = kind->unsaved && kind->unsaved(editor, name);
    }
    if (!unsaved) continue;
    names += String("  ") + (name.length() != 0 ? name : String("(No name)")) + "\n";
  }
  return names;
}
