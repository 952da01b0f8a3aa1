// Slider: knob and mark geometry, the value from the pointer's height with its two callbacks, keys
// consumed, a range without extent, the settings list, and both stored forms and copies with their
// own parts, hostile records refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/slidericon.h"
#include "kelvarin/drawline.h"
#include "tests/gui/panel_testing.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/raised.h"
#include "zun/cback.h"
#include "zun/error.h"

namespace {

using panelt::expectBox;

// The y of the knob's centre: the middle of its body (member 3).
double knobCentre(const SliderIcon& slider) {
  // The box is relative to the slider's own origin, so the result does not depend on where the
  // slider stands.
  double x, y, w, h;
  slider.atIndex(3)->getBoundingBox(x, y, w, h);
  return y + h / 2;
}

// Member 6 is the lower half of the knob's mark, and its upper edge is the line that shows the
// value.
double markY(const SliderIcon& slider) { return slider.atIndex(6)->y(); }

// The knob is a tenth of the height, here 20, so its centre travels from 10 at the maximum to 190
// at the minimum. 25 of 0 to 100 gives 190 - 0.25 * 180 = 145. A new slider starts in the middle
// of its range, at 50.
TEST(Slider, NewOneShowsTheTableOfParts) {
  SliderIcon slider(0, 0, 40, 200, 0, 100);
  ASSERT_EQ(slider.size(), 10u);
  EXPECT_EQ(slider.active(), 1);
  EXPECT_DOUBLE_EQ(slider.getValue(), 50);
  // t = 1, the knob 20 high from 90.
  const struct {
    double x, y, w, h;
    const char* colour;
  } parts[] = {{16, 0, 8, 200, "black"},          {23, 0, 1, 200, "topShadowColor"},
               {16, 200, 8, -1, "topShadowColor"}, {0, 90, 40, 20, "background"},
               {0, 90, 40, 1, "topShadowColor"},   {0, 99, 40, 1, "topShadowColor"},
               {0, 100, 40, 1, "bottomShadowColor"}, {0, 90, 1, 20, "topShadowColor"},
               {0, 109, 40, 1, "bottomShadowColor"}, {39, 90, 1, 20, "bottomShadowColor"}};
  for (int i = 0; i < 10; ++i) {
    expectBox(*slider.atIndex(i), parts[i].x, parts[i].y, parts[i].w, parts[i].h, parts[i].colour);
    EXPECT_STREQ(slider.atIndex(i)->foreground().chars(), parts[i].colour) << i;
  }
  String type;
  EXPECT_STREQ(slider.typeName(type).chars(), "Slider");
  const struct {
    double value, mark;
  } values[] = {{100, 10}, {0, 190}, {150, 10}, {-1, 190}, {25, 145}};
  for (const auto& v : values) {
    // 150 and -1 land on the same marks as 100 and 0, because values are clamped to the range.
    slider.setValue(v.value);
    EXPECT_NEAR(markY(slider), v.mark, 1e-4) << v.value;
    EXPECT_NEAR(knobCentre(slider), v.mark, 1e-4) << v.value;
    expectBox(*slider.atIndex(8), 0, v.mark + 9, 40, 1, "knob bottom edge");
  }
  // No number can be placed on the travel, so it is ignored and 25, the last value of the table,
  // remains.
  slider.setValue(NAN);
  EXPECT_DOUBLE_EQ(slider.getValue(), 25);
}

struct Fired {
  std::vector<std::string> names;
  std::vector<double> values;
};
// The callback has no other way to its results, so this must point to a living Fired whenever a
// slider with record attached is moved.
Fired* fired = nullptr;

// The new value arrives as a Float in the call data. The cast is unchecked, so this function fits
// just the slider's callbacks.
int record(Cback& cb) {
  fired->names.push_back(cb.reason().chars());
  fired->values.push_back(static_cast<const Float*>(cb.callData())->value());
  return 0;
}

TEST(Slider, PointerHeightSetsTheValueAndFires) {
  Fired seen;
  fired = &seen;
  const struct {
    double min, max, y;
    double value;
  } presses[] = {{0, 100, 0, 100}, {0, 100, 200, 0}, {0, 100, 100, 50}, {10, 20, 100, 15}, {0, 100, -500, 100},
                 {0, 100, 10, 100}, {0, 100, 190, 0}};
  for (const auto& p : presses) {
    SliderIcon slider(30, 40, 40, 200, p.min, p.max);
    int wantsFocus = 0;
    // The x of 500 is far off the slider: a press handed to it counts by its height alone. Pointer
    // y is absolute, so the slider's top at 40 is added. For 10 to 20 at height 100 the value is
    // 10 + 10 * (190 - 100) / 180 = 15.
    EXPECT_EQ(panelt::mouse(slider, DownGraphic, 500, 40 + p.y, nullptr, &wantsFocus), 1);
    EXPECT_DOUBLE_EQ(slider.getValue(), p.value) << p.min << ".." << p.max << " at " << p.y;
    EXPECT_EQ(wantsFocus, 1);
  }
  SliderIcon slider(0, 0, 40, 200, 0, 100);
  slider.addCallback(SliderMoving, record, nil);
  slider.addCallback(SliderEndMove, record, nil);
  seen = {};
  int wantsFocus = 0;
  panelt::mouse(slider, DownGraphic, 20, 100, nullptr, &wantsFocus);
  wantsFocus = 0;
  // Height 28 gives (190 - 28) / 180 = 0.9, so 90, and the release at 37 gives 153 / 180 = 0.85,
  // so 85. The press already fires SliderMoving, while the release fires SliderEndMove alone.
  // Focus is asked for by the press and not by the drag.
  EXPECT_EQ(panelt::mouse(slider, MoveDownGraphic, 20, 28, nullptr, &wantsFocus), 1);
  EXPECT_EQ(wantsFocus, 0);
  EXPECT_EQ(panelt::mouse(slider, UpGraphic, -80, 37, nullptr, &wantsFocus), 1);
  // Movement without a button and double clicks are left unhandled and leave the value at 85.
  EXPECT_EQ(panelt::mouse(slider, MoveGraphic, 20, 190), 0);
  EXPECT_EQ(panelt::mouse(slider, DoubleClickGraphic, 20, 190), 0);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"SliderMoving", "SliderMoving", "SliderEndMove"}));
  EXPECT_EQ(seen.values, (std::vector<double>{50, 90, 85}));
  EXPECT_DOUBLE_EQ(slider.getValue(), 85);
  for (int key : {550, 552, 32})
    for (const Symbol* reason : {&KeyPressGraphic, &KeyReleaseGraphic})
      EXPECT_EQ(panelt::key(slider, *reason, key), 1) << key;
  EXPECT_DOUBLE_EQ(slider.getValue(), 85) << "keys change nothing";
  fired = nullptr;
}

// One value and no extent: it stays, and the knob sits at the bottom of the travel.
TEST(Slider, RangeWithoutExtentKeepsItsValue) {
  // With equal ends the fraction along the range would be 0 / 0. Pointer and setValue both keep 7,
  // even for 1e9.
  SliderIcon slider(0, 0, 40, 200, 7, 7);
  EXPECT_DOUBLE_EQ(slider.getValue(), 7);
  EXPECT_NEAR(markY(slider), 190, 1e-4);
  for (double y : {0.0, 100.0, 200.0}) {
    panelt::mouse(slider, DownGraphic, 20, y);
    EXPECT_DOUBLE_EQ(slider.getValue(), 7) << y;
  }
  slider.setValue(1e9);
  EXPECT_DOUBLE_EQ(slider.getValue(), 7);
  EXPECT_NEAR(markY(slider), 190, 1e-4);
  // Here the travel is missing instead of the range: a slider of height 0 cannot turn a pointer
  // height into a fraction, so it keeps its starting 50.
  SliderIcon flat(0, 0, 40, 0, 0, 100);
  panelt::mouse(flat, DownGraphic, 20, 3);
  EXPECT_DOUBLE_EQ(flat.getValue(), 50) << "no travel: the value stays";
}

TEST(Slider, SettingsListedAndApplied) {
  SliderIcon slider(0, 0, 40, 200, 0, 100);
  slider.setName("tank::inflow");
  // The list shows the clamped 100, not the 150 asked for. The range ends are not among the
  // settings.
  slider.setValue(150);
  panelt::Settings got;
  slider.getParameters(got.list);
  EXPECT_EQ(got.texts(), (std::vector<std::string>{"Name:tank::inflow", "Width:40", "Height:200", "InitValue:100"}));
  panelt::Settings edited({" valve ", "80", "400", "30"});
  slider.setParameters(edited.list);
  EXPECT_STREQ(slider.name().chars(), "valve");
  EXPECT_DOUBLE_EQ(slider.getValue(), 30);
  // With height 400 the knob is 40 high and its travel 360, so 30 puts the mark at 400 - 20 - 108
  // = 272. The blanks around the name are dropped.
  EXPECT_NEAR(markY(slider), 400 - 20 - 0.3 * 360, 1e-3) << "the knob follows the new height";
  expectBox(*slider.atIndex(3), 0, markY(slider) - 20, 80, 40, "knob body scaled");
  panelt::Settings shortList({"x", "80", "400"});
  EXPECT_EQ(raisedBy([&] { slider.setParameters(shortList.list); }).code, INDEXRANGE);
  EXPECT_STREQ(slider.name().chars(), "valve") << "a short list changes nothing";
}

TEST(SliderStoredForms, BothFormsAndCopiesKeepEverything) {
  SliderIcon slider(5, 6, 40, 200, -10, 10);
  slider.setName("s");
  slider.setValue(5);
  for (auto& read : {kt::readBackText(kt::storedText(slider)), kt::readBackBytes(kt::storedBytes(slider))}) {
    ASSERT_TRUE(read && read->isMemberOf(class_SliderIcon));
    auto& back = static_cast<SliderIcon&>(*read);
    EXPECT_EQ(back.active(), 1);
    EXPECT_DOUBLE_EQ(back.minimum(), -10);
    EXPECT_DOUBLE_EQ(back.maximum(), 10);
    EXPECT_DOUBLE_EQ(back.getValue(), 5);
    // Moving the slider after reading tells whether its knob and mark references lead to the parts
    // it draws. References to other objects would leave these members where they were.
    back.setValue(-10);
    EXPECT_NEAR(markY(back), 190, 1e-4) << "the parts read are the members";
    EXPECT_NEAR(knobCentre(back), 190, 1e-4);
  }
  // The copy must move parts of its own. The original stays at 5 in -10 to 10, which is 190 - 0.75
  // * 180 = 55.
  std::unique_ptr<SliderIcon> copy(static_cast<SliderIcon*>(slider.copyShallow()));
  copy->setValue(10);
  EXPECT_NEAR(markY(*copy), 10, 1e-4);
  EXPECT_NEAR(knobCentre(*copy), 10, 1e-4);
  EXPECT_DOUBLE_EQ(slider.getValue(), 5);
  EXPECT_NEAR(markY(slider), 55, 1e-4) << "the original's parts stay";
  EXPECT_NEAR(knobCentre(slider), 55, 1e-4);
}

// After the ValueIcon part: the range ends and the value as Float records, the knob list of five
// references, then the mark halves and the groove parts by reference.
TEST(SliderStoredForms, HostileRecordsRefusedOrClamped) {
  const std::string text = kt::storedText(SliderIcon(0, 0, 40, 200, 0, 100));
  const std::string numbers = "{0 }\n#7{100 }\n#7{50 }";
  const std::string knob = "#2{8 5@21 @28 @39 @41 @43 }\n@30 @32 @3 @12 @19 }";
  // The replacements below need both pieces. If one were not found, replace would throw for a
  // position past the end and hide the real cause, a changed stored form.
  ASSERT_NE(text.find(numbers), std::string::npos) << text;
  ASSERT_NE(text.find(knob), std::string::npos) << text;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string out = text;
    return out.replace(out.find(from), from.size(), to);
  };
  // Refused are range ends that are no finite numbers, a knob list of four, one part used for both
  // mark halves, and a reference to object 1 in the place of a mark half. A value outside the
  // range is not refused but clamped: 5000 becomes 100, and 50 becomes 7 when both ends are 7.
  const struct {
    std::string record;
    double value;  // NAN: refused
  } cases[] = {
      {replaced(numbers, "{0 }\n#7{nan }\n#7{50 }"), NAN},
      {replaced(numbers, "{inf }\n#7{100 }\n#7{50 }"), NAN},
      {replaced(knob, "#2{8 4@21 @28 @39 @41 }\n@30 @32 @3 @12 @19 }"), NAN},
      {replaced(knob, "#2{8 5@21 @28 @39 @41 @43 }\n@30 @30 @3 @12 @19 }"), NAN},
      {replaced(knob, "#2{8 5@21 @28 @39 @41 @43 }\n@1 @32 @3 @12 @19 }"), NAN},
      {replaced(numbers, "{0 }\n#7{100 }\n#7{5000 }"), 100},
      {replaced(numbers, "{7 }\n#7{7 }\n#7{50 }"), 7},
  };
  for (const auto& c : cases) {
    // NAN equals nothing, itself included, so the marker for a refused record has to be tested
    // with isnan.
    if (std::isnan(c.value)) {
      EXPECT_FALSE(kt::refusedText(c.record).empty());
      continue;
    }
    auto read = kt::readBackText(c.record);
    ASSERT_TRUE(read && read->isMemberOf(class_SliderIcon));
    EXPECT_DOUBLE_EQ(static_cast<SliderIcon&>(*read).getValue(), c.value);
  }
}

}  // namespace
