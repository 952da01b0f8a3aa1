// Scaling an imported drawing by hand, as the frame's handles and the flips do it: a DXF drawing of
// 100,000 objects on 100 layers is written and imported, selected, and then halved by the frame's
// bottom right handle or flipped, once. "plain" has lines, circles, arcs and texts on every layer;
// "marks" has them on half the layers, and on the others marks (lines of no length and circles of
// radius 0), alone or beside one upright line: layers of no width. bench/dxf/scale_by_hand.sh counts
// the instructions of the scaling alone (the function scaleByHand) under callgrind.
// Usage: dxf_scale_by_hand plain|marks halve|flip-horizontal|flip-vertical
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "dxf/dxfimport.h"
#include "gui/dynicon.h"
#include "guiEdt/iconsel.h"
#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/library.h"
#include "zun/str.h"

// The toolkit's program entry calls the application's main; here the benchmark replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the scaling benchmark\n");
  std::abort();
}

namespace {

constexpr int kObjects = 100000;
constexpr int kLayers = 100;

bool withMarks = false;
const char* action = nullptr;

void coords(std::ostream& out, int code, double x, double y) {
  out << code << "\n" << x << "\n" << code + 10 << "\n" << y << "\n";
}

void entity(std::ostream& out, const char* kind, int layer) { out << "0\n" << kind << "\n8\nL" << layer << "\n"; }

// The i-th object of a layer of drawn things: a line, a circle, an arc or a text in turn.
void drawn(std::ostream& out, int i, int layer) {
  const double x = (i % 1000) * 20.0, y = (i / 1000) * 20.0;
  switch (i / kLayers % 4) {
    case 0:
      entity(out, "LINE", layer);
      coords(out, 10, x, y);
      coords(out, 11, x + 10, y + 5);
      break;
    case 1:
      entity(out, "CIRCLE", layer);
      coords(out, 10, x + 5, y + 5);
      out << "40\n2.5\n";
      break;
    case 2:
      entity(out, "ARC", layer);
      coords(out, 10, x + 5, y + 5);
      out << "40\n4\n50\n350\n51\n10\n";
      break;
    default:
      entity(out, "TEXT", layer);
      coords(out, 10, x, y + 12);
      out << "40\n1.8\n1\nRoom " << i << "\n";
  }
}

// The i-th mark: a line of no length or a circle of radius 0 in turn.
void mark(std::ostream& out, int i, int layer) {
  const double x = (i % 1000) * 20.0 + 3, y = (i / 1000) * 20.0 + 7;
  if (i / kLayers % 2 == 0) {
    entity(out, "LINE", layer);
    coords(out, 10, x, y);
    coords(out, 11, x, y);
  } else {
    entity(out, "CIRCLE", layer);
    coords(out, 10, x, y);
    out << "40\n0\n";
  }
}

// Layers 50 to 74 hold marks alone, 75 to 99 an upright wall line first and marks after it.
std::string drawingText() {
  std::ostringstream out;
  out.precision(10);
  out << "0\nSECTION\n2\nENTITIES\n";
  int written = 0;
  if (withMarks)
    for (int layer = 75; layer < kLayers; ++layer, ++written) {
      entity(out, "LINE", layer);
      coords(out, 10, layer * 100.0, 0);
      coords(out, 11, layer * 100.0, 2000);
    }
  for (int i = 0; written < kObjects; ++i, ++written) {
    const int layer = i % kLayers;
    if (withMarks && layer >= kLayers / 2)
      mark(out, i, layer);
    else
      drawn(out, i, layer);
  }
  out << "0\nENDSEC\n0\nEOF\n";
  return out.str();
}

// What is measured: the drawing scaled to the box the selection frame asks for, as the frame's
// handle and its flips ask it; the frame built again around the drawing afterwards is not.
__attribute__((noinline)) void scaleByHand(const IconSelector& frame, DynamicIcon& drawing) {
  double x, y, width, height;
  frame.getBoundingBox(x, y, width, height);
  if (std::strcmp(action, "halve") == 0)
    drawing.setBoundingBox(x, y, width / 2, height / 2);
  else if (std::strcmp(action, "flip-horizontal") == 0)
    drawing.setBoundingBox(x + width, y, -width, height);
  else
    drawing.setBoundingBox(x, y + height, width, -height);
}

int scaleOnce(int, char**) {
  char name[] = "/tmp/dxf_scale_by_handXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return std::perror("mkstemp"), 1;
  close(fd);
  std::ofstream(name) << drawingText();
  std::ostringstream quiet;
  std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
  String message, notes;
  DynamicIcon* drawing = importDxfDrawing(String(name), message, notes);
  std::cout.rdbuf(out);
  std::remove(name);
  if (drawing == nullptr) return std::fprintf(stderr, "nothing imported: %s\n", message.chars()), 1;
  {
    IconSelector frame(drawing, 6, String("black"));
    scaleByHand(frame, *drawing);
    frame.rebuildFromTarget();
    double x, y, width, height;
    frame.getBoundingBox(x, y, width, height);
    std::printf("%s %s: %u layers, frame %.6g %.6g %.6g %.6g\n", withMarks ? "marks" : "plain", action,
                drawing->size(), x, y, width, height);
  }
  delete drawing;
  exitMainLoop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const actions[] = {"halve", "flip-horizontal", "flip-vertical"};
  if (argc == 3)
    for (const char* a : actions)
      if (std::strcmp(argv[2], a) == 0) action = a;
  if (action == nullptr || (std::strcmp(argv[1], "plain") != 0 && std::strcmp(argv[1], "marks") != 0)) {
    std::fprintf(stderr, "usage: %s plain|marks halve|flip-horizontal|flip-vertical\n", argv[0]);
    return 2;
  }
  withMarks = std::strcmp(argv[1], "marks") == 0;
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = scaleOnce;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
