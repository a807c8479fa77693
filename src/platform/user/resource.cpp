/*
 * Keeps one resource table per module and looks entries up in it by number or text.
 * RegisterResources must run first, since until then a lookup in that module finds nothing.
 * Strings are found by binary search on their id, while the other kinds go through one linear scan
 * shared by the Find functions. The remaining functions work on what was found or on plain
 * numbers: they copy strings out, match key strokes to accelerators, turn a bitmap into .bmp bytes
 * for GDI and scale dialog units.
 */
#include "platform/user/resource.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

struct Registration {
  HINSTANCE module;
  const plat::res::Table* table;
};

// Built on the first call, so a registration made during static initialisation works whatever the
// order of the source files.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

// A null module is an ordinary key here: it matches the entry that was registered with null.
const plat::res::Table* TableOf(HINSTANCE module) {
  for (const Registration& r : Registry())
    if (r.module == module) return r.table;
  return nullptr;
}

// Folds ASCII letters only, whatever the locale; Windows-1251 Cyrillic letters must match byte for
// byte.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The loop stops at the shorter text's end, so the last test is true only if both ended: "AB"
// against "ABC" compares 0 with 'C' and fails.
bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  return *a == *b;
}

// The two member pointers select an array of the table and its length, so they must name the same
// kind. Of entries with equal names the first wins.
template <class T>
const T* FindNamed(HINSTANCE module, TResId name, const T* plat::res::Table::*items,
                   int plat::res::Table::*count) {
  const plat::res::Table* table = TableOf(module);
  if (!table) return nullptr;
  const T* first = table->*items;
  const T* last = first + table->*count;
  const T* found =
      std::find_if(first, last, [&](const T& r) { return plat::res::NameMatches(r.name, name); });
  return found == last ? nullptr : found;
}

// The .bmp image of a bitmap resource of the application, for LoadBitmap.
bool BitmapFile(int id, std::vector<unsigned char>* file) {
  const plat::res::Image* image = plat::res::FindBitmap(nullptr, id);
  if (!image) return false;
  // The pixels are 32-bit BI_RGB rows once put bottom-up.
  const std::size_t w = std::size_t(image->width), h = std::size_t(image->height);
  std::vector<std::uint32_t> rows(w * h);
  // Images are stored top row first: with a height of 3, output row 0 is taken from image row 2.
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(image->pixels + (h - 1 - y) * w, w, rows.begin() + std::ptrdiff_t(y * w));
  BITMAPINFO info{};
  // The positive height declares bottom-up rows, matching the copy above. BI_RGB allows an image
  // size of 0.
  info.bmiHeader = BITMAPINFOHEADER{40, image->width, image->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return plat::WriteBmp(&info, rows.data(), file);
}

}  // namespace

void plat::RegisterResources(const res::Table& table, HINSTANCE module) {
  auto& registry = Registry();
  auto it = std::find_if(registry.begin(), registry.end(),
                         [&](const Registration& r) { return r.module == module; });
  // Replacing in place keeps one entry per module, so TableOf's first match is the only one.
  if (it != registry.end())
    it->table = &table;
  else
    registry.push_back({module, &table});
  // BitmapFile searches only the null module, so other modules don't install it.
  if (!module) SetBitmapResourceLoader(&BitmapFile);
}

// Numbers and texts never match each other: asking for the text "5" does not find the resource
// numbered 5.
bool plat::res::NameMatches(const Name& stored, TResId asked) {
  if (!asked.IsString()) return !stored.text && stored.id == asked.Id();
  return stored.text && SameText(stored.text, asked);
}

const plat::res::Menu* plat::res::FindMenu(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::menus, &Table::menuCount);
}
const plat::res::Dialog* plat::res::FindDialog(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::dialogs, &Table::dialogCount);
}
const plat::res::AccelTable* plat::res::FindAccelerators(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::accelerators, &Table::acceleratorCount);
}
const plat::res::Image* plat::res::FindBitmap(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::bitmaps, &Table::bitmapCount);
}
const plat::res::Image* plat::res::FindCursor(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::cursors, &Table::cursorCount);
}
const plat::res::Image* plat::res::FindIcon(HINSTANCE module, TResId name) {
  return FindNamed(module, name, &Table::icons, &Table::iconCount);
}

// Relies on the strings being in ascending id order. lower_bound gives the first id not below the
// one asked, so both the end and equality need checking.
const plat::res::String* plat::res::FindString(HINSTANCE module, UINT id) {
  const Table* table = TableOf(module);
  if (!table) return nullptr;
  const String* last = table->strings + table->stringCount;
  const String* it =
      std::lower_bound(table->strings, last, id, [](const String& s, UINT key) { return s.id < key; });
  return it != last && it->id == id ? it : nullptr;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const plat::res::String* s = plat::res::FindString(module, id);
  // With a size of 5 and a text of 10 characters, n is 4 and the terminator goes to buffer[4].
  const int n = s ? int(std::min<unsigned>(s->length, unsigned(size - 1))) : 0;
  if (n > 0) std::memcpy(buffer, s->text, std::size_t(n));
  buffer[n] = '\0';
  return n;
}

std::string plat::LoadStringText(HINSTANCE module, UINT id) {
  const res::String* s = res::FindString(module, id);
  return s ? std::string(s->text, s->length) : std::string();
}

// For characters only Alt is compared, because Shift and Ctrl are already reflected in the
// character code.
int plat::res::MatchAccelerator(const AccelTable& table, bool character, unsigned key, bool shift,
                                bool control, bool alt) {
  const unsigned char held =
      (shift ? kAccelShift : 0) | (control ? kAccelControl : 0) | (alt ? kAccelAlt : 0);
  for (int i = 0; i < table.count; ++i) {
    const Accel& a = table.entries[i];
    if (a.key != key) continue;
    const bool virtKey = a.flags & kAccelVirtKey;
    // Masking leaves kAccelNoInvert and kAccelVirtKey out of the comparison. Ctrl+Shift gives held
    // 0x0C, which matches flags 0x0D but not 0x09.
    if (character ? !virtKey && bool(a.flags & kAccelAlt) == alt
                  : virtKey && (a.flags & (kAccelShift | kAccelControl | kAccelAlt)) == held)
      return a.command;
  }
  return -1;
}

LONG GetDialogBaseUnits() { return LONG(6 | (13 << 16)); }

plat::res::BaseUnits plat::res::TemplateBaseUnits(const char* face, int pointSize) {
  // The fixed units keep the templates where they were drawn, whatever the
  // installed version of the substitute font measures.
  if (!face || !*face || pointSize <= 0 || (pointSize == 8 && SameText(face, "MS Sans Serif")))
    return {6, 13};
  HDC dc = CreateCompatibleDC(nullptr);
  // A negative height asks for the character height without internal leading. At 96 dpi, 10 points
  // become -13.
  HFONT font = CreateFont(-MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face);
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRIC metrics{};
  GetTextExtentPoint32(dc, kLetters, 52, &extent);
  GetTextMetrics(dc, &metrics);
  // The font must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // Adding half of 52 rounds to nearest: an extent of 338 gives 364 / 52 = 7.
  return {int((extent.cx + 26) / 52), int(metrics.tmHeight)};
}

// Converts in place, each edge on its own, so a width is the difference of two rounded edges. With
// x units of 6, edges 5 and 10 become 8 and 15, a width of 7, though 5 alone maps to 8.
void plat::res::MapDialogRect(RECT* rect, BaseUnits units) {
  rect->left = MulDiv(rect->left, units.x, 4);
  rect->right = MulDiv(rect->right, units.x, 4);
  rect->top = MulDiv(rect->top, units.y, 8);
  rect->bottom = MulDiv(rect->bottom, units.y, 8);
}
