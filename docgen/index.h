// Index: a section that prints, in place of a body, an index built from the document's index
// markers. Its name is the kind of index it lists.
#pragma once

#include <iosfwd>

#include "docgen/section.h"

class IndexMarker;
class SortedCltn;

extern Class class_Index;

class Index : public Section {
  QOR_CLASS_MEMBERS(Index)
 public:
  // Name and link are the kind: "identifiers", "classes", "identifiersHTML" or "identifiersTex".
  explicit Index(const String& title = String(""), const String& kind = String(""), int font = 0);
  Index(Index& source) = default;
  // A copy lists the same markers, which neither owns.
  void resetCopy() override;
  Index(std::istream& in, Index& where);
  Index(int* fd, Index& where);
  Index& operator=(Index& source) = default;

  // The markers stay their paragraphs': the index only refers to them.
  IndexMarker* addMarker(IndexMarker* marker);
  void addMarkers(const Index& other);
  const OrderedCltn& markers() const { return markers_; }

  // Fills groups with one Assoc per entry text, ordered by entry text: the key a new String of the
  // text, the value a new SortedCltn of its markers holding at most one marker per chapter (the
  // section at level 1). The groups are the caller's; releaseGroups deletes them.
  void groupMarkers(SortedCltn& groups) const;
  static void releaseGroups(Collection& groups);

  void printTo(std::ostream& out) const override;
  // The heading and the list; paragraphs and subsections are not written.
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 private:
  bool isClassIndex() const;

  OrderedCltn markers_;
};
