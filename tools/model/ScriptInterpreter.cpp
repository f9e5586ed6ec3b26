/*
 * Runs a tool text one line at a time. AjaOhjelma splits the text and hands each line to runLine,
 * which does the steps below for that line. It handles conditional skipping, splits the command
 * word, substitutes variables into the argument and into tokens, asks the query evaluator, and
 * calls the first matching entry of the command table. ScriptRun holds all state of one run. Its
 * variable list keeps an index of the first variable of each name and a search order of those, and
 * it records the variables handed out for change, so checkVariableLengths, run after every line,
 * re-measures only those. Any exception from a line is caught in AjaOhjelma and ends the run.
 */
#include "tools/model/ScriptInterpreter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Numbers.h"
#include "core/SharedState.h"
#include "core/TextUtil.h"
#include "tools/model/ScriptCommands.h"

namespace qv {

std::string AbortMessage(int lineNumber) {
    return "There is an error in the code on line " + std::to_string(lineNumber) + ". Aborting.";
}

// ---- ScriptRun ----

ScriptVariable* ScriptRun::findVariable(std::string_view name) {
    const auto it = index_.find(std::string(name));
    if (it == index_.end()) return nullptr;
    // Handing out a changeable variable records it, so the next checkVariableLengths measures its
    // value again; the const overload below records nothing, since a reader cannot change the
    // length.
    handedOut_.push_back(it->second);  // the caller may change its value
    return &variables_[it->second];
}

const ScriptVariable* ScriptRun::findVariable(std::string_view name) const {
    const auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &variables_[it->second];
}

ScriptVariable& ScriptRun::variable(std::string_view name) {
    if (ScriptVariable* v = findVariable(name)) return *v;
    return appendVariable(name, {}, false);
}

ScriptVariable& ScriptRun::appendVariable(std::string_view name, std::string value, bool isNumeric) {
    // An empty name would be found in every argument and never substituted away.
    if (name.empty()) throw ScriptError("a variable needs a name");
    variables_.push_back(ScriptVariable{std::string(name), std::move(value), isNumeric});
    // measured_ stays parallel to variables_, starting at 0, and the new variable is handed out so
    // its value is counted at the next check.
    const size_t added = variables_.size() - 1;
    measured_.push_back(0);
    handedOut_.push_back(added);
    // emplace fails on a duplicate name: index_ and searchOrder_ keep the first variable, so a
    // later one of that name appears in the pane but is never found by name.
    if (index_.emplace(std::string(name), added).second) {
        // After every name at least as long: longest first, then in the order defined.
        const auto at = std::partition_point(searchOrder_.begin(), searchOrder_.end(),
                                             [&](size_t i) { return variables_[i].Name.size() >= name.size(); });
        searchOrder_.insert(at, added);
    }
    return variables_.back();
}

std::string ScriptRun::paneText() const {
    std::string out;
    for (const ScriptVariable& v : variables_) {
        out += v.Name;
        out += ": ";
        if (v.Value.size() > MaxPaneValueLength) {
            out.append(v.Value, 0, MaxPaneValueLength);
            out += "...";
        } else {
            out += v.Value;
        }
        out += '\n';
    }
    return out;
}

void ScriptRun::checkVariableLengths() {
    const ScriptVariable* tooLong = nullptr;
    for (const size_t i : handedOut_) {
        const size_t length = variables_[i].Value.size();
        // The total moves by the difference: measured 10 of a total 50, now 15, gives 55. A
        // variable handed out twice is harmless, as its second difference is 0.
        measuredTotal_ = measuredTotal_ - measured_[i] + length;
        measured_[i] = length;
        // Only the first too-long variable is named, but the loop goes on so every length is
        // recorded and handedOut_ is cleared before the throw.
        if (length > MaxSubstitutedLength && !tooLong) tooLong = &variables_[i];
    }
    handedOut_.clear();
    if (tooLong) throw ScriptError("the variable " + tooLong->Name + " grows too long");
    if (measuredTotal_ > MaxTotalValueLength) throw ScriptError("the variables together grow too long");
}

size_t ScriptRun::totalValueLength() const {
    size_t total = 0;
    for (const ScriptVariable& v : variables_) total += v.Value.size();
    return total;
}

LoopEntry& ScriptRun::innermostLoop() {
    // Entry 0 of LoopStack is never a loop; LoopDepth 0 means none is open.
    if (LoopDepth < 1 || LoopDepth > MaxLoopDepth) throw ScriptError("\"loop\" without an open \"do\"");
    return LoopStack[static_cast<size_t>(LoopDepth)];
}

// ---- ScriptLine ----

const std::string& ScriptLine::token(size_t i) const {
    // A static empty string keeps the returned reference valid after the call.
    static const std::string none;
    return i < CommandTokens.size() ? CommandTokens[i] : none;
}

double ScriptLine::number(std::string_view text) {
    const std::optional<double> v = ParseNumber(text);
    if (!v) throw ScriptError("not a number: " + std::string(text));
    return *v;
}

int32_t ScriptLine::wholeNumber(std::string_view text) {
    // Half to even: "2.5" gives 2, "3.5" gives 4. The range is checked on the double before the
    // cast, which would be undefined out of range.
    const double r = RoundHalfEven(number(text));
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw ScriptError("number out of range: " + std::string(text));
    return static_cast<int32_t>(r);
}

int32_t ScriptLine::index(std::string_view text, int32_t lo, int32_t hi) {
    const int32_t i = wholeNumber(text);
    if (i < lo || i > hi) throw ScriptError("index out of range: " + std::string(text));
    return i;
}

void ScriptLine::abort(const std::string& message, const std::string& title) {
    host.message(message, title);
    // Clearing g.ScriptRunning lets the current line finish; AjaOhjelma tests it before the next
    // line.
    endRun();
}

void ScriptLine::endRun() { g.ScriptRunning = false; }

// ---- ScriptCommandTable ----

void ScriptCommandTable::add(CommandMatcher matches, ScriptCommand run) {
    commands_.emplace_back(std::move(matches), std::move(run));
}

void ScriptCommandTable::add(std::string_view pattern, ScriptCommand run) {
    const std::vector<std::string_view> pieces = SplitAt(pattern, '.');
    std::vector<std::string> want(pieces.begin(), pieces.end());
    add(
        [want = std::move(want)](const std::vector<std::string>& tokens) {
            // "question.*.input" accepts question, x, input but not four tokens, nor "answer" in
            // place of "question".
            if (tokens.size() != want.size()) return false;
            for (size_t i = 0; i < want.size(); ++i)
                if (want[i] != "*" && want[i] != tokens[i]) return false;
            return true;
        },
        std::move(run));
}

const ScriptCommand* ScriptCommandTable::find(const std::vector<std::string>& tokens) const {
    // The first match wins, so a broad matcher added earlier shadows any later command it also
    // accepts.
    for (const auto& [matches, run] : commands_)
        if (matches(tokens)) return &run;
    return nullptr;
}

// ---- lines ----

std::vector<std::string> SplitScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        size_t stop = end;
        // Only a CR before an LF is dropped; a CR ending the last, unterminated line stays.
        // "a\r\nb\n" gives "a" and "b" and no empty third line, since start reaches the end.
        if (!last && stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> splitAtDots(std::string_view word) {
    const std::vector<std::string_view> pieces = SplitAt(word, '.');
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

}  // namespace

// ---- ScriptInterpreter ----

ScriptInterpreter::ScriptInterpreter(ScriptHost& host) : host_(host) { addBasicScriptCommands(commands_); }

void ScriptInterpreter::stop() { g.ScriptRunning = false; }

bool ScriptHost::runGoesOn() { return g.ScriptRunning && !g.ProgramClosing; }

void ScriptInterpreter::runLine(ScriptRun& run, const std::string& rawLine) {
    if (rawLine.size() <= 2 || rawLine[0] == '#') return;

    // Conditional skipping looks at the line as written.
    if (rawLine.find("endif") != std::string::npos) {
        // The "endif" line that ends skipping is not returned on: once Skipping is false it goes
        // on to run as a command.
        if (run.SkipDepth == 0)
            run.Skipping = false;
        else
            --run.SkipDepth;
    }
    if (rawLine.find("if.") != std::string::npos && run.Skipping) ++run.SkipDepth;
    if (run.Skipping) return;

    const std::string line = trimmed(rawLine);
    const size_t colon = line.find(':');
    const std::string word = colon == std::string::npos ? line : line.substr(0, colon);
    // Only the first colon splits, so the argument may contain colons.
    ScriptLine context{run, host_, splitAtDots(word),
                       colon == std::string::npos ? std::string() : line.substr(colon + 1)};

    context.ScriptArgument = run.substituteVariables(std::move(context.ScriptArgument), context.keepWorking());
    // Looking up through a const reference picks the const findVariable, so tokens read as names
    // do not mark variables for re-measurement. Token 0 is never replaced; "$n" holding "3" turns
    // "w.$n.x" into w, 3, x.
    const ScriptRun& reading = run;
    for (size_t i = 1; i < context.CommandTokens.size(); ++i) {
        if (const ScriptVariable* v = reading.findVariable(context.CommandTokens[i]))
            context.CommandTokens[i] = NumberText(Val(v->Value));
    }
    // Without an evaluator set, an "@" argument stays as written.
    if (!context.ScriptArgument.empty() && context.ScriptArgument[0] == '@' && query_)
        context.ScriptArgument = query_(context, context.ScriptArgument);

    if (const ScriptCommand* command = commands_.find(context.CommandTokens)) (*command)(context);
    // Runs also when no command matched, since substitution alone can hand out nothing but the
    // check stays per line.
    run.checkVariableLengths();
}

bool ScriptInterpreter::AjaOhjelma(std::string_view text, bool showVariables) {
    // The Busy guard clears busy_ on every way out of this function, exceptions included.
    if (busy_) return false;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);

    g.ScriptRunning = true;
    host_.runStarted();
    host_.autosave();

    run_ = std::make_unique<ScriptRun>();
    ScriptRun& run = *run_;
    run.Lines = SplitScriptLines(text);
    // An empty text gives -1, and the loop never starts.
    const int32_t lastLine = static_cast<int32_t>(run.Lines.size()) - 1;

    while (run.LineIndex <= lastLine && g.ScriptRunning && !g.ProgramClosing) {
        try {
            runLine(run, run.Lines[static_cast<size_t>(run.LineIndex)]);
        } catch (const std::exception& e) {
            // An error after Stop or while the program closes ends the run silently. Only an
            // ExplainedScriptError adds its text; other exceptions show just the 1-based line
            // number.
            if (g.ScriptRunning && !g.ProgramClosing) {
                std::string text = AbortMessage(run.LineIndex + 1);
                if (dynamic_cast<const ExplainedScriptError*>(&e)) text += std::string("\n") + e.what();
                host_.message(text, AbortTitle);
            }
            break;
        }
        // Closing skips the pane update and event processing for this line.
        if (g.ProgramClosing) break;
        if (showVariables) host_.showVariables(run.paneText());
        host_.processEvents();
        // LineIndex advances after the line, so a command that sets it makes the next line the one
        // after the index it set.
        ++run.LineIndex;
    }

    if (run.OutputOpened) {
        // Resetting the pointer destroys the stream, closing the output file.
        run.OutputFile.reset();
        run.OutputOpened = false;
    }
    // Cleared on every ending, also when the text simply ran out.
    g.ScriptRunning = false;
    host_.runEnded();
    return true;
}

}  // namespace qv
