// ParamDialog: a form dialog of rows, each a label and a text field, filled from two lists of
// strings and read back by position.
#pragma once

#include "kelvarin/formdial.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_ParamDialog;
class LineText;

class ParamDialog : public FormDialog {
  QOR_CLASS_MEMBERS(ParamDialog)
 public:
  ParamDialog(CppWidget* parent, const char* name);
  // The class creator: refused, a parameter dialog needs a parent.
  ParamDialog();
  KELVARIN_READERS(ParamDialog, FormDialog)

  // Shapes (labels x values): n x 0 gives n rows with empty fields; n x n one row per pair;
  // n+1 x n a heading above n rows; 1 x n (n > 1) a heading above a column of bare fields.
  void addFields(OrderedCltn& labels, OrderedCltn& values);
  void addFields(OrderedCltn& labels);

  // An empty list gets a new String per field; otherwise each element takes its field's text.
  void getValues(OrderedCltn& values);
  String getValue(int index);
  // The number the text starts with, 0 when it starts with none.
  double getValueAsDouble(int index);
  // The same truncated toward zero, held within the range of int.
  int getValueAsInt(int index);
  void setValue(int i, const String& value);
  // Label i counts the heading, when there is one, as 0.
  void setLabel(int i, const String& label);

  // The widgets by position; the form owns them.
  OrderedCltn& getLabWidgets() { return labWidgets_; }
  OrderedCltn& getValWidgets() { return valWidgets_; }
  // Null before any field exists; builders attach further widgets below it.
  CppWidget* lastValueWidget();
  // The widest row label (a heading does not count); 0 without labels.
  int labelWidth();
  void setTabGroups(OrderedCltn&) {}

 private:
  LineText* field(int index);
  void placeColumn(int firstLabel, int firstField);
  void placeRows(int firstLabel, int firstField, int heading, int labelWidth);

  OrderedCltn labWidgets_;  // CppLabels in row order, the heading first
  OrderedCltn valWidgets_;  // LineTexts in row order
};
