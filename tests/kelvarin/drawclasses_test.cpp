// The drawing classes in the class registry: each found by name, with its base and version, and
// its class creator building the default object that records of the class start from.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "zun/class.h"

namespace {

// Walks a table of expected facts, one row per class, then checks values peculiar to three classes
// after the loop. Failures carry the class name because the rows share the same assertions.
TEST(ShapeClasses, FoundByNameWithTheirDefaults) {
  const struct {
    const char* name;
    const char* base;
    unsigned version;
    double x, y, width, height;  // the default object's box
  } cases[] = {
      {"DrawLine", "SimpleIcon", 1, 0, 0, 1, 1},         {"DrawRect", "DrawLine", 1, 0, 0, 1, 1},
      {"FillRect", "DrawRect", 1, 0, 0, 1, 1},           {"DrawArc", "DrawLine", 1, 0, 0, 1, 1},
      {"FillArc", "DrawArc", 1, 0, 0, 1, 1},             {"PolyLine", "SimpleIcon", 1, 0, 0, 0, 0},
      {"Polygon", "PolyLine", 1, 0, 0, 0, 0},            {"FillPoly", "PolyLine", 1, 0, 0, 0, 0},
      {"DrawString", "DrawLine", 2, 0, 0, 0, 0},         {"DrawImageString", "DrawString", 1, 0, -1.8, 0, 0},
      {"CompositeIcon", "DrawIcon", 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Class* cls = findClass(c.name);
    // The lookup answers a pointer that the following lines dereference, so a missing class has to
    // end the test here.
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_STREQ(cls->base()->name(), c.base) << c.name;
    EXPECT_EQ(cls->version(), c.version) << c.name;
    EXPECT_EQ(std::string(cls->ident()), std::string("__FILE__.cpp: ") + c.name + "  v. " + std::to_string(c.version));
    std::unique_ptr<Object> made(cls->create());
    // Comparing the made object's class with the registry entry comes first because the
    // static_cast below does no checking of its own.
    ASSERT_EQ(made->isA(), cls) << c.name;
    double x, y, w, h;
    static_cast<DrawIcon&>(*made).getBoundingBox(x, y, w, h);
    // Positions are compared with a tolerance since -1.8 has no exact binary form: as a 32-bit
    // float it is off by about 5e-8, well inside 1e-6. The sizes are whole numbers and compare
    // exactly.
    EXPECT_NEAR(x, c.x, 1e-6) << c.name;
    EXPECT_NEAR(y, c.y, 1e-6) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
  }
  std::unique_ptr<Object> arc(findClass("FillArc")->create());
  EXPECT_EQ(static_cast<DrawArc&>(*arc).extentAngle64(), 23040);
  std::unique_ptr<Object> text(findClass("DrawString")->create());
  EXPECT_EQ(static_cast<DrawString&>(*text).dx(), 1);
  EXPECT_EQ(static_cast<DrawString&>(*text).dy(), 0);
  std::unique_ptr<Object> image(findClass("DrawImageString")->create());
  // The same 1.8 appears negated as the y of this class's box in the table, so the two
  // expectations have to change together.
  EXPECT_NEAR(static_cast<DrawString&>(*image).dy(), 1.8, 1e-6);
}

}  // namespace
