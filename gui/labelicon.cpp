// LabelIcon: text layout by alignment, colours, greying, resizing, the settings list and the
// stored forms, the older image-string form included.
#include "gui/labelicon.h"

#include <cmath>
#include <ostream>

#include "gui/frameicon.h"
#include "gui/iconparts.h"
#include "gui/panelcolors.h"
#include "gui/utf8text.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/storedcoord.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

// Shows one line of text or a number in a framed box and keeps the text's box in step with the
// label's size, alignment and character width. Changes of text, alignment, character width or size
// end in placeLabelAs, which computes the box from the current values. The text and binary readers
// take their fields in the order the matching storer writes them, then lay the label out on the
// baseline.
QOR_DEFINE_CLASS(LabelIcon, FrameValue, 1, QOR_READERS(LabelIcon), nullptr)

namespace {

constexpr int kLeftOnBaseline = 0;
constexpr int kLeftCentred = 1;
constexpr int kCentred = 17;
constexpr int kRightCentred = 33;

// The sign follows the size, so that the inset points inward in a mirrored box too: 200 leaves 196
// between the insets, and -200 leaves -196.
double inset(double size) { return size > 0 ? 2 : -2; }

}  // namespace

LabelIcon::LabelIcon(double x, double y, double width, double height, double charWidth)
    : FrameValue(x, y, width, height, 0, 2), charWidth_(static_cast<float>(charWidth)) {
  const double sx = inset(width);
  const double sy = inset(height);
  // For the default height of 50 the baseline lies at 2 + 46 * 0.8 = 38.8, which is also where the
  // box of the baseline layout in placeLabelAs ends (11.2 + 27.6).
  label_ = new DrawString(String(), 4 * sx, sy + (height - 2 * sy) * 0.8, 1);
  label_->foreground(panelcolor::foreground);
  label_->background(panelcolor::black);
  add(label_);
}

LabelIcon::LabelIcon(std::istream& in, LabelIcon& where) : FrameValue(in, where) {
  label_ = static_cast<DrawString*>(panelparts::read(in, *this, class_DrawString));
  setInnerBox(static_cast<FillRect*>(panelparts::read(in, *this, class_FillRect)));
  charWidth_ = readStoredCoordinate(in);
  // The inner box has to be in place by now, since takeOlderLabel reads the background colour from
  // it.
  if (label_->isMemberOf(class_DrawImageString)) takeOlderLabel();
  placeLabelAs(kLeftOnBaseline);
}

// A text in the binary form keeps its box alone: the label's text and alignment follow.
LabelIcon::LabelIcon(int* fd, LabelIcon& where) : FrameValue(fd, where) {
  label_ = static_cast<DrawString*>(panelparts::at(*this, 2, class_DrawString));
  charWidth_ = readStoredCoordinate(fd);
  String text;
  readBinary(fd, text);
  int alignment = 0;
  readBin(fd, alignment);
  label_->setText(text);
  // Only the low byte counts as the alignment, so a stored 273 is taken as 17.
  label_->setAlignment(alignment & 0xFF);
  placeLabelAs(kLeftOnBaseline);
}

// Older labels drew their own opaque background; a plain text on the box's colour looks the same.
void LabelIcon::takeOlderLabel() {
  auto* plain = new DrawString(*label_);
  plain->background(background());
  // The member is exchanged in the icon before label_ is moved, because the call needs the old
  // pointer to name the part to be replaced.
  panelparts::replaceReadMember(*this, label_, plain);
  label_ = plain;
}

void LabelIcon::setLabel(const String& text) {
  label_->setText(text, 0);
  placeLabel();
}

String LabelIcon::labelText() const { return label_->text(); }

void LabelIcon::setCharWidth(double charWidth) {
  charWidth_ = static_cast<float>(charWidth);
  placeLabel();
}

void LabelIcon::align(int alignment) {
  label_->setAlignment(alignment);
  placeLabel();
}

void LabelIcon::alignLeft() { align(kLeftCentred); }
void LabelIcon::alignCenter() { align(kCentred); }
void LabelIcon::alignRight() { align(kRightCentred); }

void LabelIcon::setFlat(int flat) {
  if (flat)
    frame().setColor(background());
  else
    frame().setSunken();
}

void LabelIcon::placeLabel() { placeLabelAs(label_->alignment()); }

// With width 200 and character width 6, a text of four characters is 24 wide: it starts at 8 when
// left aligned, at 88 when centred and at 168 when right aligned. An empty text gets width 1, so
// that its box does not collapse. In a mirrored label the text width turns negative along with the
// insets.
void LabelIcon::placeLabelAs(int alignment) {
  const double w = width();
  const double h = height();
  const double sx = inset(w);
  const double sy = inset(h);
  // Characters, not bytes: a character of several UTF-8 bytes takes one character width.
  const unsigned characters = utf8text::characterCount(label_->text());
  double lw = characters > 0 ? characters * static_cast<double>(charWidth_) : 1;
  if (characters > 0 && w <= 0) lw = -lw;
  switch (alignment) {
    case kLeftOnBaseline:
      label_->setBoundingBox(4 * sx, sy + (h - 2 * sy) * 0.2, lw, (h - 2 * sy) * 0.6);
      break;
    case kLeftCentred:
      label_->setBoundingBox(4 * sx, sy, lw, h - 2 * sy);
      break;
    case kCentred:
      label_->setBoundingBox((w - lw) / 2, sy, lw, h - 2 * sy);
      break;
    case kRightCentred:
      label_->setBoundingBox(w - 4 * sx - lw, sy, lw, h - 2 * sy);
      break;
    default:
      break;
  }
}

void LabelIcon::setActive(int on) {
  if (on)
    unhighLight();
  else
    highLight(panelcolor::topShadow);
  FrameValue::setActive(on);
}

String& LabelIcon::typeName(String& out) const {
  out = "Label";
  return out;
}

void LabelIcon::getParameters(OrderedCltn& list) {
  FrameValue::getParameters(list);
  list.add(new String(formatToString("CharWidth:%g", static_cast<double>(charWidth_))));
  list.add(new String(String("Label:") + label_->text()));
  list.add(new String(String("Background:") + background()));
}

// Every value is taken before any is applied, so that a short list changes nothing.
void LabelIcon::setParameters(OrderedCltn& values) {
  const double charWidth = paramDouble(values, 3);
  const String text = paramString(values, 4, 0);
  const String colour = paramString(values, 5, 1);
  FrameValue::setParameters(values);
  setCharWidth(charWidth);
  setLabel(text);
  background(colour);
}

void LabelIcon::setValue(double value) { setLabel(formatToString("%g", value)); }

// Reads the displayed text back, so a value set through setValue returns with the six significant
// digits of "%g": 1234567 comes back as 1234570. Infinities and NaN count as 0.
double LabelIcon::getValue() const {
  const double value = label_->text().toDouble();
  return std::isfinite(value) ? value : 0;
}

void LabelIcon::foreground(const String& colourName) { label_->foreground(colourName); }
String LabelIcon::foreground() const { return label_->foreground(); }

void LabelIcon::background(const String& colourName) {
  FrameValue::background(colourName);
  label_->background(colourName);
}

String LabelIcon::background() const { return FrameValue::background(); }

namespace {

// A side below the smallest keeps its length, but turns the way asked: a flip of a label at its
// smallest size mirrors it as it does any other.
double keptSide(double asked, double current) { return asked != 0 ? std::copysign(std::fabs(current), asked) : current; }

}  // namespace

void LabelIcon::setBoundingBox(double x, double y, double w, double h) {
  const double currentWidth = width();
  if (std::fabs(w) < 16) w = keptSide(w, currentWidth);
  if (std::fabs(h) < 8) h = keptSide(h, height());
  // Taken from the width before the change: going from 200 to 300 turns a character width of 6
  // into 9. The absolute value keeps the character width positive when the label is flipped, and a
  // current width of 0 leaves it unscaled.
  const double ratio = currentWidth != 0 ? std::fabs(w / currentWidth) : 1;
  FrameValue::setBoundingBox(x, y, w, h);
  charWidth_ = static_cast<float>(charWidth_ * ratio);
  placeLabel();
}

// The label's slot is looked up before the base class resets the members, and the pointer is
// fetched again from that slot afterwards; otherwise label_ would remain the pointer copied from
// the source.
void LabelIcon::resetCopy() {
  const int labelSlot = panelparts::slotOf(*this, label_);
  FrameValue::resetCopy();
  label_ = panelparts::atSlot<DrawString>(*this, labelSlot);
}

void LabelIcon::storer(std::ostream& out) const {
  FrameValue::storer(out);
  label_->storeText(out);
  innerBox()->storeText(out);
  storeFloat(out, charWidth_);
}

// The order is the one the binary constructor reads. The inner box is not written here, unlike in
// the text form.
void LabelIcon::storer(int* fd) const {
  FrameValue::storer(fd);
  writeBin(fd, charWidth_);
  label_->text().storeBinary(fd);
  writeBin(fd, label_->alignment());
}
