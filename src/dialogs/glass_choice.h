#pragma once
// What the glass selection folder shows, without its window: the catalogs
// that hold a glass transparent over the system's spectrum, a catalog's
// materials, one glass's data at a wavelength. Every transparency test
// uses the spectrum's range from its shortest to its longest line, so each
// glass the materials list offers passes Copy.

#include <optional>
#include <vector>

#include "core/str.h"

class TGlassCatalog;
class TGlassInfo;
class TOpticalSystem;

namespace glasschoice {

struct SpectralRange {
    double shortest = 0, longest = 0;
};

// The shortest and longest of the system's lines; 0, 0 without lines.
SpectralRange RangeOf(const TOpticalSystem& system);
// The glass's range covers the spectrum.
bool Covers(const TGlassInfo& glass, SpectralRange range);
bool Covers(double lambdaMin, double lambdaMax, SpectralRange range);

// The catalog's glasses (aliases skipped) transparent over the range.
int CountTransparentGlasses(TGlassCatalog& catalogs, const STRING& catalog, SpectralRange range);
// The names, lower case, of the catalog files "*.?gc" of the folder with at
// least one glass transparent over the range, in the folder's order.
std::vector<STRING> ListCatalogs(TGlassCatalog& catalogs, const STRING& folder, SpectralRange range);
// The catalog's glass names, lower case and sorted as the list box keeps
// them: all, or only those transparent over the range.
std::vector<STRING> ListMaterials(TGlassCatalog& catalogs, const STRING& catalog, SpectralRange range, bool all);

// The entry of the list to select for glass: the glass itself, else the
// equivalent glass the catalog records for it, else the first; -1 for an
// empty list.
int ListedGlassOrEquivalent(TGlassCatalog& catalogs, const STRING& catalog, const std::vector<STRING>& list,
                            const STRING& glass);

// A glass's data at one wavelength: N the magnitude of the index at the
// temperature and pressure; Nu and P from that wavelength, 0.486 and 0.656
// um, both 0 when N is not above 1 or the dispersion is within 1e-5.
struct GlassData {
    STRING name;
    double lambdaMin = 0, lambdaMax = 0;
    double N = 0, Nu = 0, P = 0, density = 0;
};
std::optional<GlassData> GlassDataAt(TGlassCatalog& catalogs, const STRING& catalog, const STRING& glass,
                                     double lambda, double temperature, double pressure);

// The Property page's first wavelength among `lines` sorted ones: the
// middle of three or more, else the shortest.
int StartWavelengthIndex(int lines);

}  // namespace glasschoice
