// Global and local memory blocks over the heap, with lock counts and a
// test switch that makes allocations fail.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gdi/gdi.h"

namespace {

// Serves the Global and Local memory calls from one process-wide map of owned blocks, keyed by
// handle value. A fixed block's key is its data address, while a moveable block gets a made-up key
// that survives GlobalReAlloc. Locking only counts and returns the current address, so a pointer
// obtained before a reallocation is stale after it.
struct Block {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
  UINT flags = 0;
  unsigned locks = 0;
};

struct Heap {
  std::map<UINT_PTR, Block> blocks;  // by handle value
  UINT_PTR next = 0x10;
  long failAfter = -1;
};
Heap& heap() {
  static Heap h;
  return h;
}

bool MayAllocate() {
  Heap& h = heap();
  // A negative count turns the switch off. With 2, two attempts pass and later ones fail until the
  // count is set again.
  if (h.failAfter < 0) return true;
  if (h.failAfter == 0) return false;
  --h.failAfter;
  return true;
}

Block* Find(HGLOBAL handle) {
  auto it = heap().blocks.find(reinterpret_cast<UINT_PTR>(handle));
  return it == heap().blocks.end() ? nullptr : &it->second;
}

}  // namespace

void plat::FailAllocationsAfterForTests(long n) { heap().failAfter = n; }

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (!MayAllocate() || bytes > (std::size_t(1) << 40)) return nullptr;
  Block b;
  // A request for zero bytes still gets one byte, so it has an address of its own, while
  // GlobalSize reports 0.
  b.data.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
  if (!b.data) return nullptr;
  if (flags & GMEM_ZEROINIT) std::memset(b.data.get(), 0, bytes ? bytes : 1);
  b.size = bytes;
  b.flags = flags;
  Heap& h = heap();
  // A fixed block's handle is its address; a moveable one gets an opaque value.
  UINT_PTR key = (flags & GMEM_MOVEABLE) ? (h.next++ << 4) | 1 : reinterpret_cast<UINT_PTR>(b.data.get());
  // The key was read from the data pointer before this move empties b. Moveable keys are odd,
  // starting at 0x101, so they do not meet the aligned addresses of fixed blocks.
  h.blocks.emplace(key, std::move(b));
  return reinterpret_cast<HGLOBAL>(key);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t bytes, UINT flags) {
  Block* b = Find(handle);
  // A fixed block cannot be replaced, since its handle is its address. MayAllocate comes last so
  // that a bad handle does not use up the countdown.
  if (!b || !(b->flags & GMEM_MOVEABLE) || !MayAllocate()) return nullptr;
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
  if (!data) return nullptr;
  std::size_t keep = std::min(bytes, b->size);
  std::memcpy(data.get(), b->data.get(), keep);
  if ((flags & GMEM_ZEROINIT) && bytes > keep) std::memset(data.get() + keep, 0, bytes - keep);
  b->data = std::move(data);
  b->size = bytes;
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b) return nullptr;
  if (b->locks < 0xFF) ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  // FALSE means the last lock was released as well as that there was none to release.
  return b->locks > 0;
}

UINT GlobalFlags(HGLOBAL handle) {
  Block* b = Find(handle);
  return b ? (b->locks & GMEM_LOCKCOUNT) : GMEM_INVALID_HANDLE;
}

std::size_t GlobalSize(HGLOBAL handle) {
  Block* b = Find(handle);
  return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  auto it = heap().blocks.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == heap().blocks.end()) return handle;  // failure returns the handle
  heap().blocks.erase(it);
  return nullptr;
}

HGLOBAL GlobalHandle(const void* pointer) {
  // Only the start address of a block matches; a pointer into its middle gives null.
  for (auto& [key, block] : heap().blocks)
    if (block.data.get() == pointer) return reinterpret_cast<HGLOBAL>(key);
  return nullptr;
}

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }
