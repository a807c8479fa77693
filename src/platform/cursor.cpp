// Stock and module cursors and the cursor shown over the program's windows.
#include "platform/cursor.h"

#include <map>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/window_internal.h"

namespace {

// An HCURSOR is the address of one of these. The maps below own them and nothing erases an entry,
// so a handle stays valid while the program runs.
struct CursorObj {
  int stockId = 0;  // IDC_*_ID, 0 for module cursors
};

struct Cursors {
  std::map<int, std::unique_ptr<CursorObj>> stock;
  std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<CursorObj>> module;
  HCURSOR shown = nullptr;
  int hidden = 0;
};

Cursors& C() {
  static Cursors c;
  return c;
}

bool IsId(LPCSTR name) { return reinterpret_cast<UINT_PTR>(name) < 0x10000; }

// Ids and names share one key space: id 101 becomes "#101", and names are uppercased so that
// lookup ignores case. The id test must come first, as an id is no readable pointer.
std::string Key(LPCSTR name) {
  if (IsId(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
  std::string k = name;
  for (char& ch : k) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return k;
}

bool KnownStock(int id) {
  switch (id) {
    case IDC_ARROW_ID: case IDC_IBEAM_ID: case IDC_WAIT_ID: case IDC_CROSS_ID:
    case IDC_UPARROW_ID: case IDC_SIZENWSE_ID: case IDC_SIZENESW_ID: case IDC_SIZEWE_ID:
    case IDC_SIZENS_ID: case IDC_SIZEALL_ID: case IDC_NO_ID: case IDC_APPSTARTING_ID:
      return true;
    default:
      return false;
  }
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (!instance) {
    if (!IsId(name)) return nullptr;
    int id = int(reinterpret_cast<UINT_PTR>(name));
    if (!KnownStock(id)) return nullptr;
    auto& slot = C().stock[id];
    // Created on first use; later loads of the same id return the same handle.
    if (!slot) slot = std::make_unique<CursorObj>(CursorObj{id});
    return slot.get();
  }
  auto it = C().module.find({instance, Key(name)});
  return it == C().module.end() ? nullptr : it->second.get();
}

// Registering a name again returns the existing handle.
HCURSOR plat::RegisterModuleCursor(HINSTANCE instance, LPCSTR name) {
  auto& slot = C().module[{instance, Key(name)}];
  if (!slot) slot = std::make_unique<CursorObj>();
  return slot.get();
}

int plat::StockCursorId(HCURSOR cursor) {
  return cursor ? static_cast<CursorObj*>(cursor)->stockId : 0;
}

HCURSOR plat::ShownCursor() { return C().shown; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = C().shown;
  C().shown = cursor;
  // The wait cursor covers every window; another one goes to the capture
  // window, else the window under the pointer.
  POINT p;
  GetCursorPos(&p);
  HWND target = GetCapture() ? GetCapture() : plat::win::WindowAt(p);
  int id = plat::StockCursorId(cursor);
  // Module cursors have stock id 0 and appear as the arrow, as does null; the real handle stays in
  // shown, so callers can restore it.
  plat::win::ApplyCursor(target, cursor ? (id ? id : IDC_ARROW_ID) : IDC_ARROW_ID);
  return old;
}

HCURSOR GetCursor() { return C().shown; }

// Returns shows minus hides: the first hide gives -1, and a matching show brings it back to 0.
int ShowCursor(BOOL show) {
  C().hidden += show ? -1 : 1;
  return -C().hidden;
}
