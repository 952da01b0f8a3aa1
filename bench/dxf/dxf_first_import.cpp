// One DXF import as a user pays it, the first in a fresh process: prints the CPU time of the
// import and the process's peak resident size. "qor" reads and converts the file as the panel
// editor's import does; "editor" runs that command itself in a panel drawing editor, the drawing
// fitted into the world, inserted and the view redrawn; "dxflib" reads it with libdxflib instead,
// in the same kind of process. bench/dxf/first_import.sh runs them in turn.
// Usage: dxf_first_import qor|editor|dxflib FILE.dxf
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "dxf/dxfimport.h"
#include "gui/dynicon.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/win32.h"
#include "zun/library.h"

#ifdef QOR_BENCH_DXFLIB
#include <dl_dxf.h>

#include "bench/dxf/dxflib_counter.h"
#endif

// The toolkit's program entry calls the application's main; here the import replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the import probe\n");
  std::abort();
}

namespace {

const char* fileName = nullptr;
bool inEditor = false;

double cpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void report(const char* who, double milliseconds, long objects) {
  std::fprintf(stdout, "%s %.1f %.1f %ld\n", who, milliseconds, peakMiB(), objects);
}

// Runs as the program's main, the toolkit and the classes started as in the editor. The drawing
// lives on in the editor after an import: its deletion is not timed.
int importOnce(int, char**) {
  // The reader's diagnostic lines are not part of the figures.
  std::ostringstream quiet;
  std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
  std::streambuf* err = std::cerr.rdbuf(quiet.rdbuf());
  if (inEditor) {
    // The boxes the command may show (an error, the notes) are answered at once.
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    CppTopLevel* top = new CppTopLevel("DXF import");
    QorDrawEditor* editor = new QorDrawEditor(top, String(""), 0);
    const double before = cpuMilliseconds();
    editor->importDxfFile(String(fileName));
    const double spent = cpuMilliseconds() - before;
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    report("editor", spent, static_cast<long>(editor->drawingIcons().size()));
    delete editor;
    delete top;
  } else {
    String message, notes;
    const double before = cpuMilliseconds();
    DynamicIcon* drawing = importDxfDrawing(String(fileName), message, notes);
    const double spent = cpuMilliseconds() - before;
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    report("qor", spent, drawing == nullptr ? 0L : static_cast<long>(drawing->size()));
    if (message.length() != 0) std::fprintf(stderr, "%s\n", message.chars());
    delete drawing;
  }
  exitMainLoop(0);
  return 0;
}

#ifdef QOR_BENCH_DXFLIB

int readWithDxflib() {
  const double before = cpuMilliseconds();
  DxflibCounter counter;
  DL_Dxf reader;
  const bool read = reader.in(fileName, &counter);
  report("dxflib", cpuMilliseconds() - before, counter.entities);
  return read ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s qor|dxflib FILE.dxf\n", argv[0]);
    return 2;
  }
  fileName = argv[2];
  if (std::strcmp(argv[1], "dxflib") == 0) {
#ifdef QOR_BENCH_DXFLIB
    return readWithDxflib();
#else
    std::fprintf(stderr, "built without libdxflib\n");
    return 2;
#endif
  }
  inEditor = std::strcmp(argv[1], "editor") == 0;
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = importOnce;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
