// Seeds of the state-transition fuzz target: every icon and link kind and the rules object in both
// forms, a diagram of routed transitions, and records a reader must refuse.
#include "tests/statetra/fuzz/statetra_seeds.h"

#include <sstream>
#include <string>

#include "editor/iconarc.h"
#include "statetra/basesem.h"
#include "statetra/stateicon.h"
#include "statetra/translink.h"
#include "tests/editor/fuzz/diagram_seeds.h"
#include "zun/orderedc.h"

namespace {

// Fills an item the way its parameter dialog would: page call 0 supplies the current values, typed
// overwrites the first of them in order, checkParameters looks them over and page call 1 hands
// them back. For {"Idle", "waits for work"} entries 0 and 1 are replaced and any others keep their
// values. typed must not be longer than the item's list, and each entry it replaces must be a
// String.
template <typename T>
void fill(T& item, std::vector<const char*> typed) {
  OrderedCltn labels(16), values(16);
  item.pageParameters(0, labels, values);
  for (size_t i = 0; i < typed.size(); ++i) *static_cast<String*>(values.atIndex(static_cast<int>(i))) = typed[i];
  String message;
  int next = 0;
  item.checkParameters(message, labels, values, next);
  item.pageParameters(1, labels, values);
  labels.deleteContents();
  values.deleteContents();
}

std::string textForm(const Object& ob) {
  std::ostringstream out;
  ob.storeText(out);
  return out.str();
}

// The last String record of a stored item replaced by another record.
std::string lastTextReplaced(const std::string& stored, const std::string& record) {
  // Everything from the last ":String" on is dropped, the item's own closing brace included, so
  // one brace is put back. In outline, "T {:String {a}}" with the record ":Integer.1 {5}" becomes
  // "T {:Integer.1 {5}}". Text without either mark is returned unchanged.
  const size_t at = stored.rfind(":String");
  const size_t close = stored.rfind('}');
  if (at == std::string::npos || close == std::string::npos) return stored;
  return stored.substr(0, at) + record + "}";
}

void addItems(std::vector<FuzzSeed>& seeds) {
  StateIcon state;
  fill(state, {"Idle", "waits for work"});
  ProcessIcon process;
  fill(process, {"Pump", "moves water", "Number n = 0;\nEvent e = Lin(10, 2);\n\nString s = \"x\";"});
  TitleIcon title(String("Plant"));
  fill(title, {"Plant", "line one\nline two"});
  TransitionLink link;
  fill(link, {"e & n < 100 | n == 3", "n += 1;\nraise(go, 2);"});
  OrderedCltn points;
  points.add(new FloatPoint(4, 0.5));
  points.add(new FloatPoint(10, 0.5));
  link.setPoints(points);
  BaseStateTransSem rules;
  rules.setDiagramWidth(150);
  addBothForms(seeds, "state", state);
  addBothForms(seeds, "process", process);
  addBothForms(seeds, "title", title);
  addBothForms(seeds, "transition", link);
  addBothForms(seeds, "rules", rules);
  StateTransLink plain;
  addBothForms(seeds, "plain-link", plain);
  // The fuzz target picks the reader by the first byte, so the hand-made text records need this
  // one in front, before the record itself.
  const std::string form(1, '0');
  seeds.push_back({"refused-state-description-of-another-class",
                   form + lastTextReplaced(textForm(state), ":Integer.1 {5}")});
  seeds.push_back({"refused-process-declarations-referring-to-the-process", form + lastTextReplaced(textForm(process), "@0")});
  // Losing the last four characters takes the end of the record away, so the reader meets the end
  // of input inside it.
  seeds.push_back({"refused-title-cut-short", form + textForm(title).substr(0, textForm(title).size() - 4)});
}

// Two states joined by a routed transition, stored as a collection with both ends.
void addDiagram(std::vector<FuzzSeed>& seeds) {
  BaseStateTransSem rules;
  rules.setDiagramWidth(100);
  rules.setDiagramHeight(100);
  auto* from = new ProcessIcon;
  auto* to = new StateIcon;
  from->setPosition(FloatPoint(2, 2));
  to->setPosition(FloatPoint(10, 8));
  // Declares the event that the transition's firing rule names below, so the stored diagram is
  // consistent in itself.
  fill(*from, {"P", "", "Event go;"});
  fill(*to, {"S", ""});
  auto* link = new TransitionLink;
  fill(*link, {"go", ""});
  delete rules.routeLink(link, from, to, FloatPoint(6, 2.5), FloatPoint(12, 8));
  // The connection is recorded on both sides: each icon lists the link, and the link points to
  // both icons.
  from->addToLink(link);
  to->addFromLink(link);
  link->setFromIcon(from);
  link->setToIcon(to);
  OrderedCltn diagram;
  diagram.add(from);
  diagram.add(link);
  diagram.add(to);
  addBothForms(seeds, "routed-diagram", diagram);
  // The links are taken off both icons while all three items still exist; deleteContents then
  // frees the icons and the link together.
  from->removeAllLinks();
  to->removeAllLinks();
  diagram.deleteContents();
}

}  // namespace

// The general diagram seeds come first, followed by the single items and the routed diagram.
std::vector<FuzzSeed> statetraSeeds() {
  std::vector<FuzzSeed> seeds = diagramSeeds();
  addItems(seeds);
  addDiagram(seeds);
  return seeds;
}
