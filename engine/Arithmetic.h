// Integer helpers for values that come from game data or configuration:
// results are computed in 64 bits and saturate to the 32-bit range, so no
// signed overflow happens.
#pragma once

#include <cstdint>
#include <limits>

// A running count or sum that wraps as a 32-bit value instead of
// overflowing.
inline void addWrapping(int32_t& total, int32_t amount) {
    total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

inline int32_t saturated(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
inline int32_t saturatedAdd(int32_t a, int64_t b) { return saturated(int64_t{a} + b); }
// a - b of two 32-bit values, held inside the 32-bit range.
inline int32_t saturatedDifference(int32_t a, int32_t b) { return saturated(int64_t{a} - b); }
// a * b and a + b held at the ends of the 64-bit range instead of overflowing,
// for sums of products of 32-bit values.
inline int64_t saturatingMul64(int64_t a, int64_t b) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}
inline int64_t saturatingAdd64(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return a < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}
// x * rate / 100, the product first.
inline int32_t timesPercent(int64_t x, int64_t rate) { return saturated(x * rate / 100); }
// (rate / 100) * x, the quotient first: 150 multiplies by 1, 99 by 0.
inline int32_t timesWholeHundreds(int64_t rate, int64_t x) { return saturated(rate / 100 * x); }
