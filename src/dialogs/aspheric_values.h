#pragma once
// What the " Aspheric " page does to a surface's shape, without a window:
// for each of the ten surface types the coefficients its table shows, the
// cells that may be edited and the column headers, and the twenty cell
// texts written back through TSurface::SetShape.

#include <string>

class TSurface;

namespace dialogs {

constexpr int kAsphericCells = 20;
constexpr int kSurfaceTypes = 10;

// The combo box's item of each type code.
extern const char* const kSurfaceTypeNames[kSurfaceTypes];

struct ShownShape {
    int count = 0;  // cells 1..count hold coefficients
    double values[kAsphericCells] = {};
};

// The coefficients a surface shows as type t: R; R and Ex; or its list
// (at least one, at least three for the tori) with the first replaced by
// the one its radius gives.
ShownShape ShownCoefficients(const TSurface& s, int type);
// The cells 1..n that may be edited for type t.
int EditableCells(int type);
// The five column headers of type t ("" where none).
const char* ColumnHeader(int type, int column);

// The cell texts (blanks stripped) into surface s as type t: the count is
// the number of leading non-empty texts (at least 3 for the tori, the
// second then taking the first's value); the radius follows from the type
// the surface then has. A Fresnel surface also takes its height from
// height, at least 1e-6. False when SetShape refused the coefficients: the
// type stays.
bool ApplyCoefficientTexts(TSurface& s, int type, const std::string (&texts)[kAsphericCells],
                           const std::string& height);

}  // namespace dialogs
