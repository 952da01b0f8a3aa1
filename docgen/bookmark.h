// Bookmark: text marked as a numbered RTF bookmark, which RTF fields can refer to by name.
#pragma once

#include "docgen/plaintxt.h"

extern Class class_Bookmark;

class Bookmark : public PlainText {
  QOR_CLASS_MEMBERS(Bookmark)
 public:
  Bookmark();
  // Takes the next number of the process-wide count; the first bookmark is number 1.
  Bookmark(const String& text, int font);
  // A copy names the same bookmark: the number is copied too.
  Bookmark(const Bookmark& other) = default;
  Bookmark(std::istream& in, Bookmark& where);
  Bookmark(int* fd, Bookmark& where);
  Bookmark& operator=(const Bookmark& other) = default;

  void setVisible(int visible) { visible_ = visible; }
  int isHidden() const { return !visible_; }
  int number() const { return number_; }
  // "marker" and the number.
  String markerName() const;
  TextElement* duplicate() const override { return new Bookmark(*this); }

  void printRTF(Ostream& out, int inlined) const override;

 private:
  int visible_;
  int number_;
};
