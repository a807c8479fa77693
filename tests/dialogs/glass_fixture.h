#pragma once
// Glass catalogs of the glass-folder tests, written from published Sellmeier
// coefficients: "schott" (N-BK7, N-SF11, a glass transparent only from
// 0.6 um with N-BK7 as its recorded equivalent, an alias of N-SF11),
// "ohara" (S-BSL7) and "misc-infrared", whose glass transmits only above
// 2 um.

#include <cstring>
#include <filesystem>
#include <string>

#include "model/glassfixture.h"

namespace glassfix {

using glasstest::FixtureGlass;

inline TGlassRecord Sellmeier(const double (&a)[6], double lmin, double lmax, float density)
{
    TGlassRecord r = glasstest::Bk7Record();
    std::memcpy(r.A, a, sizeof a);
    r.LambdaMin = lmin;
    r.LambdaMax = lmax;
    r.Density = density;
    return r;
}

inline void WriteCatalogs(const std::string& folder)
{
    const double bk7[6] = {1.03961212, 0.00600069867, 0.231792344, 0.0200179144, 1.01046945, 103.560653};
    const double sf11[6] = {1.73759695, 0.013188707, 0.313747346, 0.0623068142, 1.89878101, 155.23629};
    const double bsl7[6] = {1.15150190, 0.00705963, 0.118583612, 0.0233839, 1.26301359, 97.4837};
    FixtureGlass red{"N-RED", Sellmeier(bk7, 0.6, 2.0, 2.6f)};
    red.Link = 0;  // its equivalent: N-BK7
    FixtureGlass alias{"SF11", Sellmeier(sf11, 0.37, 2.5, 4.74f)};
    alias.Link = -2;
    glasstest::WriteBytes(folder + "/schott.dgc",
                          glasstest::DgcBytes({{"N-BK7", Sellmeier(bk7, 0.3, 2.5, 2.51f)},
                                               {"N-SF11", Sellmeier(sf11, 0.37, 2.5, 4.74f)},
                                               alias,
                                               red}));
    glasstest::WriteBytes(folder + "/ohara.dgc", glasstest::DgcBytes({{"S-BSL7", Sellmeier(bsl7, 0.31, 2.3, 2.52f)}}));
    glasstest::WriteBytes(folder + "/misc-infrared.dgc",
                          glasstest::DgcBytes({{"IRG-2", Sellmeier(bk7, 2.0, 14.0, 5.3f)}}));
}

// These catalogs in place of the program folder's.
inline void ReplaceCatalogs(const std::filesystem::path& program)
{
    std::filesystem::remove(program / "cglass");
    std::filesystem::create_directory(program / "cglass");
    WriteCatalogs((program / "cglass").string());
}

}  // namespace glassfix
