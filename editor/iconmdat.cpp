// IconMetaData: the field list and its alternatives, lookups, required values and the three ways
// of merging another entry in.
#include "editor/iconmdat.h"

#include <cstring>
#include <iostream>

#include "zun/storetext.h"

// Owns a list of fields with one field per category, plus further lists, the alternatives, into
// which merge puts fields it keeps apart. The adding and replacing methods assert that a category
// is not taken twice, and lookup by category relies on that by answering the first match. Lookups
// search the field list only, never the alternatives. merge picks one of three paths by which side
// has a resolved "SECONDARY_ID", and it copies fields so that no two entries delete the same one.
// The lists do not delete their elements, so fields leave through deleteFields or an explicit
// delete.
QOR_DEFINE_CLASS(IconMetaData, Object, 1, QOR_READERS(IconMetaData), nullptr)

namespace {

const int kListCapacity = 16;

IconField* fieldOf(Object* ob) { return QOR_CAST(IconField, ob); }

// The field alone is not enough: its value must also resolve to something, so a node that answers
// nil for the category does not count.
int hasResolvedSecondaryId(const IconMetaData& md) {
  const IconField* f = md.field("SECONDARY_ID");
  return f != nullptr && f->value(1) != nil;
}

// Each field is taken off the list before it is deleted, so the list never names a dead object.
// The list itself stays, empty, for its owner.
void deleteFields(OrderedCltn& list) {
  while (list.size() > 0) delete fieldOf(list.removeLast());
}

// Copies of every field of list, in order.
void copyFields(const OrderedCltn& list, OrderedCltn& into) {
  // The copy constructor of IconField decides the depth: owned values are duplicated, shared ones
  // stay shared with the source.
  for (unsigned i = 0; i < list.size(); ++i) into.add(new IconField(*fieldOf(list.atIndex(static_cast<int>(i)))));
}

}  // namespace

IconMetaData::IconMetaData() : fields_(kListCapacity), alternatives_(kListCapacity) {}

IconMetaData::IconMetaData(const IconMetaData& other)
    : Object(other), fields_(kListCapacity), alternatives_(kListCapacity) {
  // A constructor that throws never reaches its own destructor, so the fields copied so far must
  // be deleted by hand.
  try {
    copyFields(other.fields_, fields_);
    for (unsigned i = 0; i < other.alternatives_.size(); ++i) {
      OrderedCltn* list = new OrderedCltn(kListCapacity);
      // The list is entered before it is filled, so that deleteAlternatives finds it and its
      // fields if a copy throws.
      alternatives_.add(list);
      copyFields(*QOR_CAST(OrderedCltn, other.alternatives_.atIndex(static_cast<int>(i))), *list);
    }
  } catch (...) {
    deleteFields(fields_);
    deleteAlternatives();
    throw;
  }
}

IconMetaData::IconMetaData(std::istream& in, IconMetaData& where)
    : Object(in, where), fields_(kListCapacity), alternatives_(kListCapacity) {
  // Only the field list is read, as storer writes nothing else; the alternatives start empty.
  readText(in, "OrderedCltn", &fields_);
}

IconMetaData::IconMetaData(int* fd, IconMetaData& where)
    : Object(fd, where), fields_(kListCapacity), alternatives_(kListCapacity) {
}

IconMetaData::~IconMetaData() {
  deleteFields(fields_);
  deleteAlternatives();
}

void IconMetaData::deleteAlternatives() {
  while (alternatives_.size() > 0) {
    OrderedCltn* list = QOR_CAST(OrderedCltn, alternatives_.removeLast());
    deleteFields(*list);
    delete list;
  }
}

void IconMetaData::printTo(std::ostream& out) const { out << fields_ << "\n"; }

// A byte copy: both lists become objects of their own, still naming the original's fields until
// deepenCopy gives them copies.
void IconMetaData::resetCopy() {
  Object::resetCopy();
  const OrderedCltn fields(fields_);
  const OrderedCltn alternatives(alternatives_);
  // Built over the copied bytes without a destructor call, since those bytes still belong to the
  // original's lists.
  new (&fields_) OrderedCltn(fields);
  new (&alternatives_) OrderedCltn(alternatives);
}

// The alternatives are copied as well: sharing them would delete their fields twice.
void IconMetaData::deepenCopy() {
  Object::deepenCopy();
  // A second list keeps the original's fields reachable while fields_ is emptied and refilled.
  // Nothing is deleted here, because those fields still belong to the original.
  OrderedCltn shared(fields_);
  fields_.empty();
  for (unsigned i = 0; i < shared.size(); ++i)
    fields_.add(fieldOf(shared.atIndex(static_cast<int>(i)))->deepCopy());
  OrderedCltn sharedLists(alternatives_);
  alternatives_.empty();
  for (unsigned i = 0; i < sharedLists.size(); ++i) {
    OrderedCltn* list = new OrderedCltn(kListCapacity);
    alternatives_.add(list);
    const OrderedCltn& source = *QOR_CAST(OrderedCltn, sharedLists.atIndex(static_cast<int>(i)));
    for (unsigned k = 0; k < source.size(); ++k) list->add(fieldOf(source.atIndex(static_cast<int>(k)))->deepCopy());
  }
}

// Both lists end up empty, so a destructor that runs later finds nothing to delete a second time.
void IconMetaData::destroyContents() {
  deleteFields(fields_);
  deleteAlternatives();
  Object::destroyContents();
}

void IconMetaData::storer(std::ostream& out) const {
  Object::storer(out);
  fields_.storeText(out);
}

void IconMetaData::storer(int* fd) const { Object::storer(fd); }

// ---- adding, replacing, removing

void IconMetaData::addField(CategoryFn category, const char* name) {
  // Lookups stop at the first field of a category, so a second one would never be found.
  QOR_ASSERT_TEXT(!includes(category), "! includes( category )");
  fields_.add(new IconField(category, name));
}

void IconMetaData::addField(Object* value, CategoryFn category, const IconFieldEdt& editor,
                            const DocGenData& docData) {
  QOR_ASSERT_TEXT(!includes(category), "! includes( category )");
  fields_.add(new IconField(value, category, editor, docData));
}

namespace {
// The default editor descriptor itself gives both default descriptors.
IconField* newEditedField(Object* value, CategoryFn category, const IconFieldEdt& editor) {
  if (&editor == &defaultFieldEdt()) return new IconField(value, category);
  return new IconField(value, category, editor);
}
}  // namespace

void IconMetaData::addField(Object* value, CategoryFn category, const IconFieldEdt& editor) {
  QOR_ASSERT_TEXT(!includes(category), "! includes( category )");
  fields_.add(newEditedField(value, category, editor));
}

// The new field takes the old one's position, so the order of the list survives. The position is
// looked up through old, which is why old is deleted last.
void IconMetaData::replace(IconField* old, IconField* field) {
  fields_.at(fields_.indexOf(*old)) = field;
  delete old;
}

void IconMetaData::replaceField(CategoryFn category, const char* name) {
  IconField* iconField = field(category);
  QOR_ASSERT_TEXT(iconField != nullptr, "iconField != nil");
  replace(iconField, new IconField(category, name));
}

void IconMetaData::replaceField(Object* value, CategoryFn category, const IconFieldEdt& editor,
                                const DocGenData& docData) {
  // The field is found by the identity of its value and not by category, so the category itself
  // may change.
  IconField* iconField = fieldWithValue(value);
  QOR_ASSERT_TEXT(iconField != nullptr, "iconField != nil");
  // The field may keep its category or move to an unused one, but not to one that another field
  // already has.
  QOR_ASSERT_TEXT(!includes(category) || field(category) == iconField,
                  "! includes( category ) || field( category ) == iconField");
  replace(iconField, new IconField(value, category, editor, docData));
}

void IconMetaData::replaceField(Object* value, CategoryFn category, const IconFieldEdt& editor) {
  IconField* iconField = fieldWithValue(value);
  QOR_ASSERT_TEXT(iconField != nullptr, "iconField != nil");
  QOR_ASSERT_TEXT(!includes(category) || field(category) == iconField,
                  "! includes( category ) || field( category ) == iconField");
  replace(iconField, newEditedField(value, category, editor));
}

void IconMetaData::insertField(Object* previousValue, Object* value, CategoryFn category,
                               const IconFieldEdt& editor, const DocGenData& docData) {
  IconField* previousField = fieldWithValue(previousValue);
  QOR_ASSERT_TEXT(previousField != nullptr, "previousField != nil");
  QOR_ASSERT_TEXT(!includes(category), "! includes( category )");
  // Adding 1 puts the new field directly behind the previous one: after index 2 it lands at 3, and
  // behind the last field it is appended.
  fields_.addAtIndex(fields_.indexOf(*previousField) + 1, new IconField(value, category, editor, docData));
}

void IconMetaData::insertField(Object* previousValue, Object* value, CategoryFn category,
                               const IconFieldEdt& editor) {
  IconField* previousField = fieldWithValue(previousValue);
  QOR_ASSERT_TEXT(previousField != nullptr, "previousField != nil");
  QOR_ASSERT_TEXT(!includes(category), "! includes( category )");
  fields_.addAtIndex(fields_.indexOf(*previousField) + 1, newEditedField(value, category, editor));
}

void IconMetaData::removeField(Object* value) {
  IconField* iconField = fieldWithValue(value);
  QOR_ASSERT_TEXT(iconField != nullptr, "iconField != nil");
  delete fieldOf(fields_.removeAtIndex(fields_.indexOf(*iconField)));
}

// Compares pointers, so only this very field is removed, not one that merely equals it. A field
// from an alternative is not found and ends in the error call.
void IconMetaData::removeField(IconField* iconField) {
  QOR_ASSERT_TEXT(iconField != nullptr, "iconField != nil");
  for (unsigned i = 0; i < fields_.size(); ++i)
    if (fields_.atIndex(static_cast<int>(i)) == iconField) {
      delete fieldOf(fields_.removeAtIndex(static_cast<int>(i)));
      return;
    }
  fields_.notFoundError("removeField", *iconField);
}

// ---- lookups

IconField* IconMetaData::fieldIn(const OrderedCltn& list, const char* category) const {
  for (unsigned i = 0; i < list.size(); ++i) {
    IconField* f = fieldOf(list.atIndex(static_cast<int>(i)));
    if (std::strcmp(f->category(), category) == 0) return f;
  }
  return nullptr;
}

IconField* IconMetaData::field(const char* category) const { return fieldIn(fields_, category); }

IconField* IconMetaData::fieldWithValue(const Object* value) const {
  for (unsigned i = 0; i < fields_.size(); ++i) {
    IconField* f = fieldOf(fields_.atIndex(static_cast<int>(i)));
    // Asks for the stored value, without resolving: a field holding a node is found by the node
    // and not by the text the node answers.
    if (f->value(0) == value) return f;
  }
  return nullptr;
}

IconField* IconMetaData::fieldAt(int index) const { return fieldOf(fields_[index]); }

IconField* IconMetaData::found(const char* category) const {
  IconField* fld = field(category);
  QOR_ASSERT_TEXT(fld != nullptr, "fld != nil");
  return fld;
}

IconField* IconMetaData::foundWithValue(const Object* value) const {
  IconField* fld = fieldWithValue(value);
  QOR_ASSERT_TEXT(fld != nullptr, "fld != nil");
  return fld;
}

Object* IconMetaData::requiredFieldValue(const char* category) const {
  IconField* fld = field(category);
  if (fld == nullptr) {
    std::cerr << "\nNo field value for " << category << "\n";
    // Names the class to help locate the faulty entry. The test ends the recursion: when "CLASS"
    // itself is missing, the inner call must not ask for it again.
    if (std::strcmp(category, "CLASS") != 0) std::cerr << "CLASS value is " << *requiredFieldValue("CLASS") << "\n";
    std::cerr.flush();
  }
  QOR_ASSERT_TEXT(fld != nullptr, "fld != nil");
  return fld->value(1);
}

// ---- combining

IconField* IconMetaData::mergePartner(const IconField& f, const IconMetaData& markers,
                                      const OrderedCltn& partners) const {
  // A field is combined across a "SECONDARY_ID" only if its own side asks for it: "COMMENT" needs
  // a field "COMMENT_MERGE" in markers. Without the marker, or without a field of that category in
  // partners, the answer is null and the field goes to the alternative.
  const String marker = String(f.category()) + "_MERGE";
  if (!markers.includes(marker.chars())) return nullptr;
  return fieldIn(partners, f.category());
}

IconMetaData& IconMetaData::merge(const IconMetaData& other) {
  // Taken once before any field is added. Tested inside the last loop instead, it would turn false
  // after the first copy, and an empty entry would lose the name values that follow.
  const int thisEmpty = fields_.size() == 0;
  if (hasResolvedSecondaryId(other)) {
    OrderedCltn* alternative = new OrderedCltn(kListCapacity);
    try {
      for (unsigned i = 0; i < other.fields_.size(); ++i) {
        const IconField& f = *fieldOf(other.fields_.atIndex(static_cast<int>(i)));
        // An entry with fields keeps its own names; only an empty one takes them over from other.
        if (!thisEmpty && f.isNameValue()) continue;
        if (IconField* partner = mergePartner(f, other, fields_))
          *partner += f;
        else
          alternative->add(new IconField(f));
      }
    } catch (...) {
      // The alternative is not yet in alternatives_, so nobody else would delete it or its fields.
      deleteFields(*alternative);
      delete alternative;
      throw;
    }
    // It stays empty when every field was skipped or had a partner; an empty list is not kept.
    if (alternative->size() > 0) {
      alternatives_.add(alternative);
    } else {
      delete alternative;
    }
  } else if (hasResolvedSecondaryId(*this)) {
    // The roles are exchanged: other's fields become the field list and the own ones, apart from
    // the merge partners, an alternative.
    OrderedCltn copies(kListCapacity);
    OrderedCltn* alternative = new OrderedCltn(kListCapacity);
    try {
      copyFields(other.fields_, copies);
      for (unsigned i = 0; i < fields_.size(); ++i) {
        const IconField& e = *fieldOf(fields_.atIndex(static_cast<int>(i)));
        // The copies already carry other's names, so the own ones are dropped here and not moved
        // into the alternative.
        if (e.isNameValue()) continue;
        if (IconField* partner = mergePartner(e, *this, copies))
          *partner += e;
        else
          alternative->add(new IconField(e));
      }
    } catch (...) {
      deleteFields(copies);
      deleteFields(*alternative);
      delete alternative;
      throw;
    }
    // The own fields go only now, when every copy that might throw has been made and the
    // alternative holds its own.
    deleteFields(fields_);
    // Hands over the pointers: from here on the fields belong to fields_, and the local list must
    // not delete them.
    fields_.addAll(copies);
    if (alternative->size() > 0) {
      alternatives_.add(alternative);
    } else {
      delete alternative;
    }
  } else {
    for (unsigned i = 0; i < other.fields_.size(); ++i) {
      const IconField& f = *fieldOf(other.fields_.atIndex(static_cast<int>(i)));
      if (!thisEmpty && f.isNameValue()) continue;
      // No marker is needed on this path. A category present on both sides goes through
      // operator+=, which fills an empty string and otherwise keeps the own value; a new category
      // is copied to the end.
      if (IconField* own = field(f.category()))
        *own += f;
      else
        fields_.add(new IconField(f));
    }
  }
  return *this;
}

// Adds and removes nothing: own categories missing in other keep their values, categories found
// only in other are ignored, and the alternatives are not touched. Values change in place, so
// pointers to them stay good.
IconMetaData& IconMetaData::assignValues(const IconMetaData& other) {
  for (unsigned i = 0; i < fields_.size(); ++i) {
    IconField* own = fieldOf(fields_.atIndex(static_cast<int>(i)));
    if (IconField* theirs = other.field(own->category())) own->assignValue(*theirs);
  }
  return *this;
}
