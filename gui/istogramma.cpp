// Istogramma: the value scale, the bar and its zone colours, the limit zones, the ticks, the
// settings list and the stored forms.
#include "gui/istogramma.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/iconparts.h"
#include "gui/panelcolors.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/storedcoord.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(Istogramma, BoxIcon, 1, QOR_READERS(Istogramma), nullptr)

namespace {

constexpr int kMaxDivisions = 10;
constexpr double kTickCharWidth = 6;
constexpr int kBarSlot = 2;
constexpr int kFirstZoneSlot = 3;
constexpr int kFirstTickSlot = 7;
// Across the inside: the zones' strip, a gap, then the bar to the inner right edge.
constexpr double kZoneWidth = 6;
constexpr double kGap = 2;

void writeFloats(std::ostream& out, std::initializer_list<float> values) {
  for (float v : values) DrawIcon::storeFloat(out, v);
}

}  // namespace

Istogramma::Istogramma(double x, double y, double width, double height, int divisions) : BoxIcon(x, y, width, height) {
  bar_ = new FillRect(0, 0, 0, 0, panelcolor::green);
  add(bar_);
  upUpZone_ = new FillRect(0, 0, 0, 0, panelcolor::red);
  upZone_ = new FillRect(0, 0, 0, 0, panelcolor::yellow);
  lowLowZone_ = new FillRect(0, 0, 0, 0, panelcolor::blue);
  lowZone_ = new FillRect(0, 0, 0, 0, panelcolor::cyan);
  add(lowLowZone_);
  add(lowZone_);
  add(upZone_);
  add(upUpZone_);
  placeBar();
  placeZones();
  setDivisions(divisions);
}

Istogramma::Istogramma(std::istream& in, Istogramma& where) : BoxIcon(in, where) {
  bar_ = static_cast<FillRect*>(panelparts::read(in, *this, class_FillRect));
  for (float* field : {&minValue_, &maxValue_, &baseValue_, &value_, &lowLowLimit_, &lowLimit_, &upLimit_, &upUpLimit_})
    *field = readStoredCoordinate(in);
  for (FillRect** zone : {&lowLowZone_, &lowZone_, &upZone_, &upUpZone_})
    *zone = static_cast<FillRect*>(panelparts::read(in, *this, class_FillRect));
  panelparts::readList(in, *this, class_DrawLine, tickLines_);
  panelparts::readList(in, *this, class_DrawString, tickLabels_);
  checkReadState();
  // The text form's bar takes its place across anew, as it always has: older files kept it elsewhere.
  const Across across = this->across();
  bar_->setX(across.barX);
  bar_->setWidth(across.barWidth);
}

// The binary form names no parts: they are found at their member places.
Istogramma::Istogramma(int* fd, Istogramma& where) : BoxIcon(fd, where) {
  bar_ = static_cast<FillRect*>(panelparts::at(*this, kBarSlot, class_FillRect));
  FillRect** zones[] = {&lowLowZone_, &lowZone_, &upZone_, &upUpZone_};
  for (int i = 0; i < 4; ++i)
    *zones[i] = static_cast<FillRect*>(panelparts::at(*this, kFirstZoneSlot + i, class_FillRect));
  for (int slot = kFirstTickSlot; slot + 1 < static_cast<int>(size()); slot += 2) {
    tickLines_.add(panelparts::at(*this, slot, class_DrawLine));
    tickLabels_.add(panelparts::at(*this, slot + 1, class_DrawString));
  }
  for (float* field : {&minValue_, &maxValue_, &baseValue_, &value_, &lowLowLimit_, &lowLimit_, &upLimit_, &upUpLimit_})
    *field = readStoredCoordinate(fd);
  checkReadState();
}

// The parts are recoloured and reshaped one by one.
void Istogramma::checkReadState() {
  // Every part is reshaped on its own, and a tick is deleted once when the ticks are rebuilt.
  std::vector<const DrawIcon*> parts{innerBox(), bar_, lowLowZone_, lowZone_, upZone_, upUpZone_};
  for (const OrderedCltn* list : {&tickLines_, &tickLabels_})
    for (unsigned i = 0; i < list->size(); ++i)
      parts.push_back(static_cast<const DrawIcon*>((*list)[static_cast<int>(i)]));
  panelparts::checkDistinct(parts);
  value_ = static_cast<float>(clampToRange(value_, minValue_, maxValue_));
  // Parts an older build left out of the box, as it did in boxes narrower than the layout or for
  // ranges whose scale lost precision, are laid out again.
  if (!panelparts::liesWithin({bar_, lowLowZone_, lowZone_, upZone_, upUpZone_}, width(), height())) {
    placeBar();
    placeZones();
  }
}

// An inside narrower than the layout's 8 is shared in its proportions, leaving the bar no width,
// so that nothing reaches past the box; along a side turned over the layout runs the other way.
Istogramma::Across Istogramma::across() const {
  const double w = width();
  const double ix = inset(w);
  const double side = w > 0 ? 1 : -1;
  const double inside = std::max(0.0, side * (w - 2 * ix));
  const double unit = std::min(1.0, inside / (kZoneWidth + kGap));
  return {ix, side * kZoneWidth * unit, ix + side * (kZoneWidth + kGap) * unit,
          side * (inside - (kZoneWidth + kGap) * unit)};
}

// A base outside the range is drawn at the range's end, as a value is kept there: the bar stays
// within the box.
void Istogramma::placeBar() {
  const double base = level(baseValue_);
  const Across across = this->across();
  bar_->setBoundingBox(across.barX, height() - inset(height()) + base, across.barWidth, level(value_) - base);
}

// Limits are kept within the range when set, but a range set since, or a stored bar, may leave
// them outside: they are drawn at the range's end.
void Istogramma::placeZones() {
  const double h = height();
  const double iy = inset(h);
  const Across across = this->across();
  const double x = across.zoneX, w = across.zoneWidth;
  upUpZone_->setBoundingBox(x, iy, w, h - 2 * iy + level(upUpLimit_));
  upZone_->setBoundingBox(x, h - iy + level(upUpLimit_), w, level(upLimit_) - level(upUpLimit_));
  lowLowZone_->setBoundingBox(x, h - iy, w, level(lowLowLimit_));
  lowZone_->setBoundingBox(x, h - iy + level(lowLowLimit_), w, level(lowLimit_) - level(lowLowLimit_));
}

// Tick i of n stands at min + i (max - min) / n: a line 2 long just outside the right edge, and
// its value 6 units wide per character, centred on it.
void Istogramma::placeTicks() {
  const int n = static_cast<int>(tickLines_.size()) - 1;
  const double w = width();
  const double iy = inset(height());
  for (int i = 0; i <= n; ++i) {
    const double v = n > 0 ? minValue_ + i * (static_cast<double>(maxValue_) - minValue_) / n : minValue_;
    const double t = height() - 2 * iy + level(v);
    static_cast<DrawLine*>(tickLines_[i])->setBoundingBox(w, iy + t, 2, 0);
    if (i < static_cast<int>(tickLabels_.size())) {
      auto* label = static_cast<DrawString*>(tickLabels_[i]);
      const double height = DrawString::heightForCharWidth(kTickCharWidth);
      label->setText(label->text(), w + 4, iy + t - height / 2, kTickCharWidth * label->text().length(), height);
    }
  }
}

void Istogramma::clearTicks() {
  for (OrderedCltn* list : {&tickLines_, &tickLabels_}) {
    while (list->size() > 0) {
      auto* tick = static_cast<DrawIcon*>(list->removeLast());
      while (indexOf(tick) >= 0) remove(tick);
      delete tick;
    }
  }
}

void Istogramma::setDivisions(int divisions) {
  clearTicks();
  if (divisions <= 0) return;
  const int n = std::min(divisions, kMaxDivisions);
  for (int i = 0; i <= n; ++i) {
    const double v = minValue_ + i * (static_cast<double>(maxValue_) - minValue_) / n;
    auto* line = new DrawLine(0, 0, 2, 0);
    auto* label = new DrawString(formatToString("%g", v), 0, 0, 1, 1);
    tickLines_.add(line);
    tickLabels_.add(label);
    add(line);
    add(label);
  }
  placeTicks();
}

void Istogramma::setRange(double min, double max, double base, int divisions) {
  if (refusesRange(min, max)) return;
  minValue_ = static_cast<float>(min);
  maxValue_ = static_cast<float>(max);
  baseValue_ = static_cast<float>(base);
  setValue((min + max) / 2);
  setDivisions(divisions < 0 ? 1 : divisions);
}

void Istogramma::getRange(double& min, double& max, double& base, int& divisions) const {
  min = minValue_;
  max = maxValue_;
  base = baseValue_;
  divisions = std::max(0, static_cast<int>(tickLines_.size()) - 1);
}

void Istogramma::setLimits(double lowLow, double low, double up, double upUp) {
  lowLow = std::min(lowLow, low);
  up = std::max(low, up);
  upUp = std::max(up, upUp);
  lowLowLimit_ = static_cast<float>(clampToRange(lowLow, minValue_, maxValue_));
  lowLimit_ = static_cast<float>(clampToRange(low, minValue_, maxValue_));
  upLimit_ = static_cast<float>(clampToRange(up, minValue_, maxValue_));
  upUpLimit_ = static_cast<float>(clampToRange(upUp, minValue_, maxValue_));
  placeZones();
}

void Istogramma::getLimits(double& lowLow, double& low, double& up, double& upUp) const {
  lowLow = lowLowLimit_;
  low = lowLimit_;
  up = upLimit_;
  upUp = upUpLimit_;
}

void Istogramma::setTickColour(const String& colourName) {
  for (OrderedCltn* list : {&tickLines_, &tickLabels_})
    for (unsigned i = 0; i < list->size(); ++i)
      static_cast<DrawIcon*>((*list)[static_cast<int>(i)])->foreground(colourName);
}

String Istogramma::foreground() const {
  return tickLines_.size() > 0 ? static_cast<DrawIcon*>(tickLines_[0])->foreground() : bar_->foreground();
}

// A value that is no number leaves the bar as it is.
void Istogramma::setValue(double value) {
  if (std::isnan(value)) return;
  value_ = static_cast<float>(clampToRange(value, minValue_, maxValue_));
  placeBar();
  const String* colour = &panelcolor::green;
  if (value_ < lowLowLimit_)
    colour = &panelcolor::blue;
  else if (value_ < lowLimit_)
    colour = &panelcolor::cyan;
  else if (value_ > upUpLimit_)
    colour = &panelcolor::red;
  else if (value_ > upLimit_)
    colour = &panelcolor::yellow;
  bar_->foreground(*colour);
}

String& Istogramma::typeName(String& out) const {
  out = "Bar";
  return out;
}

void Istogramma::getParameters(OrderedCltn& list) {
  BoxIcon::getParameters(list);
  double min, max, base;
  int divisions;
  getRange(min, max, base, divisions);
  const struct {
    const char* format;
    double value;
  } numbers[] = {{"MinValue:%g", min},
                 {"MaxValue:%g", max},
                 {"BaseValue:%g", base},
                 {"InitValue:%g", value_},
                 {"LowLowLimit:%g", lowLowLimit_},
                 {"LowLimit:%g", lowLimit_},
                 {"UpLimit:%g", upLimit_},
                 {"UpUpLimit:%g", upUpLimit_}};
  for (const auto& n : numbers) list.add(new String(formatToString(n.format, n.value)));
  list.add(new String(formatToString("Division:%d", divisions)));
  list.add(new String(String("BackGround:") + background()));
}

// Every value is taken before any is applied, so that a short list changes nothing.
void Istogramma::setParameters(OrderedCltn& values) {
  double numbers[8];
  for (int i = 0; i < 8; ++i) numbers[i] = paramDouble(values, 3 + i);
  const int divisions = paramInt(values, 11);
  const String colour = paramString(values, 12, 1);
  BoxIcon::setParameters(values);
  setRange(numbers[0], numbers[1], numbers[2], divisions);
  setLimits(numbers[4], numbers[5], numbers[6], numbers[7]);
  setValue(numbers[3]);
  background(colour);
}

String Istogramma::settingsRefusal(OrderedCltn& values) const {
  return rangeRefusal(paramDouble(values, 3), paramDouble(values, 4));
}

void Istogramma::highLight(const String& colourName) { bar_->highLight(colourName); }
void Istogramma::unhighLight() { bar_->unhighLight(); }

void Istogramma::setBoundingBox(double x, double y, double width, double height) {
  BoxIcon::setBoundingBox(x, y, width, height);
  placeBar();
  placeZones();
  placeTicks();
}

void Istogramma::resetCopy() {
  const int barSlot = panelparts::slotOf(*this, bar_);
  const int zoneSlots[] = {panelparts::slotOf(*this, lowLowZone_), panelparts::slotOf(*this, lowZone_),
                           panelparts::slotOf(*this, upZone_), panelparts::slotOf(*this, upUpZone_)};
  std::vector<int> lineSlots, labelSlots;
  for (unsigned i = 0; i < tickLines_.size(); ++i)
    lineSlots.push_back(panelparts::slotOf(*this, static_cast<DrawIcon*>(tickLines_[static_cast<int>(i)])));
  for (unsigned i = 0; i < tickLabels_.size(); ++i)
    labelSlots.push_back(panelparts::slotOf(*this, static_cast<DrawIcon*>(tickLabels_[static_cast<int>(i)])));
  BoxIcon::resetCopy();
  bar_ = panelparts::atSlot<FillRect>(*this, barSlot);
  lowLowZone_ = panelparts::atSlot<FillRect>(*this, zoneSlots[0]);
  lowZone_ = panelparts::atSlot<FillRect>(*this, zoneSlots[1]);
  upZone_ = panelparts::atSlot<FillRect>(*this, zoneSlots[2]);
  upUpZone_ = panelparts::atSlot<FillRect>(*this, zoneSlots[3]);
  new (&tickLines_) OrderedCltn(16);
  new (&tickLabels_) OrderedCltn(16);
  for (int slot : lineSlots) tickLines_.add(panelparts::atSlot<DrawLine>(*this, slot));
  for (int slot : labelSlots) tickLabels_.add(panelparts::atSlot<DrawString>(*this, slot));
}

void Istogramma::storer(std::ostream& out) const {
  BoxIcon::storer(out);
  bar_->storeText(out);
  writeFloats(out, {minValue_, maxValue_, baseValue_, value_, lowLowLimit_, lowLimit_, upLimit_, upUpLimit_});
  for (const FillRect* zone : {lowLowZone_, lowZone_, upZone_, upUpZone_}) zone->storeText(out);
  tickLines_.storeText(out);
  tickLabels_.storeText(out);
}

void Istogramma::storer(int* fd) const {
  BoxIcon::storer(fd);
  for (float v : {minValue_, maxValue_, baseValue_, value_, lowLowLimit_, lowLimit_, upLimit_, upUpLimit_})
    writeBin(fd, v);
}
