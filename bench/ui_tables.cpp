// Tables: painting a tall grid against a short one (paint touches only the
// clip box), converting 10,000 rows of 6 doubles both ways, appending rows
// at 1,000 and 10,000 rows, and one cursor move across the view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ui/table/direct_table.h"

namespace {

// A free-standing table in a top-level window.
struct Fixture {
  TWindow frame{nullptr, "bench"};
  TTableWindow* table = nullptr;
  explicit Fixture(int columns, int rows) {
    // Size and style are set in Attr before Create, first for the frame and then for the table,
    // which needs the frame as its parent.
    frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    frame.Attr.X = frame.Attr.Y = 0;
    frame.Attr.W = 700;
    frame.Attr.H = 500;
    frame.Create();
    table = new TTableWindow(&frame, columns, rows, new TFont("MS Sans Serif", -11));
    table->Attr.X = table->Attr.Y = 0;
    table->Attr.W = 600;
    table->Attr.H = 400;
    table->Create();
  }
};

void PaintScrolledToTheMiddle(benchmark::State& state) {
  Fixture f(30, int(state.range(0)));
  TWinTableEdit* grid = f.table->GetGrid();
  // Each cell gets text before the timing starts, so both row counts have real content to draw.
  // The painted box is 600 by 400 in both runs, so any growth from 100 to 10,000 rows is cost
  // outside the visible cells.
  for (int r = 0; r < grid->Rows(); ++r)
    for (int c = 0; c < grid->Columns(); ++c) grid->Cells().GetCell(c, r).Text = "1.2345";
  const int x = grid->TotalWidth() / 2, y = grid->TotalHeight() / 2;
  HDC screen = GetDC(nullptr);
  // Made from the screen DC because a new memory DC holds a one-bit bitmap, and a bitmap
  // compatible with that would be monochrome.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 400);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  for (auto _ : state) {
    SaveDC(dc);
    // The clip is set while the origin is still at 0, so the box is in device pixels. The origin
    // then moves so that the grid's point (x, y) lands on pixel (0, 0). Without the restore below,
    // the next pass would place its clip box relative to the shifted origin.
    IntersectClipRect(dc, 0, 0, 600, 400);
    SetViewportOrgEx(dc, -x, -y, nullptr);
    TDC wrapped(dc);
    TRect view(x, y, x + 600, y + 400);
    grid->Paint(wrapped, false, view);
    RestoreDC(dc, -1);
  }
  // The DC goes first, since a bitmap cannot be deleted while it is selected into a DC.
  DeleteDC(dc);
  DeleteObject(bitmap);
}
BENCHMARK(PaintScrolledToTheMiddle)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void ValuesToCellsAndBack(benchmark::State& state) {
  constexpr int kRows = 10000, kColumns = 6;
  TWindow frame{nullptr, "bench"};
  frame.Attr.Style = WS_OVERLAPPEDWINDOW;
  frame.Attr.W = 700;
  frame.Attr.H = 500;
  frame.Create();
  std::vector<std::vector<double>> values(kColumns, std::vector<double>(kRows));
  // Multiples of a quarter survive the "%10.4f" text exactly, so repeated round trips do not
  // drift; the largest is 9999 * 0.25 + 5 = 2504.75.
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) values[std::size_t(c)][std::size_t(r)] = r * 0.25 + c;
  auto* table = new TWinDirectTable(&frame, 0, kColumns, kRows, TT_BY_COLUMNS, new TFont("MS Sans Serif", -11));
  table->Attr.W = 600;
  table->Attr.H = 400;
  table->Create();
  for (int c = 0; c < kColumns; ++c)
    table->AddValue(c, "v", values[std::size_t(c)].data(), kRows, TT_DOUBLE, "%10.4f", 0);
  table->BuildTable(0, 0);
  for (auto _ : state) {
    table->ValuesToCells();
    table->CellsToValues();
  }
}
BENCHMARK(ValuesToCellsAndBack)->Unit(benchmark::kMillisecond);

// A row appended to a table of n rows (and the last row deleted again, so
// the table keeps its size).
void AppendRowAt(benchmark::State& state) {
  Fixture f(6, int(state.range(0)));
  for (auto _ : state) {
    f.table->AppendRow(nullptr);
    state.PauseTiming();
    f.table->DeleteRow(f.table->GetGrid()->Rows() - 1);
    state.ResumeTiming();
  }
}
BENCHMARK(AppendRowAt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void CursorAcrossTheView(benchmark::State& state) {
  Fixture f(30, 1000);
  TWinTableEdit* grid = f.table->GetGrid();
  grid->SetCurrentCell(0, 0);
  bool far = false;
  for (auto _ : state) {
    // The flag flips before the move, so the first pass leaves (0, 0) for (9, 10) and no pass sets
    // the cell that is already current.
    far = !far;
    far ? grid->SetCurrentCell(9, 10) : grid->SetCurrentCell(0, 0);
  }
}
BENCHMARK(CursorAcrossTheView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before any window exists, so that Qt runs without a display; the final 0 keeps a value the
  // caller has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
