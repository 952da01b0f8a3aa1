// LinkParamEdt: the name row, the text area of label lines, and splitting the area's text into
// lines when the user confirms.
#include "editor/linkparm.h"

#include "editor/classarc.h"
#include "kelvarin/label.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "kelvarin/viewport.h"
#include "zun/error.h"

// Edits the texts of a link as one list of values in which a plain ClassArc keeps its name at
// index 0 and the label lines follow. The constructor builds the window and load refills it for
// another icon; both make sure that a plain ClassArc has a name before index 0 is read.
// showLabelLines joins the label values into the text area, and okPressed splits the area's text
// back into the same Strings before calling fireEnd.
QOR_DEFINE_CLASS(LinkParamEdt, ParamEditor, 1, QOR_READERS(LinkParamEdt), nullptr)

namespace {

const int kTextAreaHeight = 100;
const int kTextAreaLimit = 500;

// True for ClassArc itself only: an icon of a derived class passes the constructor's isKindOf
// check but gets no name row, and its labels start at index 0.
int isPlainClassArc(const IconNode* icon) { return icon->isMemberOf(class_ClassArc); }

// The next line of rest; rest keeps what follows it, stripped, so blank lines vanish.
String nextLine(String& rest) {
  // With "a\n\nb" the call returns "a" and leaves "b". Once rest is empty there is no newline to
  // find, so each further call returns an empty String.
  const int end = rest.indexOf(String("\n"));
  if (end < 0) {
    String line = rest;
    rest = "";
    return line;
  }
  String line = rest.first(static_cast<unsigned>(end));
  rest = rest.part(static_cast<unsigned>(end) + 1).strip();
  return line;
}

}  // namespace

LinkParamEdt::LinkParamEdt() : ParamEditor() {}

LinkParamEdt::LinkParamEdt(IconNode* icon, const OrderedCltn& labels, const OrderedCltn& values)
    : ParamEditor(icon, labels, values) {}

LinkParamEdt::LinkParamEdt(std::istream& in, LinkParamEdt& where) : ParamEditor(in, where) {}
LinkParamEdt::LinkParamEdt(int* fd, LinkParamEdt& where) : ParamEditor(fd, where) {}

// The text area belongs to the dialog, which a copy does not have.
void LinkParamEdt::resetCopy() {
  ParamEditor::resetCopy();
  labelsText_ = nullptr;
}

LinkParamEdt::LinkParamEdt(CppWidget* parent, IconNode* icon, OrderedCltn& labels, OrderedCltn& values,
                           const String& title)
    : ParamEditor(icon, labels, values) {
  makeDialog(parent, title);
  QOR_ASSERT_TEXT(icon->isKindOf(class_ClassArc), "ic->isKindOf(class_ClassArc)");
  CppWidget* above = dialog_;
  if (isPlainClassArc(icon)) {
    if (values_.size() == 0) {
      String* name = new String("generic");
      // The caller's list and values_ take the same String, so the name that okPressed writes in
      // place shows in both.
      values.add(name);
      values_.add(name);
    }
    OrderedCltn nameLabel, nameValue;
    String nameText("Name   ");
    nameLabel.add(&nameText);
    nameValue.add(values_.atIndex(0));
    dialog_->addFields(nameLabel, nameValue);
    // The heading and the text area hang below the name row when there is one, otherwise from the
    // dialog itself.
    above = dialog_->lastValueWidget();
  }
  CppLabel* heading = new CppLabel(dialog_, "LabelsLabel", 0);
  heading->setLabel(String("Labels"));
  CppViewport* view = new CppViewport(dialog_, "LabelsView", 1);
  labelsText_ = new CppText(view, "LabelsText", 1);
  labelsText_->setHeight(kTextAreaHeight);
  labelsText_->addTranslation("<Key>Return", "newline()");
  labelsText_->addTranslation("<Key>Tab", "next-tab-group()");
  labelsText_->addTranslation("Shift<Key>Tab", "prev-tab-group()");
  dialog_->attachVert(above, heading, 8);
  dialog_->attachHoriz(dialog_, heading, 4);
  dialog_->attachVert(above, view, 8);
  dialog_->attachHoriz(heading, view, 8);
  dialog_->attachHoriz(view, dialog_, 4);
  dialog_->addTabGroup(heading);
  dialog_->addTabGroup(view);
  showLabelLines();
  if (makeLabelToggle(view)) labelToggle_->setState(1);
  dialog_->createButtons(1);
  dialog_->setWidth(400);
}

int LinkParamEdt::firstLabelLine() const {
  const IconNode* link = icon();
  return link != nullptr && isPlainClassArc(link) ? 1 : 0;
}

void LinkParamEdt::showLabelLines() {
  String lines;
  for (int i = firstLabelLine(); i < valueCount(); ++i) lines += *QOR_CAST(String, values_.atIndex(i)) + "\n";
  labelsText_->setText(lines, 1, kTextAreaLimit);
}

void LinkParamEdt::okPressed() {
  const int first = firstLabelLine();
  if (first) *QOR_CAST(String, values_.atIndex(0)) = dialog_->getValue(0);
  // Stripping first drops the newline showLabelLines puts after the last label, and any blank
  // lines at the start.
  String rest = labelsText_->getText().strip();
  // Labels a, b, c with the text "x\n\ny" become x, y and an empty String; whatever is left in
  // rest after this loop is appended as new values.
  for (int i = first; i < valueCount(); ++i) *QOR_CAST(String, values_.atIndex(i)) = nextLine(rest);
  while (rest.length()) values_.add(new String(nextLine(rest)));
  fireEnd();
}

void LinkParamEdt::load(IconNode* icon, Collection& labels, Collection& values) {
  takeLists(icon, labels, values);
  if (isPlainClassArc(icon)) {
    if (valueCount() == 0) {
      String* name = new String("generic");
      values.add(name);
      values_.add(name);
    }
    dialog_->setValue(0, *QOR_CAST(String, values_.atIndex(0)));
  }
  showLabelLines();
  checkLabelToggleFor(icon);
}
