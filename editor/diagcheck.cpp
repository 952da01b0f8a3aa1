// The checks of diagrams from outside: classes, link references and footprint sizes, walked once.
#include "editor/diagcheck.h"

#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/iconarc.h"
#include "zun/arrayob.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/iterator.h"
#include "zun/nil.h"

namespace {

// What the diagram's parts may refer to: its own icons, and, where names are allowed, names.
class Members {
 public:
  Members(std::unordered_set<const Object*> icons, int namesAllowed)
      : icons_(std::move(icons)), namesAllowed_(namesAllowed) {}
  bool isIcon(const Object* ob) const { return icons_.count(ob) != 0; }
  bool isName(const Object* ob) const { return namesAllowed_ && ob->isMemberOf(class_String); }

 private:
  std::unordered_set<const Object*> icons_;
  int namesAllowed_;
};

int occurrences(const ArrayOb& slots, const Object* ob) {
  int n = 0;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i] == ob) ++n;
  return n;
}

String describe(const char* what, IconNode* icon) { return String(what) + " (" + icon->name()->chars() + ")"; }

// The cells the polyline crosses: one per row or column along each segment, and the last one.
double linkCells(const IconArc& link) {
  double cells = 1;
  const OrderedCltn& points = *link.points();
  for (int i = 1; i < static_cast<int>(points.size()); ++i) {
    const FloatPoint& a = *link.pointAt(i - 1);
    const FloatPoint& b = *link.pointAt(i);
    cells += std::fmax(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y())) + 1;
  }
  return cells;
}

double nodeCells(IconNode& node) {
  return std::floor(node.width() + 0.5) * std::floor(node.height() + 0.5);
}

// The grid has no cells left of or above the diagram's corner.
bool outsideGrid(double x, double y) { return x < 0 || y < 0; }

// What is wrong with the link, or null.
const char* linkError(IconArc& link, const Members& members) {
  if (link.points() == nullptr || link.points()->size() < 2) return "a link without two points";
  if (outsideGrid(link.x(), link.y())) return "a link outside the diagram";
  for (int i = 0; i < static_cast<int>(link.points()->size()); ++i)
    if (outsideGrid(link.pointAt(i)->x(), link.pointAt(i)->y())) return "a link outside the diagram";
  const ArrayOb* ends[] = {&link.fromIcons(), &link.toIcons()};
  for (int side = 0; side < 2; ++side) {
    const ArrayOb& slots = *ends[side];
    for (int i = 1; i < static_cast<int>(slots.size()); ++i)
      if (slots[i] != nil) return "a link with more than one node at an end";
    Object* end = slots.size() > 0 ? slots[0] : nil;
    if (end == nil) return "a link without a node at an end";
    if (members.isName(end)) continue;
    if (!members.isIcon(end) || end->isKindOf(class_IconArc)) return "a link to something outside";
    IconNode& node = *static_cast<IconNode*>(end);
    // The from node leaves by the link, the to node is entered by it.
    if (occurrences(side == 0 ? node.toIcons() : node.fromIcons(), &link) != 1)
      return "a link its node does not list once";
  }
  return nullptr;
}

// What is wrong with the node, or null.
const char* nodeError(IconNode& node, const Members& members) {
  if (outsideGrid(node.x(), node.y())) return "a node outside the diagram";
  const ArrayOb* lists[] = {&node.fromIcons(), &node.toIcons()};
  for (int side = 0; side < 2; ++side) {
    const ArrayOb& slots = *lists[side];
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
      Object* entry = slots[i];
      if (entry == nil || members.isName(entry)) continue;
      if (!members.isIcon(entry) || !entry->isKindOf(class_IconArc))
        return "a node listing something that is not its link";
      IconArc& link = *static_cast<IconArc*>(entry);
      // An entering link ends at the node, a leaving one starts there.
      const ArrayOb& end = side == 0 ? link.toIcons() : link.fromIcons();
      if (end.size() == 0 || end[0] != &node || occurrences(slots, &link) != 1)
        return "a node listing a link that does not end there";
    }
  }
  return nullptr;
}

}  // namespace

String diagramIconsError(Collection& icons, int namesAllowed) {
  std::unordered_set<const Object*> seen;
  seen.reserve(icons.size());
  std::vector<IconNode*> list;
  list.reserve(icons.size());
  Iterator it(icons);
  while (Object* ob = it.next()) {
    if (!ob->isKindOf(class_IconNode)) return String("an element of class ") + ob->className() + " among the icons";
    if (!seen.insert(ob).second) return describe("an icon listed twice", static_cast<IconNode*>(ob));
    list.push_back(static_cast<IconNode*>(ob));
  }
  const Members members(std::move(seen), namesAllowed);
  double cells = 0;
  for (IconNode* icon : list) {
    const bool isLink = icon->isKindOf(class_IconArc);
    const char* error = isLink ? linkError(*static_cast<IconArc*>(icon), members) : nodeError(*icon, members);
    if (error != nullptr) return describe(error, icon);
    cells += isLink ? linkCells(*static_cast<IconArc*>(icon)) : nodeCells(*icon);
    if (cells > kDiagramCellLimit) return String("icons covering too many cells");
  }
  return String();
}

namespace {

// Every name in a link slot becomes the icon of that name; a name that names none leaves a free
// slot and is reported. The names go: nothing else holds them.
String resolveNames(Dictionary& icons) {
  std::vector<IconNode*> list;
  list.reserve(icons.size());
  Iterator it(icons);
  while (Object* ob = it.next()) {
    if (!ob->isKindOf(class_IconNode)) return String("an element of class ") + ob->className() + " among the icons";
    list.push_back(static_cast<IconNode*>(ob));
  }
  std::unordered_set<Object*> names;
  names.reserve(2 * list.size());
  bool unknown = false;
  for (IconNode* icon : list)
    for (const ArrayOb* slots : {&icon->fromIcons(), &icon->toIcons()})
      for (int i = 0; i < static_cast<int>(slots->size()); ++i) {
        Object* entry = (*slots)[i];
        if (!entry->isMemberOf(class_String)) continue;
        names.insert(entry);
        Object* named = icons.assocAt(*entry);
        unknown = unknown || named == nil;
        icon->replaceLinkEntry(entry, named);
      }
  for (Object* name : names) delete name;
  return String(unknown ? "a name in a link that names no icon" : "");
}

}  // namespace

String diagramFileError(ArrayOb& diagram, const Class& rulesClass) {
  if (diagram.size() != 6) return String("not the six elements of a diagram");
  Object* icons = diagram[0];
  if (!icons->isMemberOf(class_Dictionary)) return String("the icons are a ") + icons->className();
  Object* rules = diagram[1];
  if (!validObject(rules) || rules->isA() != &rulesClass)
    return String("a rules object of class ") + rules->className() + ", not " + rulesClass.name();
  for (int i = 2; i < 6; ++i)
    if (!diagram[i]->isMemberOf(class_Float) || !std::isfinite(static_cast<Float*>(diagram[i])->value()))
      return String("a scroll position that is not a number");
  const String unresolved = resolveNames(*static_cast<Dictionary*>(icons));
  if (unresolved.length() != 0) return unresolved;
  return diagramIconsError(*static_cast<Dictionary*>(icons), 0);
}
