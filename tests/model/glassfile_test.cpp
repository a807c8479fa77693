/*
 * Checks the binary catalog reader from the bytes up: how names are folded and hashed, where each
 * field lies, and how a lookup walks from a bucket through its chain to an index entry and on to
 * the record. Well-formed files come from the built catalogs or from a fixture writer, and one is
 * put together byte by byte. The malformed ones start from good bytes with single words
 * overwritten or the end cut off. A file whose frame is wrong does not open at all, whereas a
 * wrong chain or record offset costs just the glasses that depend on it.
 */
#include <gtest/gtest.h>

#include "model/glassfile.h"
#include "model/glassfixture.h"

using namespace glasstest;

namespace {

TEST(GlassNameFolding, LookAlikesSmallLettersAndOtherBytes)
{
    // Folding takes small letters to capitals and capitals to their Latin look-alikes. Byte 0xA0
    // drops by 0x20 to 0x80 and ends as A; byte 0xE3 drops by 0x50 to 0x93 and ends as Y. Each
    // byte folds to one byte, so a name keeps its length.
    const struct {
        unsigned char in, out;
    } cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'K', 'K'}, {'7', '7'}, {'-', '-'},
        {0x80, 'A'}, {0x82, 'B'}, {0x8A, 'K'}, {0x93, 'Y'}, {0xA0, 'A'}, {0xE1, 'C'}, {0xE3, 'Y'}, {0xE5, 'X'},
        {0x81, 0x81},  // a Cyrillic capital without a Latin look-alike stays
        {0xA1, 0x81},  // its small letter becomes it
        {0xE4, 0x94},  // small letters 0xE0-0xEF drop by 0x50
        {0xB0, 0xB0}, {0xF0, 0xF0}, {0xFF, 0xFF}, {0x00, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldGlassChar(c.in), c.out) << std::hex << int(c.in);
    STRING name("n-bk7\x8A");
    FoldGlassName(name);
    EXPECT_EQ(name, "N-BK7K");
}

TEST(GlassNameHash, ThreeHPlusCOverEveryByte)
{
    // h = ((0*3 + 'A') * 3 + 'B') mod 7 over the whole name.
    EXPECT_EQ(GlassNameHash("AB", 7), ((('A' % 7) * 3 + 'B') % 7));
    EXPECT_EQ(GlassNameHash("ABCDEFGHIJKL", 1000), FixtureHash("ABCDEFGHIJKL", 1000));
    // These bytes lie above 0x7F, where a signed char would be negative. Read as unsigned, they
    // give (240 * 3 + 255) mod 50 = 25.
    EXPECT_EQ(GlassNameHash("\xF0\xFF", 50), FixtureHash("\xF0\xFF", 50));
}

// The builder's output at the offsets of the layout.
TEST(GlassCatalogLayout, BuiltSchottBytes)
{
    const std::string b = ReadBytes(BuiltCatalogFolder() + "/schott.dgc");
    const int n = 161;
    // The file is a header of 6 bytes, then 24 bytes for each index entry, then 134 for each
    // record. Record i therefore begins at 6 + 24 * n + 134 * i.
    ASSERT_EQ(b.size(), 6u + 24u * n + 134u * n);
    // Words are stored with the low byte first. The casts to unsigned char keep a high byte from
    // being sign-extended into the result.
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8); };
    EXPECT_EQ(u16(0), n);
    EXPECT_EQ(u16(2), n);
    EXPECT_EQ(u16(4), 134);
    // An entry starts with two words for the chain, so the name of the first one lies at 6 + 4 =
    // 10. It fills 14 bytes and is padded with zeros.
    EXPECT_EQ(std::string(b.data() + 10, 14), std::string("BAFN6\0\0\0\0\0\0\0\0\0", 14));
    EXPECT_EQ(static_cast<int16_t>(u16(6 + 18)), -1);  // Link
    const uint32_t offset = u16(6 + 20) | static_cast<uint32_t>(u16(6 + 22)) << 16;
    EXPECT_EQ(offset, 6u + 24u * n);
    EXPECT_EQ(u16(6 + 24 * n), 0);
    EXPECT_EQ(u16(6 + 24 * n + 4), 2);  // FormulaKind of BAFN6
    double lambdaMin;
    // The double begins 6 bytes into the record, at an offset that need not be aligned for it, so
    // it is copied out instead of read through a pointer.
    std::memcpy(&lambdaMin, b.data() + 6 + 24 * n + 6, 8);
    EXPECT_EQ(lambdaMin, 0.35);
}

// A record written at the offsets of the layout reads back field by field.
TEST(GlassCatalogLayout, HandWrittenRecordReadsBack)
{
    TempDir dir;
    std::string b;
    PutI16(b, 0, 1);
    // The second word is the glass count that the reader reports, whatever the index holds: here
    // it says 7 while the file has one entry.
    PutI16(b, 2, 7);
    PutI16(b, 4, 134);
    PutI16(b, 6, 0);   // Head of bucket 0: entry 0
    PutI16(b, 8, -1);  // Next
    b.replace(10, 3, "XY1");
    Put(b, 13, 0, 11);
    PutI16(b, 24, -1);
    // The entry ends with the offset of its record, 6 + 24 = 30 for a single entry.
    PutI32(b, 26, 30);
    const size_t r = 30;
    PutI32(b, r, 0x12345678);
    PutI16(b, r + 4, 1);
    PutF64(b, r + 6, 0.25);
    PutF64(b, r + 14, 3.5);
    PutF64(b, r + 22, 0.0125);
    for (int k = 0; k < 10; ++k)
        PutF64(b, r + 30 + 8 * k, 1.0 + k / 8.0);
    // These values are exact in single precision, so the fields can be compared for equality after
    // the trip through the file.
    const float thermal[6] = {2.5f, 71.25f, 0.5f, 30.75f, -26.5f, 0.125f};
    for (int k = 0; k < 6; ++k)
        PutF32(b, r + 110 + 4 * k, thermal[k]);
    // The index ends at 30 and the record takes 4 + 2 + 3 * 8 + 10 * 8 + 6 * 4 = 134 bytes, which
    // makes 164.
    ASSERT_EQ(b.size(), 164u);
    WriteBytes(dir.File("one.dgc"), b);

    TBaseDataFile file(dir.File("one.dgc").c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetGlassCount(), 7);
    const auto rec = file.GetRecord("xy1");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->FirstWord, 0x12345678);
    EXPECT_EQ(rec->FormulaKind, 1);
    EXPECT_EQ(rec->LambdaMin, 0.25);
    EXPECT_EQ(rec->LambdaMax, 3.5);
    EXPECT_EQ(rec->Pole, 0.0125);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(rec->A[k], 1.0 + k / 8.0);
    EXPECT_EQ(rec->Density, thermal[0]);
    EXPECT_EQ(rec->Alpha20, thermal[1]);
    EXPECT_EQ(rec->AlphaSlope, thermal[2]);
    EXPECT_EQ(rec->Beta0, thermal[3]);
    EXPECT_EQ(rec->BetaLambda, thermal[4]);
    EXPECT_EQ(rec->BetaT, thermal[5]);
}

class GlassLookup : public ::testing::Test {
protected:
    // Two names sharing their first 8 characters: with modulus n they fall
    // into one bucket or into two.
    static int Modulus(bool sameBucket)
    {
        // Tries the moduli from 3 upwards and takes the first that puts the two names where the
        // test wants them; 0 means that none below 200 does.
        for (int n = 3; n < 200; ++n)
            if ((FixtureHash("ABCDEFGH1", n) == FixtureHash("ABCDEFGH22", n)) == sameBucket)
                return n;
        return 0;
    }
    std::unique_ptr<TBaseDataFile> Write(int n)
    {
        TGlassRecord first = Bk7Record(), second = Bk7Record();
        // FirstWord marks the records, so a test can tell which of the two a lookup returned.
        first.FirstWord = 1;
        second.FirstWord = 2;
        WriteBytes(dir.File("pair.dgc"), DgcBytes({{"ABCDEFGH1", first}, {"ABCDEFGH22", second}}, n));
        return std::make_unique<TBaseDataFile>(dir.File("pair.dgc").c_str());
    }
    TempDir dir;
};

TEST_F(GlassLookup, SharedPrefixInTwoBucketsFindsEach)
{
    const auto file = Write(Modulus(false));
    ASSERT_TRUE(file->IsOpen());
    EXPECT_EQ(file->GetRecord("abcdefgh1")->FirstWord, 1);
    EXPECT_EQ(file->GetRecord("ABCDEFGH22")->FirstWord, 2);
}

TEST_F(GlassLookup, SharedPrefixInOneBucketFindsTheNearerHead)
{
    const auto file = Write(Modulus(true));
    ASSERT_TRUE(file->IsOpen());
    EXPECT_EQ(file->GetRecord("ABCDEFGH1")->FirstWord, 1);
    // Names are compared over their first 8 characters, so the search stops at ABCDEFGH1, the
    // first in the chain, and returns its record. This is why the catalog builder refuses two such
    // names in one bucket.
    EXPECT_EQ(file->GetRecord("ABCDEFGH22")->FirstWord, 1);
}

TEST_F(GlassLookup, CaseAndLookAlikes)
{
    WriteBytes(dir.File("c.dgc"), DgcBytes({{"BK10", Bk7Record()}, {"N-SF5", Bk7Record()}}));
    TBaseDataFile file(dir.File("c.dgc").c_str());
    EXPECT_EQ(file.FindIndex("bk10"), 0);
    // The literal is split because a hex escape would otherwise take the digits 1 and 0 into the
    // byte.
    EXPECT_EQ(file.FindIndex("\x82\x8A" "10"), 0);  // Cyrillic capitals Ve and Ka
    EXPECT_EQ(file.FindIndex("\xA2\xAA" "10"), 0);  // and their small letters
    EXPECT_EQ(file.FindIndex("n-sf5"), 1);
    // The beginning of a stored name is not a match: BK1 must not find BK10.
    EXPECT_EQ(file.FindIndex("BK1"), -1);
    EXPECT_EQ(file.FindIndex(""), -1);
}

TEST_F(GlassLookup, FullNameFieldAndLongLookupNames)
{
    // A name filling all 14 bytes has no terminator in the file; with one
    // entry every name falls into its bucket.
    WriteBytes(dir.File("l.dgc"), DgcBytes({{"ABCDEFGHIJKLMN", Bk7Record()}}));
    TBaseDataFile file(dir.File("l.dgc").c_str());
    ASSERT_TRUE(file.IsOpen());
    // The entry in memory needs room for a terminator after the 14 bytes taken from the file.
    EXPECT_STREQ(file.GetIndexEntries()[0].Name, "ABCDEFGHIJKLMN");
    const std::string longName = "abcdefgh" + std::string(1000, 'z');
    // The name has 1008 characters, but the first 8 decide the match. The next name differs within
    // those 8 and is not found.
    EXPECT_EQ(file.FindIndex(longName.c_str()), 0);
    EXPECT_EQ(file.FindIndex("abcdefgX"), -1);
}

// Malformed catalogs: each is refused or hides its glass, under the
// sanitizers and without hanging.
TEST(GlassCatalogMalformed, RefusedFiles)
{
    TempDir dir;
    const std::string good = DgcBytes({{"A1", Bk7Record()}, {"B2", Bk7Record()}});
    // Three ways to spoil the frame: a zero in the first word, records of 120 bytes where 134 are
    // needed, and an index cut to 34 bytes where two entries take 48.
    std::string zero = good, r120 = DgcBytes({{"A1", Bk7Record()}}, 0, 120), shortIndex = good.substr(0, 6 + 24 + 10);
    PutI16(zero, 0, 0);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""}, {"header", good.substr(0, 5)}, {"zero", zero}, {"r120", r120}, {"shortindex", shortIndex},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.File(c.name), c.bytes);
        TBaseDataFile file(dir.File(c.name).c_str());
        EXPECT_FALSE(file.IsOpen()) << c.name;
        // Lookups on a file that did not open must still answer with -1 or null, and the reader
        // leaves its error text empty in these cases.
        EXPECT_EQ(file.FindIndex("A1"), -1) << c.name;
        EXPECT_FALSE(file.GetRecord("A1")) << c.name;
        EXPECT_TRUE(file.GetErrorText().empty()) << c.name;
    }
    TBaseDataFile missing(dir.File("none.dgc").c_str());
    EXPECT_FALSE(missing.IsOpen());
}

TEST(GlassCatalogMalformed, LongRecordsAreSkippedPastTheUsedBytes)
{
    TempDir dir;
    TGlassRecord a = Bk7Record(), b = Bk7Record();
    a.FirstWord = 11;
    b.FirstWord = 22;
    b.LambdaMax = 1.5;
    // The records are 200 bytes apart, though just the first 134 of each are used. The second one
    // starts at 6 + 48 + 200 = 254; stepping by 134 would look for it at 188, inside the first.
    WriteBytes(dir.File("r200.dgc"), DgcBytes({{"A1", a}, {"B2", b}}, 0, 200));
    TBaseDataFile file(dir.File("r200.dgc").c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetRecord("A1")->FirstWord, 11);
    EXPECT_EQ(file.GetRecord("B2")->FirstWord, 22);
    EXPECT_EQ(file.GetRecord("B2")->LambdaMax, 1.5);
}

TEST(GlassCatalogMalformed, MissingAndMisplacedRecordsAreNotFound)
{
    TempDir dir;
    const std::string good = DgcBytes({{"A1", Bk7Record()}, {"B2", Bk7Record()}, {"C3", Bk7Record()}});
    // Short file: the third record is cut in the middle.
    const std::string cut = good.substr(0, RecordOffset(3, 2) + 50);
    // The third record starts at 6 + 72 + 268 = 346 and the file ends 50 bytes later. The file
    // must still open, and the two whole records stay readable.
    WriteBytes(dir.File("cut.dgc"), cut);
    TBaseDataFile shortFile(dir.File("cut.dgc").c_str());
    ASSERT_TRUE(shortFile.IsOpen());
    EXPECT_TRUE(shortFile.GetRecord("A1"));
    EXPECT_TRUE(shortFile.GetRecord("B2"));
    EXPECT_FALSE(shortFile.GetRecord("C3"));

    // Record offsets off the record grid or beyond it.
    std::string moved = good;
    // The three records start at 78, 212 and 346. The new offsets are 79, which is between two
    // starts, 480, which is the end of the file, and a negative one.
    PutI32(moved, EntryOffset(0) + 20, static_cast<int64_t>(RecordOffset(3, 0)) + 1);
    PutI32(moved, EntryOffset(1) + 20, static_cast<int64_t>(RecordOffset(3, 3)));
    PutI32(moved, EntryOffset(2) + 20, -134);
    WriteBytes(dir.File("moved.dgc"), moved);
    TBaseDataFile movedFile(dir.File("moved.dgc").c_str());
    ASSERT_TRUE(movedFile.IsOpen());
    for (const char* name : {"A1", "B2", "C3"}) {
        // The index is intact, so the names are still found; the offset is checked when the record
        // is fetched.
        EXPECT_GE(movedFile.FindIndex(name), 0) << name;
        EXPECT_FALSE(movedFile.GetRecord(name)) << name;
    }
}

TEST(GlassCatalogMalformed, ChainsOutOfRangeOrCyclicEnd)
{
    TempDir dir;
    // Two-letter names hash to their last byte mod 3: all three share
    // bucket 1, chained A1 -> B4 -> C7, and D1 would be there too.
    const std::string b = DgcBytes({{"A1", Bk7Record()}, {"B4", Bk7Record()}, {"C7", Bk7Record()}}, 3);
    // The columns are the head of bucket 1, the link after A1 and the link after B4. Valid indices
    // are 0 to 2, so 3, -7 and 300 leave the index. In the last two cases the chain runs A1, B4,
    // A1 and so on, or stays on B4, and the search must still come to an end.
    const struct {
        const char* name;
        int head, next0, next1;
    } cases[] = {
        {"head-high", 3, 1, 2}, {"head-low", -7, 1, 2}, {"next-high", 0, 300, 2},
        {"cycle", 0, 1, 0}, {"self", 1, 0, 1},
    };
    for (const auto& c : cases) {
        std::string m = b;
        // The head of a bucket is stored in the entry with the same number, so bucket 1 has its
        // head in entry 1, whatever glass that entry describes.
        PutI16(m, EntryOffset(1), c.head);
        PutI16(m, EntryOffset(0) + 2, c.next0);
        PutI16(m, EntryOffset(1) + 2, c.next1);
        WriteBytes(dir.File(c.name), m);
        TBaseDataFile file(dir.File(c.name).c_str());
        ASSERT_TRUE(file.IsOpen()) << c.name;
        EXPECT_EQ(file.FindIndex("C7"), -1) << c.name;
        EXPECT_EQ(file.FindIndex("D1"), -1) << c.name;
    }
    // The comma operator writes the file first and then yields its path. The unchanged chain finds
    // C7 as its third link, so the misses above come from the altered words.
    TBaseDataFile intact((WriteBytes(dir.File("ok"), b), dir.File("ok")).c_str());
    EXPECT_EQ(intact.FindIndex("C7"), 2);
}

}  // namespace
