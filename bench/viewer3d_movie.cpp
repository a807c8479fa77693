// The 3D viewer's movie frames: the 8-bit copy of a true-colour 550 x 410
// frame with the memo of nearest colours against the plain search of the
// element palette per pixel, and the recording of 36 such frames into an
// uncompressed movie. Prints each run, then ratio_to_plain and ms_per_frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/dib.h"
#include "graphics/element_palette.h"
#include "platform/media/avi.h"
#include "ratio_reporter.h"
#include "viewer3d/movie.h"

namespace {

constexpr int W = 550, H = 410;

// A picture as the renderer leaves it: the background, shaded faces in the
// palette's ramps and a few colours of their own (axes, text).
TODib Frame(int seed)
{
    TODib frame(W, H);
    frame.Fill(RGB(255, 255, 255));
    const TOPalette& palette = ElementPalette();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if ((x - 275) * (x - 275) + (y - 205) * (y - 205) < 150 * 150) {
                const COLORREF c = palette.OffsetToColor((x + y + seed) % 217);
                frame.SetPixelRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
            } else if ((x + seed) % 97 == 0) {
                frame.SetPixelRGB(x, y, BYTE(y % 256), 0, BYTE(x % 256));
            }
        }
    return frame;
}

void ConvertWithMemo(benchmark::State& state)
{
    const TODib frame = Frame(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertToPaletteDib(frame, ElementPalette()));
}
BENCHMARK(ConvertWithMemo)->Unit(benchmark::kMillisecond);

// The nearest entry searched for every pixel.
void PlainSearch(benchmark::State& state)
{
    const TODib frame = Frame(0);
    TODib copy(W, H, 256);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TColorTriple p = frame.GetPixelRGB(x, y);
                copy.SetPixel(x, y, WORD(ElementPalette().GetNearestPaletteIndex(TColor(p.red, p.green, p.blue))));
            }
        benchmark::DoNotOptimize(copy.GetBits());
    }
}
BENCHMARK(PlainSearch)->Unit(benchmark::kMillisecond);

// 36 true-colour frames recorded as the viewer records them.
void Record36Frames(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "viewer3d_movie_bench.avi").string();
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        options.fccHandler = comptypeDIB;
        return TRUE;
    });
    const TODib frames[2] = {Frame(0), Frame(1)};
    for (auto _ : state) {
        StartRecording(path.c_str());
        for (int k = 0; k < 36; ++k)
            WriteRecordingFrame(frames[k % 2], 1);
        CloseRecording();
    }
    plat::test::SetCodecAnswerer({});
    std::filesystem::remove(path);
}
BENCHMARK(Record36Frames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    std::printf("\n%-44s %10s %10s\n", "measure", "value", "aim");
    if (const double plain = r.Of("PlainSearch"); plain > 0)
        std::printf("%-44s %10.3f %10s\n", "ratio_to_plain (memo / plain search)", r.Of("ConvertWithMemo") / plain,
                    "<= 0.1");
    if (const double record = r.Of("Record36Frames"); record > 0)
        std::printf("%-44s %10.2f %10s\n", "ms_per_frame (record, 550 x 410)", record / 36 * 1e3, "< 60");
    return 0;
}
