// Every histogram route that places an instrument's log channels by their
// position, with the rule's edge at each channel's own place in turn: the
// bins (a channel on a bin edge is in the upper bin) and the pixel columns
// the bins stand in, in the histogram, the overlay and the modeller; the
// markers (both ends included, so a marker of no width at a channel holds
// it) with their counts and shares; and the tool queries that read a bin at
// a position. The side each channel should take comes from fractions of
// whole numbers (tests/support/core/ChannelEdgeCases.h), never from the
// program's floats; on the shifted axis of Range 262144, whose places are no
// such fraction, from the program's own place of each channel.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/AxisScaling.h"
#include "core/GateMembership.h"
#include "core/Numbers.h"
#include "core/SharedState.h"
#include "plots/histogram/model/HistogramBins.h"
#include "plots/histogram/model/HistogramExchange.h"
#include "plots/histogram/model/HistogramMarkerCheck.h"
#include "plots/histogram/model/HistogramRenderer.h"
#include "plots/histogram/model/HistogramState.h"
#include "plots/histogram/model/HistogramStatistics.h"
#include "plots/histogram/model/OverlayRenderer.h"
#include "plots/modeller/model/CurveEditing.h"
#include "plots/modeller/model/ModellerRenderer.h"
#include "plots/modeller/model/ModellerState.h"
#include "tests/support/core/ChannelEdgeCases.h"
#include "tests/support/core/ChannelPlaceFractions.h"

namespace qv {
namespace {

using test::ChannelEdgeAxis;
using test::ChannelFaults;

// The axis's file, one event per channel, in file slot 1, and where each
// channel lies: its whole bin, pixel or cell, and which channels share a place.
class ChannelEdges {
public:
    explicit ChannelEdges(const ChannelEdgeAxis& a) : a_(a) {
        g.FileTable[1] = test::ChannelEdgeFile(a, 1);
        // Channels whose places are equal share a rank; a higher place has
        // a higher rank. Channel places never fall as the channel rises.
        rank_.assign(static_cast<size_t>(a.channels), 0);
        for (int64_t v = 1; v < a.channels; ++v) {
            const int step = test::ChannelEdgeCompare(a, v, v - 1);
            if (step < 0) ADD_FAILURE() << a.what << ": channel " << v << " lies below channel " << v - 1;
            rank_[static_cast<size_t>(v)] = rank_[static_cast<size_t>(v - 1)] + (step > 0 ? 1 : 0);
        }
    }

    const ChannelEdgeAxis& axis() const { return a_; }
    const FileRecord& file() const { return g.FileTable[1]; }
    int64_t channels() const { return a_.channels; }
    int64_t rank(int64_t v) const { return rank_[static_cast<size_t>(v)]; }

    // The program's own place of channel v on an axis of `length`.
    double programPlace(int64_t v, double length) const {
        const float value = file().WorkingData(static_cast<int32_t>(v + 1), 1);
        return AxisScale::forParameter(file().Parameters[1], length).position(value);
    }
    // Int(place) of channel v on an axis of `length`.
    int64_t whole(int64_t v, int64_t length) const { return test::floorOf(places_.place(v, length)); }
    // Channel w's place as the double an edge put there is.
    double edge(int64_t w, int64_t length) const { return places_.placeDouble(w, length); }
    // Whether `d` is channel w's place exactly (on the shifted axis: the
    // program's own place).
    bool holdsPlace(double d, int64_t w, int64_t length) const {
        return test::compareExact(test::exactOf(d), places_.place(w, length)) == 0;
    }

private:
    const ChannelEdgeAxis& a_;
    const test::ChannelPlaces places_{a_, g.FileTable[1]};
    std::vector<int64_t> rank_;
};

std::string insteadOf(const char* what, int64_t got, int64_t expected) {
    return std::string(what) + " " + std::to_string(got) + " instead of " + std::to_string(expected);
}

// The bin of each channel that counts of one event per channel give, the
// channels taken in order: bin k holds the next counts[k] of them. -1 for
// channels no bin counted.
std::vector<int64_t> binsOfChannelsInOrder(const std::vector<double>& counts, int64_t channels) {
    std::vector<int64_t> bins(static_cast<size_t>(channels), -1);
    int64_t v = 0;
    for (size_t k = 0; k < counts.size(); ++k)
        for (int64_t n = 0; n < static_cast<int64_t>(counts[k]) && v < channels; ++n)
            bins[static_cast<size_t>(v++)] = static_cast<int64_t>(k);
    return bins;
}

// Counts of one event per channel hold every channel in bin Int(place) of
// an axis as long as the counts: a channel on a bin's lower edge in that bin.
void expectBins(const ChannelEdges& c, const std::vector<double>& counts, int64_t length, const std::string& route) {
    ChannelFaults faults(route + ", " + std::to_string(length) + " bins");
    ASSERT_EQ(counts.size(), static_cast<size_t>(length) + 1) << route;
    const std::vector<int64_t> got = binsOfChannelsInOrder(counts, c.channels());
    for (int64_t v = 0; v < c.channels(); ++v) {
        int64_t expected = c.whole(v, length);
        if (expected > length) expected = -1;  // beyond the last bin: not counted
        if (got[static_cast<size_t>(v)] != expected)
            faults.add(v, insteadOf("bin", got[static_cast<size_t>(v)], expected));
    }
    EXPECT_EQ(faults.count(), 0) << faults.report(c.axis());
}

class HistogramChannelEdges : public ::testing::TestWithParam<ChannelEdgeAxis> {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

// The bins of the histogram and the modeller, at the resolution they draw
// and at lengths where every channel, or every second, fourth or sixty-
// fourth, lies on a bin edge, and at the plot's 10000 units.
TEST_P(HistogramChannelEdges, ChannelsOnABinEdgeAreInTheUpperBin) {
    const ChannelEdges c(GetParam());
    ASSERT_TRUE(c.file().Loaded);
    const int32_t shown = HistogramState{}.Resolution;
    std::vector<int32_t> lengths{shown, ModellerState{}.HistogramResolution, 512, 256, GetParam().channels,
                                 static_cast<int32_t>(GatePlotSpace)};
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (const int32_t length : lengths) {
        std::vector<double> counts;
        BinEvents(c.file(), {1, length, 1, 0}, counts);
        expectBins(c, counts, length, "BinEvents");
    }

    // The pictures' own binning, smoothing off.
    QImage image(300, 200, QImage::Format_RGB32);
    HistogramState histogram;
    histogram.Smoothing = 0;
    RenderHistogram(image, histogram, c.file());
    expectBins(c, histogram.Counts, histogram.Resolution, "histogram picture");
    ModellerState modeller;
    modeller.Smoothing = 0;
    RenderModeller(image, modeller, c.file());
    expectBins(c, modeller.HistogramCounts, modeller.HistogramResolution, "modeller picture");
}

// Bin k of n stands in pixel column Int(k x W' / n) of a plotting area W'
// wide; bin 0 is not drawn. So on W' = 1024, 512 and 256 a channel's column
// is Int(its place on W'). Counts summed from the left make each column's
// top tell how many channels stand in it and left of it. (The mirror puts
// its bins in the same columns, through BinPixelColumn.)
TEST_P(HistogramChannelEdges, BinColumnsStandInThePixelColumnOfTheirChannels) {
    const ChannelEdges c(GetParam());
    ASSERT_TRUE(c.file().Loaded);
    const int32_t n = HistogramState{}.Resolution;
    std::vector<double> counts;
    BinEvents(c.file(), {1, n, 1, 0}, counts);
    const int64_t undrawn = static_cast<int64_t>(counts[0]);  // channels in bin 0
    std::vector<double> summed(counts.size(), 0.0);
    for (size_t k = 1; k < counts.size(); ++k) summed[k] = summed[k - 1] + counts[k];

    const int m = HistogramState{}.PlotMargin;
    ASSERT_EQ(OverlayState{}.PlotMargin, m);
    for (const int plotW : {1024, 512, 256}) {
        // A count of 1 is a pixel high, and the tallest column fits.
        const int H = 2 * m + static_cast<int>(c.channels()) + 1;
        QImage image(plotW + 2 * m, H, QImage::Format_RGB32);
        const auto expectColumns = [&](const std::vector<int32_t>& tops, const std::string& route) {
            ChannelFaults faults(route + ", " + std::to_string(plotW) + " pixels");
            ASSERT_EQ(tops.size(), static_cast<size_t>(plotW) + 1) << route;
            // The column of each drawn channel, in order.
            std::vector<int64_t> column(static_cast<size_t>(c.channels()), -1);
            int64_t drawn = 0;
            for (int x = 0; x <= plotW; ++x) {
                if (tops[static_cast<size_t>(x)] == 0) continue;  // no bin stands here
                const int64_t upTo = (H - m) - tops[static_cast<size_t>(x)];
                for (; drawn < upTo && undrawn + drawn < c.channels(); ++drawn)
                    column[static_cast<size_t>(undrawn + drawn)] = x;
            }
            for (int64_t v = 0; v < c.channels(); ++v) {
                const int64_t bin = c.whole(v, n);
                const int64_t expected = bin >= 1 && bin <= n ? bin * plotW / n : -1;
                if (column[static_cast<size_t>(v)] != expected)
                    faults.add(v, insteadOf("column", column[static_cast<size_t>(v)], expected));
            }
            EXPECT_EQ(faults.count(), 0) << faults.report(c.axis());
        };
        std::vector<int32_t> tops;
        DrawHistogramColumns(image, summed, 1.0f, m, std::nullopt, tops);
        expectColumns(tops, "histogram and modeller columns");
        OverlayState overlay;
        RenderOverlay(image, overlay, OverlayAxis{}, {OverlayLine{1, summed, H - 2 * m}});
        expectColumns(overlay.ColumnTop, "overlay line");
    }
}

// A marker holds the events whose place lies between its ends, both ends
// included: ends at channel places take the channels there in, and a marker
// of no width at a channel holds that channel and the channels sharing its
// place. Ends are kept as floats in the 10000 units of the plot; every
// channel place of the unshifted axes is one. On the shifted axis no float
// is a channel's place: an end there is the float nearest to it, which
// takes that channel in on the side its place lies, and every other channel
// by its number. The statistics count and share what the marker holds, and
// a tool asking for the count gets it.
TEST_P(HistogramChannelEdges, MarkersHoldTheChannelsAtTheirEnds) {
    g.MaxPopulations = 84;  // 84 markers per pass: every membership slot a gate has
    const ChannelEdges c(GetParam());
    ASSERT_TRUE(c.file().Loaded);
    const ChannelEdgeAxis& a = GetParam();
    const int64_t N = c.channels();
    constexpr int64_t kLength = static_cast<int64_t>(GatePlotSpace);

    ChannelFaults noFloat("no float holds the channel's place"), loEnd("lower end at the channel"),
        hiEnd("upper end at the channel"), zeroWidth("no width at the channel"), number("marker's Number"),
        share("marker's % of vis");
    // The end at channel w, and the channels at or above it from firstFrom[w]
    // on, at or below it up to lastTo[w]: by place, or on the shifted axis by
    // number and for w itself by its place against the end.
    std::vector<float> ends(static_cast<size_t>(N));
    std::vector<int64_t> firstFrom(static_cast<size_t>(N)), lastTo(static_cast<size_t>(N));
    for (int64_t w = 0; w < N; ++w) {
        const size_t i = static_cast<size_t>(w);
        ends[i] = static_cast<float>(c.edge(w, kLength));
        if (a.shifted()) {
            const double place = c.programPlace(w, kLength);
            firstFrom[i] = place >= ends[i] ? w : w + 1;
            lastTo[i] = place <= ends[i] ? w : w - 1;
            continue;
        }
        if (!c.holdsPlace(ends[i], w, kLength)) noFloat.add(w, std::to_string(c.edge(w, kLength)));
        firstFrom[i] = w > 0 && c.rank(w - 1) == c.rank(w) ? firstFrom[i - 1] : w;
    }
    if (!a.shifted())
        for (int64_t w = N - 1; w >= 0; --w) {
            const size_t i = static_cast<size_t>(w);
            lastTo[i] = w + 1 < N && c.rank(w + 1) == c.rank(w) ? lastTo[i + 1] : w;
        }

    struct Marker {
        int64_t w;
        ChannelFaults* faults;
        float lo, hi;
        bool aboveLo, belowHi;  // whether the ends are at w (else 0 and 10000)
    };
    const int markerSlots = g.MaxPopulations;
    const int perPass = markerSlots / 3;
    HistogramStatisticsComputer computer;
    std::vector<HistogramStatistics> stats;
    for (int64_t first = 0; first < N; first += perPass) {
        std::vector<Marker> markers;
        for (int64_t w = first; w < std::min<int64_t>(N, first + perPass); ++w) {
            const float e = ends[static_cast<size_t>(w)];
            markers.push_back({w, &loEnd, e, static_cast<float>(kLength), true, false});
            markers.push_back({w, &hiEnd, 0.0f, e, false, true});
            markers.push_back({w, &zeroWidth, e, e, true, true});
        }
        std::vector<GateBlockCheck> gates;
        for (size_t i = 0; i < markers.size(); ++i) {
            const int slot = static_cast<int>(i) + 1;
            PopulationRecord& p = g.PopulationTable[static_cast<size_t>(slot)];
            p = PopulationRecord{};
            p.InUse = true;
            p.Type = "Histogram";
            p.Name = "Histo-" + std::to_string(slot);
            p.AxisX = 1;
            p.Corners = 2;
            p.CornerX[1] = markers[i].lo;
            p.CornerX[2] = markers[i].hi;
            gates.push_back(HistogramGateCheck(slot));
        }
        for (int slot = static_cast<int>(markers.size()) + 1; slot <= markerSlots; ++slot)
            g.PopulationTable[static_cast<size_t>(slot)] = PopulationRecord{};
        WriteGatesMembership(gates);

        HistogramStatisticsInput in;
        in.file = &c.file();
        in.populations = std::span<const PopulationRecord>(g.PopulationTable);
        in.maxPopulations = g.MaxPopulations;
        in.maxDefinitions = g.MaxDefinitions;
        computer.compute(in, stats);
        ASSERT_EQ(stats[0].Number, N);

        for (size_t i = 0; i < markers.size(); ++i) {
            const Marker& mk = markers[i];
            const int slot = static_cast<int>(i) + 1;
            const int64_t lowest = mk.aboveLo ? firstFrom[static_cast<size_t>(mk.w)] : 0;
            const int64_t highest = mk.belowHi ? lastTo[static_cast<size_t>(mk.w)] : N - 1;
            const uint8_t* member = c.file().Membership.column(slot);
            int64_t inside = 0, wrong = 0, firstWrong = -1;
            for (int64_t v = 0; v < N; ++v) {
                const bool expected = v >= lowest && v <= highest;
                const bool got = member[v + 1] == 1;
                inside += expected;
                if (got != expected && wrong++ == 0) firstWrong = v;
            }
            if (wrong > 0)
                mk.faults->add(mk.w, std::to_string(wrong) + " channels on the wrong side, first " +
                                         std::to_string(firstWrong));
            const HistogramStatistics& s = stats[static_cast<size_t>(slot)];
            // The statistics window's count, and a tool's query of it.
            const std::optional<double> asked = LookUpHistogramStatistic(stats, std::to_string(slot), "number");
            if (s.Number != inside || asked != static_cast<double>(inside))
                number.add(mk.w, std::to_string(s.Number) + " instead of " + std::to_string(inside));
            // The share cut to hundredths of a percent, in whole numbers.
            const std::string cut = NumberText(static_cast<double>(inside * 10000 / N) / 100.0);
            const std::string shown = HistogramStatisticText(s, HistogramStatistic::Fraction);
            if (shown != cut) share.add(mk.w, shown + " instead of " + cut);
        }
    }
    for (const ChannelFaults* f : {&noFloat, &loEnd, &hiEnd, &zeroWidth, &number, &share})
        EXPECT_EQ(f->count(), 0) << f->report(a);
}

// The tool queries read the bin at a position of the plot's 10000 units:
// the height at a position, the highest bin between a marker's ends and the
// modeller's curve sum at a position. At channel w's place each reads
// channel w's own bin.
TEST_P(HistogramChannelEdges, ToolQueriesReadTheBinOfTheChannelAtAPosition) {
    const ChannelEdges c(GetParam());
    ASSERT_TRUE(c.file().Loaded);
    constexpr int64_t kLength = static_cast<int64_t>(GatePlotSpace);
    std::vector<int32_t> lengths{HistogramState{}.Resolution, 512, 256, GetParam().channels,
                                 static_cast<int32_t>(kLength)};
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (const int32_t R : lengths) {
        ChannelFaults height("height at a position, " + std::to_string(R) + " bins"),
            lowest("marker's first bin, " + std::to_string(R) + " bins"),
            highest("marker's last bin, " + std::to_string(R) + " bins");
        // Falling counts make a marker's peak its first bin, rising its last;
        // the count read tells which bin it is.
        std::vector<double> falling(static_cast<size_t>(R) + 1), rising(static_cast<size_t>(R) + 1);
        for (int32_t b = 0; b <= R; ++b) {
            falling[static_cast<size_t>(b)] = R + 1 - b;
            rising[static_cast<size_t>(b)] = b + 1;
        }
        for (int64_t w = 0; w < c.channels(); ++w) {
            const int64_t expected = std::min<int64_t>(c.whole(w, R), R);
            int32_t bin = -1;
            HistogramHeightAt(rising, 1.0f, c.edge(w, kLength), bin);
            if (bin != expected) height.add(w, insteadOf("bin", bin, expected));
            const float end = static_cast<float>(c.edge(w, kLength));
            const std::optional<int32_t> first = HistogramPeak(falling, 1.0f, end, end, "abskorkeus");
            const std::optional<int32_t> last = HistogramPeak(rising, 1.0f, end, end, "abskorkeus");
            const int64_t firstBin = first ? R + 1 - *first : -1, lastBin = last ? *last - 1 : -1;
            if (firstBin != expected) lowest.add(w, insteadOf("bin", firstBin, expected));
            if (lastBin != expected) highest.add(w, insteadOf("bin", lastBin, expected));
        }
        for (const ChannelFaults* f : {&height, &lowest, &highest}) EXPECT_EQ(f->count(), 0) << f->report(c.axis());
    }

    // The modeller's curve sum at a position given as text.
    const ModellerState modeller;
    const int64_t R = modeller.CurveResolution;
    ChannelFaults curve("curve sum at a position, " + std::to_string(R) + " curve bins");
    for (int64_t w = 0; w < c.channels(); ++w) {
        char text[64];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, c.edge(w, kLength), std::chars_format::fixed);
        ASSERT_EQ(ec, std::errc{});
        const std::optional<int32_t> bin = CurveSumBinAt(modeller, std::string(text, end));
        const int64_t expected = c.whole(w, R);
        if (!bin || *bin != expected)
            curve.add(w, std::string(text, end) + ": " + insteadOf("bin", bin ? *bin : -1, expected));
    }
    EXPECT_EQ(curve.count(), 0) << curve.report(c.axis());
}

INSTANTIATE_TEST_SUITE_P(Axes, HistogramChannelEdges, ::testing::ValuesIn(test::ChannelEdgeAxes()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qv
