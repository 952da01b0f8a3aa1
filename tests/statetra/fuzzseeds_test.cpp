// The state-transition fuzz target's seeds: the "refused-" ones end in a read error, every other one
// reads and its items build, clear and store again.
#include <gtest/gtest.h>

#include "tests/editor/fuzz/diagram_seeds.h"
#include "tests/statetra/fuzz/statetra_seeds.h"
#include "tests/zun/raised.h"
#include "zun/object.h"
#include "zun/storetext.h"

TEST(StatetraFuzzSeeds, RefusedOnesFailAndTheOthersRead) {
  for (const FuzzSeed& seed : statetraSeeds()) {
    Object* ob = nullptr;
    const Raised r = raisedBy([&] { ob = readSeedInput(seed.input); });
    const bool refused = seed.name.rfind("refused-", 0) == 0;
    EXPECT_EQ(r.thrown, refused) << seed.name << ": " << r.message;
    if (r.thrown) {
      clearReadTables();
      continue;
    }
    exerciseRead(ob);
    ob->destroyDeep();
  }
}
