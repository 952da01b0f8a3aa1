// Seeds of the drawing-object reader fuzz target: every drawing class in both stored forms,
// a picture holding them all, and crafted records of hostile shapes.
#include "tests/kelvarin/fuzz/shape_seeds.h"

#include <initializer_list>
#include <sstream>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawer.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

// Leads each crafted record, which is written as text, so these seeds exist in one form only,
// while live objects go through addBothForms.
constexpr char kTextForm = '0';

void addShapes(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"DrawLine", "DrawRect", "FillRect", "DrawArc", "FillArc", "PolyLine", "Polygon",
                           "FillPoly", "DrawString", "DrawImageString", "CompositeIcon"}) {
    // Created by class name without constructor arguments, so the seed holds the state a bare
    // object starts with.
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  CompositeIcon* picture = pictureOfEveryShape(true);
  addBothForms(seeds, "every-shape", *picture);
  picture->destroyDeep();
}

// Records no live object would write: "refused-" ones must end in a read error, the others read.
void addCraftedRecords(std::vector<FuzzSeed>& seeds) {
  // The SimpleIcon part: a position, a context and an empty saved colour. Object numbers: the
  // record holding it is 1, this part takes 2 to 9.
  const std::string simple = "0 0 <CppGC>3 0 0 1 0 0 1 <Symbol><String>5 6 \"black\"}}<Symbol><String>5 6 "
                             "\"white\"}}<Symbol><String>0 1 \"\"}}}<String>0 1 \"\"}";
  // In a pattern @n points back to object n, counted in the order the objects open. In
  // refused-points-listed-twice the PolyLine is 1, the SimpleIcon part takes 2 to 9, the list is
  // 10 and its point 11, so @11 lists the same point again. Inside an outer list the numbers
  // shift: in refused-point-taken-later the PolyLine is 2, its list 11 and the point 12. A change
  // to the simple part means recounting these references.
  const struct {
    const char* name;
    std::string pattern;
  } crafted[] = {
      {"refused-group-holding-itself", "<CompositeIcon>0 0 <OrderedCltn>16 1 @1 }}"},
      {"refused-group-holding-nil", "<CompositeIcon>0 0 <OrderedCltn>16 1 @0 }}"},
      {"refused-group-holding-a-number", "<CompositeIcon>0 0 <OrderedCltn>16 1 <Integer>3 }}}"},
      {"refused-inner-group-leading-back",
       "<CompositeIcon>0 0 <OrderedCltn>16 1 <CompositeIcon>1 1 <OrderedCltn>16 1 @1 }}}}"},
      {"refused-group-list-shared", "<OrderedCltn>16 2 <CompositeIcon>0 0 <OrderedCltn>16 0 }}@3 }"},
      {"refused-points-listed-twice", "<PolyLine>" + simple + "<OrderedCltn>16 2 <FloatPoint>1 2 }@11 }}"},
      {"refused-point-read-before",
       "<OrderedCltn>16 2 <FloatPoint>1 2 }<PolyLine>" + simple + "<OrderedCltn>16 1 @2 }}}"},
      {"refused-point-taken-later",
       "<OrderedCltn>16 2 <PolyLine>" + simple + "<OrderedCltn>16 1 <FloatPoint>1 2 }}}@12 }"},
      {"refused-points-beyond-record", "<PolyLine>" + simple + "<OrderedCltn>16 2000000000 <FloatPoint>1 2 }}}"},
      {"refused-point-list-holding-group",
       "<PolyLine>" + simple + "<OrderedCltn>16 1 <CompositeIcon>0 0 <OrderedCltn>16 1 @1 }}}}"},
      {"refused-arc-nan-size", "<DrawArc>" + simple + "nan 1 0 90 }"},
      {"refused-text-bad-flags", "<DrawString>" + simple + "30 18 <String>3 4 \"abc\"}<String>0 1 \"\"} 99999 }"},
      {"crafted-arc-angles-beyond-a-turn", "<DrawArc>" + simple + "1 1 2147483647 -2147483648 }"},
      {"crafted-text-oldest-shape", "<DrawString>" + simple + "30 1 <String>3 4 \"abc\"}}"},
  };
  for (const auto& c : crafted) seeds.push_back({c.name, kTextForm + records(c.pattern)});

  // Each group holding the one below twice: a few hundred bytes that would draw 2^30 times.
  CompositeIcon* shared = new CompositeIcon(0, 0);
  shared->add(new DrawRect(0, 0, 1, 1));
  // The first group holds one rectangle and each round doubles the draws: 2 after one round, 4
  // after two, 1073741824 after thirty. Only 31 groups and one rectangle exist, since both adds
  // take the same pointer.
  for (int i = 0; i < 30; ++i) {
    auto* next = new CompositeIcon(0, 0);
    next->add(shared);
    next->add(shared);
    shared = next;
  }
  addBothForms(seeds, "refused-doubling-groups", *shared);
  shared->destroyDeep();
}

// Keeps the reads of the touching driver from being optimised away.
volatile double touchedTotal = 0;

// A driver that draws nothing but reads every argument, the points and texts included.
class TouchingDrawer : public Drawer {
 public:
  double sum = 0;

  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override { add(gc, {x, y, dx, dy}); }
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int fill) override {
    add(gc, {x, y, width, height, double(start), double(extent), double(fill)});
  }
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override {
    add(gc, {x, y, width, height, double(fill)});
  }
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override {
    add(gc, {thickness, x, y, width, height, double(start), double(extent)});
  }
  void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) override {
    add(gc, {x, y, double(mode)});
    // The elements are cast to FloatPoint without a check, so a list that gets here may hold
    // nothing else; refused-point-list-holding-group expects the reader to turn such a list away.
    Iterator it(offsets);
    while (Object* ob = it.next()) add(gc, {static_cast<FloatPoint*>(ob)->x(), static_cast<FloatPoint*>(ob)->y()});
  }
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override {
    add(gc, {double(text.length() + font.length()), x, y, width, height, double(image), double(alignment)});
  }
  // Gives back the width and height it was passed, so a caller gets a text size without any font
  // being measured.
  FloatPoint textExtent(CppGC** gc, const String& text, const String&, double width, double height) override {
    add(gc, {double(text.length()), width, height});
    return FloatPoint(width, height);
  }
  void erase(CppGC** gc, DrawIcon* icon) override { add(gc, {icon->x(), icon->y()}); }

 private:
  // gc itself is dereferenced and must not be null; the context it points to may be, and then adds
  // 0. The total has no meaning of its own, it only makes the arguments be read.
  void add(CppGC** gc, std::initializer_list<double> numbers) {
    sum += *gc != nullptr;
    for (double n : numbers) sum += n;
  }
};

// One try covers the whole sequence, so an error raised in an early step skips the later ones: an
// icon that cannot draw is neither erased nor stored here.
void exerciseIcon(DrawIcon& icon) {
  try {
    double x, y, width, height;
    icon.getBoundingBox(x, y, width, height);
    // Tests the middle of the box, such as 15, 10 for a box at 0, 0 of 30 by 20. The answer is
    // dropped.
    icon.contains(x + width / 2, y + height / 2);
    TouchingDrawer drawer;
    icon.draw(&drawer);
    icon.erase(&drawer);
    touchedTotal = touchedTotal + drawer.sum;
    std::ostringstream out;
    storeObject(out, icon);
  } catch (QorException* e) {
    // Errors are thrown as pointers, so the handler has to free them.
    delete e;
  }
}

}  // namespace

CompositeIcon* pictureOfEveryShape(bool withTexts) {
  auto* group = new CompositeIcon(10, 20);
  auto* inner = new CompositeIcon(-5, 7.5);
  inner->add(new FillArc(0, 0, 30, 20, "red", -45, 90));
  inner->add(new DrawArc(1, 2, -30, 20, 170, -400));
  group->add(inner);
  group->add(new DrawLine(1, 2, 3, 4, 0.0, 1.0, 0.0));
  group->add(new DrawRect(0, 0, -3, 4));
  auto* rect = new FillRect(5, 5, 1, 1);
  rect->highLight("yellow");
  rect->setLineWidth(3);
  group->add(rect);
  auto* line = new PolyLine(0, 0);
  line->addPoint(5, 5);
  line->addPoint(-2, 8);
  group->add(line);
  auto* polygon = new Polygon(1, 1);
  polygon->addPoint(4, 1);
  polygon->addPoint(4, 4);
  group->add(polygon);
  auto* filled = new FillPoly(2, 2, "blue");
  filled->addPoint(3, 5);
  group->add(filled);
  if (withTexts) {
    auto* label = new DrawString("label", 0, 40, 50);
    label->setFont("FixedFontType");
    label->setCentered();
    label->setImage(1);
    group->add(label);
    group->add(new DrawImageString("image", 3, 3, 10, 5));
  }
  // The same group a second time: its members are reached by two paths, yet no group contains
  // itself, so unlike the refused-group records this picture is one the reader has to accept.
  group->add(inner);
  return group;
}

std::vector<FuzzSeed> shapeSeeds() {
  std::vector<FuzzSeed> seeds;
  addShapes(seeds);
  addCraftedRecords(seeds);
  return seeds;
}

// ob must not be null. A collection is entered only if it is exactly an OrderedCltn, and only one
// level deep: elements that are not drawing objects, nested lists included, are passed over.
// Nothing is freed here, so ob stays with the caller.
void exerciseRead(Object* ob) {
  if (ob->isKindOf(class_DrawIcon)) {
    exerciseIcon(*static_cast<DrawIcon*>(ob));
  } else if (ob->isMemberOf(class_OrderedCltn)) {
    Iterator it(*static_cast<OrderedCltn*>(ob));
    while (Object* element = it.next())
      if (element->isKindOf(class_DrawIcon)) exerciseIcon(*static_cast<DrawIcon*>(element));
  }
}
