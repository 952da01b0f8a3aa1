// TraversalGuard: keeps the operations that follow an object's references into the objects it
// holds (hashing, equality, ordering, printing, deep validation) finite on graphs that hold
// themselves, and within the stack on chains too long for it.
#pragma once

class Object;

enum class Traversal : unsigned char { Hash, Equality, Order, Print, Validity };

// Marks one step of a traversal, for an object (and the object it is compared with) while it
// lives. Meeting the same step again further down means the graph leads back to itself: the
// operation then answers without following its references again. A chain of more steps than
// the limit, or deeper than the stack holds, raises FREEFORMERR "DEEPGRAPH".
class TraversalGuard {
 public:
  static constexpr unsigned kDepthLimit = 10000;

  TraversalGuard(Traversal kind, const Object* ob, const Object* other = nullptr);
  ~TraversalGuard();
  TraversalGuard(const TraversalGuard&) = delete;
  TraversalGuard& operator=(const TraversalGuard&) = delete;

  bool reentered() const { return reentered_; }

 private:
  bool reentered_ = false;
};
