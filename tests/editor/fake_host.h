// A diagram host for the rules object's tests: a top-level window for the dialogs, the dictionary
// of idle dialogs, and a record of what the rules object asked of it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "editor/diaghost.h"
#include "editor/iconnode.h"
#include "editor/parmedit.h"
#include "kelvarin/toplevel.h"
#include "zun/class.h"
#include "zun/dictionary.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/str.h"

namespace editortest {

// Stands in for the program's diagram window by keeping what it is told in public members a test
// can read. Calls arrive through the DiagramHost interface; most only append to a vector or
// overwrite a value, while questions are answered from fields the test sets beforehand, such as
// answer, readOnly or takenCells. The icon dictionary is real, so icons that are added can be
// found and removed again. Icons still in it and dialogs still idle at the end are deleted by the
// destructor.
class FakeHost : public DiagramHost {
 public:
  FakeHost() : top_(new CppTopLevel("rules tests")) {}
  // The idle dialogs are the host's: each goes, then the window.
  ~FakeHost() override {
    // Walks the copy that icons() makes, so deleting an icon does not disturb an iterator over
    // icons_. The dictionary keeps pointers to deleted icons until it is emptied on the next line.
    for (IconNode* icon : icons()) release(icon);
    icons_.empty();
    // Keys are classes, or names the rules object handed over.
    std::vector<Object*> names;
    Iterator it(idle_);
    while (Object* entry = it.next()) {
      Object* key = static_cast<Assoc*>(entry)->key();
      // String keys are only collected here, because their entries are still in the dictionary
      // being walked; they are deleted once idle_ has dropped its entries. Class keys are left
      // alone.
      if (key->isKindOf(class_String)) names.push_back(key);
      Object* kept = static_cast<Assoc*>(entry)->value();
      // A value is either a single editor or a collection of them. The other branch casts without
      // a test, so any further kind of value stored in idle_ needs its own case here.
      if (kept->isKindOf(class_ParamEditor)) {
        delete kept;
      } else {
        static_cast<Collection*>(kept)->deleteContents();
        delete kept;
      }
    }
    idle_.deleteContents();
    for (Object* name : names) delete name;
    delete top_;
  }

  CppWidget* form() override { return top_; }
  Dictionary& paramEditors() override { return idle_; }
  const char* checkPlacement(IconNode* icon) override {
    // A null answer means the cell is free. With takenCells holding {2, 3}, an icon at 2, 3 gets
    // "taken" and one at 2, 4 gets null.
    for (const auto& cell : takenCells)
      if (cell.first == icon->x() && cell.second == icon->y()) return "taken";
    return 0;
  }
  void eraseIcon(IconNode* icon) override { erased.push_back(icon); }
  void drawIcon(IconNode* icon) override { drawn.push_back(icon); }
  void parametersEdited(IconNode* icon, int mode) override { edited.push_back({icon, mode}); }
  void showHelp(const String& topic, const String& file, CppWidget*) override {
    helps.push_back(std::string(topic.chars()) + " in " + file.chars());
  }
  void error(const String& text) override { messages.push_back(std::string("error: ") + text.chars()); }
  void warning(const String& text) override { messages.push_back(std::string("warning: ") + text.chars()); }
  int question(const String& text) override {
    messages.push_back(std::string("question: ") + text.chars());
    return answer;
  }
  void setWindowSize(int width, int height, int minWidth, int minHeight) override {
    windowSize = {width, height, minWidth, minHeight};
  }
  int isChanged() override { return changed; }
  void setChanged(int c) override { changed = c; }
  int isReadOnly() override { return readOnly; }
  int isViewer() override { return viewer; }
  void modifyIcon(IconNode* icon) override { modified.push_back(icon); }
  String& diagramName(String& out) const override {
    out = diagram.c_str();
    return out;
  }
  int information(const String& text) override {
    messages.push_back(std::string("information: ") + text.chars());
    return 0;
  }

  // Hands out the host's own dictionary, so a change made through this pointer takes effect but
  // leaves no trace in added or removed.
  Dictionary* iconCltn() const override { return const_cast<Dictionary*>(&icons_); }
  void addIcon(IconNode* icon) override {
    icons_.add(icon);
    added.push_back(icon);
  }
  void removeIcon(IconNode* icon) override {
    // From here on the destructor no longer deletes the icon; whoever removed it must see to that,
    // for instance through destroyIcon.
    icons_.remove(*icon);
    removed.push_back(icon);
  }
  // Records the icon's name, since it is gone afterwards.
  void destroyIcon(IconNode* icon) override {
    // Does not touch icons_, so the icon must have been removed from it before; otherwise the
    // destructor would release it a second time.
    destroyed.push_back(icon->name()->chars());
    release(icon);
  }
  IconArc* insertLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& start,
                      const FloatPoint& end) override {
    inserted.push_back({link, from, to, start, end});
    return link;
  }
  int applyParameters(IconNode* icon, OrderedCltn& labels, OrderedCltn& values, double x, double y, int redraw,
                      int useLabel) override {
    // Only the number of labels is recorded, but the next line really sets the parameters, so a
    // test reads the values from the icon itself.
    applied.push_back({icon, labels.size(), x, y, redraw, useLabel});
    icon->setParameters(labels, values);
    return 1;
  }
  void redraw() override { calls.push_back("redraw"); }
  void setScroll(double hPos, double hSize, double vPos, double vSize) override {
    scroll = {hPos, hSize, vPos, vSize};
  }
  void scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize) override {
    hPos = scroll[0];
    hSize = scroll[1];
    vPos = scroll[2];
    vSize = scroll[3];
  }
  void showStatus(const String& text) override { calls.push_back(std::string("status ") + text.chars()); }
  void enableCommandChoice(const String& label, int enable) override {
    calls.push_back(std::string(enable ? "enable " : "disable ") + label.chars());
  }
  void workingMessage(const String& text) override { calls.push_back(std::string("working ") + text.chars()); }
  void endWorkingMessage() override { calls.push_back("end working"); }
  void runningCommandEnded() override { calls.push_back("running command ended"); }
  // Records the child; the user data stays the caller's to release through the rules object.
  Editor* openChildEditor(Class* editorClass, const String& contents, const String& title, Object* userData,
                          int show, int isFile) override {
    // The texts are copied, while userData is kept as a bare pointer that is good for comparing
    // but not for use once the caller has released it.
    children.push_back({editorClass->name(), contents.chars(), title.chars(), userData, show, isFile});
    return nullptr;
  }
  String& fileName(String& out) const override {
    out = file.c_str();
    return out;
  }
  String& fullFileName(String& out) const override {
    out = fullFile.c_str();
    return out;
  }
  int setFileName(const String& name, int check) override {
    // Only the call is recorded: file and fullFile keep their values, so fileName still gives what
    // the test set.
    calls.push_back(std::string("file ") + name.chars() + (check ? " checked" : ""));
    return 1;
  }
  // Writes a small stand-in picture with the extension the real output adds, or fails.
  String& printToFile(String& out, int postScript, const String& name, double width, double height) override {
    const std::string path = std::string(name.chars()) + (postScript ? ".ps" : ".gif");
    // Noted before the failure test, so a failed attempt is listed too. Name "out" with postScript
    // 1, width 200.7 and height 100 gives "out.ps 200x100", the cast cutting off the fraction.
    pictures.push_back(path + " " + std::to_string(static_cast<int>(width)) + "x" +
                       std::to_string(static_cast<int>(height)));
    if (failPictures) {
      out = "disk full";
      return out;
    }
    std::ofstream(path) << "picture";
    out = "";
    return out;
  }

  std::vector<IconNode*> icons() const {
    std::vector<IconNode*> all;
    // Entries of icons_ are the icons themselves, unlike those of idle_, which are read as Assoc
    // pairs.
    Iterator it(icons_);
    while (Object* ob = it.next()) all.push_back(static_cast<IconNode*>(ob));
    return all;
  }

  struct Edit {
    IconNode* icon;
    int mode;
  };
  struct LinkInsert {
    IconArc* link;
    IconNode* from;
    IconNode* to;
    FloatPoint start;
    FloatPoint end;
  };
  struct Apply {
    IconNode* icon;
    unsigned labels;
    double x;
    double y;
    int redraw;
    int useLabel;
  };
  struct Child {
    std::string editorClass;
    std::string contents;
    std::string title;
    Object* userData;
    int show;
    int isFile;
  };
  std::vector<std::pair<int, int>> takenCells;
  std::vector<IconNode*> erased;
  std::vector<IconNode*> drawn;
  std::vector<IconNode*> modified;
  int viewer = 0;
  std::string diagram = "diagram";
  std::vector<Edit> edited;
  std::vector<std::string> helps;
  std::vector<std::string> messages;
  std::vector<int> windowSize;
  int answer = 1;
  int changed = 0;
  int readOnly = 0;
  std::vector<IconNode*> added;
  std::vector<IconNode*> removed;
  std::vector<std::string> destroyed;
  std::vector<LinkInsert> inserted;
  std::vector<Apply> applied;
  std::vector<Child> children;
  // Several methods share this list, so it shows the order of, say, a working message, a redraw
  // and the end of the work. Dialog texts go to messages, and the order between the two lists is
  // not kept.
  std::vector<std::string> calls;
  std::vector<std::string> pictures;
  // Order is hPos, hSize, vPos, vSize; scrollPosition reads by index, so a test that replaces the
  // vector must supply all four.
  std::vector<double> scroll = {0, 1, 0, 1};
  std::string file;
  std::string fullFile;
  int failPictures = 0;

 private:
  // A built icon clears its drawing before it goes, as the editor's own destruction does.
  static void release(IconNode* icon) {
    if (icon->geoIcon() && icon->geoIcon()->size() > 0) icon->clearIcon();
    delete icon;
  }

  CppTopLevel* top_;
  Dictionary idle_;
  Dictionary icons_;
};

}  // namespace editortest
