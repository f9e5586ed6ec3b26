// Binning, smoothing, Y maximum, axis ticks and the bin-count text.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/AxisScaling.h"
#include "core/AxisTicks.h"
#include "core/SharedState.h"
#include "plots/histogram/model/HistogramBins.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"

namespace qv {
namespace {

using test::MakeFile;

// Each test starts from reset shared state, so nothing left by an earlier test carries into this
// one.
class HistogramBinsTest : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
};

TEST_F(HistogramBinsTest, EventsFallIntoTheBinOfTheirWholePosition) {
    // The cases show the rule: bin is the whole part of the value, negatives go to bin 0, the
    // range's own value 1024 has bin 1024, and anything above the range is not counted.
    struct Case {
        float value;
        int bin;  // -1: not counted
    } cases[] = {
        {0.0f, 0},  {-5.0f, 0},    {0.999f, 0},   {1.0f, 1},      {511.999f, 511},
        {512.0f, 512}, {1023.5f, 1023}, {1024.0f, 1024}, {1025.0f, -1}, {5000.0f, -1},
    };
    for (const Case& c : cases) {
        const FileRecord f = MakeFile({{"FL1", 1024}}, {{c.value}});
        std::vector<double> counts;
        // As the tests use it, the bin request holds channel, resolution, step and shown
        // population, where 0 means every event.
        BinEvents(f, {1, 1024, 1, 0}, counts);
        // Counts hold resolution + 1 bins, so the last bin, 1024, is there for a value exactly at
        // the range.
        ASSERT_EQ(counts.size(), 1025u);
        double total = 0;
        for (double v : counts) total += v;
        if (c.bin < 0) {
            EXPECT_EQ(total, 0.0) << c.value;
        } else {
            EXPECT_EQ(total, 1.0) << c.value;
            EXPECT_EQ(counts[static_cast<size_t>(c.bin)], 1.0) << c.value;
        }
    }
}

TEST_F(HistogramBinsTest, StepAndShownPopulationChooseTheEvents) {
    std::vector<std::vector<float>> events;
    // Event e holds the value 10e, so on range 1024 at resolution 1024 it lands in bin 10e.
    for (int e = 1; e <= 10; ++e) events.push_back({static_cast<float>(e * 10)});
    FileRecord f = MakeFile({{"FL1", 1024}}, events);
    std::vector<double> counts;

    // With a step of 3, every third event is taken, starting with the first.
    BinEvents(f, {1, 1024, 3, 0}, counts);  // events 1, 4, 7, 10
    for (int bin : {10, 40, 70, 100}) EXPECT_EQ(counts[static_cast<size_t>(bin)], 1.0) << bin;
    EXPECT_EQ(counts[20], 0.0);

    // Marking events 2 and 4 as members of population 5 means only their bins, 20 and 40, count
    // when population 5 is shown.
    f.Membership(2, 5) = 1;
    f.Membership(4, 5) = 1;
    BinEvents(f, {1, 1024, 1, 5}, counts);
    EXPECT_EQ(counts[20], 1.0);
    EXPECT_EQ(counts[40], 1.0);
    EXPECT_EQ(counts[10], 0.0);

    // A channel the file lacks bins nothing.
    BinEvents(f, {3, 1024, 1, 0}, counts);
    // The counts vector is reused from the calls above, yet every bin must be zero, so BinEvents
    // clears it rather than adding to it.
    for (double v : counts) EXPECT_EQ(v, 0.0);
}

TEST_F(HistogramBinsTest, LogParameterBinsByItsDecades) {
    // The third field marks FL1 as logarithmic; a range of 10000 gives it four decades on the
    // axis.
    const FileRecord f = MakeFile({{"FL1", 10000, true}}, {{10000.0f}, {1.0f}, {20000.0f}});
    std::vector<double> counts;
    BinEvents(f, {1, 1024, 1, 0}, counts);
    // The program's own scaling of event 1 on an axis 1024 long must give exactly 1024, the bin
    // BinEvents used.
    const int top = static_cast<int>(std::floor(ScaleEventToAxis(f, 1, 1, 1024)));
    EXPECT_EQ(top, 1024);
    EXPECT_EQ(counts[1024], 1.0);
    double total = 0;
    for (double v : counts) total += v;
    EXPECT_EQ(total, 2.0);  // 20000 lies beyond the axis
}

// A value exactly at a decade of a log axis of 4 or 5 decades is counted in
// the bin of its exact place, the float just below it in the bin before.
TEST_F(HistogramBinsTest, ValuesAtADecadeAreCountedInTheDecadesBin) {
    struct Case { int32_t range; int32_t resolution; float value; int bin; };
    // Range 10000 spans four decades, so 1024 bins give 256 per decade: 10 falls at 256 and 100 at
    // 512. Range 100000 over 1000 bins gives 200 per decade, and over 10000 bins 1000 falls at
    // 6000.
    const Case cases[] = {
        {10000, 1024, 10.0f, 256},     {10000, 1024, 100.0f, 512},      {10000, 1024, 1000.0f, 768},
        {10000, 1024, 10000.0f, 1024}, {100000, 1000, 10.0f, 200},      {100000, 1000, 100.0f, 400},
        {100000, 1000, 1000.0f, 600},  {100000, 1000, 100000.0f, 1000}, {100000, 10000, 1000.0f, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " on range " << c.range << " in " << c.resolution << " bins");
        // The float just below each value must fall into the bin before, so rounding may not pull
        // either one across the edge.
        const FileRecord f = MakeFile({{"FL3", c.range, true}}, {{c.value}, {std::nextafter(c.value, 0.0f)}});
        std::vector<double> counts;
        BinEvents(f, {1, c.resolution, 1, 0}, counts);
        EXPECT_EQ(counts[static_cast<size_t>(c.bin)], 1.0);
        EXPECT_EQ(counts[static_cast<size_t>(c.bin - 1)], 1.0);
    }
}

TEST_F(HistogramBinsTest, SmoothingIsAForwardMeanInSinglePrecisionWithAFlatTail) {
    // Resolution 8, width 2: bin k takes the mean of the raw bins k..k+2;
    // bins 6, 7 and 8 all hold the mean of raw bins 6..8.
    std::vector<double> counts = {7, 1, 0, 0, 3, 3, 3, 1, 2};
    // Worked: bin 1 = (1+0+0)/3, bin 5 = (3+3+1)/3 = 7/3, and the tail bins 6..8 = (3+1+2)/3 = 2.
    SmoothCounts(counts, 2);
    EXPECT_EQ(counts[0], 7.0);  // bin 0 is never smoothed
    EXPECT_EQ(counts[1], static_cast<double>(1.0f / 3.0f));
    EXPECT_NE(counts[1], 1.0 / 3.0);  // single precision, not double
    EXPECT_EQ(counts[2], 1.0);
    EXPECT_EQ(counts[3], 2.0);
    EXPECT_EQ(counts[4], 3.0);
    EXPECT_EQ(counts[5], static_cast<double>(7.0f / 3.0f));
    for (int k : {6, 7, 8}) EXPECT_EQ(counts[static_cast<size_t>(k)], 2.0) << k;

    std::vector<double> unchanged = {1, 2, 3};
    // A width of 0 leaves the counts as they are.
    SmoothCounts(unchanged, 0);
    EXPECT_EQ(unchanged, (std::vector<double>{1, 2, 3}));
}

TEST_F(HistogramBinsTest, SmoothingWiderThanTheResolutionIsKeptBelowIt) {
    std::vector<double> counts = {0, 1, 2, 3, 6};
    // Five entries mean resolution 4, so the window covers bins 1..4: (1+2+3+6)/4 = 3.
    SmoothCounts(counts, 99);  // as width 3: the mean of bins 1..4 everywhere
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(counts[static_cast<size_t>(k)], 3.0) << k;
    EXPECT_EQ(counts[0], 0.0);
}

TEST_F(HistogramBinsTest, YMaximumComesFromBins10ToResolutionMinus10) {
    // With resolution 1024, only bins 10..1014 count. The 900 at bin 5 and the 800 at bin 1020
    // leave the result at 1, while bins 10 and 1014 are included. A second argument of 500 gives
    // 500 instead of the bins' 41.5.
    std::vector<double> counts(1025, 0.0);
    EXPECT_EQ(HistogramYMax(counts, 0), 1.0f);  // never below 1
    counts[5] = 900;
    counts[1020] = 800;
    EXPECT_EQ(HistogramYMax(counts, 0), 1.0f);
    counts[10] = 40;
    counts[1014] = 41.5;
    EXPECT_EQ(HistogramYMax(counts, 0), 41.5f);
    EXPECT_EQ(HistogramYMax(counts, 500), 500.0f);
}

TEST_F(HistogramBinsTest, LinearTicksStepByTheRangesDigits) {
    struct Case {
        int32_t range;
        size_t ticks;
        double lastFraction;
    } cases[] = {{1024, 103, 1020.0 / 1024}, {262144, 263, 262000.0 / 262144}, {100, 101, 1.0}, {10, 101, 1.0}};
    for (const Case& c : cases) {
        // Distances come in the units of the given length 500, starting at 0.
        const std::vector<double> t = LinearTickDistances(c.range, 500.0);
        ASSERT_EQ(t.size(), c.ticks) << c.range;
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_NEAR(t.back(), 500.0 * c.lastFraction, 1e-9) << c.range;
    }
    // A zero or negative range, or a zero length, gives no ticks.
    EXPECT_TRUE(LinearTickDistances(0, 500.0).empty());
    EXPECT_TRUE(LinearTickDistances(-3, 500.0).empty());
    EXPECT_TRUE(LinearTickDistances(1024, 0.0).empty());
}

TEST_F(HistogramBinsTest, LogTicksStopAtTheAxisEndAndAlwaysEnd) {
    const std::vector<double> t = LogTickDistances(10000, 400.0);
    // 1..10, 10..100, 100..1000, 1000..10000: the tick at 10000 lies on the end.
    ASSERT_FALSE(t.empty());
    EXPECT_NEAR(t.back(), 400.0, 1e-6);
    EXPECT_LE(t.back(), 400.0);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i], t[i - 1]);
    // Four decades of about ten ticks each keep the count between 39 and 41.
    EXPECT_GE(t.size(), 39u);
    EXPECT_LE(t.size(), 41u);

    // Range 1 has no decade, so it gives no ticks, as do range 0 and a length that is zero or
    // negative.
    EXPECT_TRUE(LogTickDistances(1, 400.0).empty());
    EXPECT_TRUE(LogTickDistances(0, 400.0).empty());
    EXPECT_TRUE(LogTickDistances(10000, 0.0).empty());
    EXPECT_TRUE(LogTickDistances(10000, -20.0).empty());
    // A huge range still ends within the 32-bit values.
    EXPECT_LT(LogTickDistances(INT32_MAX, 400.0).size(), 100u);
}

TEST_F(HistogramBinsTest, BinCountTextHasOneLinePerBinFromBin1) {
    const std::vector<double> counts = {99, 3, 0, static_cast<double>(1.0f / 3.0f), 12.5};
    // Bin 0 (99) is left out, and each later bin takes one line; the single-precision third gives
    // 0.333333343267441.
    EXPECT_EQ(BinCountsText(counts), "3\n0\n0.333333343267441\n12.5\n");
    // A file of 1025 bins gives 1024 lines of "1\n", which is 2048 characters, since bin 0 is
    // dropped.
    EXPECT_EQ(BinCountsText(std::vector<double>(1025, 1.0)).size(), 2048u);
}

}  // namespace
}  // namespace qv
