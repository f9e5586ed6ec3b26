// Every channel of an integer log parameter lands where its channel lies on
// the parameter's log axis: channel v of c channels per decade lies v / c
// decades up, so on an axis with a bin per channel it is the lower edge of
// bin v, and an edge placed at that exact place has the channel on it.
// Checked for each number of channels per decade the reader uses, over every
// channel the range lets a 16-bit value hold, through both ways the reader
// linearises (the table of a large 16-bit column and the value-by-value
// power of a 32-bit one), at the lengths the program places on: a bin per
// channel, 1024 histogram bins, 512 and 256 pixels, and the 10000 units
// gates are drawn in. The expected places are fractions of whole numbers,
// never the program's floats.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/AxisScaling.h"
#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"
#include "tests/support/core/ChannelEdgeCases.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

using test::FcsTestFile;
using Faults = test::ChannelFaults;

struct ChannelAxis {
    const char* what;
    const char* version;
    const char* cytometer;
    const char* declaredRange;  // $PnR
    int32_t channels;           // channels 0..channels - 1 are read
    int32_t perDecade;          // the reader's channels per decade, worked out by hand
    int32_t axisRange;          // Range of the parameter once read
};
void PrintTo(const ChannelAxis& a, std::ostream* os) { *os << a.what; }

// The lengths every route places on, besides a bin per channel.
constexpr int32_t kLengths[] = {1024, 512, 256, 10000};

// The file the reader makes of channels 0..n - 1, from a file of the given
// width: 16 bits and more than 16384 events go through the table, 32 bits
// value by value. Each channel is stored once at least, in order, so event
// v + 1 holds channel v.
FileRecord channelFile(const ChannelAxis& a, int bits, int32_t events) {
    FcsTestFile f;
    f.Version = a.version;
    f.Cytometer = a.cytometer;
    f.DataType = "I";
    f.Bits = bits;
    f.param("FL1-H", a.declaredRange, "4,0");
    for (int32_t e = 0; e < events; ++e) f.event({static_cast<double>(e % a.channels)});
    FileRecord r = ReadFcsData(test::FcsTestBytes(f), "/data/channels.fcs");
    EXPECT_TRUE(r.Loaded) << r.RefusalReason;
    if (!r.Loaded) return r;
    EXPECT_TRUE(r.Parameters[1].IsLog);
    EXPECT_EQ(r.Parameters[1].Range, a.axisRange);
    EXPECT_EQ(r.Parameters[1].ChannelsPerDecade, a.perDecade);
    EXPECT_TRUE(r.Parameters[1].WorkingHoldsChannels);
    r.EventCount = a.channels;  // one event per channel
    return r;
}

std::vector<float> valuesOf(const FileRecord& r, int32_t channels) {
    std::vector<float> values;
    for (int32_t v = 0; v < channels && v < r.WorkingData.maxEvent(); ++v) values.push_back(r.PristineData(v + 1, 1));
    return values;
}

class LogChannelPlaces : public ::testing::TestWithParam<ChannelAxis> {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

TEST_P(LogChannelPlaces, EveryChannelLandsAtItsOwnPlace) {
    const ChannelAxis& a = GetParam();
    const FileRecord file = channelFile(a, 16, std::max(a.channels, 16385));
    const std::vector<float> table = valuesOf(file, a.channels);
    const std::vector<float> formula = valuesOf(channelFile(a, 32, a.channels), a.channels);
    ASSERT_EQ(table.size(), static_cast<size_t>(a.channels));
    ASSERT_EQ(formula.size(), table.size());

    // The value: within a float step of 10 ^ (v / c), a whole decade exact,
    // and the same bits both ways.
    Faults same("table and formula differ"), oneStep("more than one float step from 10 ^ (v / c)");
    for (int32_t v = 0; v < a.channels; ++v) {
        const float x = table[static_cast<size_t>(v)];
        if (std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(formula[static_cast<size_t>(v)]))
            same.add(v, std::to_string(x) + " / " + std::to_string(formula[static_cast<size_t>(v)]));
        const float nearest = static_cast<float>(std::pow(10.0L, static_cast<long double>(v) / a.perDecade));
        const bool decade = v % a.perDecade == 0;
        if (decade ? x != nearest
                   : (x != nearest && x != std::nextafter(nearest, std::numeric_limits<float>::infinity()) &&
                      x != std::nextafter(nearest, 0.0f)))
            oneStep.add(v, std::to_string(x));
    }
    EXPECT_EQ(same.count(), 0) << same.report(a.what);
    EXPECT_EQ(oneStep.count(), 0) << oneStep.report(a.what);

    const int64_t cpd = std::llround(a.axisRange / std::log10(static_cast<long double>(a.axisRange)));
    const bool shifted = a.axisRange == 262144;
    std::vector<int32_t> lengths(std::begin(kLengths), std::end(kLengths));
    if (!shifted) lengths.push_back(a.channels);  // a bin per channel
    for (const int32_t length : lengths) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        std::vector<int32_t> bins(table.size());
        std::vector<double> places(table.size());
        ASSERT_EQ(ScaleEventsToAxis(file, 1, length, 1, file.EventCount, 1, std::span<int32_t>(bins)), table.size());
        ASSERT_EQ(ScaleEventsToAxis(file, 1, length, 1, file.EventCount, 1, std::span<double>(places)),
                  table.size());
        Faults bin("bin"), side("side of the edge at the channel"), order("order of the channels"),
            one("one event and the column differ");
        for (int32_t v = 1; v < a.channels; ++v) {
            const double at = places[static_cast<size_t>(v)];
            const double below = places[static_cast<size_t>(v - 1)];
            if (!(below <= at) || (v >= 2 && !(below < at))) order.add(v, std::to_string(below) + " / " + std::to_string(at));
            if (at != ScaleEventToAxis(file, v + 1, 1, length)) one.add(v, std::to_string(at));
            if (shifted) {
                // On the shifted axis a channel's place is that of its exact
                // value, 10 ^ (v / c), shifted as the axis shifts every value:
                // no fraction of whole numbers, so the bin is that of the
                // exact place, worked out wide.
                const long double o = std::nearbyint(std::log10(20.0L) * cpd);
                const long double value = std::pow(10.0L, static_cast<long double>(v) / a.perDecade);
                const long double exact = (std::log10(value + 40.0L) * cpd - o) / (a.axisRange - o) * length;
                if (bins[static_cast<size_t>(v)] != static_cast<int32_t>(std::floor(exact)) ||
                    std::fabs(at - exact) > 1e-9L * length)
                    side.add(v, std::to_string(at));
                // A whole decade is a power of ten, placed where its tick is.
                if (v % a.perDecade == 0 &&
                    at != ScaleValueToAxis(static_cast<int32_t>(std::lround(std::pow(10.0, v / a.perDecade))),
                                           a.axisRange, length))
                    side.add(v, "decade " + std::to_string(at));
                continue;
            }
            // v / c decades on an axis of cpd channels per decade over its
            // range: v * cpd * length / (c * range), a fraction of whole numbers.
            const int64_t num = int64_t{v} * cpd * length, den = int64_t{a.perDecade} * a.axisRange;
            if (bins[static_cast<size_t>(v)] != num / den)
                bin.add(v, std::to_string(bins[static_cast<size_t>(v)]) + " instead of " + std::to_string(num / den));
            // An edge at the channel's place, the double nearest to the
            // fraction, is the channel's place itself: not below it (a rule
            // that takes a value on its edge up), not above it (one that
            // takes it down).
            const double edge = static_cast<double>(num) / static_cast<double>(den);
            if (at != edge) side.add(v, std::to_string(at) + " about " + std::to_string(edge));
        }
        EXPECT_EQ(bin.count(), 0) << bin.report(a.what);
        EXPECT_EQ(side.count(), 0) << side.report(a.what);
        EXPECT_EQ(order.count(), 0) << order.report(a.what);
        EXPECT_EQ(one.count(), 0) << one.report(a.what);
    }
}

// Save FCS writes the linear values, marked LOG and with a mark of their
// channels per decade: read again, every channel keeps its value to the bit
// and so its bin and its place on every edge.
TEST_P(LogChannelPlaces, SavedAndReadAgainEveryChannelKeepsItsBin) {
    const ChannelAxis& a = GetParam();
    FileRecord saved = channelFile(a, 16, std::max(a.channels, 16385));
    ASSERT_TRUE(saved.Loaded);
    const FileRecord again = ReadFcsData(FcsFileBytes(saved, "FCS3.0"), "/data/saved.fcs");
    ASSERT_TRUE(again.Loaded) << again.RefusalReason;
    ASSERT_EQ(again.EventCount, a.channels);
    EXPECT_TRUE(again.Parameters[1].IsLog);
    EXPECT_EQ(again.Parameters[1].Range, a.axisRange);
    EXPECT_EQ(again.Parameters[1].ChannelsPerDecade, a.perDecade);
    for (const int32_t length : {1024, 10000, a.channels}) {
        std::vector<double> before(static_cast<size_t>(a.channels)), after(static_cast<size_t>(a.channels));
        ScaleEventsToAxis(saved, 1, length, 1, a.channels, 1, std::span<double>(before));
        ScaleEventsToAxis(again, 1, length, 1, a.channels, 1, std::span<double>(after));
        EXPECT_EQ(after, before) << a.what << ", length " << length;
    }
    int differ = 0;
    for (int32_t v = 0; v < a.channels; ++v)
        differ += std::bit_cast<uint32_t>(again.WorkingData(v + 1, 1)) != std::bit_cast<uint32_t>(saved.PristineData(v + 1, 1));
    EXPECT_EQ(differ, 0) << a.what;
}

// Which columns are known as channels: the reader marks the log columns
// stored as whole channels and the ones Save FCS marked; compensation and
// a tool's write unmark the working column they change, and compensation
// switched off gives the mark back.
struct ChannelMarkCase {
    const char* what;
    const char* dataType;
    const char* exponent;
    std::vector<double> stored;
    std::vector<std::pair<std::string, std::string>> keywords;
    int32_t marked;  // ChannelsPerDecade the reader gives
};
void PrintTo(const ChannelMarkCase& c, std::ostream* os) { *os << c.what; }

class ChannelMarks : public ::testing::TestWithParam<ChannelMarkCase> {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

TEST_P(ChannelMarks, ReaderMarksColumnsOfWholeChannels) {
    const ChannelMarkCase& c = GetParam();
    FcsTestFile f;
    f.DataType = c.dataType;
    f.Bits = 32;
    f.param("FL1 Log", "1024", c.exponent);
    f.Keywords = c.keywords;
    for (const double v : c.stored) f.event({v});
    const FileRecord r = ReadFcsData(test::FcsTestBytes(f), "/data/marks.fcs");
    ASSERT_TRUE(r.Loaded) << r.RefusalReason;
    EXPECT_EQ(r.Parameters[1].ChannelsPerDecade, c.marked);
    EXPECT_EQ(r.Parameters[1].WorkingHoldsChannels, c.marked != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChannelMarks,
    ::testing::Values(
        ChannelMarkCase{"IntegerLog", "I", "4,0", {0, 17, 1023}, {}, 340},
        ChannelMarkCase{"FloatLogWhole", "F", "4,0", {0, 17, 1023, -3}, {}, 340},
        // A float log column holding fractions holds places, not channels.
        ChannelMarkCase{"FloatLogFraction", "F", "4,0", {0, 17.5, 1023}, {}, 0},
        ChannelMarkCase{"IntegerLinear", "I", "0,0", {0, 17, 1023}, {}, 0},
        ChannelMarkCase{"FloatLinear", "F", "0,0", {1, 17, 1023}, {}, 0},
        // The mark Save FCS writes on linear values.
        ChannelMarkCase{"Marked", "F", "0,0", {1, 17.0234, 1000}, {{"P1CHANNELSPERDECADE", "256"}}, 256},
        ChannelMarkCase{"MarkedWithDollar", "F", "0,0", {1, 17, 1000}, {{"$P1CHANNELSPERDECADE", "256"}}, 0},
        ChannelMarkCase{"MarkNotWhole", "F", "0,0", {1, 17, 1000}, {{"P1CHANNELSPERDECADE", "256.5"}}, 0},
        ChannelMarkCase{"MarkZero", "F", "0,0", {1, 17, 1000}, {{"P1CHANNELSPERDECADE", "0"}}, 0},
        ChannelMarkCase{"MarkTooLarge", "F", "0,0", {1, 17, 1000}, {{"P1CHANNELSPERDECADE", "1e9"}}, 0},
        ChannelMarkCase{"MarkNoNumber", "F", "0,0", {1, 17, 1000}, {{"P1CHANNELSPERDECADE", "many"}}, 0},
        // $PnE says how the file stores the column; the mark adds nothing.
        ChannelMarkCase{"IntegerLogMarked", "I", "4,0", {0, 17, 1023}, {{"P1CHANNELSPERDECADE", "256"}}, 340}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ChannelMarks, CompensationAndToolWritesUnmarkTheWorkingColumnTheyChange) {
    resetSharedState();
    FcsTestFile f;
    f.DataType = "I";
    f.Bits = 16;
    f.param("FL1 Log", "1024", "4,0").param("FL2 Log", "1024", "4,0").param("FL3 Log", "1024", "4,0");
    f.event({100, 200, 300}).event({512, 0, 1023});
    FileRecord r = ReadFcsData(test::FcsTestBytes(f), "/data/comp.fcs");
    ASSERT_TRUE(r.Loaded) << r.RefusalReason;
    const auto marks = [&] {
        std::string m;
        for (int p = 1; p <= 3; ++p) m += r.Parameters[static_cast<size_t>(p)].WorkingHoldsChannels ? 'C' : '-';
        return m;
    };
    EXPECT_EQ(marks(), "CCC");
    r.CompensationMatrix(1, 2) = 0.1f;  // a share of FL1 taken from FL2
    r.CompensationOn = true;
    ApplyCompensation(r);
    EXPECT_EQ(marks(), "C-C");
    EXPECT_EQ(r.Parameters[2].ChannelsPerDecade, 340) << "the pristine column keeps its channels";
    EXPECT_EQ(AxisScale::forParameter(r.Parameters[2], 1024).kind(), AxisScale::Kind::Log);
    EXPECT_EQ(AxisScale::forParameter(r.Parameters[1], 1024).kind(), AxisScale::Kind::LogChannels);
    r.CompensationOn = false;
    ApplyCompensation(r);
    EXPECT_EQ(marks(), "CCC");
    r.CompensationMatrix(1, 2) = 0.0f;
    r.CompensationMatrix(3, 3) = 0.5f;  // a diagonal share changes its own column
    r.CompensationOn = true;
    ApplyCompensation(r);
    EXPECT_EQ(marks(), "CC-");
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, LogChannelPlaces,
    ::testing::Values(
        // 256 channels per decade over four decades, whatever the range says.
        ChannelAxis{"FixedDecades", "FCS2.0", "FACSCalibur", "1024", 1024, 256, 10000},
        // Range / log10(Range), rounded: 106.3, 340.2, 1133.9, 2500, 13606.6
        // and 48379.4 channels per decade.
        ChannelAxis{"Range256", "FCS3.0", "", "256", 256, 106, 256},
        ChannelAxis{"Range1024", "FCS3.0", "", "1024", 1024, 340, 1024},
        ChannelAxis{"Range4096", "FCS3.0", "", "4096", 4096, 1134, 4096},
        ChannelAxis{"Range10000", "FCS3.0", "", "10000", 10000, 2500, 10000},
        ChannelAxis{"Range65536", "FCS3.0", "", "65536", 65536, 13607, 65536},
        // 16 bits hold the first 1.35 of its 5.4 decades.
        ChannelAxis{"Range262144", "FCS3.0", "", "262144", 65536, 48379, 262144}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qv
