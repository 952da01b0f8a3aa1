// The panel fuzz target's seeds: each reaches the panel icon readers; the hostile records end in a
// read error, the others read, route, copy and store again; and either way the read leaves no
// block behind, and no refusal is an assertion.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/fuzz/panel_seeds.h"
#include "tests/zun/raised.h"
#include "zun/myalloc.h"

namespace {

void readAndExercise(const std::string& input) {
  Object* ob = readSeedInput(input);
  exerciseRead(ob);
  ob->destroyDeep();
}

TEST(PanelSeeds, EachReadsOrIsRefusedAndLeavesNothingBehind) {
  for (const FuzzSeed& seed : panelSeeds()) {
    // A first read makes what lives on (interned names, shared contexts).
    raisedBy([&] { readAndExercise(seed.input); });
    const unsigned before = totalAllocated();
    const Raised raised = raisedBy([&] { readAndExercise(seed.input); });
    const bool refused = seed.name.find("refused-") != std::string::npos;
    EXPECT_EQ(raised.thrown, refused) << seed.name << ": " << raised.message;
    EXPECT_NE(raised.code, RDUNKCLASS) << seed.name;
    EXPECT_NE(raised.code, ASSERTFLD) << seed.name << ": a refusal is a read error";
    EXPECT_NE(raised.code, CASTBADCL) << seed.name << ": a part of another class is a read error";
    EXPECT_NE(raised.code, RDVERSERR) << seed.name;
    EXPECT_EQ(totalAllocated(), before) << seed.name << ": " << raised.message;
  }
}

}  // namespace
