/*
 * Checks a raster zone from its default values to its form in a system file. The first tests cover
 * defaults, copying, trimming of the coefficient list and the test whether a point lies inside the
 * limits. The fixture tests then pass zones through TRead1NF: ReadKeys fills a zone from a named
 * section, WriteKeys puts one out, and both report 1 or 0. Reading ends with the same trimming
 * that is tested alone, which explains the list lengths expected there.
 */
#include "model/raster.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/read1nf.h"

#include "checks.h"

namespace {

// Holds the expected defaults in one place for constructed, reset and newly resized zones. A
// change of a default must be made here and in kDefaultZoneLines.
void ExpectDefault(const TRasterZone& zone)
{
    EXPECT_EQ(zone.HMikroLens, 0);
    EXPECT_EQ(zone.Packing, 2);
    EXPECT_EQ(List(zone.PackCoef), (std::vector<double>{10, 10, 20, 20}));
    EXPECT_EQ(zone.MicroType, 3);
    EXPECT_EQ(List(zone.MicroCoef), (std::vector<double>{20, 0}));
    EXPECT_EQ(zone.SCType, 0);
    EXPECT_EQ(List(zone.Origin), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.Angle), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(zone.LimitType, 1);
    EXPECT_EQ(List(zone.LimitUpper), (std::vector<double>{1e6, 100, 180}));
    EXPECT_EQ(List(zone.LimitLower), (std::vector<double>{-1e6, 0, -180}));
    // The flat list doesn't show the shape, so the single column is checked by itself.
    EXPECT_EQ(zone.PackCoef.cols, 1);
}

TEST(RasterZone, Defaults)
{
    ExpectDefault(TRasterZone());

    TRasterZone zone;
    zone.Packing = 6;
    // The lists are given other lengths as well as other values: SetDefaults has to bring five
    // coefficients back to two and one limit back to three.
    SetList(zone.MicroCoef, {1, 2, 3, 4, 5});
    SetList(zone.LimitUpper, {1});
    zone.SetDefaults();
    ExpectDefault(zone);
}

TEST(RasterZone, TableResizeGivesNewZonesTheDefaults)
{
    Mem<TRasterZone> zones(1, 1);
    zones.data[0].Packing = 4;
    // The old cell keeps its changed Packing, while the three cells that are added must come up as
    // constructed zones and not as zeroed memory.
    zones.Resize(2, 2);
    EXPECT_EQ(zones.data[0].Packing, 4);
    for (int k = 1; k < 4; ++k)
        ExpectDefault(zones.data[k]);
}

TEST(RasterZone, AssignmentCopiesListsWhole)
{
    TRasterZone source;
    source.HMikroLens = 0.25;
    source.MicroType = 8;
    // Six values go over the two of a default zone, and below two go over four, so assignment has
    // to resize the target both ways.
    SetList(source.MicroCoef, {1, 2, 3, 4, 5, 6});
    SetList(source.PackCoef, {1, 2});
    TRasterZone copy;
    copy = source;
    EXPECT_EQ(copy.HMikroLens, 0.25);
    EXPECT_EQ(copy.MicroType, 8);
    EXPECT_EQ(List(copy.MicroCoef), List(source.MicroCoef));
    EXPECT_EQ(List(copy.PackCoef), (std::vector<double>{1, 2}));
    // Each zone owns its own storage; with a shared pointer, a change to one zone would show in
    // the other.
    EXPECT_NE(copy.MicroCoef.data, source.MicroCoef.data);
}

// Trimming cuts the zeros after the last value that isn't zero: {1, 0, 2, 0, 0} keeps three
// entries, and leading or inner zeros stay because position matters. A list of zeros alone has no
// such last value and keeps its full length.
TEST(RasterZone, TrimMicroCoef)
{
    struct Case {
        std::vector<double> before, after;
    };
    const Case cases[] = {
        {{0.5, 0, 0, 0}, {0.5}},
        {{1, 0, 2, 0, 0}, {1, 0, 2}},
        {{0, 0, 3}, {0, 0, 3}},
        {std::vector<double>(100, 0.0), std::vector<double>(100, 0.0)},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TRasterZone zone;
        SetList(zone.MicroCoef, c.before);
        zone.TrimMicroCoef();
        EXPECT_EQ(List(zone.MicroCoef), c.after);
    }
}

TEST(RasterZone, ContainsWithPolarLimits)
{
    struct Case {
        double x, y, z;
        int sctype;
        std::vector<double> origin;
        int inside;
    };
    // The default limits are polar: x along the axis, then the radius in the y-z plane, then the
    // angle from y towards z in degrees. All bounds are strict. SCType only decides how Origin is
    // read, so {0, 10, 90} with SCType 1 is the point (0, 0, 10), and z = 12 leaves a radius of 2.
    const Case cases[] = {
        {0, 1, 0, 0, {0, 0, 0}, 1},    // radius 1, angle 0
        {0, -1, 0, 0, {0, 0, 0}, 1},   // angle 179.9999999999427, below 180
        {0, 0, 0, 0, {0, 0, 0}, 0},    // radius 0 is not above 0
        {0, 100, 0, 0, {0, 0, 0}, 0},  // radius not below 100
        {0, 0, 1, 0, {0, 0, 0}, 1},    // angle 90
        {0, 0, -1, 0, {0, 0, 0}, 1},   // angle -90
        {0, 0, 12, 1, {0, 10, 90}, 1},    // origin at (0, 0, 10): radius 2
        {0, 0, 10, 1, {0, 10, 90}, 0},    // the origin itself
        {0, 0, 10.5, 7, {0, 0, 10.5}, 0}, // other forms are Cartesian
        {2e6, 1, 0, 0, {0, 0, 0}, 0},  // beyond the axial limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " SCType " << c.sctype);
        TRasterZone zone;
        zone.SCType = c.sctype;
        SetList(zone.Origin, c.origin);
        EXPECT_EQ(zone.Contains(c.x, c.y, c.z), c.inside);
    }
}

TEST(RasterZone, NegativeAxisAngleIsJustBelow180)
{
    // An upper limit between the test's angle and 180 tells them apart.
    TRasterZone zone;
    // The angle of about 179.9999999999427 is below this limit and above the next one. An angle of
    // exactly 180 would fail the strict default limit and cut the negative y axis out of a full
    // zone.
    SetList(zone.LimitUpper, {1e6, 100, 179.99999999995});
    EXPECT_EQ(zone.Contains(0, -1, 0), 1);
    SetList(zone.LimitUpper, {1e6, 100, 179.9999999999});
    EXPECT_EQ(zone.Contains(0, -1, 0), 0);
}

TEST(RasterZone, CartesianLimitsAreStrict)
{
    TRasterZone zone;
    zone.LimitType = 0;
    SetList(zone.LimitLower, {-1, -2, -3});
    SetList(zone.LimitUpper, {1, 2, 3});
    // The origin is subtracted before the limits are compared, so y = 2.999 is tested as 1.999
    // against 2, and y = 3 falls on the limit and is outside.
    SetList(zone.Origin, {0, 1, 0});
    EXPECT_EQ(zone.Contains(0, 1, 0), 1);
    EXPECT_EQ(zone.Contains(0.999, 2.999, 2.999), 1);
    EXPECT_EQ(zone.Contains(0, -1, 0), 0);  // y - 1 on the lower limit
    EXPECT_EQ(zone.Contains(0, 3, 0), 0);   // on the upper limit
    EXPECT_EQ(zone.Contains(1, 1, 0), 0);
    EXPECT_EQ(zone.Contains(-1, 1, 0), 0);
    EXPECT_EQ(zone.Contains(0, 1, 3), 0);
    EXPECT_EQ(zone.Contains(0, 1, -3), 0);
}

// Zone sections in a file of a fresh temporary folder.
class RasterZoneFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "raster_zone.XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the folder name may be taken
        // from pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "zones.os").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens it. Binary mode keeps the line ends unchanged for exact comparison.
    void WriteFile(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
    std::string ReadFile() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The zone after reading section header of a file holding text.
    int Read(const std::string& text, const std::string& header, TRasterZone& zone) const
    {
        WriteFile(text);
        TRead1NF reader;
        EXPECT_NE(reader.Open(path_, 0), nullptr);
        const int found = zone.ReadKeys(reader, header);
        // Closed before returning, because the tests with several cases rewrite the same path for
        // the next one.
        reader.Close();
        return found;
    }

    std::filesystem::path folder_;
    std::string path_;
};

// Every int key set to 5, every other field away from its default.
TRasterZone Marked()
{
    TRasterZone zone;
    zone.Packing = zone.MicroType = zone.SCType = zone.LimitType = 5;
    zone.HMikroLens = 3;
    SetList(zone.Origin, {1, 2, 3});
    return zone;
}

TEST_F(RasterZoneFile, MissingKeysLeaveZerosAndTheIntKeys)
{
    // Starts away from the defaults, so values that were kept, zeroed or read can be told apart. A
    // missing key zeroes the doubles and lists but leaves the int fields alone, provided the
    // section itself exists.
    TRasterZone zone = Marked();
    ASSERT_EQ(Read("[Common]\nNsurf=1\n[Surf_1_Zone_1]\nMicroCoef=0.5\n[Surf_1_Zone_2]\nPacking=1\n",
                   "[Surf_1_Zone_1]", zone),
              1);
    EXPECT_EQ(zone.HMikroLens, 0);
    EXPECT_EQ(List(zone.PackCoef), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(List(zone.LimitUpper), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.LimitLower), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.Origin), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.Angle), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.MicroCoef), (std::vector<double>{0.5}));
    EXPECT_EQ(zone.Packing, 5);  // not taken from the next section
    EXPECT_EQ(zone.MicroType, 5);
    EXPECT_EQ(zone.SCType, 5);
    EXPECT_EQ(zone.LimitType, 5);
    // Strict limits of 0 and 0 leave no value between them.
    EXPECT_EQ(zone.Contains(0, 1, 0), 0);  // zero limits contain nothing
}

TEST_F(RasterZoneFile, ListLengthsAreFixed)
{
    struct Case {
        std::string line;
        std::vector<double> packCoef, origin, microCoef;
    };
    // PackCoef always comes back with four values and Origin with three, padded with zeros or cut.
    // MicroCoef is read into 100 places and then trimmed, so "1, 0, 2, 0" gives three values,
    // while a missing or all-zero list stays at 100 zeros.
    const Case cases[] = {
        {"MicroCoef=0, 0, 0", {0, 0, 0, 0}, {0, 0, 0}, std::vector<double>(100, 0.0)},
        {"PackCoef=1, 2, 3, 4, 5, 6", {1, 2, 3, 4}, {0, 0, 0}, std::vector<double>(100, 0.0)},
        {"PackCoef=7; Origin=1, 2, 3, 4; MicroCoef=1, 0, 2, 0", {7, 0, 0, 0}, {1, 2, 3}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TRasterZone zone;
        ASSERT_EQ(Read("[Z]\n" + c.line + "\n", "[Z]", zone), 1);
        EXPECT_EQ(List(zone.PackCoef), c.packCoef);
        EXPECT_EQ(List(zone.Origin), c.origin);
        EXPECT_EQ(List(zone.MicroCoef), c.microCoef);
    }

    // More values than the list holds: the rest are dropped.
    std::string many = "MicroCoef=1";
    for (int k = 1; k < 150; ++k)
        many += ", 1";
    TRasterZone zone;
    ASSERT_EQ(Read("[Z]\n" + many + "\n", "[Z]", zone), 1);
    EXPECT_EQ(List(zone.MicroCoef), std::vector<double>(100, 1.0));
}

TEST_F(RasterZoneFile, MissingSectionLeavesTheZone)
{
    TRasterZone zone = Marked();
    // Unlike a missing key, a missing section returns 0 before anything is touched, so even the
    // doubles keep their marks.
    EXPECT_EQ(Read("[Surf_1_Zone_1]\nPacking=1\n", "[Surf_1_Zone_2]", zone), 0);
    EXPECT_EQ(zone.Packing, 5);
    EXPECT_EQ(zone.HMikroLens, 3);
    EXPECT_EQ(List(zone.Origin), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(List(zone.MicroCoef), (std::vector<double>{20, 0}));
}

// The exact text, including the order of the keys, 1e6 written without an exponent, and the blank
// line that ends the section.
const char kDefaultZoneLines[] =
    "HMikroLens=0\n"
    "Packing=2\n"
    "PackCoef=10, 10, 20, 20\n"
    "MicroType=3\n"
    "MicroCoef=20, 0\n"
    "SCType=0\n"
    "Origin=0, 0, 0\n"
    "Angle=0, 0, 0\n"
    "LimitType=1\n"
    "LimitUpper=1000000, 100, 180\n"
    "LimitLower=-1000000, 0, -180\n"
    "\n";

TEST_F(RasterZoneFile, WriteKeysOfTheDefaultZone)
{
    TRead1NF writer;
    ASSERT_NE(writer.Open(path_, 2), nullptr);
    EXPECT_EQ(TRasterZone().WriteKeys(writer, "[Surf_1_Zone_1]"), 1);
    EXPECT_TRUE(writer.Commit());
    EXPECT_TRUE(writer.Close());
    const std::string text = ReadFile();
    const std::string header = "[Surf_1_Zone_1]\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.substr(header.size()), kDefaultZoneLines);
}

TEST_F(RasterZoneFile, WrittenZoneReadsBack)
{
    TRasterZone zone;
    zone.HMikroLens = 0.125;
    zone.Packing = 4;
    SetList(zone.PackCoef, {1.5, 2.5, 3, 4});
    zone.MicroType = 7;
    // The tiny last value must not be written as zero: trimming would then shorten the list on
    // reading.
    SetList(zone.MicroCoef, {-1, 0, 1e-9});
    zone.SCType = 1;
    SetList(zone.Origin, {0, 10, 90});
    SetList(zone.Angle, {1, 2, 3});
    zone.LimitType = 0;
    SetList(zone.LimitUpper, {5, 6, 7});
    SetList(zone.LimitLower, {-5, -6, -7});
    {
        TRead1NF writer;
        ASSERT_NE(writer.Open(path_, 2), nullptr);
        zone.WriteKeys(writer, "[Surf_2_Zone_3]");
        ASSERT_TRUE(writer.Close());
    }
    TRasterZone back;
    TRead1NF reader;
    ASSERT_NE(reader.Open(path_, 0), nullptr);
    // The header is found although its case differs from the one written.
    ASSERT_EQ(back.ReadKeys(reader, "[surf_2_zone_3]"), 1);
    ExpectSameZone(back, zone);
}

TEST_F(RasterZoneFile, WriteKeysNeedsAWritingReader)
{
    WriteFile("[Z]\n");
    TRead1NF reader;
    ASSERT_NE(reader.Open(path_, 0), nullptr);
    // A file opened with mode 0 is for reading; WriteKeys refuses it and the content stays as it
    // was.
    EXPECT_EQ(TRasterZone().WriteKeys(reader, "[Z]"), 0);
    reader.Close();
    EXPECT_EQ(ReadFile(), "[Z]\n");
}

}  // namespace
