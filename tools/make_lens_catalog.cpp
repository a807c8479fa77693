// Writes the program's stock-lens catalog (clens/edmund.csv) from the table
// of invented lenses below: one line a lens in the catalog's 17 fields, its
// focal length and back focal distance traced paraxially at 0.5876 um.
//   make_lens_catalog <output>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Glass {
    const char* name;  // as the catalog line names it
    double nd;         // index at 0.5876 um
};

const Glass BK7{"N-BK7", 1.5168}, SF11{"N-SF11", 1.78472}, SF5{"N-SF5", 1.67271}, F2{"N-F2", 1.62005},
    BAF10{"N-BAF10", 1.67003}, SK16{"N-SK16", 1.62041}, LAK22{"N-LAK22", 1.65113}, BSL7{"S-BSL7_ohara", 1.51633};

struct Lens {
    int stock;
    double diameter;
    std::vector<double> radii, thicknesses;
    std::vector<Glass> glasses;
};

// Effective focal length and back focal distance of a ray entering at
// height 1 parallel to the axis, surfaces in contact by the thicknesses.
void Paraxial(const Lens& lens, double& efl, double& bfd)
{
    double y = 1, nu = 0, n = 1;
    for (size_t s = 0; s < lens.radii.size(); ++s) {
        const double next = s < lens.glasses.size() ? lens.glasses[s].nd : 1.0;
        if (lens.radii[s] != 0)
            nu -= y * (next - n) / lens.radii[s];
        n = next;
        if (s < lens.thicknesses.size())
            y += lens.thicknesses[s] * nu / n;
    }
    efl = -1 / nu;
    bfd = -y / nu;
}

std::vector<Lens> Table()
{
    std::vector<Lens> lenses;
    const Glass singletGlasses[] = {BK7, SF11, SF5, F2, BAF10, SK16, LAK22, BSL7};
    // Singlets: equi-convex and plano-convex lenses of growing size.
    for (int i = 0; i < 40; ++i) {
        const Glass& g = singletGlasses[i % 8];
        const double d = 6 + (i * 44) / 39.0;
        const double r = std::round((1.2 + 0.35 * (i % 5)) * d * (g.nd - 1) * 2 * 10) / 10;
        const double t = std::round((2 + 0.12 * d) * 10) / 10;
        if (i % 2 == 0)
            lenses.push_back({812 + i * 1117, std::round(d), {r, -r}, {t}, {g}});
        else
            lenses.push_back({812 + i * 1117, std::round(d), {r, 0}, {t}, {g}});
    }
    // Achromat-like doublets: a positive crown and a negative flint.
    const Glass crowns[] = {BK7, SK16, BAF10, LAK22, BSL7};
    const Glass flints[] = {SF5, F2, SF11};
    for (int i = 0; i < 15; ++i) {
        const double d = 10 + i * 40 / 14.0;
        const double r1 = std::round(d * (1.4 + 0.1 * (i % 4)) * 10) / 10;
        lenses.push_back({1500 + i * 3163, std::round(d), {r1, -0.8 * r1, -3.5 * r1},
                          {std::round(d * 1.8) / 10, std::round(d * 0.8) / 10}, {crowns[i % 5], flints[i % 3]}});
    }
    // Cemented triplets.
    for (int i = 0; i < 5; ++i) {
        const double d = 12 + i * 9.5;
        const double r = std::round(d * 2.2 * 10) / 10;
        lenses.push_back({40002 + i * 2162, std::round(d), {2 * r, -r, r, -2 * r},
                          {std::round(d * 1.5) / 10, std::round(d * 0.6) / 10, std::round(d * 1.5) / 10},
                          {BK7, SF5, BK7}});
    }
    return lenses;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lens_catalog <output>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    for (const Lens& lens : Table()) {
        double efl = 0, bfd = 0;
        Paraxial(lens, efl, bfd);
        std::fprintf(out, "%zu,KL,%d,%g,%.2f,%.2f,0", lens.radii.size(), lens.stock, lens.diameter, efl, bfd);
        for (size_t i = 0; i < 3; ++i)
            i < lens.thicknesses.size() ? std::fprintf(out, ",%g", lens.thicknesses[i]) : std::fprintf(out, ",");
        for (size_t i = 0; i < 4; ++i)
            i < lens.radii.size() ? std::fprintf(out, ",%g", lens.radii[i]) : std::fprintf(out, ",");
        for (size_t i = 0; i < 3; ++i)
            std::fprintf(out, ",%s", i < lens.glasses.size() ? lens.glasses[i].name : "");
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
