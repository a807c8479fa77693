/*
 * Collects report items in TDirectPrint and draws the whole list, in the order added, each time
 * the printer asks for a band. PrintPage measures the device, PrintItem turns position and font
 * size into pixels, and a function for each kind does the drawing. The current font, sizes and
 * alignment are shared state: the setters also change the item added last, so they are called
 * after the item they are meant for, and values an item leaves open are looked up only while
 * printing.
 */
#include "ui/report_printing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "graphics/dib.h"
#include "graphics/graph_window.h"
#include "graphics/trunc.h"
#include "platform/system/env.h"

struct TOPrinterOutput::PageMetrics {
  double mmPerPixelX, mmPerPixelY;
  bool stretchDib, stretchBlt, ntFamily;
};

TOPrinterOutput::TOPrinterOutput(const char* title) : TPrintout(title) { SetBanding(true); }

TOPrinterOutput::~TOPrinterOutput() = default;

void TOPrinterOutput::PrintPage(int, TRect& band, unsigned) {
  HDC dc = *DC;
  PageMetrics page{};
  page.mmPerPixelX = 25.4 / GetDeviceCaps(dc, LOGPIXELSX);
  page.mmPerPixelY = 25.4 / GetDeviceCaps(dc, LOGPIXELSY);
  // The margins become pixels: at 600 dpi 20 mm is 472 and 10 mm is 236, so a band with its right
  // edge at 4960 gives 472 to 4724. Top and bottom stay those of the band.
  Band = RECT{TruncToInt(20 / page.mmPerPixelX), band.top,
              band.right - TruncToInt(10 / page.mmPerPixelX), band.bottom};
  const int caps = GetDeviceCaps(dc, RASTERCAPS);
  page.stretchDib = caps & RC_STRETCHDIB;
  page.stretchBlt = caps & RC_STRETCHBLT;
  OSVERSIONINFO version{};
  // GetVersionEx fails unless the size is filled in first; on failure ntFamily stays false and
  // pictures go through StretchBlt.
  version.dwOSVersionInfoSize = sizeof version;
  page.ntFamily = GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  // The items select fonts and draw with the context's pen; what the context
  // held before goes back at the end.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT), pen = GetCurrentObject(dc, OBJ_PEN),
          brush = GetCurrentObject(dc, OBJ_BRUSH);
  for (const TPrintCollection& item : Items) PrintItem(item, page);
  SelectObject(dc, font);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

// Scales a position by usable page width over screen width. With 4252 usable pixels from 472 and a
// 1920 pixel screen the ratio is about 2.21, so (100, 100) lands at (693, 221). Y takes the same
// ratio, which keeps proportions, and has no band offset, so an item keeps its place on the page
// in each band.
void TOPrinterOutput::PrintItem(const TPrintCollection& item, const PageMetrics& page) {
  HWND window = item.Window ? item.Window->GetHandle() : nullptr;
  HDC windowDc = GetDC(window);
  const int screenWidth = std::max(1, GetDeviceCaps(windowDc, HORZRES));
  ReleaseDC(window, windowDc);
  const double ratio = double(Band.right - Band.left) / screenWidth;
  const TPoint at(TruncToInt(item.X * ratio + Band.left), TruncToInt(item.Y * ratio));
  TOFont* font = item.Font ? item.Font : CurrentFont;
  const double height = item.FontHeight ? item.FontHeight : CurrentHeight;
  const double width = item.FontWidth ? item.FontWidth : CurrentWidth;
  // Millimetres to pixels, truncated: 3 mm at 600 dpi gives 70.
  const int heightPixels = TruncToInt(height / page.mmPerPixelY);
  if (font) {
    font->SetSize(heightPixels, TruncToInt(width / page.mmPerPixelX));
    font->SetWeight(item.FontWeight);
    font->Create();
    font->Select(*DC);
  }
  switch (item.Kind) {
    case TPrintCollection::Picture: PrintPicture(item, page, at, ratio); break;
    case TPrintCollection::TextFile: PrintTextFile(item, at); break;
    case TPrintCollection::FormattedText: PrintFormatted(item, font, heightPixels, at); break;
    default: break;
  }
  // The font has to leave the context before it is deleted, since GDI objects must not be deleted
  // while selected.
  if (font) {
    DC->RestoreFont();
    font->Delete();
  }
}

// Turns an anchor point into the top-left corner of a w x h box. TA_CENTER contains the bit of
// TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider value is tested first. TA_BASELINE
// centres vertically here: a 200 x 100 box at (500, 300) with TA_CENTER and TA_BASELINE starts at
// (400, 250).
TPoint TOPrinterOutput::Place(int w, int h, TPoint at) const {
  const int a = CurrentAlignment;
  int left = at.x, top = at.y;
  if ((a & TA_CENTER) == TA_CENTER)
    left = at.x - w / 2;
  else if ((a & TA_RIGHT) == TA_RIGHT)
    left = at.x - w;
  if ((a & TA_BASELINE) == TA_BASELINE)
    top = at.y - h / 2;
  else if ((a & TA_BOTTOM) == TA_BOTTOM)
    top = at.y - h;
  return TPoint(left, top);
}

void TOPrinterOutput::PrintPicture(const TPrintCollection& item, const PageMetrics& page, TPoint at,
                                   double ratio) {
  auto* graph = dynamic_cast<TGraphWindow*>(item.Window);
  if (!graph || !graph->GetDCs().image) return;
  HDC dc = *DC;
  const TSize source = graph->GetImageSize();
  const int w = TruncToInt(source.cx * ratio), h = TruncToInt(source.cy * ratio);
  if (w <= 0 || h <= 0) return;
  // An item's own alignment becomes the current one and so also holds for later items that have
  // none. A picture dropped by the checks above changes nothing.
  if (item.Alignment != TPrintCollection::kCurrentAlignment) CurrentAlignment = item.Alignment;
  const TPoint corner = Place(w, h, at);
  TDC& image = *graph->GetDCs().image;
  std::unique_ptr<TODib> dib;
  const bool useDib = page.ntFamily && page.stretchDib;
  if (useDib) {
    TBitmap bitmap(HBITMAP(GetCurrentObject(image, OBJ_BITMAP)));
    std::unique_ptr<TPalette> palette;
    if (HPALETTE p = HPALETTE(GetCurrentObject(image, OBJ_PAL))) palette = std::make_unique<TPalette>(p);
    dib = std::make_unique<TODib>(bitmap, palette.get());
  }
  // With neither way of stretching available the picture is left out together with its frame.
  if (!useDib && !page.stretchBlt) return;
  // The picture goes out in strips at most 500 pixels wide. For w = 1200 and a source width of 800
  // there are 3 strips, 500, 500 and 200 wide, taking 333, 333 and 134 source columns. The source
  // position is kept as a fraction so truncation does not add up, and the last strip takes
  // whatever remains.
  const int strips = (w + 499) / 500;
  const double sourceStep = double(source.cx) * 500 / w;
  double sourceLeft = 0;
  for (int k = 0; k < strips; ++k) {
    const int x = k * 500, sx = TruncToInt(sourceLeft);
    const int dw = std::min(500, w - x);
    const int sw = k + 1 == strips ? source.cx - sx : TruncToInt(sourceLeft + sourceStep) - sx;
    sourceLeft += sourceStep;
    if (useDib)
      StretchDIBits(dc, corner.x + x, corner.y, dw, h, sx, 0, sw, source.cy, dib->GetBits(),
                    dib->GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    else
      StretchBlt(dc, corner.x + x, corner.y, dw, h, image, sx, 0, sw, source.cy, SRCCOPY);
  }
  if (item.Frame) {
    MoveToEx(dc, corner.x, corner.y, nullptr);
    LineTo(dc, corner.x + w, corner.y);
    LineTo(dc, corner.x + w, corner.y + h);
    LineTo(dc, corner.x, corner.y + h);
    LineTo(dc, corner.x, corner.y);
  }
}

// The file is opened and read from its start for each band. A line longer than 255 characters
// arrives in pieces, each printed on a line of its own. The font must already be selected, as the
// line step comes from its metrics.
void TOPrinterOutput::PrintTextFile(const TPrintCollection& item, TPoint at) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(item.Text.c_str(), "r"), &std::fclose);
  if (!file) return;
  TEXTMETRIC tm{};
  GetTextMetrics(*DC, &tm);
  const int step = std::max(1, int(tm.tmHeight));
  char line[256];
  // Lines below the page would be cut by the printer; reading stops there.
  for (int y = at.y; y < Band.bottom && std::fgets(line, sizeof line, file.get()); y += step)
    PrintLine(at.x, y, line);
}

void TOPrinterOutput::PrintFormatted(const TPrintCollection& item, TOFont* font, int height, TPoint at) {
  if (font) {
    // Formatted texts take the face's natural width.
    DC->RestoreFont();
    font->SetSize(height, 0);
    font->Create();
    font->Select(*DC);
  }
  // Only the size of the measured rectangle is used; the position comes from Place.
  RECT r = Band;
  DrawText(*DC, item.Text.c_str(), -1, &r, DT_CALCRECT);
  if (item.Alignment != TPrintCollection::kCurrentAlignment) CurrentAlignment = item.Alignment;
  const TPoint corner = Place(r.right - r.left, r.bottom - r.top, at);
  PrintLine(corner.x, corner.y, item.Text);
}

void TOPrinterOutput::PrintLine(int x, int y, const std::string& text) {
  HDC dc = *DC;
  // A single rule character anywhere switches the whole text to the column grid; without one, only
  // the part before the first line break is printed.
  if (text.find_first_of(std::string{VerticalRule, HorizontalRule, Corner}) == std::string::npos) {
    std::string first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    TextOut(dc, x, y, first.c_str(), int(first.size()));
    return;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int cw = tm.tmAveCharWidth, lh = tm.tmHeight;
  std::size_t start = 0;
  for (int top = y; start <= text.size(); top += lh) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    PrintRuledLine(x, top, line, cw, lh);
    if (end == text.size()) break;
    start = end + 1;
  }
}

void TOPrinterOutput::PrintRuledLine(int x, int top, const std::string& line, int cw, int lh) {
  HDC dc = *DC;
  int column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      // A tab goes to the next multiple of TabWidth: with 8, column 3 becomes 8 and column 8
      // becomes 16.
      column = (column / TabWidth + 1) * TabWidth;
      continue;
    }
    const int left = x + column * cw;
    if (c == VerticalRule) {
      // The rule reaches half a line beyond its own line at both ends, so rules in neighbouring
      // lines join: top 100 and height 40 give 80 to 160.
      MoveToEx(dc, left + cw / 2, top - lh / 2, nullptr);
      LineTo(dc, left + cw / 2, top + TruncToInt(1.5 * lh));
    } else if (c == HorizontalRule) {
      // Likewise half a column over at each side, which lets rules meet inside a corner's cell,
      // where nothing else is drawn.
      MoveToEx(dc, left - cw / 2, top + lh / 2, nullptr);
      LineTo(dc, left + TruncToInt(1.5 * cw), top + lh / 2);
    } else if (c != Corner && (i + 1 == line.size() || line[i + 1] != HorizontalRule)) {
      // Characters are placed one by one to keep columns aligned in proportional fonts. One
      // directly before a horizontal rule is skipped, because the rule runs into its cell.
      TextOut(dc, left, top, &line[i], 1);
    }
    ++column;
  }
}

TDirectPrint::TDirectPrint(TWindow* parent, const char* title)
    : output_(new TOPrinterOutput(title)), parent_(parent) {}

TDirectPrint::~TDirectPrint() { delete output_; }

// The reference points into a vector and is valid only until the next item is added, so callers
// fill the item at once.
TPrintCollection& TDirectPrint::Add(int kind, int x, int y) {
  TPrintCollection& item = output_->Items.emplace_back();
  item.Kind = kind;
  item.X = x;
  item.Y = y;
  item.Rules = output_->RulesFlag;
  return item;
}

void TDirectPrint::AddTextFile(const char* fileName, int x, int y) {
  TPrintCollection& item = Add(TPrintCollection::TextFile, x, y);
  item.Window = parent_;
  item.Text = fileName ? fileName : "";
  item.Alignment = output_->CurrentAlignment;
  item.Font = output_->CurrentFont;
}

void TDirectPrint::AddPicture(TGraphWindow* window, int x, int y, int frame) {
  TPrintCollection& item = Add(TPrintCollection::Picture, x, y);
  item.Window = window;
  item.Alignment = output_->CurrentAlignment;
  item.Font = output_->CurrentFont;
  item.Frame = frame;
}

// Formats twice, first to learn the length and then into a buffer with room for the terminator,
// which resize cuts off again. The first pass uses up its argument list, hence the copy. A
// formatting error adds an empty item and returns the negative length.
int TDirectPrint::Printf(int x, int y, const char* format, ...) {
  std::va_list args, measure;
  va_start(args, format);
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(std::size_t(std::max(length, 0)) + 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(std::size_t(std::max(length, 0)));
  TPrintCollection& item = Add(TPrintCollection::FormattedText, x, y);
  item.Window = parent_;
  item.Text = std::move(text);
  return length;
}

void TDirectPrint::SetFont(TOFont* font, float height, float width, int weight) {
  TOPrinterOutput& out = *output_;
  out.CurrentFont = font;
  if (height != 0) out.CurrentHeight = height;
  // The width follows the height unless given: height 4 and width 0 make 2.56.
  out.CurrentWidth = width != 0 ? width : 0.64 * out.CurrentHeight;
  out.CurrentWeight = weight;
  if (out.Items.empty()) return;
  TPrintCollection& last = out.Items.back();
  last.FontHeight = float(out.CurrentHeight);
  last.FontWidth = float(out.CurrentWidth);
  last.FontWeight = weight;
  // A null font clears the current one but leaves the last item's font in place.
  if (font) last.Font = font;
}

void TDirectPrint::SetFontHeight(double height) {
  output_->CurrentHeight = height;
  if (!output_->Items.empty()) output_->Items.back().FontHeight = float(height);
}

void TDirectPrint::SetTextStyle(int alignment) {
  output_->CurrentAlignment = alignment;
  if (!output_->Items.empty()) output_->Items.back().Alignment = alignment;
}

// The character is read while printing, so it also applies to texts already added.
void TDirectPrint::SetRuleChar(char c) { output_->HorizontalRule = c; }

bool TDirectPrint::Print() {
  const bool printed = TPrinter::Print(parent_, *output_, false);
  // The list is emptied even when printing failed, so another attempt needs the items added again.
  // Fonts, sizes and alignment stay.
  output_->Items.clear();
  return printed;
}
