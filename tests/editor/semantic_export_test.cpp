// The document export of a diagram: merging the nodes' metadata, arranging it under the title
// entry, the picture, the file names of each format, and what a failure leaves on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "docgen/bookmark.h"
#include "docgen/document.h"
#include "docgen/section.h"
#include "docgen/textpara.h"
#include "docgen/weaksect.h"
#include "editor/iconarc.h"
#include "editor/iconmdat.h"
#include "editor/semantic.h"
#include "editor_support.h"
#include "fake_host.h"
#include "tests/zun/temp_dir.h"
#include "zun/error.h"
#include "zun/fileutil.h"

using namespace editortest;

namespace {

// Spelled as functions so that they convert to CategoryFn and can stand in a Field list beside ID
// or SECTION. The second one's text is "TITLE", without the underscore of its name.
const char* SUBSECTION() { return "SUBSECTION"; }
const char* TITLE_() { return "TITLE"; }

struct Field {
  CategoryFn category;
  const char* text;
};

// A diagram "plant.edt" in a fresh directory, whose nodes carry metadata built from text fields.
struct Diagram {
  TempDir dir;
  // It has to be a container that never moves its elements: entries keep the address of each text,
  // and growing a deque at its end leaves those addresses valid, where a vector would move the
  // Strings away. Declared before the host, the texts are also destroyed after it.
  std::deque<String> texts;  // the field values, which the metadata does not own
  FakeHost host;
  Semantic* rules;

  // Takes ownership of the rules, which must come from new. The host gets both a bare name and a
  // full path: documents are expected under a relative name such as plant_edt.html, pictures under
  // the directory of the full path.
  explicit Diagram(Semantic* r) : rules(r) {
    host.file = "plant.edt";
    host.fullFile = dir.path() + "/plant.edt";
    rules->setEditor(&host);
  }
  // Runs before the members are destroyed, so the rules go while the host they point to still
  // exists.
  ~Diagram() { delete rules; }
  Diagram(const Diagram&) = delete;
  Diagram& operator=(const Diagram&) = delete;

  IconNode* node(const char* name) {
    IconNode* n = new IconNode();
    n->setName(String(name));
    host.iconCltn()->add(n);
    return n;
  }
  // An entry of the node: a class (none when empty) and text fields.
  IconMetaData* entry(IconNode* n, const char* cls, std::initializer_list<Field> fields) {
    // The entry is hung on the node first and filled afterwards; the pointer returned is for
    // adding more fields, as title() does with IS_TITLE.
    IconMetaData* md = new IconMetaData();
    n->metaData().add(md);
    for (const Field& f : fields) {
      texts.emplace_back(f.text);
      md->addField(&texts.back(), f.category, defaultFieldEdt());
    }
    // An empty class adds no CLASS field at all, which differs from a field with empty text.
    if (*cls) md->addField(CLASS, cls);
    return md;
  }
  IconMetaData* title(const char* nodeName = "0", const char* id = "Plant") {
    IconMetaData* md = entry(node(nodeName), "System", {{ID, id}, {COMMENT, "The plant and its controller."}});
    md->addField(IS_TITLE, "yes");
    return md;
  }
  std::string path(const char* name) const { return dir.path() + "/" + name; }
};

// Sees every entry that is placed, in order: its ID, and whether it carries a note and a format.
class WatchingRules : public Semantic {
 public:
  std::vector<std::string> placed;
  // Records before handing on to the real placement, so the list shows the order in which entries
  // arrive and what they carry by then. An entry a1 with a merged note and a lent format is
  // recorded as "a1+note+Latex". The ID is mandatory here, the other two are optional.
  Section* sectionFor(Section* section, IconMetaData* data) override {
    std::string seen = QOR_CAST(String, data->requiredFieldValue("ID"))->chars();
    if (data->includes("NOTE")) seen += "+note";
    if (data->includes("FORMAT")) seen += "+" + std::string(QOR_CAST(Symbol, data->field("FORMAT")->value(1))->chars());
    placed.push_back(seen);
    return Semantic::sectionFor(section, data);
  }
};

// The cast is unchecked, so it may only be given members of a subsection list.
std::string titleOf(Object* section) { return static_cast<Section*>(section)->title().text().chars(); }

std::vector<std::string> subsectionTitles(const Section& s) {
  std::vector<std::string> titles;
  for (unsigned i = 0; i < s.subsections().size(); ++i) titles.push_back(titleOf(s.subsections().atIndex(i)));
  return titles;
}

Section* sub(const Section& s, unsigned i) { return static_cast<Section*>(s.subsections().atIndex(static_cast<int>(i))); }

}  // namespace

TEST(DocumentExport, EntriesAreMergedSortedAndPlacedBySectionAndClass) {
  WatchingRules* rules = new WatchingRules();
  Diagram d(rules);
  IconMetaData* title = d.title();
  // Only the title entry has a format; the "+Latex" expected on each placed entry below can come
  // from nowhere else.
  title->addField(&d.texts.emplace_back("Latex"), FORMAT, defaultFieldEdt());
  // Added ahead of a1 on purpose: the expected order a1, b2 then shows sorting, not the order of
  // the nodes.
  d.entry(d.node("1"), "State", {{ID, "b2"}, {SECTION, "States"}});
  IconMetaData* a1 = d.entry(d.node("2"), "State", {{ID, "a1"}, {SECTION, "States"}});
  // Without a SECTION the entry goes under a section named by its class, "Channel".
  d.entry(d.node("3"), "Channel", {{ID, "c3"}});
  d.entry(d.node("4"), "State", {{ID, "d4"}, {SECTION, "States"}, {SUBSECTION, "Final"}});
  // A second node titled like a1 joins a1's entry; an untitled entry joins its node's first one.
  d.entry(d.node("5"), "State", {{TITLE_, "a1"}, {ID, "a1"}, {NOTE, "seen twice"}});
  IconNode* split = d.node("6");
  d.entry(split, "State", {{ID, "e5"}, {SECTION, "States"}});
  d.entry(split, "", {{NOTE, "second part"}});
  // Alone, an untitled entry is dropped; links are never documented.
  d.entry(d.node("7"), "", {{NOTE, "nobody's"}});
  IconArc* link = new IconArc();
  link->setName(String("8"));
  d.host.iconCltn()->add(link);
  // The fields are as complete as those of c3, so it is being a link that keeps zz out of the
  // document.
  d.entry(link, "Link", {{ID, "zz"}});

  // The document built belongs to the caller.
  std::unique_ptr<Section> doc(rules->buildDocument(NewDocument::PlainTextFormat));
  EXPECT_EQ((std::vector<std::string>{"a1+note+Latex", "b2+Latex", "c3+Latex", "d4+Latex", "e5+note+Latex"}),
            rules->placed);
  // Sections stand in the order their first entries are placed: a1 opens States, c3 opens Channel,
  // and the picture's section closes the document.
  EXPECT_EQ((std::vector<std::string>{"States", "Channel", "Graphic"}), subsectionTitles(*doc));
  const Section& states = *sub(*doc, 0);
  // Entries naming no subsection share an untitled weak section. d4 opens "Final" after a1 and b2
  // are placed, yet e5, placed later, still joins the untitled one.
  ASSERT_EQ((std::vector<std::string>{"", "Final"}), subsectionTitles(states));
  EXPECT_TRUE(sub(states, 0)->isMemberOf(class_WeakSection));
  EXPECT_EQ((std::vector<std::string>{"a1", "b2", "e5"}), subsectionTitles(*sub(states, 0)));
  EXPECT_EQ((std::vector<std::string>{"d4"}), subsectionTitles(*sub(states, 1)));
  EXPECT_EQ((std::vector<std::string>{"c3"}), subsectionTitles(*sub(*sub(*doc, 1), 0)));

  // The nodes' own metadata is as it was: no merged note, no lent format.
  EXPECT_FALSE(a1->includes("NOTE"));
  EXPECT_FALSE(a1->includes("FORMAT"));

  const Section& graphic = *sub(*doc, 2);
  ASSERT_EQ(1u, graphic.paragraphs().size());
  const TextParagraph& picture = *static_cast<TextParagraph*>(graphic.paragraphs().atIndex(0));
  EXPECT_EQ(TextParagraph::Center, picture.align());
  EXPECT_EQ(std::vector<std::string>{d.path("plant_edt.ps") + " 18x18"}, d.host.pictures);
  EXPECT_NE(std::string::npos, html(picture).find("SRC=\"plant_edt.ps\"")) << html(picture);
}

TEST(DocumentExport, TheTitleEntryIsTheFilesNameWhenTheRulesHaveNoneAndIsNeverTwo) {
  {
    // No entry is marked as title here, so the document has to take its title from the host's file
    // name.
    Diagram d(new Semantic());
    d.entry(d.node("9"), "State", {{ID, "s"}});
    ASSERT_EQ(nullptr, d.rules->createDocument(NewDocument::Html));
    const std::string text = TempDir::read("plant_edt.html");
    EXPECT_NE(text.find("<TITLE>plant.edt\n</TITLE>"), std::string::npos) << text;
    EXPECT_NE(text.find(">s<"), std::string::npos) << text;
  }
  Diagram d(new Semantic());
  d.title("t1", "P1");
  d.title("t2", "P2");
  // The delete only matters if nothing is raised: the document would then be freed and the
  // expectation fail on an empty message.
  EXPECT_TRUE(mentions(raisedBy([&] { delete d.rules->buildDocument(0); }), "titleMetaData == (IconMetaData *)nil"));
}

TEST(DocumentExport, EachFormatWritesItsPictureThenItsDocument) {
  // Whether the document was there when its picture was written.
  struct OrderRules : Semantic {
    std::vector<bool> documentFirst;
    String& writePicture(String& extension, int format, const String& baseName) override {
      String file;
      // The name is asked for by format, so files left by earlier rounds do not count: in the
      // LaTeX round plant_edt.html exists, but plant_edt.tex is what is looked for.
      documentFileName(file, format);
      documentFirst.push_back(fileAccess(file, 0));
      return Semantic::writePicture(extension, format, baseName);
    }
  };
  // Kept under its own type to read documentFirst later; the Diagram deletes it.
  OrderRules* rules = new OrderRules();
  Diagram d(rules);
  d.title();
  d.entry(d.node("1"), "State", {{ID, "s1"}});
  const struct {
    int format;
    const char* document;
    const char* picture;
    const char* shows;  // LaTeX leaves the first chapter to the user's title page
  } cases[] = {{NewDocument::Html, "plant_edt.html", "plant_edt.gif 60x40", "SRC=\"plant_edt.gif\""},
               {NewDocument::Latex, "plant_edt.tex", "plant_edt.ps 18x18", "\\chapter{Graphic}"},
               {NewDocument::PlainTextFormat, "plant_edt.txt", "plant_edt.ps 18x18", "s1"},
               {NewDocument::Rtf, "plant_edt.rtf", "plant_edt.gif 100x75", "INCLUDEPICTURE \"plant_edt.gif\""}};
  for (const auto& c : cases) {
    // The host collects pictures over all exports, so each round starts from an empty list.
    d.host.pictures.clear();
    EXPECT_EQ(nullptr, rules->createDocument(c.format)) << c.document;
    EXPECT_EQ(std::vector<std::string>{d.path(c.picture)}, d.host.pictures);
    const std::string text = TempDir::read(c.document);
    EXPECT_NE(std::string::npos, text.find(c.shows)) << text;
    EXPECT_EQ(std::string::npos, text.find(d.dir.path())) << "the picture is named without its directory";
  }
  // Four entries for four formats also show that each export writes its picture once.
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), rules->documentFirst);

  // Viewing shows the plain text document as it is, line by line.
  const char* refusal = rules->menuCommand(String("View   Document (ASCII)"));
  ASSERT_EQ(nullptr, refusal) << refusal;
  ASSERT_EQ(1u, d.host.children.size());
  EXPECT_EQ("TextShower", d.host.children[0].editorClass);
  EXPECT_EQ("ASCII Document: plant_edt.txt", d.host.children[0].title);
  EXPECT_NE(std::string::npos, d.host.children[0].contents.find("s1\r\n"));
  // With the file gone the command refuses, which shows that viewing reads the exported text and
  // does not build it anew.
  removeFile(String("plant_edt.txt"));
  EXPECT_STREQ("Cannot open file plant_edt.txt", rules->menuCommand(String("View   Document (ASCII)")));
}

TEST(DocumentExport, RtfTitleCarriesAnInvisibleBookmarkOfItsText) {
  Section document(String("Plant"), 0);
  // No editor is set: adding the bookmark works from the document alone.
  Semantic rules;
  // For HTML the title keeps its single text element; the RTF call that follows adds the second.
  rules.addTitleBookmark(&document, NewDocument::Html);
  EXPECT_EQ(1u, document.title().elements().size());
  rules.addTitleBookmark(&document, NewDocument::Rtf);
  ASSERT_EQ(2u, document.title().elements().size());
  Object* mark = document.title().elements().last();
  ASSERT_TRUE(mark->isMemberOf(class_Bookmark));
  EXPECT_TRUE(static_cast<Bookmark*>(mark)->isHidden());
  EXPECT_STREQ("Plant", static_cast<Bookmark*>(mark)->text().chars());
}

namespace {

// A section whose writing fails halfway through the document.
class BrokenSection : public Section {
 public:
  BrokenSection() : Section(String("Broken"), 0) {}
  void printHTML(Ostream& out) const override {
    // The normal output goes first, so part of the document is already written when the assertion
    // raises.
    Section::printHTML(out);
    QOR_ASSERT_TEXT(0, "the disk gave up");
  }
};

class BreakingRules : public Semantic {
 public:
  // This hook runs on the built document before it is written, so the broken section fails the
  // writing and not the building.
  void prepareDocument(Section* document, int) override { document->addSection(new BrokenSection()); }
};

}  // namespace

TEST(DocumentExport, AFailureLeavesThePreviousExportInPlace) {
  {
    // Unwritable: nothing is built or written.
    Diagram d(new Semantic());
    d.title();
    // A directory of the document's name cannot be written as a file even by root, so this case
    // holds where the permission test below is skipped.
    ASSERT_EQ(0, mkdir("plant_edt.html", 0777));
    EXPECT_STREQ("Cannot write the file plant_edt.html, check permission.", d.rules->menuCommand(String("Create Document (HTML)")));
    // The check comes before the picture; otherwise a refused export would already have replaced
    // the old one.
    EXPECT_TRUE(d.host.pictures.empty());
  }
  {
    // A failure while writing keeps the previous document, and no temporary is left behind.
    Diagram d(new BreakingRules());
    d.title();
    TempDir::write("plant_edt.html", "previous");
    // The assertion raised while printing comes back as the returned message and does not leave
    // createDocument as an exception.
    const char* message = d.rules->createDocument(NewDocument::Html);
    ASSERT_NE(nullptr, message);
    EXPECT_NE(std::string::npos, std::string(message).find("Cannot write the file plant_edt.html")) << message;
    EXPECT_EQ("previous", TempDir::read("plant_edt.html"));
    OrderedCltn names;
    listDirectory(names, String("*"));
    EXPECT_EQ(4u, names.size()) << "., .., the document and its picture only";
    // The list does not free the names it was filled with.
    names.deleteContents();
  }
  {
    // A picture that cannot be written is reported; the document is written all the same.
    Diagram d(new Semantic());
    d.title();
    d.host.failPictures = 1;
    // Null means success: the lost picture reaches the user only as a warning through the host,
    // and the document still refers to the picture's file.
    EXPECT_EQ(nullptr, d.rules->createDocument(NewDocument::Html));
    ASSERT_EQ(1u, d.host.messages.size());
    EXPECT_EQ("warning: The picture " + d.path("plant_edt.gif") + " was not written:\ndisk full", d.host.messages[0]);
    EXPECT_NE(std::string::npos, TempDir::read("plant_edt.html").find("plant_edt.gif"));
  }
}

TEST(DocumentExportPermissions, AReadOnlyDocumentIsNeitherBuiltNorTouched) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes every permission test";
  Diagram d(new Semantic());
  d.title();
  TempDir::write("plant_edt.html", "previous");
  // The directory itself stays writable, so replacing the file by renaming another over it would
  // succeed. The refusal must therefore come from checking the file's own permission first.
  ASSERT_EQ(0, chmod("plant_edt.html", 0444));
  EXPECT_STREQ("Cannot write the file plant_edt.html, check permission.", d.rules->createDocument(NewDocument::Html));
  EXPECT_TRUE(d.host.pictures.empty());
  EXPECT_EQ("previous", TempDir::read("plant_edt.html"));
}
