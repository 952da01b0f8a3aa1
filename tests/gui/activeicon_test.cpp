// ActiveIcon: the settings list and its helpers, the own box with the members scaled to it, and
// the name in printing and copies.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "gui/valueicon.h"
#include "kelvarin/drawline.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/raised.h"

namespace {

std::vector<std::string> texts(const OrderedCltn& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.size(); ++i) out.push_back(static_cast<String*>(list[static_cast<int>(i)])->chars());
  return out;
}

struct Settings {
  OrderedCltn list{16};
  explicit Settings(std::vector<const char*> values = {}) {
    for (const char* v : values) list.add(new String(v));
  }
  ~Settings() { list.deleteContents(); }
};

void expectBox(const DrawIcon& icon, double x, double y, double w, double h, const char* what) {
  double bx, by, bw, bh;
  icon.getBoundingBox(bx, by, bw, bh);
  EXPECT_DOUBLE_EQ(bx, x) << what;
  EXPECT_DOUBLE_EQ(by, y) << what;
  EXPECT_DOUBLE_EQ(bw, w) << what;
  EXPECT_DOUBLE_EQ(bh, h) << what;
}

TEST(ActiveIconSettings, ListedAsKeyColonValueAndTakenBackByPosition) {
  ValueIcon icon(5, 6, 120.5, 40);
  icon.setName("tank::level");
  Settings got;
  icon.getParameters(got.list);
  EXPECT_EQ(texts(got.list), (std::vector<std::string>{"Name:tank::level", "Width:120.5", "Height:40"}));
  String type;
  EXPECT_STREQ(icon.typeName(type).chars(), "ValueIcon");

  // No member gives a size: the one given is kept.
  Settings edited({" \t pump\n ", "120", "no number"});
  icon.setParameters(edited.list);
  EXPECT_STREQ(icon.name().chars(), "pump");
  expectBox(icon, 5, 6, 120, 0, "without members");
}

TEST(ActiveIconSettings, HelpersReadNumbersStripAndRefuse) {
  Settings values({"  42.9xyz", "-7.9", "1e300", "nan", "abc", " padded "});
  const struct {
    int index;
    double asDouble;
    int asInt;
  } cases[] = {{0, 42.9, 42}, {1, -7.9, -7}, {2, 0, INT_MAX}, {3, 0, 0}, {4, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ActiveIcon::paramDouble(values.list, c.index), c.asDouble) << c.index;
    EXPECT_EQ(ActiveIcon::paramInt(values.list, c.index), c.asInt) << c.index;
  }
  // The settings are floats: the largest a float holds is taken, a larger number is none.
  Settings edges({"3.4e38", "-3.4e38", "3.5e38", "-1e39"});
  EXPECT_DOUBLE_EQ(ActiveIcon::paramDouble(edges.list, 0), 3.4e38);
  EXPECT_DOUBLE_EQ(ActiveIcon::paramDouble(edges.list, 1), -3.4e38);
  EXPECT_DOUBLE_EQ(ActiveIcon::paramDouble(edges.list, 2), 0);
  EXPECT_DOUBLE_EQ(ActiveIcon::paramDouble(edges.list, 3), 0);
  EXPECT_STREQ(ActiveIcon::paramString(values.list, 5, 1).chars(), "padded");
  EXPECT_STREQ(ActiveIcon::paramString(values.list, 5, 0).chars(), " padded ");
  EXPECT_EQ(raisedBy([&] { ActiveIcon::paramString(values.list, 6, 0); }).code, INDEXRANGE);
  OrderedCltn notText(16);
  DrawRect rect(0, 0, 1, 1);
  notText.add(&rect);
  EXPECT_EQ(raisedBy([&] { ActiveIcon::paramDouble(notText, 0); }).code, CASTBADCL);
  ActiveIcon icon(0, 0, 1, 1);
  Settings tooFew({"name", "3"});
  EXPECT_EQ(raisedBy([&] { icon.setParameters(tooFew.list); }).code, INDEXRANGE);
}

TEST(ActiveIconBox, MembersScaleWithTheIconAndGiveItsSize) {
  const struct {
    const char* what;
    double w, h;
    double boxW, boxH;          // the icon's size afterwards
    double rectX, rectW;        // the second rectangle's box afterwards
  } cases[] = {
      {"doubled", 80, 40, 80, 40, 40, 40},
      {"width 0 collapses the members", 0, 20, 0, 20, 0, 0},
      // The members mirrored before the origin keep the sign: the box covers them.
      {"mirrored", -40, 20, -40, 20, -20, -20},
  };
  for (const auto& c : cases) {
    ActiveIcon icon(10, 10, 40, 20);
    icon.add(new DrawRect(0, 0, 20, 20));
    icon.add(new DrawRect(20, 0, 20, 10));
    icon.setBoundingBox(100, 200, c.w, c.h);
    expectBox(icon, 100, 200, c.boxW, c.boxH, c.what);
    double x, y, w, h;
    icon.atIndex(1)->getBoundingBox(x, y, w, h);
    EXPECT_DOUBLE_EQ(x, c.rectX) << c.what;
    EXPECT_DOUBLE_EQ(w, c.rectW) << c.what;
  }
  ActiveIcon icon(0, 0, 40, 20);
  icon.add(new DrawRect(0, 0, 40, 20));
  icon.setWidth(60);
  expectBox(icon, 0, 0, 60, 20, "setWidth keeps the height");
  Settings edited({"n", "20", "no number"});
  icon.setParameters(edited.list);
  expectBox(icon, 0, 0, 20, 0, "a height that is no number");

  ActiveIcon twice(0, 0, 10, 10);
  auto* rect = new DrawRect(0, 0, 10, 10);
  twice.add(rect);
  twice.add(rect);
  twice.setSize(20, 20);
  expectBox(*rect, 0, 0, 20, 20, "a member listed twice is scaled once");
}

// Mirrored members keep their box's sign through the text form; one saved while the size was
// kept unsigned, a positive size beside members wholly before the origin, reads back negated.
// A positive size whose box covers a member is kept as stored.
TEST(ActiveIconBox, AMirroredIconReadBackCoversItsMembers) {
  auto expectReadSize = [](const std::string& text, double w, double h, const char* what) {
    const std::unique_ptr<Object> read = kt::readBackText(text);
    ASSERT_TRUE(read && read->isKindOf(class_ActiveIcon)) << what;
    const auto& back = static_cast<const ActiveIcon&>(*read);
    expectBox(back, back.x(), back.y(), w, h, what);
  };
  ActiveIcon icon(100, 200, 40, 20);
  icon.add(new DrawRect(0, 0, 40, 20));
  icon.setBoundingBox(140, 220, -40, -20);
  expectBox(icon, 140, 220, -40, -20, "mirrored");
  const std::string stored = kt::storedText(icon);
  expectReadSize(stored, -40, -20, "signed");
  std::string savedUnsigned = stored;
  const size_t size = savedUnsigned.rfind("-40 -20 ");
  ASSERT_NE(size, std::string::npos) << stored;
  savedUnsigned.replace(size, 8, "40 20 ");
  expectReadSize(savedUnsigned, -40, -20, "saved unsigned");

  ActiveIcon covering(0, 0, 30, 20);
  covering.add(new DrawRect(-10, 0, 40, 20));
  expectReadSize(kt::storedText(covering), 30, 20, "covering a member");
}

TEST(ActiveIconNames, PrintedAfterTheClassAndCopiedWithTheIcon) {
  ActiveIcon icon(0, 0, 1, 1);
  icon.setName("pump");
  std::ostringstream out;
  icon.printTo(out);
  EXPECT_EQ(out.str(), "ActiveIcon::pump");
  Object* copy = icon.copyShallow();
  icon.setName("other");
  EXPECT_STREQ(static_cast<ActiveIcon*>(copy)->name().chars(), "pump");
  delete copy;
}

}  // namespace
