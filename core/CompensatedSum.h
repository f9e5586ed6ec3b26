#pragma once
// A sum of values that keeps the small ones beside huge ones (Neumaier's
// compensated summation). A plain double sum drops every value below half a
// unit of its last place: after the largest float, a thousand values of 100
// vanish and the largest negative float then leaves 0. Here the part each
// addition loses is kept exactly and gathered apart, so the largest floats
// cancel and the hundreds stay. Every sum of event values behind a figure
// the program shows goes through it.
#include <cmath>

namespace qv {

struct CompensatedSum {
    double sum = 0.0;
    double lost = 0.0;  // what the additions to `sum` rounded away

    void add(double x) {
        const double t = sum + x;
        // Of the two addends the larger one is exact in t; what is left of
        // the smaller is exact too.
        lost += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    void add(const CompensatedSum& other) {
        add(other.sum);
        lost += other.lost;
    }
    // An infinite or not-a-number sum stays what it is, rather than
    // becoming NaN through what was lost beside it.
    double value() const { return std::isfinite(sum) ? sum + lost : sum; }
};

}  // namespace qv
