/*
 * Splits glass references at their first underscore and lists the glasses whose wavelength range
 * leaves out part of a system's spectrum, found by comparing each range with the shortest and
 * longest line.
 */
#include "model/glassref.h"

#include <algorithm>
#include <vector>

#include "model/glasscatalog.h"
#include "model/glasslookup.h"
#include "model/system.h"

STRING GlassNameOf(const STRING& reference)
{
    return STRING(reference.substr(0, reference.find('_')));
}

STRING CatalogNameOf(const STRING& reference)
{
    const size_t underscore = reference.find('_');
    return underscore == STRING::npos ? STRING() : STRING(reference.substr(underscore + 1));
}

STRING FindNonTransparentGlasses(const TOpticalSystem& system)
{
    const Mem<TSpectralInfo>& spectrum = system.Info.Spectrum;
    const int lines = spectrum.rows * spectrum.cols;
    STRING list;
    if (!GlassCatalogs || lines <= 0)
        return list;
    double lmin = spectrum.data[0].Lambda, lmax = lmin;
    for (int i = 1; i < lines; ++i) {
        lmin = std::min(lmin, spectrum.data[i].Lambda);
        lmax = std::max(lmax, spectrum.data[i].Lambda);
    }
    std::vector<STRING> listed;
    for (int s = 0; s < system.SurfaceCount(); ++s) {
        const TSurface* surface = system.Surfaces.data[s];
        if (!surface)
            continue;
        const STRING& reference = surface->General.Glass;
        const auto glass = FindCatalogGlass(reference);
        // The limits are inclusive: a range of 0.4 to 0.7 covers a line at 0.7 but not one at
        // 0.75.
        if (!glass || (glass->GetLambdaMin() <= lmin && glass->GetLambdaMax() >= lmax))
            continue;
        // Whole references are compared, since a search in the joined text could take a short one
        // for part of a longer one.
        if (std::find(listed.begin(), listed.end(), reference) != listed.end())
            continue;
        if (!listed.empty())
            list += ", ";
        list += reference;
        listed.push_back(reference);
    }
    return list;
}

STRING TOpticalSystem::FindNonTransparentGlasses() const
{
    // The leading :: is needed, as the member's own name hides the free function.
    return ::FindNonTransparentGlasses(*this);
}
