// IconMetaData rendered into a document section: the heading with its index entries and link, the
// comment in plain text or in the LaTeX subset, one subsection per documented field, and the
// "Relationships" list of the links that enter and leave the icon.
#include <cstring>
#include <iostream>
#include <memory>

#include "docgen/forcesec.h"
#include "docgen/hyperlnk.h"
#include "docgen/idxmarkr.h"
#include "docgen/listitem.h"
#include "docgen/plaintxt.h"
#include "docgen/section.h"
#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor/latex.h"
#include "zun/fileutil.h"
#include "zun/filestream.h"
#include "zun/language.h"
#include "zun/symbol.h"

namespace {

// Categories that are read by the heading, the comment or the document export, never shown as
// fields of their own.
const char* const kNotRenderedAsFields[] = {"ID",       "COMMENT",  "FROMLINKS", "TOLINKS",
                                            "SECTION",  "SUBSECTION", "FORMAT",  "IS_TITLE",
                                            "SECTIONS", "TITLE",    "ALLOW_EMPTY"};
// Fields of a link that its paragraphs leave out: shown already, or only marking the link.
const char* const kNotInLinkParagraphs[] = {"TITLE",        "ID",          "CLASS",     "HAS_LABELS",
                                            "MULTIPLICITY", "FROMCOMMENT", "TOCOMMENT", "COMMENT"};

// The array length is deduced from the argument, so entries can be added to a category list
// without keeping a count in step. The match is on the whole text and is case-sensitive.
template <size_t N>
bool isOneOf(const char* category, const char* const (&list)[N]) {
  for (const char* entry : list)
    if (std::strcmp(category, entry) == 0) return true;
  return false;
}

// Null means that the category is absent, which lets the caller pick its own default.
const String* stringValue(const IconMetaData& md, const char* category) {
  const IconField* f = md.field(category);
  return f ? QOR_CAST(String, f->value(1)) : nullptr;
}

// "FORMAT" as text: a String or a Symbol's name, empty for anything else.
String formatText(Object* value) {
  if (value->isKindOf(class_String)) return *static_cast<String*>(value);
  if (value->isKindOf(class_Symbol)) return String(static_cast<Symbol*>(value)->chars());
  return String("");
}

// A file name that names a directory: ".", or a path whose last part is "." or empty.
bool namesDirectory(const String& file) {
  const String base = baseName(file);
  return file == "." || base == "." || (base.length() == 0 && dirName(file).length() > 0);
}

// The comment text as the LaTeX parser takes it: escaped tildes parked, "\noindent" (with the
// line break before it) turned into a forced line break, doubled line breaks halved.
String preparedLatex(const String& comment) {
  String text(comment);
  text.replaceAll(String("\\~{}"), String("??TILDA!!"));
  while (text.indexOf(String("\n\\noindent")) >= 0) text.replaceAll(String("\n\\noindent"), String("\\noindent"));
  // The loop above has to run first: "a", two line breaks and "\noindent" lose one break per pass,
  // so no break is left in front of the double backslash that is put in here.
  text.replaceAll(String("\\noindent"), String("\\\\\n"));
  // A comment that already had a double backslash right before "\noindent" now holds four
  // backslashes in a row, which would force two breaks; they are cut to two.
  text.replaceAll(String("\\\\\\\\"), String("\\\\"));
  return text;
}

// The paragraphs leave the source before the target gets them, because callers destroy the
// temporary comment section right afterwards.
void moveParagraphs(Section* from, Section* to) {
  const OrderedCltn paragraphs = from->removeParagraphs();
  to->setParagraphs(paragraphs);
}

}  // namespace

int IconMetaData::isCommentCategory(const String& category) {
  static const unsigned kSuffixLength = 8;  // "_COMMENT"
  // The strict length test rejects "_COMMENT" itself and keeps the pointer from starting before
  // the text. "FROM_COMMENT" has 12 characters and is compared from offset 4, so it matches;
  // "FROMCOMMENT" has no underscore and does not.
  return category.length() > kSuffixLength &&
         std::strcmp(category.chars() + category.length() - kSuffixLength, "_COMMENT") == 0;
}

// "ID" and "CLASS" must be present; the other categories read here are optional. While the
// alternative lists are rendered, fields_ is swapped out, so the metadata must not be used from
// elsewhere during the call.
Section* IconMetaData::makeSection() {
  const String id = *QOR_CAST(String, requiredFieldValue("ID"));
  const String className(QOR_CAST(Symbol, requiredFieldValue("CLASS"))->chars());
  const String* fileValue = stringValue(*this, "FILE");
  String file = fileValue ? *fileValue : String("");
  const String* titleValue = stringValue(*this, "TITLE");
  const String title = titleValue ? *titleValue : (id.length() > 0 ? id : className);
  // A directory cannot be linked to as a page, so the class name completes the path: "." with
  // "CLASSNAME" "Foo" becomes "./Foo". A separator is added only when the path does not end in
  // one.
  if (file.length() > 0 && namesDirectory(file)) {
    const String* classFile = stringValue(*this, "CLASSNAME");
    if (classFile && classFile->length() > 0) {
      const char last = file[file.length() - 1];
      if (last != '/' && last != '\\') file += "/";
      file += *classFile;
    }
  }
  TextElement* titleElement = file.length() == 0
                                  ? static_cast<TextElement*>(new PlainText(title, TextElement::Plain))
                                  : new HyperLink(title, removeExtension(file) + ".html", TextElement::Plain);
  // Stays 1 until a title entry, a comment, a field or a relationship gives the section something
  // to show; it is consulted only together with "ALLOW_EMPTY" at the end.
  int empty = 1;
  Section* section;
  const int isTitle = includes("IS_TITLE");
  // No section holds the title element yet, so a failure while the section is created or looked up
  // has to delete it here.
  try {
    if (!isTitle) {
      section = new ForcedSection(String(""), String(""), TextElement::Strong, 4);
      titleElement->setFont(TextElement::Strong);
    } else {
      empty = 0;
      section = includes("SECTIONS") ? QOR_CAST(Section, field("SECTIONS")->value(1)) : new Section(String(""), 0);
    }
  } catch (...) {
    delete titleElement;
    throw;
  }
  // Guards only a section created above. One taken from the "SECTIONS" field already existed in
  // the metadata and must survive a failure here.
  std::unique_ptr<Section> owned(isTitle && includes("SECTIONS") ? nullptr : section);
  section->title().add(new IndexMarker(String("classes"), id, TextElement::Plain));
  section->title().add(new IndexMarker(String("identifiersHTML"), id, title, TextElement::Plain));
  section->title().add(new IndexMarker(String("identifiersTex"), id, TextElement::Plain));
  section->setTitle(titleElement, id);

  std::unique_ptr<Section> comment(renderCommentField(String("COMMENT")));
  if (isTitle && !comment) {
    std::cerr << "No comment for title icon!\n";
    std::cerr.flush();
  }
  if (comment) {
    empty = 0;
    if (includes("NO_COMMENT_PROLOG"))
      moveParagraphs(comment.get(), section->findOrAddSection(translate(String("Description")), 0));
    else
      moveParagraphs(comment.get(), section);
  }

  renderFields(section, empty);
  // renderFields reads fields_ for everything, including "FORMAT" and the companion comments, so
  // each alternative list is put in its place and rendered as if it were the metadata's own. The
  // copy is what brings the own fields back.
  const OrderedCltn ownFields(fields_);
  try {
    for (unsigned i = 0; i < alternatives_.size(); ++i) {
      fields_.empty();
      fields_.addAll(*QOR_CAST(OrderedCltn, alternatives_.atIndex(static_cast<int>(i))));
      renderFields(section, empty);
    }
  } catch (...) {
    fields_.empty();
    fields_.addAll(ownFields);
    throw;
  }
  // Must come before the "ALLOW_EMPTY" test, which would otherwise search the last alternative
  // list.
  fields_.empty();
  fields_.addAll(ownFields);

  // The guard deletes the new section on this path. A title entry never gets here, as it cleared
  // the flag at the start.
  if (empty && includes("ALLOW_EMPTY")) return nullptr;
  owned.release();
  return section;
}

// A missing or empty "FORMAT" is settled here, because renderComment requires the field and fails
// without it.
Section* IconMetaData::renderCommentField(const String& category) {
  IconField* f = field(category.chars());
  if (f == nullptr) return nullptr;
  const IconField* format = field("FORMAT");
  if (!format || formatText(format->value(1)).length() == 0) return f->makeCommentSection();
  return renderComment(f);
}

Section* IconMetaData::renderComment(IconField* f) {
  const String& text = *QOR_CAST(String, f->value(1));
  // A blank comment yields no section, whatever its format, so callers treat it like a missing
  // one.
  if (text.strip().length() == 0) return nullptr;
  String format("ASCII");
  Object* formatValue = requiredFieldValue("FORMAT");
  if (formatValue->isKindOf(class_String) || formatValue->isKindOf(class_Symbol)) format = formatText(formatValue);
  if (format == "ASCII") return f->makeCommentSection();
  if (format == "Latex") {
    std::unique_ptr<Section> section(new Section(String(""), 0));
    // Zero means success. On a parse error the partly built section and the source text go to the
    // error stream and the comment is left out, while the rest of the document goes on.
    if (parseLatexComment(section.get(), preparedLatex(text)) == 0) return section.release();
    std::cerr << "Error parsing Latex!\n";
    Ostream err(&std::cerr);
    section->printASCII(err, String(""));
    std::cerr << "-----\n" << text.chars() << "\n=====\n";
    std::cerr.flush();
    return nullptr;
  }
  QOR_ASSERT(0);
  return nullptr;
}

void IconMetaData::renderFields(Section* section, int& empty) {
  for (unsigned i = 0; i < fields_.size(); ++i) {
    IconField* f = QOR_CAST(IconField, fields_.atIndex(static_cast<int>(i)));
    // A companion comment is skipped as a field because it is shown under its partner:
    // "AUTHOR_COMMENT" goes into the subsection of "AUTHOR".
    if (isOneOf(f->category(), kNotRenderedAsFields) || isCommentCategory(String(f->category()))) continue;
    Section* sub = f->makeSection();
    // A field without a section leaves the flag alone, and its companion comment is not shown
    // either.
    if (sub == nullptr) continue;
    empty = 0;
    section->addSection(sub);
    const String commentCategory = String(f->category()) + "_COMMENT";
    if (includes(commentCategory.chars())) {
      std::unique_ptr<Section> comment(renderCommentField(commentCategory));
      if (comment) moveParagraphs(comment.get(), sub);
    }
  }

  // Copies, because an icon node answers these categories from static lists that are refilled at
  // every call; a later lookup could otherwise change a list during the walk.
  OrderedCltn fromLinks, toLinks;
  if (IconField* f = field("FROMLINKS")) fromLinks = *QOR_CAST(OrderedCltn, f->value(1));
  if (IconField* f = field("TOLINKS")) toLinks = *QOR_CAST(OrderedCltn, f->value(1));
  std::unique_ptr<Section> relationships(new Section(translate(String("Relationships")), 0));
  TextList* list = relationships->newTextList();
  int items = 0;
  const struct {
    const OrderedCltn& links;
    const char* direction;
  } ends[] = {{fromLinks, "FROM"}, {toLinks, "TO"}};
  for (const auto& end : ends) {
    for (unsigned i = 0; i < end.links.size(); ++i) {
      OrderedCltn paragraphs;
      addLinkParagraphs(paragraphs, String(end.direction), QOR_CAST(IconArc, end.links.atIndex(static_cast<int>(i))));
      // A link with nothing to say gets no list item, so it does not count towards showing the
      // "Relationships" section.
      if (paragraphs.size() == 0) continue;
      TextListItem* item = list->newItem();
      ++items;
      for (unsigned k = 0; k < paragraphs.size(); ++k)
        item->addParagraph(QOR_CAST(Paragraph, paragraphs.atIndex(static_cast<int>(k))));
      item->newTextParagraph();
    }
  }
  if (items == 0) return;
  empty = 0;
  section->addSection(relationships.release());
}

// Heading first ("TITLE", or else "ID"), then the comment for this end, such as "FROMCOMMENT",
// then the general comment, and last the remaining fields of all the link's metadata. Nothing is
// read from this object's own fields.
void IconMetaData::addLinkParagraphs(OrderedCltn& paragraphs, const String& direction, IconArc* arc) {
  QOR_ASSERT(arc != nil);
  QOR_ASSERT_TEXT(direction == "FROM" || direction == "TO", "direction == \"FROM\" || direction == \"TO\"");
  IconField* heading = arc->field("TITLE");
  addValueParagraph(paragraphs, heading ? heading : arc->field("ID"), TextElement::Plain);
  addValueParagraph(paragraphs, arc->field((direction + "COMMENT").chars()), TextElement::Plain);
  addValueParagraph(paragraphs, arc->field("COMMENT"), TextElement::Plain);
  OrderedCltn entries;
  arc->addMetaDataTo(entries);
  for (unsigned i = 0; i < entries.size(); ++i) {
    const OrderedCltn& list = QOR_CAST(IconMetaData, entries.atIndex(static_cast<int>(i)))->fields();
    for (unsigned k = 0; k < list.size(); ++k) {
      const IconField* f = QOR_CAST(IconField, list.atIndex(static_cast<int>(k)));
      if (!isOneOf(f->category(), kNotInLinkParagraphs)) f->addParagraphsTo(paragraphs);
    }
  }
}

void IconMetaData::addValueParagraph(OrderedCltn& paragraphs, IconField* f, int font) {
  // Accepting null lets callers pass the result of a field lookup unchecked.
  if (f == nullptr) return;
  Object* value = f->value(1);
  if (value == nil) return;
  if (value->isKindOf(class_Paragraph)) {
    // The stored paragraph itself is added, not a copy.
    paragraphs.add(value);
    return;
  }
  std::unique_ptr<TextParagraph> p(new TextParagraph(TextParagraph::Justified, 0));
  if (value->isKindOf(class_String)) {
    const String text = static_cast<String*>(value)->strip();
    if (text.length() > 0) p->addPlainText(text, font);
  } else if (value->isKindOf(class_TextElement)) {
    p->add(static_cast<TextElement*>(value));
  } else if (value->isKindOf(class_OrderedCltn)) {
    const OrderedCltn& elements = *static_cast<OrderedCltn*>(value);
    for (unsigned i = 0; i < elements.size(); ++i)
      p->add(QOR_CAST(TextElement, elements.atIndex(static_cast<int>(i))));
  }
  // Blank text or an empty collection leaves the paragraph without elements; it is then deleted,
  // so renderFields can rely on the list's size to tell whether the link has content.
  if (p->elements().size() > 0) paragraphs.add(p.release());
}
