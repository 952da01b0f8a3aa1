// Objects: class signatures, validity, type tests, checked casts, copying and deep destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "raised.h"
#include "zun/class.h"
#include "zun/nil.h"
#include "zun/str.h"

namespace {

// A small hierarchy whose versions give the signatures the stored files carry.
struct Version1 : Object {
  QOR_CLASS_MEMBERS(Version1)
};
struct Middle1 : Object {
  QOR_CLASS_MEMBERS(Middle1)
};
struct Middle2 : Middle1 {
  QOR_CLASS_MEMBERS(Middle2)
};
struct Deep3 : Middle2 {
  // Three steps below Object, which gives its signature four hexadecimal digits and makes the type
  // tests climb more than one base.
  QOR_CLASS_MEMBERS(Deep3)
};
struct KeyLike : Object {
  QOR_CLASS_MEMBERS(KeyLike)
};
struct NodeV2 : KeyLike {
  QOR_CLASS_MEMBERS(NodeV2)
};
struct IconLike : Object {
  QOR_CLASS_MEMBERS(IconLike)
};
struct SimpleLike : IconLike {
  QOR_CLASS_MEMBERS(SimpleLike)
};
struct LineLike : SimpleLike {
  QOR_CLASS_MEMBERS(LineLike)
};
struct TextV2 : LineLike {
  QOR_CLASS_MEMBERS(TextV2)
};

// Counts its destructions; owns up to two parts that deep destruction must delete once each.
struct Holder : Object {
  QOR_CLASS_MEMBERS(Holder)
  static int destroyed;
  Object* first = nullptr;
  Object* second = nullptr;
  // Only counts: the parts are left to destroyContents, so a plain delete of a Holder does not
  // delete them.
  ~Holder() override { ++destroyed; }
  void destroyContents() override {
    // Parts go through destroyDeep and not through delete, since first and second may name the
    // same object and deleting it twice would be undefined.
    if (first) first->destroyDeep();
    if (second) second->destroyDeep();
  }
};
int Holder::destroyed = 0;

// Equality that is not reflexive: == must still hold for the object itself.
struct NeverEqual : Object {
  QOR_CLASS_MEMBERS(NeverEqual)
  int isEqual(const Object&) const override { return 0; }
};

}  // namespace

// The number after the base is the class's own version, which enters its signature. The order of
// these lines matters too: descriptors are built in it, and the list test expects TextV2, defined
// after Version1, to be met first.
QOR_DEFINE_CLASS(Version1, Object, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(Middle1, Object, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(Middle2, Middle1, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(Deep3, Middle2, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(KeyLike, Object, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(NodeV2, KeyLike, 2, QOR_NO_READERS, nullptr)
QOR_DEFINE_ABSTRACT_CLASS(IconLike, Object, 1, nullptr)
QOR_DEFINE_CLASS(SimpleLike, IconLike, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(LineLike, SimpleLike, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(TextV2, LineLike, 2, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(Holder, Object, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(NeverEqual, Object, 1, QOR_NO_READERS, nullptr)

namespace {

TEST(ClassDescriptor, SignaturesFollowTheVersionsUpTheBaseChain) {
  // In hexadecimal each digit is one class's version, with Object in the lowest and the class
  // itself in the highest. NodeV2 is 2 over KeyLike 1 over Object 1, so 0x211, or 529; TextV2 puts
  // its 2 above four classes of version 1, so 0x21111, or 135441.
  const struct {
    const Class* cls;
    unsigned signature;
  } rows[] = {
      {&class_Object, 1}, {&class_Version1, 17}, {&class_Deep3, 4369}, {&class_NodeV2, 529}, {&class_TextV2, 135441},
  };
  for (const auto& row : rows) EXPECT_EQ(row.cls->signature(), row.signature) << row.cls->name();
}

TEST(ClassDescriptor, EveryClassIsFoundByName) {
  for (const Class* c = firstClass(); c; c = c->next()) EXPECT_EQ(classNamed(c->name()), c) << c->name();
  const Raised r = raisedBy([] { classNamed("NoSuchClass"); });
  EXPECT_EQ(r.message, "[KEYNOTFOUND] Key not found: Dictionary::atKey(NoSuchClass)");
}

TEST(ClassDescriptor, CheckSignatureRecordsWhatWasRead) {
  EXPECT_TRUE(class_Version1.checkSignature(17));
  EXPECT_EQ(class_Version1.lastReadSignature(), 17u);
  // 273 is 0x111, one level too deep for Version1; the check fails but the number is still
  // recorded.
  EXPECT_FALSE(class_Version1.checkSignature(273));
  EXPECT_EQ(class_Version1.lastReadSignature(), 273u);
  // Descriptors outlive the test, so the last read signature is set back to the class's own.
  class_Version1.checkSignature(17);
}

TEST(ClassDescriptor, ListRunsFromTheLastBuiltAndKeepsIdentTexts) {
  // Descriptors of one source file are built in order, so the later one comes first in the list.
  const Class* seenTextV2 = nullptr;
  for (const Class* c = firstClass(); c; c = c->next()) {
    if (c == &class_TextV2) seenTextV2 = c;
    if (c == &class_Version1) {
      EXPECT_NE(seenTextV2, nullptr);
      break;
    }
  }
  // The expected text holds the word __FILE__ itself, not a path.
  EXPECT_STREQ(class_NodeV2.ident(), "__FILE__.cpp: NodeV2  v. 2");
}

TEST(ClassDescriptor, CreatorsAndReadersOfAbstractClasses) {
  // create gives a heap object that the caller must delete; for an abstract class it gives null.
  Object* made = class_Deep3.create();
  EXPECT_TRUE(made->isMemberOf(class_Deep3));
  delete made;
  EXPECT_EQ(class_IconLike.create(), nullptr);
  std::istringstream in;
  EXPECT_EQ(raisedBy([&] { class_IconLike.readFrom(in, nullptr); }).message,
            "[RDABSTCLASS] Tried to read object of abstract class IconLike");
  EXPECT_EQ(raisedBy([&] { class_Class.readFrom(in, nullptr); }).message,
            "[RDUNKCLASS] Tried to read object of unknown class Class");
}

// Neighbours keep a page live, so these answers come from the marker itself.
TEST(ObjectValidity, OnlyTheAddressOfALiveObjectIsAnObject) {
  Version1 neighbours[3];
  Version1* doomed = new Version1;
  // Allocated right after doomed and kept alive past its deletion, so that their page is likely to
  // hold a live object still.
  Version1* beside = new Version1;
  // Kept as a number, so that the compiler does not take the check for a use after free.
  volatile uintptr_t deletedAt = reinterpret_cast<uintptr_t>(doomed);
  delete doomed;
  // Offset 4 breaks the alignment an object needs, while offset 8 keeps it, so that address has to
  // be refused for another reason.
  const char* middle = reinterpret_cast<const char*>(&neighbours[1]);
  struct Row {
    const char* what;
    const void* address;
    bool valid;
  };
  const Row rows[] = {
      {"a live object", &neighbours[1], true},
      {"a deleted object beside a live one", reinterpret_cast<const void*>(deletedAt), false},
      {"an unaligned address inside a live object", middle + 4, false},
      {"an aligned address inside a live object", middle + 8, false},
  };
  for (const Row& r : rows) EXPECT_EQ(validObject(static_cast<const Object*>(r.address)) != 0, r.valid) << r.what;
  delete beside;
}

TEST(ObjectValidity, DeletedAndForeignPointersAreNotObjects) {
  Version1* ob = new Version1;
  const Object* address = ob;
  EXPECT_TRUE(validObject(ob));
  delete ob;
  EXPECT_FALSE(validObject(address));
  // Zeroed memory has no object in it. Null is refused as well, while nil is a real object and
  // passes.
  int notAnObject[8] = {};
  EXPECT_FALSE(validObject(reinterpret_cast<const Object*>(notAnObject)));
  EXPECT_FALSE(validObject(nullptr));
  EXPECT_TRUE(validObject(nil));
}

// A page whose last live object is gone is never read again, even when its memory still holds
// a marker that looks valid (memory reused for other data): the pages met in a walk, across the
// border of the page records, stop counting as live the moment they empty.
TEST(ObjectValidity, AnEmptiedPageIsNotReadEvenWhenItsMemoryLooksLikeAnObject) {
  constexpr size_t kPage = 4096;
  // A record covers 64 pages, 262144 bytes. Memory aligned to that size starts on a record border,
  // so pages 62 and 63 fall into the first record and 64 and 65 into the second.
  constexpr size_t kRecord = 64 * kPage;
  // Two records' worth of memory, so that pages 63 and 64 lie on both sides of a record border.
  std::unique_ptr<char, decltype(&std::free)> memory(static_cast<char*>(std::aligned_alloc(kRecord, 2 * kRecord)),
                                                     &std::free);
  ASSERT_NE(memory.get(), nullptr);
  const size_t pages[] = {62, 63, 64, 65};
  std::vector<Version1*> obs;
  // Built in place, one object to a page, so emptying a page takes a single destructor call and
  // the memory itself stays with the unique_ptr.
  for (size_t page : pages) obs.push_back(new (memory.get() + page * kPage + 64) Version1);
  for (Version1* ob : obs) EXPECT_TRUE(validObject(ob));
  const Version1 live;
  for (size_t emptied = 0; emptied < obs.size(); ++emptied) {
    Version1* gone = obs[emptied];
    // The destructor is called without delete, because the object has no heap allocation of its
    // own. Its life ends here, but the bytes can still be written and read.
    gone->~Version1();
    // What the memory may hold next: the bytes of a live object.
    std::memcpy(static_cast<void*>(gone), static_cast<const void*>(&live), sizeof(Version1));
    EXPECT_FALSE(validObject(gone)) << "page " << pages[emptied];
    // Pages still occupied must keep answering: once page 63 is emptied, 64 and 65 on the other
    // side of the border are still live.
    for (size_t other = emptied + 1; other < obs.size(); ++other)
      EXPECT_TRUE(validObject(obs[other])) << "page " << pages[other];
    obs[emptied] = nullptr;
  }
}

TEST(ObjectValidity, TypeTests) {
  Deep3 deep;
  // isKindOf accepts the classes up the base chain, isMemberOf just the object's own class.
  EXPECT_TRUE(deep.isKindOf(class_Middle1));
  EXPECT_TRUE(deep.isKindOf(class_Object));
  EXPECT_FALSE(deep.isMemberOf(class_Middle1));
  EXPECT_TRUE(deep.isSpeciesOf(class_Deep3));
  EXPECT_TRUE(nil->isKindOf(class_Object));
  EXPECT_FALSE(nil->isKindOf(class_String));
  EXPECT_STREQ(deep.className(), "Deep3");
  EXPECT_EQ(deep.classBase(), &class_Middle2);
}

TEST(ObjectCast, BadObjectsAndBadClassesRaiseTheirTexts) {
  // Validity comes before class: null fails as a bad object, while nil is a valid object and fails
  // on its class.
  EXPECT_EQ(raisedBy([] { castPnt(class_String, static_cast<Object*>(nullptr), "zun/list", 12); }).message,
            "[CASTBADOB] Cast bad object in file zun/list at line 12: expected String");
  const Raised badClass = raisedBy([] { castPnt(class_String, nil, "zun/list", 13); });
  EXPECT_EQ(badClass.code, CASTBADCL);
  EXPECT_EQ(badClass.message, "[CASTBADCL] Cast bad class in file zun/list at line 13: expected String, was Nil");
  Deep3 deep;
  EXPECT_EQ(QOR_CAST(Middle1, &deep), &deep);
  // The macro passes its source path; the error names the module made from it.
  const Raised viaMacro = raisedBy([] { QOR_CAST(String, nil); });
  EXPECT_NE(viaMacro.message.find("Cast bad class in file zun/object_test at line "), std::string::npos)
      << viaMacro.message;
}

TEST(ObjectRefusals, NameTheClassAndTheOperation) {
  Version1 ob;
  EXPECT_EQ(raisedBy([&] { ob.compare(ob); }).message,
            "[DRVDCLASSRSP] Derived class responsability method Version1::compare()");
  EXPECT_EQ(raisedBy([&] { ob.illegalStreamStorer(); }).message,
            "[ILLEGALMETHOD] Should not implement method Version1::stream storer()");
  EXPECT_EQ(raisedBy([&] { ob.notYet("reverse"); }).message,
            "[NOTYET] Sorry, method Version1:reverse() has not yet been implemented");
  EXPECT_EQ(raisedBy([&] { ob.assertArgKindOf(*nil, class_Middle1, "add"); }).message,
            "[BADARGCLM] Invalid argument class: expected Version1::add(Middle1), was Version1::add(Nil)");
  // The free functions know no receiver, so their texts lack the class before the method name.
  EXPECT_EQ(raisedBy([&] { checkArgSpecies(ob, class_String, "put"); }).message,
            "[BADARGSP] Invalid argument species: expected put(String), was put(Version1)");
  EXPECT_EQ(raisedBy([&] { checkKindOf(ob, class_String); }).message,
            "[BADCLASS] Invalid object class: expected String, was Version1");
}

TEST(ObjectComparison, IdentityIsEqualEvenWithoutReflexiveEquality) {
  NeverEqual a, b;
  // Identity alone makes this true; for two different objects isEqual decides, and here that gives
  // 0.
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(String("abc") == "abc");
  EXPECT_TRUE(String("abc") < "abd");
}

TEST(ObjectCopy, ShallowCopyIsANewLiveObjectWithItsOwnParts) {
  String original("text");
  Object* copy = original.copyShallow();
  EXPECT_TRUE(validObject(copy));
  // The copy has its own characters, so deleting it leaves the text of original alone.
  EXPECT_NE(static_cast<String*>(copy)->chars(), original.chars());
  EXPECT_TRUE(copy->isEqual(original));
  delete copy;
  // nil copies to itself, so this result must not be deleted.
  EXPECT_EQ(nil->copyShallow(), nil);

  String target("longer text here");
  target.shallowAssign(original);
  EXPECT_STREQ(target.chars(), "text");
  EXPECT_TRUE(validObject(&target));
  EXPECT_EQ(raisedBy([&] { target.shallowAssign(*nil); }).code, ASSERTFLD);
}

TEST(ObjectDestroyDeep, AnObjectReachedTwiceIsDeletedOnce) {
  Holder::destroyed = 0;
  Holder* shared = new Holder;
  Holder* owner = new Holder;
  owner->first = shared;
  owner->second = shared;
  owner->destroyDeep();
  // One for owner and one for shared, though owner holds it twice; 3 would mean a second deletion.
  EXPECT_EQ(Holder::destroyed, 2);
  nil->destroyDeep();
  EXPECT_TRUE(validObject(nil));
}

TEST(ObjectText, ToTextRotatesThroughFiveBuffers) {
  String texts[6] = {"one", "two", "three", "four", "five", "six"};
  Version1 ob;
  const char* first = writeOnBuffer(&texts[0], 1, nullptr, 0);
  EXPECT_STREQ(first, "one");
  // Five buffers are used in turn. With "one" in the first, the next four texts fill the others
  // and "six" comes round to the first again, so a result lasts only until the fifth call after
  // it.
  for (int i = 1; i < 6; ++i) writeOnBuffer(&texts[i], 1, nullptr, 0);
  EXPECT_STREQ(first, "six");
  EXPECT_STREQ(ob.toText(), "Version1");
}

TEST(ObjectText, CallerBufferTooSmallGivesNull) {
  String text("abcd");
  char buffer[5];
  // "abcd" needs 5 bytes with its terminating zero, so a size of 4 gives null and 5 just fits.
  EXPECT_EQ(writeOnBuffer(&text, 1, buffer, 4), nullptr);
  EXPECT_EQ(writeOnBuffer(&text, 1, buffer, 5), buffer);
  EXPECT_STREQ(buffer, "abcd");
}

TEST(ObjectText, RotatingBufferGrowsForLongTexts) {
  String longText(std::string(25000, 'x').c_str());
  EXPECT_EQ(std::string(writeOnBuffer(&longText, 1, nullptr, 0)).size(), 25000u);
}

TEST(ObjectStreams, OutputOperatorPrintsAndChecksValidity) {
  std::ostringstream out;
  // nil prints as NIL, not by its class name Nil, and a String prints its characters without
  // quotes.
  out << *nil << " " << String("s");
  EXPECT_EQ(out.str(), "NIL s");
}

}  // namespace
