// The reader fuzz target's seeds: each reaches the reader of its classes (no unknown class or
// version), and reads or fails without leaving a block behind.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <sstream>

#include "raised.h"
#include "tests/zun/fuzz/fuzz_seeds.h"
#include "zun/collection.h"
#include "zun/iterator.h"
#include "zun/myalloc.h"
#include "zun/orderedc.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace {

// An iterator does not own its collection: the graph read under it is the reader's to delete.
void destroyRead(Object* ob) {
  if (ob->isMemberOf(class_Iterator)) const_cast<Collection&>(static_cast<Iterator*>(ob)->collection()).destroyDeep();
  ob->destroyDeep();
}

Object* readSeed(const std::string& input) {
  const std::string record = input.substr(1);
  if ((input[0] & 1) == 0) {
    std::istringstream in(record);
    return readText(in, "");
  }
  int fd = memfd_create("seed", 0);
  EXPECT_EQ(write(fd, record.data(), record.size()), static_cast<ssize_t>(record.size()));
  lseek(fd, 0, SEEK_SET);
  try {
    Object* ob = readBinary(&fd, "");
    close(fd);
    return ob;
  } catch (...) {
    close(fd);
    throw;
  }
}

TEST(FuzzSeeds, EachReachesItsReadersAndLeavesNothingBehind) {
  const std::vector<FuzzSeed> seeds = fuzzSeeds();
  for (const FuzzSeed& seed : seeds) {
    // A first read makes what lives on (interned texts, the error state's blocks).
    raisedBy([&] { destroyRead(readSeed(seed.input)); });
    const unsigned before = totalAllocated();
    const Raised raised = raisedBy([&] { destroyRead(readSeed(seed.input)); });
    EXPECT_NE(raised.code, RDUNKCLASS) << seed.name;
    EXPECT_NE(raised.code, RDVERSERR) << seed.name;
    EXPECT_EQ(totalAllocated(), before) << seed.name << ": " << raised.message;
  }
  const std::string dictionary = fuzzDictionary();
  EXPECT_NE(dictionary.find("\":OrderedCltn." + std::to_string(class_OrderedCltn.signature()) + "{\""),
            std::string::npos);
}

}  // namespace
