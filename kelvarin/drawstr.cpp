// DrawString and DrawImageString: the box and the text's size, the setText rules that keep the
// baseline or the character width, drawing, and the stored forms with their older shapes.
#include "kelvarin/drawstr.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <string_view>

#include "kelvarin/drawer.h"
#include "platform/gdi/system_text.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(DrawString, DrawLine, 2, QOR_READERS(DrawString), nullptr)
QOR_DEFINE_CLASS(DrawImageString, DrawString, 1, QOR_READERS(DrawImageString), nullptr)

namespace {

// The natural height of characters characters in width; an empty text counts its width as one
// character.
double naturalHeightFor(double width, unsigned characters) {
  return characters > 0 ? DrawString::heightForCharWidth(width / characters) : DrawString::heightForCharWidth(width);
}

constexpr int kRasterXor = 6;

}  // namespace

DrawString::DrawString(const String& text, double x, double baseline, double width)
    : DrawLine(x, baseline, width, naturalHeightFor(width, characterCount(text))), text_(text) {
  DrawIcon::moveTo(x, baseline - dy());
}

DrawString::DrawString(const String& text, double x, double y, double width, double height)
    : DrawLine(x, y, width, height), text_(text) {}

DrawString::DrawString(const String& text, double x, double y, double width, double height, const String& colourName)
    : DrawLine(x, y, width, height, colourName), text_(text) {}

DrawString::DrawString(const String& text, double x, double y, double width, double height, double red,
                       double green, double blue)
    : DrawLine(x, y, width, height, red, green, blue), text_(text) {}

// Three record shapes read back: the text alone, text and font, and text, font and flags. The
// oldest kept no height (0 or 1 in its place) and its y was the baseline. A text of height 0 is
// stored with -0, which no such record holds.
DrawString::DrawString(std::istream& in, DrawString& where) : DrawLine(in, where) {
  readText(in, text_);
  if ((dy() == 0 && !std::signbit(dy())) || dy() == 1) {
    const double height = naturalHeightFor(dx(), characterCount(text_));
    DrawLine::setBoundingBox(x(), y(), dx(), height);
    DrawIcon::moveTo(x(), y() - dy());
  }
  if (atObjectEnd(in)) return;
  readText(in, font_);
  if (atObjectEnd(in)) return;
  in >> flags_;
  checkReadState(in);
  if (flags_ < 0 || flags_ > (kImageFlag | 0xFF)) ExceptionAction(RDFAIL, ERROR_SEVERITY, "text flags out of range");
}

DrawString::DrawString(int* fd, DrawString& where) : DrawLine(fd, where) {}

void DrawString::getBoundingBox(double& x, double& y, double& width, double& height) const {
  x = this->x();
  y = this->y();
  width = text_.length() > 0 ? dx() : 0;
  height = text_.length() > 0 ? dy() : 0;
}

void DrawString::drawText(Drawer* drawer, int image) {
  drawer->drawString(contextAddress(), text_, font_, x(), y(), dx(), dy(), image, alignment());
}

void DrawString::draw(Drawer* drawer) { drawText(drawer, isImage()); }

void DrawImageString::draw(Drawer* drawer) { drawText(drawer, drawFunction() == kRasterXor ? 0 : 1); }

unsigned DrawString::characterCount(const String& text) {
  return static_cast<unsigned>(platform::characterCount(std::string_view(text.chars(), text.length())));
}

void DrawString::setText(const String& text) {
  text_ = text;
  reportChange();
}

void DrawString::setText(const String& text, double width) {
  const unsigned characters = characterCount(text);
  const unsigned oldCharacters = characterCount(text_);
  const double oldWidth = dx();
  const double oldHeight = dy();
  const double baseline = y() + oldHeight;
  double newWidth;
  double newHeight = oldHeight;
  if (width != 0) {
    if (oldWidth != 0 && characters != 0 && oldCharacters != 0)
      newHeight = oldHeight * (width / characters) / (oldWidth / oldCharacters);
    else
      newHeight = naturalHeightFor(width, characters);
    newWidth = width;
  } else {
    newWidth = oldWidth / std::max(oldCharacters, 1u) * std::max(characters, 1u);
  }
  DrawLine::setBoundingBox(x(), y(), newWidth, newHeight);
  DrawIcon::moveTo(x(), baseline - dy());
  text_ = text;
}

void DrawString::setText(const String& text, double x, double baseline, double width) {
  setText(text, width);
  DrawIcon::moveTo(x, baseline - dy());
}

void DrawString::setText(const String& text, double width, double height) {
  const unsigned characters = characterCount(text);
  const unsigned oldCharacters = characterCount(text_);
  const double oldWidth = dx();
  double newWidth = width;
  if (width == 0) {
    double characterWidth = oldCharacters > 0 ? oldWidth / oldCharacters : oldWidth;
    if (oldWidth == 0) characterWidth = dy() / 1.8;
    newWidth = characterWidth * std::max(characters, 1u);
  }
  DrawLine::setBoundingBox(x(), y(), newWidth, height != 0 ? height : dy());
  text_ = text;
}

void DrawString::setText(const String& text, double x, double y, double width, double height) {
  setText(text, width, height);
  DrawIcon::moveTo(x, y);
}

void DrawString::setTextBox(const String& text, double x, double y, double width, double height) {
  DrawLine::setBoundingBox(x, y, width, height);
  text_ = text;
}

void DrawString::setFont(const String& name) {
  font_ = name;
  reportChange();
}

void DrawString::setAlignment(int code) {
  QOR_ASSERT(code >= 0 && code < 256);
  flags_ = code | (flags_ & kImageFlag);
}

void DrawString::setImage(int on) { flags_ = (flags_ & ~kImageFlag) | (on != 0 ? kImageFlag : 0); }

double DrawString::naturalHeight() const {
  return text_.length() > 0 ? heightForCharWidth(dx() / characterCount(text_)) : 1.8;
}

double DrawString::textWidth(Drawer* drawer) { return drawer->textExtent(contextAddress(), text_, font_, dx(), dy()).x(); }

double DrawString::textHeight(Drawer* drawer) {
  return drawer->textExtent(contextAddress(), text_, font_, dx(), dy()).y();
}

void DrawString::textExtent(Drawer* drawer, double& width, double& height) {
  const FloatPoint extent = drawer->textExtent(contextAddress(), text_, font_, dx(), dy());
  width = extent.x();
  height = extent.y();
}

// After a byte copy the text and the font still hold the original's characters.
void DrawString::resetCopy() {
  DrawLine::resetCopy();
  const String text(text_);
  const String font(font_);
  new (&text_) String(text);
  new (&font_) String(font);
}

// The DrawLine part with a height of 0 written as -0, which reads back as 0, where a 0 would read
// as the oldest records' missing height.
void DrawString::storer(std::ostream& out) const {
  SimpleIcon::storer(out);
  storeFloat(out, dx());
  storeFloat(out, dy() == 0 ? -0.0 : dy());
  text_.storeText(out);
  font_.storeText(out);
  if (flags_ != 0) out << " " << flags_;
}

void DrawString::storer(int* fd) const { DrawLine::storer(fd); }

bool DrawString::keepsWholeShape() const {
  const Class* kind = isA();
  return kind == &class_DrawString || kind == &class_DrawImageString;
}
