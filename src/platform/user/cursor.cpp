// Stock and module cursors and icons, and the cursor shown over the
// program's windows.
#include "platform/user/cursor.h"

#include <map>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/cursor_internal.h"
#include "platform/user/input.h"
#include "platform/user/resource.h"
#include "platform/user/window_internal.h"

namespace {

// One object per stock id or resource image; handles point at them.
struct CursorObj {
  int stockId = 0;                          // IDC_*_ID / IDI_*_ID, 0 for module ones
  const plat::res::Image* image = nullptr;  // null for stock and registered ones
};

using Shared = std::unique_ptr<CursorObj>;

struct Cursors {
  // Cursors and icons need separate maps because their stock ids overlap: 32512 is both the arrow
  // and the application icon. Entries are not erased from any of these maps, which keeps the
  // handles given out valid.
  std::map<int, Shared> stock, stockIcons;
  std::map<const plat::res::Image*, Shared> images;
  std::map<std::pair<HINSTANCE, std::string>, Shared> registered;
  HCURSOR shown = nullptr;
  // Hides minus shows, the opposite sign of what ShowCursor returns.
  int hidden = 0;
};

Cursors& C() {
  static Cursors c;
  return c;
}

// A MAKEINTRESOURCE name is a number below 0x10000 in place of a pointer and must not be read as a
// string.
bool IsId(LPCSTR name) { return reinterpret_cast<UINT_PTR>(name) < 0x10000; }
int IdOf(LPCSTR name) { return int(reinterpret_cast<UINT_PTR>(name)); }

// Gives ids and names one key space without case: id 5 becomes "#5", "Hand" becomes "HAND". The
// string "#5" therefore meets the same entry as the id 5.
std::string Key(LPCSTR name) {
  if (IsId(name)) return "#" + std::to_string(IdOf(name));
  std::string k = name;
  for (char& ch : k) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return k;
}

bool KnownStockCursor(int id) {
  switch (id) {
    case IDC_ARROW_ID: case IDC_IBEAM_ID: case IDC_WAIT_ID: case IDC_CROSS_ID:
    case IDC_UPARROW_ID: case IDC_SIZENWSE_ID: case IDC_SIZENESW_ID: case IDC_SIZEWE_ID:
    case IDC_SIZENS_ID: case IDC_SIZEALL_ID: case IDC_NO_ID: case IDC_APPSTARTING_ID:
      return true;
    default:
      return false;
  }
}

bool KnownStockIcon(int id) { return id >= IDI_APPLICATION_ID && id <= IDI_WINLOGO_ID; }

// The map lookup makes an empty entry for a new id, which is filled once; later calls return the
// same object, so equal ids give equal handles.
CursorObj* Slot(std::map<int, Shared>& m, int id) {
  Shared& s = m[id];
  if (!s) s = std::make_unique<CursorObj>(CursorObj{id, nullptr});
  return s.get();
}

// Keyed by the image's address, so an image has one handle whether it came through a load or a
// registration.
CursorObj* ForImage(const plat::res::Image* image) {
  Shared& s = C().images[image];
  if (!s) s = std::make_unique<CursorObj>(CursorObj{0, image});
  return s.get();
}

// Compares addresses without following the handle, so any value may be asked about. The search is
// linear over all four maps.
bool Known(void* handle) {
  if (!handle) return false;
  auto has = [handle](const auto& m) {
    for (const auto& [k, v] : m)
      if (v.get() == handle) return true;
    return false;
  };
  return has(C().stock) || has(C().stockIcons) || has(C().images) || has(C().registered);
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  // A number that is no stock id falls through to the resource search below.
  if (!instance && IsId(name) && KnownStockCursor(IdOf(name))) return Slot(C().stock, IdOf(name));
  if (const plat::res::Image* image = plat::res::FindCursor(instance, TResId(name)))
    return ForImage(image);
  // Registered names come last, so a resource cursor of the same name wins even if it was found
  // after the registration.
  auto it = C().registered.find({instance, Key(name)});
  return it == C().registered.end() ? nullptr : it->second.get();
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (!instance && IsId(name) && KnownStockIcon(IdOf(name))) return Slot(C().stockIcons, IdOf(name));
  const plat::res::Image* image = plat::res::FindIcon(instance, TResId(name));
  return image ? ForImage(image) : nullptr;
}

BOOL DestroyCursor(HCURSOR cursor) { return Known(cursor); }
BOOL DestroyIcon(HICON icon) { return Known(icon); }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Known must come first, since CursorImage follows the pointer unchecked.
  const plat::res::Image* image = Known(icon) ? plat::CursorImage(icon) : nullptr;
  // A known handle without an image, such as a stock icon, draws nothing and still reports
  // success.
  if (!image) return Known(icon);
  for (int row = 0; row < image->height; ++row)
    for (int col = 0; col < image->width; ++col) {
      std::uint32_t p = image->pixels[row * image->width + col];
      // Pixels hold red in the high colour byte and COLORREF holds it in the low one: 0xFF102030
      // becomes 0x00302010.
      COLORREF rgb = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      // A non-zero top byte paints the pixel. With a zero top byte, a colour is XORed into what
      // the DC shows, and zero leaves the DC alone.
      if (p >> 24)
        SetPixel(dc, x + col, y + row, rgb);
      else if (p & 0xFFFFFF)
        SetPixel(dc, x + col, y + row, GetPixel(dc, x + col, y + row) ^ rgb);
    }
  return TRUE;
}

HCURSOR plat::RegisterModuleCursor(HINSTANCE instance, LPCSTR name) {
  if (const plat::res::Image* image = plat::res::FindCursor(instance, TResId(name)))
    return ForImage(image);
  Shared& slot = C().registered[{instance, Key(name)}];
  // The object keeps stock id 0 and a null image, which makes SetCursor fall back to the arrow.
  // Registering the same name again returns the same handle.
  if (!slot) slot = std::make_unique<CursorObj>();
  return slot.get();
}

int plat::StockCursorId(HCURSOR cursor) {
  // The cast is unchecked: the handle must be null or one given out by this layer.
  return cursor ? static_cast<CursorObj*>(cursor)->stockId : 0;
}

const plat::res::Image* plat::CursorImage(HCURSOR cursor) {
  return cursor ? static_cast<CursorObj*>(cursor)->image : nullptr;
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
  // The arrow goes on first for any cursor without a stock id; the image, when there is one, then
  // replaces it. In the other order the arrow would cover the image.
  plat::win::ApplyCursor(target, id ? id : IDC_ARROW_ID);
  if (const plat::res::Image* image = plat::CursorImage(cursor)) plat::cursor::ShowImage(target, *image);
  return old;
}

HCURSOR GetCursor() { return C().shown; }

int ShowCursor(BOOL show) {
  // Calls nest: from 0, two hides return -1 and -2, and it takes two shows to come back to 0.
  C().hidden += show ? -1 : 1;
  return -C().hidden;
}
