// The sampling advisor's proposals, with the recommendation injected.

#include <string>
#include <vector>

#include "fixture.h"
#include "model/document.h"
#include "psf/advisor.h"

namespace {

// FakeRecommendation takes its results from these two globals, which a test sets before it calls
// the advisor. SetUp resets recommended for each test, but recommendedMethod keeps its last value,
// so a test that depends on the method must set it.
double recommended = 0;
int recommendedMethod = 0;

int FakeRecommendation(TOpticalSystem&, double* discrete, int* difrac, int)
{
    *discrete = recommended;
    *difrac = recommendedMethod;
    return 0;
}

// D is the method ticked by the user and rD the one the fake recommends; cur is the pixel before
// the call and proposed the one after a yes.
struct AdviceCase {
    int D, rD;
    double cur;
    const char* text;  // empty: no question
    double proposed;
};

const double rec = 0.004;

// Where D and rD are both 1, the advisor proposes half the recommendation: 0.002 passes, 0.006 is
// above the maximum of 0.004 and 0.0003 is too small. Where both are 0, only 0.004 itself passes
// here. Where they differ, it asks even about 0.002 and proposes the other method together with
// the full 0.004.
const AdviceCase kAdvice[] = {
    {1, 1, 0.006,
     "Parameter Discrete=0.006 is too large.\nMaximum value is - 0.004\n\nRecommended:\n1. Set discrete to - 0.002\n\n",
     rec / 2},
    {1, 1, 0, "Maximum value is - 0.004\n\nRecommended:\n1. Set discrete to - 0.002\n\n", rec / 2},
    {1, 1, 0.0003,
     "Parameter Discrete=0.0003 is too small.\nMaximum value is - 0.004\n\nRecommended:\n1. Set discrete to - 0.002\n\n",
     rec / 2},
    {1, 1, 0.002, "", 0},
    {1, 0, 0.002,
     "Diffraction method is not correct for this system.\n\nRecommended:\n1. Unselect checkbox Difrac.\n"
     "2. Set discrete to - 0.004\n\n",
     rec},
    {0, 1, 0.002,
     "This system allow a diffractional method of calculation.\n\nRecommended:\n1. Select checkbox Difrac.\n"
     "2. Set discrete to - 0.004\n\n",
     rec},
    {0, 0, 0.006,
     "Parameter Discrete=0.006 is too big for optimal filling.\nMaximum value for all beams- 0.004\n\n"
     "Recommended:\n1. Set discrete to - 0.004\n\n",
     rec},
    {0, 0, 0.002,
     "Parameter Discrete=0.002 is too small.\nMinimum value for all beams- 0.004\n\nRecommended:\n"
     "1. Set discrete to - 0.004\n\n",
     rec},
    {0, 0, rec, "", 0},
};

class Advisor : public ::testing::TestWithParam<std::tuple<AdviceCase, bool>> {
protected:
    TOpticalSystem system;
    std::vector<std::string> questions;

    void SetUp() override
    {
        psftest::Load(system, "parab-f10.os");
        psf::RecommendDiscrete = FakeRecommendation;
        recommended = rec;
    }
    // The hook is global, so the real calculation goes back in; otherwise later tests in the same
    // process would still get the fake's numbers.
    void TearDown() override { psf::RecommendDiscrete = TSystemImage::CalcRecommendedDiscrete; }

    int Advise(int ask, bool answer, bool checked, const char* nd = "256")
    {
        // The callback stands in for the user: it keeps the text and gives the scripted answer, so
        // an empty list proves that nothing was asked.
        return AdviseDiscrete(system, ask, nd, checked, [&](const std::string& text) {
            questions.push_back(text);
            return answer;
        });
    }
};

TEST_P(Advisor, ProposalAndAnswer)
{
    const auto [c, yes] = GetParam();
    recommendedMethod = c.rD;
    system.Info.Discrete = c.cur;
    const int result = Advise(1, yes, c.D != 0);
    // The grid size is taken from the text "256" whether the answer is yes or no.
    EXPECT_EQ(system.Info.Nd, 256);
    if (!*c.text) {
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(system.Info.Discrete, c.cur);
        EXPECT_EQ(system.Info.Difrac, c.D);
        return;
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], std::string(c.text) + "Change it?");
    EXPECT_EQ(result, yes ? 1 : 0);
    // A no keeps the old pixel, except that a pixel of 0 is replaced by the recommendation: the
    // second row ends at 0.004 after a no and at 0.002 after a yes.
    EXPECT_EQ(system.Info.Discrete, yes ? c.proposed : c.cur == 0 ? rec : c.cur);
    EXPECT_EQ(system.Info.Difrac, yes ? c.rD : c.D);
}

// Nine rows, each with a yes and a no, give 18 tests.
INSTANTIATE_TEST_SUITE_P(Psf, Advisor, ::testing::Combine(::testing::ValuesIn(kAdvice), ::testing::Bool()));

// This and the next TEST_F tests share the parameterized fixture but have no parameter, so they
// must not call GetParam.
TEST_F(Advisor, WithoutAskingOnlyTheValuesReadChange)
{
    recommendedMethod = 0;
    system.Info.Discrete = 0;
    EXPECT_EQ(Advise(0, true, true, "1024 pixels"), 1);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(system.Info.Nd, 1024);
    EXPECT_EQ(system.Info.Difrac, 1);
    EXPECT_GT(system.Info.Discrete, 0);  // worked out
    // Text without a leading number gives a grid size of 0, while "1024 pixels" above gave 1024.
    EXPECT_EQ(Advise(0, true, false, "many"), 1);
    EXPECT_EQ(system.Info.Nd, 0);
    EXPECT_EQ(system.Info.Difrac, 0);
}

TEST_F(Advisor, ExitPupilWithoutDiameter)
{
    psftest::BoxRecorder boxes;
    // With no exit pupil diameter the advisor warns and returns 0 before it asks anything, and the
    // pixel stays at 0 instead of being worked out.
    system.Info.ExitPupilDiameter = 0;
    system.Info.Discrete = 0;
    EXPECT_EQ(Advise(1, true, true), 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(system.Info.Discrete, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "Warning|Check, please pupils parameters.\nExit aperture diameter cannot by zero|" +
                                  std::to_string(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(Advisor, TheDefaultQuestionIsAYesNoBox)
{
    psftest::BoxRecorder boxes(IDYES);
    recommendedMethod = 0;
    system.Info.Discrete = 0.006;
    // Leaving out the last argument selects the built-in question, a message box, which the
    // recorder answers with IDYES.
    EXPECT_EQ(AdviseDiscrete(system, 1, "64", false), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].substr(0, 8), "Warning|");
    EXPECT_NE(boxes.boxes[0].find("\n\nChange it?|" + std::to_string(MB_YESNO | MB_ICONINFORMATION)),
              std::string::npos);
    EXPECT_EQ(system.Info.Discrete, rec);
}

}  // namespace
