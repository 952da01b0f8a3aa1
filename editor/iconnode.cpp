// IconNode: construction, the stored text form and its older layouts, links, the default drawing,
// the footprint, the entry and exit points of links, and the values of metadata categories.
#include "editor/iconnode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <memory>

#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "kelvarin/compicon.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/nil.h"
#include "zun/point.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/symbol.h"
#include "zun/textscan.h"
#include "zun/textprint.h"

QOR_DEFINE_CLASS(IconNode, LookupKey, 2, QOR_READERS(IconNode), nullptr)

const Symbol IconGoing("IconGoing");

const char* COMMENT() { return "COMMENT"; }
const char* FROMLINKS() { return "FROMLINKS"; }
const char* TOLINKS() { return "TOLINKS"; }

const char* const defaultIconHighLight = "defaultIconHighLight";
const char* const editorBackgroundColour = "background";

namespace {

const char* const kStringColour = "EditorDefaultStringColor";
const char* const kIconColour = "EditorDefaultIconColor";
const char* const kDefaultLabel = "icon";
// The width of a typed label, per character, in cells.
constexpr double kLabelCharWidth = 0.2;

// The default rectangle's colour name is the editor's own: the colour database learns it, black,
// the first time a node draws, unless the application named it first.
void learnIconColour() {
  static bool learnt = false;
  if (learnt) return;
  learnt = true;
  try {
    CppGC::addColor(String(kIconColour), 0, 0, 0);
  } catch (QorException* named) {
    delete named;
    clearErrorState();
  }
}
const int kLinkSlots = 2;
// Sizes and cells read from a file: far beyond any diagram, small enough that a footprint stays
// small and a truncation to int stays defined.
const double kSizeLimit = 1024;
const double kCoordinateLimit = 1e6;

// v + 0.5 truncated: the number of cells a size covers.
int cellsCovered(double v) { return static_cast<int>(v + 0.5); }

double readNumber(std::istream& in, double limit, const char* what) {
  double v = 0;
  scanNumber(in, v);
  checkReadState(in);
  if (!std::isfinite(v) || std::fabs(v) > limit) ExceptionAction(RDFAIL, ERROR_SEVERITY, what);
  return v;
}

int readInteger(std::istream& in) {
  int v = 0;
  scanInteger(in, v);
  checkReadState(in);
  return v;
}

// The binary form keeps numbers in 4 bytes, as the class library's fields are.
double readNumber(int*& fd, double limit, const char* what) {
  float v = 0;
  readBin(fd, v);
  if (!std::isfinite(v) || std::fabs(v) > limit) ExceptionAction(RDFAIL, ERROR_SEVERITY, what);
  return v;
}

int readInteger(int*& fd) {
  int v = 0;
  readBin(fd, v);
  return v;
}

// Each value after a space, as the insertion writes it.
void printSpaced(std::ostream& out, std::initializer_list<double> values) {
  for (double v : values) {
    out << ' ';
    printNumber(out, v);
  }
}

void printSpacedIntegers(std::ostream& out, std::initializer_list<int> values) {
  for (int v : values) {
    out << ' ';
    printNumber(out, v);
  }
}

void readInto(std::istream& in, String& into) { readText(in, into); }
void readInto(int*& fd, String& into) { readBinary(fd, into); }

}  // namespace

// Reads one record that the reader owns from then on: nil, or an object this read builds right
// here. A back reference would give the object a second owner, so it is refused, and no later
// record may refer to an object once it is taken.
namespace {
template <typename Read>
Object* readOwned(Read read, const char* what) {
  ReadTables* tables = ReadTables::current();
  const size_t entry = tables->objects.size();
  Object* ob = read();
  if (ob == nil) return ob;
  if (entry >= tables->objects.size() || tables->objects[entry] != ob || tables->origins[entry] != ReadTables::kBuilt)
    ExceptionAction(RDFAIL, ERROR_SEVERITY, what);
  tables->origins[entry] = ReadTables::kAdopted;
  return ob;
}
}  // namespace

Object* readOwnedRecord(std::istream& in, const char* what) {
  return readOwned([&] { return readText(in, ""); }, what);
}

Object* readOwnedRecord(int* fd, const char* what) {
  return readOwned([&] { return readBinary(fd, ""); }, what);
}

// Deletes an object taken with readOwnedRecord whose contents the reader copied: the read's table
// forgets it first, so nothing can refer to it afterwards.
void dropOwnedRecord(Object* ob) {
  ReadTables* tables = ReadTables::current();
  for (size_t i = tables->objects.size(); i-- > 0;)
    if (tables->objects[i] == ob) {
      tables->objects[i] = nil;
      tables->origins[i] = ReadTables::kForeign;
      break;
    }
  delete ob;
}

namespace {

// A record read by readOwnedRecord, deleted when the read fails before the node takes it; the
// shared nil object is never deleted.
struct DeleteUnlessNil {
  void operator()(Object* ob) const {
    if (ob != nil) delete ob;
  }
};
using OwnedRecord = std::unique_ptr<Object, DeleteUnlessNil>;

// A link array holds nodes (links, or the ends of a link) and free slots; in stored diagrams and
// icons moved through the clipboard, names (plain Strings) stand for nodes and links.
void checkLinkArray(const ArrayOb& slots) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] != nil && !slots[i]->isMemberOf(class_String)) QOR_CAST(IconNode, slots[i]);
}

// Cut back behind the last occupied slot, keeping at least the two a new node has.
void cutBack(ArrayOb& slots) {
  int used = 0;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] != nil) used = i + 1;
  slots.reSize(static_cast<unsigned>(used > kLinkSlots ? used : kLinkSlots));
}

// An added link takes the first free slot; a full array grows.
void addToSlots(ArrayOb& slots, Object* link) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] == nil) {
      slots[i] = link;
      return;
    }
  const int size = static_cast<int>(slots.size());
  slots.reSize(static_cast<unsigned>(size + kLinkSlots));
  slots[size] = link;
}

void linksIn(const ArrayOb& slots, OrderedCltn& out) {
  QOR_ASSERT_TEXT(out.size() == 0, "cltn.size() == 0");
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] != nil) out.add(slots[i]);
}

}  // namespace

// The name read by the key's reader becomes the node's own: it must be a String built in this
// record, which nothing else may refer to.
void IconNode::adoptName() {
  ReadTables* tables = ReadTables::current();
  Object* name = key();
  QOR_CAST(String, name);
  for (size_t i = tables->objects.size(); i-- > 0;) {
    if (tables->objects[i] == this) break;
    if (tables->objects[i] == name && tables->origins[i] == ReadTables::kBuilt) {
      tables->origins[i] = ReadTables::kAdopted;
      return;
    }
  }
  key(nil);
  ExceptionAction(RDFAIL, ERROR_SEVERITY, "a node name the node does not own");
}

void IconNode::nameAfterAddress() {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", reinterpret_cast<long>(this));
  key(new String(text));
}

void IconNode::makeDefaultLabel() {
  label_ = new DrawString(String(""), 0, 0, 1.0);
  label_->foreground(String(kStringColour));
}

unsigned long IconNode::changes_ = 0;

IconNode::IconNode() : IconNode(DefaultFields::OfNode) {}

IconNode::IconNode(DefaultFields fields)
    : LookupKey(nil),
      compositeIcon_(nullptr),
      geoIcon_(nullptr),
      label_(nullptr),
      commentIcon_(nullptr),
      fromIcons_(nullptr),
      toIcons_(nullptr),
      canDelete_(1),
      canMove_(1),
      width_(1.0f),
      fontSize_(0.1f),
      height_(1.0f),
      canScale_(0),
      canScaleFont_(0),
      metaDataCltn_(16) {
  noteChange();
  nameAfterAddress();
  compositeIcon_ = new CompositeIcon(0, 0);
  geoIcon_ = new OrderedCltn(16);
  makeDefaultLabel();
  commentIcon_ = new CompositeIcon(0, 0);
  fromIcons_ = new ArrayOb(kLinkSlots);
  toIcons_ = new ArrayOb(kLinkSlots);
  addDefaultMetaData(fields);
}

IconNode::IconNode(std::istream& in, IconNode& where) : IconNode(in, where, DefaultFields::OfNode) {}

IconNode::IconNode(std::istream& in, IconNode& where, DefaultFields fields)
    : LookupKey(in, where),
      compositeIcon_(nullptr),
      geoIcon_(nullptr),
      label_(nullptr),
      commentIcon_(nullptr),
      fromIcons_(nullptr),
      toIcons_(nullptr),
      canDelete_(0),
      canMove_(0),
      width_(0),
      fontSize_(0),
      height_(0),
      canScale_(0),
      canScaleFont_(0),
      metaDataCltn_(16) {
  noteChange();
  readStored(in, fields);
}

IconNode::IconNode(int* fd, IconNode& where) : IconNode(fd, where, DefaultFields::OfNode) {}

IconNode::IconNode(int* fd, IconNode& where, DefaultFields fields)
    : LookupKey(fd, where),
      compositeIcon_(nullptr),
      geoIcon_(nullptr),
      label_(nullptr),
      commentIcon_(nullptr),
      fromIcons_(nullptr),
      toIcons_(nullptr),
      canDelete_(0),
      canMove_(0),
      width_(0),
      fontSize_(0),
      height_(0),
      canScale_(0),
      canScaleFont_(0),
      metaDataCltn_(16) {
  noteChange();
  readStored(fd, fields);
}

// Both forms hold the same items; only the text form has older layouts, which the nil records
// in place of the sizes and of the comment group's position tell apart.
namespace {

// The node's two link arrays, or a fresh empty pair when none were stored.
template <typename Source>
void readLinkArrays(Source& source, std::unique_ptr<ArrayOb>& from, std::unique_ptr<ArrayOb>& to) {
  OwnedRecord readFrom(readOwnedRecord(source, "a link array the node does not own"));
  OwnedRecord readTo(readOwnedRecord(source, "a link array the node does not own"));
  if (readFrom.get() == nil) {
    QOR_ASSERT_TEXT(readTo.get() == nil, "to_icons == nil");
    from.reset(new ArrayOb(1));
    to.reset(new ArrayOb(1));
    return;
  }
  QOR_CAST(ArrayOb, readFrom.get());
  QOR_CAST(ArrayOb, readTo.get());
  from.reset(static_cast<ArrayOb*>(readFrom.release()));
  to.reset(static_cast<ArrayOb*>(readTo.release()));
  checkLinkArray(*from);
  checkLinkArray(*to);
  cutBack(*from);
  cutBack(*to);
}

}  // namespace

// The label as stored, or built from an older layout's text and place (the oldest one also holds
// the node's sizes and scaling flags).
template <typename Source>
std::unique_ptr<DrawString> IconNode::readLabel(Source& source) {
  OwnedRecord labelRecord(readOwnedRecord(source, "a label the node does not own"));
  if (labelRecord->isMemberOf(class_DrawString)) return std::unique_ptr<DrawString>(static_cast<DrawString*>(labelRecord.release()));
  if (labelRecord.get() == nil) {
    width_ = static_cast<float>(readNumber(source, kSizeLimit, "a node size out of range"));
    height_ = static_cast<float>(readNumber(source, kSizeLimit, "a node size out of range"));
    fontSize_ = static_cast<float>(readNumber(source, kSizeLimit, "a font size out of range"));
    canScale_ = readInteger(source);
    canScaleFont_ = readInteger(source);
    labelRecord.reset(readOwnedRecord(source, "a label text the node does not own"));
  }
  // The text read is only copied into the label.
  const String& labelText = *QOR_CAST(String, labelRecord.get());
  const double x = readNumber(source, kCoordinateLimit, "a label position out of range");
  const double baseline = readNumber(source, kCoordinateLimit, "a label position out of range");
  const double width = readNumber(source, kCoordinateLimit, "a label width out of range");
  std::unique_ptr<DrawString> label(new DrawString(labelText, x, baseline, 0));
  label->setWidth(width);
  dropOwnedRecord(labelRecord.release());
  return label;
}

template <typename Source>
void IconNode::readStored(Source& source, DefaultFields fields) {
  adoptName();
  std::unique_ptr<ArrayOb> from, to;
  std::unique_ptr<DrawString> label;
  std::unique_ptr<CompositeIcon> group, comments;
  bool groupHadMembers = false;
  try {
    readLinkArrays(source, from, to);
    label = readLabel(source);
    group.reset(new CompositeIcon(0, 0));
    group->setX(readNumber(source, kCoordinateLimit, "a node cell out of range"));
    group->setY(readNumber(source, kCoordinateLimit, "a node cell out of range"));
    readInto(source, comment_);
    readInto(source, auxText_);
    OwnedRecord commentRecord(readOwnedRecord(source, "a comment group the node does not own"));
    if (commentRecord.get() != nil) {
      QOR_CAST(CompositeIcon, commentRecord.get());
      comments.reset(static_cast<CompositeIcon*>(commentRecord.release()));
    } else {
      const double x = readNumber(source, kCoordinateLimit, "a comment position out of range");
      const double y = readNumber(source, kCoordinateLimit, "a comment position out of range");
      groupHadMembers = readInteger(source) == 0;
      comments.reset(new CompositeIcon(x, y));
    }
    label->foreground(String(kStringColour));
    canDelete_ = readInteger(source);
    canMove_ = readInteger(source);
  } catch (...) {
    delete static_cast<Object*>(key(nil));
    throw;
  }
  // The ends of the links read: an entering link ends here, a leaving one starts here. A link
  // still being read sets its own ends from what it reads.
  for (int i = 0; i < static_cast<int>(from->size()); ++i)
    if ((*from)[i] != nil && (*from)[i]->isKindOf(class_IconArc)) static_cast<IconArc*>((*from)[i])->setToIcon(this);
  for (int i = 0; i < static_cast<int>(to->size()); ++i)
    if ((*to)[i] != nil && (*to)[i]->isKindOf(class_IconArc)) static_cast<IconArc*>((*to)[i])->setFromIcon(this);
  // The group's members are not stored: one empty text stands for them. It is added only now, for
  // a group does not delete its members when a failed read deletes it.
  if (groupHadMembers) comments->add(new DrawString());
  comments->foreground(String(kStringColour));
  fromIcons_ = from.release();
  toIcons_ = to.release();
  label_ = label.release();
  compositeIcon_ = group.release();
  commentIcon_ = comments.release();
  geoIcon_ = new OrderedCltn(16);
  addDefaultMetaData(fields);
}

IconNode::~IconNode() {
  noteChange();
  delete static_cast<Object*>(key(nil));
  delete fromIcons_;
  delete toIcons_;
  delete compositeIcon_;
  if (geoIcon_) {
    geoIcon_->deleteContents();
    delete geoIcon_;
  }
  if (commentIcon_) {
    deleteMembers(commentIcon_);
    delete commentIcon_;
  }
  delete label_;
  deleteMetaData();
}

void IconNode::deleteMetaData() {
  while (metaDataCltn_.size() > 0) delete metaDataCltn_.removeLast();
}

// ---- stored forms

void IconNode::storer(std::ostream& out) const {
  LookupKey::storer(out);
  fromIcons_->storeText(out);
  toIcons_->storeText(out);
  nil->storeText(out);
  printSpaced(out, {width_, height_, fontSize_});
  printSpacedIntegers(out, {canScale_, canScaleFont_});
  out << " ";
  label_->text().storeText(out);
  printSpaced(out, {label_->x(), label_->y() + label_->height(), label_->width(), compositeIcon_->x()});
  out << " ";
  printSpaced(out, {compositeIcon_->y()});
  out << " ";
  comment_.storeText(out);
  auxText_.storeText(out);
  nil->storeText(out);
  printSpaced(out, {commentIcon_->x(), commentIcon_->y()});
  printSpacedIntegers(out, {commentIcon_->size() == 0 ? 1 : 0});
  out << "\n";
  printSpacedIntegers(out, {canDelete_});
  out << " ";
  printSpacedIntegers(out, {canMove_});
  out << " ";
}

void IconNode::storer(int* fd) const {
  LookupKey::storer(fd);
  fromIcons_->storeBinary(fd);
  toIcons_->storeBinary(fd);
  nil->storeBinary(fd);
  writeBin(fd, width_);
  writeBin(fd, height_);
  writeBin(fd, fontSize_);
  writeBin(fd, canScale_);
  writeBin(fd, canScaleFont_);
  label_->text().storeBinary(fd);
  writeBin(fd, static_cast<float>(label_->x()));
  writeBin(fd, static_cast<float>(label_->y() + label_->height()));
  writeBin(fd, static_cast<float>(label_->width()));
  writeBin(fd, static_cast<float>(compositeIcon_->x()));
  writeBin(fd, static_cast<float>(compositeIcon_->y()));
  comment_.storeBinary(fd);
  auxText_.storeBinary(fd);
  nil->storeBinary(fd);
  writeBin(fd, static_cast<float>(commentIcon_->x()));
  writeBin(fd, static_cast<float>(commentIcon_->y()));
  writeBin(fd, commentIcon_->size() == 0 ? 1 : 0);
  writeBin(fd, canDelete_);
  writeBin(fd, canMove_);
}

void IconNode::printTo(std::ostream& out) const { out << className() << ": " << name()->chars(); }

// A byte copy starts as a new node of the same size and flags.
void IconNode::resetCopy() {
  noteChange();
  LookupKey::resetCopy();
  nameAfterAddress();
  const String comment(comment_);
  const String auxText(auxText_);
  new (&comment_) String(comment);
  new (&auxText_) String(auxText);
  fromIcons_ = new ArrayOb(kLinkSlots);
  toIcons_ = new ArrayOb(kLinkSlots);
  geoIcon_ = new OrderedCltn(16);
  compositeIcon_ = new CompositeIcon(0, 0);
  commentIcon_ = new CompositeIcon(0, 0);
  makeDefaultLabel();
  new (&metaDataCltn_) OrderedCltn(16);
  addDefaultMetaData();
}

void IconNode::deepenCopy() { Object::deepenCopy(); }
// The links and link ends the node holds are part of the graph behind it; its own parts go with
// the node itself.
void IconNode::destroyContents() {
  for (const ArrayOb* slots : {fromIcons_, toIcons_})
    if (slots != nullptr)
      for (int i = 0; i < static_cast<int>(slots->size()); ++i) (*slots)[i]->destroyDeep();
  Object::destroyContents();
}

// ---- virtual operations

const char* IconNode::toLinkError(const FloatPoint&, const Class*) { return nullptr; }
const char* IconNode::fromLinkError(const FloatPoint&, const Class*) { return nullptr; }

void IconNode::makeGraphic() {
  learnIconColour();
  // A text typed in the parameter window stays through every rebuild (a reload, a resize, a
  // paste), at the width that window gave it; only a node without one shows the default.
  const String typed = label_->text();
  // From an empty text the height follows the width anew: a label read from a file or the
  // clipboard comes without one.
  label_->setText(String(), 0);
  if (typed.length() == 0 || typed == kDefaultLabel)
    label_->setText(String(kDefaultLabel), width_ * 0.1, height_ * 0.8, width_ * 0.8);
  else
    label_->setText(typed, width_ * 0.1, height_ * 0.8, DrawString::characterCount(typed) * kLabelCharWidth);
  compositeIcon_->add(new DrawRect(0, 0, width_, height_, String(kIconColour)));
}

void IconNode::graphicCleared() {}

OrderedCltn& IconNode::relatedIcons(OrderedCltn& icons) { return icons; }

void IconNode::addFromLink(IconArc* link) {
  noteChange();
  addToSlots(*fromIcons_, link);
}
void IconNode::addToLink(IconArc* link) {
  noteChange();
  addToSlots(*toIcons_, link);
}
// Each array emptied of a link is cut back as reading cuts it, so that a save writes the arrays
// the next open reads.
void IconNode::removeFromLink(IconArc* link) {
  noteChange();
  fromIcons_->removeSame(*link);
  cutBack(*fromIcons_);
}
void IconNode::removeToLink(IconArc* link) {
  noteChange();
  toIcons_->removeSame(*link);
  cutBack(*toIcons_);
}

void IconNode::replaceLinkEntry(const Object* old, Object* replacement) {
  noteChange();
  for (ArrayOb* slots : {fromIcons_, toIcons_}) {
    for (int i = 0; i < static_cast<int>(slots->size()); ++i)
      if ((*slots)[i] == old) (*slots)[i] = replacement;
    if (replacement == nil) cutBack(*slots);
  }
}

void IconNode::removeAllLinks() {
  noteChange();
  fromIcons_->empty();
  toIcons_->empty();
  cutBack(*fromIcons_);
  cutBack(*toIcons_);
}

void IconNode::buildGeoIcon() {
  const int columns = cellsCovered(width_);
  const int rows = cellsCovered(height_);
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) geoIcon_->add(new Point(i, j));
}

void IconNode::buildGraphic() {
  makeGraphic();
  compositeIcon_->add(label_);
  compositeIcon_->add(commentIcon_);
}

void IconNode::clearGeoIcon() { geoIcon_->deleteContents(); }

void IconNode::clearGraphic() {
  compositeIcon_->remove(label_);
  compositeIcon_->remove(commentIcon_);
  graphicCleared();
  deleteMembers(compositeIcon_);
}

void IconNode::getParameters(OrderedCltn& labels, OrderedCltn& values) {
  if (!isMemberOf(class_IconNode)) return;
  labels.add(new String("Icon label"));
  // The window shows the text the node shows, so that Ok without a change keeps it.
  const String& shown = label_->text();
  values.add(new String(shown.length() != 0 ? shown : String(kDefaultLabel)));
}

void IconNode::setParameters(OrderedCltn& labels, OrderedCltn& values) {
  if (isMemberOf(class_IconNode) && values.size() > 0) {
    const String text = QOR_CAST(String, values.first())->strip();
    label_->setText(text, DrawString::characterCount(text) * kLabelCharWidth);
  }
  values.deleteContents();
  labels.deleteContents();
}

const char* IconNode::fromLinkCheck(const FloatPoint&, IconArc*) { return nullptr; }
const char* IconNode::toLinkCheck(const FloatPoint&, IconArc*) { return nullptr; }

void IconNode::buildIcon() {
  buildGraphic();
  buildGeoIcon();
}

void IconNode::clearIcon() {
  clearGraphic();
  clearGeoIcon();
}

String& IconNode::kindName(String& out) {
  out = className();
  return out;
}

int IconNode::canUseAsLabel() { return isMemberOf(class_IconNode); }

OrderedCltn& IconNode::fromLinks(OrderedCltn& out) {
  linksIn(*fromIcons_, out);
  return out;
}

OrderedCltn& IconNode::toLinks(OrderedCltn& out) {
  linksIn(*toIcons_, out);
  return out;
}

void IconNode::highLight(const FloatPoint&, const String& colour) { compositeIcon_->highLight(colour); }

void IconNode::buildComment() {
  if (isMemberOf(class_IconNode)) commentIcon_->add(new DrawString(String("label"), 0.0, -0.8, 1.5));
}

void IconNode::unhighLight() { compositeIcon_->unhighLight(); }

FloatPoint& IconNode::entryPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b) {
  const double x = compositeIcon_->x();
  const double y = compositeIcon_->y();
  const FloatPoint d = b - a;
  if (std::fabs(d.y()) > std::fabs(d.x()))
    out = b.y() >= a.y() ? FloatPoint(x + 0.5, y - 0.01) : FloatPoint(x + 0.5, y + 1.01);
  else
    out = b.x() >= a.x() ? FloatPoint(x - 0.01, y + 0.5) : FloatPoint(x + 1.01, y + 0.5);
  return out;
}

FloatPoint& IconNode::exitPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b) {
  const double x = compositeIcon_->x();
  const double y = compositeIcon_->y();
  const FloatPoint d = b - a;
  if (std::fabs(d.y()) > std::fabs(d.x()))
    out = b.y() > a.y() ? FloatPoint(x + 0.5, y + 1.01) : FloatPoint(x + 0.5, y - 0.01);
  else
    out = b.x() > a.x() ? FloatPoint(x + 1.01, y + 0.5) : FloatPoint(x - 0.01, y + 0.5);
  return out;
}

void IconNode::linkPath(OrderedCltn& points, IconNode*, const FloatPoint& start, const FloatPoint& end,
                        const Class*) {
  points.add(new FloatPoint(start));
  points.add(new FloatPoint(end));
}

Object* IconNode::getIconFieldValue(const char* category) {
  // One list per category for the whole program, refilled at every call.
  static OrderedCltn fromLinkList(16);
  static OrderedCltn toLinkList(16);
  if (std::strcmp(category, FROMLINKS()) == 0) {
    fromLinkList.empty();
    return &fromLinks(fromLinkList);
  }
  if (std::strcmp(category, TOLINKS()) == 0) {
    toLinkList.empty();
    return &toLinks(toLinkList);
  }
  IconField* f = field(category);
  if (f != nullptr && !f->isNodeValue()) return f->value(1);
  std::cerr << "IconNode::getIconFieldValue: no handler implemented for dynamic field " << category << "\n";
  std::cerr.flush();
  QOR_ASSERT(0);
  return nil;
}

// ---- non-virtual operations

String* IconNode::name() const { return QOR_CAST(String, key()); }

void IconNode::setName(const String& name) { *this->name() = name; }

CompositeIcon* IconNode::compositeIcon(CompositeIcon* icon) {
  if (icon != nullptr) compositeIcon_ = icon;
  return compositeIcon_;
}

FloatPoint& IconNode::position(FloatPoint& out) const {
  out = FloatPoint(x(), y());
  return out;
}

void IconNode::setPosition(const FloatPoint& where) {
  compositeIcon_->moveTo(static_cast<int>(where.x()), static_cast<int>(where.y()));
}

int IconNode::x() const { return static_cast<int>(compositeIcon_->x()); }
int IconNode::y() const { return static_cast<int>(compositeIcon_->y()); }
void IconNode::setX(int x) { compositeIcon_->setX(x); }
void IconNode::setY(int y) { compositeIcon_->setY(y); }

namespace {
double exchangeIfPositive(float& held, double value) {
  const double before = held;
  if (value > 0) held = static_cast<float>(value);
  return before;
}
int exchangeUnlessUnset(int& held, int value) {
  const int before = held;
  if (value != -1) held = value;
  return before;
}
}  // namespace

double IconNode::width(double w) { return exchangeIfPositive(width_, w); }
double IconNode::height(double h) { return exchangeIfPositive(height_, h); }
double IconNode::fontSize(double s) { return exchangeIfPositive(fontSize_, s); }
int IconNode::canScale(int set) { return exchangeUnlessUnset(canScale_, set); }
int IconNode::canScaleFont(int set) { return exchangeUnlessUnset(canScaleFont_, set); }

void IconNode::highLight(const FloatPoint& where) { highLight(where, String(defaultIconHighLight)); }

Collection& IconNode::addMetaDataTo(Collection& list) {
  for (unsigned i = 0; i < metaDataCltn_.size(); ++i) list.add(metaDataCltn_.atIndex(static_cast<int>(i)));
  return list;
}

IconField* IconNode::field(const char* category) const {
  for (unsigned i = 0; i < metaDataCltn_.size(); ++i)
    if (IconField* f = QOR_CAST(IconMetaData, metaDataCltn_.atIndex(static_cast<int>(i)))->field(category)) return f;
  return nullptr;
}

void IconNode::addDefaultMetaData() { addDefaultMetaData(DefaultFields::OfNode); }

void IconNode::addDefaultMetaData(DefaultFields fields) {
  if (metaDataCltn_.size() == 0) metaDataCltn_.add(new IconMetaData());
  IconMetaData* md = QOR_CAST(IconMetaData, metaDataCltn_.first());
  md->addField(&comment_, COMMENT, defaultFieldEdt(), DocGenData("Description", DocGenData::AllowDuplicates));
  if (fields == DefaultFields::OfLink) return;
  md->addField(this, FROMLINKS, defaultFieldEdt(), DocGenData("Relationships", DocGenData::ForceUnique));
  md->addField(this, TOLINKS, defaultFieldEdt(), DocGenData("Relationships", DocGenData::ForceUnique));
}

void IconNode::deleteMembers(CompositeIcon* group) {
  while (group->size() > 0) {
    auto* member = group->removeLast();
    if (member->isMemberOf(class_CompositeIcon)) deleteMembers(static_cast<CompositeIcon*>(member));
    delete member;
  }
}
