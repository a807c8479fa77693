// System colours and metrics: the classic grey scheme and fixed frame sizes,
// the same on every machine.
#include "platform/gdi/gdi_internal.h"

// Answers colour and metric queries from fixed tables, with only the screen size read from the
// screen DC. GetSysColorBrush turns a GetSysColor value into a brush on first request and hands
// out that same brush afterwards.
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_BTNFACE: case COLOR_MENU: case COLOR_SCROLLBAR: case COLOR_INACTIVECAPTIONTEXT:
    case COLOR_ACTIVEBORDER: case COLOR_INACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: case COLOR_GRAYTEXT: case COLOR_INACTIVECAPTION: case COLOR_APPWORKSPACE:
      return RGB(128, 128, 128);
    case COLOR_BTNHIGHLIGHT: case COLOR_WINDOW: case COLOR_HIGHLIGHTTEXT: case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_3DLIGHT: return RGB(223, 223, 223);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    default: return RGB(0, 0, 0);  // the text colours, frames and dark shadow
  }
}

HBRUSH GetSysColorBrush(int index) {
  static HBRUSH brushes[25] = {};
  // The bounds match the 25 slots, so the index is checked before the cache is read.
  if (index < 0 || index > 24) return nullptr;
  if (!brushes[index]) {
    brushes[index] = CreateSolidBrush(GetSysColor(index));
    // The brush is shared by all who ask for this index, so it is marked like a stock object
    // rather than belonging to one caller.
    plat::gdi::Find(brushes[index])->stock = true;
  }
  return brushes[index];
}

int GetSystemMetrics(int index) {
  int w = GetDeviceCaps(plat::ScreenDC(), HORZRES), h = GetDeviceCaps(plat::ScreenDC(), VERTRES);
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return w;
    case SM_CYSCREEN: return h;
    // The full-screen height leaves out one caption of 18 pixels: a height of 480 gives 462. The
    // width has nothing to subtract.
    case SM_CYFULLSCREEN: return h - 18;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: case SM_CYVSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION: case SM_CYMENU: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    // An index not listed gives 0, with no separate sign of failure.
    default: return 0;
  }
}
