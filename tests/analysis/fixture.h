#pragma once
// Helpers of the analysis tests: the hand-written systems of fixtures/ and
// a working folder of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/document.h"

namespace analysistest {

inline std::string Fixture(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

inline std::string Sample(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / name).string();
}

inline std::string PsfFixture(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / ".." / "psf" / "fixtures" / name).string();
}

inline void Load(TSystemImage& system, const std::string& path)
{
    ASSERT_EQ(system.ReadFile(path.c_str(), 0), 1) << path;
}

}  // namespace analysistest
