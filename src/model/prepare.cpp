// Preparing a system for computation: the index of every medium, the
// thermal adaptation of the geometry, the pupil sampling, light pipes and the
// first-order data; and the default new system.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/codepage.h"
#include "core/decimal.h"
#include "model/glasslookup.h"
#include "model/glassref.h"
#include "model/system.h"
#include "platform/user/msgbox.h"

namespace {

bool IsCatalogReference(const STRING& reference) { return !CatalogNameOf(reference).empty(); }

// The reference is a number the index was taken from (or empty); such a
// reference is rewritten from the signed index.
bool IsNumericReference(const STRING& reference, int usable)
{
    if (reference.empty())
        return true;
    // An unusable reference keeps its text, so the surface still names the glass it lacks; catalog
    // names and the mirror mark "refl" are kept too.
    return usable && !IsCatalogReference(reference) && core::LowerCp1251(GlassNameOf(reference)) != "refl";
}

// The index as a reference text that reads back as the same double: the
// usual six decimals where they are exact, else the shortest text that is.
STRING IndexText(double index)
{
    char text[64];
    // The format pads to nine characters: 1.5 becomes "1.500000" and a blank. 1.51680001 would
    // read back as 1.5168, so it goes on to the shortest text and keeps its digits.
    std::snprintf(text, sizeof text, "%-9.6f", index);
    if (core::ReadDecimal(text) == index)
        return text;
    return STRING(text, std::to_chars(text, text + sizeof text - 1, index, std::chars_format::fixed).ptr);
}

// Mean thermal expansion (per kelvin) of the catalog glass behind each
// surface between t1 and t2; 0 for media that are not catalog glasses.
std::vector<double> ExpansionCoefficients(const TOpticalSystem& system, double t1, double t2)
{
    std::vector<double> a(system.SurfaceCount(), 0.0);
    for (int i = 0; i < system.SurfaceCount(); ++i)
        if (const auto glass = FindCatalogGlass(system.Surfaces.data[i]->General.Glass))
            a[i] = glass->GetMeanExpansion(t1, t2) * 1e-7;
    return a;
}

// Shape coefficients of a surface scaled by k (lengths times k).
void ScaleCoefficients(TSurface& s, double k)
{
    // Each coefficient takes its own power of k. For type 4 the first is divided by k and the
    // second by k cubed; for types 5 and 9 coefficient 1 does not change, and coefficients 2 and 3
    // are divided by k and k cubed.
    double* c = s.AsCoef.data;
    const int m = s.AsCoef.rows * s.AsCoef.cols;
    switch (s.General.Type) {
    case 3:
        for (int j = 0; j < m; ++j)
            c[j] *= std::pow(k, 1 - j);
        break;
    case 4:
        for (int j = 0; j < m; ++j)
            c[j] /= std::pow(k, 2 * j + 1);
        break;
    case 5:
    case 9:
        for (int j = 0; j < m; ++j)
            if (j != 1)
                c[j] /= j == 0 ? k : std::pow(k, 2 * j - 3);
        break;
    default:
        break;
    }
    // PhaseAt raises r / Mhxy to the power 2j + 2 for coefficient j. Mhxy is not scaled here, so
    // dividing by the same power of k gives the point at k * r the phase that r had before.
    if (s.HOE) {
        Mem<double>& vh = s.HOE->Vh;
        for (int j = 0; j < vh.rows * vh.cols; ++j)
            vh.data[j] /= std::pow(k, 2 * j + 2);
    }
}

}  // namespace

void RoundUpToPowerOfTwo(TOpticalSystem& system)
{
    // Nd = 100 gives 128 and NdPower 7; anything up to 8 gives 8 and 3. The bound stops the
    // doubling before int overflows, so an Nd above 2^30 is cut to 2^30.
    int size = 8, power = 3;
    while (size < system.Info.Nd && size < (1 << 30)) {
        size *= 2;
        ++power;
    }
    system.Info.Nd = size;
    system.Info.NdPower = power;
}

// Returns 0 without surfaces, -1 when glasses are missing, 1 after the short preparation (full is
// 0), else the result of Update. On -1 the indices are already rewritten, but the radii, positions
// and Nd are not.
int TOpticalSystem::Prepare(double lambdaW, int full, int showMessage)
{
    const int n = SurfaceCount();
    if (n == 0)
        return 0;
    if (lambdaW != 0)
        Info.LambdaW = lambdaW;
    else
        lambdaW = Info.LambdaW;
    if (Info.Spectrum.rows * Info.Spectrum.cols == 0)
        Info.Spectrum = Mem<TSpectralInfo>(1, 1);

    const STRING missing = CalcRefractiveIndices(lambdaW, 0, 0);
    if (!missing.empty()) {
        if (showMessage)
            MessageBox(nullptr, ("These glasses are absent or not transparent:\n" + missing).c_str(), "Warning",
                       MB_OK | MB_ICONWARNING);
        return -1;
    }
    ApplyThermalExpansion();
    RoundUpToPowerOfTwo(*this);
    if (!full)
        return 1;

    for (int i = 0; i < n; ++i) {
        TSurface& s = *Surfaces.data[i];
        TGeneralParameters& g = s.General;
        g.Curvature = g.R == 0 ? 0 : 1 / g.R;
        if (g.IndexBehind == 0)
            g.IndexBehind = Info.N1;
        if (g.IndexInFront == 0)
            g.IndexInFront = Info.N1;
        // Values 0 and 1 are derived again from the sign of the ratio: -1 / 1 at a mirror gives 1,
        // 1.5 / 1 gives 0. Other values are kept. Zero indices must be filled in before this
        // division.
        if (g.Tau == 0 || g.Tau == 1)
            g.Tau = g.IndexBehind / g.IndexInFront < 0 ? 1 : 0;
        s.Pipe.reset();
        if (i > 0 && std::fabs(g.IndexInFront) > Info.N1) {
            s.Pipe = std::make_unique<TPipeSurface>();
            s.Pipe->Setup(Surfaces.data[i - 1], &s, Info.N1);
        }
        if (g.Tilt.x == 0 && g.Tilt.y == 0 && g.Tilt.z == 0)
            s.SetAngles(0, 0, 0);
    }

    SystemModified = 1;
    const int result = Update(Info.AlfaM.rows * Info.AlfaM.cols > 0 ? Info.AlfaM.data[0] : 0, 0);
    if (Info.ExitPupilDiameter != 0)
        ComputeDiscrete();
    return result;
}

STRING TOpticalSystem::CalcRefractiveIndices(double lambda, double temperature, double pressure)
{
    // Zero means the stored value, so 0 itself cannot be requested; any other value replaces the
    // stored one.
    if (temperature == 0)
        temperature = Info.Temperature;
    else
        Info.Temperature = temperature;
    if (pressure == 0)
        pressure = Info.Pressure;
    else
        Info.Pressure = pressure;

    // The sign turns at each mirror. Glass of 1.5, a mirror in it, then air give 1.5, -1.5 and -1;
    // a second mirror in that air gives +1.
    double sign = 1;
    STRING missing;
    std::vector<STRING> listed;
    const int n = SurfaceCount();
    for (int i = 0; i < n; ++i) {
        TSurface& s = *Surfaces.data[i];
        TGeneralParameters& g = s.General;
        const int usable = s.CheckGlass(lambda, temperature, pressure);
        if (!usable) {
            // An empty reference is plain air, never missing.
            bool known = g.Glass.empty();
            for (const STRING& name : listed)
                known = known || name == g.Glass;
            if (!known) {
                missing += (missing.empty() ? "" : ", ") + g.Glass;
                listed.push_back(g.Glass);
            }
            g.IndexBehind = 1.0;
        }
        // Reads the neighbour's index after it was signed, so the surfaces must be handled in
        // ascending order.
        g.IndexInFront = i > 0 ? Surfaces.data[i - 1]->General.IndexBehind : g.IndexBehind;
        if (g.Reflect) {
            g.IndexBehind = -std::fabs(g.IndexInFront) * sign;
            sign = -sign;
            g.Glass = "refl";
        } else {
            g.IndexBehind = std::fabs(g.IndexBehind) * sign;
            if (IsNumericReference(g.Glass, usable))
                g.Glass = IndexText(g.IndexBehind);
        }
    }
    if (n > 0) {
        TGeneralParameters& last = Surfaces.data[n - 1]->General;
        if (std::fabs(last.IndexBehind) < 1)
            last.IndexBehind = last.IndexInFront < 0 ? -Info.N1 : Info.N1;
    }
    return missing;
}

void TOpticalSystem::ApplyThermalExpansion()
{
    if (Info.Temperature == Info.GeometryTemperature)
        return;
    const double t1 = std::min(Info.Temperature, Info.GeometryTemperature);
    const double t2 = std::max(Info.Temperature, Info.GeometryTemperature);
    const double dT = Info.Temperature - Info.GeometryTemperature;
    // Recorded at once, so another call at the same temperature returns early instead of expanding
    // the geometry twice.
    Info.GeometryTemperature = Info.Temperature;

    const std::vector<double> a = ExpansionCoefficients(*this, t1, t2);
    const int n = SurfaceCount();
    for (int i = 0; i < n; ++i) {
        const double p = i > 0 ? a[i - 1] : 0, c = a[i];
        // The mean of the two glasses that meet here, or the one coefficient when the other side
        // has none: 8e-6 and 10e-6 give 9e-6, and a rise of 20 degrees gives k = 1.00018.
        const double alpha = p == 0 ? c : c == 0 ? p : (p + c) / 2;
        if (alpha == 0)
            continue;
        const double k = 1 + alpha * dT;
        TSurface& s = *Surfaces.data[i];
        s.General.R *= k;
        s.General.Curvature = s.General.R == 0 ? 0 : 1 / s.General.R;
        if (p != 0) {
            // The thickness in front of the surface grows by k; every later
            // surface moves with it.
            const DPOINT3 delta = GetSurfacePosition(i, i - 1, 0) * (k - 1);
            // Runs from the last surface down, so that surface j is placed against a j - 1 that
            // has not moved yet. In ascending order the shifts would add up from surface to
            // surface.
            for (int j = n - 1; j >= i; --j)
                SetSurfacePosition(j, j - 1, GetSurfacePosition(j, j - 1, 0) + delta, 0);
        }
        ScaleCoefficients(s, k);
    }
}

void TOpticalSystem::MakeNew()
{
    DeleteSurfaces();
    for (double x : {0.0, 10.0}) {
        auto s = std::make_unique<TSurface>(x, 0, 0);
        s->General.HalfDextX = s->General.HalfDextY = 5.0;
        s->General.Type = 0;
        // The system takes over ownership of the released surface.
        AddSurface(s.release());
    }
    Prepare(0, 1, 1);
}
