// The printer: pages drawn through a printer DC reach PostScript or PNG files at scale.
#include <gtest/gtest.h>
#include <gd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/print/postscript_image.h"
#include "platform/print/printer.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// Prints small pages through printer DCs and reads the resulting files back to compare pixels,
// sizes, modes and names. The two decoders here undo the page image's encodings, ASCII85 outside
// and run lengths inside, so PostScript output can be checked pixel by pixel like a PNG. The
// fixture gives each test a temporary folder and removes it afterwards. Every print follows the
// same order: StartDocA, StartPage, drawing, EndPage, EndDoc, then DeleteDC.
std::vector<uint8_t> ascii85Decode(const std::string& text) {
  std::vector<uint8_t> out;
  uint32_t group = 0;
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '~') break;
    if (c == '\n') continue;
    if (c == 'z') {
      out.insert(out.end(), 4, 0);
      continue;
    }
    group = group * 85 + static_cast<uint32_t>(c - '!');
    if (++n == 5) {
      for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(group >> (8 * k)));
      group = 0;
      n = 0;
    }
  }
  if (n > 0) {
    // A last group of n characters carries n - 1 bytes. Filling up with the highest digit, 84,
    // makes the cut bytes round the right way: "!<" stands for the byte 1 and gives 17195499,
    // whose top byte is 1, while filling with zeros would give 16581375 and a top byte of 0.
    for (int k = n; k < 5; ++k) group = group * 85 + 84;
    for (int k = 3; k > 4 - n; --k) out.push_back(static_cast<uint8_t>(group >> (8 * k)));
  }
  return out;
}

// Each length byte decides what follows: 0 to 127 copies the next length + 1 bytes, 129 to 255
// repeats the next byte 257 - length times, and 128 ends the data. So 2 is followed by three
// literal bytes, and 254 means three copies of one byte.
std::vector<uint8_t> runLengthDecode(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < in.size();) {
    const uint8_t length = in[i++];
    if (length == 128) break;
    if (length < 128) {
      out.insert(out.end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + length + 1));
      i += length + 1;
    } else {
      out.insert(out.end(), 257 - length, in[i++]);
    }
  }
  return out;
}

TEST(PostScriptImage, EncodingsRoundTrip) {
  // The inputs cover no data, a lone byte, a group of zeros, a run followed by literals, a run
  // longer than the 128 bytes one length can express, and seven bytes, which leave a partial group
  // of three.
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {1}, {0, 0, 0, 0}, {7, 7, 7, 7, 7, 1, 2, 3}, std::vector<uint8_t>(300, 9), {1, 2, 3, 4, 5, 6, 7}};
  for (const auto& bytes : cases) {
    EXPECT_EQ(runLengthDecode(platform::runLengthEncode(bytes)), bytes);
    EXPECT_EQ(ascii85Decode(platform::ascii85Encode(bytes)), bytes);
  }
  EXPECT_EQ(platform::ascii85Encode({0, 0, 0, 0}), "z~>");
}

class Printing : public testing::Test {
 protected:
  void SetUp() override {
    wintest::resetLayer();
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/qor-print-test-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Draws a black 100 x 50 rectangle at (30, 40) on one page.
  static void printOnePage(HDC dc) {
    // A failing ASSERT in this helper returns only from the helper; the calling test carries on.
    DOCINFOA info{sizeof(DOCINFOA), "printer", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 30, 40, 130, 90);
    SelectObject(dc, oldBrush);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }

  std::string dir_;
};

TEST_F(Printing, DeviceCapsDescribeAnA4PageAt300Dpi) {
  HDC dc = platform::createPrinterDC({platform::PrintOutput::PngFiles, dir_ + "/p.png"});
  // A4 is 210 x 297 mm: 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, each rounded to
  // the nearest pixel.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  // The width is worked back from whole pixels: 2480 / 300 * 25.4 is 209.97 mm, of which the whole
  // part is reported.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 209);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);
}

TEST_F(Printing, APageInPngMatchesTheDrawing) {
  const std::string path = dir_ + "/page.png";
  // 100 mm at 50 pixels per inch are 196.85 pixels, hence the 197 expected below.
  HDC dc = platform::createPrinterDC({platform::PrintOutput::PngFiles, path, 50, 100, 100});
  printOnePage(dc);
  DeleteDC(dc);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  gdImagePtr image = gdImageCreateFromPng(file);
  std::fclose(file);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(gdImageSX(image), 197);
  EXPECT_EQ(gdImageTrueColorPixel(image, 30, 40) & 0xFFFFFF, 0);
  // Rectangle leaves out its right and bottom edges, so (129, 89) is the last black pixel and
  // (130, 90) is already paper.
  EXPECT_EQ(gdImageTrueColorPixel(image, 129, 89) & 0xFFFFFF, 0);
  EXPECT_EQ(gdImageTrueColorPixel(image, 130, 90) & 0xFFFFFF, 0xFFFFFF);
  gdImageDestroy(image);
}

TEST_F(Printing, APageInPostScriptCarriesThePageImage) {
  const std::string path = dir_ + "/page.ps";
  HDC dc = platform::createPrinterDC({platform::PrintOutput::PostScriptFile, path, 50, 100, 100});
  printOnePage(dc);
  DeleteDC(dc);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the very start of the file. The box is
  // in points of 1/72 inch: 100 mm are 283.46, given as 283.
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 283 283\n", 0), 0u);
  EXPECT_NE(text.find("%%Pages: 1\n%%EOF"), std::string::npos);
  // The marker is nine characters long with its newline, so the data starts right behind it. The
  // rest of the file may stay in the substring because the decoder stops at "~".
  const size_t start = text.find(">> image\n") + 9;
  const std::vector<uint8_t> rgb = runLengthDecode(ascii85Decode(text.substr(start)));
  ASSERT_EQ(rgb.size(), 197u * 197u * 3u);
  // Looks at the red byte alone, which is enough to tell black from white.
  auto at = [&](int x, int y) { return rgb[(static_cast<size_t>(y) * 197 + static_cast<size_t>(x)) * 3]; };
  EXPECT_EQ(at(30, 40), 0);
  EXPECT_EQ(at(130, 90), 255);
}

// A small scene of the primitives the drawings use.
void drawScene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  Rectangle(dc, 10, 10, 90, 60);
  Ellipse(dc, 100, 20, 180, 90);
  MoveToEx(dc, 5, 140, nullptr);
  LineTo(dc, 190, 100);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 20, 100, "Printed page", 12);
  SelectObject(dc, oldBrush);
  // The pen must be out of the DC before it is deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

TEST_F(Printing, ThePrintedPageMatchesTheScreenDrawingAtTheSameScale) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "Scene";
  RegisterClassA(&wc);
  // A popup without a border has a client area of the full 200 x 150, the same as the page.
  HWND window = CreateWindowExA(0, "Scene", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
  // Lets the window paint its white background first, so that a later erase does not wipe the
  // scene.
  wintest::runUntilIdle();
  HDC screen = GetDC(window);
  drawScene(screen);
  ReleaseDC(window, screen);

  // A page of 200 x 150 pixels at the screen's 96 dots per inch.
  const std::string path = dir_ + "/scene.png";
  HDC printer = platform::createPrinterDC({platform::PrintOutput::PngFiles, path, 96, 200 * 25.4 / 96, 150 * 25.4 / 96});
  DOCINFOA info{sizeof(DOCINFOA), "printer", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &info), 0);
  StartPage(printer);
  drawScene(printer);
  EndPage(printer);
  EndDoc(printer);
  DeleteDC(printer);

  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  gdImagePtr page = gdImageCreateFromPng(file);
  std::fclose(file);
  ASSERT_NE(page, nullptr);
  int differing = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const int p = gdImageTrueColorPixel(page, x, y) & 0xFFFFFF;
      const COLORREF s = wintest::pixel(window, x, y);
      // gd keeps red in the high byte and COLORREF keeps it in the low one, so the channels are
      // reordered: the pen's red is 0xC80000 in the PNG and 0x0000C8 on the screen.
      if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != s) ++differing;
    }
  gdImageDestroy(page);
  EXPECT_EQ(differing, 0);
}

// Another user may plant the output's name in a shared folder: a link to one of the user's files
// is replaced by the page, never written through, and the new file has the user's mask.
TEST_F(Printing, AnOutputNamePlantedAsALinkIsReplacedNotWrittenThrough) {
  const struct {
    platform::PrintOutput kind;
    const char* name;
  } outputs[] = {{platform::PrintOutput::PostScriptFile, "page.ps"}, {platform::PrintOutput::PngFiles, "page.png"}};
  // With this mask a file created as 0666 ends up as 0640, which differs from the victim's 0600,
  // so a mode taken from the wrong file would show. The mask belongs to the whole process and is
  // put back after the loop.
  const mode_t mask = umask(027);
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.name);
    const std::string victim = dir_ + "/victim", path = dir_ + "/" + output.name;
    std::ofstream(victim) << "the user's own file\n";
    chmod(victim.c_str(), 0600);
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    HDC dc = platform::createPrinterDC({output.kind, path, 50, 100, 100});
    printOnePage(dc);
    DeleteDC(dc);
    std::ifstream in(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "the user's own file\n");
    struct stat written {}, kept {};
    // lstat looks at the name itself; stat would follow a surviving link and report the victim as
    // a regular file.
    ASSERT_EQ(lstat(path.c_str(), &written), 0);
    ASSERT_EQ(stat(victim.c_str(), &kept), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode));
    EXPECT_GT(written.st_size, 100);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(kept.st_mode & 07777, 0600u);
    // Both names must be free for the next kind, and gone before the folder is checked for
    // leftovers.
    unlink(path.c_str());
    unlink(victim.c_str());
  }
  umask(mask);
  // Nothing else is left in the folder: no temporary survives a finished print.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir_ + "')\"").c_str()), 0);
}

TEST_F(Printing, DocumentRulesAndPageNames) {
  HDC dc = platform::createPrinterDC({platform::PrintOutput::PngFiles, dir_ + "/p.png", 10, 100, 100});
  // A page needs an open document.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DOCINFOA info{sizeof(DOCINFOA), "printer", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &info), 0);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
  StartPage(dc);
  EndPage(dc);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  // The second page of a PNG print gets its own file, with the number put before the extension.
  EXPECT_EQ(std::fopen((dir_ + "/p-2.png").c_str(), "rb") != nullptr, true);
  DeleteDC(dc);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
  // The dot in "/a.b" belongs to the folder, so the number goes at the end of the name.
  EXPECT_EQ(platform::pngPagePath("/a.b/page", 3), "/a.b/page-3");
  HDC screen = GetDC(nullptr);
  // A screen DC is no printer and cannot start a document.
  EXPECT_EQ(StartDocA(screen, &info), SP_ERROR);
  ReleaseDC(nullptr, screen);
}

}  // namespace
