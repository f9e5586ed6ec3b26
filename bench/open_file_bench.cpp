// Opening a large file as a user does, in the running main window: a file
// of 1,000,000 events and 8 float parameters with a SPILL matrix
// (bench/MillionSpillFile.h), with two polygons, a marker and four
// definitions in the population table.
//   BM_OpenIntoDotPlot: "Open FCS..." with no window selected: the file is
//     read and compensated, every population recomputed, a new dot plot
//     made and drawn (target: under 200 ms). The window is closed between
//     runs, outside the time, so each run opens into a program that holds
//     no file.
//   BM_NextPreviousFile: a dot plot steps to the next file of its folder
//     and back, between two such files (target: under 200 ms a step). The
//     argument is a pause in milliseconds between steps, outside the time:
//     a user looks at each file before the next, and memory the program
//     gave back meanwhile may have to be found again.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/Dialogs.h"
#include "app/FileOpening.h"
#include "app/PaaIkkuna.h"
#include "app/PlotWindow.h"
#include "app/WindowDisposal.h"
#include "app/WindowRegistry.h"
#include "app/model/ProgramFolder.h"
#include "bench/MillionSpillFile.h"
#include "bench/OffscreenBenchmarks.h"
#include "bench/PathAnswers.h"
#include "bench/TableGates.h"
#include "core/SharedState.h"
#include "plots/dotplot/DotPlot.h"

namespace {

using namespace qv;

// The main window, the two files in a folder of their own (the autosave
// goes to the program folder beside it) and the gates.
struct Program {
    QTemporaryDir folder;
    bench::PathAnswers dialogs;
    std::unique_ptr<PaaIkkuna> main;
    std::string first, second;

    Program() {
        const std::string dir = folder.path().toStdString() + "/";
        QDir(folder.path()).mkdir(QStringLiteral("data"));
        first = bench::WriteMillionSpillFile(dir + "data/a.fcs", 11);
        second = bench::WriteMillionSpillFile(dir + "data/b.fcs", 12);
        setProgramFolderOverride(folder.path());
        setDialogProvider(&dialogs);
        resetSharedState();
        registerDotPlotKind();
        main = std::make_unique<PaaIkkuna>();
        main->MDIForm_Load();
        QApplication::processEvents();
        bench::SetWorkspaceGates();
    }
    ~Program() {
        closeWindows();
        main.reset();
        deleteDiscardedWidgets();
        setDialogProvider(nullptr);
        setProgramFolderOverride(QString());
    }

    void open(const std::string& path) {
        dialogs.open = QString::fromStdString(path);
        FileOpenFCS_Click();
        QApplication::processEvents();
    }
    void closeWindows() {
        for (int id = 1; id <= g.MaxWindows && id < static_cast<int>(g.WindowRegistry.size()); ++id)
            if (PlotWindow* w = windowAt(id)) w->UnloadWindow();
        deleteDiscardedWidgets();
        QApplication::processEvents();
    }
    // The file window 1 shows, or "" for none.
    std::string shownFile() const {
        const int slot = g.WindowRegistry[1].FileIndex;
        if (!windowAt(1) || slot == 0) return {};
        const FileRecord& f = g.FileTable[static_cast<size_t>(slot)];
        return f.EventCount == bench::kSpillFileEvents && f.CompensationOn ? f.fullPath() : std::string();
    }
};

std::unique_ptr<Program> built;
Program& program() {
    if (!built) built = std::make_unique<Program>();
    return *built;
}

void BM_OpenIntoDotPlot(benchmark::State& state) {
    Program& p = program();
    p.closeWindows();
    for (auto _ : state) {
        p.open(p.first);
        state.PauseTiming();
        const bool shown = p.shownFile() == p.first;
        p.closeWindows();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the file did not reach a dot plot");
            break;
        }
    }
}
BENCHMARK(BM_OpenIntoDotPlot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9)
    ->DisplayAggregatesOnly(true);

void BM_NextPreviousFile(benchmark::State& state) {
    Program& p = program();
    p.closeWindows();
    p.open(p.first);
    const auto pause = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        const bool forward = p.shownFile() == p.first;
        if (forward) FileNextFile_Click();
        else FilePreviousFile_Click();
        QApplication::processEvents();
        state.PauseTiming();
        const bool stepped = p.shownFile() == (forward ? p.second : p.first);
        std::this_thread::sleep_for(pause);
        state.ResumeTiming();
        if (!stepped) {
            state.SkipWithError("the window did not step to the other file");
            break;
        }
    }
    p.closeWindows();
}
BENCHMARK(BM_NextPreviousFile)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(9)->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunOffscreenBenchmarks(argc, argv, [] { built.reset(); }); }
