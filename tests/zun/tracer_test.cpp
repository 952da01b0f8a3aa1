// The function tracer: options, the list file, and the Begin and End lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "zun/library.h"
#include "zun/tracer.h"

namespace {

// Starts the tracer in a fresh directory with the given options and list file, capturing its
// lines; stops it again afterwards.
class TracerRun {
 public:
  // plant, when given, puts something else under the list file's name.
  TracerRun(std::vector<std::string> options, const char* listFile, bool capture = true,
            const std::function<void()>& plant = nullptr) {
    if (listFile) TempDir::write("qortrace", listFile);
    if (plant) plant();
    texts_.push_back("prog");
    for (auto& o : options) texts_.push_back(o);
    for (auto& t : texts_) pointers_.push_back(&t[0]);
    savedCount_ = argCount();
    savedValues_ = argValues();
    setArguments(static_cast<int>(pointers_.size()), pointers_.data());
    traceStart();
    if (capture) setTraceStream(&lines_);
  }
  ~TracerRun() {
    traceStop();
    deleteTraceList();
    setArguments(savedCount_, savedValues_);
  }
  std::string lines() const { return lines_.str(); }
  int remainingArguments() const { return argCount(); }

 private:
  TempDir dir_;
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  int savedCount_;
  char** savedValues_;
  std::ostringstream lines_;
};

TEST(Tracer, WithoutOptionsOrListEveryFunctionIsTraced) {
  TracerRun run({}, nullptr);
  {
    FunctionTracer outer("Outer::f");
    FunctionTracer inner("Inner::g");
    inner.message("hello");
  }
  EXPECT_EQ(run.lines(),
            "0 QorTRACE, Begin  Outer::f\n"
            "1 QorTRACE, Begin    Inner::g\n"
            "2 QorTRACE, hello\n"
            "1 QorTRACE, End      Inner::g\n"
            "0 QorTRACE, End    Outer::f\n");
  EXPECT_EQ(traceDepth(), 0);
}

TEST(Tracer, ListFileChoosesClassesAndPatterns) {
  const struct {
    const char* list;
    const char* name;
    bool traced;
  } rows[] = {
      {"Shown::*\n", "Shown::draw", true},
      {"Shown::*\n", "Other::draw", false},
      {"Shown::*   \n", "Shown::draw", true},
      {"Shown::*\n# allfunctions\n", "Shown::draw", false},
      {"Shown::*\n# allfunctions\n", "Other::draw", true},
      {"*::draw\n", "Any::draw", true},
      {"*::draw\n", "Any::paint", false},
      {"exact\n", "exact", true},
      {"# level 3\nexact\n", "exact", false},
  };
  for (const auto& row : rows) {
    TracerRun run({}, row.list);
    { FunctionTracer t(row.name); }
    EXPECT_EQ(!run.lines().empty(), row.traced) << row.list << row.name;
  }
}

TEST(Tracer, OptionsAreTakenInOrderAndRemoved) {
  {
    TracerRun run({"-traceLevel", "2", "-traceOn"}, nullptr);
    EXPECT_EQ(traceThreshold(), 2);
    EXPECT_EQ(run.remainingArguments(), 2);  // "-traceOn" stays for others
  }
  {
    TracerRun run({"-traceOff", "-dumpTrace"}, nullptr);
    { FunctionTracer t("f"); }
    EXPECT_EQ(run.lines(), "");
    EXPECT_EQ(run.remainingArguments(), 1);
  }
  {
    TracerRun run({"-traceOn"}, "ignored\n");
    EXPECT_EQ(traceThreshold(), -1);
    EXPECT_TRUE(traceAllFunctions());
  }
}

TEST(Tracer, DumpTraceWritesTheFunctionsMetBackSorted) {
  TracerRun run({"-dumpTrace"}, "# allfunctions\n");
  { FunctionTracer b("b::f"); }
  { FunctionTracer a("a::f"); }
  EXPECT_EQ(TempDir::read("qortrace"), "a::f\nb::f\n");
}

// Another user's pipe named like the list file, in a shared folder the program starts in, held
// the start before any window for ever (and the list's rewrite too): it is no list, and every
// function is traced.
TEST(TracerDeathTest, APipeUnderTheListFilesNameHoldsNothing) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-dumpTrace"}}) {
    EXPECT_EXIT(
        {
          // Ends a start that waits for a writer, the program's handler aside.
          signal(SIGALRM, SIG_DFL);
          alarm(10);
          TracerRun run(options, nullptr, true, [] {
            if (mkfifo("qortrace", 0666) != 0) _exit(2);
          });
          { FunctionTracer t("f"); }
          _exit(run.lines().empty() || !traceAllFunctions() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << options.size();
  }
}

// A list holds some function names: a sparse gigabyte under its name, in the folder the program
// starts in, took the program's memory and its start. It is refused with a line, as no list.
TEST(Tracer, AListFileLargerThanAnyListIsRefusedUnread) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  testing::internal::CaptureStderr();
  TracerRun run({}, nullptr, true, [] {
    const int planted = open("qortrace", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (planted < 0 || ftruncate(planted, off_t{1} << 30) != 0) std::abort();
    close(planted);
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "qortrace is larger than any list of traced functions (more than 1048576 bytes): it is not read\n");
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 16L * 1024) << "kB more at the peak";
  EXPECT_TRUE(traceAllFunctions());
}

// The list's rewrite never follows a link planted under its name to a file of the user's.
TEST(Tracer, DumpTraceLeavesTheFileALinkUnderTheListsNameLeadsTo) {
  TracerRun run({"-dumpTrace"}, nullptr, true, [] {
    TempDir::write("precious", "# allfunctions\n");
    if (symlink("precious", "qortrace") != 0) std::abort();
  });
  { FunctionTracer t("b::f"); }
  EXPECT_EQ(TempDir::read("precious"), "# allfunctions\n");
}

TEST(Tracer, TraceFileReceivesTheLines) {
  TempDir outer;
  const std::string file = outer.path() + "/trace.out";
  {
    TracerRun run({"-traceFile", file}, nullptr, false);
    EXPECT_EQ(run.remainingArguments(), 1);
    FunctionTracer t("toFile");
  }
  EXPECT_EQ(TempDir::read(file), "0 QorTRACE, Begin  toFile\n0 QorTRACE, End    toFile\n");
}

}  // namespace
