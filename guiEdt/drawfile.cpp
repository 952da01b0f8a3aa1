// DrawEditor's files, printing and clipboard: opening a drawing only once all of it is checked,
// saving through the File menu's safe save, the File menu's choices, and Copy, Cut and Paste
// through the system clipboard with the editor's own paste buffer behind it.
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "gui/inputicon.h"
#include "guiEdt/drawcheck.h"
#include "guiEdt/drawedt.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/keptobjects.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/integer.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

const char kEmptyClipboard[] = "EmptyClipboard";
const char kStoreError[] = "Error on storing icon in the clipboard\n\n";

String& shown() { return FileMenu::interactiveMessage; }

// Whether the stored object text in the file begins with an object of another class than a
// drawing's list. Such a file (a diagram, say) is refused by its first word: reading it whole
// would build, and then tear down, another editor's objects only to refuse them. The file may have
// been swapped for a pipe since it was checked: it is opened without waiting.
bool holdsAnotherClass(const String& name) {
  FILE* in = openRegularForReading(toNativePath(name).chars(), "rb");
  if (in == nullptr) return false;
  std::string head(64, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), in));
  std::fclose(in);
  const size_t start = head.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || head[start] != ':') return false;
  const size_t dot = head.find('.', start);
  return dot != std::string::npos && head.compare(start + 1, dot - start - 1, "OrderedCltn") != 0;
}

// A text field lays out its shown window and caret when a change has made them due and it is next
// drawn, and both are stored: every field, in groups too, is laid out through the view's drawer
// before a save, so that what is written does not depend on whether the view was drawn since.
// Groups may share members, so each object is visited once.
void layOutTextFields(const OrderedCltn& icons, Drawer* drawer) {
  std::vector<const OrderedCltn*> lists{&icons};
  std::unordered_set<const Object*> seen;
  while (!lists.empty()) {
    const OrderedCltn& list = *lists.back();
    lists.pop_back();
    for (unsigned i = 0; i < list.size(); ++i) {
      Object* icon = list.atIndex(static_cast<int>(i));
      if (!seen.insert(icon).second) continue;
      if (icon->isKindOf(class_InputIcon))
        static_cast<InputIcon*>(icon)->updateWindow(drawer);
      else if (icon->isKindOf(class_CompositeIcon))
        lists.push_back(&static_cast<CompositeIcon*>(icon)->icons());
    }
  }
}

// The drawing's stored text; false with the reason when an object cannot be stored.
bool storeDrawing(const OrderedCltn& icons, std::string& text, String& why) {
  std::ostringstream out;
  try {
    storeObject(out, icons);
  } catch (QorException* e) {
    if (signalErrorRaised()) throw;
    why = e->message();
    delete e;
    return false;
  }
  text = out.str();
  return true;
}

// Why a drawing stored as text would not open again, "" when it opens: read and checked as
// opening reads and checks a file.
String reopenError(FileMenu& files, const std::string& text) {
  String why;
  Object* read = files.readObjectString(String(text.c_str()), "OrderedCltn", nullptr, why);
  if (read == nullptr) return why;
  why = drawingError(read);
  read->destroyDeep();
  return why;
}

// A copy of each object that shares nothing with it: a group's copy has members of its own.
void addCopies(OrderedCltn& to, const OrderedCltn& from) {
  for (unsigned i = 0; i < from.size(); ++i) to.add(from.atIndex(static_cast<int>(i))->deepCopy());
}

// While a print goes to the printer, the view draws for it.
class PrintingMode {
 public:
  PrintingMode(DrawArea* view, bool on) : view_(on ? view : nullptr) {
    if (view_ != nullptr) view_->setPrinting(1);
  }
  ~PrintingMode() {
    if (view_ != nullptr) view_->setPrinting(0);
  }
  PrintingMode(const PrintingMode&) = delete;
  PrintingMode& operator=(const PrintingMode&) = delete;

 private:
  DrawArea* view_;
};

}  // namespace

// ---- files

bool DrawEditor::readyOrSay() {
  if (status_ == Ready) return true;
  gui_->errorMessage(String("The editor isn't ready.\n Some operation must be completed."));
  return false;
}

void DrawEditor::openDrawing(const String& name) {
  if (!readyOrSay()) return;
  FileMenu& files = *gui_->fileMenu();
  if (name.length() == 0 || !files.checkFileReadable(name, shown()) || !files.checkFileExists(name, shown())) {
    // A missing file names a new drawing: the next Save creates it.
    clearDrawing();
    gui_->setFileName(name);
  } else if (holdsAnotherClass(name)) {
    gui_->errorMessage(name + " is not a drawing");
    return;
  } else {
    // A file refused is said once the working message is down.
    String refusal;
    objfiles::FilePlace faultAt;
    Object* read = [&] {
      const FileMenu::Working working(files, String("Opening file ") + baseName(name));
      return files.readObjectFile(name, "OrderedCltn", nullptr, refusal, &faultAt);
    }();
    if (read == nullptr) {
      // A file that could not be read is named by the reader's message already.
      gui_->errorMessage(faultAt.line == 0 ? refusal
                                           : String("\n\n Bad file ") + name +
                                                 formatToString(", line %lu, column %lu\n\n", faultAt.line,
                                                                faultAt.column) +
                                                 refusal);
      return;
    }
    unsigned faultyElement = 0;
    const String error = drawingError(read, &faultyElement);
    if (error.length() > 0) {
      // Only a list has elements to count.
      const String where = faultyElement == 0 ? String()
                                              : formatToString(", object %u of %u", faultyElement,
                                                               static_cast<const OrderedCltn*>(read)->size());
      read->destroyDeep();
      gui_->errorMessage(String("\n\n Bad file ") + name + where + "\n\n" + error);
      return;
    }
    clearDrawing();
    takeDrawing(static_cast<OrderedCltn*>(read));
    gui_->setFileName(name);
  }
  gui_->setChanged(0);
  graphic_->redraw();
  updateMenus();
}

// The list takes the size the file gives it, which the file holds: one that had grown for an
// earlier drawing, or a new one grown as the objects come, would write a size of its own.
void DrawEditor::takeDrawing(OrderedCltn* read) {
  drawingIcons_.reSize(read->capacity());
  for (unsigned i = 0; i < read->size(); ++i) addDrawingIcon(static_cast<DrawingObject*>(read->atIndex(static_cast<int>(i))));
  delete read;
}

// No status test: a save during a move or an insertion writes the drawing as it is. What is
// written is read back first: a drawing that would not open again is not saved, and the file
// stays as it was.
int DrawEditor::saveDrawing(const String& name) {
  FileMenu& files = *gui_->fileMenu();
  if (!files.checkFileWritable(name, shown(), 1)) return 0;
  const FileMenu::Working working(files, String("Saving file ") + baseName(name));
  std::string text;
  String why;
  int saved = 0;
  layOutTextFields(drawingIcons_, graphic_->drawer());
  if (!storeDrawing(drawingIcons_, text, why))
    gui_->errorMessage(name + "\n\n The drawing cannot be stored\n\n" + why);
  else if ((why = reopenError(files, text)).length() > 0)
    gui_->errorMessage(name + "\n\n The drawing is not saved: it would not open again\n\n" + why);
  else
    saved = files.saveTextFile(name, String(text.c_str()), shown());
  if (saved) gui_->setChanged(0);
  return saved;
}

// The drawing takes the new name only once it is written there, so that the title always names
// the file that holds it; the name keeps its own extension.
int DrawEditor::saveDrawingAs() {
  FileMenu& files = *gui_->fileMenu();
  String current;
  gui_->fileName(current);
  String name = current;
  if (!gui_->fileSelection(name, String(), String(), String())) return 0;
  if (!files.confirmOverwrite(name, current, shown())) return 0;
  if (!saveDrawing(name)) return 0;
  files.setFileName(name, fileExtension(name));
  return 1;
}

int DrawEditor::fileMenuEvent(Cback& cb) {
  const Symbol& reason = cb.reason();
  String current;
  gui_->fileName(current);
  if (reason == FileMenuHelp) {
    gui_->fileMenu()->showHelp(*static_cast<String*>(cb.callData()), helpFileName(), gui_->form());
  } else if (reason == FileMenuNew) {
    openDrawing(String());
  } else if (reason == FileMenuLoad) {
    String name = current;
    if (gui_->fileSelection(name, String(), String(), String())) openDrawing(name);
  } else if (reason == FileMenuSave) {
    saveDrawing(current);
  } else if (reason == FileMenuSaveAs) {
    saveDrawingAs();
  } else if (reason == FileMenuExit) {
    // A drawing that never had a name gets one first, so that it can always be left.
    if (current.length() > 0 ? saveDrawing(current) : saveDrawingAs()) notifyCallbacks(CloseRequest, nullptr);
  } else if (reason == FileMenuQuit || reason == FileMenuKill) {
    gui_->setChanged(0);
    notifyCallbacks(CloseRequest, nullptr);
  } else if (reason == FileMenuPrint) {
    printDrawing(current);
  }
  return 0;
}

void DrawEditor::printDrawing(const String& fileName) {
  if (!printSettings_) printSettings_.reset(new PrintSettings);
  PrintSettings& s = *printSettings_;
  String name = removeExtension(fileName);
  if (name.length() == 0) name = "noname";
  FileMenu& files = *gui_->fileMenu();
  if (!files.printParameters(s.postScript, name, s.width, s.height, s.landscape, s.color, s.fillBackground,
                             s.device, String()))
    return;
  const PrintingMode mode(graphic_->view(), s.device.isEqual(String("__HDC__")));
  // The print is of the drawing: the selection's frames are neither on it nor counted among the
  // view's objects in its warning.
  struct FramesBack {
    DrawEditor* editor;
    ~FramesBack() {
      editor->showFrames();
      editor->graphic_->redraw();
    }
  } framesBack{this};
  hideFrames();
  files.print(graphic_, s.postScript, name, 0, s.width, s.height, s.landscape, s.color, s.fillBackground, s.device,
              shown());
}

// ---- clipboard

int DrawEditor::storeInClipboard(OrderedCltn& list) {
  String text, message;
  if (!gui_->fileMenu()->writeObjectString(text, &list, message)) {
    gui_->errorMessage(String(kStoreError) + message);
    graphic_->putClipboardText(String(), String(kEmptyClipboard));
    return 0;
  }
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt <= kClipboardRetries; ++attempt) {
    if (attempt > 0) Sleep(kClipboardRetryMs);
    if (graphic_->putClipboardText(text, String(kClipboardKind))) return 1;
  }
  gui_->errorMessage(String(kStoreError) + "clipboard is busy");
  graphic_->putClipboardText(String(), String(kEmptyClipboard));
  return 0;
}

void DrawEditor::copyIcons() {
  if (status_ != Ready || selectedIcons_.size() == 0) return;
  dropPasteBuffer();
  OrderedCltn copied;
  for (unsigned i = 0; i < selectedIcons_.size(); ++i) copied.add(frameAt(i)->target());
  if (!storeInClipboard(copied)) addCopies(pasteBuffer_, copied);
  updateMenus();
}

void DrawEditor::cutIcons(int record) {
  if (status_ != Ready || selectedIcons_.size() == 0) return;
  OrderedCltn* removed = new OrderedCltn();
  OrderedCltn* indexes = record ? new OrderedCltn() : nullptr;
  cutSelection(*removed, indexes);
  if (!record) {
    removed->destroyDeep();
    return;
  }
  doOne(6, indexes, KeptObjects::measured(removed));
  updateMenus();
  graphic_->redraw();
}

// The cut objects are kept for Undo in the order they were selected, as Delete keeps them: Uncut
// selects them again in that order, so that older records naming places in the selection find the
// same frames. The clipboard has them in drawing order. A Redo cuts again, so the clipboard holds
// the cut objects again.
void DrawEditor::cutSelection(OrderedCltn& removed, OrderedCltn* indexes) {
  OrderedCltn inDrawingOrder;
  for (IconSelector* frame : sortedSelection()) inDrawingOrder.add(frame->target());
  dropPasteBuffer();
  removeSelectionInto(removed, indexes);
  if (!storeInClipboard(inDrawingOrder)) addCopies(pasteBuffer_, inDrawingOrder);
}

void DrawEditor::cutChosen() { cutIcons(1); }

// A clipboard of the editor's kind replaces the paste buffer; any other leaves it as it was.
void DrawEditor::readClipboardIntoPasteBuffer() {
  if (!(graphic_->getClipboardKind() == kClipboardKind)) return;
  String message;
  Object* read = gui_->fileMenu()->readObjectString(graphic_->getClipboardText(), "OrderedCltn", nullptr, message);
  if (read != nullptr) {
    message = drawingError(read);
    if (message.length() > 0) read->destroyDeep(), read = nullptr;
  }
  if (read == nullptr) {
    gui_->errorMessage(String("Error on reading icon from the clipboard\n\n") + message);
    return;
  }
  dropPasteBuffer();
  OrderedCltn& list = *static_cast<OrderedCltn*>(read);
  for (unsigned i = 0; i < list.size(); ++i) pasteBuffer_.add(list.atIndex(static_cast<int>(i)));
  delete read;
}

void DrawEditor::dropPasteBuffer() {
  for (unsigned i = 0; i < pasteBuffer_.size(); ++i) pasteBuffer_.atIndex(static_cast<int>(i))->destroyDeep();
  pasteBuffer_.empty();
}

// The copies first appear shifted by the threshold from the copied place, then follow the pointer
// with the first one's centre under it until the left button is released.
void DrawEditor::pasteIcons() {
  if (status_ != Ready) return;
  readClipboardIntoPasteBuffer();
  if (pasteBuffer_.size() == 0) return;
  beginDo();
  deselectAll(1);
  pressPoint_ = static_cast<DrawingObject*>(pasteBuffer_.atIndex(0))->center();
  const double t = dragThreshold();
  for (unsigned i = 0; i < pasteBuffer_.size(); ++i) {
    DrawingObject* copy = static_cast<DrawingObject*>(pasteBuffer_.atIndex(static_cast<int>(i))->deepCopy());
    addDrawingIcon(copy);
    IconSelector* frame = selectIcon(copy, 1, 0);
    frame->setGrabOffset(FloatPoint(pressPoint_.x() - frame->x(), pressPoint_.y() - frame->y()));
    frame->dragTo(pressPoint_.x() + t, pressPoint_.y() + t);
  }
  setStatus(PastingIcons);
  updateMenus();
  graphic_->redraw();
}
