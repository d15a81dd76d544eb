#pragma once

#include <algorithm>
#include <cstdint>

// Storage modes of hosted collections take the history's values: 0 entry
// folders that survive the run, 1 folders under "Transient\" that go at the
// next start, 2 memory only. A higher value is the more volatile mode, and
// any value above 2, compared unsigned (negative ones too), means 2.
inline int clampStorageMode(int mode)
{
    return static_cast<uint32_t>(mode) > 2 ? 2 : mode;
}

inline int moreVolatileMode(int a, int b)
{
    return std::max(a, b);
}
