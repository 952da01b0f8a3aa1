// Program entry and toolkit start-up: WinMain, runProgram, the fatal path and the library hooks.
#include "kelvarin/program.h"

#include <iostream>

#include "kelvarin/iconfile.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/winostrm.h"
#include "kelvarin/xtimeout.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/str.h"

int userMain(int argc, char** argv);

namespace {

// The standard streams' own buffers, put back before the console goes.
std::streambuf* savedOut = nullptr;
std::streambuf* savedErr = nullptr;

// The library's hooks take no result; the loop step answers one.
void eventStep() { processNextEvent(); }

// Set during static initialisation, before the entry point runs.
struct InstallTopLevelHooks {
  InstallTopLevelHooks() {
    libraryStartHook = topLevelInit;
    libraryExitHook = topLevelExit;
  }
} installTopLevelHooks;

int runMain() {
  if (libraryReplacementMain) {
    if (libraryPreMainHook) libraryPreMainHook();
    return libraryReplacementMain(argCount(), argValues());
  }
  return userMain(argCount(), argValues());
}

HICON findMinimizedIcon() {
  if (HICON icon = LoadIconA(getInstance(), "minimizedIcon")) return icon;
  if (HICON icon = loadIconFile(getInstance(), "minimize.ico")) return icon;
  return LoadIconA(nullptr, IDI_APPLICATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int) {
  setInstances(instance, previousInstance);
  if (registerWindowClass() == 0) FatalExit(0);
  return runProgram(__argc, __argv);
}

int registerWindowClass() {
  if (getPrevInstance()) return 1;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = getInstance();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "QorWindow";
  return RegisterClassA(&wc) & 0xFFFF;
}

int runProgram(int argc, char** argv) {
  libraryStart(argc, argv, 1);
  int result = 0;
  try {
    result = runMain();
  } catch (QorException* e) {
    const String message = e->message();
    // Deleting the exception ends the library's error state.
    delete e;
    exitWithMessage(message.chars());
  } catch (...) {
    exitWithMessage("Unhandled C++ exception ");
  }
  return libraryExit(result);
}

void exitWithMessage(const char* message) {
  if (libraryFatalReportHook) {
    libraryFatalReportHook(message);
  } else {
    logMessage(FATAL_SEVERITY, message);
  }
  // A fatal end exits with 1, as the class library's own fatal path does.
  exitProgram(1);
}

void topLevelInit() {
  if (!getInstance()) {
    std::cerr << "This program must be linked with flag -subsystem:windows" << std::endl;
    exitProgram(0);
  }
  QOR_ASSERT(topLevelWidget == 0);
  topLevelWidget = new CppTopLevel();
  libraryEventStepHook = eventStep;
  libraryPendingEventsHook = pendingEvents;
  librarySleepHook = waitTimeOut;
  setLogHook(showLibraryError);
  minimizedIcon = findMinimizedIcon();
  String title("cout/cerr ");
  if (argCount() > 0) title += argument(0);
  outputWindow = new WinOstream(title, nullptr);
  savedOut = std::cout.rdbuf(outputWindow->buffer());
  savedErr = std::cerr.rdbuf(outputWindow->buffer());
}

namespace {

// A program that ends before its own window was ever shown keeps the console up until the user
// has read it.
void waitOnConsole() {
  if (!libraryEventStepHook || !topLevelWidget || topLevelWidget->isManaged()) return;
  // Besides the program's window only the console's may be left: made already, or made now by the
  // flush for output still held in the stream. The console made later than other windows
  // still comes right after the program's, once those have gone.
  OrderedCltn& all = topLevels();
  const bool onlyConsoleLeft = outputWindow->hasWindow()
                                   ? all.size() == 2 && all.atIndex(1) == outputWindow->getTopLevel()
                                   : all.size() == 1;
  if (!onlyConsoleLeft) return;
  std::cout.flush();
  // Nothing to read, nothing to wait for.
  if (outputWindow->text().length() == 0) return;
  outputWindow->getTopLevel()->show();
  if (outputWindow->setTerminated()) mainLoop();
}

}  // namespace

int showLibraryError(int severity, const char* message) {
  const String text = String(severityName(severity)) + message;
  MessageBoxA(nullptr, text.chars(), "ZUN Error", MB_TASKMODAL | MB_ICONERROR);
  return 1;
}

void topLevelExit() {
  if (outputWindow) waitOnConsole();
  // Nothing may write into the console once its window is gone.
  if (savedOut) std::cout.rdbuf(savedOut);
  if (savedErr) std::cerr.rdbuf(savedErr);
  savedOut = savedErr = nullptr;
  // Each member leaves the set when deleted: walk a copy. The console's window and the
  // application's are the toolkit's own, also when they were never shown (a usage error ends the
  // program before its window comes up).
  CppTopLevel* console = outputWindow && outputWindow->hasWindow() ? outputWindow->getTopLevel() : nullptr;
  CppTopLevel* application = topLevelWidget;
  OrderedCltn all(topLevels());
  for (unsigned i = 0; i < all.size(); ++i) {
    CppTopLevel* w = static_cast<CppTopLevel*>(all.atIndex(static_cast<int>(i)));
    w->hide();
    if (w->isManaged() || w == console || w == application) delete w;
  }
  topLevels().empty();
  CppTopLevel::forgetDroppedFiles();
  delete outputWindow;
  outputWindow = nullptr;
  setLogHook(nullptr);
  libraryEventStepHook = nullptr;
  libraryPendingEventsHook = nullptr;
  librarySleepHook = nullptr;
}

void writeUsageError(const String& text) {
  // Where a test or the caller has put its own buffer in place of the console's, the text goes there.
  const bool console = outputWindow && savedErr && std::cerr.rdbuf() == outputWindow->buffer();
  std::ostream(console ? savedErr : std::cerr.rdbuf()) << text.chars() << std::flush;
}

int toolkitEntry(HINSTANCE instance, HINSTANCE previousInstance, int installHandlers) {
  setInstances(instance, previousInstance);
  if (registerWindowClass() == 0) FatalExit(0);
  return libraryStart(__argc, __argv, installHandlers);
}

int startProgram(const String& commandLine) {
  const UINT result = WinExec(commandLine.chars(), SW_SHOW);
  return result >= 32 ? 0 : static_cast<int>(result);
}
