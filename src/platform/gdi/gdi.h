// The drawing calls of the program's GDI: device contexts on memory surfaces,
// drawing objects, primitives, blits, text, DIBs, palettes, regions, system
// colours and metrics, global memory. All coordinates are logical units of the
// DC unless a call says otherwise; handles are never reused in one run, and a
// call on a dead handle returns its failure value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/win32types.h"

int MulDiv(int number, int numerator, int denominator);

// Objects.
HGDIOBJ GetStockObject(int which);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);  // null: compatible with the screen
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // negative: relative to the latest
int GetDeviceCaps(HDC dc, int index);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF colour);

// Mapping.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Clipping (regions in device pixels).
int SelectClipRgn(HDC dc, HRGN region);  // null: no clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Primitives.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
typedef void (*LINEDDAPROC)(int x, int y, LPVOID data);
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPVOID data);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop);

// Bitmaps.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
inline LPCSTR MAKEINTRESOURCE(int id) {
  return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)));
}

// Fonts and text (8-bit program text).
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                UINT count, const int* dx);
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* out);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* out);
int GetTextFace(HDC dc, int size, LPSTR out);

// DIBs.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy,
                      UINT startScan, UINT scanLines, const void* bits,
                      const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
BOOL UpdateColors(HDC dc);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* box);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// System colours and metrics: fixed tables, the same on every machine.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);

// Global and local memory over the heap.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
HGLOBAL GlobalHandle(const void* pointer);
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
HLOCAL LocalFree(HLOCAL block);

namespace plat {

// The screen's depth and size (32 bits, 1024 x 768 unless set).
void SetScreenDepthForTests(int bitsPerPixel);
void SetScreenSize(int width, int height);
int ScreenDepth();

// The screen's shared DC (never deleted), and a new screen DC with default
// state for one use (deleted with DeleteDC).
HDC ScreenDC();
HDC CreateScreenDC();
// A DC drawing on a bitmap with the screen's capabilities (window surfaces).
HDC CreateSurfaceDC(HBITMAP target);
// The bitmap a memory or surface DC draws on.
HBITMAP SurfaceOf(HDC dc);
// Direct access to a 32-bit bitmap's pixels (0x00RRGGBB, top-down rows).
const std::uint32_t* BitmapPixels32(HBITMAP bitmap);
// A count that every drawing into the bitmap raises (0 for no bitmap).
std::uint64_t BitmapChanges(HBITMAP bitmap);

// Starts the font engine's application object when the program has none.
void EnsureFontEngine();

// Text decoding at the boundary: UTF-8 when the whole string is valid UTF-8
// holding a multibyte sequence, otherwise Windows-1251.
std::uint32_t Cp1251ToUnicode(unsigned char byte);

// Recording DC with printer capabilities.
struct RecordingCaps {
  int horzRes = 0, vertRes = 0;
  int logPixelsX = 300, logPixelsY = 300;
  int physicalWidth = 0, physicalHeight = 0;
  int physicalOffsetX = 0, physicalOffsetY = 0;
};
struct Recording;
HDC CreateRecordingDC(const RecordingCaps& caps);
// The record of a recording DC (valid until the DC is deleted).
const Recording* RecordingOf(HDC dc);
// Moves the primitives recorded so far out of the DC (a finished page); the
// DC keeps its state and records on from an empty list.
Recording TakeRecording(HDC dc);
// Rasterises a record onto a new 32-bit bitmap of the page size times scale.
HBITMAP RenderRecording(const Recording* record, double scale);

// Allocation failure injection: after n more successful allocations every
// global/local allocation fails; negative switches it off.
void FailAllocationsAfterForTests(long n);

// Number of live GDI objects (pens, brushes, fonts, bitmaps, palettes,
// regions, DCs), stock objects excluded.
int LiveObjectCount();

}  // namespace plat

namespace plat::test {

// One line of text drawn on a DC: the device rectangle it may ink (its cell
// after alignment and escapement, with any overhanging ink, clipped), its
// text colour and its characters.
struct TextOutput {
  HDC dc;
  RECT box;
  COLORREF colour;
  std::u32string text;
};
// Every TextOut, ExtTextOut and DrawText line on a pixel DC reports to the
// observer; empty boxes are not reported. Null removes it.
void SetTextObserver(std::function<void(const TextOutput&)> observer);

}  // namespace plat::test
