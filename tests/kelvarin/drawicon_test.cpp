// Drawing objects' root: signed bounding boxes and the operations built on them, ordering,
// identity, the operations left to subclasses, and the stored forms of positions.
#include "kelvarin/drawicon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "zun/class.h"
#include "zun/floatrect.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"

namespace {

// A drawing object whose box is its position and a signed size, as concrete objects keep it.
class BoxIcon : public DrawIcon {
 public:
  // The sizes may be negative, meaning that the box extends left of or above its position.
  BoxIcon(double x, double y, double width, double height) : DrawIcon(x, y), width_(width), height_(height) {}
  void getBoundingBox(double& x, double& y, double& width, double& height) const override {
    // The qualified call is required: the parameter x hides the inherited accessor of the same
    // name.
    x = DrawIcon::x();
    y = DrawIcon::y();
    width = width_;
    height = height_;
  }
  void setBoundingBox(double x, double y, double width, double height) override {
    // The position goes to the base, which holds it as floats, while the size stays here. Nothing
    // is normalised, so a negative width comes back from getBoundingBox unchanged.
    moveTo(x, y);
    width_ = width;
    height_ = height;
  }

 private:
  // Kept as doubles, so a size reads back exactly as given, unlike a position.
  double width_, height_;
};

// Takes the callable's own type, so a lambda or a std::function can be passed. The caught
// exception is deleted here after its text is copied, and a call that raises nothing gives a
// phrase of its own.
template <typename F>
std::string raisedMessage(F f) {
  try {
    f();
  } catch (QorException* e) {
    const std::string text = e->text();
    delete e;
    return text;
  }
  return "nothing raised";
}

std::string printed(const Object& ob) {
  std::ostringstream out;
  ob.printTo(out);
  return out.str();
}

TEST(DrawingClasses, EveryClassIsFoundByNameAndCreatesItsDefault) {
  for (const char* name : {"DrawIcon", "SimpleIcon", "Drawer"}) {
    Class* cls = findClass(name);
    // The class pointer is used straight away, so a failed lookup stops the test.
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(std::string(cls->ident()), std::string("__FILE__.cpp: ") + name + "  v. 1");
    std::unique_ptr<Object> made(cls->create());
    EXPECT_STREQ(made->className(), name);
    // Drawer is in the list but is not a drawing icon, so the position checks apply only after
    // this test, which also makes the unchecked cast valid.
    if (made->isKindOf(class_DrawIcon)) {
      const DrawIcon& icon = static_cast<DrawIcon&>(*made);
      EXPECT_EQ(icon.x(), 0.0);
      EXPECT_EQ(icon.y(), 0.0);
    }
  }
}

TEST(DrawIcon, SignedBoxesNormaliseForRectHitTestAndCentre) {
  struct Case {
    double x, y, width, height;
    double nx, ny, nw, nh;
  };
  // Each row gives a signed box and then its normalised form. With x 10 and width -30 the box runs
  // from -20 to 10, so the normalised x is 10 - 30 = -20 and the width 30; y and height follow the
  // same rule independently. The last row is a box of no size, which stays a single point.
  const Case cases[] = {
      {10, 20, 30, 40, 10, 20, 30, 40},
      {10, 20, -30, 40, -20, 20, 30, 40},
      {10, 20, 30, -40, 10, -20, 30, 40},
      {10, 20, -30, -40, -20, -20, 30, 40},
      {5, 5, 0, 0, 5, 5, 0, 0},
  };
  for (const Case& c : cases) {
    const BoxIcon icon(c.x, c.y, c.width, c.height);
    double x, y, w, h;
    icon.normalizedBoundingBox(x, y, w, h);
    EXPECT_EQ(x, c.nx) << c.width << " x " << c.height;
    EXPECT_EQ(y, c.ny);
    EXPECT_EQ(w, c.nw);
    EXPECT_EQ(h, c.nh);
    EXPECT_EQ(icon.boundingRect(), FloatRect(c.nx, c.ny, c.nw, c.nh));
    EXPECT_EQ(icon.width(), c.width) << "width and height keep their sign";
    EXPECT_EQ(icon.height(), c.height);
    // The centre is taken from the normalised box: in the second row it is (-20 + 15, 20 + 20) =
    // (-5, 40).
    EXPECT_EQ(icon.center(), FloatPoint(c.nx + c.nw / 2, c.ny + c.nh / 2));
    // Edges belong to the box; a point just outside any edge does not.
    EXPECT_TRUE(icon.contains(c.nx, c.ny));
    // The far corner counts as inside. For the box of no size it is the same point as the near
    // corner, so such a box still contains its own position.
    EXPECT_TRUE(icon.contains(c.nx + c.nw, c.ny + c.nh));
    EXPECT_FALSE(icon.contains(c.nx - 0.01, c.ny));
    EXPECT_FALSE(icon.contains(c.nx, c.ny + c.nh + 0.01));
    EXPECT_FALSE(icon.contains(c.nx + c.nw + 0.01, c.ny));
  }
}

TEST(DrawIcon, SizeSettersGoThroughTheBoxAndPositionMovesAlone) {
  BoxIcon icon(10, 20, 30, 40);
  // A size setter reads the whole box, replaces one side and writes the box back, so the position
  // and the other side must survive both calls.
  icon.setWidth(-5);
  icon.setHeight(7);
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, -5);
  EXPECT_EQ(h, 7);

  icon.moveBy(1.5, -2.5);
  // 10 + 1.5 and 20 - 2.5 are exact in binary, which allows an exact comparison here.
  EXPECT_EQ(icon.x(), 11.5);
  EXPECT_EQ(icon.y(), 17.5);
  icon.moveTo(FloatPoint(3, 4));
  EXPECT_EQ(icon.x(), 3);
  EXPECT_EQ(icon.y(), 4);
  icon.setX(0.1);
  icon.setY(1234567.89);
  EXPECT_EQ(icon.x(), static_cast<double>(0.1f)) << "positions are kept as 32-bit floats";
  // Near this value 32-bit floats are 0.125 apart, so 1234567.89 is held as 1234567.875. The
  // expected value is rounded through float in the same way before being widened.
  EXPECT_EQ(icon.y(), static_cast<double>(1234567.89f));
  EXPECT_EQ(icon.width(), -5) << "the size stays where the position moves";
}

TEST(DrawIcon, OrdersTopToBottomThenLeftToRightAndEqualsOnlyItself) {
  DrawIcon a(5, 1), b(1, 2), c(2, 2), twinOfC(2, 2);
  // The y coordinate decides first: a lies further right than b, 5 against 1, but comes earlier
  // because its y is 1 against 2. Only on equal y, as with b and c, does x decide.
  EXPECT_EQ(a.compare(b), -1);
  EXPECT_EQ(b.compare(a), 1);
  EXPECT_EQ(b.compare(c), -1);
  EXPECT_EQ(c.compare(b), 1);
  // A result of 0 means equal rank, not equality, so compare and isEqual may disagree for two
  // distinct objects.
  EXPECT_EQ(c.compare(twinOfC), 0);
  EXPECT_FALSE(c.isEqual(twinOfC)) << "equal positions, yet two objects";
  EXPECT_TRUE(c.isEqual(c));
  EXPECT_NE(c.hashValue(), twinOfC.hashValue());

  OrderedCltn icons(4);
  // The collection is given the addresses of local objects, and the checks after sorting look for
  // those same addresses.
  for (DrawIcon* icon : {&c, &a, &twinOfC, &b}) icons.add(icon);
  icons.sort();
  EXPECT_EQ(icons[0], &a);
  EXPECT_EQ(icons[1], &b);
  // Two icons share the last rank and either may come last, so this slot is checked by comparison
  // and not by address.
  EXPECT_EQ(icons[3]->compare(c), 0);

  String notAnIcon("x");
  // The message names the class of the argument actually passed, here String.
  EXPECT_EQ(raisedMessage([&] { a.compare(notAnIcon); }),
            "[BADARGCLM] Invalid argument class: expected DrawIcon::compare(DrawIcon), was DrawIcon::compare(String)");
}

TEST(DrawIcon, OperationsLeftToSubclassesRaiseNamingThem) {
  DrawIcon icon(1, 2);
  double x, y, w, h;
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const std::string responsible = "[DRVDCLASSRSP] Derived class responsability method DrawIcon::";
  // Rows for width, setHeight and contains expect getBoundingBox in the message: these are built
  // on the box, and reading it is the first step that raises. A subclass that supplies the two box
  // operations therefore gets them working, as BoxIcon does.
  const Case cases[] = {
      {[&] { icon.getBoundingBox(x, y, w, h); }, "getBoundingBox()"},
      {[&] { icon.setBoundingBox(1, 2, 3, 4); }, "setBoundingBox()"},
      {[&] { icon.width(); }, "getBoundingBox()"},
      {[&] { icon.setHeight(3); }, "getBoundingBox()"},
      {[&] { icon.contains(1, 2); }, "getBoundingBox()"},
      {[&] { icon.foreground("red"); }, "foreground()"},
      {[&] { icon.foreground(); }, "foreground()"},
      {[&] { icon.background(); }, "background()"},
      {[&] { icon.drawFunction(6); }, "drawFunction()"},
      {[&] { icon.highLight("red"); }, "highLight()"},
      {[&] { icon.unhighLight(); }, "unhighLight()"},
      {[&] { icon.setForeground(1, 0, 0); }, "setForeground()"},
  };
  for (const Case& c : cases) EXPECT_EQ(raisedMessage(c.call), responsible + c.message);
  // Drawing and erasing raise a different error from the operations above. The null drawer is
  // enough, since the call is expected to raise in the base.
  EXPECT_EQ(raisedMessage([&] { icon.draw(nullptr); }), "[ILLEGALMETHOD] Should not implement method DrawIcon::draw()");
  EXPECT_EQ(raisedMessage([&] { icon.erase(nullptr); }),
            "[ILLEGALMETHOD] Should not implement method DrawIcon::erase()");
}

// Positions are written as 32-bit floats with six significant digits in the general form,
// whatever the stream was set to, and read back as such.
TEST(DrawIcon, StoredTextWritesSixSignificantDigits) {
  struct Case {
    double x, y;
    const char* fields;
    double readX, readY;
  };
  // The fields column is the exact text, including the space after each number. 1234567 has seven
  // digits, so it is written as 1.23457e+06 and reads back as 1234570; 1e6 also takes the exponent
  // form, while 120 needs none and gets no padding zeros.
  const Case cases[] = {
      {0.1, 1234567, "0.1 1.23457e+06 ", 0.1f, 1234570},
      {0.5, 120, "0.5 120 ", 0.5, 120},
      {-2.25, 1e6, "-2.25 1e+06 ", -2.25, 1e6},
      {1.0 / 3, 0.0001234567, "0.333333 0.000123457 ", 0.333333f, 0.000123457f},
  };
  for (const Case& c : cases) {
    const DrawIcon icon(c.x, c.y);
    std::ostringstream out;
    // These settings would turn 0.1 into +0.10 if they leaked into the record, so the test shows
    // that storing replaces them while it writes.
    out.precision(2);
    out.setf(std::ios::fixed | std::ios::showpos);
    storeObject(out, icon);
    const std::string text = out.str();
    EXPECT_EQ(text, std::string(":DrawIcon.") + std::to_string(class_DrawIcon.signature()) + "{" + c.fields + "}\n");
    EXPECT_EQ(out.precision(), 2) << "the caller's settings come back";

    String error;
    std::unique_ptr<Object> back(tryReadText(error, text.c_str(), "DrawIcon"));
    // Has to come before the cast below, which dereferences the object read.
    ASSERT_EQ(error, "") << text;
    const DrawIcon& read = static_cast<DrawIcon&>(*back);
    // The expected number is narrowed to float first, because the position read is held as one;
    // comparing with the plain double would fail for values such as 0.333333.
    EXPECT_EQ(read.x(), static_cast<double>(static_cast<float>(c.readX))) << text;
    EXPECT_EQ(read.y(), static_cast<double>(static_cast<float>(c.readY))) << text;
  }
}

TEST(DrawIcon, PrintedFormFollowsTheStoredNumbers) {
  // Printing rounds to the same six digits as storing: 1234567 appears as 1.23457e+06.
  EXPECT_EQ(printed(DrawIcon(0.1, 1234567)), "DrawIcon:( 0.1, 1.23457e+06 ");
}

TEST(DrawIcon, BinaryFormKeepsTheFloatsExactly) {
  const DrawIcon icon(0.1, 1234567.89);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  storeBinary(&fds[1], icon);
  // The record is small enough to wait in the pipe, so one thread can write it all and then read.
  // With the write end closed, a short record would end the read and not hang it.
  close(fds[1]);
  std::unique_ptr<Object> back(readBinary(&fds[0], "DrawIcon"));
  close(fds[0]);
  const DrawIcon& read = static_cast<DrawIcon&>(*back);
  // Compared with the icon's own position and not the literals, which were already rounded to
  // float on construction. No further digits may be lost, unlike in the text form.
  EXPECT_EQ(read.x(), icon.x());
  EXPECT_EQ(read.y(), icon.y());
}

TEST(DrawIcon, DamagedPositionsAreAClearReadError) {
  // The header is valid, so a failure can only come from the fields placed between the braces.
  const std::string head = std::string(":DrawIcon.") + std::to_string(class_DrawIcon.signature()) + "{";
  // In order: no numbers, one number where two are needed, a word in place of a number, a NaN, and
  // one number too many.
  for (const char* fields : {"", "1", "x 2 ", "1 nan ", "1 2 3 "}) {
    String error;
    // A failed read has to show in two ways, by nil as the result and by a message in error, and
    // nothing is thrown out of the call.
    EXPECT_EQ(tryReadText(error, (head + fields + "}").c_str(), "DrawIcon"), nil) << fields;
    EXPECT_NE(error, "") << fields;
  }
}

}  // namespace
