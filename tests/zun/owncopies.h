// Test helper: shallow and deep copies of an object that must own what it holds, so that the
// copy and the original outlive each other in either order.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "raised.h"
#include "zun/object.h"

struct CopiedKind {
  const char* name;
  std::function<Object*()> make;
  // What an object holds, as text: a copy answers the same.
  std::function<std::string(const Object&)> contents;
};

// Each copy holds what the original holds, keeps it when the other one is deleted, and
// deleting both leaves the registry of live objects as it was: one marker too many
// unregistered would make live objects of the same page look deleted.
inline void checkOwnCopies(const CopiedKind& kind) {
  // The names an object interns on first use stay in the symbol table: made once beforehand,
  // they are no part of the counts compared below.
  delete kind.make();
  for (bool deep : {false, true}) {
    for (bool originalFirst : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (deep ? " deep copy" : " shallow copy") +
                   (originalFirst ? ", original deleted first" : ", copy deleted first"));
      const size_t live = liveObjectPages.markers();
      const Raised r = raisedBy([&] {
        Object* original = kind.make();
        const std::string held = kind.contents(*original);
        Object* copy = deep ? original->deepCopy() : original->copyShallow();
        EXPECT_EQ(held, kind.contents(*copy));
        Object* kept = originalFirst ? copy : original;
        delete (originalFirst ? original : copy);
        EXPECT_EQ(held, kind.contents(*kept));
        delete kept;
      });
      EXPECT_FALSE(r.thrown) << r.message;
      EXPECT_EQ(live, liveObjectPages.markers());
    }
  }
}
