// A dot plot with its statistics window: opening and closing from its menu
// and by the user, the refresh of a full draw with the picture for the print
// page, and the statistics lines through SaveInfo and LoadInfo.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/WindowDisposal.h"
#include "core/FcsReader.h"
#include "core/SharedState.h"
#include "output/Statistics.h"
#include "plots/dotplot/DotPlot.h"
#include "plots/dotplot/DotPlotStatisticsPanel.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/plots/dotplot/DotPlotTestWindows.h"
#include "tests/support/ShownTitle.h"

namespace qv {
namespace {

// Where the program would be back in its top-level event loop.
void flushDeletes() {
    // Deferred deletions only run from an event loop, which a test never enters, so they are
    // delivered here by hand. The QPointer checks in the tests below depend on this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deleteDiscardedWidgets();
}

// SetUp builds file 1 with five events on FSC and SSC (range 1000 each), puts events 1 and 2 in
// membership column 1, and adds a polygon named Poly-1. Each test opens plots through open(), and
// TearDown unloads and deletes them before the shared state is reset.
class DotPlotStatisticsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        FileRecord file = test::MakeFile({{"FSC", 1000}, {"SSC", 1000}},
                                         {{100, 900}, {600, 900}, {200, 100}, {700, 200}, {800, 300}}, "tube.fcs");
        // Two of the five events start as members. A test adds event 3 later, so the expected gate
        // row becomes 3 events, which is 60 percent of 5.
        for (int e : {1, 2}) file.Membership(e, 1) = 1;
        test::PutFile(1, std::move(file));
        test::PutPolygon(1, 1, 2, {{0, 0}, {5000, 0}, {5000, 5000}}, "Poly-1");
    }
    void TearDown() override {
        // Every plot is unloaded while it is still owned here. Only then are the objects dropped
        // and their queued deletions flushed.
        for (auto& w : windows) w->UnloadWindow();
        windows.clear();
        flushDeletes();
        // The reset comes after all widgets are gone, so the next test starts from empty tables.
        resetSharedState();
    }

    DotPlot& open(int id) {
        DotPlot& w = test::OpenDotPlot(windows, id);
        // The registry slot is indexed by the window id. The file index is set before
        // LatauksenJalkeen so that the plot reads file 1.
        g.WindowRegistry[static_cast<size_t>(id)].FileIndex = 1;
        w.LatauksenJalkeen();
        return w;
    }

    // This is null while the statistics window is closed, which is why callers assert on it first.
    static Statistics* statisticsOf(const DotPlot& w) { return w.statisticsPanel()->window(); }

    std::vector<std::unique_ptr<DotPlot>> windows;
};

// A file name as the file system gives it (UTF-8 bytes here) reads as typed
// in the plot's caption and in the statistics window; the bytes are kept.
TEST_F(DotPlotStatisticsWindowTest, NonAsciiFileNameIsShownDecoded) {
    const std::string bytes = "m\xC3\xA9sure.txt";
    const QString shown = QString::fromUtf8("m\u00E9sure.txt");
    g.FileTable[1].FileName = bytes;
    DotPlot& w = open(2);
    w.Piirra();
    EXPECT_EQ(w.AnnaOtsikko(), "(2): Dot Plot - " + shown);
    EXPECT_EQ(w.windowTitle(), "[S] (2): Dot Plot - " + shown);
    w.MenuValintaReaktio(MenuStatistics);
    Statistics* s = statisticsOf(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "(2) Statistics: " + shown);
    s->AsetaNakyvyys(8, "1");  // the "File name" entry
    w.PaivitaStatistiikka();
    const StatisticsGrid& grid = s->MSFlexGrid1();
    EXPECT_EQ(grid.text(0, 0), "File name");
    // The grid keeps the raw bytes after a leading space, while the visible table shows the same
    // text decoded from UTF-8.
    EXPECT_EQ(grid.text(0, 1), " " + bytes);
    EXPECT_EQ(s->table()->item(0, 1)->text(), " " + shown);
    // The visible table mirrors the grid cell for cell.
    EXPECT_EQ(s->table()->item(1, 1)->text(), QString::fromStdString(grid.text(1, 1)));
}

// Outside the workspace the plot and its statistics are windows of their
// own, whose titles the window system shows: a name with "[*]" (which Qt
// would take as the "modified" mark) or "&" reads there as written.
TEST_F(DotPlotStatisticsWindowTest, FileNamesReadAsWrittenInTitlesOfWindowsOfTheirOwn) {
    const char* const names[] = {"run[*]1.fcs", "run[*][*]1.fcs", "[*]a[*]b.fcs", "tube.fcs[*]", "R&D.fcs"};
    int id = 1;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        g.FileTable[1].FileName = name;
        // Each name gets a fresh window id starting at 2, so the five names use ids 2 to 6.
        DotPlot& w = open(++id);
        w.MenuValintaReaktio(MenuStatistics);
        ASSERT_NE(statisticsOf(w), nullptr);
        ASSERT_TRUE(w.isWindow());
        const QString tail = QStringLiteral("(%1): Dot Plot - ").arg(id) + name;
        // The "[S] " prefix is expected only when the registry marks this window as Selected.
        EXPECT_EQ(test::ShownTitle(w), (g.WindowRegistry[static_cast<size_t>(id)].Selected ? "[S] " : "") + tail);
        EXPECT_EQ(test::ShownTitle(*statisticsOf(w)), QStringLiteral("(%1) Statistics: ").arg(id) + name);
    }
}

TEST_F(DotPlotStatisticsWindowTest, MenuOpensAndClosesTheWindowAndAFullDrawRefreshesIt) {
    DotPlot& w = open(2);
    w.MenuValintaReaktio(MenuStatistics);
    ASSERT_NE(statisticsOf(w), nullptr);
    EXPECT_TRUE(w.OnkoStatistiikkaKaytossa());
    EXPECT_EQ(w.state().caption(MenuStatistics), "Close statistics");
    EXPECT_EQ(statisticsOf(w)->windowTitle(), "(2) Statistics: tube.fcs");
    // Row 1, column 1 is the count of all 5 events. Row 2 is the gate's row.
    EXPECT_EQ(statisticsOf(w)->MSFlexGrid1().text(1, 1), "5");
    EXPECT_EQ(statisticsOf(w)->MSFlexGrid1().text(2, 0), "Poly-1");
    EXPECT_TRUE(w.StatKuva().isNull());  // no full draw yet

    // Making event 3 a member only shows after a full draw, which also fills StatKuva.
    g.FileTable[1].Membership(3, 1) = 1;
    w.Piirra();
    EXPECT_EQ(statisticsOf(w)->MSFlexGrid1().text(2, 1), "3");
    EXPECT_EQ(statisticsOf(w)->MSFlexGrid1().text(2, 2), "60");
    EXPECT_FALSE(w.StatKuva().isNull());
    EXPECT_EQ(w.AnnaStatistiikka("1", "number"), 3.0);
    // The one-line record starts with the visible count 5 and its 100 percent.
    EXPECT_EQ(w.AnnaKokoStatistiikka("1-rivinen-tieto").substr(0, 6), "5\t100\t");

    QPointer<Statistics> shown = statisticsOf(w);
    w.MenuValintaReaktio(MenuStatistics);
    EXPECT_FALSE(w.OnkoStatistiikkaKaytossa());
    EXPECT_EQ(w.state().caption(MenuStatistics), "Open statistics");
    // Closing only schedules the deletion, so the guarded pointer goes null after the flush.
    flushDeletes();
    EXPECT_TRUE(shown.isNull());
    // The full text needs an open window, so it throws here. The per-population value from the
    // last draw is still returned.
    EXPECT_THROW(w.AnnaKokoStatistiikka("monirivinen"), WindowOperationError);
    EXPECT_EQ(w.AnnaStatistiikka("1", "number"), 3.0);  // the records stay
}

TEST_F(DotPlotStatisticsWindowTest, UserClosingTheWindowClosesTheStatistics) {
    DotPlot& w = open(2);
    w.AvaaTaiSuljeStatistics("open");
    QPointer<Statistics> shown = statisticsOf(w);
    int destroyed = 0;
    QObject::connect(shown.data(), &QObject::destroyed, [&] { ++destroyed; });
    // A close by the user clears InUse in the registry slot of window 2 at once. The later unload
    // must not destroy the widget a second time.
    shown->close();
    EXPECT_FALSE(w.OnkoStatistiikkaKaytossa());
    EXPECT_FALSE(g.StatisticsRegistry[2].InUse);
    w.UnloadWindow();
    flushDeletes();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DotPlotStatisticsWindowTest, UnloadingThePlotUnloadsItsStatisticsOnce) {
    DotPlot& w = open(2);
    w.AvaaTaiSuljeStatistics("open");
    QPointer<Statistics> shown = statisticsOf(w);
    int destroyed = 0;
    QObject::connect(shown.data(), &QObject::destroyed, [&] { ++destroyed; });
    // Unloading the plot frees its statistics slot immediately. The widget itself is destroyed
    // exactly once, after the plot is dropped and deletions are flushed.
    w.UnloadWindow();
    EXPECT_FALSE(g.StatisticsRegistry[2].InUse);
    windows.clear();
    flushDeletes();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DotPlotStatisticsWindowTest, StatisticsLinesRoundTripThroughTheSettings) {
    DotPlot& w = open(2);
    // Element 0 holds the count of the lines after it. With statistics off there are 22 lines, the
    // last being the enabled flag.
    EXPECT_EQ(w.SaveInfo()[0], "22");
    EXPECT_EQ(w.SaveInfo()[22], "statistics.enabled:0");

    w.AvaaTaiSuljeStatistics("open");
    w.LiikutaStatistiikkaLaatikkoa("x", "4500");
    w.LiikutaStatistiikkaLaatikkoa("y", "750");
    // Menu item n toggles column n. Item 1 therefore shows up as column.1 visible 0, and item 10
    // as column.10 visible 1.
    statisticsOf(w)->StatistiikkaMenuValintaReaktio(1);   // "Number" off
    statisticsOf(w)->StatistiikkaMenuValintaReaktio(10);  // "Comments" on
    const std::vector<std::string> lines = w.SaveInfo();
    // Opening adds 12 lines (x, y and ten column flags), so 22 + 12 = 34 follow the count, making
    // 35 lines in total.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[0], "34");
    EXPECT_EQ(lines[22], "statistics.enabled:1");
    EXPECT_EQ(lines[23], "statistics.x:4500");
    EXPECT_EQ(lines[24], "statistics.y:750");
    EXPECT_EQ(lines[25], "statistics.column.1.visible:0");
    EXPECT_EQ(lines[26], "statistics.column.2.visible:1");
    EXPECT_EQ(lines[33], "statistics.column.9.visible:0");
    EXPECT_EQ(lines[34], "statistics.column.10.visible:1");

    DotPlot& copy = open(7);
    // The count line is skipped, and every other line is replayed under window 7's prefix.
    // Enabling opens the copy's window, so the later lines can apply to it.
    for (size_t i = 1; i < lines.size(); ++i) copy.LoadInfo("window.7." + lines[i]);
    ASSERT_TRUE(copy.OnkoStatistiikkaKaytossa());
    const std::vector<std::string> again = copy.SaveInfo();
    EXPECT_EQ(std::vector<std::string>(again.begin() + 22, again.end()),
              std::vector<std::string>(lines.begin() + 22, lines.end()));
    EXPECT_EQ(statisticsOf(copy)->Left(), 4500.0f);
    copy.PaivitaStatistiikka();
    EXPECT_EQ(statisticsOf(copy)->MSFlexGrid1().text(0, 0), "Comments");
    // Comments takes the top row. With Number hidden, the next row's first data column reads % of
    // vis.
    EXPECT_EQ(statisticsOf(copy)->MSFlexGrid1().text(1, 1), "% of vis");

    copy.LoadInfo("window.7.statistics.enabled:0");
    EXPECT_FALSE(copy.OnkoStatistiikkaKaytossa());
    // Disabling drops the 12 statistics lines again.
    EXPECT_EQ(copy.SaveInfo()[0], "22");
}

// The road by hand on a real instrument file: a gate, the statistics, the
// quadrant, and the grid copied as text.
TEST_F(DotPlotStatisticsWindowTest, RealFileGatedWithQuadrantCopiesAsTabbedLines) {
    const std::string path = std::string(QV_TESTDATA_DIR) + "/facscalibur_fcs2_int16.fcs";
    if (!QFileInfo::exists(QString::fromStdString(path)))
        GTEST_SKIP() << "instrument files not available at " << QV_TESTDATA_DIR;
    FileRecord file = ReadFcsFile(path);
    ASSERT_TRUE(file.Loaded) << file.RefusalReason;
    ASSERT_EQ(file.EventCount, 37395);
    test::PutFile(1, std::move(file));
    test::PutPolygon(1, 1, 2, {{0, 0}, {5000, 0}, {5000, 10000}, {0, 10000}}, "Small");

    DotPlot& w = open(1);
    // The limit is raised above the file's 37395 events before LatauksenJalkeen is called again.
    g.FastDrawLimit = 50000;
    w.LatauksenJalkeen();
    w.CheckPopulation(1);
    w.AvaaTaiSuljeStatistics("open");
    w.NaytaTaiPiilotaKvadrantti("open");
    w.Piirra();
    statisticsOf(w)->CopyToClipboard();

    const QString text = QGuiApplication::clipboard()->text();
    // Lines are joined by a bare newline with none at the end, so splitting gives exactly the 8
    // rows.
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.endsWith('\n'));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 8);  // header, Visible, Small, gap, four quadrants
    // Every row has 7 cells: a name followed by six values.
    for (const QString& line : lines) EXPECT_EQ(line.count('\t'), 6) << line.toStdString();
    EXPECT_EQ(lines[0], "\tNumber\t% of vis\tX mean\tY mean\tX geomean\tY geomean");
    EXPECT_TRUE(lines[1].startsWith("Visible\t37395\t100\t"));
    EXPECT_TRUE(lines[2].startsWith("Small\t"));
    // The gap row is seven empty cells.
    EXPECT_EQ(lines[3], "\t\t\t\t\t\t");
    const QStringList quadrantNames = {"Upper Left", "Upper Right", "Lower Left", "Lower Right"};
    int total = 0;
    for (int q = 0; q < 4; ++q) {
        const QStringList cells = lines[4 + q].split('\t');
        EXPECT_EQ(cells[0], quadrantNames[q]);
        total += cells[1].toInt();
    }
    // The four quadrant counts together cover every event in the file.
    EXPECT_EQ(total, 37395);

    int members = 0;
    // Membership byte 1 in column 1 marks a gate member. This count must match both the Small row
    // and the stored statistic.
    for (int e = 1; e <= 37395; ++e) members += g.FileTable[1].Membership(e, 1) == 1;
    EXPECT_EQ(lines[2].split('\t')[1].toInt(), members);
    EXPECT_GT(members, 0);
    EXPECT_EQ(w.AnnaStatistiikka("1", "number"), members);
}

}  // namespace
}  // namespace qv
