// The optimizer as the program installs it: the table editor's link, the
// narcissus term of the analysis and the editor's configuration after a
// redraw.
#include <gtest/gtest.h>

#include "analysis/narciss_compute.h"
#include "dialogs/optimization_link.h"
#include "editor/optical_editor.h"
#include "optimize/functions.h"
#include "optimize/install.h"
#include "optimize/optimization_panel.h"
#include "samples.h"

namespace {

class Installed : public ::testing::Test {
protected:
    void SetUp() override { InstallOptimizer(); }
    // The installed hooks are process-wide, so each test clears all three; otherwise later tests
    // in the same program would run with the optimizer still linked in.
    void TearDown() override
    {
        dialogs::SetOptimizationLinkFactory(nullptr);
        SetNarcissusHook({});
        SetRefreshEditorHook({});
    }
};

TEST_F(Installed, TheTableEditorGetsThePanel)
{
    TSystemImage doc;
    ASSERT_TRUE(samples::Load(doc, "singlet.os"));
    const auto link = dialogs::MakeOptimizationLink(doc);
    EXPECT_NE(dynamic_cast<optimize::OptimizationPanel*>(link.get()), nullptr);
    // With the factory cleared the same call returns null, which shows that the panel above came
    // from the installed factory.
    dialogs::SetOptimizationLinkFactory(nullptr);
    EXPECT_EQ(dialogs::MakeOptimizationLink(doc), nullptr);
}

TEST_F(Installed, TheNarcissusTermIsTheAnalysisFunction)
{
    TSystemImage doc;
    ASSERT_TRUE(samples::Load(doc, "ir-scanner.os"));
    TOptimizationFunctions functions;
    functions.AttachSystem(&doc);
    TFunctionsParameters& E = functions.Element(0, 0);
    E.Narciss.Weight = 1;
    // Surface 3 is also the index given to ComputeNarcissusFunction below, so both values describe
    // the same surface. The weight and surface are set before BuildIndex.
    E.ScannerSurface = 3;
    functions.BuildIndex();
    samples::RunQueue run;
    ASSERT_TRUE(functions.Evaluate());
    const double expected = ComputeNarcissusFunction(doc, 3);
    // Without this check the comparison would also pass if both sides were zero.
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(functions.Element(0, 0).Narciss.Value, expected);
}

TEST_F(Installed, TheRedrawMakesTheRunsConfigurationCurrent)
{
    TSystemImage doc;
    ASSERT_TRUE(samples::Load(doc, "singlet-2conf.os"));
    TOptimizationFunctions functions;
    functions.AttachSystem(&doc);
    functions.BuildIndex();
    functions.RedrawEachEvaluation = 1;
    CurrentConfigurationIndex = 0;
    samples::RunQueue run;
    // The result is ignored on purpose: the test looks only at the configuration left in doc after
    // the evaluation.
    functions.Evaluate();
    EXPECT_EQ(doc.CurrentConfiguration, 0);
}

}  // namespace
