// What Inport DXF draws, as a user sees it: each file given is imported in a panel drawing editor,
// fitted into its world, and every object of the drawing is printed with where its ink lies in
// view units, for scripts that hold the drawing against another writer's geometry
// (bench/dxf/flat_arcs.py) or against the same drawing in another section order
// (bench/dxf/late_header.py).
// Output: "world X Y WIDTH HEIGHT", then per file "file NAME" and one line per object that draws,
// groups left out and members in order: "CLASS LEFT TOP RIGHT BOTTOM" (its ink's box), for an
// arc also its ellipse box and angles, and for a line its start and end, which its box leaves open
// when it slants.
// Usage: dxf_fitted FILE.dxf...
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "gui/dynicon.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/win32.h"
#include "zun/library.h"

// The toolkit's program entry calls the application's main; here the probe replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the probe\n");
  std::abort();
}

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

int fileCount = 0;
char** files = nullptr;

// The ink of an arc: its ellipse's points from the start angle through the extent, y down, taken
// every 1/64 degree as the arc's angles run, and at its ends.
void arcInk(const DrawArc& arc, double dx, double dy, double ink[4]) {
  const double x = dx + arc.x(), y = dy + arc.y(), w = arc.ellipseWidth(), h = arc.ellipseHeight();
  const int start = arc.startAngle64(), extent = arc.extentAngle64();
  const int steps = std::abs(extent);
  for (int i = 0; i <= steps; ++i) {
    const double angle = (start + (extent < 0 ? -i : i)) / 64.0 * M_PI / 180;
    const double px = x + w / 2 * (1 + std::cos(angle)), py = y + h / 2 * (1 - std::sin(angle));
    if (i == 0) {
      ink[0] = ink[2] = px;
      ink[1] = ink[3] = py;
    }
    ink[0] = std::fmin(ink[0], px);
    ink[1] = std::fmin(ink[1], py);
    ink[2] = std::fmax(ink[2], px);
    ink[3] = std::fmax(ink[3], py);
  }
}

void print(const DrawingObject& object, double dx, double dy) {
  if (object.isKindOf(class_CompositeIcon)) {
    const CompositeIcon& group = static_cast<const CompositeIcon&>(object);
    for (unsigned i = 0; i < group.size(); ++i) print(*group.atIndex(static_cast<int>(i)), dx + group.x(), dy + group.y());
    return;
  }
  double ink[4];
  if (object.isMemberOf(class_DrawArc)) {
    arcInk(static_cast<const DrawArc&>(object), dx, dy, ink);
  } else {
    double x, y, w, h;
    object.normalizedBoundingBox(x, y, w, h);
    ink[0] = dx + x;
    ink[1] = dy + y;
    ink[2] = dx + x + w;
    ink[3] = dy + y + h;
  }
  std::printf("%s %.9g %.9g %.9g %.9g", object.className(), ink[0], ink[1], ink[2], ink[3]);
  if (object.isMemberOf(class_DrawArc)) {
    const DrawArc& arc = static_cast<const DrawArc&>(object);
    std::printf(" %.9g %.9g %.9g %.9g %.9g %.9g", dx + arc.x(), dy + arc.y(), arc.ellipseWidth(), arc.ellipseHeight(),
                arc.startAngle(), arc.extentAngle());
  } else if (object.isMemberOf(class_DrawLine)) {
    const DrawLine& line = static_cast<const DrawLine&>(object);
    std::printf(" %.9g %.9g %.9g %.9g", dx + line.x(), dy + line.y(), dx + line.x() + line.dx(),
                dy + line.y() + line.dy());
  }
  std::printf("\n");
}

int probe(int, char**) {
  std::ostringstream quiet;
  std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
  std::streambuf* err = std::cerr.rdbuf(quiet.rdbuf());
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  CppTopLevel* top = new CppTopLevel("DXF probe");
  QorDrawEditor* editor = new QorDrawEditor(top, String(""), 0);
  const FloatRect world = editor->gui()->graphic()->world();
  std::printf("world %.9g %.9g %.9g %.9g\n", world.origin().x(), world.origin().y(), world.width(), world.height());
  for (int i = 0; i < fileCount; ++i) {
    const size_t before = editor->drawingIcons().size();
    editor->importDxfFile(String(files[i]));
    std::printf("file %s\n", files[i]);
    if (editor->drawingIcons().size() > before)
      print(*static_cast<const DrawingObject*>(editor->drawingIcons().last()), 0, 0);
    std::fflush(stdout);
  }
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  delete editor;
  delete top;
  exitMainLoop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.dxf...\n", argv[0]);
    return 2;
  }
  fileCount = argc - 1;
  files = argv + 1;
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = probe;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
