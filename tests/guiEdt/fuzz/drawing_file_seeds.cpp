// Seeds of the drawing file fuzz target: the sample drawing in both stored forms, a clipboard's
// list, and crafted files of every kind the editor refuses.
#include "tests/guiEdt/fuzz/drawing_file_seeds.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "gui/commandicon.h"
#include "gui/dynicon.h"
#include "gui/solidactive.h"
#include "gui/labelicon.h"
#include "guiEdt/drawcheck.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace {

constexpr char kTextForm = '0';

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The polygon's five corners, as the editor starts one.
template <class Poly>
Poly* polygon(double x, double y, const char* colour) {
  Poly* p = new Poly(x, y, String(colour));
  for (const auto& v : {std::pair<double, double>{40, 10}, {40, 50}, {30, 30}, {-10, 60}}) p->addPoint(x + v.first, y + v.second);
  return p;
}

void addCraftedFiles(std::vector<FuzzSeed>& seeds) {
  OrderedCltn* drawing = sampleDrawing();
  const std::string whole = storedText(*drawing);
  seeds.push_back({"refused-read-truncated", kTextForm + whole.substr(0, whole.size() / 2)});
  seeds.push_back({"refused-read-no-stored-graph", std::string(1, kTextForm) + "a drawing\n"});
  drawing->destroyDeep();
  seeds.push_back({"refused-drawing-root-not-a-list", kTextForm + storedText(DrawRect(0, 0, 10, 10))});
  OrderedCltn foreign;
  foreign.add(new DrawRect(0, 0, 10, 10, String("black")));
  foreign.add(new String("not a drawing"));
  seeds.push_back({"refused-drawing-foreign-element", kTextForm + storedText(foreign)});
  foreign.deleteContents();
  // One rectangle as both elements: the second names the first by reference.
  OrderedCltn shared;
  DrawRect* rect = new DrawRect(0, 0, 10, 10, String("black"));
  shared.add(rect);
  shared.add(rect);
  seeds.push_back({"refused-drawing-element-stored-twice", kTextForm + storedText(shared)});
  // A member of a plain group that is an element of its own.
  OrderedCltn inGroup;
  CompositeIcon* group = new CompositeIcon(0, 0);
  group->add(rect);
  inGroup.add(group);
  inGroup.add(rect);
  seeds.push_back({"refused-drawing-group-member-also-an-element", kTextForm + storedText(inGroup)});
  delete group;
  delete rect;
  // Finite, but so far off that moving or grouping it leaves single precision: at the top level,
  // and as a member placed relative to its group.
  OrderedCltn farOff;
  farOff.add(new DrawRect(0, 0, 10, 10, String("black")));
  farOff.add(new DrawLine(3e38, 3e38, -3e38, -3e38, String("black")));
  seeds.push_back({"refused-drawing-beyond-reach", kTextForm + storedText(farOff)});
  farOff.deleteContents();
  CompositeIcon* farGroup = new CompositeIcon(0, 0);
  farGroup->add(new DrawRect(-1e30, 0, 10, 10, String("black")));
  farOff.add(farGroup);
  seeds.push_back({"refused-drawing-group-member-beyond-reach", kTextForm + storedText(farOff)});
  farOff.empty();
  farGroup->destroyDeep();
  for (const char* root : {"DrawIcon", "SimpleIcon"}) {
    OrderedCltn bare;
    bare.add(findClass(root)->create());
    seeds.push_back({std::string("refused-drawing-bare-") + root, kTextForm + storedText(bare)});
    bare.deleteContents();
  }
}

}  // namespace

OrderedCltn* sampleDrawing() {
  auto* drawing = new OrderedCltn(16);
  drawing->add(new DrawLine(10, 10, 60, 40, String("drawEditorColor1")));
  drawing->add(new DrawArc(80, 10, 50, 40, String("drawEditorColor2"), 0, 270));
  PolyLine* line = new PolyLine(150, 10, String("drawEditorColor3"));
  line->addPoint(170, 50);
  line->addPoint(190, 20);
  drawing->add(line);
  drawing->add(new DrawRect(10, 70, 60, 40, String("drawEditorColor4")));
  drawing->add(new DrawArc(80, 70, 50, 40, String("drawEditorColor5"), 0, 360));
  drawing->add(polygon<class Polygon>(150, 70, "drawEditorColor6"));
  drawing->add(new class FillRect(10, 140, 60, 40, String("drawEditorColor7")));
  drawing->add(new FillArc(80, 140, 50, 40, String("drawEditorColor8"), 0, 360));
  drawing->add(polygon<FillPoly>(150, 140, "drawEditorColor9"));
  drawing->add(new FillArc(10, 200, 50, 40, String("drawEditorColor10"), 45, 270));
  drawing->add(new DrawString(String("Text"), 80, 200, 10, 18, String("drawEditorColor13")));
  DynamicIcon* group = new DynamicIcon(150, 200);
  group->add(new DrawLine(0, 0, 30, 30, String("red")));
  group->add(new DrawRect(0, 0, 30, 30, String("blue")));
  drawing->add(group);
  LabelIcon* label = new LabelIcon(10, 260, 120, 30, 6);
  label->setLabel("tank::level");
  drawing->add(label);
  CommandIcon* button = new CommandIcon(150, 260, 80, 30, 6);
  button->setName("start");
  button->setLabel("Start");
  drawing->add(button);
  FixedBox* lamp = new FixedBox(250, 260, 20, 20);
  lamp->setName("pump::on");
  lamp->addColours("red", "green");
  drawing->add(lamp);
  return drawing;
}

std::vector<FuzzSeed> drawingFileSeeds() {
  std::vector<FuzzSeed> seeds;
  OrderedCltn* drawing = sampleDrawing();
  addBothForms(seeds, "drawing-of-every-kind", *drawing);
  // A copy of the text, the line and the group, in the order they were selected.
  OrderedCltn clipboard;
  for (int i : {10, 0, 11}) clipboard.add(drawing->atIndex(i));
  seeds.push_back({"clipboard-three-selected", kTextForm + storedText(clipboard)});
  seeds.push_back({"empty-drawing", kTextForm + storedText(OrderedCltn())});
  drawing->destroyDeep();
  addCraftedFiles(seeds);
  return seeds;
}

namespace {

// The drawing stored and read back, refused by nothing; null when the text does not read.
Object* savedAndReopened(const Object& drawing, std::string& text) {
  text = storedText(drawing);
  String error;
  Object* again = tryReadText(error, text.c_str(), "OrderedCltn");
  if (again == nil || drawingError(again).length() > 0) std::abort();
  return again;
}

}  // namespace

// A string read with a NUL byte in it stores only the bytes before it, so the first save may differ
// from what was read; from the first save on, saving and reopening keeps the text.
void exerciseRead(Object* ob) {
  if (drawingError(ob).length() > 0) return;
  const OrderedCltn& drawing = *static_cast<OrderedCltn*>(ob);
  for (unsigned i = 0; i < drawing.size(); ++i) static_cast<class DrawIcon*>(drawing.atIndex(static_cast<int>(i)))->boundingRect();
  std::string first, second;
  Object* saved = savedAndReopened(drawing, first);
  Object* again = savedAndReopened(*saved, second);
  if (storedText(*again) != second) std::abort();
  saved->destroyDeep();
  again->destroyDeep();
}
