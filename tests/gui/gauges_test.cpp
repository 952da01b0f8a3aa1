// Bar graph and level gauge: the value scale, bar zones and colours, ticks, limits put in order,
// equal range ends refused, the settings lists, the stored forms with hostile ranges, and the
// gauge's pointer and keys with the class-wide pressed gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "gui/istogramma.h"
#include "gui/levelicon.h"
#include "gui/trend.h"
#include "gui/trendgrid.h"
#include "gui/trendline.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"

namespace {

using panelt::expectBox;
using panelt::partsBeyond;

const class DrawIcon& member(const DynamicIcon& icon, int i) { return *icon.atIndex(i); }

TEST(BarGraph, NewOneShowsItsZonesBarAndTicks) {
  Istogramma bar(0, 0, 100, 200, 10);
  // Y(v) = -1.96 v: the inner bottom edge at 198 is 0, the inner top edge at 2 is 100.
  ASSERT_EQ(bar.size(), 7u + 22u);
  expectBox(member(bar, 2), 10, 198 - 49, 88, -49, "bar from 25 up to 50");
  EXPECT_STREQ(member(bar, 2).foreground().chars(), "green");
  const struct {
    int slot;
    const char* colour;
    double y, h;
  } zones[] = {{3, "blue", 198, -9.8}, {4, "cyan", 198 - 9.8, -9.8}, {5, "yellow", 198 - 186.2, 9.8},
               {6, "red", 2, 196 - 186.2}};
  for (const auto& z : zones) {
    expectBox(member(bar, z.slot), 2, z.y, 6, z.h, z.colour);
    EXPECT_STREQ(member(bar, z.slot).foreground().chars(), z.colour);
  }
  for (int i = 0; i <= 10; ++i) {
    const auto& line = static_cast<const DrawLine&>(member(bar, 7 + 2 * i));
    const auto& label = static_cast<const DrawString&>(member(bar, 8 + 2 * i));
    const double t = 198 - 19.6 * i;
    expectBox(line, 100, t, 2, 0, "tick line");
    EXPECT_STREQ(label.text().chars(), std::to_string(10 * i).c_str());
    EXPECT_NEAR(label.x(), 104, 1e-4);
    EXPECT_NEAR(label.y() + label.dy() / 2, t, 1e-3);
    EXPECT_NEAR(label.dx(), 6 * label.text().length(), 1e-4);
    EXPECT_NEAR(label.dy(), 10.8, 1e-4);
  }
  bar.setValue(10);
  expectBox(member(bar, 2), 10, 198 - 49, 88, 29.4, "hangs down from the base");
}

TEST(BarGraph, ValuesColourTheBarByZone) {
  Istogramma bar(0, 0, 100, 200, 0);
  const struct {
    double value;
    const char* colour;
  } cases[] = {{4, "blue"},   {5, "cyan"},    {7, "cyan"},  {10, "green"}, {50, "green"}, {90, "green"},
               {92, "yellow"}, {95, "yellow"}, {97, "red"},  {-20, "blue"}, {150, "red"}};
  for (const auto& c : cases) {
    bar.setValue(c.value);
    EXPECT_STREQ(member(bar, 2).foreground().chars(), c.colour) << c.value;
  }
  EXPECT_DOUBLE_EQ(bar.getValue(), 100) << "clamped";
}

TEST(BarGraph, LimitsPutInOrderAndIntoTheRange) {
  Istogramma bar(0, 0, 100, 200, 0);
  const struct {
    double in[4], out[4];
  } cases[] = {{{20, 10, 80, 70}, {10, 10, 80, 80}}, {{-5, 10, 90, 200}, {0, 10, 90, 100}},
               {{50, 40, 30, 20}, {40, 40, 40, 40}}};
  for (const auto& c : cases) {
    bar.setLimits(c.in[0], c.in[1], c.in[2], c.in[3]);
    double got[4];
    bar.getLimits(got[0], got[1], got[2], got[3]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(got[i], c.out[i]) << c.in[0] << " limit " << i;
  }
}

TEST(BarGraph, RangeRefusesEqualEndsAndBoundsTheDivisions) {
  Istogramma bar(0, 0, 100, 200, 0);
  double min, max, base;
  int divisions;
  bar.getRange(min, max, base, divisions);
  EXPECT_EQ(divisions, 0);
  {
    panelt::CapturedErrors errors;
    bar.setRange(0, 0, 0, 5);
    EXPECT_EQ(errors.text(), "bad max == min for Istogramma::setRange\n");
  }
  bar.getRange(min, max, base, divisions);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  const struct {
    int asked, kept;
  } cases[] = {{25, 10}, {-3, 1}, {0, 0}, {4, 4}};
  for (const auto& c : cases) {
    bar.setRange(-50, 50, 0, c.asked);
    bar.getRange(min, max, base, divisions);
    EXPECT_EQ(divisions, c.kept) << c.asked;
    EXPECT_EQ(bar.size(), 7u + (c.kept ? 2u * (c.kept + 1) : 0u)) << c.asked;
    EXPECT_DOUBLE_EQ(bar.getValue(), 0);
  }
  bar.setBoundingBox(0, 0, 200, 100);
  expectBox(member(bar, 7), 200, 98, 2, 0, "lowest tick moved to the new bottom");
}

// Across the inside the zones took 6 from its left edge and the bar began at 10, whatever the
// width: a 6 by 6 bar drew its zones 2 and its bar 4 units beyond its box, and opened so from a
// file. An inside narrower than the 8 of that layout is shared in its proportions, with no room
// left for the bar; a side turned over lays it out the other way.
TEST(BarGraph, ANarrowBoxHoldsItsZonesAndBar) {
  const struct {
    double w, h, zoneWidth, barX, barWidth;
  } rows[] = {{6, 6, 1.5, 4, 0}, {10, 40, 4.5, 8, 0}, {12, 40, 6, 10, 0}, {40, 40, 6, 10, 28}, {-40, 40, -6, -10, -28}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.w << " by " << row.h);
    Istogramma bar(0, 0, row.w, row.h, 2);
    EXPECT_EQ(partsBeyond(bar, 2, 6), "");
    double x, y, w, h;
    member(bar, 2).getBoundingBox(x, y, w, h);
    EXPECT_NEAR(x, row.barX, 1e-9);
    EXPECT_NEAR(w, row.barWidth, 1e-9);
    member(bar, 3).getBoundingBox(x, y, w, h);
    EXPECT_NEAR(x, row.w > 0 ? 2 : -2, 1e-9);
    EXPECT_NEAR(w, row.zoneWidth, 1e-9);
  }
  // As the build before laid out and stored a 6 by 6 bar.
  Istogramma older(0, 0, 6, 6, 0);
  auto reach = [&older](int slot, double x, double w) {
    auto& part = *older.atIndex(slot);
    double px, py, pw, ph;
    part.getBoundingBox(px, py, pw, ph);
    part.setBoundingBox(x, py, w, ph);
  };
  reach(2, 10, -6);
  for (int zone = 3; zone <= 6; ++zone) reach(zone, 2, 6);
  for (auto& read : {kt::readBackText(kt::storedText(older)), kt::readBackBytes(kt::storedBytes(older))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_Istogramma));
    EXPECT_EQ(partsBeyond(static_cast<const Istogramma&>(*read), 2, 6), "");
  }
}

TEST(BarGraph, SettingsListedAndApplied) {
  Istogramma bar(0, 0, 100, 200, 10);
  bar.setName("t::v");
  panelt::Settings got;
  bar.getParameters(got.list);
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:t::v", "Width:100", "Height:200", "MinValue:0",
                                                   "MaxValue:100", "BaseValue:25", "InitValue:50", "LowLowLimit:5",
                                                   "LowLimit:10", "UpLimit:90", "UpUpLimit:95", "Division:10",
                                                   "BackGround:background"}));
  String type;
  EXPECT_STREQ(bar.typeName(type).chars(), "Bar");
  panelt::Settings edited({"u", "100", "200", "0", "10", "0", "7", "1", "2", "8", "9", "5", "grey"});
  bar.setParameters(edited.list);
  double min, max, base;
  int divisions;
  bar.getRange(min, max, base, divisions);
  EXPECT_EQ(max, 10);
  EXPECT_EQ(divisions, 5);
  EXPECT_DOUBLE_EQ(bar.getValue(), 7);
  EXPECT_STREQ(bar.background().chars(), "grey");
  bar.foreground("magenta");
  EXPECT_STREQ(bar.foreground().chars(), "magenta");
  EXPECT_STREQ(member(bar, 8).foreground().chars(), "magenta");
}

TEST(LevelGauge, KeysStepAndPointerDragsFiringOnlyOnChanges) {
  LevelIcon gauge(0, 0, 40, 104);  // the inside is 100 high: one unit per per cent
  int moves = 0, ups = 0;
  struct Counts {
    int* moves;
    int* ups;
  };
  static Counts counts;
  counts = {&moves, &ups};
  gauge.addCallback(MoveDownGraphic, [](Cback&) { return ++*counts.moves, 0; }, nil);
  gauge.addCallback(UpGraphic, [](Cback&) { return ++*counts.ups, 0; }, nil);
  EXPECT_EQ(gauge.active(), 1);
  EXPECT_EQ(panelt::key(gauge, KeyPressGraphic, 550), 1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 51);
  EXPECT_EQ(panelt::key(gauge, KeyReleaseGraphic, 550), 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(panelt::key(gauge, KeyPressGraphic, 546), 1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 41);
  EXPECT_EQ(panelt::key(gauge, KeyPressGraphic, 'a'), 0);
  EXPECT_EQ(panelt::key(gauge, KeyReleaseGraphic, 546), 1);
  EXPECT_EQ(panelt::key(gauge, KeyReleaseGraphic, 546), 0) << "no step key pressed since";
  gauge.setValue(100);
  EXPECT_EQ(panelt::key(gauge, KeyPressGraphic, 550), 0) << "at the top";
  EXPECT_EQ(panelt::key(gauge, KeyReleaseGraphic, 550), 1) << "the release still ends the step";
  expectBox(member(gauge, 3), 2, 102 - 25, 36, -75, "level from 25 to 100");
  expectBox(member(gauge, 2), 2, 102, 36, 0, "bottom strip");

  int wantsFocus = 0;
  EXPECT_EQ(panelt::mouse(gauge, DownGraphic, 20, 72, nullptr, &wantsFocus), 1);
  EXPECT_EQ(wantsFocus, 1);
  EXPECT_EQ(LevelIcon::pressedGauge(), &gauge);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 30);
  EXPECT_EQ(moves, 0) << "the press fires nothing";
  EXPECT_EQ(panelt::mouse(gauge, MoveDownGraphic, 20, -50), 1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 100);
  EXPECT_EQ(panelt::mouse(gauge, MoveDownGraphic, 20, -80), 0) << "still at the top";
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(panelt::mouse(gauge, UpGraphic, 20, 52), 1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 50);
  EXPECT_EQ(ups, 4);
  EXPECT_EQ(LevelIcon::pressedGauge(), nullptr) << "cleared on release";
  EXPECT_EQ(panelt::mouse(gauge, MoveDownGraphic, 20, 10), 0);
}

// A gauge made where a pressed one was deleted is never taken as pressed.
TEST(LevelGauge, DeletedPressedGaugeIsForgotten) {
  auto* gauge = new LevelIcon(0, 0, 40, 104);
  panelt::mouse(*gauge, DownGraphic, 20, 52);
  delete gauge;
  EXPECT_EQ(LevelIcon::pressedGauge(), nullptr);
  LevelIcon other(0, 0, 40, 104);
  EXPECT_EQ(panelt::mouse(other, MoveDownGraphic, 20, 10), 0);
  EXPECT_EQ(panelt::mouse(other, UpGraphic, 20, 10), 0);
}

TEST(LevelGauge, EqualEndsRefusedAndSettingsApplied) {
  LevelIcon gauge(0, 0, 40, 104);
  panelt::Settings edited({"g", "40", "104", "10", "10", "0", "5", "red"});
  {
    panelt::CapturedErrors errors;
    gauge.setParameters(edited.list);
    EXPECT_EQ(errors.text(), "bad max == min for LevelIcon::setRange\n");
  }
  double min, max, base;
  gauge.getRange(min, max, base);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 5);
  EXPECT_EQ(panelt::key(gauge, KeyPressGraphic, 552), 1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 4);
  panelt::Settings got;
  gauge.getParameters(got.list);
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:g", "Width:40", "Height:104", "MinValue:0", "MaxValue:100",
                                                   "BaseValue:25", "InitValue:4", "BackGround:red"}));
  String type;
  EXPECT_STREQ(gauge.typeName(type).chars(), "Level");
}

// A base outside the range (25 beside a range up to 0.0001 or 10, or below it) is drawn at the
// range's end, as the value is: the level and the bar stay within their 80 by 80 boxes, where
// they once reached 19,000,000 units up.
// The trend's limit lines, at the base and the value, span what the level and the bar fill, and
// come back from the stored form where they were.
TEST(GaugeBase, OutsideTheRangeDrawnAtItsEnd) {
  const struct Row {
    const char* max;
    const char* base;
    const char* value;
    double top, bottom;  // of the level or bar; the inner box runs from 2 to 78
  } rows[] = {
      {"0.0001", "25", "50", 2, 2},  {"10", "25", "50", 2, 2},    {"10", "25", "5", 2, 40},
      {"10", "-40", "5", 40, 78},    {"10", "-40", "-80", 78, 78}, {"0.0001", "0", "100", 2, 78},
  };
  auto span = [](const class DrawIcon& first, const class DrawIcon& second) {
    double x, y, w, h, x2, y2, w2, h2;
    first.getBoundingBox(x, y, w, h);
    second.getBoundingBox(x2, y2, w2, h2);
    return std::make_pair(std::min({y, y + h, y2, y2 + h2}), std::max({y, y + h, y2, y2 + h2}));
  };
  for (const Row& k : rows) {
    const std::string what = std::string("max ") + k.max + ", base " + k.base + ", value " + k.value;
    LevelIcon gauge(0, 0, 80, 80);
    panelt::Settings level({"g", "80", "80", "0", k.max, k.base, k.value, "red"});
    gauge.setParameters(level.list);
    Istogramma bar(0, 0, 80, 80, 0);
    panelt::Settings barred({"b", "80", "80", "0", k.max, k.base, k.value, "0", "0", "0", "0", "0", "red"});
    bar.setParameters(barred.list);
    Trend trend(0, 0, 80, 80, 10);
    panelt::Settings trended({"t", "80", "80", "0", k.max, k.base, k.value, "10", "1"});
    trend.setParameters(trended.list);
    const auto trendLimits = [](const Trend& t) {
      const OrderedCltn& lines = t.grid().lines();
      return std::make_pair(static_cast<const class DrawIcon*>(lines[static_cast<int>(lines.size()) - 2]),
                            static_cast<const class DrawIcon*>(lines.last()));
    };
    const auto limits = trendLimits(trend);
    const std::pair<double, double> spans[] = {span(member(gauge, 3), member(gauge, 3)),
                                               span(member(bar, 2), member(bar, 2)),
                                               span(*limits.first, *limits.second)};
    for (const auto& shown : spans) {
      EXPECT_NEAR(shown.first, k.top, 1e-3) << what;
      EXPECT_NEAR(shown.second, k.bottom, 1e-3) << what;
    }
    const std::unique_ptr<Object> read(kt::readBackText(kt::storedText(trend)));
    ASSERT_TRUE(read && read->isMemberOf(class_Trend)) << what;
    // Stored with the six digits of every coordinate.
    const auto readLimits = trendLimits(static_cast<const Trend&>(*read));
    const auto reopened = span(*readLimits.first, *readLimits.second);
    EXPECT_NEAR(reopened.first, spans[2].first, 1e-4) << what;
    EXPECT_NEAR(reopened.second, spans[2].second, 1e-4) << what;
  }
}

// Ends close for their size, as a running panel may set them: a scale factor and offset kept in
// single precision lost the box's edges to rounding, drawing a trend's limit lines at its ends 2 to
// 10 units beyond its box, or overflowed, laying a gauge out at no number.
TEST(GaugeBase, EndsCloseForTheirSizeKeepEveryPartInTheBox) {
  const std::pair<double, double> ranges[] = {{100000, 100000.5}, {1000, 1000.001}, {1, 1.0000001}, {1e-38, 5e-38}};
  for (const auto& [min, max] : ranges) {
    SCOPED_TRACE(testing::Message() << std::setprecision(9) << min << " to " << max);
    Trend trend(0, 0, 80, 80, 10);
    trend.setRange(min, max, min, max);
    for (double v : {min, max}) trend.addValue(v);
    LevelIcon gauge(0, 0, 80, 80);
    gauge.setRange(min, max, min);
    gauge.setValue(max);
    Istogramma bar(0, 0, 80, 80, 0);
    bar.setRange(min, max, min, 0);
    bar.setLimits(min, min, max, max);
    bar.setValue(max);
    EXPECT_EQ(partsBeyond(trend, 0, 1), "") << "the grid with its limit lines, and the line with its curve";
    EXPECT_EQ(partsBeyond(gauge, 0, 3), "");
    EXPECT_EQ(partsBeyond(bar, 0, 6), "");
  }
}

// Limits are kept within the range when set; a range narrowed since leaves them outside it.
TEST(GaugeBase, LimitsOutsideANarrowedRangeDrawnAtItsEnd) {
  Istogramma bar(0, 0, 80, 80, 0);
  bar.setLimits(10, 20, 80, 90);
  bar.setRange(0, 0.0001, 0, 0);
  bar.setBoundingBox(0, 0, 80, 80);
  for (int zone = 3; zone <= 6; ++zone) {
    double x, y, w, h;
    member(bar, zone).getBoundingBox(x, y, w, h);
    EXPECT_GE(std::min(y, y + h), 2 - 1e-3) << "zone " << zone;
    EXPECT_LE(std::max(y, y + h), 78 + 1e-3) << "zone " << zone;
  }
}

TEST(GaugeStoredForms, BothFormsAndCopiesKeepEverything) {
  Istogramma bar(3, 4, 100, 200, 4);
  bar.setRange(-10, 10, 0, 4);
  bar.setValue(8);
  LevelIcon gauge(5, 6, 40, 104);
  gauge.setRange(0, 10, 0);
  gauge.setValue(7);
  for (auto& read : {kt::readBackText(kt::storedText(bar)), kt::readBackBytes(kt::storedBytes(bar))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_Istogramma));
    auto& back = static_cast<Istogramma&>(*read);
    double min, max, base;
    int divisions;
    back.getRange(min, max, base, divisions);
    EXPECT_EQ(min, -10);
    EXPECT_EQ(divisions, 4);
    EXPECT_DOUBLE_EQ(back.getValue(), 8);
    back.setValue(-9);
    EXPECT_STREQ(back.atIndex(2)->foreground().chars(), "blue");
    back.setDivisions(2);
    back.setBoundingBox(0, 0, 50, 50);
  }
  for (auto& read : {kt::readBackText(kt::storedText(gauge)), kt::readBackBytes(kt::storedBytes(gauge))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_LevelIcon));
    auto& back = static_cast<LevelIcon&>(*read);
    EXPECT_EQ(back.active(), 1);
    EXPECT_DOUBLE_EQ(back.getValue(), 7);
    EXPECT_EQ(panelt::key(back, KeyPressGraphic, 545), 1);
    EXPECT_DOUBLE_EQ(back.getValue(), 8);
  }
  std::unique_ptr<Istogramma> barCopy(static_cast<Istogramma*>(bar.copyShallow()));
  barCopy->setDivisions(10);
  barCopy->setValue(-9);
  EXPECT_EQ(bar.size(), 7u + 10u);
  EXPECT_STREQ(bar.atIndex(2)->foreground().chars(), "cyan") << "the limits stay at 5, 10, 90 and 95";
  std::unique_ptr<LevelIcon> gaugeCopy(static_cast<LevelIcon*>(gauge.copyShallow()));
  gaugeCopy->setValue(1);
  EXPECT_DOUBLE_EQ(gauge.getValue(), 7);
  double x, y, w, h;
  gauge.atIndex(3)->getBoundingBox(x, y, w, h);
  EXPECT_NEAR(h, -70, 1e-4);
}

}  // namespace
