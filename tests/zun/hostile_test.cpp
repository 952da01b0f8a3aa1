// Crafted and damaged stored graphs: every one ends in a read error or in a sound object, never
// in a crash, a hang or a leak, and a failed read frees everything it built.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "raised.h"
#include "tests/zun/fuzz/fuzz_seeds.h"
#include "zun/calldata.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/myalloc.h"
#include "zun/orderedc.h"
#include "zun/set.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/symbol.h"

namespace {

// The bytes of a memory file holding `bytes`, read back by the binary reader.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& bytes) : fd_(memfd_create("hostile", 0)) {
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int* fd() { return &fd_; }

 private:
  int fd_;
};

std::string storedBinary(const Object& ob) {
  int fd = memfd_create("stored", 0);
  storeBinary(&fd, ob);
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, &bytes[0], bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return bytes;
}

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The outcome of one read: the error raised, and the guarded bytes it left allocated.
struct ReadOutcome {
  Raised raised;
  long leftAllocated = 0;
};

template <typename Read>
ReadOutcome failedRead(Read read) {
  ReadOutcome outcome;
  const unsigned before = totalAllocated();
  outcome.raised = raisedBy([&] {
    Object* ob = read();
    ob->destroyDeep();
  });
  outcome.leftAllocated = static_cast<long>(totalAllocated()) - static_cast<long>(before);
  return outcome;
}

ReadOutcome failedTextRead(const std::string& text) {
  return failedRead([&] {
    std::istringstream in(text);
    return readText(in, "");
  });
}

ReadOutcome failedBinaryRead(const std::string& bytes) {
  MemoryFile file(bytes);
  return failedRead([&] { return readBinary(file.fd(), ""); });
}

struct Refused {
  const char* what;
  std::string text;
  int code;
};

TEST(HostileText, DamagedRecordsAreReadErrorsThatFreeWhatTheyBuilt) {
  // The format ring and the error state make their blocks on first use; a Symbol's text stays.
  failedTextRead("@5 ");
  const Symbol known("known symbol");
  const std::string deep = records("<OrderedCltn>16 1 ") + [] {
    std::string nested;
    for (int i = 0; i < 50000; ++i) nested += "#1{16 1 ";
    return nested;
  }();
  const Refused cases[] = {
      {"a CallData carrying itself", records("<CallData>1 @1 }"), RDREFERR},
      {"a key that is its own entry, in a set", records("<Set>16 1 <LookupKey>@2 }}"), RDREFERR},
      {"an Assoc that is its own key and value", records("<Assoc>@1 @1 }"), RDREFERR},
      {"an Assoc that is its own value", records("<Assoc><Integer>1 }@1 }"), RDREFERR},
      {"an AssocInt that is its own key", records("<AssocInt>@1 5}"), RDREFERR},
      {"a zero byte escaped into a String", records("<String>3 4 \"a\\0\\b\"}"), RDSYNERR},
      {"a zero byte inside a String's text", records("<String>3 4 \"a") + std::string(1, '\0') + "b\"}", RDSYNERR},
      {"a zero low byte escaped into a String", records("<String>3 4 \"a\\256\\b\"}"), RDSYNERR},
      {"a String whose size would encode as a released block, cut short", records("<String>2 -9 \"ab"), RDEOF},
      {"a reference to an exception's message",
       records("<OrderedCltn>16 2 <QorException>27 -2 <String>1 2 \"x\"}}@3 }"), RDREFERR},
      {"a reference to a Symbol's text, which the symbol table holds",
       records("<OrderedCltn>16 2 <Symbol><String>12 13 \"known symbol\"}}@3 }"), RDREFERR},
      {"a reference to a rectangle's origin", records("<OrderedCltn>16 2 <FloatRect><FloatPoint>1 2 }#3{3 4 }}@3 }"),
       RDREFERR},
      {"an iterator count past its collection's end", records("<Iterator>0 2147483647 <OrderedCltn>16 1 <Integer>1 }}}"),
       RDFAIL},
      {"records nested 50,000 deep", deep, RDFAIL},
      {"a member after the nesting is cut short", records("<OrderedCltn>16 2 <Set>16 1 <String>1 2 \"a\"}}<Integer>"), RDEOF},
      {"a reference into a dropped set member",
       records("<OrderedCltn>16 2 <Set>16 2 <OrderedCltn>16 1 <String>1 2 \"a\"}}<OrderedCltn>16 1 <String>1 2 \"a\"}}}@6 }"),
       RDREFERR},
      {"a reference to a member dropped inside a dropped member",
       records("<OrderedCltn>16 2 <Set>16 2 <Set>16 1 <String>1 2 \"a\"}}"
               "<Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}}@7 }"),
       RDREFERR},
  };
  for (const Refused& c : cases) {
    const ReadOutcome outcome = failedTextRead(c.text);
    EXPECT_EQ(outcome.raised.code, c.code) << c.what << ": " << outcome.raised.message;
    EXPECT_EQ(outcome.leftAllocated, 0) << c.what;
  }
}

TEST(HostileText, ATruncatedLargeGraphFreesEverythingItBuilt) {
  OrderedCltn graph;
  for (int i = 0; i < 300; ++i) {
    auto* inner = new Set(4);
    inner->add(new String(std::to_string(i).c_str()));
    inner->add(new Assoc(new Integer(i), new Float(i + 0.5)));
    graph.add(inner);
    graph.add(new CallData(new Integer(i), 1));
  }
  const std::string text = storedText(graph);
  const std::string bytes = storedBinary(graph);
  graph.destroyContents();
  failedTextRead("@5 ");
  // The text's last two bytes are "}\n".
  for (size_t cut : {size_t{1}, text.size() / 2, text.size() - 2}) {
    const ReadOutcome outcome = failedTextRead(text.substr(0, cut));
    EXPECT_TRUE(outcome.raised.thrown) << cut;
    EXPECT_EQ(outcome.leftAllocated, 0) << "text cut at " << cut;
  }
  for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    const ReadOutcome outcome = failedBinaryRead(bytes.substr(0, cut));
    EXPECT_TRUE(outcome.raised.thrown) << cut;
    EXPECT_EQ(outcome.leftAllocated, 0) << "bytes cut at " << cut;
  }
}

// Graphs no program should hold, stored as they are: both forms refuse them on reading.
TEST(HostileGraphs, SelfHoldingEntriesAndEmbeddedMembersAreRefusedInBothForms) {
  LookupKey selfKey;
  selfKey.key(&selfKey);
  Set selfKeyed(16);
  selfKeyed.add(&selfKey);  // its hash is finite: the key met again counts as 0
  QorException exception(27, "x", -2);
  OrderedCltn messageShared;
  messageShared.add(&exception);
  messageShared.add(const_cast<String*>(&exception.message()));

  const struct {
    const char* what;
    const Object* graph;
  } cases[] = {{"a set holding a key that is its own entry", &selfKeyed},
               {"a reference to an exception's message", &messageShared}};
  failedTextRead("@5 ");
  for (const auto& c : cases) {
    const ReadOutcome text = failedTextRead(storedText(*c.graph));
    EXPECT_EQ(text.raised.code, RDREFERR) << c.what << ": " << text.raised.message;
    EXPECT_EQ(text.leftAllocated, 0) << c.what;
    const ReadOutcome binary = failedBinaryRead(storedBinary(*c.graph));
    EXPECT_EQ(binary.raised.code, RDREFERR) << c.what << ": " << binary.raised.message;
    EXPECT_EQ(binary.leftAllocated, 0) << c.what;
  }
}

// A binary OrderedCltn record of capacity 16 and one member; the class is new the first time.
std::string binaryCollectionHeader(bool first) {
  std::string bytes;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  };
  if (first) {
    bytes += '\x01';
    bytes += static_cast<char>(11);
    bytes += "OrderedCltn";
    word(class_OrderedCltn.signature());
  } else {
    bytes += std::string("\x00\x01\x00", 3);
  }
  word(16);
  word(1);
  return bytes;
}

TEST(HostileBinary, DeepNestingAndOversizedStringsAreReadErrors) {
  std::string deep = binaryCollectionHeader(true);
  for (int i = 0; i < 50000; ++i) deep += binaryCollectionHeader(false);
  failedBinaryRead("\x05");
  const ReadOutcome nested = failedBinaryRead(deep);
  EXPECT_EQ(nested.raised.code, RDFAIL) << nested.raised.message;
  EXPECT_EQ(nested.leftAllocated, 0);

  // A String record claiming 4,000,000,000 bytes of text in a file of a few bytes.
  String probe("ab");
  std::string huge = storedBinary(probe);
  const size_t sizes = huge.size() - 3 - 8;
  for (int i = 0; i < 4; ++i) {
    huge[sizes + i] = static_cast<char>(4000000000u >> (8 * i));
    huge[sizes + 4 + i] = static_cast<char>(4000000001u >> (8 * i));
  }
  const ReadOutcome oversized = failedBinaryRead(huge);
  EXPECT_EQ(oversized.raised.code, READBINUNDFL) << oversized.raised.message;
  EXPECT_EQ(oversized.leftAllocated, 0);

  // A zero byte inside the text breaks the String's length.
  std::string zero = storedBinary(probe);
  zero[zero.size() - 3] = '\0';
  EXPECT_EQ(failedBinaryRead(zero).raised.code, READBINERR);
}

// Crafted records that are sound graphs: read, printed, hashed, compared and destroyed deeply.
TEST(HostileText, SoundButUnusualGraphsReadAndAreDestroyedOnce) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a set of capacity 1 that must grow", records("<Set>1 3 <Integer>1 }#2{2 }#2{3 }}")},
      {"a CallData holding an object a collection holds", records("<OrderedCltn>16 2 <Integer>7 }<CallData>1 @2 }}")},
      {"a CallData owning an object a collection holds later",
       records("<OrderedCltn>16 2 <CallData>1 <Integer>7 }}@3 }")},
      {"a collection holding itself", records("<OrderedCltn>16 2 @1 <Integer>1 }}")},
      {"a set holding itself", records("<Set>16 1 @1 }")},
      {"an entry whose key holds the entry", records("<Set>16 1 <Assoc><OrderedCltn>16 1 @2 }<Integer>4 }}}")},
      {"a dictionary whose value holds the dictionary", records("<Dictionary>16 1 <Assoc><Integer>1 }@1 }}")},
      {"a String claiming 4,000,000,000 bytes", records("<String>2 4000000000 \"ab\"}")},
      {"a String whose size would encode as a released block", records("<String>2 4294967287 \"ab\"}")},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    Object* ob = nullptr;
    const Raised read = raisedBy([&] { ob = readText(in, ""); });
    ASSERT_FALSE(read.thrown) << c.what << ": " << read.message;
    EXPECT_NE(std::string(ob->toText()), "") << c.what;
    Object* again = nullptr;
    std::istringstream second(c.text);
    again = readText(second, "");
    ob->hashValue();
    ob->isEqual(*again);
    const unsigned beforeCopy = totalAllocated();
    ob->deepCopy()->destroyDeep();
    EXPECT_EQ(totalAllocated(), beforeCopy) << c.what;
    ob->destroyDeep();
    again->destroyDeep();
  }
}

// Objects a reader built that no owner in the stored form holds: a set member dropped as equal
// to one read before, the String of a view, the collection of an iterator. Destroying the graph
// read frees them.
TEST(HostileText, ObjectsWithoutAHolderInTheStoredFormAreFreed) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a dropped set member", records("<Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}")},
      {"a dropped member a later reference names",
       records("<OrderedCltn>16 2 <Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}@4 }")},
      {"a dropped member named by a member dropped later",
       records("<OrderedCltn>16 2 <Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}"
               "<Set>16 2 <OrderedCltn>16 1 <String>1 2 \"a\"}}<OrderedCltn>16 1 @4 }}}")},
      {"a dropped member a view names", records("<OrderedCltn>16 2 <Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}<SubString>0 1 @4 }}")},
      {"a dropped member named again in its set", records("<Set>16 3 <String>1 2 \"a\"}<String>1 2 \"a\"}@3 }")},
      {"a dropped member holding an object held before",
       records("<OrderedCltn>16 2 <Integer>5 }<Set>16 2 <OrderedCltn>16 1 @2 }<OrderedCltn>16 1 @2 }}}")},
      {"dropped members of a dropped member",
       records("<Set>16 2 <Assoc><Integer>1 }<Set>16 2 <Integer>2 }<Integer>2 }}}"
               "<Assoc><Integer>1 }<Set>16 2 <Integer>3 }<Integer>3 }}}}")},
      {"a view with its String", records("<SubString>0 1 <String>1 2 \"a\"}}")},
      {"a view of a String held before", records("<OrderedCltn>16 2 <String>1 2 \"a\"}<SubString>0 1 @2 }}")},
      {"a view of a String held later", records("<OrderedCltn>16 2 <SubString>0 1 <String>1 2 \"a\"}}@3 }")},
      {"an iterator with its collection", records("<Iterator>0 1 <OrderedCltn>16 1 <Integer>1 }}}")},
      {"an iterator over a collection held before",
       records("<OrderedCltn>16 2 <OrderedCltn>16 1 <Integer>1 }}<Iterator>0 1 @2 }}")},
  };
  for (const auto& c : cases) {
    for (bool binary : {false, true}) {
      std::istringstream in(c.text);
      Object* ob = readText(in, "");
      const std::string bytes = binary ? storedBinary(*ob) : c.text;
      ob->toText();  // the text buffers are made on first use
      ob->destroyDeep();
      const unsigned before = totalAllocated();
      if (binary) {
        MemoryFile file(bytes);
        ob = readBinary(file.fd(), "");
      } else {
        std::istringstream again(bytes);
        ob = readText(again, "");
      }
      ob->toText();
      ob->destroyDeep();
      EXPECT_EQ(totalAllocated(), before) << c.what << (binary ? " (binary)" : "");
    }
  }
}

// A set keeps the first of two equal members; a later reference to the member it dropped names
// the one it kept, as no object of the graph read holds the dropped one.
TEST(HostileText, AReferenceToADroppedSetMemberNamesTheMemberKept) {
  std::istringstream in(records("<OrderedCltn>16 2 <Set>16 2 <String>1 2 \"a\"}<String>1 2 \"b\"}}@4 }"));
  OrderedCltn* graph = QOR_CAST(OrderedCltn, readText(in, ""));
  const Set& set = *QOR_CAST(Set, graph->first());
  EXPECT_EQ(graph->last(), set.find(String("b")));
  graph->destroyDeep();

  std::istringstream dropped(records("<OrderedCltn>16 2 <Set>16 2 <String>1 2 \"a\"}<String>1 2 \"a\"}}@4 }"));
  graph = QOR_CAST(OrderedCltn, readText(dropped, ""));
  EXPECT_EQ(graph->last(), QOR_CAST(Set, graph->first())->find(String("a")));
  graph->destroyDeep();
}

// A Symbol's text belongs to the symbol table, not to the record it was read in: a later Symbol
// may name it inside a dropped record, where a reference to anything else there is refused.
TEST(HostileText, ASymbolNamesTheTextOfASymbolInADroppedRecord) {
  const std::string set = "<Set>16 2 <OrderedCltn>16 1 <Symbol><String>1 2 \"q\"}}}<OrderedCltn>16 1 <Symbol><String>1 2 \"q\"}}}}";
  std::istringstream in(records("<OrderedCltn>16 2 " + set + "<Symbol>@8 }}"));
  Object* graph = nullptr;
  const Raised read = raisedBy([&] { graph = readText(in, ""); });
  ASSERT_FALSE(read.thrown) << read.message;
  EXPECT_EQ(QOR_CAST(OrderedCltn, graph)->last()->isEqual(Symbol("q")), 1);
  graph->destroyDeep();
  std::istringstream symbol(records("<OrderedCltn>16 2 " + set + "<Symbol>@7 }}"));
  EXPECT_EQ(raisedBy([&] { readText(symbol, "")->destroyDeep(); }).code, RDREFERR);
}

TEST(HostileText, StoredSizesAreHintsBoundedByTheText) {
  std::istringstream in(records("<String>2 4000000000 \"ab\"}"));
  String* text = QOR_CAST(String, readText(in, ""));
  EXPECT_STREQ(text->chars(), "ab");
  EXPECT_LT(text->capacity(), 10000u);
  delete text;

  std::istringstream set(records("<Set>1 3 <Integer>1 }#2{2 }#2{3 }}"));
  Set* members = QOR_CAST(Set, readText(set, ""));
  EXPECT_EQ(members->size(), 3u);
  EXPECT_EQ(members->capacity(), 4u);
  members->destroyDeep();
}

TEST(HostileText, ALongKeepsItsFullWidth) {
  const long pointerSized = 0x123456789abL;
  CallData wide(pointerSized);
  std::istringstream in(storedText(wide));
  CallData* read = QOR_CAST(CallData, readText(in, ""));
  EXPECT_EQ(static_cast<long>(*read), pointerSized);
  EXPECT_EQ(static_cast<Object*>(*read), reinterpret_cast<Object*>(pointerSized));
  EXPECT_TRUE(read->isEqual(wide));
  delete read;
}

TEST(HostileGraphs, SelfHoldingGraphsAreFollowedOnce) {
  OrderedCltn outer;
  outer.add(&outer);
  OrderedCltn other;
  other.add(&other);
  EXPECT_FALSE(outer.isEqual(other));
  EXPECT_EQ(outer.hashValue(), other.hashValue());
  EXPECT_EQ(std::string(outer.toText()).find("OrderedCltn(...)") != std::string::npos, true);
  checkObject(&outer, "test", 1);

  Assoc entry;
  entry.value(&entry);
  Assoc twin;
  twin.value(&twin);
  EXPECT_TRUE(entry.isEqual(twin));  // equal keys: the values do not take part
  EXPECT_NE(std::string(entry.toText()).find("Assoc(...)"), std::string::npos);
  LookupKey selfKey;
  selfKey.key(&selfKey);
  LookupKey otherKey;
  otherKey.key(&otherKey);
  EXPECT_EQ(selfKey.hashValue(), 0u);
  EXPECT_FALSE(selfKey.isEqual(otherKey));
  EXPECT_TRUE(selfKey.isEqual(selfKey));
  EXPECT_EQ(selfKey.compare(otherKey), 0);
  checkObject(&selfKey, "test", 1);
}

TEST(HostileGraphs, DeepDestructionOfALongChainNeedsNoDeepStack) {
  // Each entry's key is the previous entry: 200,000 objects in one chain of ownership.
  Object* chain = nil;
  for (int i = 0; i < 200000; ++i) chain = new LookupKey(chain);
  const unsigned before = totalAllocated();
  chain->destroyDeep();
  EXPECT_LT(totalAllocated(), before);
  Assoc* cycle = new Assoc(nil, nil);
  cycle->key(cycle);
  cycle->value(cycle);
  cycle->destroyDeep();
  EXPECT_FALSE(validObject(cycle));
}

// Cycles are copied as cycles; an object reached twice otherwise gets a copy per reach, as
// each part's deepCopy makes its own.
TEST(HostileGraphs, DeepCopiesKeepCyclesAndStopOnDeepChains) {
  String shared("shared");
  OrderedCltn outer;
  outer.add(&shared);
  outer.add(&outer);
  outer.add(&shared);
  const unsigned before = totalAllocated();
  auto* copy = QOR_CAST(OrderedCltn, outer.deepCopy());
  EXPECT_EQ(copy->at(1), copy);
  EXPECT_NE(copy->at(0), copy->at(2));
  EXPECT_NE(copy->at(0), &shared);
  EXPECT_TRUE(copy->at(2)->isEqual(shared));
  copy->destroyDeep();
  EXPECT_EQ(totalAllocated(), before);

  // A CallData whose object leads back to it holds the copy of itself without owning it.
  OrderedCltn* held = new OrderedCltn;
  CallData* data = new CallData(held, 1);
  held->add(data);
  auto* dataCopy = QOR_CAST(CallData, data->deepCopy());
  auto* heldCopy = QOR_CAST(OrderedCltn, static_cast<Object*>(*dataCopy));
  EXPECT_NE(heldCopy, held);
  EXPECT_EQ(heldCopy->at(0), dataCopy);
  dataCopy->destroyDeep();
  data->destroyDeep();
  EXPECT_EQ(totalAllocated(), before);

  // What leads back to the source of a deep assignment leads to its target.
  OrderedCltn target;
  target.deepAssign(outer);
  EXPECT_EQ(target.at(1), &target);
  target.at(0)->destroyDeep();
  target.at(2)->destroyDeep();

  // Each entry's key is the previous entry: far deeper than any stack holds.
  Object* chain = nil;
  for (int i = 0; i < 200000; ++i) chain = new LookupKey(chain);
  const unsigned beforeCopy = totalAllocated();
  EXPECT_EQ(raisedBy([&] { chain->deepCopy(); }).code, FREEFORMERR);
  EXPECT_EQ(totalAllocated(), beforeCopy);
  chain->destroyDeep();
}

TEST(HostileAllocator, NoSizeEncodesAsTheReleasedMark) {
  // 0xFFFFFFF7 + 8 XOR the guard mask is the released mark itself.
  const Raised raised = raisedBy([] { myalloc(0xFFFFFFF7u); });
  EXPECT_EQ(raised.code, BADPTR);
}

TEST(HostileAllocator, AnObjectWhoseGuardFailsOnDeletionIsNoLongerLive) {
  Integer* number = new Integer(5);
  unsigned char* trailer = reinterpret_cast<unsigned char*>(number) + blockSize(number);
  trailer[0] ^= 0xFF;
  const Raised raised = raisedBy([&] { delete number; });
  EXPECT_EQ(raised.code, BADPTR);
  EXPECT_FALSE(validObject(number));
}

TEST(HostileSet, ASetOfCapacityOneGrows) {
  Set small(1);
  Integer one(1), two(2), three(3);
  small.add(&one);
  small.add(&two);
  small.add(&three);
  EXPECT_EQ(small.size(), 3u);
  EXPECT_GE(small.capacity(), 3u);
  EXPECT_TRUE(small.includes(two));
}

}  // namespace
