// The analysis windows off screen: the spot diagram of 10^5 rays (its
// computation against the bare trace of the same rays, and its markers),
// the aberration redraw and the distortion view of the Cooke triplet.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/aberr_compute.h"
#include "analysis/aberrations_window.h"
#include "analysis/distortion_compute.h"
#include "analysis/spot_compute.h"
#include "analysis/spot_diagram.h"
#include "best_time.h"
#include "speedup.h"
#include "editor/services.h"
#include "editor/text_report.h"
#include "gui_bench.h"
#include "model/document.h"
#include "resources/resources.h"

namespace {

const std::string kTriplet = KALMO_SOURCE_DIR "/data/os/cooke-triplet.os";

// The triplet with its one field value 0: one beam, one line.
void LoadOneBeam(TSystemImage& doc)
{
    // The field list is changed after the read, so that the single value 0 takes the place of what
    // the file brought in.
    doc.ReadFile(kTriplet.c_str(), 0);
    doc.Info.AlfaM.Resize(1, 1);
    doc.Info.AlfaM.data[0] = 0;
}

// The loop gives the time the library reports. The counters rest on separate BestSeconds runs of
// the same call, so that they can be set against a bare trace timed in the same way.
void BM_SpotCompute(benchmark::State& state)
{
    TSystemImage doc;
    LoadOneBeam(doc);
    TSpotDiagramPar par;
    par.RayNumber = 100000;
    TBeamsPar beams(1);
    SpotPicture picture;
    for (auto _ : state)
        ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    // Taken after the loop, once ComputeSpots has filled the beam: the rates use the rays in its
    // list, not the 100000 asked for.
    const int rays = beams.Beams.data[0].Rays.rows;
    const double compute = BestSeconds([&] { ComputeSpots(doc, par, CmScaleAuto, beams, picture); });
    // The same rays set up and traced with nothing else.
    const double bare = BestSeconds([&] {
        // The ray setup is inside the timed part, so the ratio shows what ComputeSpots costs
        // beyond setup and trace.
        SetupPupilRays(doc, par.RayNumber, beams);
        const Mem<TCurrentRay>& list = beams.Beams.data[0].Rays;
        for (int j = 0; j < rays; ++j) {
            // The trace gets a copy, so the list stays as it was set up whatever happens to the
            // ray on its way.
            TCurrentRay ray = list.data[j];
            benchmark::DoNotOptimize(doc.TraceRay(ray, 1, nullptr, 0));
        }
    });
    state.counters["rays_per_second"] = rays / compute;
    state.counters["rays"] = rays;
    // 1.5 would mean that the spots take half as long again as the bare trace.
    state.counters["ratio_to_bare_trace"] = compute / bare;
    CountSpeedup(state, [&] { ComputeSpots(doc, par, CmScaleAuto, beams, picture); });
}

void BM_SpotDiagramWindow(benchmark::State& state)
{
    TSystemImage doc;
    LoadOneBeam(doc);
    TSpotDiagramPar par;
    par.RayNumber = 100000;
    // The window is given pointers to doc and par, so both are declared before it and outlive it.
    // It is made outside the loop, which leaves creation out of the time.
    auto* window = new TSpotDiagram(&bench::Owner(), &doc, &par);
    window->Create();
    for (auto _ : state)
        window->DrawSpots();
    // The markers alone, into the same picture.
    TBeamsPar beams(1);
    SpotPicture picture;
    // Fills the spots and their limits once, untimed, for the marker loop below.
    ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    TCGraph& graph = *window->GetPicture();
    graph.SetDrawTargets(0x200);
    graph.SetPlotArea(27, 10, par.FieldSize, par.FieldSize, 1);
    // The limits come from the same picture as the spots, so the markers are scaled to the plot
    // area set just above.
    graph.SetWorldWindow(picture.SagMin, picture.SagMax, picture.MerMin, picture.MerMax);
    const double markers = BestSeconds([&] {
        for (const DPOINT3& s : picture.Beams[0].Spots)
            graph.DrawMarker(s.x, s.y, RGB(255, 0, 0));
    });
    // BestSeconds returns seconds: 0.004 becomes 4 ms.
    state.counters["markers_ms"] = markers * 1e3;
    window->Destroy();
    delete window;
}

void BM_AberrationRedraw(benchmark::State& state)
{
    TSystemImage doc;
    doc.ReadFile(kTriplet.c_str(), 0);
    auto* window = new TShowTumoAberrationsDlg(&bench::Owner(), &doc);
    window->Create();
    for (auto _ : state)
        window->DrawAberrations();
    // The window goes before doc leaves scope, since it was built on a pointer to it.
    window->Destroy();
    delete window;
}

void BM_Distortion(benchmark::State& state)
{
    TSystemImage doc;
    doc.ReadFile(kTriplet.c_str(), 0);
    doc.Info.Spectrum.Resize(3, 1);
    doc.Info.Spectrum.data[0].Lambda = 0.48, doc.Info.Spectrum.data[1].Lambda = 0.55;
    doc.Info.Spectrum.data[2].Lambda = 0.65;
    doc.Info.MonochromeSystem = 0;
    AberrationCurves curves;
    AberrationLimits limits;
    for (auto _ : state)
        ComputeDistortion(doc, AberrationChoice{CmViewDistortion}, curves, limits);
    // Read after the loop, so this is the point count of the last computation and not a sum over
    // the iterations.
    state.counters["points"] = curves.Points;
}

}  // namespace

BENCHMARK(BM_SpotCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpotDiagramWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AberrationRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distortion)->Unit(benchmark::kMillisecond);

// Two of the benchmarks open windows under bench::Owner(), hence this entry point in place of
// BENCHMARK_MAIN().
int main(int argc, char** argv) { return bench::RunWithWidgets(argc, argv, resources::ProgramResources()); }
