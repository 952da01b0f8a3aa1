// Istream and Ostream: opening, owning and closing files, sizes, and their errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>

#include "raised.h"
#include "temp_dir.h"
#include "zun/filestream.h"

namespace {

TEST(FileStreams, OstreamCreatesOrEmptiesAndCompletesOnDelete) {
  TempDir dir;
  // The old text is longer than the ten characters written below, so a file opened without being
  // emptied would still show its tail.
  TempDir::write("out.txt", "old contents that are longer");
  {
    // The block ends the stream's life before the file is read back. Nothing here flushes, so the
    // destructor has to complete the file.
    Ostream out(String("out.txt"));
    out << "line " << 1 << '\n';
    out << String("obj");
  }
  EXPECT_EQ(TempDir::read("out.txt"), "line 1\nobj");
}

TEST(FileStreams, SyncWritesOutBeforeCloseAndReportsAFullDevice) {
  TempDir dir;
  Ostream out(String("out.txt"));
  out << "kept";
  EXPECT_TRUE(out.sync());
  EXPECT_EQ(TempDir::read("out.txt"), "kept");

  // Opening /dev/full succeeds, but writing to it fails with ENOSPC. Clearing errno after the
  // insertion ties the code checked to sync() itself.
  Ostream full(String("/dev/full"));
  full << "lost";
  errno = 0;
  EXPECT_FALSE(full.sync());
  EXPECT_EQ(errno, ENOSPC);
}

TEST(FileStreams, IstreamReadsWordsNumbersAndCharacters) {
  TempDir dir;
  TempDir::write("in.txt", "abc 42\r\n7.5 z");
  Istream in(String("in.txt"));
  // The count takes in both bytes of the line end: 6 for "abc 42", 2 for "\r\n" and 5 for "7.5 z".
  EXPECT_EQ(in.fileSize(), 13);
  char c = 0;
  int n = 0;
  double x = 0;
  in.get(c);
  EXPECT_EQ(c, 'a');
  in.putBack(c);
  in >> c;
  EXPECT_EQ(c, 'a');
  // The 'a' has been read twice by now, so this skips "bc" and leaves " 42" for the number. The
  // '\r' later passes as white space before 7.5.
  in.stream().ignore(2);
  in >> n >> x >> c;
  EXPECT_EQ(n, 42);
  EXPECT_DOUBLE_EQ(x, 7.5);
  EXPECT_EQ(c, 'z');
}

TEST(FileStreams, SizeLeavesThePositionWhereItWas) {
  TempDir dir;
  TempDir::write("ten", "0123456789");
  Istream in(String("ten"), String("rb"));
  EXPECT_EQ(in.size(), 10u);
  // A size found by seeking to the end would leave 10 here unless the position was put back.
  EXPECT_EQ(in.tell(), 0);
}

TEST(FileStreams, OpeningFailuresAndRefusedCopies) {
  TempDir dir;
  EXPECT_EQ(raisedBy([] { Istream in(String("missing")); }).message,
            "[CANNOT_OPEN] cannot open file missing with mode r for Istream class");
  // Mode a creates a missing file but not a missing folder, so this open fails too.
  EXPECT_EQ(raisedBy([] { Ostream out(String("no/dir/file"), String("a")); }).message,
            "[CANNOT_OPEN] cannot open file no/dir/file with mode a for Ostream class");
  Istream standard;
  EXPECT_EQ(raisedBy([&] { Istream copy(standard); }).message,
            "[ILLEGALMETHOD] Should not implement method Istream::Copy constructor()");
}

// A name read from another user's folder may be a FIFO, whose open waits for a writer, or a device
// that never ends: reading takes regular files alone, at once.
TEST(FileStreamsDeathTest, APipeOrADeviceNamedForReadingIsRefusedAtOnce) {
  // The statement runs in a child process. An open that blocks is ended by SIGALRM after ten
  // seconds, which is not an exit with code 0. Code 2 means the FIFO could not be made, code 3
  // that a message differed.
  EXPECT_EXIT(
      {
        signal(SIGALRM, SIG_DFL);
        alarm(10);
        TempDir dir;
        if (mkfifo("pipe.lng", 0666) != 0) _exit(2);
        for (const char* name : {"pipe.lng", "/dev/zero", "."}) {
          const std::string expected = std::string("[CANNOT_OPEN] cannot open file ") + name + " with mode r for Istream class";
          if (raisedBy([&] { Istream in{String(name)}; }).message != expected) _exit(3);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FileStreams, WrappedStreamsBelongToTheirOwner) {
  std::istringstream source("12 x");
  {
    // The Istream is destroyed before source is used again. Reading 'x' afterwards shows that the
    // wrapped stream survived and kept its position after "12".
    Istream in(&source);
    int n = 0;
    in >> n;
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(in.ownsFile());
  }
  char c = 0;
  source >> c;
  EXPECT_EQ(c, 'x');
}

}  // namespace
