// The lens step on a 60-surface, 20-element system (run once per frame
// before a full redraw), and one report frame: the capture of a 1024 x 768
// main window into a DIB plus its uncompressed write into a movie.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/read1nf.h"
#include "editor/animation/animation_info.h"
#include "editor/optical_editor.h"
#include "graphics/dib.h"
#include "model/document.h"
#include "model/surface.h"
#include "platform/media/avi.h"
#include "editor_bench.h"

namespace {

namespace fs = std::filesystem;

fs::path TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "kalmo-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
}

void AnimationStepOf60Surfaces(benchmark::State& state)
{
    const fs::path folder = TempFolder();
    TSystemImage document;
    std::string text;
    for (int e = 0; e < 20; ++e) {
        for (int s = 0; s < 3; ++s)
            document.AddSurface(new TSurface(10.0 * e + s, 0, 0))->General.IndexBehind = s < 2 ? 1.5 : 1.0;
        text += "[Elem_" + std::to_string(e) + "]\nPosZ=0, 5; PosY=-1, 1; RotX=0, 10; RotZ=-5, 5;\n";
    }
    document.BuildElements(0);
    const std::string file = (folder / "bench.anm").string();
    std::ofstream(file) << text;
    TCommonAnimationInfo info;
    TRead1NF reader;
    reader.Open(file, 0);
    ReadElementAnimations(reader, document, info);
    reader.Close();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimationStep(document, info));
    state.counters["surfaces"] = document.SurfaceCount();
    state.counters["elements"] = document.ElementCount();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(AnimationStepOf60Surfaces)->Unit(benchmark::kMicrosecond);

void CaptureAndWriteFrame1024x768(benchmark::State& state)
{
    // A main window of 1024 x 768 on the triplet; headless.
    static bench::EditorWindow editor("os/cooke-triplet.os");
    static const bool placed = [] {
        editor.window->ShowWindow(SW_SHOWNORMAL);
        editor.window->MoveWindow(0, 0, 1024, 768, true);
        return true;
    }();
    (void)placed;
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        options.fccHandler = comptypeDIB;
        return TRUE;
    });
    const std::string movie = (editor.working / "bench.avi").string();
    std::unique_ptr<MovieWriter> writer = CreateAviMovieWriter(movie);
    int frames = 0, width = 0, height = 0;
    for (auto _ : state) {
        std::unique_ptr<TODib> frame = editor.window->AnimationWindow.CaptureWindow();
        width = frame->Width();
        height = frame->Height();
        writer->WriteFrame(*frame, 1);
        // A new movie now and then keeps the file far below the format's limit.
        if (++frames % 200 == 0) {
            state.PauseTiming();
            writer = CreateAviMovieWriter(movie);
            state.ResumeTiming();
        }
    }
    writer.reset();
    plat::test::SetCodecAnswerer(nullptr);
    state.counters["width"] = width;
    state.counters["height"] = height;
}
BENCHMARK(CaptureAndWriteFrame1024x768)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
