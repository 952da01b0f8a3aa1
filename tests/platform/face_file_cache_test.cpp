// The list of face files kept between runs: used only while the files stand as found, read and
// stored safely where the user's cache folder holds something else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/face_file_cache.h"
#include "platform/gdi/font_engine.h"
#include "platform/win32.h"

namespace {

using platform::FaceFile;
using platform::FaceFileCache;

class FaceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/face_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_EQ(mkdir((dir + "/fonts").c_str(), 0755), 0);
    face = dir + "/fonts/Face.ttf";
    put(face, "face");
    cachePath = dir + "/cache/qor/font-files";
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
  static void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string contents(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  // Sets a file's or folder's change time, so that a change is seen whatever the clock's grain.
  static void touchAt(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  FaceFileCache stored() {
    FaceFileCache cache;
    EXPECT_TRUE(cache.keep("Sans", 80, false, {face, 2}));
    EXPECT_TRUE(cache.write(cachePath));
    return FaceFileCache::read(cachePath);
  }
  std::string dir, face, cachePath;
};

TEST_F(FaceFiles, AFaceStoredByOneRunIsFoundByTheNextInItsOwnStyleOnly) {
  const FaceFileCache next = stored();
  const auto found = next.find("Sans", 80, false);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->path, face);
  EXPECT_EQ(found->index, 2);
  EXPECT_FALSE(next.find("Sans", 200, false));
  EXPECT_FALSE(next.find("Sans", 80, true));
  EXPECT_FALSE(next.find("Serif", 80, false));
  // The folders made for it are the user's alone.
  struct stat info {};
  ASSERT_EQ(stat((dir + "/cache/qor").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(cachePath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FaceFiles, TheStoredTextDoesNotDependOnTheOrderFacesWereFound) {
  const std::string other = dir + "/fonts/Other.ttf";
  put(other, "other");
  FaceFileCache one, two;
  ASSERT_TRUE(one.keep("Sans", 80, false, {face, 0}));
  ASSERT_TRUE(one.keep("Mono", 200, true, {other, 0}));
  ASSERT_TRUE(two.keep("Mono", 200, true, {other, 0}));
  ASSERT_TRUE(two.keep("Sans", 80, false, {face, 0}));
  EXPECT_EQ(one.text(), two.text());
  EXPECT_EQ(FaceFileCache::parse(one.text()).text(), one.text());
}

TEST_F(FaceFiles, AFaceFileChangedRemovedOrJoinedByAnotherFaceIsAskedForAgain) {
  struct Case {
    const char* what;
    void (*change)(const std::string& face);
  };
  const Case cases[] = {
      {"rewritten", [](const std::string& f) { put(f, "a longer face"); }},
      {"replaced", [](const std::string& f) { ASSERT_EQ(rename((f + ".new").c_str(), f.c_str()), 0); }},
      {"removed", [](const std::string& f) { ASSERT_EQ(unlink(f.c_str()), 0); }},
      {"joined", [](const std::string& f) { put(f.substr(0, f.rfind('/')) + "/Face-Light.ttf", "light"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change alone differs from the stored face: the same times before and after, but for
    // the folder of the face that another joined.
    const bool joined = std::string(c.what) == "joined";
    put(face, "face");
    put(face + ".new", "face");
    touchAt(face, 500);
    touchAt(face + ".new", 500);
    touchAt(dir + "/fonts", 1000);
    const FaceFileCache next = stored();
    ASSERT_TRUE(next.find("Sans", 80, false));
    c.change(face);
    if (access(face.c_str(), F_OK) == 0 && !joined && std::string(c.what) != "rewritten") touchAt(face, 500);
    touchAt(dir + "/fonts", joined ? 2000 : 1000);
    EXPECT_FALSE(next.find("Sans", 80, false));
    unlink((dir + "/fonts/Face-Light.ttf").c_str());
    unlink((face + ".new").c_str());
  }
}

TEST_F(FaceFiles, AStoredTextThatIsNotAWholeListHoldsNothing) {
  const std::string entry = "Sans\t80\t0\t0\t1\t4\t0\t0\t" + face + "\n";
  const std::string header = "qor font files 1\n";
  const std::string cases[] = {
      "",
      "qor font files 2\n" + entry,
      header + entry.substr(0, entry.size() - 1),  // cut off before its newline
      header + "Sans\t80\t0\t0\t1\t4\t0\t" + face + "\n",  // a field short
      header + "Sans\t80\t0\t0\t1\t4\t0\t0\tfonts/Face.ttf\n",  // a relative path
      header + "Sans\t1001\t0\t0\t1\t4\t0\t0\t" + face + "\n",
      header + "Sans\t80\t2\t0\t1\t4\t0\t0\t" + face + "\n",
      header + "Sans\t80\t0\t-1\t1\t4\t0\t0\t" + face + "\n",
      header + "Sans\t80\t0\t0\t1\t4x\t0\t0\t" + face + "\n",
      header + "Sans\t80\t0\t0\t1\t99999999999999999999\t0\t0\t" + face + "\n",
      header + "\t80\t0\t0\t1\t4\t0\t0\t" + face + "\n",
      header + entry + entry,  // a style twice
      header + "Sans\t200\t0\t0\t1\t4\t0\t0\t" + face + "\n" + entry,  // out of order
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FaceFileCache::parse(text).text(), header);
  }
  std::string many = header;
  for (int weight = 0; weight <= 256; ++weight) many += "Sans\t" + std::to_string(weight) + "\t0\t0\t1\t4\t0\t0\t" + face + "\n";
  EXPECT_EQ(FaceFileCache::parse(many).text(), header);
}

TEST_F(FaceFiles, WhatIsPlantedUnderTheCachesNameIsNeitherFollowedNorWaitedOn) {
  stored();
  const std::string header = "qor font files 1\n";
  const std::string victim = dir + "/victim";
  put(victim, contents(cachePath));
  // A link: not read through, and replaced by a store, the file it names unchanged.
  ASSERT_EQ(unlink(cachePath.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), cachePath.c_str()), 0);
  EXPECT_EQ(FaceFileCache::read(cachePath).text(), header);
  FaceFileCache cache;
  ASSERT_TRUE(cache.keep("Mono", 80, false, {face, 0}));
  ASSERT_TRUE(cache.write(cachePath));
  struct stat info {};
  ASSERT_EQ(lstat(cachePath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_NE(contents(victim).find("Sans"), std::string::npos);
  // A FIFO: read at once as nothing (a writer never comes).
  ASSERT_EQ(unlink(cachePath.c_str()), 0);
  ASSERT_EQ(mkfifo(cachePath.c_str(), 0600), 0);
  EXPECT_EQ(FaceFileCache::read(cachePath).text(), header);
  ASSERT_EQ(unlink(cachePath.c_str()), 0);
  // A file others may write, and one too large to be ours, hold nothing.
  put(cachePath, contents(victim));
  ASSERT_EQ(chmod(cachePath.c_str(), 0666), 0);
  EXPECT_EQ(FaceFileCache::read(cachePath).text(), header);
  ASSERT_EQ(chmod(cachePath.c_str(), 0600), 0);
  EXPECT_TRUE(FaceFileCache::read(cachePath).find("Sans", 80, false));
  put(cachePath, contents(victim) + std::string(64 * 1024, '\n'));
  EXPECT_EQ(FaceFileCache::read(cachePath).text(), header);
}

TEST_F(FaceFiles, AStoreThatCannotBeMadeLeavesTheOldListAndSaysSo) {
  stored();
  const std::string before = contents(cachePath);
  FaceFileCache cache;
  ASSERT_TRUE(cache.keep("Mono", 80, false, {face, 0}));
  // A file standing where the cache folder's parent should be.
  put(dir + "/blocked", "");
  EXPECT_FALSE(cache.write(dir + "/blocked/qor/font-files"));
  EXPECT_FALSE(cache.keep("Tab\tbed", 80, false, {face, 0}));
  EXPECT_FALSE(cache.keep("Sans", 80, false, {dir + "/fonts/missing.ttf", 0}));
  EXPECT_FALSE(cache.keep("Sans", 80, false, {dir + "/fonts", 0}));
  EXPECT_EQ(contents(cachePath), before);
}

TEST(FaceFileCachePath, AnotherFontconfigConfigurationKeepsNoList) {
  const char* saved = std::getenv("FONTCONFIG_FILE");
  const std::string was = saved ? saved : "";
  setenv("FONTCONFIG_FILE", "/etc/fonts/other.conf", 1);
  EXPECT_EQ(FaceFileCache::defaultPath(), "");
  if (saved)
    setenv("FONTCONFIG_FILE", was.c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");
}

// The engine stores where it found the faces asked for, for the next run (the test runner gives
// each test binary a cache folder of its own).
TEST(FaceFileCachePath, TheFontEngineKeepsWhereItFoundAFace) {
  const std::string path = FaceFileCache::defaultPath();
  if (path.empty()) GTEST_SKIP() << "no cache folder in this environment";
  LOGFONTA font{};
  font.lfHeight = -13;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
  ASSERT_NE(platform::FontEngine::instance().instanceFor(font), nullptr);
  const auto found = FaceFileCache::read(path).find("Liberation Mono", 80, false);
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->path.find("LiberationMono"), std::string::npos);
}

}  // namespace
