// The drawing-object fuzz target's seeds: each reaches the readers of its classes; the records of
// hostile shapes end in a read error, the others read, draw and store again; and either way the
// read leaves no block behind.
#include <gtest/gtest.h>

#include <string>

#include "tests/kelvarin/fuzz/shape_seeds.h"
#include "tests/zun/raised.h"
#include "zun/myalloc.h"

namespace {

void readAndExercise(const std::string& input) {
  Object* ob = readSeedInput(input);
  exerciseRead(ob);
  ob->destroyDeep();
}

TEST(ShapeSeeds, EachReadsOrIsRefusedAndLeavesNothingBehind) {
  const std::vector<FuzzSeed> seeds = shapeSeeds();
  EXPECT_GE(seeds.size(), 40u);
  for (const FuzzSeed& seed : seeds) {
    // A first read makes what lives on (interned names, shared contexts).
    raisedBy([&] { readAndExercise(seed.input); });
    const unsigned before = totalAllocated();
    const Raised raised = raisedBy([&] { readAndExercise(seed.input); });
    const bool refused = seed.name.find("refused-") != std::string::npos;
    EXPECT_EQ(raised.thrown, refused) << seed.name << ": " << raised.message;
    EXPECT_NE(raised.code, RDUNKCLASS) << seed.name;
    EXPECT_NE(raised.code, RDVERSERR) << seed.name;
    EXPECT_EQ(totalAllocated(), before) << seed.name << ": " << raised.message;
  }
}

}  // namespace
