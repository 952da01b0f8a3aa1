// Index: grouping the markers by entry text, and the index list of each format.
#include "docgen/index.h"

#include <new>
#include <ostream>

#include "docgen/idxmarkr.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/sortedcl.h"

// Turns a flat list of markers into the printed index of each format. Two layouts exist: one line
// per marker, or one line per entry text followed by the chapters it occurs in. The second goes
// through groupMarkers, whose result a Groups object holds for the length of one print call. The
// section's name selects the layout, and printing leaves the stored markers and their order
// unchanged.
QOR_DEFINE_CLASS(Index, Section, 1, QOR_READERS(Index), nullptr)

namespace {

// The casts are unchecked: the collection must be an OrderedCltn or derived from it, and hold
// index markers only.
IndexMarker* markerAt(const Collection& markers, unsigned i) {
  return static_cast<IndexMarker*>(static_cast<const OrderedCltn&>(markers).atIndex(static_cast<int>(i)));
}

// Groups built for one print, released on every way out (a marker outside any chapter raises).
class Groups {
 public:
  // If groupMarkers raises, this object was never completed and its destructor does not run, so
  // groupMarkers has to release its partial groups itself.
  explicit Groups(const Index& index) { index.groupMarkers(groups_); }
  ~Groups() { Index::releaseGroups(groups_); }
  Groups(const Groups&) = delete;
  Groups& operator=(const Groups&) = delete;

  unsigned size() const { return groups_.size(); }
  // Refers to the key inside the group, so the result must not outlive this object.
  const String& text(unsigned i) const { return *static_cast<String*>(entry(i)->key()); }
  const SortedCltn& markers(unsigned i) const { return *static_cast<SortedCltn*>(entry(i)->value()); }

 private:
  Assoc* entry(unsigned i) const { return static_cast<Assoc*>(groups_.atIndex(static_cast<int>(i))); }

  SortedCltn groups_;
};

// The escape works in place, so it is given a copy; the key that orders the groups stays
// unescaped.
String htmlEscaped(const String& text) {
  String escaped(text);
  TextElement::htmlEscape(escaped);
  return escaped;
}

String latexEscaped(const String& text) {
  String escaped(text);
  TextElement::latexEscape(escaped);
  return escaped;
}

String rtfEntryEscaped(const String& text) {
  String escaped(text);
  TextElement::rtfEscapeIndexEntry(escaped);
  return escaped;
}

}  // namespace

// The kind is stored as the section's name, which isClassIndex() and printHTML read back to choose
// the layout.
Index::Index(const String& title, const String& kind, int font) : Section(title, kind, font) {}
Index::Index(std::istream& in, Index& where) : Section(in, where) {}
Index::Index(int* fd, Index& where) : Section(fd, where) {}

IndexMarker* Index::addMarker(IndexMarker* marker) {
  markers_.add(marker);
  return marker;
}

void Index::addMarkers(const Index& other) {
  for (unsigned i = 0; i < other.markers_.size(); ++i) addMarker(markerAt(other.markers_, i));
}

bool Index::isClassIndex() const { return name().isEqual(String("classes")); }

// Collects the markers by text in a dictionary first, then hands the finished groups to the sorted
// collection. Three markers "copy", two in chapter A and one in chapter B, give one group with two
// markers, because the second one from A is dropped.
void Index::groupMarkers(SortedCltn& groups) const {
  Dictionary byText;
  try {
    for (unsigned i = 0; i < markers_.size(); ++i) {
      IndexMarker* marker = markerAt(markers_, i);
      // A miss is reported as nil, not as a null pointer, hence the translation on the next line.
      Object* found = byText.assocAt(marker->indexText());
      Assoc* group = found == nil ? nullptr : static_cast<Assoc*>(found);
      if (group == nullptr) {
        group = new Assoc(new String(marker->indexText()), new SortedCltn);
        byText.add(group);
      }
      SortedCltn& members = *static_cast<SortedCltn*>(group->value());
      // Chapters are told apart by name alone, so two chapters with the same name count as one.
      const String chapter = marker->nameAtLevel(1);
      bool chapterListed = false;
      for (unsigned k = 0; k < members.size() && !chapterListed; ++k)
        chapterListed = markerAt(members, k)->nameAtLevel(1).isEqual(chapter);
      if (!chapterListed) members.add(marker);
    }
  } catch (...) {
    // The groups made so far are reachable only through byText; the caller's collection has not
    // been touched yet.
    releaseGroups(byText);
    throw;
  }
  Iterator it(byText);
  while (Object* group = it.next()) groups.add(group);
}

// Takes any Collection because it serves both the dictionary of an interrupted grouping and the
// finished sorted groups. Key, marker list and Assoc were each allocated separately in
// groupMarkers and are deleted separately.
void Index::releaseGroups(Collection& groups) {
  Iterator it(groups);
  while (Object* ob = it.next()) {
    Assoc* group = static_cast<Assoc*>(ob);
    delete group->key();
    delete group->value();
    delete group;
  }
  // Drops the pointers to the deleted groups, so the collection can be destroyed or filled again.
  groups.empty();
}

void Index::printTo(std::ostream& out) const {
  out << "class Index" << '\n';
  markers_.printTo(out);
  out << '\n';
}

void Index::printHTML(Ostream& out) const {
  std::ostream& os = out.stream();
  const int level = sectionLevel();
  // HTML has only the headings H1 to H6, so an index at level 0 or below 6 levels deep cannot be
  // given one.
  QOR_ASSERT_TEXT(level >= 1, "sectionLevel >= 1");
  QOR_ASSERT_TEXT(level <= 6, "sectionLevel <= 6");
  endLine(os);
  os << "<H" << level << ">";
  title().printHTML(out);
  os << "</H" << level << ">";
  endLine(os);
  const String& kind = name();
  if (isClassIndex() || kind.isEqual(String("identifiers")) || kind.isEqual(String("identifiersHTML"))) {
    // The list is sorted for this print only: printing leaves the index as it was built.
    OrderedCltn sorted(markers_);
    // Orders by IndexMarker::compare, that is by sort key where a marker has one, and expects all
    // markers to carry the same index name.
    sorted.sort();
    os << "<UL>";
    endLine(os);
    for (unsigned i = 0; i < sorted.size(); ++i) {
      os << "<LI>";
      markerAt(sorted, i)->printHTMLEntry(out);
      endLine(os);
    }
    os << "</UL>";
    endLine(os);
  } else if (kind.isEqual(String("identifiersTex"))) {
    // Built before the list is opened, so a raise here leaves no unclosed list behind.
    const Groups groups(*this);
    os << "<UL>";
    endLine(os);
    for (unsigned g = 0; g < groups.size(); ++g) {
      os << "<LI>";
      put(os, htmlEscaped(groups.text(g)));
      const SortedCltn& members = groups.markers(g);
      for (unsigned k = 0; k < members.size(); ++k) {
        const IndexMarker* marker = markerAt(members, k);
        os << ", <A HREF=\"";
        put(os, htmlEscaped(marker->linkAtLevel(1)));
        os << "\">";
        put(os, htmlEscaped(marker->nameAtLevel(1)));
        os << "</A>";
      }
      endLine(os);
    }
    os << "</UL>";
    endLine(os);
  } else {
    // An unknown kind is caught only here, after the heading is out; LaTeX and RTF group every
    // kind other than "classes".
    QOR_ASSERT(0);
  }
}

void Index::printLatex(Ostream& out) const {
  std::ostream& os = out.stream();
  Section::printLatex(out);
  os << "\\begin{itemize}";
  endLine(os);
  if (isClassIndex()) {
    // One item per marker in stored order, with repeated texts kept.
    for (unsigned i = 0; i < markers_.size(); ++i) {
      os << "\\item{";
      markerAt(markers_, i)->printLatexEntry(out);
      os << "}";
      endLine(os);
    }
  } else {
    const Groups groups(*this);
    for (unsigned g = 0; g < groups.size(); ++g) {
      os << "\\item{";
      put(os, latexEscaped(groups.text(g)));
      const SortedCltn& members = groups.markers(g);
      for (unsigned k = 0; k < members.size(); ++k) {
        os << ", ";
        put(os, latexEscaped(markerAt(members, k)->nameAtLevel(1)));
      }
      os << "}";
      endLine(os);
    }
  }
  os << "\\end{itemize}";
  endLine(os);
  endLine(os);
}

void Index::printRTF(Ostream& out, int) const {
  std::ostream& os = out.stream();
  Section::printRTF(out, 0);
  if (isClassIndex()) {
    for (unsigned i = 0; i < markers_.size(); ++i) {
      // Each entry resets paragraph and character formatting, so nothing carries over from the one
      // before. The indent is 576 twips, 576/1440 = 0.4 inch, and the size 20 half-points, 10 pt.
      os << "\\pard\\plain \\qj\\li576\\fs20 {";
      markerAt(markers_, i)->printRTFEntry(out);
      os << "\\par}";
      endLine(os);
    }
    return;
  }
  const Groups groups(*this);
  for (unsigned g = 0; g < groups.size(); ++g) {
    os << "\\pard\\plain \\qj\\li576\\fs20 {";
    put(os, rtfEntryEscaped(groups.text(g)));
    const SortedCltn& members = groups.markers(g);
    for (unsigned k = 0; k < members.size(); ++k) {
      os << ", ";
      put(os, rtfEntryEscaped(markerAt(members, k)->nameAtLevel(1)));
    }
    os << "\\par}";
    endLine(os);
  }
}

void Index::resetCopy() {
  Section::resetCopy();
  // Holds the marker pointers while markers_ is constructed again over its own storage, which runs
  // no destructor on the old value.
  const OrderedCltn markers(markers_);
  new (&markers_) OrderedCltn(markers);
}
