// IconMetaData: the documentation metadata of one diagram icon, an ordered list of fields with
// unique categories plus the alternative field lists that merges attach, and its rendering into
// a document section.
#pragma once

#include "editor/iconfld.h"
#include "zun/orderedc.h"

class IconArc;
class Section;


extern Class class_IconMetaData;

class IconMetaData : public Object {
  QOR_CLASS_MEMBERS(IconMetaData)
 public:
  IconMetaData();
  // A deep copy: copies of every field and of every alternative list.
  IconMetaData(const IconMetaData& other);
  IconMetaData& operator=(const IconMetaData&) = delete;
  IconMetaData(std::istream& in, IconMetaData& where);
  IconMetaData(int* fd, IconMetaData& where);
  // Deletes every field, every alternative field and every alternative list.
  ~IconMetaData() override;

  unsigned size() const override { return fields_.size(); }
  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void deepenCopy() override;
  void destroyContents() override;
  // Storing a field is refused, so only metadata without fields can be stored.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  void addField(CategoryFn category, const char* name);
  void addField(Object* value, CategoryFn category, const IconFieldEdt& editor, const DocGenData& docData);
  void addField(Object* value, CategoryFn category, const IconFieldEdt& editor);
  void replaceField(CategoryFn category, const char* name);
  void replaceField(Object* value, CategoryFn category, const IconFieldEdt& editor, const DocGenData& docData);
  void replaceField(Object* value, CategoryFn category, const IconFieldEdt& editor);
  void insertField(Object* previousValue, Object* value, CategoryFn category, const IconFieldEdt& editor,
                   const DocGenData& docData);
  void insertField(Object* previousValue, Object* value, CategoryFn category, const IconFieldEdt& editor);
  void removeField(Object* value);
  void removeField(IconField* iconField);

  int includes(CategoryFn category) const { return field(category) != nullptr; }
  int includes(const char* category) const { return field(category) != nullptr; }
  IconField* field(const char* category) const;
  IconField* field(CategoryFn category) const { return field(categoryText(category)); }
  IconField* fieldWithValue(const Object* value) const;
  IconField* fieldAt(int index) const;
  // The resolved value; a missing field is reported on the error stream and fails.
  Object* requiredFieldValue(const char* category) const;
  Object* requiredFieldValue(CategoryFn category) const { return requiredFieldValue(categoryText(category)); }
  IconFieldEdt& editorOf(const char* category) const { return found(category)->editor(); }
  IconFieldEdt& editorOf(CategoryFn category) const { return editorOf(categoryText(category)); }
  DocGenData& docDataOf(const char* category) const { return found(category)->docData(); }
  DocGenData& docDataOf(CategoryFn category) const { return docDataOf(categoryText(category)); }
  const char* editorLabelOf(const char* category) const { return found(category)->editorLabel(); }
  const char* editorLabelOf(CategoryFn category) const { return editorLabelOf(categoryText(category)); }
  const char* editorLabelOf(const Object* value) const { return foundWithValue(value)->editorLabel(); }
  void* editorParamOf(const char* category) const { return found(category)->editorParam(); }
  void* editorParamOf(CategoryFn category) const { return editorParamOf(categoryText(category)); }
  void* editorParamOf(const Object* value) const { return foundWithValue(value)->editorParam(); }
  const char* docDataNameOf(const char* category) const { return found(category)->docDataName(); }
  const char* docDataNameOf(CategoryFn category) const { return docDataNameOf(categoryText(category)); }
  const char* docDataNameOf(const Object* value) const { return foundWithValue(value)->docDataName(); }
  OrderedCltn& fields() { return fields_; }
  const OrderedCltn& alternatives() const { return alternatives_; }

  // Folds other into this metadata (other is left as it was).
  IconMetaData& merge(const IconMetaData& other);
  // Every own field whose category other has too takes over other's value.
  IconMetaData& assignValues(const IconMetaData& other);

  // The document section of this metadata, or nil when it turned out empty and may be dropped;
  // the caller owns it. A title entry fills the section its "SECTIONS" field holds, if any.
  Section* makeSection();
  // The comment held in the field of that category, read as "FORMAT" says; nil for none.
  Section* renderCommentField(const String& category);
  Section* renderComment(IconField* field);
  // Adds the documented fields and the relationships of the current field list; clears empty
  // when it added anything.
  void renderFields(Section* section, int& empty);
  // The paragraphs that describe one link; direction is "FROM" or "TO".
  void addLinkParagraphs(OrderedCltn& paragraphs, const String& direction, IconArc* link);
  void addValueParagraph(OrderedCltn& paragraphs, IconField* field, int font);
  // Longer than "_COMMENT" and ending with it: the comment of another field.
  static int isCommentCategory(const String& category);


 private:
  IconField* found(const char* category) const;
  IconField* foundWithValue(const Object* value) const;
  IconField* fieldIn(const OrderedCltn& list, const char* category) const;
  void replace(IconField* old, IconField* field);
  void deleteAlternatives();
  // The list of category + "_MERGE" partners: the field of f's category in `partners` when
  // `markers` has the marker.
  IconField* mergePartner(const IconField& f, const IconMetaData& markers, const OrderedCltn& partners) const;

  OrderedCltn fields_;
  OrderedCltn alternatives_;
};
