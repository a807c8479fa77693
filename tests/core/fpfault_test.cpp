// The program installs no floating-point fault handler and enables no trap:
// faulty operations give the IEEE default results and the computation goes on.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <fenv.h>

namespace {

TEST(FloatingPointFaults, TakeTheDefaultCourse)
{
    EXPECT_EQ(fegetexcept(), 0);
    volatile double negative = -1, zero = 0;
    EXPECT_TRUE(std::isnan(std::sqrt(negative)));
    EXPECT_TRUE(std::isnan(std::log(negative)));
    EXPECT_EQ(1 / zero, INFINITY);
    EXPECT_EQ(std::pow(10.0, 400.0 + zero), HUGE_VAL);
}

}  // namespace
