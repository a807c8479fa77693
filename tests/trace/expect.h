#pragma once
// Comparisons of the tracer's tests.

#include <gtest/gtest.h>

#include "core/dpoint.h"

// Each component of a within tol of b's.
#define EXPECT_POINT_NEAR(a, b, tol)                                    \
    do {                                                                \
        const DPOINT3 expect_a_ = (a), expect_b_ = (b);                 \
        EXPECT_NEAR(expect_a_.x, expect_b_.x, tol) << "x of " #a;       \
        EXPECT_NEAR(expect_a_.y, expect_b_.y, tol) << "y of " #a;       \
        EXPECT_NEAR(expect_a_.z, expect_b_.z, tol) << "z of " #a;       \
    } while (0)
