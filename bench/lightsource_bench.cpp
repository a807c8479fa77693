// Light sources, per item: the solid's initialisation on a tessellated sphere
// of 10,000 triangles (ns_per_test: time / n^2 ray-triangle tests, aim 10),
// GenerateRay for 5 nested zones (aim 200 ns) and for the sphere, a ray of a
// visible face beside one of a hidden face (which tests every triangle), and
// the DXF import of a generated 10,000-face file (ns_per_byte, aim 50);
// the light source as a test object: its ideal image at N = 256 of 5 zones
// (ns_per_sample, aim 750), its image through the finite-object triplet of
// 65,536 landed rays against a bare trace of the same rays (ratio_to_trace,
// aim 1.4; with the folder's gauge, and for a cube far in front as well),
// and the zones' 3D view of 300,000 points (ns_per_point, aim 500).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <vector>

#include "core/folders.h"
#include "core/vecmat.h"
#include "graphics/paint3d.h"
#include "gui_bench.h"
#include "lightsource/light_source.h"
#include "lightsource/source_image.h"
#include "lightsource/view3d.h"
#include "model/rays.h"
#include "model/surface.h"
#include "model/system.h"
#include "resources/resources.h"
#include "synthesis/imagefile.h"
#include "synthesis/state.h"
#include "synthesis/testobject.h"
#include "ui/gauge.h"

namespace {

constexpr double Pi = 3.141592653589793;

// Times the benchmark's loop, for figures in nanoseconds per item.
class LoopClock {
public:
    LoopClock() : start_(std::chrono::steady_clock::now()) {}
    // Nanoseconds per item of items per iteration over the state's iterations.
    double NsPer(double items, const benchmark::State& state) const
    {
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
        return ns / (items * static_cast<double>(state.iterations()));
    }

private:
    std::chrono::steady_clock::time_point start_;
};


Vector V(double x, double y, double z)
{
    Vector v(3);
    v.Set(x, y, z);
    return v;
}

// A sphere of radius 10 about x = 20: stacks x slices quads of two
// triangles each, wound so that the normals point outward.
TLightSource Sphere(int stacks, int slices)
{
    auto at = [&](int i, int j) {
        const double theta = Pi * i / stacks, phi = 2 * Pi * j / slices;
        return V(20 + 10 * std::cos(theta), 10 * std::sin(theta) * std::cos(phi), 10 * std::sin(theta) * std::sin(phi));
    };
    TLightSource source;
    source.Type = 1;
    source.ObjectNames.Add(STRING("sphere"));
    source.Temperatures.Add(3000.0f);
    source.Triangles.Resize(2 * stacks * slices, 1);
    int k = 0;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            TTriangle& t1 = source.Triangles.data[k++];
            t1.VertexA = at(i, j), t1.VertexB = at(i + 1, j), t1.VertexC = at(i + 1, j + 1);
            TTriangle& t2 = source.Triangles.data[k++];
            t2.VertexA = at(i, j), t2.VertexB = at(i + 1, j + 1), t2.VertexC = at(i, j + 1);
        }
    return source;
}

void BM_Initialize(benchmark::State& state)
{
    TLightSource sphere = Sphere(50, 100);
    const double n = ListCount(sphere.Triangles);
    LoopClock clock;
    for (auto _ : state) {
        sphere.Initialized = 0;
        sphere.Prepare();
    }
    state.counters["ns_per_test"] = clock.NsPer(n * n, state);
    state.counters["triangles"] = n;
    state.counters["visible"] = ListCount(sphere.VisibleTriangles);
}
BENCHMARK(BM_Initialize)->Unit(benchmark::kMillisecond)->Iterations(3);

void Rays(benchmark::State& state, const TLightSource& source)
{
    DPOINT3 d, p;
    int object;
    LoopClock clock;
    for (auto _ : state) {
        source.GenerateRay(d, p, object);
        benchmark::DoNotOptimize(p);
    }
    state.counters["ns_per_ray"] = clock.NsPer(1, state);
}

// Five nested zones about the axis.
TLightSource FiveZones()
{
    TLightSource zones;
    for (int k = 0; k < 5; ++k) {
        TLightSourceZone zone;
        zone.Z = k, zone.Az = 10 - 2 * k, zone.Ay = 5 - k, zone.Bright = 1 + k;
        zones.Zones.Add(zone);
    }
    return zones;
}

void BM_GenerateRayZones(benchmark::State& state)
{
    TLightSource zones = FiveZones();
    zones.Prepare();
    Rays(state, zones);
}
BENCHMARK(BM_GenerateRayZones);

// The sphere as initialised (about half of its faces visible), then with
// every face taken as visible and as hidden.
void BM_GenerateRaySphere(benchmark::State& state)
{
    static TLightSource sphere = [] {
        TLightSource s = Sphere(50, 100);
        s.Prepare();
        return s;
    }();
    const int mode = static_cast<int>(state.range(0));
    TLightSource source = sphere;
    if (mode > 0)
        for (int i = 0; i < ListCount(source.Triangles); ++i)
            source.Triangles.data[i].Unobstructed = mode == 1 ? 1 : 0;
    state.SetLabel(mode == 0 ? "as initialised" : mode == 1 ? "visible faces" : "hidden faces");
    Rays(state, source);
}
BENCHMARK(BM_GenerateRaySphere)->Arg(0)->Arg(1)->Arg(2);

// A DXF of one layer and the given number of faces.
std::string DxfText(int faces)
{
    std::string text = "  0\nSECTION\n  2\nTABLES\n  0\nLAYER\n  2\nBody\n 62\n7\n  6\nCONTINUOUS\n  0\nENDSEC\n";
    text += "  0\nSECTION\n  2\nENTITIES\n";
    char value[64];
    for (int f = 0; f < faces; ++f) {
        text += "  0\n3DFACE\n  8\nBody\n100\nAcDbFace\n";
        for (int corner = 0; corner < 4; ++corner)
            for (int axis = 0; axis < 3; ++axis) {
                std::snprintf(value, sizeof value, " %d%d\n%.6f\n", axis + 1, corner, f * 0.001 + corner + axis * 0.5);
                text += value;
            }
    }
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

void BM_ImportDxf(benchmark::State& state)
{
    const std::string text = DxfText(10000);
    // One file per process: copies of the program may run at once.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lightsource_bench-" + std::to_string(getpid()) + ".dxf")).string();
    std::ofstream(path, std::ios::binary) << text;
    LoopClock clock;
    for (auto _ : state) {
        TLightSource source;
        benchmark::DoNotOptimize(source.ImportDxf(path));
    }
    state.counters["ns_per_byte"] = clock.NsPer(static_cast<double>(text.size()), state);
    state.counters["bytes"] = static_cast<double>(text.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportDxf)->Unit(benchmark::kMillisecond);

// The shared image-synthesis state on an N x N grid, planes written into a
// private working folder.
class SynthesisGrid {
public:
    SynthesisGrid(int n, double pixel)
    {
        folder_ = std::filesystem::temp_directory_path() / ("lightsource_bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        WorkingDirectory = folder_.string();
        TheTestImage = new TTestImage;
        TheTestImage->ImageSize = n;
        TheTestImage->PixelSize = pixel;
    }
    ~SynthesisGrid()
    {
        WorkFiles.DeleteWorkFiles();
        delete TheTestImage;
        TheTestImage = nullptr;
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
};

void BM_IdealImage(benchmark::State& state)
{
    constexpr int N = 256;
    SynthesisGrid grid(N, 10.0 / N);
    TOpticalSystem system;
    system.Info.Discrete = 0.01;
    TTestObject object(nullptr);
    TLightSource zones = FiveZones();
    LoopClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeIdealImage(zones, system, object));
    state.counters["ns_per_sample"] = clock.NsPer(double(N) * N, state);
}
BENCHMARK(BM_IdealImage)->Unit(benchmark::kMillisecond);

// The gauge of the image-synthesis folder as the program has it: every look
// at it handles the waiting messages.
class FolderGauge {
public:
    FolderGauge() : gauge_(new TOGauge(&bench::Owner(), 11799, ""))
    {
        gauge_->Create();
        ImageGauge = gauge_;
    }
    ~FolderGauge()
    {
        ImageGauge = nullptr;
        delete gauge_;
    }
    FolderGauge(const FolderGauge&) = delete;
    FolderGauge& operator=(const FolderGauge&) = delete;

private:
    TOGauge* gauge_;
};

// The 10 mm cube of the DXF fixture at 3000 K, 1 m in front of the
// triplet's first lens: each face emits into its whole half-space, so few
// of its rays pass the triplet.
TLightSource Cube()
{
    TLightSource cube;
    cube.Type = 1;
    cube.ObjectNames.Add(STRING("front"));
    cube.Temperatures.Add(3000.0f);
    auto face = [&](Vector a, Vector b, Vector c) {
        TTriangle t;
        t.VertexA = a, t.VertexB = b, t.VertexC = c;
        cube.Triangles.Add(t);
    };
    // Corners (x, y, z) of {0, 10} x {-5, 5} x {-5, 5}, each face wound outward.
    auto at = [](int i, int j, int k) { return V(10.0 * i, 10.0 * j - 5, 10.0 * k - 5); };
    const int faces[6][4][3] = {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
    for (const auto& f : faces) {
        const Vector a = at(f[0][0], f[0][1], f[0][2]), b = at(f[1][0], f[1][1], f[1][2]);
        const Vector c = at(f[2][0], f[2][1], f[2][2]), d = at(f[3][0], f[3][1], f[3][2]);
        face(a, b, c);
        face(a, c, d);
    }
    return cube;
}

// The image through the triplet with the folder's gauge, then a bare trace
// of every ray it drew (drawn again from the same start of the generator):
// 65,536 landed rays of 5 zones (Arg 0), 256 of the cube (Arg 1).
void BM_SystemImage(benchmark::State& state)
{
    constexpr int N = 256;
    const bool cube = state.range(0) == 1;
    const int landedRays = cube ? 256 : N * N;
    state.SetLabel(cube ? "cube" : "zones");
    SynthesisGrid grid(N, 0.02);
    TOpticalSystem system;
    if (system.ReadFile(KALMO_SOURCE_DIR "/tests/lightsource/data/cooke-triplet-finite.os", 0) != 1) {
        state.SkipWithError("cannot read the triplet");
        return;
    }
    system.Info.Discrete = 0.01;
    TTestObject object(nullptr);
    TLightSource source = cube ? Cube() : FiveZones();
    source.Prepare();
    FolderGauge gauge;
    double computeNs = 0;
    for (auto _ : state) {
        ResetRandomForTest();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ComputeSystemImage(source, system, object, landedRays));
        computeNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    // The same draws, kept (their starts only: the cube draws millions),
    // then traced bare.
    ResetRandomForTest();
    struct Start {
        DPOINT3 point, direction;
    };
    std::vector<Start> drawn;
    const double pixel = TheTestImage->PixelSize;
    for (int landed = 0; landed < landedRays;) {
        DPOINT3 d, p;
        int index;
        if (!source.GenerateRay(d, p, index))
            break;
        drawn.push_back(Start{p, d});
        TCurrentRay ray;
        ray.Point = p, ray.Direction = d;
        if (!system.TraceRay(ray, 1, nullptr, 0))
            continue;
        const double column = ray.Point.z / pixel + N / 2, row = N / 2 - ray.Point.y / pixel;
        landed += column > -1 && column < N && row > -1 && row < N;
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Start& s : drawn) {
        TCurrentRay ray;
        ray.Point = s.point, ray.Direction = s.direction;
        benchmark::DoNotOptimize(system.TraceRay(ray, 1, nullptr, 0));
    }
    const double bareNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["ratio_to_trace"] = computeNs / double(state.iterations()) / bareNs;
    state.counters["drawn_per_landed"] = double(drawn.size()) / landedRays;
    state.counters["ns_per_landed"] = computeNs / double(state.iterations()) / landedRays;
}
BENCHMARK(BM_SystemImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZonesView(benchmark::State& state)
{
    TLightSource zones = FiveZones();
    LoopClock clock;
    for (auto _ : state) {
        delete zones.Show3D(&bench::Owner());
        bench::Drain();
    }
    state.counters["ns_per_point"] = clock.NsPer(ZoneViewPoints, state);
}
BENCHMARK(BM_ZonesView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWidgets(argc, argv, resources::ProgramResources());
}
