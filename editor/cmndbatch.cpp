// BaseCmndPanel: lists of documents (".bdc") built in batch. A dialog offers the build kinds
// without a nested loop; each OK runs the whole list, one buildOne per listed name.
#include <climits>
#include <istream>
#include <string>

#include "editor/cmndpanel.h"
#include "kelvarin/dialog.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/listdial.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/filestream.h"
#include "zun/fileutil.h"

namespace {

// A line of a list names one file, which no path the system takes is longer than.
constexpr size_t kMostLineBytes = PATH_MAX;

enum class ListLine { Read, End, HoldsNul, TooLong };

// The next line of a list, read no further than a NUL or than the longest line a list may hold: a
// file of NULs, or of one endless line, would otherwise be read whole into one line.
ListLine nextListLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf& bytes = *in.rdbuf();
  for (;;) {
    const int c = bytes.sbumpc();
    if (c == std::char_traits<char>::eof()) return line.empty() ? ListLine::End : ListLine::Read;
    if (c == '\n') return ListLine::Read;
    if (c == '\0') return ListLine::HoldsNul;
    if (line.size() == kMostLineBytes) return ListLine::TooLong;
    line += static_cast<char>(c);
  }
}

}  // namespace

void BaseCmndPanel::batchProcessing() {
  String name;
  if (!selectFile(String("Build Documents"), String("File to open"), name, String(".bdc"))) return;
  if (baseName(name).length() == 0) return;
  if (fileAccess(name, 4) && isRegularFile(name))
    startBatch(name);
  else
    errorMessage(String("Build document file ") + name + " not exists or cannot be read");
}

void BaseCmndPanel::startBatch(const String& listFile) {
  showBuildKinds(listFile);
  // A list started while the dialog is up replaces the one it ran.
  disconnectBatch();
  batchList_ = listFile;
  addCallbackOn(buildKindDialog_, OkButtonPressed, &BaseCmndPanel::buildListAnswered, nil);
  addCallbackOn(buildKindDialog_, CancelButtonPressed, &BaseCmndPanel::buildListAnswered, nil);
  buildKindDialog_->popupDialog(0);
}

void BaseCmndPanel::showBuildKinds(const String& title) {
  if (buildKindDialog_ == nullptr) {
    buildKindDialog_ = new ListDialog(form_, "BuildList");
    OrderedCltn kinds;
    int rows = 0;
    buildKinds(kinds, rows);
    buildKindDialog_->setItems(kinds);
    buildKindDialog_->setVisibleItems(rows != 0 ? rows : static_cast<int>(kinds.size()));
    buildKindDialog_->setWidth(300);
    kinds.deleteContents();
    addCallbackOn(buildKindDialog_, HelpButtonPressed, &BaseCmndPanel::buildListHelp, nil);
  }
  buildKindDialog_->setTitle(title);
}

void BaseCmndPanel::buildKinds(OrderedCltn& kinds, int&) {
  kinds.add(new String("Document"));
  kinds.add(new String("PostScript"));
}

int BaseCmndPanel::buildListAnswered(Cback& cb) {
  if (cb.reason() == OkButtonPressed) {
    // Kept aside: the build may start another list.
    const String list = batchList_;
    buildList(list, buildKindDialog_->selectedIndex(), buildKindDialog_->selectedItem());
    return 0;
  }
  disconnectBatch();
  buildKindDialog_->popdownDialog(0);
  return 0;
}

int BaseCmndPanel::buildListHelp(Cback&) {
  String keyword("Batch processing");
  String file;
  helpFile(file, keyword);
  fileMenu_->showHelp(keyword, file, buildKindDialog_);
  return 0;
}

void BaseCmndPanel::disconnectBatch() {
  if (buildKindDialog_ == nullptr) return;
  removeCallbackOn(buildKindDialog_, OkButtonPressed, &BaseCmndPanel::buildListAnswered, nil);
  removeCallbackOn(buildKindDialog_, CancelButtonPressed, &BaseCmndPanel::buildListAnswered, nil);
}

void BaseCmndPanel::buildList(const String& file, int kindIndex, const String& kindText) {
  if (fileExtension(file) != ".bdc") {
    buildOne(file, kindIndex, kindText);
    return;
  }
  Istream in(file, String("r"));
  const String directory = dirName(file);
  std::string line;
  for (int number = 1;; ++number) {
    const ListLine read = nextListLine(in.stream(), line);
    if (read == ListLine::End) return;
    if (read != ListLine::Read) {
      const std::string why = read == ListLine::HoldsNul ? "holds a NUL byte: no file name holds one"
                                                         : "is longer than any file name (more than " +
                                                               std::to_string(kMostLineBytes) + " bytes)";
      errorMessage(String("The list ") + file + " stops at line " + std::to_string(number).c_str() + ", which " +
                   why.c_str());
      return;
    }
    String name = String(line.c_str()).strip();
    if (name.length() == 0) continue;
    // A bare name belongs beside the list, wherever the panel's work directory is.
    if (dirName(name) == ".") name = directory + "/" + name;
    // The run stops where the list names a file that is not there, and says which.
    if (!fileAccess(name, 4) || !isRegularFile(name)) {
      errorMessage(String("Build document file ") + name + " not exists or cannot be read\n\nListed in " + file);
      return;
    }
    buildOne(name, kindIndex, kindText);
  }
}

void BaseCmndPanel::buildOne(const String&, int, const String&) { derivedClassResponsibility("buildOne"); }
