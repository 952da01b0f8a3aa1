// IconField and its two descriptors: one categorised value of an icon's documentation metadata,
// how it is edited (IconFieldEdt) and whether and how it goes into documents (DocGenData), and
// the renderings of the value into document sections and paragraphs.
#pragma once

#include "zun/class.h"
#include "zun/str.h"

class Collection;
class OrderedCltn;
class Section;

extern Class class_IconFieldEdt;
extern Class class_DocGenData;
extern Class class_IconField;

// A category is handed over as a function answering its text; the text itself is shared by every
// field of that category, never copied.
typedef const char* (*CategoryFn)();

// How a field is edited. Kind 0 is the default descriptor, which describes no editing; the
// framework carries kinds 1 to 10 for the applications and interprets none of them.
class IconFieldEdt : public Object {
  QOR_CLASS_MEMBERS(IconFieldEdt)
 public:
  enum Kind { InvalidFldEdt = 0, ComboBoxFldEdt = 10 };

  IconFieldEdt();
  // param: not owned (for example the choices of a combo box).
  IconFieldEdt(const char* label, int kind, void* param = nullptr);
  IconFieldEdt(const IconFieldEdt& other) = default;
  IconFieldEdt& operator=(const IconFieldEdt& other);
  // Descriptors are never stored: metadata is rebuilt by the nodes that own it.
  IconFieldEdt(std::istream& in, IconFieldEdt& where);
  IconFieldEdt(int* fd, IconFieldEdt& where);

  int isValid() const;
  const char* label() const;
  int kind() const;
  void* param() const;
  void setValue(const String& text);
  String& value(String& out) const;

  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  const char* label_;
  int32_t kind_;
  void* param_;
  String value_;
};

// The document role of a field: the name its value stands under, and how values are combined.
class DocGenData : public Object {
  QOR_CLASS_MEMBERS(DocGenData)
 public:
  enum AddMode { InvalidDocData = 0, AllowDuplicates = 1, ForceUnique = 2 };

  DocGenData();
  DocGenData(const char* name, int addMode);
  DocGenData(const DocGenData& other) = default;
  DocGenData& operator=(const DocGenData& other);
  DocGenData(std::istream& in, DocGenData& where);
  DocGenData(int* fd, DocGenData& where);

  int isValid() const;
  const char* name() const { return name_; }
  int addMode() const;

  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  const char* name_;
  int32_t addMode_;
};

// The program-wide default descriptors; a field built with the default editor descriptor itself
// (an identity test) keeps the default document data and stays out of documents.
const IconFieldEdt& defaultFieldEdt();
const DocGenData& defaultDocGenData();

// Descriptor factories; the flag chooses between the two kinds each one names.
IconFieldEdt makeFieldEdt12(const char* label, int flag);
IconFieldEdt makeFieldEdt34(const char* label, void* param, int flag);
IconFieldEdt makeFieldEdt56(const char* label, int flag);
IconFieldEdt makeFieldEdt7(const char* label, void* param);
IconFieldEdt makeFieldEdt8(const char* label, void* param);
IconFieldEdt makeFieldEdt910(const char* label, void* param, int flag);

// A value with its category. A value that is a diagram node stands for that node's own value of
// the field's category, asked for whenever the field is resolved.
class IconField : public Object {
  QOR_CLASS_MEMBERS(IconField)
 public:
  enum Flags : uint32_t { NameValue = 1, Owned = 2 };

  // A name value: a Symbol of name, owned by the field.
  IconField(CategoryFn category, const char* name);
  IconField(Object* value, CategoryFn category, const IconFieldEdt& editor, const DocGenData& docData);
  // With a valid editor the document data is (the editor's label, ForceUnique).
  IconField(Object* value, CategoryFn category, const IconFieldEdt& editor);
  IconField(Object* value, CategoryFn category);
  // An owned value is copied deeply (a name value gets a Symbol of its own); any other value is
  // shared with other, which keeps owning it.
  IconField(const IconField& other);
  IconField& operator=(const IconField&) = delete;
  // Fields are never read back; the binary reader builds an empty shell (nothing stores fields in
  // binary form).
  IconField(std::istream& in, IconField& where);
  IconField(int* fd, IconField& where);
  ~IconField() override;

  const char* category() const;
  // With resolve set, a node value answers the node's value of this field's category.
  Object* value(int resolve) const;
  int isNameValue() const { return (flags_ & NameValue) != 0; }
  int isOwned() const { return (flags_ & Owned) != 0; }
  int isNodeValue() const;
  uint32_t flags() const { return flags_; }

  IconFieldEdt& editor();
  DocGenData& docData();
  const char* editorLabel() { return editor().label(); }
  void* editorParam() { return editor().param(); }
  String& editorValue(String& out) { return editor().value(out); }
  void setEditorValue(const String& text) { editor().setValue(text); }
  const char* docDataName() { return docData().name(); }

  // Same category text and a value of the same class.
  int isEqual(const Object& other) const override;
  // Takes over a deep copy of rhs's value in place; a node value is left alone.
  void assignValue(const IconField& rhs);
  // The merge step: an empty string value is filled from rhs; a value rhs owns is copied, so no
  // two fields ever own one object.
  IconField& operator+=(const IconField& rhs);
  // Combining by add mode; neither is used by the framework itself.
  void appendText(const String& text);
  void appendElements(Collection& elements);
  int isReservedCategory() const;
  int isInlineValue() const;

  // The value as a document section or as paragraphs; nil (nothing) when the field is not
  // documented. The caller owns what is answered.
  Section* makeSection() const;
  void addParagraphsTo(OrderedCltn& paragraphs) const;
  Section* makeCommentSection() const;

  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  void deepenCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  IconField(Object* value, const char* category, uint32_t flags, const IconFieldEdt& editor,
            const DocGenData& docData);
  // The owned value, or nothing, is deleted and value takes its place.
  void takeValue(Object* value, int owned);

  const char* category_;
  Object* value_;
  uint32_t flags_;
  DocGenData docData_;
  IconFieldEdt editor_;
};

// The text of a category function, checked to be there.
const char* categoryText(CategoryFn category);
