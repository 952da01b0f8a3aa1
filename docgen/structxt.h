// StructuredText and TextStructure: the two roots of the document tree. A node knows its parent
// (never owning), prints itself in the four formats and climbs to the nearest section to answer
// name, level and link queries.
#pragma once

#include <ostream>

#include "zun/class.h"
#include "zun/filestream.h"
#include "zun/str.h"

class Bookmark;
class Collection;
class HyperLink;
class InlineImage;
class PlainText;

extern Class class_StructuredText;
extern Class class_TextStructure;

class StructuredText : public Object {
  QOR_CLASS_MEMBERS(StructuredText)
 public:
  explicit StructuredText(StructuredText* parent = nullptr);
  // A copy starts outside any tree.
  StructuredText(const StructuredText& other);
  StructuredText(std::istream& in, StructuredText& where);
  StructuredText(int* fd, StructuredText& where);
  // The target keeps its own place in its tree: a parent link is never copied.
  StructuredText& operator=(const StructuredText& other);

  StructuredText* parent() const { return parent_; }
  // A node has at most one parent: setting needs none yet, clearing needs one.
  void setParent(StructuredText* parent);

  // indent: what inline elements put before every line they write.
  virtual void printASCII(Ostream& out, const String& indent) const;
  virtual void printHTML(Ostream& out) const;
  virtual void printLatex(Ostream& out) const;
  // inlined: 1 when the caller has already opened the RTF paragraph this node belongs to.
  virtual void printRTF(Ostream& out, int inlined) const;
  // The queries climb the parent links until a section answers them.
  virtual String name() const;
  virtual String nameAtLevel(int level) const;
  virtual int sectionLevel() const;
  virtual String linkAtLevel(int level) const;

  void resetCopy() override;
  // Documents are written out, never stored.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  // Lines are not flushed one by one: the stream's buffer writes them in blocks, and the caller
  // flushes or closes the stream once the document is written.
  static void endLine(std::ostream& os) { os << '\n'; }
  // A String's characters, written as they are.
  static void put(std::ostream& os, const String& text) { os.write(text.chars(), text.length()); }
  // The parent a query climbs to; there must be one.
  const StructuredText& queryParent() const;

 private:
  StructuredText* parent_;
};

// A node that takes inline content; the add operations answer the new element, which the node
// (or the paragraph it hands the element to) owns.
class TextStructure : public StructuredText {
  QOR_CLASS_MEMBERS(TextStructure)
 public:
  TextStructure() = default;
  TextStructure(const TextStructure& other) = default;
  TextStructure(std::istream& in, TextStructure& where);
  TextStructure(int* fd, TextStructure& where);
  TextStructure& operator=(const TextStructure& other) = default;

  virtual PlainText* addPlainText(const String& text, int font);
  virtual HyperLink* addHyperLink(const String& text, const String& target, int font);
  virtual InlineImage* addInlineImage(const String& source, const String& alt);
  virtual Bookmark* addBookmark(const String& text, int font);
  // Adds every index marker at or below this node to markers, in document order.
  virtual void getIndexMarkers(Collection& markers);
};
