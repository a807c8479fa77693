#include "optimize/parameters.h"

#include <gtest/gtest.h>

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
