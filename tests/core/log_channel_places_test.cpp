// Every channel of an integer log parameter, as the reader makes it linear,
// lands where its channel lies on the parameter's log axis: channel v of c
// channels per decade lies v / c decades up, so on an axis with a bin per
// channel it is the lower edge of bin v. Checked for each number of channels
// per decade the reader uses, over every channel the range lets a 16-bit
// value hold, through both ways the reader linearises (the table of a large
// 16-bit column and the value-by-value formula of a 32-bit one), at the
// lengths the program places on: a bin per channel, 1024 histogram bins,
// 512 and 256 pixels, and the 10000 units gates are drawn in.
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
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"
#include "tests/support/core/FcsTestWriter.h"
#include "tests/support/core/OneParameterFile.h"

namespace qv {
namespace {

using test::FcsTestFile;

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

// The values of channels 0..n - 1 as the reader gives them, from a file of
// the given width: 16 bits and more than 16384 events go through the table,
// 32 bits value by value. Each channel is stored once at least, in order.
std::vector<float> channelValues(const ChannelAxis& a, int bits, int32_t events) {
    FcsTestFile f;
    f.Version = a.version;
    f.Cytometer = a.cytometer;
    f.DataType = "I";
    f.Bits = bits;
    f.param("FL1-H", a.declaredRange, "4,0");
    for (int32_t e = 0; e < events; ++e) f.event({static_cast<double>(e % a.channels)});
    const FileRecord r = ReadFcsData(test::FcsTestBytes(f), "/data/channels.fcs");
    EXPECT_TRUE(r.Loaded) << r.RefusalReason;
    if (!r.Loaded) return {};
    EXPECT_TRUE(r.Parameters[1].IsLog);
    EXPECT_EQ(r.Parameters[1].Range, a.axisRange);
    std::vector<float> values(static_cast<size_t>(a.channels));
    for (int32_t v = 0; v < a.channels; ++v) values[static_cast<size_t>(v)] = r.PristineData(v + 1, 1);
    return values;
}

// Gathers the channels that break one rule: how many, and the first few.
class Faults {
public:
    explicit Faults(std::string rule) : rule_(std::move(rule)) {}
    void add(int32_t channel, const std::string& detail) {
        if (count_++ < 5) shown_ << "\n  channel " << channel << ": " << detail;
    }
    void expectNone(const ChannelAxis& a) const {
        EXPECT_EQ(count_, 0) << a.what << ", " << rule_ << ": " << count_ << " of " << a.channels << " channels"
                             << shown_.str();
    }

private:
    std::string rule_;
    int count_ = 0;
    std::ostringstream shown_;
};

class LogChannelPlaces : public ::testing::TestWithParam<ChannelAxis> {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

TEST_P(LogChannelPlaces, EveryChannelLandsAtItsOwnPlace) {
    const ChannelAxis& a = GetParam();
    const std::vector<float> table = channelValues(a, 16, std::max(a.channels, 16385));
    const std::vector<float> formula = channelValues(a, 32, a.channels);
    ASSERT_EQ(table.size(), static_cast<size_t>(a.channels));
    ASSERT_EQ(formula.size(), table.size());

    // The value: the float nearest to 10 ^ (v / c), or the next one up, and
    // the same bits both ways.
    Faults same("table and formula differ"), oneStep("more than one float step from 10 ^ (v / c)");
    for (int32_t v = 0; v < a.channels; ++v) {
        const float x = table[static_cast<size_t>(v)];
        if (std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(formula[static_cast<size_t>(v)]))
            same.add(v, std::to_string(x) + " / " + std::to_string(formula[static_cast<size_t>(v)]));
        const float nearest = static_cast<float>(std::pow(10.0L, static_cast<long double>(v) / a.perDecade));
        if (x != nearest && x != std::nextafter(nearest, std::numeric_limits<float>::infinity()))
            oneStep.add(v, std::to_string(x));
    }
    same.expectNone(a);
    oneStep.expectNone(a);

    const FileRecord file = test::OneParameterFile(true, a.axisRange, table);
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
        Faults bin("bin"), side("side of the edge at the channel"), order("order of the channels");
        for (int32_t v = 1; v < a.channels; ++v) {
            const double at = places[static_cast<size_t>(v)];
            const double below = places[static_cast<size_t>(v - 1)];
            if (!(below <= at) || (v >= 2 && !(below < at))) order.add(v, std::to_string(below) + " / " + std::to_string(at));
            if (shifted) {
                // On the shifted axis a channel's place is that of its exact
                // value, 10 ^ (v / c), shifted as the axis shifts every value.
                const long double o = std::nearbyint(std::log10(20.0L) * cpd);
                const auto exact = [&](int32_t w) {
                    const long double value = std::pow(10.0L, static_cast<long double>(w) / a.perDecade);
                    return (std::log10(value + 40.0L) * cpd - o) / (a.axisRange - o) * length;
                };
                // A whole decade is a power of ten, placed where its tick is.
                const bool decade = v % a.perDecade == 0;
                const bool atPlace = decade ? at == ScaleValueToAxis(static_cast<int32_t>(std::lround(
                                                       std::pow(10.0, v / a.perDecade))), a.axisRange, length)
                                            : at >= exact(v);
                if (!atPlace || (v + 1 < a.channels && !(at < exact(v + 1)))) side.add(v, std::to_string(at));
                continue;
            }
            // v / c decades on an axis of cpd channels per decade over its
            // range: v * cpd * length / (c * range), a fraction of whole numbers.
            const int64_t num = int64_t{v} * cpd * length, den = int64_t{a.perDecade} * a.axisRange;
            if (bins[static_cast<size_t>(v)] != num / den)
                bin.add(v, std::to_string(bins[static_cast<size_t>(v)]) + " instead of " + std::to_string(num / den));
            const double edge = static_cast<double>(num) / static_cast<double>(den);
            // Channel 0 (value 1) sits where every value up to 1 sits, one
            // channel of the axis up, which may be channel 1's own place.
            if (!(at >= edge) || (v >= 2 && !(below < edge))) side.add(v, std::to_string(below) + " / " + std::to_string(at) +
                                                             " about " + std::to_string(edge));
        }
        bin.expectNone(a);
        side.expectNone(a);
        order.expectNone(a);
    }
}

// Save FCS writes the linear values, marked LOG and with no channels: read
// again, every channel keeps its value to the bit and so its bin and side of
// every edge, though the file no longer says it was a channel.
TEST_P(LogChannelPlaces, SavedAndReadAgainEveryChannelKeepsItsBin) {
    const ChannelAxis& a = GetParam();
    const std::vector<float> values = channelValues(a, 16, std::max(a.channels, 16385));
    ASSERT_EQ(values.size(), static_cast<size_t>(a.channels));
    FileRecord saved = test::OneParameterFile(true, a.axisRange, values);
    saved.Parameters[1].Name = "FL1-H";
    const FileRecord again = ReadFcsData(FcsFileBytes(saved, "FCS3.0"), "/data/saved.fcs");
    ASSERT_TRUE(again.Loaded) << again.RefusalReason;
    ASSERT_EQ(again.EventCount, a.channels);
    EXPECT_TRUE(again.Parameters[1].IsLog);
    EXPECT_EQ(again.Parameters[1].Range, a.axisRange);
    for (const int32_t length : {1024, 10000, a.channels}) {
        std::vector<int32_t> before(values.size()), after(values.size());
        ScaleEventsToAxis(saved, 1, length, 1, a.channels, 1, std::span<int32_t>(before));
        ScaleEventsToAxis(again, 1, length, 1, a.channels, 1, std::span<int32_t>(after));
        EXPECT_EQ(after, before) << a.what << ", length " << length;
    }
    int differ = 0;
    for (int32_t v = 0; v < a.channels; ++v)
        differ += std::bit_cast<uint32_t>(again.WorkingData(v + 1, 1)) != std::bit_cast<uint32_t>(values[static_cast<size_t>(v)]);
    EXPECT_EQ(differ, 0) << a.what;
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
