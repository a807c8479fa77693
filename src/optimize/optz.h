#pragma once
// TOptz: the damped-least-squares engine. It sees n real parameters and m
// residuals and asks a derived class for values, bounds, targets, weights and
// evaluations; each Iterate takes one finite-difference Jacobian, forms the
// normal equations and tries damped steps until one lowers the weighted merit
// by more than the acceptance ratio. An object serves one run.

#include <memory>

class TOptz {
public:
    TOptz(int n, int m);
    virtual ~TOptz();
    TOptz(const TOptz&) = delete;
    TOptz& operator=(const TOptz&) = delete;

    virtual double BoundViolation();
    virtual void ClampToBounds();
    virtual double DerivativeStep(int i, double x);
    virtual int StopRequested();
    virtual void Setup() = 0;
    // Computes all m values into f; stage 0 start, 1 iteration start,
    // 2 derivative of parameter i, 3 trial step, 4 return to the saved
    // parameters. i is -1 except in stage 2. Nonzero on success.
    virtual int Evaluate(int stage, int i) = 0;
    virtual void ReportIteration() = 0;
    virtual void GetParameters(double* v) = 0;
    virtual double GetParameter(int i) = 0;
    virtual void SetParameters(const double* v) = 0;
    virtual void SetParameter(int i, double x) = 0;
    virtual double UpperBound(int i) = 0;
    virtual double LowerBound(int i) = 0;
    virtual double Target(int l) = 0;
    virtual double Weight(int l) = 0;

    // 0 when the first evaluation fails or the arrays could not be obtained.
    int Init();
    // 1 when a step was accepted.
    int Iterate();
    double Merit(int weighted);
    // The derivative steps h, then the columns of J one after the other,
    // each from the parameters as they stand: 0 when stopped or when a
    // column's evaluation fails after its tries (h shrinking tenfold).
    virtual int ComputeJacobian();
    // d := 1 and the steps h from the present parameters.
    void TakeDerivativeSteps();
    void BuildNormalEquations();
    void AddDamping();

    // Evaluations a derivative column gets before it fails.
    static constexpr int DerivativeTries = 5;

    const int n;
    const int m;
    int IterationLimit = 0;
    int Iterations = 0;        // accepted iterations
    double StopMerit = 0.0;    // the caller stops at a merit not above it
    double CurrentMerit = 0.0;
    double CurrentUnweighted = 0.0;
    double PreviousMerit = 0.0;
    double PreviousUnweighted = 0.0;
    double Lambda0 = 0.0;      // damping at the start of each iteration
    double Growth = 0.0;       // damping factor after a rejected trial
    int TrialLimit = 0;
    int Trials = 0;            // trial count of the running iteration
    double Acceptance = 0.0;   // relative improvement a step must exceed
    double Speed = 0.0;        // relative improvement of the last accepted step

    // Owned arrays, obtained once; all null when one could not be had.
    double* f = nullptr;       // current values (m)
    double* f0 = nullptr;      // values at the start of the iteration (m)
    double* ps = nullptr;      // saved parameters (n)
    double* pt = nullptr;      // trial parameters (n)
    double* h = nullptr;       // derivative steps (n)
    double* d = nullptr;       // damping factors (n)
    double* delta = nullptr;   // right side, then step in units of h (n)
    double* J = nullptr;       // J[i * m + l]: f_l(p + h_i e_i) - f0_l
    double* A = nullptr;       // packed normal matrix, n(n+1)/2
    double* w2 = nullptr;      // squared weights of the normal equations (m)

private:
    std::unique_ptr<double[]> values_, block_, jacobian_, matrix_;

    int TrialStep();
    void RestoreSaved();
};
