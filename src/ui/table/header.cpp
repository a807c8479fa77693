/*
 * Draws raised title buttons and the strips made of them. The strip's paint walks the list of
 * sizes it was given, starting at the scroll offset, and hands each visible cell to the button
 * painter, which the table window also uses for its corner. The sizes are read through a pointer
 * at each paint, so that list has to outlive the strip's painting.
 */
#include "ui/table/header.h"

TTitleColors TTitleColors::FromSystem() {
  return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW),
          GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_WINDOWFRAME)};
}

TFont* MakeStripFont(const char* face) {
  TScreenDC screen;
  // The negative height asks for character height without internal leading. At 96 dots per inch, 8
  // * 96 / 72 is 10.67, which MulDiv rounds to 11.
  return new TFont(face, -MulDiv(8, screen.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                   VARIABLE_PITCH | FF_SWISS, 0, 0, 0, DEFAULT_CHARSET);
}

namespace {

void Line(TDC& dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  TPen pen(colour);
  dc.SelectObject(pen);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  // The pen has to leave the DC before it is destroyed at the end of this function.
  dc.RestorePen();
}

}  // namespace

void PaintTitleCell(TDC& dc, const TRect& cell, const std::string& title, int alignment,
                    const TTitleColors& colours) {
  // LineTo leaves out its end point, so r and b serve as exclusive ends. For a cell from 0 to 50,
  // r is 49 and the top highlight covers x 1 to 48. The shadow lines come last and take the two
  // corners they share with the highlight.
  const int l = cell.left, t = cell.top, r = cell.right - 1, b = cell.bottom - 1;
  TBrush frame(colours.frame);
  dc.FrameRect(cell, frame);
  Line(dc, l + 1, t + 1, r, t + 1, colours.highlight);
  Line(dc, l + 1, t + 1, l + 1, b, colours.highlight);
  Line(dc, l + 1, b - 1, r, b - 1, colours.shadow);
  Line(dc, r - 1, t + 1, r - 1, b, colours.shadow);

  TRect room(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
  TRect text = room;
  const UINT format = UINT(alignment) | DT_SINGLELINE | DT_VCENTER;
  // Only measures, with the font the caller selected. The offset then cancels any shift of the
  // measured origin and adds half the spare room: 46 wide with a text of 25 gives 10.
  dc.DrawText(title.c_str(), int(title.size()), text, format | DT_CALCRECT);
  text.Offset(room.left - text.left + (room.Width() - text.Width() - 1) / 2,
              room.top - text.top + (room.Height() - text.Height() - 1) / 2);
  TRect shadow = text;
  shadow.Offset(1, 1);
  dc.SetTextColor(colours.shadow);
  dc.SetBkColor(colours.face);
  dc.ExtTextOut(shadow.left, shadow.top, ETO_OPAQUE | ETO_CLIPPED, &shadow, title.c_str(),
                int(title.size()));
  // An opaque second pass would wipe out the shadow text just drawn.
  int mode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colours.text);
  dc.ExtTextOut(text.left, text.top, ETO_CLIPPED, &text, title.c_str(), int(title.size()));
  dc.SetBkMode(mode);
}

DEFINE_RESPONSE_TABLE1(TTableHeader, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

TTableHeader::TTableHeader(TWindow* parent, int orientation, int thickness,
                           const std::vector<unsigned>* sizes, TFont* font)
    : TWindow(parent), Orientation(orientation), Thickness(thickness), ScrollOffset(0),
      Colors(TTitleColors::FromSystem()), sizes_(sizes),
      titles_(std::make_unique<TTable2<std::string>>(int(sizes->size()), 1)), font_(font) {}

TTableHeader::~TTableHeader() = default;

void TTableHeader::Paint(TDC& dc, bool, TRect& rect) {
  if (Thickness < 1) return;
  if (font_) dc.SelectObject(*font_);
  dc.SetTextColor(Colors.text);
  dc.SetBkColor(Colors.face);
  // The buttons fill only the area behind their text, so the face colour has to be laid down
  // first.
  dc.ExtTextOut(0, 0, ETO_OPAQUE, &rect, "", 0);
  int at = ScrollOffset;
  for (std::size_t i = 0; i < sizes_->size(); ++i) {
    const int size = int((*sizes_)[i]);
    // Starting at -1 across the strip pushes one frame line out of the window.
    TRect cell = Orientation == Top ? TRect(at, -1, at + size, Thickness - 1)
                                    : TRect(-1, at, Thickness - 1, at + size);
    // Advances before the visibility test, so that skipped cells still move the later ones along.
    at += size;
    if (!dc.RectVisible(cell)) continue;
    // The table window changes the grid before the titles, so a size may have no title yet; it
    // gets an empty one.
    const std::string title =
        int(i) < titles_->Columns() && !titles_->IsEmpty() ? titles_->GetHeader(int(i)).Text : "";
    PaintTitleCell(dc, cell, title, Alignment, Colors);
  }
  if (font_) dc.RestoreFont();
}
