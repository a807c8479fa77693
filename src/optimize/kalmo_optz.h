#pragma once
// TKalmoOptz: the damped-least-squares engine bound to an optical system.
// Its parameters are the valid entries of a TOptimizationParameters, its
// residuals the index of a TOptimizationFunctions; it shows stage, progress
// and elapsed time through an OptimizationProgress when one is given.

#include "optimize/optz.h"

#include <memory>

class TOptimizationFunctions;
class TOptimizationParameters;
struct TColumnCopies;
struct TColumnCopiesDeleter {
    void operator()(TColumnCopies* copies) const;
};

// Where a run shows its progress. The texts are those of the progress
// window's stage (110), parameter (112) and function (111) fields and of
// its time (114); SetReport sets one of the merit fields 102 to 107 and the
// iteration count 106.
class OptimizationProgress {
public:
    virtual ~OptimizationProgress() = default;
    virtual void SetStage(const char* text) = 0;
    virtual void SetParamText(const char* text) = 0;
    virtual void SetFunctText(const char* text) = 0;
    // Percent of the stage, as computed (it may pass 100).
    virtual void SetGauge(int percent) = 0;
    virtual void SetTimeText(const char* text) = 0;
    virtual void SetReport(int control, const char* text) = 0;
};

// Controls of the merit report.
enum {
    ReportCurrentMerit = 102,
    ReportPreviousMerit = 103,
    ReportCurrentUnweighted = 104,
    ReportPreviousUnweighted = 105,
    ReportIterations = 106,
    ReportSpeed = 107,
};

class TKalmoOptz : public TOptz {
public:
    TKalmoOptz(int n, int m);
    ~TKalmoOptz() override;

    double DerivativeStep(int i, double x) override;
    // The columns on exact copies of the system, in parallel (derivatives.cpp).
    int ComputeJacobian() override;
    int StopRequested() override;
    void Setup() override;
    int Evaluate(int stage, int i) override;
    void ReportIteration() override;
    void GetParameters(double* v) override;
    double GetParameter(int i) override;
    void SetParameters(const double* v) override;
    void SetParameter(int i, double x) override;
    double UpperBound(int i) override;
    double LowerBound(int i) override;
    double Target(int l) override;
    double Weight(int l) override;

    // 1 when the iteration limit is reached or the merit is not above the
    // stop threshold.
    int IsFinished() const;

    // The sink may be cleared (null) by its owner at any time between calls.
    void SetProgress(OptimizationProgress* sink) { Progress = sink; }

    int LastStage = -1;
    TOptimizationParameters* Parameters = nullptr;  // not owned
    TOptimizationFunctions* Functions = nullptr;    // not owned
    int ProgressCount = 0;
    int ProgressTotal = 0;
    long StartTime = 0;  // run-time clock at construction, ms

private:
    void ShowStage(int stage, int i);
    void ShowTime();
    // The gauge and function texts of an evaluation's m values.
    void CountEvaluation();
    // 1 when the functions' evaluation touches nothing outside the system
    // and the optimizer's settings, so that copies may be evaluated apart.
    int EvaluatesApart() const;

    OptimizationProgress* Progress = nullptr;
    // The derivative columns' system copies, kept from one iteration to the
    // next (derivatives.cpp).
    std::unique_ptr<TColumnCopies, TColumnCopiesDeleter> Copies;
};

// Elapsed time as "MM:SS"; hours are not shown.
void FormatElapsed(long milliseconds, char text[8]);
