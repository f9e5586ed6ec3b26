// The bending plot over 1,000,000 events with every event drawn (fast draw
// off): full draws into a 400 x 400 picture with the four default axes and
// with twelve linear axes, and the membership of a 10-corner gate; the
// default axes and the gate also on four parameters of an instrument's log
// channels.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/OffscreenBenchmarks.h"
#include "core/LogChannelValue.h"
#include "core/SharedState.h"
#include "plots/multi/model/BendAxes.h"
#include "plots/multi/model/BendPlotRenderer.h"
#include "plots/multi/model/BendPopulationCheck.h"

namespace {

using namespace qv;

// One count sizes both files, the membership columns and every loop over events, so changing it
// changes all four drawing benchmarks and both gate checks.
constexpr int32_t kEvents = 1000000;
constexpr int kParameters = 12;

// Twelve linear parameters of range 1024, with four populations and a
// definition marked.
FileRecord& MillionEventFile() {
    // Built once per process and then shared by every benchmark, so later calls return slot 1 as
    // it stands and never reset the shared state again.
    static bool made = false;
    if (made) return g.FileTable[1];
    made = true;
    // Clearing the shared tables has to come first, because it wipes anything already written into
    // them.
    resetSharedState();
    FileRecord& f = g.FileTable[1];
    f.Loaded = true;
    f.FileName = "million.fcs";
    f.ParameterCount = kParameters;
    // Parameters are numbered from 1, so entry 0 stays default and the vector needs kParameters +
    // 1 entries.
    f.Parameters.assign(kParameters + 1, ParameterInfo{});
    for (int p = 1; p <= kParameters; ++p) {
        f.Parameters[static_cast<size_t>(p)].Name = "P" + std::to_string(p);
        f.Parameters[static_cast<size_t>(p)].Range = 1024;
    }
    f.EventCount = f.EventsLoaded = kEvents;
    f.WorkingData.resize(kEvents, kParameters);
    // The fixed seed gives the same values on every run; with mean 400 and spread 120, three
    // spreads either side cover about 40 to 760 of the 1024 range.
    std::mt19937 rng(7);
    std::normal_distribution<float> v(400.0f, 120.0f);
    for (int p = 1; p <= kParameters; ++p)
        for (int32_t e = 1; e <= kEvents; ++e) f.WorkingData(e, p) = v(rng);
    f.Membership.resize(kEvents, g.membershipSlots());
    for (int32_t e = 1; e <= kEvents; ++e) {
        // Each event goes into exactly one of populations 1 to 4 by e % 4: event 1 goes into
        // column 2 and event 4 into column 1.
        f.Membership(e, 1 + e % 4) = 1;
        // Every third event is also in slot 17, the marked definition.
        if (e % 3 == 0) f.Membership(e, 17) = 1;
    }
    for (int k : {1, 2, 3, 4, 17}) g.PopulationTable[static_cast<size_t>(k)].InUse = true;
    return f;
}

// Four parameters of an instrument's log channels (Range 1024, 340 channels
// per decade, channel v held as the float nearest to 10 ^ (v / 340)) in file
// slot 2, the channels spread as the linear file's values, with the same
// populations.
FileRecord& MillionChannelFile() {
    static bool made = false;
    if (made) return g.FileTable[2];
    // The linear file is built before slot 2 is written, so its one-time reset cannot clear this
    // file afterwards.
    const FileRecord& linear = MillionEventFile();
    made = true;
    constexpr int kChannelParameters = 4;
    FileRecord& f = g.FileTable[2];
    f.Loaded = true;
    f.FileName = "channels.fcs";
    f.ParameterCount = kChannelParameters;
    f.Parameters.assign(kChannelParameters + 1, ParameterInfo{});
    for (int p = 1; p <= kChannelParameters; ++p) {
        ParameterInfo& info = f.Parameters[static_cast<size_t>(p)];
        info.Name = "L" + std::to_string(p);
        info.IsLog = true;
        info.Range = 1024;
        info.ChannelsPerDecade = 340;
        info.WorkingHoldsChannels = true;
    }
    f.EventCount = f.EventsLoaded = kEvents;
    f.WorkingData.resize(kEvents, kChannelParameters);
    for (int p = 1; p <= kChannelParameters; ++p)
        for (int32_t e = 1; e <= kEvents; ++e) {
            // Each linear value is rounded to the nearest channel and held to 0..1023: 400.4
            // becomes 400 and -5 becomes 0.
            const double channel = std::clamp(std::round(static_cast<double>(linear.WorkingData(e, p))), 0.0, 1023.0);
            // Channel 340 gives 10 and channel 680 gives 100.
            f.WorkingData(e, p) = LogChannelValue(channel, 340);
        }
    // The same membership matrix is copied over, so both files carry the same populations.
    f.Membership = linear.Membership;
    return f;
}

// A chain of twelve axes, each continuing the one before.
AxisTable TwelveAxes() {
    AxisTable axes{};
    // Odd axes step 700 right and 100 down, even ones 100 right and 700 down. From (500, 9500),
    // axis 1 sits at (1200, 9400), axis 2 at (1300, 8700), and axis 12 ends at (5300, 4700).
    axes[BendRootAxis] = {500, 9500, 0, true, 0, false};
    int previous = BendRootAxis;
    for (int a = 1; a <= kParameters; ++a) {
        const AxisRecord& from = axes[static_cast<size_t>(previous)];
        axes[static_cast<size_t>(a)] = {from.X + (a % 2 ? 700 : 100), from.Y - (a % 2 ? 100 : 700),
                                        static_cast<int16_t>(previous), true, static_cast<int16_t>(a), false};
        previous = a;
    }
    return axes;
}

void Draw(benchmark::State& st, const AxisTable& axes, bool distances, bool channels = false) {
    const FileRecord& file = channels ? MillionChannelFile() : MillionEventFile();
    BendPlotState state;
    state.Axes = axes;
    state.DistanceColors = distances;
    BendPlotRenderer renderer;
    QImage image(400, 400, QImage::Format_RGB32);
    int64_t drawn = 0;
    for (auto _ : st) {
        // Only the count from the last render is kept; it is reported as the "events" counter.
        drawn = renderer.render(image, state, file, {});
        // Touching the image bits keeps the render's output from being optimised away.
        benchmark::DoNotOptimize(image.constBits());
    }
    st.counters["events"] = static_cast<double>(drawn);
}

void BM_BendDrawDefaultAxes(benchmark::State& st) { Draw(st, DefaultAxisTable(), false); }
void BM_BendDrawDefaultAxesDistanceColours(benchmark::State& st) { Draw(st, DefaultAxisTable(), true); }
void BM_BendDrawTwelveAxes(benchmark::State& st) { Draw(st, TwelveAxes(), false); }
void BM_BendDrawDefaultAxesLogChannels(benchmark::State& st) { Draw(st, DefaultAxisTable(), false, true); }

void CheckTenCorners(benchmark::State& st, int fileSlot) {
    if (fileSlot == 2)
        MillionChannelFile();
    else
        MillionEventFile();
    // Slot 5 is rewritten with the same corners on each call, so both file slots check an
    // identical gate.
    PopulationRecord& gate = g.PopulationTable[5];
    gate.InUse = true;
    gate.Type = "BendPlot";
    gate.Name = "Bending-5";
    gate.Corners = 10;
    for (int j = 1; j <= 10; ++j) {
        // Corners lie 36 degrees apart on a circle of radius 1500 about (3500, 6000): corner 5 is
        // at (2000, 6000), and corner 10 at angle 2 pi is at (5000, 6000).
        const double angle = j * 2 * 3.14159265358979 / 10;
        gate.CornerX[static_cast<size_t>(j)] = static_cast<float>(3500 + 1500 * std::cos(angle));
        gate.CornerY[static_cast<size_t>(j)] = static_cast<float>(6000 + 1500 * std::sin(angle));
    }
    const AxisTable axes = DefaultAxisTable();
    for (auto _ : st) {
        BendCheckPopulation(5, axes, fileSlot, DefinitionRecheck::None);
        // Reading column 5 keeps the membership result live.
        benchmark::DoNotOptimize(g.FileTable[static_cast<size_t>(fileSlot)].Membership.column(5));
    }
}

void BM_BendCheckPopulationTenCorners(benchmark::State& st) { CheckTenCorners(st, 1); }
void BM_BendCheckPopulationTenCornersLogChannels(benchmark::State& st) { CheckTenCorners(st, 2); }

BENCHMARK(BM_BendDrawDefaultAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendDrawDefaultAxesDistanceColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendDrawTwelveAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendCheckPopulationTenCorners)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendDrawDefaultAxesLogChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendCheckPopulationTenCornersLogChannels)->Unit(benchmark::kMillisecond);

}  // namespace

// The run is handed to RunOffscreenBenchmarks with the command-line arguments unchanged.
int main(int argc, char** argv) { return qv::bench::RunOffscreenBenchmarks(argc, argv); }
