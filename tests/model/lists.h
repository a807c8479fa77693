#pragma once
// Lists of doubles as std::vector, for comparing and filling Mem lists in
// the model tests.

#include <vector>

#include "core/mem.h"

inline std::vector<double> List(const Mem<double>& m)
{
    return std::vector<double>(m.data, m.data + m.rows * m.cols);
}

inline void SetList(Mem<double>& m, const std::vector<double>& values)
{
    m = Mem<double>(static_cast<int>(values.size()), 1);
    for (std::size_t k = 0; k < values.size(); ++k)
        m.data[k] = values[k];
}
