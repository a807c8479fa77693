#pragma once
// The stock-lens catalog without a window: the comma-separated catalog file,
// the list's entry texts, the glass lookup of a lens's glass field and the
// lens built as a small optical system.

#include <memory>
#include <string>
#include <vector>

#include "core/str.h"

class TOpticalSystem;

// One catalog line: fields 1, 2, 0, 3, 4, 5, 6, 7-9, 10-13 and 14-16.
struct oLensCatalogItem {
    char Prefix[32] = {};
    int Stock = 0;
    int Surfaces = 0;  // 2 singlet, 3 doublet, 4 other
    double Diameter = 0, Efl = 0, Extra[2] = {0, 0};
    double Thickness[3] = {0, 0, 0};
    double Radius[4] = {0, 0, 0, 0};
    char Glass[3][32] = {};
};

// Reads one line of the file into an item; missing fields read as 0 or "",
// texts are cut to 31 characters.
oLensCatalogItem ParseLensLine(const std::string& line);

class oLensCatalog {
public:
    // Replaces the list by the file's lenses, one a line, the last line read
    // with or without its line end. A line longer than 1023 characters is
    // read from its first 1023; the rest is skipped. 0 when the file cannot
    // be opened (the list is then empty), else 1.
    int Read(const std::string& fileName);

    std::vector<std::unique_ptr<oLensCatalogItem>> Items;
};

namespace lenscatalog {

inline constexpr int MaxLineLength = 1023;

// The "Sort by" choices.
enum Sort : int { ByEfl = 0, ByDiameter = 1, ByStock = 2 };

// The list box's text of the lens under that sorting; fixed widths make the
// text order follow the numbers.
STRING EntryText(const oLensCatalogItem& lens, int sort);

// The glass reference of a catalog glass text (already without blanks) and
// its wavelength range in um, looked up in the catalogs of glassFolder: with
// a catalog part in that catalog only, otherwise in the program's catalogs
// in a fixed order, the first one knowing it. Empty, range (0, 0), when no
// catalog knows it.
STRING FindCatalogGlass(const STRING& glassText, const STRING& glassFolder, double& lo, double& hi);

// What building a lens found: the glass references, each followed by a
// blank, and the glasses' common range (0 to 20 when none was found).
struct TBuiltLens {
    STRING GlassText;
    double Lo = 0, Hi = 20;
    STRING RangeText() const;
};

// Replaces the surfaces of lens by the catalog lens: vertices along x by the
// thicknesses, the radii (0 a plane), the glasses found (air for the others
// and behind the last surface), semi-apertures of half the diameter; the
// spectral line and LambdaW at the middle of the common range.
TBuiltLens BuildLens(const oLensCatalogItem& item, const STRING& glassFolder, TOpticalSystem& lens);

}  // namespace lenscatalog
