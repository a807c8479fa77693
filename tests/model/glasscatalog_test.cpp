/*
 * Checks how a catalog set finds, opens, caches and searches glass catalogs. The first tests
 * compare the built catalogs with the tables they were made from. The later ones fill a temporary
 * folder with small catalogs and then add or delete files between calls to Open, which shows
 * whether the set went to the disk or to its cache. Open reports nothing by itself: the tests read
 * the outcome from IsOpen and ErrorText. At most one catalog is current at a time, and the glass
 * lookups and the name cursor refer to it.
 */
#include <gtest/gtest.h>

#include "model/glasscatalog.h"
#include "model/glassfixture.h"

using namespace glasstest;

namespace {

const double LineD = 0.5875618, LineF = 0.4861327, LineC = 0.6562725;

// Every glass of the built catalogs, listed and looked up, against the
// check columns of its table.
TEST(GlassCatalogData, EveryBuiltGlassMatchesItsTable)
{
    // The sizes are fixed here and add up to 821 glasses. A table that gains or loses a row needs
    // its number changed, and perhaps the two totals at the end as well.
    const struct {
        const char* name;
        size_t glasses;
    } catalogs[] = {{"schott", 161}, {"ohara", 410}, {"hoya", 190}, {"misc", 9}, {"ussr", 50}, {"corning", 1}};
    TGlassCatalog set(BuiltCatalogFolder());
    int checked = 0, published = 0;
    for (const auto& c : catalogs) {
        const std::vector<TableRow> rows = ReadTable(c.name);
        ASSERT_EQ(rows.size(), c.glasses) << c.name;
        set.Open(c.name);
        ASSERT_TRUE(set.IsOpen()) << set.ErrorText;
        EXPECT_EQ(set.GetGlassCount(), static_cast<int>(c.glasses));
        // The cursor must give the names in the order of the table, because rows and names are
        // walked in step.
        TGlassNameCursor cursor = set.GetNameCursor();
        for (const TableRow& row : rows) {
            const STRING name = NextGlassName(cursor);
            ASSERT_EQ(name, row.Name) << c.name;
            const auto glass = set.GetGlass(name.c_str());
            ASSERT_TRUE(glass) << name;
            // A zero in a check column means that the table has no value there. The table's own
            // index is held to 1e-9, the published one to 1e-5.
            if (row.Nd != 0) {
                EXPECT_NEAR(glass->GetIndex(LineD), row.Nd, 1e-9) << name;
                ++checked;
            }
            if (row.NdPublished != 0) {
                EXPECT_NEAR(glass->GetIndex(LineD), row.NdPublished, 1e-5) << name;
                ++published;
            }
            if (row.VdPublished != 0) {
                const double lines[3] = {LineD, LineF, LineC};
                double nu, partial;
                glass->GetAbbeNumber(3, lines, nu, partial);
                EXPECT_NEAR(nu, row.VdPublished, 0.01) << name;
            }
        }
        // Asking again after the end must go on giving an empty name.
        EXPECT_EQ(NextGlassName(cursor), "");
        EXPECT_EQ(NextGlassName(cursor), "");
    }
    // Of the 821 glasses 818 carry an index and 759 a published one. Counting the comparisons
    // keeps the test from passing when a column is read as empty.
    EXPECT_EQ(checked, 818);
    EXPECT_EQ(published, 759);
}

TEST(GlassCatalogData, NamedGlasses)
{
    TGlassCatalog set(BuiltCatalogFolder(), "schott");
    EXPECT_NEAR(set.GetGlass("n-bk7")->GetIndex(LineD), 1.516800, 1e-6);
    // Names sharing their first 8 characters each find themselves.
    TGlassNameCursor cursor = set.GetNameCursor();
    // Compares the full stored name and returns its place in the index. FindIndex reaches the same
    // place through the hash, which separates names that agree in the first 8 characters.
    auto position = [&](const char* name) {
        for (int i = 0; i < cursor.Count; ++i)
            if (STRING(cursor.Entries[i].Name) == name)
                return i;
        return -1;
    };
    TBaseDataFile schott((BuiltCatalogFolder() + "/schott.dgc").c_str());
    EXPECT_EQ(schott.FindIndex("N-SF57HT"), position("N-SF57HT"));
    EXPECT_EQ(schott.FindIndex("N-SF57HTULTRA"), position("N-SF57HTULTRA"));

    set.Open("hoya");
    const auto bac4 = set.GetGlass("BAC4");
    ASSERT_TRUE(bac4);
    EXPECT_NEAR(bac4->GetIndex(LineD), 1.56883, 2e-5);
    const double lines[3] = {LineD, LineF, LineC};
    double nu, partial;
    bac4->GetAbbeNumber(3, lines, nu, partial);
    EXPECT_NEAR(nu, 56.04, 0.01);

    set.Open("misc");
    const auto sio2 = set.GetGlass("SIO2");
    ASSERT_TRUE(sio2);
    double out[1];
    EXPECT_EQ(sio2->GetEnvironmentIndices(1, &LineD, 40, 500, out), GlassNoThermalData);
    EXPECT_NEAR(out[0], -1.458464, 1e-6);
    // Without thermal data the single-value call gives the same positive index at each temperature
    // and pressure, while the batch call above marks the lack with a minus sign and its code.
    for (double t : {0.0, 20.0, 40.0})
        for (double p : {0.0, 760.0})
            EXPECT_NEAR(sio2->GetEnvironmentIndex(LineD, t, p), 1.458464, 1e-6);
}

// A folder of catalogs made by the test.
class GlassCatalogSet : public ::testing::Test {
protected:
    // The folder is one level below the temporary root, which leaves room for files that lie
    // outside the catalog folder but still belong to the test.
    void SetUp() override { fs::create_directory(folder); }
    void Copy(const char* from, const std::string& to)
    {
        fs::copy_file(BuiltCatalogFolder() + "/" + from, folder / to, fs::copy_options::overwrite_existing);
    }
    // A one-glass catalog whose glass "G" has the given lower range end.
    void Small(const std::string& file, double lambdaMin)
    {
        // The lower range end serves as a label: reading it back from glass G tells which file the
        // glass came from.
        TGlassRecord r = Bk7Record();
        r.LambdaMin = lambdaMin;
        WriteBytes((folder / file).string(), DgcBytes({{"G", r}}));
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // The root must be declared before the folder, whose initial value is built from it.
    TempDir root;
    fs::path folder = root.Path / "cglass";
};

TEST_F(GlassCatalogSet, PrivateInAnyCaseReadsTheTextCatalog)
{
    Copy("private.tgc", "private.tgc");
    // Both spellings must lead to the text catalog in private.tgc rather than to a .dgc file.
    for (const char* name : {"PRIVATE", "Private"}) {
        TGlassCatalog set(folder.string(), name);
        ASSERT_TRUE(set.IsOpen()) << set.ErrorText;
        EXPECT_EQ(set.GetCurrentKind(), CatalogText);
        EXPECT_EQ(set.GetGlassCount(), 5);
        EXPECT_TRUE(set.HasGlass("pbk7"));
        EXPECT_TRUE(set.GetGlass("PTWO"));
    }
}

TEST_F(GlassCatalogSet, FilesAreFoundWithoutRegardToCase)
{
    Copy("schott.dgc", "SCHOTT.DGC");
    TGlassCatalog set(folder.string(), "Schott");
    EXPECT_TRUE(set.IsOpen());
    // The path is made from the name as it was asked for, with a small extension, and not from the
    // spelling on disk.
    EXPECT_EQ(set.GetCurrentPath(), folder.string() + "/Schott.dgc");
}

TEST_F(GlassCatalogSet, CatalogsComeBackFromTheCache)
{
    Small("a.dgc", 0.3);
    Small("b.dgc", 0.4);
    TGlassCatalog set(folder.string(), "a");
    // With the file gone, each later opening of this catalog has to succeed without the disk.
    fs::remove(Path("a.dgc"));
    set.Open("a");  // the same catalog again: nothing is read
    // The name in another case must count as the same catalog. Taken for a new one it would be
    // looked for on disk, where it no longer exists, and it would also raise the cache count at
    // the end to 3.
    set.Open("A");
    EXPECT_TRUE(set.IsOpen());
    set.Open("b");
    EXPECT_EQ(set.GetGlass("G")->GetLambdaMin(), 0.4);
    set.Open("a");
    ASSERT_TRUE(set.IsOpen());
    EXPECT_EQ(set.GetGlass("G")->GetLambdaMin(), 0.3);
    EXPECT_EQ(set.GetCacheCount(), 2);
}

TEST_F(GlassCatalogSet, AFailedCatalogStaysCurrentWithoutRetry)
{
    Copy("schott.dgc", "schott.dgc");
    TGlassCatalog set(folder.string(), "chance");
    // The message contains the full path that was tried, folder included.
    const STRING message = "GCatalog: Catalog '" + folder.string() + "/chance.dgc' bad or not found...";
    EXPECT_FALSE(set.IsOpen());
    EXPECT_FALSE(set.GetGlass("N-BK7"));
    EXPECT_FALSE(set.HasGlass("N-BK7"));
    EXPECT_EQ(set.GetGlassCount(), 0);
    EXPECT_EQ(set.ErrorText, message);
    // A good file now exists under the failed name, yet opening the current catalog again does
    // nothing. Another catalog has to become current before the name is tried anew.
    Copy("schott.dgc", "chance.dgc");
    set.Open("chance");
    EXPECT_FALSE(set.IsOpen());
    set.Open("schott");
    EXPECT_TRUE(set.IsOpen());
    // ErrorText therefore does not tell whether the current catalog is usable; IsOpen does.
    EXPECT_EQ(set.ErrorText, message);  // kept after a successful open
    // The failed catalog takes no place in the cache, which is why the later opening reads the
    // file.
    EXPECT_EQ(set.GetCacheCount(), 1);
    set.Open("chance");  // no longer current: read now
    EXPECT_TRUE(set.IsOpen());
}

TEST_F(GlassCatalogSet, NamesThatLeaveTheFolderAreNotOpened)
{
    Small("evil.dgc", 0.3);
    // A real catalog sits one level above the folder, so joining "../evil" to the folder path
    // would find it. The refusal must come from the name and not from a missing file.
    fs::copy_file(Path("evil.dgc"), root.Path / "evil.dgc");
    TGlassCatalog set(folder.string());
    for (const char* name : {"../evil", "..", ".", "", "x/../evil", "..\\evil", "c:evil", "/tmp/evil"}) {
        set.Open(name);
        EXPECT_FALSE(set.IsOpen()) << name;
        EXPECT_FALSE(set.GetGlass("G")) << name;
        EXPECT_EQ(set.ErrorText, "GCatalog: Catalog '" + folder.string() + "/" + name + ".dgc' bad or not found...");
    }
    // The plain name opens, which shows that the catalog itself is good.
    set.Open("evil");
    EXPECT_TRUE(set.IsOpen());
}

TEST_F(GlassCatalogSet, TextCatalogErrorsReachTheCaller)
{
    // The value after P on the second line is not a number. The set passes on the reader's message
    // with file, line and word instead of its general one.
    WriteBytes(Path("private.tgc"), "\"A\"\nP x\nend\n");
    TGlassCatalog set(folder.string(), "private");
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(set.ErrorText, Path("private.tgc") + " line:2 'x' - Wrong value...");
}

TEST_F(GlassCatalogSet, EquivalentGlassesAndTheListing)
{
    // The last number of each entry is its link. TWO holds 3 and so leads to entry 3, THREE; TWOB
    // holds -2 and leads to TWO; -1 means no equivalent. The 99 points past the six entries and
    // must give an empty name.
    std::vector<FixtureGlass> glasses = {
        {"ONE", Bk7Record(), -1}, {"TWO", Bk7Record(), 3}, {"TWOB", Bk7Record(), -2},
        {"THREE", Bk7Record(), -1}, {"FOUR", Bk7Record(), 99}, {"FIVE", Bk7Record(), -2},
    };
    glasses[0].Record.FormulaKind = 3;
    WriteBytes(Path("eq.dgc"), DgcBytes(glasses));
    Copy("schott.dgc", "schott.dgc");
    TGlassCatalog set(folder.string(), "schott");
    EXPECT_EQ(set.GetEquivalentGlass("two", "eq"), "THREE");
    EXPECT_EQ(set.GetEquivalentGlass("TWOB", ""), "TWO");
    EXPECT_EQ(set.GetEquivalentGlass("ONE", ""), "");
    EXPECT_EQ(set.GetEquivalentGlass("FOUR", ""), "");  // link beyond the index
    EXPECT_EQ(set.GetEquivalentGlass("NONE", ""), "");
    EXPECT_EQ(set.GetEquivalentGlass("N-BK7", "schott"), "");
    EXPECT_EQ(set.GetEquivalentGlass("TWO", "nothere"), "");

    set.Open("eq");
    // A record of an unknown formula counts as missing.
    EXPECT_TRUE(set.HasGlass("ONE"));
    EXPECT_FALSE(set.GetGlass("ONE"));
    TGlassNameCursor cursor = set.GetNameCursor();
    std::vector<STRING> names;
    for (STRING n = NextGlassName(cursor); !n.empty(); n = NextGlassName(cursor))
        names.push_back(n);
    // The listing keeps the order of the file and leaves out TWOB and FIVE, the two entries with
    // link -2. ONE stays listed although its formula is unknown.
    EXPECT_EQ(names, (std::vector<STRING>{"ONE", "TWO", "THREE", "FOUR"}));
}

TEST_F(GlassCatalogSet, GlassesThatCannotGiveAnIndexAreMissing)
{
    TGlassRecord kind0;
    // FormulaKind is not set here: a new record starts as kind 0.
    kind0.LambdaMin = 0.4;
    kind0.LambdaMax = 1.0;
    const double a[10] = {1.5, 0.01, 0.02, 0.003, 0.004, 0.0005, 0.0006, 0.00007, 0.00008, 0.000009};
    std::memcpy(kind0.A, a, sizeof a);
    TGlassRecord kind3 = kind0;
    kind3.FormulaKind = 3;
    WriteBytes(Path("k.dgc"), DgcBytes({{"ZERO", kind0}, {"THREE", kind3}}));
    // NOIDX has a P line but no indices, while ONE has a single point.
    WriteBytes(Path("private.tgc"), "\"NOIDX\"\nP 2.5\nend\n\"ONE\"\nindices\nwl 0.5\n1.6\nend\n");
    TGlassCatalog set(folder.string(), "k");
    ASSERT_TRUE(set.GetGlass("zero"));
    EXPECT_NEAR(set.GetGlass("zero")->GetIndex(0.6), 1.487610015, 1e-9);
    EXPECT_TRUE(set.HasGlass("THREE"));
    EXPECT_FALSE(set.GetGlass("THREE"));
    set.Open("private");
    ASSERT_TRUE(set.IsOpen()) << set.ErrorText;
    // HasGlass asks for the name alone; GetGlass also requires that the glass can yield an index.
    // A caller that needs the glass must test the pointer and not rely on HasGlass.
    EXPECT_TRUE(set.HasGlass("NOIDX"));
    EXPECT_FALSE(set.GetGlass("NOIDX"));
    EXPECT_EQ(set.GetGlass("ONE")->GetIndex(0.7), 1.6);
}

TEST_F(GlassCatalogSet, TheTwentyFirstCatalogEvictsTheLeastRecentlyUsed)
{
    // The 21 catalogs differ in their lower range end: c0 has 0.30, c7 has 0.37 and c20 has 0.50.
    for (int i = 0; i <= 20; ++i)
        Small("c" + std::to_string(i) + ".dgc", 0.3 + i / 100.0);
    TGlassCatalog set(folder.string(), "c0");
    TGlassNameCursor cursor = set.GetNameCursor();
    // Together with c0 this makes 20 catalogs, which fills the cache. Reopening c0 renews its
    // place, so c20 pushes out c1.
    for (int i = 1; i < 20; ++i)
        set.Open("c" + std::to_string(i));
    set.Open("c0");  // c1 is now the least recently used
    set.Open("c20");
    EXPECT_EQ(set.GetCacheCount(), 20);
    // Both files are deleted, but c0 is still cached and opens, while c1 would have to be read
    // again and fails. Eviction by order of first opening would have dropped c0 instead.
    fs::remove(Path("c0.dgc"));
    fs::remove(Path("c1.dgc"));
    for (int i = 0; i <= 20; ++i) {
        set.Open("c" + std::to_string(i));
        ASSERT_EQ(set.IsOpen(), i != 1) << i;
        if (i != 1) {
            EXPECT_NEAR(set.GetGlass("G")->GetLambdaMin(), 0.3 + i / 100.0, 1e-12) << i;
        }
    }
    // The cursor holds its own copy of the index.
    EXPECT_EQ(NextGlassName(cursor), "G");
}

TEST(GlassCatalogShared, NoSetMeansNoCatalog)
{
    // The shared pointer must be null while nobody has set it, so no test may leave it set behind.
    // A set made without a folder answers the same calls with empty results.
    EXPECT_EQ(GlassCatalogs, nullptr);
    TGlassCatalog empty;
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_FALSE(empty.GetGlass("N-BK7"));
    TGlassNameCursor cursor = empty.GetNameCursor();
    EXPECT_EQ(NextGlassName(cursor), "");
}

}  // namespace
