#pragma once
// The target functions of an optimization: per configuration and beam the
// required values and weights of each function, the options, the values of
// the last evaluation and the index that numbers the enabled functions as
// the optimizer's residuals. Settings live in "[Functions]" sections of a
// ".fun" or ".par" file.

#include <cstdio>
#include <vector>

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "model/rays.h"

class TRead1NF;
class TSystemImage;
struct TFunctionsReadState;

struct TFunctionDescription {
    double Required = 0.0;  // target value
    double Weight = 0.0;    // 0: not used
    double Value = 0.0;     // computed by the last evaluation
};

using TFunctionList = Mem<TFunctionDescription>;

// The settings of one configuration for one beam. The single lists hold
// one entry per wavelength; the aberration lists wavelengths x rays, entry
// (w, r) at w + r * wavelengths.
struct TFunctionsParameters {
    int Unit = 0;            // field values: 0 degrees, 1 minutes, 2 mm
    int NrayInBeam = 3;      // rays per fan
    int ScannerSurface = 0;  // surface of the narcissus function
    TFunctionList Focus{1, 1};
    TFunctionList Magnification{1, 1};
    TFunctionList Sfs{1, 1};  // focal segment
    TFunctionList LengthOfSystem{1, 1};
    TFunctionDescription Narciss;
    TFunctionList AberT{1, 1};
    TFunctionList AberTSag{1, 1};
    TFunctionList AberW{1, 1};
    TFunctionList AberWSag{1, 1};
    TFunctionList Distor{1, 1};
    TFunctionList Strehl{1, 1};
    double Ybeam = 0.0;  // field values: degrees (Unit 0 and 1) or mm
    double Zbeam = 0.0;
    double Wbeam = 0.0;  // weight of the aberrations; 0: not traced

    TFunctionsParameters() { Focus.data[0].Weight = 1.0; }
};

// Residual kinds.
enum {
    KindFocus = 0,
    KindSfs = 1,
    KindAberT = 2,
    KindAberTSag = 3,
    KindAberW = 4,
    KindAberWSag = 5,
    KindDistor = 6,
    KindNarciss = 7,
    KindLength = 8,
    KindMagnification = 9,
    KindStrehl = 10,
};

// One residual.
struct TIndexOfFunction {
    int Config = 0;
    int Beam = 0;
    int Kind = 0;
    int Ray = 0;
    int Wave = 0;
};

// What went wrong in the last evaluation.
class TOptimizationFaults {
public:
    int NoIntersection = 0;      // rays that meet no surface
    int ChiefRayFails = 0;
    int InternalReflection = 0;  // rays with total internal reflection
    int GeneralNotComputed = 0;  // first-order data failed
    double PassingHeight = 0.0;  // largest pupil height of a passing ray, mm
    double FailingHeight = 0.0;  // smallest pupil height of a failing ray, mm

    void Clear() { *this = TOptimizationFaults(); }
    int HasFault() const;
    // Heights are kept truncated to 0.01 mm, but the first failing one as
    // it came.
    void NotePassingHeight(double h);
    void NoteFailingHeight(double h);
    // What the failure report advises to take off the pupil diameter.
    double PupilDecrease() const { return FailingHeight + PassingHeight; }
};

class TOptimizationFunctions {
public:
    TOptimizationFunctions() = default;

    // Default settings from the document: one beam per field value of each
    // configuration with the paraxial values as (unweighted) targets. Does
    // nothing for the document already attached.
    void AttachSystem(TSystemImage* doc);
    // Fits the settings to the document's configurations and to the
    // wavelengths and rays of each beam, then rebuilds the index.
    void AdjustToSystem();
    void SetPolychrome(int on);
    // Rebuilds the residual index from the weights; clears the faults.
    void BuildIndex();

    int FunctionCount() const { return static_cast<int>(Index.size()); }
    // Required value, weight (times the beam's weight for the aberrations)
    // and computed value of residual l; 0 for an l or a kind outside.
    double Target(int l) const;
    double Weight(int l) const;
    double Value(int l) const;

    // The "[Functions]" and "[Functions %d]" sections. Read: 1 when the file
    // was opened and held a section for every configuration. Write: 1 when
    // the file was rewritten; a file that cannot be written stays as it was.
    int Read(const STRING& fileName);
    int Write(const STRING& fileName);

    // Computes every function for the document as it stands: 1 when all
    // configurations were evaluated without a fault. Only inside a run
    // (ActiveRunQueue set).
    int Evaluate();
    // Evaluate without the queue: it touches nothing but the document and
    // this object, unless RedrawEachEvaluation is set or a narcissus weight
    // is used (the editor's redraw and the narcissus function are the
    // program's). Worker threads evaluate copies of the document so.
    int EvaluateSystem();
    // 1 when a configuration weights the narcissus function.
    int UsesNarcissus() const;
    // Gives the editor back its document after an evaluation.
    void RefreshEditor();

    int Configurations() const { return Settings.rows; }
    int Beams() const { return Settings.cols; }
    TFunctionsParameters& Element(int c, int b) { return Settings.data[c + b * Settings.rows]; }
    const TFunctionsParameters& Element(int c, int b) const { return Settings.data[c + b * Settings.rows]; }

    TSystemImage* Doc = nullptr;
    int PolychromeOptimization = 0;  // 1: every spectral line, 0: the main one
    Mem<TFunctionsParameters> Settings;  // configurations x beams
    std::vector<TIndexOfFunction> Index;
    Mem<DPOINT3> Extents;  // per surface: largest |x|, |y|, |z| of the traced points
    int ShowEachStep = 1;  // redraw the editor after each accepted iteration
    int RedrawEachEvaluation = 0;  // redraw after every evaluation and failing ray; not saved
    int EnableSagittalRays = 0;
    int SettingImageSurfaceType = 0;  // 0 as it is, 1 paraxial image plane, 2 best installation
    TOptimizationFaults Faults;

private:
    int Wavelengths() const;
    const TFunctionDescription* Residual(int l) const;
    void SetDefaults(int c);
    void WriteSection(FILE* out, int c) const;
    void ReadSection(TRead1NF& reader, int c, TFunctionsReadState& state);
    int EvaluateBeam(int c, int b);
    int EvaluateWavelength(TFunctionsParameters& E, int b, int w, int traced);
    int PrepareAt(double lambda);
    int TraceFan(TFunctionsParameters& E, int w, int sagittal, double reference, double& sum, double& sum2,
                 int& count);
    void PlaceImageSurface();
    double Position(const TCurrentRay& ray, int sagittal) const;

    // Reused by every evaluation.
    Mem<TIntersectionPoint> Path;
    Mem<double> FieldY, FieldZ;
    // The wavelength the current configuration was last prepared at in this
    // evaluation; NaN before the first.
    double PreparedLambda = 0.0;
};
