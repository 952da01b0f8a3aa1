// HighlightsHidden: every highlighted simple object of a view's groups, at any depth, given its own
// colour and its highlight back afterwards.
#include "kelvarin/highlightshidden.h"

#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "kelvarin/simpicon.h"
#include "zun/orderedc.h"

// Walks the view's icons with an explicit stack instead of recursion and records each object it
// unhighlights; the destructor replays that record backwards, so both ends work on the same
// objects.
HighlightsHidden::HighlightsHidden(CppGraphic* view) : view_(view) {
  const OrderedCltn& shown = *view->icons();
  std::vector<class DrawIcon*> toVisit;
  for (unsigned i = 0; i < shown.size(); ++i) toVisit.push_back(static_cast<class DrawIcon*>(shown.atIndex(static_cast<int>(i))));
  while (!toVisit.empty()) {
    class DrawIcon* icon = toVisit.back();
    // Popped before the members are pushed, or the pop would drop a member instead of the group.
    toVisit.pop_back();
    if (icon->isKindOf(class_CompositeIcon)) {
      const CompositeIcon& group = *static_cast<CompositeIcon*>(icon);
      for (unsigned i = 0; i < group.size(); ++i) toVisit.push_back(group.atIndex(static_cast<int>(i)));
    } else if (icon->isKindOf(class_SimpleIcon)) {
      SimpleIcon* simple = static_cast<SimpleIcon*>(icon);
      // An empty saved colour counts as not highlighted; recording such an object would highlight
      // it at the end.
      if (simple->savedForeground().length() == 0) continue;
      // The foreground is read while the highlight is still on, since the destructor hands this
      // colour back.
      hidden_.emplace_back(simple, simple->foreground());
      simple->unhighLight();
    }
  }
}

HighlightsHidden::~HighlightsHidden() {
  for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it) it->first->highLight(it->second);
  if (!hidden_.empty()) view_->redraw();
}
