// Seeds of the panel icon reader fuzz target: every panel icon class in both stored forms, a panel
// holding them, and crafted records of member lists and owner links no live icon writes.
#include "tests/gui/fuzz/panel_seeds.h"

#include <sstream>
#include <string>

#include "gui/valueicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

constexpr char kTextForm = '0';

void addLiveIcons(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"DynamicIcon", "ActiveIcon", "ValueIcon"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  OrderedCltn* panel = samplePanel();
  addBothForms(seeds, "panel", *panel);
  panel->destroyDeep();
  // Plain groups each holding the one below twice: a few hundred bytes that unfold into 2^14
  // drawings, which a copy must not make.
  auto* shared = new CompositeIcon(0, 0);
  shared->add(new DrawRect(0, 0, 1, 1));
  for (int i = 0; i < 14; ++i) {
    auto* next = new CompositeIcon(0, 0);
    next->add(shared);
    next->add(shared);
    shared = next;
  }
  ActiveIcon icon(0, 0, 10, 10);
  icon.add(shared);
  addBothForms(seeds, "icon-holding-doubling-groups", icon);
}

// Records no live icon writes: "refused-" ones must end in a read error, the others read. Object
// numbers count the records from 1 in the order they begin.
void addCraftedRecords(std::vector<FuzzSeed>& seeds) {
  const std::string empty = "<OrderedCltn>16 0 }";
  const struct {
    const char* name;
    std::string pattern;
  } crafted[] = {
      {"crafted-member-listed-twice", "<DynamicIcon>0 0 <OrderedCltn>16 2 <DrawIcon>1 1 }@3 }@0 }"},
      {"refused-member-read-before",
       "<OrderedCltn>16 2 <DrawIcon>1 1 }<DynamicIcon>0 0 <OrderedCltn>16 1 @2 }@0 }}"},
      {"refused-member-of-two-icons",
       "<OrderedCltn>16 2 <DynamicIcon>0 0 <OrderedCltn>16 1 <DrawIcon>1 1 }}@0 }"
       "<DynamicIcon>0 0 <OrderedCltn>16 1 @4 }@0 }}"},
      {"refused-member-of-inner-icon-listed-again",
       "<DynamicIcon>0 0 <OrderedCltn>16 2 <DynamicIcon>0 0 <OrderedCltn>16 1 <DrawIcon>1 1 }}@1 }@5 }@0 }"},
      {"refused-drawing-of-inner-group-taken-later",
       "<OrderedCltn>16 2 <DynamicIcon>0 0 <OrderedCltn>16 1 <CompositeIcon>0 0 <OrderedCltn>16 1 "
       "<DrawIcon>1 1 }}}@0 }@6 }"},
      {"refused-owner-record-holding-the-member",
       "<DynamicIcon>0 0 " + empty + "<DynamicIcon>0 0 <OrderedCltn>16 1 @1 }@0 }}"},
      {"refused-size-not-a-number", "<ActiveIcon>0 0 " + empty + "@0 <String>1 2 \"a\"} nan 1 }"},
      {"refused-name-not-a-string", "<ActiveIcon>0 0 " + empty + "@0 <Integer>3 } 1 1 }"},
      {"refused-name-read-before", "<OrderedCltn>16 2 <String>1 2 \"a\"}<ActiveIcon>0 0 " + empty + "@0 @2 1 1 }}"},
      {"crafted-owner-not-the-holder",
       "<OrderedCltn>16 1 <DynamicIcon>0 0 <OrderedCltn>16 1 <DynamicIcon>0 0 " + empty + "@1 }}@0 }}"},
      {"crafted-owner-record-of-its-own", "<DynamicIcon>0 0 " + empty + "<DrawIcon>1 1 }}"},
      {"crafted-value-icon-in-value-icon",
       "<ValueIcon>0 0 <OrderedCltn>16 1 <ValueIcon>0 0 " + empty + "@1 <String>0 1 \"\"} 0 0 }}@0 "
       "<String>1 2 \"v\"} 5 5 }"},
  };
  for (const auto& c : crafted) seeds.push_back({c.name, kTextForm + records(c.pattern)});
}

void route(OrderedCltn& icons, const Symbol& reason, double x, double y, DynamicIcon*& grab, DynamicIcon*& focus) {
  GraphicEventData event;
  event.x = static_cast<float>(x);
  event.y = static_cast<float>(y);
  Cback cb(nullptr, reason, nullptr, nullptr, &event);
  DynamicIcon::routePointerEvent(&cb, icons, grab, focus, 1, 1);
}

void exerciseIcon(DynamicIcon& icon) {
  try {
    double x, y, width, height;
    icon.getBoundingBox(x, y, width, height);
    OrderedCltn list(16);
    list.add(&icon);
    icon.setActive(1);
    DynamicIcon* grab = nullptr;
    DynamicIcon* focus = nullptr;
    route(list, DownGraphic, x + width / 2 + 1, y + height / 2 + 1, grab, focus);
    route(list, MoveDownGraphic, x - 5, y - 5, grab, focus);
    route(list, UpGraphic, x, y, grab, focus);
    icon.copyShallow()->destroyDeep();
    if (icon.isKindOf(class_ActiveIcon)) {
      auto& named = static_cast<ActiveIcon&>(icon);
      OrderedCltn settings(16);
      named.getParameters(settings);
      named.setParameters(settings);
      settings.deleteContents();
    }
    std::ostringstream out;
    storeObject(out, icon);
  } catch (QorException* e) {
    delete e;
  }
}

}  // namespace

OrderedCltn* samplePanel() {
  auto* panel = new OrderedCltn(16);
  panel->add(new class FillRect(0, 0, 200, 100, "grey50"));
  auto* gauge = new ValueIcon(10, 10, 80, 40);
  gauge->setName("tank::level");
  gauge->add(new DrawRect(0, 0, 80, 40));
  auto* needle = new ActiveIcon(10, 5, 20, 20);
  needle->setName("needle");
  needle->add(new class FillRect(0, 0, 20, 20, "red"));
  gauge->add(needle);
  panel->add(gauge);
  auto* twin = new ActiveIcon(100, 10, 30, 30);
  twin->setName("tank::level");
  twin->add(new DrawLine(0, 0, 30, 30));
  panel->add(twin);
  panel->add(new DynamicIcon(150, 50));
  return panel;
}

std::vector<FuzzSeed> panelSeeds() {
  std::vector<FuzzSeed> seeds;
  addLiveIcons(seeds);
  addCraftedRecords(seeds);
  return seeds;
}

void exerciseRead(Object* ob) {
  if (ob->isKindOf(class_DynamicIcon)) {
    exerciseIcon(*static_cast<DynamicIcon*>(ob));
  } else if (ob->isMemberOf(class_OrderedCltn)) {
    Iterator it(*static_cast<OrderedCltn*>(ob));
    while (Object* element = it.next())
      if (element->isKindOf(class_DynamicIcon)) exerciseIcon(*static_cast<DynamicIcon*>(element));
  }
}
