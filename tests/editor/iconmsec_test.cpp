// Metadata rendered as a document section: the heading with its link and index markers, comments
// in plain text and in the LaTeX subset, field subsections with their comments, the relationships
// of a node's links, and alternative field lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docgen/forcesec.h"
#include "docgen/hyperlnk.h"
#include "docgen/idxmarkr.h"
#include "docgen/section.h"
#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor_support.h"
#include "zun/symbol.h"

using namespace editortest;

namespace {

// Category names in the form addField takes them: a function passed uncalled, as ID and CLASS are.
// BARE_COMMENT yields "_COMMENT", the suffix with nothing in front of it, which isCommentCategory
// does not count as a comment on another field.
const char* CLASSNAME() { return "CLASSNAME"; }
const char* NO_COMMENT_PROLOG() { return "NO_COMMENT_PROLOG"; }
const char* NOTE_COMMENT() { return "NOTE_COMMENT"; }
const char* BARE_COMMENT() { return "_COMMENT"; }
const char* COMMENT_() { return "COMMENT"; }
const char* SECTIONS() { return "SECTIONS"; }

// The label heads the subsection made from a field, followed by the value: a NOTE field holding "a
// note" comes out under the title "Note: a note".
const DocGenData noteData("Note", DocGenData::AllowDuplicates);
const DocGenData commentData("Description", DocGenData::AllowDuplicates);

// An entry of an icon with its identifier and class.
struct Entry {
  // Declared ahead of md because md is given the address of this string. Members are destroyed in
  // reverse order, so the string outlives the metadata that refers to it.
  String id;
  IconMetaData md;
  explicit Entry(const char* identifier, const char* cls = "State") : id(identifier) {
    md.addField(&id, ID, defaultFieldEdt());
    md.addField(CLASS, cls);
  }
};

std::string titleText(const Section& s) { return s.title().text().chars(); }

// Puts each paragraph in its own brackets, so that a wrong split shows as well as a wrong text:
// "[one\n][two\n]" is two paragraphs. The cast is unchecked, so the collection may hold nothing
// but TextParagraph objects; a TextList, as found under "Relationships", must not be passed here.
std::string paragraphTexts(const OrderedCltn& paragraphs) {
  std::string all;
  for (unsigned i = 0; i < paragraphs.size(); ++i)
    all += "[" + std::string(static_cast<TextParagraph*>(paragraphs.atIndex(static_cast<int>(i)))->text().chars()) + "]";
  return all;
}

// Lists the titles of the direct subsections in their stored order. It does not descend, so a
// nested subsection would not appear in the result.
std::string subsectionNames(const Section& s) {
  std::string all;
  for (unsigned i = 0; i < s.subsections().size(); ++i)
    all += "[" + std::string(static_cast<Section*>(s.subsections().atIndex(static_cast<int>(i)))->title().text().chars()) + "]";
  return all;
}

}  // namespace

TEST(MetaDataSection, IdAndClassOnly) {
  Entry e("S1");
  // The caller owns the section that makeSection builds, hence the unique_ptr. The exception is an
  // entry with a SECTIONS field, where the answer is the section that was supplied.
  std::unique_ptr<Section> s(e.md.makeSection());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sectionLevel(), 4);
  EXPECT_EQ(titleText(*s), "S1");
  EXPECT_STREQ(s->name().chars(), "S1");
  const OrderedCltn& title = s->title().elements();
  ASSERT_EQ(title.size(), 4u);
  // The title holds three invisible index markers and then the visible text, so the text is at
  // index 3 and the size is 4. The order is fixed here, and the link test relies on it when it
  // takes the last element as the visible one.
  const char* const indexes[] = {"classes", "identifiersHTML", "identifiersTex"};
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(static_cast<IndexMarker*>(title.atIndex(i))->indexName().chars(), indexes[i]);
  EXPECT_EQ(static_cast<TextElement*>(title.atIndex(3))->font(), TextElement::Strong);
  EXPECT_EQ(s->paragraphs().size(), 0u);
  EXPECT_EQ(s->subsections().size(), 0u);

  String marker("");
  // With ALLOW_EMPTY present, an entry that has nothing beyond its identifier and class gives no
  // section at all, so callers have to expect a null result.
  e.md.addField(&marker, ALLOW_EMPTY, defaultFieldEdt());
  EXPECT_EQ(e.md.makeSection(), nullptr);

  Entry unnamed("");
  std::unique_ptr<Section> byClass(unnamed.md.makeSection());
  EXPECT_EQ(titleText(*byClass), "State");
}

TEST(MetaDataSection, TitleLinksToTheFilesPage) {
  // The link is the file path with whatever follows its last dot replaced by "html", so
  // "doc/state.txt" becomes "doc/state.html". A path that ends in "/" or "." names a directory,
  // and the class file supplies the page: "doc/." with "Cls.txt" gives "doc/./Cls.html". Without a
  // class file the same path is treated like any other and becomes "doc/.html".
  const struct {
    const char* file;
    const char* classFile;
    const char* url;
  } cases[] = {
      {"doc/state.txt", nullptr, "doc/state.html"},
      {"doc/.", "Cls.txt", "doc/./Cls.html"},
      {"doc/", "Cls.txt", "doc/Cls.html"},
      {".", "Cls.txt", "./Cls.html"},
      {"doc/.", nullptr, "doc/.html"},
  };
  for (const auto& c : cases) {
    Entry e("S1");
    String file(c.file), classFile(c.classFile ? c.classFile : "");
    e.md.addField(&file, FILE_, defaultFieldEdt());
    // The field is added only when the case names a class file, because a missing CLASSNAME is
    // what the first and last cases are about.
    if (c.classFile) e.md.addField(&classFile, CLASSNAME, defaultFieldEdt());
    std::unique_ptr<Section> s(e.md.makeSection());
    const TextElement* last = static_cast<TextElement*>(s->title().elements().last());
    // Stops the test on a mismatch, since the cast to HyperLink on the next line is valid only for
    // an object of that class.
    ASSERT_TRUE(last->isMemberOf(class_HyperLink)) << c.file;
    EXPECT_STREQ(static_cast<const HyperLink*>(last)->url().chars(), c.url) << c.file;
  }
}

TEST(MetaDataSection, CommentsByFormat) {
  // A blank line splits a plain comment: "one\n\ntwo" makes two paragraphs, each closed with a
  // line end even where the comment had none. A LaTeX comment that fails to parse gives no
  // paragraph; its source is written to the error stream between two rules, and the section is
  // still made.
  const struct {
    const char* format;  // nullptr: no FORMAT field
    const char* comment;
    const char* paragraphs;
    // The complete text expected on the error stream, compared for equality, so a case that should
    // be quiet also fails on stray output.
    const char* errors;
  } cases[] = {
      {nullptr, "one\n\ntwo", "[one\n][two\n]", ""},
      {nullptr, "  \n", "[  \n]", ""},
      {"", "one", "[one\n]", ""},
      {"ASCII", "  \n\n ", "", ""},
      {"Latex", "a \\~{} b", "[a ~ b\n]", ""},
      {"Latex", "\\unknown{x}", "", "Error parsing Latex!\n\n-----\n\\unknown{x}\n=====\n"},
  };
  for (const auto& c : cases) {
    Entry e("S1");
    String comment(c.comment), format(c.format ? c.format : "");
    e.md.addField(&comment, COMMENT_, defaultFieldEdt(), commentData);
    if (c.format) e.md.addField(&format, FORMAT, defaultFieldEdt());
    // Created anew for each case and before makeSection runs, so that it holds the messages of
    // this one comment.
    ErrorStreamCapture err;
    std::unique_ptr<Section> s(e.md.makeSection());
    EXPECT_EQ(paragraphTexts(s->paragraphs()), c.paragraphs) << c.comment;
    EXPECT_EQ(err.text(), c.errors) << c.comment;
  }
  // A format the table does not list raises an error, unlike a LaTeX comment that fails to parse,
  // which is merely reported while the section is still returned.
  Entry other("S1");
  String comment("x"), format("Word");
  other.md.addField(&comment, COMMENT_, defaultFieldEdt(), commentData);
  other.md.addField(&format, FORMAT, defaultFieldEdt());
  EXPECT_TRUE(mentions(raisedBy([&] { other.md.makeSection(); }), "0"));
}

TEST(MetaDataSection, TitleEntries) {
  Entry e("Doc");
  e.md.addField(IS_TITLE, "yes");
  // A title entry without a comment is complained about on the error stream but still gives a
  // section, and that section is not a ForcedSection.
  ErrorStreamCapture err;
  std::unique_ptr<Section> s(e.md.makeSection());
  EXPECT_EQ(err.text(), "No comment for title icon!\n");
  EXPECT_FALSE(s->isKindOf(class_ForcedSection));
  // A prepared section is filled instead of a new one.
  Entry filled("Doc");
  // This section lives on the stack and makeSection answers its address. The result below is
  // therefore only compared and never put into a unique_ptr, which would try to delete it.
  Section prepared(String(""), 0);
  filled.md.addField(IS_TITLE, "yes");
  filled.md.addField(&prepared, SECTIONS, defaultFieldEdt());
  ErrorStreamCapture quiet;
  EXPECT_EQ(filled.md.makeSection(), &prepared);
  EXPECT_EQ(titleText(prepared), "Doc");
}

// NO_COMMENT_PROLOG moves the entry's comment out of the section's own paragraphs into a
// subsection headed by the label of its field, "Description". Without that field, as in
// CommentsByFormat, the same comment stands directly in the section.
TEST(MetaDataSection, FieldSubsectionsAndTheirComments) {
  Entry e("S1");
  String note("a note"), noteComment("about the note"), bare("bare value"), text("comment"), prolog("");
  e.md.addField(&text, COMMENT_, defaultFieldEdt(), commentData);
  e.md.addField(&prolog, NO_COMMENT_PROLOG, defaultFieldEdt());
  e.md.addField(&note, NOTE, defaultFieldEdt(), noteData);
  // The category is NOTE plus the suffix, so this text becomes the body of the NOTE subsection. It
  // gets no subsection of its own, and its label "Note comment" appears in no title.
  e.md.addField(&noteComment, NOTE_COMMENT, defaultFieldEdt(), DocGenData("Note comment", DocGenData::AllowDuplicates));
  // With nothing before the suffix there is no field to attach the text to, so it is rendered as
  // an ordinary field with its own subsection, "Bare: bare value".
  e.md.addField(&bare, BARE_COMMENT, defaultFieldEdt(), DocGenData("Bare", DocGenData::AllowDuplicates));
  std::unique_ptr<Section> s(e.md.makeSection());
  EXPECT_EQ(s->paragraphs().size(), 0u);
  EXPECT_EQ(subsectionNames(*s), "[Description][Note: a note][Bare: bare value]");
  const Section& description = *static_cast<Section*>(s->subsections().atIndex(0));
  EXPECT_EQ(paragraphTexts(description.paragraphs()), "[comment\n]");
  const Section& noteSection = *static_cast<Section*>(s->subsections().atIndex(1));
  EXPECT_EQ(paragraphTexts(noteSection.paragraphs()), "[about the note\n]");
}

TEST(MetaDataSection, AlternativesAddTheirFields) {
  Entry e("S1");
  String secondary("2"), note("second note");
  IconMetaData other;
  other.addField(&secondary, SECONDARY_ID, defaultFieldEdt());
  other.addField(&note, NOTE, defaultFieldEdt(), noteData);
  // The merged list stays an alternative: its fields are not added to the entry's own, whose count
  // remains 2 (identifier and class). makeSection still renders the alternative's note, while
  // SECONDARY_ID produces no subsection.
  e.md.merge(other);
  std::unique_ptr<Section> s(e.md.makeSection());
  EXPECT_EQ(subsectionNames(*s), "[Note: second note]");
  EXPECT_EQ(e.md.size(), 2u);
}

TEST(MetaDataSection, IsCommentCategory) {
  EXPECT_TRUE(IconMetaData::isCommentCategory(String("NOTE_COMMENT")));
  EXPECT_FALSE(IconMetaData::isCommentCategory(String("_COMMENT")));
  EXPECT_FALSE(IconMetaData::isCommentCategory(String("NOTE")));
}

// A node's own metadata with two entering links and one leaving link, in the four formats.
class NodeSection : public testing::Test {
 protected:
  // Builds nodes A to D, the letter being 'A' plus the index, and makes A the node under test. B
  // and C link to A, and A links to D, so A has two entering links and one leaving link.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      nodes_.push_back(new IconNode);
      ids_.push_back(new String(std::string(1, static_cast<char>('A' + i)).c_str()));
      metaOf(*nodes_.back()).addField(ids_.back(), ID, defaultFieldEdt());
    }
    metaOf(node()).addField(CLASS, "State");
    node().comment() = "The node.";
    link(1, 0);
    link(2, 0);
    link(0, 3);
  }
  // The nodes drop their links before the arcs are deleted, so that no node is destroyed while it
  // still lists a dead arc. The identifier strings go last because the nodes' metadata was given
  // their addresses.
  void TearDown() override {
    for (IconNode* n : nodes_) n->removeAllLinks();
    for (IconArc* l : links_) delete l;
    for (IconNode* n : nodes_) delete n;
    for (String* s : ids_) delete s;
  }
  // A new node carries exactly one metadata record, already holding its comment and link fields.
  // The identifier and class are added to that record.
  static IconMetaData& metaOf(IconNode& n) { return *static_cast<IconMetaData*>(n.metaData().first()); }
  IconNode& node() { return *nodes_[0]; }
  // A link has to be entered on both sides: the arc knows its two nodes, the source lists it among
  // its to-links and the target among its from-links. After link(1, 0) the section of A shows
  // "Link from B".
  void link(int from, int to) {
    IconArc* l = new IconArc;
    l->setFromIcon(nodes_[from]);
    l->setToIcon(nodes_[to]);
    nodes_[from]->addToLink(l);
    nodes_[to]->addFromLink(l);
    links_.push_back(l);
  }

  std::vector<IconNode*> nodes_;
  std::vector<IconArc*> links_;
  std::vector<String*> ids_;
};

// The two entering links and the one leaving link make three items in a single list. Their order
// is pinned by the texts in FourFormats. A node without links gets no "Relationships" subsection,
// although its link fields are present.
TEST_F(NodeSection, RelationshipsListEnteringLinksFirst) {
  std::unique_ptr<Section> s(metaOf(node()).makeSection());
  ASSERT_EQ(s->subsections().size(), 1u);
  const Section& relationships = *static_cast<Section*>(s->subsections().first());
  EXPECT_EQ(titleText(relationships), "Relationships");
  const TextList& list = *static_cast<TextList*>(relationships.paragraphs().first());
  ASSERT_EQ(list.items().size(), 3u);
  IconNode lonely;
  String id("L");
  metaOf(lonely).addField(&id, ID, defaultFieldEdt());
  metaOf(lonely).addField(CLASS, "State");
  std::unique_ptr<Section> none(metaOf(lonely).makeSection());
  EXPECT_EQ(none->subsections().size(), 0u);
}

TEST_F(NodeSection, FourFormats) {
  String file("doc/a.txt"), note("kept");
  metaOf(node()).addField(&file, FILE_, defaultFieldEdt());
  metaOf(node()).addField(&note, NOTE, defaultFieldEdt(), noteData);
  // The node's section is placed in a level 0 document so that each printer has to deal with
  // nesting.
  std::unique_ptr<Section> doc(new Section(String("Doc"), 0));
  doc->addSection(metaOf(node()).makeSection());
  // Indentation follows the real nesting, not the section level: A has level 4 but stands one tab
  // in, directly under "Doc", and its relationships stand two tabs in.
  EXPECT_EQ(ascii(*doc),
            "Doc\n\n\tA\n\n\t\tThe node.\n\n\n\t\tNote\t\t: kept\n\n\n\t\tRelationships\n\n\t\t\tLink from B\n"
            "\t\t\tLink from C\n\t\t\tLink to D\n\n\n\n");
  // The only one of the four outputs that contains the link to the file's page. Of the index
  // markers just the named anchor shows. The heading tag does follow the section level, H4 for A
  // and H5 below it, while the note field is a bold line without a heading.
  EXPECT_EQ(html(*doc),
            "\n<H1>Doc</H1>\n\n\n<H4><A NAME=\"A\"></A><A HREF=\"doc/a.html\"><STRONG>A</STRONG></A></H4>\n<P>\n"
            "The node.\n\n<P><B><STRONG>Note</STRONG>: kept</B>\n\n\n<H5>Relationships</H5>\n<P>\n\n<UL>\n <LI>\n"
            "Link from B<P>\n\n </LI>\n <LI>\nLink from C<P>\n\n </LI>\n <LI>\nLink to D<P>\n\n </LI>\n</UL>\n\n");
  // Level 4 becomes a subsubsection, and the identifier's index entry is printed inside its
  // heading. "Relationships" lies one level deeper and is printed as a plain line above the list.
  EXPECT_EQ(latex(*doc),
            "\\cleardoublepage\n\\setcounter{page}{1}\n\\chapter{Doc}\n\n\\subsubsection{\\index{A}{\\bf A}}\n"
            "The node.\n\n\n\n\\null\\par\\noindent {\\bf {\\bf Note}: kept}\n\n\n\n"
            "Relationships\\begin{itemize}\n \\item \nLink from B\n\n\n\n\n \\item \nLink from C\n\n\n\n\n"
            " \\item \nLink to D\n\n\n\n\n\\end{itemize}\n\n\n\n\n");
  // Heading styles go by nesting here, s2 for "Doc" and s3 for A. The index entry is hidden text
  // in the heading, and each list item repeats the whole bullet definition.
  EXPECT_EQ(rtf(*doc),
            "\\pard\\plain \\s2\\sb240\\sa60\\keepn\\outlinelevel1 \\b\\i\\f1 {\\field{\\*\\fldinst { AUTONUMLGL \\\\e }}{\\fldrslt \\hich\\af1\\dbch\\af0\\loch\\f1 \\'31\\'2e\\'31}}{ Doc\\par}\n"
            "\n\\pard\\plain \\s3\\sb240\\sa60\\keepn\\outlinelevel2 \\f1 {\\b {\\b0\\v {\\xe A}}{\\b A}\\par}\n"
            "\\pard\\plain \\qj\\fs20 {The node. \n\\par}\n\n\\pard\\plain \\b\\fs20 {{\\b Note}: kept\\par}\n"
            "\\pard\\plain \\b\\fs20 {Relationships\\par}\n"
            "\\pard \\fi-283\\li567{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang{\\pntxtb \\'b7}}\\ls2\\plain \\qj\\fs20 {Link from B\\par}\n"
            "\\pard\\li567\\plain \\qj\\fs20 {\\par}\n"
            "\\pard \\fi-283\\li567{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang{\\pntxtb \\'b7}}\\ls2\\plain \\qj\\fs20 {Link from C\\par}\n"
            "\\pard\\li567\\plain \\qj\\fs20 {\\par}\n"
            "\\pard \\fi-283\\li567{\\*\\pn \\pnlvlblt\\ilvl0\\ls2\\pnrnot0\\pnf3\\pnstart1\\pnindent360\\pnhang{\\pntxtb \\'b7}}\\ls2\\plain \\qj\\fs20 {Link to D\\par}\n"
            "\\pard\\li567\\plain \\qj\\fs20 {\\par}\n\n");
}
