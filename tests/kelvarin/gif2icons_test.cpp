// GIF pictures read back as filled rectangles in column order; damaged, oversized and missing files
// give nothing.
#include "kelvarin/gif2icons.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "kelvarin/drawline.h"
#include "kelvarin_fixture.h"
#include "picture_readers.h"
#include "tests/zun/temp_dir.h"
#include "zun/iterator.h"
#include "zun/str.h"

namespace kt {
namespace {

// A GIF written by gd from rows of palette letters: '.' white, 'r' red, 'b' blue, 'x' #abcdef.
std::string writePicture(const std::string& name, const std::vector<std::string>& rows) {
  // The first row sets the width, so rows must not be empty and its strings should be equally
  // long.
  gdImagePtr image = gdImageCreate(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  const int white = gdImageColorAllocate(image, 255, 255, 255);
  const int red = gdImageColorAllocate(image, 255, 0, 0);
  const int blue = gdImageColorAllocate(image, 0, 0, 255);
  const int odd = gdImageColorAllocate(image, 171, 205, 239);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      gdImageSetPixel(image, static_cast<int>(x), static_cast<int>(y),
                      c == 'r' ? red : c == 'b' ? blue : c == 'x' ? odd : white);
    }
  int size = 0;
  void* bytes = gdImageGifPtr(image, &size);
  // The length is passed along because GIF data can contain zero bytes, which would end a plain C
  // string early.
  TempDir::write(name, std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)));
  gdFree(bytes);
  gdImageDestroy(image);
  return name;
}

// Each rectangle as "x y width height colour", in order; the rectangles are deleted.
std::vector<std::string> described(OrderedCltn icons) {
  std::vector<std::string> found;
  Iterator it(icons);
  while (Object* ob = it.next()) {
    // (The platform has a function of this name, which hides the class here.)
    class FillRect* rect = static_cast<class FillRect*>(castPnt(class_FillRect, ob, "gif2icons_test", __LINE__));
    double x, y, w, h;
    rect->getBoundingBox(x, y, w, h);
    // %g drops trailing zeros, so 3.0 becomes 3 and the expected texts can use whole numbers.
    found.push_back(std::string(formatToString("%g %g %g %g ", x, y, w, h).chars()) + rect->foreground().chars());
    delete rect;
  }
  return found;
}

TEST(Gif2Icons, AreasOfOneColourBecomeRectanglesInColumnOrder) {
  TempDir dir;
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> rectangles;
  };
  // The cases fix both shape and order. In rr over rb the first rectangle is 2 wide and 1 high,
  // not 1 wide and 2 high, so growing to the right comes before growing down. In the last case the
  // red row at 0, 2 comes before the red column at 2, 0, because rectangles are ordered by x first
  // and then by y.
  const Case cases[] = {
      {{"rrr", "rrr"}, {"0 0 3 2 #ff0000"}},
      {{"rb", "rb"}, {"0 0 1 2 #ff0000", "1 0 1 2 #0000ff"}},
      {{"rr", "rb"}, {"0 0 2 1 #ff0000", "0 1 1 1 #ff0000", "1 1 1 1 #0000ff"}},
      {{"x"}, {"0 0 1 1 #abcdef"}},
      {{"..r..", "..r..", "rrrrr"}, {"0 0 2 2 #ffffff", "0 2 5 1 #ff0000", "2 0 1 2 #ff0000", "3 0 2 2 #ffffff"}},
  };
  Gif2Icons reader;
  for (const Case& c : cases)
    EXPECT_EQ(described(reader.iconsFromGif(writePicture("p.gif", c.rows).c_str())), c.rectangles) << c.rows[0];
}

TEST(Gif2Icons, EveryPixelIsCoveredOnceByARectangleOfItsColour) {
  TempDir dir;
  const std::vector<std::string> rows = {"rrbb..x", "r.bbrrx", "rrrr..x", "bbxxbbr", "......."};
  Gif2Icons reader;
  // Blanks mark pixels not covered yet. One left over differs from rows, so the final comparison
  // finds gaps, while the check inside the loop finds overlaps.
  std::vector<std::string> covered(rows.size(), std::string(rows[0].size(), ' '));
  const std::string letters = ".rbx";
  const std::vector<std::string> colours = {"#ffffff", "#ff0000", "#0000ff", "#abcdef"};
  for (const std::string& r : described(reader.iconsFromGif(writePicture("p.gif", rows).c_str()))) {
    int x, y, w, h;
    char colour[16];
    ASSERT_EQ(std::sscanf(r.c_str(), "%d %d %d %d %15s", &x, &y, &w, &h, colour), 5);
    // letters and colours run in the same order, so an index into one serves the other. An unknown
    // colour gives 4, and at() then throws instead of reading past the four letters.
    const size_t letter = static_cast<size_t>(std::find(colours.begin(), colours.end(), colour) - colours.begin());
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) {
        EXPECT_EQ(covered[py][px], ' ') << "covered twice at " << px << " " << py;
        covered[py][px] = letters.at(letter);
      }
  }
  EXPECT_EQ(covered, rows);
}

// The count includes the . and .. entries and the descriptor opendir itself holds, so it only
// serves to compare two calls. It is 0 if the folder cannot be opened.
int openFiles() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (fds && readdir(fds)) ++count;
  if (fds) closedir(fds);
  return count;
}

TEST(Gif2Icons, DamagedOversizedAndMissingFilesGiveNothing) {
  TempDir dir;
  const std::string gif = fileBytes(writePicture("whole.gif", {"rb", "br"}));
  // A GIF whose logical screen is 5000 x 4000 pixels, with a one-pixel image in it.
  std::string huge = gif;
  // Bytes 6 to 9 of a GIF hold the screen's width and height, low byte first: 5000 is 0x1388,
  // stored as 88 13, and 4000 is 0x0FA0, stored as A0 0F. That makes 20000000 pixels, above the
  // limit of 16777216.
  huge[6] = static_cast<char>(5000 & 0xFF), huge[7] = static_cast<char>(5000 >> 8);
  huge[8] = static_cast<char>(4000 & 0xFF), huge[9] = static_cast<char>(4000 >> 8);
  TempDir::write("huge.gif", huge);
  TempDir::write("text.gif", "this is not a picture");
  // Twenty bytes keep the 6-byte signature and the 7-byte screen descriptor but little more, so
  // the file is recognised as a GIF and fails only in decoding, which has its own message.
  TempDir::write("cut.gif", gif.substr(0, 20));
  TempDir::write("empty.gif", "");
  struct Case {
    const char* name;
    const char* message;  // the start of it
  };
  const Case cases[] = {
      {"huge.gif", "huge.gif is too large to import: 5000 x 4000 pixels, at most 16777216"},
      {"text.gif", "text.gif is not a GIF picture"},
      {"cut.gif", "cut.gif is not a GIF picture that can be read"},
      {"empty.gif", "empty.gif is not a GIF picture"},
      {"missing.gif", "missing.gif is not a GIF picture"},
  };
  Gif2Icons reader;
  const int openBefore = openFiles();
  for (const Case& c : cases) {
    String message;
    EXPECT_EQ(reader.iconsFromGif(c.name, message).size(), 0u) << c.name;
    EXPECT_EQ(std::string(message.chars()), c.message);
  }
  ErrCapture err;
  EXPECT_EQ(reader.iconsFromGif("huge.gif").size(), 0u);
  // Without a message argument the reader prints the same text and a newline to the error output.
  // The huge.gif entry must stay first in cases for this comparison.
  EXPECT_EQ(err.text(), std::string(cases[0].message) + "\n");
  EXPECT_EQ(openFiles(), openBefore) << "no file left open";
}

TEST(Gif2Icons, IsNeverStoredOrRead) {
  Gif2Icons reader(2, 3);
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { reader.storeText(out); }), ILLEGALMETHOD);
}

}  // namespace
}  // namespace kt

// A FIFO planted under a picture's name held the import in its open until a writer came.
TEST(Gif2IconsDeathTest, APipeUnderAPicturesNameIsNoPictureAtOnce) {
  // The block runs in a child process. If the open blocks, the alarm ends the child after ten
  // seconds and the test fails instead of hanging. Exit code 2 means the pipe could not be made, 1
  // a wrong result.
  EXPECT_EXIT(
      {
        signal(SIGALRM, SIG_DFL);
        alarm(10);
        TempDir dir;
        if (mkfifo("pipe.gif", 0666) != 0) _exit(2);
        String message;
        const bool nothing = Gif2Icons().iconsFromGif("pipe.gif", message).size() == 0;
        _exit(nothing && std::string(message.chars()) == "pipe.gif is not a GIF picture" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
