// The software GDI's hot paths on 32-bit memory surfaces: BitBlt against
// memcpy of the same bytes, DIB transfer, StretchBlt, short lines, text
// (glyphs per second) and a polygon region fill.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

// Times GDI drawing calls, each benchmark building its surfaces before the timed loop, so only
// drawing is measured. A surface is a memory DC with a 32-bit bitmap selected into it, and both
// handles are freed when the benchmark returns. The DC goes first, because GDI does not delete a
// bitmap that is still selected into one.
struct Target {
  Target(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    SelectObject(dc, bitmap);
  }
  ~Target() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HDC dc;
  HBITMAP bitmap;
};

void Memcpy1024x768(benchmark::State& state) {
  std::vector<std::uint32_t> a(1024 * 768, 1), b(1024 * 768);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
  // Same byte count per iteration as the BitBlt run, so the two rates compare directly.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(Memcpy1024x768);

void BitBltSrcCopy1024x768(benchmark::State& state) {
  Target src(1024, 768), dst(1024, 768);
  for (auto _ : state) BitBlt(dst.dc, 0, 0, 1024, 768, src.dc, 0, 0, SRCCOPY);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BitBltSrcCopy1024x768);

void SetDIBitsToDevice24(benchmark::State& state) {
  Target dst(1024, 768);
  TDib dib(1024, 768, 0);
  for (auto _ : state)
    SetDIBitsToDevice(dst.dc, 0, 0, 1024, 768, 0, 0, 0, 768, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 1024 * 768);
}
BENCHMARK(SetDIBitsToDevice24);

void StretchBlt640To1280(benchmark::State& state) {
  Target src(640, 480), dst(1280, 960);
  for (auto _ : state) StretchBlt(dst.dc, 0, 0, 1280, 960, src.dc, 0, 0, 640, 480, SRCCOPY);
  // Counts destination pixels, 1,228,800 per call, four times the 307,200 read.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 1280 * 960);
}
BENCHMARK(StretchBlt640To1280);

void ShortLines(benchmark::State& state) {
  Target dst(1024, 768);
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      // Scatters the starts while keeping each line on the surface: x + 12 reaches at most 1011
      // and y + 7 at most 746. For i = 30 the start is (110, 510).
      int x = (i * 37) % 1000, y = (i * 91) % 740;
      MoveToEx(dst.dc, x, y, nullptr);
      LineTo(dst.dc, x + 12, y + 7);
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 100000);
}
BENCHMARK(ShortLines)->Unit(benchmark::kMillisecond);

void TextLines(benchmark::State& state) {
  plat::EnsureFontEngine();
  Target dst(1024, 768);
  SetBkMode(dst.dc, TRANSPARENT);
  SelectObject(dst.dc, GetStockObject(ANSI_VAR_FONT));
  std::string line;
  for (int i = 0; i < 80; ++i) line += char('!' + i % 90);
  TextOut(dst.dc, 0, 0, line.data(), 80);  // fills the glyph cache
  for (auto _ : state)
    for (int y = 0; y < 760; y += 13) TextOut(dst.dc, 0, y, line.data(), 80);
  // The rounded-up division counts the rows: y runs from 0 to 754, giving 772 / 13 = 59 rows, or
  // 4720 glyphs per iteration.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 80 * ((760 + 12) / 13));
}
BENCHMARK(TextLines)->Unit(benchmark::kMillisecond);

void FillPolygonRegion1000(benchmark::State& state) {
  Target dst(1024, 768);
  std::vector<POINT> pts;
  for (int i = 0; i < 1000; ++i) {
    // Alternating radii make a 500-pointed star; the outer 380 keeps y between 4 and 764, inside
    // the 768 rows.
    double a = 2 * M_PI * i / 1000, r = i % 2 ? 380 : 250;
    pts.push_back(POINT{LONG(512 + r * std::cos(a)), LONG(384 + r * std::sin(a))});
  }
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  for (auto _ : state) {
    // Rebuilt every iteration, so the time covers turning the polygon into a region as well as
    // filling it.
    HRGN rgn = CreatePolygonRgn(pts.data(), 1000, ALTERNATE);
    FillRgn(dst.dc, rgn, brush);
    DeleteObject(rgn);
  }
  DeleteObject(brush);
}
BENCHMARK(FillPolygonRegion1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
