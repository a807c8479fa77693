// A colour picture's Build: 512 x 512 display colours interpolated into the
// client bitmap, with axes and colour bar, offscreen. The reference is
// SetDIBitsToDevice of the same 24-bit picture in the same run:
//   build_ratio  Build / SetDIBitsToDevice (aim: at most 4)
#include "best_time.h"
#include "graphics/dib.h"
#include "gui_bench.h"
#include "platform/gdi/gdi.h"
#include "resources/resources.h"
#include "synthesis/color_picture.h"
#include "synthesis/state.h"

namespace {

constexpr int N = 512;

void BM_Build(benchmark::State& state) {
  TheTestImage = new TTestImage;
  TheTestImage->PictureFlagA = TheTestImage->PictureFlagB = 1;
  TColorImage image(0.45f, 0.65f, 0.001f, 0.01f);
  image.Colors = Mem<COLORVECTOR>(N, N);
  for (int i = 0; i < N * N; ++i)
    image.Colors.data[i] = COLORVECTOR{float(i % 251), float((i / N) % 253), float((i * 7) % 255)};
  image.Mode = NaturalColor + LineSpectrum;
  TColorPicture* picture =
      image.OpenPicture(&bench::Owner(), 0, 0, N, N, WS_POPUP | WS_CAPTION | WS_SYSMENU, RGB(0, 0, 0));
  TODib dib(N, N);
  HDC dc = *picture->GetDCs().image;
  double build = 0, reference = 0;
  for (auto _ : state) {
    build = BestSeconds([&] { picture->Build(false); });
    reference = BestSeconds(
        [&] { SetDIBitsToDevice(dc, 0, 0, N, N, 0, 0, 0, N, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS); });
  }
  state.counters["build_ms"] = build * 1e3;
  state.counters["reference_ms"] = reference * 1e3;
  state.counters["build_ratio"] = build / reference;
  picture->Destroy();
  delete picture;
  delete TheTestImage;
  TheTestImage = nullptr;
}

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgets(argc, argv, resources::ProgramResources()); }
