// Section: building, lookup, sorted insertion, and the heading and body of each format.
#include "docgen/section.h"

#include <new>
#include <ostream>

#include "docgen/index.h"
#include "docgen/textelem.h"
#include "docgen/textlist.h"
#include "zun/dictionary.h"
#include "zun/iterator.h"

// Builds a tree of titled sections, searches it and writes it out with headings chosen by depth.
// Two links are kept in step: the parent's list owns a child, and the child's parent link lets it
// climb for its level, number and document. The adding methods set the parent link before they
// touch the list, so a node must leave one tree before it enters another. Printing runs from the
// title through the paragraphs to the subsections, and a section's level is worked out by
// climbing, not stored. Inline text goes into the last paragraph, so one has to be added first.
QOR_DEFINE_CLASS(Section, TextStructure, 1, QOR_READERS(Section), nullptr)

Section::Section(const String& title, int font)
    : title_(TextParagraph::Justified, 1), name_(title), link_("") {
  title_.setParent(this);
  // An empty title adds no element, so the title paragraph starts out with nothing in it.
  if (title.length() > 0) title_.addPlainText(title, font);
}

Section::Section(const String& title, const String& name, int font)
    : title_(TextParagraph::Justified, 1), name_(name), link_(name) {
  title_.setParent(this);
  if (title.length() > 0) title_.addPlainText(title, font);
}

Section::Section(Section& source)
    : TextStructure(source), title_(source.title_), name_(source.name_), link_(source.link_) {
  // A copied node has no parent, so the new title must be tied to this section before its elements
  // can climb for a name or level.
  title_.setParent(this);
  takeChildren(source);
}

Section::Section(std::istream& in, Section& where) : TextStructure(in, where) {}
Section::Section(int* fd, Section& where) : TextStructure(fd, where) {}

Section::~Section() {
  paragraphs_.deleteContents();
  subsections_.deleteContents();
}

Section& Section::operator=(Section& source) {
  // Without this test takeChildren would append to the list it is walking, and the loop would
  // never reach the end.
  if (&source == this) return *this;
  TextStructure::operator=(source);
  // Assignment leaves parent links alone, so the title still points to this section and needs no
  // setParent.
  title_ = source.title_;
  name_ = source.name_;
  link_ = source.link_;
  takeChildren(source);
  return *this;
}

void Section::takeChildren(Section& source) {
  for (OrderedCltn* list : {&subsections_, &paragraphs_}) {
    OrderedCltn& from = list == &subsections_ ? source.subsections_ : source.paragraphs_;
    for (unsigned i = 0; i < from.size(); ++i) {
      StructuredText* child = static_cast<StructuredText*>(from.atIndex(static_cast<int>(i)));
      // setParent refuses to replace one parent by another, so the old link is cleared before the
      // new one is set.
      child->setParent(nullptr);
      child->setParent(this);
      list->add(child);
    }
    // Emptied without deleting: the children now belong to this section, and the source's
    // destructor must not find them.
    from.empty();
  }
}

Section* Section::subsection(unsigned i) const {
  return static_cast<Section*>(subsections_.atIndex(static_cast<int>(i)));
}

Paragraph* Section::paragraph(unsigned i) const {
  return static_cast<Paragraph*>(paragraphs_.atIndex(static_cast<int>(i)));
}

int Section::isEqual(const Object& other) const {
  if (other.isKindOf(class_Section)) return name_.isEqual(static_cast<const Section&>(other).name_);
  if (other.isKindOf(class_String)) return name_.isEqual(other);
  return 0;
}

// The result is brought down to -1, 0 or 1, whatever size of difference the String comparison
// gives.
int Section::compare(const Object& other) const {
  if (!other.isKindOf(class_Section)) {
    QOR_ASSERT(0);
    return 0;
  }
  const int c = name_.compare(static_cast<const Section&>(other).name_);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Climbs until the levels match: a section at level 3 asked for level 2 passes the question to its
// parent. A level deeper than its own is matched by no ancestor here, so the climb ends at
// queryParent's assertion.
String Section::nameAtLevel(int level) const {
  return level == sectionLevel() ? name_ : queryParent().nameAtLevel(level);
}

String Section::linkAtLevel(int level) const {
  return level == sectionLevel() ? link_ : queryParent().linkAtLevel(level);
}

// Without a parent the level is 1, its subsections are at 2, and so on. Counted on each call, so
// moving a section changes the level of the whole subtree at once.
int Section::sectionLevel() const {
  if (parent() == nullptr) return 1;
  return QOR_CAST(Section, parent())->sectionLevel() + 1;
}

// Nothing here answers the question itself: the climb needs an override further up, and a section
// without parent fails the assertion.
NewDocument* Section::document() {
  QOR_ASSERT_TEXT(parent() != nullptr, "parent != 0");
  return QOR_CAST(Section, parent())->document();
}

Paragraph* Section::lastParagraph() const { return QOR_CAST(Paragraph, paragraphs_.last()); }

// The number follows the current order and is never stored, so inserting or removing a section
// renumbers those behind it. The third subsection of the root's first subsection gives ".0.2".
String Section::sectionNumber() const {
  if (parent() == nullptr) return String("");
  const Section* up = QOR_CAST(Section, parent());
  unsigned position = 0;
  while (position < up->subsections_.size() && up->subsection(position) != this) ++position;
  return up->sectionNumber() + "." + formatToString("%u", position);
}

// The element is appended to the title, not put in place of what is there; an empty name keeps the
// old name and link.
void Section::setTitle(TextElement* element, const String& name) {
  title_.add(element);
  if (name.length() > 0) {
    name_ = name;
    link_ = name;
  }
}

PlainText* Section::addPlainText(const String& text, int font) { return lastParagraph()->addPlainText(text, font); }
HyperLink* Section::addHyperLink(const String& text, const String& url, int font) {
  return lastParagraph()->addHyperLink(text, url, font);
}
InlineImage* Section::addInlineImage(const String& source, const String& alt) {
  return lastParagraph()->addInlineImage(source, alt);
}
Bookmark* Section::addBookmark(const String& text, int font) { return lastParagraph()->addBookmark(text, font); }

void Section::getIndexMarkers(Collection& markers) {
  title_.getIndexMarkers(markers);
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->getIndexMarkers(markers);
  for (unsigned i = 0; i < subsections_.size(); ++i) subsection(i)->getIndexMarkers(markers);
}

// The section owns the paragraph from here on and deletes it in its destructor.
Paragraph* Section::addParagraph(Paragraph* para) {
  QOR_ASSERT(para != 0);
  para->setParent(this);
  paragraphs_.add(para);
  return para;
}

TextParagraph* Section::newTextParagraph(TextParagraph* para) {
  if (para == nullptr) para = new TextParagraph(TextParagraph::Justified, 0);
  addParagraph(para);
  return para;
}

TextList* Section::newTextList(TextList* list) {
  if (list == nullptr) list = new TextList(TextList::Unordered);
  addParagraph(list);
  return list;
}

// The list is copied before it is emptied. Clearing the parent links lets the paragraphs enter
// another section, and the caller now owns them.
OrderedCltn Section::removeParagraphs() {
  OrderedCltn taken(paragraphs_);
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->setParent(nullptr);
  paragraphs_.empty();
  return taken;
}

// Adds behind the paragraphs already present. Those given must have no parent, as removeParagraphs
// leaves them.
void Section::setParagraphs(const Collection& paragraphs) {
  Iterator it(paragraphs);
  while (Object* ob = it.next()) addParagraph(QOR_CAST(Paragraph, ob));
}

Section* Section::addSection(Section* section) {
  if (section == nullptr) section = new Section;
  section->setParent(this);
  subsections_.add(section);
  return section;
}

void Section::addSectionFirst(Section* section) {
  QOR_ASSERT(section != 0);
  section->setParent(this);
  subsections_.addFirst(section);
}

void Section::insertSection(int index, Section* section) {
  QOR_ASSERT(section != 0);
  // Stands outside the try block: a failure here means the section already has a parent, and the
  // handler must not cut that link.
  section->setParent(this);
  try {
    subsections_.addAtIndex(index, section);
  } catch (...) {
    // A refused index leaves the section outside the tree, as it came.
    section->setParent(nullptr);
    throw;
  }
}

// Ownership passes to the caller, and with the parent link cleared the section can be added
// elsewhere.
Section* Section::removeSection(int index) {
  Section* section = QOR_CAST(Section, subsections_.removeAtIndex(index));
  section->setParent(nullptr);
  return section;
}

int Section::addSectionSorted(Section* section) {
  QOR_ASSERT(section != 0);
  section->setParent(this);
  // From the end: a list filled only this way keeps equal names in the order they came.
  int at = static_cast<int>(subsections_.size()) - 1;
  // With A, C, C in the list, a new C stops at index 2, goes in at 3 and answers 1; a B passes
  // both Cs, stops at A, goes in at 1 and answers 0. In an empty list, or before all others, at
  // ends as -1 and the section goes in at 0.
  int equal = 0;
  for (; at >= 0; --at) {
    const int c = subsection(static_cast<unsigned>(at))->compare(*section);
    if (c <= 0) {
      equal = c == 0;
      break;
    }
  }
  subsections_.addAtIndex(at + 1, section);
  return equal;
}

// Looks at direct subsections only and answers the first of that name, or null.
Section* Section::findSection(const String& name) const {
  for (unsigned i = 0; i < subsections_.size(); ++i)
    if (subsection(i)->name_.isEqual(name)) return subsection(i);
  return nullptr;
}

Section* Section::findSection(const String& name, const String& subName) const {
  Section* found = findSection(name);
  return found ? found->findSection(subName) : nullptr;
}

// A section made here has the name as its title and an empty link.
Section* Section::findOrAddSection(const String& name, int font) {
  Section* found = findSection(name);
  return found ? found : addSection(new Section(name, font));
}

// Flattens the tree: A with a subsection A1, followed by B, gives the paragraphs A, A1, B. The
// elements are duplicated because the outline owns its paragraphs and the originals stay in their
// titles.
void Section::collectTitles(Section& outline) const {
  for (unsigned i = 0; i < subsections_.size(); ++i) {
    const Section* sub = subsection(i);
    const TextParagraph& title = sub->title_;
    TextParagraph* copy = new TextParagraph(title.align(), title.noBreak());
    for (unsigned k = 0; k < title.elements().size(); ++k)
      copy->add(static_cast<TextElement*>(title.elements().atIndex(static_cast<int>(k)))->duplicate());
    outline.addParagraph(copy);
    sub->collectTitles(outline);
  }
}

Section* Section::addOutlineSection(const String& title) {
  Section* outline = new Section(title, 0);
  // Collected before the outline joins the subsections, or it would list its own title. The copies
  // are a snapshot: titles changed later do not show in it.
  collectTitles(*outline);
  return addSection(outline);
}

void Section::indexesByName(Dictionary& indexes) const {
  for (unsigned i = 0; i < subsections_.size(); ++i) {
    const Section* sub = subsection(i);
    // The exact class is asked for, so sections of a class derived from Index are passed over as
    // well.
    if (!sub->isMemberOf(class_Index)) continue;
    QOR_ASSERT_TEXT(!indexes.includesKey(sub->name_), "assoc == nil");
    indexes.addAssoc(new String(sub->name_), subsection(i));
  }
}

void Section::printChildrenASCII(Ostream& out, const String& indent) const {
  std::ostream& os = out.stream();
  for (unsigned i = 0; i < paragraphs_.size(); ++i) {
    paragraph(i)->printASCII(out, indent);
    endLine(os);
  }
  for (unsigned i = 0; i < subsections_.size(); ++i) {
    subsection(i)->printASCII(out, indent);
    endLine(os);
  }
}

void Section::printChildrenHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  for (unsigned i = 0; i < paragraphs_.size(); ++i) {
    os << "<P>";
    endLine(os);
    paragraph(i)->printHTML(out);
  }
  endLine(os);
  for (unsigned i = 0; i < subsections_.size(); ++i) subsection(i)->printHTML(out);
}

void Section::printChildrenLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->printLatex(out);
  endLine(os);
  for (unsigned i = 0; i < subsections_.size(); ++i) subsection(i)->printLatex(out);
  endLine(os);
}

// The caller's indent is ignored, since the level alone sets the indentation. Level 3 uses index
// 2: two blanks before the title, a tab before the body. The assertions keep the index within the
// six entries.
void Section::printASCII(Ostream& out, const String&) const {
  const int level = sectionLevel();
  QOR_ASSERT_TEXT(level >= 1, "sectionLevel >= 1");
  QOR_ASSERT_TEXT(level <= 6, "sectionLevel <= 6");
  static const char* const kTitleIndent[] = {"", "", "  ", "\t", "\t\t", "\t\t\t"};
  static const char* const kBodyIndent[] = {"  ", "  ", "\t", "\t\t", "\t\t\t", "\t\t\t\t"};
  title_.printASCII(out, String(kTitleIndent[level - 1]));
  endLine(out.stream());
  printChildrenASCII(out, String(kBodyIndent[level - 1]));
}

void Section::printHTML(Ostream& out) const {
  const int level = sectionLevel();
  QOR_ASSERT_TEXT(level >= 1, "sectionLevel >= 1");
  // HTML has heading elements H1 to H6 only.
  QOR_ASSERT_TEXT(level <= 6, "sectionLevel <= 6");
  std::ostream& os = out.stream();
  endLine(os);
  os << "<H" << level << ">";
  title_.printHTML(out);
  os << "</H" << level << ">";
  endLine(os);
  printChildrenHTML(out);
}

void Section::printLatex(Ostream& out) const {
  const int level = sectionLevel();
  QOR_ASSERT_TEXT(level >= 1, "sectionLevel >= 1");
  std::ostream& os = out.stream();
  // Deeper levels have no sectioning command: the title runs as it is.
  static const char* const kCommand[] = {"\\chapter{", "\\section{", "\\subsection{", "\\subsubsection{"};
  // A chapter starts on a fresh page, and the page counter is set back to 1 after the break so
  // that the new page carries the number.
  if (level == 1) {
    os << "\\cleardoublepage";
    endLine(os);
    os << "\\setcounter{page}{1}";
    endLine(os);
  }
  if (level <= 4) os << kCommand[level - 1];
  title_.printLatex(out);
  // Must test the same limit as the opening above, or the braces would not balance.
  if (level <= 4) {
    os << "}";
    endLine(os);
  }
  printChildrenLatex(out);
}

void Section::printRTF(Ostream& out, int) const {
  const int level = sectionLevel();
  QOR_ASSERT_TEXT(level >= 0, "sectionLevel >= 0");
  QOR_ASSERT_TEXT(level <= 6, "sectionLevel <= 6");
  std::ostream& os = out.stream();
  // Heading styles s1 to s3 of the document's style sheet; the AUTONUMLGL field numbers the
  // heading, and its stored result is a placeholder the word processor recomputes.
  switch (level) {
    // Level 0 can come only from an override of sectionLevel.
    case 0:
      os << "\\pard\\plain \\s1\\sb240\\sa360\\keepn\\outlinelevel0 \\b\\f1\\fs28\\kerning28 "
            "{\\field{\\*\\fldinst { AUTONUMLGL \\\\e }}"
            "{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31}}{ ";
      break;
    case 1:
      os << "\\pard\\plain \\s2\\sb240\\sa60\\keepn\\outlinelevel1 \\b\\i\\f1 "
            "{\\field{\\*\\fldinst { AUTONUMLGL \\\\e }}"
            "{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31\\'2e\\'31}}{ ";
      break;
    case 2:
    case 3:
      os << "\\pard\\plain \\s3\\sb240\\sa60\\keepn\\outlinelevel2 \\f1 "
            "{\\field{\\*\\fldinst {\\b  AUTONUMLGL \\\\e }}"
            "{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31\\'2e\\'32\\'2e\\'31}}{\\b  ";
      break;
    // Looks like the heading style above but has no number field.
    case 4:
      os << "\\pard\\plain \\s3\\sb240\\sa60\\keepn\\outlinelevel2 \\f1 {\\b ";
      break;
    case 5:
      os << "\\pard\\plain \\b\\fs20 {";
      break;
    default:
      os << "{";
  }
  // Each case has opened the RTF paragraph and left one group open, hence the 1 for inlined; the
  // brace after \par closes that group.
  title_.printRTF(out, 1);
  os << "\\par}";
  endLine(os);
  for (unsigned i = 0; i < paragraphs_.size(); ++i) paragraph(i)->printRTF(out, 0);
  endLine(os);
  for (unsigned i = 0; i < subsections_.size(); ++i) {
    const Section* sub = subsection(i);
    // For a contents section followed by two plain ones, the break is written before the first
    // plain one only. The test on i keeps i - 1 from wrapping around at 0.
    if (i > 0 && subsection(i - 1)->ownsRtfSection() && !sub->ownsRtfSection()) os << "\\sect ";
    sub->printRTF(out, 0);
  }
}

// The byte copy's members are the original's and unregistered: made anew in place, they are
// registered live, and the copy owns copies of the title elements, paragraphs and subsections.
void Section::resetCopy() {
  TextStructure::resetCopy();
  // Everything needed is read into locals first, because the constructions below overwrite the
  // members it comes from.
  const String name(name_);
  const String link(link_);
  const int align = title_.align();
  const int noBreak = title_.noBreak();
  const OrderedCltn titleElements(title_.elements());
  const OrderedCltn subsections(subsections_);
  const OrderedCltn paragraphs(paragraphs_);
  // The old values are not destroyed first: their storage still belongs to the original.
  new (&title_) TextParagraph(align, noBreak);
  new (&name_) String(name);
  new (&link_) String(link);
  new (&subsections_) OrderedCltn;
  new (&paragraphs_) OrderedCltn;
  title_.setParent(this);
  for (unsigned i = 0; i < titleElements.size(); ++i)
    title_.add(static_cast<TextElement*>(titleElements.atIndex(static_cast<int>(i)))->duplicate());
  // A deep copy has had its parent cleared by resetCopy, so addSection can set this section as the
  // new one.
  for (unsigned i = 0; i < subsections.size(); ++i)
    addSection(QOR_CAST(Section, subsections.atIndex(static_cast<int>(i))->deepCopy()));
  for (unsigned i = 0; i < paragraphs.size(); ++i)
    addParagraph(QOR_CAST(Paragraph, paragraphs.atIndex(static_cast<int>(i))->deepCopy()));
}
