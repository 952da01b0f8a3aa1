// Icon fields: descriptors, ownership of the value across copies and merges, appending by add
// mode, and the renderings of a value into sections and paragraphs.
#include <gtest/gtest.h>

#include <memory>

#include "docgen/section.h"
#include "docgen/textpara.h"
#include "docgen/weaksect.h"
#include "editor/iconfld.h"
#include "editor_support.h"
#include "zun/integer.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

using namespace editortest;

namespace {

// Its name turns up in the expected results below, as the title label "Notes:" and as the leading
// "[Notes]" paragraph.
const DocGenData documented("Notes", DocGenData::AllowDuplicates);

// The brackets make the paragraph borders visible, including a newline that belongs to a
// paragraph's text.
std::string paragraphTexts(const OrderedCltn& paragraphs) {
  std::string all;
  for (unsigned i = 0; i < paragraphs.size(); ++i)
    all += "[" + std::string(static_cast<TextParagraph*>(paragraphs.atIndex(static_cast<int>(i)))->text().chars()) + "]";
  return all;
}

}  // namespace

TEST(IconField, NameValueIsOwnedAndCopiedDeeply) {
  std::unique_ptr<IconField> field(new IconField(NAME, "state"));
  EXPECT_EQ(field->flags(), 3u);
  // The plain text given for a name is kept as a Symbol that the field makes itself, so a copy
  // needs a Symbol of its own: equal in value but another object.
  ASSERT_TRUE(field->value(0)->isMemberOf(class_Symbol));
  std::unique_ptr<IconField> copy(new IconField(*field));
  EXPECT_NE(copy->value(0), field->value(0));
  EXPECT_TRUE(copy->value(0)->isEqual(*field->value(0)));
  EXPECT_STREQ(copy->category(), "NAME");
  EXPECT_EQ(copy->category(), field->category());  // the category text is shared
}

TEST(IconField, DeepenedFieldOwnsItsCopyAndCopiesOfItOwnTheirs) {
  String note("kept");
  // A field built on a caller's object only refers to it, so the caller must keep it alive. The
  // deep copy duplicates the value and becomes its owner.
  IconField field(&note, NOTE, defaultFieldEdt(), documented);
  EXPECT_FALSE(field.isOwned());
  std::unique_ptr<IconField> deep(static_cast<IconField*>(field.deepCopy()));
  EXPECT_TRUE(deep->isOwned());
  EXPECT_NE(deep->value(0), &note);
  std::unique_ptr<IconField> copy(new IconField(*deep));
  EXPECT_NE(copy->value(0), deep->value(0));
  // Even a shallow copy duplicates an owned value, since otherwise both fields would delete the
  // same object.
  std::unique_ptr<IconField> shallow(static_cast<IconField*>(deep->copyShallow()));
  EXPECT_NE(shallow->value(0), deep->value(0));
  // The source goes first, so a copy that still shared its value would now be reading freed
  // memory.
  deep.reset();
  EXPECT_STREQ(static_cast<String*>(copy->value(0))->chars(), "kept");
  EXPECT_STREQ(static_cast<String*>(shallow->value(0))->chars(), "kept");
}

TEST(IconField, DescriptorsDecideTheDocumentData) {
  String v("x");
  // Without document data of its own, a field derives it from the editor descriptor: the label
  // becomes the name, and the add mode is ForceUnique.
  IconField edited(&v, NOTE, makeFieldEdt12("Label", 1));
  EXPECT_EQ(edited.editor().kind(), 2);
  EXPECT_STREQ(edited.docData().name(), "Label");
  EXPECT_EQ(edited.docData().addMode(), DocGenData::ForceUnique);
  // The default descriptor has no label to derive from, so the document data stays invalid.
  // Rendering then yields nothing, a null section and no paragraphs, and is not an error.
  IconField plain(&v, NOTE, defaultFieldEdt());
  EXPECT_FALSE(plain.docData().isValid());
  EXPECT_EQ(plain.makeSection(), nullptr);
  OrderedCltn none;
  plain.addParagraphsTo(none);
  EXPECT_EQ(none.size(), 0u);
  // Passing invalid document data explicitly is refused when the descriptor is invalid too,
  // although the three-argument form above accepts the same descriptor.
  EXPECT_TRUE(mentions(raisedBy([&] { IconField(&v, NOTE, defaultFieldEdt(), defaultDocGenData()); }),
                       "editor.isValid() || docData.isValid()"));
  // The factories below reach kind 10, so 11 lies just past the accepted range.
  EXPECT_TRUE(mentions(raisedBy([] { IconFieldEdt("L", 11); }), "kind_ <= ComboBoxFldEdt"));
  EXPECT_TRUE(mentions(raisedBy([] { defaultFieldEdt().label(); }), "isValid()"));
  // Where a factory covers two kinds, its last argument picks one. Note the direction: for
  // makeFieldEdt12 a 0 gives the lower kind, 1, but for makeFieldEdt910 a 0 gives the higher one,
  // 10.
  const struct {
    IconFieldEdt editor;
    int kind;
  } factories[] = {{makeFieldEdt12("a", 0), 1},       {makeFieldEdt34("a", nullptr, 1), 4},
                   {makeFieldEdt56("a", 0), 5},       {makeFieldEdt7("a", nullptr), 7},
                   {makeFieldEdt8("a", nullptr), 8},  {makeFieldEdt910("a", nullptr, 1), 9},
                   {makeFieldEdt910("a", nullptr, 0), 10}};
  for (const auto& f : factories) EXPECT_EQ(f.editor.kind(), f.kind);
}

TEST(IconField, MergingFillsOnlyEmptyStringsOfDocumentedFields) {
  String emptyText(""), other("from rhs"), full("mine");
  const struct {
    CategoryFn category;
    String* mine;
    const char* expected;
  } cases[] = {
      {NOTE, &emptyText, "from rhs"},  // filled
      {NOTE, &full, "mine"},           // never overwritten
      {ID, &emptyText, ""},            // reserved categories never change
      {SECTION, &emptyText, ""},
      {FORMAT, &emptyText, ""},
  };
  for (const auto& c : cases) {
    IconField mine(c.mine, c.category, defaultFieldEdt(), documented);
    IconField rhs(&other, c.category, defaultFieldEdt(), documented);
    // Filling makes the field point to another value and leaves the string it referred to
    // unchanged. The later cases depend on this, as they use emptyText again and expect it to be
    // empty.
    mine += rhs;
    EXPECT_STREQ(static_cast<String*>(mine.value(1))->chars(), c.expected) << c.category();
  }
  // This field has no document data, so merging leaves it alone although its value is empty and
  // the other side has text.
  IconField undocumented(&emptyText, NOTE);
  undocumented += IconField(&other, NOTE, defaultFieldEdt(), documented);
  EXPECT_EQ(undocumented.value(0), &emptyText);
}

// A value the rhs owns is copied: deleting rhs leaves the merged field sound.
TEST(IconField, MergingTakesACopyOfAnOwnedValue) {
  String emptyText(""), other("owned by rhs");
  // The temporary field only refers to the string, while its deep copy owns one, which makes rhs
  // an owning field.
  std::unique_ptr<IconField> rhs(static_cast<IconField*>(IconField(&other, NOTE, defaultFieldEdt(), documented).deepCopy()));
  IconField mine(&emptyText, NOTE, defaultFieldEdt(), documented);
  mine += *rhs;
  // The field started out referring to the caller's string and owns its value after the merge, so
  // ownership can change during a field's life.
  EXPECT_TRUE(mine.isOwned());
  EXPECT_NE(mine.value(0), rhs->value(0));
  rhs.reset();
  EXPECT_STREQ(static_cast<String*>(mine.value(0))->chars(), "owned by rhs");
  // A value nobody owns is shared, as it was.
  String shared("shared"), again("");
  IconField filled(&again, NOTE, defaultFieldEdt(), documented);
  filled += IconField(&shared, NOTE, defaultFieldEdt(), documented);
  // The field now points at the caller's string itself, so that string must outlive the field.
  EXPECT_EQ(filled.value(0), &shared);
  EXPECT_FALSE(filled.isOwned());
}

// ForceUnique skips a text that already occurs anywhere in the value, so "abc" swallows "bc".
// Otherwise the text is joined on with a newline, but only when both sides have content: "" plus
// "b" gives "b" without a leading newline.
TEST(IconField, AppendTextByAddMode) {
  const struct {
    int mode;
    const char* value;
    const char* text;
    const char* expected;
  } cases[] = {
      {DocGenData::ForceUnique, "abc", "bc", "abc"},  // a substring test
      {DocGenData::ForceUnique, "a", "b", "a\nb"},
      {DocGenData::ForceUnique, "", "b", "b"},
      {DocGenData::ForceUnique, "a\nb", "a", "a\nb"},
      {DocGenData::AllowDuplicates, "a", "a", "a\na"},
      {DocGenData::AllowDuplicates, "", "a", "a"},
      {DocGenData::AllowDuplicates, "a", "", "a"},
  };
  for (const auto& c : cases) {
    String value(c.value);
    IconField field(&value, NOTE, defaultFieldEdt(), DocGenData("n", c.mode));
    field.appendText(String(c.text));
    // Read from the caller's string, because appending changes the referred-to value in place,
    // unlike merging.
    EXPECT_STREQ(value.chars(), c.expected) << c.value << " + " << c.text;
  }
}

TEST(IconField, AppendElementsByAddMode) {
  String a("a"), b("b"), a2("a");
  OrderedCltn list;
  list.add(&a);
  OrderedCltn more;
  more.add(&a2);
  more.add(&b);
  IconField unique(&list, NOTE, defaultFieldEdt(), DocGenData("n", DocGenData::ForceUnique));
  // Elements are compared by value: a2 is another object but equals a, so only b is added and the
  // list grows from 1 to 2.
  unique.appendElements(more);
  EXPECT_EQ(list.size(), 2u);
  // Works on the same list, which now holds 2 elements; both elements of more are added without a
  // check, giving 4.
  IconField all(&list, NOTE, defaultFieldEdt(), DocGenData("n", DocGenData::AllowDuplicates));
  all.appendElements(more);
  EXPECT_EQ(list.size(), 4u);
}

TEST(IconField, StringValueAsSection) {
  String value("a value");
  IconField field(&value, NOTE, defaultFieldEdt(), documented);
  std::unique_ptr<Section> section(field.makeSection());
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->isMemberOf(class_WeakSection));
  EXPECT_STREQ(section->title().text().chars(), "Notes: a value");
  EXPECT_EQ(html(section->title()), "<STRONG>Notes</STRONG>: a value");
  String empty("");
  // An empty string gives no section at all, so callers have to expect null even for a documented
  // field.
  EXPECT_EQ(IconField(&empty, NOTE, defaultFieldEdt(), documented).makeSection(), nullptr);
}

// Lines gather into a paragraph until an empty one ends it, and each line gets its newline even
// where the text lacks the last. Runs of empty lines count as one break, and leading ones make no
// paragraph. A line of blanks is not empty, so "  " forms a paragraph.
TEST(IconField, TextSplitsIntoParagraphsAtEmptyLines) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"one\n\ntwo", "[one\n][two\n]"},
      {"one\ncont\n\n\n\ntwo\n", "[one\ncont\n][two\n]"},
      {"\n\none", "[one\n]"},
      {"  \n\n", "[  \n]"},
  };
  for (const auto& c : cases) {
    String value(c.text);
    IconField field(&value, NOTE, defaultFieldEdt(), documented);
    OrderedCltn paragraphs;
    field.addParagraphsTo(paragraphs);
    // addParagraphsTo puts a paragraph with the field's name first, whereas makeCommentSection
    // gives the text alone.
    EXPECT_EQ(paragraphTexts(paragraphs), std::string("[Notes]") + c.expected) << c.text;
    // The paragraphs were made for the caller, who has to delete them; the list does not own them.
    paragraphs.deleteContents();
    std::unique_ptr<Section> comment(field.makeCommentSection());
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(paragraphTexts(comment->paragraphs()), c.expected) << c.text;
  }
}

TEST(IconField, ListValueRendersSortedAndStaysInItsOrder) {
  String b("beta"), a("alpha");
  OrderedCltn list;
  list.add(&b);
  list.add(&a);
  IconField field(&list, NOTE, defaultFieldEdt(), documented);
  std::unique_ptr<Section> section(field.makeSection());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(html(*section).find("alpha") < html(*section).find("beta"), true);
  // Sorting for output must not reorder the caller's list, which still begins with beta.
  EXPECT_EQ(list.first(), &b);
  OrderedCltn paragraphs;
  field.addParagraphsTo(paragraphs);
  EXPECT_EQ(paragraphTexts(paragraphs), "[Notes][ - alpha][ - beta]");
  paragraphs.deleteContents();
}

TEST(IconField, RefusalsOfValuesAndStoring) {
  // An Integer is neither a text nor a list. Such a value raises an error, unlike an empty or
  // undocumented one, which renders as nothing.
  Integer number(3);
  IconField field(&number, NOTE, defaultFieldEdt(), documented);
  EXPECT_TRUE(mentions(raisedBy([&] { field.makeSection(); }), "Invalid type for icon field value"));
  EXPECT_TRUE(mentions(raisedBy([&] { field.makeCommentSection(); }), "Invalid type for icon comment field value"));
  EXPECT_TRUE(mentions(raisedBy([&] { std::ostringstream out; field.storeText(out); }), "storer"));
  EXPECT_TRUE(mentions(raisedBy([&] { std::ostringstream out; documented.storeText(out); }), "stream storer"));
  EXPECT_TRUE(mentions(raisedBy([] { class_IconField.create(); }), "creator"));
}
