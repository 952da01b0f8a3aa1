// The screen driver: every operation reaches the drawing area's primitive unchanged, with the
// holder's context address, and what the area does to that context stays with the holder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "drawarea_fixture.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawer.h"
#include "kelvarin/simpicon.h"
#include "zun/class.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace kt {
namespace {

// A drawing area that writes down each primitive it is asked for, with the context address.
class RecordingArea : public DrawArea {
 public:
  using DrawArea::DrawArea;
  // calls and addresses grow together in note, one entry for each primitive, so equal indexes
  // belong to the same call.
  std::vector<std::string> calls;
  std::vector<CppGC**> addresses;
  const Drawer* eraseDriver = nullptr;
  // Kept only to compare addresses; it is never used to reach the icon.
  const void* erasedIcon = nullptr;

  // The braces build the vector of doubles that note takes; what is already a double needs no
  // cast.
  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override { note(gc, "line", {x, y, dx, dy}); }
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int filled) override {
    // The integers are cast because a braced list of doubles does not accept int variables without
    // a narrowing error.
    note(gc, "arc", {x, y, width, height, double(start), double(extent), double(filled)});
  }
  void drawRect(CppGC** gc, double x, double y, double width, double height, int filled) override {
    note(gc, "rect", {x, y, width, height, double(filled)});
  }
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override {
    note(gc, "thickArc", {thickness, x, y, width, height, double(start), double(extent)});
  }
  // Flattens the list into one line: the start, then each point's pair, then the mode. Start 10 20
  // with points (1, 2) and (-3, 4.5) and mode 2 becomes "points 10 20 1 2 -3 4.5 2".
  void drawLine(CppGC** gc, double x, double y, const OrderedCltn& points, int mode) override {
    std::vector<double> numbers{x, y};
    Iterator it(points);
    while (Object* ob = it.next()) {
      // The cast is unchecked, so the list may hold nothing but FloatPoints.
      numbers.push_back(static_cast<FloatPoint*>(ob)->x());
      numbers.push_back(static_cast<FloatPoint*>(ob)->y());
    }
    numbers.push_back(mode);
    note(gc, "points", numbers);
  }
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override {
    note(gc, std::string("string ") + text.chars() + " " + font.chars(),
         {x, y, width, height, double(image), double(alignment)});
  }
  // Returns a fixed measure that does not depend on the text, so a caller can tell that the answer
  // came from here. The font is not recorded. Overriding this overload hides the base class's
  // others, which the using declaration below brings back.
  FloatPoint textExtent(CppGC** gc, const String& text, const String&, double width, double height) override {
    note(gc, std::string("extent ") + text.chars(), {width, height});
    return FloatPoint(7.5, 2.25);
  }
  using DrawArea::textExtent;
  void erase(CppGC** gc, class DrawIcon* icon, Drawer* drawer) override {
    note(gc, "erase", {});
    erasedIcon = icon;
    eraseDriver = drawer;
  }

 private:
  // Default stream formatting drops trailing zeros, so 2.0 is written as "2" and 4.5 as "4.5". It
  // keeps six significant digits, enough for 23040 but not for numbers of seven digits.
  void note(CppGC** gc, const std::string& operation, const std::vector<double>& numbers) {
    std::ostringstream line;
    line << operation;
    for (double n : numbers) line << " " << n;
    calls.push_back(line.str());
    addresses.push_back(gc);
  }
};

using WindowDrawerForwarding = AreaFixture<RecordingArea>;

TEST_F(WindowDrawerForwarding, EveryOperationReachesTheAreaUnchanged) {
  WindowDrawer drawer(area);
  EXPECT_EQ(drawer.drawArea(), area);
  SimpleIcon icon(0, 0);
  CppGC* gc = icon.context();
  OrderedCltn steps(2);
  FloatPoint first(1, 2), second(-3, 4.5);
  // The list refers to the two points on the stack, which must outlive the drawLine call that
  // reads them.
  steps.add(&first);
  steps.add(&second);

  drawer.drawLine(&gc, 1, 2, -3, 4);
  drawer.drawArc(&gc, 1, 2, -3, 4, -11520, 23040, 1);
  drawer.drawRect(&gc, 1.5, 2, 3, -4, 0);
  drawer.drawThickArc(&gc, 0.5, 1, 2, 3, 4, 5760, -5760);
  drawer.drawLine(&gc, 10, 20, steps, 2);
  // The alignment is given in hexadecimal but recorded in decimal: 0x12 appears as 18 in the
  // expected line.
  drawer.drawString(&gc, "Abc", kFixedFontType, 1, 2, 30, 4, 1, 0x12);
  const FloatPoint extent = drawer.textExtent(&gc, "Abc", "", 30, 4);
  drawer.erase(&gc, &icon);

  const std::vector<std::string> expected = {
      "line 1 2 -3 4",
      "arc 1 2 -3 4 -11520 23040 1",
      "rect 1.5 2 3 -4 0",
      "thickArc 0.5 1 2 3 4 5760 -5760",
      "points 10 20 1 2 -3 4.5 2",
      "string Abc FixedFontType 1 2 30 4 1 18",
      "extent Abc 30 4",
      "erase",
  };
  // Compares the whole sequence, so a missing, repeated or reordered call fails as well as a
  // changed number.
  EXPECT_EQ(area->calls, expected);
  // The address of the local variable is compared, not the context it points to. A driver passing
  // a pointer to its own copy would draw the same, but a context replaced by the area would never
  // get back to the holder.
  for (CppGC** address : area->addresses) EXPECT_EQ(address, &gc) << "the holder's own pointer is handed on";
  EXPECT_EQ(extent, FloatPoint(7.5, 2.25)) << "the area's measure is the driver's answer";
  EXPECT_EQ(area->erasedIcon, &icon);
  EXPECT_EQ(area->eraseDriver, &drawer) << "the area learns which driver erases";
}

using WindowDrawerOnArea = AreaFixture<DrawArea>;

// The area widens the context's pen for a thick arc: the drawing object keeps that context.
TEST_F(WindowDrawerOnArea, AContextTheAreaReplacesStaysWithTheObject) {
  WindowDrawer drawer(area);
  // Remembers the first context, since gc itself may be overwritten through its address.
  CppGC* before = context("black");
  CppGC* gc = before;
  // The primitive is called between beginDraw and endDraw, as in the other drawing test below.
  area->beginDraw(nullptr, 1);
  drawer.drawThickArc(&gc, 4, 2, 2, 20, 20, 0, 23040);
  area->endDraw(0);
  // Only the pointers are compared; before is not dereferenced after the call, so it does not
  // matter whether that context still exists.
  EXPECT_NE(gc, before);
  EXPECT_GT(gc->lineWidth(), 0);
  // The replacement differs in its pen width but must carry over the colour.
  EXPECT_EQ(gc->foreground(), Symbol("black"));
}

// One drawing, two ways: through the driver and by the area's own primitive, the same pixels.
TEST_F(WindowDrawerOnArea, DrawsWhatTheAreaDraws) {
  WindowDrawer drawer(area);
  CppGC* gc = context("black");
  // Draws the same filled rectangle by either route and returns the window's pixels as rows of
  // characters. Events are drained before reading, so that the picture is taken after pending work
  // is done.
  const auto drawn = [&](bool throughDriver) {
    area->beginDraw(nullptr, 1);
    if (throughDriver)
      drawer.drawRect(&gc, 3, 8, 20, -4, 1);
    else
      area->drawRect(&gc, 3, 8, 20, -4, 1);
    area->endDraw(0);
    drain();
    return picture(area->getHWnd(), 0, 0, kAreaWidth, kAreaHeight);
  };
  // The area's own result is taken first and serves as the reference for the driver's.
  const std::vector<std::string> direct = drawn(false);
  EXPECT_EQ(drawn(true), direct);
  // Guards against two equal but empty pictures. The rectangle starts at x 3, so three background
  // pixels come first and the other nine of the twelve are painted. Its height of -4 from y 8
  // reaches up to y 4, which puts row 5 inside.
  EXPECT_EQ(direct[5].substr(0, 12), "...#########") << "something was drawn";
}

TEST(WindowDrawer, IsFoundByNameAndNeverStoredOrRead) {
  Class* cls = findClass("WindowDrawer");
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(cls->ident(), "__FILE__.cpp: WindowDrawer  v. 1");
  Object* made = cls->create();
  // Made by name, the driver has no area yet; the cast is needed because create returns a plain
  // Object.
  EXPECT_EQ(static_cast<WindowDrawer*>(made)->drawArea(), nullptr);

  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { made->storeText(out); }), ILLEGALMETHOD);
  // Uses the live signature so that the reader gets as far as the class's own refusal, whose exact
  // text is checked below.
  const std::string record = ":WindowDrawer." + std::to_string(class_WindowDrawer.signature()) + "{}\n";
  std::istringstream in(record);
  try {
    readText(in, "WindowDrawer");
    ADD_FAILURE() << "read";
  } catch (QorException* e) {
    EXPECT_STREQ(e->text(), "[ILLEGALMETHOD] Should not implement method WindowDrawer::stream constructor()");
    delete e;
  }
  delete made;
}

}  // namespace
}  // namespace kt
