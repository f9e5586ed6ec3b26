#pragma once
// A sum of values that keeps the small ones beside huge ones (compensated
// summation, as Neumaier's). A plain double sum drops every value below half
// a unit of its last place: after the largest float, a thousand values of
// 100 vanish and the largest negative float then leaves 0. Here the part
// each addition rounds away is kept exactly and gathered apart, so the
// largest floats cancel and the hundreds stay. Every sum of event values
// behind a mean the program shows (statistics, tools, the flux curve and
// its smoothing) goes through it.
#include <cmath>

namespace qv {

// Two doubles side by side (x and y, or a value and its logarithm), summed
// lane by lane with one instruction each where the hot loops add both.
typedef double DoublePair __attribute__((vector_size(16)));

template <class T>
struct BasicCompensatedSum {
    T sum{};
    T lost{};  // what the additions to `sum` rounded away

    void add(T x) {
        const T t = sum + x;
        // The rounding error of t, exactly, whichever addend is larger
        // (what Neumaier's choice of order gives, without a comparison in
        // the way of the hot loops).
        const T fromX = t - sum;
        lost += (sum - (t - fromX)) + (x - fromX);
        sum = t;
    }
    void add(const BasicCompensatedSum& other) {
        add(other.sum);
        lost += other.lost;
    }
    // An infinite or not-a-number sum stays what it is, rather than
    // becoming NaN through what was lost beside it.
    double value() const { return std::isfinite(sum) ? sum + lost : sum; }
    // One lane of a pair.
    BasicCompensatedSum<double> lane(int i) const { return {sum[i], lost[i]}; }
};

using CompensatedSum = BasicCompensatedSum<double>;
using CompensatedPair = BasicCompensatedSum<DoublePair>;

}  // namespace qv
