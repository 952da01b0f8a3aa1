// QorDrawEditor: the panel kinds table, the Command menu's table, the two imports and the Kernel
// window.
#include "guiEdt/qordrawedt.h"

#include <algorithm>
#include <iostream>

#include "dxf/dxfimport.h"
#include "gui/commandicon.h"
#include "gui/dynicon.h"
#include "gui/inputicon.h"
#include "gui/istogramma.h"
#include "gui/kernel.h"
#include "gui/labelicon.h"
#include "gui/levelicon.h"
#include "gui/slidericon.h"
#include "gui/solidactive.h"
#include "gui/trend.h"
#include "guiEdt/drawgui.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/gif2icons.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "zun/error.h"
#include "zun/fileutil.h"

QOR_DEFINE_CLASS(QorDrawEditor, DrawEditor, 1, QOR_READERS(QorDrawEditor), nullptr)

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

// The box of what objects draw, relative to their group's origin, their marks of no size included:
// a group's own box leaves such marks out, and a group of marks answers its origin wherever they
// lie.
struct Extent {
  bool found = false;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  void add(const DrawingObject& object, double dx, double dy) {
    if (object.isKindOf(class_CompositeIcon)) {
      const CompositeIcon& group = static_cast<const CompositeIcon&>(object);
      for (unsigned i = 0; i < group.size(); ++i)
        add(*group.atIndex(static_cast<int>(i)), dx + group.x(), dy + group.y());
      return;
    }
    double x, y, width, height;
    object.normalizedBoundingBox(x, y, width, height);
    x += dx;
    y += dy;
    left = found ? std::min(left, x) : x;
    top = found ? std::min(top, y) : y;
    right = found ? std::max(right, x + width) : x + width;
    bottom = found ? std::max(bottom, y + height) : y + height;
    found = true;
  }
};

// Scales the object's position relative to its group's origin, and its size. A group scales its
// members about its own origin by the factors given: its own scaling takes them from its box,
// which leaves marks of no size out, so that they kept their distance to the group's origin.
void scaleObject(DrawingObject& object, double sx, double sy) {
  if (object.isKindOf(class_CompositeIcon)) {
    CompositeIcon& group = static_cast<CompositeIcon&>(object);
    group.moveTo(group.x() * sx, group.y() * sy);
    for (unsigned i = 0; i < group.size(); ++i) scaleObject(*group.atIndex(static_cast<int>(i)), sx, sy);
    return;
  }
  double x, y, width, height;
  object.getBoundingBox(x, y, width, height);
  object.setBoundingBox(x * sx, y * sy, width * sx, height * sy);
}

// A group whose members all lack size has the box of a point: its origin is put on its first
// member, as a block or dimension group of marks alone lies, wherever the layer's conversion put
// it. Done once fitted, near the view's origin, where the members' single precision keeps their
// places.
void anchorOnFirstMark(DrawingObject& object) {
  if (!object.isKindOf(class_CompositeIcon)) return;
  CompositeIcon& group = static_cast<CompositeIcon&>(object);
  double x, y, width, height;
  group.getBoundingBox(x, y, width, height);
  if (group.size() == 0 || width != 0 || height != 0) return;
  double mx, my;
  group.atIndex(0)->getBoundingBox(mx, my, width, height);
  group.moveBy(mx, my);
  for (unsigned i = 0; i < group.size(); ++i) group.atIndex(static_cast<int>(i))->moveBy(-mx, -my);
}

// The panel kinds in the order of the Insert menus, each with the icon it makes.
struct PanelKind {
  const char* name;
  ActiveIcon* (*make)();
};

const PanelKind kPanelKinds[] = {
    {"Label", [] { return static_cast<ActiveIcon*>(new LabelIcon(0, 0, 80, 24, 8)); }},
    {"String", [] { return static_cast<ActiveIcon*>(new StringIcon(0, 0, 80, 24, 8)); }},
    {"Level", [] { return static_cast<ActiveIcon*>(new LevelIcon(0, 0, 80, 80)); }},
    {"Box", [] { return static_cast<ActiveIcon*>(new FixedBox(0, 0, 24, 24)); }},
    {"Trend", [] { return static_cast<ActiveIcon*>(new Trend(0, 0, 80, 80, 50)); }},
    {"Bar", [] { return static_cast<ActiveIcon*>(new Istogramma(0, 0, 80, 80, 5)); }},
    {"Text Input", [] { return static_cast<ActiveIcon*>(new InputIcon(0, 0, 80, 24, 8)); }},
    {"Push Button", [] { return static_cast<ActiveIcon*>(new CommandIcon(0, 0, 80, 24, 8)); }},
    {"Slider", [] { return static_cast<ActiveIcon*>(new SliderIcon(0, 0, 24, 80, 0, 100)); }},
};

// The Command menu's entries in order; an empty label is a separator.
struct CommandEntry {
  const char* label;
  void (QorDrawEditor::*run)();
};

const CommandEntry kCommands[] = {
    {"Run Kernel", &QorDrawEditor::runKernel},
    {"", nullptr},
    {"Inport DXF", &QorDrawEditor::importDxf},
    {"Inport GIF", &QorDrawEditor::importGif},
};

}  // namespace

QorDrawEditor::QorDrawEditor(CppWidget* parent, const String& fileName, int withOpenEntry)
    : DrawEditor(parent, fileName, withOpenEntry) {
  for (const PanelKind& kind : kPanelKinds) gui()->addActiveIconEntry(String(kind.name));
  for (const CommandEntry& command : kCommands) gui()->addCommandEntry(String(command.label));
}

QorDrawEditor::QorDrawEditor() : QorDrawEditor(nullptr, String(""), 0) {}
QorDrawEditor::QorDrawEditor(std::istream& in, QorDrawEditor& where) : DrawEditor(in, where) {
  illegalStreamConstructor();
}
QorDrawEditor::QorDrawEditor(int* fd, QorDrawEditor& where) : DrawEditor(fd, where) { illegalBinaryConstructor(); }
void QorDrawEditor::storer(std::ostream&) const { illegalStreamStorer(); }
void QorDrawEditor::storer(int*) const { illegalBinaryStorer(); }

QorDrawEditor::~QorDrawEditor() { deleteKernel(); }

int QorDrawEditor::commandMenuPressed(const String& label) {
  for (const CommandEntry& command : kCommands) {
    if (command.run == nullptr || label != command.label) continue;
    (this->*command.run)();
    return 1;
  }
  return DrawEditor::commandMenuPressed(label);
}

ActiveIcon* QorDrawEditor::newActiveIcon(const String& kind) {
  if (kind != "Active Icons") currentKind_ = kind;
  for (const PanelKind& panelKind : kPanelKinds)
    if (currentKind_ == panelKind.name) return panelKind.make();
  std::cerr << "Unknown active icon " << currentKind_.chars() << "\n";
  std::cerr.flush();
  return new LabelIcon(0, 0, 80, 24, 6);
}

// ---- Imports

// An import adds a recorded object, which must not break into a paste or an insertion under way.
void QorDrawEditor::importDxf() {
  if (!readyOrSay()) return;
  String name;
  if (!gui()->fileSelection(name, String("DXF Selection"), String("Inport"), String(".dxf"))) return;
  importDxfFile(name);
}

// A large file takes seconds: the working message and the busy cursor say so meanwhile. What the
// drawing leaves out or draws otherwise than the file is said once the drawing is in.
void QorDrawEditor::importDxfFile(const String& fileName) {
  String message, notes;
  FileMenu* files = gui()->fileMenu();
  DynamicIcon* drawing = nullptr;
  {
    const FileMenu::Working working(*files, String("Reading DXF file ") + baseName(fileName));
    drawing = importDxfDrawing(fileName, message, notes);
  }
  if (message.length() > 0) gui()->errorMessage(message);
  if (drawing == nullptr) return;
  fitIntoWorld(drawing);
  addNewIcon(drawing, 1);
  gui()->graphic()->redraw();
  if (notes.length() > 0) files->warningMessage(notes);
}

// The box of what the drawing draws, its marks of no size among it (a line of no length is a point
// mark), is moved to the origin, then made 90 % of the world's width and height, in the middle; a
// box of no width or no height keeps that size. The members are moved before they are scaled, so
// that a drawing far from the file's origin is scaled near the view's.
void QorDrawEditor::fitIntoWorld(DynamicIcon* drawing) {
  Extent extent;
  for (unsigned i = 0; i < drawing->size(); ++i) extent.add(*drawing->atIndex(static_cast<int>(i)), 0, 0);
  const FloatRect world = gui()->graphic()->world();
  const double width = extent.right - extent.left, height = extent.bottom - extent.top;
  const double sx = width > 0 ? 0.9 * world.width() / width : 1;
  const double sy = height > 0 ? 0.9 * world.height() / height : 1;
  for (unsigned i = 0; i < drawing->size(); ++i) {
    DrawingObject* member = drawing->atIndex(static_cast<int>(i));
    member->moveBy(-extent.left, -extent.top);
    scaleObject(*member, sx, sy);
    anchorOnFirstMark(*member);
  }
  const FloatPoint origin = world.origin();
  drawing->moveTo(origin.x() + 0.05 * world.width(), origin.y() + 0.05 * world.height());
}

void QorDrawEditor::importGif() {
  if (!readyOrSay()) return;
  String name;
  if (!gui()->fileSelection(name, String("GIF Selection"), String("Inport"), String(".gif"))) return;
  importGifFile(name);
}

void QorDrawEditor::importGifFile(const String& fileName) {
  if (!fileAccess(fileName, 0) || !fileAccess(fileName, 4)) {
    gui()->errorMessage(String("File cannot be open\n") + fileName);
    return;
  }
  Gif2Icons reader(1, 1);
  OrderedCltn rectangles = reader.iconsFromGif(fileName);
  if (rectangles.size() == 0) {
    gui()->errorMessage(String("Invalid GIF file\n") + fileName);
    return;
  }
  CppGraphic* graphic = gui()->graphic();
  double px, fx, py, fy;
  graphic->horizontalScroll(px, fx);
  graphic->verticalScroll(py, fy);
  const FloatRect world = graphic->world();
  const double visibleWidth = world.width() * fx, visibleHeight = world.height() * fy;
  DynamicIcon* picture = new DynamicIcon(world.width() * px, world.height() * py);
  picture->addAll(rectangles);
  double x, y, width, height;
  picture->getBoundingBox(x, y, width, height);
  if (width > visibleWidth || height > visibleHeight)
    picture->setBoundingBox(x, y, std::min(width, visibleWidth), std::min(height, visibleHeight));
  addNewIcon(picture, 1);
  graphic->redraw();
}

// ---- The Kernel window

void QorDrawEditor::runKernel() {
  if (kernel_ == nullptr) {
    kernelTop_ = new CppTopLevel("Kernel");
    kernel_ = new GraphicKernel(kernelTop_, 0);
    addCallbackOn(kernelTop_, WindowManagerCloseRequest, &QorDrawEditor::kernelClosed, nil);
    kernel_->resize(600, 400);
  } else {
    kernelTop_->hide();
    kernel_->deleteAllIcons();
  }
  // A snapshot: later edits reach the window only through the next "Run Kernel".
  for (unsigned i = 0; i < drawingIcons().size(); ++i) {
    const DrawingObject* icon = static_cast<const DrawingObject*>(drawingIcons()[static_cast<int>(i)]);
    kernel_->addIcon(static_cast<DrawingObject*>(icon->copyShallow()));
  }
  kernelTop_->show();
  kernelTop_->raise();
}

int QorDrawEditor::kernelClosed(Cback&) {
  QOR_ASSERT_TEXT(kernel_ != nullptr, "kernel != 0");
  deleteKernel();
  return 0;
}

void QorDrawEditor::deleteKernel() {
  if (kernel_ == nullptr) return;
  delete kernel_;
  delete kernelTop_;
  kernel_ = nullptr;
  kernelTop_ = nullptr;
}
