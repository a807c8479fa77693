/*
 * Checks the list of free optimization parameters from its bare entries to its effect on a lens
 * system. An entry is found by configuration, surface and type, and counts as switched on while
 * its two bounds differ. The tests first work on the list alone, then pass it through a parameter
 * file that it shares with the function sections, then load values from sample systems and apply
 * new ones. Reading, loading and applying need a system attached first. Loading and writing can
 * drop entries, so an index taken before them may no longer fit. The last part watches the heap to
 * show that a damaged count in a file does not decide how much is allocated.
 */
#include "optimize/parameters.h"

#include "model/document.h"
#include "model/glassfixture.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <string>
#include <vector>

namespace {

using samples::Parameter;

// Shows the order and the holes of a list in one comparison: a free slot has an empty type and
// surface -1 and reads "@-1". Configuration and bounds are not part of the text.
std::vector<std::string> Types(const TOptimizationParameters& list)
{
    std::vector<std::string> types;
    for (int i = 0; i < list.Count(); ++i)
        types.push_back(list.GetParameter(i).Type + "@" + std::to_string(list.GetParameter(i).Surf));
    return types;
}

TEST(OptimizationParameters, SetParameterReplacesThenReusesAFreeSlotThenAppends)
{
    TOptimizationParameters list;
    // The entries go straight into the array, because SetParameter would fill the free slot that
    // the test needs.
    list.List.Add(Parameter("R", 1));
    list.List.Add(TParameterDescription());  // a free slot
    list.List.Add(Parameter("T", 1));
    ASSERT_EQ(Types(list), (std::vector<std::string>{"R@1", "@-1", "T@1"}));

    list.SetParameter(Parameter("R", 1, 0, -0.5, 0.5));  // same key: replaced in place
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetParameter(0).Left, -0.5);

    list.SetParameter(Parameter("A2", 3));  // new key: takes the free slot
    EXPECT_EQ(Types(list), (std::vector<std::string>{"R@1", "A2@3", "T@1"}));
    list.SetParameter(Parameter("A2", 3, 1));  // other configuration: appended
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FindParameter(1, 3, "A2"), 3);
    // Types are matched by case, so "a2" does not find "A2".
    EXPECT_EQ(list.FindParameter(0, 3, "a2"), -1);
}

TEST(OptimizationParameters, GetParameterOutsideTheListIsTheDefault)
{
    TOptimizationParameters list;
    list.SetParameter(Parameter("R", 0));
    // The list has one entry, so these are the index before it, the one just past it and one far
    // beyond. The default they yield has equal bounds and so counts as switched off, which lets
    // the -1 of a failed search be passed on without a check.
    for (int i : {-1, 1, 100}) {
        const TParameterDescription d = list.GetParameter(i);
        EXPECT_EQ(d.Type, "");
        EXPECT_EQ(d.Surf, -1);
        EXPECT_EQ(d.Config, 0);
        EXPECT_EQ(d.Left, 0.0);
        EXPECT_EQ(d.Right, 0.0);
    }
}

TEST(OptimizationParameters, ValidityOfTypesBoundsAndSurfaces)
{
    struct Case {
        TParameterDescription d;
        int valid;
    };
    // A coefficient type is A or H followed by a number from 1 to 100. A leading zero is accepted,
    // as in "H07"; a sign, a trailing letter or a missing number is not. The surface must not be
    // negative, and the bounds must differ. No system is attached here, so surfaces are not
    // compared with a surface count.
    const Case cases[] = {
        {Parameter("R", 0), 1},          {Parameter("T", 2), 1},          {Parameter("A2", 1), 1},
        {Parameter("A1", 1), 1},         {Parameter("A100", 1), 1},       {Parameter("H1", 1), 1},
        {Parameter("H07", 1), 1},        {Parameter("A0", 1), 0},         {Parameter("A101", 1), 0},
        {Parameter("Ax", 1), 0},         {Parameter("A", 1), 0},          {Parameter("A2x", 1), 0},
        {Parameter("A2000000000", 1), 0}, {Parameter("H-1", 1), 0},       {Parameter("r", 1), 0},
        {Parameter("RT", 1), 0},         {Parameter("", 1), 0},           {Parameter("R", -1), 0},
        {Parameter("R", 1, 0, 0.5, 0.5), 0},
    };
    for (const Case& c : cases) {
        TOptimizationParameters list;
        // SetParameter stores invalid entries too; they are told apart later by IsValidParameter.
        list.SetParameter(c.d);
        EXPECT_EQ(list.IsValidParameter(0), c.valid) << c.d.Type << " surf " << c.d.Surf;
        EXPECT_EQ(list.IsValidParameter(1), 0);
        EXPECT_EQ(list.IsValidParameter(-1), 0);
    }
}

TEST(OptimizationParameters, RemoveInvalidKeepsTheOrderOfTheRest)
{
    TOptimizationParameters list;
    // Three of the six must go: A0 for its number, R on surface 2 for its equal bounds and R on
    // surface -1 for its surface.
    for (const auto& d : {Parameter("R", 0), Parameter("A0", 1), Parameter("T", 1), Parameter("R", 2, 0, 1.0, 1.0),
                          Parameter("H2", 3), Parameter("R", -1)})
        list.List.Add(d);
    list.RemoveInvalid();
    EXPECT_EQ(Types(list), (std::vector<std::string>{"R@0", "T@1", "H2@3"}));
    EXPECT_EQ(CoefficientNumber("H2"), 2);
    EXPECT_EQ(CoefficientNumber("A100"), 100);
    // 0 means that the number is out of range, which works because valid numbers start at 1.
    EXPECT_EQ(CoefficientNumber("A101"), 0);
}

}  // namespace

namespace {

using glasstest::ReadBytes;
using glasstest::WriteBytes;

// singlet.os: four surfaces, one configuration.
class ParametersFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample is found from the path of this source file, so the test needs the source tree
        // where it was compiled.
        const auto sample = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / "singlet.os";
        ASSERT_EQ(doc.ReadFile(sample.string().c_str(), 0), 1);
        // The reading cases depend on these counts: they expect surface 99 and configuration 5 to
        // be refused and surface 3 to exist.
        ASSERT_EQ(doc.SurfaceCount(), 4);
        ASSERT_EQ(doc.ConfigurationCount(), 1);
        list.AttachSystem(&doc);
        path = dir.File("lens.par");
    }
    // A second list on the same system, to show what comes from the file and not from the list
    // that wrote it. It has to be attached because reading checks entries against the system.
    TOptimizationParameters Fresh()
    {
        TOptimizationParameters other;
        other.AttachSystem(&doc);
        return other;
    }

    glasstest::TempDir dir;
    TSystemImage doc;
    TOptimizationParameters list;
    std::string path;
};

// The exact bytes expected for the three live entries. Bounds are written with six significant
// digits, so a third of 1e-5 becomes 3.33333e-06 and does not come back exactly.
const char* const kThreeEntries =
    "[Common]\n"
    "NumPar=3\n"
    "\n"
    "[Parameters]\n"
    "{ Config=0; Surf=1; Left=-0.1; Right=0.1; Type=\"R\" }\n"
    "{ Config=0; Surf=1; Left=1; Right=12.5; Type=\"T\" }\n"
    "{ Config=0; Surf=2; Left=-1e-05; Right=3.33333e-06; Type=\"A4\" }\n"
    "\n";

TEST_F(ParametersFile, WritesTheTwoSectionsAndReadsThemBack)
{
    list.SetParameter(Parameter("R", 1, 0, -0.1, 0.1));
    list.SetParameter(Parameter("T", 1, 0, 1.0, 12.5));
    list.SetParameter(Parameter("A4", 2, 0, -1e-5, 1e-5 / 3));
    list.SetParameter(Parameter("R", 2, 0, 0.5, 0.5));  // switched off: not written
    ASSERT_EQ(list.Write(path), 1);
    EXPECT_EQ(ReadBytes(path), kThreeEntries);

    TOptimizationParameters other = Fresh();
    ASSERT_EQ(other.Read(path), 1);
    ASSERT_EQ(Types(other), (std::vector<std::string>{"R@1", "T@1", "A4@2"}));
    EXPECT_EQ(other.GetParameter(1).Right, 12.5);
    EXPECT_EQ(other.GetParameter(2).Right, 3.33333e-06);  // "%g" keeps six digits
    // The current value is not in the file and stays 0 until it is loaded from the system.
    EXPECT_EQ(other.GetParameter(0).Value, 0.0);
}

TEST_F(ParametersFile, RewritingKeepsTheOtherSections)
{
    const std::string functions = "[Functions]\nNrayInBeam=5\n\n[Functions_1]\nUnit=1\n";
    WriteBytes(path, functions + kThreeEntries);
    // One entry replaces the three in the file: the parameter sections are rewritten as a whole,
    // not merged.
    list.SetParameter(Parameter("R", 2, 0, -1.0, 1.0));
    ASSERT_EQ(list.Write(path), 1);
    const std::string text = ReadBytes(path);
    // The function sections belong to another writer and must survive byte for byte.
    EXPECT_EQ(text.substr(0, functions.size()), functions);
    TOptimizationParameters other = Fresh();
    ASSERT_EQ(other.Read(path), 1);
    EXPECT_EQ(Types(other), (std::vector<std::string>{"R@2"}));
}

TEST_F(ParametersFile, DisablingEveryEntryEmptiesTheFileList)
{
    const std::string functions = "[Functions]\nNrayInBeam=5\nYbeam=0,5\n\n";
    WriteBytes(path, functions);
    for (const auto& d : {Parameter("R", 1), Parameter("T", 1), Parameter("R", 2)}) list.SetParameter(d);
    ASSERT_EQ(list.Write(path), 1);
    // Equal bounds switch an entry off while it stays in the list.
    for (int i = 0; i < list.Count(); ++i) list.List.data[i].Right = list.List.data[i].Left;
    // The file already has a parameters section, so the empty list must be written as well;
    // otherwise the three old entries would return with the next read.
    ASSERT_EQ(list.Write(path), 1);
    // Writing also drops the switched-off entries from the list in memory, not just from the file.
    EXPECT_EQ(list.Count(), 0);

    TOptimizationParameters other = Fresh();
    other.SetParameter(Parameter("T", 2));
    EXPECT_EQ(other.Read(path), 0);  // NumPar 0: the list stays
    EXPECT_EQ(Types(other), (std::vector<std::string>{"T@2"}));
    EXPECT_EQ(ReadBytes(path), functions + "[Common]\nNumPar=0\n\n[Parameters]\n\n");
}

TEST_F(ParametersFile, AnEmptyListLeavesFilesWithoutParametersUntouched)
{
    list.SetParameter(Parameter("R", 1, 0, 0.2, 0.2));
    // With nothing to store and no parameters section to clear, writing returns 0 and does not
    // create a file.
    EXPECT_EQ(list.Write(path), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    const std::string functions = "[Functions]\nNrayInBeam=5\n";
    WriteBytes(path, functions);
    EXPECT_EQ(list.Write(path), 0);
    EXPECT_EQ(ReadBytes(path), functions);
}

TEST_F(ParametersFile, ReadingTakesNumParLinesThatFitTheSystem)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> types;  // empty: the list stays as it was
    };
    // The count limits how many lines are taken, and the lines present limit it in turn: 2 takes
    // two of four, while 2000000000 takes the two that exist. Lines that name a surface or
    // configuration the system lacks, or that are invalid, are skipped without failing the read. A
    // missing Config means 0.
    const std::string head = "[Common]\nNumPar=";
    const Case cases[] = {
        {"fewer than the lines", head + "2\n[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n"
                                 "{ Surf=1; Left=0; Right=1; Type=\"R\" }\n{ Surf=2; Left=0; Right=1; Type=\"R\" }\n"
                                 "{ Surf=3; Left=0; Right=1; Type=\"R\" }\n",
         {"R@0", "R@1"}},
        {"beyond the system", head + "4\n[Parameters]\n{ Surf=99; Left=0; Right=1; Type=\"R\" }\n"
                              "{ Config=5; Surf=1; Left=0; Right=1; Type=\"R\" }\n"
                              "{ Config=-1; Surf=1; Left=0; Right=1; Type=\"R\" }\n"
                              "{ Surf=2; Left=0; Right=1; Type=\"T\" }\n",
         {"T@2"}},
        {"invalid entries", head + "3\n[Parameters]\n{ Surf=1; Left=0; Right=0; Type=\"R\" }\n"
                            "{ Surf=1; Left=0; Right=1; Type=\"A0\" }\n{ Surf=1; Left=0; Right=1; Type=\"H3\" }\n",
         {"H3@1"}},
        {"damaged count", head + "2000000000\n[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n"
                          "{ Surf=1; Left=0; Right=1; Type=\"T\" }\n",
         {"R@0", "T@1"}},
        {"zero count", head + "0\n[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n", {}},
        {"negative count", head + "-3\n[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n", {}},
        {"no parameters section", head + "1\n[Functions]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n", {}},
        {"no common section", "[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n", {}},
    };
    for (const Case& c : cases) {
        WriteBytes(path, c.text);
        TOptimizationParameters other = Fresh();
        // This entry shows which way the read went: success replaces it, and a result of 0 leaves
        // it in place.
        other.SetParameter(Parameter("A7", 3));
        EXPECT_EQ(other.Read(path), c.types.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(Types(other), c.types.empty() ? std::vector<std::string>{"A7@3"} : c.types) << c.name;
    }
    TOptimizationParameters other = Fresh();
    EXPECT_EQ(other.Read(dir.File("missing.par")), 0);
}

}  // namespace

namespace {

// Values read from and applied to the sample systems.
class ParameterValues : public ::testing::Test {
protected:
    void Open(const char* name)
    {
        ASSERT_EQ(samples::Load(doc, name), 1) << name;
        list.AttachSystem(&doc);
    }
    int Add(const char* type, int surf, int config = 0)
    {
        // The wide bounds keep the entry switched on. The index returned holds until entries are
        // dropped.
        list.SetParameter(Parameter(type, surf, config, -1e3, 1e3));
        return list.FindParameter(config, surf, type);
    }
    double X(int i) { return doc.GetSurfacePosition(i, i, 1).x; }
    TSurface& S(int i) { return *doc.Surfaces.data[i]; }

    TSystemImage doc;
    TOptimizationParameters list;
};

TEST_F(ParameterValues, LoadValuesReadsEachKindAndDropsCoefficientsAShapeLacks)
{
    Open("singlet.os");
    // The shape is changed in memory so that one sample covers both a conic and a sphere.
    S(2).General.Type = 2;  // a conic
    S(2).General.Ex = -0.5;
    for (const char* type : {"R", "T", "A1", "A2", "A3"})
        Add(type, 2);
    Add("R", 1);
    Add("A2", 1);  // a sphere has no coefficient table
    Add("H1", 1);  // nor a holographic element
    list.LoadValues();
    // Two of the eight entries go: A3, which a conic lacks, and A2 on the sphere. The ones behind
    // A3 move up, so R of surface 1 is now at index 4. H1 stays although the surface has no
    // holographic element, and reads 0.
    ASSERT_EQ(Types(list), (std::vector<std::string>{"R@2", "T@2", "A1@2", "A2@2", "R@1", "H1@1"}));
    // The value of an R parameter is the curvature, not the radius: -100 loads as -0.01.
    EXPECT_EQ(list.Value(0), 1 / -100.0);
    EXPECT_NEAR(list.Value(1), 99.1597, 1e-12);
    EXPECT_EQ(list.Value(2), -100.0);  // a conic's A1 is its radius
    EXPECT_EQ(list.Value(3), -0.5);    // and A2 its conic constant
    EXPECT_EQ(list.Value(4), 0.01);
    EXPECT_EQ(list.Value(5), 0.0);
    EXPECT_EQ(S(2).Special, 0);
}

TEST_F(ParameterValues, CoefficientTablesAndHolographicCoefficients)
{
    Open("asphere4.os");
    const int a1 = Add("A1", 2), a2 = Add("A2", 2), a5 = Add("A5", 2);
    list.LoadValues();
    EXPECT_EQ(list.Value(a1), -0.005);
    EXPECT_EQ(list.Value(a2), 2e-7);
    // The fifth coefficient is accepted before it has been given a value and reads 0.
    EXPECT_EQ(list.Value(a5), 0.0);
    EXPECT_EQ(S(2).Special, 1);
    // The first coefficient sets the radius: x = r^2 / (2R) near the axis.
    EXPECT_EQ(list.ApplyParameter(a1, -0.004), 1);
    // From -0.004 = 1 / (2R) follows R = -125, so the radius and the table stay in step.
    EXPECT_EQ(S(2).General.R, -125.0);
    EXPECT_EQ(S(2).AsCoef.data[0], -0.004);
    EXPECT_EQ(list.ApplyParameter(a5, 3e-12), 1);
    // The table has room for the fifth coefficient after it is applied, and the third is still 0.
    ASSERT_EQ(S(2).AsCoef.rows, 5);
    EXPECT_EQ(S(2).AsCoef.data[4], 3e-12);
    EXPECT_EQ(S(2).AsCoef.data[2], 0.0);
    EXPECT_EQ(list.ApplyParameter(a1, 0.0), 0);  // no radius from 0
    // The refused 0 leaves the radius from the last accepted value.
    EXPECT_EQ(S(2).General.R, -125.0);

    TSystemImage hoe;
    ASSERT_EQ(samples::Load(hoe, "hoe.os"), 1);
    TOptimizationParameters h;
    h.AttachSystem(&hoe);
    for (const char* type : {"H1", "H2", "H3"})
        h.SetParameter(Parameter(type, 1));
    h.LoadValues();
    EXPECT_EQ(h.Value(0), -50.0);
    EXPECT_EQ(h.Value(1), 0.5);
    EXPECT_EQ(h.Value(2), 0.0);
    EXPECT_EQ(h.ApplyParameter(2, 0.25), 1);
    // Applying H3, which loaded as 0, leaves the holographic table with three rows.
    ASSERT_EQ(hoe.Surfaces.data[1]->HOE->Vh.rows, 3);
    EXPECT_EQ(hoe.Surfaces.data[1]->HOE->Vh.data[2], 0.25);
}

TEST_F(ParameterValues, ApplyParameterChangesTheSystemOrFails)
{
    Open("singlet.os");
    const int r1 = Add("R", 1), t3 = Add("T", 3), unknown = Add("A2", 1);
    // These two go in directly and take indices 3 and 4, behind the three added above.
    list.List.Add(Parameter("Q", 1));
    list.List.Add(Parameter("R", 9));
    EXPECT_EQ(list.ApplyParameter(r1, 1e-40), 1);  // a plane
    // A radius of 0 stands for a plane. A curvature as small as 1e-40 is turned into one, where
    // its reciprocal would be a radius of 1e40.
    EXPECT_EQ(S(1).General.R, 0.0);
    EXPECT_EQ(S(1).GetCurvature(), 0.0);
    EXPECT_EQ(list.ApplyParameter(r1, 0.02), 1);
    EXPECT_EQ(S(1).General.R, 50.0);
    EXPECT_EQ(list.ApplyParameter(t3, 5.0), 0);  // the last surface has no thickness
    // A result of 1 therefore does not prove that the system changed; a coefficient the shape
    // lacks is passed over without an error.
    EXPECT_EQ(list.ApplyParameter(unknown, 0.1), 1);  // a sphere takes no coefficient: unchanged
    EXPECT_EQ(S(1).General.R, 50.0);
    EXPECT_EQ(list.ApplyParameter(3, 1.0), 0);  // unknown type
    EXPECT_EQ(list.ApplyParameter(4, 1.0), 0);  // beyond the system
    EXPECT_EQ(list.Value(4), 1.0);              // stored all the same

    // An even asphere's first coefficient of 0 gives no radius.
    S(2).SetShape(5, std::vector<double>{-0.01, 0, 1e-8}.data(), 3);
    Add("A1", 2);
    list.LoadValues();
    // The index is looked up again because loading may have dropped entries in front of it.
    EXPECT_EQ(list.ApplyParameter(list.FindParameter(0, 2, "A1"), 0.0), 0);
    EXPECT_EQ(S(2).General.R, -100.0);
}

TEST_F(ParameterValues, ThicknessMovesTheNextSurfaceOrAllThatFollow)
{
    Open("singlet-2conf.os");
    ASSERT_EQ(doc.ConfigurationCount(), 2);
    doc.Info.Coord = 1;  // absolute positions
    const int t0 = Add("T", 1, 0), t1 = Add("T", 1, 1);
    list.LoadValues();
    EXPECT_EQ(list.Value(t0), 5.0);
    EXPECT_EQ(list.Value(t1), 5.0);
    const double image0 = X(3);
    EXPECT_EQ(list.ApplyParameter(t0, 6.0), 1);
    // The front surface lies at 20, so a thickness of 6 puts the next one at 26, and 7 puts it at
    // 27 further down.
    EXPECT_EQ(X(2), 26.0);
    EXPECT_EQ(X(3), image0);  // only the next surface moved

    EXPECT_EQ(list.ApplyParameter(t1, 7.0), 1);
    // Applying a parameter of another configuration selects that configuration and leaves it
    // selected.
    ASSERT_EQ(doc.CurrentConfiguration, 1);
    const double image1 = doc.Surfaces.data[3]->General.Vertex.x;
    EXPECT_EQ(X(2), 27.0);
    // Going away and back reloads the layout, so a change made just to the working surfaces would
    // be lost here.
    doc.SelectConfiguration(0);
    doc.SelectConfiguration(1);  // the layout was stored into configuration 1
    EXPECT_EQ(X(2), 27.0);
    EXPECT_EQ(X(3), image1);
    // Configurations place whole elements: the lens came into configuration
    // 1 with its thickness of 6, and the 1 mm more moved the image with it.
    EXPECT_NEAR(image1 - image0, 10.0 + 1.0, 1e-9);
}

TEST_F(ParameterValues, ApplyingTheSameValueTwiceChangesTheSystemOnce)
{
    Open("singlet.os");
    const int t1 = Add("T", 1);
    list.LoadValues();
    glasstest::TempDir dir;
    const std::string once = dir.File("once.os"), twice = dir.File("twice.os");
    // The value is the thickness itself, not an amount to add: from 5 both calls must end at 6.
    // Comparing whole files also catches a shift in any other surface that is written.
    ASSERT_EQ(list.ApplyParameter(t1, 6.0), 1);
    ASSERT_EQ(doc.WriteFile(once.c_str()), 1);
    ASSERT_EQ(list.ApplyParameter(t1, 6.0), 1);
    ASSERT_EQ(doc.WriteFile(twice.c_str()), 1);
    EXPECT_EQ(glasstest::ReadBytes(once), glasstest::ReadBytes(twice));
    EXPECT_NE(glasstest::ReadBytes(once).find("Dx=6;"), std::string::npos);
}

}  // namespace

// The largest single allocation while armed. ThreadSanitizer's runtime
// defines the global operator new itself: under it the sanitizer's malloc
// hook watches the requests; elsewhere the test program replaces operator
// new. The hook may run on any thread, hence the atomics.
namespace {
std::atomic<std::size_t> gLargestRequest{0};
// Off except around the measured read, so that allocations of the other tests and of the test
// library are not counted.
std::atomic<bool> gWatching{false};

// Runs inside the allocation functions, so it must not allocate; under the replaced operator new
// that would call it again without end.
void NoteRequest(std::size_t size)
{
    if (gWatching.load(std::memory_order_relaxed) && size > gLargestRequest.load(std::memory_order_relaxed))
        gLargestRequest.store(size, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_THREAD__)
#define WATCH_BY_SANITIZER_HOOK
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WATCH_BY_SANITIZER_HOOK
#endif
#endif

#ifdef WATCH_BY_SANITIZER_HOOK
// The runtime finds this hook by its exact name, hence the C linkage.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t size) { NoteRequest(size); }
#else
// g++ takes the replaced operator delete's free() for a mismatch with new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    NoteRequest(size);
    // malloc may return null for a size of 0, which would look like a failure, so one byte is
    // requested instead.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    // The plain form must throw and never return null; the nothrow form below hands the null back.
    throw std::bad_alloc();
}
// Passes the request on, so an array is noted once and its memory comes from malloc as well.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    NoteRequest(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The replaced forms of new take their memory from malloc, so each delete must give it back with
// free, which also accepts null. The sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST_F(ParametersFile, DamagedCountAllocatesByTheFileSize)
{
    const std::string text = "[Common]\nNumPar=2000000000\n[Parameters]\n{ Surf=0; Left=0; Right=1; Type=\"R\" }\n"
                             "{ Surf=1; Left=0; Right=1; Type=\"T\" }\n";
    WriteBytes(path, text);
    TOptimizationParameters other = Fresh();
    // Cleared before the watch is switched on, so the maximum belongs to this read alone.
    gLargestRequest = 0;
    gWatching = true;
    const int read = other.Read(path);
    // Switched off before the checks, whose strings and vectors allocate too.
    gWatching = false;
    EXPECT_EQ(read, 1);
    EXPECT_EQ(Types(other), (std::vector<std::string>{"R@0", "T@1"}));
    // The reader's own buffer is the largest block; 2000000000 entries would
    // be tens of gigabytes.
    EXPECT_GT(gLargestRequest.load(), 0u);
    // The limit is far below anything sized by the count, while the check above shows that the
    // watch did see allocations.
    EXPECT_LE(gLargestRequest.load(), 8192u);
}

}  // namespace
