// NewDocument: the root of a document, a section at level 0 whose title is the document title,
// whose paragraphs are its introduction and whose subsections are its chapters. It alone writes a
// whole file: the head of the format, the content, the tail.
#pragma once

#include "docgen/forcesec.h"

class Index;

extern Class class_NewDocument;

class NewDocument : public ForcedSection {
  QOR_CLASS_MEMBERS(NewDocument)
 public:
  enum Format { Html = 0, Latex = 1, PlainTextFormat = 2, Rtf = 3 };

  explicit NewDocument(const String& title = String(""), int font = 0);
  NewDocument(const String& title, const String& name, int font);
  // Takes the source's title, name, link, paragraphs and subsections over; the source is left
  // empty.
  explicit NewDocument(Section& source);
  NewDocument(std::istream& in, NewDocument& where);
  NewDocument(int* fd, NewDocument& where);
  NewDocument(const NewDocument&) = delete;
  NewDocument& operator=(const NewDocument&) = delete;

  // Writes the whole document in the format; only the printed form of environment is used.
  void print(Ostream& out, int format, const Object& environment) const;
  // A document is always a root.
  NewDocument* document() override;
  // An index of the markers of that kind (every kind when empty) whose nearest section is at
  // level (any level when 0), in document order. The index is not placed: the caller adds it.
  Index* makeIndex(const String& kind, int level);
  // Index sections are made by makeIndex and placed by the caller; looking one up or adding one
  // through the document is refused.
  Index* findIndex(const String& kind);
  Index* findIndex(const String& kind, int level);
  void addIndex(Index* index);

  // A document is never written as a node of another document.
  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 private:
  void writeASCII(Ostream& out) const;
  void writeHTML(Ostream& out, const Object& environment) const;
  void writeLatex(Ostream& out, const Object& environment) const;
  void writeRTF(Ostream& out) const;
  // Facing-page heads that show the text of the title's first bookmark; none without one.
  void writeRunningHeads(std::ostream& os) const;
};
