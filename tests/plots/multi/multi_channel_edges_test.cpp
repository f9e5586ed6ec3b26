// Every channel of an instrument's log parameter through the placing rules
// of the multi-parameter plots: the bending plot's chain of axes (its
// placement, its gates and their counts, the pixel of each dot), the 3-D
// plot's cube, and the DAD window's starting layout with its gates. Each
// rule's edge is put at channel places (or, where the rule's edges are fixed
// whole numbers, at lengths where channel places fall on them and next to
// them), and every channel's side is checked against the side worked out in
// whole numbers from the channel's exact place, never from the program's
// floats. On the shifted axis of Range 262144, whose places are no such
// fraction, the edge is judged against the program's own place of the
// channel, taken exactly as the double it is.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/AxisScaling.h"
#include "core/GateMembership.h"
#include "core/SharedState.h"
#include "plots/multi/model/BendPlacement.h"
#include "plots/multi/model/BendPlotRenderer.h"
#include "plots/multi/model/BendPlotStatistics.h"
#include "plots/multi/model/BendPopulationCheck.h"
#include "plots/multi/model/DadGateCheck.h"
#include "plots/multi/model/DadLayout.h"
#include "plots/multi/model/ThreeDProjection.h"
#include "plots/multi/model/ThreeDRenderer.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/support/core/ChannelPlaceFractions.h"
#include "tests/support/ChannelDots.h"
#include "tests/support/core/ChannelEdgeCases.h"

namespace qv {
namespace {

using test::ChannelEdgeAxes;
using test::ChannelEdgeAxis;
using test::ChannelFaults;
using test::ChannelPlaces;
using test::Exact;
using test::floorOf;
using test::halfSide;
using test::nearestEven;
using test::nearestUp;
using test::nearWhole;
using test::sideOf;
using test::text;
using test::times;
using test::wholePlus;

// The lengths a rule is checked at: a whole number per channel where the
// axis allows (the axis's channels), the usual bins and pixels, the 10000
// units of plot space, and axes of the bending plot's default chain.
std::vector<int64_t> Lengths(const ChannelEdgeAxis& a) {
    std::vector<int64_t> l = {a.channels, 1024, 512, 256, 10000, 3000, 4000};
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return l;
}

class MultiChannelEdges : public ::testing::TestWithParam<ChannelEdgeAxis> {
protected:
    void SetUp() override {
        resetSharedState();
        g.FileTable[1] = test::ChannelEdgeFile(GetParam(), 3);
        ASSERT_TRUE(file().Loaded);
    }
    void TearDown() override { resetSharedState(); }

    FileRecord& file() { return g.FileTable[1]; }
    ChannelPlaces places() { return ChannelPlaces(GetParam(), file()); }
};

// Root (1000, 9000); axis 1 runs `length` to the right on parameter 1, axis
// 2 `length` up on parameter 2: channel v lies at (1000 + place, 9000 -
// place).
constexpr int64_t kRootX = 1000, kRootY = 9000;
AxisTable CrossAxes(int64_t length) {
    AxisTable axes{};
    axes[BendRootAxis] = {static_cast<int32_t>(kRootX), static_cast<int32_t>(kRootY), 0, true, 0, false};
    axes[1] = {static_cast<int32_t>(kRootX + length), static_cast<int32_t>(kRootY), BendRootAxis, true, 1, false};
    axes[2] = {static_cast<int32_t>(kRootX), static_cast<int32_t>(kRootY - length), BendRootAxis, true, 2, true};
    return axes;
}

// The positions the bending plot gives every event, as doubles.
void BendPositions(const FileRecord& f, const AxisTable& axes, std::vector<double>& xs, std::vector<double>& ys) {
    xs.assign(static_cast<size_t>(f.EventCount) + 1, -1.0);
    ys.assign(xs.size(), -1.0);
    ForEachPlacedBendBlock(f, axes, 1, false, [&](int32_t first, size_t n, const double* px, const double* py, const double*) {
        for (size_t i = 0; i < n; ++i) {
            xs[static_cast<size_t>(first) + i] = px[i];
            ys[static_cast<size_t>(first) + i] = py[i];
        }
    });
}

// Each axis moves an event by the same double AxisScale places it at on an
// axis as long as the axis's own dx and dy: one axis at a time from a root
// at 0 (nothing to add that could hide a last bit), in every direction, and
// a chain of axes, one continuing another, added up in the order of the
// axes from the root.
TEST_P(MultiChannelEdges, BendPlacementIsTheAxisScalePlaceAtEachAxisLength) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at = places();
    auto move = [&](int64_t v, int64_t d) { return d == 0 ? 0.0 : (d > 0 ? 1 : -1) * at.placeDouble(v, std::llabs(d)); };
    auto check = [&](const AxisTable& axes, ChannelFaults& faults, auto want) {
        std::vector<double> xs, ys;
        BendPositions(file(), axes, xs, ys);
        for (int64_t v = 0; v < a.channels; ++v) {
            const auto [x, y] = want(v);
            const size_t e = static_cast<size_t>(v + 1);
            if (xs[e] == x && ys[e] == y) continue;
            std::ostringstream s;
            s.precision(17);
            s << "(" << xs[e] << ", " << ys[e] << ") instead of (" << x << ", " << y << ")";
            faults.add(v, s.str());
        }
    };
    for (const int64_t L : Lengths(a)) {
        SCOPED_TRACE(testing::Message() << "length " << L);
        ChannelFaults one("bend placement, one axis"), chain("bend placement, chain of axes");
        const int64_t vectors[][2] = {{L, 0}, {0, -L}, {-L, 0}, {0, L}, {-(L / 3 + 1), L / 2}, {1234, -L / 7 - 13}};
        for (const auto& [dx, dy] : vectors) {
            AxisTable axes{};
            axes[BendRootAxis] = {0, 0, 0, true, 0, false};
            axes[1] = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), BendRootAxis, true, 1, false};
            check(axes, one, [&](int64_t v) { return std::pair{0.0 + move(v, dx), 0.0 + move(v, dy)}; });
        }
        // Axis 3 continues axis 1 back to the left and up; axis 4 runs from
        // the root to the left and down.
        AxisTable axes = CrossAxes(L);
        const int64_t dx3 = -(L / 3 + 1), dy3 = -(L / 2);
        const int64_t dx4 = -777, dy4 = 1234;
        axes[3] = {static_cast<int32_t>(kRootX + L + dx3), static_cast<int32_t>(kRootY + dy3), 1, true, 3, false};
        axes[4] = {static_cast<int32_t>(kRootX + dx4), static_cast<int32_t>(kRootY + dy4), BendRootAxis, true, 1, false};
        check(axes, chain, [&](int64_t v) {
            return std::pair{((static_cast<double>(kRootX) + move(v, L)) + 0.0) + move(v, dx3) + move(v, dx4),
                             ((static_cast<double>(kRootY) + 0.0) - move(v, L)) + move(v, dy3) + move(v, dy4)};
        });
        EXPECT_EQ(one.count(), 0) << one.report(a);
        EXPECT_EQ(chain.count(), 0) << chain.report(a);
    }
}

// Bending-plot gates with a vertical left edge (a point on it is inside) and
// a level lower edge (a point level with it is outside), at whole numbers on
// and next to channel places, over lengths where channel places fall on
// whole numbers and where they fall between; the statistics count the same.
TEST_P(MultiChannelEdges, BendGateSidesAndCounts) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at = places();
    for (int slot : {1, 2}) {
        PopulationRecord& gate = g.PopulationTable[static_cast<size_t>(slot)];
        gate.InUse = true;
        gate.Type = "BendPlot";
        gate.Name = "Bending-" + std::to_string(slot);
        gate.Corners = 4;
    }
    auto rectangle = [](int slot, int64_t left, int64_t top, int64_t right, int64_t bottom) {
        PopulationRecord& gate = g.PopulationTable[static_cast<size_t>(slot)];
        const int64_t corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int j = 1; j <= 4; ++j) {
            gate.CornerX[static_cast<size_t>(j)] = static_cast<float>(corners[j - 1][0]);
            gate.CornerY[static_cast<size_t>(j)] = static_cast<float>(corners[j - 1][1]);
        }
    };
    std::vector<PopulationCount> counts(static_cast<size_t>(g.membershipSlots()) + 1);
    for (const int64_t L : Lengths(a)) {
        SCOPED_TRACE(testing::Message() << "length " << L);
        const AxisTable axes = CrossAxes(L);
        // x - 1000 and 9000 - y of every channel, as the route must place it.
        std::vector<Exact> px(static_cast<size_t>(a.channels)), py(px.size());
        std::set<int64_t> on, near;
        for (int64_t v = 0; v < a.channels; ++v) {
            px[static_cast<size_t>(v)] = wholePlus(-kRootX, 1, at.moved(kRootX, 1, v, L));
            py[static_cast<size_t>(v)] = wholePlus(kRootY, -1, at.moved(kRootY, -1, v, L));
            for (const Exact& p : {px[static_cast<size_t>(v)], py[static_cast<size_t>(v)]}) {
                if (sideOf(p, floorOf(p)) == 0) {
                    on.insert(floorOf(p));
                } else if (nearWhole(p)) {
                    near.insert(floorOf(p));
                    near.insert(floorOf(p) + 1);
                }
            }
        }
        // Every edge a channel lies close to, and edges on channels at
        // intervals (each is as simple as the next).
        std::vector<int64_t> edges(near.begin(), near.end());
        const size_t stride = std::max<size_t>(1, on.size() / 64);
        size_t i = 0;
        for (const int64_t k : on)
            if (i++ % stride == 0) edges.push_back(k);
        ChannelFaults left("gate's left edge"), lower("gate's lower edge"), counted("statistics' counts");
        for (const int64_t k : edges) {
            rectangle(1, kRootX + k, kRootY - L - 100, kRootX + L + 100, kRootY + 100);
            rectangle(2, 0, kRootY - L - 100, kRootX + L + 100, kRootY - k);
            BendCheckPopulation(1, axes, 1, DefinitionRecheck::None);
            BendCheckPopulation(2, axes, 1, DefinitionRecheck::None);
            int32_t insideLeft = 0, insideLower = 0;
            int64_t broken = -1;  // the first channel on the wrong side
            for (int64_t v = 0; v < a.channels; ++v) {
                const int32_t e = static_cast<int32_t>(v + 1);
                const bool wantLeft = sideOf(px[static_cast<size_t>(v)], k) >= 0;
                const bool wantLower = sideOf(py[static_cast<size_t>(v)], k) > 0;
                insideLeft += wantLeft;
                insideLower += wantLower;
                if ((file().Membership(e, 1) == 1) != wantLeft || (file().Membership(e, 2) == 1) != wantLower)
                    broken = broken < 0 ? v : broken;
                if ((file().Membership(e, 1) == 1) != wantLeft)
                    left.add(v, "edge " + std::to_string(k) + ", x - 1000 = " + text(px[static_cast<size_t>(v)]));
                if ((file().Membership(e, 2) == 1) != wantLower)
                    lower.add(v, "edge " + std::to_string(k) + ", 9000 - y = " + text(py[static_cast<size_t>(v)]));
            }
            CountBendPopulations(file(), 1, 0, std::span<const PopulationRecord>(g.PopulationTable.data(), g.PopulationTable.size()),
                                 g.MaxPopulations, g.MaxDefinitions, counts);
            if (counts[1].Number != insideLeft || counts[2].Number != insideLower)
                counted.add(broken, "edge " + std::to_string(k) + ": " + std::to_string(counts[1].Number) + " / " + std::to_string(counts[2].Number) +
                                   " instead of " + std::to_string(insideLeft) + " / " + std::to_string(insideLower));
        }
        EXPECT_EQ(left.count(), 0) << left.report(a);
        EXPECT_EQ(lower.count(), 0) << lower.report(a);
        EXPECT_EQ(counted.count(), 0) << counted.report(a);
    }
}

// Each dot of the bending plot lies on the pixel nearest to its place on
// the picture (place x width / 10000), halves up. The channels whose place
// lies on or close to a half pixel are drawn a few at a time, far enough
// apart that each lights its own pixel.
TEST_P(MultiChannelEdges, BendDotsLieOnTheNearestPixel) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at = places();
    FileRecord shownFile = file();
    for (int p = 1; p <= shownFile.ParameterCount; ++p) shownFile.Parameters[static_cast<size_t>(p)].Name.clear();
    constexpr int kShown = 3;
    PopulationRecord& shown = g.PopulationTable[kShown];
    shown.InUse = true;
    shown.ColorRed = 255;
    shown.ColorGreen = 0;
    shown.ColorBlue = 0;
    const QRgb red = qRgb(255, 0, 0);
    BendPlotRenderer renderer;
    for (const int W : {400, 500}) {
        for (const int64_t L : Lengths(a)) {
            SCOPED_TRACE(testing::Message() << "picture " << W << ", length " << L);
            BendPlotState state;
            state.Axes = CrossAxes(L);
            state.ShownPopulation = kShown;
            state.RegionLinesShown = false;
            std::vector<test::ChannelDot> waiting;
            for (int64_t v = 0; v < a.channels; ++v) {
                const Exact x = times(at.moved(kRootX, 1, v, L), W, 10000);
                const Exact y = times(at.moved(kRootY, -1, v, L), W, 10000);
                // Only places on or within 1/64 of a half pixel.
                if (!nearWhole(wholePlus(0, 1, Exact{2 * x.num + x.den, 2 * x.den})) &&
                    !nearWhole(wholePlus(0, 1, Exact{2 * y.num + y.den, 2 * y.den})))
                    continue;
                const int64_t px = nearestUp(x), py = nearestUp(y);
                if (px >= 0 && px < W && py >= 0 && py < W) waiting.push_back({v, px, py});
            }
            ChannelFaults faults("bend dot pixels");
            test::CheckChannelDots(std::move(waiting), red, [&](const std::vector<test::ChannelDot>& now) {
                for (int32_t e = 1; e <= shownFile.EventCount; ++e) shownFile.Membership(e, kShown) = 0;
                for (const test::ChannelDot& d : now) shownFile.Membership(static_cast<int32_t>(d.channel + 1), kShown) = 1;
                QImage image(W, W, QImage::Format_RGB32);
                renderer.render(image, state, shownFile, {});
                return image;
            }, faults);
            EXPECT_EQ(faults.count(), 0) << faults.report(a);
        }
    }
}

// The 3-D plot's cube: every event at the place AxisScale gives on an edge
// as long as the cube, on all three parameters, then projected; the points
// of the draw are those of the exact places.
TEST_P(MultiChannelEdges, ThreeDCubePlacesAreTheAxisScalePlaces) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at = places();
    for (const int S : {256, 512, 1024, 999, 400}) {
        SCOPED_TRACE(testing::Message() << "cube " << S);
        QImage picture(S, S, QImage::Format_RGB32);
        ThreeDState s;
        s.RotateX = 30;
        s.RotateY = 20;
        s.RotateZ = 10;
        RenderThreeD(picture, s, file(), {});
        ASSERT_GE(s.ProjectedPoints.size(), static_cast<size_t>(a.channels));
        const ThreeDProjector projector({s.RotateX, s.RotateY, s.RotateZ, s.PerspectiveFactor, s.Distance,
                                         static_cast<double>(S), static_cast<double>(S)});
        ChannelFaults faults("3-D cube place");
        for (int64_t v = 0; v < a.channels; ++v) {
            const double c = at.placeDouble(v, S);
            const ProjectedPosition want = projector.project(c, c, c, S);
            const ProjectedPoint& got = s.ProjectedPoints[static_cast<size_t>(v)];
            if (got.X != static_cast<float>(want.X) || got.Y != static_cast<float>(want.Y) ||
                got.Depth != static_cast<float>(want.Depth)) {
                std::ostringstream m;
                m.precision(9);
                m << "(" << got.X << ", " << got.Y << ", " << got.Depth << ") instead of (" << want.X << ", " << want.Y
                  << ", " << want.Depth << ")";
                faults.add(v, m.str());
            }
        }
        EXPECT_EQ(faults.count(), 0) << faults.report(a);
    }
}

// The DAD window's starting layout: a 200 x 200 dot plot with a margin of
// 50, x = 50 + place and y = 250 - place rounded to the nearest whole
// number, halves to even (a channel exactly on a half unit rounds as that
// half does).
TEST_P(MultiChannelEdges, DadStartingLayoutRoundsHalvesToEven) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at = places();
    DadLayout layout;
    layout.InSample.assign(static_cast<size_t>(file().EventCount) + 1, 0);
    layout.StartAxisX = 1;
    layout.StartAxisY = 2;
    PlaceInitial(layout, file(), 500, 500);
    ChannelFaults faults("DAD starting layout");
    int halves = 0;
    for (int64_t v = 0; v < a.channels; ++v) {
        const Exact x = at.moved(50, 1, v, 200), y = at.moved(250, -1, v, 200);
        halves += halfSide(x) == 0;
        const LayoutPoint want{static_cast<int32_t>(nearestEven(x)), static_cast<int32_t>(nearestEven(y))};
        const LayoutPoint got = layout.LayoutPosition[static_cast<size_t>(v + 1)];
        if (!(got == want))
            faults.add(v, "(" + std::to_string(got.x) + ", " + std::to_string(got.y) + ") instead of (" +
                              std::to_string(want.x) + ", " + std::to_string(want.y) + "), place " +
                              text(at.place(v, 200)));
    }
    EXPECT_EQ(faults.count(), 0) << faults.report(a);
    // Channels lie on half units at length 200 on every unshifted axis but
    // that of Range 65536 (the first would be channel 4096).
    EXPECT_TRUE(halves > 0 || a.shifted() || a.axisRange == 65536) << "no channel on a half unit";
}

// DAD gates test the layout's whole positions in the window's plot space
// (position x 10000 / picture width): a vertical left edge (on it: inside)
// and a level lower edge (level with it: outside) at whole numbers on and
// next to the places of the starting layout's columns and rows.
TEST_P(MultiChannelEdges, DadGateSidesOfTheStartingLayout) {
    const ChannelEdgeAxis& a = GetParam();
    DadLayout layout;
    layout.InSample.assign(static_cast<size_t>(file().EventCount) + 1, 0);
    layout.StartAxisX = 1;
    layout.StartAxisY = 2;
    PlaceInitial(layout, file(), 500, 500);
    PopulationRecord& gate = g.PopulationTable[1];
    gate.InUse = true;
    gate.Type = "DAD";
    gate.Corners = 4;
    auto rectangle = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        const int64_t corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int j = 1; j <= 4; ++j) {
            gate.CornerX[static_cast<size_t>(j)] = static_cast<float>(corners[j - 1][0]);
            gate.CornerY[static_cast<size_t>(j)] = static_cast<float>(corners[j - 1][1]);
        }
    };
    for (const auto& [w, h] : std::vector<std::pair<int64_t, int64_t>>{{400, 400}, {300, 700}, {997, 613}, {2048, 1999}}) {
        SCOPED_TRACE(testing::Message() << "picture " << w << " x " << h);
        // Whole numbers at and beside every column's and row's place.
        std::set<int64_t> columns, rows;
        for (int64_t v = 0; v < a.channels; ++v) {
            const LayoutPoint& p = layout.LayoutPosition[static_cast<size_t>(v + 1)];
            columns.insert(p.x * 10000 / w);
            columns.insert(p.x * 10000 / w + 1);
            rows.insert(p.y * 10000 / h);
            rows.insert(p.y * 10000 / h + 1);
        }
        ChannelFaults left("DAD gate's left edge"), lower("DAD gate's lower edge");
        auto check = [&](int64_t k, bool vertical) {
            if (vertical)
                rectangle(k, -100, 20000, 20000);
            else
                rectangle(-100, -100, 20000, k);
            DadCheckPopulation(1, layout, 1, static_cast<int32_t>(w), static_cast<int32_t>(h));
            for (int64_t v = 0; v < a.channels; ++v) {
                const LayoutPoint& p = layout.LayoutPosition[static_cast<size_t>(v + 1)];
                // x 10000 / w >= k, and y 10000 / h < k, in whole numbers.
                const bool want = vertical ? p.x * 10000 >= k * w : p.y * 10000 < k * h;
                if ((file().Membership(static_cast<int32_t>(v + 1), 1) == 1) != want)
                    (vertical ? left : lower)
                        .add(v, "edge " + std::to_string(k) + ", layout (" + std::to_string(p.x) + ", " +
                                    std::to_string(p.y) + ")");
            }
        };
        for (const int64_t k : columns) check(k, true);
        for (const int64_t k : rows) check(k, false);
        EXPECT_EQ(left.count(), 0) << left.report(a);
        EXPECT_EQ(lower.count(), 0) << lower.report(a);
    }
}

// DAD gates over every whole position of wide pictures, whose plot-space
// places (position x 10000 / width) lie as close as 1 / width to a whole
// number: each edge on or within 1/64 of a column's (row's) place, and every
// position's side, in whole numbers.
TEST(DadGateEdges, EveryPositionOfAWidePicture) {
    resetSharedState();
    for (const auto& [w, h] : std::vector<std::pair<int64_t, int64_t>>{{4099, 3333}, {5000, 4096}}) {
        SCOPED_TRACE(testing::Message() << "picture " << w << " x " << h);
        const int64_t events = std::max(w, h) + 1;
        g.FileTable[1] = test::MakeFile({{"P1", 1024}}, std::vector<std::vector<float>>(static_cast<size_t>(events), {0.0f}));
        DadLayout layout;
        layout.LayoutPosition.assign(static_cast<size_t>(events) + 1, LayoutPoint{});
        for (int64_t e = 1; e <= events; ++e)
            layout.LayoutPosition[static_cast<size_t>(e)] = {static_cast<int32_t>(std::min(e - 1, w)),
                                                            static_cast<int32_t>(std::min(e - 1, h))};
        PopulationRecord& gate = g.PopulationTable[1];
        gate.InUse = true;
        gate.Type = "DAD";
        gate.Corners = 4;
        const ChannelEdgeAxis positions{"whole layout positions", "", "", "", 0, 0, 0};
        ChannelFaults left("DAD gate's left edge (by position)"), lower("DAD gate's lower edge (by position)");
        for (const bool vertical : {true, false}) {
            const int64_t size = vertical ? w : h;
            std::set<int64_t> edges;
            for (int64_t q = 0; q <= size; ++q) {
                const int64_t r = q * 10000 % size;  // the place is q x 10000 / size
                if (64 * r < size || 64 * (size - r) < size) {
                    edges.insert(q * 10000 / size);
                    edges.insert(q * 10000 / size + 1);
                }
            }
            for (const int64_t k : edges) {
                const float corners[4][2] = {{vertical ? static_cast<float>(k) : -100.0f, -100.0f},
                                             {20000.0f, -100.0f},
                                             {20000.0f, vertical ? 20000.0f : static_cast<float>(k)},
                                             {vertical ? static_cast<float>(k) : -100.0f, vertical ? 20000.0f : static_cast<float>(k)}};
                for (int j = 1; j <= 4; ++j) {
                    gate.CornerX[static_cast<size_t>(j)] = corners[j - 1][0];
                    gate.CornerY[static_cast<size_t>(j)] = corners[j - 1][1];
                }
                DadCheckPopulation(1, layout, 1, static_cast<int32_t>(w), static_cast<int32_t>(h));
                for (int64_t e = 1; e <= events; ++e) {
                    const LayoutPoint& p = layout.LayoutPosition[static_cast<size_t>(e)];
                    const bool want = vertical ? p.x * 10000 >= k * w : p.y * 10000 < k * h;
                    if ((g.FileTable[1].Membership(static_cast<int32_t>(e), 1) == 1) != want)
                        (vertical ? left : lower)
                            .add(vertical ? p.x : p.y, "edge " + std::to_string(k) + ", position (" +
                                                           std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
                }
            }
        }
        EXPECT_EQ(left.count(), 0) << left.report(positions);
        EXPECT_EQ(lower.count(), 0) << lower.report(positions);
    }
    resetSharedState();
}

INSTANTIATE_TEST_SUITE_P(Axes, MultiChannelEdges, ::testing::ValuesIn(ChannelEdgeAxes()),
                         [](const ::testing::TestParamInfo<ChannelEdgeAxis>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace qv
