// The reader fuzz target's seeds: each reaches the reader of its classes (no unknown class or
// version), and reads or fails without leaving a block behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "raised.h"
#include "tests/zun/fuzz/fuzz_seeds.h"
#include "zun/myalloc.h"
#include "zun/orderedc.h"

namespace {

// The seeds written from the classes, and the ones kept in git.
std::vector<FuzzSeed> allSeeds() {
  std::vector<FuzzSeed> seeds = fuzzSeeds();
  for (const auto& file : std::filesystem::directory_iterator(QOR_FUZZ_CORPUS)) {
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    seeds.push_back({file.path().filename().string(), bytes.str()});
  }
  return seeds;
}

TEST(FuzzSeeds, EachReachesItsReadersAndLeavesNothingBehind) {
  const std::vector<FuzzSeed> seeds = allSeeds();
  for (const FuzzSeed& seed : seeds) {
    // A first read makes what lives on (interned texts, the error state's blocks).
    raisedBy([&] { readSeedInput(seed.input)->destroyDeep(); });
    const unsigned before = totalAllocated();
    const Raised raised = raisedBy([&] { readSeedInput(seed.input)->destroyDeep(); });
    EXPECT_NE(raised.code, RDUNKCLASS) << seed.name;
    EXPECT_NE(raised.code, RDVERSERR) << seed.name;
    EXPECT_EQ(totalAllocated(), before) << seed.name << ": " << raised.message;
  }
  const std::string dictionary = fuzzDictionary();
  EXPECT_NE(dictionary.find("\":OrderedCltn." + std::to_string(class_OrderedCltn.signature()) + "{\""),
            std::string::npos);
}

}  // namespace
