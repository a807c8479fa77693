/*
 * Paints static texts, rectangles and etched lines, and the shade control that shares their code.
 * StaticProc and ShadeProc both lead to Proc, and the flag they pass makes Paint read the type
 * bits in one of two ways. The controls keep no state of their own: style and text are read from
 * the window at each paint.
 */
#include "platform/controls/static.h"

#include <string>

#include "platform/gdi/gdi.h"

namespace plat::ctl {

namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, CreatePen(PS_SOLID, 1, colour));
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The inner call puts the old pen back and returns the new one, which may be deleted only once
  // it is no longer selected.
  DeleteObject(SelectObject(dc, old));
}

// Types without a case of their own are laid out as wrapped, left-aligned text. Without
// SS_NOPREFIX, DrawText takes an ampersand as the mark of an underlined letter.
UINT TextFormat(DWORD style) {
  UINT f = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? UINT(DT_NOPREFIX) : 0u);
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return f | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return f | DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: return f | DT_LEFT;
    default: return f | DT_LEFT | DT_WORDBREAK;
  }
}

void FillSys(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

void FrameSys(HDC dc, const RECT& r, int colour) { FrameRect(dc, &r, GetSysColorBrush(colour)); }

void Paint(HWND h, bool shade) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  DWORD style = DWORD(GetWindowLongPtr(h, GWL_STYLE));
  HBRUSH brush = PrepareColours(h, dc, WM_CTLCOLORSTATIC);
  DWORD type = style & SS_TYPEMASK;
  if (shade) {
    FillRect(dc, &r, brush);
    // For a shade the type bits have their own meaning: 2 is the horizontal line here, although it
    // equals SS_RIGHT for a static.
    Etch(dc, r, type == 2);
  } else {
    switch (type) {
      case SS_BLACKRECT: FillSys(dc, r, COLOR_WINDOWFRAME); break;
      case SS_GRAYRECT: FillSys(dc, r, COLOR_BTNSHADOW); break;
      case SS_WHITERECT: FillSys(dc, r, COLOR_WINDOW); break;
      case SS_BLACKFRAME: FrameSys(dc, r, COLOR_WINDOWFRAME); break;
      case SS_GRAYFRAME: FrameSys(dc, r, COLOR_BTNSHADOW); break;
      case SS_WHITEFRAME: FrameSys(dc, r, COLOR_WINDOW); break;
      case SS_ETCHEDHORZ: Etch(dc, r, true); break;
      case SS_ETCHEDVERT:
        Line(dc, r.left, r.top, r.left, r.bottom, GetSysColor(COLOR_BTNSHADOW));
        Line(dc, r.left + 1, r.top, r.left + 1, r.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
      case SS_ETCHEDFRAME: Etch(dc, r, false); break;
      default: {
        FillRect(dc, &r, brush);
        std::string text(std::size_t(GetWindowTextLength(h)), '\0');
        // The count includes the terminator, which lands in the extra byte that a std::string
        // keeps after its last character.
        GetWindowText(h, text.data(), int(text.size()) + 1);
        HGDIOBJ oldFont = SelectObject(dc, FontOf(h));
        DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(style));
        SelectObject(dc, oldFont);
      }
    }
    // Drawn last to lie over the content. LineTo leaves out its end point, so each stroke starts
    // on the corner the one before it left open, and the four go once round the edge.
    if (style & SS_SUNKEN) {
      Line(dc, r.left, r.bottom - 1, r.left, r.top, GetSysColor(COLOR_BTNSHADOW));
      Line(dc, r.left, r.top, r.right - 1, r.top, GetSysColor(COLOR_BTNSHADOW));
      Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
  }
  EndPaint(h, &ps);
}

LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool shade) {
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  switch (msg) {
    case WM_PAINT: Paint(h, shade); return 0;
    // Reports the background as erased, leaving the filling to Paint.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongPtr(h, GWL_STYLE) & SS_NOTIFY)
        Notify(h, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      // The default procedure must store the text before the repaint, which reads it back from the
      // window.
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace

// The line is a grey row with a white one below, around the middle: a height of 10 from top 0
// gives rows 4 and 5. The frame is two rectangles one pixel apart, the grey one drawn second so
// that it wins where they cross.
void Etch(HDC dc, RECT r, bool horizontalOnly) {
  if (horizontalOnly) {
    int y = r.top + (r.bottom - r.top) / 2 - (r.bottom - r.top > 1 ? 1 : 0);
    Line(dc, r.left, y, r.right, y, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, r.left, y + 1, r.right, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
  RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
  FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FrameRect(dc, &outer, GetSysColorBrush(COLOR_BTNSHADOW));
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Proc(h, msg, wp, lp, false); }

LRESULT ShadeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Proc(h, msg, wp, lp, true); }

}  // namespace plat::ctl

TStatic::TStatic(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  // Without SS_NOTIFY in the style, clicks are not reported to the parent.
  Attr.Style = WS_CHILD | WS_VISIBLE | SS_LEFT;
}
