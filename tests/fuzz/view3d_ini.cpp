// Arbitrary bytes as the 3D viewer's settings file ("View_3D.ini"): the
// viewer's bindings of "[Viewer]", "[Animation]" and "[Stereo]" read it,
// and what they keep must be usable: a mesh density within 0..100, a
// picture of 1..4096 pixels a side (or the size asked for), finite angles,
// 0..864000 rotation frames of 1..600 positions each, a finite stereo
// shift.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzzfile.h"
#include "viewer3d/frame_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    const TViewerSettings s = ReadViewerSettingsFile(path, 550, 410);
    if (s.Quality < 0 || s.Quality > 100)
        fuzzfile::Fail("the mesh density is out of bounds");
    if (s.ImageWidth < 1 || s.ImageWidth > 4096 || s.ImageHeight < 1 || s.ImageHeight > 4096)
        fuzzfile::Fail("the picture's size is out of bounds");
    if (!std::isfinite(s.RotationStep) || !std::isfinite(s.InitialX) || !std::isfinite(s.InitialY) ||
        !std::isfinite(s.InitialZ))
        fuzzfile::Fail("an angle is not finite");
    TAnimationSettings a;
    if (!ReadAnimationSettingsFile(path, a))
        fuzzfile::Fail("the written file did not open");
    if (!std::isfinite(a.RotStep_x) || !std::isfinite(a.RotStep_y) || !std::isfinite(a.RotStep_z))
        fuzzfile::Fail("a rotation angle is not finite");
    if (a.nRotStep < 0 || a.nRotStep > 864000 || a.nFrameRepeat < 1 || a.nFrameRepeat > 600)
        fuzzfile::Fail("the rotation's frames are out of bounds");
    const TStereoSettings st = ReadStereoSettingsFile(path);
    if (!std::isfinite(st.StereoRot) || !std::isfinite(st.CoefStereoTrans))
        fuzzfile::Fail("a stereo value is not finite");
    return 0;
}
