// The panel icon classes in the class registry, each found by name with its base, version and
// default object; and the shared colour names, each known to the colour database.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/panelcolors.h"
#include "gui/valueicon.h"
#include "kelvarin/cppgc.h"
#include "zun/class.h"

namespace {

TEST(PanelIconClasses, FoundByNameWithTheirDefaults) {
  const struct {
    const char* name;
    const char* base;
    double width, height;  // the default object's box, at (0, 0)
  } cases[] = {
      {"DynamicIcon", "CompositeIcon", 0, 0},
      {"ActiveIcon", "DynamicIcon", 100, 100},
      {"ValueIcon", "ActiveIcon", 100, 100},
  };
  for (const auto& c : cases) {
    const Class* cls = findClass(c.name);
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_STREQ(cls->base()->name(), c.base) << c.name;
    EXPECT_EQ(cls->version(), 1u) << c.name;
    EXPECT_EQ(std::string(cls->ident()), std::string("__FILE__.cpp: ") + c.name + "  v. 1");
    std::unique_ptr<Object> made(cls->create());
    ASSERT_EQ(made->isA(), cls) << c.name;
    auto& icon = static_cast<DynamicIcon&>(*made);
    EXPECT_EQ(icon.active(), 0) << c.name;
    EXPECT_EQ(icon.owner(), nullptr) << c.name;
    EXPECT_EQ(icon.size(), 0u) << c.name;
    double x, y, w, h;
    icon.getBoundingBox(x, y, w, h);
    EXPECT_EQ(x, 0) << c.name;
    EXPECT_EQ(y, 0) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
    if (made->isKindOf(class_ActiveIcon)) {
      EXPECT_STREQ(static_cast<ActiveIcon&>(*made).name().chars(), "") << c.name;
      EXPECT_EQ(static_cast<ActiveIcon&>(*made).tag(), 0) << c.name;
    }
  }
}

// Every shared name is one the colour database knows: none falls back to black with a warning.
TEST(PanelColours, EveryNameIsInTheColourDatabase) {
  const String* names[] = {&panelcolor::foreground, &panelcolor::background, &panelcolor::topShadow,
                           &panelcolor::bottomShadow, &panelcolor::select, &panelcolor::arm,
                           &panelcolor::disable, &panelcolor::black, &panelcolor::yellow,
                           &panelcolor::red, &panelcolor::green, &panelcolor::blue,
                           &panelcolor::cyan, &panelcolor::magenta, &panelcolor::white,
                           &panelcolor::grey};
  for (const String* name : names) {
    std::ostringstream printed;
    std::streambuf* console = std::cout.rdbuf(printed.rdbuf());
    double r, g, b;
    CppGC::colorFractions(*name, r, g, b);
    std::cout.rdbuf(console);
    EXPECT_EQ(printed.str(), "") << name->chars();
  }
  double r, g, b;
  CppGC::colorFractions(panelcolor::grey, r, g, b);
  EXPECT_NEAR(r, 190 / 255.0, 1e-6);
  EXPECT_STREQ(KeyFocusRequest.chars(), "KeyFocusRequest");
}

}  // namespace
