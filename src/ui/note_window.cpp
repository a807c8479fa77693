/*
 * Shows a short text in a small pop-up window and removes it at the first sign that the user has
 * moved on. SetupWindow prepares the font and calls ShowNote, which measures the text, sizes and
 * places the window, then draws. The mouse and focus handlers end in CloseNote, which deletes the
 * object.
 */
#include "ui/note_window.h"

#include "graphics/trunc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/cursor.h"

namespace {
// WS_POPUP | WS_VISIBLE | WS_BORDER, the client size asked, stretched.
constexpr unsigned kNoteStyle = 0x90805000;
}  // namespace

DEFINE_RESPONSE_TABLE1(TYellowWindow, TGraph)
  EV_WM_KILLFOCUS,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;

TYellowWindow::TYellowWindow(TWindow* parent, const char* text, TColor background, int x, int y,
                             bool capture, bool frame)
    : TGraph(parent, 0, 0, 200, 100, kNoteStyle, background),
      Text(text),
      X(x),
      Y(y),
      Capture(capture ? 1 : 0),
      Frame(frame ? 1 : 0),
      Font(nullptr, 12, 0, false) {}

TYellowWindow::TYellowWindow(TWindow* parent, TColor background, bool capture, bool frame)
    : TYellowWindow(parent, nullptr, background, 0, 0, capture, frame) {}

TYellowWindow::TYellowWindow(int, TWindow* parent, const char* text, TColor background, int x,
                             int y, int capture, int mode)
    : TYellowWindow(parent, text, background, x, y, capture != 0, mode != 0) {}

void TYellowWindow::SetupWindow() {
  TGraph::SetupWindow();
  ShowWindow(SW_HIDE);
  LOGFONT system{};
  // A system font height of 16 gives 16 * 0.875 = 14.
  GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  // The face is spelled so; it is found by its family.
  Font = TOFont("Ms Sans Serig", TruncToInt(system.lfHeight * 0.875), 0, false);
  // With a null text this returns at once and the note stays hidden until the owner calls
  // ShowNote.
  ShowNote(X, Y, Text);
  if (Capture) SetCapture();
}

void TYellowWindow::ShowNote(int x, int y, const char* text) {
  Text = text;
  if (!Text || !Handle) return;
  ShowWindow(SW_SHOWNORMAL);
  SetFont(Font);
  RECT measured{0, 0, 0, 0};
  DrawText(*GetDCs().image, Text, -1, &measured, TextFormat | DT_CALCRECT);
  int border = Frame ? 4 : 0;
  int width = measured.right - measured.left + 10 + border;
  int height = measured.bottom - measured.top + 4 + border;
  ResizeImage(width, height);

  POINT at;
  GetCursorPos(&at);
  X = x;
  Y = y;
  if (x >= 0) at.x = x;
  if (y >= 0) at.y = y;
  // In capture mode the note is shifted slightly so that the pointer starts inside it; otherwise
  // the first mouse move could close it.
  const int c = Capture ? 1 : 0, d = Capture ? 3 : 0;
  // Without capture, x = 500 and width 120 give left 500, 440 or 380 for placements 0, 1 and 2.
  int left = (Placement & 3) == 1 ? at.x - width / 2 : (Placement & 3) == 2 ? at.x - width + c : at.x - c;
  if (left < 0) left = -1;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  if (at.x + width / 2 > screenW) left = screenW - width;
  int top = (Placement & 12) == 4 ? at.y - height / 2 : (Placement & 12) == 8 ? at.y - height + d : at.y - d;
  if (top < 0) top = 0;
  if (top > screenH) top = screenH - height;
  SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER);

  // Half of the padding added above: 5 of 10 and 2 of 4, plus 2 on each side for a frame.
  RECT textRect = TRect(measured).OffsetBy(Frame ? 7 : 5, Frame ? 4 : 2);
  if (Frame) SetPlotArea(2, 2, -2, -2, 1, 0);
  SetFont(Font);
  TDCs dcs = GetDCs();
  for (TDC* dc : {dcs.image, dcs.screen})
    if (dc) DrawText(*dc, Text, -1, &textRect, TextFormat | DT_NOCLIP);
}

void TYellowWindow::Destroy(int retVal) {
  Closing = true;
  TGraph::Destroy(retVal);
}

void TYellowWindow::CloseNote() {
  if (!Closing) CloseAndDeleteWindow(this);
}

void TYellowWindow::EvKillFocus(HWND) { CloseNote(); }

void TYellowWindow::EvMouseMove(UINT, const TPoint& p) {
  if (!Capture) return;
  // Captured moves also arrive from outside the window, with client coordinates beyond this
  // rectangle.
  TRect r = GetClientRect();
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) {
    ReleaseCapture();
    CloseNote();
  }
}

void TYellowWindow::EvLButtonUp(UINT, const TPoint&) {
  // The capture is released first, since the object is gone after CloseNote.
  if (Capture) ReleaseCapture();
  CloseNote();
}
