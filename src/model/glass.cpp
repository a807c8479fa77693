/*
 * Computes refractive indices from a dispersion formula or a table of points, and derives from
 * them the Abbe number, the index in other air and an estimated density. The shared operations
 * reach a glass through its virtual GetIndices, which first brings each wavelength to micrometres.
 * That index is relative to air at 20 C and 760 Torr, and GetEnvironmentIndices converts it to
 * another temperature and pressure. The methods only read the record held in the object, so calls
 * may come in any order.
 */
#include "model/glass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Index of standard air (Edlen 1953) at lambda micrometres.
double StandardAirIndex(double lambda)
{
    const double s2 = 1.0 / (lambda * lambda);
    return 1 + 1e-6 * (64.328 + 29498.1 / (146 - s2) + 255.4 / (41 - s2));
}

// Index of air at temperature (C) and pressure (Torr).
double AirIndex(double standard, double temperature, double pressure)
{
    // Scales the refractivity (standard - 1) by air density. The factor is 1 at 15 C and 760 Torr,
    // where the standard formula holds, and about 0.983 at 20 C and 760 Torr.
    return 1 + (standard - 1) * pressure * (1 + pressure * (1.049 - 0.0157 * temperature) * 1e-6) /
                   (720.883 * (1 + 0.003661 * temperature));
}

}  // namespace

double NormalizeWavelength(double wavelength)
{
    // The unit is told by size alone: 0.0005893 (mm) and 589.3 (nm) both become 0.5893, while
    // values from 0.02 to 100 pass unchanged.
    if (wavelength < 0.02)
        return wavelength * 1000;
    if (wavelength > 100)
        return wavelength * 0.001;
    return wavelength;
}

// ---- shared operations ----

void TGlassInfo::GetAbbeNumber(int count, const double wavelengths[3], double& nu, double& partial) const
{
    nu = partial = 0;
    if (count < 3)
        return;
    const double na = GetIndex(wavelengths[0]);
    const double nb = GetIndex(wavelengths[1]);
    const double nc = GetIndex(wavelengths[2]);
    const double d = nb - nc;
    // With indices 1.5168, 1.5224 and 1.5143 the difference is 0.0081, so nu is about 63.8 and
    // partial about 0.69. The limit keeps a nearly flat dispersion from giving a huge quotient.
    if (std::fabs(d) > 1e-5) {
        nu = (na - 1) / d;
        partial = std::fabs(nb - na) / d;
    }
}

double TGlassInfo::GetIndex(double wavelength) const
{
    double index = 0;
    return GetIndices(1, &wavelength, &index) == GlassOk ? index : 0;
}

double TGlassInfo::GetIndexAt(double parameter, double wavelength) const
{
    double index = 0;
    return GetIndicesAt(parameter, 1, &wavelength, &index) == GlassOk ? index : 0;
}

double TGlassInfo::GetEnvironmentIndex(double wavelength, double temperature, double pressure) const
{
    // GetIndices may leave its output untouched for a wavelength out of range, so the variable
    // must hold the unchecked index beforehand. The formula takes micrometres, hence the explicit
    // normalization here, while the list call below does its own.
    double index = GetUncheckedIndex(NormalizeWavelength(wavelength));
    const int code = GetEnvironmentIndices(1, &wavelength, temperature, pressure, &index);
    return code == GlassOk ? index : -index;
}

int TGlassInfo::GetEnvironmentIndices(int count, const double wavelengths[], double temperature, double pressure,
                                      double indices[]) const
{
    // An element that GetIndices skips as out of range keeps the caller's value and is still
    // converted below, so the caller should fill the array beforehand.
    int code = GetIndices(count, wavelengths, indices);
    for (int i = 0; i < count; ++i) {
        const double lambda = NormalizeWavelength(wavelengths[i]);
        const double beta = GetIndexTemperatureCoefficient(temperature, lambda);
        if (std::fabs(beta) < 1e-14) {
            indices[i] = -indices[i];
            code = GlassNoThermalData;
            continue;
        }
        const double standard = StandardAirIndex(lambda);
        // The coefficient applies to the index against vacuum: multiply by the index of reference
        // air, add the thermal change, then divide by the index of the actual air. A beta of 30 at
        // 40 C adds 20 * 30 * 1e-7 = 0.00006. At 20 C and 760 Torr the index comes back unchanged,
        // apart from rounding.
        const double absolute = indices[i] * AirIndex(standard, 20, 760);
        indices[i] = (absolute + (temperature - 20) * 1e-7 * beta) / AirIndex(standard, temperature, pressure);
    }
    return code;
}

// ---- binary glass ----

bool TBaseGlassInfo::Evaluate(double lambda, double& n) const
{
    const double* a = Record.A;
    const double l2 = lambda * lambda;
    double n2 = 0;
    switch (Record.FormulaKind) {
    case 0: {
        const double lo = Record.LambdaMin * Record.LambdaMin;
        const double hi = Record.LambdaMax * Record.LambdaMax;
        // The fit runs in two variables scaled to -1..1 over the glass's range: o is linear in the
        // squared wavelength, r in 1 / (squared wavelength - Pole). At LambdaMin o is -1 and r is
        // 1; at LambdaMax the signs swap. Even coefficients belong to o and odd ones to r. The sum
        // is n itself, not n squared, so this case returns before the square root.
        const double c = 1 / (lo - Record.Pole);
        const double b = 1 / (hi - Record.Pole);
        const double o = (l2 - (lo + hi) / 2) / ((hi - lo) / 2);
        const double r = (1 / (l2 - Record.Pole) - (c + b) / 2) / ((c - b) / 2);
        const double sumO = (((a[8] * o + a[6]) * o + a[4]) * o + a[2]) * o;
        const double sumR = ((((a[9] * r + a[7]) * r + a[5]) * r + a[3]) * r + a[1]) * r;
        n = a[0] + sumO + sumR;
        return true;
    }
    case 1: {
        const double inv = 1 / l2;
        // Horner's scheme from the highest power down: a[2] ends up multiplied by the wavelength
        // to the power -2, a[3] by -4, and so on to a[9] by -16.
        double series = 0;
        for (int k = 9; k >= 2; --k)
            series = (series + a[k]) * inv;
        n2 = a[0] + a[1] * l2 + series;
        break;
    }
    case 2:
        n2 = 1;
        // Sellmeier terms: the coefficients come in pairs, a strength followed by a resonance
        // wavelength already squared. A pair with zero strength adds nothing.
        for (int k = 0; k < 10; k += 2)
            n2 += a[k] * l2 / (l2 - a[k + 1]);
        break;
    default:
        return false;
    }
    // Written as a negation so that a NaN is refused too.
    if (!(n2 > 0))
        return false;
    n = std::sqrt(n2);
    return true;
}

double TBaseGlassInfo::GetUncheckedIndex(double wavelength) const
{
    double n = 0;
    return Evaluate(wavelength, n) ? n : 0;
}

int TBaseGlassInfo::GetIndices(int count, const double wavelengths[], double indices[]) const
{
    // Returns before writing anything, so the caller's array is unchanged.
    if (Record.FormulaKind < 0 || Record.FormulaKind > 2)
        return GlassUnknownFormula;
    int code = GlassOk;
    for (int i = 0; i < count; ++i) {
        const double lambda = NormalizeWavelength(wavelengths[i]);
        // An element out of range is skipped and the others are still computed. A formula that
        // fails within the range ends the whole list at once, leaving the later elements
        // unwritten.
        if (lambda < Record.LambdaMin || lambda > Record.LambdaMax) {
            code = GlassOutOfRange;
            continue;
        }
        if (!Evaluate(lambda, indices[i]))
            return GlassOutOfRange;
    }
    return code;
}

int TBaseGlassInfo::GetIndicesAt(double, int, const double[], double[]) const
{
    // Catalog glasses have no index that depends on a parameter, so GetIndexAt gives 0 for them.
    return GlassNotAvailable;
}

double TBaseGlassInfo::GetExpansion(double temperature) const
{
    return Record.Alpha20 + (temperature - 20) * Record.AlphaSlope;
}

double TBaseGlassInfo::GetMeanExpansion(double t1, double t2) const
{
    // The coefficient is linear in temperature, so the average of the two end values is the exact
    // mean over the interval. The same holds for the index coefficient below.
    return (GetExpansion(t1) + GetExpansion(t2)) / 2;
}

double TBaseGlassInfo::GetIndexTemperatureCoefficient(double temperature, double wavelength) const
{
    // The wavelength must be in micrometres already; GetEnvironmentIndices passes the normalized
    // one.
    return Record.Beta0 + Record.BetaLambda * wavelength + Record.BetaT * (temperature - 20);
}

double TBaseGlassInfo::GetMeanIndexTemperatureCoefficient(double t1, double t2, double wavelength) const
{
    return (GetIndexTemperatureCoefficient(t1, wavelength) + GetIndexTemperatureCoefficient(t2, wavelength)) / 2;
}

// ---- private glass ----

namespace {

struct TablePoint {
    double Lambda;
    double Index;
};

// Positions ordered by their keys, smallest first.
void SortIndexByKey(std::vector<int>& positions, const std::vector<double>& keys)
{
    // Being stable, the sort leaves equally distant points in table order, which settles which of
    // them is among the nearest four.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return keys[a] < keys[b]; });
}

// n = M + K / (lambda - w) through three points.
double Hartmann(std::vector<TablePoint> p, double lambda, const TablePoint& nearest)
{
    std::sort(p.begin(), p.end(), [](const TablePoint& a, const TablePoint& b) { return a.Lambda < b.Lambda; });
    const double l1 = p[0].Lambda, l2 = p[1].Lambda, l3 = p[2].Lambda;
    const double m1 = p[0].Index, m2 = p[1].Index, m3 = p[2].Index;
    // Equal values here would divide by zero in r1 or r2, so the nearest table index is returned
    // instead.
    if (std::fabs(m2 - m3) < 1e-10 || std::fabs(l2 - l1) < 1e-10)
        return nearest.Index;
    // Dividing the index differences cancels M and K, leaving r1 * r2 = (l3 - w) / (l1 - w), which
    // gives w. For 0.4, 0.6, 0.7 with 1.55, 1.525, 1.52: r1 = 5, r2 = 0.5, w = 0.2, k = 0.01 and m
    // = 1.5.
    const double r1 = (m1 - m2) / (m2 - m3);
    const double r2 = (l3 - l2) / (l2 - l1);
    const double w = (r1 * r2 * l1 - l3) / (r1 * r2 - 1);
    const double k = (m1 - m2) * (l1 - w) * (l2 - w) / (l2 - l1);
    const double m = m1 - k / (l1 - w);
    return m + k / (lambda - w);
}

// n = c0 + c1 x + c2 / (x - 0.028) + c3 / (x - 0.028)^2 with x = (1000 lambda)^2,
// through four points, solved by elimination without pivoting.
double FourTerm(const std::vector<TablePoint>& p, double lambda)
{
    // One function builds the rows for the table points and for the wanted wavelength, so the
    // coefficients always meet the terms they were solved for.
    auto row = [](double l, double out[4]) {
        const double x = (1000 * l) * (1000 * l);
        const double q = 1 / (x - 0.028);
        out[0] = 1;
        out[1] = x;
        out[2] = q;
        out[3] = q * q;
    };
    double m[4][5];
    for (int i = 0; i < 4; ++i) {
        row(p[i].Lambda, m[i]);
        m[i][4] = p[i].Index;
    }
    // Clears the entries below the diagonal; the fifth column carries the indices along. The
    // wavelengths must differ, since two equal rows would leave a zero pivot.
    for (int col = 0; col < 4; ++col)
        for (int i = col + 1; i < 4; ++i) {
            const double f = m[i][col] / m[col][col];
            for (int j = col; j < 5; ++j)
                m[i][j] -= f * m[col][j];
        }
    double c[4];
    // Back substitution from the last unknown up, each using those already found.
    for (int i = 3; i >= 0; --i) {
        double s = m[i][4];
        for (int j = i + 1; j < 4; ++j)
            s -= m[i][j] * c[j];
        c[i] = s / m[i][i];
    }
    double basis[4];
    row(lambda, basis);
    return c[0] * basis[0] + c[1] * basis[1] + c[2] * basis[2] + c[3] * basis[3];
}

// Natural cubic spline through the points in ascending order; outside the
// table the tangent line at the end point.
double Spline(std::vector<TablePoint> p, double lambda)
{
    // The points arrive ordered by distance from lambda, while the sweep and the bisection need
    // ascending wavelengths.
    std::sort(p.begin(), p.end(), [](const TablePoint& a, const TablePoint& b) { return a.Lambda < b.Lambda; });
    const int m = static_cast<int>(p.size()) - 1;
    std::vector<double> s(p.size(), 0), u(p.size(), 0);
    // Tridiagonal sweep for the second derivatives, s[0] = s[m] = 0.
    for (int i = 1; i < m; ++i) {
        const double sig = (p[i].Lambda - p[i - 1].Lambda) / (p[i + 1].Lambda - p[i - 1].Lambda);
        const double q = sig * s[i - 1] + 2;
        s[i] = (sig - 1) / q;
        const double d = (p[i + 1].Index - p[i].Index) / (p[i + 1].Lambda - p[i].Lambda) -
                         (p[i].Index - p[i - 1].Index) / (p[i].Lambda - p[i - 1].Lambda);
        u[i] = (6 * d / (p[i + 1].Lambda - p[i - 1].Lambda) - sig * u[i - 1]) / q;
    }
    s[m] = 0;
    // Until this pass s holds the elimination factors and u the reduced right-hand sides; going
    // down from the end turns s into the second derivatives.
    for (int i = m - 1; i >= 0; --i)
        s[i] = s[i] * s[i + 1] + u[i];
    s[0] = 0;

    if (lambda < p[0].Lambda) {
        const double h = p[1].Lambda - p[0].Lambda;
        // The derivative of the first cubic at its left end; the term with s[0] is missing because
        // it is zero.
        const double slope = (p[1].Index - p[0].Index) / h - h * s[1] / 6;
        return p[0].Index + slope * (lambda - p[0].Lambda);
    }
    if (lambda > p[m].Lambda) {
        const double h = p[m].Lambda - p[m - 1].Lambda;
        const double slope = (p[m].Index - p[m - 1].Index) / h + h * s[m - 1] / 6;
        return p[m].Index + slope * (lambda - p[m].Lambda);
    }
    // Bisection to neighbouring points, keeping lambda between p[lo] and p[hi].
    int lo = 0, hi = m;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (p[mid].Lambda > lambda ? hi : lo) = mid;
    }
    const double h = p[hi].Lambda - p[lo].Lambda;
    const double a = (p[hi].Lambda - lambda) / h;
    const double b = (lambda - p[lo].Lambda) / h;
    // Linear interpolation plus a cubic correction that vanishes at both ends, so the curve passes
    // through the table points.
    return a * p[lo].Index + b * p[hi].Index +
           ((a * a * a - a) * s[lo] + (b * b * b - b) * s[hi]) * h * h / 6;
}

}  // namespace

double InterpolateIndex(const TPrivateGlassRecord& record, double lambda)
{
    // Each wavelength once; the first index given for it counts.
    std::vector<TablePoint> kept;
    const int count = std::clamp<int>(record.IndexCount, 0, MaxPrivateIndices);
    for (int k = 0; k < count; ++k) {
        const double l = record.Wavelengths[k];
        // Repeated wavelengths would give zero intervals, and so divisions by zero, in the methods
        // below.
        if (std::none_of(kept.begin(), kept.end(), [l](const TablePoint& p) { return p.Lambda == l; }))
            kept.push_back({l, record.Indices[k]});
    }
    if (kept.empty())
        return 0;
    if (kept.size() == 1)
        return kept[0].Index;

    std::vector<double> distance(kept.size());
    std::vector<int> order(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        distance[k] = std::fabs(lambda - kept[k].Lambda);
        if (distance[k] < 1e-12)
            return kept[k].Index;
        order[k] = static_cast<int>(k);
    }
    SortIndexByKey(order, distance);
    std::vector<TablePoint> nearest;
    for (int k : order)
        nearest.push_back(kept[k]);

    // The number of distinct points chooses the method: a straight line for two, also used outside
    // them, and Hartmann for three. InterpolationKind counts only from four points on.
    if (nearest.size() == 2) {
        const TablePoint& p = nearest[0];
        const TablePoint& q = nearest[1];
        return p.Index + (lambda - p.Lambda) * (q.Index - p.Index) / (q.Lambda - p.Lambda);
    }
    if (nearest.size() == 3)
        return Hartmann(nearest, lambda, nearest[0]);
    if (record.InterpolationKind == 1)
        return Spline(nearest, lambda);
    // The spline uses the whole table, this formula only the four points nearest to lambda, so the
    // chosen set can change as lambda moves.
    nearest.resize(4);
    return FourTerm(nearest, lambda);
}

int TPrivateGlassInfo::GetIndices(int count, const double wavelengths[], double indices[]) const
{
    const int n = std::clamp<int>(Record.IndexCount, 0, MaxPrivateIndices);
    for (int i = 0; i < count; ++i) {
        const double lambda = NormalizeWavelength(wavelengths[i]);
        // A tabulated wavelength gives its first table index directly. There is no range check: a
        // wavelength outside the table is extrapolated, and an empty table gives 0, both with
        // GlassOk.
        const double* exact = std::find(Record.Wavelengths, Record.Wavelengths + n, lambda);
        indices[i] = exact != Record.Wavelengths + n ? Record.Indices[exact - Record.Wavelengths]
                                                     : InterpolateIndex(Record, lambda);
    }
    return GlassOk;
}

int TPrivateGlassInfo::GetIndicesAt(double, int, const double[], double[]) const
{
    return GlassNotAvailable;
}

double TPrivateGlassInfo::GetLambdaMin() const
{
    const int n = std::clamp<int>(Record.IndexCount, 0, MaxPrivateIndices);
    if (n == 0)
        return 0;
    // The table need not be sorted, so all its used entries are searched.
    return n < 2 ? Record.Wavelengths[0] : *std::min_element(Record.Wavelengths, Record.Wavelengths + n);
}

double TPrivateGlassInfo::GetLambdaMax() const
{
    const int n = std::clamp<int>(Record.IndexCount, 0, MaxPrivateIndices);
    if (n == 0)
        return 0;
    return n < 2 ? Record.Wavelengths[0] : *std::max_element(Record.Wavelengths, Record.Wavelengths + n);
}

double TPrivateGlassInfo::GetDensity() const
{
    if (Record.Density > 0)
        return Record.Density;
    // Without a stated density, one is estimated from the index at 0.5893 micrometres.
    const double n = GetIndex(0.5893);
    if (n == 0)
        return 0;
    const double a = n - 1;
    if (a == 0)
        return n;
    const double a2 = a * a;
    // The polynomial gives the density squared. For n = 1.5, a2 is 0.25, f about 6.15 and the
    // density about 2.48. A negative f has no root and gives 0.
    const double f = 166.22098 * a2 - 232.767464 + 170.925606 / a2 - 61.671251 / (a2 * a2) +
                     10.592812 / (a2 * a2 * a2) - 0.693508 / (a2 * a2 * a2 * a2);
    return f > 0 ? std::sqrt(f) : 0;
}
