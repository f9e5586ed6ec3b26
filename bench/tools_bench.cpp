// Tool language speed: a long counted loop, variable substitution with
// many variables, and the long lines a hostile script can write: a
// substitution that cannot end, a long chain of names over a long argument,
// and one long value copied into variable after variable until the bound on
// all values together ends the run.
#include <benchmark/benchmark.h>

#include <string>

#include "core/SharedState.h"
#include "tools/model/ScriptInterpreter.h"

namespace {

// Answers nothing and shows nothing; pending events are a no-op.
class QuietHost final : public qv::ScriptHost {
public:
    void message(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&) override { return true; }
    std::optional<std::string> input(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> openFile(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const std::string&) override { return std::nullopt; }
    bool choosePrinter() override { return false; }
    void redrawAll() override {}
    void redrawWindow(int) override {}
    void recomputeAllPopulations() override {}
    void recomputePopulation(int) override {}
    void showToolWindow() override {}
};

// A script run again and again through a fresh interpreter on a fresh
// program state; the last run stays to be looked at.
struct RepeatedRuns {
    bool stateReset = (qv::resetSharedState(), true);
    QuietHost host;
    qv::ScriptInterpreter interpreter{host};

    const qv::ScriptRun& time(benchmark::State& state, const std::string& script) {
        for (auto _ : state) {
            interpreter.AjaOhjelma(script, false);
            benchmark::DoNotOptimize(interpreter.lastRun());
        }
        return *interpreter.lastRun();
    }
};

// 100,000 passes of a calculation and a comparison (target: under 1 s).
void BM_LoopOfCalculationAndComparison(benchmark::State& state) {
    RepeatedRuns runs;
    const qv::ScriptRun& run =
        runs.time(state, "$i.set:0\r\ndo:100000\r\n$i.calc:$i+1\r\n$i.if.bigger:-1\r\nendif\r\nloop\r\n");
    if (run.findVariable("$i")->Value != "100000") state.SkipWithError("wrong count");
    state.SetLabel("100000 passes, 4 lines each");
}
BENCHMARK(BM_LoopOfCalculationAndComparison)->Unit(benchmark::kMillisecond);

// One argument substituted with 100 variables defined (target: under 20 us).
void BM_SubstitutionWith100Variables(benchmark::State& state) {
    qv::ScriptRun run;
    for (int v = 0; v < 100; ++v) run.appendVariable("$var" + std::to_string(v), std::to_string(v * 7), true);
    const std::string argument = "$var17+$var42*$var99 - $var5 of file_$var63.fcs";
    for (auto _ : state) benchmark::DoNotOptimize(run.substituteVariables(argument));
}
BENCHMARK(BM_SubstitutionWith100Variables)->Unit(benchmark::kMicrosecond);

// "$a$s" with twenty variables defined, `$a` holding as many "$" as an
// argument may and `$s` its own name: the second pass changes nothing and
// ends the line (target: a few milliseconds).
void BM_SubstitutionThatCannotEnd(benchmark::State& state) {
    qv::ScriptRun run;
    for (int v = 0; v < 18; ++v) run.appendVariable("$n" + std::to_string(v), std::to_string(v), true);
    run.appendVariable("$a", std::string(qv::MaxSubstitutedLength - 2, '$'), false);
    run.appendVariable("$s", "$s", false);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(run.substituteVariables("$a$s"));
            state.SkipWithError("the substitution ended");
            break;
        } catch (const qv::ScriptError&) {
        }
    }
    state.counters["passes"] = run.lastSubstitutionPasses();
}
BENCHMARK(BM_SubstitutionThatCannotEnd)->Unit(benchmark::kMillisecond);

// A chain of 99 names, each holding the next, behind an argument of
// range(0) "$": 99 passes, each searching the argument for the names
// defined before the one it holds.
void BM_ChainOfNamesOverALongArgument(benchmark::State& state) {
    qv::ScriptRun run;
    const auto name = [](int v) {
        const std::string digits = std::to_string(v);
        return "$c" + std::string(3 - digits.size(), '0') + digits;
    };
    for (int v = 0; v < 99; ++v) run.appendVariable(name(v), name(v + 1), false);
    const std::string argument = std::string(static_cast<size_t>(state.range(0)), '$') + name(0);
    for (auto _ : state) benchmark::DoNotOptimize(run.substituteVariables(argument));
    state.counters["passes"] = run.lastSubstitutionPasses();
}
BENCHMARK(BM_ChainOfNamesOverALongArgument)->Arg(0)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

// A value as long as one may be, copied into one variable after another
// until the values together pass their bound, after range(0) variables
// defined first: the time the run takes to reach its error.
void BM_LongValueCopiedUntilTheBound(benchmark::State& state) {
    std::string script;
    for (int v = 1; v <= state.range(0); ++v) script += "$copy" + std::to_string(v) + ".digits:0\r\n";
    script += "$big.set:x\r\n";
    for (size_t length = 1; length < qv::MaxSubstitutedLength; length *= 2) script += "$big.set:$big$big\r\n";
    for (int c = 1; c <= 3000; ++c) script += "$copy" + std::to_string(c) + ".set:$big\r\n";
    RepeatedRuns runs;
    const qv::ScriptRun& run = runs.time(state, script);
    if (run.totalValueLength() <= qv::MaxTotalValueLength) state.SkipWithError("the run ended within the bound");
    state.counters["lines"] = run.LineIndex + 1;
}
BENCHMARK(BM_LongValueCopiedUntilTheBound)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

// range(0) lines each defining one more short variable: every line's
// argument is searched for the names defined so far, while the bound on
// all values measures only the value the line set.
void BM_ManyShortVariablesDefined(benchmark::State& state) {
    std::string script;
    for (int v = 1; v <= state.range(0); ++v) script += "$v" + std::to_string(v) + ".set:x\r\n";
    RepeatedRuns runs;
    if (runs.time(state, script).totalValueLength() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("a variable was not defined");
}
BENCHMARK(BM_ManyShortVariablesDefined)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
