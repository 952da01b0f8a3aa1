// LazyKeyedSet: everyday members stay placed by their own hash values; members crowding by a
// probe, by runs that join or by a growth leave no long run, and every member is still found.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zun/integer.h"
#include "zun/lazykeyedset.h"
#include "zun/str.h"
#include "zun/symbol.h"

namespace {

// The longest run of occupied slots, counted round the table's end.
unsigned longestRun(const Set& set) {
  const unsigned slots = set.tableSize();
  unsigned longest = 0, length = 0;
  for (unsigned step = 0; step < 2 * slots; ++step) {
    length = set.slotAt(static_cast<int>(step % slots)) != nil ? length + 1 : 0;
    if (length > longest) longest = length;
  }
  return longest < slots ? longest : slots;
}

// Texts whose own hash value is the same: a word twice over, whose halves cancel out.
std::vector<std::string> textsOfOneHashValue(int count) {
  std::vector<std::string> texts;
  char word[8];
  for (int k = 0; k < count; ++k) {
    std::snprintf(word, sizeof word, "%04x", k);
    texts.push_back(std::string(word) + word);
  }
  return texts;
}

// Numbers whose homes in `set` are the `count` slots from `first` on, one each, in slot order,
// each one that `accept` takes.
std::vector<int> numbersHomedFrom(const Set& set, unsigned first, unsigned count,
                                  const std::function<bool(int)>& accept = [](int) { return true; }) {
  std::vector<int> chosen(count, -1);
  unsigned found = 0;
  for (int value = 0; found < count && value < (1 << 24); ++value) {
    const unsigned home = static_cast<unsigned>(set.hashIndex(Integer(value)));
    if (home >= first && home < first + count && chosen[home - first] < 0 && accept(value)) {
      chosen[home - first] = value;
      ++found;
    }
  }
  return found == count ? chosen : std::vector<int>();
}

TEST(LazyKeyedSet, EverydayNamesStayPlacedByTheirOwnHashValues) {
  std::vector<std::unique_ptr<String>> names;
  LazyKeyedSet set;
  for (const char* stem : {"state", "process", "signal", "grey"})
    for (int k = 0; k < 2500; ++k) {
      names.push_back(std::make_unique<String>((stem + std::to_string(k)).c_str()));
      ASSERT_EQ(set.add(names.back().get()), names.back().get());
    }
  EXPECT_FALSE(set.keyed());
  for (const auto& name : names) EXPECT_EQ(set.find(String(name->chars())), name.get());
}

// Each case leaves a run of 200 slots under the members' own hash values: texts of one home, each
// walking the whole run before it; numbers each placed at its own free home, the runs joining;
// and numbers apart at the set's size that lie side by side once it has grown.
TEST(LazyKeyedSet, MembersThatCrowdLeaveNoLongRunAndAreAllFound) {
  constexpr unsigned kCrowd = 200;
  static_assert(kCrowd > LazyKeyedSet::kLongestRun, "the crowd must outgrow the run the set allows");
  struct Crowd {
    const char* what;
    LazyKeyedSet set;
    std::vector<std::unique_ptr<Object>> members;
    void add(Object* ob) { set.add(members.emplace_back(ob).get()); }
  };

  Crowd oneHome{"one home", LazyKeyedSet(), {}};
  for (const std::string& text : textsOfOneHashValue(kCrowd)) oneHome.add(new String(text.c_str()));

  Crowd joined{"joined runs", LazyKeyedSet(512), {}};
  const std::vector<int> sideBySide = numbersHomedFrom(joined.set, 300, kCrowd);
  ASSERT_EQ(sideBySide.size(), kCrowd);
  for (int value : sideBySide) joined.add(new Integer(value));

  Crowd grown{"after a growth", LazyKeyedSet(256), {}};
  std::vector<bool> smallHomeTaken(grown.set.tableSize());
  const std::vector<int> apartUntilGrown = numbersHomedFrom(LazyKeyedSet(512), 300, kCrowd, [&](int value) {
    const unsigned smallHome = static_cast<unsigned>(grown.set.hashIndex(Integer(value)));
    if (smallHomeTaken[smallHome]) return false;
    smallHomeTaken[smallHome] = true;
    return true;
  });
  ASSERT_EQ(apartUntilGrown.size(), kCrowd);
  for (int value : apartUntilGrown) grown.add(new Integer(value));
  ASSERT_FALSE(grown.set.keyed()) << "the numbers crowded before the growth";
  grown.set.reSize(512);

  for (const Crowd* crowd : {&oneHome, &joined, &grown}) {
    SCOPED_TRACE(crowd->what);
    EXPECT_EQ(crowd->set.size(), kCrowd);
    EXPECT_LE(longestRun(crowd->set), LazyKeyedSet::kLongestRun);
    for (const auto& member : crowd->members) EXPECT_EQ(crowd->set.find(*member), member.get());
  }
}

// Once keyed, members go on being added and removed as in any set.
TEST(LazyKeyedSet, AKeyedSetAddsAndRemovesAsBefore) {
  std::vector<std::unique_ptr<String>> texts;
  LazyKeyedSet set;
  for (const std::string& text : textsOfOneHashValue(300)) {
    texts.push_back(std::make_unique<String>(text.c_str()));
    set.add(texts.back().get());
  }
  ASSERT_TRUE(set.keyed());
  for (size_t k = 0; k < texts.size(); k += 2) EXPECT_EQ(set.remove(String(texts[k]->chars())), texts[k].get());
  for (size_t k = 0; k < texts.size(); ++k)
    EXPECT_EQ(set.find(String(texts[k]->chars())), k % 2 ? texts[k].get() : nil) << texts[k]->chars();
  String again(texts[0]->chars());
  EXPECT_EQ(set.add(&again), &again);
  EXPECT_EQ(set.add(texts[0].get()), &again);
  set.remove(again);
}

// Names a stored file made share one hash value are interned into the process's table without
// building a long run in it.
TEST(LazyKeyedSet, NamesOfOneHashValueLeaveNoLongRunInTheSymbolTable) {
  std::vector<Symbol> symbols;
  for (const std::string& text : textsOfOneHashValue(1000)) symbols.emplace_back(text.c_str());
  const Set* table = restoreSymbolTable();
  EXPECT_LE(longestRun(*table), LazyKeyedSet::kLongestRun);
  for (const Symbol& symbol : symbols) EXPECT_EQ(Symbol(symbol.chars()).string(), symbol.string());
}

}  // namespace
