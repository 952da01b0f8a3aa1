// BaseCmndPanel: the work directory (its button, the directory dialog, changing it) and the File
// menu's copy, move and removal of files.
#include <cstdlib>

#include "editor/cmndpanel.h"
#include "editor/filetransfer.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "zun/error.h"
#include "zun/fileutil.h"
#include "zun/qorexcep.h"

namespace {

// What differs between copying and moving.
struct Transfer {
  const char* title;        // of the source dialog; the target dialog's adds " " + source
  const char* sourceLabel;
  const char* targetLabel;
  const char* refusal;      // after the source, when it cannot be read
  const char* selfRefusal;  // after the source, when the target is the same file
  const char* confirm;      // before source + "\n       to\n" + target
  String (*run)(const String& source, const String& target);
};

const Transfer kCopy = {"Copy file",
                        "File to copy",
                        "New name to copy",
                        "\n\n  The file cannot be copied.",
                        "\n\n  The file cannot be copied onto itself.",
                        "Confirm to copy the file \n",
                        filetransfer::copyFile};
const Transfer kMove = {"Move file",
                        "File to move",
                        "New name to move",
                        "\n\n  The file cannot be moved.",
                        "\n\n  The file cannot be moved onto itself.",
                        "Confirm to move the file \n",
                        filetransfer::moveFile};

const char kDirPrefix[] = "Work Directory > ";

// The longest work folder the label shows whole before the panel's first layout, when the label's
// length gives the button its width.
constexpr unsigned kMostShownBytes = 100;

bool writableHere(const String& name) { return fileAccess(name, 2) && fileAccess(dirName(name), 2); }

// HOME shortens the directory only when it is the directory or one of its parents.
String shortenedByHome(const String& dir) {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return dir;
  String h(home);
  if (h.length() > 1 && h[h.length() - 1] == '/') h = h.first(h.length() - 1);
  if (h.length() == 0 || h == "/") return dir;
  const unsigned n = h.length();
  const bool under = dir.isEqual(h) || (dir.length() > n && dir.first(n).isEqual(h) && dir[n] == '/');
  return under ? String("~") + baseName(h) + dir.part(n) : dir;
}

// The folder by kept of its bytes: about a third from its beginning and the rest from its end,
// where its own name is, around "...".
String keeping(const String& folder, unsigned kept) {
  const unsigned head = kept * 30 / 97;
  return shortenedPath(folder, head, kept - head);
}

// The label showing as much of the folder as fits in room pixels, as width measures it. Keeping
// more bytes never makes the label narrower, so the most that fit are searched for by halves.
template <typename Width>
String fittedLabel(const String& folder, int room, const Width& width) {
  const String whole = String(kDirPrefix) + folder;
  if (width(whole) <= room) return whole;
  unsigned fits = 0, tooMany = folder.length();
  while (tooMany - fits > 1) {
    const unsigned kept = fits + (tooMany - fits) / 2;
    if (width(String(kDirPrefix) + keeping(folder, kept)) <= room)
      fits = kept;
    else
      tooMany = kept;
  }
  return String(kDirPrefix) + keeping(folder, fits);
}

}  // namespace

void BaseCmndPanel::updateWorkDirectory() {
  String dir(currentDirectory());
  // The root is "" in the library's terms.
  if (dir.length() == 0) dir = "/";
  workDirectory_ = shortenedByHome(dir);
  fitWorkDirectoryLabel();
}

void BaseCmndPanel::fitWorkDirectoryLabel() {
  String label;
  if (!dirLabel_->isManaged()) {
    // The panel is as wide as this label: a folder deeper than PATH_MAX made it some 30,000
    // pixels wide.
    label = String(kDirPrefix) +
            (workDirectory_.length() <= kMostShownBytes ? workDirectory_ : keeping(workDirectory_, kMostShownBytes - 3));
  } else {
    // The width of the letters decides, not their number; the button's edges and a letter's
    // room on either side stay clear.
    int averageWidth = 0, lineHeight = 0;
    dirLabel_->textExtent(String(), averageWidth, lineHeight, 0, 1);
    const int room = dirLabel_->width() - 2 * averageWidth;
    label = fittedLabel(workDirectory_, room, [this](const String& text) { return dirLabel_->textWidth(text); });
  }
  // Setting the label of a button not yet laid out resizes it, which fits it again.
  if (!label.isEqual(dirLabel_->getLabel())) dirLabel_->setLabel(label);
}

int BaseCmndPanel::dirLabelResized(Cback&) {
  fitWorkDirectoryLabel();
  return 0;
}

String BaseCmndPanel::changeWorkDirectory(const String& dir, int retryParent, int quiet) {
  try {
    changeDirectory(dir);
    changeDrive(dir);
    return String();
  } catch (QorException* e) {
    delete e;
    clearErrorState();
  }
  const String message = String("Directory does not exist\n\n") + dir;
  if (retryParent && changeWorkDirectory(dirName(dir), 0, 1).length() == 0) return String();
  if (!quiet) errorMessage(message);
  return message;
}

void BaseCmndPanel::chooseWorkDirectory() {
  if (dialogBusy_) return;
  dialogBusy_ = 1;
  String dir;
  if (fileMenu_->directorySelection(dir)) {
    if (dir.length() >= 5 && dir.part(dir.length() - 5) == "chDir") dir = dirName(dir);
    changeWorkDirectory(dir, 1, 0);
    updateWorkDirectory();
  }
  dialogBusy_ = 0;
}

int BaseCmndPanel::selectFile(const String& title, const String& label, String& fileName, const String& extension) {
  if (dialogBusy_) return 0;
  dialogBusy_ = 1;
  const int chosen = fileMenu_->fileSelection(fileName, title, label, extension, String());
  dialogBusy_ = 0;
  return chosen;
}

namespace {

// Runs one copy or move with the panel's dialogs and messages.
void transferFile(BaseCmndPanel& panel, const Transfer& t) {
  String source;
  if (!panel.selectFile(String(t.title), String(t.sourceLabel), source, String())) return;
  const String unreadable = filetransfer::whyUnreadable(source);
  if (unreadable.length() != 0) {
    panel.errorMessage(source + t.refusal + "\n\n" + unreadable);
    return;
  }
  String target;
  if (!panel.selectFile(String(t.title) + " " + source, String(t.targetLabel), target, String())) return;
  if (fileAccess(target, 0) && !writableHere(target)) {
    panel.errorMessage(target + "\n\n  The file cannot be overwritten.");
    return;
  }
  if (filetransfer::sameFile(source, target)) {
    panel.errorMessage(source + t.selfRefusal);
    return;
  }
  if (!panel.questionMessage(String(t.confirm) + source + "\n       to\n" + target, 1)) return;
  const String failure = t.run(source, target);
  if (failure.length() != 0) panel.errorMessage(source + t.refusal + "\n\n" + failure);
}

}  // namespace

void BaseCmndPanel::copyFileChosen() { transferFile(*this, kCopy); }
void BaseCmndPanel::moveFileChosen() { transferFile(*this, kMove); }

void BaseCmndPanel::removeFileChosen() {
  String source;
  if (!selectFile(String("Remove file"), String("File to remove"), source, String())) return;
  const String refusal = source + "\n\n  The file cannot be deleted.";
  if (!writableHere(source)) {
    errorMessage(refusal);
    return;
  }
  if (!questionMessage(source + "\n\n  Confirm to delete the file ?", 1)) return;
  try {
    removeFile(source);
  } catch (QorException* e) {
    const String reason = e->message();
    delete e;
    clearErrorState();
    errorMessage(refusal + "\n\n" + reason);
  }
}
