// Stored object graphs in both forms: records, shared references, cycles, reading into objects
// and the read errors.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "chunkedstream.h"
#include "pair.h"
#include "raised.h"
#include "roundtrip.h"
#include "zun/floatrect.h"
#include "zun/random.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/graphtables.h"
#include "zun/integer.h"
#include "zun/myalloc.h"
#include "zun/orderedc.h"
#include "zun/str.h"
#include "zun/translcoord.h"

#include <csignal>

namespace {

// A class whose reader always fails after reading one field.
struct Failing : Object {
  QOR_CLASS_MEMBERS(Failing)
  int value = 7;
  Failing() = default;
  // The field is read before the error is raised, so the failure strikes with the object half
  // built, after input has been consumed.
  Failing(std::istream& in, Failing& where) : Object(in, where) {
    in >> value;
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "FAILED", "reader", "", "");
  }
  Failing(int* fd, Failing& where) : Object(fd, where) { ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "FAILED", "", "", ""); }
  // The base part goes out first and the value after it, the order in which the stream reader
  // takes them back.
  void storer(std::ostream& out) const override {
    Object::storer(out);
    out << value << " ";
  }
};

}  // namespace

// Stands outside the unnamed namespace, between its two blocks. The version given as 1 here
// appears as 17 in the records the tests below read.
QOR_DEFINE_CLASS(Failing, Object, 1, QOR_READERS(Failing), nullptr)

namespace {

std::string stored(const Object& ob) {
  std::ostringstream out;
  EXPECT_TRUE(storeObject(out, ob));
  return out.str();
}

// A pipe holding the bytes written by `write`, read back by `read`.
class Pipe {
 public:
  // One thread writes everything and then reads it, so the bytes of a test must fit the pipe's own
  // buffer; a larger store would block with nobody reading.
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    closeWriting();
    close(fds_[0]);
  }
  // The binary functions take a pointer to the descriptor, so the pipe hands out the address of
  // its own member and must outlive the call.
  int* writing() { return &fds_[1]; }
  int* reading() { return &fds_[0]; }
  void closeWriting() {
    if (fds_[1] >= 0) close(fds_[1]);
    // The mark lets drain(), a test and the destructor each call closeWriting() without closing a
    // descriptor number that may belong to something else by then.
    fds_[1] = -1;
  }
  std::string drain() {
    // A read at the end of a pipe returns 0 only once the writing end is closed; with it open the
    // loop below would wait forever.
    closeWriting();
    std::string bytes;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(TextForm, RecordsOfNewAndKnownClassesAndReferences) {
  Point p(3, -4);
  Pair pair(&p, &p);
  // Objects are numbered from 1 as they are met: the pair is 1 and the point 2, so the second
  // member is written as @2. nil is @0.
  EXPECT_EQ(stored(pair), ":Pair.17{:Point.17{3 -4 }\n@2 }\n");
  EXPECT_EQ(stored(*nil), "@0 ");
  Pair twoPoints(new Point(1, 2), new Point(5, 6));
  // Classes are numbered separately: Pair is 1 and Point 2, so the second point needs no name or
  // version, just #2.
  EXPECT_EQ(stored(twoPoints), ":Pair.17{:Point.17{1 2 }\n#2{5 6 }\n}\n");
  delete twoPoints.first;
  delete twoPoints.second;
  // Store indexes are private to one graph.
  EXPECT_EQ(class_Point.storeIndex(), 0);
}

TEST(TextForm, SharedReferencesAndCyclesReadBackWithIdentity) {
  Pair* root = new Pair();
  Point* shared = new Point(1, 1);
  root->first = shared;
  // Closes the cycle: root is object 1, shared 2 and this pair 3, whose members are then written
  // as references back to 2 and 1.
  root->second = new Pair(shared, root);
  const std::string text = stored(*root);
  std::istringstream in(text);
  Object* read = readText(in, "Pair");
  Pair* copy = QOR_CAST(Pair, read);
  Pair* inner = QOR_CAST(Pair, copy->second);
  // These compare addresses: equal contents in two separate objects would not do.
  EXPECT_EQ(inner->first, copy->first);
  EXPECT_EQ(inner->second, copy);
  EXPECT_TRUE(copy->first->isEqual(*shared));
  EXPECT_EQ(stored(*copy), text);
  // Pair does not delete its members, so each object of the graph is freed by hand, once, although
  // two pairs point at the shared one.
  for (Pair* graph : {root, copy}) {
    delete graph->first;
    delete graph->second;
    delete graph;
  }
}

// The readers take their fields straight from the stream buffer: what the buffer shows at once,
// all of the text, a few characters or none at all, must not change what is read, nor where
// the stream stands after the record.
TEST(TextForm, GraphsReadTheSameWhateverTheStreamBufferShowsAtOnce) {
  OrderedCltn* graph = new OrderedCltn();
  String* escaped = new String("line\nnext\r\n{braces} \"quoted\" back\\slash \xC8 tab\t");
  graph->add(escaped);
  // A long run without escapes, one backslash, then another run, so that an escape also turns up
  // far into a string.
  graph->add(new String((std::string(300, 'y') + "\\" + std::string(40, 'z')).c_str()));
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  graph->add(new Integer(-2147483647 - 1));
  graph->add(new Integer(2147483647));
  graph->add(new Point(-1, 7));
  OrderedCltn* inner = new OrderedCltn();
  inner->add(new String(""));
  // The same string a second time, now one level deeper: it has to be stored as a reference and
  // not as a copy.
  inner->add(escaped);
  graph->add(inner);
  const std::string text = stored(*graph);
  for (const size_t chunk : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, std::string::npos}) {
    // The extra word shows where the reader stopped: one character too many consumed, and "tail"
    // would not come back whole.
    ChunkedStream in(text + " tail", chunk);
    OrderedCltn* copy = QOR_CAST(OrderedCltn, readText(in, "OrderedCltn"));
    EXPECT_EQ(stored(*copy), text) << chunk;
    // Element 5 is the inner sequence, whose second member must be the very object at index 0 of
    // the outer one.
    EXPECT_EQ(QOR_CAST(OrderedCltn, (*copy)[5])->at(1), (*copy)[0]) << chunk;
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail") << chunk;
    copy->destroyDeep();
  }
  graph->destroyDeep();
}

// A stream that ends before any record starts is not an error. One that ends inside a record
// raises RDEOF, as ReadErrors shows.
TEST(TextForm, EmptyStreamsAndNilReadAsNil) {
  const char* texts[] = {"", "   \n\t", "@0 "};
  for (const char* text : texts) {
    std::istringstream in(text);
    EXPECT_EQ(readText(in, ""), nil) << text;
  }
}

// A newline becomes the escape followed by a real line break, and braces become escaped square
// brackets. The byte 0xC8 is written in decimal between backslashes, as 200.
TEST(TextForm, EscapedStrings) {
  const struct {
    const char* text;
    const char* written;
  } rows[] = {
      {"plain", "\"plain\""},
      {"a\nb", "\"a\\n\nb\""},
      {"{x}", "\"\\[x\\]\""},
      {"q\"\\", "\"q\\\"\\\\\""},
      {"\xC8", "\"\\200\\\""},
      {"\t\r\b\f", "\"\\t\\r\\b\\f\""},
  };
  for (const auto& row : rows) {
    std::ostringstream out;
    writeEscapedString(out, row.text);
    EXPECT_EQ(out.str(), row.written);
    std::istringstream in(out.str());
    // Starting from a capacity of 1 makes the reader enlarge its buffer for these texts. On return
    // the capacity exceeds the length, which leaves room for the closing zero.
    unsigned capacity = 1, length = 0;
    char* back = readEscapedString(in, capacity, length);
    EXPECT_STREQ(back, row.text);
    EXPECT_GT(capacity, length);
    // The buffer belongs to the caller and goes back through myfree, not delete.
    myfree(back);
  }
}

// Each text breaks off or goes wrong at another point of a record. Class and object numbers start
// at 1 within a graph, so #0 is out of range just as @9 is when so few objects have been read.
TEST(TextForm, ReadErrors) {
  const struct {
    const char* text;
    const char* expected;
    std::string message;
  } rows[] = {
      {":NoSuch.17{}\n", "", "[RDUNKCLASS] Tried to read object of unknown class NoSuch"},
      {":Point.18{1 2 }\n", "", "[RDVERSERR] Incorrect class Point version number encountered on read: expected 17, was 18"},
      {":Point.17{1 2 }\n", "Pair", "[RDWRONGCLASS] Tried to read object of wrong class: expected Pair, was Point"},
      {"?x", "", "[RDSYNERR] Syntax error on input stream: expected :, # or @, was ?x ..."},
      {":Point.17{1 2 ", "", "[RDEOF] Premature EOF encountered on input stream"},
      {":Point.17{1 x }", "", "[RDFAIL] Input stream read failed ... x } ..."},
      {":Point.17{1 2 ]", "", "[RDSYNERR] Syntax error on input stream: expected }, was ] ..."},
      {":Pair.17{#0{", "", "[INDEXRANGE] Index out of range: OrderedCltn::at(0)"},
      {":Pair.17{@9 ", "", "[INDEXRANGE] Index out of range: OrderedCltn::at(9)"},
      {":Object.1{}", "", "[RDABSTCLASS] Tried to read object of abstract class Object"},
  };
  for (const auto& row : rows) {
    String error;
    // A class mismatch also prints a line on the standard output, which the next test checks; here
    // it is kept out of the test's log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(tryReadText(error, row.text, row.expected), nil);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(error.chars()), row.message) << row.text;
    // The same message stays available after the call, apart from the caller's own string.
    EXPECT_EQ(std::string(lastReadError().chars()), row.message);
  }
}

TEST(TextForm, WrongClassWritesTheCaseLine) {
  // The line names the expected class first and the class found second.
  testing::internal::CaptureStdout();
  String error;
  tryReadText(error, ":Point.17{1 2 }\n", "Pair");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "case ':': \"Pair\", \"Point\"\n");
}

TEST(TextForm, AfterAFailedReadTheNextReadStartsFresh) {
  String error;
  // Fails at the second member, when Pair, Point and two objects have already been entered in the
  // read tables.
  EXPECT_EQ(tryReadText(error, ":Pair.17{:Point.17{1 2 }\n:NoSuch.1{", ""), nil);
  // Were the old tables left, "#1" would name Pair and "@1" the half-read pair.
  std::istringstream in(":Point.17{4 5 }\n");
  Object* ob = readText(in, "Point");
  EXPECT_TRUE(ob->isEqual(Point(4, 5)));
  delete ob;
  EXPECT_EQ(raisedBy([] {
              std::istringstream bad(":Pair.17{:NoSuch.1{");
              readText(bad, "");
            }).code,
            RDUNKCLASS);
  std::istringstream again("#1{");
  // The same check for the form that raises: had Pair survived from the failed read, number 1
  // would have named it.
  EXPECT_EQ(raisedBy([&] { readText(again, ""); }).message, "[INDEXRANGE] Index out of range: OrderedCltn::at(1)");
}

TEST(TextForm, ReadingIntoAnObject) {
  Point target(0, 0);
  std::istringstream in(":Point.17{7 8 }\n");
  // The record fills the given object in place, so its own address comes back and nothing has to
  // be deleted.
  EXPECT_EQ(readText(in, target), &target);
  EXPECT_EQ(target.x(), 7);
  // @1 is the pair itself, already numbered while its members are being read. Both members point
  // back at it, and one delete frees the whole graph.
  std::istringstream reference(":Pair.17{@1 @1 }");
  Object* pair = readText(reference, "Pair");
  delete pair;
  Point into(1, 1);
  std::istringstream ref("@0 ");
  // A reference names an object that exists elsewhere, so it cannot be read into storage supplied
  // by the caller; even nil is refused.
  EXPECT_EQ(raisedBy([&] { readText(ref, "Point", &into); }).code, RDREFERR);
}

TEST(TextForm, AFailedReadIntoAnObjectLeavesItSound) {
  Failing target;
  target.value = 3;
  std::istringstream in(":Failing.17{5 }");
  EXPECT_EQ(raisedBy([&] { readText(in, target); }).message, "[FAILED] reader");
  EXPECT_TRUE(validObject(&target));
  // Neither the old 3 nor the 5 from the record: the object has been built anew with its default
  // value, so it can still be used and destroyed.
  EXPECT_EQ(target.value, 7);
  String error;
  // With no target object the failed read yields nil, and there is nothing for the caller to free.
  EXPECT_EQ(tryReadText(error, ":Failing.17{5 }", ""), nil);
}

TEST(TextForm, AStoreInterruptedByAnErrorLeavesNoTables) {
  TranslCoord unstorable;
  // The point is stored before the member that raises, so both classes already hold store indexes
  // when the error passes through.
  Pair holder(new Point(1, 1), &unstorable);
  std::ostringstream out;
  EXPECT_EQ(raisedBy([&] { storeObject(out, holder); }).message,
            "[NOTYET] Sorry, method TranslCoord:storer() has not yet been implemented");
  EXPECT_EQ(class_Pair.storeIndex(), 0);
  // A leftover index would have made this record start with a class number instead of the name.
  EXPECT_EQ(stored(Point(2, 2)), ":Point.17{2 2 }\n");
  delete holder.first;
}

TEST(TextForm, DescriptorsAndOtherNilsAreNeverStored) {
  std::ostringstream out;
  EXPECT_EQ(raisedBy([&] { class_Point.storeText(out); }).message,
            "[ILLEGALMETHOD] Should not implement method Class::storer()");
  // A second instance of the nil class. Just the one shared nil object has the form @0; this one
  // refuses to be stored.
  Object* anotherNil = class_Nil.create();
  EXPECT_EQ(raisedBy([&] { anotherNil->storeText(out); }).message,
            "[ILLEGALMETHOD] Should not implement method Nil::storer()");
  delete anotherNil;
  Pair holder(nil, nil);
  EXPECT_EQ(stored(holder), ":Pair.17{@0 @0 }\n");
}

TEST(TextForm, ValueClassesRoundTrip) {
  const FloatRect rect(1.5, 2, 3, -4);
  std::istringstream rectIn(stored(rect));
  Object* rectBack = readText(rectIn, "FloatRect");
  EXPECT_TRUE(rectBack->isEqual(rect));
  delete rectBack;

  RandomGauss gauss(100, 10, 0);
  std::istringstream gaussIn(stored(gauss));
  Object* gaussBack = readText(gaussIn, "RandomGauss");
  RandomGauss* g = QOR_CAST(RandomGauss, gaussBack);
  // The current value travels with the record, and the equal draws that follow show that the rest
  // of the generator's state does too.
  EXPECT_EQ(g->value(), 102);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g->next(), gauss.next());
  delete gaussBack;

  EXPECT_EQ(stored(RandomLinear(10, 4, 0)), ":RandomLinear.273{0 8 4}\n");
  EXPECT_EQ(stored(FloatPoint(0.5, 2)), ":FloatPoint.17{0.5 2 }\n");
  // FloatPoint is written with version 17, yet its reader also takes 273. Point, by contrast,
  // refuses a number other than its own.
  std::istringstream older(":FloatPoint.273{1 2 }\n");
  Object* olderPoint = readText(older, "FloatPoint");
  EXPECT_TRUE(olderPoint->isEqual(FloatPoint(1, 2)));
  delete olderPoint;
}

TEST(BinaryForm, NilAloneAndRecordBytes) {
  Pipe pipe;
  storeBinary(pipe.writing(), *nil);
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  EXPECT_EQ(pipe.drain(), std::string("\x02\x00\x00\x00\x00", 5));

  Pipe second;
  Pair pair(new Point(1, 2), new Point(3, 4));
  storeBinary(second.writing(), pair);
  const std::string bytes = second.drain();
  // The Pair header takes 1 + 1 + 4 + 4 = 10 bytes: record type, name length, name, version. The
  // first point adds 11 such bytes and two 4-byte coordinates, 19 in all. The second refers to
  // class 2 in two bytes instead of the name and needs 11.
  const std::string expected = std::string("\x01\x04Pair\x11\x00\x00\x00", 10) +
                               std::string("\x01\x05Point\x11\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00", 19) +
                               std::string("\x00\x02\x00\x03\x00\x00\x00\x04\x00\x00\x00", 11);
  EXPECT_EQ(bytes, expected);
  delete pair.first;
  delete pair.second;
}

TEST(BinaryForm, GraphsRoundTripWithIdentity) {
  Pipe pipe;
  Point shared(9, 9);
  Pair inner(&shared, new FloatRect(0, 0, 2, 2));
  Pair root(&inner, &shared);
  storeBinary(pipe.writing(), root);
  // With the writing end closed, a reader that asks for more than the graph holds meets the end of
  // the input instead of waiting.
  pipe.closeWriting();
  Object* read = readBinary(pipe.reading(), class_Pair);
  Pair* copy = QOR_CAST(Pair, read);
  Pair* innerCopy = QOR_CAST(Pair, copy->first);
  EXPECT_EQ(innerCopy->first, copy->second);
  EXPECT_TRUE(innerCopy->second->isEqual(FloatRect(0, 0, 2, 2)));
  // This point is also copy->second, so it is deleted through one of the two pointers and not
  // again.
  delete innerCopy->first;
  delete innerCopy->second;
  delete innerCopy;
  delete copy;
  delete inner.second;
}

TEST(BinaryForm, ReadErrors) {
  const struct {
    std::string bytes;
    const char* expected;
    std::string message;
    int severity;
  } rows[] = {
      {std::string("\x05", 1), "", "[RDBADTYP] Bad record type (5) read from file descriptor ", 1},
      {std::string("\x01\x05Point\x11\x00\x00", 10), "", "[READBINUNDFL] Underflow -- 4 bytes expected - 3 bytes read", -4},
      {"", "", "[RDEOF] Premature EOF encountered on input stream", -4},
      {std::string("\x01\x05Point\x12\x00\x00\x00", 11), "",
       "[RDVERSERR] Incorrect class Point version number encountered on read: expected 17, was 18", 1},
      {std::string("\x01\x05Point\x11\x00\x00\x00", 11), "Pair",
       "[RDWRONGCLASS] Tried to read object of wrong class: expected Pair, was Point", 1},
      {std::string("\x00\x00\x00", 3), "", "[INDEXRANGE] Index out of range: OrderedCltn::at(0)", 1},
  };
  for (const auto& row : rows) {
    Pipe pipe;
    // The empty row writes nothing: the closed pipe then gives the end of input at the first byte,
    // hence RDEOF.
    if (!row.bytes.empty()) writeBinBytes(pipe.writing(), row.bytes.data(), static_cast<unsigned>(row.bytes.size()));
    pipe.closeWriting();
    const Raised r = raisedBy([&] { readBinary(pipe.reading(), row.expected); });
    // Compares the beginning only, since the first row's message goes on after its expected text.
    EXPECT_EQ(r.message.substr(0, row.message.size()), row.message);
    // The two inputs that end too early carry severity -4, the malformed ones 1.
    EXPECT_EQ(r.severity, row.severity) << row.message;
  }
}

TEST(BinaryForm, AKnownClassReadIntoAnObjectOfAnotherClassIsRefused) {
  Pipe pipe;
  Pair pair(new Point(1, 2), new Point(3, 4));
  storeBinary(pipe.writing(), pair);
  pipe.closeWriting();
  delete pair.first;
  delete pair.second;
  // Skip the pair's header and the first point; read the second point's known-class record
  // into a FloatRect.
  char skip[29];
  // 29 bytes are the 10 of the pair's header and the 19 of its first point, as counted in
  // NilAloneAndRecordBytes.
  readBinBytes(pipe.reading(), skip, sizeof skip);
  EXPECT_EQ(raisedBy([&] {
              withReadTables([&] {
                // The skipped bytes would have entered these classes, and in this order: the
                // remaining record says class 2, which must mean Point.
                ReadTables::current()->classes.push_back(&class_Pair);
                ReadTables::current()->classes.push_back(&class_Point);
                FloatRect target;
                readBinary(pipe.reading(), target);
                return 0;
              });
            }).message,
            "[RDWRONGCLASS] Tried to read object of wrong class: expected FloatRect, was Point");
}

// A back reference to a member that a reader read into a temporary of its own, gone since, is
// refused by the class the member was read as, without touching what is left of it.
TEST(BinaryForm, AReferenceToAMemberThatIsGoneIsRefusedByItsClass) {
  EXPECT_EQ(raisedBy([&] {
              withReadTables([&] {
                ReadTables& tables = *ReadTables::current();
                {
                  String temporary("read into a reader's local");
                  // The entry outlives the string, which is destroyed at the end of this block.
                  // The class recorded here is what lets the error below name String.
                  tables.enter(&temporary, ReadTables::kEmbedded, &class_String);
                }
                return tables.objectAt(1) != nullptr;
              });
            }).message,
            "[RDREFERR] Tried to read object reference into pre-allocated area: class String @1");
}

TEST(BinaryForm, GraphsFollowingEachOtherInAFileReadOneByOne) {
  // Unlike a pipe, a memory file has a position that can be set back, which a reader needs to
  // return what it read ahead.
  int fd = memfd_create("graphs", 0);
  ASSERT_GE(fd, 0);
  Point first(1, 2);
  FloatRect second(0, 0, 3, 3);
  storeBinary(&fd, first);
  storeBinary(&fd, second);
  lseek(fd, 0, SEEK_SET);
  // The first read reads ahead; what lies beyond its graph must still be there for the next one.
  Object* a = readBinary(&fd, "Point");
  Object* b = readBinary(&fd, "FloatRect");
  EXPECT_TRUE(a->isEqual(first));
  EXPECT_TRUE(b->isEqual(second));
  // Exactly at the end now: the two reads together consumed both graphs and nothing was left over.
  EXPECT_EQ(raisedBy([&] { readBinary(&fd, ""); }).code, RDEOF);
  delete a;
  delete b;
  close(fd);
}

TEST(BinaryForm, AFailedStoreWritesNothing) {
  int fd = memfd_create("failed", 0);
  ASSERT_GE(fd, 0);
  TranslCoord unstorable;
  Pair holder(new Point(1, 1), &unstorable);
  EXPECT_EQ(raisedBy([&] { storeBinary(&fd, holder); }).code, NOTYET);
  // The point came before the failing member, yet the file is still empty: no part of a graph
  // reaches the descriptor until all of it has been stored.
  EXPECT_EQ(lseek(fd, 0, SEEK_END), 0);
  storeBinary(&fd, Point(2, 2));
  EXPECT_GT(lseek(fd, 0, SEEK_END), 0);
  delete holder.first;
  close(fd);
}

TEST(BinaryForm, WritingToAClosedPipeIsAFatalStoreError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // By default the write would kill the process with SIGPIPE. Ignored, it fails with EPIPE, whose
  // text is the message expected below. The setting stays in force for the rest of the process.
  signal(SIGPIPE, SIG_IGN);
  const Raised r = raisedBy([&] { storeBinary(&fds[1], Point(1, 1)); });
  close(fds[1]);
  EXPECT_EQ(r.message, "[STOREBINERR] Broken pipe");
  EXPECT_EQ(r.severity, FATAL_SEVERITY);
}

}  // namespace

// Thousands of objects, each met twice: the numbers given at the first meeting still hold after
// the store's tables have grown many times, in both forms.
TEST(StoredGraphs, SharedObjectsOfALargeGraphReadBackShared) {
  constexpr int kStrings = 5000;
  OrderedCltn graph;
  for (int i = 0; i < kStrings; ++i) graph.add(new String(std::to_string(i).c_str()));
  // The second half mirrors the first: string i stands at i and at 9999 - i, so string 4999 is met
  // again at once and string 0 last.
  for (int i = kStrings - 1; i >= 0; --i) graph.add(graph[i]);
  BinaryStore binary(graph);
  struct Form {
    const char* name;
    Object* read;
  };
  const Form forms[] = {{"text", readBackText(storedText(graph))}, {"binary", binary.readBack()}};
  for (const Form& form : forms) {
    OrderedCltn* copy = QOR_CAST(OrderedCltn, form.read);
    // Stops the test on a wrong size, since the loop below indexes up to 2 * kStrings - 1.
    ASSERT_EQ(copy->size(), 2u * kStrings) << form.name;
    for (int i = 0; i < kStrings; ++i) {
      EXPECT_EQ((*copy)[i], (*copy)[2 * kStrings - 1 - i]) << form.name << " " << i;
      EXPECT_TRUE((*copy)[i]->isEqual(String(std::to_string(i).c_str()))) << form.name << " " << i;
    }
    copy->destroyDeep();
  }
  // Takes off the second half first, so that deleteContents meets each string once.
  for (int i = 0; i < kStrings; ++i) graph.removeLast();
  graph.deleteContents();
}
