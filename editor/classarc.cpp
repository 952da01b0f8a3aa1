// ClassArc: the link's texts as parameters, as comment lines and in its stored form.
#include "editor/classarc.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawstr.h"
#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/language.h"
#include "zun/nil.h"

// Gives a link a list of heap-allocated Strings that it owns and draws as lines beside it. Text
// storing writes the link part and then the collection, and reading takes them back in that order,
// accepting only Strings built inside that collection. Editing passes the same String pointers out
// through getParameters and back through setParameters, so the two calls belong together as a
// pair. Derived kinds supply a heading through linkTitle, which both the drawing and the parameter
// window consult.
QOR_DEFINE_CLASS(ClassArc, IconArc, 1, QOR_READERS(ClassArc), nullptr)

namespace {

const double kLineSpacing = 1.05;
const double kCharacterWidth = 0.4;
const double kArrowHalfWidth = 0.2;
const double kArrowLength = 0.4;

// The width counts the blank added on either side: "ab" is 2 + 2 characters, so 4 * 0.4 = 1.6.
void addTextLine(CompositeIcon* group, const String& text, double y) {
  group->add(new DrawImageString(String(" ") + text + " ", 0, y, (DrawString::characterCount(text) + 2) * kCharacterWidth));
}

}  // namespace

ClassArc::ClassArc() : IconArc(), strings_(16) {}

ClassArc::ClassArc(std::istream& in, ClassArc& where) : IconArc(in, where), strings_(16) {
  readStrings(in);
}

ClassArc::ClassArc(int* fd, ClassArc& where) : IconArc(fd, where), strings_(16) {}

// The stored texts come from outside: one collection read right here, holding Strings read inside
// it, each listed once. The link takes the Strings over; nothing else may refer to them.
void ClassArc::readStrings(std::istream& in) {
  ReadTables* tables = ReadTables::current();
  Object* read = readOwnedRecord(in, "link texts the link does not own");
  if (read == nil) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a labelled link without its texts");
  // Holds the collection while the checks below can still raise.
  std::unique_ptr<Object> held(read);
  if (!read->isMemberOf(class_OrderedCltn)) ExceptionAction(RDWRONGCLASS, ERROR_SEVERITY, "OrderedCltn", read->className());
  const OrderedCltn& texts = *static_cast<const OrderedCltn*>(read);
  std::unordered_map<const Object*, size_t> builtHere;
  // Walks back from the newest table entry to the collection's own, so only objects entered after
  // it, while it was being read, qualify as its texts.
  for (size_t i = tables->objects.size(); i-- > 0 && tables->objects[i] != read;)
    if (tables->origins[i] == ReadTables::kBuilt) builtHere.emplace(tables->objects[i], i);
  std::vector<size_t> taken;
  for (unsigned i = 0; i < texts.size(); ++i) {
    Object* text = texts.atIndex(static_cast<int>(i));
    const auto found = builtHere.find(text);
    if (found == builtHere.end() || !text->isMemberOf(class_String))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a link text the link does not own");
    taken.push_back(found->second);
    // With the entry erased, a String listed a second time is no longer found and is refused.
    builtHere.erase(found);
  }
  // Ownership changes only after every text has passed, so a refused list leaves no entry marked
  // as adopted.
  for (size_t entry : taken) tables->origins[entry] = ReadTables::kAdopted;
  for (unsigned i = 0; i < texts.size(); ++i) strings_.add(texts.atIndex(static_cast<int>(i)));
  held.release();
  dropOwnedRecord(read);
}

ClassArc::~ClassArc() { clearLabels(); }

void ClassArc::storer(std::ostream& out) const {
  IconArc::storer(out);
  strings_.storeText(out);
}

void ClassArc::storer(int* fd) const { IconArc::storer(fd); }

void ClassArc::resetCopy() {
  IconArc::resetCopy();
  // The byte copy's collection is the original's: the copy gets one made as a member is made, so
  // that it is registered live like the copy's other parts, and texts of its own.
  std::vector<const String*> originals;
  for (unsigned i = 0; i < strings_.size(); ++i)
    originals.push_back(static_cast<const String*>(strings_.atIndex(static_cast<int>(i))));
  // Constructed over the copied bytes without destroying them first, since they still refer to the
  // original's collection. The text pointers had to be gathered before this overwrites them.
  new (&strings_) OrderedCltn(16);
  for (const String* text : originals) strings_.add(new String(*text));
}

void ClassArc::buildGraphic() { IconArc::buildGraphic(kArrowHalfWidth, kArrowLength); }

String& ClassArc::linkTitle(String& out) {
  out = "";
  return out;
}

void ClassArc::getParameters(OrderedCltn& labels, OrderedCltn& values) {
  String title;
  linkTitle(title);
  labels.add(new String(title.length() ? String("Labels of ") + title + " link" : String("Labels of generic link")));
  for (unsigned i = 0; i < strings_.size(); ++i) values.add(strings_.atIndex(static_cast<int>(i)));
}

void ClassArc::setParameters(OrderedCltn& labels, OrderedCltn& values) {
  // Only forgets the pointers: values holds the same Strings, which deleting here would leave
  // dangling in the loop below.
  strings_.empty();
  while (values.size() > 0) {
    String* text = QOR_CAST(String, values.removeFirst());
    *text = text->strip();
    // A text of blanks alone strips to length 0 and is deleted, so the link keeps no empty lines.
    if (text->length())
      strings_.add(text);
    else
      delete text;
  }
  QOR_ASSERT_TEXT(values.size() == 0, "values.isEmpty()");
  labels.deleteContents();
}

String& ClassArc::kindName(String& out) {
  out = translate(String("Generic Link"));
  return out;
}

int ClassArc::canUseAsLabel() { return 1; }

void ClassArc::buildComment() {
  double y = 0;
  String title;
  if (linkTitle(title).length()) {
    addTextLine(commentIcon(), title, 0);
    // The title takes the line at 0, so two texts follow at 1.05 and 2.1; without a title they
    // stand at 0 and 1.05.
    y = kLineSpacing;
  }
  for (unsigned i = 0; i < strings_.size(); ++i) {
    addTextLine(commentIcon(), *static_cast<String*>(strings_.atIndex(static_cast<int>(i))), y);
    y += kLineSpacing;
  }
}

String* ClassArc::label(int i) const {
  QOR_ASSERT_TEXT(i < static_cast<int>(strings_.size()), "i < strings.size()");
  return QOR_CAST(String, strings_.atIndex(i));
}

void ClassArc::addLabel(const String& text) {
  if (text.length()) strings_.add(new String(text));
}

void ClassArc::clearLabels() { strings_.deleteContents(); }
