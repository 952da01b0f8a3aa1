// The real program played by seeded random input on a private Xvfb: clicks, double clicks, drags,
// keys, typed text, the menu bar and popup menus, in each mode for a set time; every end that is
// not the user's own, every sanitizer report and every error box is written down with the seed,
// run and event that replay it.
//   qor_random_input [--program PATH] [--mode gui|statetra|text|panel|all] [--seconds N per mode]
//                    [--seed S] [--run R --events N] [--pace MS] [--out DIR] [--log] [--display :N]
// --run and --events replay one run of a seed up to its event N (with --log: each event written);
// --display plays on a display of one's own, to watch, in place of a private Xvfb, also under a
// window manager: a window the program minimises there is asked back.
// The exit status is 1 when anything was found, 2 when the program cannot be played: it is not an
// executable file, or it ends or shows no window before any input reaches it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/png.h"
#include "tests/platform/x11_xvfb.h"
// Xlib last: its macros would rename names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include "tests/platform/x11_program_windows.h"
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

struct Options {
  std::string program = std::string(QOR_PROGRAM_DIR) + "/qor";
  std::vector<std::string> modes{"gui", "statetra", "text", "panel"};
  double seconds = 60;
  uint32_t seed = 1;
  int run = -1;      // replay: this run alone
  long events = -1;  // replay: up to this event
  int paceMs = 15;
  std::string out = "random-input";
  bool log = false;
  std::string display;  // an X display of one's own to watch, in place of a private Xvfb
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void pause(int ms) {
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void copyFile(const std::string& from, const std::string& to) {
  std::ofstream(to, std::ios::binary) << readFile(from);
}

// The mode's command line and the files its folder starts with.
std::vector<std::string> argumentsOf(const std::string& mode) {
  if (mode == "gui") return {"-gui", "example.tvx"};
  if (mode == "statetra") return {"-statetra", "example.str"};
  if (mode == "text") return {"-text", "notes.txt"};
  return {};
}

void prepareFolder(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  for (const char* name : {"example.str", "example.tvx"})
    copyFile(std::string(QOR_EXAMPLES_DIR) + "/" + name, folder + "/" + name);
  std::ofstream(folder + "/notes.txt") << "Some notes\nto edit and search.\n\tA tab, and the end.\n";
}

// ---- the program under test

// What stops the whole play: the program cannot be started, so every run would fail alike.
struct CannotPlay {
  std::string why;
};

// The program's absolute name: each run starts it from a folder of its own, where a relative name
// names nothing. Empty, with the reason, unless it names an executable file.
std::string absoluteProgram(const std::string& name, std::string& why) {
  std::string absolute = name;
  if (name.empty() || name[0] != '/') {
    std::vector<char> here(4096);
    while (getcwd(here.data(), here.size()) == nullptr) {
      if (errno != ERANGE) {
        why = std::string("the current folder: ") + std::strerror(errno);
        return std::string();
      }
      here.resize(2 * here.size());
    }
    absolute = std::string(here.data()) + "/" + name;
  }
  struct stat file {};
  if (stat(absolute.c_str(), &file) != 0) {
    why = std::strerror(errno);
    return std::string();
  }
  if (!S_ISREG(file.st_mode) || access(absolute.c_str(), X_OK) != 0) {
    why = "not an executable file";
    return std::string();
  }
  return absolute;
}

class Program {
 public:
  Program(const Options& o, const std::string& display, const std::string& folder, const std::string& mode,
          const std::string& errFile) {
    std::vector<std::string> env{"DISPLAY=" + display, "HOME=" + folder};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "HOME=", 5) != 0 &&
          std::strncmp(*e, "QOR_HEADLESS=", 13) != 0)
        env.push_back(*e);
    std::vector<std::string> args{o.program};
    for (const std::string& a : argumentsOf(mode)) args.push_back(a);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Its own process group: what it starts (a terminal, a make) ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (const int failed = posix_spawn(&pid_, o.program.c_str(), &actions, &attributes, argv.data(), envp.data())) {
      pid_ = 0;
      problem_ = std::strerror(failed);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() { stop(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // Why it did not start.
  const std::string& problem() const { return problem_; }
  // True once it has ended; its wait status in status.
  bool ended(int& status) {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
    status = status_;
    return pid_ == 0;
  }
  // SIGTERM, as a session's end sends it, then SIGKILL after a grace; the group with it.
  int stop() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      for (int i = 0; i < 200 && pid_ > 0; ++i) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
        else pause(50);
      }
      if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = 0;
        status_ = -1;
      }
    }
    return status_;
  }

 private:
  pid_t pid_ = 0;
  int status_ = 0;
  std::string problem_;
};

// ---- the display

using Shown = x11test::ShownWindow;

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The window's pixels as the screen shows them, written to a PNG; its hash.
uint64_t writePicture(Display* d, const Shown& w, const std::string& path) {
  XImage* image = XGetImage(d, w.id, 0, 0, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height),
                            AllPlanes, ZPixmap);
  if (!image) return 0;
  platform::Surface picture(w.width, w.height);
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x) {
      const uint32_t p = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      picture.at(x, y) = p;
      hash = (hash ^ p) * 1099511628211ull;
    }
  XDestroyImage(image);
  platform::writeSurfacePng(picture, path.c_str());
  return hash;
}

// ---- input

const KeySym kKeys[] = {XK_Return, XK_Escape, XK_Tab, XK_BackSpace, XK_Delete, XK_Left, XK_Right, XK_Up, XK_Down,
                        XK_Home, XK_End, XK_Prior, XK_Next, XK_F2, XK_F3, XK_F4, XK_F5, XK_F10, XK_space,
                        XK_Insert, XK_KP_Add, XK_KP_Subtract};
const char kTyped[] = "abcdefghijklmnopqrstuvwxyz0123456789 .,;:-+*/()<>=_\"'";

class Player {
 public:
  Player(Display* d, std::mt19937& random, bool log) : d_(d), random_(random), log_(log) {}

  // One event on the program's windows; false when none is shown.
  bool play(const std::vector<Shown>& windows, long index) {
    if (windows.empty()) return false;
    // The topmost window most often: a dialog, a box or a popup menu is what the user answers.
    const Shown& w = chance(65) ? windows.back() : windows[pick(windows.size())];
    const int x = w.x + 2 + static_cast<int>(pick(static_cast<size_t>(std::max(1, w.width - 4))));
    const int y = w.y + 2 + static_cast<int>(pick(static_cast<size_t>(std::max(1, w.height - 4))));
    const unsigned kind = static_cast<unsigned>(pick(100));
    if (kind < 22) return note(index, "click", x, y), click(x, y, 1, 1);
    if (kind < 30) return note(index, "double click", x, y), click(x, y, 1, 2);
    if (kind < 42) return note(index, "right click", x, y), click(x, y, 3, 1);
    if (kind < 44) return note(index, "middle click", x, y), click(x, y, 2, 1);
    if (kind < 56) return drag(w, x, y, index);
    if (kind < 66) {
      // The menu bar lies under the caption the layer draws.
      const int bar = w.y + 24 + static_cast<int>(pick(18));
      return note(index, "menu bar click", x, bar), click(x, bar, 1, 1);
    }
    if (kind < 84) return key(index);
    if (kind < 90) return type(index);
    if (kind < 96) return note(index, "escape", 0, 0), tap(XKeysymToKeycode(d_, XK_Escape), 0);
    note(index, "wait", 0, 0);
    pause(250);
    return true;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  bool chance(unsigned percent) { return random_() % 100 < percent; }
  void note(long index, const char* what, int x, int y) {
    if (log_) std::printf("  %ld %s %d,%d\n", index, what, x, y);
  }
  bool click(int x, int y, unsigned button, int count) {
    XTestFakeMotionEvent(d_, 0, x, y, 0);
    for (int i = 0; i < count; ++i) {
      XTestFakeButtonEvent(d_, button, True, 0);
      XTestFakeButtonEvent(d_, button, False, 0);
    }
    return true;
  }
  bool drag(const Shown& w, int x, int y, long index) {
    const int x1 = w.x + static_cast<int>(pick(static_cast<size_t>(w.width)));
    const int y1 = w.y + static_cast<int>(pick(static_cast<size_t>(w.height)));
    const unsigned button = chance(85) ? 1 : 3;
    if (log_) std::printf("  %ld %s %d,%d to %d,%d\n", index, button == 1 ? "drag" : "right drag", x, y, x1, y1);
    XTestFakeMotionEvent(d_, 0, x, y, 0);
    XTestFakeButtonEvent(d_, button, True, 0);
    XSync(d_, False);
    // Past the editors' drag delay.
    pause(320);
    for (int step = 1; step <= 6; ++step) {
      XTestFakeMotionEvent(d_, 0, x + (x1 - x) * step / 6, y + (y1 - y) * step / 6, 0);
      XSync(d_, False);
      pause(10);
    }
    XTestFakeButtonEvent(d_, button, False, 0);
    return true;
  }
  bool tap(KeyCode code, unsigned modifiers) {
    const KeySym held[] = {XK_Control_L, XK_Shift_L, XK_Alt_L};
    for (int i = 0; i < 3; ++i)
      if (modifiers & (1u << i)) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, held[i]), True, 0);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    for (int i = 2; i >= 0; --i)
      if (modifiers & (1u << i)) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, held[i]), False, 0);
    return true;
  }
  bool key(long index) {
    // Modifiers: none, Ctrl, Shift, Alt.
    static const unsigned kModifiers[] = {0, 0, 0, 1, 1, 2, 4};
    const unsigned modifiers = kModifiers[pick(sizeof kModifiers / sizeof kModifiers[0])];
    KeySym sym;
    if (chance(50))
      sym = kKeys[pick(sizeof kKeys / sizeof kKeys[0])];
    else
      sym = XStringToKeysym(std::string(1, static_cast<char>('a' + pick(26))).c_str());
    if (log_) std::printf("  %ld key %s mod %u\n", index, XKeysymToString(sym), modifiers);
    return tap(XKeysymToKeycode(d_, sym), modifiers);
  }
  bool type(long index) {
    const size_t length = 1 + pick(8);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += kTyped[pick(sizeof kTyped - 1)];
    if (log_) std::printf("  %ld type \"%s\"\n", index, text.c_str());
    for (char c : text) {
      const char name[2] = {c, 0};
      KeySym sym = XStringToKeysym(name);
      if (sym == NoSymbol) {
        static const std::map<char, const char*> kNames = {
            {' ', "space"},     {'.', "period"},   {',', "comma"},      {';', "semicolon"},  {':', "colon"},
            {'-', "minus"},     {'+', "plus"},     {'*', "asterisk"},   {'/', "slash"},      {'(', "parenleft"},
            {')', "parenright"}, {'<', "less"},    {'>', "greater"},    {'=', "equal"},      {'_', "underscore"},
            {'"', "quotedbl"},  {'\'', "apostrophe"}};
        const auto it = kNames.find(c);
        if (it == kNames.end()) continue;
        sym = XStringToKeysym(it->second);
      }
      const KeyCode code = XKeysymToKeycode(d_, sym);
      if (code == 0) continue;
      // A character its key gives only with Shift.
      const bool shifted = XkbKeycodeToKeysym(d_, code, 0, 0) != sym;
      tap(code, shifted ? 2u : 0u);
    }
    return true;
  }

  Display* d_;
  std::mt19937& random_;
  bool log_;
};

// ---- findings

struct Tally {
  long runs = 0, events = 0, findings = 0;
  double seconds = 0;
  // The time the program ran with none of its windows shown (one it minimised under a window
  // manager, until asked back), the times a window came back when asked, and the runs given up for
  // want of one.
  double secondsWithoutWindow = 0;
  long broughtBack = 0, runsWithoutWindow = 0;
};

class Report {
 public:
  explicit Report(const std::string& out) : out_(out), file_(out + "/findings.txt") {}
  void finding(const std::string& mode, uint32_t seed, int run, long event, const std::string& what) {
    const std::string line = "finding: mode " + mode + " seed " + std::to_string(seed) + " run " +
                             std::to_string(run) + " event " + std::to_string(event) + ": " + what;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    file_ << line << "\n";
    file_.flush();
  }
  // A box or dialog titled as an error, once per picture.
  bool firstOfItsPicture(uint64_t hash) { return pictures_.insert(hash).second; }
  const std::string& out() const { return out_; }

 private:
  std::string out_;
  std::ofstream file_;
  std::set<uint64_t> pictures_;
};

// What the program's error stream holds that a user must never meet.
// The SIGTERM that ends a run is the driver's own and says so as a fatal signal.
std::string sanitizerReport(const std::string& text) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "FATAL", "Assertion",
                           "terminate called"}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, std::min<size_t>(end - at, 300));
      if (line.find("Termination Request") == std::string::npos) return line;
    }
  }
  return std::string();
}

bool isErrorTitle(const std::string& title) { return title == "Error" || title == "ZUN Error"; }

std::string endOf(int status) {
  return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                           : "signal " + std::to_string(WTERMSIG(status));
}

// What the error stream says first: its report, or else its first line.
std::string firstWords(const std::string& err) {
  const std::string report = sanitizerReport(err);
  if (!report.empty()) return report;
  const size_t start = err.find_first_not_of("\n");
  if (start == std::string::npos) return "nothing";
  return err.substr(start, std::min<size_t>(err.find('\n', start) - start, 300));
}

// A run is given up, and the next started, after this long with no window shown.
constexpr double kNoWindowGrace = 5;

// The time a run spends with none of the program's windows shown. Under a window manager a click
// on the program's own minimise button iconifies its only window, where no event can be played:
// the window is asked back, as a task bar would, every quarter of a second until it shows.
class WindowWatch {
 public:
  WindowWatch(Display* d, pid_t pid, Tally& tally) : d_(d), pid_(pid), tally_(tally) {}
  // False once no window has been shown for the grace: the run is over.
  bool stillPlayable(const std::vector<Shown>& windows) {
    const double t = now();
    if (!windows.empty()) {
      if (askedBack_) ++tally_.broughtBack;
      askedBack_ = false;
      finish();
      return true;
    }
    if (since_ < 0) since_ = t, asked_ = -1;
    if (t - asked_ >= 0.25) {
      asked_ = t;
      for (const ::Window w : x11test::iconicWindowsOf(d_, pid_)) {
        x11test::bringBack(d_, w);
        askedBack_ = true;
      }
    }
    if (t - since_ < kNoWindowGrace) return true;
    finish();
    ++tally_.runsWithoutWindow;
    return false;
  }
  // The time without a window so far is counted.
  void finish() {
    if (since_ >= 0) tally_.secondsWithoutWindow += now() - since_;
    since_ = -1;
  }

 private:
  Display* d_;
  pid_t pid_;
  Tally& tally_;
  double since_ = -1, asked_ = -1;
  bool askedBack_ = false;
};

// One run: the program started afresh in its folder and played until the time is up, the replay's
// last event is played or it ends. Answers the events played. A program that does not start, or
// ends before its first window, before any input could have caused it, raises CannotPlay, as does
// one that shows no window on the mode's first run.
long playRun(const Options& o, const std::string& display, Display* d, const std::string& mode, int run,
             bool firstOfMode, double until, Report& report, Tally& tally) {
  const std::string folder = o.out + "/" + mode + "-" + std::to_string(run);
  prepareFolder(folder);
  const std::string errFile = folder + ".stderr";
  Program program(o, display, folder, mode, errFile);
  if (program.pid() <= 0) throw CannotPlay{"the program " + o.program + " did not start: " + program.problem()};
  std::seed_seq seeds{o.seed, static_cast<uint32_t>(std::hash<std::string>()(mode)), static_cast<uint32_t>(run)};
  std::mt19937 random(seeds);
  Player player(d, random, o.log);
  // The first window, within half a minute.
  const double started = now();
  int status = 0;
  bool shown = false;
  while (!shown && now() - started < 30) {
    if (program.ended(status))
      throw CannotPlay{"the program " + o.program + " ended before it showed a window, with " + endOf(status) +
                       " (mode " + mode + ", run " + std::to_string(run) + "); its error stream (" + errFile +
                       ") says: " + firstWords(readFile(errFile))};
    shown = !x11test::shownWindowsOf(d, program.pid()).empty();
    if (!shown) pause(50);
  }
  if (!shown && firstOfMode)
    throw CannotPlay{"the program " + o.program + " showed no window within 30 s (mode " + mode + ")"};
  std::set<::Window> seenBoxes;
  long event = 0;
  bool ended = false;
  WindowWatch watch(d, program.pid(), tally);
  while (now() < until && (o.events < 0 || event < o.events)) {
    if (program.ended(status)) {
      ended = true;
      break;
    }
    const std::vector<Shown> windows = x11test::shownWindowsOf(d, program.pid());
    if (!watch.stillPlayable(windows)) {
      if (o.log) std::printf("run %d: no window shown for %.0f s, a new run\n", run, kNoWindowGrace);
      break;
    }
    for (const Shown& w : windows) {
      if (!isErrorTitle(w.title) || !seenBoxes.insert(w.id).second) continue;
      // Taken once the box has painted, also under load.
      pause(500);
      const std::string picture = folder + "-box-" + std::to_string(event) + ".png";
      if (report.firstOfItsPicture(writePicture(d, w, picture))) {
        // The screen too: what the box came over.
        XWindowAttributes root;
        XGetWindowAttributes(d, DefaultRootWindow(d), &root);
        const std::string screen = folder + "-screen-" + std::to_string(event) + ".png";
        writePicture(d, Shown{DefaultRootWindow(d), 0, 0, root.width, root.height, ""}, screen);
        report.finding(mode, o.seed, run, event, "a box titled \"" + w.title + "\": " + picture + ", on " + screen);
        ++tally.findings;
      } else {
        std::remove(picture.c_str());
      }
    }
    if (!player.play(windows, event)) {
      pause(50);
      continue;
    }
    XSync(d, False);
    ++event;
    pause(o.paceMs);
  }
  watch.finish();
  if (!ended) status = program.stop();
  pause(100);
  const std::string err = readFile(errFile);
  const std::string sanitizer = sanitizerReport(err);
  if (!sanitizer.empty()) {
    report.finding(mode, o.seed, run, event, "on its error stream (" + errFile + "): " + sanitizer);
    ++tally.findings;
  }
  // An end of its own is the user's Exit or Quit unless its status says otherwise; SIGTERM is ours.
  const bool badEnd = ended ? !(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                            : status != -1 && WIFSIGNALED(status) && WTERMSIG(status) != SIGTERM;
  if (badEnd) {
    report.finding(mode, o.seed, run, event, "the program ended by itself with " + endOf(status));
    ++tally.findings;
  }
  if (o.log) std::printf("run %d: %ld events, %s\n", run, event, ended ? "ended by itself" : "stopped");
  return event;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--log") {
      o.log = true;
    } else if (!hasValue) {
      return false;
    } else if (a == "--program") {
      o.program = argv[++i];
    } else if (a == "--mode") {
      const std::string m = argv[++i];
      if (m != "all") o.modes = {m};
    } else if (a == "--seconds") {
      o.seconds = std::atof(argv[++i]);
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--run") {
      o.run = std::atoi(argv[++i]);
    } else if (a == "--events") {
      o.events = std::atol(argv[++i]);
    } else if (a == "--pace") {
      o.paceMs = std::atoi(argv[++i]);
    } else if (a == "--out") {
      o.out = argv[++i];
    } else if (a == "--display") {
      o.display = argv[++i];
    } else {
      return false;
    }
  }
  for (const std::string& m : o.modes)
    if (argumentsOf(m).empty() && m != "panel") return false;
  return o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: qor_random_input [--program PATH] [--mode gui|statetra|text|panel|all] [--seconds N]\n"
                 "       [--seed S] [--run R --events N] [--pace MS] [--out DIR] [--log] [--display :N]\n");
    return 2;
  }
  std::string why;
  const std::string program = absoluteProgram(o.program, why);
  if (program.empty()) {
    std::fprintf(stderr, "qor_random_input: the program %s cannot be started: %s\n", o.program.c_str(), why.c_str());
    return 2;
  }
  o.program = program;
  mkdir(o.out.c_str(), 0700);
  std::unique_ptr<x11test::PrivateXvfb> xvfb;
  if (o.display.empty()) {
    xvfb.reset(new x11test::PrivateXvfb);
    if (xvfb->name().empty()) {
      std::fprintf(stderr, "%s\n", xvfb->problem().c_str());
      return 2;
    }
    o.display = xvfb->name();
  }
  Display* d = XOpenDisplay(o.display.c_str());
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!d || !XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) {
    std::fprintf(stderr, "no XTest on the private display\n");
    return 2;
  }
  XSetErrorHandler(ignoreXErrors);
  Report report(o.out);
  std::printf("qor_random_input: %s, seed %u, %.0f s a mode, pace %d ms, findings in %s/findings.txt\n",
              o.program.c_str(), o.seed, o.seconds, o.paceMs, o.out.c_str());
  long allFindings = 0;
  try {
    for (const std::string& mode : o.modes) {
      Tally tally;
      // A replay up to its event takes the time it needs.
      const double start = now(), until = o.events >= 0 ? std::numeric_limits<double>::infinity() : start + o.seconds;
      const int first = o.run < 0 ? 0 : o.run;
      for (int run = first; now() < until; ++run) {
        tally.events += playRun(o, o.display, d, mode, run, run == first, until, report, tally);
        ++tally.runs;
        if (o.run >= 0) break;
      }
      tally.seconds = now() - start;
      std::printf("mode %s: %ld runs, %ld events in %.0f s, %ld findings; %.1f s with no window shown, %ld times one "
                  "was asked back, %ld runs given up without one\n",
                  mode.c_str(), tally.runs, tally.events, tally.seconds, tally.findings, tally.secondsWithoutWindow,
                  tally.broughtBack, tally.runsWithoutWindow);
      std::fflush(stdout);
      allFindings += tally.findings;
    }
  } catch (const CannotPlay& stop) {
    std::fprintf(stderr, "qor_random_input: %s\n", stop.why.c_str());
    XCloseDisplay(d);
    return 2;
  }
  XCloseDisplay(d);
  return allFindings > 0 ? 1 : 0;
}
