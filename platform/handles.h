// Tables that hand out small integer handles for the layer's objects.
#pragma once

#include <deque>
#include <memory>
#include <vector>

namespace platform {

// Owns objects of type T and names each by a small positive integer: handles fit a signed
// 32-bit int, as the toolkit keeps them in 32-bit keys. A released handle is not reused until
// every other slot has been used once, so a stale handle rarely names a new object.
template <typename T>
class HandleTable {
 public:
  // `first` keeps the handles of different tables apart (for example windows from menus).
  explicit HandleTable(int first) : first_(first) {}

  int add(std::unique_ptr<T> object) {
    int slot = freeSlot();
    if (slot < 0) {
      slot = static_cast<int>(objects_.size());
      objects_.push_back(nullptr);
    }
    objects_[static_cast<size_t>(slot)] = std::move(object);
    ++live_;
    return first_ + slot;
  }

  // The object named by handle, or null when the handle names nothing (any more).
  T* find(int handle) const {
    const long slot = static_cast<long>(handle) - first_;
    if (slot < 0 || slot >= static_cast<long>(objects_.size())) return nullptr;
    return objects_[static_cast<size_t>(slot)].get();
  }

  // Takes the object out of the table; null when the handle names nothing.
  std::unique_ptr<T> remove(int handle) {
    if (!find(handle)) return nullptr;
    --live_;
    const size_t slot = static_cast<size_t>(handle - first_);
    released_.push_back(static_cast<int>(slot));
    return std::move(objects_[slot]);
  }

  int liveCount() const { return live_; }

  // Calls f(handle, object) for every live object in handle order.
  template <typename F>
  void forEach(F f) const {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]) f(first_ + static_cast<int>(i), *objects_[i]);
  }

 private:
  // Reuse a released slot only once the table has grown past a generous size.
  int freeSlot() {
    if (released_.empty() || objects_.size() < kReuseAfter) return -1;
    const int slot = released_.front();
    released_.pop_front();
    return slot;
  }

  static constexpr size_t kReuseAfter = 4096;
  int first_;
  int live_ = 0;
  std::vector<std::unique_ptr<T>> objects_;
  // Oldest first; programs that make and delete objects all the time release thousands.
  std::deque<int> released_;
};

}  // namespace platform
