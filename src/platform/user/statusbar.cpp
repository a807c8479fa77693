/*
 * Draws a single line of text inside a bordered field and repaints when the text changes. The
 * height comes from the font, the width from the parent's client area.
 */
#include "platform/user/statusbar.h"

TStatusBar::TStatusBar(TWindow* parent, TGadget::TBorderStyle style, UINT, TFont* font,
                       TModule* module)
    : TGadgetWindow(parent, Horizontal, font, module), style_(style) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
}

void TStatusBar::SetText(const char* text) {
  std::string t = text ? text : "";
  // An equal text returns early, which avoids flicker from repeated updates.
  if (t == text_) return;
  text_ = t;
  if (Handle) Invalidate();
}

void TStatusBar::GetDesiredSize(TSize& size) {
  // Measuring uses a memory DC, so it works before the window exists; the width is then 0.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  int width = Handle && Parent ? Parent->GetClientRect().Width() : 0;
  size = TSize(width, tm.tmHeight + 2 * Margins.cy + 4);
}

void TStatusBar::Paint(TDC& dc, bool, TRect&) {
  TRect c = GetClientRect();
  TRect field(c.left + Margins.cx, c.top + Margins.cy, c.right - Margins.cx, c.bottom - Margins.cy);
  // A temporary gadget draws the border, so it matches the gadgets of other bars.
  TGadget frame(0, style_);
  frame.Bounds = field;
  frame.Paint(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  TRect text = field.InflatedBy(-3, -1);
  DrawText(dc, text_.c_str(), int(text_.size()), &text,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
