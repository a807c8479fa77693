// The .srl file: the byte layout, round trips, and refusal of short or
// damaged files without a change to the source.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lightsource/light_source.h"

namespace fs = std::filesystem;

namespace {

// Little-endian packing, byte by byte, independent of the writer.
class Pack {
public:
    std::string bytes;

    // Packs v low byte first: 0x0102 becomes 02 01 00 00. The shifts run on an unsigned copy, so a
    // negative count such as -1 gives four ff bytes. Like the other appenders it returns the
    // object itself, which lets a record be written as one chain.
    Pack& I(std::int32_t v)
    {
        const std::uint32_t u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>((u >> (8 * k)) & 0xff);
        return *this;
    }
    Pack& F(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return I(static_cast<std::int32_t>(u));
    }
    Pack& D(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            bytes += static_cast<char>((u >> (8 * k)) & 0xff);
        return *this;
    }
    // Adds the raw characters with neither length nor terminator; Header and Object write those
    // themselves.
    Pack& S(const std::string& text)
    {
        bytes += text;
        return *this;
    }
    // Eight 4-byte integers, the last being the comment's length, then the comment without a
    // terminating zero: 32 bytes plus the comment. The length follows from the text, so a test
    // that needs a false length has to pack the integers itself.
    Pack& Header(int type, int nTriangles, int nObjects, int nZones, int nLimits, int nScreens, int nWaves,
                 const std::string& comment)
    {
        for (int v : {type, nTriangles, nObjects, nZones, nLimits, nScreens, nWaves, static_cast<int>(comment.size())})
            I(v);
        return S(comment);
    }
    // The stored length counts the terminating zero: "body" is written as 5, four letters and the
    // zero, then the temperature as a float.
    Pack& Object(const std::string& name, float kelvin)
    {
        I(static_cast<int>(name.size()) + 1).S(name).S(std::string(1, '\0'));
        return F(kelvin);
    }
    // Nine coordinates counting up from base, so a swapped or shifted coordinate shows as a wrong
    // number; with the object index a record takes 9 * 8 + 4 = 76 bytes.
    Pack& Triangle(double base, int object)
    {
        for (int k = 0; k < 9; ++k)
            D(base + k);
        return I(object);
    }
};

// Gives each test a folder of its own, named by process and test, so that tests running at the
// same time in several processes do not share files.
class SrlFile : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kalmo-srl-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process number would bring in stale files.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // A test may have made the folder read-only, and entries cannot be removed from a folder
        // without write permission, so the owner's rights come back first.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the caller gets the path. An existing file of that name is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // so comparing with non-empty contents also shows that the file exists.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The solid of the fixtures: three objects (one name of 31 characters), two
// triangles, one limit, one screen and one table row.
std::string SolidFile()
{
    Pack p;
    p.Header(1, 2, 3, 0, 1, 1, 1, "solid");
    p.Object("body", 300).Object(std::string(31, 'n'), 1500).Object("c", 0);
    // The first triangle belongs to object 2 and the second to object 0, so reading the indices in
    // the wrong order would be noticed.
    p.Triangle(0, 2).Triangle(100, 0);
    // The tables follow in fixed order: limit Min and Max, screen Z and H, then wavelength and
    // weight.
    p.D(-1).D(1).D(50).D(3).D(0.65).D(0.5);
    return p.bytes;
}

// Compares the stored contents of two sources.
void ExpectSameStored(const TLightSource& a, const TLightSource& b)
{
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Comment, b.Comment);
    // The counts are asserted, not just expected: a mismatch leaves this helper before the loops
    // index past the shorter list. The calling test itself goes on.
    ASSERT_EQ(ListCount(a.ObjectNames), ListCount(b.ObjectNames));
    ASSERT_EQ(ListCount(a.Temperatures), ListCount(b.Temperatures));
    for (int i = 0; i < ListCount(a.ObjectNames); ++i) {
        EXPECT_EQ(a.ObjectNames.data[i], b.ObjectNames.data[i]);
        EXPECT_EQ(a.Temperatures.data[i], b.Temperatures.data[i]);
    }
    ASSERT_EQ(ListCount(a.Triangles), ListCount(b.Triangles));
    for (int i = 0; i < ListCount(a.Triangles); ++i) {
        const TTriangle &s = a.Triangles.data[i], &t = b.Triangles.data[i];
        EXPECT_EQ(s.ObjectIndex, t.ObjectIndex);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s.VertexA.data[k], t.VertexA.data[k]);
            EXPECT_EQ(s.VertexB.data[k], t.VertexB.data[k]);
            EXPECT_EQ(s.VertexC.data[k], t.VertexC.data[k]);
        }
    }
    ASSERT_EQ(ListCount(a.Zones), ListCount(b.Zones));
    for (int i = 0; i < ListCount(a.Zones); ++i) {
        const TLightSourceZone &s = a.Zones.data[i], &t = b.Zones.data[i];
        EXPECT_TRUE(s.Z == t.Z && s.Az == t.Az && s.Ay == t.Ay && s.Bright == t.Bright) << "zone " << i;
    }
    ASSERT_EQ(ListCount(a.LocationLimits), ListCount(b.LocationLimits));
    // Only Min and Max are compared. Active is derived by Prepare and is not part of the file; the
    // same holds for H2 of the screens below.
    for (int i = 0; i < ListCount(a.LocationLimits); ++i)
        EXPECT_TRUE(a.LocationLimits.data[i].Min == b.LocationLimits.data[i].Min &&
                    a.LocationLimits.data[i].Max == b.LocationLimits.data[i].Max) << "limit " << i;
    ASSERT_EQ(ListCount(a.Screens), ListCount(b.Screens));
    for (int i = 0; i < ListCount(a.Screens); ++i)
        EXPECT_TRUE(a.Screens.data[i].Z == b.Screens.data[i].Z && a.Screens.data[i].H == b.Screens.data[i].H) << "screen " << i;
    ASSERT_EQ(ListCount(a.WaveLengths), ListCount(b.WaveLengths));
    for (int i = 0; i < ListCount(a.WaveLengths); ++i)
        EXPECT_TRUE(a.WaveLengths.data[i].Lambda == b.WaveLengths.data[i].Lambda &&
                    a.WaveLengths.data[i].Weight == b.WaveLengths.data[i].Weight) << "row " << i;
}

TEST_F(SrlFile, TheSixtyFourByteExampleIsOneZone)
{
    Pack p;
    p.Header(0, 0, 0, 1, 0, 0, 0, "").D(5).D(10).D(4).D(2);
    // Eight integers and four doubles with an empty comment: 8 * 4 + 4 * 8 = 64.
    ASSERT_EQ(p.bytes.size(), 64u);
    TLightSource source;
    ASSERT_TRUE(source.Read(Put("one.srl", p.bytes)));
    EXPECT_EQ(source.Type, 0);
    ASSERT_EQ(ListCount(source.Zones), 1);
    const TLightSourceZone& z = source.Zones.data[0];
    EXPECT_TRUE(z.Z == 5 && z.Az == 10 && z.Ay == 4 && z.Bright == 2);
    EXPECT_EQ(ListCount(source.LocationLimits) + ListCount(source.Screens) + ListCount(source.WaveLengths), 0);
    EXPECT_EQ(source.Comment, "");
}

TEST_F(SrlFile, SolidFileReadsObjectsTrianglesAndTables)
{
    TLightSource source;
    ASSERT_TRUE(source.Read(Put("solid.srl", SolidFile())));
    EXPECT_EQ(source.Type, 1);
    EXPECT_EQ(source.Comment, "solid");
    ASSERT_EQ(ListCount(source.ObjectNames), 3);
    EXPECT_EQ(source.ObjectNames.data[1], std::string(31, 'n'));
    EXPECT_EQ(source.Temperatures.data[1], 1500.0f);
    ASSERT_EQ(ListCount(source.Triangles), 2);
    EXPECT_EQ(source.Triangles.data[0].ObjectIndex, 2);
    // The second triangle starts at 100 and this is its ninth coordinate, so 100 + 8 = 108.
    EXPECT_EQ(source.Triangles.data[1].VertexC.data[2], 108.0);
    EXPECT_EQ(source.LocationLimits.data[0].Active, 0);  // until Prepare
    EXPECT_EQ(source.Screens.data[0].H, 3.0);
    EXPECT_EQ(source.WaveLengths.data[0].Lambda, 0.65);

    // The writer gives the same bytes: a name of 31 characters has n = 32.
    const std::string copy = (dir / "copy.srl").string();
    ASSERT_TRUE(source.Write(copy));
    EXPECT_EQ(Slurp(copy), SolidFile());
}

TEST_F(SrlFile, TablesOfBothTypesAndCountsOfTheOtherTypeOnly)
{
    Pack p;
    // Type 0 with a triangle count of 4: no triangle records follow, and the zone's doubles come
    // straight after the comment.
    p.Header(0, 4, 0, 1, 5, 2, 3, "zones with triangles").D(0).D(10).D(4).D(1);
    // Limits (0, 10), (1, 11) and so on; the fifth is (4, 14), which is checked below.
    for (int i = 0; i < 5; ++i)
        p.D(i).D(i + 10);
    p.D(20).D(1).D(30).D(2);
    p.D(0.45).D(0.2).D(0.55).D(1).D(0.65).D(0.4);
    TLightSource source;
    ASSERT_TRUE(source.Read(Put("tables.srl", p.bytes)));
    // The count from the header does not become a list. That is why the triangles are resized by
    // hand before the write: the writer takes the count from the list.
    EXPECT_EQ(ListCount(source.Triangles), 0);
    ASSERT_EQ(ListCount(source.LocationLimits), 5);
    EXPECT_EQ(source.LocationLimits.data[4].Max, 14.0);
    ASSERT_EQ(ListCount(source.Screens), 2);
    EXPECT_EQ(source.Screens.data[1].Z, 30.0);
    ASSERT_EQ(ListCount(source.WaveLengths), 3);
    EXPECT_EQ(source.WaveLengths.data[2].Weight, 0.4);

    // A zones source holding triangles writes their count and no records.
    source.Triangles.Resize(4, 1);
    const std::string copy = (dir / "copy.srl").string();
    ASSERT_TRUE(source.Write(copy));
    EXPECT_EQ(Slurp(copy), p.bytes);
}

TEST_F(SrlFile, RoundTripsKeepListsAndPrepareRecomputesDerivedFields)
{
    TLightSource zones;
    zones.Zones.Resize(2, 1);
    zones.Zones.data[0].Az = 10, zones.Zones.data[0].Ay = 4, zones.Zones.data[0].Bright = 1;
    zones.Zones.data[1].Z = 3, zones.Zones.data[1].Az = 2, zones.Zones.data[1].Ay = 1, zones.Zones.data[1].Bright = 4;
    zones.LocationLimits.Resize(2, 1);
    zones.LocationLimits.data[1].Min = -2, zones.LocationLimits.data[1].Max = 2;
    zones.Screens.Resize(1, 1);
    zones.Screens.data[0].Z = 40, zones.Screens.data[0].H = 1.5;
    zones.WaveLengths.Resize(2, 1);
    zones.Comment = std::string(511, 'c');  // longer than the old 255

    TLightSource solid;
    ASSERT_TRUE(solid.Read(Put("solid.srl", SolidFile())));
    solid.ObjectNames.data[0] = std::string(40, 'o');  // longer than the old 31
    solid.Comment = "";

    for (const TLightSource* original : {&zones, &solid}) {
        // Both sources go to the same path, so the second pass also writes over an existing file.
        const std::string path = (dir / "trip.srl").string();
        ASSERT_TRUE(original->Write(path));
        TLightSource back;
        ASSERT_TRUE(back.Read(path));
        ExpectSameStored(*original, back);
        // Prepare comes after the comparison, so that the stored fields are checked just as Read
        // left them.
        back.Prepare();
        // The solid's screen has H = 3, so H2 must be 9; the zones source has 1.5 and 2.25.
        EXPECT_EQ(back.Screens.data[0].H2, back.Screens.data[0].H * back.Screens.data[0].H);
        // Active is 1 when Min lies below Max, as for the solid's limit from -1 to 1.
        EXPECT_EQ(back.LocationLimits.data[0].Active, back.LocationLimits.data[0].Min < back.LocationLimits.data[0].Max);
    }
}

TEST_F(SrlFile, MissingFileIsFalseAndChangesNothing)
{
    TLightSource source;
    source.Comment = "kept";
    EXPECT_FALSE(source.Read((dir / "none.srl").string()));
    // On Linux a folder can be opened for reading and fail only at the first read, so this is a
    // different failure from a missing name.
    EXPECT_FALSE(source.Read(dir.string()));  // a folder
    EXPECT_EQ(source.Comment, "kept");
}

// A source with something in every list, to see that a refused file
// changes none of them.
TLightSource Filled()
{
    TLightSource source;
    source.Type = 1;
    source.Comment = "before";
    source.ObjectNames.Resize(1, 1);
    source.ObjectNames.data[0] = "old";
    source.Temperatures.Resize(1, 1);
    source.Triangles.Resize(1, 1);
    // A coordinate that differs from its neighbours, so that a triangle overwritten by a refused
    // read is noticed.
    source.Triangles.data[0].VertexB.data[1] = 7;
    source.Zones.Resize(1, 1);
    source.LocationLimits.Resize(1, 1);
    source.Screens.Resize(1, 1);
    source.WaveLengths.Resize(1, 1);
    return source;
}

TEST_F(SrlFile, EveryTruncationOfASolidIsRefusedAndChangesNothing)
{
    const std::string whole = SolidFile();
    const TLightSource before = Filled();
    // The file has 37 bytes of header and comment, 63 of objects, 152 of triangles and 48 of
    // tables, 300 in all. The loop tries the lengths 0 to 299, which cut inside every field and
    // also at each boundary between records.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TLightSource source = Filled();
        EXPECT_FALSE(source.Read(Put("cut.srl", whole.substr(0, n)))) << n << " bytes";
        ExpectSameStored(before, source);
        // Stops at the first bad length; otherwise one mistake in the reader could be reported
        // hundreds of times.
        if (HasFailure())
            return;
    }
}

TEST_F(SrlFile, DamagedHeadersAndRecordsAreRefused)
{
    // Builds a solid with one object "ab" and one triangle, whatever the counts claim. With (1, 1,
    // 0, 3) the numbers agree, 3 being two letters and the zero; the cases below spoil one number
    // at a time.
    const auto solid = [](int nTriangles, int nObjects, int objectIndex, int nameLength) {
        Pack p;
        p.Header(1, nTriangles, nObjects, 0, 0, 0, 0, "");
        if (nObjects > 0)
            p.I(nameLength).S("ab").S(std::string(1, '\0')).F(300);
        return p.Triangle(0, objectIndex).bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A limit takes 16 bytes, so 0x10000000 limits need 2^32 bytes, which is 0 in 32-bit
    // arithmetic: a size check done in 32 bits would let that count through. The cases with a
    // false comment length pack the eight integers directly, because Header would write the true
    // length.
    const Case cases[] = {
        {"huge triangle count", solid(0x7fffffff, 1, 0, 3)},
        {"negative triangle count", solid(-1, 1, 0, 3)},
        {"two triangles, one stored", solid(2, 1, 0, 3)},
        {"object index past the objects", solid(1, 1, 1, 3)},
        {"negative object index", solid(1, 1, -1, 3)},
        {"triangles without objects", solid(1, 0, 0, 3)},
        {"empty name record", solid(1, 1, 0, 0)},
        {"name longer than the file", solid(1, 1, 0, 1000)},
        {"type 2", Pack().Header(2, 0, 0, 1, 0, 0, 0, "").D(0).D(1).D(1).D(1).bytes},
        {"negative unused count", Pack().Header(0, -1, 0, 1, 0, 0, 0, "").D(0).D(1).D(1).D(1).bytes},
        {"huge zone count", Pack().Header(0, 0, 0, 0x7fffffff, 0, 0, 0, "").D(0).D(1).D(1).D(1).bytes},
        {"comment longer than the file", Pack().I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(100).S("short").bytes},
        {"negative comment length", Pack().I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(-1).bytes},
        {"huge limit count", Pack().Header(0, 0, 0, 0, 0x10000000, 0, 0, "").D(1).D(2).bytes},
    };
    ASSERT_TRUE(TLightSource().Read(Put("good.srl", solid(1, 1, 0, 3))));  // the base case reads
    const TLightSource before = Filled();
    for (const Case& c : cases) {
        TLightSource source = Filled();
        EXPECT_FALSE(source.Read(Put("bad.srl", c.bytes))) << c.what;
        ExpectSameStored(before, source);
    }
}

TEST_F(SrlFile, NameEndsAtItsFirstZero)
{
    Pack p;
    // The size 6 is passed to the string because a literal alone would end at its first zero. The
    // temperature follows all six bytes, so reading 400 shows that the reader skips the whole
    // record and not just "ab".
    p.Header(1, 0, 1, 0, 0, 0, 0, "").I(6).S(std::string("ab\0cd\0", 6)).F(400);
    TLightSource source;
    ASSERT_TRUE(source.Read(Put("name.srl", p.bytes)));
    EXPECT_EQ(source.ObjectNames.data[0], "ab");
    EXPECT_EQ(source.Temperatures.data[0], 400.0f);
}

TEST_F(SrlFile, FailedWriteLeavesTheOldFile)
{
    const std::string path = Put("kept.srl", "old contents");
    TLightSource big;
    big.Comment = std::string(100000, 'x');
    // Files may not grow past 4 KB: the write fails part way.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Going past the limit raises SIGXFSZ, which by default ends the process; when ignored, the
    // write call fails with an error instead.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and judged after the limit and the signal handler are back, since the
    // limit would also hold for test output sent to a file.
    const bool written = big.Write(path);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    EXPECT_FALSE(big.Write((dir / "no-such-folder" / "a.srl").string()));
}

// The writer runs in a child; started as root (who writes into any folder)
// the child first becomes the unprivileged user "nobody", as a user would be.
TEST_F(SrlFile, WriteIntoReadOnlyFolderFails)
{
    const std::string path = Put("kept.srl", "old contents");
    // Reading and entering stay allowed for everybody and writing for nobody. The file has to be
    // put there before this.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Indexed by Outcome, so the two lists must keep the same order.
    const char* const outcomes[] = {"refused", "written", "cannot become nobody", "the folder is out of reach",
                                    "the folder takes new files"};
    enum Outcome { Refused, Written, Unprivileged, Unreachable, WritesIntoReadOnly };
    // Giving up root cannot be undone within a process, so a child does it and the parent keeps
    // the rights that TearDown needs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // Groups first, the user last: after setuid the process would no longer be allowed to
        // change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(Unprivileged);
        // If the temporary folder lies where this user cannot reach it, the write would fail for
        // another reason and the test would prove nothing.
        if (access(dir.c_str(), R_OK | X_OK) != 0)
            _exit(Unreachable);
        // Permission bits may not bind the process, for example when it holds extra capabilities;
        // this is reported apart from a wrong result of Write.
        if (access(dir.c_str(), W_OK) == 0)
            _exit(WritesIntoReadOnly);
        // _exit leaves without running the parent's exit handlers or flushing its copied output
        // buffers a second time. The exit code is the only thing the child reports.
        _exit(TLightSource().Write(path) ? Written : Refused);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Keeps the index into outcomes within the table if the child ended with some other code.
    ASSERT_LE(WEXITSTATUS(status), int(WritesIntoReadOnly));
    // Comparing the texts makes a failure name its cause instead of a number.
    EXPECT_STREQ(outcomes[WEXITSTATUS(status)], outcomes[Refused]);
    EXPECT_EQ(Slurp(path), "old contents");
}

}  // namespace
