/*
 * Fills, stores and tests the zones of a raster surface. A zone starts from defaults, and reading
 * replaces them with the values of its section, while writing prints the same keys so that the
 * section can be read back. The point test uses only the origin, the limits and their two type
 * codes: it shifts the point to the origin, turns it into polar form if the limits ask for that,
 * and compares three coordinates.
 */
#include "model/raster.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/read1nf.h"

namespace {

void SetList(Mem<double>& list, std::initializer_list<double> values)
{
    list = Mem<double>(static_cast<int>(values.size()), 1);
    int k = 0;
    for (double v : values)
        list.data[k++] = v;
}

// Relies on a new Mem starting out as zeros.
void SetZeros(Mem<double>& list, int n) { list = Mem<double>(n, 1); }

// "Key=v0, v1, ...\n"
void WriteList(FILE* out, const char* key, const Mem<double>& list)
{
    std::fprintf(out, "%s=", key);
    for (int k = 0; k < list.rows * list.cols; ++k)
        std::fprintf(out, "%s%.15g", k == 0 ? "" : ", ", list.data[k]);
    std::fprintf(out, "\n");
}

}  // namespace

void TRasterZone::SetDefaults()
{
    HMikroLens = 0.0;
    Packing = 2;
    SetList(PackCoef, {10, 10, 20, 20});
    MicroType = 3;
    SetList(MicroCoef, {20, 0});
    SCType = 0;
    SetList(Origin, {0, 0, 0});
    SetList(Angle, {0, 0, 0});
    LimitType = 1;
    SetList(LimitUpper, {1e6, 100, 180});
    SetList(LimitLower, {-1e6, 0, -180});
}

void TRasterZone::TrimMicroCoef()
{
    // Only the tail is cut: {20, 0, 5, 0, 0} becomes {20, 0, 5}, because a zero between other
    // values holds its coefficient's place.
    int last = MicroCoef.rows * MicroCoef.cols - 1;
    while (last >= 0 && MicroCoef.data[last] == 0)
        --last;
    if (last >= 0)
        MicroCoef.Resize(last + 1, 1);
}

int TRasterZone::ReadKeys(TRead1NF& reader, const std::string& header)
{
    if (!reader.FindSection(header))
        return 0;
    // Keys the section lacks leave these zeros; the lists keep their lengths.
    HMikroLens = 0;
    SetZeros(PackCoef, 4);
    SetZeros(LimitUpper, 3);
    SetZeros(LimitLower, 3);
    SetZeros(Origin, 3);
    SetZeros(Angle, 3);
    // Room for up to 100 coefficients while reading; TrimMicroCoef cuts the unused tail
    // afterwards.
    SetZeros(MicroCoef, 100);
    // Binding only tells the reader where each value goes, so the lists must have their final size
    // before this point, and trimming has to wait until Read has filled them.
    reader.BindDouble("HMikroLens", &HMikroLens);
    reader.BindInt("Packing", &Packing);
    reader.BindDouble("PackCoef", PackCoef);
    reader.BindInt("LimitType", &LimitType);
    reader.BindDouble("LimitUpper", LimitUpper);
    reader.BindDouble("LimitLower", LimitLower);
    reader.BindInt("SCType", &SCType);
    reader.BindDouble("Origin", Origin);
    reader.BindDouble("Angle", Angle);
    reader.BindInt("MicroType", &MicroType);
    reader.BindDouble("MicroCoef", MicroCoef);
    reader.Read(0);
    TrimMicroCoef();
    return 1;
}

int TRasterZone::WriteKeys(TRead1NF& writer, const std::string& header) const
{
    FILE* out = writer.BeginSection(header);
    if (!out)
        return 0;
    std::fprintf(out, "HMikroLens=%.15g\n", HMikroLens);
    std::fprintf(out, "Packing=%d\n", Packing);
    WriteList(out, "PackCoef", PackCoef);
    std::fprintf(out, "MicroType=%d\n", MicroType);
    WriteList(out, "MicroCoef", MicroCoef);
    std::fprintf(out, "SCType=%d\n", SCType);
    WriteList(out, "Origin", Origin);
    WriteList(out, "Angle", Angle);
    std::fprintf(out, "LimitType=%d\n", LimitType);
    WriteList(out, "LimitUpper", LimitUpper);
    WriteList(out, "LimitLower", LimitLower);
    std::fprintf(out, "\n");
    return 1;
}

int TRasterZone::Contains(double x, double y, double z) const
{
    const double* o = Origin.data;
    double u = x - o[0], v, w;
    // A polar origin is turned into Cartesian offsets first: radius 10 at 90 degrees puts the
    // centre at about y = 0, z = 10.
    if (SCType == 1) {
        const double phi = o[2] * 3.141592653589793 / 180;
        v = y - o[1] * std::cos(phi);
        w = z - o[1] * std::sin(phi);
    } else {
        v = y - o[1];
        w = z - o[2];
    }
    if (LimitType == 1) {
        const double r = std::sqrt(v * v + w * w);
        double angle = 0;
        // Too close to the centre for a direction: the angle stays 0 and the division by r is
        // avoided. With v = 0 such a point fails a lower radius limit of 0.
        if (r < 1e-12) {
            v = 0;
        } else {
            // acos covers only 0 to pi, so the sign of w picks the half plane: v = 0, w = -5 gives
            // radius 5 and -90 degrees.
            const double c = v / r;
            if (std::fabs(c) < 1)
                angle = w < 0 ? -std::acos(c) : std::acos(c);
            else
                // Slightly below pi: a point on the negative y axis then lies just
                // inside an upper angle limit of 180 degrees.
                angle = v < 0 ? 3.141592653588793 : 0;
            v = r;
        }
        w = angle * 57.29577951308232;
    }
    const double* lo = LimitLower.data;
    const double* up = LimitUpper.data;
    return lo[0] < u && u < up[0] && lo[1] < v && v < up[1] && lo[2] < w && w < up[2];
}
