#pragma once
// Places of an instrument's log channels as fractions of whole numbers, and
// the rounding rules of the plots worked out on them exactly: for tables that
// judge where a route puts each channel without the program's floats. On the
// shifted axis of Range 262144 a place is the program's own double, which is
// itself such a fraction (its denominator a power of two).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/AxisScaling.h"
#include "core/FileRecord.h"
#include "tests/support/core/ChannelEdgeCases.h"

namespace qv::test {

// A place as a fraction of whole numbers (den > 0).
struct Exact {
    __int128 num = 0;
    __int128 den = 1;
};

inline Exact reduced(__int128 num, __int128 den) {
    __int128 a = num < 0 ? -num : num, b = den;
    while (b != 0) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    if (a > 1) {
        num /= a;
        den /= a;
    }
    return {num, den};
}

// (k + sign * x) for a whole k.
inline Exact wholePlus(int64_t k, int sign, const Exact& x) { return reduced(k * x.den + sign * x.num, x.den); }
// x * mul / div for whole mul, div > 0.
inline Exact times(const Exact& x, int64_t mul, int64_t div) { return reduced(x.num * mul, x.den * div); }

// A double is a fraction whose denominator is a power of two: taken exactly.
inline Exact exactOf(double x) {
    if (x == 0.0) return {};
    int exponent = 0;
    const double m = std::frexp(x, &exponent);
    __int128 num = static_cast<int64_t>(std::ldexp(m, 53));
    int shift = 53 - exponent;
    while (shift > 0 && (num & 1) == 0) {
        num /= 2;
        --shift;
    }
    if (shift <= 0) return {num << -shift, 1};
    EXPECT_LT(shift, 100) << "place too small to hold exactly";
    return {num, static_cast<__int128>(1) << shift};
}

// Floor of x.
inline int64_t floorOf(const Exact& x) {
    __int128 q = x.num / x.den;
    if (x.num % x.den != 0 && x.num < 0) --q;
    return static_cast<int64_t>(q);
}
// -1, 0, 1 as x lies below, at or above y.
inline int compareExact(const Exact& x, const Exact& y) {
    const __int128 a = x.num * y.den, b = y.num * x.den;
    return (a > b) - (a < b);
}
// -1, 0, 1 as x lies below, at or above the whole number k.
inline int sideOf(const Exact& x, int64_t k) {
    const __int128 d = x.num - static_cast<__int128>(k) * x.den;
    return (d > 0) - (d < 0);
}
// The fractional part of x compared with one half: -1, 0 or 1.
inline int halfSide(const Exact& x) {
    const __int128 twice = 2 * (x.num - static_cast<__int128>(floorOf(x)) * x.den);
    return (twice > x.den) - (twice < x.den);
}
// The whole number nearest to x, halves to even.
inline int64_t nearestEven(const Exact& x) {
    const int64_t f = floorOf(x);
    const int h = halfSide(x);
    if (h < 0) return f;
    if (h > 0) return f + 1;
    return (f % 2 == 0) ? f : f + 1;
}
// Floor(x + 1/2): the nearest whole number, halves up.
inline int64_t nearestUp(const Exact& x) { return floorOf(x) + (halfSide(x) >= 0 ? 1 : 0); }
// Whether x lies within 1/64 of a whole number (or on it).
inline bool nearWhole(const Exact& x) {
    const __int128 r = x.num - static_cast<__int128>(floorOf(x)) * x.den;  // 0 <= r < den
    return 64 * r < x.den || 64 * (x.den - r) < x.den;
}
inline std::string text(const Exact& x) {
    std::ostringstream s;
    s << static_cast<long double>(x.num) / static_cast<long double>(x.den);
    return s.str();
}

// The file of an axis and the places of its channels on parameter 1 (every
// parameter holds the same channels).
class ChannelPlaces {
public:
    ChannelPlaces(const ChannelEdgeAxis& a, const FileRecord& file) : a_(a), file_(file) {}
    int32_t channels() const { return a_.channels; }
    // The place of channel v on an axis of the given length as the program
    // must compute it: the double nearest to the exact place, or the shifted
    // axis's own place.
    double placeDouble(int64_t v, int64_t length) const {
        if (!a_.shifted()) return test::ChannelEdgePlace(a_, v, length).nearest();
        return AxisScale::forParameter(file_.Parameters[1], static_cast<double>(length))
            .position(file_.WorkingData(static_cast<int32_t>(v + 1), 1));
    }
    // The place itself, exactly.
    Exact place(int64_t v, int64_t length) const {
        if (!a_.shifted()) {
            const test::ChannelPlace p = test::ChannelEdgePlace(a_, v, length);
            return reduced(p.num, p.den);
        }
        return exactOf(placeDouble(v, length));
    }
    // k + sign * place: exactly on an unshifted axis; on the shifted one the
    // double the route must compute, taken exactly.
    Exact moved(int64_t k, int sign, int64_t v, int64_t length) const {
        if (!a_.shifted()) return wholePlus(k, sign, place(v, length));
        return exactOf(static_cast<double>(k) + sign * placeDouble(v, length));
    }

private:
    const ChannelEdgeAxis& a_;
    const FileRecord& file_;
};

}  // namespace qv::test
