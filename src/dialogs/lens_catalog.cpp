/*
 * Reads stock lenses from comma-separated text and turns a chosen one into surfaces.
 * oLensCatalog::Read takes the file line by line through ReadLine and ParseLensLine and owns the
 * resulting items. BuildLens resolves the glass texts of an item with FindCatalogGlass, narrows
 * the wavelength range to what the found glasses share, and writes surfaces and wavelength into a
 * system owned by the caller.
 */
#include "dialogs/lens_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/glasscatalog.h"
#include "model/glassref.h"
#include "model/surface.h"
#include "model/system.h"

namespace {

// The zero fill and the limit of 31 characters together guarantee a terminator.
void CopyText(char (&to)[32], const std::string& from)
{
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from.data(), std::min(from.size(), sizeof to - 1));
}

// Reads a line of at most MaxLineLength characters, without its line end;
// false at the end of the file. The rest of a longer line is skipped.
bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        // Set for a bare line end too, so an empty line counts as a line and not as the end of the
        // file. After a final line end nothing is read and the result is false.
        any = true;
        if (c == '\n')
            break;
        // Surplus characters are still consumed, so the next call starts on the next line.
        if (line.size() < size_t(lenscatalog::MaxLineLength))
            line += char(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

}  // namespace

oLensCatalogItem ParseLensLine(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops after 17 fields, and anything behind the seventeenth is dropped. Quotes have no
    // meaning here: a comma inside them separates as well.
    while (fields.size() < 17) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Short lines are filled up with empty texts, which convert to 0. "2,AB,1234,25.4" gives 2
    // surfaces, prefix AB, stock 1234, diameter 25.4 and zeros for the rest.
    fields.resize(17);
    const auto real = [&](int i) { return std::strtod(fields[size_t(i)].c_str(), nullptr); };
    const auto integer = [&](int i) { return int(std::strtol(fields[size_t(i)].c_str(), nullptr, 10)); };
    oLensCatalogItem item;
    item.Surfaces = integer(0);
    CopyText(item.Prefix, fields[1]);
    item.Stock = integer(2);
    item.Diameter = real(3);
    item.Efl = real(4);
    item.Extra[0] = real(5);
    item.Extra[1] = real(6);
    for (int i = 0; i < 3; ++i)
        item.Thickness[i] = real(7 + i);
    for (int i = 0; i < 4; ++i)
        item.Radius[i] = real(10 + i);
    for (int i = 0; i < 3; ++i)
        CopyText(item.Glass[i], fields[size_t(14 + i)]);
    return item;
}

int oLensCatalog::Read(const std::string& fileName)
{
    Items.clear();
    // Binary mode leaves carriage returns in the data; ReadLine removes them.
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return 0;
    std::string line;
    while (ReadLine(file, line))
        Items.push_back(std::make_unique<oLensCatalogItem>(ParseLensLine(line)));
    std::fclose(file);
    return 1;
}

namespace lenscatalog {

STRING EntryText(const oLensCatalogItem& lens, int sort)
{
    char text[64];
    if (sort == ByEfl)
        std::snprintf(text, sizeof text, "% 10.3f", lens.Efl);
    else if (sort == ByDiameter)
        std::snprintf(text, sizeof text, "%7.3f", lens.Diameter);
    else
        std::snprintf(text, sizeof text, lens.Stock < 10000 ? "H0%4d" : "H%5d", lens.Stock);
    return text;
}

STRING FindCatalogGlass(const STRING& glassText, const STRING& glassFolder, double& lo, double& hi)
{
    lo = hi = 0;
    STRING text = glassText;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const STRING part = CatalogNameOf(text);
    TGlassCatalog catalogs(glassFolder);
    // Writes lo and hi only on a find, so failed attempts leave them at 0.
    const auto lookUp = [&](const STRING& catalog, const STRING& glass) {
        catalogs.Open(catalog);
        const auto info = catalogs.GetGlass(glass.c_str());
        if (info) {
            lo = info->GetLambdaMin();
            hi = info->GetLambdaMax();
        }
        return info != nullptr;
    };
    if (!part.empty())
        return lookUp(part, GlassNameOf(text)) ? text : STRING();
    // The order decides when several catalogs know the glass. "BK7" becomes "bk7_schott" if the
    // first one has it, and the rest are not asked.
    for (const char* catalog : {"schott", "ohara", "hoya", "misc", "chance", "cornfr", "corning", "ussr"})
        if (lookUp(catalog, text))
            return text + "_" + catalog;
    return {};
}

STRING TBuiltLens::RangeText() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%6.3f - %6.3f", Lo, Hi);
    return text;
}

TBuiltLens BuildLens(const oLensCatalogItem& item, const STRING& glassFolder, TOpticalSystem& lens)
{
    lens.DeleteSurfaces();
    TBuiltLens built;
    double x = 0;
    // Radius holds four values and Glass three. The clamp keeps both indexes inside, because the
    // last surface takes no glass from the item.
    const int count = std::clamp(item.Surfaces, 0, 4);
    for (int s = 0; s < count; ++s) {
        STRING text = s < count - 1 ? STRING(item.Glass[s]) : STRING("1");
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; }),
                   text.end());
        double lo = 0, hi = 0;
        STRING reference = s < count - 1 ? FindCatalogGlass(text, glassFolder, lo, hi) : STRING();
        // A glass not found becomes air and leaves the common range as it was.
        if (reference.empty()) {
            reference = "1.";
        } else {
            built.GlassText += reference + " ";
            // Intersects the ranges: 0.35 to 2.5 and 0.4 to 2.3 leave 0.4 to 2.3, with the middle
            // at 1.35.
            built.Lo = std::max(built.Lo, lo);
            built.Hi = std::min(built.Hi, hi);
        }
        auto* surface = new TSurface(x, 0, 0);
        const double radius = item.Radius[s];
        surface->SetRadius(radius);
        surface->General.Type = radius == 0 ? 0 : 1;
        surface->General.Glass = reference;
        surface->General.HalfDextX = surface->General.HalfDextY = item.Diameter / 2;
        lens.AddSurface(surface);
        // x is moved on after the surface is placed: thicknesses 5 and 2 put the vertices at 0, 5
        // and 7. There is no fourth thickness.
        if (s < 3)
            x += item.Thickness[s];
    }
    const double middle = (built.Lo + built.Hi) / 2;
    // The spectrum of lens must already hold at least one line. Without any glass found the middle
    // is 10.
    lens.Info.Spectrum.data[0].Lambda = middle;
    lens.Info.LambdaW = middle;
    return built;
}

}  // namespace lenscatalog
