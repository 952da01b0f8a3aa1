// DragAcceptFiles, DragQueryFileA, DragQueryPoint and DragFinish over a table of drops.
#include "platform/shell/drag_drop.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/handles.h"
#include "platform/present/dropped_files.h"
#include "platform/runtime/module_reset.h"
#include "platform/win32/shell.h"

namespace platform {
namespace {

// Keeps each drop's point and file names in a handle table from the time postDroppedFiles queues
// WM_DROPFILES until DragFinish or the layer's reset. The message carries only the handle, in its
// WPARAM, and the query functions look the drop up by it. DragAcceptFiles marks the window and
// sees that a handler is installed.
constexpr int kFirstDropHandle = 0x180000;

struct Drop {
  POINT point{0, 0};
  bool inClient = true;
  std::vector<std::string> files;
};

// Drop handles start at 0x180000, apart from the other tables.
HandleTable<Drop>& drops() {
  static HandleTable<Drop>* table = new HandleTable<Drop>(kFirstDropHandle);
  return *table;
}

Drop* findDrop(HDROP drop) { return drops().find(handleValue(drop)); }

}  // namespace

void postDroppedFiles(HWND window, POINT client, const std::vector<std::string>& paths) {
  // Checked before the table is touched, so a window already gone leaves no drop behind that
  // nobody would finish.
  if (!IsWindow(window)) return;
  auto drop = std::make_unique<Drop>();
  drop->point = client;
  RECT area;
  GetClientRect(window, &area);
  // PtInRect leaves out the right and bottom edges: in an area 200 wide, x = 199 is inside and x =
  // 200 is not.
  drop->inClient = PtInRect(&area, client) != 0;
  drop->files = paths;
  const HDROP handle = handleOf<HDROP>(drops().add(std::move(drop)));
  PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
}

void acceptDroppedFiles() {
  // A handler set earlier is kept, so repeated calls change nothing.
  if (!droppedFilesHandler()) setDroppedFilesHandler(postDroppedFiles);
}

int liveDrops() { return drops().liveCount(); }

void resetDrops() {
  drops() = HandleTable<Drop>(kFirstDropHandle);
}

const ModuleReset dropsReset(ResetStage::ObjectTables, resetDrops);

}  // namespace platform

using namespace platform;

void DragAcceptFiles(HWND window, BOOL accept) {
  const LONG_PTR exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  SetWindowLongA(window, GWL_EXSTYLE, accept ? (exStyle | WS_EX_ACCEPTFILES) : (exStyle & ~WS_EX_ACCEPTFILES));
  if (accept) acceptDroppedFiles();
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  const Drop* d = findDrop(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& name = d->files[index];
  // The length leaves out the closing zero; the caller's buffer needs one more.
  if (!file) return static_cast<UINT>(name.size());
  // Without this test size - 1 would wrap round and the copy would overrun the buffer.
  if (size == 0) return 0;
  // A name of 10 characters with size 5 is cut to 4 and the zero, and the answer is 4.
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(file, name.data(), n);
  file[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  const Drop* d = findDrop(drop);
  if (!d || !point) return FALSE;
  *point = d->point;
  return d->inClient;
}

void DragFinish(HDROP drop) { drops().remove(handleValue(drop)); }
