// Out-of-line parts of the framework's drawing classes.
#include "platform/gdi/gdiclasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Carries out the drawing classes' work that is more than one forwarded call. Drawing objects
// release a handle only when they own it. A DC notes the first object of a kind that a selection
// pushed out, and its destructor puts those back before the DC itself goes. Queries start from
// zeroed structures, so a call that writes nothing yields zeros. Window DCs come from a function
// kept in one static slot, empty until the window layer fills it.
const TColor TColor::Black(0, 0, 0), TColor::LtGray(192, 192, 192), TColor::Gray(128, 128, 128),
    TColor::LtRed(255, 0, 0), TColor::LtGreen(0, 255, 0), TColor::LtYellow(255, 255, 0),
    TColor::LtBlue(0, 0, 255), TColor::LtMagenta(255, 0, 255), TColor::LtCyan(0, 255, 255),
    TColor::White(255, 255, 255);

// Puts edges given in the wrong order right: (10, 8, 2, 20) becomes (2, 8, 10, 20).
TRect TRect::Normalized() const {
  return TRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
               std::max(top, bottom));
}

TGdiObject::~TGdiObject() {
  if (shouldDelete_ && handle_) DeleteObject(handle_);
}
// The held handle is released first if owned, so pass a handle other than the one held.
void TGdiObject::Reset(HGDIOBJ handle, bool autoDelete) {
  if (shouldDelete_ && handle_) DeleteObject(handle_);
  handle_ = handle;
  shouldDelete_ = autoDelete;
}

// Here the face comes first and pitchAndFamily seventh, while CreateFont takes them last. Keep
// both orders in step: neighbouring BYTE arguments would swap without a compile error.
TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             BYTE pitchAndFamily, BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
             BYTE outputPrecision, BYTE clipPrecision, BYTE quality)
    : TGdiObject(CreateFont(height, width, escapement, orientation, weight, italic, underline,
                            strikeOut, charSet, outputPrecision, clipPrecision, quality,
                            pitchAndFamily, face),
                 true) {}

int TFont::GetHeight() const {
  LOGFONT lf{};
  return GetObject(lf) ? lf.lfHeight : 0;
}

TPalette::TPalette(const PALETTEENTRY* entries, int count) {
  // LOGPALETTE already includes one entry, so this leaves a spare one, and a count of zero or less
  // still gets a full header.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::size_t(std::max(count, 1)));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = WORD(std::max(count, 0));
  if (entries && count > 0)
    std::memcpy(log->palPalEntry, entries, sizeof(PALETTEENTRY) * std::size_t(count));
  Reset(CreatePalette(log), true);
}

int TPalette::GetNumEntries() const {
  WORD n = 0;
  return GetObject(n) ? n : 0;
}

// The base cannot be copied, so an empty region is made first: CombineRgn writes into an existing
// region and does not create one.
TRegion::TRegion(const TRegion& other) : TGdiObject(CreateRectRgn(0, 0, 0, 0), true) {
  CombineRgn(*this, other, nullptr, RGN_COPY);
}
// The contents go into the present handle, so ownership stays as it was, and a borrowed region
// changes for its other users too.
TRegion& TRegion::operator=(const TRegion& other) {
  if (this != &other) CombineRgn(*this, other, nullptr, RGN_COPY);
  return *this;
}
TRect TRegion::GetRgnBox() const {
  TRect r;
  ::GetRgnBox(*this, &r);
  return r;
}

TBitmap::TBitmap(const TDC& dc, int width, int height, bool)
    : TGdiObject(CreateCompatibleBitmap(dc, width, height), true) {}

int TBitmap::Width() const {
  BITMAP bm{};
  return GetObject(bm) ? bm.bmWidth : 0;
}
int TBitmap::Height() const {
  BITMAP bm{};
  return GetObject(bm) ? bm.bmHeight : 0;
}
int TBitmap::BitsPixel() const {
  BITMAP bm{};
  return GetObject(bm) ? bm.bmBitsPixel : 0;
}

// Objects go back even when the DC is only borrowed, so its owner gets it with its earlier
// selections.
TDC::~TDC() {
  RestoreObjects();
  if (shouldDelete_ && handle_) DeleteDC(handle_);
}

// Only the first replaced object is kept: after selecting pens A and B, the slot still holds the
// pen from before A. A null result leaves the slot alone.
void TDC::Select(const TGdiObject& object, HGDIOBJ& original) {
  HGDIOBJ old = ::SelectObject(handle_, object.GetHandle());
  if (old && !original) original = old;
}
// Clearing the slot lets the next selection note a new original.
void TDC::Restore(HGDIOBJ& original) {
  if (original) ::SelectObject(handle_, original);
  original = nullptr;
}
void TDC::SelectObject(const TPalette& palette, bool forceBackground) {
  HPALETTE old = ::SelectPalette(handle_, palette, forceBackground);
  if (old && !orgPalette_) orgPalette_ = old;
}
void TDC::RestorePalette() {
  if (orgPalette_) ::SelectPalette(handle_, static_cast<HPALETTE>(orgPalette_), false);
  orgPalette_ = nullptr;
}
void TDC::SelectStockObject(int index) {
  HGDIOBJ stock = GetStockObject(index);
  if (!stock) return;
  // Palettes go through SelectPalette, since SelectObject does not take them.
  HGDIOBJ old = index == DEFAULT_PALETTE
                    ? ::SelectPalette(handle_, static_cast<HPALETTE>(stock), false)
                    : ::SelectObject(handle_, stock);
  if (!old) return;
  HGDIOBJ* slot = nullptr;
  switch (GetObjectType(stock)) {
    case OBJ_PEN: slot = &orgPen_; break;
    case OBJ_BRUSH: slot = &orgBrush_; break;
    case OBJ_FONT: slot = &orgFont_; break;
    case OBJ_PAL: slot = &orgPalette_; break;
    default: break;
  }
  if (slot && !*slot) *slot = old;
}
void TDC::RestoreObjects() {
  if (!handle_) return;
  RestorePen();
  RestoreBrush();
  RestoreFont();
  RestorePalette();
  RestoreBitmap();
}

TPoint TDC::SetWindowOrg(const TPoint& p) {
  POINT old{};
  ::SetWindowOrgEx(handle_, p.x, p.y, &old);
  return old;
}
TPoint TDC::SetViewportOrg(const TPoint& p) {
  POINT old{};
  ::SetViewportOrgEx(handle_, p.x, p.y, &old);
  return old;
}
TSize TDC::SetWindowExt(const TSize& s) {
  SIZE old{};
  ::SetWindowExtEx(handle_, s.cx, s.cy, &old);
  return old;
}
TSize TDC::SetViewportExt(const TSize& s) {
  SIZE old{};
  ::SetViewportExtEx(handle_, s.cx, s.cy, &old);
  return old;
}
TPoint TDC::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(handle_, &p);
  return p;
}
TPoint TDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(handle_, &p);
  return p;
}
TSize TDC::GetWindowExt() const {
  SIZE s{};
  ::GetWindowExtEx(handle_, &s);
  return s;
}
TSize TDC::GetViewportExt() const {
  SIZE s{};
  ::GetViewportExtEx(handle_, &s);
  return s;
}
TRect TDC::GetClipBox() const {
  TRect r;
  ::GetClipBox(handle_, &r);
  return r;
}

// A count of zero or more is taken as it stands, a negative one measures the text: ("abc", 2)
// gives 2, ("abc", -1) gives 3, and null with -1 gives 0.
static int Length(const char* text, int count) {
  return count >= 0 ? count : text ? int(std::strlen(text)) : 0;
}
bool TDC::TextOut(int x, int y, const char* text, int count) {
  return ::TextOut(handle_, x, y, text, Length(text, count));
}
bool TDC::ExtTextOut(int x, int y, UINT options, const TRect* rect, const char* text, int count,
                     const int* dx) {
  return ::ExtTextOut(handle_, x, y, options, rect, text, UINT(Length(text, count)), dx);
}
TSize TDC::GetTextExtent(const char* text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(handle_, text, Length(text, count), &s);
  return s;
}
std::string TDC::GetTextFace() const {
  char face[LF_FACESIZE] = {};
  ::GetTextFace(handle_, LF_FACESIZE, face);
  return face;
}

TMemoryDC::TMemoryDC(const TBitmap& bitmap) : TDC(CreateCompatibleDC(nullptr), true) {
  SelectObject(bitmap);
}

namespace {
// A local static is set up on first use, so a provider can be installed even from another file's
// static initialiser.
plat::WindowDcProvider& provider() {
  static plat::WindowDcProvider p = nullptr;
  return p;
}
}  // namespace
void plat::SetWindowDcProvider(WindowDcProvider p) { provider() = p; }
HDC plat::MakeWindowDC(HWND window, bool wholeWindow) {
  return provider() ? provider()(window, wholeWindow) : nullptr;
}
