/*
 * Converts between a surface's stored shape and the twenty numbers a table shows. Radius and first
 * coefficient carry the same quantity in different forms, so showing derives the first coefficient
 * from the radius and applying derives the radius from the first coefficient. On the way back
 * SetShape comes first, since the radius rule and the Fresnel height depend on the type the
 * surface has afterwards.
 */
#include "dialogs/aspheric_values.h"

#include <algorithm>
#include <vector>

#include "core/decimal.h"
#include "model/surface.h"

namespace dialogs {

const char* const kSurfaceTypeNames[kSurfaceTypes] = {
    "Plane",
    "Sphere",
    "Aspheric of 2nd power",
    "Aspheric of heigh power (type 1)",
    "Aspheric of heigh power (type 2)",
    "Aspheric international (standard)",
    "Cylinder",
    "Tor",
    "Tor (ring)",
    "Fresnel (International Aspheric)"};

namespace {

constexpr double kLeastFresnelHeight = 1e-6;
constexpr int kToriCoefficients = 3;

bool IsTorus(int type) { return type == 7 || type == 8; }
bool IsPolynomial(int type) { return type == 3 || type == 4 || type == 5 || type == 9; }

// The first coefficient of a listed type from the radius; keep when the
// radius gives none.
double FirstFromRadius(int type, double R, double keep)
{
    // R = 50 gives -100 for type 3, 0.01 for type 4 and 0.02 for types 5 and 9; RadiusFromFirst
    // turns each back into 50. A radius of 0 has no reciprocal, so keep stands in.
    switch (type) {
    case 3: return -2 * R;
    case 4: return R != 0 ? 1 / (2 * R) : keep;
    case 5:
    case 9: return R != 0 ? 1 / R : keep;
    default: return R;  // the tori
    }
}

// The radius a surface of that type has for the first coefficient.
double RadiusFromFirst(const TSurface& s, double first)
{
    switch (s.General.Type) {
    case 0: return 0;
    // Type 3 goes by the coefficient the surface holds after SetShape, not by the one passed in.
    case 3: return s.AsCoef.rows > 0 ? -s.AsCoef.data[0] / 2 : 0;
    case 4: return first != 0 ? 1 / (2 * first) : 0;
    case 5:
    case 9: return first != 0 ? 1 / first : 0;
    default: return first;  // sphere, conic, cylinder, tori
    }
}

}  // namespace

ShownShape ShownCoefficients(const TSurface& s, int type)
{
    ShownShape shown;
    const TGeneralParameters& g = s.General;
    if (type == 1 || type == 6) {
        shown.count = 1;
        shown.values[0] = g.R;
    } else if (type == 2) {
        shown.count = 2;
        shown.values[0] = g.R;
        shown.values[1] = g.Ex;
    } else if (IsPolynomial(type) || IsTorus(type)) {
        // The cap keeps the copy within values. A torus with fewer than three stored numbers shows
        // zeros for the rest, which ShownShape starts with.
        const int listed = std::min(s.GetCoefficients(nullptr), kAsphericCells);
        std::copy(s.AsCoef.data, s.AsCoef.data + listed, shown.values);
        shown.count = std::max(listed, IsTorus(type) ? kToriCoefficients : 1);
        shown.values[0] = FirstFromRadius(type, g.R, shown.values[0]);
    }
    return shown;
}

int EditableCells(int type)
{
    switch (type) {
    case 1:
    case 6: return 1;
    case 2:
    case 7: return 2;
    case 8: return 3;
    case 3:
    case 4:
    case 5:
    case 9: return kAsphericCells;
    default: return 0;
    }
}

const char* ColumnHeader(int type, int column)
{
    static const char* const headers[kSurfaceTypes][5] = {
        {"", "", "", "", ""},      {"R", "", "", "", ""},      {"R", "e2", "", "", ""},
        {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"},
        {"R", "", "", "", ""},      {"Rm", "Rs", "", "", ""},   {"Rm", "R0", "e2", "", ""},
        {"1", "2", "3", "4", "5"}};
    if (type < 0 || type >= kSurfaceTypes || column < 0 || column >= 5)
        return "";
    return headers[type][column];
}

bool ApplyCoefficientTexts(TSurface& s, int type, const std::string (&texts)[kAsphericCells],
                           const std::string& height)
{
    std::vector<double> values(kAsphericCells);
    int count = kAsphericCells;
    for (int k = 0; k < kAsphericCells; ++k) {
        values[k] = core::ReadDecimal(texts[k].c_str());
        // Only the first empty text sets the count: "0.02", "", "3" gives 1, and the 3 is not
        // counted.
        if (texts[k].empty() && count == kAsphericCells)
            count = k;
    }
    // A torus entered as "50" alone becomes 50, 50 and the third value, so its first two numbers
    // agree.
    if (IsTorus(type) && count < kToriCoefficients) {
        count = kToriCoefficients;
        values[1] = values[0];
    }
    const bool shaped = s.SetShape(type, values.data(), count) != 0;
    const double R = RadiusFromFirst(s, values[0]);
    s.SetRadius(R);
    // A sphere or cylinder of radius 0 is stored as a plane.
    if ((s.General.Type == 1 || s.General.Type == 6) && R == 0)
        s.General.Type = 0;
    if (s.General.Type == 9)
        s.General.FrenelHeight = std::max(core::ReadDecimal(height.substr(0, 19).c_str()), kLeastFresnelHeight);
    return shaped;
}

}  // namespace dialogs
