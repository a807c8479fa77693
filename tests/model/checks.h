/*
 * Turns the model's numeric lists into vectors and back, so that tests can compare them whole and
 * see the values on failure, and compares two raster zones field by field on top of that.
 */
#pragma once
// Helpers of the model tests: Mem lists as std::vector, and the comparison
// of raster zones.

#include <gtest/gtest.h>

#include <vector>

#include "core/mem.h"
#include "model/raster.h"

// Entries come in storage order and the shape is lost: 2 by 3 equals 3 by 2 here.
inline std::vector<double> List(const Mem<double>& m)
{
    return std::vector<double>(m.data, m.data + m.rows * m.cols);
}

// Whatever shape m had, it becomes one column.
inline void SetList(Mem<double>& m, const std::vector<double>& values)
{
    m = Mem<double>(static_cast<int>(values.size()), 1);
    for (std::size_t k = 0; k < values.size(); ++k)
        m.data[k] = values[k];
}

inline void ExpectSameZone(const TRasterZone& a, const TRasterZone& b)
{
    EXPECT_EQ(a.HMikroLens, b.HMikroLens);
    EXPECT_EQ(a.Packing, b.Packing);
    EXPECT_EQ(List(a.PackCoef), List(b.PackCoef));
    EXPECT_EQ(a.MicroType, b.MicroType);
    EXPECT_EQ(List(a.MicroCoef), List(b.MicroCoef));
    EXPECT_EQ(a.SCType, b.SCType);
    EXPECT_EQ(List(a.Origin), List(b.Origin));
    EXPECT_EQ(List(a.Angle), List(b.Angle));
    EXPECT_EQ(a.LimitType, b.LimitType);
    EXPECT_EQ(List(a.LimitUpper), List(b.LimitUpper));
    EXPECT_EQ(List(a.LimitLower), List(b.LimitLower));
}
