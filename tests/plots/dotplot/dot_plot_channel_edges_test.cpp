// The dot plot's rules of sides, for an instrument's log channels lying
// exactly on their edges: the quadrant cross of the statistics, the density
// cells, the dot pixels, and polygon gates with the counts the statistics
// show of them. Each rule's edges are whole numbers (plot-space units, cells,
// half pixels), so the edges are put at every whole number beside a channel's
// place, and the plot lengths chosen so that many channels lie on an edge.
// Every channel's side is worked out from the fixture's fractions of whole
// numbers, never from the program's floats; on the shifted axis, whose places
// are no such fraction, from the program's own place of each channel, which
// every route must use as it is.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/AxisScaling.h"
#include "core/GateMembership.h"
#include "core/SharedState.h"
#include "plots/dotplot/model/DotPlotPopulationCheck.h"
#include "plots/dotplot/model/DotPlotRenderer.h"
#include "plots/dotplot/model/DotPlotStatistics.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/support/core/ChannelEdgeCases.h"
#include "tests/support/core/ChannelPlaceFractions.h"

namespace qv {
namespace {

using test::ChannelEdgeAxis;
using test::ChannelFaults;
using test::Exact;

// Where each channel lies on an axis of one length, as the rules compare it:
// the exact fraction on an unshifted axis, the program's own double (taken
// exactly) on the shifted one. Channels lie in the order of their numbers
// (checked), so the channels below an edge are the first ones.
class PlacesAtLength {
public:
    PlacesAtLength(const ChannelEdgeAxis& a, const FileRecord& file, int64_t length) {
        const test::ChannelPlaces at(a, file);
        for (int32_t v = 0; v < a.channels; ++v) places_.push_back(at.place(v, length));
        for (int32_t v = 1; v < a.channels; ++v)
            EXPECT_GE(compareChannels(v, v - 1), 0) << a.what << ": channel " << v << " lies below channel " << v - 1;
    }

    int32_t count() const { return static_cast<int32_t>(places_.size()); }

    // Channel v's place against the whole number q: -1 below, 0 on, 1 above.
    int compare(int32_t v, int64_t q) const { return test::sideOf(place(v), q); }
    // Channel v's place against channel w's.
    int compareChannels(int32_t v, int32_t w) const { return test::compareExact(place(v), place(w)); }
    // The whole number the place lies on, or the one below / above it.
    int64_t below(int32_t v) const { return test::floorOf(place(v)); }
    int64_t above(int32_t v) const { return -test::floorOf(Exact{-place(v).num, place(v).den}); }
    // The dot's pixel from the plot's left edge, Int(place + 1/2), and from
    // its bottom edge, counted downwards, Int(1/2 - place).
    int64_t xPixelOffset(int32_t v) const { return test::nearestUp(place(v)); }
    int64_t yPixelOffset(int32_t v) const {
        const Exact& p = place(v);
        return test::floorOf(Exact{p.den - 2 * p.num, 2 * p.den});
    }
    // Int(place) and Int(top - place), the cells of the density grid.
    int64_t cell(int32_t v) const { return below(v); }
    int64_t cellFromTop(int32_t v, int64_t top) const { return test::floorOf(test::wholePlus(top, -1, place(v))); }

    // Whether the place is a whole number, or a whole number and a half.
    bool onWhole(int32_t v) const { return compare(v, below(v)) == 0; }
    bool onHalf(int32_t v) const { return test::halfSide(place(v)) == 0; }

    // The first channel at or above q, and the first above it (count() when none).
    int32_t firstAtOrAbove(int64_t q) const { return firstWhere([&](int32_t v) { return compare(v, q) >= 0; }); }
    int32_t firstAbove(int64_t q) const { return firstWhere([&](int32_t v) { return compare(v, q) > 0; }); }

    // Every whole number a channel lies on or next to, in order: the edges
    // beside which a route that placed a channel a hair aside would take it
    // to the other side.
    std::vector<int64_t> edgesBesideChannels() const {
        std::set<int64_t> edges;
        for (int32_t v = 0; v < count(); ++v) {
            edges.insert(below(v));
            edges.insert(above(v));
        }
        return {edges.begin(), edges.end()};
    }

private:
    const Exact& place(int32_t v) const { return places_[static_cast<size_t>(v)]; }
    template <class Test>
    int32_t firstWhere(Test test) const {
        int32_t lo = 0, hi = count();
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (test(mid)) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }

    std::vector<Exact> places_;
};

class DotPlotChannelEdges : public ::testing::TestWithParam<ChannelEdgeAxis> {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

// The cross at whole number q on both axes (QuadrantX = q, QuadrantY =
// 10000 - q): a channel at q lies on the vertical line, counted right, and on
// the horizontal line, counted lower, so in the lower right; a channel above
// q in the upper right, one below in the lower left, none in the upper left.
// At the edges beside every channel's place, and at a channel's own place
// wherever that is a whole number of plot-space units.
TEST_P(DotPlotChannelEdges, QuadrantCrossAtEveryChannel) {
    const ChannelEdgeAxis& a = GetParam();
    const FileRecord file = test::ChannelEdgeFile(a, 2);
    ASSERT_TRUE(file.Loaded);
    const PlacesAtLength places(a, file, 10000);
    const int32_t n = places.count();

    DotPlotStatisticsComputer computer;
    std::vector<DotPlotStatistics> stats;
    DotPlotQuadrantStatistics quadrants{};
    DotPlotStatisticsInput in = test::StatisticsInputOf(file);
    using Counts = std::array<int32_t, 4>;  // in DotPlotQuadrant order
    auto countsAt = [&](int64_t q) {
        in.quadrantX = static_cast<int32_t>(q);
        in.quadrantY = static_cast<int32_t>(10000 - q);
        computer.computeAll(in, stats, quadrants);
        return Counts{quadrants[UpperLeft].Number, quadrants[UpperRight].Number, quadrants[LowerLeft].Number,
                      quadrants[LowerRight].Number};
    };
    auto text = [](const Counts& c) {
        return "UL/UR/LL/LR " + std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" + std::to_string(c[2]) + "/" +
               std::to_string(c[3]);
    };

    ChannelFaults beside("quadrant counts, cross on or beside a channel");
    for (const int64_t q : places.edgesBesideChannels()) {
        const int32_t lo = places.firstAtOrAbove(q), hi = places.firstAbove(q);
        const Counts expected{0, n - hi, lo, hi - lo};
        const Counts got = countsAt(q);
        if (got != expected)
            beside.add(lo, "cross at " + std::to_string(q) + ": " + text(got) + " instead of " + text(expected));
    }
    EXPECT_EQ(beside.count(), 0) << beside.report(a);

    // A channel whose place is a whole number: the cross on it, each
    // channel's quadrant from its place against that channel's.
    ChannelFaults onChannel("quadrant counts, cross on a channel");
    int crossesOnChannels = 0;
    for (int32_t w = 0; w < n; ++w) {
        if (!places.onWhole(w) || (w > 0 && places.compareChannels(w, w - 1) == 0)) continue;
        ++crossesOnChannels;
        Counts expected{};
        for (int32_t v = 0; v < n; ++v) {
            const int side = places.compareChannels(v, w);
            ++expected[side > 0 ? UpperRight : (side == 0 ? LowerRight : LowerLeft)];
        }
        const Counts got = countsAt(places.below(w));
        if (got != expected) onChannel.add(w, text(got) + " instead of " + text(expected));
    }
    EXPECT_EQ(onChannel.count(), 0) << onChannel.report(a);
    // Channels 64, 128, ... 960 of the axes of 1024 channels (256, 512, ...
    // 3840 of 4096) lie on whole numbers of the 10000 units, and channel 0 of
    // the fixed decades at 1; on Range 10000 channel v lies at v (channel 0
    // with channel 1); the other axes have no channel on one.
    const int wholes = a.axisRange == 65536 || a.shifted() ? 0
                       : a.axisRange == 10000 && a.perDecade == 2500 ? 1023
                       : (a.perDecade == 256 ? 16 : 15);
    EXPECT_EQ(crossesOnChannels, wholes) << a.what;
}

// Density cells at resolutions where channel places fall on cell edges:
// channel v counts in cell (Int(place), Int(R - place)) of the grid the draw
// leaves in the state.
TEST_P(DotPlotChannelEdges, DensityCellsAtEdges) {
    const ChannelEdgeAxis& a = GetParam();
    const FileRecord file = test::ChannelEdgeFile(a, 2);
    ASSERT_TRUE(file.Loaded);
    std::set<int64_t> resolutions{256, 512, 1000, 1024, 4096};
    resolutions.insert(a.channels);
    for (const int64_t R : resolutions) {
        SCOPED_TRACE(testing::Message() << "resolution " << R);
        const PlacesAtLength places(a, file, R);
        std::map<std::pair<int64_t, int64_t>, std::vector<int32_t>> expected;  // cell -> its channels
        int32_t onEdges = 0;
        for (int32_t v = 0; v < places.count(); ++v) {
            expected[{places.cell(v), places.cellFromTop(v, R)}].push_back(v);
            onEdges += places.onWhole(v);
        }

        DotPlotState state;
        state.DensityOn = true;
        state.DensityResolution = static_cast<int16_t>(R);
        QImage image(100, 100, QImage::Format_RGB32);
        DotPlotRenderer renderer;
        EXPECT_EQ(renderer.render(image, state, file, {}), places.count());

        ChannelFaults faults("density cells");
        for (const auto& [cell, channels] : expected) {
            const int32_t got = state.densityCount(static_cast<int>(cell.first), static_cast<int>(cell.second));
            if (got != static_cast<int32_t>(channels.size()))
                faults.add(channels.front(), "cell (" + std::to_string(cell.first) + ", " +
                                                 std::to_string(cell.second) + ") of channels " +
                                                 std::to_string(channels.front()) + ".." +
                                                 std::to_string(channels.back()) + " holds " + std::to_string(got));
        }
        EXPECT_EQ(faults.count(), 0) << faults.report(a) << " (" << onEdges << " channels on a cell edge)";
        EXPECT_TRUE(a.shifted() || R != 4096 || onEdges > 0) << a.what;
    }
}

// Plot sides from 100 to 2000 pixels where a channel's place lies a hair
// from a half pixel (closer than 1e-5 pixel, the gap between neighbouring
// places of 65536 channels, but not on it): the first few, found from the
// program's own places. A route that rounded the place again on its way to
// the pixel could take such a channel onto the half and over it.
std::vector<int64_t> SidesWithAChannelBesideAHalfPixel(const FileRecord& file, int32_t channels) {
    std::vector<int64_t> sides;
    std::vector<double> places(static_cast<size_t>(channels));
    for (int64_t side = 100; side <= 2000 && sides.size() < 6; ++side) {
        ScaleEventsToAxis(file, 1, static_cast<double>(side), 1, channels, 1, std::span<double>(places));
        if (std::any_of(places.begin(), places.end(), [](double p) {
                const double fromHalf = p - std::floor(p) - 0.5;
                return fromHalf != 0.0 && std::fabs(fromHalf) < 1e-5;
            }))
            sides.push_back(side);
    }
    return sides;
}

// Dot pixels at plot sizes where channel places fall on half pixels: x is
// Int(m + place + 1/2) and y Int(H - m - place + 1/2), so a channel on a
// half pixel goes right on X and down on Y, to a pixel of its own (the
// channels beside it lie on the diagonal), and one a hair below or above a
// half stays on the diagonal. Every dot is drawn in a colour no axis has,
// and the dots are compared with the channels' pixels. On the shifted axis,
// whose places lie on no half, at the sides where a place lies a hair from one.
TEST_P(DotPlotChannelEdges, DotPixelsAtHalfPixels) {
    const ChannelEdgeAxis& a = GetParam();
    FileRecord file = test::ChannelEdgeFile(a, 2);
    ASSERT_TRUE(file.Loaded);
    PopulationRecord& all = g.PopulationTable[1];
    all.InUse = true;
    all.Transparent = false;
    all.ColorRed = 255;
    all.ColorGreen = 0;
    all.ColorBlue = 0;
    for (int32_t e = 1; e <= file.EventCount; ++e) file.Membership(e, 1) = 1;
    const QRgb dot = qRgb(255, 0, 0);

    std::set<int64_t> sides{256, 300, 512, 1024, 2048};
    const std::vector<int64_t> hairSides = SidesWithAChannelBesideAHalfPixel(file, a.channels);
    EXPECT_EQ(hairSides.empty(), !a.shifted()) << a.what;
    sides.insert(hairSides.begin(), hairSides.end());
    int32_t allOnHalves = 0;
    for (const int64_t L : sides) {
        SCOPED_TRACE(testing::Message() << "plot side " << L);
        const PlacesAtLength places(a, file, L);
        DotPlotState state;
        const int m = state.Margin;
        const int side = static_cast<int>(L) + 2 * m;
        QImage image(side, side, QImage::Format_RGB32);
        DotPlotRenderer renderer;
        EXPECT_EQ(renderer.render(image, state, file, {}), places.count());

        std::map<std::pair<int64_t, int64_t>, int32_t> expected;  // pixel -> its first channel
        int32_t onHalves = 0;
        for (int32_t v = 0; v < places.count(); ++v) {
            expected.emplace(std::make_pair(m + places.xPixelOffset(v), side - m + places.yPixelOffset(v)), v);
            onHalves += places.onHalf(v);
        }
        allOnHalves += onHalves;
        ChannelFaults faults("dot pixels");
        for (const auto& [pixel, channel] : expected)
            if (image.pixel(static_cast<int>(pixel.first), static_cast<int>(pixel.second)) != dot)
                faults.add(channel, "no dot at (" + std::to_string(pixel.first) + ", " + std::to_string(pixel.second) + ")");
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (image.pixel(x, y) == dot && !expected.contains({x, y})) {
                    int32_t column = 0;  // the first channel of the dot's column
                    while (column + 1 < places.count() && m + places.xPixelOffset(column) < x) ++column;
                    faults.add(column, "a dot at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                }
        EXPECT_EQ(faults.count(), 0) << faults.report(a) << " (" << onHalves << " channels on a half pixel)";
    }
    EXPECT_TRUE(a.shifted() || allOnHalves > 0) << a.what;
}

// Polygon gates whose edges lie at whole numbers beside (and on) channel
// places in the gate space, y measured from the top: a point on a gate's left
// edge is inside, on its right edge outside, and one level with a corner gets
// no crossing, so lies outside on the top and the bottom edge. Between each
// two neighbouring edges q < r, a gate with its left edge at q and its top at
// 10000 - r holds the channels q <= place < r, and one with its right edge at
// r and its bottom at 10000 - q those with q < place < r. Checked for every
// event's membership the population check writes and for the gate counts the
// dot plot's statistics show.
TEST_P(DotPlotChannelEdges, PolygonGatesAtEveryChannel) {
    const ChannelEdgeAxis& a = GetParam();
    g.MaxPopulations = PopulationTableSize - 1;  // as many gates per pass as the table holds
    g.MaxDefinitions = 0;
    FileRecord& file = test::PutFile(1, test::ChannelEdgeFile(a, 2));
    ASSERT_TRUE(file.Loaded);
    file.Membership.resize(file.EventCount, g.membershipSlots());
    const PlacesAtLength places(a, file, 10000);
    const int32_t n = places.count();

    struct Gate {
        std::string what;
        std::vector<std::pair<float, float>> corners;
        int32_t first, end;  // the channels inside: first..end - 1
    };
    std::vector<Gate> gates;
    // One edge more at each end, so the lowest and highest channel lie on a
    // gate's top and bottom edge too.
    std::vector<int64_t> edges = places.edgesBesideChannels();
    edges.insert(edges.begin(), edges.front() - 1);
    edges.push_back(edges.back() + 1);
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int64_t q = edges[i], r = edges[i + 1];
        const auto fq = static_cast<float>(q), fr = static_cast<float>(r);
        const std::string band = std::to_string(q) + ".." + std::to_string(r);
        gates.push_back({"left edge and top of " + band,
                         {{fq, 10000 - fr}, {20000, 10000 - fr}, {20000, 20000}, {fq, 20000}},
                         places.firstAtOrAbove(q), places.firstAtOrAbove(r)});
        gates.push_back({"right edge and bottom of " + band,
                         {{-10000, -10000}, {fr, -10000}, {fr, 10000 - fq}, {-10000, 10000 - fq}},
                         places.firstAbove(q), places.firstAtOrAbove(r)});
    }

    DotPlotStatisticsComputer computer;
    std::vector<DotPlotStatistics> stats;
    DotPlotStatisticsInput in = test::StatisticsInputOf(file);

    ChannelFaults members("gate membership"), counts("gate counts");
    const size_t perPass = static_cast<size_t>(g.membershipSlots());
    for (size_t from = 0; from < gates.size(); from += perPass) {
        const size_t here = std::min(perPass, gates.size() - from);
        std::vector<GateBlockCheck> checks;
        for (size_t k = 1; k <= perPass; ++k) {
            const int slot = static_cast<int>(k);
            if (k > here) {
                g.PopulationTable[k].InUse = false;
                continue;
            }
            PopulationRecord& p = test::PutPolygon(slot, 1, 2, {});
            for (const auto& [x, y] : gates[from + k - 1].corners) {
                ++p.Corners;
                p.CornerX[static_cast<size_t>(p.Corners)] = x;
                p.CornerY[static_cast<size_t>(p.Corners)] = y;
            }
            checks.push_back(DotPlotGateCheck(slot));
        }
        WriteGatesMembership(checks);
        computer.computePopulations(in, stats);
        for (size_t k = 1; k <= here; ++k) {
            const Gate& gate = gates[from + k - 1];
            for (int32_t v = 0; v < n; ++v) {
                const bool inside = v >= gate.first && v < gate.end;
                if ((file.Membership(v + 1, static_cast<int32_t>(k)) == 1) != inside)
                    members.add(v, gate.what + (inside ? ": outside" : ": inside"));
            }
            if (stats[k].Number != gate.end - gate.first)
                counts.add(gate.first, gate.what + ": " + std::to_string(stats[k].Number) + " instead of " +
                                           std::to_string(gate.end - gate.first));
        }
    }
    EXPECT_EQ(members.count(), 0) << members.report(a);
    EXPECT_EQ(counts.count(), 0) << counts.report(a);
}

INSTANTIATE_TEST_SUITE_P(Axes, DotPlotChannelEdges, ::testing::ValuesIn(test::ChannelEdgeAxes()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qv
