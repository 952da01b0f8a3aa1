// Trend: building the chart, feeding and timing samples, the limit lines kept with the curve's
// limits, the settings list and the stored forms.
#include "gui/trend.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "gui/iconparts.h"
#include "gui/trendgrid.h"
#include "gui/trendline.h"
#include "kelvarin/xtimeout.h"
#include "zun/cback.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(Trend, ValueIcon, 1, QOR_READERS(Trend), nullptr)

const Symbol TrendPointAdded("TrendPointAdded");
const Symbol TrendLineMoved("TrendLineMoved");

namespace {

constexpr double kMinSize = 6;
constexpr double kInset = 2;
constexpr int kGridSlot = 0;
constexpr int kLineSlot = 1;

int milliseconds(double seconds) {
  const double ms = std::trunc(seconds * 1000);
  if (!(ms > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

}  // namespace

Trend::Trend(double x, double y, double width, double height, int samples)
    : ValueIcon(x, y, std::max(width, kMinSize), std::max(height, kMinSize)) {
  const double w = this->width();
  const double h = this->height();
  grid_ = new TrendGrid(0, 0, w, h, 0, 2.0, 1);
  line_ = new TrendLine(kInset, kInset, w - 2 * kInset, h - 2 * kInset, samples);
  add(grid_);
  add(line_);
  syncGrid();
  listen();
}

Trend::Trend(std::istream& in, Trend& where) : ValueIcon(in, where) {
  in >> period_;
  ::checkReadState(in);
  grid_ = static_cast<TrendGrid*>(panelparts::read(in, *this, class_TrendGrid));
  line_ = static_cast<TrendLine*>(panelparts::read(in, *this, class_TrendLine));
  checkReadState();
}

Trend::Trend(int* fd, Trend& where) : ValueIcon(fd, where) {
  grid_ = static_cast<TrendGrid*>(panelparts::at(*this, kGridSlot, class_TrendGrid));
  line_ = static_cast<TrendLine*>(panelparts::at(*this, kLineSlot, class_TrendLine));
  readBin(fd, period_);
  checkReadState();
}

void Trend::checkReadState() {
  panelparts::checkDistinct({grid_, line_});
  const OrderedCltn& lines = grid_->lines();
  const auto* lowerLimit = static_cast<const class DrawIcon*>(lines[static_cast<int>(lines.size()) - 2]);
  const auto* upperLimit = static_cast<const class DrawIcon*>(lines.last());
  if (!panelparts::liesWithin({line_}, width(), height()) ||
      !panelparts::liesWithin({lowerLimit, upperLimit}, grid_->width(), grid_->height()))
    placeLine();
  timer_ = 0;
  listen();
}

Trend::~Trend() {
  if (timer_ != 0) removeXTimeOut(timer_);
}

void Trend::listen() { addCallbackOn(line_, TrendGridRedraw, &Trend::lineMoved, nil); }

int Trend::lineMoved(Cback&) {
  notifyCallbacks(TrendLineMoved, nil);
  return 0;
}

void Trend::addValue(double v) {
  line_->setValue(v);
  line_->addSample();
}

void Trend::sample() { line_->addSample(); }

// The handler goes before it is added, so that starting twice samples once per period.
void Trend::start(double seconds) {
  removeCallbackOn(this, XTimeOut, &Trend::timedSample, nil);
  addCallbackOn(this, XTimeOut, &Trend::timedSample, nil);
  if (seconds > 0) period_ = milliseconds(seconds);
  if (timer_ != 0) removeXTimeOut(timer_);
  timer_ = addXTimeOut(period_, this);
}

void Trend::stop() {
  if (timer_ != 0) removeXTimeOut(timer_);
  timer_ = 0;
  removeCallbackOn(this, XTimeOut, &Trend::timedSample, nil);
}

int Trend::timedSample(Cback&) {
  sample();
  timer_ = addXTimeOut(period_, this);
  notifyCallbacks(TrendPointAdded, nil);
  return 0;
}

void Trend::placeLimitLines() {
  const double dy = line_->y() - grid_->y();
  grid_->setLimitLines(line_->upLimitY() + dy, line_->lowLimitY() + dy);
}

void Trend::syncGrid() {
  placeLimitLines();
  grid_->setLimitColours(line_->overColour(), line_->underColour());
}

void Trend::setRange(double min, double max, double low, double up) {
  if (!line_->setRange(min, max, low, up)) std::cerr << "bad range for Trend::setRange\n";
  syncGrid();
}

void Trend::setMinMax(double min, double max) {
  if (!line_->setMinMax(min, max)) std::cerr << "bad range for Trend::setMinMax\n";
  syncGrid();
}

void Trend::setLimits(double low, double up) {
  if (!line_->setLimits(low, up)) std::cerr << "bad limits for Trend::setLimits\n";
  syncGrid();
}

void Trend::setColours(const String& line, const String& over, const String& under) {
  line_->setColours(line, over, under);
  syncGrid();
}

void Trend::getMinMax(double& min, double& max) const {
  min = line_->minValue();
  max = line_->maxValue();
}

void Trend::getLimits(double& low, double& up) const {
  low = line_->lowLimit();
  up = line_->upLimit();
}

void Trend::setGridDivisions(int vertical, int horizontal, const String& colour) {
  grid_->setDivisions(vertical, horizontal, colour);
}

void Trend::setPeriodSeconds(double s) { period_ = milliseconds(s); }

int Trend::sampleCount() const { return line_->samples(); }

void Trend::setSampleCount(int n) {
  if (!line_->setSamples(n)) std::cerr << "bad Sample < 1 for Trend::setSampleCount\n";
}

void Trend::setValue(double value) { line_->setValue(value); }

double Trend::getValue() const { return line_->getValue(); }

String& Trend::typeName(String& out) const {
  out = "Trend";
  return out;
}

void Trend::getParameters(OrderedCltn& list) {
  ValueIcon::getParameters(list);
  double min, max, low, up;
  getMinMax(min, max);
  getLimits(low, up);
  list.add(new String(formatToString("MinValue:%g", min)));
  list.add(new String(formatToString("MaxValue:%g", max)));
  list.add(new String(formatToString("LowLimit:%g", low)));
  list.add(new String(formatToString("UpLimit:%g", up)));
  list.add(new String(formatToString("Sample:%d", sampleCount())));
  list.add(new String(formatToString("UnitOfTime(sec):%g", periodSeconds())));
}

// Every value is taken before any is applied, so that a short list changes nothing.
void Trend::setParameters(OrderedCltn& values) {
  double range[4];
  for (int i = 0; i < 4; ++i) range[i] = paramDouble(values, 3 + i);
  const int samples = paramInt(values, 7);
  const double seconds = paramDouble(values, 8);
  ValueIcon::setParameters(values);
  setRange(range[0], range[1], range[2], range[3]);
  setSampleCount(samples);
  setPeriodSeconds(seconds);
}

// The line takes the box inside the grid as the grid came out, which keeps a minimum size.
void Trend::setBoundingBox(double x, double y, double width, double height) {
  ValueIcon::setBoundingBox(x, y, width, height);
  placeLine();
}

// A side turned over by a flip has its inset the other way, as the grid's inner parts have, or the
// line would reach past the grid on both ends and the chart come back larger. The limit lines
// follow the line but keep their colours: a colour chosen for the whole chart stays on them.
void Trend::placeLine() {
  const double insetX = std::copysign(kInset, width());
  const double insetY = std::copysign(kInset, height());
  line_->setBoundingBox(insetX, insetY, width() - 2 * insetX, height() - 2 * insetY);
  placeLimitLines();
}

String Trend::settingsRefusal(OrderedCltn& values) const {
  return rangeRefusal(paramDouble(values, 3), paramDouble(values, 4));
}

// A copy is idle and listens to its own line.
void Trend::resetCopy() {
  const int gridSlot = panelparts::slotOf(*this, grid_);
  const int lineSlot = panelparts::slotOf(*this, line_);
  ValueIcon::resetCopy();
  grid_ = panelparts::atSlot<TrendGrid>(*this, gridSlot);
  line_ = panelparts::atSlot<TrendLine>(*this, lineSlot);
  timer_ = 0;
  listen();
}

void Trend::storer(std::ostream& out) const {
  ValueIcon::storer(out);
  out << " " << period_ << " ";
  grid_->storeText(out);
  line_->storeText(out);
}

void Trend::storer(int* fd) const {
  ValueIcon::storer(fd);
  writeBin(fd, period_);
}
