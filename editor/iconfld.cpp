// IconField, IconFieldEdt and DocGenData: construction checks, ownership of the value, merging
// and appending by add mode, and the renderings into document structures.
#include "editor/iconfld.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "docgen/plaintxt.h"
#include "docgen/section.h"
#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "docgen/weaksect.h"
#include "editor/iconnode.h"
#include "zun/language.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

// Pairs a value with a category text and uses two embedded descriptors to decide whether it can be
// edited or documented. Merging and rendering look at value(1), so a diagram node is asked for its
// content at that moment, while appending works on the stored object. The Owned flag settles who
// deletes the value: public constructors handed an Object share it, while name values and copies
// of owned values are allocated here. Renderings check the document data first and then branch on
// the class of the resolved value. A byte copy must go through resetCopy before deepenCopy, which
// deletes an owned value.
QOR_DEFINE_CLASS(IconFieldEdt, Object, 1, QOR_READERS(IconFieldEdt), nullptr)
QOR_DEFINE_CLASS(DocGenData, Object, 1, QOR_READERS(DocGenData), nullptr)
// Fields are never made by their class descriptor: the creator refuses.
namespace {
Object* refuseFieldCreation() {
  ExceptionAction(ILLEGALMETHOD, ERROR_SEVERITY, "IconField", "creator");
  return nullptr;
}
}  // namespace
Class class_IconField(&class_Object, "IconField", 1, "__FILE__.cpp: IconField  v. 1", sizeof(IconField),
                      QOR_READERS(IconField), nullptr, nullptr, refuseFieldCreation, qorDestroy<IconField>);
const Class* IconField::isA() const { return &class_IconField; }

namespace {

// Streaming a null character pointer is undefined behaviour, so null is printed as a word instead.
const char* nameOrNull(const char* text) { return text ? text : "NULL"; }

// The paragraph texts of a text: lines cut off the front, each kept with its "\n"; an empty line
// or the end of the text closes a paragraph, and only non-empty paragraphs count.
std::vector<String> paragraphTexts(const String& text) {
  // For example "a\nb\n\nc" gives two texts, "a\nb\n" and "c\n": the last line gains a newline
  // even where the source text had none.
  std::vector<String> paragraphs;
  String rest(text);
  while (rest.length() > 0) {
    String paragraph;
    while (rest.length() > 0) {
      const String line = rest.nextToken(String("\n"));
      if (line.length() == 0) break;
      paragraph += line;
      paragraph += '\n';
    }
    // A second blank line in a row, or one at the very start, leaves paragraph empty here. A text
    // made of newlines alone therefore yields no paragraphs at all.
    if (paragraph.length() > 0) paragraphs.push_back(paragraph);
  }
  return paragraphs;
}

TextParagraph* newValueParagraph() { return new TextParagraph(TextParagraph::Justified, 0); }

// The text follows the name directly, so callers supply any separator themselves, as in ": "
// before a one-line value. An empty text leaves the name standing alone as a heading.
TextParagraph* headedParagraph(const String& name, const String& text) {
  TextParagraph* p = newValueParagraph();
  p->addPlainText(name, TextElement::Strong);
  if (text.length() > 0) p->addPlainText(text, TextElement::Plain);
  return p;
}

int isNode(const Object* value) { return value->isKindOf(class_IconNode); }

// The library's own sort order, applied to a copy so the value keeps its order.
OrderedCltn sortedCopy(const Object* list) {
  // The static_cast is unchecked; both renderings test for exactly class_OrderedCltn before they
  // call this.
  OrderedCltn copy(*static_cast<const OrderedCltn*>(list));
  copy.sort();
  return copy;
}

}  // namespace

// Fields keep the returned pointer and not a copy, so the function must answer text that outlives
// every field using it, such as a string literal.
const char* categoryText(CategoryFn category) {
  QOR_ASSERT(category != 0);
  const char* text = category();
  QOR_ASSERT(text != 0);
  return text;
}

// ---- IconFieldEdt

IconFieldEdt::IconFieldEdt() : label_(nullptr), kind_(InvalidFldEdt), param_(nullptr) {}

// Kind 0 is refused here, since isValid() answers false for it; only the default constructor makes
// a descriptor of that kind.
IconFieldEdt::IconFieldEdt(const char* label, int kind, void* param) : label_(label), kind_(kind), param_(param) {
  QOR_ASSERT(label_ != 0);
  QOR_ASSERT(isValid());
}

// The label and param pointers are shared with other after this, while the edited text is copied.
IconFieldEdt& IconFieldEdt::operator=(const IconFieldEdt& other) {
  label_ = other.label_;
  kind_ = other.kind_;
  param_ = other.param_;
  value_ = other.value_;
  return *this;
}

IconFieldEdt::IconFieldEdt(std::istream& in, IconFieldEdt& where) : Object(in, where) {
  illegalStreamConstructor();
}
IconFieldEdt::IconFieldEdt(int* fd, IconFieldEdt& where) : Object(fd, where) { illegalBinaryConstructor(); }

// Two separate checks: a kind outside 0 to 10 trips an assertion, while 0 is a legal state that
// merely answers false. The accessors assert this result, so ask isValid() before reading a
// descriptor that may be the default one.
int IconFieldEdt::isValid() const {
  QOR_ASSERT(kind_ >= InvalidFldEdt);
  QOR_ASSERT(kind_ <= ComboBoxFldEdt);
  return kind_ != InvalidFldEdt;
}

const char* IconFieldEdt::label() const {
  QOR_ASSERT(isValid());
  return label_;
}
int IconFieldEdt::kind() const {
  QOR_ASSERT(isValid());
  return kind_;
}
void* IconFieldEdt::param() const {
  QOR_ASSERT(isValid());
  return param_;
}
// The text stays in the descriptor; nothing in IconField carries it over into the field's own
// value.
void IconFieldEdt::setValue(const String& text) {
  QOR_ASSERT(isValid());
  value_ = text;
}
String& IconFieldEdt::value(String& out) const {
  QOR_ASSERT(isValid());
  out = value_;
  return out;
}

void IconFieldEdt::printTo(std::ostream& out) const {
  out << "IconFieldEdt [\n";
  out << "\tlabel = " << nameOrNull(label_) << "\n";
  out << "\tparam = ";
  if (param_)
    out << param_;
  else
    out << "NULL";
  out << "\n";
  out << "\tvalue = " << value_.chars() << "\n";
  out << "\tkind = " << kind_ << "\n";
  out << "]\n";
}

// A byte copy holds a byte copy of the text, which must become an object of its own.
void IconFieldEdt::resetCopy() {
  Object::resetCopy();
  const String text(value_);
  // Placement new runs no destructor on the copied bytes, because they still describe the
  // original's text. The local copy has to be taken first, as this line overwrites what it was
  // read from.
  new (&value_) String(text);
}

void IconFieldEdt::storer(std::ostream&) const { illegalStreamStorer(); }
void IconFieldEdt::storer(int*) const { illegalBinaryStorer(); }

// ---- DocGenData

DocGenData::DocGenData() : name_(nullptr), addMode_(InvalidDocData) {}

// A document role needs both a name and a mode of 1 or 2. An empty name passes here, but the
// renderings treat it as not documented.
DocGenData::DocGenData(const char* name, int addMode) : name_(name), addMode_(addMode) {
  QOR_ASSERT(name_ != 0);
  QOR_ASSERT(isValid());
}

DocGenData& DocGenData::operator=(const DocGenData& other) {
  name_ = other.name_;
  addMode_ = other.addMode_;
  return *this;
}

DocGenData::DocGenData(std::istream& in, DocGenData& where) : Object(in, where) { illegalStreamConstructor(); }
DocGenData::DocGenData(int* fd, DocGenData& where) : Object(fd, where) { illegalBinaryConstructor(); }

// Modes outside 0 to 2 trip an assertion; 0 is the undocumented default and answers false, which
// the renderings and operator+= take as their signal to do nothing.
int DocGenData::isValid() const {
  QOR_ASSERT(addMode_ >= InvalidDocData);
  QOR_ASSERT(addMode_ <= ForceUnique);
  return addMode_ != InvalidDocData;
}

int DocGenData::addMode() const {
  QOR_ASSERT(isValid());
  return addMode_;
}

void DocGenData::printTo(std::ostream& out) const {
  out << "DocGenData [\n";
  out << "\tname = " << nameOrNull(name_);
  out << "\taddMode = " << addMode_ << "\n";
  out << "]\n";
}

void DocGenData::storer(std::ostream&) const { illegalStreamStorer(); }
void DocGenData::storer(int*) const { illegalBinaryStorer(); }

// ---- defaults and factories

namespace {
// Made during static initialisation, destroyed once at exit.
const IconFieldEdt theDefaultFieldEdt;
const DocGenData theDefaultDocGenData;
}  // namespace

// C++ leaves the order of static initialisation between source files open, so a static object in
// another file must not count on these defaults being constructed yet.
const IconFieldEdt& defaultFieldEdt() { return theDefaultFieldEdt; }
const DocGenData& defaultDocGenData() { return theDefaultDocGenData; }

IconFieldEdt makeFieldEdt12(const char* label, int flag) { return IconFieldEdt(label, flag ? 2 : 1); }
IconFieldEdt makeFieldEdt34(const char* label, void* param, int flag) {
  return IconFieldEdt(label, flag ? 4 : 3, param);
}
IconFieldEdt makeFieldEdt56(const char* label, int flag) { return IconFieldEdt(label, flag ? 6 : 5); }
IconFieldEdt makeFieldEdt7(const char* label, void* param) { return IconFieldEdt(label, 7, param); }
IconFieldEdt makeFieldEdt8(const char* label, void* param) { return IconFieldEdt(label, 8, param); }
// The flag works the other way round from the factories above: set gives the lower kind, 9, and
// clear gives 10.
IconFieldEdt makeFieldEdt910(const char* label, void* param, int flag) {
  return IconFieldEdt(label, flag ? 9 : IconFieldEdt::ComboBoxFldEdt, param);
}

// ---- IconField

IconField::IconField(Object* value, const char* category, uint32_t flags, const IconFieldEdt& editor,
                     const DocGenData& docData)
    : category_(category), value_(value), flags_(flags), docData_(docData), editor_(editor) {}

// The default document data is invalid, so a name value stays out of sections and paragraphs
// unless its docData() is changed later.
IconField::IconField(CategoryFn category, const char* name)
    : IconField(nullptr, nullptr, NameValue | Owned, defaultFieldEdt(), defaultDocGenData()) {
  QOR_ASSERT(name != 0);
  QOR_ASSERT(category != 0);
  category_ = categoryText(category);
  value_ = new Symbol(name);
}

// The field does not own value: flags start at 0, so the destructor leaves the object alone and it
// must outlive the field.
IconField::IconField(Object* value, CategoryFn category, const IconFieldEdt& editor, const DocGenData& docData)
    : IconField(nullptr, nullptr, 0, editor, docData) {
  QOR_ASSERT(value != 0);
  QOR_ASSERT(validObject(value));
  QOR_ASSERT(category != 0);
  QOR_ASSERT(validObject(&editor));
  QOR_ASSERT(validObject(&docData));
  // One valid descriptor is enough: a field may be documented without being editable, or the
  // reverse. The constructors without document data make no such demand.
  QOR_ASSERT(editor.isValid() || docData.isValid());
  category_ = categoryText(category);
  value_ = value;
}

IconField::IconField(Object* value, CategoryFn category, const IconFieldEdt& editor)
    : IconField(nullptr, nullptr, 0, editor, defaultDocGenData()) {
  QOR_ASSERT(value != 0);
  QOR_ASSERT(validObject(value));
  QOR_ASSERT(category != 0);
  QOR_ASSERT(validObject(&editor));
  category_ = categoryText(category);
  value_ = value;
  // The test guards label(), which asserts a valid descriptor. An editor labelled "Author" gives
  // document data named "Author" with mode 2; an invalid one leaves the field undocumented.
  if (editor.isValid()) docData_ = DocGenData(editor.label(), DocGenData::ForceUnique);
}

IconField::IconField(Object* value, CategoryFn category)
    : IconField(nullptr, nullptr, 0, defaultFieldEdt(), defaultDocGenData()) {
  QOR_ASSERT(value != 0);
  QOR_ASSERT(validObject(value));
  QOR_ASSERT(category != 0);
  category_ = categoryText(category);
  value_ = value;
}

IconField::IconField(const IconField& other)
    : Object(other),
      category_(other.category_),
      value_(other.value_),
      flags_(other.flags_),
      docData_(other.docData_),
      editor_(other.editor_) {
  // The initialisers have already copied other's pointer and flags. Without this step an owned
  // value would have two owners and be deleted twice.
  if (isOwned()) value_ = isNameValue() ? new Symbol(*static_cast<Symbol*>(other.value_)) : other.value_->deepCopy();
}

IconField::IconField(std::istream& in, IconField& where)
    : Object(in, where), category_(nullptr), value_(nullptr), flags_(0) {
  illegalMethod("fileConstructor");
}

// With flags at 0 the destructor deletes nothing, so the shell can be destroyed although its value
// is null. category() and value() assert on it.
IconField::IconField(int* fd, IconField& where) : Object(fd, where), category_(nullptr), value_(nullptr), flags_(0) {}

IconField::~IconField() {
  if (isOwned()) {
    QOR_ASSERT(value_ != 0);
    delete value_;
  }
}

const char* IconField::category() const {
  QOR_ASSERT(category_ != 0);
  return category_;
}

// The result for a node is not cached, so it can differ between calls as the node changes. With
// resolve 0 the stored pointer comes back, which IconMetaData uses to find a field by the identity
// of its value.
Object* IconField::value(int resolve) const {
  QOR_ASSERT(value_ != 0);
  if (resolve && isNode(value_)) return static_cast<IconNode*>(value_)->getIconFieldValue(category_);
  return value_;
}

int IconField::isNodeValue() const { return isNode(value_); }

IconFieldEdt& IconField::editor() {
  QOR_ASSERT(validObject(&editor_));
  return editor_;
}

DocGenData& IconField::docData() {
  QOR_ASSERT(validObject(&docData_));
  return docData_;
}

// The contents of the values play no part, and node values are compared by the class of the node,
// without resolving. The class must match exactly; a subclass is not equal.
int IconField::isEqual(const Object& other) const {
  if (!other.isKindOf(class_IconField)) return 0;
  const IconField& field = static_cast<const IconField&>(other);
  return std::strcmp(category(), field.category()) == 0 && value_->isA() == field.value_->isA();
}

// The old value dies first, so value must not be that same owned object, and any copy of it has to
// be made before the call. Only the Owned bit changes: flags 3 (NameValue and Owned) become 1 when
// owned is 0.
void IconField::takeValue(Object* value, int owned) {
  if (isOwned()) delete value_;
  value_ = value;
  flags_ = owned ? (flags_ | Owned) : (flags_ & ~static_cast<uint32_t>(Owned));
}

void IconField::assignValue(const IconField& rhs) {
  QOR_ASSERT(strcmp(category_, rhs.category_) == 0);
  QOR_ASSERT(value_ != 0);
  QOR_ASSERT(rhs.value_ != 0);
  // Two nodes may be of different classes because nothing is assigned between them; any other pair
  // must have the very same class, as deepAssign is about to write one into the other.
  QOR_ASSERT_TEXT((isNode(value_) && isNode(rhs.value_)) || value_->isA() == rhs.value_->isA(),
                  "value_->isKindOf( class_IconNode ) && rhs.value_->isKindOf( class_IconNode ) || "
                  "value_->isA() == rhs.value_->isA()");
  // Assigning in place keeps the object's address, so for a shared value its owner sees the new
  // content too.
  if (!isNode(value_)) value_->deepAssign(*rhs.value_);
}

IconField& IconField::operator+=(const IconField& rhs) {
  QOR_ASSERT(strcmp(category_, rhs.category_) == 0);
  QOR_ASSERT(value_ != 0);
  QOR_ASSERT(rhs.value_ != 0);
  // Names, undocumented fields and reserved categories keep their value whatever rhs holds.
  if (isNameValue() || !docData_.isValid() || isReservedCategory()) return *this;
  const Object* mine = value(1);
  const Object* theirs = rhs.value(1);
  // isMemberOf asks for exactly String, so lists, paragraphs and other classes are never merged.
  if (!mine->isMemberOf(class_String) || !theirs->isMemberOf(class_String)) return *this;
  // Text already present wins; only an empty string is replaced. What is then taken is rhs's
  // stored value and not the resolved text, so a node on that side is shared as a node and goes on
  // being resolved at each use.
  if (static_cast<const String*>(mine)->length() != 0) return *this;
  // rhs keeps what it owns; this field then owns a copy of its own.
  if (rhs.isOwned())
    takeValue(rhs.value_->deepCopy(), 1);
  else
    takeValue(rhs.value_, 0);
  return *this;
}

void IconField::appendText(const String& text) {
  if (text.length() == 0) return;
  QOR_ASSERT(value_ != 0);
  String& value = *QOR_CAST(String, value_);
  switch (docData_.addMode()) {
    // "a" followed by "b" becomes "a\nb"; no newline is put in front when the value is still
    // empty.
    case DocGenData::AllowDuplicates:
      if (value.length() > 0) value += "\n";
      value += text;
      break;
    case DocGenData::ForceUnique:
      if (value.length() == 0) {
        value = text;
      } else if ((value + "\n").indexOf(text + "\n") < 0) {
        value += "\n";
        value += text;
      }
      break;
    default:
      QOR_ASSERT(0);
  }
}

// Works on the stored list and never resolves a node. The list receives the same element objects,
// not copies of them.
void IconField::appendElements(Collection& elements) {
  if (elements.size() == 0) return;
  QOR_ASSERT(value_ != 0);
  OrderedCltn& list = *QOR_CAST(OrderedCltn, value_);
  const int mode = docData_.addMode();
  QOR_ASSERT(mode == DocGenData::AllowDuplicates || mode == DocGenData::ForceUnique);
  // A snapshot of the elements: the argument may be the value itself.
  const std::unique_ptr<Collection> snapshot(elements.asCollection(class_OrderedCltn));
  const OrderedCltn& added = *static_cast<OrderedCltn*>(snapshot.get());
  for (unsigned i = 0; i < added.size(); ++i) {
    Object* element = added.atIndex(static_cast<int>(i));
    // The search runs against the growing list, so under ForceUnique a duplicate within the
    // argument is dropped as well. When the argument is the value itself, AllowDuplicates turns
    // two elements into four and then stops, thanks to the snapshot.
    if (mode == DocGenData::AllowDuplicates || list.find(*element) == nil) list.add(element);
  }
}

// operator+= leaves these categories alone, so an empty one is not filled. The whole text must
// match: "SECTION_MERGE" is not reserved.
int IconField::isReservedCategory() const {
  static const char* const kReserved[] = {"ID", "SECTION", "SUBSECTION", "FORMAT", "IS_TITLE", "SECTIONS"};
  for (const char* reserved : kReserved)
    if (std::strcmp(category(), reserved) == 0) return 1;
  return 0;
}

// A string counts as inline only while it has no newline; an empty string therefore does too.
int IconField::isInlineValue() const {
  const Object* v = value(1);
  if (v->isMemberOf(class_String)) return static_cast<const String*>(v)->indexOf(String("\n")) < 0;
  return v->isKindOf(class_TextElement);
}

Section* IconField::makeSection() const {
  // An undocumented field answers null before its value is looked at, so a value of a class the
  // branches below don't know does no harm here.
  if (!docData_.isValid() || docData_.name() == nullptr || docData_.name()[0] == '\0') return nullptr;
  const String name = translate(String(docData_.name()));
  Object* v = value(1);
  if (v->isMemberOf(class_String)) {
    const String& text = *static_cast<String*>(v);
    if (text.length() == 0) return nullptr;
    // Text of several lines needs paragraphs under a heading, which makeCommentSection builds; a
    // single line fits into the title.
    if (text.indexOf(String("\n")) >= 0) return makeCommentSection();
    WeakSection* section = new WeakSection(String(""), 0);
    section->title().addPlainText(name, TextElement::Strong);
    section->setTitle(new PlainText(String(": ") + text, TextElement::Plain), String(""));
    return section;
  }
  if (v->isMemberOf(class_OrderedCltn)) {
    // Every element has to be a String, as the cast below requires. An empty list answers null, so
    // callers get no heading without content.
    const OrderedCltn sorted = sortedCopy(v);
    if (sorted.size() == 0) return nullptr;
    Section* section = new Section(name, 0);
    TextList* list = section->newTextList();
    for (unsigned i = 0; i < sorted.size(); ++i) {
      const String& element = *QOR_CAST(String, sorted.atIndex(static_cast<int>(i)));
      list->newItem();
      list->newTextParagraph()->addPlainText(element, TextElement::Code);
    }
    return section;
  }
  if (v->isKindOf(class_Paragraph)) {
    Section* section = new Section(name, 0);
    section->addParagraph(static_cast<Paragraph*>(v));
    return section;
  }
  QOR_ASSERT_TEXT(0, "Invalid type for icon field value");
  return nullptr;
}

// Appends to what paragraphs already holds. An undocumented field or an empty value adds nothing,
// not even a heading.
void IconField::addParagraphsTo(OrderedCltn& paragraphs) const {
  if (!docData_.isValid() || docData_.name() == nullptr || docData_.name()[0] == '\0') return;
  const String name(docData_.name());
  Object* v = value(1);
  if (v->isMemberOf(class_String)) {
    const String& text = *static_cast<String*>(v);
    if (text.length() == 0) return;
    // One line shares a paragraph with its name: "Author" and "x" give "Author: x", with only the
    // name strong.
    if (text.indexOf(String("\n")) < 0) {
      paragraphs.add(headedParagraph(name, String(": ") + text));
      return;
    }
    // The name gets a paragraph of its own, followed by one for each paragraph of the text.
    paragraphs.add(headedParagraph(name, String("")));
    for (const String& paragraph : paragraphTexts(text)) {
      TextParagraph* p = newValueParagraph();
      p->addPlainText(paragraph, TextElement::Plain);
      paragraphs.add(p);
    }
    return;
  }
  if (v->isMemberOf(class_OrderedCltn)) {
    // Each element becomes a paragraph of its own: "b" and "a" under "Files" give "Files", " - a"
    // and " - b".
    const OrderedCltn sorted = sortedCopy(v);
    if (sorted.size() == 0) return;
    paragraphs.add(headedParagraph(name, String("")));
    for (unsigned i = 0; i < sorted.size(); ++i) {
      const String& element = *QOR_CAST(String, sorted.atIndex(static_cast<int>(i)));
      TextParagraph* p = newValueParagraph();
      p->addPlainText(String(" - ") + element, TextElement::Plain);
      paragraphs.add(p);
    }
    return;
  }
  if (v->isKindOf(class_Paragraph)) {
    paragraphs.add(v);
    return;
  }
  QOR_ASSERT_TEXT(0, "Invalid type for icon field value");
}

// Takes one-line text as well and puts it into a paragraph instead of the title. Unlike
// makeSection it has no branch for lists, so a list value ends at the assertion.
Section* IconField::makeCommentSection() const {
  if (!docData_.isValid() || docData_.name() == nullptr || docData_.name()[0] == '\0') return nullptr;
  const String name(docData_.name());
  Object* v = value(1);
  if (v->isMemberOf(class_String)) {
    const String& text = *static_cast<String*>(v);
    if (text.length() == 0) return nullptr;
    WeakSection* section = new WeakSection(name, 0);
    for (const String& paragraph : paragraphTexts(text))
      section->newTextParagraph()->addPlainText(paragraph, TextElement::Plain);
    return section;
  }
  if (v->isKindOf(class_Paragraph)) {
    Section* section = new Section(name, 0);
    section->addParagraph(static_cast<Paragraph*>(v));
    return section;
  }
  QOR_ASSERT_TEXT(0, "Invalid type for icon comment field value");
  return nullptr;
}

// Null checks are needed because a field from the binary reader has neither value nor category.
// The stored value is printed, so a node appears as itself.
void IconField::printTo(std::ostream& out) const {
  out << "IconField [\n";
  out << "\tvalue class = " << (value_ ? value_->className() : "NULL") << "\n";
  out << "\tvalue = ";
  if (value_)
    out << *value_;
  else
    out << "NULL";
  out << "\n";
  out << "\tcategory = " << nameOrNull(category_) << "\n";
  out << "\teditor = " << editor_ << "\n";
  out << "\tdocData = " << docData_ << "\n";
  out << "\tflags = " << flags_ << "\n";
  out << "]\n";
}

// A byte copy: the embedded descriptors become objects of their own, and an owned value is copied
// so the two fields never delete one object twice.
void IconField::resetCopy() {
  Object::resetCopy();
  // The copies are taken while the bytes can still be read; placement new then builds over them
  // without destroying what belongs to the original.
  const IconFieldEdt editor(editor_);
  const DocGenData docData(docData_);
  new (&editor_) IconFieldEdt(editor);
  new (&docData_) DocGenData(docData);
  if (isOwned()) value_ = isNameValue() ? new Symbol(*static_cast<Symbol*>(value_)) : value_->deepCopy();
}

// Afterwards the field owns its value even if it used to share one, except for a node, which stays
// shared because it stands for a diagram element and not for content.
void IconField::deepenCopy() {
  Object::deepenCopy();
  if (isNode(value_)) return;
  const Object* resolved = value(1);
  // A list is copied as a list only, so its elements remain shared with the original; other values
  // are copied in depth.
  Object* copy = resolved->isKindOf(class_OrderedCltn) ? resolved->copyShallow() : resolved->deepCopy();
  // For an owned value this deletes the copy that resetCopy made, so the new copy must exist
  // before this line.
  takeValue(copy, 1);
}

void IconField::storer(std::ostream& out) const {
  Object::storer(out);
  illegalMethod("storer");
}

// Writes the base part only; category, value and descriptors are left out, which matches the empty
// shell the binary reader builds.
void IconField::storer(int* fd) const { Object::storer(fd); }
