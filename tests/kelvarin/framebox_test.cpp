// FrameBox, CppPixmap and icon files: sizes around the child, edge pens, icons from resources and files.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kelvarin/framebox.h"
#include "kelvarin/iconfile.h"
#include "kelvarin/pixmap.h"
#include "kelvarin_fixture.h"
#include "zun/str.h"

namespace kt {
namespace {

// Each test gets a fresh fixture, so the top-level window, the list of written files and the saved
// face colour start anew. Tests build their panes under top_ and never delete them themselves;
// TearDown deletes only top_.
class Frames : public ::testing::Test {
 protected:
  void SetUp() override { top_->show(); }
  void TearDown() override {
    delete top_;
    for (const std::string& f : files_) std::remove(f.c_str());
    // Tests overwrite this system colour, so the value saved at construction is put back for
    // whatever runs next.
    wintest::setSysColor(COLOR_BTNFACE, face_);
  }
  // A 32 x 32 icon file whose colour image is all palette entry 1, with an opaque mask; cut to
  // `size` bytes.
  std::string iconFile(COLORREF colour, size_t size = 766) {
    // The header bytes stay zero; only the offsets matter here. The 16 palette entries of 4 bytes
    // run from 62 to 126, the 4-bit pixels take 32 * 32 / 2 = 512 bytes up to 638, and the 128
    // mask bytes end at 766. Zero mask bits mean opaque.
    std::vector<unsigned char> bytes(766, 0);
    // Palette entries are stored blue, green, red, so entry 1 begins 4 bytes into the table.
    bytes[62 + 4] = GetBValue(colour);
    bytes[62 + 5] = GetGValue(colour);
    bytes[62 + 6] = GetRValue(colour);
    // Each byte holds two pixels, so 0x11 is entry 1 twice.
    for (int i = 126; i < 638; ++i) bytes[static_cast<size_t>(i)] = 0x11;
    const std::string path = testing::TempDir() + "kelvarin_icon_" + std::to_string(files_.size()) + ".ico";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(size));
    files_.push_back(path);
    return path;
  }
  CppTopLevel* top_ = new CppTopLevel("frame tests");
  std::vector<std::string> files_;
  COLORREF face_ = GetSysColor(COLOR_BTNFACE);
};

TEST_F(Frames, FrameSizesAroundItsChildAndTheChildFollows) {
  FrameBox* frame = new FrameBox(top_, "frame", 0);
  Pane* child = new Pane(frame, "child", 100, 20);
  frame->manage();
  // The edge takes 2 pixels on each side: 100 + 4 and 20 + 4; after the resize the child gets 200
  // - 4 and 50 - 4.
  EXPECT_EQ(frame->width(), 104);
  EXPECT_EQ(frame->height(), 24);
  EXPECT_EQ(child->x(), 2);
  EXPECT_EQ(child->y(), 2);
  frame->resize(200, 50);
  EXPECT_EQ(child->width(), 196);
  EXPECT_EQ(child->height(), 46);
}

TEST_F(Frames, EdgePensFollowTheStyleAndTheColourScheme) {
  FrameBox* frame = new FrameBox(top_, "frame", 0);
  new Pane(frame, "child", 100, 20);
  frame->manage();
  const COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  struct Case {
    void (FrameBox::*style)();
    COLORREF outerTopLeft, innerTopLeft, outerBottomRight;
  };
  wintest::setSysColor(COLOR_BTNFACE, GetSysColor(COLOR_WINDOW));
  for (const Case& c : {Case{&FrameBox::setEtchedIn, dark, light, light}, Case{&FrameBox::setEtchedOut, light, dark, dark},
                        Case{&FrameBox::setShadowIn, dark, dark, light}, Case{&FrameBox::setShadowOut, light, light, dark}}) {
    (frame->*c.style)();
    frame->redraw(1);
    // UpdateWindow paints at once, so the pixels read next show the style just set.
    UpdateWindow(frame->getHWnd());
    EXPECT_EQ(wintest::pixel(frame->getHWnd(), 0, 10), c.outerTopLeft);
    EXPECT_EQ(wintest::pixel(frame->getHWnd(), 1, 10), c.innerTopLeft);
    // Column 103 is the last of a frame 104 wide, and row 10 stays clear of the corners.
    EXPECT_EQ(wintest::pixel(frame->getHWnd(), 103, 10), c.outerBottomRight);
  }
  // With a face colour unlike the window colour, the same etched style gives a single outline in
  // the text colour.
  wintest::setSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  frame->setEtchedOut();
  frame->redraw(1);
  UpdateWindow(frame->getHWnd());
  EXPECT_EQ(wintest::pixel(frame->getHWnd(), 0, 10), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(wintest::pixel(frame->getHWnd(), 103, 10), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_NE(wintest::pixel(frame->getHWnd(), 1, 10), GetSysColor(COLOR_WINDOWTEXT)) << "one rectangle only";
}

TEST_F(Frames, IconFilesOfTheFixedLayoutAndNothingShorter) {
  // One byte short of the full 766 is already refused.
  EXPECT_EQ(loadIconFile(getInstance(), iconFile(RGB(200, 0, 0), 765).c_str()), nullptr);
  EXPECT_EQ(loadIconFile(getInstance(), "/nonexistent/icon.ico"), nullptr);
  CppPixmap* pixmap = new CppPixmap(top_, "pixmap", 0);
  pixmap->resize(64, 48);
  pixmap->manage();
  pixmap->setPixmap(String(iconFile(RGB(200, 0, 0)).c_str()));
  ASSERT_NE(pixmap->icon(), nullptr);
  UpdateWindow(pixmap->getHWnd());
  // The icon is centred: (64 - 32) / 2 = 16 and (48 - 32) / 2 = 8, so it covers 16 to 47 across
  // and 8 to 39 down. The last two probes lie just outside.
  EXPECT_EQ(wintest::pixel(pixmap->getHWnd(), 16, 8), RGB(200, 0, 0));
  EXPECT_EQ(wintest::pixel(pixmap->getHWnd(), 47, 39), RGB(200, 0, 0));
  EXPECT_EQ(wintest::pixel(pixmap->getHWnd(), 15, 8), RGB(255, 255, 255));
  EXPECT_EQ(wintest::pixel(pixmap->getHWnd(), 48, 40), RGB(255, 255, 255));
}

TEST_F(Frames, PixmapPrefersTheProgramsResource) {
  CppPixmap* pixmap = new CppPixmap(top_, "pixmap", 0);
  pixmap->setPixmap(String("/nowhere/editor.ico"));
  EXPECT_NE(pixmap->icon(), nullptr);
  EXPECT_STREQ(pixmap->iconFile().chars(), "/nowhere/editor.ico");
  // An unmatched name must also clear the icon left by the previous call.
  pixmap->setPixmap(String("/nowhere/unknown.ico"));
  EXPECT_EQ(pixmap->icon(), nullptr);
}

}  // namespace
}  // namespace kt
