// ClassArc: a link that carries a name and any number of text lines drawn beside it, the "With
// label" link of the generic diagram and the base of labelled link kinds. Its parameter window is
// a LinkParamEdt, which edits the link's own Strings.
#pragma once

#include "editor/iconarc.h"

extern Class class_ClassArc;

class ClassArc : public IconArc {
  QOR_CLASS_MEMBERS(ClassArc)
 public:
  ClassArc();
  ClassArc(const ClassArc&) = delete;
  ClassArc& operator=(const ClassArc&) = delete;
  ClassArc(std::istream& in, ClassArc& where);
  // The texts are not kept in the binary form: only the link part.
  ClassArc(int* fd, ClassArc& where);
  ~ClassArc() override;

  // With a larger arrow head than a plain link's.
  void buildGraphic() override;
  // Labels: one heading naming the link kind; values: the link's own Strings, in order.
  void getParameters(OrderedCltn& labels, OrderedCltn& values) override;
  // Takes every value back, stripped of surrounding white space; empty ones are deleted. The
  // labels are deleted.
  void setParameters(OrderedCltn& labels, OrderedCltn& values) override;
  String& kindName(String& out) override;
  int canUseAsLabel() override;
  // The title, when there is one, then every text, as lines of opaque text 1.05 apart.
  void buildComment() override;
  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The heading a derived link kind draws above its lines and names in its parameter window;
  // empty here.
  virtual String& linkTitle(String& out);

  String* label(int i) const;
  // Appends a copy of text unless it is empty.
  void addLabel(const String& text);
  void clearLabels();
  const OrderedCltn& strings() const { return strings_; }

 private:
  void readStrings(std::istream& in);

  OrderedCltn strings_;
};
