// The 3D viewer's movie frames: the 8-bit copy of a true-colour 550 x 410
// frame with the memo of nearest colours against the plain search of the
// element palette per pixel, and a system rotation of the Cooke triplet, 36
// frames of 10 degrees recorded into an uncompressed movie, against the
// same turns redrawn alone. Prints each run, then ratio_to_plain,
// ratio_to_frame and ms_per_frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/dib.h"
#include "graphics/element_palette.h"
#include "platform/media/avi.h"
#include "ratio_reporter.h"
#include "viewer3d/movie.h"
#include "viewer3d_triplet.h"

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

constexpr int kFrames = 36;

// The triplet as the viewer shows it, turned by the viewer's rotate command
// about y (its view transform, then a redraw at the viewer's quality 10).
struct RotatingTriplet : ViewerTriplet {
    void Turn(double angle)
    {
        view.SetViewMatrix(DANGLE3(0, angle, 0), DSHIFT3());
        Paint(10);
    }
};

RotatingTriplet& Triplet()
{
    static RotatingTriplet triplet;
    return triplet;
}

// The turns of the rotation, redrawn alone.
void RedrawRotation(benchmark::State& state)
{
    RotatingTriplet& triplet = Triplet();
    for (auto _ : state)
        for (int k = 0; k < kFrames; ++k)
            triplet.Turn(10 * ViewerTriplet::kPi / 180);
}
BENCHMARK(RedrawRotation)->Unit(benchmark::kMillisecond);

// The rotation recorded as the viewer records it: "View_3D.ini" beside the
// program asks for 36 turns of 10 degrees about y, each frame written
// before its turn, the codec answered with full frames.
void RecordRotation(benchmark::State& state)
{
    RotatingTriplet& triplet = Triplet();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "viewer3d_movie_bench";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "View_3D.ini") << "[Animation]\nRotStep_y=10; nRotStep=" << kFrames << ";\n";
    const STRING kept = ProgramDirectory;
    ProgramDirectory = folder.string();
    const std::string path = (folder / "rotation.avi").string();
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        options.fccHandler = comptypeDIB;
        return TRUE;
    });
    for (auto _ : state) {
        StartRecording(path.c_str());
        RecordSystemRotation([&](int step) { return WriteRecordingFrame(triplet.drv, step); },
                             [&](int, double angle) { triplet.Turn(angle); });
    }
    plat::test::SetCodecAnswerer({});
    ProgramDirectory = kept;
    std::filesystem::remove_all(folder);
}
BENCHMARK(RecordRotation)->Unit(benchmark::kMillisecond);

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
    const double redraw = r.Of("RedrawRotation"), record = r.Of("RecordRotation");
    if (redraw > 0)
        std::printf("%-44s %10.2f %10s\n", "ratio_to_frame (recorded / redrawn frame)", record / redraw, "<= 1.5");
    if (record > 0)
        std::printf("%-44s %10.2f %10s\n", "ms_per_frame (recorded, 550 x 410)", record / kFrames * 1e3, "< 60");
    return 0;
}
