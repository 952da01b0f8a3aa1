// Icon metadata: the field list's operations and lookups, required values with their reports, the
// three ways of merging, and deep copies that own everything they hold.
#include <gtest/gtest.h>

#include <memory>

#include "editor/iconmdat.h"
#include "editor_support.h"
#include "zun/storetext.h"
#include "zun/symbol.h"

using namespace editortest;

namespace {

const DocGenData documented("Notes", DocGenData::AllowDuplicates);

// Gives the categories in list order, so the tests see where a field was put and not only that it
// is there.
std::string categories(const OrderedCltn& fields) {
  std::string all;
  for (unsigned i = 0; i < fields.size(); ++i) {
    if (i > 0) all += ",";
    all += static_cast<IconField*>(fields.atIndex(static_cast<int>(i)))->category();
  }
  return all;
}

// Needs a category that is present and holds a String: field() returns null for an absent one, and
// the cast is not checked.
std::string text(const IconMetaData& md, const char* category) {
  return static_cast<String*>(md.field(category)->value(1))->chars();
}

}  // namespace

TEST(IconMetaData, AddLookUpReplaceInsertRemove) {
  String note("n"), other("o"), inserted("i");
  IconMetaData md;
  md.addField(CLASS, "State");
  md.addField(&note, NOTE, defaultFieldEdt(), documented);
  md.addField(&other, ID, makeFieldEdt12("Id", 0));
  EXPECT_EQ(categories(md.fields()), "CLASS,NOTE,ID");
  // A field is found by its category or by the identity of its value object, and both ways lead to
  // the same field.
  EXPECT_EQ(md.field("NOTE"), md.fieldWithValue(&note));
  EXPECT_EQ(md.field("MISSING"), nullptr);
  EXPECT_STREQ(md.editorLabelOf(ID), "Id");
  EXPECT_STREQ(md.docDataNameOf(&note), "Notes");
  // A category may occur only once in a list, so lookup by category is unambiguous.
  EXPECT_TRUE(mentions(raisedBy([&] { md.addField(&note, NOTE, defaultFieldEdt(), documented); }),
                       "! includes( category )"));
  // Unlike field(), which returns null, asking for the data of an absent category raises an error.
  EXPECT_TRUE(mentions(raisedBy([&] { md.docDataOf("MISSING"); }), "fld != nil"));

  // The first argument is the value of the field to insert after, so FILE lands between NOTE and
  // ID.
  md.insertField(&note, &inserted, FILE_, defaultFieldEdt(), documented);
  EXPECT_EQ(categories(md.fields()), "CLASS,NOTE,FILE,ID");
  md.replaceField(CLASS, "Port");
  EXPECT_STREQ(md.requiredFieldValue(CLASS)->toText(), "#Port#");
  // The field is found by its value and keeps its place, while its category changes from NOTE to
  // FORMAT.
  md.replaceField(&note, FORMAT, defaultFieldEdt(), documented);
  EXPECT_EQ(categories(md.fields()), "CLASS,FORMAT,FILE,ID");
  // The value belongs to the FILE field, and ID is already used by another one, so this would
  // create a duplicate category. Keeping a field's own category is allowed.
  EXPECT_TRUE(mentions(raisedBy([&] { md.replaceField(&inserted, ID, defaultFieldEdt(), documented); }),
                       "! includes( category ) || field( category ) == iconField"));
  EXPECT_TRUE(mentions(raisedBy([&] { md.removeField(static_cast<Object*>(&md)); }), "iconField != nil"));
  EXPECT_TRUE(mentions(raisedBy([&] { md.insertField(&md, &note, NAME, defaultFieldEdt()); }), "previousField != nil"));
  // Removal accepts the value object here and the field itself in the next call.
  md.removeField(&inserted);
  md.removeField(md.field("ID"));
  EXPECT_EQ(categories(md.fields()), "CLASS,FORMAT");
}

TEST(IconMetaData, RequiredValuesReportWhatIsMissing) {
  IconMetaData md;
  {
    // Each capture has its own block, so it holds only the report of the call beside it.
    ErrorStreamCapture err;
    EXPECT_TRUE(mentions(raisedBy([&] { md.requiredFieldValue(CLASS); }), "fld != nil"));
    EXPECT_EQ(err.text(), "\nNo field value for CLASS\n");
  }
  md.addField(CLASS, "State");
  {
    ErrorStreamCapture err;
    EXPECT_TRUE(mentions(raisedBy([&] { md.requiredFieldValue("ID"); }), "fld != nil"));
    // Once there is a CLASS value the report adds it, which tells the reader which icon lacks the
    // field.
    EXPECT_EQ(err.text(), "\nNo field value for ID\nCLASS value is #State#\n");
  }
}

TEST(IconMetaData, PlainMergeFillsEmptyValuesAndSkipsNamesUnlessEmpty) {
  String emptyNote(""), theirNote("theirs"), mine("mine"), theirTitle("t");
  IconMetaData other;
  other.addField(CLASS, "Theirs");
  other.addField(&theirNote, NOTE, defaultFieldEdt(), documented);
  other.addField(&theirTitle, FILE_, defaultFieldEdt(), documented);

  IconMetaData empty;
  // An empty target takes over everything, the name field included. Its value is owned, so it
  // arrives as a copy.
  empty.merge(other);
  EXPECT_EQ(categories(empty.fields()), "CLASS,NOTE,FILE");
  EXPECT_NE(empty.field("CLASS")->value(0), other.field("CLASS")->value(0));

  IconMetaData filled;
  filled.addField(&emptyNote, NOTE, defaultFieldEdt(), documented);
  // The target already has a field, so CLASS is skipped. The empty NOTE is filled from the other
  // side and FILE, which was absent, is appended.
  filled.merge(other);
  EXPECT_EQ(categories(filled.fields()), "NOTE,FILE");  // the name value is skipped
  EXPECT_EQ(text(filled, "NOTE"), "theirs");

  IconMetaData kept;
  kept.addField(&mine, NOTE, defaultFieldEdt(), documented);
  kept.merge(other);
  EXPECT_EQ(text(kept, "NOTE"), "mine");
}

TEST(IconMetaData, SecondaryEntriesBecomeAlternatives) {
  String secondary("yes"), emptyNote(""), theirNote("theirs"), extra("x");
  IconMetaData primary;
  primary.addField(CLASS, "Main");
  primary.addField(&emptyNote, NOTE, defaultFieldEdt(), documented);
  IconMetaData other;
  // This field marks the entry as a secondary one, which makes merge set its fields apart as an
  // alternative instead of appending them.
  other.addField(&secondary, SECONDARY_ID, defaultFieldEdt());
  other.addField(&theirNote, NOTE, defaultFieldEdt(), documented);
  // NOTE_MERGE names NOTE as a partner: that value goes to the primary's NOTE field and is not
  // listed among the alternatives.
  other.addField(&secondary, NOTE_MERGE, defaultFieldEdt());
  other.addField(&extra, FILE_, defaultFieldEdt(), documented);
  other.addField(CLASS, "Skipped");

  primary.merge(other);
  EXPECT_EQ(categories(primary.fields()), "CLASS,NOTE");
  EXPECT_EQ(text(primary, "NOTE"), "theirs");  // the merge partner took the value
  ASSERT_EQ(primary.alternatives().size(), 1u);
  // What remains after the partner NOTE and the name CLASS are taken out, in its original order.
  EXPECT_EQ(categories(*static_cast<OrderedCltn*>(primary.alternatives().first())), "SECONDARY_ID,NOTE_MERGE,FILE");

  // Roles exchanged: the secondary entry takes the other's fields and keeps its own apart.
  IconMetaData secondaryFirst(other);
  IconMetaData main;
  main.addField(&emptyNote, NOTE, defaultFieldEdt(), documented);
  // The outcome is the same whichever side is the receiver: the secondary entry ends up with the
  // primary's fields, and its own become the alternative.
  secondaryFirst.merge(main);
  EXPECT_EQ(categories(secondaryFirst.fields()), "NOTE");
  EXPECT_EQ(text(secondaryFirst, "NOTE"), "theirs");
  ASSERT_EQ(secondaryFirst.alternatives().size(), 1u);
  EXPECT_EQ(categories(*static_cast<OrderedCltn*>(secondaryFirst.alternatives().first())), "SECONDARY_ID,NOTE_MERGE,FILE");

  // An entry whose fields are all names or partners adds no alternative.
  IconMetaData onlyPartners;
  onlyPartners.addField(&secondary, SECONDARY_ID, defaultFieldEdt());
  // Added in the form for names, so it pairs SECONDARY_ID as a partner and is itself left out as a
  // name. With CLASS skipped too, nothing remains to form an alternative.
  onlyPartners.addField(SECONDARY_ID_MERGE, "marker");
  onlyPartners.addField(CLASS, "Name");
  IconMetaData plain;
  plain.addField(&emptyNote, SECONDARY_ID, defaultFieldEdt(), documented);
  plain.merge(onlyPartners);
  EXPECT_EQ(categories(plain.fields()), "SECONDARY_ID");
  EXPECT_EQ(plain.alternatives().size(), 0u);
}

// The document export merges deep copies and deletes the merged one: both originals stay whole.
TEST(IconMetaData, MergedDeepCopyDeletesOnlyWhatItOwns) {
  String emptyNote(""), theirNote("theirs"), secondary("yes");
  IconMetaData first, second;
  first.addField(CLASS, "A");
  first.addField(&emptyNote, NOTE, defaultFieldEdt(), documented);
  second.addField(CLASS, "B");
  second.addField(&theirNote, NOTE, defaultFieldEdt(), documented);
  // Makes the second entry secondary, so this merge goes through the alternatives; the block with
  // third below takes the plain path.
  second.addField(&secondary, SECONDARY_ID, defaultFieldEdt());
  {
    std::unique_ptr<IconMetaData> a(static_cast<IconMetaData*>(first.deepCopy()));
    std::unique_ptr<IconMetaData> b(static_cast<IconMetaData*>(second.deepCopy()));
    a->merge(*b);
    // The merged entry goes before a is copied, so an alternative still pointing into b would be
    // read after it was freed.
    b.reset();
    std::unique_ptr<IconMetaData> copy(static_cast<IconMetaData*>(a->deepCopy()));
    // The copy constructor has to bring the alternatives along as deepCopy does; both copies are
    // checked after a is deleted.
    std::unique_ptr<IconMetaData> copied(new IconMetaData(*a));
    a.reset();
    EXPECT_EQ(copy->alternatives().size(), 1u);
    EXPECT_EQ(copied->alternatives().size(), 1u);
  }
  {
    IconMetaData third;
    third.addField(&theirNote, NOTE, defaultFieldEdt(), documented);
    std::unique_ptr<IconMetaData> c(static_cast<IconMetaData*>(first.deepCopy()));
    std::unique_ptr<IconMetaData> b(static_cast<IconMetaData*>(third.deepCopy()));
    c->merge(*b);  // the filled value is c's own copy
    b.reset();
    EXPECT_EQ(text(*c, "NOTE"), "theirs");
  }
  // The merge filled the deep copy's own string, so the original NOTE is still empty.
  EXPECT_EQ(text(first, "NOTE"), "");
  EXPECT_EQ(text(second, "NOTE"), "theirs");
  EXPECT_STREQ(first.requiredFieldValue(CLASS)->toText(), "#A#");
}

TEST(IconMetaData, StoredFormHoldsNoFields) {
  // Only a list without fields can be stored and read back; with a single field the storer
  // refuses.
  IconMetaData empty;
  std::ostringstream out;
  empty.storeText(out);
  std::istringstream in(out.str());
  std::unique_ptr<Object> back(readText(in, "IconMetaData"));
  EXPECT_EQ(back->size(), 0u);
  IconMetaData full;
  full.addField(CLASS, "A");
  EXPECT_TRUE(mentions(raisedBy([&] { std::ostringstream o; full.storeText(o); }), "storer"));
}
