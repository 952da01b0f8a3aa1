// Tool pictures: where they are looked for, and picture files read as outside input: one panel
// icon taken as it is, drawings wrapped, anything else refused for the built-in sketch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/dynicon.h"
#include "guiEdt/drawgui.h"
#include "kelvarin/drawline.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "tests/zun/another_user.h"
#include "tests/zun/swap_at_open.h"
#include "tests/zun/temp_dir.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace {

// Sets or clears the picture variables for one test and puts the old values back.
class PictureEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first)
        setenv(kNames[i], saved_[i].second.c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  // A readable file at dir/sub/name, its folders made.
  std::string place(const std::string& dir, const std::string& name, const std::string& contents = "x") {
    std::string path = dir_.path() + "/" + dir;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
      mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
    const std::string file = path + "/" + name;
    std::ofstream(file) << contents;
    return file;
  }
  void store(const std::string& name, const Object& ob) {
    std::ofstream out(dir_.path() + "/gui/" + name);
    storeObject(out, ob);
  }

  static constexpr const char* kNames[3] = {"HOME", "QOR_BITMAPS_PATH", "QOR_PATH"};
  std::vector<std::pair<bool, std::string>> saved_;
  TempDir dir_;
};

TEST_F(PictureEnvironment, LookupTriesHomeThenBitmapsThenTheInstallation) {
  const std::string home = dir_.path() + "/home", bitmaps = dir_.path() + "/bitmaps", qor = dir_.path() + "/qor";
  const std::string inHome = place("home/ICONS/gui", "line.tvx"), inBitmaps = place("bitmaps/gui", "line.tvx"),
                    inQor = place("qor/ICONS/gui", "line.tvx");
  place("qor/ICONS/gui", "arc.tvx");
  setenv("HOME", home.c_str(), 1);
  setenv("QOR_BITMAPS_PATH", bitmaps.c_str(), 1);
  setenv("QOR_PATH", qor.c_str(), 1);
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/line.tvx")).chars()), inHome);
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/arc.tvx")).chars()), qor + "/ICONS/gui/arc.tvx");
  setenv("HOME", "", 1);
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/line.tvx")).chars()), inBitmaps)
      << "an empty HOME is skipped";
  unsetenv("QOR_BITMAPS_PATH");
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/line.tvx")).chars()), inQor);
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/none.tvx")).chars()), "gui/none.tvx")
      << "else the name, in the current directory";
  mkdir((qor + "/ICONS/gui/dir.tvx").c_str(), 0755);
  EXPECT_EQ(std::string(DrawEdtGui::findPictureFile(String("gui/dir.tvx")).chars()), "gui/dir.tvx")
      << "a directory is no picture";
}

TEST_F(PictureEnvironment, OnePanelIconIsTakenAsItIsAndDrawingsAreWrapped) {
  place("gui", ".keep");
  OrderedCltn* one = new OrderedCltn();
  DynamicIcon* icon = new DynamicIcon(30, 40);
  icon->add(new DrawRect(0, 0, 20, 10));
  one->add(icon);
  store("rect.tvx", *one);
  one->destroyDeep();

  DynamicIcon* read = DrawEdtGui::loadPictureFile(String("rect.tvx"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->isMemberOf(class_DynamicIcon));
  EXPECT_EQ(read->size(), 1u);
  double x, y, w, h;
  read->getBoundingBox(x, y, w, h);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);
  EXPECT_NEAR(w, 1, 1e-6);
  EXPECT_NEAR(h, 1, 1e-6) << "a unit square";
  delete read;

  OrderedCltn loose;
  CompositeIcon* plain = new CompositeIcon(5, 5);
  plain->add(new DrawLine(0, 0, 10, 10));
  loose.add(plain);
  store("plain.tvx", loose);
  plain->deleteContents();
  loose.deleteContents();
  DynamicIcon* wrapped = DrawEdtGui::loadPictureFile(String("plain.tvx"));
  ASSERT_NE(wrapped, nullptr);
  ASSERT_EQ(wrapped->size(), 1u);
  EXPECT_TRUE(wrapped->atIndex(0)->isMemberOf(class_CompositeIcon)) << "a plain group goes into a new panel icon";
  delete wrapped;
}

TEST_F(PictureEnvironment, ADrawingListedTwiceIsOwnedOnce) {
  place("gui", ".keep");
  OrderedCltn twice;
  DrawRect rect(0, 0, 4, 2);
  twice.add(&rect);
  twice.add(&rect);
  store("twice.tvx", twice);
  DynamicIcon* read = DrawEdtGui::loadPictureFile(String("twice.tvx"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->size(), 2u);
  EXPECT_EQ(read->atIndex(0), read->atIndex(1));
  delete read;  // the sanitizer build would see a second deletion
}

TEST_F(PictureEnvironment, AnythingElseGivesNoPictureAndADamagedFileSaysWhy) {
  place("gui", ".keep");
  OrderedCltn mixed;
  mixed.add(new DrawRect(0, 0, 1, 1));
  mixed.add(new String("not a drawing"));
  store("mixed.tvx", mixed);
  mixed.deleteContents();
  DrawRect lone(0, 0, 1, 1);
  store("lone.tvx", lone);
  place("gui", "broken.tvx", "OrderedCltn{ 2 DrawRect{ 1 2");
  kt::ErrCapture err;
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("missing.tvx")), nullptr);
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("mixed.tvx")), nullptr);
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("lone.tvx")), nullptr) << "not a list";
  EXPECT_EQ(err.text(), "") << "a missing or unfit picture is no error";
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("broken.tvx")), nullptr);
  EXPECT_EQ(err.text().rfind("Read error on the file gui/broken.tvx\n", 0), 0u) << err.text();
}

// The start folder is the last place looked in: another user's pictures there, in a folder others
// write, replaced the editor's own. They are passed over with a line, and so is a picture larger
// than any tool's, which is not read.
TEST_F(PictureEnvironment, AnotherUsersOrAHugePictureInTheStartFolderIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 01777), 0);
  OrderedCltn one;
  DrawRect rect(0, 0, 4, 2);
  one.add(&rect);
  std::ostringstream picture;
  storeObject(picture, one);
  ASSERT_TRUE(anotheruser::runs([] { return mkdir("gui", 0755) == 0; }));
  ASSERT_TRUE(anotheruser::writes(dir_.path() + "/gui/line.tvx", picture.str()));
  const std::string huge = place("mine/gui", "huge.tvx", picture.str());
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);
  kt::ErrCapture err;
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("line.tvx")), nullptr);
  EXPECT_EQ(err.text(), "gui/line.tvx is passed over: it belongs to another user (nobody) in a folder that others may "
                        "write\n");
  setenv("QOR_BITMAPS_PATH", (dir_.path() + "/mine").c_str(), 1);
  place("mine/gui", "line.tvx", picture.str());
  DynamicIcon* own = DrawEdtGui::loadPictureFile(String("line.tvx"));
  EXPECT_NE(own, nullptr) << "a picture of the user's own is taken before the start folder";
  delete own;
  EXPECT_EQ(DrawEdtGui::loadPictureFile(String("huge.tvx")), nullptr);
  EXPECT_NE(err.text().find(dir_.path() + "/mine/gui/huge.tvx is larger than any tool picture (more than 1048576 "
                                          "bytes): it is not read\n"),
            std::string::npos)
      << err.text();
}

// A picture of n rectangles, in its stored form.
std::string rectangles(int n) {
  OrderedCltn drawings;
  for (int i = 0; i < n; ++i) drawings.add(new DrawRect(0, 0, 4, 2 + i));
  std::ostringstream text;
  storeObject(text, drawings);
  drawings.deleteContents();
  return text.str();
}

// In a group's folder that another account may write (2775, not sticky) the user's own picture
// passes any check by its name; that account exchanges it with a picture or a pipe of theirs as
// the editor opens it. Judged by its name before the open, their picture went onto the tool bar.
// What was opened is what is judged and read now: theirs is passed over with a line, and the next
// place's picture is the tool's.
TEST_F(PictureEnvironment, APictureSwappedAsItIsOpenedIsJudgedOnWhatWasOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  ASSERT_EQ(chmod(".", 0755), 0);
  const std::string mine = place("home/ICONS/gui", "line.tvx"), theirs = dir_.path() + "/home/ICONS/gui/theirs";
  ASSERT_EQ(chown((dir_.path() + "/home/ICONS/gui").c_str(), 0, anotheruser::kUid), 0);
  ASSERT_EQ(chmod((dir_.path() + "/home/ICONS/gui").c_str(), 02775), 0);
  place("qor/ICONS/gui", "line.tvx", rectangles(2));
  setenv("HOME", (dir_.path() + "/home").c_str(), 1);
  setenv("QOR_PATH", (dir_.path() + "/qor").c_str(), 1);
  const swapatopen::Theirs rows[] = {
      {"their picture", false,
       mine + " is passed over: it belongs to another user (nobody) in a folder that others may write\n"},
      {"their pipe", true, mine + " is passed over: it is a pipe, not a file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write(mine, rectangles(1));
    ASSERT_TRUE(swapatopen::plants(row, theirs, rectangles(3)));
    const std::string drawn = swapatopen::answers(mine, theirs, rectangles(3), [] {
      kt::ErrCapture err;
      DynamicIcon* picture = DrawEdtGui::loadPictureFile(String("line.tvx"));
      const std::string size = picture != nullptr ? std::to_string(picture->size()) : "none";
      delete picture;
      return size + " drawings\n" + err.text();
    });
    EXPECT_EQ(drawn, "2 drawings\n" + row.line);
    ASSERT_EQ(unlink(mine.c_str()), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
  // Unswapped, the user's own picture there is read as before.
  TempDir::write(mine, rectangles(1));
  kt::ErrCapture err;
  DynamicIcon* own = DrawEdtGui::loadPictureFile(String("line.tvx"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->size(), 1u);
  EXPECT_EQ(err.text(), "");
  delete own;
}

// A picture is drawn and measured as soon as the tool bar is built: an object of a class that
// cannot draw itself, loose or inside a group, gives no picture instead of failing there.
TEST_F(PictureEnvironment, AnObjectThatCannotBeShownGivesNoPicture) {
  place("gui", ".keep");
  for (const char* root : {"DrawIcon", "SimpleIcon"}) {
    SCOPED_TRACE(root);
    OrderedCltn loose;
    loose.add(findClass(root)->create());
    store("loose.tvx", loose);
    loose.deleteContents();
    OrderedCltn* inGroup = new OrderedCltn();
    DynamicIcon* group = new DynamicIcon(0, 0);
    group->add(new DrawRect(0, 0, 4, 2));
    group->add(static_cast<class DrawIcon*>(findClass(root)->create()));
    inGroup->add(group);
    store("grouped.tvx", *inGroup);
    inGroup->destroyDeep();
    kt::ErrCapture err;
    EXPECT_EQ(DrawEdtGui::loadPictureFile(String("loose.tvx")), nullptr);
    EXPECT_EQ(DrawEdtGui::loadPictureFile(String("grouped.tvx")), nullptr);
  }
}

}  // namespace
