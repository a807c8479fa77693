#include "analysis/narciss_compute.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/numfmt.h"
#include "model/document.h"
#include "model/system.h"

namespace {

constexpr double Kelvin = 273.2;
constexpr double C1 = 37405.0;   // 2 pi h c^2, W um^4 / cm^2
constexpr double C2 = 14387.9;   // h c / k, um K
constexpr int BandSamples = 21;
constexpr double NoLimit = 1e18;
constexpr double NumberThreshold = 1e-8;

std::string Format(double x, int width) { return FormatDouble(x, width, 3, NumberThreshold); }

// The band integral of f over 21 equally spaced wavelengths.
double BandIntegral(const TNarcissPar& par, double T, double (*f)(double, double))
{
    double v[BandSamples];
    const double a = par.MinWavelength, b = par.MaxWavelength;
    for (int k = 0; k < BandSamples; ++k)
        v[k] = f(a + k * (b - a) / (BandSamples - 1), T);
    double result = 0;
    SimpsonIntegral(BandSamples, v, a, b, &result);
    return result;
}

// The y height of path record i in the frame of surface i.
double HeightAt(const TOpticalSystem& system, const Mem<TIntersectionPoint>& path, int record, int surface)
{
    return system.ToSurfaceFrame(surface, path.data[record]).Point.y;
}

double SemiAperture(const TOpticalSystem& system, int i) { return system.Surfaces.data[i]->General.HalfDextY; }

bool ReturnsNothing(const TSurface& s)
{
    const TGeneralParameters& g = s.General;
    return g.Reflect != 0 || g.IndexBehind / g.IndexInFront < 0 || std::fabs(g.IndexBehind) == std::fabs(g.IndexInFront);
}

// A real ray from the centre of surface 0 towards (y, 0) of the next
// surface, apertures ignored; its heights at every surface, empty when it
// does not pass.
std::vector<double> RealRayHeights(TOpticalSystem& system, double y)
{
    TCurrentRay ray = system.SetupRayToSurface(0, 0, 0, y, 0, 0);
    ray.IgnoreApertures = 1;
    Mem<TIntersectionPoint> path;
    const int n = system.SurfaceCount();
    if (ray.Status < 0 || !system.TraceRay(ray, 1, &path, 0) || path.rows * path.cols < n)
        return {};
    std::vector<double> heights(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
        heights[std::size_t(i)] = HeightAt(system, path, i, i);
    return heights;
}

// The aperture ray: towards s1 / h of surface 1, h from 10000 down by tens
// until one passes; empty when none does.
std::vector<double> ApertureRayHeights(TOpticalSystem& system, double s1, double& h)
{
    for (h = 10000; h > 1e-6; h *= 0.1) {
        std::vector<double> heights = RealRayHeights(system, s1 / h);
        if (!heights.empty())
            return heights;
    }
    return {};
}

// The forward aperture factor: how far the ray that fills surface 1 can grow
// before a surface limits it.
double ForwardFactor(const TOpticalSystem& system, const std::vector<double>& c, const std::vector<double>& a, double h)
{
    double K = NoLimit;
    for (int i = 1; i < system.SurfaceCount(); ++i)
        K = std::min(K, std::fabs(SemiAperture(system, i) / (c[std::size_t(i)] + (a[std::size_t(i)] - c[std::size_t(i)]) * h)));
    return K;
}

// The return aperture factor of a folded path: the beam of half-width e
// about the chief ray, limited by every surface's semi-aperture.
double ReturnFactor(const TOpticalSystem& path, const std::vector<double>& c, const std::vector<double>& a, double h)
{
    double Kj = NoLimit;
    for (int i = 1; i < path.SurfaceCount(); ++i) {
        const double ci = c[std::size_t(i)], e = std::fabs((a[std::size_t(i)] - ci) * h);
        Kj = std::min(Kj, std::fabs(SemiAperture(path, i) / std::max(std::fabs(ci - e), std::fabs(ci + e))));
    }
    return Kj;
}

// Turns the scanner of X by theta degrees about its own vertex.
void TurnScanner(TSystemImage& X, int scanner, double theta)
{
    DPOINT3 angles = X.GetSurfaceAngles(scanner, 0, 1);
    angles.z += theta * M_PI / 180;
    X.SetSurfaceAngles(scanner, 0, X.GetSurfacePosition(scanner, 0, 1), angles, 1);
}

struct ColumnResult {
    std::string stop;  // a stopping message
    double sum = 0;
};

// One scanner angle into column c: a row per surface j from n - 1 down to
// n - index, then "All".
ColumnResult ComputeColumn(const TSystemImage& copy, const TNarcissPar& par, int turned, double F, double K,
                           double s1, int c, double theta, TNarcissTable& table, int& done, int total,
                           const std::function<void(int)>& progress)
{
    ColumnResult result;
    const int n = copy.SurfaceCount(), index = par.Scanner;
    auto X = std::make_unique<TSystemImage>();
    X->Assign(copy, 0);
    TurnScanner(*X, turned ? n - index - 1 : index, theta);
    for (int j = n - 1; j >= n - index; --j) {
        const int r = n - 1 - j;
        table.Set(0, r, IntToText(turned ? r + 1 : j + 1));
        if (ReturnsNothing(*X->Surfaces.data[j])) {
            table.Set(c, r, "0");
        } else {
            std::unique_ptr<TSystemImage> A(X->CopyUpToSurface(j));
            if (!A) {
                result.stop = "System error...";
                return result;
            }
            const std::vector<double> chief = RealRayHeights(*A, 0);
            double h = 0;
            const std::vector<double> aperture = chief.empty() ? chief : ApertureRayHeights(*A, s1, h);
            if (chief.empty()) {
                table.Set(c, r, "0");
            } else if (aperture.empty() || K == 0) {
                // A zero forward factor (a closed surface) leaves the ratio undefined.
                table.Set(c, r, "-");
            } else {
                const double Kj = ReturnFactor(*A, chief, aperture, h);
                const double ratio = Kj * Kj / (K * K);
                table.Set(c, r, Format(F * ratio, 6));
                result.sum += ratio;
            }
        }
        ++done;
        if (progress)
            progress(total > 0 ? int(100.0 * done) / total : 100);
    }
    table.Set(0, index, "All");
    table.Set(c, index, K == 0 ? std::string("-") : Format(F * result.sum, 6));
    return result;
}

}  // namespace

double BlackBodyExitance(double lambda, double T)
{
    return C1 / (std::pow(lambda, 5) * (std::exp(C2 / (lambda * T)) - 1));
}

double BlackBodyExitanceDerivative(double lambda, double T)
{
    const double x = C2 / (lambda * T);
    return BlackBodyExitance(lambda, T) * C2 * std::exp(x) / (T * T * lambda * (std::exp(x) - 1));
}

void SimpsonIntegral(int count, const double* v, double a, double b, double* result)
{
    if (count < 2) {
        *result = 0;
        return;
    }
    double S = v[0] + 4 * v[count - 2] + v[count - 1];
    for (int i = 1; i <= count - 4; i += 2)
        S += 4 * v[i] + 2 * v[i + 1];
    *result = (b - a) * S / (3.0 * (count - 1));
}

TNarcissRadiometry NarcissusRadiometry(const TNarcissPar& par)
{
    TNarcissRadiometry r;
    r.Ih = BandIntegral(par, par.HousingTemperature + Kelvin, BlackBodyExitance);
    r.Id = BandIntegral(par, par.DetectorTemperature + Kelvin, BlackBodyExitance);
    r.Is = BandIntegral(par, par.SceneTemperature + Kelvin, BlackBodyExitanceDerivative);
    r.F = (r.Ih - r.Id) * par.Fraction / r.Is;
    return r;
}

std::string CheckNarcissusInput(const TNarcissPar& par, int scannerIndex, int n)
{
    if (scannerIndex < 2 || scannerIndex >= n - 1)
        return "Incorrect set of scanner surface...";
    if (par.MinWavelength < 1)
        return "Incorrect set of spectral band... Minimal wavelength must be greater than 1. mkm";
    if (par.MaxWavelength < 1)
        return "Incorrect set of spectral band... Maximal wavelength must be greater than 1. mkm";
    if (par.MinWavelength >= par.MaxWavelength)
        return "Incorrect set of spectral band... Minimal wavelength greater or equal maximal";
    // At or below absolute zero the exitance divides by zero or changes sign.
    for (double t : {par.HousingTemperature, par.SceneTemperature, par.DetectorTemperature})
        if (t <= -Kelvin)
            return "Incorrect set of temperatures... Temperature must be greater than -273.2 Deg.C";
    return "";
}

void TNarcissTable::Clear(int rows)
{
    Cells.assign(std::size_t(rows), std::vector<std::string>(Columns));
}

int NarcissusTableRows(int scannerIndex) { return std::max(30, scannerIndex + 1); }

std::string ComputeNarcissusTable(const TSystemImage& copy, TNarcissPar& par, int turned, TNarcissTable& table,
                                  const std::function<void(int)>& progress)
{
    const int index = par.Scanner;
    table.Clear(NarcissusTableRows(index));
    const double F = NarcissusRadiometry(par).F;

    // The forward rays of the copy; tracing changes only its trace record.
    TSystemImage& system = const_cast<TSystemImage&>(copy);
    const std::vector<double> chief = RealRayHeights(system, 0);
    if (chief.empty())
        return "Chief ray does not passed...";
    const double s1 = SemiAperture(system, 1);
    double h = 0;
    const std::vector<double> aperture = ApertureRayHeights(system, s1, h);
    if (aperture.empty())
        return "Aperture ray does not passed...";
    const double K = ForwardFactor(system, chief, aperture, h);

    const int P = par.MaxScanAngle == 0 ? 1 : 5;
    par.ScanPositions = P;
    for (int c = 1; c <= P; ++c)
        table.Headers[std::size_t(c)] = "-";
    const double step = P == 1 ? 0.0 : par.MaxScanAngle / (P - 1);
    const int total = P * index;
    int done = 0;
    for (int c = 1; c <= P; ++c) {
        const double theta = (c - 1) * step;
        table.Headers[std::size_t(c)] = FormatDouble(theta, 5, 3, NumberThreshold);
        const ColumnResult column = ComputeColumn(copy, par, turned, F, K, s1, c, theta, table, done, total, progress);
        if (!column.stop.empty())
            return column.stop;
    }
    return "";
}

double ComputeNarcissusFunction(TOpticalSystem& system, int count)
{
    const int n = system.SurfaceCount();
    if (n == 0)
        return 0;
    count = std::clamp(count, 0, n - 1);
    const double r = system.Info.EntrancePupilDiameter / 2;
    Mem<TIntersectionPoint> path;
    // Heights (and directions, when asked) in the frame of each surface.
    auto trace = [&](TCurrentRay ray, int first, int last, std::vector<double>& y, std::vector<DPOINT3>* directions) {
        if (!system.TraceParaxialRay(ray, first, last, &path))
            return false;
        for (int i = first; i <= last; ++i) {
            const TIntersectionPoint local = system.ToSurfaceFrame(i, path.data[i - first]);
            y[std::size_t(i)] = local.Point.y;
            if (directions)
                (*directions)[std::size_t(i)] = local.Direction;
        }
        return true;
    };
    std::vector<double> parallel(std::size_t(n), 0.0), marginal(std::size_t(n), 0.0);
    std::vector<DPOINT3> forward(static_cast<std::size_t>(n)), directions(static_cast<std::size_t>(n));
    const TCurrentRay start = system.SetupRayToSurface(0, r, 0, r, 0, 0);
    const bool whole = trace(start, 0, n - 1, parallel, &forward);
    marginal = parallel;
    const double y0 = parallel[std::size_t(n - 1)];
    if (std::fabs(y0) > 0.001) {
        // By linearity the parallel ray plus t times the trial ray ends on the axis.
        std::vector<double> trial(std::size_t(n), 0.0);
        trace(system.SetupRayFromPoint(0, 0, 0, -std::atan(1.0), 0), 0, n - 1, trial, nullptr);
        const double t = 1 / (-trial[std::size_t(n - 1)] / y0);
        trace(system.SetupRayFromPoint(0, r, 0, -std::atan(t), 0), 0, n - 1, marginal, nullptr);
    }
    auto limit = [&](const std::vector<double>& y, int first, int last, double K) {
        for (int i = first; i <= last; ++i)
            if (std::fabs(y[std::size_t(i)]) > 1e-7)
                K = std::min(K, std::fabs(SemiAperture(system, i) / y[std::size_t(i)]));
        return K;
    };
    const double K = limit(marginal, 0, n - 1, NoLimit);
    // A closed surface on the path: no light returns, and the ratio is undefined.
    if (K == 0)
        return 0;
    double S = 0;
    for (int j = 0; j < count; ++j) {
        const TSurface& surface = *system.Surfaces.data[j];
        if (ReturnsNothing(surface))
            continue;
        // The way to surface j is the start of the whole forward trace, which
        // a trace ending there repeats step by step (it fails only where the
        // ray runs along that surface's vertex plane).
        std::vector<double> y(std::size_t(n), 0.0);
        DPOINT3 d;
        if (whole && forward[std::size_t(j)].x != 0) {
            std::copy(parallel.begin(), parallel.begin() + j + 1, y.begin());
            d = forward[std::size_t(j)];
        } else if (trace(start, 0, j, y, &directions)) {
            d = directions[std::size_t(j)];
        }
        double Kj = limit(y, 0, j, NoLimit);
        const double yj = y[std::size_t(j)];
        double u = d.y / d.x;
        if (std::fabs(surface.General.R) > 0.0001)
            u += 2 * yj / surface.General.R;
        if (j + 1 <= n - 1) {
            trace(system.SetupRayFromPoint(j, yj, 0, std::atan(-u), 0), j + 1, n - 1, y, nullptr);
            Kj = limit(y, j + 1, n - 1, Kj);
        }
        S += Kj * Kj / (K * K);
    }
    return S * 60 * 0.01;
}
