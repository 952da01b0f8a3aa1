// Language tables: loading files, complaints about bad lines, lookup of the file, translation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "another_user.h"
#include "raised.h"
#include "swap_at_open.h"
#include "temp_dir.h"
#include "zun/fileutil.h"
#include "zun/language.h"

namespace {

// Each test starts from a known current language and environment.
class LanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QOR_LANG");
    unsetenv("QOR_LANG_PATH");
    unsetenv("QOR_PATH");
  }
  void TearDown() override { setLanguage(Symbol("english"), String("")); }
};

TEST_F(LanguageTest, TheSampleFileGivesItsPairsAndItsComplaints) {
  TempDir dir;
  TempDir::write("italian.lng", " # note\n\nOpen | Apri\r\nOpen|Aperto\n|x\nSave\n\\#x|y\na|b|c\n");
  testing::internal::CaptureStderr();
  setLanguage(Symbol("italian"), String(""));
  const std::string complaints = testing::internal::GetCapturedStderr();
  EXPECT_EQ(complaints,
            "Key of file italian.lng at line 4 already present in language #italian#\n"
            "Invalid empty key in file italian.lng at line 5\n"
            "Invalid empty value in file italian.lng at line 6\n");
  EXPECT_STREQ(translate(String("Open")).chars(), "Apri");
  EXPECT_STREQ(translate(String("#x")).chars(), "y");
  EXPECT_STREQ(translate(String("a")).chars(), "b|c");
  EXPECT_STREQ(translate(String("Close")).chars(), "Close");
  EXPECT_STREQ(translateWords(String("  Open   Save\t")).chars(), "Apri Save");
}

TEST_F(LanguageTest, NoFileMeansEveryTextTranslatesToItself) {
  TempDir dir;
  setLanguage(Symbol("english"), String(""));
  EXPECT_STREQ(translate(String("anything")).chars(), "anything");
  EXPECT_STREQ(languageName(false)->chars(), "english");
}

TEST_F(LanguageTest, TheEnvironmentChoosesTheLanguageAndWhereItsFileIs) {
  TempDir dir;
  TempDir::write("italian.lng", "Yes|Si\n");
  setenv("QOR_LANG", "ITALIAN", 1);
  EXPECT_STREQ(environmentLanguage(true).chars(), "italian");
  EXPECT_STREQ(languageFileName(Symbol("ITALIAN")).chars(), "italian.lng");
  setenv("QOR_LANG_PATH", "/nonexistent", 1);
  EXPECT_STREQ(findLanguageFile(String("italian"), true).chars(), "italian.lng");

  makeDirectory("inst");
  makeDirectory("inst/bin");
  TempDir::write("inst/bin/panel_italian.lng", "File|Archivio\n");
  setenv("QOR_PATH", (dir.path() + "/inst").c_str(), 1);
  EXPECT_EQ(std::string(findLanguageFile(String("panel_italian.lng"), false).chars()),
            dir.path() + "/inst/bin/panel_italian.lng");

  Language chosen(Symbol(environmentLanguage(true)), String(""));
  EXPECT_STREQ(chosen.translate(String("Yes")).chars(), "Si");
  EXPECT_STREQ(chosen.file().chars(), "italian.lng");
  setLanguage(Symbol("italian"), String(""));
  addFoundLanguageFile(String("panel_italian.lng"));
  EXPECT_STREQ(translate(String("File")).chars(), "Archivio");
}

// A table's name in the folder the program starts in may be another user's FIFO or directory: it is no
// table, and the search goes on, with a line, without opening it (a FIFO's open waits for a writer).
TEST_F(LanguageTest, APipeOrAFolderUnderATablesNameIsNoTable) {
  TempDir dir;
  ASSERT_EQ(mkfifo("panel_italian.lng", 0666), 0);
  makeDirectory("panel_german.lng");
  testing::internal::CaptureStderr();
  EXPECT_STREQ(findLanguageFile(String("panel_italian.lng"), false).chars(), "");
  EXPECT_STREQ(findLanguageFile(String("panel_german.lng"), false).chars(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "panel_italian.lng is passed over: it is a pipe, not a file\n"
            "panel_german.lng is passed over: it is a folder, not a file\n");
}

// In a group's folder that another account may write (2775, not sticky) the user's own table
// passes any check by its name; that account exchanges it with a table or a pipe of theirs as the
// program opens it. Judged by its name before the open, their words became the program's. What
// was opened is what is judged and read now: theirs is passed over at once with a line.
TEST_F(LanguageTest, ATableSwappedAsItIsOpenedIsJudgedOnWhatWasOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  ASSERT_EQ(chown(".", 0, anotheruser::kUid), 0);
  ASSERT_EQ(chmod(".", 02775), 0);
  const std::string theirs = dir.path() + "/theirs";
  const swapatopen::Theirs rows[] = {
      {"their table", false,
       "swapped.lng is passed over: it belongs to another user (nobody) in a folder that others may write\n"},
      {"their pipe", true, "swapped.lng is passed over: it is a pipe, not a file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    TempDir::write("swapped.lng", "Link|Collegamento\n");
    ASSERT_TRUE(swapatopen::plants(row, theirs, "Link|PLANTED\n"));
    const std::string read = swapatopen::answers(dir.path() + "/swapped.lng", theirs, "Link|PLANTED\n", [] {
      testing::internal::CaptureStderr();
      const Language table(Symbol("swapped"), String(""));
      const std::string lines = testing::internal::GetCapturedStderr();
      return std::string(table.translate(String("Link")).chars()) + "\n" + lines;
    });
    EXPECT_EQ(read, "Link\n" + row.line);
    ASSERT_EQ(unlink("swapped.lng"), 0);
    ASSERT_EQ(unlink(theirs.c_str()), 0);
  }
}

// A table holds kilobytes: a sparse gigabyte under the table's name, in the folder the program
// starts in, took the program's memory and held its first window back. It is refused with a line,
// and the texts stay as they are.
TEST_F(LanguageTest, ATableLargerThanAnyTableIsRefusedUnread) {
  TempDir dir;
  for (const char* name : {"english.lng", "panel_english.lng"}) {
    const int planted = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(ftruncate(planted, off_t{1} << 30), 0);
    close(planted);
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  testing::internal::CaptureStderr();
  setLanguage(Symbol("english"), String(""));
  addFoundLanguageFile(String("panel_english.lng"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "english.lng is larger than any language table (more than 1048576 bytes): it is not read\n"
            "panel_english.lng is larger than any language table (more than 1048576 bytes): it is not read\n");
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 16L * 1024) << "kB more at the peak";
  EXPECT_STREQ(translate(String("Open")).chars(), "Open");
}

// A table in a start folder that others write may have been put there by any of them: another
// user's english.lng once gave the program a window titled "Modify Parameters of PLANTED". Their
// tables are passed over with a line each; the user's own beside them is taken.
TEST_F(LanguageTest, AnotherUsersTablesInASharedStartFolderArePassedOverWithALine) {
  if (geteuid() != 0) GTEST_SKIP() << "makes files of another user's";
  TempDir dir;
  ASSERT_EQ(chmod(".", 01777), 0);
  for (const char* name : {"english.lng", "panel_english.lng"})
    ASSERT_TRUE(anotheruser::writes(dir.path() + "/" + name, "Link|Modify Parameters of PLANTED\n")) << name;
  TempDir::write("italian.lng", "Link|Collegamento\n");
  testing::internal::CaptureStderr();
  setLanguage(Symbol("english"), String(""));
  addFoundLanguageFile(String("panel_english.lng"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "english.lng is passed over: it belongs to another user (nobody) in a folder that others may write\n"
            "panel_english.lng is passed over: it belongs to another user (nobody) in a folder that others may "
            "write\n");
  EXPECT_STREQ(translate(String("Link")).chars(), "Link");
  setLanguage(Symbol("italian"), String(""));
  EXPECT_STREQ(translate(String("Link")).chars(), "Collegamento");
}

TEST_F(LanguageTest, AddingPairsAndRefusals) {
  setLanguage(Symbol("english"), String(""));
  addTranslation(String("k"), String("v"));
  testing::internal::CaptureStderr();
  addTranslation(String("k"), String("w"));
  addTranslation(String(""), String("w"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Key already present k\nInvalid empty key\n");
  EXPECT_STREQ(translate(String("k")).chars(), "v");
  EXPECT_EQ(raisedBy([] { initLanguage(); }).message.substr(0, 50), "[ASSERTFLD] Assertion failed \"currentLanguage == 0");
  Language unstorable(Symbol("english"), String(""));
  EXPECT_EQ(raisedBy([&] {
              std::ostringstream out;
              unstorable.storeText(out);
            }).code,
            ILLEGALMETHOD);
}

}  // namespace
