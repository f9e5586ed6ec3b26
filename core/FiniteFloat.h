#pragma once
// The one treatment of a value on its way into a file's data: every value
// the program computes with (statistics, bins, gates, compensation, and
// what Save FCS writes back) is a finite 32-bit float. A value beyond the
// float range, an infinity included, becomes the largest float of its sign;
// a value that is no number (NaN) becomes 0, where a gate has always placed
// it. Applied once, where values enter the data arrays and where
// compensation makes new ones, so nothing downstream meets anything else.
#include <cmath>
#include <limits>

namespace qv {

inline float FiniteFloat(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    if (v > top) return std::numeric_limits<float>::max();
    if (v < -top) return -std::numeric_limits<float>::max();
    if (v != v) return 0.0f;  // NaN
    return static_cast<float>(v);
}

inline float FiniteFloat(float v) {
    if (std::isfinite(v)) return v;
    if (v != v) return 0.0f;
    return v > 0.0f ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
}

}  // namespace qv
