// The graph's drawing against the layer calls it is built on: lines through
// the plot clip, markers, axes with both grids, recolouring the background
// and showing the image. Ratios are measured in the same program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "graphics/graph.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kPoints = 100000;

// A hidden graph drawing into its 1024 x 768 image only.
struct Picture {
    Picture(unsigned style = unsigned(WS_POPUP) | gwStretch | gwImageOnly)
        : graph(new TGraph(nullptr, 0, 0, kWidth, kHeight, style, TColor::White))
    {
        graph->Create();
        graph->ResizeImage(kWidth, kHeight);
        graph->SetPlotArea(20, 10, -10, -20, 1);
        graph->SetWorldWindow(0, 1, 0, 1);
    }
    ~Picture() { delete graph; }
    TGraph* graph;
};

// A wandering polyline over the whole plot, in world units.
std::vector<std::pair<double, double>> Walk()
{
    std::vector<std::pair<double, double>> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points[std::size_t(i)] = {0.5 + 0.45 * std::sin(i * 0.0137) * std::cos(i * 0.0011),
                                  0.5 + 0.45 * std::cos(i * 0.0093)};
    return points;
}

double GraphLines(Picture& p, const std::vector<std::pair<double, double>>& walk)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto [x, y] : walk)
        p.graph->LineTo(x, y, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same pixels through the layer: the clip selected once, MoveToEx and
// LineTo per segment as the graph draws them.
double LayerLines(Picture& p, const std::vector<std::pair<double, double>>& walk)
{
    std::vector<TPoint> pixels;
    for (auto [x, y] : walk)
        pixels.push_back(p.graph->WorldToPixel(x, y));
    p.graph->SelectClip();
    HDC dc = *p.graph->GetDCs().image;
    const auto start = std::chrono::steady_clock::now();
    TPoint from = pixels.front();
    for (const TPoint& to : pixels) {
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
        from = to;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void GraphLineTo(benchmark::State& state)
{
    Picture p;
    const auto walk = Walk();
    for (auto _ : state)
        state.SetIterationTime(GraphLines(p, walk));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPoints);
}
BENCHMARK(GraphLineTo)->UseManualTime()->Unit(benchmark::kMillisecond);

void LayerLineTo(benchmark::State& state)
{
    Picture p;
    const auto walk = Walk();
    for (auto _ : state)
        state.SetIterationTime(LayerLines(p, walk));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPoints);
}
BENCHMARK(LayerLineTo)->UseManualTime()->Unit(benchmark::kMillisecond);

void Markers(benchmark::State& state)
{
    Picture p;
    p.graph->SetMarkerSizePixels(2, 2);
    const auto walk = Walk();
    for (auto _ : state)
        for (auto [x, y] : walk)
            p.graph->DrawMarker(x, y, TColor(0, 0, 200));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPoints);
}
BENCHMARK(Markers)->Unit(benchmark::kMillisecond);

void AxesWithGrids(benchmark::State& state)
{
    Picture p;
    p.graph->SetWorldWindow(-3, 7, -1.5, 1.5);
    for (auto _ : state)
        p.graph->DrawAxes(0, 2, 0, 1, 11, nullptr);
}
BENCHMARK(AxesWithGrids)->Unit(benchmark::kMillisecond);

void SetBackgroundColor(benchmark::State& state)
{
    Picture p;
    bool black = false;
    for (auto _ : state) {
        black = !black;
        p.graph->SetBackgroundColor(black ? TColor::Black : TColor::White);
    }
}
BENCHMARK(SetBackgroundColor)->Unit(benchmark::kMillisecond);

void TwoPatBlts(benchmark::State& state)
{
    Picture p;
    TDC& dc = *p.graph->GetDCs().image;
    TBrush brush(TColor(10, 20, 30));
    dc.SelectObject(brush);
    for (auto _ : state) {
        dc.PatBlt(0, 0, kWidth, kHeight, PATINVERT);
        dc.PatBlt(0, 0, kWidth, kHeight, PATINVERT);
    }
    dc.RestoreBrush();
}
BENCHMARK(TwoPatBlts)->Unit(benchmark::kMillisecond);

// A visible 1:1 window the size of the screen, its image as large.
void ShowImage(benchmark::State& state)
{
    Picture p(unsigned(WS_POPUP | WS_VISIBLE));
    for (auto _ : state)
        p.graph->ShowImage();
}
BENCHMARK(ShowImage)->Unit(benchmark::kMillisecond);

void LayerBitBlt(benchmark::State& state)
{
    Picture p(unsigned(WS_POPUP | WS_VISIBLE));
    TGraphWindow::TDCs dcs = p.graph->GetDCs();
    const TSize image = p.graph->GetImageSize();
    for (auto _ : state)
        dcs.screen->BitBlt(0, 0, image.cx, image.cy, *dcs.image, 0, 0, SRCCOPY);
}
BENCHMARK(LayerBitBlt)->Unit(benchmark::kMillisecond);

// The graph's lines over the layer's on the same points, best of each.
void LineToRatio(benchmark::State& state)
{
    Picture p;
    const auto walk = Walk();
    double ratio = 0;
    for (auto _ : state) {
        double graph = 1e9, layer = 1e9;
        for (int run = 0; run < 5; ++run) {
            graph = std::min(graph, GraphLines(p, walk));
            layer = std::min(layer, LayerLines(p, walk));
        }
        ratio = graph / layer;
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(LineToRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
