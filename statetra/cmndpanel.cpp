// CmndPanel: the Edit menu's three kinds, opening diagrams and drawings, and the application's
// title, help and About.
#include "statetra/cmndpanel.h"

#include <iterator>

#include "editor/graphshow.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/pixmap.h"
#include "kelvarin/toplevel.h"
#include "statetra/fileedt.h"
#include "statetra/stsem.h"
#include "zun/fileutil.h"

// Decides which editor opens a file from the command panel. openByKind turns a known extension
// into a menu entry, and openByChoice turns the entry into an editor; other extensions, and files
// opened with a key held, go to the base panel. Editors for text and drawings are described by
// PanelEditorKind values: the constructor hands the text kind to the base panel, while the drawing
// kind is shared by the panels and has to be set before a drawing can open.
QOR_DEFINE_CLASS(CmndPanel, BaseCmndPanel, 1, QOR_READERS(CmndPanel), nullptr)

namespace {

// openByChoice compares its entry with these three texts. Each equals the part before " | " in
// kEditItems, so a label must be changed in both places.
constexpr char kDiagramEntry[] = "State Transition...";
constexpr char kDrawingEntry[] = "GUI...";
constexpr char kTextEntry[] = "Textual...";

const BaseCmndPanel::EditItem kEditItems[] = {
    {"State Transition... | Ctrl+S", ".str"},
    {"GUI... | Ctrl+U", ".tvx"},
    {"Textual... | Ctrl+T", ""},
};

// A static inside the function is built at the first call, so the kind can be set before any panel
// exists.
PanelEditorKind& drawingEditors() {
  static PanelEditorKind kind;
  return kind;
}

}  // namespace

CmndPanel::CmndPanel() {
  setTextEditorKind(fileEditorKind());
  setUpEnvironment(String("QOR_PATH"));
}
CmndPanel::CmndPanel(std::istream& in, CmndPanel& where) : BaseCmndPanel(in, where) {}
CmndPanel::CmndPanel(int* fd, CmndPanel& where) : BaseCmndPanel(fd, where) {}
void CmndPanel::storer(std::ostream&) const { illegalStreamStorer(); }
void CmndPanel::storer(int*) const { illegalBinaryStorer(); }

void CmndPanel::setDrawingEditorKind(const PanelEditorKind& kind) { drawingEditors() = kind; }

PanelEditorKind CmndPanel::fileEditorKind() {
  PanelEditorKind kind;
  kind.editorClass = &class_FileEditor;
  kind.closeReason = FileEdtQuit;
  kind.make = [](CppTopLevel* top, const String& fileName) -> Object* {
    return new FileEditor(top, "FileEditor", fileName, String());
  };
  kind.unsaved = [](Object* editor, String& fileName) {
    // The cast is unchecked: this callback must only get editors that make above created. fileName
    // is filled in whether or not the text is modified.
    FileEditor* text = static_cast<FileEditor*>(editor);
    fileName = text->fileMenu()->fileName();
    return text->isModified() != 0;
  };
  return kind;
}

const PanelEditorKind* CmndPanel::drawingKind() const { return &drawingEditors(); }

const BaseCmndPanel::EditItem* CmndPanel::editItems(int& count) const {
  count = static_cast<int>(std::size(kEditItems));
  return kEditItems;
}

void CmndPanel::setPanelTitle() {
  BaseCmndPanel::setPanelTitle();
  fileMenu()->setFileName(String("Qor Command Panel"), String());
  form()->shellOf()->setIconName(String("Qor Panel"));
}

String& CmndPanel::helpFile(String& file, String& keyword) {
  file = "edit_str";
  // keyword is changed in place for the caller; other keywords pass through as they came.
  if (keyword == "MenuBar") keyword = "Qor Command Panel";
  return file;
}

String& CmndPanel::aboutText(String& text) {
  text =
      "Qor Command Panel\n\nState-transition diagrams of communicating processes:\n"
      "draw them, simulate them and animate their panels.";
  return text;
}

void CmndPanel::openByKind(const String& name, int& handled, int shift, int ctrl) {
  if (!shift && !ctrl) {
    // Lower case first, so that "A.STR" opens as a diagram like "a.str".
    const String ext = fileExtension(name).toLower();
    if (ext == ".str") {
      openByChoice(String(kDiagramEntry), name, ext);
      return;
    }
    if (ext == ".tvx") {
      openByChoice(String(kDrawingEntry), name, ext);
      return;
    }
  }
  BaseCmndPanel::openByKind(name, handled, shift, ctrl);
}

void CmndPanel::openByChoice(const String& entry, const String& fileName, const String&) {
  GraphShower::setDeleteOnClose(1);
  // An entry that equals none of the three opens nothing and gives no message.
  if (entry == kDiagramEntry) openDiagramEditor(&class_StateTransSem, fileName, 0);
  else if (entry == kDrawingEntry) openDrawingEditor(fileName);
  else if (entry == kTextEntry) openTextEditor(fileName);
}

Object* CmndPanel::openDrawingEditor(const String& fileName) {
  const PanelEditorKind& kind = drawingEditors();
  if (!kind.available()) {
    errorMessage(String("No drawing editor is available to open\n") + fileName);
    return nullptr;
  }
  return openEditorOfKind(kind, fileName);
}
