// The application framework's drawing classes over the GDI calls: colours,
// points and rectangles, drawing objects that own their handles, and device
// contexts that remember what they held before the first selection.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

// Wraps GDI values, handles and device contexts in classes that convert freely to the plain GDI
// types, so most methods are a single forwarded call. Colours, points, sizes and rectangles are
// plain values. Drawing objects and DCs carry a handle with a flag that says whether the
// destructor deletes it. Selecting an object into a TDC notes what the DC held before, and the
// Restore calls or the destructor put that back. Since a DC keeps using the selected handle, an
// object has to live until it is replaced or restored. Window DCs get their handle from a provider
// that must be installed first.
class TColor {
 public:
  TColor() = default;
  // Together with the conversion back to COLORREF, this lets a TColor go straight into a GDI call
  // and a returned COLORREF come out as a TColor.
  TColor(COLORREF c) : value_(c) {}  // NOLINT: colours convert freely
  // Red lies in the lowest byte: (255, 0, 0) is stored as 0x000000FF.
  TColor(int r, int g, int b) : value_(RGB(r, g, b)) {}
  operator COLORREF() const { return value_; }
  BYTE Red() const { return GetRValue(value_); }
  BYTE Green() const { return GetGValue(value_); }
  BYTE Blue() const { return GetBValue(value_); }
  // Means an index only when IsPaletteIndex is true; for an RGB colour these 16 bits are green and
  // red.
  WORD Index() const { return WORD(value_); }
  // A top byte of 1 marks a palette index: 0x01000007 is entry 7. Palette-relative RGB values have
  // 2 there and do not count.
  bool IsPaletteIndex() const { return (value_ >> 24) == 1; }

  static const TColor Black, LtGray, Gray, LtRed, LtGreen, LtYellow, LtBlue, LtMagenta,
      LtCyan, White;

 private:
  COLORREF value_ = 0;
};

// Adds no fields and no virtual methods, and must stay that way: arrays of TPoint are passed to
// GDI calls as arrays of POINT, which works only while both have the same size.
struct TPoint : POINT {
  TPoint() : POINT{0, 0} {}
  TPoint(int x_, int y_) : POINT{x_, y_} {}
  // Lets methods that fill a plain POINT return it as a TPoint.
  TPoint(const POINT& p) : POINT(p) {}  // NOLINT
  TPoint OffsetBy(int dx, int dy) const { return TPoint(x + dx, y + dy); }
  TPoint operator+(const TPoint& o) const { return TPoint(x + o.x, y + o.y); }
  TPoint operator-(const TPoint& o) const { return TPoint(x - o.x, y - o.y); }
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }
};

// Like TPoint, this is the plain structure with constructors added, so its address can be given to
// calls that fill a SIZE.
struct TSize : SIZE {
  TSize() : SIZE{0, 0} {}
  TSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  TSize(const SIZE& s) : SIZE(s) {}  // NOLINT
  bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};

// Right and bottom lie just outside the rectangle. The edges may be in the wrong order; nothing
// here sorts them except Normalized. No fields are added, so a TRect pointer serves as a RECT
// pointer.
struct TRect : RECT {
  TRect() : RECT{0, 0, 0, 0} {}
  TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  TRect(const RECT& r) : RECT(r) {}  // NOLINT
  // The type of the second argument decides its meaning. From (10, 20), a TPoint(30, 40) is the
  // far corner and gives a width of 20.
  TRect(const TPoint& tl, const TPoint& br) : RECT{tl.x, tl.y, br.x, br.y} {}
  // Here the second argument is an extent: from (10, 20), a TSize(30, 40) gives right 40 and
  // bottom 60.
  TRect(const TPoint& origin, const TSize& size)
      : RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy} {}
  // Negative when left is greater than right.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  TSize Size() const { return TSize(Width(), Height()); }
  TPoint TopLeft() const { return TPoint(left, top); }
  TPoint BottomRight() const { return TPoint(right, bottom); }
  // Edges in the wrong order count as empty too, so normalize first if such a rectangle should
  // have an area.
  bool IsEmpty() const { return left >= right || top >= bottom; }
  // For (0, 0, 10, 10) the point (9, 9) is inside and (10, 9) is not. An empty rectangle contains
  // no point.
  bool Contains(const TPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  // The new edges arrive by value, so Inflate and Offset can compute them all from the old edges
  // before the first one is overwritten.
  TRect& Set(int l, int t, int r, int b) {
    left = l, top = t, right = r, bottom = b;
    return *this;
  }
  // Changes this rectangle; InflatedBy works on a copy. Negative amounts shrink it and can cross
  // the edges: 0 to 10 inflated by -6 gives left 6 and right 4, which IsEmpty reports as empty.
  TRect& Inflate(int dx, int dy) { return Set(left - dx, top - dy, right + dx, bottom + dy); }
  TRect& Offset(int dx, int dy) { return Set(left + dx, top + dy, right + dx, bottom + dy); }
  TRect InflatedBy(int dx, int dy) const { return TRect(*this).Inflate(dx, dy); }
  TRect OffsetBy(int dx, int dy) const { return TRect(*this).Offset(dx, dy); }
  TRect Normalized() const;
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};

// A drawing object owning its handle unless made from a borrowed one.
class TGdiObject {
 public:
  // A plain copy would make two owners of one handle and delete it twice. TRegion defines its own
  // copying, which duplicates the contents.
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  virtual ~TGdiObject();
  HGDIOBJ GetHandle() const { return handle_; }
  // Constructors do not throw when a GDI create call returns null, so this is how a caller learns
  // of the failure.
  bool IsValid() const { return handle_ != nullptr; }

 protected:
  // For classes that must prepare data before they can create the handle; they call Reset
  // afterwards, as TPalette does.
  TGdiObject() = default;
  TGdiObject(HGDIOBJ handle, bool autoDelete) : handle_(handle), shouldDelete_(autoDelete) {}
  void Reset(HGDIOBJ handle, bool autoDelete);
  HGDIOBJ handle_ = nullptr;
  // Has no effect while the handle is null, because both deleting places test the handle as well.
  bool shouldDelete_ = true;
};

// The values convert to the bool the base class takes, so NoAutoDelete has to stay 0.
enum TAutoDelete { NoAutoDelete = 0, AutoDelete = 1 };

class TPen : public TGdiObject {
 public:
  // Width comes before style here, the reverse of CreatePen; both are int, so a mix-up compiles.
  TPen(TColor colour, int width = 1, int style = PS_SOLID)
      : TGdiObject(CreatePen(style, width, colour), true) {}
  explicit TPen(const LOGPEN* log) : TGdiObject(CreatePenIndirect(log), true) {}
  // Borrows the handle by default: the pen must then be deleted by its real owner, and not while
  // this object is in use.
  TPen(HPEN handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  operator HPEN() const { return static_cast<HPEN>(handle_); }
  // The leading :: is needed, because this member hides the global function of the same name.
  // False means that out was not filled.
  bool GetObject(LOGPEN& out) const { return ::GetObject(handle_, sizeof out, &out) != 0; }
};

class TBrush : public TGdiObject {
 public:
  // Explicit, so a colour never turns into a temporary brush unnoticed.
  explicit TBrush(TColor colour) : TGdiObject(CreateSolidBrush(colour), true) {}
  explicit TBrush(const LOGBRUSH* log) : TGdiObject(CreateBrushIndirect(log), true) {}
  // Not explicit, so a plain HBRUSH can be passed where a TBrush is expected; the temporary
  // wrapper only borrows it and deletes nothing.
  TBrush(HBRUSH handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  operator HBRUSH() const { return static_cast<HBRUSH>(handle_); }
  bool GetObject(LOGBRUSH& out) const { return ::GetObject(handle_, sizeof out, &out) != 0; }
};

class TFont : public TGdiObject {
 public:
  // All arguments have defaults, so TFont() is a created and owned font, not an empty wrapper.
  TFont(const char* face = nullptr, int height = 0, int width = 0, int escapement = 0,
        int orientation = 0, int weight = FW_NORMAL, BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE,
        BYTE italic = 0, BYTE underline = 0, BYTE strikeOut = 0, BYTE charSet = DEFAULT_CHARSET,
        BYTE outputPrecision = OUT_DEFAULT_PRECIS, BYTE clipPrecision = CLIP_DEFAULT_PRECIS,
        BYTE quality = DEFAULT_QUALITY);
  explicit TFont(const LOGFONT* log) : TGdiObject(CreateFontIndirect(log), true) {}
  TFont(HFONT handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  operator HFONT() const { return static_cast<HFONT>(handle_); }
  bool GetObject(LOGFONT& out) const { return ::GetObject(handle_, sizeof out, &out) != 0; }
  // Gives lfHeight with its sign: in a LOGFONT a negative value is a character height and a
  // positive one a cell height. Zero also stands for a failed query.
  int GetHeight() const;
};

class TPalette : public TGdiObject {
 public:
  explicit TPalette(const LOGPALETTE* log) : TGdiObject(CreatePalette(log), true) {}
  // Copies the entries into a temporary LOGPALETTE, so the caller's array need not outlive the
  // call. A null array with a positive count gives that many zeroed entries.
  TPalette(const PALETTEENTRY* entries, int count);
  TPalette(HPALETTE handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  operator HPALETTE() const { return static_cast<HPALETTE>(handle_); }
  int GetNumEntries() const;
  UINT GetPaletteEntries(WORD start, WORD count, PALETTEENTRY* out) const {
    return ::GetPaletteEntries(*this, start, count, out);
  }
  // Changes the palette behind the handle, so other users of the same handle see the new entries.
  UINT SetPaletteEntries(WORD start, WORD count, const PALETTEENTRY* in) {
    return ::SetPaletteEntries(*this, start, count, in);
  }
  UINT GetNearestPaletteIndex(TColor c) const { return ::GetNearestPaletteIndex(*this, c); }
  // For a palette GDI reports only the number of entries, as a WORD, not a structure;
  // GetPaletteEntries reads the colours.
  bool GetObject(WORD& count) const { return ::GetObject(handle_, sizeof count, &count) != 0; }
};

// The one drawing object here that can be copied. Its operators change the region behind the
// handle and keep the handle itself, so a wrapper around a borrowed HRGN edits the owner's region.
class TRegion : public TGdiObject {
 public:
  // An empty region is still a real handle, which the combining operators need as their
  // destination.
  TRegion() : TGdiObject(CreateRectRgn(0, 0, 0, 0), true) {}
  explicit TRegion(const TRect& r) : TGdiObject(CreateRectRgnIndirect(&r), true) {}
  TRegion(const TPoint* points, int count, int fillMode)
      : TGdiObject(CreatePolygonRgn(points, count, fillMode), true) {}
  TRegion(HRGN handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  TRegion(const TRegion& other);
  TRegion& operator=(const TRegion& other);
  operator HRGN() const { return static_cast<HRGN>(handle_); }
  // Replaces the whole contents and keeps the handle.
  void SetRect(const TRect& r) { SetRectRgn(*this, r.left, r.top, r.right, r.bottom); }
  TRect GetRgnBox() const;
  bool Contains(const TPoint& p) const { return PtInRegion(*this, p.x, p.y); }
  bool Touches(const TRect& r) const { return RectInRegion(*this, &r); }
  // Compares the covered areas, not the handles. Anything but exactly TRUE counts as unequal.
  bool operator==(const TRegion& o) const { return EqualRgn(*this, o) == TRUE; }
  // Moves the region by d; it does not enlarge it.
  TRegion& operator+=(const TSize& d) {
    OffsetRgn(*this, d.cx, d.cy);
    return *this;
  }
  TRegion& operator&=(const TRegion& o) { return Combine(o, RGN_AND); }
  TRegion& operator|=(const TRegion& o) { return Combine(o, RGN_OR); }
  TRegion& operator^=(const TRegion& o) { return Combine(o, RGN_XOR); }
  // Order matters: what remains is this region without o. For a region 0 to 10 wide, subtracting 5
  // to 20 at the same height leaves 0 to 5.
  TRegion& operator-=(const TRegion& o) { return Combine(o, RGN_DIFF); }

 private:
  // This region is both first source and destination, which CombineRgn allows, so no temporary is
  // needed.
  TRegion& Combine(const TRegion& o, int mode) {
    CombineRgn(*this, *this, o, mode);
    return *this;
  }
};

// TBitmap names both types only by reference, so these declarations are enough here.
class TDC;
class TDib;

class TBitmap : public TGdiObject {
 public:
  TBitmap(HBITMAP handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObject(handle, autoDelete) {}
  // Takes its colour format from dc, so pass the DC whose format is wanted.
  TBitmap(const TDC& dc, int width, int height, bool discardable = false);
  // The defaults of one plane and one bit make a monochrome bitmap; give bitCount for colour.
  TBitmap(int width, int height, BYTE planes = 1, BYTE bitCount = 1, const void* bits = nullptr)
      : TGdiObject(CreateBitmap(width, height, planes, bitCount, bits), true) {}
  // Size, format and pixels all come from the structure, so bmBits must point to pixels that match
  // the other fields, or be null.
  explicit TBitmap(const BITMAP& bm)
      : TGdiObject(CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, bm.bmBits), true) {}
  TBitmap(const TDib& dib, const TPalette* palette = nullptr);
  TBitmap(HINSTANCE instance, int resourceId)
      : TGdiObject(LoadBitmap(instance, MAKEINTRESOURCE(resourceId)), true) {}
  operator HBITMAP() const { return static_cast<HBITMAP>(handle_); }
  int Width() const;
  int Height() const;
  int BitsPixel() const;
  bool GetObject(BITMAP& out) const { return ::GetObject(handle_, sizeof out, &out) != 0; }
};

// Holds a DC handle and, for each kind of object, the one the DC held before the first selection
// made through this class. Selections made directly on the HDC are not noted. Attribute, mapping
// and clipping changes are not undone by the destructor; use SaveDC and RestoreDC, or the old
// values that the setters return.
class TDC {
 public:
  // Borrows the handle by default; the destructor then restores the objects but does not delete
  // the DC.
  explicit TDC(HDC handle, bool autoDelete = false) : handle_(handle), shouldDelete_(autoDelete) {}
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  virtual ~TDC();
  operator HDC() const { return handle_; }
  HDC GetHDC() const { return handle_; }
  bool IsValid() const { return handle_ != nullptr; }

  // Selection; the Restore calls put back what the DC held before the first one.
  void SelectObject(const TPen& pen) { Select(pen, orgPen_); }
  // The overload chosen by the object's type supplies the matching slot, so a brush can never end
  // up as the original pen.
  void SelectObject(const TBrush& brush) { Select(brush, orgBrush_); }
  void SelectObject(const TFont& font) { Select(font, orgFont_); }
  // Separate from Select because a palette needs SelectPalette and its background flag.
  void SelectObject(const TPalette& palette, bool forceBackground = false);
  void SelectObject(const TBitmap& bitmap) { Select(bitmap, orgBitmap_); }
  void SelectStockObject(int index);
  void RestorePen() { Restore(orgPen_); }
  void RestoreBrush() { Restore(orgBrush_); }
  void RestoreFont() { Restore(orgFont_); }
  void RestorePalette();
  void RestoreBitmap() { Restore(orgBitmap_); }
  void RestoreObjects();
  int SaveDC() const { return ::SaveDC(handle_); }
  // The default -1 returns to the latest saved state. The originals noted by this class are left
  // as they are, so a later Restore call still selects them.
  bool RestoreDC(int saved = -1) { return ::RestoreDC(handle_, saved); }

  // Attributes.
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(handle_, index); }
  // As with the setters below, the result is the previous value; keep it to undo the change.
  int SetBkMode(int mode) { return ::SetBkMode(handle_, mode); }
  int GetBkMode() const { return ::GetBkMode(handle_); }
  TColor SetBkColor(TColor c) { return ::SetBkColor(handle_, c); }
  TColor GetBkColor() const { return ::GetBkColor(handle_); }
  TColor SetTextColor(TColor c) { return ::SetTextColor(handle_, c); }
  TColor GetTextColor() const { return ::GetTextColor(handle_); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(handle_, align); }
  UINT GetTextAlign() const { return ::GetTextAlign(handle_); }
  int SetROP2(int mode) { return ::SetROP2(handle_, mode); }
  int GetROP2() const { return ::GetROP2(handle_); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(handle_, mode); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(handle_, mode); }
  TColor GetNearestColor(TColor c) const { return ::GetNearestColor(handle_, c); }
  UINT RealizePalette() { return ::RealizePalette(handle_); }
  bool UpdateColors() { return ::UpdateColors(handle_); }

  // Mapping.
  int SetMapMode(int mode) { return ::SetMapMode(handle_, mode); }
  int GetMapMode() const { return ::GetMapMode(handle_); }
  TPoint SetWindowOrg(const TPoint& p);
  TPoint SetViewportOrg(const TPoint& p);
  TSize SetWindowExt(const TSize& s);
  TSize SetViewportExt(const TSize& s);
  TPoint GetWindowOrg() const;
  TPoint GetViewportOrg() const;
  TSize GetWindowExt() const;
  TSize GetViewportExt() const;
  // Converts in place. With the default count the address of a single TPoint is enough.
  bool LPtoDP(TPoint* points, int count = 1) const { return ::LPtoDP(handle_, points, count); }
  bool DPtoLP(TPoint* points, int count = 1) const { return ::DPtoLP(handle_, points, count); }

  // Clipping.
  int SelectClipRgn(const TRegion& region) { return ::SelectClipRgn(handle_, region); }
  // Removes the clip region, which an empty TRegion would not do: that one clips everything away.
  int SelectClipRgn(std::nullptr_t) { return ::SelectClipRgn(handle_, nullptr); }
  // Can only narrow the present clip; to widen it, select another region or none.
  int IntersectClipRect(const TRect& r) { return ::IntersectClipRect(handle_, r.left, r.top, r.right, r.bottom); }
  // Returns the kind of region and fills r, while the overload without arguments returns the box
  // and drops the kind.
  int GetClipBox(TRect& r) const { return ::GetClipBox(handle_, &r); }
  TRect GetClipBox() const;
  bool PtVisible(const TPoint& p) const { return ::PtVisible(handle_, p.x, p.y); }
  bool RectVisible(const TRect& r) const { return ::RectVisible(handle_, &r); }

  // Primitives.
  TColor SetPixel(int x, int y, TColor c) { return ::SetPixel(handle_, x, y, c); }
  TColor SetPixel(const TPoint& p, TColor c) { return SetPixel(p.x, p.y, c); }
  TColor GetPixel(int x, int y) const { return ::GetPixel(handle_, x, y); }
  TColor GetPixel(const TPoint& p) const { return GetPixel(p.x, p.y); }
  bool MoveTo(int x, int y) { return ::MoveToEx(handle_, x, y, nullptr); }
  bool MoveTo(const TPoint& p) { return MoveTo(p.x, p.y); }
  // Also hands back the previous position, so a caller can return to it.
  bool MoveTo(const TPoint& p, TPoint& old) { return ::MoveToEx(handle_, p.x, p.y, &old); }
  bool LineTo(int x, int y) { return ::LineTo(handle_, x, y); }
  bool LineTo(const TPoint& p) { return LineTo(p.x, p.y); }
  bool Polyline(const TPoint* points, int count) { return ::Polyline(handle_, points, count); }
  bool Polygon(const TPoint* points, int count) { return ::Polygon(handle_, points, count); }
  bool Rectangle(int l, int t, int r, int b) { return ::Rectangle(handle_, l, t, r, b); }
  bool Rectangle(const TRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int l, int t, int r, int b) { return ::Ellipse(handle_, l, t, r, b); }
  bool Ellipse(const TRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Uses the brush given here and leaves the selected one alone, unlike PaintRgn and PatBlt, which
  // paint with the DC's own brush.
  bool FillRect(const TRect& r, const TBrush& b) { return ::FillRect(handle_, &r, b); }
  bool FrameRect(const TRect& r, const TBrush& b) { return ::FrameRect(handle_, &r, b); }
  bool InvertRect(const TRect& r) { return ::InvertRect(handle_, &r); }
  bool FillRgn(const TRegion& rgn, const TBrush& b) { return ::FillRgn(handle_, rgn, b); }
  bool PaintRgn(const TRegion& rgn) { return ::PaintRgn(handle_, rgn); }
  bool PatBlt(int x, int y, int w, int h, DWORD rop = PATCOPY) { return ::PatBlt(handle_, x, y, w, h, rop); }
  // PatBlt wants a size, not a far corner: (10, 10, 30, 25) becomes 20 wide and 15 high.
  bool PatBlt(const TRect& r, DWORD rop = PATCOPY) { return PatBlt(r.left, r.top, r.Width(), r.Height(), rop); }
  bool BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, DWORD rop = SRCCOPY) {
    return ::BitBlt(handle_, x, y, w, h, src, sx, sy, rop);
  }
  // The size comes from dst alone; sp only gives the source corner.
  bool BitBlt(const TRect& dst, const TDC& src, const TPoint& sp, DWORD rop = SRCCOPY) {
    return BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, sp.x, sp.y, rop);
  }
  bool StretchBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, int sw, int sh,
                  DWORD rop = SRCCOPY) {
    return ::StretchBlt(handle_, x, y, w, h, src, sx, sy, sw, sh, rop);
  }
  // Both rectangles bring their own size, and the copy is scaled when they differ.
  bool StretchBlt(const TRect& dst, const TDC& src, const TRect& s, DWORD rop = SRCCOPY) {
    return StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, s.left, s.top,
                      s.Width(), s.Height(), rop);
  }

  // Text (8-bit program text; count -1: up to the terminating zero).
  bool TextOut(int x, int y, const char* text, int count = -1);
  bool TextOut(const TPoint& p, const char* text, int count = -1) { return TextOut(p.x, p.y, text, count); }
  bool ExtTextOut(int x, int y, UINT options, const TRect* rect, const char* text, int count = -1,
                  const int* dx = nullptr);
  // The rectangle is not const because DrawText writes the measured size into it under
  // DT_CALCRECT.
  int DrawText(const char* text, int count, TRect& rect, UINT format = 0) {
    return ::DrawText(handle_, text, count, &rect, format);
  }
  TSize GetTextExtent(const char* text, int count = -1) const;
  bool GetTextMetrics(TEXTMETRIC& tm) const { return ::GetTextMetrics(handle_, &tm); }
  std::string GetTextFace() const;

  // DIBs.
  int SetDIBitsToDevice(const TRect& dst, const TPoint& src, UINT startScan, UINT scanLines,
                        const void* bits, const BITMAPINFO& info, UINT usage) {
    // Width and height become unsigned here, so dst must have its edges in order: a width of -1
    // would turn into 4294967295.
    return ::SetDIBitsToDevice(handle_, dst.left, dst.top, DWORD(dst.Width()), DWORD(dst.Height()),
                               src.x, src.y, startScan, scanLines, bits, &info, usage);
  }
  // Sizes stay signed, so a rectangle with swapped edges reaches the call with a negative width or
  // height.
  int StretchDIBits(const TRect& dst, const TRect& src, const void* bits, const BITMAPINFO& info,
                    UINT usage, DWORD rop = SRCCOPY) {
    return ::StretchDIBits(handle_, dst.left, dst.top, dst.Width(), dst.Height(), src.left, src.top,
                           src.Width(), src.Height(), bits, &info, usage, rop);
  }

 protected:
  // For derived classes that obtain their handle later and hand it over through Attach.
  TDC() = default;
  // Only stores the values and neither restores nor deletes anything, so call it while no handle
  // is held.
  void Attach(HDC handle, bool autoDelete) {
    handle_ = handle;
    shouldDelete_ = autoDelete;
  }
  HDC handle_ = nullptr;
  bool shouldDelete_ = false;

 private:
  void Select(const TGdiObject& object, HGDIOBJ& original);
  void Restore(HGDIOBJ& original);
  // Null means that nothing of that kind is waiting to be restored.
  HGDIOBJ orgPen_ = nullptr, orgBrush_ = nullptr, orgFont_ = nullptr, orgPalette_ = nullptr,
          orgBitmap_ = nullptr;
};

class TMemoryDC : public TDC {
 public:
  TMemoryDC() : TDC(CreateCompatibleDC(nullptr), true) {}
  explicit TMemoryDC(const TDC& dc) : TDC(CreateCompatibleDC(dc), true) {}
  // Selects the bitmap at once, so it has to outlive this DC or be released with RestoreBitmap.
  // GDI allows a bitmap in only one memory DC at a time.
  explicit TMemoryDC(const TBitmap& bitmap);
};

class TScreenDC : public TDC {
 public:
  TScreenDC() : TDC(plat::CreateScreenDC(), true) {}
};

namespace plat {
// How window DCs are made: the window layer installs its provider; without
// one a window DC is invalid.
using WindowDcProvider = HDC (*)(HWND window, bool wholeWindow);
// A later call replaces the provider, and null removes it. It is a plain function pointer, so a
// lambda with captures does not fit.
void SetWindowDcProvider(WindowDcProvider provider);
HDC MakeWindowDC(HWND window, bool wholeWindow);
}  // namespace plat

// Asks the provider for the client area by passing false, and owns the DC it gets. Check IsValid,
// as the handle is null without a provider.
class TClientDC : public TDC {
 public:
  explicit TClientDC(HWND window) : TDC(plat::MakeWindowDC(window, false), true) {}
};
// Passes true to ask for the whole window; otherwise it works like TClientDC.
class TWindowDC : public TDC {
 public:
  explicit TWindowDC(HWND window) : TDC(plat::MakeWindowDC(window, true), true) {}
};
