// GlobalAlloc and friends: movable blocks named by small handles, fixed blocks by their address.
#include "platform/clipboard/global_memory.h"

#include <cstring>
#include <map>
#include <vector>

#include "platform/runtime/module_reset.h"
#include "platform/win32/kernel.h"

namespace platform {
namespace {

struct Block {
  std::vector<char> bytes;
  bool movable = false;
  int locks = 0;
};

struct GlobalTable {
  std::map<uintptr_t, Block> blocks;
  // Movable handles count up from here: far from any address a fixed block can have.
  uintptr_t nextHandle = 0x100000;
};

GlobalTable& table() {
  static GlobalTable* t = new GlobalTable;
  return *t;
}

Block* findBlock(HGLOBAL memory) {
  auto it = table().blocks.find(reinterpret_cast<uintptr_t>(memory));
  return it == table().blocks.end() ? nullptr : &it->second;
}

}  // namespace

std::string globalText(HGLOBAL memory) {
  const Block* b = findBlock(memory);
  if (!b) return {};
  const char* data = b->bytes.data();
  return std::string(data, strnlen(data, b->bytes.size()));
}

HGLOBAL globalFromText(const std::string& text) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) return nullptr;
  std::memcpy(findBlock(memory)->bytes.data(), text.c_str(), text.size() + 1);
  return memory;
}

int liveGlobalBlocks() { return static_cast<int>(table().blocks.size()); }

void resetGlobalMemory() { table() = GlobalTable{}; }

const ModuleReset globalMemoryReset(ResetStage::ObjectTables, resetGlobalMemory);

}  // namespace platform

using namespace platform;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  Block block;
  // Bytes are always zeroed: GMEM_ZEROINIT is then free, and a reader never sees stale memory.
  block.bytes.assign(bytes, 0);
  block.movable = (flags & GMEM_MOVEABLE) != 0;
  GlobalTable& t = table();
  uintptr_t key;
  if (block.movable) {
    key = t.nextHandle++;
  } else {
    if (bytes == 0) block.bytes.assign(1, 0);  // a fixed block needs an address of its own
    key = reinterpret_cast<uintptr_t>(block.bytes.data());
  }
  t.blocks.emplace(key, std::move(block));
  return reinterpret_cast<HGLOBAL>(key);
}

LPVOID GlobalLock(HGLOBAL memory) {
  Block* b = findBlock(memory);
  if (!b || b->bytes.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->movable) ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  Block* b = findBlock(memory);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (!table().blocks.erase(reinterpret_cast<uintptr_t>(memory))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  return nullptr;
}

size_t GlobalSize(HGLOBAL memory) {
  const Block* b = findBlock(memory);
  return b ? b->bytes.size() : 0;
}
