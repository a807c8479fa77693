/*
 * Minimises a weighted sum of squared differences between targets and computed values by damped
 * least squares. Init must succeed first: it brings the start inside its bounds and sets the
 * reference merits. Each Iterate then saves the parameters, differentiates by forward steps and
 * solves for damped steps until one is accepted or the trials run out. These stages share the
 * arrays: f holds the latest evaluation, f0 and ps the point to fall back to, and d carries the
 * damping from one trial to the next.
 */
#include "optimize/optz.h"

#include "optimize/leqt1p.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

namespace {

// Diagonal floor of the damped normal matrix: a parameter without effect
// still factorises.
constexpr double MinDiagonal = 1e-12;
// Summed squared bound excess above which a trial is rejected unevaluated.
constexpr double BoundTolerance = 1e-16;
// The previous merit must exceed this for a relative improvement to exist.
constexpr double MeritFloor = 1e-14;

std::unique_ptr<double[]> Obtain(std::size_t count)
{
    return std::unique_ptr<double[]>(new (std::nothrow) double[count]());
}

}  // namespace

TOptz::TOptz(int n_, int m_) : n(std::max(n_, 0)), m(std::max(m_, 0))
{
    const std::size_t nn = n, mm = m;
    values_ = Obtain(2 * mm);
    block_ = Obtain(5 * nn + mm);
    jacobian_ = Obtain(nn * mm);
    // The product is formed in double so that a large n cannot overflow int; n = 3 gives 4 * 3 *
    // 0.5 = 6 elements.
    matrix_ = Obtain(static_cast<std::size_t>((n + 1.0) * n * 0.5));
    if (!values_ || !block_ || !jacobian_ || !matrix_) {
        values_.reset();
        block_.reset();
        jacobian_.reset();
        matrix_.reset();
        return;
    }
    f = values_.get();
    w2 = f + m;
    ps = block_.get();
    pt = ps + n;
    h = pt + n;
    d = h + n;
    delta = d + n;
    f0 = delta + n;
    J = jacobian_.get();
    A = matrix_.get();
}

TOptz::~TOptz() = default;

double TOptz::DerivativeStep(int, double x) { return 0.001 * x; }

int TOptz::StopRequested() { return 0; }

double TOptz::Merit(int weighted)
{
    double sum = 0.0;
    for (int l = 0; l < m; ++l) {
        const double r = Target(l) - f[l];
        const double wr = weighted ? Weight(l) * r : r;
        sum += wr * wr;
    }
    return sum;
}

double TOptz::BoundViolation()
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = GetParameter(i), lower = LowerBound(i), upper = UpperBound(i);
        if (x < lower) {
            sum += (lower - x) * (lower - x);
            // Damps the offending parameter harder in the next trial while the others keep their
            // damping.
            d[i] *= 2.0;
        } else if (x > upper) {
            sum += (x - upper) * (x - upper);
            d[i] *= 2.0;
        }
    }
    return sum;
}

void TOptz::ClampToBounds()
{
    for (int i = 0; i < n; ++i) {
        const double x = GetParameter(i), lower = LowerBound(i), upper = UpperBound(i);
        if (x < lower)
            SetParameter(i, lower);
        else if (x > upper)
            SetParameter(i, upper);
    }
}

int TOptz::Init()
{
    if (!f)
        return 0;
    Setup();
    if (!Evaluate(0, -1))
        return 0;
    // Clamping makes the values in f stale, so they are computed again before the merits are
    // taken.
    if (BoundViolation() != 0.0) {
        ClampToBounds();
        if (!Evaluate(0, -1))
            return 0;
    }
    CurrentMerit = PreviousMerit = Merit(1);
    CurrentUnweighted = PreviousUnweighted = Merit(0);
    Iterations = 0;
    Trials = 0;
    std::fill(d, d + n, 0.0);
    ReportIteration();
    return 1;
}

void TOptz::TakeDerivativeSteps()
{
    for (int i = 0; i < n; ++i) {
        d[i] = 1.0;
        h[i] = DerivativeStep(i, GetParameter(i));
    }
}

int TOptz::ComputeJacobian()
{
    TakeDerivativeSteps();
    for (int i = 0; i < n; ++i) {
        if (StopRequested())
            return 0;
        const double x = GetParameter(i);
        int ok = 0;
        for (int t = 0; t < DerivativeTries && !ok; ++t) {
            SetParameter(i, x + h[i]);
            ok = Evaluate(2, i);
            if (!ok)
                h[i] *= 0.1;
        }
        // Put back before ok is tested, so a failed column leaves the parameter unchanged too.
        SetParameter(i, x);
        if (!ok)
            return 0;
        double* column = J + static_cast<std::size_t>(i) * m;
        // The difference is not divided by h[i]; the solution therefore counts steps of h[i], and
        // TrialStep multiplies it back.
        for (int l = 0; l < m; ++l)
            column[l] = f[l] - f0[l];
    }
    return 1;
}

void TOptz::BuildNormalEquations()
{
    for (int l = 0; l < m; ++l) {
        const double w = Weight(l);
        w2[l] = w * w;
    }
    for (int i = 0; i < n; ++i) {
        const double* ci = J + static_cast<std::size_t>(i) * m;
        // Row i of the packed lower triangle starts at i(i+1)/2: rows 0, 1, 2 at 0, 1, 3.
        double* row = A + i * (i + 1) / 2;
        for (int j = 0; j <= i; ++j) {
            const double* cj = J + static_cast<std::size_t>(j) * m;
            double sum = 0.0;
            for (int l = 0; l < m; ++l)
                sum += w2[l] * ci[l] * cj[l];
            row[j] = sum;
        }
        double sum = 0.0;
        for (int l = 0; l < m; ++l)
            sum += w2[l] * (Target(l) - f0[l]) * ci[l];
        delta[i] = sum;
    }
}

void TOptz::AddDamping()
{
    // Diagonal element i sits at i(i+3)/2, so 0, 2, 5; with d = 0.5 it grows by half, which
    // shortens the step along that parameter.
    for (int i = 0; i < n; ++i)
        A[i * (i + 3) / 2] *= 1.0 + d[i];
    for (int i = 0; i < n; ++i) {
        double& diagonal = A[i * (i + 3) / 2];
        if (std::abs(diagonal) < MinDiagonal)
            diagonal = MinDiagonal;
    }
}

void TOptz::RestoreSaved()
{
    SetParameters(ps);
    std::copy(f0, f0 + m, f);
}

// One damped trial from the saved parameters: 1 when accepted. A rejection
// for the bounds leaves the damping growth to BoundViolation.
int TOptz::TrialStep()
{
    // AddDamping scales A in place and the solver replaces the right side in delta by the step, so
    // both are rebuilt from J and f0 for each trial.
    BuildNormalEquations();
    AddDamping();
    int status = 0;
    LEQT1P(A, n, delta, &status);
    if (status) {
        GetParameters(pt);
        for (int i = 0; i < n; ++i)
            pt[i] += delta[i] * h[i];
        SetParameters(pt);
        if (BoundViolation() > BoundTolerance) {
            RestoreSaved();
            return 0;
        }
        if (Evaluate(3, -1)) {
            CurrentMerit = Merit(1);
            double r = 0.0;
            // A merit falling from 2.0 to 1.5 gives r = 0.25; with a previous merit at the floor
            // or below, r stays 0.
            if (std::abs(PreviousMerit) > MeritFloor)
                r = 1.0 - CurrentMerit / PreviousMerit;
            if (r > Acceptance) {
                CurrentUnweighted = Merit(0);
                Speed = r;
                return 1;
            }
        }
    }
    // Reached when the solver, the evaluation or the improvement fails: all damping factors grow
    // for the next trial.
    for (int i = 0; i < n; ++i)
        d[i] *= Growth;
    RestoreSaved();
    return 0;
}

int TOptz::Iterate()
{
    if (!f)
        return 0;
    GetParameters(ps);
    GetParameters(pt);
    if (!Evaluate(1, -1))
        return 0;
    std::copy(f, f + m, f0);
    if (!ComputeJacobian() || StopRequested())
        return 0;
    for (int i = 0; i < n; ++i)
        d[i] *= Lambda0;
    int accepted = 0;
    for (Trials = 0; Trials < TrialLimit && !accepted; ++Trials) {
        if (StopRequested())
            break;
        accepted = TrialStep();
    }
    if (!accepted) {
        RestoreSaved();
        // Stage 4 lets the derived class recompute at the restored parameters; its result is not
        // used, since 0 is returned anyway.
        Evaluate(4, -1);
        CurrentMerit = PreviousMerit;
        CurrentUnweighted = PreviousUnweighted;
        return 0;
    }
    ++Iterations;
    // Reported before the previous merits are overwritten, so the report can still compare old and
    // new.
    ReportIteration();
    PreviousMerit = CurrentMerit;
    PreviousUnweighted = CurrentUnweighted;
    return 1;
}
