/*
 * Reads three groups of viewer settings from a named-parameter text file, each by the same path:
 * open the file, bind keys to variables that already hold the defaults, read, then check the
 * results. Binding to preset variables is what lets an absent key keep its default, so the presets
 * must come before the read. Numbers outside their range or not finite are replaced, and angles
 * for the animation and stereo groups are turned from degrees into radians last. The variants
 * without a path look the file up in the program folder and pass it on.
 */
#include "viewer3d/frame_settings.h"

#include <cmath>

#include "core/files.h"
#include "core/folders.h"
#include "core/read1nf.h"

namespace {

constexpr int kMaxImageSide = 4096;
constexpr int kMaxQuality = 100;
constexpr int kMostRotationFrames = 864000;
constexpr int kMostFrameRepeats = 600;
constexpr double kDegree = M_PI / 180.0;

// Replaces a value outside low..high by the fallback instead of moving it to the nearer bound: a
// quality of 150 becomes the default 10, not 100.
int Within(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

void KeepFinite(double& value, double fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

STRING SettingsPath() { return FindFileNoCase(ProgramDirectory, "View_3D.ini"); }

}  // namespace

TViewerSettings ReadViewerSettingsFile(const std::string& path, int requestedWidth, int requestedHeight)
{
    TViewerSettings s;
    // Set before the file is opened, so the early return already carries the requested size.
    s.ImageWidth = requestedWidth, s.ImageHeight = requestedHeight;
    TRead1NF reader;
    if (path.empty() || !reader.Open(path, 0))
        return s;
    if (reader.FindSection("[Viewer]")) {
        // The integers are read into locals, so s.Quality still holds the default when Within
        // needs it as the fallback.
        int quality = s.Quality, width = requestedWidth, height = requestedHeight;
        reader.BindInt("nQuality", &quality);
        reader.BindDouble("RotStep", &s.RotationStep);
        reader.BindDouble("RotStep_x0", &s.InitialX);
        reader.BindDouble("RotStep_y0", &s.InitialY);
        reader.BindDouble("RotStep_z0", &s.InitialZ);
        reader.BindInt("iwSize", &width);
        reader.BindInt("ihSize", &height);
        reader.Read(0);
        const TViewerSettings defaults;
        KeepFinite(s.RotationStep, defaults.RotationStep);
        KeepFinite(s.InitialX, 0), KeepFinite(s.InitialY, 0), KeepFinite(s.InitialZ, 0);
        s.Quality = Within(quality, 0, kMaxQuality, s.Quality);
        // Each side is judged alone: a width of 800 with a height of 5000 gives 800 by the
        // requested height.
        s.ImageWidth = Within(width, 1, kMaxImageSide, requestedWidth);
        s.ImageHeight = Within(height, 1, kMaxImageSide, requestedHeight);
    }
    reader.Close();
    return s;
}

TViewerSettings ReadViewerSettings(int requestedWidth, int requestedHeight)
{
    return ReadViewerSettingsFile(SettingsPath(), requestedWidth, requestedHeight);
}

bool ReadAnimationSettingsFile(const std::string& path, TAnimationSettings& settings)
{
    TRead1NF in;
    if (path.empty() || !in.Open(path, 0))
        return false;
    // Filled apart from the caller's settings, which are assigned only at the end; a false return
    // therefore leaves them untouched.
    TAnimationSettings read;
    // A file without this section still counts as found: the defaults go through the checks below
    // and the result is true.
    if (in.FindSection("[Animation]")) {
        in.BindDouble3("RotStep_x", "RotStep_y", "RotStep_z", &read.RotStep_x, &read.RotStep_y, &read.RotStep_z);
        in.BindInt3("nRotStep", "IsGoBack", "nFrameRepeat", &read.nRotStep, &read.IsGoBack, &read.nFrameRepeat);
        in.Read(0);
    }
    in.Close();
    const TAnimationSettings defaults;
    for (double* angle : {&read.RotStep_x, &read.RotStep_y, &read.RotStep_z}) {
        // Checked while still in degrees, then scaled: 90 becomes about 1.571, and a value that is
        // not finite becomes 0.
        KeepFinite(*angle, 0);
        *angle *= kDegree;
    }
    read.nRotStep = Within(read.nRotStep, 0, kMostRotationFrames, defaults.nRotStep);
    read.nFrameRepeat = Within(read.nFrameRepeat, 1, kMostFrameRepeats, defaults.nFrameRepeat);
    settings = read;
    return true;
}

bool ReadAnimationSettings(TAnimationSettings& settings)
{
    return ReadAnimationSettingsFile(SettingsPath(), settings);
}

TStereoSettings ReadStereoSettingsFile(const std::string& path)
{
    TStereoSettings settings;
    TRead1NF in;
    if (path.empty() || !in.Open(path, 0))
        return settings;
    // The default is turned into degrees because the key is in degrees; when the key is absent, 4
    // simply goes back to the same angle in radians.
    double degrees = settings.StereoRot / kDegree;
    double shift = settings.CoefStereoTrans;
    if (in.FindSection("[Stereo]")) {
        in.BindDouble2("StereoRot", "CoefStereoTrans", &degrees, &shift);
        in.Read(0);
    }
    in.Close();
    if (std::isfinite(degrees))
        settings.StereoRot = degrees * kDegree;
    if (std::isfinite(shift))
        settings.CoefStereoTrans = shift;
    return settings;
}

TStereoSettings ReadStereoSettings() { return ReadStereoSettingsFile(SettingsPath()); }
