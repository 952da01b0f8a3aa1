// The reader fuzz target's seeds and dictionary, built from the classes of the library.
#include "tests/zun/fuzz/fuzz_seeds.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>

#include "zun/arrayob.h"
#include "zun/calldata.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/floatrect.h"
#include "zun/heap.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/point.h"
#include "zun/qorexcep.h"
#include "zun/random.h"
#include "zun/set.h"
#include "zun/sortedcl.h"
#include "zun/stack.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/substring.h"
#include "zun/symbol.h"
#include "zun/unsarray.h"

namespace {

// readSeedInput looks at the lowest bit alone: '0' is 0x30, which is even and selects text, while
// 1 is odd and selects binary.
constexpr char kTextForm = '0';
constexpr char kBinaryForm = '\x01';

std::string textOf(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

std::string bytesOf(const Object& ob) {
  // storeBinary writes through a descriptor, so a file in memory receives the record. Its end
  // position gives the length, and pread reads from offset 0 without needing a rewind. A short
  // read yields an empty string, which leaves the seed with its form byte alone.
  int fd = memfd_create("seed", 0);
  storeBinary(&fd, ob);
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  if (pread(fd, &bytes[0], bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  close(fd);
  return bytes;
}

// Every class that can make a default object and store it. A default object holds only its own
// parts, which its destructor releases.
void addDefaultObjects(std::vector<FuzzSeed>& seeds) {
  // A class whose create() returns null or throws is passed over and the walk goes on. The
  // exception is thrown as a pointer, so the handler has to delete it.
  for (const Class* cls = firstClass(); cls; cls = cls->next()) {
    Object* ob = nullptr;
    try {
      ob = cls->create();
      if (ob != nullptr) addBothForms(seeds, std::string("default-") + cls->name(), *ob);
    } catch (QorException* e) {
      delete e;
    }
    // This runs on both paths: ob is still null if create() threw, and is released here if storing
    // it threw.
    delete ob;
  }
}

void addGraphs(std::vector<FuzzSeed>& seeds) {
  // The text mixes quotes, a line end, braces, a backslash and bytes outside printable ASCII,
  // characters that a text record must keep apart from its own syntax.
  String shared("shared \"text\"\n{with} \\ escapes \x01\xff");
  Integer seven(7);
  Float half(0.5);
  Point point(3, -4);
  Symbol symbol("seed symbol");

  OrderedCltn mixed;
  OrderedCltn inner;
  mixed.add(&shared);
  mixed.add(&seven);
  mixed.add(&half);
  mixed.add(&point);
  mixed.add(nil);
  mixed.add(&symbol);
  // The second mention of shared must lead back to the same object when read, not to a copy.
  mixed.add(&shared);
  mixed.add(&inner);
  // Two kinds of cycle: mixed and inner hold each other, and inner also holds itself. Storing can
  // end only if an object already written is named again rather than written out again.
  inner.add(&mixed);
  inner.add(&inner);
  addBothForms(seeds, "ordered-shared-and-cycles", mixed);

  Assoc pair(&shared, &seven);
  LookupKey key(&half);
  AssocInt counted(&point, 12);
  Set entries(2);
  entries.add(&pair);
  entries.add(&key);
  entries.add(&counted);
  entries.add(&mixed);
  addBothForms(seeds, "set-of-entries", entries);

  Dictionary dictionary;
  dictionary.add(&pair);
  dictionary.add(&counted);
  IdentDict identities;
  identities.add(&key);
  OrderedCltn dictionaries;
  dictionaries.add(&dictionary);
  dictionaries.add(&identities);
  // pair is reached twice, inside dictionary and directly as a member of the list, so the entry
  // itself is shared and not only its key or value.
  dictionaries.add(&pair);
  addBothForms(seeds, "dictionaries-sharing-entries", dictionaries);

  OrderedCltn walked;
  walked.add(&seven);
  walked.add(&half);
  walked.add(&shared);
  // Two of the three members are taken before storing, so the record carries a position that is
  // neither the start nor the end.
  Iterator it(walked);
  it.next();
  it.next();
  addBothForms(seeds, "iterator-mid-walk", it);

  Integer three(3);
  Integer minusTwo(-2);
  Heap heap;
  heap.add(&seven);
  heap.add(&three);
  Stack stack;
  stack.push(&point);
  stack.push(&seven);
  SortedCltn sorted;
  sorted.add(&seven);
  sorted.add(&minusTwo);
  ArrayOb array(3);
  // Slot 1 is not assigned, so the stored array has a gap between its two members. The heap in
  // slot 2 is also a member of assorted below, which makes it shared.
  array[0] = &shared;
  array[2] = &heap;
  UnsArray values(3);
  SubString view(shared);
  QorException exception(27, "seed message", -2);
  FloatRect rect(1, 2, 3, 4);
  RandomGauss gauss(5, 2, 77);
  OrderedCltn assorted;
  for (Object* ob : std::initializer_list<Object*>{&heap, &stack, &sorted, &array, &values, &view, &exception, &rect,
                                                   &gauss, &symbol, &symbol})
    assorted.add(ob);
  addBothForms(seeds, "assorted-classes", assorted);

  // Nested 200 deep, each level a collection of one member.
  OrderedCltn* deepest = new OrderedCltn(1);
  OrderedCltn* outer = deepest;
  for (int i = 0; i < 200; ++i) {
    auto* level = new OrderedCltn(1);
    level->add(outer);
    outer = level;
  }
  addBothForms(seeds, "nested-200-deep", *outer);
  outer->destroyDeep();
}

// A text of four characters twice: every one folds to the hash value of "x".
std::string sharingAHash(int i) {
  // Adding 10000 and dropping the leading 1 pads the number to four digits: 7 gives "10007", then
  // "0007", and the text "00070007x". Its nine characters match the 9 written before each text
  // below, which holds for i up to 9999.
  const std::string group = std::to_string(10000 + i).substr(1);
  return "\"" + group + group + "x\"";
}

// A set and a dictionary of texts sharing one hash value, with a text repeated, then a number
// among them.
void addTextsSharingAHash(std::vector<FuzzSeed>& seeds) {
  constexpr int kTexts = 80;
  // The first text stands outside the loop because it introduces the class String; later ones
  // refer to that class as #2. The count is 82: 80 different texts, one repeated and one number.
  std::string set = "<Set>1 " + std::to_string(kTexts + 2) + " <String>9 10 " + sharingAHash(0) + "}";
  std::string dictionary = "<Dictionary>1 " + std::to_string(kTexts + 2) + " <Assoc><String>9 10 " + sharingAHash(0) + "}<Integer>0 }}";
  for (int i = 1; i < kTexts; ++i) {
    set += "#2{9 10 " + sharingAHash(i) + "}";
    // Classes are numbered in the order the record introduces them, here Dictionary 1, Assoc 2,
    // String 3 and Integer 4. Each round adds an Assoc from a text to the number i.
    dictionary += "#2{#3{9 10 " + sharingAHash(i) + "}#4{" + std::to_string(i) + " }}";
  }
  set += "#2{9 10 " + sharingAHash(1) + "}<Integer>7 }}";
  dictionary += "#2{#3{9 10 " + sharingAHash(1) + "}#4{1 }}#2{#4{7 }#4{7 }}}";
  seeds.push_back({"crafted-set-texts-sharing-a-hash", kTextForm + records(set)});
  seeds.push_back({"crafted-dictionary-keys-sharing-a-hash", kTextForm + records(dictionary)});
}

// Text records no live graph would write: the shapes that once crashed, hung or leaked.
void addCraftedRecords(std::vector<FuzzSeed>& seeds) {
  // In the patterns #n names the nth class introduced and @n the nth object begun, both counted
  // from 1. In the last pattern the list is @1, the set @2, the set's first member @3 and its text
  // @4. The second member, @5 with text @6, equals the first, so the set drops it, yet the list
  // goes on to name both.
  const struct {
    const char* name;
    const char* pattern;
  } crafted[] = {
      {"calldata-kinds", "<OrderedCltn>16 8 <CallData>3 65 }#2{5 -300 }#2{7 -7 }#2{9 1234567890123 }#2{10 5 }"
                         "#2{11 0.25 }#2{12 1e300 }#2{0 }}"},
      {"calldata-back-reference", "<OrderedCltn>16 2 <Integer>7 }<CallData>1 @2 }}"},
      {"calldata-owning-a-later-member", "<OrderedCltn>16 2 <CallData>1 <Integer>7 }}@3 }"},
      {"calldata-holding-itself", "<CallData>1 @1 }"},
      {"set-key-its-own-entry", "<Set>16 1 <LookupKey>@2 }}"},
      {"set-of-capacity-one", "<Set>1 3 <Integer>1 }#2{2 }#2{3 }}"},
      {"assoc-its-own-key", "<Assoc>@1 @1 }"},
      {"assocint-its-own-key", "<AssocInt>@1 5}"},
      {"entry-key-holding-entry", "<Set>16 1 <Assoc><OrderedCltn>16 1 @2 }<Integer>4 }}}"},
      {"string-zero-escape", "<String>3 4 \"a\\0\\b\"}"},
      {"string-released-size", "<String>2 4294967287 \"ab\"}"},
      {"string-huge-size", "<String>2 4000000000 \"ab\"}"},
      {"exception-message-reference", "<OrderedCltn>16 2 <QorException>27 -2 <String>1 2 \"x\"}}@3 }"},
      {"rect-origin-reference", "<OrderedCltn>16 2 <FloatRect><FloatPoint>1 2 }#3{3 4 }}@3 }"},
      {"iterator-huge-count", "<Iterator>0 2147483647 <OrderedCltn>16 1 <Integer>1 }}}"},
      {"substring-past-end", "<SubString>3 9 <String>2 3 \"ab\"}}"},
      {"set-dropped-member-named-later",
       "<OrderedCltn>16 3 <Set>16 2 #1{16 1 <String>1 2 \"a\"}}#1{16 1 #3{1 2 \"a\"}}}@5 @6 }"},
  };
  for (const auto& c : crafted) seeds.push_back({std::string("crafted-") + c.name, kTextForm + records(c.pattern)});
  std::string deep = records("<OrderedCltn>16 1 ");
  // Each level announces one member and opens it, but no brace is ever closed, so the input ends
  // inside 251 nested records.
  for (int i = 0; i < 250; ++i) deep += "#1{16 1 ";
  seeds.push_back({"crafted-nesting-cut-short", kTextForm + deep});
  addTextsSharingAHash(seeds);
}

}  // namespace

void addBothForms(std::vector<FuzzSeed>& seeds, const std::string& name, const Object& ob) {
  seeds.push_back({"text-" + name, kTextForm + textOf(ob)});
  seeds.push_back({"bin-" + name, kBinaryForm + bytesOf(ob)});
}

Object* readSeedInput(const std::string& input) {
  // The input must hold at least the form byte: substr(1) throws std::out_of_range for an empty
  // string.
  const std::string record = input.substr(1);
  if ((input[0] & 1) == 0) {
    std::istringstream in(record);
    return readText(in, "");
  }
  int fd = memfd_create("seed", 0);
  // Writing leaves the position at the end, so the descriptor is rewound before reading. A failure
  // here returns nil, whereas a damaged record throws.
  if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return nil;
  }
  try {
    Object* ob = readBinary(&fd, "");
    close(fd);
    return ob;
  } catch (...) {
    // The descriptor is closed on this path as well, and the bare throw passes on the same
    // exception, so failed reads do not use up descriptors.
    close(fd);
    throw;
  }
}

std::string records(const std::string& pattern) {
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A '<' with no '>' after it is copied as it stands. Quoted text gets no special treatment, so
    // a pair of angle brackets inside it would also be taken for a class name.
    const size_t close = pattern[i] == '<' ? pattern.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      text += pattern[i];
      continue;
    }
    const std::string name = pattern.substr(i + 1, close - i - 1);
    // "<Integer>7 }" becomes ":Integer.", the signature, then "{7 }". The name must be one
    // findClass knows, since its result is used at once.
    text += ":" + name + "." + std::to_string(findClass(name.c_str())->signature()) + "{";
    // The loop's own increment then steps past the '>'.
    i = close;
  }
  return text;
}

std::vector<FuzzSeed> fuzzSeeds() {
  std::vector<FuzzSeed> seeds;
  addDefaultObjects(seeds);
  addGraphs(seeds);
  addCraftedRecords(seeds);
  return seeds;
}

namespace {

// A dictionary entry: the bytes between double quotes, escaped as libFuzzer reads them.
std::string entry(const std::string& bytes) {
  std::string quoted = "\"";
  // The bytes are taken as unsigned: as a negative char, 0xFF would print as more than two hex
  // digits and be cut short in the buffer, which has room for four characters such as \x0A and the
  // final zero.
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      quoted += hex;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"\n";
}

}  // namespace

std::string fuzzDictionary() {
  std::string dictionary;
  for (const char* token : {":", "#1{", "#2{", "@0 ", "@1 ", "@2 ", "}\n", "{", "\"", "\\\\", "\\\"", "\\[", "\\]",
                            "\\n\n", "\\200\\", "\\0\\", " -1 ", " 0 ", " 1 ", " 16 ", " 4294967295 ", " 2147483647 "})
    dictionary += entry(token);
  // These sequences contain zero bytes, so their length cannot be found by looking for the end of
  // the string. It is chosen by the first byte instead: 5 after 2, 3 after 0, otherwise 4. A
  // sequence added here must fit that choice.
  for (const char* bytes : {"\x00\x01\x00", "\x02\x00\x00\x00\x00", "\x02\x01\x00\x00\x00", "\xff\xff\xff\x7f"})
    dictionary += entry(std::string(bytes, bytes[0] == '\x02' ? 5 : bytes[0] == '\x00' ? 3 : 4));
  for (const Class* cls = firstClass(); cls; cls = cls->next()) {
    const std::string name = cls->name();
    dictionary += entry(":" + name + "." + std::to_string(cls->signature()) + "{");
    // The binary header is a byte 1, the name's length in one byte, the name without a final zero,
    // and the signature in four bytes, lowest first: 0x11223344 gives 44 33 22 11.
    std::string binary = "\x01";
    binary += static_cast<char>(name.size());
    binary += name;
    for (int i = 0; i < 4; ++i) binary += static_cast<char>(cls->signature() >> (8 * i));
    dictionary += entry(binary);
  }
  return dictionary;
}
