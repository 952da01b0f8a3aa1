// StateTransPar and ProcessPar: building the rows, read-only rows, reading the fields back and
// reusing a window for the next item.
#include "statetra/stpar.h"

#include <iostream>

#include "editor/iconnode.h"
#include "kelvarin/label.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "kelvarin/viewport.h"
#include "zun/error.h"
#include "zun/iterator.h"

// Turns a list of labels and a list of values into an editable dialog and writes the typed texts
// back into the value list. Both constructors check the lists, make the dialog, take the marks off
// the labels, build the rows and only then fit the width. StateTransPar gives each value a
// one-line field, while ProcessPar keeps the last pair out of those rows and shows it in its own
// text widget. On OK the fields go back into values_ before fireEnd; load swaps in new lists and
// refills the existing widgets.
QOR_DEFINE_CLASS(StateTransPar, ParamEditor, 1, QOR_READERS(StateTransPar), nullptr)
QOR_DEFINE_CLASS(ProcessPar, StateTransPar, 1, QOR_READERS(ProcessPar), nullptr)

namespace {

const int kFieldWidth = 300;
const char kReadOnlyMark[] = "R$";

// The length test comes first so that both characters exist before they are read. A label of just
// "R$" counts as marked and becomes empty once the mark is cut.
bool isReadOnlyLabel(const String& label) {
  return label.length() >= 2 && label.chars()[0] == kReadOnlyMark[0] && label.chars()[1] == kReadOnlyMark[1];
}

void printList(std::ostream& out, const Collection& list) {
  Iterator it(list);
  while (Object* ob = it.next()) out << *ob << "\n";
}

// Labels must number the values or one more (a heading).
int headingRows(const OrderedCltn& labels, const OrderedCltn& values) {
  // Subtracting as signed numbers lets a shortage of labels show as negative: 4 labels for 3
  // values give 1, a heading, while 2 labels for 3 values give -1 and fail the check below.
  const int offset = static_cast<int>(labels.size()) - static_cast<int>(values.size());
  // Both lists go to the error stream before the assertion, so that a mismatch can be traced to
  // its contents.
  if (offset != 0 && offset != 1) {
    printList(std::cerr, labels);
    printList(std::cerr, values);
  }
  QOR_ASSERT_TEXT(offset >= 0 && offset <= 1, "offset <= 1");
  return offset;
}

}  // namespace

// ---- StateTransPar

StateTransPar::StateTransPar() : ParamEditor() {}

StateTransPar::StateTransPar(IconNode* item, OrderedCltn& labels, OrderedCltn& values)
    : ParamEditor(item, labels, values) {}

StateTransPar::StateTransPar(CppWidget* form, IconNode* item, OrderedCltn& labels, OrderedCltn& values,
                             const String& title)
    : ParamEditor(item, labels, values) {
  headingRows(labels_, values_);
  makeDialog(form, title);
  // Must come before addFields, which would otherwise put the "R$" marks on screen as part of the
  // labels.
  const std::vector<bool> readOnly = takeReadOnlyMarks();
  dialog_->addFields(labels_, values_);
  reloadRows(readOnly);
  makeLabelToggle(dialog_->lastValueWidget());
  fitWidth();
  dialog_->createButtons(1);
}

StateTransPar::StateTransPar(std::istream& in, StateTransPar& where) : ParamEditor(in, where) {}
StateTransPar::StateTransPar(int* fd, StateTransPar& where) : ParamEditor(fd, where) {}

std::vector<bool> StateTransPar::takeReadOnlyMarks() {
  // Values pair with the labels at the end of the list, so a heading shifts the index by one: with
  // 4 labels and 3 values, value 0 belongs to label 1. The heading itself is never tested for a
  // mark.
  const int heading = labelCount() - valueCount();
  std::vector<bool> readOnly;
  for (int i = 0; i < valueCount(); ++i) {
    String& label = *QOR_CAST(String, labels_.atIndex(heading + i));
    readOnly.push_back(isReadOnlyLabel(label));
    if (readOnly.back()) label = label.part(2);
  }
  return readOnly;
}

// The number of fields sets the loop, not the number of values, so a ProcessPar's last value is
// left to its text widget. Both readOnly and values_ need at least one entry per field.
void StateTransPar::reloadRows(const std::vector<bool>& readOnly) {
  OrderedCltn& fields = dialog_->getValWidgets();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    LineText* field = QOR_CAST(LineText, fields.atIndex(i));
    field->setText(*QOR_CAST(String, values_.atIndex(i)), readOnly[static_cast<size_t>(i)] ? 0 : 1, 0);
    field->setWidth(kFieldWidth);
  }
}

void StateTransPar::fitWidth() { dialog_->setWidth(dialog_->labelWidth() + kFieldWidth); }

int StateTransPar::rowCount() { return static_cast<int>(dialog_->getLabWidgets().size()); }

void StateTransPar::okPressed() {
  for (int i = 0; i < valueCount(); ++i) *QOR_CAST(String, values_.atIndex(i)) = dialog_->getValue(i).strip();
  fireEnd();
}

// The new lists are taken first because the counts and marks are read from them. The dialog gains
// no rows here, hence the demand for exactly as many labels and values as it has widgets.
void StateTransPar::load(IconNode* item, Collection& labels, Collection& values) {
  takeLists(item, labels, values);
  const int labSz = rowCount();
  const int valSz = static_cast<int>(dialog_->getValWidgets().size());
  QOR_ASSERT_TEXT(labelCount() == labSz, "labels.size() == labSz");
  QOR_ASSERT_TEXT(valueCount() == valSz, "values.size() == valSz");
  const std::vector<bool> readOnly = takeReadOnlyMarks();
  for (int i = 0; i < labSz; ++i) dialog_->setLabel(i, *QOR_CAST(String, labels_.atIndex(i)));
  reloadRows(readOnly);
  checkLabelToggleFor(item);
  // Fitted last, since the new labels may have changed the width of the label column.
  fitWidth();
}

// ---- ProcessPar

ProcessPar::ProcessPar() : StateTransPar() {}

// Uses the base constructor that only takes the lists, because the other one would already build a
// one-line row for the last value too.
ProcessPar::ProcessPar(CppWidget* form, IconNode* item, OrderedCltn& labels, OrderedCltn& values,
                       const String& title)
    : StateTransPar(item, labels, values) {
  QOR_ASSERT_TEXT(values_.size() > 1, "values.size() > 1");
  headingRows(labels_, values_);
  makeDialog(form, title);
  buildRows();
  CppWidget* view = addTextRow(*QOR_CAST(String, labels_.last()), *QOR_CAST(String, values_.last()));
  fitWidth();
  // Each one-line row adds 50 to a fixed 350: 3 values make 2 such rows and a height of 450.
  dialog_->setHeight(50 * (valueCount() - 1) + 350);
  dialog_->createButtons(1);
  // The text takes the dialog's height down to a strip above the buttons, for the toggle; the
  // button area is known once the buttons are made.
  dialog_->attachVert(view, dialog_, dialog_->buttonAreaHeight() + 50);
}

ProcessPar::ProcessPar(std::istream& in, ProcessPar& where) : StateTransPar(in, where) {}
ProcessPar::ProcessPar(int* fd, ProcessPar& where) : StateTransPar(fd, where) {}

// The one-line rows of every pair but the last.
void ProcessPar::buildRows() {
  // Marks are taken from all rows, the last included, so its label loses the mark too; its flag is
  // then dropped because that row has no one-line field.
  std::vector<bool> readOnly = takeReadOnlyMarks();
  readOnly.pop_back();
  // The last pair is removed from copies, as the constructor still reads it from labels_ and
  // values_ for the text row.
  OrderedCltn labels(labels_);
  OrderedCltn values(values_);
  labels.removeLast();
  values.removeLast();
  dialog_->addFields(labels, values);
  reloadRows(readOnly);
}

CppWidget* ProcessPar::addTextRow(const String& label, const String& value) {
  // Fetched before the new widgets are made, so that heading and text both hang below the last
  // one-line field.
  CppWidget* above = dialog_->lastValueWidget();
  auto* heading = new CppLabel(dialog_, "EventLabel", 1);
  heading->setLabel(label);
  dialog_->attachVert(above, heading, 8);
  dialog_->attachHoriz(dialog_, heading, 4);
  auto* view = new CppViewport(dialog_, "EventView", 1);
  eventText_ = new CppText(view, "EventText", 1);
  eventText_->setText(value, 1, 0);
  eventText_->setHeight(80);
  // Return has to start a new line within this text.
  eventText_->addTranslation("<Key>Return", "newline()");
  eventText_->addTranslation("Shift<Key>Tab", "prev-tab-group()");
  dialog_->addTabGroup(eventText_);
  dialog_->attachVert(above, view, 4);
  dialog_->attachHoriz(dialog_, view, dialog_->labelWidth() + 8);
  dialog_->attachHoriz(view, dialog_, 4);
  makeLabelToggle(view);
  return view;
}

void ProcessPar::okPressed() {
  const int lines = valueCount() - 1;
  for (int i = 0; i < lines; ++i) *QOR_CAST(String, values_.atIndex(i)) = dialog_->getValue(i);
  *QOR_CAST(String, values_.last()) = eventText_->getText();
  fireEnd();
}

void ProcessPar::load(IconNode* item, Collection& labels, Collection& values) {
  takeLists(item, labels, values);
  QOR_ASSERT_TEXT(valueCount() > 1, "values.size() > 1");
  QOR_ASSERT_TEXT(labelCount() <= valueCount() + 1, "labels.size() <= values.size() + 1");
  std::vector<bool> readOnly = takeReadOnlyMarks();
  readOnly.pop_back();
  const int rows = rowCount();
  // Stops before the last label, which belongs to the multi-line text and not to a one-line row.
  for (int i = 0; i < rows && i < labelCount() - 1; ++i) dialog_->setLabel(i, *QOR_CAST(String, labels_.atIndex(i)));
  reloadRows(readOnly);
  eventText_->setText(*QOR_CAST(String, values_.last()), 1, 0);
  checkLabelToggleFor(item);
  fitWidth();
}
