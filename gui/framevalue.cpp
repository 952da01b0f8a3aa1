// FrameValue: the framed box, its colour, resizing with the frame, and the stored forms.
#include "gui/framevalue.h"

#include <ostream>

#include "gui/frameicon.h"
#include "gui/iconparts.h"
#include "gui/panelcolors.h"
#include "kelvarin/drawline.h"

QOR_DEFINE_CLASS(FrameValue, ValueIcon, 1, QOR_READERS(FrameValue), nullptr)

FrameValue::FrameValue(double x, double y, double width, double height, int frameStyle, double frameThickness)
    : ValueIcon(x, y, width, height) {
  const double sx = width > 0 ? 2 : -2;
  const double sy = height > 0 ? 2 : -2;
  innerBox_ = new FillRect(sx, sy, width - 2 * sx, height - 2 * sy, panelcolor::background);
  frame_ = new FrameIcon(0, 0, width, height, frameStyle, frameThickness);
  add(innerBox_);
  add(frame_);
}

FrameValue::FrameValue(std::istream& in, FrameValue& where) : ValueIcon(in, where) {
  frame_ = static_cast<FrameIcon*>(panelparts::read(in, *this, class_FrameIcon));
}

FrameValue::FrameValue(int* fd, FrameValue& where) : ValueIcon(fd, where) {
  innerBox_ = static_cast<FillRect*>(panelparts::at(*this, 0, class_FillRect));
  frame_ = static_cast<FrameIcon*>(panelparts::at(*this, 1, class_FrameIcon));
}

void FrameValue::setRaised(int raised) { frame_->setRaised(raised); }
int FrameValue::isRaised() const { return frame_->isRaised(); }
double FrameValue::thickness() const { return frame_->thickness(); }
void FrameValue::setFocus(int on) { frame_->setFocus(on); }

void FrameValue::background(const String& colourName) {
  if (innerBox_ != nullptr) innerBox_->foreground(colourName);
}

String FrameValue::background() const { return innerBox_ != nullptr ? innerBox_->foreground() : String(); }

void FrameValue::setBoundingBox(double x, double y, double width, double height) {
  frame_->setBoundingBox(0, 0, width, height);
  DrawIcon::moveTo(x, y);
  setOwnSize(frame_->width(), frame_->height());
  // The box stands inside the frame whichever way its sides run, as the frame's bands do: inset
  // the other way along a side of no or negative size, so that a flip mirrors it within the frame
  // instead of hanging it out on the other side.
  if (innerBox_ != nullptr) {
    const double t = frame_->thickness(), w = frame_->width(), h = frame_->height();
    const double tx = w > 0 ? t : -t, ty = h > 0 ? t : -t;
    innerBox_->setBoundingBox(tx, ty, w - 2 * tx, h - 2 * ty);
  }
}

void FrameValue::resetCopy() {
  const int frameSlot = panelparts::slotOf(*this, frame_);
  const int boxSlot = panelparts::slotOf(*this, innerBox_);
  ValueIcon::resetCopy();
  frame_ = panelparts::atSlot<FrameIcon>(*this, frameSlot);
  innerBox_ = panelparts::atSlot<FillRect>(*this, boxSlot);
}

void FrameValue::storer(std::ostream& out) const {
  ValueIcon::storer(out);
  frame_->storeText(out);
}

void FrameValue::storer(int* fd) const { ValueIcon::storer(fd); }
