// Integer helpers for values that come from game data or configuration:
// results are computed in 64 bits and saturate to the 32-bit range, so no
// signed overflow happens.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t saturated(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
