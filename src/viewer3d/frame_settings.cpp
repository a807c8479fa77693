#include "viewer3d/frame_settings.h"

#include <cmath>

#include "core/files.h"
#include "core/folders.h"
#include "core/read1nf.h"

namespace {

constexpr int kMaxImageSide = 4096;
constexpr int kMaxQuality = 100;

int Within(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

void KeepFinite(double& value, double fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

}  // namespace

TViewerSettings ReadViewerSettingsFile(const std::string& path, int requestedWidth, int requestedHeight)
{
    TViewerSettings s;
    s.ImageWidth = requestedWidth, s.ImageHeight = requestedHeight;
    TRead1NF reader;
    if (path.empty() || !reader.Open(path, 0))
        return s;
    if (reader.FindSection("[Viewer]")) {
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
        s.ImageWidth = Within(width, 1, kMaxImageSide, requestedWidth);
        s.ImageHeight = Within(height, 1, kMaxImageSide, requestedHeight);
    }
    reader.Close();
    return s;
}

TViewerSettings ReadViewerSettings(int requestedWidth, int requestedHeight)
{
    return ReadViewerSettingsFile(FindFileNoCase(ProgramDirectory, "View_3D.ini"), requestedWidth, requestedHeight);
}
