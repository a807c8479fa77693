/*
 * Checks the lens catalog without its dialog: reading the lines, making list entries, finding
 * glasses and building a lens as an optical system. Each LensCatalog test gets a temporary folder
 * with two small glass catalogs, whose wavelength ranges show which catalog a glass was taken
 * from. Lenses come from small data files, pass through BuildLens, and are checked by their
 * surfaces, glass text and wavelength range. The last test does the same with the shipped catalog
 * and compares each focal length with that of a traced ray.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/lens_catalog.h"
#include "core/folders.h"
#include "model/glassfixture.h"
#include "model/osfile_fixture.h"
#include "model/rays.h"
#include "model/surface.h"
#include "model/system.h"

namespace {

std::string DataFile(const char* name) { return std::string(KALMO_SOURCE_DIR) + "/tests/dialogs/data/" + name; }

// "schott" knows N-BK7 (0.3-2.5), BK7 and SHARED (0.4-2.0); "ohara" knows
// SHARED (0.35-2.2) and S-BSL7 (0.5-1.8).
struct LensCatalog : testing::Test {
    glasstest::TempDir dir;
    void SetUp() override
    {
        // The glasses differ only in name and wavelength range. SHARED has 0.4-2.0 in one catalog
        // and 0.35-2.2 in the other, so the range alone tells them apart.
        const auto glass = [](const char* name, double lo, double hi) {
            TGlassRecord r = glasstest::Bk7Record();
            r.LambdaMin = lo;
            r.LambdaMax = hi;
            return glasstest::FixtureGlass{name, r};
        };
        // The file name without its extension becomes the ending of a glass reference, as in
        // "bk7_schott".
        glasstest::WriteBytes(dir.File("schott.dgc"), glasstest::DgcBytes({glass("N-BK7", 0.3, 2.5),
                                                                            glass("BK7", 0.3, 2.5),
                                                                            glass("SHARED", 0.4, 2.0)}));
        glasstest::WriteBytes(dir.File("ohara.dgc"),
                              glasstest::DgcBytes({glass("SHARED", 0.35, 2.2), glass("S-BSL7", 0.5, 1.8)}));
    }
    const oLensCatalogItem& Stock(const oLensCatalog& catalog, int stock)
    {
        for (const auto& item : catalog.Items)
            if (item->Stock == stock)
                return *item;
        // ADD_FAILURE does not end the test, and a reference has to be returned, so the first lens
        // stands in. This needs a catalog that is not empty.
        ADD_FAILURE() << "no lens " << stock;
        return *catalog.Items.front();
    }
};

TEST_F(LensCatalog, ReadsEveryLineWithItsFields)
{
    oLensCatalog catalog;
    ASSERT_EQ(catalog.Read(DataFile("edge.csv")), 1);
    // Eight lines and the last one without a line end; the rest of the long
    // line is skipped, not read as a lens of its own.
    ASSERT_EQ(catalog.Items.size(), 9u);
    const oLensCatalogItem& edge = *catalog.Items[0];
    EXPECT_EQ(edge.Surfaces, 2);
    EXPECT_STREQ(edge.Prefix, "NT");
    EXPECT_EQ(edge.Stock, 32880);
    EXPECT_DOUBLE_EQ(edge.Diameter, 25);
    EXPECT_DOUBLE_EQ(edge.Efl, 50);
    EXPECT_DOUBLE_EQ(edge.Extra[0], 48.3);
    EXPECT_DOUBLE_EQ(edge.Thickness[0], 5.2);
    // A singlet has one thickness and one glass; the places after them must read as zero and as
    // empty text.
    EXPECT_DOUBLE_EQ(edge.Thickness[1], 0);
    EXPECT_DOUBLE_EQ(edge.Radius[1], -51.5);
    EXPECT_DOUBLE_EQ(edge.Radius[2], 0);
    EXPECT_STREQ(edge.Glass[0], "N-BK7");
    EXPECT_STREQ(edge.Glass[1], "");
    EXPECT_EQ(catalog.Items[3]->Surfaces, 5);
    const oLensCatalogItem& shortLine = Stock(catalog, 1300);
    EXPECT_DOUBLE_EQ(shortLine.Efl, 40);
    EXPECT_DOUBLE_EQ(shortLine.Thickness[0], 0);
    EXPECT_STREQ(shortLine.Glass[0], "");
    EXPECT_EQ(std::string(Stock(catalog, 1500).Glass[0]).size(), 31u) << "texts are cut to 31";
    EXPECT_DOUBLE_EQ(catalog.Items.back()->Efl, 80) << "the last line has no line end";

    // The same object is read again: exactly 250 lenses means that the nine from before are gone.
    // The failed read below must likewise leave an empty list, not the old one.
    ASSERT_EQ(catalog.Read(DataFile("big.csv")), 1);
    EXPECT_EQ(catalog.Items.size(), 250u);
    EXPECT_EQ(catalog.Read(dir.File("missing.csv")), 0);
    EXPECT_TRUE(catalog.Items.empty());
}

TEST_F(LensCatalog, EntryTextsSortAsTheirNumbers)
{
    oLensCatalogItem lens = ParseLensLine("2,NT,32880,25,50");
    // The number is right-aligned in ten characters with three decimals, so that "    50.000"
    // sorts before "   100.000". Without the blanks, "100.000" would come first.
    EXPECT_EQ(lenscatalog::EntryText(lens, lenscatalog::ByEfl), "    50.000");
    EXPECT_EQ(lenscatalog::EntryText(lens, lenscatalog::ByDiameter), " 25.000");
    EXPECT_EQ(lenscatalog::EntryText(lens, lenscatalog::ByStock), "H32880");
    lens.Stock = 812;
    // The part after the H fills five characters, as 32880 does, so the shorter number sorts in
    // front.
    EXPECT_EQ(lenscatalog::EntryText(lens, lenscatalog::ByStock), "H0 812");
    lens.Stock = 48650;
    EXPECT_EQ(lenscatalog::EntryText(lens, lenscatalog::ByStock), "H48650");
}

TEST_F(LensCatalog, FindsGlassesInTheCatalogOrder)
{
    // A reference is the glass name in lower case, an underscore and the catalog. SHARED must come
    // from schott although ohara knows it too, and a glass named with its catalog is not sought in
    // another one: "n-bk7_ohara" finds nothing.
    const struct {
        const char* text;
        const char* reference;
        double lo, hi;
    } rows[] = {
        {"BK7", "bk7_schott", 0.3, 2.5},
        {"n-bk7", "n-bk7_schott", 0.3, 2.5},
        {"SHARED", "shared_schott", 0.4, 2.0},
        {"s-bsl7_ohara", "s-bsl7_ohara", 0.5, 1.8},
        {"S-BSL7", "s-bsl7_ohara", 0.5, 1.8},
        {"bk7_../../etc/passwd", "", 0, 0},
        {"unknown", "", 0, 0},
        {"n-bk7_ohara", "", 0, 0},
    };
    for (const auto& row : rows) {
        // Starting from -1 shows that a failed search really writes 0 to both limits and does not
        // just leave them alone.
        double lo = -1, hi = -1;
        EXPECT_EQ(lenscatalog::FindCatalogGlass(row.text, dir.Str(), lo, hi), row.reference) << row.text;
        EXPECT_DOUBLE_EQ(lo, row.lo) << row.text;
        EXPECT_DOUBLE_EQ(hi, row.hi) << row.text;
    }
}

TEST_F(LensCatalog, BuildsTheLensWithItsGlasses)
{
    oLensCatalog catalog;
    ASSERT_EQ(catalog.Read(DataFile("edge.csv")), 1);
    TOpticalSystem lens;
    lenscatalog::TBuiltLens built = lenscatalog::BuildLens(*catalog.Items[0], dir.Str(), lens);
    ASSERT_EQ(lens.SurfaceCount(), 2);
    const TSurface& front = *lens.Surfaces.data[0];
    const TSurface& back = *lens.Surfaces.data[1];
    EXPECT_DOUBLE_EQ(front.General.Vertex.x, 0);
    EXPECT_DOUBLE_EQ(back.General.Vertex.x, 5.2);
    EXPECT_DOUBLE_EQ(front.General.R, 51.5);
    EXPECT_DOUBLE_EQ(back.General.R, -51.5);
    EXPECT_EQ(front.General.Type, 1);
    // Half of the diameter 25.
    EXPECT_DOUBLE_EQ(front.General.HalfDextY, 12.5);
    EXPECT_DOUBLE_EQ(back.General.HalfDextX, 12.5);
    EXPECT_EQ(front.General.Glass, "n-bk7_schott");
    EXPECT_EQ(back.General.Glass, "1.");
    EXPECT_EQ(built.GlassText, "n-bk7_schott ");
    EXPECT_EQ(built.RangeText(), " 0.300 -  2.500");
    // The main wavelength is the middle of the glass range: (0.3 + 2.5) / 2 = 1.4.
    EXPECT_DOUBLE_EQ(lens.Info.LambdaW, 1.4);
    EXPECT_DOUBLE_EQ(lens.Info.Spectrum.data[0].Lambda, 1.4);

    // A doublet whose second glass no catalog knows: air there.
    built = lenscatalog::BuildLens(*catalog.Items[2], dir.Str(), lens);
    // The system still held the singlet; three surfaces, not five, show that BuildLens replaces
    // what was there.
    ASSERT_EQ(lens.SurfaceCount(), 3);
    EXPECT_EQ(lens.Surfaces.data[1]->General.Glass, "1.");
    EXPECT_DOUBLE_EQ(lens.Surfaces.data[2]->General.Vertex.x, 8.5);
    EXPECT_EQ(built.GlassText, "n-bk7_schott ");
    EXPECT_EQ(built.RangeText(), " 0.300 -  2.500");

    // " BK 7 " is looked up without its blanks; a path-like catalog is air.
    EXPECT_EQ(lenscatalog::BuildLens(Stock(catalog, 1200), dir.Str(), lens).GlassText, "bk7_schott ");
    built = lenscatalog::BuildLens(Stock(catalog, 1400), dir.Str(), lens);
    EXPECT_EQ(lens.Surfaces.data[0]->General.Glass, "1.");
    // No glass limits the range here, so it stays at its widest, 0 to 20, and the wavelength below
    // is the middle, 10.
    EXPECT_EQ(built.RangeText(), " 0.000 - 20.000");
    EXPECT_DOUBLE_EQ(lens.Info.LambdaW, 10);
    EXPECT_EQ(lens.Surfaces.data[1]->General.Type, 1);
    lenscatalog::BuildLens(Stock(catalog, 812), dir.Str(), lens);
    EXPECT_EQ(lens.Surfaces.data[1]->General.Type, 0) << "radius 0 is a plane";
}

// The shipped catalog: each lens, built from the program's glasses, has the
// focal length its line gives, and the EFL list follows the numbers.
TEST(LensCatalogFile, FocalLengthsAgreeWithTheTracer)
{
    const ostest::SharedCatalogs catalogs;
    oLensCatalog catalog;
    ASSERT_EQ(catalog.Read(ProgramDirectory + "/clens/edmund.csv"), 1);
    ASSERT_EQ(catalog.Items.size(), 60u);
    std::vector<std::pair<STRING, double>> entries;
    for (const auto& item : catalog.Items) {
        TOpticalSystem lens;
        const lenscatalog::TBuiltLens built = lenscatalog::BuildLens(*item, ProgramDirectory + "/cglass", lens);
        // Each glass found adds its name and one blank, so the blanks count the glasses: two for a
        // lens of three surfaces. A glass missing from the shipped catalogs would make the count
        // too small.
        EXPECT_EQ(std::count(built.GlassText.begin(), built.GlassText.end(), ' '), item->Surfaces - 1) << item->Stock;
        // A ray at height 0.01 parallel to the axis: EFL = -0.01 / slope,
        // traced up to an image plane behind the lens.
        const TSurface& last = *lens.Surfaces.data[lens.SurfaceCount() - 1];
        lens.AddSurface(new TSurface(last.General.Vertex.x + 10, 0, 0))->General.Type = 0;
        // BuildLens left the middle of the glass range here; the focal lengths are compared at
        // 0.5876, so this must be set before Prepare.
        lens.Info.Spectrum.data[0].Lambda = lens.Info.LambdaW = 0.5876;
        ASSERT_EQ(lens.Prepare(0.5876, 0, 0), 1) << item->Stock;
        lens.Surfaces.data[0]->General.IndexInFront = 1.0;  // air in front, as the dialog sets it
        TCurrentRay ray;
        ray.Set(DPOINT3{-1, 0.01, 0}, DPOINT3{0, 0.01, 0}, 1);
        lens.TraceRay(ray, 1, nullptr, 0);
        // The ratio to the listed EFL makes the tolerance 0.5 percent for short and long lenses
        // alike. For an EFL of 50 the ideal slope is -0.0002, and 0.01 / 0.0002 / 50 = 1.
        EXPECT_NEAR(-0.01 * ray.Direction.x / ray.Direction.y / item->Efl, 1, 0.005) << item->Stock;
        if (item->Surfaces == 2)
            entries.emplace_back(lenscatalog::EntryText(*item, lenscatalog::ByEfl), item->Efl);
    }
    // Pairs are ordered by their text first, so the loop below fails if the text order ever
    // departs from the order of the numbers.
    std::sort(entries.begin(), entries.end());
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].second, entries[i].second) << entries[i].first;
}

}  // namespace
