// Reading and copying the parts of panel icons: references into the icon's own member list.
#include "gui/iconparts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/str.h"
#include "zun/storetext.h"

namespace panelparts {

namespace {

DrawIcon* checkedPart(Object* ob, const DynamicIcon& icon, const Class& cls) {
  if (ob == nil || !ob->isKindOf(class_DrawIcon) || icon.indexOf(static_cast<DrawIcon*>(ob)) < 0)
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon part that is not one of its members");
  return ofClass(static_cast<DrawIcon*>(ob), cls);
}

}  // namespace

// A member of another class in a part's place is a damaged file, read as such: the icon would
// reshape or recolour it as what the place holds.
DrawIcon* ofClass(DrawIcon* member, const Class& cls) {
  if (!member->isKindOf(cls)) {
    const std::string why = std::string("a panel icon part that is a ") + member->className() + " where a " +
                            cls.name() + " belongs";
    ExceptionAction(RDFAIL, ERROR_SEVERITY, why.c_str());
  }
  return member;
}

// The member list took its drawings over, so references to them are allowed while a part is read.
DrawIcon* read(std::istream& in, const DynamicIcon& icon, const Class& cls) {
  AdoptedReferences allowed;
  return checkedPart(readText(in, ""), icon, cls);
}

void readList(std::istream& in, const DynamicIcon& icon, const Class& cls, OrderedCltn& list) {
  {
    AdoptedReferences allowed;
    readText(in, list);
  }
  for (unsigned i = 0; i < list.size(); ++i) checkedPart(list[static_cast<int>(i)], icon, cls);
}

DrawIcon* at(const DynamicIcon& icon, int index, const Class& cls) {
  if (index < 0 || static_cast<unsigned>(index) >= icon.size())
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon without the members its parts are");
  return ofClass(icon.atIndex(index), cls);
}

void checkDistinct(const std::vector<const DrawIcon*>& parts) {
  std::unordered_set<const DrawIcon*> seen;
  for (const DrawIcon* part : parts)
    if (part != nullptr && !seen.insert(part).second)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon naming one drawing as two of its parts");
}

// A stored coordinate keeps six significant digits, of the part's and of the box's: a part laid
// out on an edge may come back a hair beyond it.
bool liesWithin(std::initializer_list<const DrawIcon*> parts, double width, double height) {
  const double slack = 1e-4 * (std::fabs(width) + std::fabs(height));
  auto within = [slack](double from, double to, double size) {
    return std::min(from, to) >= std::min(0.0, size) - slack && std::max(from, to) <= std::max(0.0, size) + slack;
  };
  for (const DrawIcon* part : parts) {
    double x, y, w, h;
    part->getBoundingBox(x, y, w, h);
    if (!within(x, x + w, width) || !within(y, y + h, height)) return false;
  }
  return true;
}

void replaceReadMember(DynamicIcon& icon, DrawIcon* old, DrawIcon* replacement) {
  std::vector<DrawIcon*> members;
  for (unsigned i = 0; i < icon.size(); ++i) {
    DrawIcon* member = icon.atIndex(static_cast<int>(i));
    members.push_back(member == old ? replacement : member);
  }
  icon.empty();
  for (DrawIcon* member : members) icon.add(member);
  ReadTables& tables = *ReadTables::current();
  for (size_t e = tables.objects.size(); e-- > 0;)
    if (tables.objects[e] == old) {
      tables.objects[e] = nil;
      tables.origins[e] = ReadTables::kForeign;
      break;
    }
  delete old;
}

void readOwnedStrings(std::istream& in, std::initializer_list<OrderedCltn*> lists) {
  const size_t first = nextReadEntry();
  for (OrderedCltn* list : lists) readText(in, *list);
  ReadTables& tables = *ReadTables::current();
  std::unordered_map<const Object*, size_t> built;
  for (size_t e = first; e < tables.objects.size(); ++e)
    if (tables.origins[e] == ReadTables::kBuilt) built.emplace(tables.objects[e], e);
  std::vector<size_t> entries;
  for (OrderedCltn* list : lists)
    for (unsigned i = 0; i < list->size(); ++i) {
      Object* element = (*list)[static_cast<int>(i)];
      if (!element->isKindOf(class_String))
        ExceptionAction(RDFAIL, ERROR_SEVERITY, "a list of texts holding another object");
      auto found = built.find(element);
      if (found == built.end()) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a list naming a text it does not own");
      entries.push_back(found->second);
      built.erase(found);
    }
  for (size_t e : entries) tables.origins[e] = ReadTables::kAdopted;
}

int slotOf(const CompositeIcon& icon, const DrawIcon* part) { return part == nullptr ? -1 : icon.indexOf(part); }

}  // namespace panelparts
