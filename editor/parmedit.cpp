// ParamEditor: building the rows and the check box, writing the fields back on OK, and loading an
// idle dialog for the next icon.
#include "editor/parmedit.h"

#include <new>

#include "editor/iconnode.h"
#include "kelvarin/compicon.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/togglebt.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/objectwatch.h"

// Ties one dialog to one icon through callbacks: the buttons, connected by show and cut by hide,
// the icon's own going, and the reasons fired to whoever listens to the editor. A button press
// writes or leaves the value Strings and then fires one reason; no button handler closes the
// dialog, so the listener has to call hide and clear. After clear the editor can wait idle, and
// load fills the same rows for another icon. The two lists, the dialog's rows and the watched icon
// must stay in step throughout.
QOR_DEFINE_CLASS(ParamEditor, Object, 1, QOR_READERS(ParamEditor), nullptr)

const Symbol ParamCancelPressed("ParamCancelPressed");
const Symbol ParamConfirmPressed("ParamConfirmPressed");
const Symbol ParamCommentPressed("ParamCommentPressed");
const Symbol ParamHelpPressed("ParamHelpPressed");
const Symbol ParamIconGone("ParamIconGone");

namespace {

const int kDialogWidth = 400;

// Both lists are copied element by element: the editor edits the Strings it was given.
void copyInto(OrderedCltn& to, const Collection& from) {
  Iterator it(from);
  while (Object* ob = it.next()) to.add(ob);
}

}  // namespace

ParamEditor::ParamEditor() : labels_(16), values_(16) {}

ParamEditor::ParamEditor(IconNode* icon, const OrderedCltn& labels, const OrderedCltn& values)
    : labels_(labels), values_(values) {
  watch(icon);
}

ParamEditor::ParamEditor(CppWidget* parent, IconNode* icon, OrderedCltn& labels, OrderedCltn& values,
                         const String& title)
    : labels_(labels), values_(values) {
  watch(icon);
  labels_.reSize(labels_.size());
  values_.reSize(values_.size());
  makeDialog(parent, title);
  dialog_->addFields(labels, values);
  // The check box is attached below the last value row, so the rows must have been added first.
  makeLabelToggle(dialog_->lastValueWidget());
  dialog_->setWidth(kDialogWidth);
  dialog_->createButtons(1);
}

ParamEditor::ParamEditor(std::istream& in, ParamEditor& where) : Object(in, where) { illegalStreamConstructor(); }
ParamEditor::ParamEditor(int* fd, ParamEditor& where) : Object(fd, where) { illegalBinaryConstructor(); }

ParamEditor::~ParamEditor() {
  delete iconWatch_;
  if (dialog_) {
    // The buttons are cut before the window goes down, so no press reaches an editor that is being
    // destroyed.
    disconnectButtons();
    dialog_->popdownDialog(2);
    delete dialog_;
  }
}

void ParamEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void ParamEditor::storer(int*) const { illegalBinaryStorer(); }

// The byte copy's lists are the original's and unregistered: made anew in place, they are
// registered live. Deleting a copy that held the dialog would delete the original's window; the
// copy watches the icon on its own.
void ParamEditor::resetCopy() {
  Object::resetCopy();
  // These copies are taken first because the placement new below overwrites the very lists they
  // are read from.
  const OrderedCltn labels(labels_);
  const OrderedCltn values(values_);
  new (&labels_) OrderedCltn(labels);
  new (&values_) OrderedCltn(values);
  dialog_ = nullptr;
  labelToggle_ = nullptr;
  // iconWatch_ still points to the original's watch here. It is read for the icon and then set to
  // null without a delete; otherwise watch, through forgetIcon, would delete the watch the
  // original still uses.
  IconNode* icon = iconWatch_ ? static_cast<IconNode*>(iconWatch_->watched()) : nullptr;
  iconWatch_ = nullptr;
  watch(icon);
}

IconNode* ParamEditor::icon() const { return iconWatch_ ? static_cast<IconNode*>(iconWatch_->watched()) : nullptr; }

void ParamEditor::watch(IconNode* icon) {
  // The former icon is let go first, so the editor listens to one icon at a time; a null icon
  // leaves it with none.
  forgetIcon();
  if (icon == nullptr) return;
  iconWatch_ = new ObjectWatch(icon);
  addCallbackOn(icon, IconGoing, &ParamEditor::iconGoing, nil);
}

void ParamEditor::forgetIcon() {
  // The callback can be taken off a living icon only. Once the icon went, icon() is null and just
  // the watch remains to be deleted.
  if (IconNode* held = icon()) removeCallbackOn(held, IconGoing, &ParamEditor::iconGoing, nil);
  delete iconWatch_;
  iconWatch_ = nullptr;
}

int ParamEditor::iconGoing(Cback&) {
  notifyCallbacks(ParamIconGone, nullptr);
  return 0;
}

void ParamEditor::makeDialog(CppWidget* parent, const String& title) {
  dialog_ = new ParamDialog(parent, "ParamDialog");
  dialog_->setTitle(title);
  dialog_->setWidth(kDialogWidth);
}

ToggleButton* ParamEditor::makeLabelToggle(CppWidget* above) {
  IconNode* edited = icon();
  // Setting the member to null matters as well as the answer: fireEnd and checkLabelToggleFor test
  // it to tell a dialog without a check box.
  if (!edited || !edited->canUseAsLabel()) return labelToggle_ = nullptr;
  labelToggle_ = new ToggleButton(dialog_, "UseAsLabel", 0);
  labelToggle_->setLabel(String("Use entry as label"));
  labelToggle_->afterSetup();
  checkLabelToggleFor(edited);
  dialog_->attachVert(above ? above : static_cast<CppWidget*>(dialog_), labelToggle_, 8);
  dialog_->attachHoriz(dialog_, labelToggle_, 4);
  return labelToggle_;
}

void ParamEditor::checkLabelToggleFor(IconNode* icon) {
  if (!labelToggle_) return;
  CompositeIcon* comment = icon->commentIcon();
  labelToggle_->setState(comment && comment->icons().size() > 0 ? 1 : 0);
}

void ParamEditor::show() {
  dialog_->popupDialog(2);
  // Cutting the buttons first keeps one connection for each, however often show is called.
  disconnectButtons();
  addCallbackOn(dialog_, OkButtonPressed, &ParamEditor::okButton, nil);
  addCallbackOn(dialog_, CancelButtonPressed, &ParamEditor::cancelButton, nil);
  addCallbackOn(dialog_, HelpButtonPressed, &ParamEditor::helpButton, nil);
}

void ParamEditor::hide() {
  disconnectButtons();
  dialog_->popdownDialog(2);
}

void ParamEditor::disconnectButtons() {
  dialog_->removeCallbacks(OkButtonPressed, this);
  dialog_->removeCallbacks(CancelButtonPressed, this);
  dialog_->removeCallbacks(HelpButtonPressed, this);
}

int ParamEditor::okButton(Cback&) {
  okPressed();
  return 0;
}

int ParamEditor::cancelButton(Cback&) {
  cancelPressed();
  return 0;
}

int ParamEditor::helpButton(Cback&) {
  notifyCallbacks(ParamHelpPressed, nullptr);
  return 0;
}

void ParamEditor::okPressed() {
  // Field i belongs to value i. The Strings are changed before the reason is fired, so a listener
  // already finds the new texts through values().
  for (int i = 0; i < valueCount(); ++i) *QOR_CAST(String, values_.atIndex(i)) = dialog_->getValue(i);
  fireEnd();
}

void ParamEditor::fireEnd() {
  notifyCallbacks(labelToggle_ && labelToggle_->isSet() ? ParamCommentPressed : ParamConfirmPressed, nullptr);
}

void ParamEditor::cancelPressed() { notifyCallbacks(ParamCancelPressed, nullptr); }

void ParamEditor::takeLists(IconNode* icon, Collection& labels, Collection& values) {
  watch(icon);
  QOR_ASSERT_TEXT(labels_.size() == 0 && values_.size() == 0, "labels.isEmpty() && values.isEmpty()");
  copyInto(labels_, labels);
  copyInto(values_, values);
}

void ParamEditor::load(IconNode* icon, Collection& labels, Collection& values) {
  takeLists(icon, labels, values);
  const int labSz = static_cast<int>(dialog_->getLabWidgets().size());
  const int valSz = static_cast<int>(dialog_->getValWidgets().size());
  // A dialog built with three rows takes exactly three labels and three values; rows are neither
  // added nor removed here.
  QOR_ASSERT_TEXT(labelCount() == labSz, "labels.size() == labSz");
  QOR_ASSERT_TEXT(valueCount() == valSz, "values.size() == valSz");
  for (int i = labSz - 1; i >= 0; --i) dialog_->setLabel(i, *QOR_CAST(String, labels_.atIndex(i)));
  for (int i = valSz - 1; i >= 0; --i) dialog_->setValue(i, *QOR_CAST(String, values_.atIndex(i)));
  // The check box made for the first icon is kept and just set anew; this icon is not asked
  // whether it may use its entry as label.
  checkLabelToggleFor(icon);
}

// load asserts that both lists are empty, so a dialog has to pass through here before it is used
// again.
void ParamEditor::clear() {
  labels_.empty();
  values_.empty();
  forgetIcon();
}

void ParamEditor::setTitle(const String& title) { dialog_->setTitle(title); }
