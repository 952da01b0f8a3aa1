// FrameIcon: band geometry and shading, the focus rectangle, resizing with the inside mapped, and
// the stored forms, the older rectangle form included.
#include "gui/frameicon.h"

#include <cmath>
#include <ostream>
#include <unordered_set>

#include "gui/iconparts.h"
#include "gui/panelcolors.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/storetext.h"

// Draws a bevelled border as four mitred polygons held both in the member list and in fields, so
// each change of size or colour goes through those fields. Construction, text reading and binary
// reading all end with the bands in the same order, top, left, right, bottom, and resizing relies
// on them filling the first four places. The thickness is not stored in a field but measured from
// the top band, so it has to be read before the bands are reshaped. Copying finds the fields again
// by member place.
QOR_DEFINE_CLASS(FrameIcon, ActiveIcon, 1, QOR_READERS(FrameIcon), nullptr)

namespace {

constexpr int kBandVertices = 4;

struct Vertex {
  double x;
  double y;
};

// A band read from outside must have the four vertices the geometry reshapes.
FillPoly* checkedBand(DrawIcon* part) {
  // The cast relies on the caller having checked the class, as at, read and ofClass do when given
  // class_FillPoly.
  auto* band = static_cast<FillPoly*>(part);
  // The point a polygon is created with is not in pointCount, so four vertices count as 3, which
  // is what newBand produces.
  if (band->pointCount() != kBandVertices - 1)
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a frame band without four vertices");
  return band;
}

void placeBand(FillPoly& band, const Vertex (&vertices)[kBandVertices]) {
  for (int i = 0; i < kBandVertices; ++i) band.movePoint(i, vertices[i].x, vertices[i].y);
}

FillPoly* newBand() {
  auto* band = new FillPoly(0, 0);
  for (int i = 1; i < kBandVertices; ++i) band->addPoint(0, 0);
  return band;
}

// Drops an object stored after the bands: a record of its own is deleted when the read ends; a
// reference is left alone. Answers whether it was the nil object.
bool discardRead(std::istream& in) {
  // The entry number has to be taken before the read, since it is what tells a newly built object
  // from a reference afterwards.
  const size_t entry = nextReadEntry();
  Object* ob = readText(in, "");
  if (isBuiltFrom(ob, entry)) dropReadObject(ob, entry);
  return ob == nil;
}

}  // namespace

FrameIcon::FrameIcon(double x, double y, double width, double height, int raised, double thickness)
    : ActiveIcon(x, y, width, height) {
  buildBands(thickness == 0 ? 3 : thickness);
  add(top_);
  add(left_);
  add(right_);
  add(bottom_);
  shade(raised);
}

FrameIcon::FrameIcon(std::istream& in, FrameIcon& where) : ActiveIcon(in, where) {
  // Read as any drawing because the class of the first part decides the form: a FillRect means the
  // older one, and anything else must be a FillPoly.
  DrawIcon* first = panelparts::read(in, *this, class_DrawIcon);
  if (first->isMemberOf(class_FillRect)) {
    readOlderForm(in, first);
  } else {
    top_ = checkedBand(panelparts::ofClass(first, class_FillPoly));
    left_ = checkedBand(panelparts::read(in, *this, class_FillPoly));
    right_ = checkedBand(panelparts::read(in, *this, class_FillPoly));
    bottom_ = checkedBand(panelparts::read(in, *this, class_FillPoly));
    panelparts::checkDistinct({top_, left_, right_, bottom_});
  }
  // Older writers stored two objects here in place of the nil object.
  if (!discardRead(in)) discardRead(in);
}

void FrameIcon::readOlderForm(std::istream& in, DrawIcon* first) {
  DrawIcon* rects[kBandVertices] = {first};
  for (int i = 1; i < kBandVertices; ++i) rects[i] = panelparts::read(in, *this, class_FillRect);
  // Checked before any replacement, because each rectangle is deleted in turn and one named twice
  // would be used after its deletion.
  panelparts::checkDistinct({rects[0], rects[1], rects[2], rects[3]});
  buildBands(rects[0]->height());
  FillPoly* bands[kBandVertices] = {top_, left_, right_, bottom_};
  for (int i = 0; i < kBandVertices; ++i) {
    // The colour is copied first, as replaceReadMember deletes the rectangle; it also overrides
    // the raised shading from buildBands.
    bands[i]->foreground(rects[i]->foreground());
    panelparts::replaceReadMember(*this, rects[i], bands[i]);
  }
}

FrameIcon::FrameIcon(int* fd, FrameIcon& where) : ActiveIcon(fd, where) {
  top_ = checkedBand(panelparts::at(*this, 0, class_FillPoly));
  left_ = checkedBand(panelparts::at(*this, 1, class_FillPoly));
  right_ = checkedBand(panelparts::at(*this, 2, class_FillPoly));
  bottom_ = checkedBand(panelparts::at(*this, 3, class_FillPoly));
  panelparts::checkDistinct({top_, left_, right_, bottom_});
}

void FrameIcon::buildBands(double thickness) {
  top_ = newBand();
  left_ = newBand();
  right_ = newBand();
  bottom_ = newBand();
  // Needs the size already set by the base class.
  shapeBands(width(), height(), std::fabs(thickness));
  shade(1);
}

void FrameIcon::shapeBands(double w, double h, double t) {
  // The inset follows the sign of the size, so a negative side is mirrored. With w = 200, h = 50
  // and t = 3 the top band is (0,0), (200,0), (197,3), (3,3); with w = -200 its inner corners lie
  // at -197 and -3.
  const double tx = w > 0 ? t : -t;
  const double ty = h > 0 ? t : -t;
  placeBand(*top_, {{0, 0}, {w, 0}, {w - tx, ty}, {tx, ty}});
  placeBand(*left_, {{0, 0}, {0, h}, {tx, h - ty}, {tx, ty}});
  placeBand(*right_, {{w, 0}, {w, h}, {w - tx, h - ty}, {w - tx, ty}});
  placeBand(*bottom_, {{0, h}, {w, h}, {w - tx, h - ty}, {tx, h - ty}});
}

void FrameIcon::shade(int raised) {
  const String& light = raised ? panelcolor::topShadow : panelcolor::bottomShadow;
  const String& dark = raised ? panelcolor::bottomShadow : panelcolor::topShadow;
  top_->foreground(light);
  left_->foreground(light);
  right_->foreground(dark);
  bottom_->foreground(dark);
}

void FrameIcon::setRaised(int raised) { shade(raised); }

// After setColor this answers 0 unless the colour given equals topShadow.
int FrameIcon::isRaised() const { return top_->foreground().isEqual(panelcolor::topShadow); }

double FrameIcon::thickness() const {
  double dx, dy;
  // Vertex 2 of the top band is its inner corner (w - tx, ty), so the size of its y is the
  // thickness.
  top_->point(2, dx, dy);
  return std::fabs(dy);
}

void FrameIcon::setColor(const String& colourName) {
  for (FillPoly* band : {top_, left_, right_, bottom_}) band->foreground(colourName);
}

void FrameIcon::setFocus(int on) {
  if (on && focus_ == nullptr) {
    focus_ = new DrawRect(-2, -2, width() + 4, height() + 4, panelcolor::select);
    add(focus_);
  } else if (!on && focus_ != nullptr) {
    // Taken out of the member list before deletion, so that the list never holds a dangling
    // pointer.
    remove(focus_);
    delete focus_;
    focus_ = nullptr;
  }
}

void FrameIcon::setBoundingBox(double x, double y, double w, double h) {
  const double t = thickness();
  // Three thicknesses leave an inside at least one thickness wide between the bands; a size of 0
  // becomes positive.
  if (std::fabs(w) < 3 * t) w = w < 0 ? -3 * t : 3 * t;
  if (std::fabs(h) < 3 * t) h = h < 0 ? -3 * t : 3 * t;
  const double oldWidth = width();
  const double oldHeight = height();
  const double otx = oldWidth > 0 ? t : -t;
  const double oty = oldHeight > 0 ? t : -t;
  const double ntx = w > 0 ? t : -t;
  const double nty = h > 0 ? t : -t;
  const double oldInnerWidth = oldWidth - 2 * otx;
  const double oldInnerHeight = oldHeight - 2 * oty;
  // The scale compares the insides, not the whole frames: from 200 to 400 wide at t = 3 it is 394
  // / 194, about 2.03. An old inside of 0 keeps the scale at 1 instead of dividing by it.
  const double sx = oldInnerWidth != 0 ? (w - 2 * ntx) / oldInnerWidth : 1;
  const double sy = oldInnerHeight != 0 ? (h - 2 * nty) / oldInnerHeight : 1;
  shapeBands(w, h, t);
  std::unordered_set<const DrawIcon*> placed{top_, left_, right_, bottom_};
  for (unsigned i = kBandVertices; i < size(); ++i) {
    DrawIcon* member = atIndex(static_cast<int>(i));
    // A drawing listed more than once is mapped only the first time; a second pass would scale it
    // again.
    if (!placed.insert(member).second) continue;
    double bx, by, bw, bh;
    member->getBoundingBox(bx, by, bw, bh);
    // The old inset is removed before scaling and the new one added after, so a member touching
    // the inner edge still touches it.
    member->setBoundingBox((bx - otx) * sx + ntx, (by - oty) * sy + nty, bw * sx, bh * sy);
  }
  DrawIcon::moveTo(x, y);
  setOwnSize(w, h);
}

void FrameIcon::resetCopy() {
  // Places are noted before the base class runs, while the fields still match the member list; a
  // null focus_ gives -1 and comes back as null.
  const int slots[] = {panelparts::slotOf(*this, top_), panelparts::slotOf(*this, left_),
                       panelparts::slotOf(*this, right_), panelparts::slotOf(*this, bottom_),
                       panelparts::slotOf(*this, focus_)};
  ActiveIcon::resetCopy();
  top_ = panelparts::atSlot<FillPoly>(*this, slots[0]);
  left_ = panelparts::atSlot<FillPoly>(*this, slots[1]);
  right_ = panelparts::atSlot<FillPoly>(*this, slots[2]);
  bottom_ = panelparts::atSlot<FillPoly>(*this, slots[3]);
  focus_ = panelparts::atSlot<DrawRect>(*this, slots[4]);
}

void FrameIcon::storer(std::ostream& out) const {
  ActiveIcon::storer(out);
  for (const FillPoly* band : {top_, left_, right_, bottom_}) band->storeText(out);
  // Fills the place the text reader discards after the bands; being nil, it tells that reader no
  // second object follows.
  nil->storeText(out);
}

void FrameIcon::storer(int* fd) const { ActiveIcon::storer(fd); }
