// The graphics library's pixel stores: DIB fills against memset/std::fill of
// the same bytes, pixel writes, small triangles, short lines, the transfer
// to a DC against the layer's own, and palette lookups. Prints each run,
// then the rates and ratios, the "Fill ratio" last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "ratio_reporter.h"
#include "graphics/dib.h"
#include "graphics/palette.h"

namespace {

// Each benchmark builds its own image outside the timed loop and repeats one operation on it,
// varying colour or position between passes. The reporter collects the times under the run names,
// and main looks them up by those names, so a renamed benchmark or changed argument must be
// changed in main's tables too. The drawing benchmarks share a memory surface type as the target.
// The heap figures come from a separate single run of each operation after the timings, through
// the global allocation counters.
constexpr int W = 1024, H = 768;

// A packed 32-bit DIB (the constructors make 1 to 24 bits).
HGLOBAL Packed32(int w, int h)
{
    // The header takes 40 bytes and the pixels follow at once, with no colour table. Rows of
    // 4-byte pixels need no padding, so 1024 x 768 comes to 40 + 3,145,728 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + std::size_t(w) * h * 4);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = BITMAPINFOHEADER{40, w, h, 1, 32, BI_RGB, DWORD(w * h * 4), 0, 0, 0, 0};
    // The lock ends before the handle is passed on, as the header pointer holds only while the
    // block is locked.
    GlobalUnlock(block);
    return block;
}

TODib MakeDib(int bits)
{
    if (bits == 8)
        return TODib(W, H, 256);
    if (bits == 24)
        return TODib(W, H);
    // Values other than 8 and 24 end here, so the argument 32 needs no test of its own.
    return TODib(Packed32(W, H), AutoDelete);
}

void Fill(benchmark::State& state)
{
    TODib dib = MakeDib(int(state.range(0)));
    COLORREF colour = RGB(10, 20, 30);
    for (auto _ : state) {
        // The colour changes on each pass. COLORREF keeps red in its low byte, so the increment
        // steps red and carries into green.
        dib.Fill(colour++);
        benchmark::DoNotOptimize(dib.GetBits());
    }
    // BytesPerRow counts whole stored rows; at 24 bits a row is 1024 * 3 = 3072 bytes, already a
    // multiple of four, so the total equals the reference's byte count.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * dib.BytesPerRow() * H);
}
// These arguments must be the same as FillReference's, since main pairs the runs by the suffix,
// such as Fill/24 with FillReference/24.
BENCHMARK(Fill)->Arg(8)->Arg(24)->Arg(32);

// The same bytes by memset (8 and 24 bits) or std::fill of words (32 bits).
void FillReference(benchmark::State& state)
{
    int bits = int(state.range(0));
    std::vector<BYTE> bytes(std::size_t(W) * H * bits / 8);
    BYTE b = 0;
    for (auto _ : state) {
        // memset can repeat a single byte only, so a 32-bit pixel pattern is written as words. The
        // counter b wraps after 255, which keeps the words between 0x00102030 and 0x0010212F.
        if (bits == 32)
            std::fill_n(reinterpret_cast<std::uint32_t*>(bytes.data()), std::size_t(W) * H, 0x00102030u + b++);
        else
            std::memset(bytes.data(), b++, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(FillReference)->Arg(8)->Arg(24)->Arg(32);

void SetPixelColor24(benchmark::State& state)
{
    TODib dib(W, H);
    for (auto _ : state) {
        // One pass writes the whole image row by row, 786,432 calls. RGB keeps the low byte of
        // each component, so x = 300 gives red 44.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                dib.SetPixelColor(x, y, RGB(x, y, 7));
        benchmark::DoNotOptimize(dib.GetBits());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * W * H);
}
BENCHMARK(SetPixelColor24);

// Triangles of about 100 pixels (legs of 14) all over a 24-bit image.
void FillTriangle100(benchmark::State& state)
{
    TODib dib(W, H);
    int i = 0;
    for (auto _ : state) {
        // The margin of 20 leaves room for the legs of 14. For i = 100 the corner is (3700 % 1004,
        // 5300 % 748) = (688, 64).
        int x = (i * 37) % (W - 20), y = (i * 53) % (H - 20);
        // The low bits of i skew two vertices so that the slopes vary. At i = 100 the others are
        // (702, 64) and (692, 78), an area of 98; the largest skew, 3 and 7, gives 87.5.
        dib.FillTriangle(x, y, x + 14, y + (i & 3), x + (i & 7), y + 14, RGB(i, 0, 0));
        ++i;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(FillTriangle100);

void LineTo20(benchmark::State& state)
{
    TODib dib(W, H);
    int i = 0;
    for (auto _ : state) {
        // The start keeps 20 pixels from every edge because the end lies up to 20 away on each
        // axis: x from 20 to 1003 reaches 0 to 1023 at most.
        int x = (i * 37) % (W - 40) + 20, y = (i * 53) % (H - 40) + 20;
        // LineTo starts at the current position, so it must be set before each line.
        dib.MoveTo(x, y);
        dib.LineTo(x + (i % 41) - 20, y + 20 - (i % 41), RGB(0, i, 0));
        ++i;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(LineTo20);

struct Surface {
    Surface() : bitmap(CreateBitmap(W, H, 1, 32, nullptr)), dc(CreateCompatibleDC(nullptr)) { SelectObject(dc, bitmap); }
    ~Surface()
    {
        // The DC goes first because a bitmap still selected into a DC cannot be deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
};

void DrawTo(benchmark::State& state)
{
    TODib dib(W, H);
    Surface s;
    // Declared after the surface, so the wrapper is destroyed while the surface's DC still exists.
    TDC dc(s.dc);
    for (auto _ : state)
        dib.DrawTo(dc, 0, 0);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * W * H);
}
BENCHMARK(DrawTo)->Unit(benchmark::kMillisecond);

void SetDIBitsToDeviceReference(benchmark::State& state)
{
    TODib dib(W, H);
    Surface s;
    for (auto _ : state)
        SetDIBitsToDevice(s.dc, 0, 0, W, H, 0, 0, 0, H, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * W * H);
}
BENCHMARK(SetDIBitsToDeviceReference)->Unit(benchmark::kMillisecond);

void GetColor(benchmark::State& state)
{
    TOPalette palette;
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(palette.GetColor(v));
        // Steps of 0.0137 sweep the range in a cycle of 74 lookups: the 73rd step gives 1.0001,
        // which is looked up once before v returns to 0.
        v = v < 1 ? v + 0.0137 : 0;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(GetColor);

// Peak heap growth while op runs once, in bytes.
template <class Op>
std::size_t PeakHeap(Op op)
{
    const std::size_t before = LiveBytes;
    // The peak restarts from the present level, so earlier and higher peaks do not count. Memory
    // that op frees again before returning still shows.
    PeakBytes = LiveBytes;
    op();
    return PeakBytes - before;
}

// Peak heap of making a 24-bit image, and of its transfers and writer, as
// multiples of the image's bytes.
void PrintMemory()
{
    // Header plus unpadded 24-bit rows: 40 + 1024 * 3 * 768 = 2,359,336 bytes.
    const double image = 40.0 + double(W) * 3 * H;
    Surface s;
    TDC dc(s.dc);
    TODib* made = nullptr;
    // Measured ahead of the table, as the other rows work on the image made here; a braced list is
    // evaluated from left to right.
    std::size_t make = PeakHeap([&] { made = new TODib(W, H); });
    std::string path = "graphics_dib.bmp";
    const struct {
        const char* what;
        std::size_t peak;
    } rows[] = {
        {"TODib(1024, 768), one block", make},
        {"DrawTo", PeakHeap([&] { made->DrawTo(dc, 0, 0); })},
        {"StretchTo 2x", PeakHeap([&] { made->StretchTo(dc, TRect(0, 0, 2 * W, 2 * H)); })},
        {"WriteFile", PeakHeap([&] { made->WriteFile(path.c_str()); })},
    };
    std::remove(path.c_str());
    delete made;
    std::printf("\n%-44s %14s %8s\n", "peak heap", "bytes", "/ image");
    for (const auto& row : rows)
        std::printf("%-44s %14zu %8.3f\n", row.what, row.peak, double(row.peak) / image);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);

    std::printf("\n%-44s %14s %14s\n", "rate", "per second", "target");
    const struct {
        const char *what, *run;
        double items, target;
    } rates[] = {{"SetPixelColor, 24 bits (pixels)", "SetPixelColor24", double(W) * H, 1e8},
                 {"FillTriangle, 100-pixel triangles", "FillTriangle100", 1, 5e6},
                 {"LineTo, 20-pixel lines", "LineTo20", 1, 1e7},
                 {"TOPalette::GetColor", "GetColor", 1, 1e7}};
    // A run left out by a benchmark filter gives no positive time and so no row. The items are
    // those of one iteration, which is why the pixel row has W * H.
    for (const auto& rate : rates)
        if (double t = r.Of(rate.run); t > 0)
            std::printf("%-44s %14.3g %14.3g\n", rate.what, rate.items / t, rate.target);

    PrintMemory();

    std::printf("\n%-44s %8s %8s\n", "time ratio", "ratio", "target");
    if (double ref = r.Of("SetDIBitsToDeviceReference"); ref > 0)
        std::printf("%-44s %8.2f %8.1f\n", "DrawTo 1024 x 768 / SetDIBitsToDevice", r.Of("DrawTo") / ref, 1.2);
    for (int bits : {8, 24, 32}) {
        std::string arg = "/" + std::to_string(bits);
        if (double ref = r.Of("FillReference" + arg); ref > 0)
            std::printf("%-44s %8.2f %8.1f\n", ("Fill ratio, " + std::to_string(bits) + " bits").c_str(),
                        r.Of("Fill" + arg) / ref, 1.5);
    }
    return 0;
}
