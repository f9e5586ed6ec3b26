// Variable substitution into a line's argument (ScriptRun::substituteVariables).
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "core/TextUtil.h"
#include "tools/model/ScriptInterpreter.h"

namespace qv {

namespace {

// How many characters the search for names may read between two questions
// to keepWorking: a long argument searched for thousands of names takes
// seconds, and Stop must reach it meanwhile.
constexpr size_t SearchedBetweenQuestions = size_t{4} << 20;

// Whether replacing every occurrence of `name` in `text` by a value of
// `valueLength` characters would make it longer than MaxSubstitutedLength,
// counted without building the longer text. An argument that was that long
// already (a long line) may keep its length, not grow.
bool growsTooLong(const std::string& text, const std::string& name, size_t valueLength) {
    if (valueLength <= name.size()) return false;
    const size_t growth = valueLength - name.size();
    const size_t room = text.size() >= MaxSubstitutedLength ? 0 : MaxSubstitutedLength - text.size();
    size_t grown = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + name.size())) {
        grown += growth;
        if (grown > room) return true;
    }
    return false;
}

// Asks keepWorking after every so many characters read; ends the line when
// the run is to end (Stop, "end", the program's exit). The run frame shows
// no message for a run that has already ended.
class SearchPacer {
public:
    explicit SearchPacer(const std::function<bool()>& keepWorking) : keepWorking_(keepWorking) {}

    void read(size_t characters) {
        read_ += characters;
        if (read_ >= SearchedBetweenQuestions) ask();
    }
    void ask() {
        read_ = 0;
        if (keepWorking_ && !keepWorking_()) throw ScriptError("the run was stopped during substitution");
    }

private:
    const std::function<bool()>& keepWorking_;
    size_t read_ = 0;
};

}  // namespace

std::string ScriptRun::substituteVariables(std::string argument, const std::function<bool()>& keepWorking) {
    lastSubstitutionPasses_ = 0;
    if (variables_.empty()) return argument;
    SearchPacer pacer(keepWorking);
    // searchOrder_ holds one variable per name, longest first and on equal
    // length the one defined first: the first found is the one to replace.
    // A name holding a character the text lacks cannot occur in it: most
    // names are passed over without reading the text again.
    const auto longestNameIn = [&](const std::string& text) -> const ScriptVariable* {
        std::array<bool, 256> present{};
        for (const char c : text) present[static_cast<unsigned char>(c)] = true;
        pacer.read(text.size());
        for (size_t i : searchOrder_) {
            const std::string& name = variables_[i].Name;
            if (!std::all_of(name.begin(), name.end(), [&](char c) { return present[static_cast<unsigned char>(c)]; }))
                continue;
            pacer.read(text.size());
            if (text.find(name) != std::string::npos) return &variables_[i];
        }
        return nullptr;
    };
    // The variables do not change during substitution, so the argument
    // alone decides the next pass: once it holds a text it held before (the
    // same text again, a variable holding its own name, or names leading
    // back to each other) the passes would repeat without end. `earlier` is
    // the argument as it was after 1, 2, 4, 8 ... passes: a repetition of
    // any length is met again within twice its length.
    std::string earlier;
    int32_t span = 1;
    int32_t sinceEarlier = 0;
    for (int32_t pass = 0;; ++pass) {
        const ScriptVariable* chosen = longestNameIn(argument);
        if (!chosen) return argument;
        if (pass == MaxSubstitutionPasses) throw ScriptError("variable substitution does not end");
        if (pass > 0) {
            pacer.ask();  // between passes the program answers and Stop works
            if (++sinceEarlier >= span) {
                earlier = argument;
                span *= 2;
                sinceEarlier = 0;
            }
        }
        if (growsTooLong(argument, chosen->Name, chosen->Value.size()))
            throw ScriptError("variable substitution grows the line too long");
        std::string next = ReplaceAll(argument, chosen->Name, chosen->Value);
        lastSubstitutionPasses_ = pass + 1;
        if (next == argument || (pass > 0 && next == earlier))
            throw ScriptError("variable substitution does not end");
        argument = std::move(next);
    }
}

}  // namespace qv
