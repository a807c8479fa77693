#pragma once
// The surfaces table's data without its window: the column arrays of the
// " Surfaces " page, filled from a document and written back into it, the
// cells a configuration lets the user edit, and the thickness propagation
// that moves the surfaces behind a changed gap.

#include <string>
#include <vector>

#include "core/str.h"

class TSystemImage;
class TSurface;

namespace dialogs {

// Columns of the surfaces table, after the row titles.
enum SurfaceColumn { kRadiusColumn, kGlassColumn, kThicknessColumn, kDextColumn, kDintColumn, kMoreColumn };
constexpr int kSurfaceColumnCount = 6;
// The table never has fewer rows than this.
constexpr int kMinimumSurfaceRows = 10;

// One entry per table row in every array.
struct SurfaceColumns {
    std::vector<STRING> titles;
    std::vector<double> radius;
    std::vector<STRING> radiusTexts;
    std::vector<STRING> glassTexts;
    std::vector<double> thickness;  // to the next vertex, mm
    std::vector<double> dext;       // outer diameter, mm
    std::vector<double> dint;       // inner diameter, mm
    std::vector<STRING> codes;  // the "More" column

    int Rows() const { return static_cast<int>(titles.size()); }
    // rows rows, each titled with its 1-based number and otherwise empty.
    void Reset(int rows);
    void ClearRow(int row);
};

// The "More" codes of surface i: B G H A M T D for what it has.
std::string PropertyCodes(const TSystemImage& doc, int i);

// The document into the columns. The arrays grow to max(n, 10) rows when
// they are shorter and never shrink; rows past the last surface are cleared.
// indexMode 1 shows refractive indices in the Glass column.
void FillColumns(const TSystemImage& doc, int indexMode, SurfaceColumns& columns);

// Whether the cell cannot be edited: in a configuration other than the base
// only the Thickness cell in front of each element's first surface can; in
// index mode the Glass column cannot.
bool IsCellReadOnly(const TSystemImage& doc, int indexMode, int row, int column);

// The number of table rows that describe surfaces: up to the first row with
// no radius, no glass and no outer diameter.
int UsedRowCount(const SurfaceColumns& columns);

// The columns into the document: surfaces are appended for new rows,
// radius, glass and diameters written, thicknesses propagated, the system
// prepared (with its warning boxes when showMessages) and its elements
// rebuilt. Glass texts are kept in their stored form and missing outer
// diameters as 1e-5. Returns 1 when every used row had an outer diameter.
int ApplyColumns(TSystemImage& doc, int indexMode, SurfaceColumns& columns, int showMessages);

// Gives rows 0..n-2 their thicknesses: a gap that ends at a surface
// appended since (index >= oldCount - 1) places it on the axis of the one in
// front, turned back after every mirror; an existing gap moves every surface
// behind it up to n-1 along the line between its two vertices.
void PropagateThicknesses(TSystemImage& doc, const std::vector<double>& thickness, int n, int oldCount);

// A new surface for the table: plane, no aperture, with an editor record.
TSurface* NewTableSurface(double x, double y, const char* glass, double dext);

}  // namespace dialogs
