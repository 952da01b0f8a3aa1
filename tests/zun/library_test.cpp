// Library start-up and exit: options taken from the kept arguments, the order of the start and
// exit steps seen through the hooks, "-deleteGlobals", the exit and abort wrappers.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "raised.h"
#include "zun/library.h"
#include "zun/str.h"
#include "zun_test_start.h"

namespace {

// Runs with a private argument vector and gives the library back the one the test main kept.
class KeptArguments {
 public:
  // The count and values in force are saved before setArguments() replaces them. Pointers are
  // taken in a second loop, once storage_ has its final size, because a growing vector moves its
  // strings and a short string may keep its characters inside itself.
  explicit KeptArguments(const std::vector<const char*>& args) : count_(argCount()), values_(argValues()) {
    for (const char* a : args) storage_.push_back(a);
    for (std::string& s : storage_) pointers_.push_back(&s[0]);
    setArguments(static_cast<int>(pointers_.size()), pointers_.data());
  }
  // Restoring here also covers a test that leaves early, and it happens before the strings behind
  // the private vector are destroyed.
  ~KeptArguments() { setArguments(count_, values_); }
  std::vector<std::string> remaining() const { return {argValues(), argValues() + argCount()}; }

 private:
  int count_;
  char** values_;
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// Each row runs its steps against one argument vector and one value, so a step sees what the
// earlier ones removed or stored. With "-env A -env B" the first call takes A, the second B, and
// the third finds nothing and leaves B in place. An option found as the last argument, with no
// value after it, still counts as found, is removed and empties the value.
TEST(LibraryOptions, GetOptionAndHasOption) {
  struct Step {
    bool withValue;
    const char* option;
    int found;
    const char* valueAfter;
  };
  const struct {
    const char* what;
    std::vector<const char*> args;
    std::vector<Step> steps;
    std::vector<std::string> remaining;
  } rows[] = {
      {"value missing at the end", {"prog", "-traceLevel"}, {{true, "-traceLevel", 1, ""}}, {"prog"}},
      {"repeated option",
       {"prog", "-env", "A", "-env", "B"},
       {{true, "-env", 1, "A"}, {true, "-env", 1, "B"}, {true, "-env", 0, "B"}},
       {"prog"}},
      {"flag after a file name", {"prog", "file", "-gui"}, {{false, "-gui", 1, "before"}}, {"prog", "file"}},
      {"index 0 never matched", {"-gui", "x"}, {{false, "-gui", 0, "before"}}, {"-gui", "x"}},
      {"a value may begin with a dash", {"prog", "-x", "-y", "z"}, {{true, "-x", 1, "-y"}}, {"prog", "z"}},
      {"exact match only", {"prog", "-guix", "-GUI"}, {{false, "-gui", 0, "before"}}, {"prog", "-guix", "-GUI"}},
      {"null option", {"prog", "-a"}, {{false, nullptr, 0, "before"}, {true, nullptr, 0, "before"}}, {"prog", "-a"}},
  };
  for (const auto& row : rows) {
    KeptArguments kept(row.args);
    // The starting text shows whether a call wrote to the value: it must survive hasOption() and a
    // getOption() that finds nothing.
    String value("before");
    for (const Step& step : row.steps) {
      const int found = step.withValue ? getOption(step.option, value) : hasOption(step.option);
      EXPECT_EQ(found, step.found) << row.what;
      EXPECT_EQ(value, step.valueAfter) << row.what;
    }
    EXPECT_EQ(kept.remaining(), row.remaining) << row.what;
  }
}

TEST(LibraryOptions, ArgumentIndexIsChecked) {
  KeptArguments kept({"prog", "one"});
  EXPECT_STREQ(argument(1), "one");
  const Raised beyond = raisedBy([] { argument(2); });
  // Finding the text at position 0 checks the prefix only, so the line number that follows in the
  // message may change freely.
  EXPECT_EQ(beyond.message.rfind("[ASSERTFLD] Assertion failed \"args < Argc\" in File zun/zunmisc: Line ", 0), 0u)
      << beyond.message;
  EXPECT_EQ(raisedBy([] { argument(-1); }).code, ASSERTFLD);
}

// The library is already running in this process, so the call answers -1. It must refuse before it
// handles options: "-deleteGlobals" is still in the caller's array and the kept count is
// unchanged.
TEST(Library, ASecondStartIsRefusedAndChangesNothing) {
  char program[] = "prog", option[] = "-deleteGlobals";
  char* args[] = {program, option};
  const int count = argCount();
  EXPECT_EQ(libraryStart(2, args, 0), -1);
  EXPECT_EQ(argCount(), count);
  EXPECT_STREQ(args[1], "-deleteGlobals");
}

TEST(Library, VersionAndSleepHook) {
  String version("old");
  EXPECT_EQ(versionString(version), formatToString("%d.%d.%d", majorVersion(), minorVersion(), patchVersion()));
  // A static can be used in the hook without a capture. It is set to zero separately because its
  // initialiser would run only once if the test were repeated in one process.
  static int slept;
  slept = 0;
  librarySleepHook = [](int ms) { slept += ms; };
  sleepMs(25);
  // The hook is global, so it is cleared before other tests can sleep through it.
  librarySleepHook = nullptr;
  EXPECT_EQ(slept, 25);
}

// The life cycle runs in a child process whose test main has not started the library.
std::string steps;

void record(const std::string& step) { steps += step + ";"; }

bool handlersInstalled() {
  // With a null new action, sigaction only reports the present handler and changes nothing.
  struct sigaction action;
  sigaction(SIGTERM, nullptr, &action);
  return action.sa_handler != SIG_DFL;
}

std::string state() {
  std::string args;
  for (int i = 0; i < argCount(); ++i) args += std::string(" ") + argValues()[i];
  // A negative last error code is shown as "none". Each argument brings its own leading space, so
  // an empty vector gives "args," with nothing between.
  return std::string("errors ") + (lastErrorCode() < 0 ? "none" : "filled") + ", args" + args + ", classes " +
         (classesStarted() ? "started" : "not started") + ", handlers " +
         (handlersInstalled() ? "installed" : "default");
}

struct LifeProbe : Object {
  QOR_CLASS_MEMBERS(LifeProbe)
};
// The initialiser records itself, which places the class start among the other steps: after the
// start hook, before libraryStart() returns.
QOR_DEFINE_CLASS(LifeProbe, Object, 1, QOR_NO_READERS, [](Class*) { record("class initialisers"); })

[[noreturn]] void runLifeCycle(bool deleteGlobals) {
  libraryStartHook = [] { record("start hook: " + state()); };
  libraryExitCodeHook = [](int code) { record("exit hook with code " + std::to_string(code)); };
  libraryExitHook = [] { record("exit hook"); };
  class_LifeProbe.setTerminator([](Class*) { record("class terminators"); });
  char program[] = "prog", option[] = "-deleteGlobals", file[] = "file";
  char* withOption[] = {program, option, file};
  char* withoutOption[] = {program, file};
  record("before: " + state());
  const int started = deleteGlobals ? libraryStart(3, withOption, 1) : libraryStart(2, withoutOption, 1);
  record("started " + std::to_string(started));
  record("again " + std::to_string(libraryStart(2, withoutOption, 1)));
  record("exit " + std::to_string(libraryExit(7)));
  // libraryExit() returns its code instead of ending the process, so the state after it can still
  // be recorded.
  record("after: " + state());
  record("exit again " + std::to_string(libraryExit(9)));
  // EXPECT_EXIT compares the child's standard error, so the collected steps reach the parent this
  // way.
  std::fprintf(stderr, "%s\n", steps.c_str());
  std::exit(0);
}

TEST(LibraryDeathTest, StartAndExitRunTheirStepsInOrderOnce) {
  // EXPECT_EXIT takes this text as a regular expression, so step names should avoid characters
  // special to one. The steps form one unbroken string, and an extra, missing or repeated step in
  // the middle breaks the match.
  const std::string started =
      "before: errors none, args, classes not started, handlers default;"
      "start hook: errors filled, args prog file, classes not started, handlers installed;"
      "class initialisers;started 0;again -1;"
      "class terminators;exit hook with code 7;exit hook;exit 7;";
  // The option decides whether the error table outlives the exit; the arguments stay kept in both
  // cases.
  const struct {
    bool deleteGlobals;
    const char* errorsAfterExit;
  } rows[] = {{true, "none"}, {false, "filled"}};
  for (const auto& row : rows) {
    const std::string expected = started + "after: errors " + row.errorsAfterExit +
                                 ", args prog file, classes not started, handlers default;exit again 9;";
    // This must be in scope while EXPECT_EXIT starts the child, so that the child's own call of
    // libraryStart() is the first one.
    const UnstartedChildren unstarted;
    EXPECT_EXIT(runLifeCycle(row.deleteGlobals), testing::ExitedWithCode(0), expected) << row.deleteGlobals;
  }
}

TEST(LibraryDeathTest, ExitProgramRunsTheExitAndEndsWithItsCode) {
  EXPECT_EXIT(
      {
        libraryExitHook = [] { std::fprintf(stderr, "exit hook ran\n"); };
        exitProgram(3);
      },
      testing::ExitedWithCode(3), "exit hook ran");
}

// The empty pattern accepts any output; what counts is that the process dies of SIGABRT and does
// not exit with a code.
TEST(LibraryDeathTest, AbortProgramAbortsDespiteTheInstalledHandlers) {
  EXPECT_EXIT(abortProgram(), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
