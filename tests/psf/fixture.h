#pragma once
// Helpers of the PSF tests: the hand-written systems of fixtures/, the
// sampling set from the worked-out pixel, a recording progress gauge and
// recorded message boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "model/system.h"
#include "platform/user/msgbox.h"
#include "psf/psf_engine.h"

namespace psftest {

inline std::string Fixture(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

inline std::string Sample(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / name).string();
}

inline void Load(TOpticalSystem& system, const std::string& name)
{
    ASSERT_EQ(system.ReadFile(Fixture(name).c_str(), 0), 1) << name;
}

// Nd and the pixel p0 / k, p0 the one worked out from 0: the pupil grid then
// spans k entrance-pupil diameters.
inline void SetSampling(TOpticalSystem& system, int nd, double k)
{
    system.Info.Nd = nd;
    system.Info.Discrete = 0;
    system.ComputeDiscrete();
    system.Info.Discrete /= k;
    system.ComputeDiscrete();
}

inline double At(const TOpticalSystem& system, int r, int c)
{
    return system.PsfRe.data[r + static_cast<long long>(c) * system.Info.Nd];
}

// A gauge that records what the computation shows and answers as scripted:
// false from the answer numbered failAt (0 first) on.
class RecordingGauge : public ProgressGauge {
public:
    int failAt = -1;
    std::vector<double> values;
    std::vector<std::string> texts;
    double min = 0, max = 0;

    RecordingGauge() { PsfGauge = this; }
    ~RecordingGauge() override { PsfGauge = nullptr; }

    void SetRange(double lo, double hi) override { min = lo, max = hi; }
    void GetRange(double& lo, double& hi) const override { lo = min, hi = max; }
    void BeginAbortCheck() override {}
    void EndAbortCheck(bool) override {}
    bool SetValueAndCheck(double value) override
    {
        values.push_back(value);
        return failAt < 0 || static_cast<int>(values.size()) <= failAt;
    }
    bool ProcessMessages() override { return failAt < 0 || static_cast<int>(values.size()) <= failAt; }
    void SetStageText(const char* text) override { texts.push_back(text); }
};

// Answers every message box with answer and records it as
// "caption|text|flags", while it lives.
class BoxRecorder {
public:
    explicit BoxRecorder(int answer = IDOK)
    {
        plat::test::SetMessageBoxAnswerer([this, answer](const plat::MessageBoxCall& call) {
            boxes.push_back(call.caption + "|" + call.text + "|" + std::to_string(call.flags));
            return answer;
        });
    }
    ~BoxRecorder() { plat::test::SetMessageBoxAnswerer(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> boxes;
};

// Replaces the two methods of ComputePSF while it lives.
class MethodScope {
public:
    MethodScope(PsfMethod diffraction, PsfMethod geometric)
    {
        psf::DiffractionMethod = diffraction;
        psf::GeometricMethod = geometric;
    }
    ~MethodScope()
    {
        psf::DiffractionMethod = ComputeDiffractionPSF;
        psf::GeometricMethod = ComputeGeometricPSF;
    }
    MethodScope(const MethodScope&) = delete;
    MethodScope& operator=(const MethodScope&) = delete;
};

}  // namespace psftest
