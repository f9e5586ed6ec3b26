// A file name in the titles of its windows reads as written on screen, in
// the workspace of the running program: "[*]" is no mark for Qt to take
// away there, and an "&" (shown as itself in titles all along) stays one.
// The plots' and the statistics windows' titles follow the file through
// opening, selection, Next file and an analysis sheet read back.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/FileOpening.h"
#include "output/Statistics.h"
#include "plots/dotplot/DotPlotStatisticsPanel.h"
#include "plots/histogram/Histogram.h"
#include "plots/histogram/HistogramStatisticsPanel.h"
#include "plots/modeller/HistogramModeller.h"
#include "plots/modeller/ModellerStatisticsPanel.h"
#include "tests/app/SheetStoreFixture.h"
#include "tests/support/EveryWindowKind.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownTitle.h"

namespace qv::test {
namespace {

struct NamePair {
    const char* name;
    const char* first;   // opened first
    const char* second;  // the next file of the folder
};
void PrintTo(const NamePair& c, std::ostream* os) { *os << c.name; }

constexpr NamePair Names[] = {
    {"ModifiedMark", "run[*]1.fcs", "run[*]2.fcs"},
    {"TwoMarksInARow", "run[*][*]1.fcs", "run[*][*]2.fcs"},
    {"MarksApart", "[*]a[*]1.fcs", "[*]a[*]2.fcs"},
    {"MarkAtTheEnd", "tube 1.fcs[*]", "tube 2.fcs[*]"},
    {"Ampersand", "R&D 1.fcs", "R&D 2.fcs"},
};

class NamesInWindowTitles : public SheetStoreTest, public ::testing::WithParamInterface<NamePair> {
protected:
    void SetUp() override {
        registerEveryWindowKind();
        titleBars.emplace();
        SheetStoreTest::SetUp();
    }
    void TearDown() override {
        SheetStoreTest::TearDown();
        titleBars.reset();
    }

    // What window `id` and its statistics window show, "[S] " first when
    // the window is selected.
    void expectTitles(const std::string& file, const char* when) {
        SCOPED_TRACE(when);
        const QString name = q(file);
        for (const auto& [id, kind] : {std::pair{1, "Dot Plot"}, {2, "Histogram"}, {3, "Histogram Modeller"}}) {
            PlotWindow* window = windowAt(id);
            ASSERT_NE(window, nullptr) << id;
            const QString prefix = g.WindowRegistry[static_cast<size_t>(id)].Selected ? "[S] " : "";
            EXPECT_EQ(ShownTitle(*window), prefix + QStringLiteral("(%1): %2 - ").arg(id).arg(kind) + name);
            Statistics* statistics = statisticsOf(id);
            ASSERT_NE(statistics, nullptr) << id;
            EXPECT_EQ(ShownTitle(*statistics), QStringLiteral("(%1) Statistics: ").arg(id) + name);
        }
    }

    Statistics* statisticsOf(int id) {
        if (auto* w = dynamic_cast<DotPlot*>(windowAt(id))) return w->statisticsPanel()->window();
        if (auto* w = dynamic_cast<Histogram*>(windowAt(id))) return w->statisticsPanel()->window();
        if (auto* w = dynamic_cast<HistogramModeller*>(windowAt(id))) return w->statisticsPanel()->window();
        return nullptr;
    }

    std::optional<TitleBarsWatched> titleBars;
};

TEST_P(NamesInWindowTitles, FollowTheFileThroughOpeningSelectionNextFileAndASheet) {
    const NamePair c = GetParam();
    WriteFcsTestFile(dataDir.file(c.first), sampleFile(0));
    WriteFcsTestFile(dataDir.file(c.second), sampleFile(100));

    openFile(dataDir.file(c.first));
    ASSERT_NE(plot(1), nullptr);
    ASSERT_EQ(main->createFromMenu("Histogram"), 2);
    ASSERT_EQ(main->createFromMenu("Histogram Modeller"), 3);
    plot(1)->MenuValintaReaktio(MenuStatistics);
    windowAt(2)->MenuValintaReaktio(HistoMenuStatistics);
    windowAt(3)->MenuValintaReaktio(ModellerMenuStatistics);
    expectTitles(c.first, "opened");

    DeselectAllWindows();
    expectTitles(c.first, "none selected");
    activateFileWindow(2);
    expectTitles(c.first, "one selected");
    SelectAllWindows();
    expectTitles(c.first, "all selected");

    FileNextFile_Click();
    expectTitles(c.second, "next file");

    const std::string sheet = sheetDir.file("titles.quorvane");
    saveSheet(sheet);
    restartWithoutRecovery();
    loadSheet(sheet);
    ASSERT_TRUE(g.WindowRegistry[3].Selected) << "the highest file window is selected after a sheet";
    expectTitles(c.second, "sheet read back");
}

INSTANTIATE_TEST_SUITE_P(Names, NamesInWindowTitles, ::testing::ValuesIn(Names),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
