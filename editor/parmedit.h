// ParamEditor: the controller of one modeless parameter dialog, rows of labels and editable
// values for one diagram icon, with an optional "Use entry as label" check box. The value Strings
// are the icon's own: OK writes the fields into them in place, Cancel leaves them. Idle dialogs
// are kept per icon class and loaded again for the next icon of that class. The icon is held by
// a checked reference: once it went, icon() answers null, and when its editor destroys it the
// dialog's end is fired as "ParamIconGone".
#pragma once

#include "zun/class.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/symbol.h"

class Cback;
class Collection;
class CppWidget;
class IconNode;
class ObjectWatch;
class ParamDialog;
class ToggleButton;

extern Class class_ParamEditor;

// Fired on the editor, without call data, when its dialog ends or asks for help.
extern const Symbol ParamCancelPressed;
extern const Symbol ParamConfirmPressed;
extern const Symbol ParamCommentPressed;
extern const Symbol ParamHelpPressed;
// The icon is about to be destroyed: the dialog goes away without touching it.
extern const Symbol ParamIconGone;

class ParamEditor : public Object {
  QOR_CLASS_MEMBERS(ParamEditor)
 public:
  ParamEditor();
  // Without a dialog: the derived window builds its own with makeDialog and makeLabelToggle.
  ParamEditor(IconNode* icon, const OrderedCltn& labels, const OrderedCltn& values);
  // A dialog of one row per label, titled title, on parent.
  ParamEditor(CppWidget* parent, IconNode* icon, OrderedCltn& labels, OrderedCltn& values, const String& title);
  ParamEditor(const ParamEditor&) = delete;
  ParamEditor& operator=(const ParamEditor&) = delete;
  // Dialogs live only while the program does: never stored, never read.
  ParamEditor(std::istream& in, ParamEditor& where);
  ParamEditor(int* fd, ParamEditor& where);
  // The dialog goes with its editor; the Strings of the lists stay their owners'.
  ~ParamEditor() override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A copy edits the same icon's Strings without a window: the dialog is the original's alone.
  void resetCopy() override;

  // Writes every field into its value String, then fires "ParamCommentPressed" when the check
  // box is set, else "ParamConfirmPressed".
  virtual void okPressed();
  virtual void cancelPressed();
  // Reuses the idle dialog for another icon of the same class: the lists must be empty, and the
  // new lists must fill exactly the dialog's rows.
  virtual void load(IconNode* icon, Collection& labels, Collection& values);

  void makeDialog(CppWidget* parent, const String& title);
  // The check box under above for icons that may show their entry as label, else null.
  ToggleButton* makeLabelToggle(CppWidget* above);
  // Pops the dialog up without disabling the diagram window and connects its buttons.
  void show();
  // Disconnects the buttons and pops the dialog down.
  void hide();
  // Empties both lists, without deleting their Strings, and forgets the icon.
  void clear();
  void setTitle(const String& title);

  // The icon while it lives; null once it went or was forgotten.
  IconNode* icon() const;
  OrderedCltn& labels() { return labels_; }
  OrderedCltn& values() { return values_; }
  ParamDialog* dialog() const { return dialog_; }
  ToggleButton* labelToggle() const { return labelToggle_; }
  int labelCount() const { return static_cast<int>(labels_.size()); }
  int valueCount() const { return static_cast<int>(values_.size()); }

 protected:
  // The check box follows the icon: set when its comment group already shows its entry.
  void checkLabelToggleFor(IconNode* icon);
  // Takes the elements of both lists into the editor's empty ones and keeps icon.
  void takeLists(IconNode* icon, Collection& labels, Collection& values);
  void fireEnd();

  OrderedCltn labels_;
  OrderedCltn values_;
  ParamDialog* dialog_ = nullptr;
  ToggleButton* labelToggle_ = nullptr;

 private:
  int okButton(Cback& cb);
  int cancelButton(Cback& cb);
  int helpButton(Cback& cb);
  int iconGoing(Cback& cb);
  void disconnectButtons();
  // Holds the icon (null: none) and listens for its going.
  void watch(IconNode* icon);
  void forgetIcon();

  ObjectWatch* iconWatch_ = nullptr;  // owned
};
