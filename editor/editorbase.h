// Editor: the common base of the editor windows. An editor lives in a form placed in a parent
// widget and tells its owner through named callbacks what the user asked for; the owner loads,
// saves and closes.
#pragma once

#include <iosfwd>

#include "zun/class.h"
#include "zun/object.h"

extern Class class_Editor;

class CppForm;
class CppWidget;
class Symbol;

// Fired by an editor on itself, without call data.
extern const Symbol NewEditor;
extern const Symbol LoadEditor;
extern const Symbol SaveEditor;
extern const Symbol SaveAsEditor;
extern const Symbol StartEditor;
extern const Symbol CloseEditor;
extern const Symbol PrintEditor;

class Editor : public Object {
  QOR_CLASS_MEMBERS(Editor)
 public:
  // A null parent stands for the application's top level.
  Editor(CppWidget* parent, const char* name, int flag);
  // The class creator: an editor in the application's top level.
  Editor();
  Editor(std::istream& in, Editor& where);
  Editor(int* fd, Editor& where);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  // The form stays with the widget tree.
  ~Editor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  CppForm* form() const { return form_; }
  CppWidget* parentWidget() const;
  // The nearest top level above the form.
  CppWidget* topLevel() const;
  // Puts the work back as it was last saved.
  virtual void reLoad();

 protected:
  // For the creators of editor classes that refuse to be made by their class: no form is made, so
  // that the refusal leaves nothing in the application's window.
  struct Refused {};
  explicit Editor(Refused) {}

 private:
  CppForm* form_ = nullptr;
};
