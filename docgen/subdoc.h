// SubDocument: a section that makes an RTF document pull in another RTF file as a subdocument.
// The other formats do not write it.
#pragma once

#include "docgen/section.h"

extern Class class_SubDocument;

class SubDocument : public Section {
  QOR_CLASS_MEMBERS(SubDocument)
 public:
  SubDocument(const String& fileName, int fileId);
  // Numbered by the process-wide count of subdocuments made without a number; the first is 1.
  explicit SubDocument(const String& fileName = String(""));
  void resetCopy() override;
  // A new, empty section naming the same file with the same number.
  SubDocument(const SubDocument& source);
  SubDocument(std::istream& in, SubDocument& where);
  SubDocument(int* fd, SubDocument& where);
  // Only the file name and the number are taken.
  SubDocument& operator=(const SubDocument& source);

  const String& fileName() const { return fileName_; }
  int fileId() const { return fileId_; }
  // The file's line in the document's RTF file table.
  void printFileTableEntry(Ostream& out) const;

  void printASCII(Ostream& out, const String& indent) const override;
  void printHTML(Ostream& out) const override;
  void printLatex(Ostream& out) const override;
  void printRTF(Ostream& out, int inlined) const override;

 protected:
  int ownsRtfSection() const override { return 1; }

 private:
  String fileName_;
  int fileId_;
};
