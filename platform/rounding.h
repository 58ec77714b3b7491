#pragma once
// Rounding as the game's run-time library does it.

#include <cmath>
#include <cstdint>
#include <limits>

// Cuts toward zero. Defined for every double: values beyond the 32-bit range
// saturate and NaN gives 0, so a sprite that drifts far away stays harmless.
inline std::int32_t TruncTowardZero(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Rounds to the nearest integer, halves to the even neighbour. Saturates like
// TruncTowardZero.
inline std::int64_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::nearbyint(v)); // default mode: to nearest, ties to even
}
