// StateTransIcon, StateIcon and TitleIcon: footprint, drawing, comment lines, the parameter
// protocol and the stored forms. The routing overrides live in stateroute.cpp, the process's own
// parts in processicon.cpp.
#include "statetra/stateicon.h"

#include <new>
#include <ostream>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "statetra/sttexts.h"
#include "zun/storetext.h"
#include "zun/error.h"
#include "zun/point.h"

QOR_DEFINE_CLASS(StateTransIcon, IconNode, 1, QOR_READERS(StateTransIcon), nullptr)
QOR_DEFINE_CLASS(StateIcon, StateTransIcon, 1, QOR_READERS(StateIcon), nullptr)
QOR_DEFINE_CLASS(TitleIcon, StateTransIcon, 1, QOR_READERS(TitleIcon), nullptr)

const Symbol VariableChanged("VariableChanged");

namespace {

// The footprint is one row high and as many cells wide as kIconWidth; the two change together.
const int kFootprintCells = 4;
const double kIconWidth = 4.0;
const double kCharWidth = 0.24;
const double kLabelBaseline = 0.7;
const double kLineSpacing = 0.6;
// Centred across, on the baseline.
const int kCentredOnBaseline = 0x10;

String* newText(const char* text) { return new String(text); }

}  // namespace

// ---- StateTransIcon

StateTransIcon::StateTransIcon() : IconNode() {}
StateTransIcon::StateTransIcon(std::istream& in, StateTransIcon& where) : IconNode(in, where) {}
StateTransIcon::StateTransIcon(int* fd, StateTransIcon& where) : IconNode(fd, where) {}

// compositeIcon() is not const, hence the cast; the drawing is only printed here.
void StateTransIcon::printTo(std::ostream& out) const {
  IconNode::printTo(out);
  out << " ";
  const_cast<StateTransIcon*>(this)->compositeIcon()->printTo(out);
}

const char* StateTransIcon::toLinkError(const FloatPoint&, const Class*) { return nullptr; }
const char* StateTransIcon::fromLinkError(const FloatPoint&, const Class*) { return nullptr; }

// Adds the cells (0,0), (1,0), (2,0) and (3,0), relative to the icon.
void StateTransIcon::buildGeoIcon() {
  for (int i = 0; i < kFootprintCells; ++i) geoIcon()->add(new Point(i, 0));
}

void StateTransIcon::getParameters(OrderedCltn&, OrderedCltn&) {}

// The old shapes are cleared first, since building only adds to the graphic and would otherwise
// draw over them.
void StateTransIcon::setParameters(OrderedCltn&, OrderedCltn&) {
  clearGraphic();
  buildGraphic();
}

int StateTransIcon::canUseAsLabel() { return 0; }
void StateTransIcon::buildComment() {}

// The routing code reads the box and its margins through these virtuals for each end of a link, so
// a kind of another size overrides them and needs no change in the routes. The box has to agree
// with the shape that makeGraphic draws, or links end beside it.
double StateTransIcon::routingWidth() { return 4.0; }
double StateTransIcon::routingHeight() { return 1.0; }
double StateTransIcon::leftMargin() { return 0.9; }
double StateTransIcon::rightMargin() { return 0.9; }
double StateTransIcon::topMargin() { return 0.9; }
double StateTransIcon::bottomMargin() { return 0.9; }

// The base has no rows to edit: it records the page, which checkParameters later reads through
// page(), and answers 0 so that no window is shown.
int StateTransIcon::pageParameters(int page, OrderedCltn&, OrderedCltn&) {
  page_ = page;
  return 0;
}

String& StateTransIcon::checkParameters(String& message, OrderedCltn&, OrderedCltn&, int&) {
  message = "";
  return message;
}

// The box takes a fixed width per character; the screen's font draws narrower than that, so the
// text is centred in its box to stay in the icon's middle on every output.
void StateTransIcon::placeLabel(const String& text) {
  // Ten characters take 2.4, so the box starts at (4 - 2.4) / 2 = 0.8. From 17 characters on the
  // width passes 4 and the start turns negative: the label then overhangs both ends equally.
  const double width = kCharWidth * DrawString::characterCount(text);
  const double height = DrawString::heightForCharWidth(kCharWidth);
  // The box is given by its top, so the height is taken off the baseline.
  label()->setText(text, (kIconWidth - width) / 2, kLabelBaseline - height, width, height);
  label()->setAlignment(kCentredOnBaseline);
}

void StateTransIcon::addCommentLine(const String& text, int line) {
  commentIcon()->add(new DrawString(text, 0, kLineSpacing * line, kCharWidth * DrawString::characterCount(text)));
}

int StateTransIcon::addCommentLines(const String& text, int first) {
  int line = first;
  for (const String& piece : commentLines(text)) addCommentLine(piece, line++);
  return line;
}

// ---- StateIcon

StateIcon::StateIcon() : StateTransIcon() {}

// The texts are read in the order in which storer writes them, after the base's part. A change to
// one side needs the same change in the other, or every later field is read from the wrong place.
StateIcon::StateIcon(std::istream& in, StateIcon& where) : StateTransIcon(in, where) {
  readText(in, name_);
  readText(in, description_);
}

// No texts are read here, so name and description start empty, matching the binary storer, which
// writes only the base's part.
StateIcon::StateIcon(int* fd, StateIcon& where) : StateTransIcon(fd, where) {}

void StateIcon::storer(std::ostream& out) const {
  StateTransIcon::storer(out);
  name_.storeText(out);
  description_.storeText(out);
}

void StateIcon::storer(int* fd) const { StateTransIcon::storer(fd); }

// Each String member of this class is in the list, the pending ones too; a new one has to join it.
// ProcessIcon does the same for its own texts in its override.
void StateIcon::resetCopy() {
  StateTransIcon::resetCopy();
  renewTexts({&pendingName_, &pendingDescription_, &name_, &description_});
}

// Two lines at y 0 and 1 run from x 0.5 to 3.5, where the half circles of the end boxes, 0 to 1
// and 3 to 4, take over. Together they fill the 4 by 1 routing box, so links attached to the box
// meet the outline.
void StateIcon::makeGraphic() {
  compositeIcon()->add(new DrawLine(0.5, 0, 3, 0));
  compositeIcon()->add(new DrawLine(0.5, 1, 3, 0));
  compositeIcon()->add(new DrawArc(0, 0, 1, 1, 90, 180));
  // The right end in its normalised box: a box of width -1 from x 4 would be mirrored when drawn,
  // turning the end inside out.
  compositeIcon()->add(new DrawArc(3, 0, 1, 1, -90, 180));
  placeLabel(name_);
}

int StateIcon::canUseAsLabel() { return 1; }

// The whole description goes into one line, uncut, whereas a title's description is split at its
// line ends.
void StateIcon::buildComment() {
  if (description_.length()) addCommentLine(description_, 0);
}

// The order of the values is a contract with takePendingNameRows, which reads the name at index 0
// and the description at index 1. ProcessIcon appends its variables after them, at index 2.
void StateIcon::appendNameRows(const char* nameLabel, OrderedCltn& labels, OrderedCltn& values) {
  labels.add(newText(nameLabel));
  labels.add(newText("Description"));
  values.add(new String(name_));
  values.add(new String(description_));
}

// Only the pending texts are touched, so an edit that is refused or abandoned leaves the drawn
// name and description alone.
void StateIcon::takePendingNameRows(OrderedCltn& values) {
  pendingName_ = *QOR_CAST(String, values.atIndex(0));
  pendingDescription_ = *QOR_CAST(String, values.atIndex(1));
}

void StateIcon::commitNameRows() {
  // The change is noted before the texts are overwritten.
  noteChange();
  name_ = pendingName_;
  description_ = pendingDescription_;
}

// One edit passes here twice: page 0 fills the rows, checkParameters then takes the edited values
// as pending, and page 1 commits them. Calling page 1 without a check before it would commit
// whatever the pending texts last held.
int StateIcon::pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) {
  setPage(page);
  if (page == 0) {
    appendNameRows("State  Name", labels, values);
    return 1;
  }
  if (page == 1) {
    commitNameRows();
    // The label and the comment are drawn from the committed texts, so the graphic is rebuilt
    // after the commit.
    rebuildGraphic(this);
  }
  return 0;
}

// The two callbacks carry what differs between kinds: how the values are taken and how they are
// judged. The count of 2 must match the rows that appendNameRows adds.
String& StateIcon::checkParameters(String& message, OrderedCltn&, OrderedCltn& values, int& nextPage) {
  return checkFirstPage(
      message, page(), values, 2, "values.size() == 2", nextPage, [&] { takePendingNameRows(values); },
      [this](String& texts) { return validateParameters(texts); });
}

const char* StateIcon::kindDescription() { return "State Icon"; }

// A state accepts any name, even an empty one; ProcessIcon refuses blank names in its own
// checkParameters.
String StateIcon::validateParameters(String&) { return String("noerror"); }

// ---- TitleIcon

TitleIcon::TitleIcon(const String& titleName) : StateTransIcon(), titleName_(titleName) {
  if (titleName_.length() == 0) titleName_ = "TITLE";
  setCanDelete(0);
}

TitleIcon::TitleIcon(std::istream& in, TitleIcon& where) : StateTransIcon(in, where) {
  readText(in, titleName_);
  readText(in, description_);
  // The same fallback as in the constructor by name, so a title stored with an empty name also
  // comes back with a label.
  if (titleName_.length() == 0) titleName_ = "TITLE";
}

TitleIcon::TitleIcon(int* fd, TitleIcon& where) : StateTransIcon(fd, where) {}

void TitleIcon::storer(std::ostream& out) const {
  StateTransIcon::storer(out);
  titleName_.storeText(out);
  description_.storeText(out);
}

void TitleIcon::storer(int* fd) const { StateTransIcon::storer(fd); }

void TitleIcon::resetCopy() {
  StateTransIcon::resetCopy();
  renewTexts({&pendingTitleName_, &pendingDescription_, &description_, &titleName_});
}

void TitleIcon::makeGraphic() { placeLabel(titleName_); }

int TitleIcon::canUseAsLabel() { return 1; }

void TitleIcon::buildComment() { addCommentLines(description_, 0); }

int TitleIcon::pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) {
  setPage(page);
  if (page == 0) {
    labels.add(newText("Title  Name"));
    labels.add(newText("Description"));
    values.add(new String(titleName_));
    values.add(new String(description_));
    return 1;
  }
  // The pending name was stripped and found not empty by the check, so the "TITLE" fallback is not
  // needed here.
  if (page == 1) {
    titleName_ = pendingTitleName_;
    description_ = pendingDescription_;
    rebuildGraphic(this);
  }
  return 0;
}

String& TitleIcon::checkParameters(String& message, OrderedCltn&, OrderedCltn& values, int& nextPage) {
  return checkFirstPage(
      message, page(), values, 2, "values.size() == 2", nextPage,
      [&] {
        // Stripped before it is judged: "  Main " becomes "Main", and a name of blanks becomes
        // empty and is refused by validateParameters.
        pendingTitleName_ = QOR_CAST(String, values.atIndex(0))->strip();
        pendingDescription_ = *QOR_CAST(String, values.atIndex(1));
      },
      [this](String& texts) { return validateParameters(texts); });
}

const char* TitleIcon::kindDescription() { return "Title Icon"; }

// Judges the pending name, not the committed one, so it depends on the values having been taken
// first. The text goes into messages only on refusal; the answer itself is the severity.
String TitleIcon::validateParameters(String& messages) {
  if (pendingTitleName_.length() == 0) {
    messages = "Title name cannot be empty";
    return String("fatal");
  }
  return String("noerror");
}
