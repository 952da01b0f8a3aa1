// The window table and the tree and z-order helpers.
#include "platform/window/window.h"

#include <algorithm>
#include <cassert>

#include "platform/handles.h"
#include "platform/runtime/module_reset.h"

namespace platform {
namespace {

// Window handles start at 0x10000, apart from the GDI tables and from small integers.
constexpr int kFirstWindowHandle = 0x10000;

// Owns the live windows through the handle table, while topLevels holds just handles in z-order.
// The two are kept in step by hand: adding a window to the table does not place it in any order
// list.
struct WindowTable {
  HandleTable<Window> table{kFirstWindowHandle};
  std::vector<HWND> topLevels;
};

WindowTable& windowTable() {
  static WindowTable* t = new WindowTable;  // never destroyed: windows may outlive static teardown
  return *t;
}

// Puts a window before its descendants and walks the siblings backwards, as children is stored top
// first. With children {A, B} the output is the parent, B and its subtree, then A and its subtree.
void appendSubtree(HWND handle, std::vector<HWND>& out) {
  out.push_back(handle);
  const Window* w = findWindow(handle);
  if (!w) return;
  // Bottom sibling first: later ones paint over earlier ones.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) appendSubtree(*it, out);
}

}  // namespace

Window* findWindow(HWND handle) {
  if (!handle) return nullptr;
  return windowTable().table.find(handleValue(handle));
}

// Takes ownership and stamps the new handle into the object. Linking the window into siblingsOf()
// is left to the caller.
HWND addWindow(std::unique_ptr<Window> window) {
  Window* raw = window.get();
  const int value = windowTable().table.add(std::move(window));
  raw->handle = handleOf<HWND>(value);
  return raw->handle;
}

// Unlinks the handle from its siblings and hands ownership back to the caller. A child's parent
// must still be in the table, because siblingsOf() looks it up; the window's own children are not
// removed.
std::unique_ptr<Window> removeWindow(HWND handle) {
  Window* w = findWindow(handle);
  if (!w) return nullptr;
  std::vector<HWND>& siblings = siblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  return windowTable().table.remove(handleValue(handle));
}

std::vector<HWND>& topLevelOrder() { return windowTable().topLevels; }

std::vector<HWND>& siblingsOf(const Window& window) {
  if (window.isChild()) {
    Window* parent = findWindow(window.parent);
    assert(parent && "a child window without its parent");
    return parent->children;
  }
  return topLevelOrder();
}

std::vector<HWND> allWindows() {
  std::vector<HWND> out;
  for (HWND top : topLevelOrder()) appendSubtree(top, out);
  return out;
}

// Follows parents, never owners, so an owned dialog is its own top level. A dead handle or a
// broken parent chain gives null.
HWND topLevelOf(HWND handle) {
  Window* w = findWindow(handle);
  while (w && w->isChild()) w = findWindow(w->parent);
  return w ? w->handle : nullptr;
}

// A window counts as its own ancestor, and a null ancestor matches nothing.
bool isSelfOrAncestor(HWND ancestor, HWND handle) {
  if (!ancestor) return false;
  for (Window* w = findWindow(handle); w; w = w->isChild() ? findWindow(w->parent) : nullptr)
    if (w->handle == ancestor) return true;
  return false;
}

std::vector<HWND> subtreeParentsFirst(HWND handle) {
  std::vector<HWND> out;
  if (findWindow(handle)) appendSubtree(handle, out);
  return out;
}

bool isReallyVisible(HWND handle) {
  Window* w = findWindow(handle);
  if (!w) return false;
  for (; w; w = w->isChild() ? findWindow(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// One disabled ancestor is enough to make the window count as disabled, even if its own style
// lacks WS_DISABLED.
bool isReallyEnabled(HWND handle) {
  Window* w = findWindow(handle);
  if (!w) return false;
  for (; w; w = w->isChild() ? findWindow(w->parent) : nullptr)
    if (w->style & WS_DISABLED) return false;
  return true;
}

void clearWindows() {
  WindowTable& t = windowTable();
  std::vector<int> handles;
  // The handles are collected first so that the table is not changed while it is being walked.
  t.table.forEach([&](int handle, Window&) { handles.push_back(handle); });
  for (int h : handles) t.table.remove(h);
  t.topLevels.clear();
}

const ModuleReset windowsReset(ResetStage::Windows, clearWindows);

}  // namespace platform
