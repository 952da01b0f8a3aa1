// Seeds of the panel icon reader fuzz target: every panel icon class in both stored forms, a panel
// holding them, and crafted records of member lists and owner links no live icon writes.
#include "tests/gui/fuzz/panel_seeds.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/commandicon.h"
#include "gui/frameicon.h"
#include "gui/istogramma.h"
#include "gui/levelicon.h"
#include "gui/solidactive.h"
#include "gui/trend.h"
#include "kelvarin/drawline.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/iterator.h"
#include "zun/qorexcep.h"
#include "zun/storetext.h"

namespace {

constexpr char kTextForm = '0';

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The number the record beginning at `at` takes: one more than the records begun before it.
int recordNumberAt(const std::string& text, size_t at) {
  int records = 0;
  for (size_t i = 0; i < at && i < text.size(); ++i)
    if (text[i] == '{') ++records;
  return records + 1;
}

// The text with its first occurrence of `from` replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

CommandIcon* sampleButton() {
  auto* button = new CommandIcon(10, 60, 80, 30, 6);
  button->setName("start");
  button->setLabel("Start");
  button->setNormalColour("green");
  return button;
}

// Frames, labels and buttons, each as a panel file holds them.
void addFramedIcons(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"FrameIcon", "FrameValue", "LabelIcon", "CommandIcon"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  FrameIcon focused(0, 0, -40, 20, 0, 5);
  focused.setFocus(1);
  addBothForms(seeds, "frame-mirrored-with-focus", focused);
  LabelIcon label(0, 0, 120, 30, 6);
  label.setLabel("tank::level");
  label.alignRight();
  addBothForms(seeds, "label", label);
  CommandIcon* button = sampleButton();
  addBothForms(seeds, "button", *button);

  ActiveIcon older(5, 6, 40, 20);
  for (const char* colour : {"red", "green", "blue", "yellow"}) older.add(new class FillRect(0, 0, 40, 4, colour));
  seeds.push_back({"crafted-frame-older-rectangles", kTextForm + olderFrameText(older)});
  const std::string frame = storedText(FrameIcon(0, 0, 40, 20, 1, 2));
  // The bands are records 3, 16, 22 and 33; the frame names them after its name and size.
  const std::string parts = "@3 @16 @22 @33 @0 }";
  seeds.push_back({"refused-frame-band-nil", kTextForm + replaced(frame, parts, "@3 @0 @22 @33 @0 }")});
  seeds.push_back({"refused-frame-band-twice", kTextForm + replaced(frame, parts, "@3 @3 @22 @33 @0 }")});
  seeds.push_back({"refused-frame-band-not-a-member", kTextForm + replaced(frame, parts, "@3 @16 @22 @1 @0 }")});
  delete button;
  // A label's record ends with its frame, its label and its inner box named, then its character
  // width: swapped, the label would be a rectangle.
  std::string swapped = storedText(label);
  const size_t end = swapped.rfind(" }");
  const size_t width = swapped.rfind(' ', end - 1);
  const size_t box = swapped.rfind(' ', width - 1);
  const size_t text = swapped.rfind(' ', box - 1);
  swapped = swapped.substr(0, text) + swapped.substr(box, width - box) + swapped.substr(text, box - text) +
            swapped.substr(width);
  seeds.push_back({"refused-label-parts-swapped", kTextForm + swapped});
}

// Boxes, bar graphs and level gauges, with ranges no live gauge keeps.
void addGauges(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"BoxIcon", "Istogramma", "LevelIcon"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  Istogramma bar(0, 0, 100, 200, 10);
  addBothForms(seeds, "bar-with-ticks", bar);
  Istogramma mirrored(0, 0, -100, -50, 3);
  addBothForms(seeds, "bar-mirrored", mirrored);
  LevelIcon gauge(0, 0, 40, 104);
  addBothForms(seeds, "level", gauge);
  // The stored numbers follow the parts: a bar's range, base, value and limits, a gauge's range,
  // base and value.
  const std::string barText = storedText(bar);
  seeds.push_back(
      {"bar-equal-range", kTextForm + replaced(barText, " 0 100 25 50 5 10 90 95 ", " 7 7 25 50 5 10 90 95 ")});
  const std::string gaugeText = storedText(gauge);
  seeds.push_back({"level-equal-range", kTextForm + replaced(gaugeText, " 0 100 25 50 }", " 3 3 25 50 }")});
  seeds.push_back({"refused-level-size-not-finite", kTextForm + replaced(gaugeText, "\n40 104 ", "\ninf 104 ")});
  seeds.push_back(
      {"crafted-level-value-beyond-range", kTextForm + replaced(gaugeText, " 0 100 25 50 }", " 0 100 25 5000 }")});
}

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
    // Values across the limits, enough to scroll a curve of a few samples more than once.
    if (icon.isKindOf(class_Trend))
      for (double v : {0.0, 100.0, 50.0, -1e30, 1e30, 95.0, 5.0, 50.0, 0.0, 100.0, 0.0, 100.0})
        static_cast<Trend&>(icon).addValue(v);
    icon.copyShallow()->destroyDeep();
    if (icon.isKindOf(class_ActiveIcon)) {
      auto& named = static_cast<ActiveIcon&>(icon);
      // An editor shows each "key:value" setting and hands the values back.
      OrderedCltn settings(16);
      named.getParameters(settings);
      for (unsigned i = 0; i < settings.size(); ++i) {
        auto& setting = *static_cast<String*>(settings[static_cast<int>(i)]);
        const char* colon = std::strchr(setting.chars(), ':');
        if (colon != nullptr) setting = String(colon + 1);
      }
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

// State indicators: a box, a text and an indicator around a group, and colour lists no live
// indicator writes.
void addIndicators(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"SolidActive", "FixedBox", "StringIcon"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  StringIcon text(0, 0, 100, 20, 6);
  text.addState("OFF", "grey", "");
  text.addState("ON", "green", "yellow");
  addBothForms(seeds, "text-indicator", text);
  auto* group = new DynamicIcon(0, 0);
  group->add(new BoxIcon(0, 0, 20, 20));
  group->add(new class FillRect(30, 0, 10, 10));
  SolidActive indicator(group);
  indicator.addColours("red", "restore");
  addBothForms(seeds, "indicator-around-group", indicator);
  // The blink list's one String record, "restore", replaced by a number.
  std::string stored = storedText(indicator);
  const size_t restore = stored.find("\"restore\"}");
  const size_t record = stored.rfind('#', restore);
  stored.replace(record, restore + 10 - record, records("<Integer>3 }"));
  seeds.push_back({"refused-indicator-colour-not-a-string", kTextForm + stored});
  // The binary form cut inside the last text of each list: the texts read before the cut go too.
  std::vector<FuzzSeed> forms;
  addBothForms(forms, "text-indicator", text);
  const std::string& binary = forms.back().input;
  for (const char* last : {"yellow", "green", "ON"})
    seeds.push_back({std::string("refused-text-indicator-cut-in-") + last, binary.substr(0, binary.rfind(last) + 1)});
}

// Trend charts: a fed curve of three pieces, and line, grid and part records no live trend
// writes. The stored line ends with its value, range, limits, samples, count and last value, then
// its pieces named.
void addTrends(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"Trend", "TrendLine", "TrendGrid"}) {
    Object* ob = findClass(name)->create();
    addBothForms(seeds, std::string("default-") + name, *ob);
    delete ob;
  }
  Trend trend(0, 0, 30, 20, 3);
  trend.setLimits(10, 90);
  trend.addValue(0);
  trend.addValue(100);
  addBothForms(seeds, "trend-fed", trend);
  const std::string text = storedText(trend);
  const std::string fields = "100 100 0 90 10 3 2 100 #2{16 3@100 @104 @113 }";
  const struct {
    const char* name;
    std::string from, to;
  } edits[] = {
      {"refused-trend-line-equal-range", fields, "100 5 5 90 10 3 2 100 #2{16 3@100 @104 @113 }"},
      {"refused-trend-line-no-samples", fields, "100 100 0 90 10 0 0 100 #2{16 3@100 @104 @113 }"},
      {"refused-trend-line-count-beyond-samples", fields, "100 100 0 90 10 3 4 100 #2{16 3@100 @104 @113 }"},
      {"refused-trend-line-value-not-finite", fields, "nan 100 0 90 10 3 2 100 #2{16 3@100 @104 @113 }"},
      {"refused-trend-line-pieces-out-of-order", fields, "100 100 0 90 10 3 2 100 #2{16 3@104 @100 @113 }"},
      {"refused-trend-line-piece-missing", fields, "100 100 0 90 10 3 2 100 #2{16 2@100 @113 }"},
      {"refused-trend-grid-without-limit-lines", "#2{48 20@41 ", "#2{48 1@41 }#2{48 19 "},
      {"refused-trend-line-in-place-of-grid", " 1 @3 @98 }", " 1 @98 @98 }"},
      {"refused-trend-parts-swapped", " 1 @3 @98 }", " 1 @98 @3 }"},
      {"crafted-trend-line-no-points-with-pieces", fields, "100 100 0 90 10 3 0 100 #2{16 3@100 @104 @113 }"},
      {"crafted-trend-line-one-sample-full", fields, "100 100 0 90 10 1 1 100 #2{16 3@100 @104 @113 }"},
  };
  for (const auto& e : edits) seeds.push_back({e.name, kTextForm + replaced(text, e.from, e.to)});
}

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
  panel->add(sampleButton());
  auto* level = new LevelIcon(100, 50, 20, 40);
  level->setName("tank::level");
  panel->add(level);
  panel->add(new Istogramma(130, 50, 20, 40, 4));
  auto* lamp = new FixedBox(160, 50, 20, 20);
  lamp->addColours("red", "yellow");
  panel->add(lamp);
  return panel;
}

namespace {

// Panel files altered by hand: one reference moved so that a part's place names a member of
// another class (a filled polygon where a tick line belongs, a frame where a box belongs).
void addAlteredPanelFiles(std::vector<FuzzSeed>& seeds) {
  for (const char* name : {"part-slot-of-another-class-1", "part-slot-of-another-class-2"}) {
    std::ifstream in(std::string(QOR_PANEL_FILES) + "/" + name + ".tvx", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    seeds.push_back({std::string("refused-") + name, kTextForm + text.str()});
  }
}

}  // namespace

std::vector<FuzzSeed> panelSeeds() {
  std::vector<FuzzSeed> seeds;
  addLiveIcons(seeds);
  addCraftedRecords(seeds);
  addFramedIcons(seeds);
  addGauges(seeds);
  addIndicators(seeds);
  addInputIcons(seeds);
  addTrends(seeds);
  addAlteredPanelFiles(seeds);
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

std::string olderFrameText(const ActiveIcon& icon) {
  std::string text = storedText(icon);
  const std::string frame = storedText(FrameIcon());
  const size_t header = text.find(":ActiveIcon.");
  text.replace(header, text.find('{', header) - header, frame.substr(0, frame.find('{')));
  // The rectangles' records: the class's first with its name, the others by its number, 3.
  std::string parts;
  size_t at = text.find(":FillRect.");
  for (int i = 0; i < 4 && at != std::string::npos; ++i) {
    parts += "@" + std::to_string(recordNumberAt(text, at)) + " ";
    at = text.find("#3{", at + 1);
  }
  text.insert(text.rfind('}'), parts + "@0 ");
  return text;
}
