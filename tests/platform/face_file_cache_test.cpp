// The list of face files kept between runs: used only while the files stand as found, read and
// stored safely where the user's cache folder holds something else.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
  static struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
  }
  // The names in a folder, each followed by a space.
  static std::string namesIn(const std::string& folder) {
    std::string names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return "(no folder)";
    while (const dirent* entry = readdir(listing))
      if (entry->d_name[0] != '.') names += std::string(entry->d_name) + " ";
    closedir(listing);
    return names;
  }
  // Puts a file's or folder's access and modification times back as they were.
  static void putTimesBack(const std::string& path, const struct stat& before) {
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  FaceFileCache stored() {
    FaceFileCache cache;
    EXPECT_TRUE(cache.keep("Sans", 80, false, {face, 2}));
    EXPECT_TRUE(cache.write(cachePath));
    return FaceFileCache::read(cachePath, 0);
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
  EXPECT_EQ(FaceFileCache::parse(one.text(), 0).text(), one.text());
}

// Each change keeps every time a program can set as it was: only the change time, which nobody
// sets, tells it.
TEST_F(FaceFiles, AFaceFileChangedRemovedOrJoinedByAnotherFaceIsAskedForAgain) {
  struct Case {
    const char* what;
    // The file or folder whose change time the change moves, empty for none.
    const char* watched;
    void (*change)(const std::string& face, const struct stat& before);
  };
  const Case cases[] = {
      {"rewritten in place, same size", "face",
       [](const std::string& f, const struct stat& before) {
         put(f, "FACE");
         putTimesBack(f, before);
       }},
      {"replaced by a copy", "",
       [](const std::string& f, const struct stat& before) {
         put(f + ".new", "face");
         putTimesBack(f + ".new", before);
         ASSERT_EQ(rename((f + ".new").c_str(), f.c_str()), 0);
       }},
      {"removed", "", [](const std::string& f, const struct stat&) { ASSERT_EQ(unlink(f.c_str()), 0); }},
      {"joined by another face", "folder",
       [](const std::string& f, const struct stat&) {
         const std::string folder = f.substr(0, f.rfind('/'));
         const struct stat folderBefore = statOf(folder);
         unlink((folder + "/Face-Light.ttf").c_str());
         put(folder + "/Face-Light.ttf", "light");
         putTimesBack(folder, folderBefore);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(face, "face");
    unlink((dir + "/fonts/Face-Light.ttf").c_str());
    const FaceFileCache next = stored();
    ASSERT_TRUE(next.find("Sans", 80, false));
    const std::string watched = std::string(c.watched) == "face" ? face : std::string(c.watched) == "folder" ? dir + "/fonts" : "";
    const timespec changedBefore = watched.empty() ? timespec{} : statOf(watched).st_ctim;
    const struct stat before = statOf(face);
    // The clock's grain may hide one change: it is made again until its change time moved.
    for (int round = 0;; ++round) {
      ASSERT_LT(round, 1000000);
      c.change(face, before);
      if (watched.empty()) break;
      const timespec now = statOf(watched).st_ctim;
      if (now.tv_sec != changedBefore.tv_sec || now.tv_nsec != changedBefore.tv_nsec) break;
    }
    EXPECT_FALSE(next.find("Sans", 80, false));
  }
}

TEST_F(FaceFiles, AStoredTextThatIsNotAWholeListHoldsNothing) {
  const std::string entry = "Sans\t80\t0\t0\t1\t4\t0\t0\t" + face + "\n";
  const std::string header = "qor font files 2\t0\n";
  const std::string cases[] = {
      "",
      "qor font files 1\n" + entry,
      "qor font files 2\n" + entry,
      "qor font files 2\t7\n" + entry,  // made under another configuration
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
    EXPECT_EQ(FaceFileCache::parse(text, 0).text(), header);
  }
  std::string many = header;
  for (int weight = 0; weight <= 256; ++weight) many += "Sans\t" + std::to_string(weight) + "\t0\t0\t1\t4\t0\t0\t" + face + "\n";
  EXPECT_EQ(FaceFileCache::parse(many, 0).text(), header);
}

TEST_F(FaceFiles, WhatIsPlantedUnderTheCachesNameIsNeitherFollowedNorWaitedOn) {
  stored();
  const std::string header = "qor font files 2\t0\n";
  const std::string victim = dir + "/victim";
  put(victim, contents(cachePath));
  // A link: not read through, and replaced by a store, the file it names unchanged.
  ASSERT_EQ(unlink(cachePath.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), cachePath.c_str()), 0);
  EXPECT_EQ(FaceFileCache::read(cachePath, 0).text(), header);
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
  EXPECT_EQ(FaceFileCache::read(cachePath, 0).text(), header);
  ASSERT_EQ(unlink(cachePath.c_str()), 0);
  // A file others may write, and one too large to be ours, hold nothing.
  put(cachePath, contents(victim));
  ASSERT_EQ(chmod(cachePath.c_str(), 0666), 0);
  EXPECT_EQ(FaceFileCache::read(cachePath, 0).text(), header);
  ASSERT_EQ(chmod(cachePath.c_str(), 0600), 0);
  EXPECT_TRUE(FaceFileCache::read(cachePath, 0).find("Sans", 80, false));
  put(cachePath, contents(victim) + std::string(64 * 1024, '\n'));
  EXPECT_EQ(FaceFileCache::read(cachePath, 0).text(), header);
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

// A user who maps a family elsewhere, in any of the ways fontconfig reads, is answered anew; the
// stamp stays while nothing changed, so that an unchanged start keeps its list.
TEST_F(FaceFiles, AChangedFontconfigConfigurationKeepsNoOldList) {
  const std::string config = dir + "/config";
  ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((config + "/conf.d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((config + "/system").c_str(), 0755), 0);
  const std::vector<std::string> paths = {config + "/fonts.conf", config + "/conf.d"};
  const std::vector<std::string> alone = {config + "/system"};
  struct Case {
    const char* what;
    void (*change)(const std::string& config);
  };
  const Case cases[] = {
      {"the user's file made", [](const std::string& c) { put(c + "/fonts.conf", "<fontconfig/>"); }},
      {"the user's file rewritten in place, times put back",
       [](const std::string& c) {
         const struct stat before = statOf(c + "/fonts.conf");
         put(c + "/fonts.conf", "<FONTCONFIG/>");
         putTimesBack(c + "/fonts.conf", before);
       }},
      {"a file added to a folder", [](const std::string& c) { put(c + "/conf.d/50-mine.conf", "<fontconfig/>"); }},
      {"a folder's file rewritten in place, times put back",
       [](const std::string& c) {
         const struct stat before = statOf(c + "/conf.d/50-mine.conf");
         put(c + "/conf.d/50-mine.conf", "<FONTCONFIG/>");
         putTimesBack(c + "/conf.d/50-mine.conf", before);
       }},
      {"a folder's file removed", [](const std::string& c) { ASSERT_EQ(unlink((c + "/conf.d/50-mine.conf").c_str()), 0); }},
      {"a file added to a folder that counts alone",
       [](const std::string& c) {
         unlink((c + "/system/10-packaged.conf").c_str());
         put(c + "/system/10-packaged.conf", "<fontconfig/>");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned long long before = FaceFileCache::configurationStamp(paths, alone);
    EXPECT_EQ(FaceFileCache::configurationStamp(paths, alone), before);
    FaceFileCache cache(before);
    ASSERT_TRUE(cache.keep("Sans", 80, false, {face, 0}));
    ASSERT_TRUE(cache.write(cachePath));
    // The clock's grain may hide one change: it is made again until the stamp moved.
    unsigned long long after = before;
    for (int round = 0; after == before; ++round) {
      ASSERT_LT(round, 1000000);
      c.change(config);
      after = FaceFileCache::configurationStamp(paths, alone);
    }
    EXPECT_TRUE(FaceFileCache::read(cachePath, before).find("Sans", 80, false));
    EXPECT_FALSE(FaceFileCache::read(cachePath, after).find("Sans", 80, false));
  }
}

// The cache folder in a folder everybody writes to: what another user leaves at its name, or a
// folder where another user may swap it, is never used, and nothing is written where they chose.
TEST_F(FaceFiles, ACacheFolderAnotherUserCanChooseIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "plays another user";
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string shared = dir + "/shared";
  const std::string chosen = dir + "/chosen";
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
  FaceFileCache kept;
  ASSERT_TRUE(kept.keep("Sans", 80, false, {face, 0}));
  // A list of the user's own already at the chosen place, which a read through the link would take.
  ASSERT_TRUE(kept.write(chosen + "/font-files"));
  const std::string before = contents(chosen + "/font-files");
  struct Case {
    const char* what;
    const char* planted;  // what the other user makes at shared/qor
  };
  const Case cases[] = {{"a link to a folder of the user's", "link"}, {"a folder of their own", "folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string planted = c.planted;
    const pid_t other = fork();
    if (other == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      if (planted == "link" ? symlink(chosen.c_str(), (shared + "/qor").c_str()) != 0
                            : mkdir((shared + "/qor").c_str(), 0777) != 0 || chmod((shared + "/qor").c_str(), 0777) != 0)
        _exit(3);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(FaceFileCache::read(shared + "/qor/font-files", 0).find("Sans", 80, false));
    EXPECT_FALSE(kept.write(shared + "/qor/font-files"));
    EXPECT_EQ(contents(chosen + "/font-files"), before);
    EXPECT_EQ(namesIn(chosen), "font-files ");
    if (planted == "folder") {
      EXPECT_EQ(namesIn(shared + "/qor"), "");
    }
    ASSERT_EQ(std::system(("rm -rf '" + shared + "/qor'").c_str()), 0);
  }
  // The user's own folder is used in a sticky folder, where nobody else can move it, but not in a
  // folder others may write without the sticky bit, nor when others may write the folder itself.
  EXPECT_TRUE(kept.write(shared + "/qor/font-files"));
  EXPECT_TRUE(FaceFileCache::read(shared + "/qor/font-files", 0).find("Sans", 80, false));
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  EXPECT_FALSE(FaceFileCache::read(shared + "/qor/font-files", 0).find("Sans", 80, false));
  EXPECT_FALSE(kept.write(shared + "/qor/font-files"));
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod((shared + "/qor").c_str(), 0770), 0);
  EXPECT_FALSE(FaceFileCache::read(shared + "/qor/font-files", 0).find("Sans", 80, false));
  EXPECT_FALSE(kept.write(shared + "/qor/font-files"));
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
  const auto found = FaceFileCache::read(path, FaceFileCache::configurationStamp()).find("Liberation Mono", 80, false);
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->path.find("LiberationMono"), std::string::npos);
}

// A kept face that FreeType cannot open, its stamp unchanged: the run still shows text, found
// by fontconfig, and keeps that for the next run. Run in a fresh process, whose engine has not
// yet read its list.
TEST_F(FaceFiles, AKeptFaceFreeTypeCannotOpenIsLookedUpAgain) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string was = saved ? saved : "";
  setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  EXPECT_EXIT(
      {
        FaceFileCache broken(FaceFileCache::configurationStamp());
        if (!broken.keep("DejaVu Sans", 80, false, {face, 0}) || !broken.write(FaceFileCache::defaultPath())) _exit(2);
        LOGFONTA font{};
        font.lfHeight = -13;
        if (platform::FontEngine::instance().instanceFor(font) == nullptr) _exit(3);
        const auto found = FaceFileCache::read(FaceFileCache::defaultPath(), FaceFileCache::configurationStamp())
                               .find("DejaVu Sans", 80, false);
        _exit(found && found->path != face ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
  if (saved)
    setenv("XDG_CACHE_HOME", was.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
