// The diagram fuzz target's seeds: the crafted ones read as older files do, the "refused-" ones
// end in a read error, and every one reaches the node and link readers. The edit lock fuzz
// target's seeds are judged without an error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "editor/iconnode.h"
#include "editor_support.h"
#include "tests/editor/fuzz/diagram_seeds.h"
#include "tests/editor/fuzz/editlock_seeds.h"
#include "tests/zun/temp_dir.h"

using namespace editortest;

TEST(DiagramFuzzSeeds, CraftedReadAndRefusedFail) {
  for (const FuzzSeed& seed : diagramSeeds()) {
    Object* ob = nullptr;
    const Raised r = raisedBy([&] { ob = readSeedInput(seed.input); });
    const bool refused = seed.name.rfind("refused-", 0) == 0;
    EXPECT_EQ(r.thrown, refused) << seed.name << ": " << r.message;
    if (refused) {
      EXPECT_EQ(r.message.find("Unknown class"), std::string::npos) << seed.name;
      continue;
    }
    if (!r.thrown) {
      exerciseRead(ob);
      ob->destroyDeep();
    }
  }
}

TEST(EditLockFuzzSeeds, EveryLockIsJudgedWithoutAnError) {
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  for (const FuzzSeed& seed : editLockSeeds()) {
    ErrorStreamCapture errors;
    const Raised r = raisedBy([&] { judgeLock(seed.input, dir.path()); });
    EXPECT_FALSE(r.thrown) << seed.name << ": " << r.message;
  }
}
