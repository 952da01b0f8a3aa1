// StateTransPar and ProcessPar: the parameter windows of the state-transition items. A
// StateTransPar shows one-line rows and strips what is typed; a ProcessPar shows the last row as a
// multi-line text and keeps what is typed. A label beginning with "R$" marks a read-only row.
#pragma once

#include <vector>

#include "editor/parmedit.h"

class CppText;

extern Class class_StateTransPar;
extern Class class_ProcessPar;

class StateTransPar : public ParamEditor {
  QOR_CLASS_MEMBERS(StateTransPar)
 public:
  StateTransPar();
  // One row per label (a label more than values makes the first a heading), fields 300 wide.
  StateTransPar(CppWidget* form, IconNode* item, OrderedCltn& labels, OrderedCltn& values, const String& title);
  StateTransPar(std::istream& in, StateTransPar& where);
  StateTransPar(int* fd, StateTransPar& where);

  // Every field stripped of surrounding white space into its value.
  void okPressed() override;
  // Reuses the window for another item whose lists fit its rows.
  void load(IconNode* item, Collection& labels, Collection& values) override;
  int rowCount();

 protected:
  // Copies the lists without building a dialog; the derived window builds its own.
  StateTransPar(IconNode* item, OrderedCltn& labels, OrderedCltn& values);
  // Removes the "R$" marks from the window's row labels; answers which rows carried one.
  std::vector<bool> takeReadOnlyMarks();
  // Each of the first fields shows its value, editable unless its row is read-only.
  void reloadRows(const std::vector<bool>& readOnly);
  // Dialog width: the label column and 300.
  void fitWidth();
};

class ProcessPar : public StateTransPar {
  QOR_CLASS_MEMBERS(ProcessPar)
 public:
  ProcessPar();
  // At least two values; the last pair becomes the multi-line row.
  ProcessPar(CppWidget* form, IconNode* item, OrderedCltn& labels, OrderedCltn& values, const String& title);
  ProcessPar(std::istream& in, ProcessPar& where);
  ProcessPar(int* fd, ProcessPar& where);

  // The one-line values as typed, the last one the multi-line text with "\n" line ends.
  void okPressed() override;
  void load(IconNode* item, Collection& labels, Collection& values) override;

  CppText* eventText() const { return eventText_; }

 private:
  void buildRows();
  // The label and the multi-line text of the last row; answers the text's viewport, whose
  // bottom is left to the caller.
  CppWidget* addTextRow(const String& label, const String& value);

  CppText* eventText_ = nullptr;
};
