// The check of a read drawing: its root, the classes of its objects, that they lie within reach and
// that no object is reached in two elements, walked once without recursion however deep its groups
// nest.
#include "guiEdt/drawcheck.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "guiEdt/iconsel.h"
#include "kelvarin/compicon.h"
#include "kelvarin/simpicon.h"
#include "zun/orderedc.h"

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

namespace {

// The roots of the family cannot draw, and a selection frame belongs to an editor, not a drawing.
String classError(const Object& ob) {
  if (!ob.isKindOf(class_DrawIcon)) return String("an object that is no drawing: ") + ob.className();
  if (ob.isMemberOf(class_DrawIcon) || ob.isMemberOf(class_SimpleIcon) || ob.isKindOf(class_IconSelector))
    return String("a drawing object that cannot be shown: ") + ob.className();
  return String();
}

// A drawing from farther off would be moved, pasted or grouped into positions no file can hold.
// A group's members lie relative to it and are checked on their own.
String reachError(const DrawingObject& ob) {
  double x = ob.x(), y = ob.y(), width = 0, height = 0;
  if (!ob.isKindOf(class_CompositeIcon)) ob.getBoundingBox(x, y, width, height);
  for (const double v : {x, y, x + width, y + height})
    if (!(std::fabs(v) <= kDrawingReach))
      return String("a drawing object beyond the reach of a drawing: ") + ob.className();
  return String();
}

// With oneOwner, no object is reached from two elements: the editor takes each element as an
// object of its own. A picture's elements all go into one group, which deletes each once. The
// element where a fault is found goes to faultyElement (from 1; 0 for the list itself).
String listError(const Object* read, bool oneOwner, unsigned& faultyElement) {
  faultyElement = 0;
  if (read == nullptr || !read->isMemberOf(class_OrderedCltn))
    return String("the stored object is no list of drawing objects");
  const OrderedCltn& list = *static_cast<const OrderedCltn*>(read);
  // Each object reached, with the element it was reached from. A group may hold a drawing in
  // several places and deletes it once; two elements holding one object would both delete it.
  // An object met again is not walked again, so a shared group costs one walk.
  std::unordered_map<const Object*, unsigned> reachedFrom;
  for (unsigned element = 0; element < list.size(); ++element) {
    std::vector<const Object*> toVisit{list.atIndex(static_cast<int>(element))};
    while (!toVisit.empty()) {
      const Object* ob = toVisit.back();
      toVisit.pop_back();
      const auto reached = reachedFrom.emplace(ob, element);
      faultyElement = element + 1;
      if (!reached.second) {
        if (reached.first->second == element || !oneOwner) continue;
        return String("a drawing object stored in two places: ") + ob->className();
      }
      String error = classError(*ob);
      if (error.length() == 0) error = reachError(*static_cast<const DrawingObject*>(ob));
      if (error.length() > 0) return error;
      if (!ob->isKindOf(class_CompositeIcon)) continue;
      const CompositeIcon& group = *static_cast<const CompositeIcon*>(ob);
      for (unsigned i = 0; i < group.size(); ++i) toVisit.push_back(group.atIndex(static_cast<int>(i)));
    }
  }
  faultyElement = 0;
  return String();
}

}  // namespace

String drawingError(const Object* read, unsigned* faultyElement) {
  unsigned element = 0;
  const String error = listError(read, true, element);
  if (faultyElement) *faultyElement = element;
  return error;
}

String pictureError(const Object* read) {
  unsigned element = 0;
  return listError(read, false, element);
}
