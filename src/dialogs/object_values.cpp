/*
 * Keeps the field values and the object distance of a system, independent of the controls. AlfaM
 * holds degrees for Unit 0 and 1 and mm for Unit 2; minutes exist only in the text. The two
 * conversions rewrite AlfaM and Unit, while StoreFieldValues also writes the beams.
 */
#include "dialogs/object_values.h"

#include <cmath>

#include "dialogs/number_list.h"
#include "model/system.h"

namespace dialogs {

namespace {

constexpr double kMinutes = 60.0;

double ShownScale(const TOpticalSystemInformation& info) { return info.Unit == 1 ? kMinutes : 1.0; }

int FieldCount(const TOpticalSystemInformation& info) { return info.AlfaM.rows * info.AlfaM.cols; }

void SingleZeroField(TOpticalSystemInformation& info)
{
    info.AlfaM.Resize(1, 1);
    info.AlfaM.data[0] = 0;
}

}  // namespace

void StoreFieldValues(TOpticalSystemInformation& info, TBeamsPar& beams, const std::vector<double>& shown)
{
    const unsigned n = shown.empty() ? 1u : unsigned(shown.size());
    info.AlfaM.Resize(n, 1);
    beams.Beams.Resize(n, 1);
    // In minutes a shown 30 is stored as 30 / 60 = 0.5 degrees.
    const double scale = 1.0 / ShownScale(info);
    for (unsigned i = 0; i < n; ++i) {
        const double value = shown.empty() ? 0.0 : shown[i] * scale;
        info.AlfaM.data[i] = value;
        beams.Beams.data[i].Start.y = value;
    }
}

std::string FieldValuesText(const TOpticalSystemInformation& info)
{
    return FormatNumberList(info.AlfaM.data, FieldCount(info), ShownScale(info));
}

void FieldsToFiniteObject(TOpticalSystemInformation& info, double e)
{
    // Heights already in mm are left alone, so a repeated call does not convert twice. With e =
    // 10, an angle of 45 becomes -10.
    if (info.Unit != 2)
        for (int i = 0; i < FieldCount(info); ++i)
            info.AlfaM.data[i] = -std::tan(info.AlfaM.data[i] * M_PI / 180) * e;
    info.Unit = 2;
    // Outside the unit test, so the stop also moves when the values were already in mm.
    if (info.StopSurface == 0) {
        info.StopSurface = 1;
        info.Naper = 2;
    }
}

void FieldsToInfiniteObject(TOpticalSystemInformation& info, double e)
{
    if (info.Unit != 2)
        return;
    // Dividing by e needs it nonzero. With e = 10, a height of -10 becomes 45 again.
    if (e != 0)
        for (int i = 0; i < FieldCount(info); ++i)
            info.AlfaM.data[i] = -std::atan(info.AlfaM.data[i] / e) * 180 / M_PI;
    else
        SingleZeroField(info);
    info.Unit = 0;
}

double ObjectDistance(const TOpticalSystem& system)
{
    return Abs(system.GetSurfacePosition(1, 0, 0));
}

void SetObjectDistance(TOpticalSystem& system, double d)
{
    if (system.SurfaceCount() < 2)
        return;
    // With surface 1 at x = 5 from surface 0 and d = 8, the shift is 8 - 5 = 3 along x.
    const DPOINT3 v = system.Surfaces.data[1]->General.Vertex - system.Surfaces.data[0]->General.Vertex;
    const double length = Abs(v);
    const DPOINT3 u = length == 0 ? DPOINT3{1, 0, 0} : v * (1 / length);
    system.ShiftSurfaces(1, 0, u * d - v, 0);
}

}  // namespace dialogs
