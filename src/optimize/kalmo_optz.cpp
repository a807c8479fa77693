/*
 * Adapts the generic least-squares engine to an optical system: parameter reads and writes go to
 * Parameters, while residuals, targets and weights come from Functions. Evaluate is the hub: it
 * shows the stage, has the system evaluated, copies the m values into f and advances the progress
 * display. That evaluation also leaves the ray extents DerivativeStep relies on. Both pointers
 * must be set before the engine runs; Progress may be null.
 */
#include "optimize/kalmo_optz.h"

#include "core/numfmt.h"
#include "model/document.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"
#include "platform/system/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double SmallestStep = 1e-9;
constexpr double SmallestHeight = 1e-6;

const char* const StageTexts[] = {
    "Computing 1-st step", "Computing iteration init. data", "Computing derivatives", "Damping step process",
    "Constrains violation",
};

std::string InParentheses(double x) { return std::string("( ") + FormatDouble(x, 9, 3, 1e-15) + " )"; }

}  // namespace

void FormatElapsed(long milliseconds, char text[8])
{
    // Adding half a millisecond keeps rounding in the product from losing a whole second. 3661000
    // ms gives 3661 s, shown as 01:01.
    const long t = static_cast<long>(std::floor((milliseconds + 0.5) * 0.001));
    std::snprintf(text, 8, "%02d:%02d", static_cast<int>(t % 3600 / 60), static_cast<int>(t % 60));
}

TKalmoOptz::TKalmoOptz(int n, int m) : TOptz(n, m), StartTime(plat::clock()) {}

TKalmoOptz::~TKalmoOptz() = default;

void TKalmoOptz::Setup()
{
    IterationLimit = 100;
    TrialLimit = 35;
    Acceptance = 0.01;
    StopMerit = 1e-16;
    Lambda0 = 1e-6;
    Growth = 5.0;
    Speed = 0.0;
}

int TKalmoOptz::StopRequested() { return 0; }

// A parameter near 0 gets its step from the ray heights that the last
// evaluation met on its surface.
double TKalmoOptz::DerivativeStep(int i, double x)
{
    // One thousandth of the value is the normal step: x = 50 gives 0.05. Below 1e-9 in size it is
    // not used, and the surface decides instead.
    const double h = 0.001 * x;
    if (std::fabs(h) >= SmallestStep)
        return h;
    const TParameterDescription p = Parameters->GetParameter(i);
    const TSystemImage* doc = Functions->Doc;
    // The extents are indexed by surface, so a surface outside them or outside the system gets the
    // fixed smallest step.
    if (p.Surf < 0 || p.Surf >= Functions->Extents.rows || !doc || p.Surf >= doc->SurfaceCount())
        return SmallestStep;
    const double a = Functions->Extents.data[p.Surf].x, b = Functions->Extents.data[p.Surf].y;
    if (std::fabs(b) <= SmallestHeight)
        return SmallestStep;
    const int k = CoefficientNumber(p.Type);
    // Dividing by the squared height makes the step shrink as the beam widens: x = 0 and b = 10
    // give 0.001 / 100 = 1e-5. The height test above keeps this divisor away from zero.
    if (p.Type == "R")
        return 0.001 * (1 - x * a) / (b * b);
    if (k > 0 && p.Type[0] == 'A' && doc->Surfaces.data[p.Surf]->GetType() == 4)
        return 0.001 * a / std::pow(b * b, k);
    return SmallestStep;
}

void TKalmoOptz::ShowStage(int stage, int i)
{
    if (stage != LastStage) {
        LastStage = stage;
        if (stage == 0) {
            ProgressCount = 0;
            ProgressTotal = m;
        } else if (stage == 1) {
            ProgressCount = 0;
            // Room for n + TrialLimit + 2 evaluations of m values each: n = 3, m = 10 and 35
            // trials give 400.
            ProgressTotal = (n + TrialLimit + 2) * m;
        }
        if (Progress && stage >= 0 && stage <= 4)
            Progress->SetStage(StageTexts[stage]);
    }
    if (!Progress)
        return;
    if (stage == 2) {
        Progress->SetParamText(IntToText(i + 1));
    } else if (stage == 3 || stage == 4) {
        // max_element on an empty range returns its end, which must not be read, hence the test of
        // n.
        const double largest = n > 0 ? *std::max_element(d, d + n) : 0.0;
        Progress->SetParamText(FormatDouble(largest, 9, 3, 1e-12));
    }
}

void TKalmoOptz::ShowTime()
{
    if (!Progress)
        return;
    char text[8];
    FormatElapsed(plat::clock() - StartTime, text);
    Progress->SetTimeText(text);
}

int TKalmoOptz::Evaluate(int stage, int i)
{
    ShowStage(stage, i);
    // A failed evaluation returns before f is touched or progress is counted, so f keeps its
    // earlier values.
    if (!Functions->Evaluate())
        return 0;
    for (int j = 0; j < m; ++j)
        f[j] = Functions->Value(j);
    CountEvaluation();
    ShowTime();
    return 1;
}

void TKalmoOptz::CountEvaluation()
{
    for (int j = 0; j < m; ++j) {
        ++ProgressCount;
        if (Progress && ProgressTotal > 0) {
            Progress->SetGauge(static_cast<int>(std::floor(ProgressCount * 100.0 / ProgressTotal + 0.5)));
            Progress->SetFunctText(IntToText(j));
        }
    }
}

void TKalmoOptz::ReportIteration()
{
    if (!Progress)
        return;
    Progress->SetReport(ReportIterations, IntToText(Iterations));
    Progress->SetReport(ReportCurrentMerit, FormatDouble(CurrentMerit, 9, 3, 1e-15));
    Progress->SetReport(ReportPreviousMerit, FormatDouble(PreviousMerit, 9, 3, 1e-15));
    Progress->SetReport(ReportCurrentUnweighted, InParentheses(CurrentUnweighted).c_str());
    Progress->SetReport(ReportPreviousUnweighted, InParentheses(PreviousUnweighted).c_str());
    Progress->SetReport(ReportSpeed, FormatDouble(Speed, 9, 3, 1e-8));
    ShowTime();
}

void TKalmoOptz::GetParameters(double* v)
{
    for (int i = 0; i < n; ++i)
        v[i] = Parameters->Value(i);
}

double TKalmoOptz::GetParameter(int i) { return Parameters->Value(i); }

void TKalmoOptz::SetParameters(const double* v)
{
    for (int i = 0; i < n; ++i)
        SetParameter(i, v[i]);
}

void TKalmoOptz::SetParameter(int i, double x) { Parameters->ApplyParameter(i, x); }

double TKalmoOptz::UpperBound(int i) { return Parameters->UpperBound(i); }

double TKalmoOptz::LowerBound(int i) { return Parameters->LowerBound(i); }

double TKalmoOptz::Target(int l) { return Functions->Target(l); }

double TKalmoOptz::Weight(int l) { return Functions->Weight(l); }

int TKalmoOptz::IsFinished() const { return Iterations >= IterationLimit || CurrentMerit <= StopMerit ? 1 : 0; }
