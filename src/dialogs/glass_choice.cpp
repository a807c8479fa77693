/*
 * Finds the glass catalogs and glasses that fit a system's wavelengths and looks up the data of
 * one glass. RangeOf reduces the spectrum to its shortest and longest line, and the listing
 * functions keep what covers that range. They all work through the TGlassCatalog passed in and
 * leave it on the catalog opened last, so callers cannot count on their own staying open. Listed
 * names are lower case.
 */
#include "dialogs/glass_choice.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/codepage.h"
#include "core/files.h"
#include "core/mem.h"
#include "model/glasscatalog.h"
#include "model/system.h"

namespace glasschoice {

namespace {

STRING Lower(STRING text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file name without folder and extension.
STRING BaseName(const STRING& path)
{
    // The folder is cut off before the dot is looked for, so a dot in a folder name does no harm:
    // "C:\a.b\abc.agc" gives "abc".
    const size_t slash = path.find_last_of("/\\");
    STRING name = slash == STRING::npos ? path : STRING(path.substr(slash + 1));
    const size_t dot = name.rfind('.');
    return dot == STRING::npos ? name : STRING(name.substr(0, dot));
}

// Each glass of the catalog's index, aliases skipped, with its index name.
template <class Visit>
void ForEachGlass(TGlassCatalog& catalogs, const STRING& catalog, Visit visit)
{
    // A catalog that does not open yields no visits, so counts come out 0 and lists empty. The
    // glass passed to visit lives only for that call.
    catalogs.Open(catalog);
    if (!catalogs.IsOpen())
        return;
    TGlassNameCursor cursor = catalogs.GetNameCursor();
    for (STRING name = NextGlassName(cursor); !name.empty(); name = NextGlassName(cursor))
        if (std::unique_ptr<TGlassInfo> glass = catalogs.GetGlass(name.c_str()))
            visit(name, *glass);
}

}  // namespace

// The lines may come in any order. A single line gives a range of equal ends, an empty spectrum
// the default range.
SpectralRange RangeOf(const TOpticalSystem& system)
{
    const Mem<TSpectralInfo>& spectrum = system.Info.Spectrum;
    const int lines = spectrum.rows * spectrum.cols;
    if (lines <= 0)
        return {};
    SpectralRange range{spectrum.data[0].Lambda, spectrum.data[0].Lambda};
    for (int i = 1; i < lines; ++i) {
        range.shortest = std::min(range.shortest, spectrum.data[i].Lambda);
        range.longest = std::max(range.longest, spectrum.data[i].Lambda);
    }
    return range;
}

// The limits count as covered. For lines from 0.486 to 0.656, a glass from 0.4 to 0.7 fits and one
// from 0.5 to 0.7 does not.
bool Covers(double lambdaMin, double lambdaMax, SpectralRange range)
{
    return lambdaMin <= range.shortest && lambdaMax >= range.longest;
}

bool Covers(const TGlassInfo& glass, SpectralRange range)
{
    return Covers(glass.GetLambdaMin(), glass.GetLambdaMax(), range);
}

int CountTransparentGlasses(TGlassCatalog& catalogs, const STRING& catalog, SpectralRange range)
{
    int count = 0;
    ForEachGlass(catalogs, catalog, [&](const STRING&, const TGlassInfo& glass) { count += Covers(glass, range); });
    return count;
}

std::vector<STRING> ListCatalogs(TGlassCatalog& catalogs, const STRING& folder, SpectralRange range)
{
    Mem<STRING> files;
    // The question mark stands for one character, so any extension of three letters ending in gc
    // matches.
    const int count = ListFiles(folder, "*.?gc", files);
    std::vector<STRING> names;
    for (int i = 0; i < count; ++i) {
        const STRING name = BaseName(files.data[i]);
        // Each catalog found is opened and its glasses are checked; one without a fitting glass is
        // left out.
        if (CountTransparentGlasses(catalogs, name, range) > 0)
            names.push_back(Lower(name));
    }
    return names;
}

std::vector<STRING> ListMaterials(TGlassCatalog& catalogs, const STRING& catalog, SpectralRange range, bool all)
{
    std::vector<STRING> names;
    ForEachGlass(catalogs, catalog, [&](const STRING& name, const TGlassInfo& glass) {
        if (!all && !Covers(glass, range))
            return;
        // Catalog names are in the OEM code page and are converted for display. Sorting waits
        // until the end because conversion and lower case can change the order.
        STRING shown(name.size(), '\0');
        core::OemToCharA(name.c_str(), shown.data());
        names.push_back(Lower(shown));
    });
    std::sort(names.begin(), names.end());
    return names;
}

// Returns -1 for an empty list and otherwise a valid index: the glass itself, else its equivalent
// in this catalog, else 0, the first entry.
int ListedGlassOrEquivalent(TGlassCatalog& catalogs, const STRING& catalog, const std::vector<STRING>& list,
                            const STRING& glass)
{
    if (list.empty())
        return -1;
    auto at = std::find(list.begin(), list.end(), Lower(glass));
    if (at == list.end()) {
        STRING upper = glass;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const STRING equivalent = catalogs.GetEquivalentGlass(upper, catalog);
        if (!equivalent.empty())
            at = std::find(list.begin(), list.end(), Lower(equivalent));
    }
    return at == list.end() ? 0 : int(at - list.begin());
}

std::optional<GlassData> GlassDataAt(TGlassCatalog& catalogs, const STRING& catalog, const STRING& glass,
                                     double lambda, double temperature, double pressure)
{
    catalogs.Open(catalog);
    // The reverse of the conversion in ListMaterials, as the catalog is searched by the OEM name.
    STRING oem(glass.size(), '\0');
    core::CharToOemA(glass.c_str(), oem.data());
    const std::unique_ptr<TGlassInfo> info = catalogs.GetGlass(oem.c_str());
    if (!info)
        return std::nullopt;
    GlassData data;
    data.name = glass;
    data.lambdaMin = info->GetLambdaMin();
    data.lambdaMax = info->GetLambdaMax();
    // The model marks an index outside the formula's range by its sign.
    data.N = std::fabs(info->GetEnvironmentIndex(lambda, temperature, pressure));
    // Nu and P are filled in only for an index above 1; otherwise they keep their initial values.
    if (data.N > 1) {
        const double lines[3] = {lambda, 0.486, 0.656};
        info->GetAbbeNumber(3, lines, data.Nu, data.P);
    }
    data.density = info->GetDensity();
    return data;
}

// With three or more lines the second one is taken, with one or two the first.
int StartWavelengthIndex(int lines) { return lines > 2 ? 1 : 0; }

}  // namespace glasschoice
