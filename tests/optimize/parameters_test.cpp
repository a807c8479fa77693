#include "optimize/parameters.h"

#include "model/document.h"
#include "model/glassfixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

TParameterDescription Entry(const char* type, int surf, int config = 0, double left = -1.0, double right = 1.0)
{
    TParameterDescription d;
    d.Type = type;
    d.Surf = surf;
    d.Config = config;
    d.Left = left;
    d.Right = right;
    return d;
}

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
    list.List.Add(Entry("R", 1));
    list.List.Add(TParameterDescription());  // a free slot
    list.List.Add(Entry("T", 1));
    ASSERT_EQ(Types(list), (std::vector<std::string>{"R@1", "@-1", "T@1"}));

    list.SetParameter(Entry("R", 1, 0, -0.5, 0.5));  // same key: replaced in place
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetParameter(0).Left, -0.5);

    list.SetParameter(Entry("A2", 3));  // new key: takes the free slot
    EXPECT_EQ(Types(list), (std::vector<std::string>{"R@1", "A2@3", "T@1"}));
    list.SetParameter(Entry("A2", 3, 1));  // other configuration: appended
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FindParameter(1, 3, "A2"), 3);
    EXPECT_EQ(list.FindParameter(0, 3, "a2"), -1);
}

TEST(OptimizationParameters, GetParameterOutsideTheListIsTheDefault)
{
    TOptimizationParameters list;
    list.SetParameter(Entry("R", 0));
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
    const Case cases[] = {
        {Entry("R", 0), 1},          {Entry("T", 2), 1},          {Entry("A2", 1), 1},
        {Entry("A1", 1), 1},         {Entry("A100", 1), 1},       {Entry("H1", 1), 1},
        {Entry("H07", 1), 1},        {Entry("A0", 1), 0},         {Entry("A101", 1), 0},
        {Entry("Ax", 1), 0},         {Entry("A", 1), 0},          {Entry("A2x", 1), 0},
        {Entry("A2000000000", 1), 0}, {Entry("H-1", 1), 0},       {Entry("r", 1), 0},
        {Entry("RT", 1), 0},         {Entry("", 1), 0},           {Entry("R", -1), 0},
        {Entry("R", 1, 0, 0.5, 0.5), 0},
    };
    for (const Case& c : cases) {
        TOptimizationParameters list;
        list.SetParameter(c.d);
        EXPECT_EQ(list.IsValidParameter(0), c.valid) << c.d.Type << " surf " << c.d.Surf;
        EXPECT_EQ(list.IsValidParameter(1), 0);
        EXPECT_EQ(list.IsValidParameter(-1), 0);
    }
}

TEST(OptimizationParameters, RemoveInvalidKeepsTheOrderOfTheRest)
{
    TOptimizationParameters list;
    for (const auto& d : {Entry("R", 0), Entry("A0", 1), Entry("T", 1), Entry("R", 2, 0, 1.0, 1.0),
                          Entry("H2", 3), Entry("R", -1)})
        list.List.Add(d);
    list.RemoveInvalid();
    EXPECT_EQ(Types(list), (std::vector<std::string>{"R@0", "T@1", "H2@3"}));
    EXPECT_EQ(CoefficientNumber("H2"), 2);
    EXPECT_EQ(CoefficientNumber("A100"), 100);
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
        const auto sample = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / "singlet.os";
        ASSERT_EQ(doc.ReadFile(sample.string().c_str(), 0), 1);
        ASSERT_EQ(doc.SurfaceCount(), 4);
        ASSERT_EQ(doc.ConfigurationCount(), 1);
        list.AttachSystem(&doc);
        path = dir.File("lens.par");
    }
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
    list.SetParameter(Entry("R", 1, 0, -0.1, 0.1));
    list.SetParameter(Entry("T", 1, 0, 1.0, 12.5));
    list.SetParameter(Entry("A4", 2, 0, -1e-5, 1e-5 / 3));
    list.SetParameter(Entry("R", 2, 0, 0.5, 0.5));  // switched off: not written
    ASSERT_EQ(list.Write(path), 1);
    EXPECT_EQ(ReadBytes(path), kThreeEntries);

    TOptimizationParameters other = Fresh();
    ASSERT_EQ(other.Read(path), 1);
    ASSERT_EQ(Types(other), (std::vector<std::string>{"R@1", "T@1", "A4@2"}));
    EXPECT_EQ(other.GetParameter(1).Right, 12.5);
    EXPECT_EQ(other.GetParameter(2).Right, 3.33333e-06);  // "%g" keeps six digits
    EXPECT_EQ(other.GetParameter(0).Value, 0.0);
}

TEST_F(ParametersFile, RewritingKeepsTheOtherSections)
{
    const std::string functions = "[Functions]\nNrayInBeam=5\n\n[Functions_1]\nUnit=1\n";
    WriteBytes(path, functions + kThreeEntries);
    list.SetParameter(Entry("R", 2, 0, -1.0, 1.0));
    ASSERT_EQ(list.Write(path), 1);
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.substr(0, functions.size()), functions);
    TOptimizationParameters other = Fresh();
    ASSERT_EQ(other.Read(path), 1);
    EXPECT_EQ(Types(other), (std::vector<std::string>{"R@2"}));
}

TEST_F(ParametersFile, DisablingEveryEntryEmptiesTheFileList)
{
    const std::string functions = "[Functions]\nNrayInBeam=5\nYbeam=0,5\n\n";
    WriteBytes(path, functions);
    for (const auto& d : {Entry("R", 1), Entry("T", 1), Entry("R", 2)}) list.SetParameter(d);
    ASSERT_EQ(list.Write(path), 1);
    for (int i = 0; i < list.Count(); ++i) list.List.data[i].Right = list.List.data[i].Left;
    ASSERT_EQ(list.Write(path), 1);
    EXPECT_EQ(list.Count(), 0);

    TOptimizationParameters other = Fresh();
    other.SetParameter(Entry("T", 2));
    EXPECT_EQ(other.Read(path), 0);  // NumPar 0: the list stays
    EXPECT_EQ(Types(other), (std::vector<std::string>{"T@2"}));
    EXPECT_EQ(ReadBytes(path), functions + "[Common]\nNumPar=0\n\n[Parameters]\n\n");
}

TEST_F(ParametersFile, AnEmptyListLeavesFilesWithoutParametersUntouched)
{
    list.SetParameter(Entry("R", 1, 0, 0.2, 0.2));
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
        other.SetParameter(Entry("A7", 3));
        EXPECT_EQ(other.Read(path), c.types.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(Types(other), c.types.empty() ? std::vector<std::string>{"A7@3"} : c.types) << c.name;
    }
    TOptimizationParameters other = Fresh();
    EXPECT_EQ(other.Read(dir.File("missing.par")), 0);
}

}  // namespace
