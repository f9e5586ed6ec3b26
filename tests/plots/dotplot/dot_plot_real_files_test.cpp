// Real instrument files shown in a dot plot: the first two parameters as
// dots, a log parameter on X, density, the picture saved as BMP, the
// statistics of a fast draw. Skipped
// when the folder of real files is not there.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <string>

#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"
#include "output/Statistics.h"
#include "output/model/StatisticsGrid.h"
#include "plots/dotplot/DotPlot.h"
#include "plots/dotplot/DotPlotStatisticsPanel.h"
#include "plots/dotplot/model/DotPlotStatistics.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/core/RawLogChannels.h"

namespace qv {
namespace {

std::string RealFile(const char* name) { return std::string(QV_TESTDATA_DIR) + "/" + name; }

class DotPlotRealFilesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!QDir(QStringLiteral(QV_TESTDATA_DIR)).exists())
            GTEST_SKIP() << "The folder of real instrument files (" << QV_TESTDATA_DIR << ") is not there";
        resetSharedState();
    }
    void TearDown() override {
        if (plot) plot->close();
        resetSharedState();
    }

    // Reads the file into slot 1 as the opening code does and shows it in window 1.
    bool open(const char* name) {
        FileRecord file = ReadFcsFile(RealFile(name));
        if (!file.Loaded) return false;
        g.FileTable[1] = std::move(file);
        ApplyCompensation(g.FileTable[1]);
        plot = std::make_unique<DotPlot>();
        g.WindowRegistry[1].InUse = true;
        g.WindowRegistry[1].Form = plot.get();
        plot->Alusta(1);
        g.WindowRegistry[1].FileIndex = 1;
        plot->LatauksenJalkeen();
        plot->Piirra();
        return true;
    }

    std::unique_ptr<DotPlot> plot;
};

TEST_P(DotPlotRealFilesTest, EveryModeDraws) {
    ASSERT_TRUE(open(GetParam()));
    const FileRecord& file = g.FileTable[1];
    // Events beyond a parameter's range lie outside the picture and are not drawn.
    const int64_t expected = (file.EventCount + plot->state().EventStep - 1) / plot->state().EventStep;
    EXPECT_GT(plot->eventsDrawn(), expected / 2);
    EXPECT_LE(plot->eventsDrawn(), expected);
    for (int p = 1; p <= file.ParameterCount; ++p) {
        SCOPED_TRACE(file.Parameters[static_cast<size_t>(p)].Name);
        plot->AsetaKanava("x", std::to_string(p));
        EXPECT_LE(plot->eventsDrawn(), expected);
        plot->MenuValintaReaktio(MenuDensity);
        EXPECT_LE(plot->eventsDrawn(), expected);
        plot->MenuValintaReaktio(MenuDensity);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DotPlotRealFilesTest,
                         ::testing::Values("facscalibur_fcs2_int16.fcs", "coulter_fcs2_int16_le.lmd",
                                           "fortessa_fcs3_float_spill.fcs", "macsquant_fcs2_float_le.fcs",
                                           "macsquant_fcs3_float_le.fcs"));

// The road a user takes by hand: FSC/SSC, FL1-H on a log axis, density, saved as BMP.
TEST_F(DotPlotRealFilesTest, FacsCaliburFromScatterToSavedPicture) {
    ASSERT_TRUE(open("facscalibur_fcs2_int16.fcs"));
    EXPECT_EQ(plot->AnnaOtsikko(), "(1): Dot Plot - facscalibur_fcs2_int16.fcs");
    EXPECT_EQ(plot->eventsDrawn(), 37395);
    plot->AsetaKanava("x", "3");
    ASSERT_TRUE(g.FileTable[1].Parameters[3].IsLog);
    EXPECT_EQ(g.FileTable[1].Parameters[3].Name, "FL1-H");
    plot->MenuValintaReaktio(MenuDensity);
    EXPECT_EQ(plot->eventsDrawn(), 37395);

    QTemporaryDir dir;
    const QString path = dir.filePath("facscalibur.bmp");
    test::ScriptedDialogs dlg;
    dlg.expectSaveFile(path, "Save the image");
    plot->MenuValintaReaktio(MenuSaveBmp);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), plot->picture());
}

// The Fortessa's width parameters in fast draw (a sample of the events): means
// in the tens of thousands, made from 32-bit values, shown cut downward.
TEST_F(DotPlotRealFilesTest, FortessaWidthMeansInFastDrawAreCutDownward) {
    g.FastDrawLimit = 5000;
    ASSERT_TRUE(open("fortessa_fcs3_float_spill.fcs"));
    ASSERT_EQ(g.FileTable[1].Parameters[3].Name, "FSC-W");
    ASSERT_EQ(g.FileTable[1].Parameters[6].Name, "SSC-W");
    plot->AsetaKanava("x", "3");
    plot->AsetaKanava("y", "6");
    g.WindowRegistry[1].Type = "DotPlot";  // the statistics window's columns follow its owner's kind
    plot->MenuValintaReaktio(MenuStatistics);
    ASSERT_NE(plot->statisticsPanel()->window(), nullptr);
    const StatisticsGrid& grid = plot->statisticsPanel()->window()->MSFlexGrid1();
    ASSERT_EQ(grid.text(0, 3), "X mean");
    ASSERT_EQ(grid.text(0, 6), "Y geomean");
    EXPECT_EQ(grid.text(0, 0), "FAST DRAW");
    EXPECT_EQ(grid.text(1, 1), "3862");  // every third event
    EXPECT_EQ(grid.text(1, 3), "113676.49");
    EXPECT_EQ(grid.text(1, 6), "64038.16");
}

// The quadrant counts of the integer log parameters of the real files, with
// the cross at every multiple of 64 channels on both axes: an event on the
// vertical line counts right and one on the horizontal line counts lower, so
// with the cross at channel (a, b) an event of channels (x, y) is right when
// x >= a and lower when y <= b, compared on the channels' exact places. The
// same after Save FCS and opening again.
TEST_F(DotPlotRealFilesTest, QuadrantsAtChannelPlacesCountTheRawChannels) {
    int pairs = 0;
    DotPlotStatisticsComputer computer;
    for (const test::RawLogFile& raws : test::RawLogFilesIn(QV_TESTDATA_DIR)) {
        FileRecord read = ReadFcsFile(raws.path);
        if (!read.Loaded || raws.parameters.size() < 2) continue;
        const std::string saved = FcsFileBytes(read, "FCS3.0");
        for (const bool again : {false, true}) {
            g.FileTable[1] = again ? ReadFcsData(saved, raws.path + " saved") : read;
            ApplyCompensation(g.FileTable[1]);
            const FileRecord& f = g.FileTable[1];
            for (size_t k = 0; k + 1 < raws.parameters.size(); ++k) {
                const test::RawLogParameter& rx = raws.parameters[k];
                const test::RawLogParameter& ry = raws.parameters[k + 1];
                SCOPED_TRACE(raws.path + " " + rx.name + " / " + ry.name + (again ? ", saved and opened again" : ""));
                int cx = 0, cy = 0;
                for (int p = 1; p <= f.ParameterCount; ++p) {
                    if (f.Parameters[static_cast<size_t>(p)].Name == rx.name) cx = p;
                    if (f.Parameters[static_cast<size_t>(p)].Name == ry.name) cy = p;
                }
                ASSERT_TRUE(cx != 0 && cy != 0);
                pairs += !again;
                int differ = 0;
                for (int64_t a = 64; a < 1024; a += 64)
                    for (int64_t b = 64; b < 1024; b += 64) {
                        const test::ChannelPlace px = test::PlaceOfChannel(rx, a, 10000);
                        const test::ChannelPlace py = test::PlaceOfChannel(ry, b, 10000);
                        if (px.num % px.den != 0 || py.num % py.den != 0) continue;  // the cross is whole units
                        DotPlotStatisticsInput in;
                        in.file = &f;
                        in.channelX = cx;
                        in.channelY = cy;
                        in.quadrantX = static_cast<int32_t>(px.num / px.den);
                        in.quadrantY = static_cast<int32_t>(10000 - py.num / py.den);
                        in.populations = g.PopulationTable;
                        DotPlotQuadrantStatistics q;
                        computer.computeQuadrants(in, q);
                        // The side of every channel, then of every event.
                        std::vector<uint8_t> right(1024), lower(1024);
                        for (uint32_t v = 0; v < 1024; ++v) {
                            right[v] = test::AtOrAbove(rx, v, a);
                            lower[v] = test::AtOrAbove(ry, b, v);
                        }
                        std::array<int32_t, 4> raw{};
                        for (int32_t e = 0; e < f.EventCount; ++e) {
                            const uint32_t x = rx.channels[static_cast<size_t>(e)], y = ry.channels[static_cast<size_t>(e)];
                            ASSERT_LT(std::max(x, y), 1024u);
                            ++raw[static_cast<size_t>(right[x] + 2 * lower[y])];
                        }
                        const std::array<int32_t, 4> shown{q[UpperLeft].Number, q[UpperRight].Number,
                                                           q[LowerLeft].Number, q[LowerRight].Number};
                        if (shown != raw && ++differ <= 3)
                            ADD_FAILURE() << "cross at channels " << a << ", " << b << ": " << shown[0] << " / "
                                          << shown[1] << " / " << shown[2] << " / " << shown[3] << " shown, "
                                          << raw[0] << " / " << raw[1] << " / " << raw[2] << " / " << raw[3]
                                          << " by the raw channels";
                    }
                EXPECT_EQ(differ, 0) << "cross settings that differ from the raw channels";
            }
        }
    }
    EXPECT_GE(pairs, 5);  // FACSCalibur's four pairs and Coulter's two
}

// The cross a user sets by hand at 625, 625 (channel 64 of both axes) on
// FACSCalibur's SSC-H and FL1-H, as the tool's "quadrant position" sets it.
TEST_F(DotPlotRealFilesTest, FacsCaliburCrossAtChannel64CountsTheRawChannels) {
    ASSERT_TRUE(open("facscalibur_fcs2_int16.fcs"));
    plot->AsetaKanava("x", "2");
    plot->AsetaKanava("y", "3");
    ASSERT_EQ(g.FileTable[1].Parameters[2].Name, "SSC-H");
    ASSERT_EQ(g.FileTable[1].Parameters[3].Name, "FL1-H");
    DotPlotStatisticsInput in;
    in.file = &g.FileTable[1];
    in.channelX = 2;
    in.channelY = 3;
    in.quadrantX = 625;
    in.quadrantY = 10000 - 625;
    in.populations = g.PopulationTable;
    DotPlotQuadrantStatistics q;
    DotPlotStatisticsComputer().computeQuadrants(in, q);
    EXPECT_EQ(q[UpperLeft].Number, 137);
    EXPECT_EQ(q[UpperRight].Number, 5187);
    EXPECT_EQ(q[LowerLeft].Number, 2888);
    EXPECT_EQ(q[LowerRight].Number, 29183);
}

}  // namespace
}  // namespace qv
