// Object and text files: reading with class checks (regular files only), saving an object, text
// files, and the access checks.
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>

#include "file_service_helpers.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/objfiles.h"
#include "kelvarin_fixture.h"
#include "tests/zun/temp_dir.h"
#include "zun/fileutil.h"
#include "zun/orderedc.h"
#include "zun/sortedcl.h"
#include "zun/storetext.h"
#include "zun/str.h"

namespace kt {
namespace {

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The graph the tests store: an ordered collection of two strings.
struct Doors {
  Doors() {
    cltn.add(new String("door"));
    cltn.add(new String("wall"));
  }
  ~Doors() { cltn.destroyContents(); }
  OrderedCltn cltn;
};

// The reader's own text for a stored form, as the guarded reader reports it.
std::string readerError(const std::string& text) {
  String error;
  tryReadText(error, text.c_str(), "", nil);
  return error.chars();
}

void freeRead(Object* ob) {
  if (ob) ob->destroyDeep();
}

TEST(ObjectFiles, ReadingChecksTheClassOfTheStoredGraph) {
  TempDir dir;
  Doors doors;
  SortedCltn sorted;
  sorted.add(new String("door"));
  const std::string damaged = ":OrderedCltn.1{ garbage";
  TempDir::write("doors.str", storedText(doors.cltn));
  TempDir::write("sorted.str", storedText(sorted));
  TempDir::write("empty.str", "");
  TempDir::write("damaged.str", damaged);
  ASSERT_EQ(mkdir("folder", 0777), 0);
  ASSERT_EQ(mkdir("sub", 0777), 0);
  TempDir::write("sub/doors.str", storedText(doors.cltn));
  // Opening a FIFO for reading would wait for a writer forever.
  ASSERT_EQ(mkfifo("pipe.str", 0600), 0);
  sorted.destroyContents();
  struct Case {
    const char* file;
    const char* className;
    std::string message;  // empty: the graph comes back
  };
  const Case cases[] = {
      {"doors.str", "OrderedCltn", ""},
      {"doors.str", nullptr, ""},
      {"sorted.str", nullptr, ""},
      {"sorted.str", "OrderedCltn", "Read bad class\n\nexpected class OrderedCltn\n\nread class SortedCltn"},
      {"doors.str", "NoSuchClass", "NoSuchClass\n\n Unknown class name"},
      {"empty.str", nullptr, "empty.str\n\n Bad file"},
      {"damaged.str", "OrderedCltn", readerError(damaged)},
      {"sub\\doors.str", "OrderedCltn", ""},
      {"folder", nullptr, "folder\n\n Read error on the file\n\nIs a directory"},
      {"pipe.str", nullptr, "pipe.str\n\n Read error on the file\n\nNot a regular file"},
      {"/dev/zero", nullptr, "/dev/zero\n\n Read error on the file\n\nNot a regular file"},
      {"missing.str", nullptr, "missing.str\n\n Read error on the file\n\nNo such file or directory"},
  };
  for (const Case& c : cases) {
    String message("stale");
    Object* ob = objfiles::readObjectFile(c.file, c.className, nullptr, message, nullptr);
    EXPECT_EQ(message.chars(), c.message) << c.file << " " << (c.className ? c.className : "(any)");
    EXPECT_EQ(ob == nullptr, !c.message.empty()) << c.file;
    if (ob && std::string(c.file).find("doors.str") != std::string::npos) {
      EXPECT_TRUE(doors.cltn.isEqual(*ob));
    }
    freeRead(ob);
  }
}

TEST(ObjectFiles, ReadingFromAStringHasItsOwnNilText) {
  Doors doors;
  const String stored(storedText(doors.cltn).c_str());
  String message;
  Object* ob = objfiles::readObjectString(stored, "OrderedCltn", nullptr, message, nullptr);
  ASSERT_NE(ob, nullptr);
  EXPECT_TRUE(doors.cltn.isEqual(*ob));
  freeRead(ob);
  EXPECT_EQ(objfiles::readObjectString(stored, "ArrayOb", nullptr, message, nullptr), nullptr);
  EXPECT_STREQ(message, "Read bad class\n\nexpected class ArrayOb\n\nread class OrderedCltn");
  EXPECT_EQ(objfiles::readObjectString("", nullptr, nullptr, message, nullptr), nullptr);
  EXPECT_STREQ(message, "Bad string to read");
}

TEST(ObjectFiles, ReadingIntoAnObjectLeavesTheClassCheckToTheReader) {
  Doors doors;
  const String stored(storedText(doors.cltn).c_str());
  OrderedCltn into;
  String message;
  EXPECT_EQ(objfiles::readObjectString(stored, "OrderedCltn", &into, message, nullptr), &into);
  EXPECT_STREQ(message, "");
  EXPECT_TRUE(doors.cltn.isEqual(into));
  into.destroyContents();

  SortedCltn wrong;
  EXPECT_EQ(objfiles::readObjectString(stored, "SortedCltn", &wrong, message, nullptr), nullptr);
  EXPECT_NE(std::string(message.chars()).find("OrderedCltn"), std::string::npos) << message.chars();
  EXPECT_EQ(wrong.size(), 0u);
}

TEST(ObjectFiles, OnlyTheInteractiveCallerSeesTheError) {
  TempDir dir;
  RecordingSink sink;
  String quiet;
  EXPECT_EQ(objfiles::readObjectFile("empty.str", nullptr, nullptr, quiet, nullptr), nullptr);
  EXPECT_EQ(objfiles::checkFileExists("gone", quiet, nullptr), 0);
  EXPECT_TRUE(sink.errors.empty());
  String shown;
  EXPECT_EQ(objfiles::checkFileExists("gone", shown, &sink), 0);
  EXPECT_STREQ(shown, "gone\n\n The file does not exist");
  EXPECT_EQ(sink.errors, std::vector<std::string>{"gone\n\n The file does not exist"});
}

TEST(ObjectFiles, SavingKeepsThePreviousFileAsTheBackup) {
  TempDir dir;
  Doors doors;
  String message("stale");
  // A new file: no backup is made.
  ASSERT_EQ(objfiles::saveObjectFile("x.str", &doors.cltn, message, nullptr), 1);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(TempDir::read("x.str"), storedText(doors.cltn));
  EXPECT_FALSE(fileAccess("x.bak", 0));
  // An existing file and an older backup made by a save: the backup becomes the previous file.
  ASSERT_EQ(objfiles::saveTextFile("x.str", "older", message, nullptr), 1);
  ASSERT_EQ(objfiles::saveTextFile("x.str", "previous", message, nullptr), 1);
  EXPECT_EQ(TempDir::read("x.bak"), "older");
  ASSERT_EQ(objfiles::saveObjectFile("x.str", &doors.cltn, message, nullptr), 1);
  EXPECT_EQ(TempDir::read("x.str"), storedText(doors.cltn));
  EXPECT_EQ(TempDir::read("x.bak"), "previous");
  EXPECT_FALSE(fileAccess("x.tmp", 0));

  Object* ob = objfiles::readObjectFile("x.str", "OrderedCltn", nullptr, message, nullptr);
  ASSERT_NE(ob, nullptr);
  EXPECT_TRUE(doors.cltn.isEqual(*ob));
  freeRead(ob);
}

TEST(ObjectFiles, TextFilesKeepTheirCharactersAndGetWindowsLineEnds) {
  TempDir dir;
  String message;
  ASSERT_EQ(objfiles::saveTextFile("t.txt", "one\ntwo\r\nlast", message, nullptr), 1);
  EXPECT_EQ(TempDir::read("t.txt"), "one\ntwo\r\nlast");
  struct Case {
    std::string contents;
    std::string text;
  };
  // One carriage return before a line end goes, and one at the very end; any other stays. Lines
  // longer than the reader's rounds of 999 characters stay whole.
  const std::string longLine(2500, 'x'), roundLine(999, 'y');
  for (const Case& c : {Case{"one\ntwo\r\nlast", "one\r\ntwo\r\nlast"}, Case{"a\n\nb\n", "a\r\n\r\nb\r\n"},
                        Case{"", ""}, Case{"\n", "\r\n"}, Case{"one\r", "one"}, Case{"a\r\r\nb\r\r", "a\r\r\nb\r"},
                        Case{"mid\rdle\n\r", "mid\rdle\r\n"}, Case{longLine + "\r\nz", longLine + "\r\nz"},
                        Case{roundLine + "\n" + roundLine, roundLine + "\r\n" + roundLine},
                        Case{std::string(998, 'w') + "\r\n", std::string(998, 'w') + "\r\n"}}) {
    TempDir::write("t.txt", c.contents);
    message = "stale";
    EXPECT_EQ(std::string(objfiles::readTextFile("t.txt", message, nullptr).chars()), c.text) << c.contents.size();
    EXPECT_STREQ(message, "");
  }
  ASSERT_EQ(mkdir("folder", 0777), 0);
  EXPECT_STREQ(objfiles::readTextFile("folder", message, nullptr), "");
  EXPECT_STREQ(message, "folder\n\n Read error on the file\n\nIs a directory");
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  EXPECT_STREQ(objfiles::readTextFile("pipe.txt", message, nullptr), "");
  EXPECT_STREQ(message, "pipe.txt\n\n Read error on the file\n\nNot a regular file");
  EXPECT_STREQ(objfiles::readTextFile("none.txt", message, nullptr), "");
  EXPECT_STREQ(message, "none.txt\n\n Read error on the file\n\nNo such file or directory");
  // A file larger than a text can be is refused before anything is read.
  ASSERT_EQ(truncate("t.txt", off_t{1} << 32), 0);
  EXPECT_STREQ(objfiles::readTextFile("t.txt", message, nullptr), "");
  EXPECT_STREQ(message, "t.txt\n\n Read error on the file\n\nThe file is too large for a text window");
}

// The lines the line reader reads from contents, joined by "\r\n".
std::string joinedLines(const std::string& contents) {
  std::istringstream lines(contents);
  String line, joined;
  for (;;) {
    line.scanFrom(lines);
    if (!lines.good()) break;
    joined += line;
    joined += "\r\n";
  }
  joined += line;
  return joined.chars();
}

// A file's text must be what joining the line reader's lines gives, for any mix of carriage
// returns, line feeds and lines longer than the reader's rounds.
TEST(ObjectFiles, ATextFileJoinsTheLinesAsTheLineReaderDoes) {
  TempDir dir;
  String message;
  std::mt19937 random(76);
  const char alphabet[] = {'a', 'b', '\r', '\n'};
  for (int round = 0; round < 200; ++round) {
    std::string contents(random() % 3000, 'a');
    // Mostly letters, so that long lines come as well as runs of line ends.
    for (char& c : contents) c = random() % 8 == 0 ? alphabet[2 + random() % 2] : alphabet[random() % 2];
    TempDir::write("t.txt", contents);
    EXPECT_EQ(std::string(objfiles::readTextFile("t.txt", message, nullptr).chars()), joinedLines(contents)) << round;
  }
}

// The file is read in rounds: a carriage return at the end of one is joined by what the next one
// starts with, and one at the very end of the file goes, wherever the rounds end.
TEST(ObjectFiles, ATextFileReadInRoundsJoinsLineEndsAcrossTheirEnds) {
  TempDir dir;
  String message;
  for (const size_t size : {size_t{1} << 17, (size_t{1} << 17) + 1, (size_t{1} << 18) - 1}) {
    // At each 2 KB boundary a carriage return, then a line feed, a letter or another return.
    std::string contents(size, 'a');
    const char after[] = {'\n', 'b', '\r'};
    for (size_t at = 2048; at < size; at += 2048) {
      contents[at - 1] = '\r';
      contents[at] = after[(at / 2048) % 3];
    }
    contents.back() = '\r';
    TempDir::write("t.txt", contents);
    EXPECT_EQ(std::string(objfiles::readTextFile("t.txt", message, nullptr).chars()), joinedLines(contents)) << size;
  }
}

// A text window would hold such a text only up to the NUL and a save would write the file back
// cut off there: the file is refused as a whole (UTF-16 text and binaries hold NUL bytes).
TEST(ObjectFiles, ATextFileHoldingANulByteIsARefusedRead) {
  TempDir dir;
  String message;
  for (const std::string& contents : {std::string("ab\0cd\n", 6), std::string("\xff\xfet\0e\0", 6),
                                      std::string("line\nlast\0", 10)}) {
    TempDir::write("t.txt", contents);
    const String text = objfiles::readTextFile("t.txt", message, nullptr);
    EXPECT_EQ(text.length(), 0u) << contents.size();
    EXPECT_STREQ(message, "t.txt\n\n Read error on the file\n\nThe file holds a NUL byte: it is not a text file");
  }
}

TEST(ObjectFiles, WritingOnAStringGrowsTheBufferUntilTheGraphFits) {
  Doors doors;
  doors.cltn.add(new String(15000, 'x', 0));
  String text;
  String message("stale");
  ASSERT_EQ(objfiles::writeObjectString(text, &doors.cltn, message, nullptr), 1);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(text.chars(), storedText(doors.cltn));
}

TEST(ObjectFiles, FileChecksNameWhatIsWrong) {
  TempDir dir;
  TempDir::write("here", "x");
  String message("stale");
  EXPECT_EQ(objfiles::checkFileReadable("here", message, nullptr), 1);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(objfiles::checkFileReadable("nodir/x", message, nullptr), 0);
  EXPECT_STREQ(message, "nodir\n\n The directory does not exist");
  EXPECT_EQ(objfiles::checkFileReadable("absent", message, nullptr), 0);
  EXPECT_STREQ(message, "absent\n\n The file does not exist");
  EXPECT_EQ(objfiles::checkFileWritable("here", message, 1, nullptr), 1);
  EXPECT_EQ(objfiles::checkFileWritable("nodir/x", message, 0, nullptr), 0);
  EXPECT_STREQ(message, "nodir\n\n The directory does not exist");
  ASSERT_EQ(mkdir("folder", 0777), 0);
  EXPECT_EQ(objfiles::checkFileWritable("folder", message, 1, nullptr), 0);
  EXPECT_STREQ(message, "folder\n\n The file is a directory");
  EXPECT_EQ(checkDirectoryWritable(".", message), 1);
  EXPECT_EQ(checkDirectoryReadable("here/..", message), 0);
  EXPECT_STREQ(message, "here/..\n\n The directory does not exist");
}

TEST(ObjectFiles, PermissionChecksNameWhatIsWrong) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes every permission test";
  TempDir dir;
  ASSERT_EQ(mkdir("ro", 0777), 0);
  for (const char* name : {"ro/x", "ro/x.tmp", "ro/x.bak", "ro/locked"}) TempDir::write(name, "x");
  ASSERT_EQ(chmod("ro/locked", 0444), 0);
  ASSERT_EQ(chmod("ro", 0555), 0);
  String message;
  // A save makes its temporary and backup in the directory, whatever files are there already.
  EXPECT_EQ(objfiles::checkFileWritable("ro/x", message, 0, nullptr), 1);
  EXPECT_EQ(objfiles::checkFileWritable("ro/x", message, 1, nullptr), 0);
  EXPECT_STREQ(message, "ro\n\n Cannot write in the directory");
  EXPECT_EQ(objfiles::checkFileWritable("ro/locked", message, 0, nullptr), 0);
  EXPECT_STREQ(message, "ro/locked\n\n The file cannot be written");
  EXPECT_EQ(objfiles::checkFileWritable("ro/new", message, 0, nullptr), 0);
  EXPECT_STREQ(message, "ro\n\n Cannot write in the directory");
  ASSERT_EQ(chmod("ro/locked", 0200), 0);
  EXPECT_EQ(objfiles::checkFileReadable("ro/locked", message, nullptr), 0);
  EXPECT_STREQ(message, "ro/locked\n\n The file cannot be read");
  ASSERT_EQ(chmod("ro", 0666), 0);
  EXPECT_EQ(checkDirectoryReadable("ro", message), 0);
  EXPECT_STREQ(message, "ro\n\n The exec bit of the directory is not set");
  ASSERT_EQ(chmod("ro", 0333), 0);
  EXPECT_EQ(checkDirectoryReadable("ro", message), 0);
  EXPECT_STREQ(message, "ro\n\n Cannot read from the directory");
  chmod("ro", 0777);
}

TEST(ObjectFiles, OverwritingAnotherFileNeedsTheUsersConsent) {
  TempDir dir;
  TempDir::write("a.str", "a");
  TempDir::write("b.str", "b");
  RecordingSink sink;
  String message("stale");
  EXPECT_EQ(objfiles::confirmOverwrite("new.str", "a.str", message, &sink), 1);
  EXPECT_EQ(objfiles::confirmOverwrite("./a.str", "a.str", message, &sink), 1);
  EXPECT_EQ(objfiles::confirmOverwrite((dir.path() + "/a.str").c_str(), "a.str", message, &sink), 1);
  EXPECT_STREQ(message, "");
  EXPECT_TRUE(sink.questions.empty());
  EXPECT_EQ(objfiles::confirmOverwrite("b.str", "a.str", message, nullptr), 0);
  EXPECT_STREQ(message, "b.str already exists");
  sink.answer = 0;
  EXPECT_EQ(objfiles::confirmOverwrite("b.str", "a.str", message, &sink), 0);
  EXPECT_STREQ(message, "b.str already exists");
  sink.answer = 1;
  EXPECT_EQ(objfiles::confirmOverwrite("b.str", "a.str", message, &sink), 1);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(sink.questions, std::vector<std::string>(2, "b.str already exists\n\nOverwrite it ?"));
  EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
}  // namespace kt
