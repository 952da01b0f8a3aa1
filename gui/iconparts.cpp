// Reading and copying the parts of panel icons: references into the icon's own member list.
#include "gui/iconparts.h"

#include <unordered_set>
#include <vector>

#include "zun/error.h"
#include "zun/graphtables.h"
#include "zun/storetext.h"

namespace panelparts {

namespace {

DrawIcon* checkedPart(Object* ob, const DynamicIcon& icon, const Class& cls) {
  if (ob == nil || !ob->isKindOf(class_DrawIcon) || icon.indexOf(static_cast<DrawIcon*>(ob)) < 0)
    ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon part that is not one of its members");
  return static_cast<DrawIcon*>(castPnt(cls, ob, QOR_CAST_SOURCE, __LINE__));
}

}  // namespace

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
  return static_cast<DrawIcon*>(castPnt(cls, icon.atIndex(index), QOR_CAST_SOURCE, __LINE__));
}

void checkDistinct(const std::vector<const DrawIcon*>& parts) {
  std::unordered_set<const DrawIcon*> seen;
  for (const DrawIcon* part : parts)
    if (part != nullptr && !seen.insert(part).second)
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a panel icon naming one drawing as two of its parts");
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

int slotOf(const CompositeIcon& icon, const DrawIcon* part) { return part == nullptr ? -1 : icon.indexOf(part); }

}  // namespace panelparts
