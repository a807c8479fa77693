#pragma once
// Helpers of the analysis tests: the hand-written systems of fixtures/ and
// the closed forms they are checked against.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace analysistest {

inline std::string Fixture(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

inline std::string Golden(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

inline std::string Sample(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / name).string();
}

inline void Load(TSystemImage& doc, const std::string& path)
{
    ASSERT_EQ(doc.ReadFile(path.c_str(), 0), 1) << path;
}

// Where a ray at pupil height h from infinity lands in the paraxial focal
// plane of a concave sphere of radius r: below the axis by this much.
inline double SphereMirrorMiss(double h, double r = 200)
{
    const double a = std::asin(h / r);
    return r / 2 * (1 / std::cos(a) - 1) * std::tan(2 * a);
}

}  // namespace analysistest
