// Every channel of an instrument's log parameter on the scatter display the
// flux tracker and the projector share: its density cells (x cell
// Int(place), y cell Int(R - place) on a grid of R cells) and its dots (x =
// margin + place, y = height - margin - place, to the pixel nearest, halves
// up), at lengths where channel places fall on cell and pixel edges and
// between them. The expected cells and pixels come from each channel's exact
// place in whole numbers (the shifted axis of Range 262144: the program's
// own place, taken exactly).
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/SharedState.h"
#include "plots/dotplot/model/DotPlotRenderer.h"
#include "plots/timeproj/model/ScatterDisplay.h"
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

class ScatterChannelEdges : public ::testing::TestWithParam<ChannelEdgeAxis> {
protected:
    void SetUp() override {
        resetSharedState();
        file_ = test::ChannelEdgeFile(GetParam(), 2);
        ASSERT_TRUE(file_.Loaded);
        // No titles over the dots.
        for (int p = 1; p <= file_.ParameterCount; ++p) file_.Parameters[static_cast<size_t>(p)].Name.clear();
    }
    void TearDown() override { resetSharedState(); }

    static ScatterView view() {
        std::vector<std::string> captions(17, "-");
        captions[0] = "";
        return NewScatterView(3, "(3): Projector", ScatterMenuItems{4, 7, 9, 10, 12, 13, 14, 16}, captions);
    }

    FileRecord file_;
    DotPlotRenderer renderer_;
};

TEST_P(ScatterChannelEdges, DensityCellsOfEveryChannel) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at(a, file_);
    std::vector<int64_t> grids = {256, 512, 1024, a.channels};
    std::sort(grids.begin(), grids.end());
    grids.erase(std::unique(grids.begin(), grids.end()), grids.end());
    for (const int64_t R : grids) {
        SCOPED_TRACE(testing::Message() << "grid " << R);
        ScatterView v = view();
        v.DensityShown = true;
        v.DensityResolution = static_cast<int16_t>(R);
        QImage image(600, 600, QImage::Format_RGB32);
        DrawScatter(image, v, file_, {}, renderer_);
        const size_t side = static_cast<size_t>(R) + 21;
        ASSERT_EQ(v.DensityGrid.size(), side * side);
        std::vector<int32_t> want(side * side, 0);
        std::vector<std::pair<int64_t, int64_t>> cells(static_cast<size_t>(a.channels));
        for (int64_t c = 0; c < a.channels; ++c) {
            const int64_t gx = test::floorOf(at.place(c, R));
            const int64_t gy = test::floorOf(at.moved(R, -1, c, R));
            cells[static_cast<size_t>(c)] = {gx, gy};
            ++want[static_cast<size_t>(gy + 10) * side + static_cast<size_t>(gx + 10)];
        }
        // A channel in another cell leaves its own cell one short.
        ChannelFaults faults("scatter density cells");
        for (int64_t c = 0; c < a.channels; ++c) {
            const auto [gx, gy] = cells[static_cast<size_t>(c)];
            const size_t k = static_cast<size_t>(gy + 10) * side + static_cast<size_t>(gx + 10);
            if (v.DensityGrid[k] != want[k])
                faults.add(c, "cell (" + std::to_string(gx) + ", " + std::to_string(gy) + ") holds " +
                                  std::to_string(v.DensityGrid[k]) + " of " + std::to_string(want[k]) + ", place " +
                                  test::text(at.place(c, R)));
        }
        EXPECT_EQ(faults.count(), 0) << faults.report(a);
        EXPECT_EQ(v.DensityGrid, want);
    }
}

// The channels whose dot lies on or close to a half pixel, drawn a few at a
// time far enough apart that each lights its own pixel.
TEST_P(ScatterChannelEdges, DotsOnTheNearestPixel) {
    const ChannelEdgeAxis& a = GetParam();
    const ChannelPlaces at(a, file_);
    constexpr int kShown = 3;
    PopulationRecord& shown = g.PopulationTable[kShown];
    shown.InUse = true;
    shown.ColorRed = 255;
    shown.ColorGreen = 0;
    shown.ColorBlue = 0;
    const QRgb red = qRgb(255, 0, 0);
    std::vector<int64_t> plots = {256, 512, 1024, std::min<int64_t>(a.channels, 1024), 1000};
    std::sort(plots.begin(), plots.end());
    plots.erase(std::unique(plots.begin(), plots.end()), plots.end());
    for (const int64_t L : plots) {
        SCOPED_TRACE(testing::Message() << "plotting area " << L);
        ScatterView v = view();
        v.DensityShown = false;
        v.ShownPopulation = kShown;
        const int m = v.PlotMargin;
        const int W = static_cast<int>(L) + 2 * m;
        std::vector<test::ChannelDot> waiting;
        for (int64_t c = 0; c < a.channels; ++c) {
            const Exact x = at.moved(m, 1, c, L), y = at.moved(W - m, -1, c, L);
            auto nearHalf = [](const Exact& p) { return test::nearWhole(Exact{2 * p.num + p.den, 2 * p.den}); };
            if (nearHalf(x) || nearHalf(y)) waiting.push_back({c, test::nearestUp(x), test::nearestUp(y)});
        }
        ChannelFaults faults("scatter dot pixels");
        test::CheckChannelDots(std::move(waiting), red, [&](const std::vector<test::ChannelDot>& now) {
            for (int32_t e = 1; e <= file_.EventCount; ++e) file_.Membership(e, kShown) = 0;
            for (const test::ChannelDot& d : now) file_.Membership(static_cast<int32_t>(d.channel + 1), kShown) = 1;
            QImage image(W, W, QImage::Format_RGB32);
            DrawScatter(image, v, file_, {}, renderer_);
            return image;
        }, faults);
        EXPECT_EQ(faults.count(), 0) << faults.report(a);
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, ScatterChannelEdges, ::testing::ValuesIn(ChannelEdgeAxes()),
                         [](const ::testing::TestParamInfo<ChannelEdgeAxis>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace qv
