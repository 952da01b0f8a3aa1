// TrendLine: the value scale, samples split at the limits into zone-coloured pieces, scrolling
// when full, and the stored forms.
#include "gui/trendline.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

#include "gui/iconparts.h"
#include "kelvarin/polyline.h"
#include "kelvarin/storedcoord.h"
#include "zun/error.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(TrendLine, ValueIcon, 1, QOR_READERS(TrendLine), nullptr)

const Symbol TrendGridRedraw("TrendGridRedraw");

namespace {

constexpr double kScrolledPart = 0.3;

// The fields are single precision: a value is taken when it is still finite there.
bool finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(static_cast<float>(v)); });
}

}  // namespace

TrendLine::TrendLine(double x, double y, double width, double height, int samples)
    : ValueIcon(x, y, width, height), samples_(static_cast<unsigned>(std::max(1, samples))) {
  updateStep();
}

TrendLine::TrendLine(std::istream& in, TrendLine& where) : ValueIcon(in, where), samples_(1) {
  for (float* field : {&value_, &maxValue_, &minValue_, &upLimit_, &lowLimit_}) *field = readStoredCoordinate(in);
  in >> samples_ >> count_;
  ::checkReadState(in);
  lastValue_ = readStoredCoordinate(in);
  panelparts::readList(in, *this, class_PolyLine, pieces_);
  for (String* colour : {&overColour_, &lineColour_, &underColour_}) readText(in, *colour);
  checkReadState();
}

TrendLine::TrendLine(int* fd, TrendLine& where) : ValueIcon(fd, where), samples_(1) {
  for (unsigned i = 0; i < size(); ++i) pieces_.add(panelparts::at(*this, static_cast<int>(i), class_PolyLine));
  for (float* field : {&value_, &maxValue_, &minValue_, &upLimit_, &lowLimit_}) *field = readStoredCoordinate(fd);
  readBin(fd, samples_);
  readBin(fd, count_);
  lastValue_ = readStoredCoordinate(fd);
  for (String* colour : {&overColour_, &lineColour_, &underColour_}) readBinary(fd, *colour);
  const float width = readStoredCoordinate(fd);
  const float height = readStoredCoordinate(fd);
  setOwnSize(width, height);
  checkReadState();
}

// What sampling and scrolling rely on: ends to divide their distance by, a step, a last piece to
// continue once there are points, and pieces that are the members, each once. Ends closer than
// setRange takes still open, as files written before may hold them.
void TrendLine::checkReadState() {
  if (minValue_ == maxValue_)
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend line whose range has no extent");
  if (samples_ < 1 || samples_ > static_cast<unsigned>(std::numeric_limits<int>::max()))
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend line without a usable sample count");
  if (count_ < 0 || static_cast<unsigned>(count_) > samples_ || (count_ > 0 && pieces_.size() == 0))
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend line whose point count does not fit its pieces");
  if (pieces_.size() != size()) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend line whose pieces are not its members");
  std::vector<const DrawIcon*> parts;
  for (unsigned i = 0; i < pieces_.size(); ++i) {
    parts.push_back(static_cast<const DrawIcon*>(pieces_[static_cast<int>(i)]));
    if (parts.back() != atIndex(static_cast<int>(i)))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a trend line whose pieces are not its members");
  }
  panelparts::checkDistinct(parts);
  updateStep();
}

double TrendLine::yOf(double v) const {
  const double belowTop = 1 - shareOfRange(v, minValue_, maxValue_);
  return belowTop == 0 ? 0 : height() * belowTop;
}

void TrendLine::updateStep() { step_ = static_cast<float>(width() / samples_); }

bool TrendLine::setRange(double min, double max, double low, double up) {
  if (!finite({low, up}) || !setMinMax(min, max)) return false;
  lowLimit_ = static_cast<float>(low);
  upLimit_ = static_cast<float>(up);
  return true;
}

bool TrendLine::setMinMax(double min, double max) {
  if (!usableRange(min, max)) return false;
  minValue_ = static_cast<float>(min);
  maxValue_ = static_cast<float>(max);
  return true;
}

bool TrendLine::setLimits(double low, double up) {
  if (!finite({low, up})) return false;
  lowLimit_ = static_cast<float>(low);
  upLimit_ = static_cast<float>(up);
  return true;
}

// The step follows at once: a curve whose step kept the old count would run past the right edge
// or scroll halfway.
bool TrendLine::setSamples(int samples) {
  if (samples < 1) return false;
  samples_ = static_cast<unsigned>(samples);
  updateStep();
  return true;
}

void TrendLine::setColours(const String& line, const String& over, const String& under) {
  lineColour_ = line;
  overColour_ = over;
  underColour_ = under;
}

const String& TrendLine::zoneColour(double v) const {
  if (v < lowLimit_) return underColour_;
  if (v <= upLimit_) return lineColour_;
  return overColour_;
}

PolyLine* TrendLine::lastPiece() const { return static_cast<PolyLine*>(pieces_.last()); }
PolyLine* TrendLine::oldestPiece() const { return static_cast<PolyLine*>(pieces_.first()); }

PolyLine* TrendLine::startPiece(double x, double y, const String& colour) {
  auto* piece = new PolyLine(x, y);
  piece->foreground(colour);
  pieces_.add(piece);
  add(piece);
  return piece;
}

void TrendLine::dropOldestPiece() {
  auto* piece = static_cast<PolyLine*>(pieces_.removeFirst());
  remove(piece);
  delete piece;
}

void TrendLine::addSample() {
  if (std::isnan(value_)) return;
  const double d = clampToRange(value_, minValue_, maxValue_);
  if (count_ == 0) {
    startPiece(0, yOf(d), zoneColour(d));
    count_ = 1;
  } else {
    PolyLine* piece = splitAtLimits(lastPiece(), d);
    piece->addPoint(count_ * static_cast<double>(step_), yOf(d));
    if (static_cast<unsigned>(count_) < samples_)
      ++count_;
    else
      scroll();
  }
  lastValue_ = static_cast<float>(d);
}

// The segment runs from the last point (count - 1 steps) to the new one (count steps); a crossing
// at level c stands where the segment reaches c. The tests are strict on one side, so a crossing
// never divides by zero.
PolyLine* TrendLine::splitAtLimits(PolyLine* piece, double v) {
  const double last = lastValue_;
  const double low = lowLimit_;
  const double up = upLimit_;
  const double step = step_;
  const double endX = count_ * step;
  auto crossAt = [&](PolyLine* from, double c, const String& colour) {
    const double x = endX - step + (c - last) / (v - last) * step;
    from->addPoint(x, yOf(c));
    return startPiece(x, yOf(c), colour);
  };
  if ((last < low && v > up) || (last > up && v < low)) {
    PolyLine* middle = crossAt(piece, last < low ? low : up, lineColour_);
    return crossAt(middle, v < low ? low : up, zoneColour(v));
  }
  if ((last < low && low <= v) || (v < low && low <= last)) return crossAt(piece, low, zoneColour(v));
  if ((v <= up && up < last) || (last <= up && up < v)) return crossAt(piece, up, zoneColour(v));
  return piece;
}

// The curve holds samples + 1 points and drops k of them, counted as vertices after each piece's
// origin; a crossing ends one piece and starts the next, so a piece that went whole drops the next
// one's origin too. The piece holding the new point is never dropped whole.
void TrendLine::scroll() {
  notifyCallbacks(TrendGridRedraw, nil);
  const double x0 = oldestPiece()->x();
  int k = static_cast<int>(samples_ * kScrolledPart) + 1;
  const double shift = k * static_cast<double>(step_);
  count_ -= k - 1;
  while (pieces_.size() > 1 && oldestPiece()->pointCount() <= k) {
    k -= oldestPiece()->pointCount();
    dropOldestPiece();
    if (pieces_.size() > 1 && oldestPiece()->pointCount() == 1) dropOldestPiece();
    PolyLine* oldest = oldestPiece();
    if (oldest->pointCount() > 0) oldest->removePoint(0);
    oldest->moveTo(x0, oldest->y());
  }
  PolyLine* oldest = oldestPiece();
  for (; k > 0 && oldest->pointCount() > 0; --k) {
    const double x = oldest->x();
    oldest->removePoint(0);
    oldest->moveTo(x, oldest->y());
  }
  for (unsigned i = 1; i < pieces_.size(); ++i) static_cast<PolyLine*>(pieces_[static_cast<int>(i)])->moveBy(-shift, 0);
}

void TrendLine::setBoundingBox(double x, double y, double width, double height) {
  ValueIcon::setBoundingBox(x, y, width, height);
  setOwnSize(width, height);
  updateStep();
}

// After a byte copy the pieces list and the colour names are still the original's.
void TrendLine::resetCopy() {
  ValueIcon::resetCopy();
  new (&pieces_) OrderedCltn(16);
  for (unsigned i = 0; i < size(); ++i) pieces_.add(atIndex(static_cast<int>(i)));
  for (String* colour : {&overColour_, &lineColour_, &underColour_}) {
    const String name(*colour);
    new (colour) String(name);
  }
}

void TrendLine::storer(std::ostream& out) const {
  ValueIcon::storer(out);
  for (float v : {value_, maxValue_, minValue_, upLimit_, lowLimit_}) storeFloat(out, v);
  out << samples_ << " " << count_ << " ";
  storeFloat(out, lastValue_);
  pieces_.storeText(out);
  for (const String* colour : {&overColour_, &lineColour_, &underColour_}) colour->storeText(out);
}

void TrendLine::storer(int* fd) const {
  ValueIcon::storer(fd);
  for (float v : {value_, maxValue_, minValue_, upLimit_, lowLimit_}) writeBin(fd, v);
  writeBin(fd, samples_);
  writeBin(fd, count_);
  writeBin(fd, lastValue_);
  for (const String* colour : {&overColour_, &lineColour_, &underColour_}) colour->storeBinary(fd);
  writeBin(fd, static_cast<float>(width()));
  writeBin(fd, static_cast<float>(height()));
}
