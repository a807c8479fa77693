// Plain C++ shapes of the Win32 drawing types, macros and constants the
// program passes around. Numeric values are the documented Win32 ones,
// because callers pass them as raw numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// An int, not a bool, so callers may get nonzero values other than TRUE; test against zero instead
// of comparing with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
// Fixed at 32 bits because long has 64 on 64-bit Linux, which would change the layout of the
// structures below.
typedef std::int32_t LONG;
typedef std::int64_t LONGLONG;
typedef DWORD COLORREF;
// This and UINT_PTR are as wide as a pointer, so a handle or address fits without losing bits.
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles; distinct types so a pen cannot be passed where a DC is meant.
#define KALMO_DECLARE_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  typedef struct name##__* name
typedef void* HANDLE;
// Being void*, it accepts each of the distinct handle types below without a cast; going back to
// HPEN or HFONT needs one.
typedef void* HGDIOBJ;
KALMO_DECLARE_HANDLE(HDC);
KALMO_DECLARE_HANDLE(HPEN);
KALMO_DECLARE_HANDLE(HBRUSH);
KALMO_DECLARE_HANDLE(HFONT);
KALMO_DECLARE_HANDLE(HBITMAP);
KALMO_DECLARE_HANDLE(HPALETTE);
KALMO_DECLARE_HANDLE(HRGN);
KALMO_DECLARE_HANDLE(HWND);
KALMO_DECLARE_HANDLE(HINSTANCE);
#undef KALMO_DECLARE_HANDLE
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
// In the Win32 convention right and bottom lie just outside the area, so the width is right -
// left: 10 to 30 covers 20 pixels.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Colours: 0x00BBGGRR; the high byte 1 marks a palette index, 2 a palette RGB.
constexpr COLORREF RGB(int r, int g, int b) {
  // Each component is cut to its low 8 bits, so 256 becomes 0 instead of spilling into the next
  // colour. RGB(255, 128, 0) gives 0x000080FF.
  return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
// The narrowing cast does the masking: of 0x000080FF this keeps 0xFF. The high byte marker is
// ignored by all three getters.
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }
// PALETTEINDEX(5) is 0x01000005. The three colour getters would read that index as red 5, so check
// the high byte first.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
// Its high byte is 0xFF, which RGB, PALETTEINDEX and PALETTERGB cannot produce, so it never
// collides with a colour they make.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr COLORREF GDI_ERROR = 0xFFFFFFFFu;

// Pens.
enum : int {
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
  PS_NULL = 5, PS_INSIDEFRAME = 6
};
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

// Brushes.
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1 };
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  UINT_PTR lbHatch;
};

// Fonts.
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The terminating zero takes one of the 32 places, leaving 31 characters for the name.
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT LOGFONTA;
enum : int {
  FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
  FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900
};
// Pitch and family share one byte, pitch in the low bits and family in the high four: FIXED_PITCH
// | FF_MODERN is 0x31. Mask before comparing either part.
enum : BYTE {
  DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30,
  FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50
};
enum : BYTE {
  ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, RUSSIAN_CHARSET = 204,
  OEM_CHARSET = 255
};
enum : BYTE {
  OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, CLIP_DEFAULT_PRECIS = 0,
  DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2
};
struct TEXTMETRIC {
  // By the Win32 definition tmHeight is tmAscent + tmDescent; internal leading is already inside
  // it, while external leading comes on top between lines.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRIC TEXTMETRICA;

// Text alignment, ExtTextOut, DrawText.
enum : UINT {
  // The alignments are not independent bits. TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE
  // (24) contains TA_BOTTOM (8), so mask the whole group and compare: (align & 6) == TA_CENTER.
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
  TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24
};
enum : UINT { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : UINT {
  // DT_TOP and DT_LEFT are zero and cannot be tested with &; they hold when the other vertical or
  // horizontal flags are absent.
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
  DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800
};

// Background modes, ROP2, stretch modes, fill modes, mapping modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int {
  // Each code minus 1 is a truth table whose bit number is pen * 2 + destination. R2_MASKPEN is 9,
  // so 8: only bit 3 is set, where both are 1. R2_XORPEN is 7, so 6: bits 1 and 2, where they
  // differ.
  R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
  R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16
};
enum : int {
  BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4,
  // The STRETCH_ names are aliases of the four modes above, so a switch can list only one name of
  // each pair.
  STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4
};
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int {
  MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
  MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8
};

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 hold the truth table, indexed by pattern * 4 + source * 2 + destination. Here 0xEE
// sets each bit except 0 and 4, so the result is source OR destination; PATCOPY's 0xF0 sets bits 4
// to 7, the pattern alone.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stock objects.
enum : int {
  // WHITE_BRUSH is 0, so a zero index is a valid stock object and cannot stand for "none".
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
  DEFAULT_GUI_FONT = 17
};
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6,
             OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_MEMDC = 10 };

// Regions.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// ERROR is a plain global enumerator; a macro of the same name from another header would break
// this line. An empty region is NULLREGION (1), distinct from failure.
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
constexpr int RGN_ERROR = ERROR;

// Device capabilities.
enum : int {
  DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8,
  VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18,
  NUMFONTS = 22, NUMCOLORS = 24, RASTERCAPS = 38, ASPECTX = 40, ASPECTY = 42,
  LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106,
  COLORRES = 108, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113
};
// These answer TECHNOLOGY. They share the DT_ prefix with the DrawText flags, and DT_RASPRINTER
// equals DT_RIGHT, so the compiler will not catch every mix-up.
enum : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2 };
enum : int {
  // Each value is a single bit, so RASTERCAPS answers are tested with &.
  RC_BITBLT = 1, RC_BANDING = 2, RC_SCALING = 4, RC_BITMAP64 = 8, RC_DI_BITMAP = 0x80,
  RC_PALETTE = 0x100, RC_DIBTODEV = 0x200, RC_STRETCHBLT = 0x800, RC_FLOODFILL = 0x1000,
  RC_STRETCHDIB = 0x2000
};

// Bitmaps and DIBs.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // The distance in bytes from one row to the next, padding included, so step rows by this and not
  // by the width.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// Blue comes first here but red comes first in PALETTEENTRY, so entries must be copied field by
// field between them.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
#pragma pack(push, 2)
// The packing keeps bfSize directly behind bfType, giving the 14 bytes of the file format; natural
// alignment would insert 2 bytes and make it 16.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
struct BITMAPCOREHEADER {
  // The size field leads both header kinds and tells them apart: 12 here, 40 for BITMAPINFOHEADER.
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // In the DIB format a positive height means rows stored bottom up and a negative one top down,
  // so take the absolute value for sizes.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // In the DIB format zero means the full table for the bit count: 256 colours at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length behind the header; allocate for the real count, since
  // sizeof covers one entry.
  RGBQUAD bmiColors[1];
};
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
constexpr int OBM_CHECK = 32760;

// Palettes.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // Also a variable tail: 256 entries need 4 + 256 * 4 = 1028 bytes, while sizeof gives 8.
  PALETTEENTRY palPalEntry[1];
};
enum : BYTE { PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4 };

// System colours and metrics.
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  // From here the names repeat earlier values, so COLOR_DESKTOP and COLOR_BACKGROUND cannot both
  // be cases of one switch.
  COLOR_DESKTOP = 1, COLOR_3DFACE = 15, COLOR_3DSHADOW = 16, COLOR_3DHIGHLIGHT = 20,
  COLOR_3DHILIGHT = 20, COLOR_BTNHILIGHT = 20
};
enum : int {
  SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12,
  SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_CXFRAME = 32,
  SM_CYFRAME = 33, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
  SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8, SM_CXSIZEFRAME = 32, SM_CYSIZEFRAME = 33
};

// Global and local memory.
enum : UINT {
  GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040,
  // GHND is GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR is GMEM_FIXED | GMEM_ZEROINIT. GMEM_FIXED is zero,
  // so it shows only as a missing GMEM_MOVEABLE bit.
  GHND = 0x0042, GPTR = 0x0040, GMEM_LOCKCOUNT = 0x00FF,
  LMEM_FIXED = 0x0000, LMEM_MOVEABLE = 0x0002, LMEM_ZEROINIT = 0x0040,
  LHND = 0x0042, LPTR = 0x0040
};
// Lies outside the GMEM_LOCKCOUNT mask, so it cannot be mistaken for a lock count.
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
