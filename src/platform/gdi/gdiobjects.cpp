// The handle table, stock objects, pens and brushes, and object selection.
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace {

// Keeps GDI objects in one process-wide table keyed by id and hands out handles made from those
// ids. The create functions build an object and pass it to Register, which owns it from then on;
// Find turns a handle back into a pointer and builds a stock object the first time its fixed
// handle is asked for. A DC's state holds handles, not pointers, so PenOf, PaletteOf and FontOf
// look them up on each use and fall back to a stock object when the lookup fails.
struct Table {
  std::unordered_map<UINT_PTR, std::unique_ptr<Object>> objects;
  // Ids only count up and are not reused, so a handle kept after its object was destroyed cannot
  // come to mean a newer object.
  UINT_PTR next = 0x100;  // below: stock objects
};
Table& table() {
  static Table t;
  return t;
}

// The low eight bits of a handle are zero: id 1 becomes 0x100 and the first registered id, 0x100,
// becomes 0x10000. Small integers therefore never equal a real handle, which lets brush parameters
// also carry system colour numbers.
HGDIOBJ ToHandle(UINT_PTR id) { return reinterpret_cast<HGDIOBJ>(id << 8); }
UINT_PTR ToId(HGDIOBJ h) { return reinterpret_cast<UINT_PTR>(h) >> 8; }

std::unique_ptr<Object> MakePen(int style, int width, COLORREF c) {
  auto p = std::make_unique<PenObj>();
  // A negative width is stored as 0, which the line code draws as a thin pen.
  p->log = LOGPEN{UINT(style), POINT{width < 0 ? 0 : width, 0}, c};
  return p;
}
std::unique_ptr<Object> MakeBrush(UINT style, COLORREF c) {
  auto b = std::make_unique<BrushObj>();
  b->log = LOGBRUSH{style, c, 0};
  return b;
}
std::unique_ptr<Object> MakeFont(const char* face, int height, int weight, BYTE pitch) {
  auto f = std::make_unique<FontObj>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfPitchAndFamily = pitch;
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

std::unique_ptr<Object> MakeStock(int which) {
  switch (which) {
    case WHITE_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    // Drawing code fills only when the style is BS_SOLID, so this brush leaves the inside of
    // shapes untouched.
    case NULL_BRUSH: return MakeBrush(BS_NULL, 0);
    case WHITE_PEN: return MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0, 0);
    case SYSTEM_FONT: return MakeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
    case DEVICE_DEFAULT_FONT:
      return MakeFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return MakeFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case DEFAULT_PALETTE: {
      static const BYTE rgb[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
          {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
          {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
          {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
          {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      auto p = std::make_unique<PaletteObj>();
      for (auto& e : rgb) p->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
      return p;
    }
    default: return nullptr;
  }
}

// Covers indices 0 to 17, which Find sees as ids 1 to 18.
constexpr int kStockCount = 18;
// Lies above the ids of the indexed stock objects and below 0x100, so it collides with neither
// group.
constexpr UINT_PTR kStockBitmapId = 0x40;  // the 1 x 1 monochrome bitmap of new memory DCs

}  // namespace

HGDIOBJ Register(std::unique_ptr<Object> object) {
  Table& t = table();
  UINT_PTR id = t.next++;
  // The object learns its own handle here, before the move leaves the local pointer empty.
  object->handle = ToHandle(id);
  t.objects.emplace(id, std::move(object));
  return ToHandle(id);
}

Object* Find(HGDIOBJ handle) {
  if (!handle) return nullptr;
  Table& t = table();
  UINT_PTR id = ToId(handle);
  // Rejects values with any low bit set: 0x10001 shifts down to id 0x100, but that id gives back
  // 0x10000.
  if (ToHandle(id) != handle) return nullptr;
  if (id < 0x100 && !t.objects.count(id)) {
    // Stock objects are made on first use, at fixed handles.
    std::unique_ptr<Object> o;
    // Undoes the plus one of StockHandle. An index without a case in MakeStock yields null, and
    // nothing is added to the table.
    if (id >= 1 && id <= kStockCount) o = MakeStock(int(id) - 1);
    if (id == kStockBitmapId) {
      auto b = std::make_unique<BitmapObj>();
      b->width = b->height = 1;
      b->bpp = 1;
      b->px.assign(1, 1);
      o = std::move(b);
    }
    if (!o) return nullptr;
    // This flag makes Destroy refuse the object, so a stock object stays in the table once made.
    o->stock = true;
    o->handle = handle;
    // The map holds owning pointers, so the returned address stays valid when later insertions
    // rehash the table.
    return t.objects.emplace(id, std::move(o)).first->second.get();
  }
  auto it = t.objects.find(id);
  return it == t.objects.end() ? nullptr : it->second.get();
}

bool Destroy(HGDIOBJ handle) {
  Table& t = table();
  // Searches the table directly instead of calling Find, which would build a missing stock object
  // only to have it refused below.
  auto it = t.objects.find(ToId(handle));
  if (it == t.objects.end() || ToHandle(it->first) != handle || it->second->stock)
    return false;
  t.objects.erase(it);
  return true;
}

// The plus one keeps index 0 from turning into the null handle; index 0 gives 0x100.
HGDIOBJ StockHandle(int which) { return ToHandle(UINT_PTR(which) + 1); }
HGDIOBJ StockBitmap() { return ToHandle(kStockBitmapId); }

BitmapObj* GetBitmap(HGDIOBJ h) { return Get<BitmapObj>(h, Kind::Bitmap); }

const PaletteObj& DefaultPalette() {
  // Dereferenced without a check. This rests on MakeStock having a case for DEFAULT_PALETTE and on
  // Destroy refusing stock objects.
  return *Get<PaletteObj>(StockHandle(DEFAULT_PALETTE), Kind::Palette);
}

const LOGPEN& PenOf(const DcObj& dc) {
  // The reference points into the pen object itself, so it must not be kept beyond the pen's
  // deletion.
  if (auto* p = Get<PenObj>(dc.s.pen, Kind::Pen)) return p->log;
  return Get<PenObj>(StockHandle(BLACK_PEN), Kind::Pen)->log;
}
const PaletteObj& PaletteOf(const DcObj& dc) {
  if (auto* p = Get<PaletteObj>(dc.s.palette, Kind::Palette)) return *p;
  return DefaultPalette();
}
BitmapObj* TargetOf(const DcObj& dc) {
  // A surface DC draws on its fixed target, a memory DC on whichever bitmap is selected; other
  // kinds have no bitmap here and give null.
  if (dc.dcKind == DcKind::Surface) return GetBitmap(dc.target);
  if (dc.dcKind == DcKind::Memory) return GetBitmap(dc.s.bitmap);
  return nullptr;
}
FontObj& FontOf(const DcObj& dc) {
  if (auto* f = Get<FontObj>(dc.s.font, Kind::Font)) return *f;
  return *Get<FontObj>(StockHandle(SYSTEM_FONT), Kind::Font);
}

}  // namespace plat::gdi

using namespace plat::gdi;

int plat::LiveObjectCount() {
  int n = 0;
  // Stock objects are left out because they appear on first use and stay, which would make the
  // count depend on which ones had been touched.
  for (auto& [id, object] : table().objects) n += !object->stock;
  return n;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t r = MulDivRound(number, numerator, denominator);
  // Overflow gives the same -1 as a zero denominator: INT32_MAX * 2 / 1 does not fit in 32 bits. A
  // true result of -1 cannot be told apart from failure.
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return int(r);
}

HGDIOBJ GetStockObject(int which) {
  // Index 9 is a gap in the stock numbering and has no case in MakeStock.
  if (which < 0 || which >= kStockCount || which == 9) return nullptr;
  return Find(StockHandle(which)) ? StockHandle(which) : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  Object* o = Find(object);
  if (!o || o->kind == Kind::Dc) return FALSE;
  // Reports success but removes nothing, so callers may delete whatever SelectObject gave back
  // without checking for stock objects.
  if (o->stock) return TRUE;
  if (o->kind == Kind::Bitmap) {
    // A bitmap still selected into a DC leaves it drawing on the stock bitmap.
    auto* b = static_cast<BitmapObj*>(o);
    // Has to happen before Destroy, which frees the bitmap and with it the selectedInto field.
    if (auto* dc = GetDc(b->selectedInto)) dc->s.bitmap = StockBitmap();
  }
  return Destroy(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  Object* o = Find(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc:
      return static_cast<DcObj*>(o)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Object* o = Find(object);
  if (!o) return 0;
  auto give = [&](const void* data, int n) {
    // A null buffer asks for the size needed; a buffer that is too small gets nothing and the
    // result is 0, never a partial copy.
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, data, std::size_t(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: return give(&static_cast<PenObj*>(o)->log, sizeof(LOGPEN));
    case Kind::Brush: return give(&static_cast<BrushObj*>(o)->log, sizeof(LOGBRUSH));
    case Kind::Font: return give(&static_cast<FontObj*>(o)->log, sizeof(LOGFONT));
    case Kind::Palette: {
      // A palette reports its number of entries, not the entries; those come from
      // GetPaletteEntries.
      WORD n = WORD(static_cast<PaletteObj*>(o)->entries.size());
      return give(&n, sizeof n);
    }
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      // Row bytes are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2
      // words, so 4 bytes. The bits pointer is left null.
      BITMAP bm{0, b->width, b->height, ((b->width * b->bpp + 15) / 16) * 2, 1,
                WORD(b->bpp), nullptr};
      return give(&bm, sizeof bm);
    }
    default: return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  return static_cast<HPEN>(Register(MakePen(style, width, colour)));
}
HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF colour) {
  return static_cast<HBRUSH>(Register(MakeBrush(BS_SOLID, colour)));
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null brushes can be made; a hatched or pattern style fails with null.
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  return static_cast<HBRUSH>(Register(MakeBrush(brush->lbStyle, brush->lbColor)));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DcObj* d = GetDc(dc);
  Object* o = Find(object);
  if (!d || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::Pen: old = d->s.pen; d->s.pen = object; break;
    case Kind::Brush: old = d->s.brush; d->s.brush = object; break;
    case Kind::Font: old = d->s.font; d->s.font = object; break;
    case Kind::Region:
      // A region is not stored as a handle. The result is the SelectClipRgn code cast to a handle,
      // so it must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(
          static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      if (d->dcKind != DcKind::Memory) return nullptr;
      // A bitmap may be in one DC at a time. The stock bitmap is exempt because new memory DCs
      // share it.
      if (b->selectedInto && b->selectedInto != dc && !b->stock) return nullptr;
      old = d->s.bitmap;
      // The old bitmap is released before the new one is marked. In the other order, selecting the
      // bitmap that is already selected would clear its own mark.
      if (auto* ob = GetBitmap(old)) ob->selectedInto = nullptr;
      if (!b->stock) b->selectedInto = dc;
      d->s.bitmap = object;
      break;
    }
    // Palettes end up here and are refused; they are selected with SelectPalette.
    default: return nullptr;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DcObj* d = GetDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    case OBJ_FONT: return d->s.font;
    case OBJ_PAL: return d->s.palette;
    case OBJ_BITMAP: return d->s.bitmap;
    default: return nullptr;
  }
}
