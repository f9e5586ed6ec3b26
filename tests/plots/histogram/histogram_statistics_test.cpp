// The histogram's statistics: values, the entries that are computed, the
// grid and the lookup by region and key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"
#include "output/model/StatisticsGrid.h"
#include "plots/histogram/model/HistogramBins.h"
#include "plots/histogram/model/HistogramMarkerCheck.h"
#include "plots/histogram/model/HistogramStatistics.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

using test::MakeFile;

PopulationRecord& putMarker(int slot, int axis, const std::string& name) {
    PopulationRecord& p = g.PopulationTable[static_cast<size_t>(slot)];
    p.InUse = true;
    p.Type = "Histogram";
    p.AxisX = static_cast<int16_t>(axis);
    p.Corners = 2;
    p.Name = name;
    return p;
}

class HistogramStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }

    HistogramStatisticsInput input(const FileRecord& f, int channel = 1, int32_t step = 1, int shown = 0) {
        HistogramStatisticsInput in;
        in.file = &f;
        in.channel = channel;
        in.drawStep = step;
        in.shownPopulation = shown;
        in.populations = std::span<const PopulationRecord>(g.PopulationTable);
        return in;
    }

    HistogramStatisticsComputer computer;
    std::vector<HistogramStatistics> stats;
};

TEST_F(HistogramStatisticsTest, MarkerValuesGiveMeanGeometricMeanAndCv) {
    FileRecord f = MakeFile({{"FL1", 1024}}, {{1}, {2}, {3}, {100}});
    putMarker(3, 1, "Histo-3");
    for (int e = 1; e <= 3; ++e) f.Membership(e, 3) = 1;
    computer.compute(input(f), stats);

    const HistogramStatistics& m = stats[3];
    EXPECT_EQ(m.Number, 3);
    EXPECT_DOUBLE_EQ(m.Fraction, 0.75);
    EXPECT_DOUBLE_EQ(m.Mean, 2.0);
    EXPECT_NEAR(m.GeoMean, std::pow(10.0, (std::log10(2.0) + std::log10(3.0)) / 3), 1e-12);
    EXPECT_NEAR(m.CV, std::sqrt(2.0 / 3.0) / 2.0, 1e-12);
    EXPECT_EQ(stats[0].Number, 4);
    EXPECT_EQ(stats[0].Fraction, 1.0);
    EXPECT_DOUBLE_EQ(stats[0].Mean, 26.5);
}

TEST_F(HistogramStatisticsTest, ValuesAtOrBelowZero) {
    struct Case {
        std::vector<float> values;
        double mean, geo, cv;
    } cases[] = {
        {{0, -2, -4}, -2.0, 1.0, 0.0},             // every log counts as 0
        {{0, 0}, 0.0, 1.0, 0.0},                   // mean 0: no CV
        {{-1, 10}, 4.5, std::pow(10.0, 0.5), 5.5 / 4.5},  // the log of -1 counts as 0
    };
    for (const Case& c : cases) {
        std::vector<std::vector<float>> events;
        for (float v : c.values) events.push_back({v});
        const FileRecord f = MakeFile({{"FL1", 1024}}, events);
        computer.compute(input(f), stats);
        EXPECT_NEAR(stats[0].Mean, c.mean, 1e-12);
        EXPECT_NEAR(stats[0].GeoMean, c.geo, 1e-12);
        EXPECT_NEAR(stats[0].CV, c.cv, 1e-12);
    }
}

TEST_F(HistogramStatisticsTest, EmptyEntriesAreZeroAndFractionRelativeToVisible) {
    FileRecord f = MakeFile({{"FL1", 1024}}, {{5}, {6}});
    putMarker(1, 1, "Histo-1");
    computer.compute(input(f), stats);
    EXPECT_EQ(stats[1], HistogramStatistics{});
    // No file events at all: entry 0 keeps Fraction 1 with nothing else.
    const FileRecord empty = MakeFile({{"FL1", 1024}}, {});
    computer.compute(input(empty), stats);
    EXPECT_EQ(stats[0].Number, 0);
    EXPECT_EQ(stats[0].Fraction, 1.0);
    EXPECT_EQ(stats[0].Mean, 0.0);
}

TEST_F(HistogramStatisticsTest, FastDrawStepVisitsEveryStepthEvent) {
    std::vector<std::vector<float>> events;
    for (int e = 1; e <= 10; ++e) events.push_back({static_cast<float>(e)});
    const FileRecord f = MakeFile({{"FL1", 1024}}, events);
    computer.compute(input(f, 1, 3), stats);  // events 1, 4, 7, 10
    EXPECT_EQ(stats[0].Number, 4);
    EXPECT_DOUBLE_EQ(stats[0].Mean, 5.5);
}

TEST_F(HistogramStatisticsTest, ShownPopulationLimitsEveryEntry) {
    FileRecord f = MakeFile({{"FL1", 1024}}, {{1}, {2}, {3}, {4}});
    g.PopulationTable[7].InUse = true;
    putMarker(2, 1, "Histo-2");
    for (int e : {1, 2, 3}) f.Membership(e, 7) = 1;  // shown population
    for (int e : {3, 4}) f.Membership(e, 2) = 1;
    computer.compute(input(f, 1, 1, 7), stats);
    EXPECT_EQ(stats[0].Number, 3);
    EXPECT_EQ(stats[2].Number, 1);  // event 4 is not visible
    EXPECT_NEAR(stats[2].Fraction, 1.0 / 3.0, 1e-15);
}

TEST_F(HistogramStatisticsTest, OnlyMarkersOfTheChannelAndDefinitionsInUseAreComputedAndListed) {
    FileRecord f = MakeFile({{"FL1", 1024}, {"FL2", 1024}}, {{1, 1}, {2, 2}});
    for (int e : {1, 2}) {
        f.Membership(e, 1) = 1;
        f.Membership(e, 2) = 1;
        f.Membership(e, 3) = 1;
        f.Membership(e, 17) = 1;
    }
    putMarker(1, 1, "Histo-1");
    putMarker(2, 2, "Histo-2");                    // another channel
    test::PutPolygon(3, 1, 2, {{0, 0}, {1, 1}}); // another gate type
    g.PopulationTable[17].InUse = true;
    g.PopulationTable[17].Name = "Histo-1 AND Poly-3";
    stats.assign(33, HistogramStatistics{});
    stats[2].Number = 77;  // left as it was
    computer.compute(input(f), stats);
    EXPECT_EQ(stats[1].Number, 2);
    EXPECT_EQ(stats[2].Number, 77);
    EXPECT_EQ(stats[3].Number, 0);
    EXPECT_EQ(stats[17].Number, 2);

    StatisticsGrid grid;
    HistogramGridOptions options;
    options.columnShown = {false, true, true, true, true, true};
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.text(1, 0), "Visible");
    EXPECT_EQ(grid.text(2, 0), "Histo-1");
    EXPECT_EQ(grid.text(3, 0), "Histo-1 AND Poly-3");
}

TEST_F(HistogramStatisticsTest, GridShowsHeadersAndCutValues) {
    FileRecord f = MakeFile({{"FL1", 1024}}, {{1}, {2}, {3}});
    f.Comment = "first\rsecond";
    putMarker(1, 1, "Histo-1");
    for (int e = 1; e <= 3; ++e) f.Membership(e, 1) = 1;
    computer.compute(input(f), stats);
    stats[1].Mean = -1.234;

    StatisticsGrid grid;
    HistogramGridOptions options;
    options.columnShown = {false, true, true, true, true, true};
    options.commentsRow = true;
    options.fastDraw = true;
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    EXPECT_EQ(grid.text(0, 0), "Comments");
    EXPECT_EQ(grid.text(0, 1), " first, second");
    EXPECT_EQ(grid.text(0, 5), " first, second");
    const std::vector<std::string> header = {"FAST DRAW", "Number", "% of vis", "X mean", "X geomean", "CV"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(grid.text(1, c), header[static_cast<size_t>(c)]);
    const std::vector<std::string> visible = {"Visible", "3", "100", "2", "1.81", "40.82"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(grid.text(2, c), visible[static_cast<size_t>(c)]);
    EXPECT_EQ(grid.text(3, 3), "-1.24");

    // Only columns 1 and 3, while copying: information text once.
    options.columnShown = {false, true, false, true, false, false};
    options.copying = true;
    options.fastDraw = false;
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.text(0, 2), "");
    EXPECT_EQ(grid.text(1, 0), "");
    EXPECT_EQ(grid.text(1, 2), "X mean");
    EXPECT_EQ(grid.width(), 1500 + 2 * grid.standardColumnWidth() + 100);

    // Without any statistics column the comments row keeps column 1 for
    // its text.
    options.columnShown = {};
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.text(0, 1), " first, second");
    EXPECT_EQ(grid.text(2, 0), "Visible");

    // Without an information row either: labels alone.
    options.commentsRow = false;
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.text(1, 0), "Visible");
}

// A compensated column that holds the largest float stays finite, and so
// do its mean and CV: compensation saturates as the reader does.
TEST_F(HistogramStatisticsTest, ACompensatedColumnAtTheLargestFloatKeepsItsStatisticsNumbers) {
    constexpr float top = std::numeric_limits<float>::max();
    FileRecord f = MakeFile({{"FL1", 1024}, {"FL2", 1024}}, {{top, top}, {top, -top}, {4, 2}});
    f.CompensationMatrix.resize(2, 2);
    f.CompensationMatrix(2, 1) = -0.5f;  // FL1 gains half of FL2
    f.CompensationOn = true;
    ApplyCompensation(f);
    for (int32_t e = 1; e <= 3; ++e) EXPECT_TRUE(std::isfinite(f.WorkingData(e, 1))) << e;
    EXPECT_EQ(f.WorkingData(1, 1), top);
    computer.compute(input(f), stats);
    EXPECT_TRUE(std::isfinite(stats[0].Mean));
    EXPECT_TRUE(std::isfinite(stats[0].CV));
    EXPECT_DOUBLE_EQ(stats[0].Mean, (static_cast<double>(top) + top * 0.5 + 5.0) / 3.0);
}

// Small values beside huge ones of both signs: the huge ones cancel and
// every small one stays in the mean, of the visible events and of a marker
// holding them all or only some (whose events fall into several membership
// patterns); the CV is that of an exact two-pass computation around it.
TEST_F(HistogramStatisticsTest, AMeanKeepsSmallValuesBesideHugeOnes) {
    constexpr float top = std::numeric_limits<float>::max();
    for (const float huge : {top, 1e30f}) {
        SCOPED_TRACE(huge);
        resetSharedState();
        std::vector<std::vector<float>> events{{huge}};
        events.insert(events.end(), 1000, std::vector<float>{100.0f});
        events.push_back({-huge});
        FileRecord f = MakeFile({{"FL1", 1024}}, events);
        const int32_t n = static_cast<int32_t>(events.size());
        putMarker(1, 1, "All");
        putMarker(2, 1, "Huge ones and every other");
        for (int32_t e = 1; e <= n; ++e) {
            f.Membership(e, 1) = 1;
            f.Membership(e, 2) = e == 1 || e == n || e % 2 == 0;
        }
        computer.compute(input(f), stats);
        for (int entry : {0, 1, 2}) {
            SCOPED_TRACE(entry);
            // The huge values cancel exactly; the hundreds are summed apart.
            double small = 0.0;
            int32_t count = 0;
            for (int32_t e = 1; e <= n; ++e) {
                if (entry == 2 && f.Membership(e, 2) != 1) continue;
                ++count;
                if (e != 1 && e != n) small += f.WorkingData(e, 1);
            }
            const double mean = small / count;
            double squares = 0.0;
            for (int32_t e = 1; e <= n; ++e) {
                if (entry == 2 && f.Membership(e, 2) != 1) continue;
                const double d = static_cast<double>(f.WorkingData(e, 1)) - mean;
                squares += d * d;
            }
            const double cv = std::sqrt(squares / count) / mean;
            const HistogramStatistics& st = stats[static_cast<size_t>(entry)];
            ASSERT_EQ(st.Number, count);
            EXPECT_NEAR(st.Mean, mean, 1e-12 * mean);
            EXPECT_NEAR(st.CV, cv, 1e-12 * cv);
        }
        EXPECT_NEAR(stats[0].Mean, 99.80, 0.001);
        EXPECT_EQ(HistogramStatisticText(stats[0], HistogramStatistic::Mean), "99.8");
    }
}

// A float file's NaN and infinities get one treatment wherever the value
// goes: a NaN is 0 and an infinity the largest float of its sign in the
// statistics, the bins, a gate, and the file Save FCS writes.
TEST_F(HistogramStatisticsTest, AFloatFilesNanAndInfinitiesAreFiniteEverywhere) {
    constexpr float top = std::numeric_limits<float>::max();
    test::FcsTestFile fcs;
    fcs.param("FL1");
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 5.0})
        fcs.event({v});
    FileRecord& f = test::PutFile(1, ReadFcsData(test::FcsTestBytes(fcs), "/data/extremes.fcs"));
    ASSERT_TRUE(f.Loaded) << f.RefusalReason;
    const float treated[] = {0.0f, top, -top, 5.0f};
    for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(f.WorkingData(e, 1), treated[e - 1]) << e;

    // Statistics: the largest floats cancel, the NaN counts as 0.
    computer.compute(input(f), stats);
    EXPECT_EQ(stats[0].Number, 4);
    EXPECT_DOUBLE_EQ(stats[0].Mean, 1.25);
    EXPECT_TRUE(std::isfinite(stats[0].CV));

    // Bins: the NaN at the bottom with the smallest value, the largest float
    // beyond the axis; nothing lands anywhere else.
    std::vector<double> counts;
    BinEvents(f, HistogramBinning{}, counts);
    double binned = 0.0;
    for (double c : counts) binned += c;
    EXPECT_EQ(counts[0], 2.0);
    EXPECT_EQ(binned, 3.0);

    // A marker at the bottom of the axis takes the NaN event as 0.
    PopulationRecord& marker = putMarker(1, 1, "Histo-1");
    marker.CornerX[1] = 0.0f;
    marker.CornerX[2] = 1.0f;
    HistogramCheckPopulation(1);
    const uint8_t inside[] = {1, 0, 1, 0};
    for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(f.Membership(e, 1), inside[e - 1]) << e;

    // Save FCS writes the treated values, which read back as they are.
    const FileRecord saved = ReadFcsData(FcsFileBytes(f, "FCS3.0"), "/data/saved.fcs");
    ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
    for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(saved.PristineData(e, 1), treated[e - 1]) << e;
}

// A one-event table shows its value as typed in the mean and geometric mean,
// although the event holds it as the nearest 32-bit value (4.35 is stored as
// 4.3499999); where a float's step nears a hundredth, what it stores is cut.
struct TypedValue {
    const char* name;
    float value;
    const char* shown;
};

void PrintTo(const TypedValue& c, std::ostream* out) { *out << c.name; }

class HistogramTypedValue : public HistogramStatisticsTest, public ::testing::WithParamInterface<TypedValue> {};

TEST_P(HistogramTypedValue, OneEventShowsItsValueAsTyped) {
    const TypedValue& c = GetParam();
    FileRecord f = MakeFile({{"X", 1023}}, {{c.value}}, "typed.txt");
    computer.compute(input(f), stats);
    StatisticsGrid grid;
    HistogramGridOptions options;
    options.columnShown = {false, true, true, true, true, true};
    FillHistogramStatisticsGrid(grid, options, f, g.PopulationTable, stats);
    ASSERT_EQ(grid.text(1, 0), "Visible");
    EXPECT_EQ(grid.text(1, 1), "1");
    EXPECT_EQ(grid.text(1, 2), "100");
    EXPECT_EQ(grid.text(1, 3), c.shown);
    EXPECT_EQ(grid.text(1, 4), c.shown);
    EXPECT_EQ(grid.text(1, 5), "0");
}

INSTANTIATE_TEST_SUITE_P(Values, HistogramTypedValue,
                         ::testing::Values(TypedValue{"FourPointThirtyFive", 4.35f, "4.35"},
                                           TypedValue{"NoughtPointTwentyNine", 0.29f, "0.29"},
                                           TypedValue{"OnePointFifteen", 1.15f, "1.15"},
                                           TypedValue{"BelowTheHundredthIsCut", 4.359f, "4.35"},
                                           TypedValue{"TwoHundredThousandIsCut", 200000.015625f, "200000.01"},
                                           TypedValue{"FiftyThousandIsCut", 50000.0078125f, "50000"}),
                         [](const ::testing::TestParamInfo<TypedValue>& info) { return std::string(info.param.name); });

TEST_F(HistogramStatisticsTest, LookUpByRegionAndKey) {
    std::vector<HistogramStatistics> s(33);
    s[0] = {10, 1.0, 5.0, 4.0, 0.25};
    s[2] = {2, 0.2, 1.0, 1.0, 0.0};
    s[4] = {4, 0.4, 1.0, 1.0, 0.0};
    struct Case {
        const char* region;
        const char* stat;
        double value;
    } cases[] = {
        {"0", "vis", 100}, {"0", "cv", 25}, {"0", "xmean", 5}, {"0", "xgeomean", 4}, {"0", "number", 10},
        {"abc", "number", 0}, {"0", "CV", 0}, {"2.5", "number", 2}, {"3.5", "number", 4}, {" 2", "number", 2},
    };
    for (const Case& c : cases) {
        const auto v = LookUpHistogramStatistic(s, c.region, c.stat);
        ASSERT_TRUE(v.has_value()) << c.region << " " << c.stat;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.region << " " << c.stat;
    }
    for (const char* outside : {"33", "-1", "1e12"})
        EXPECT_FALSE(LookUpHistogramStatistic(s, outside, "number").has_value()) << outside;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(HistogramStatisticsTest, OnlyMembershipOneCountsAcrossEveryGroupOfSlots) {
    // 19 events (not a multiple of 8) and 16 markers: every group of slots
    // and the tail of each block are read. A membership byte other than 1
    // is no membership.
    std::vector<std::vector<float>> events;
    for (int e = 1; e <= 19; ++e) events.push_back({static_cast<float>(e)});
    FileRecord f = MakeFile({{"FL1", 1024}}, events);
    for (int k = 1; k <= 16; ++k) {
        putMarker(k, 1, "Histo-" + std::to_string(k));
        for (int e = 1; e <= k; ++e) f.Membership(e, k) = 1;
        f.Membership(19, k) = 2;
    }
    computer.compute(input(f), stats);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(stats[static_cast<size_t>(k)].Number, k) << k;
        EXPECT_DOUBLE_EQ(stats[static_cast<size_t>(k)].Mean, (k + 1) / 2.0) << k;
    }
    computer.compute(input(f, 1, 2), stats);  // events 1, 3, 5, ...
    EXPECT_EQ(stats[16].Number, 8);
}

// The CV is the population standard deviation about each entry's own mean,
// summed in a second pass: a first visible event far from the others (at
// the top of the range, ahead of a tight population near 100) must not make
// the squares cancel, whichever entry holds that event and whichever events
// are drawn. Each entry equals a plain two-pass computation over the same
// events.
TEST_F(HistogramStatisticsTest, CvIsTwoPassWhateverTheFirstVisibleEvent) {
    constexpr int32_t kEvents = 100001;
    std::vector<std::vector<float>> events;
    events.reserve(kEvents);
    events.push_back({262143.0f});  // the top of the range, first of all
    std::mt19937 rng(11);
    std::normal_distribution<float> population(100.0f, 0.2f);
    for (int32_t e = 2; e <= kEvents; ++e) events.push_back({population(rng)});
    FileRecord f = MakeFile({{"FL1", 262144}}, events);
    // 1: every event; 2: the population behind the top event; 3: the top
    // event and every other population event; 17: the top event and every
    // third; 5 (no row of its own): the population shown in one case below.
    putMarker(1, 1, "All");
    putMarker(2, 1, "Population");
    putMarker(3, 1, "Top and every other");
    g.PopulationTable[17].InUse = true;
    g.PopulationTable[17].Name = "Top and every third";
    g.PopulationTable[5].InUse = true;
    for (int32_t e = 1; e <= kEvents; ++e) {
        f.Membership(e, 1) = 1;
        f.Membership(e, 2) = e > 1;
        f.Membership(e, 3) = e == 1 || e % 2 == 0;
        f.Membership(e, 17) = e == 1 || e % 3 == 0;
        f.Membership(e, 5) = e % 5 != 2;
    }

    struct Case {
        const char* what;
        int32_t step;
        int shown;
    } cases[] = {
        {"full draw", 1, 0},
        {"fast draw", 3, 0},
        {"fast draw of a shown population", 7, 5},
        {"full draw of a shown population", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        computer.compute(input(f, 1, c.step, c.shown), stats);
        for (int entry : {0, 1, 2, 3, 17}) {
            SCOPED_TRACE(entry);
            std::vector<double> xs;
            for (int32_t e = 1; e <= kEvents; e += c.step) {
                if (c.shown != 0 && f.Membership(e, c.shown) != 1) continue;
                if (entry != 0 && f.Membership(e, entry) != 1) continue;
                xs.push_back(f.WorkingData(e, 1));
            }
            double sum = 0.0;
            for (double x : xs) sum += x;
            const double mean = sum / static_cast<double>(xs.size());
            double squares = 0.0;
            for (double x : xs) squares += (x - mean) * (x - mean);
            const double cv = std::sqrt(squares / static_cast<double>(xs.size())) / mean;

            const HistogramStatistics& s = stats[static_cast<size_t>(entry)];
            ASSERT_EQ(s.Number, static_cast<int32_t>(xs.size()));
            EXPECT_NEAR(s.Mean, mean, 1e-12 * mean);
            EXPECT_NEAR(s.CV, cv, 1e-9 * cv);
        }
    }
    // The population behind the top event spreads by about 0.2 around 100.
    computer.compute(input(f), stats);
    EXPECT_NEAR(stats[2].CV, 0.002, 0.00002);
}

}  // namespace
}  // namespace qv
