// TrendGrid: grid and limit lines laid out inside the frame, new divisions, and the stored forms.
#include "gui/trendgrid.h"

#include <ostream>
#include <vector>

#include "gui/iconparts.h"
#include "kelvarin/drawline.h"
#include "zun/error.h"
#include "zun/storetext.h"

// Draws the grid and the two limit lines over a frame, holding each line both as a member and in
// lines_. The limit lines are found by position, upper last and lower just before it, so a rebuild
// of the grid has to add them after the other lines. Copying and reading the binary form refill
// lines_ from the members, which relies on both keeping the same order.
QOR_DEFINE_CLASS(TrendGrid, FrameIcon, 1, QOR_READERS(TrendGrid), nullptr)

namespace {

constexpr int kBands = 4;
constexpr int kLimitLines = 2;
constexpr int kTenths = 10;
const String kGridColour("trendGridColor");

// The sign follows the size, so size - 2 * inset shrinks either way: 100 gives 96, -100 gives -96.
double inset(double size) { return size > 0 ? 2 : -2; }

}  // namespace

TrendGrid::TrendGrid(double x, double y, double width, double height, int raised, double thickness,
                     int verticalLines)
    : FrameIcon(x, y, width, height, raised, thickness) {
  buildGrid(verticalLines);
}

TrendGrid::TrendGrid(std::istream& in, TrendGrid& where) : FrameIcon(in, where) {
  panelparts::readList(in, *this, class_DrawLine, lines_);
  checkReadLines();
}

TrendGrid::TrendGrid(int* fd, TrendGrid& where) : FrameIcon(fd, where) {
  // Members 0 to 3 are the frame's bands, so the lines start at kBands.
  for (unsigned i = kBands; i < size(); ++i) lines_.add(panelparts::at(*this, static_cast<int>(i), class_DrawLine));
  checkReadLines();
}

// The limit lines are moved and recoloured by place, and new divisions delete every other line
// once.
void TrendGrid::checkReadLines() {
  // The limit setters index size - 2 unchecked, so fewer than two lines cannot be accepted.
  if (lines_.size() < kLimitLines) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend grid without its limit lines");
  std::vector<const DrawIcon*> parts;
  for (unsigned i = 0; i < lines_.size(); ++i) parts.push_back(lineAt(i));
  panelparts::checkDistinct(parts);
}

DrawLine* TrendGrid::lineAt(unsigned i) const { return static_cast<DrawLine*>(lines_[static_cast<int>(i)]); }

void TrendGrid::addLine(DrawLine* line) {
  lines_.add(line);
  add(line);
}

void TrendGrid::buildGrid(int verticalLines) {
  const double w = width();
  const double h = height();
  const double ix = inset(w);
  const double iy = inset(h);
  for (int i = 1; i < kTenths; ++i) {
    // For a width of 100 the inset is 2 and a tenth is 9.6, so the first vertical line stands at x
    // = 11.6.
    if (verticalLines != 0) addLine(new DrawLine(ix + (w - 2 * ix) / kTenths * i, iy, 0, h - 2 * iy, kGridColour));
    addLine(new DrawLine(ix, iy + (h - 2 * iy) / kTenths * i, w - 2 * ix, 0, kGridColour));
  }
  addLine(new DrawLine(ix, iy, w - 2 * ix, 0));
  addLine(new DrawLine(ix, h - iy, w - 2 * ix, 0));
}

void TrendGrid::setLimitLines(double yUpper, double yLower) {
  DrawLine* upper = lineAt(lines_.size() - 1);
  DrawLine* lower = lineAt(lines_.size() - 2);
  upper->moveTo(upper->x(), yUpper);
  lower->moveTo(lower->x(), yLower);
}

void TrendGrid::setLimitColours(const String& upper, const String& lower) {
  lineAt(lines_.size() - 1)->foreground(upper);
  lineAt(lines_.size() - 2)->foreground(lower);
}

void TrendGrid::setGridColour(const String& colour) {
  // Adding to i, not subtracting from the size, keeps the unsigned comparison from wrapping on a
  // short list.
  for (unsigned i = 0; i + kLimitLines < lines_.size(); ++i) lineAt(i)->foreground(colour);
}

void TrendGrid::setDivisions(int vertical, int horizontal, const String& colour) {
  // Both limit lines leave the list and the members undeleted, keeping their position and colour
  // until they are added again at the end.
  auto* upper = static_cast<DrawLine*>(lines_.removeLast());
  auto* lower = static_cast<DrawLine*>(lines_.removeLast());
  for (DrawLine* limit : {upper, lower})
    while (indexOf(limit) >= 0) remove(limit);
  while (lines_.size() > 0) {
    auto* line = static_cast<DrawLine*>(lines_.removeLast());
    while (indexOf(line) >= 0) remove(line);
    delete line;
  }
  const String& drawn = colour.length() > 0 ? colour : kGridColour;
  const double w = width();
  const double h = height();
  const double ix = inset(w);
  const double iy = inset(h);
  // With vertical 4 and width 100 the lines stand at 26, 50 and 74; a count of 1 or less adds
  // none.
  for (int i = 1; i < vertical; ++i) addLine(new DrawLine(ix + (w - 2 * ix) / vertical * i, iy, 0, h - 2 * iy, drawn));
  for (int i = 1; i < horizontal; ++i)
    addLine(new DrawLine(ix, iy + (h - 2 * iy) / horizontal * i, w - 2 * ix, 0, drawn));
  addLine(lower);
  addLine(upper);
}

void TrendGrid::resetCopy() {
  // Slots are taken while the list and the members still name the same lines, before the base
  // class resets the members.
  std::vector<int> slots;
  for (unsigned i = 0; i < lines_.size(); ++i) slots.push_back(panelparts::slotOf(*this, lineAt(i)));
  FrameIcon::resetCopy();
  // Constructed over the old bytes without a destructor call, since after a byte copy they still
  // refer to the original's list.
  new (&lines_) OrderedCltn(16);
  for (int slot : slots) lines_.add(panelparts::atSlot<DrawLine>(*this, slot));
}

void TrendGrid::storer(std::ostream& out) const {
  FrameIcon::storer(out);
  lines_.storeText(out);
}

void TrendGrid::storer(int* fd) const { FrameIcon::storer(fd); }
