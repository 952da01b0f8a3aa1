// ParamDialog: building and placing the rows, and reading and writing the fields by position.
#include "kelvarin/paramdia.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kelvarin/label.h"
#include "kelvarin/text.h"
#include "zun/error.h"

// Builds a form of labels and one-line text fields, then reads and writes them by position.
// addFields appends the new widgets to labWidgets_ and valWidgets_ and passes the index of the
// first new one in each list to placeColumn or placeRows, which attach them to the form and to one
// another. Positions run on across calls of addFields. A heading takes a place among the labels
// but none among the fields, so the two numberings can differ.
QOR_DEFINE_CLASS(ParamDialog, FormDialog, 1, QOR_READERS(ParamDialog), nullptr)

namespace {

CppWidget* widgetAt(OrderedCltn& list, int i) { return QOR_CAST(CppWidget, list.atIndex(i)); }

}  // namespace

ParamDialog::ParamDialog(CppWidget* parent, const char* name) : FormDialog(parent, name) {}

ParamDialog::ParamDialog() : FormDialog(Unrealized{}) { illegalMethod("creator"); }

void ParamDialog::addFields(OrderedCltn& labels) {
  QOR_ASSERT_TEXT(labels.size() > 0, "labels.size() > 0");
  OrderedCltn none;
  addFields(labels, none);
}

void ParamDialog::addFields(OrderedCltn& labels, OrderedCltn& values) {
  const int labSz = static_cast<int>(labels.size());
  int valSz = static_cast<int>(values.size());
  QOR_ASSERT_TEXT(labSz > 0, "labSz > 0");
  // Accepted are labels alone, one label over a column of values, a label for each value, or one
  // label more than values, the first then being a heading: 4 labels with 3 values.
  QOR_ASSERT_TEXT(labSz == 1 || valSz == 0 || labSz == valSz || labSz == valSz + 1,
                  "labSz == 1 || valSz == 0 || labSz == valSz || labSz == valSz + 1");
  const int heading = valSz != 0 && labSz != valSz;
  const int firstLabel = static_cast<int>(labWidgets_.size());
  const int firstField = static_cast<int>(valWidgets_.size());
  int rowLabelWidth = 0;
  for (int i = 0; i < labSz; ++i) {
    CppLabel* label = new CppLabel(this, formatToString("Label%d", i).chars(), 1);
    label->setLabel(*QOR_CAST(String, labels.atIndex(i)));
    if (!(heading && i == 0)) {
      label->alignLeft();
      // Measured after setLabel, since the widest row label decides where all fields of this call
      // begin: a width of 60 puts them at 68.
      rowLabelWidth = std::max(rowLabelWidth, label->width());
    }
    labWidgets_.add(label);
    if (valSz == 0) {
      LineText* text = new LineText(this, formatToString("Text%d", i).chars(), 1);
      text->setText(String(""), 1, 0);
      valWidgets_.add(text);
    }
  }
  // Only the local count changes; the loop below goes by values.size() and adds nothing when the
  // fields were already made beside their labels. A single label without values thus counts one
  // field and is placed as a row.
  if (valSz == 0) valSz = labSz;
  for (int k = 0; k < static_cast<int>(values.size()); ++k) {
    LineText* text = new LineText(this, formatToString("Text%d", k).chars(), 1);
    text->setText(*QOR_CAST(String, values.atIndex(k)), 1, 0);
    valWidgets_.add(text);
  }
  if (labSz == 1 && valSz > 1)
    placeColumn(firstLabel, firstField);
  else
    placeRows(firstLabel, firstField, heading, rowLabelWidth);
}

void ParamDialog::placeColumn(int firstLabel, int firstField) {
  CppWidget* label = widgetAt(labWidgets_, firstLabel);
  attachVert(this, label, 4);
  // Centres the label over the first field: widths 200 and 80 give an offset of 60. A label wider
  // than the field would give a negative one, so 4 is the least.
  attachHoriz(this, label, std::max(4, (widgetAt(valWidgets_, firstField)->width() - label->width()) / 2));
  CppWidget* above = label;
  for (int k = firstField; k < static_cast<int>(valWidgets_.size()); ++k) {
    CppWidget* text = widgetAt(valWidgets_, k);
    attachHoriz(this, text, 4);
    attachHoriz(text, this, 4);
    attachVert(above, text, 4);
    above = text;
  }
}

void ParamDialog::placeRows(int firstLabel, int firstField, int heading, int rowLabelWidth) {
  CppWidget* above = this;
  if (heading) {
    above = widgetAt(labWidgets_, firstLabel);
    attachVert(this, above, 4);
    attachHoriz(this, above, 4);
    attachHoriz(above, this, 4);
  }
  const int rows = static_cast<int>(valWidgets_.size()) - firstField;
  for (int j = 0; j < rows; ++j) {
    // The heading shifts the labels by one: with it, the first row pairs label firstLabel + 1 with
    // field firstField.
    CppWidget* label = widgetAt(labWidgets_, firstLabel + heading + j);
    CppWidget* text = widgetAt(valWidgets_, firstField + j);
    attachHoriz(this, label, 4);
    attachVert(above, label, 8);
    attachHoriz(this, text, rowLabelWidth + 8);
    attachHoriz(text, this, 4);
    attachVert(above, text, 4);
    // The next row hangs from the field, not from the label, which sits 4 lower than the field at
    // its top.
    above = text;
  }
}

LineText* ParamDialog::field(int index) { return QOR_CAST(LineText, valWidgets_.atIndex(index)); }

// An empty list receives a new String for each field. A filled one must hold exactly as many
// Strings as there are fields and has them overwritten in place, so the list from one call can be
// passed to the next.
void ParamDialog::getValues(OrderedCltn& values) {
  const int count = static_cast<int>(valWidgets_.size());
  if (values.size() == 0) {
    for (int i = 0; i < count; ++i) values.add(new String(field(i)->getText()));
    return;
  }
  const int sz = static_cast<int>(values.size());
  QOR_ASSERT_TEXT(count == sz, "valWidgets.size() == sz");
  for (int i = 0; i < count; ++i) *QOR_CAST(String, values.atIndex(i)) = field(i)->getText();
}

String ParamDialog::getValue(int index) {
  QOR_ASSERT_TEXT(index >= 0 && index < static_cast<int>(valWidgets_.size()),
                  "index >= 0 && index < valWidgets.size()");
  return field(index)->getText();
}

double ParamDialog::getValueAsDouble(int index) { return getValue(index).toDouble(); }

int ParamDialog::getValueAsInt(int index) {
  const double value = getValueAsDouble(index);
  // Converting a double outside int's range is undefined: such texts give the nearest int.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(value);
}

void ParamDialog::setValue(int i, const String& value) {
  QOR_ASSERT_TEXT(i >= 0 && i < static_cast<int>(valWidgets_.size()), "i >= 0 && i < valWidgets.size()");
  field(i)->setText(value, 1, 0);
}

// The index counts headings too: after a first call with a heading, label 1 belongs to field 0.
void ParamDialog::setLabel(int i, const String& label) {
  QOR_ASSERT_TEXT(i >= 0 && i < static_cast<int>(labWidgets_.size()), "i >= 0 && i < labWidgets.size()");
  QOR_CAST(CppLabel, labWidgets_.atIndex(i))->setLabel(label);
}

CppWidget* ParamDialog::lastValueWidget() {
  return valWidgets_.size() == 0 ? nullptr : widgetAt(valWidgets_, static_cast<int>(valWidgets_.size()) - 1);
}

int ParamDialog::labelWidth() {
  const int count = static_cast<int>(labWidgets_.size());
  int widest = 0;
  // More labels than fields means that label 0 is a heading, whose width says nothing about the
  // rows: 4 labels with 3 fields are measured from label 1.
  for (int i = count > static_cast<int>(valWidgets_.size()) ? 1 : 0; i < count; ++i)
    widest = std::max(widest, widgetAt(labWidgets_, i)->width());
  return widest;
}
