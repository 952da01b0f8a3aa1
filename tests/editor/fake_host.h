// A diagram host for the rules object's tests: a top-level window for the dialogs, the dictionary
// of idle dialogs, and a record of what the rules object asked of it.
#pragma once

#include <string>
#include <vector>

#include "editor/diaghost.h"
#include "editor/iconnode.h"
#include "editor/parmedit.h"
#include "kelvarin/toplevel.h"
#include "zun/dictionary.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/str.h"

namespace editortest {

class FakeHost : public DiagramHost {
 public:
  FakeHost() : top_(new CppTopLevel("rules tests")) {}
  // The idle dialogs are the host's: each goes, then the window.
  ~FakeHost() override {
    Iterator it(idle_);
    while (Object* entry = it.next()) {
      Object* kept = static_cast<Assoc*>(entry)->value();
      if (kept->isKindOf(class_ParamEditor)) {
        delete kept;
      } else {
        static_cast<Collection*>(kept)->deleteContents();
        delete kept;
      }
    }
    idle_.deleteContents();
    delete top_;
  }

  CppWidget* form() override { return top_; }
  Dictionary& paramEditors() override { return idle_; }
  const char* checkPlacement(IconNode* icon) override {
    for (const auto& cell : takenCells)
      if (cell.first == icon->x() && cell.second == icon->y()) return "taken";
    return 0;
  }
  void eraseIcon(IconNode* icon) override { erased.push_back(icon); }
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

  struct Edit {
    IconNode* icon;
    int mode;
  };
  std::vector<std::pair<int, int>> takenCells;
  std::vector<IconNode*> erased;
  std::vector<Edit> edited;
  std::vector<std::string> helps;
  std::vector<std::string> messages;
  std::vector<int> windowSize;
  int answer = 1;
  int changed = 0;
  int readOnly = 0;

 private:
  CppTopLevel* top_;
  Dictionary idle_;
};

}  // namespace editortest
