/*
 * Passes print dialog messages to the printer and wraps each page's content in a scaled mapping
 * mode. PrintPage sets the page number, units per millimetre and page size before it calls
 * PrintPageContent, so the conversions and text functions belong inside that call; before the
 * first page the factors are 0 and any millimetre value converts to 0. The content's result goes
 * into MorePages, which HasPage reads to decide on a further page.
 */
#include "ui/printing.h"

#include <cstring>

#include "graphics/trunc.h"
#include "platform/system/clock.h"

TOPrintDialog::TOPrintDialog(TWindow* parent, TData& data, TOPrinter* printer, TResId templateId)
    : TPrintDialog(parent, data, templateId), printer_(printer) {}

TOPrintDialog::~TOPrintDialog() = default;

LRESULT TOPrintDialog::DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (printer_) printer_->DialogHook(this, msg, wParam, lParam);
  return TPrintDialog::DialogFunction(msg, wParam, lParam);
}

TOPrinter::TOPrinter(int setupHook, int templateId, int) : setupHook_(setupHook), templateId_(templateId) {}

TOPrinter::~TOPrinter() = default;

void TOPrinter::DialogHook(TOPrintDialog*, UINT, WPARAM, LPARAM) {}

bool TOPrinter::ExecPrintDialog(TWindow* parent) {
  TOPrintDialog dialog(parent, *Data, this, TResId(templateId_));
  if (setupHook_) Data->Flags &= ~DWORD(PD_ENABLESETUPHOOK);
  return dialog.Execute() == IDOK;
}

TOPrintout::TOPrintout(const char* title) : TPrintout(title) { SetBanding(false); }

TOPrintout::~TOPrintout() = default;

void TOPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 0, maxPage = 0, selFromPage = 1, selToPage = 100;
}

bool TOPrintout::HasPage(int page) { return page == 1 || MorePages; }

void TOPrintout::PrintPage(int page, TRect&, unsigned) {
  Page = page;
  HDC dc = *DC;
  const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const double aspect = double(dpiX) / dpiY;
  // The mode must be set before the extents, because GDI ignores extent calls in fixed modes such
  // as MM_TEXT.
  const int oldMode = SetMapMode(dc, MM_ANISOTROPIC);
  SIZE oldWindow{}, oldViewport{};
  const SIZE window{TruncToInt(horz * aspect), vert};
  SetWindowExtEx(dc, window.cx, window.cy, &oldWindow);
  SetViewportExtEx(dc, horz, vert, &oldViewport);
  // With equal resolutions both scales are 1. At 600 dpi a millimetre is then 600 / 25.2, about
  // 23.8 units, and MmToDeviceY(4) gives 95.
  const double scaleX = double(horz) / window.cx, scaleY = double(vert) / window.cy;
  // Millimetres per inch as the program has always printed them.
  UnitsPerMmX = dpiX * scaleX / 25.2;
  UnitsPerMmY = dpiY * scaleY / 25.2;
  POINT sheet{0, 0};
  DC->Escape(GETPHYSPAGESIZE, 0, nullptr, &sheet);
  PhysicalPage = TSize(sheet.x, sheet.y);
  PageSize = TSize(TruncToInt(sheet.x * scaleX), TruncToInt(sheet.y * scaleY));
  MorePages = PrintPageContent(*DC);
  // Moves the offset up one page height after the content is drawn: with a height of 7000 it goes
  // from 0 to -7000, so content placed relative to it carries on where the last page ended.
  VerticalOffset -= PageSize.cy;
  SetMapMode(dc, oldMode);
  SetWindowExtEx(dc, oldWindow.cx, oldWindow.cy, nullptr);
  SetViewportExtEx(dc, oldViewport.cx, oldViewport.cy, nullptr);
}

bool TOPrintout::PrintPageContent(TDC&) { return false; }

int TOPrintout::MmToDeviceX(double mm) const { return TruncToInt(mm * UnitsPerMmX); }
int TOPrintout::MmToDeviceY(double mm) const { return TruncToInt(mm * UnitsPerMmY); }

void TOPrintout::PrintHeader(TDC& dc, int x, int y) {
  const std::string date = "Date    " + plat::DateText(), time = "Time    " + plat::TimeText();
  TOFont font("Arial", MmToDeviceY(4), 0, true);
  font.Create();
  font.Select(dc);
  // The box is sized from this fixed sample, not from the actual time, so its width stays the same
  // from print to print. An extent of 300 x 95 gives a box of 320 x 211.
  static const char kTemplate[] = "Time     21:08:39";
  SIZE extent{0, 0};
  GetTextExtentPoint(dc, kTemplate, int(std::strlen(kTemplate)), &extent);
  Rectangle(dc, x, y, x + extent.cx + 20, y + 2 * extent.cy + 21);
  TextOut(dc, x + 12, y + 8, date.c_str(), int(date.size()));
  TextOut(dc, x + 12, y + MmToDeviceY(5) + 8, time.c_str(), int(time.size()));
  dc.RestoreFont();
}

TRect TOPrintout::TextRect(TDC& dc, const char* text) {
  // The rectangle starts at the origin, so what DT_CALCRECT leaves in it is the text's size, which
  // PrintText then shifts to its position.
  RECT r{0, 0, PageSize.cx, 0};
  DrawText(dc, text, -1, &r, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS);
  return TRect(r.left, r.top, r.right, r.bottom);
}

void TOPrintout::PrintText(TDC& dc, const char* text, int x, int y) {
  SetBkMode(dc, TRANSPARENT);
  TRect r = TextRect(dc, text);
  RECT placed{x, y, x + r.Width(), y + r.Height()};
  DrawText(dc, text, -1, &placed, DT_NOCLIP | DT_EXPANDTABS);
}

void TOPrintout::MeasureText(TDC& dc, const char* text, int& width, int& height) {
  TRect r = TextRect(dc, text);
  width = r.Width();
  height = r.Height();
}
