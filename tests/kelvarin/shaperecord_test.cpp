// Shape records: the pens a record keeps stay shared while it waits and are let go when it goes.
#include "kelvarin/shaperecord.h"

#include <gtest/gtest.h>

#include <memory>

#include "kelvarin/compicon.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/drawline.h"
#include "zun/zunmisc.h"

namespace {

// A group of two lines drawn with a colour of this run alone, then a red line, in a shared set
// full enough that an unheld context leaves it.
struct PenGroup {
  PenGroup() {
    for (int width = 300; CppGC::registeredCount() <= 12; ++width) CppGC::defaultContext()->setLineWidth(width);
    static int run = 0;
    const String pen(formatRing("#65%04X", ++run % 65536));
    for (double y : {0, 5}) group.add(new DrawLine(0, y, 10, 0, pen));
    group.add(new DrawLine(0, 9, 10, 0, String("red")));
  }
  DrawLine& member(int i) { return *static_cast<DrawLine*>(group.icons().atIndex(i)); }

  CompositeIcon group;
};

TEST(ShapeRecord, HoldsThePensItKeepsUntilItGoes) {
  PenGroup drawing;
  CppGC* kept = drawing.member(0).context();
  ASSERT_EQ(kept->references(), 2);
  auto record = std::make_unique<ShapeRecord>(drawing.group, true);
  EXPECT_EQ(kept->references(), 3) << "one reference for the run of two members";
  std::unique_ptr<Object> copy(record->copyShallow());
  EXPECT_EQ(kept->references(), 4) << "the copy holds its own";

  // The drawing lets the pen go: only the records hold it, and it stays shared.
  for (int i : {0, 1}) drawing.member(i).foreground(String("red"));
  EXPECT_EQ(kept->references(), 2);
  ASSERT_NE(kept->colors(), nullptr);

  CppGC* red = drawing.member(0).context();
  const int redHeld = red->references();
  ASSERT_TRUE(record->restore(drawing.group));
  EXPECT_EQ(drawing.member(0).context(), kept);
  EXPECT_EQ(drawing.member(1).context(), kept);
  EXPECT_EQ(drawing.member(2).context(), red);
  EXPECT_EQ(kept->references(), 4);
  EXPECT_EQ(red->references(), redHeld - 2) << "the pens given up are let go";

  record.reset();
  copy.reset();
  EXPECT_EQ(kept->references(), 2);
  for (int i : {0, 1}) drawing.member(i).foreground(String("red"));
  EXPECT_EQ(kept->colors(), nullptr) << "let go by the records too, the unheld pen leaves the full set";
}

}  // namespace
