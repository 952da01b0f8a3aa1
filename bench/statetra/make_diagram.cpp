// Writes a diagram of N processes for startup.sh to open: process i is named Pi, has an
// exponential generator of its own and a self-loop counting its events, ten processes to a row,
// as the simulator benchmark builds them. The file is saved through the editor's File menu.
// Usage: make_diagram N FILE
#include <cstdio>
#include <cstdlib>

#include "bench/statetra/counting_processes.h"
#include "editor/graphedt.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "statetra/stsem.h"
#include "tests/editor/graphgui_support.h"
#include "zun/library.h"

// The toolkit's program entry calls the application's main; here writeDiagram replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in make_diagram\n");
  std::abort();
}

namespace {

int writeDiagram(int argc, char** argv) {
  exitMainLoop(0);
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: make_diagram N FILE\n");
    return 2;
  }
  const int processes = std::atoi(argv[1]);
  auto* top = new CppTopLevel("diagram");
  auto* editor = new GraphEditor(top, &class_StateTransSem, String(argv[2]), 1, 0, 1, 1, String());
  benchmodel::placeCountingProcesses(editor, processes);
  graphguitest::choose(editor->window()->fileMenu()->menu(), "Save");
  delete editor;
  delete top;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = writeDiagram;
  return runWinMain(argc, argv, WinMain);
}
