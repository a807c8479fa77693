#include "optimize/optz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A problem given by a residual function of the parameters, with a log of
// every evaluation (stage, i) and the parameters it saw.
class MockOptz : public TOptz {
public:
    using Model = std::function<void(int stage, const std::vector<double>& p, double* f)>;

    MockOptz(std::vector<double> start, int m, Model model)
        : TOptz(static_cast<int>(start.size()), m), p(std::move(start)), model(std::move(model)),
          lower(p.size(), -1e30), upper(p.size(), 1e30), target(m, 0.0), weight(m, 1.0)
    {
    }

    void Setup() override
    {
        IterationLimit = 100;
        StopMerit = 1e-16;
        Lambda0 = 1e-6;
        Growth = 5.0;
        TrialLimit = 35;
        Acceptance = 0.01;
    }
    int Evaluate(int stage, int i) override
    {
        log.emplace_back(stage, i);
        seen.push_back(p);
        if (fail && fail(stage, p))
            return 0;
        model(stage, p, f);
        if (stage == 3 && !firstTrialDamping.size())
            firstTrialDamping.assign(d, d + n);
        return 1;
    }
    void ReportIteration() override { ++reports; }
    void GetParameters(double* v) override { std::copy(p.begin(), p.end(), v); }
    double GetParameter(int i) override { return p[i]; }
    void SetParameters(const double* v) override { p.assign(v, v + n); }
    void SetParameter(int i, double x) override { p[i] = x; }
    double UpperBound(int i) override { return upper[i]; }
    double LowerBound(int i) override { return lower[i]; }
    double Target(int l) override { return target[l]; }
    double Weight(int l) override { return weight[l]; }

    int Count(int stage) const
    {
        int k = 0;
        for (const auto& [s, i] : log) k += s == stage;
        return k;
    }

    std::vector<double> p;
    Model model;
    std::vector<double> lower, upper, target, weight;
    std::function<bool(int stage, const std::vector<double>& p)> fail;
    std::vector<std::pair<int, int>> log;
    std::vector<std::vector<double>> seen;
    std::vector<double> firstTrialDamping;
    int reports = 0;
};

// f = C p with a fixed 10 x 3 matrix.
const double C[10][3] = {{1, 0.5, 0},  {0.2, 1, 0.3}, {0, 0.4, 1},   {1, 1, 1},    {0.5, -0.3, 0.8},
                         {-1, 0.2, 0.6}, {0.3, 0.7, -0.5}, {0.9, 0, 0.1}, {0, -0.6, 0.4}, {0.2, 0.2, 0.9}};

MockOptz::Model Linear()
{
    return [](int, const std::vector<double>& p, double* f) {
        for (int l = 0; l < 10; ++l) f[l] = C[l][0] * p[0] + C[l][1] * p[1] + C[l][2] * p[2];
    };
}

// The weighted least-squares solution by the normal equations, Cramer's rule.
std::vector<double> NormalSolution(const std::vector<double>& t, const std::vector<double>& w)
{
    double a[3][3] = {}, b[3] = {};
    for (int l = 0; l < 10; ++l)
        for (int i = 0; i < 3; ++i) {
            b[i] += w[l] * w[l] * C[l][i] * t[l];
            for (int j = 0; j < 3; ++j) a[i][j] += w[l] * w[l] * C[l][i] * C[l][j];
        }
    auto det = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double whole = det(a);
    std::vector<double> x(3);
    for (int k = 0; k < 3; ++k) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == k ? b[i] : a[i][j];
        x[k] = det(m) / whole;
    }
    return x;
}

TEST(Optz, LinearLeastSquaresReachesTheNormalEquationSolution)
{
    std::vector<double> target(10), weight(10);
    for (int l = 0; l < 10; ++l) {
        // Near C (0.3, -0.6, 0.85) with a small misfit that no p removes.
        target[l] = 0.3 * C[l][0] - 0.6 * C[l][1] + 0.85 * C[l][2] + 0.01 * ((l * 7) % 5 - 2);
        weight[l] = 1.0 + 0.1 * l;
    }
    const auto x = NormalSolution(target, weight);
    // Started 10 % off: the damping 1e-6 of the first step leaves an error
    // far below the tolerance.
    MockOptz optz({1.1 * x[0], 1.1 * x[1], 1.1 * x[2]}, 10, Linear());
    optz.target = target;
    optz.weight = weight;
    ASSERT_EQ(optz.Init(), 1);
    int accepted = 0;
    while (accepted < 100 && optz.Iterate()) ++accepted;
    EXPECT_GE(accepted, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(optz.p[i], x[i], 1e-6) << i;
    EXPECT_EQ(optz.reports, 1 + accepted);
    EXPECT_EQ(optz.Iterations, accepted);
}

TEST(Optz, StagesOfInitAndOneIteration)
{
    MockOptz optz({1.0, 2.0, 3.0}, 10, Linear());
    optz.target.assign(10, 1.0);
    ASSERT_EQ(optz.Init(), 1);
    ASSERT_EQ(optz.Iterate(), 1);
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {1, -1}, {2, 0}, {2, 1}, {2, 2}, {3, -1}};
    EXPECT_EQ(optz.log, expected);
    // Each derivative moves only its own parameter, by 0.001 x.
    EXPECT_EQ(optz.seen[2], (std::vector<double>{1.001, 2.0, 3.0}));
    EXPECT_EQ(optz.seen[4], (std::vector<double>{1.0, 2.0, 3.003}));
    EXPECT_EQ(optz.Trials, 1);
    EXPECT_GT(optz.Speed, 0.01);
}

TEST(Optz, StartOutsideTheBoundsIsClampedAndEvaluatedAgain)
{
    MockOptz optz({-5.0, 9.0, 0.5}, 10, Linear());
    optz.lower = {-1.0, -1.0, -1.0};
    optz.upper = {1.0, 1.0, 1.0};
    ASSERT_EQ(optz.Init(), 1);
    EXPECT_EQ(optz.log, (std::vector<std::pair<int, int>>{{0, -1}, {0, -1}}));
    EXPECT_EQ(optz.p, (std::vector<double>{-1.0, 1.0, 0.5}));
    EXPECT_EQ(optz.seen[1], optz.p);
    // The merit is taken at the clamped point: f = C p with every target 0.
    double merit = 0.0;
    for (int l = 0; l < 10; ++l) {
        const double fl = -C[l][0] + C[l][1] + 0.5 * C[l][2];
        merit += fl * fl;
    }
    EXPECT_NEAR(optz.CurrentMerit, merit, 1e-12);
    EXPECT_EQ(optz.PreviousMerit, optz.CurrentMerit);
}

TEST(Optz, FailingFirstEvaluationFailsInit)
{
    MockOptz optz({1.0, 1.0, 1.0}, 10, Linear());
    optz.fail = [](int, const std::vector<double>&) { return true; };
    EXPECT_EQ(optz.Init(), 0);
    EXPECT_EQ(optz.reports, 0);
}

TEST(Optz, TrialOutsideTheBoundsIsRejectedUnevaluatedDoublingOnlyItsDamping)
{
    // f = p, targets 10: the undamped step takes p0 to 10, past its bound 5.
    // p0 = 1 + 9 / (1 + d0) is inside once d0 >= 1.25, i.e. after 21 doublings.
    MockOptz optz({1.0, 1.0}, 2, [](int, const std::vector<double>& p, double* f) {
        f[0] = p[0];
        f[1] = p[1];
    });
    optz.target = {10.0, 10.0};
    optz.upper = {5.0, 1e30};
    ASSERT_EQ(optz.Init(), 1);
    ASSERT_EQ(optz.Iterate(), 1);
    EXPECT_EQ(optz.Count(3), 1);
    EXPECT_EQ(optz.Trials, 22);
    ASSERT_EQ(optz.firstTrialDamping.size(), 2u);
    EXPECT_EQ(optz.firstTrialDamping[0], std::ldexp(1e-6, 21));
    EXPECT_EQ(optz.firstTrialDamping[1], 1e-6);
    EXPECT_LE(optz.p[0], 5.0);
}

TEST(Optz, MeritZeroFailsAfterEveryTrialLeavingTheParameters)
{
    const std::vector<double> start = {1.0, 2.0, 3.0};
    MockOptz optz(start, 10, Linear());
    for (int l = 0; l < 10; ++l) optz.target[l] = C[l][0] * 1.0 + C[l][1] * 2.0 + C[l][2] * 3.0;
    ASSERT_EQ(optz.Init(), 1);
    ASSERT_EQ(optz.CurrentMerit, 0.0);
    EXPECT_EQ(optz.Iterate(), 0);
    EXPECT_EQ(optz.Count(3), 35);
    EXPECT_EQ(optz.Count(4), 1);
    EXPECT_EQ(optz.log.back(), std::make_pair(4, -1));
    EXPECT_EQ(optz.p, start);
    EXPECT_EQ(optz.Iterations, 0);
    EXPECT_EQ(optz.reports, 1);
}

TEST(Optz, ImprovementMustExceedTheAcceptanceRatio)
{
    // One residual with target 0 whose value is -1 before a trial and -e at
    // every trial: the previous merit is 1 and the trial merit e * e.
    // 1 - 0.01 is not a double, so r cannot be 0.01 itself: find the trial
    // values e whose r = 1 - e * e are the nearest doubles at or below 0.01
    // and the first above it.
    double below = std::sqrt(0.99);
    while (1.0 - below * below > 0.01) below = std::nextafter(below, 2.0);
    while (1.0 - below * below <= 0.01) below = std::nextafter(below, 0.0);
    const double above = below;
    while (1.0 - below * below > 0.01) below = std::nextafter(below, 2.0);
    ASSERT_LE(1.0 - below * below, 0.01);
    ASSERT_GT(1.0 - above * above, 0.01);
    ASSERT_LE((1.0 - above * above) - (1.0 - below * below), 2.5e-16);

    struct Case {
        double e;
        int accepted;
    };
    for (const Case c : {Case{below, 0}, Case{above, 1}}) {
        MockOptz optz({1.0}, 1, [e = c.e](int stage, const std::vector<double>& p, double* f) {
            f[0] = stage == 3 ? -e : stage == 2 ? -1.0 + (p[0] - 1.0) : -1.0;
        });
        ASSERT_EQ(optz.Init(), 1);
        ASSERT_EQ(optz.PreviousMerit, 1.0);
        EXPECT_EQ(optz.Iterate(), c.accepted) << c.e;
        EXPECT_EQ(optz.Count(3), c.accepted ? 1 : 35) << c.e;
        if (c.accepted) {
            EXPECT_EQ(optz.Speed, 1.0 - c.e * c.e);
        }
    }
}

TEST(Optz, FailingDerivativeRetriesWithTenfoldSmallerSteps)
{
    // f = (2p, p) with targets (4, 2): the solution is p = 2. Derivatives
    // fail above 1 + 5e-5, so h shrinks from 0.001 to 1e-5.
    MockOptz optz({1.0}, 2, [](int, const std::vector<double>& p, double* f) {
        f[0] = 2.0 * p[0];
        f[1] = p[0];
    });
    optz.target = {4.0, 2.0};
    optz.fail = [](int stage, const std::vector<double>& p) { return stage == 2 && p[0] > 1.00005; };
    ASSERT_EQ(optz.Init(), 1);
    ASSERT_EQ(optz.Iterate(), 1);
    ASSERT_EQ(optz.Count(2), 3);
    EXPECT_DOUBLE_EQ(optz.seen[2][0], 1.001);
    EXPECT_DOUBLE_EQ(optz.seen[3][0], 1.0001);
    EXPECT_DOUBLE_EQ(optz.seen[4][0], 1.00001);
    EXPECT_NEAR(optz.h[0], 1e-5, 1e-20);
    EXPECT_NEAR(optz.p[0], 2.0, 1e-5);
}

TEST(Optz, DerivativeFailingFiveTimesEndsTheIterationRestoringTheParameter)
{
    MockOptz optz({1.0, 1.0, 1.0}, 10, Linear());
    optz.fail = [](int stage, const std::vector<double>&) { return stage == 2; };
    ASSERT_EQ(optz.Init(), 1);
    EXPECT_EQ(optz.Iterate(), 0);
    EXPECT_EQ(optz.Count(2), 5);
    EXPECT_EQ(optz.Count(3), 0);
    EXPECT_EQ(optz.p, (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST(Optz, ParameterWithoutEffectGetsTheDiagonalFloor)
{
    MockOptz optz({1.0, 1.0}, 2, [](int, const std::vector<double>& p, double* f) {
        f[0] = p[0];
        f[1] = 2.0 * p[0];
    });
    optz.target = {3.0, 6.0};
    ASSERT_EQ(optz.Init(), 1);
    ASSERT_EQ(optz.Iterate(), 1);
    EXPECT_NEAR(optz.p[0], 3.0, 1e-5);
    EXPECT_EQ(optz.p[1], 1.0);
    // The factor's reciprocal diagonal of row 1: the floor 1e-12 was used.
    EXPECT_DOUBLE_EQ(optz.A[2], 1.0 / std::sqrt(1e-12));
}

}  // namespace
