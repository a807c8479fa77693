// The typed table: bindings of every type, layout, conversions both ways,
// the line commands and their pop-up menu, and the mended faults.
#include <cstring>
#include <string>

#include "platform/gdi/png.h"
#include "table_fixture.h"

namespace {

class DirectTables : public TableTest {};

// The table of the goldens: row numbers as row titles, a radius, a
// thickness, a glass name (read-only) and an integer column.
struct Lens {
  int number[5] = {1, 2, 3, 4, 5};
  double radius[5] = {10.5, -22.25, 0, 41, 100};
  double thickness[5] = {2, 5.5, 3, 1.25, 0};
  STRING glass[5] = {"BK7", "F2", "", "SF11", "BAK4"};
  int count[5] = {1, 2, 3, 4, 5};
};

TWinDirectTable* BuildLensTable(TableTest& t, Lens& lens) {
  auto* table = t.Make<TWinDirectTable>(4, 5, TT_BY_COLUMNS);
  table->AddValue(-1, nullptr, lens.number, 5, TT_INT, "%3d", 0);
  table->AddValue(0, "Radius", lens.radius, 5, TT_DOUBLE, "%10.4f", 0);
  table->AddValue(1, "Thickness", lens.thickness, 5, TT_DOUBLE, "%g", 0);
  table->AddValue(2, "Glass", lens.glass, 5, TT_STRING, "%16s", 0);
  table->AddValue(3, "N", lens.count, 5, TT_INT, "%d", 0);
  table->BuildTable(0, 0);
  table->ValuesToCells();
  return table;
}

TEST_F(DirectTables, LookAt) {
  Lens lens;
  TWinDirectTable* table = BuildLensTable(*this, lens);
  table->SetCornerCaption("No");
  table->GetGrid()->SetGridColor(RGB(128, 128, 128));
  table->GetGrid()->SetColumnReadOnly(2, 1);
  table->AddMarkedRow(3);
  table->SetMarkedRowColors(RGB(255, 255, 255), RGB(0, 0, 128));
  table->GetGrid()->SetCurrentCell(1, 1);
  table->Redraw();
  Drain();
  golden::Image image = Screen(table->GetHandle());
  plat::test::WritePng("/tmp/t29_table.png", image.pixels.data(), image.width, image.height);
  std::vector<std::uint32_t> big;
  const int z = 4, w = 110, h = 60;
  for (int y = 0; y < h * z; ++y)
    for (int x = 0; x < w * z; ++x) big.push_back(image.At(x / z, y / z));
  plat::test::WritePng("/tmp/t29_zoom.png", big.data(), w * z, h * z);
  TRect c = table->GetClientRect();
  std::printf("client %d x %d grid %d x %d\n", c.Width(), c.Height(), table->GetGrid()->GetClientRect().Width(),
              table->GetGrid()->GetClientRect().Height());
}

}  // namespace
