/*
 * Checks how a glass reference splits into glass and catalog name, how Cyrillic names pass between
 * Windows-1251 and code page 866, and which glasses of a system fail to cover its spectrum. The
 * lookup test converts a name first and then finds it in a built catalog. The spectrum tests write
 * a small catalog into a temporary folder and reach it through the global GlassCatalogs, which the
 * fixture sets before a test and clears after it.
 */
#include <gtest/gtest.h>

#include "core/codepage.h"
#include "model/glasscatalog.h"
#include "model/glassfixture.h"
#include "model/glassref.h"
#include "model/system.h"

using namespace glasstest;

namespace {

TEST(GlassReference, SplitAtTheFirstUnderscore)
{
    // Text without an underscore is wholly a glass name; in a_b_c the second underscore stays in
    // the catalog name b_c.
    const struct {
        const char *reference, *glass, *catalog;
    } cases[] = {{"BK7_misc", "BK7", "misc"}, {"a_b_c", "a", "b_c"}, {"1.5", "1.5", ""},
                 {"", "", ""}, {"refl", "refl", ""}, {"_x", "", "x"}, {"y_", "y", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GlassNameOf(c.reference), c.glass) << c.reference;
        EXPECT_EQ(CatalogNameOf(c.reference), c.catalog) << c.reference;
    }
}

TEST(GlassCodePage, Cp1251ToCp866)
{
    const struct {
        unsigned char ansi, oem;
    } cases[] = {
        {'A', 'A'}, {'z', 'z'}, {0x7F, 0x7F}, {0xC0, 0x80}, {0xCA, 0x8A}, {0xDF, 0x9F}, {0xE0, 0xA0},
        {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF}, {0xA8, 0xF0}, {0xB8, 0xF1}, {0xAA, 0xF2}, {0xBA, 0xF3},
        {0xAF, 0xF4}, {0xBF, 0xF5}, {0xA1, 0xF6}, {0xA2, 0xF7}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB9, 0xFC},
        {0xA4, 0xFD}, {0xA0, 0xFF}, {0x80, '?'}, {0x98, '?'}, {0xAB, '?'},
    };
    for (const auto& c : cases) {
        const char in[2] = {static_cast<char>(c.ansi), 0};
        char out[2];
        core::CharToOemA(in, out);
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.oem) << std::hex << int(c.ansi);
        // A byte with no counterpart becomes a question mark, which cannot lead back to it, so the
        // round trip is skipped.
        if (c.oem != '?') {
            char back[2];
            core::OemToCharA(out, back);
            EXPECT_EQ(static_cast<unsigned char>(back[0]), c.ansi) << std::hex << int(c.ansi);
        }
    }
    char box[] = "\xB0\xDB\xF9";  // box drawing and a bullet have no Windows-1251 place
    core::OemToCharA(box, box);
    EXPECT_STREQ(box, "???");
    char text[] = "\xCA\xF0\xE0\xF1\xED\xFB\xE9 8";  // converted in place
    core::CharToOemA(text, text);
    EXPECT_STREQ(text, "\x8A\xE0\xA0\xE1\xAD\xEB\xA9 8");
}

TEST(GlassCodePage, CyrillicNamesFindTheirGlass)
{
    TGlassCatalog set(BuiltCatalogFolder(), "ussr");
    // The literal is split because a hex escape takes in the hex digits that follow, so the 8
    // would join it.
    char k8[] = "\xCA" "8";  // Windows-1251 Ka, 8
    EXPECT_FALSE(set.GetGlass(k8));  // looked up unconverted: 0xCA folds to no letter
    core::CharToOemA(k8, k8);
    const auto glass = set.GetGlass(k8);
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->GetIndex(0.5875618), set.GetGlass("K8")->GetIndex(0.5875618));
    EXPECT_TRUE(set.GetGlass("\x82\x8A" "10"));  // code page 866 Ve, Ka: BK10
}

class NonTransparentGlasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        TGlassRecord narrow = Bk7Record(), wide = Bk7Record(), red = Bk7Record();
        narrow.LambdaMin = 0.4;
        narrow.LambdaMax = 1.0;
        red.LambdaMin = 0.5;
        // With wavelengths 0.38 and 0.65, G (0.4 to 1.0) and K (from 0.5) miss the first one,
        // while H (0.3 to 2.5) covers both.
        WriteBytes(dir.File("t.dgc"), DgcBytes({{"G", narrow}, {"H", wide}, {"K", red}}));
        GlassCatalogs = &set;
        system.Info.Spectrum.Resize(2, 1);
        system.Info.Spectrum.data[0].Lambda = 0.38;
        system.Info.Spectrum.data[1].Lambda = 0.65;
    }
    // The set dies with the fixture, so the global must not keep its address.
    void TearDown() override { GlassCatalogs = nullptr; }
    void Glasses(std::initializer_list<const char*> references)
    {
        for (const char* r : references) {
            TSurface* s = system.AddSurface(new TSurface);
            s->General.Glass = r;
        }
    }
    // Declared before set, which takes its path; the folder is therefore removed after set is
    // destroyed.
    TempDir dir;
    TGlassCatalog set{dir.Str(), "misc"};
    TOpticalSystem system;
};

TEST_F(NonTransparentGlasses, ListsEachReferenceOnceAndSkipsMissingGlasses)
{
    // G_t is listed once though given twice, but g_t is listed too: the lookup ignores case, the
    // duplicate check does not.
    Glasses({"", "G_t", "1.5", "H_t", "G_t", "MISSING_t", "K_t", "G_nocatalog", "refl", "g_t"});
    EXPECT_EQ(FindNonTransparentGlasses(system), "G_t, K_t, g_t");
    EXPECT_EQ(system.FindNonTransparentGlasses(), "G_t, K_t, g_t");  // the member spelling
}

TEST_F(NonTransparentGlasses, AllTransparentOrNoCatalogSet)
{
    Glasses({"H_t", "G_t"});
    system.Info.Spectrum.data[0].Lambda = 0.45;
    EXPECT_EQ(FindNonTransparentGlasses(system), "");
    system.Info.Spectrum.data[0].Lambda = 0.38;
    EXPECT_EQ(FindNonTransparentGlasses(system), "G_t");
    GlassCatalogs = nullptr;
    EXPECT_EQ(FindNonTransparentGlasses(system), "");
}

}  // namespace
