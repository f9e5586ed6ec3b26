// The waits of a large workspace in the running main window: one file of
// 1,000,000 events and 8 float parameters with a spillover matrix, a dot
// plot on two log axes with two polygons, the quadrant cross and four
// definitions, a histogram drawn in full with a marker, both with their
// statistics windows, and File info shown.
//   BM_CompensationToggle: the "Compensate" box of File info ticked or
//     cleared (target: under 1 s).
//   BM_OpenSheet: the workspace's analysis sheet opened in its place
//     (target: under 1 s); argument 1 opens the same sheet with a
//     statistics window saved a few twips off its pixel.
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/OffscreenBenchmarks.h"
#include "app/Dialogs.h"
#include "app/FileInfo.h"
#include "app/FileOpening.h"
#include "app/PaaIkkuna.h"
#include "app/PlotWindow.h"
#include "app/WindowDisposal.h"
#include "app/WindowRegistry.h"
#include "app/model/PopulationRecompute.h"
#include "app/model/ProgramFolder.h"
#include "core/AtomicFile.h"
#include "core/SharedState.h"
#include "plots/dotplot/DotPlot.h"
#include "plots/histogram/Histogram.h"
#include "bench/MillionSpillFile.h"
#include "bench/PathAnswers.h"
#include "bench/TableGates.h"

namespace {

using namespace qv;

constexpr int Events = bench::kSpillFileEvents;

// The program with the workspace built through the windows' own members,
// saved as a sheet, and the same sheet with the dot plot's statistics
// window 7 twips to the right.
struct Program {
    QTemporaryDir folder;
    bench::PathAnswers dialogs;
    std::unique_ptr<PaaIkkuna> main;
    std::string sheet, movedSheet;

    Program() {
        const std::string dir = folder.path().toStdString() + "/";
        setProgramFolderOverride(folder.path());
        setDialogProvider(&dialogs);
        resetSharedState();
        registerDotPlotKind();
        registerHistogramKind();
        main = std::make_unique<PaaIkkuna>();
        main->MDIForm_Load();
        main->NaytaFileInfo_Click();
        QApplication::processEvents();

        dialogs.open = QString::fromStdString(bench::WriteMillionSpillFile(dir + "million.fcs"));
        FileOpenFCS_Click();
        auto* plot = dynamic_cast<DotPlot*>(windowAt(1));
        if (!plot) return;
        plot->AsetaKanava("x", "3");
        plot->AsetaKanava("y", "4");
        bench::SetWorkspaceGates();
        plot->NaytaTaiPiilotaKvadrantti("open");
        plot->AvaaTaiSuljeStatistics("open");

        const int histogramId = main->createFromMenu("Histogram");
        PlotWindow* histogram = windowAt(histogramId);
        if (!histogram) return;
        histogram->AsetaKanava("x", "3");
        histogram->AsetaPiirtoMoodi("full");
        histogram->AvaaTaiSuljeStatistics("open");
        // The gates were put straight into the table.
        RecomputeAllPopulations();
        main->PiirraKaikki();

        sheet = dir + "million.quorvane";
        dialogs.save = QString::fromStdString(sheet);
        main->TalletaNakyma(QStringLiteral("Sheet"));
        std::string text;
        if (!ReadWholeFile(sheet, text)) return;
        const std::string key = "window.1.statistics.x:";
        const size_t at = text.find(key);
        if (at == std::string::npos) return;
        const size_t value = at + key.size();
        const size_t end = text.find("\r\n", value);
        const double x = std::atof(text.substr(value, end - value).c_str()) + 7;
        text.replace(value, end - value, std::to_string(static_cast<long>(std::lround(x))));
        movedSheet = dir + "million-moved.quorvane";
        if (WriteFileAtomically(movedSheet, text, false) != FileWriteResult::Ok) movedSheet.clear();
    }
    ~Program() {
        main.reset();
        deleteDiscardedWidgets();
        setDialogProvider(nullptr);
        setProgramFolderOverride(QString());
    }

    bool ready() const {
        const int slot = g.WindowRegistry[1].FileIndex;
        return !sheet.empty() && !movedSheet.empty() && slot != 0 &&
               g.FileTable[static_cast<size_t>(slot)].EventCount == Events &&
               !g.FileTable[static_cast<size_t>(slot)].CompensationMatrix.empty();
    }
};

// Built once, at the first benchmark that needs it, and kept for the run.
std::unique_ptr<Program> built;
Program& program() {
    if (!built) built = std::make_unique<Program>();
    return *built;
}

void BM_CompensationToggle(benchmark::State& state) {
    Program& p = program();
    if (!p.ready()) {
        state.SkipWithError("the workspace was not built");
        return;
    }
    p.main->fileInfo()->AsetaLista(1, false);
    QCheckBox* box = p.main->fileInfo()->compensateBox();
    for (auto _ : state) {
        box->setChecked(!box->isChecked());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CompensationToggle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSheet(benchmark::State& state) {
    Program& p = program();
    if (!p.ready()) {
        state.SkipWithError("the workspace was not built");
        return;
    }
    const bool moved = state.range(0) != 0;
    const QString path = QString::fromStdString(moved ? p.movedSheet : p.sheet);
    for (auto _ : state) {
        p.main->LataaNakyma(path);
        QApplication::processEvents();
    }
    if (!windowAt(1) || g.WindowRegistry[1].FileIndex == 0) state.SkipWithError("the sheet did not load");
    state.SetLabel(moved ? "statistics window off its pixel" : "as saved");
}
BENCHMARK(BM_OpenSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunOffscreenBenchmarks(argc, argv, [] { built.reset(); }); }
