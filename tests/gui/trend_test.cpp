// Trend charts: the curve split exactly at the limits into zone-coloured pieces, scrolling when
// full (vertices counted per piece), clamping, refused ranges and sample counts, the grid's limit
// lines, the settings list, the timer on the virtual clock, copies and both stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/trend.h"
#include "gui/trendgrid.h"
#include "gui/trendline.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "platform/testing.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"
#include "zun/cback.h"

namespace {

// A piece as its colour and its vertices, absolute in the line's coordinates.
struct Piece {
  std::string colour;
  std::vector<std::pair<double, double>> points;
};

std::vector<Piece> piecesOf(const TrendLine& line) {
  std::vector<Piece> out;
  for (unsigned i = 0; i < line.pieces().size(); ++i) {
    const auto& piece = *static_cast<const PolyLine*>(line.pieces()[static_cast<int>(i)]);
    EXPECT_EQ(line.atIndex(static_cast<int>(i)), &piece) << "pieces are the members";
    Piece p{piece.foreground().chars(), {}};
    for (int v = 0; v <= piece.pointCount(); ++v) {
      double x, y;
      piece.vertexPosition(v, x, y);
      p.points.emplace_back(x, y);
    }
    out.push_back(p);
  }
  return out;
}

// The binary form of a polyline keeps no colour: withColours 0 compares the vertices alone.
void expectPieces(const TrendLine& line, const std::vector<Piece>& expected, bool withColours = true) {
  const std::vector<Piece> got = piecesOf(line);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (withColours) {
      EXPECT_EQ(got[i].colour, expected[i].colour) << "piece " << i;
    }
    ASSERT_EQ(got[i].points.size(), expected[i].points.size()) << "piece " << i;
    for (size_t v = 0; v < got[i].points.size(); ++v) {
      EXPECT_NEAR(got[i].points[v].first, expected[i].points[v].first, 1e-4) << "piece " << i << " x " << v;
      EXPECT_NEAR(got[i].points[v].second, expected[i].points[v].second, 1e-4) << "piece " << i << " y " << v;
    }
  }
}

const std::string kUnder = "trendUnderboundColor";
const std::string kLine = "trendLineColor";
const std::string kOver = "trendOverboundColor";

// A chart whose line is 100 by 100 on 0..100: y = 100 - v, and x = 10 per step with 10 samples.
std::unique_ptr<Trend> chart(int samples = 10) {
  auto trend = std::make_unique<Trend>(0, 0, 104, 104, samples);
  trend->setRange(0, 100, 10, 90);
  return trend;
}

TEST(TrendChart, BuiltWithItsGridAndLineInside) {
  Trend small(5, 6, 4, 50, 50);
  panelt::expectBox(small, 5, 6, 6, 50, "raised to 6 wide");
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small.atIndex(0), &small.grid());
  EXPECT_EQ(small.atIndex(1), &small.line());
  panelt::expectBox(small.line(), 2, 2, 2, 46, "line 2 inside");
  EXPECT_EQ(small.isTrend(), 1);
  EXPECT_EQ(small.line().isTrend(), 1);

  Trend trend(0, 0, 104, 54, 50);
  const OrderedCltn& lines = trend.grid().lines();
  ASSERT_EQ(lines.size(), 20u) << "9 vertical and 9 horizontal grid lines, then the two limit lines";
  panelt::expectBox(*static_cast<class DrawIcon*>(lines[0]), 12, 2, 0, 50, "first vertical");
  panelt::expectBox(*static_cast<class DrawIcon*>(lines[1]), 2, 7, 100, 0, "first horizontal");
  EXPECT_STREQ(static_cast<class DrawIcon*>(lines[0])->foreground().chars(), "trendGridColor");
  trend.setLimits(20, 60);
  const auto& lower = *static_cast<class DrawIcon*>(lines[18]);
  const auto& upper = *static_cast<class DrawIcon*>(lines[19]);
  panelt::expectBox(lower, 2, 2 + 50 - 10, 100, 0, "lower limit line at 20");
  panelt::expectBox(upper, 2, 2 + 50 - 30, 100, 0, "upper limit line at 60");
  EXPECT_STREQ(upper.foreground().chars(), kOver.c_str());
  EXPECT_STREQ(lower.foreground().chars(), kUnder.c_str());
  trend.setColours("green", "red", "blue");
  EXPECT_STREQ(upper.foreground().chars(), "red");
  EXPECT_STREQ(lower.foreground().chars(), "blue");
  EXPECT_EQ(trend.grid().atIndex(4), lines[0]) << "lines follow the bands";

  trend.setGridDivisions(2, 5, "");
  ASSERT_EQ(lines.size(), 1u + 4u + 2u);
  panelt::expectBox(*static_cast<class DrawIcon*>(lines[0]), 52, 2, 0, 50, "the one vertical");
  panelt::expectBox(*static_cast<class DrawIcon*>(lines[4]), 2, 42, 100, 0, "last horizontal");
  EXPECT_EQ(lines[6], &upper) << "limit lines kept, last";
  EXPECT_EQ(trend.grid().size(), 4u + 7u);
}

// Each crossing gets a vertex of both pieces at the exact level; a double crossing's middle piece
// has the line colour.
TEST(TrendChart, SamplesSplitAtTheLimitsIntoZonePieces) {
  auto trend = chart();
  trend->addValue(0);
  trend->addValue(100);
  trend->addValue(0);
  expectPieces(trend->line(), {{kUnder, {{0, 100}, {1, 90}}},
                               {kLine, {{1, 90}, {9, 10}}},
                               {kOver, {{9, 10}, {10, 0}, {11, 10}}},
                               {kLine, {{11, 10}, {19, 90}}},
                               {kUnder, {{19, 90}, {20, 100}}}});
  EXPECT_EQ(trend->line().count(), 3);

  const struct {
    double from, to;
    std::vector<Piece> pieces;
  } singles[] = {
      {50, 50, {{kLine, {{0, 50}, {10, 50}}}}},
      {50, 95, {{kLine, {{0, 50}, {40.0 / 45 * 10, 10}}}, {kOver, {{40.0 / 45 * 10, 10}, {10, 5}}}}},
      {90, 91, {{kLine, {{0, 10}, {0, 10}}}, {kOver, {{0, 10}, {10, 9}}}}},
      {10, 9, {{kLine, {{0, 90}, {0, 90}}}, {kUnder, {{0, 90}, {10, 91}}}}},
      {9, 10, {{kUnder, {{0, 91}, {10, 90}}}, {kLine, {{10, 90}, {10, 90}}}}},
  };
  for (const auto& c : singles) {
    auto t = chart();
    t->addValue(c.from);
    t->addValue(c.to);
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    expectPieces(t->line(), c.pieces);
  }
}

TEST(TrendChart, ValuesBeyondTheRangeAreDrawnAtItsEdges) {
  auto trend = chart();
  trend->addValue(250);
  EXPECT_DOUBLE_EQ(trend->getValue(), 250) << "the current value stays unclamped";
  EXPECT_DOUBLE_EQ(trend->line().lastValue(), 100);
  trend->addValue(95);
  trend->setValue(-40);
  EXPECT_EQ(trend->line().count(), 2) << "setValue alone draws nothing";
  trend->sample();
  expectPieces(trend->line(),
               {{kOver, {{0, 0}, {10, 5}, {10 + 5.0 / 95 * 10, 10}}},
                {kLine, {{10 + 5.0 / 95 * 10, 10}, {10 + 85.0 / 95 * 10, 90}}},
                {kUnder, {{10 + 85.0 / 95 * 10, 90}, {20, 100}}}});
  trend->addValue(std::nan(""));
  EXPECT_EQ(trend->line().count(), 3) << "no number, no point";
}

// samples + 1 points fill the line; k = samples * 0.3 + 1 of them are dropped, counted as each
// piece's vertices after its origin, and the rest shifted left by k steps.
TEST(TrendChart, FullCurveScrollsLeftDroppingPoints) {
  struct Case {
    int samples;
    std::vector<double> values;
    int count;
    std::vector<Piece> pieces;
  };
  std::vector<Case> cases;
  Case flat{10, std::vector<double>(11, 50), 7, {{kLine, {}}}};
  for (int i = 0; i < 7; ++i) flat.pieces[0].points.emplace_back(10 * i, 50);
  cases.push_back(flat);
  // 0 then 50: the under piece goes whole (one vertex), the next one loses its origin at the
  // crossing; 3 more go from it.
  Case crossed{10, {0}, 7, {{kLine, {}}}};
  for (int i = 0; i < 10; ++i) crossed.values.push_back(50);
  for (int i = 0; i < 7; ++i) crossed.pieces[0].points.emplace_back(10 * i, 50);
  cases.push_back(crossed);
  // 0 then 100: the under piece and the one-vertex middle piece go whole.
  Case doubled{10, {0}, 7, {{kOver, {}}}};
  for (int i = 0; i < 10; ++i) doubled.values.push_back(100);
  for (int i = 0; i < 7; ++i) doubled.pieces[0].points.emplace_back(10 * i, 0);
  cases.push_back(doubled);
  // The last crossing stays: 50 nine times, then 95 and 95.
  Case late{10, std::vector<double>(9, 50), 7, {}};
  late.values.push_back(95);
  late.values.push_back(95);
  const double cross = 40 + 40.0 / 45 * 10;
  late.pieces = {{kLine, {{0, 50}, {10, 50}, {20, 50}, {30, 50}, {40, 50}, {cross, 10}}},
                 {kOver, {{cross, 10}, {50, 5}, {60, 5}}}};
  cases.push_back(late);
  // One sample: the newest point alone is left, at the left edge.
  cases.push_back({1, {20, 60}, 1, {{kLine, {{0, 40}}}}});
  Case wide{50, std::vector<double>(51, 50), 35, {{kLine, {}}}};
  for (int i = 0; i < 35; ++i) wide.pieces[0].points.emplace_back(2 * i, 50);
  cases.push_back(wide);

  for (const Case& c : cases) {
    SCOPED_TRACE("samples " + std::to_string(c.samples) + ", " + std::to_string(c.values.size()) + " values");
    auto trend = chart(c.samples);
    int moved = 0;
    static int* movedCount;
    movedCount = &moved;
    trend->addCallback(TrendLineMoved, [](Cback&) { return ++*movedCount, 0; }, nil);
    for (double v : c.values) trend->addValue(v);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(trend->line().count(), c.count);
    expectPieces(trend->line(), c.pieces);
    trend->addValue(50);
    EXPECT_EQ(trend->line().count(), c.samples == 1 ? 1 : c.count + 1) << "the next point follows";
  }
}

// Equal ends, a step or scale that would be infinite, and no samples are refused; nothing changes
// and sampling goes on.
TEST(TrendChart, RefusesRangesWithoutExtentAndSamplesBelowOne) {
  auto trend = chart();
  const struct {
    const char* what;
    std::function<void(Trend&)> apply;
    const char* message;
  } cases[] = {
      {"setRange", [](Trend& t) { t.setRange(5, 5, 0, 10); }, "bad range for Trend::setRange\n"},
      {"setMinMax", [](Trend& t) { t.setMinMax(7, 7); }, "bad range for Trend::setMinMax\n"},
      {"setMinMax infinite", [](Trend& t) { t.setMinMax(0, 1e300); }, "bad range for Trend::setMinMax\n"},
      {"setMinMax a hair apart", [](Trend& t) { t.setMinMax(0, 1e-44); }, "bad range for Trend::setMinMax\n"},
      {"setLimits not a number", [](Trend& t) { t.setLimits(std::nan(""), 3); }, "bad limits for Trend::setLimits\n"},
      {"setSampleCount 0", [](Trend& t) { t.setSampleCount(0); }, "bad Sample < 1 for Trend::setSampleCount\n"},
      {"setSampleCount -3", [](Trend& t) { t.setSampleCount(-3); }, "bad Sample < 1 for Trend::setSampleCount\n"},
  };
  for (const auto& c : cases) {
    panelt::CapturedErrors errors;
    c.apply(*trend);
    EXPECT_EQ(errors.text(), c.message) << c.what;
  }
  double min, max, low, up;
  trend->getMinMax(min, max);
  trend->getLimits(low, up);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(up, 90);
  EXPECT_EQ(trend->sampleCount(), 10);
  {
    panelt::CapturedErrors errors;
    panelt::Settings edited({"t", "104", "104", "3", "3", "1", "2", "0", "0.5"});
    trend->setParameters(edited.list);
    EXPECT_EQ(errors.text(), "bad range for Trend::setRange\nbad Sample < 1 for Trend::setSampleCount\n");
  }
  trend->getMinMax(min, max);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(trend->sampleCount(), 10);
  for (int i = 0; i < 12; ++i) trend->addValue(50);
  expectPieces(trend->line(), {{kLine, {{0, 50}, {10, 50}, {20, 50}, {30, 50}, {40, 50}, {50, 50}, {60, 50}, {70, 50}}}});
  Trend none(0, 0, 50, 50, 0);
  EXPECT_EQ(none.sampleCount(), 1);
}

TEST(TrendChart, SettingsListedAndApplied) {
  auto trend = chart();
  trend->setName("P::n");
  panelt::Settings got;
  trend->getParameters(got.list);
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:P::n", "Width:104", "Height:104", "MinValue:0",
                                                   "MaxValue:100", "LowLimit:10", "UpLimit:90", "Sample:10",
                                                   "UnitOfTime(sec):0.001"}));
  String type;
  EXPECT_STREQ(trend->typeName(type).chars(), "Trend");
  panelt::Settings edited({" P::m ", "204", "54", "-50", "50", "-20", "20", "25", "0.5"});
  trend->setParameters(edited.list);
  panelt::Settings again;
  trend->getParameters(again.list);
  EXPECT_EQ(again.texts(), (std::vector<std::string>{"Name:P::m", "Width:204", "Height:54", "MinValue:-50",
                                                     "MaxValue:50", "LowLimit:-20", "UpLimit:20", "Sample:25",
                                                     "UnitOfTime(sec):0.5"}));
  panelt::expectBox(trend->line(), 2, 2, 200, 50, "line inside the new box");
  EXPECT_EQ(trend->sampleCount(), 25);
  trend->addValue(0);
  trend->addValue(50);
  // The step follows the new box (8 a sample), the scale the new range (y = 25 - v / 2).
  expectPieces(trend->line(), {{kLine, {{0, 25}, {3.2, 15}}}, {kOver, {{3.2, 15}, {8, 0}}}});
  const auto& upper = *static_cast<class DrawIcon*>(trend->grid().lines().last());
  panelt::expectBox(upper, 2, 2 + 15, 200, 0, "upper limit line at 20");
}

TEST(TrendChart, TimerSamplesEveryPeriodUntilStopped) {
  // The layer is not reset here: the toolkit's window classes, registered at the start, must stay
  // for the tests after this one.
  const int timersBefore = wintest::liveTimerCount();
  auto trend = chart();
  int added = 0;
  static int* addedCount;
  addedCount = &added;
  trend->addCallback(TrendPointAdded, [](Cback&) { return ++*addedCount, 0; }, nil);
  trend->setValue(30);
  trend->start(0.5);
  trend->start(0.5);
  wintest::runFor(1600);
  EXPECT_EQ(added, 3) << "one sample a period, however often started";
  EXPECT_EQ(trend->line().count(), 3);
  trend->stop();
  wintest::runFor(1000);
  EXPECT_EQ(added, 3);
  trend->start(0);
  EXPECT_DOUBLE_EQ(trend->periodSeconds(), 0.5) << "0 keeps the period";
  trend.reset();
  EXPECT_EQ(wintest::liveTimerCount(), timersBefore) << "deleted with its timer";
}

// A build before could store a chart whose line or a limit line lay far out of its box (76 million
// units off); it opened so, a move kept it there and only a new size brought it back. It now opens
// laid out as a new size lays it out, and a chart stored within its box opens exactly as stored.
// (Files hold the text form; the binary one takes an icon's box from its members.)
TEST(TrendChart, ALineStoredOutOfItsBoxOpensInsideIt) {
  auto limitLine = [](Trend& t, int fromLast) {
    const OrderedCltn& lines = t.grid().lines();
    return static_cast<class DrawIcon*>(lines[static_cast<int>(lines.size()) - 1 - fromLast]);
  };
  const struct {
    const char* what;
    std::function<void(Trend&)> shove;
  } rows[] = {
      {"upper limit line", [&](Trend& t) { limitLine(t, 0)->moveTo(2, 7.6e7); }},
      {"lower limit line", [&](Trend& t) { limitLine(t, 1)->moveTo(2, -7.6e7); }},
      {"line", [](Trend& t) { t.line().moveTo(2, 7.6e7); }},
  };
  for (const auto& row : rows) {
    auto trend = chart();
    for (double v : {20, 60}) trend->addValue(v);
    const std::vector<Piece> fed = piecesOf(trend->line());
    row.shove(*trend);
    SCOPED_TRACE(row.what);
    const std::unique_ptr<Object> read = kt::readBackText(kt::storedText(*trend));
    ASSERT_TRUE(read && read->isMemberOf(class_Trend));
    auto& back = static_cast<Trend&>(*read);
    panelt::expectBox(back.line(), 2, 2, 100, 100, "the line 2 inside");
    panelt::expectBox(*limitLine(back, 0), 2, 12, 100, 0, "the upper limit line at 90");
    panelt::expectBox(*limitLine(back, 1), 2, 92, 100, 0, "the lower limit line at 10");
    expectPieces(back.line(), fed);
  }
  auto sound = chart();
  sound->addValue(30);
  const std::string stored = kt::storedText(*sound);
  EXPECT_EQ(kt::storedText(*kt::readBackText(stored)), stored);
}

// Copies and read-back trends draw in their own lines, keep their settings and announce their own
// scrolling.
TEST(TrendChart, CopiesAndStoredFormsKeepTheCurve) {
  auto trend = chart();
  trend->setName("P::n");
  trend->setPeriodSeconds(2);
  for (double v : {0, 100, 0}) trend->addValue(v);
  const std::vector<Piece> fed = piecesOf(trend->line());
  std::vector<std::unique_ptr<Object>> others;
  others.emplace_back(trend->copyShallow());
  others.push_back(kt::readBackText(kt::storedText(*trend)));
  others.push_back(kt::readBackBytes(kt::storedBytes(*trend)));
  for (size_t i = 0; i < others.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(others[i] && others[i]->isMemberOf(class_Trend));
    auto& other = static_cast<Trend&>(*others[i]);
    EXPECT_NE(&other.line(), &trend->line());
    EXPECT_EQ(other.atIndex(1), &other.line());
    expectPieces(other.line(), fed, i != 2);
    EXPECT_EQ(other.sampleCount(), 10);
    EXPECT_DOUBLE_EQ(other.periodSeconds(), 2);
    double low, up;
    other.getLimits(low, up);
    EXPECT_EQ(up, 90);
    int moved = 0;
    static int* movedCount;
    movedCount = &moved;
    other.addCallback(TrendLineMoved, [](Cback&) { return ++*movedCount, 0; }, nil);
    for (int k = 0; k < 8; ++k) other.addValue(50);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(other.line().count(), 7);
    other.setLimits(20, 80);
    panelt::expectBox(*static_cast<class DrawIcon*>(other.grid().lines().last()), 2, 22, 100, 0, "own limit line");
    other.setGridDivisions(4, 4, "grey");
  }
  expectPieces(trend->line(), fed);
  EXPECT_EQ(static_cast<Trend&>(*others[1]).name(), String("P::n"));
}

}  // namespace
