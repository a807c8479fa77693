#pragma once
// Synthetic N x N planes and their files in a folder of the test's own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/mem.h"
#include "synthesis/imagefile.h"

namespace analysistest {

inline float& At(Mem<float>& m, int i, int j) { return m.data[std::size_t(i) + std::size_t(j) * std::size_t(m.rows)]; }

inline Mem<float> Delta(int n)
{
    Mem<float> m(n, n);
    At(m, n / 2, n / 2) = 1;
    return m;
}

inline Mem<float> UniformSquare(int n, int side, float value = 1)
{
    Mem<float> m(n, n);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            At(m, n / 2 - side / 2 + i, n / 2 - side / 2 + j) = value;
    return m;
}

inline Mem<float> Gaussian(int n, double sigmaI, double sigmaJ, float scale = 1)
{
    Mem<float> m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double a = (i - n / 2) / sigmaI, b = (j - n / 2) / sigmaJ;
            At(m, i, j) = float(scale * std::exp(-0.5 * (a * a + b * b)));
        }
    return m;
}

// The MTF-like plane of the section tests: R(c + o, c) = 1 - o/8 and
// R(c, c + o) = 1 - o/4, N = 16, zero elsewhere.
inline Mem<float> SectionPlane()
{
    const int n = 16, c = 8;
    Mem<float> m(n, n);
    for (int o = 0; o < c; ++o) {
        At(m, c + o, c) = float(1 - o / 8.0);
        At(m, c, c + o) = float(1 - o / 4.0);
    }
    return m;
}

// A folder of the test's own, removed with it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("kalmo-analysis-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline TFileData WritePlane(const std::string& path, const Mem<float>& m, float wavelength, float weight)
{
    TFileData plane;
    plane.FileName = path;
    plane.Wavelength = wavelength;
    plane.Weight = weight;
    EXPECT_EQ(plane.WriteMatrix(m), 1) << path;
    return plane;
}

}  // namespace analysistest
