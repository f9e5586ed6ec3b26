#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "core/AxisScaling.h"
#include "core/SharedState.h"
#include "tests/support/core/OneParameterFile.h"

namespace qv {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

double scaleOne(bool isLog, int32_t range, float value, double length) {
    return ScaleEventToAxis(test::OneParameterFile(isLog, range, {value}), 1, 1, length);
}

class AxisScaling : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
};

TEST_F(AxisScaling, Log10AndLogChannel) {
    EXPECT_DOUBLE_EQ(Log10(1000.0), 3.0);
    EXPECT_DOUBLE_EQ(Log10(0.01), -2.0);
    for (double x : {0.0, -1.0, -1e30, std::numeric_limits<double>::quiet_NaN()}) EXPECT_EQ(Log10(x), 0.0) << x;
    EXPECT_EQ(LogChannel(1.0, 2500), 1.0);
    EXPECT_EQ(LogChannel(0.5, 2500), 1.0);
    EXPECT_EQ(LogChannel(-7.0, 2500), 1.0);
    EXPECT_DOUBLE_EQ(LogChannel(100.0, 2500), 5000.0);
}

// Every power of ten a double holds gives its exponent exactly (the quotient
// log(x) / log(10) alone gives 2.9999999999999996 for 1000), and the numbers
// one step below and above it, as doubles and as floats, stay on their side.
TEST_F(AxisScaling, Log10IsExactAtEveryPowerOfTenAndKeepsTheOrderAroundIt) {
    for (int k = 0; k <= 22; ++k) {
        const double x = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        SCOPED_TRACE(testing::Message() << "1e" << k);
        EXPECT_EQ(Log10(x), static_cast<double>(k));
        EXPECT_LE(Log10(std::nextafter(x, 0.0)), k);
        EXPECT_GE(Log10(std::nextafter(x, 1e300)), k);
        if (static_cast<double>(static_cast<float>(x)) != x) continue;  // 1e11 on are no floats
        const float f = static_cast<float>(x);
        EXPECT_LT(Log10(std::nextafter(f, 0.0f)), k);
        EXPECT_GT(Log10(std::nextafter(f, 1e30f)), k);
    }
    // Over the floats from 1 to 1e10 in steps of about 1/3000 of a decade,
    // the logarithm grows and stays within a few units of the last place
    // of the exact one.
    double previous = -1.0;
    for (float v = 1.0f; v <= 1e10f; v = std::nextafter(v * 1.000777f, 1e30f)) {
        const double l = Log10(v);
        ASSERT_GT(l, previous) << v;
        ASSERT_NEAR(l, std::log10(static_cast<double>(v)), 4e-16 * std::max(1.0, l)) << v;
        previous = l;
    }
}

TEST_F(AxisScaling, EventPositionsOnLinearAndLogAxes) {
    struct Case { bool isLog; int32_t range; float value; double length; bool fold; double expected; double tolerance; };
    const Case cases[] = {
        // linear: value / Range * length, negatives at 0, no upper clamp
        {false, 1024, 512.0f, 10000, false, 5000.0, 1e-9},
        {false, 1024, -5.0f, 10000, false, 0.0, 0.0},
        {false, 1024, 2048.0f, 10000, false, 20000.0, 1e-9},
        {false, 1024, 0.5f, 10000, false, 0.5 / 1024 * 10000, 1e-9},
        // negative-value option: below 1 becomes |v| + 1
        {false, 1024, -5.0f, 10000, true, 6.0 / 1024 * 10000, 1e-9},
        {false, 1024, 0.5f, 10000, true, 1.5 / 1024 * 10000, 1e-9},
        {false, 1024, 1.0f, 10000, true, 1.0 / 1024 * 10000, 1e-9},
        {false, 1024, 512.0f, 10000, true, 5000.0, 1e-9},
        // log, Range 10000: 2500 channels per decade
        {true, 10000, 100.0f, 10000, false, 5000.0, 1e-9},
        {true, 10000, 10000.0f, 10000, false, 10000.0, 1e-9},
        {true, 10000, 1.0f, 10000, false, 1.0, 1e-12},
        {true, 10000, 0.5f, 10000, false, 1.0, 1e-12},
        {true, 10000, 0.0f, 10000, false, 1.0, 1e-12},
        {true, 10000, -250.0f, 10000, false, 1.0, 1e-12},
        {true, 10000, -9.0f, 10000, true, 2500.0, 1e-9},  // folded to 10: one decade
        // a value at a decade lands exactly at its place, on 4 and 5 decades
        {true, 10000, 10.0f, 1024, false, 256.0, 0.0},
        {true, 10000, 100.0f, 1024, false, 512.0, 0.0},
        {true, 10000, 1000.0f, 1024, false, 768.0, 0.0},
        {true, 10000, 10000.0f, 1024, false, 1024.0, 0.0},
        {true, 10000, 1000.0f, 10000, false, 7500.0, 0.0},
        {true, 100000, 10.0f, 10000, false, 2000.0, 0.0},
        {true, 100000, 100.0f, 10000, false, 4000.0, 0.0},
        {true, 100000, 1000.0f, 10000, false, 6000.0, 0.0},
        {true, 100000, 100000.0f, 10000, false, 10000.0, 0.0},
        {true, 100000, 1000.0f, 1000, false, 600.0, 0.0},
        // log, Range 262144: shifted by 40 and floored at -20
        {true, 262144, 0.0f, 1, false, 0.0731, 5e-5},
        {true, 262144, -20.0f, 1, false, 0.0, 0.0},
        {true, 262144, -500.0f, 1, false, 0.0, 0.0},
        {true, 262144, 1000.0f, 1, false, 0.4168, 5e-5},
        {true, 262144, 262144.0f, 1, false, 1.00001, 5e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.isLog ? "log " : "lin ") << c.range << " v=" << c.value
                                        << (c.fold ? " fold" : ""));
        g.UseNegativeAbs = c.fold;
        EXPECT_NEAR(scaleOne(c.isLog, c.range, c.value, c.length), c.expected, c.tolerance);
    }
}

// Scaling event after event keeps the axis constants between calls; any
// change of the axis or of the options must still take effect at once.
TEST_F(AxisScaling, ChangedAxisOrOptionsTakeEffectAtOnce) {
    FileRecord f = test::OneParameterFile(false, 1000, {100.0f, -5.0f});
    EXPECT_DOUBLE_EQ(ScaleEventToAxis(f, 1, 1, 10000), 1000.0);
    f.Parameters[1].Range = 500;
    EXPECT_DOUBLE_EQ(ScaleEventToAxis(f, 1, 1, 10000), 2000.0);
    EXPECT_DOUBLE_EQ(ScaleEventToAxis(f, 1, 1, 5000), 1000.0);
    f.Parameters[1].IsLog = true;
    f.Parameters[1].Range = 10000;
    EXPECT_DOUBLE_EQ(ScaleEventToAxis(f, 1, 1, 10000), 5000.0);
    EXPECT_DOUBLE_EQ(ScaleEventToAxis(f, 2, 1, 10000), 1.0);
    g.UseNegativeAbs = true;  // -5 becomes 6
    EXPECT_NEAR(ScaleEventToAxis(f, 2, 1, 10000), std::log10(6.0) * 2500, 1e-9);
    f.Parameters[1].Range = 262144;
    const double shifted = ScaleEventToAxis(f, 1, 1, 1);
    g.LogShift = 0;
    g.LogAxisFloor = 1;
    EXPECT_NE(ScaleEventToAxis(f, 1, 1, 1), shifted);
    EXPECT_NEAR(ScaleEventToAxis(f, 1, 1, 1), (std::log10(100.0) * 48379 - 1) / (262144 - 1), 1e-12);
}

// Ranges that leave no scale, values that are not numbers and indices
// outside the file all give position 0, never a NaN.
TEST_F(AxisScaling, DegenerateInputsGiveZero) {
    struct Case { bool isLog; int32_t range; float value; };
    const Case cases[] = {
        {false, 0, 5.0f}, {false, 0, -5.0f}, {false, 0, 0.0f},
        {true, 0, 5.0f},  {true, 1, 5.0f},   {true, -10, 5.0f}, {true, 1, 1000.0f},
        {false, 1024, kNaN}, {true, 10000, kNaN}, {true, 262144, kNaN},
        {false, 1024, -std::numeric_limits<float>::infinity()},
        {false, 1024, std::numeric_limits<float>::infinity()},
        {true, 262144, std::numeric_limits<float>::infinity()},
    };
    for (bool fold : {false, true}) {
        g.UseNegativeAbs = fold;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.isLog << " " << c.range << " " << c.value << " fold " << fold);
            EXPECT_EQ(scaleOne(c.isLog, c.range, c.value, 10000), 0.0);
        }
    }
    const FileRecord f = test::OneParameterFile(false, 1024, {100.0f, 200.0f});
    EXPECT_EQ(ScaleEventToAxis(f, 3, 1, 10000), 0.0);
    EXPECT_EQ(ScaleEventToAxis(f, -1, 1, 10000), 0.0);
    EXPECT_EQ(ScaleEventToAxis(f, 1, 2, 10000), 0.0);
    EXPECT_EQ(ScaleEventToAxis(f, 1, -1, 10000), 0.0);
    EXPECT_EQ(ScaleEventToAxis(FileRecord{}, 1, 1, 10000), 0.0);
}

TEST_F(AxisScaling, ValuePositionsForDecadeTicks) {
    struct Case { int32_t value; int32_t range; double length; double expected; double tolerance; };
    const Case cases[] = {
        {100, 10000, 10000, 5000.0, 1e-9},
        {1000, 10000, 10000, 7500.0, 1e-9},
        {1, 10000, 10000, 1.0, 1e-12},
        {0, 10000, 10000, 1.0, 1e-12},
        {-20, 262144, 1, 0.0, 0.0},
        {1000, 262144, 1, 0.4168, 5e-5},
        {100, 1, 10000, 0.0, 0.0},
        {100, 0, 10000, 0.0, 0.0},
        {100, -5, 10000, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " on " << c.range);
        EXPECT_NEAR(ScaleValueToAxis(c.value, c.range, c.length), c.expected, c.tolerance);
    }
    // The shift cannot overflow the 32-bit sum.
    const double top = ScaleValueToAxis(std::numeric_limits<int32_t>::max(), 262144, 1);
    EXPECT_TRUE(std::isfinite(top));
    EXPECT_GT(top, 1.0);
}

// On log axes of 4 and 5 decades, an event exactly at a decade takes the
// bin of its exact place, k * length / decades for decade 10^k, and the
// floats just below and above it fall on either side of that place; the
// decade's tick lies at the same place.
TEST_F(AxisScaling, DecadesLandInTheBinOfTheirExactPlace) {
    struct Axis { int32_t range; int decades; int32_t length; };
    const Axis axes[] = {{10000, 4, 1024}, {10000, 4, 10000}, {10000, 4, 256},
                         {100000, 5, 1000}, {100000, 5, 10000}, {100000, 5, 1024}};
    for (const Axis& a : axes) {
        std::vector<float> values;
        for (int k = 1; k <= a.decades; ++k) {
            const float decade = static_cast<float>(std::pow(10.0, k));
            values.insert(values.end(), {decade, std::nextafter(decade, 0.0f), std::nextafter(decade, 1e30f)});
        }
        const FileRecord f = test::OneParameterFile(true, a.range, values);
        std::vector<int32_t> bins(values.size());
        ASSERT_EQ(ScaleEventsToAxis(f, 1, a.length, 1, f.EventCount, 1, std::span<int32_t>(bins)), values.size());
        for (int k = 1; k <= a.decades; ++k) {
            SCOPED_TRACE(testing::Message() << "range " << a.range << " length " << a.length << " decade 1e" << k);
            const int32_t at = 3 * (k - 1) + 1;  // event of the decade, then the one below and the one above
            const int64_t place = int64_t{k} * a.length;  // exact place times the number of decades
            const int32_t bin = static_cast<int32_t>(place / a.decades);
            const bool whole = place % a.decades == 0;
            EXPECT_EQ(bins[static_cast<size_t>(at - 1)], bin);
            EXPECT_EQ(bins[static_cast<size_t>(at)], whole ? bin - 1 : bin);
            EXPECT_EQ(bins[static_cast<size_t>(at + 1)], bin);
            const double exact = static_cast<double>(place) / a.decades;
            if (whole) {
                EXPECT_EQ(ScaleEventToAxis(f, at, 1, a.length), exact);
            }
            EXPECT_LT(ScaleEventToAxis(f, at + 1, 1, a.length), ScaleEventToAxis(f, at, 1, a.length));
            EXPECT_GT(ScaleEventToAxis(f, at + 2, 1, a.length), ScaleEventToAxis(f, at, 1, a.length));
            EXPECT_EQ(ScaleValueToAxis(static_cast<int32_t>(std::pow(10.0, k)), a.range, a.length),
                      ScaleEventToAxis(f, at, 1, a.length));
        }
    }
}

// Decade ticks (ScaleValueToAxis) sit exactly where events of the same value
// are drawn (ScaleEventToAxis on a log parameter).
TEST_F(AxisScaling, TicksAndEventsOfTheSameValueCoincide) {
    for (int32_t range : {262144, 10000, 1024, 2}) {
        std::vector<float> values;
        std::vector<int32_t> ticks;
        for (int32_t d = 1; d <= 100000; d *= 10)
            for (int32_t k = 1; k <= 10; ++k) {
                ticks.push_back(k * d);
                values.push_back(static_cast<float>(k * d));
            }
        for (int32_t v : {0, -5, -40, -41}) {
            ticks.push_back(v);
            values.push_back(static_cast<float>(v));
        }
        const FileRecord f = test::OneParameterFile(true, range, values);
        for (size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "range " << range << " value " << ticks[i]);
            EXPECT_EQ(ScaleValueToAxis(ticks[i], range, 317.0),
                      ScaleEventToAxis(f, static_cast<int32_t>(i) + 1, 1, 317.0));
        }
    }
}

// The column form must place every event exactly where the per-event form
// does, for every kind of axis, with and without the negative-value option.
TEST_F(AxisScaling, ColumnFormIsBitIdenticalToPerEventForm) {
    std::vector<float> values;
    for (int k = 0; k < 5000; ++k) values.push_back(static_cast<float>((k * 7919) % 300000) - 1000.0f + 0.37f * (k % 11));
    for (float special : {0.0f, -0.0f, 0.5f, 1.0f, -20.0f, -40.0f, 262144.0f, 1e30f, -1e30f, kNaN})
        values.push_back(special);
    struct Axis { bool isLog; int32_t range; };
    const Axis axes[] = {{false, 1024}, {false, 262144}, {true, 10000}, {true, 262144}, {true, 2},
                         {false, 0}, {true, 1}, {false, -100}};
    for (bool fold : {false, true}) {
        g.UseNegativeAbs = fold;
        for (const Axis& a : axes) {
            const FileRecord f = test::OneParameterFile(a.isLog, a.range, values);
            for (int32_t step : {1, 3}) {
                for (double length : {10000.0, 317.0}) {
                    SCOPED_TRACE(testing::Message() << a.isLog << " " << a.range << " fold " << fold
                                                    << " step " << step << " length " << length);
                    const size_t n = SampledEventCount(1, f.EventCount, step);
                    std::vector<double> d(n);
                    std::vector<float> s(n);
                    std::vector<int32_t> w(n);
                    ASSERT_EQ(ScaleEventsToAxis(f, 1, length, 1, f.EventCount, step, d), n);
                    ASSERT_EQ(ScaleEventsToAxis(f, 1, length, 1, f.EventCount, step, std::span<float>(s)), n);
                    ASSERT_EQ(ScaleEventsToAxis(f, 1, length, 1, f.EventCount, step, std::span<int32_t>(w)), n);
                    for (size_t k = 0; k < n; ++k) {
                        const double one = ScaleEventToAxis(f, 1 + static_cast<int32_t>(k) * step, 1, length);
                        ASSERT_EQ(std::memcmp(&one, &d[k], sizeof one), 0) << "event " << 1 + k * step;
                        ASSERT_EQ(static_cast<float>(one), s[k]) << "event " << 1 + k * step;
                        ASSERT_FALSE(std::isnan(d[k]));
                        const double whole = std::floor(one);
                        ASSERT_EQ(w[k], whole >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(whole))
                            << "event " << 1 + k * step;
                    }
                }
            }
        }
    }
}

TEST_F(AxisScaling, ColumnFormStaysInsideTheMatrixAndTheOutput) {
    const FileRecord f = test::OneParameterFile(false, 100, {10, 20, 30, 40, 50});
    std::vector<double> out(10, -1.0);
    EXPECT_EQ(ScaleEventsToAxis(f, 1, 100, 1, 1000, 1, out), 5u);  // last cut to the matrix
    EXPECT_DOUBLE_EQ(out[4], 50.0);
    EXPECT_EQ(out[5], -1.0);
    EXPECT_EQ(ScaleEventsToAxis(f, 1, 100, 2, 5, 2, out), 2u);  // events 2 and 4
    EXPECT_DOUBLE_EQ(out[0], 20.0);
    EXPECT_DOUBLE_EQ(out[1], 40.0);
    std::vector<double> small(2);
    EXPECT_EQ(ScaleEventsToAxis(f, 1, 100, 1, 5, 1, small), 2u);  // cut to the output
    EXPECT_EQ(ScaleEventsToAxis(f, 1, 100, 4, 3, 1, out), 0u);
    EXPECT_EQ(ScaleEventsToAxis(f, 1, 100, 1, 5, 0, out), 5u);  // step 0 counts as 1
    EXPECT_EQ(ScaleEventsToAxis(f, 2, 100, 1, 5, 1, out), 0u);  // no such parameter
    EXPECT_EQ(ScaleEventsToAxis(FileRecord{}, 1, 100, 1, 5, 1, out), 0u);
    EXPECT_EQ(SampledEventCount(1, 1000000, 7), 142858u);
    EXPECT_EQ(SampledEventCount(5, 4, 1), 0u);
}

}  // namespace
}  // namespace qv
