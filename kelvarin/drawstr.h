// DrawString and DrawImageString: a line of text placed in a box, the second always painted on an
// opaque background unless it is drawn with exclusive or.
#pragma once

#include "kelvarin/drawline.h"
#include "zun/str.h"

extern Class class_DrawString;
extern Class class_DrawImageString;

// The DrawLine part is the text's box: (x, y) its top-left corner, (dx, dy) its width and
// height. The text's size follows the box: a character is the width divided by the number of
// characters wide, and the natural height is 1.8 times that. The baseline is y + height. Flags:
// bits 0 to 7 the alignment code (high four bits horizontal: 0 left, 1 centre, 2 right; low four
// bits vertical: 0 baseline, 1 centre, 2 top, 3 bottom), bit 8 the opaque background.
class DrawString : public DrawLine {
  QOR_CLASS_MEMBERS(DrawString)
 public:
  static constexpr int kImageFlag = 0x100;
  static constexpr int kCentered = 0x11;

  DrawString() : DrawString(String(), 0, 0, 1, 0) {}
  // From the baseline point: the natural height for the width, and y lowered by it.
  DrawString(const String& text, double x, double baseline, double width);
  // The box given directly.
  DrawString(const String& text, double x, double y, double width, double height);
  DrawString(const String& text, double x, double y, double width, double height, const String& colourName);
  // The foreground as fractions 0 to 1.
  DrawString(const String& text, double x, double y, double width, double height, double red, double green,
             double blue);
  DrawString(const DrawString& other) = default;
  DrawString(std::istream& in, DrawString& where);
  DrawString(int* fd, DrawString& where);

  // The box; an empty text has none: (x, y, 0, 0).
  void getBoundingBox(double& x, double& y, double& width, double& height) const override;
  void draw(Drawer* drawer) override;

  const String& text() const { return text_; }
  // The text alone.
  void setText(const String& text);
  // Keeps the baseline. A width other than 0 becomes the box width, and the height follows the
  // change of character width (the natural height when either text is empty or the box had no
  // width); a width of 0 keeps character width and height, and the box grows or shrinks with the
  // number of characters.
  void setText(const String& text, double width);
  // The same, then the box moves to x with its baseline at baseline.
  void setText(const String& text, double x, double baseline, double width);
  // Keeps the position. A width of 0 keeps the character width and sizes the box by the number
  // of characters; a height of 0 keeps the height.
  void setText(const String& text, double width, double height);
  // The same, then the box's top-left corner moves to (x, y).
  void setText(const String& text, double x, double y, double width, double height);
  void setTextBox(const String& text, double x, double y, double width, double height);

  const String& font() const { return font_; }
  void setFont(const String& name);
  int alignment() const { return flags_ & 0xFF; }
  // Keeps the image flag; code is below 256.
  void setAlignment(int code);
  void setCentered() { setAlignment(kCentered); }
  int isImage() const { return (flags_ & kImageFlag) != 0; }
  void setImage(int on);
  int flags() const { return flags_; }
  // A box or a pen leaves the characters, font and flags as they are.
  bool keepsWholeShape() const override;

  // The natural height of the current text in the current width (1.8 for an empty text).
  double naturalHeight() const;
  static double heightForCharWidth(double characterWidth) { return characterWidth * 1.8; }
  // Characters, not bytes: a character of several UTF-8 bytes takes one character width.
  static unsigned characterCount(const String& text);
  // The size the text takes on the driver's output, in world units.
  double textWidth(Drawer* drawer);
  double textHeight(Drawer* drawer);
  void textExtent(Drawer* drawer, double& width, double& height);

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 protected:
  void drawText(Drawer* drawer, int image);

 private:
  String text_;
  String font_;
  int flags_ = 0;
};

class DrawImageString : public DrawString {
  QOR_CLASS_MEMBERS(DrawImageString)
 public:
  DrawImageString() : DrawImageString(String(), 0, 0, 1) {}
  DrawImageString(const String& text, double x, double baseline, double width)
      : DrawString(text, x, baseline, width) {}
  DrawImageString(const String& text, double x, double y, double width, double height)
      : DrawString(text, x, y, width, height) {}
  DrawImageString(const String& text, double x, double y, double width, double height, const String& colourName)
      : DrawString(text, x, y, width, height, colourName) {}
  DrawImageString(const String& text, double x, double y, double width, double height, double red, double green,
                  double blue)
      : DrawString(text, x, y, width, height, red, green, blue) {}
  DrawImageString(const DrawImageString& other) = default;
  DrawImageString(std::istream& in, DrawImageString& where) : DrawString(in, where) {}
  DrawImageString(int* fd, DrawImageString& where) : DrawString(fd, where) {}

  // Opaque, but for exclusive or: painting a background there would not undo itself.
  void draw(Drawer* drawer) override;
};
