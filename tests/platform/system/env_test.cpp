/*
 * Checks the run-time random numbers, the Windows version reported to callers and the path of the
 * running program. The random generator keeps its state between calls, so each test of it seeds
 * first and does not depend on the order of the tests.
 */
#include "platform/system/env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(RunTimeRand, RepeatsTheStandardSequenceFromSeedOne)
{
    plat::srand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int value : expected)
        EXPECT_EQ(plat::rand(), value);
    // Seeding again must restart the sequence, not carry on from the sixth value.
    plat::srand(1);
    EXPECT_EQ(plat::rand(), 16838);
}

TEST(RunTimeRand, StaysInItsRange)
{
    plat::srand(12345);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = plat::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, plat::RandMax);
        highest = std::max(highest, value);
    }
    // The fixed seed makes this repeatable: the largest value must really occur within the 100,000
    // draws, not merely bound them.
    EXPECT_EQ(highest, plat::RandMax);
}

TEST(Version, IsNtFourPointZero)
{
    const std::uint32_t version = GetVersion();
    // The low byte is the major version and the next one the minor. Bit 31 is clear, so the upper
    // word can be compared directly with the build number below.
    EXPECT_EQ(version & 0xFF, 4u);
    EXPECT_EQ(version >> 8 & 0xFF, 0u);
    EXPECT_EQ(version & 0x80000000u, 0u);

    OSVERSIONINFO info{};
    // The caller must fill in the size before the call; with a size of 0 the call is refused.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(GetVersionEx(&info), 1);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwBuildNumber, version >> 16);

    info.dwOSVersionInfoSize = 0;
    EXPECT_EQ(GetVersionEx(&info), 0);
    EXPECT_EQ(GetVersionEx(nullptr), 0);
}

TEST(ProgramPath, IsTheRunningExecutable)
{
    const std::filesystem::path path = plat::ProgramPath();
    EXPECT_TRUE(path.is_absolute());
    // The name of the test executable is fixed here, so renaming its build target breaks this
    // test.
    EXPECT_EQ(path.filename(), "test_platform");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
