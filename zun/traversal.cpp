// TraversalGuard: the steps of the traversals in progress, innermost last.
#include "zun/traversal.h"

#include "zun/error.h"
#include "zun/object.h"
#include "zun/stackroom.h"

namespace {

struct Step {
  Traversal kind;
  const Object* ob;
  const Object* other;
};

// A fixed array: a step costs no allocation, and a traversal interrupted by an error unwinds
// its guards like any other.
Step steps[TraversalGuard::kDepthLimit];
unsigned depth = 0;

}  // namespace

TraversalGuard::TraversalGuard(Traversal kind, const Object* ob, const Object* other) {
  for (unsigned i = depth; i-- > 0;)
    if (steps[i].kind == kind && steps[i].ob == ob && steps[i].other == other) {
      reentered_ = true;
      return;
    }
  if (depth == kDepthLimit || (depth >= kStackCheckDepth && stackNearlyFull()))
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "DEEPGRAPH", ob->className(), ": ",
                    "objects nested too deep to follow");
  steps[depth++] = {kind, ob, other};
}

TraversalGuard::~TraversalGuard() {
  if (!reentered_) --depth;
}
