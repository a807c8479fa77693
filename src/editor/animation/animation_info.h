#pragma once
// The animation data of the editor: one record per animated element and the
// common record with the surfaces' base frames, read from the system's
// animation file (".anm"). Reading, the template and the lens step are
// computation on the document only; the commands that run them are in
// animator.h.

#include <string>

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"

class TRead1NF;
class TSystemImage;

// The x of a rotation origin that was not given.
inline constexpr double NoOrigin = 2147483647.0;

class TElementAnimationInfo {
public:
    // Steps, ranges and channels in the order of the file's keys: position
    // Z, Y, X then rotation Z, X, Y.
    enum Step { dPosZ, dPosY, dPosX, dRotZ, dRotX, dRotY };
    // A channel: current value, low and high limit.
    enum { Current, Low, High };
    // Channels: position along x, y, z; angle about x, y, z (degrees).
    enum Channel { PosX, PosY, PosZ, AboutX, AboutY, AboutZ };

    TElementAnimationInfo();

    int ElementIndex = 0;
    double Steps[6] = {0, 0, 0, 0, 0, 0};
    // PosZ, PosY, PosX, RotZ, RotX, RotY: low and high as written.
    Mem<double> Ranges[6];
    DPOINT3 RotOrigin{NoOrigin, NoOrigin, NoOrigin};
    double Channels[6][3] = {};
    int GoBack = 0;
};

class TCommonAnimationInfo {
public:
    TCommonAnimationInfo() = default;
    ~TCommonAnimationInfo() { Clear(); }
    // Frees the element table and both point arrays; the ints stay.
    void Clear();

    Mem<TElementAnimationInfo> Elements;
    Mem<DPOINT3> BasePositions;
    Mem<DPOINT3> BaseAngles;
    int Continuous = 0;
    int TotalSteps = 0;
    int StepCounter = 0;
};

// Swaps low and high when high is the smaller.
void OrderRange(double& low, double& high);
// One step of a channel already advanced by step: past a limit it turns
// back (step changes sign, value = limit + step) or, with goBack, jumps to
// the other limit. A value at a limit is not past it; step 0 counts as up.
void AdvanceInRange(double& value, double& step, double low, double high, int goBack);
// trunc(range / step + 0.5) * multiplier, saturated to the int range.
int StepCount(double range, double step, int multiplier);

// %g of v in the C locale.
STRING FormatG(double v);

// The animation file of a system file: its folder, base name, ".anm"; an
// existing file of that name in any case is taken.
STRING AnimationFileName(const std::string& systemPath);

// The template written when the file is missing.
STRING AnimationTemplate(const TSystemImage& document);
// Writes the template as one safe replacement of the file; false (errno
// telling why, no partial file) when that fails.
bool WriteAnimationTemplate(const std::string& fileName, const TSystemImage& document);

// Reads "[Common]" and every "[Elem_%-d]" of an open reader into info and
// prepares the channels and base arrays from the document. Returns the
// number of element records (0: none, nothing prepared).
int ReadElementAnimations(TRead1NF& reader, TSystemImage& document, TCommonAnimationInfo& info);

// One lens step: the surfaces back to their base, then every record's
// element moved and turned. False, with nothing moved, when the document no
// longer matches the base arrays or a record's element index.
bool AnimationStep(TSystemImage& document, TCommonAnimationInfo& info);
