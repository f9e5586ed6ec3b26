/*
 * Builds the text of an analysis sheet, autosave or package from a SheetContent. SheetText writes
 * a header, then the in-use population and definition slots, the files, the window blocks, the
 * print view and the file info, each section closed by an empty line. Every line passes through
 * Lines, which ends it with "\r\n" and throws SheetWriteError when the text holds a line break.
 * Because the error propagates out of SheetText, a partly built text is never returned. Window and
 * service blocks come from info lists whose first element counts the lines that follow.
 */
#include "app/model/SheetWriter.h"

#include <algorithm>
#include <cmath>

#include "app/model/AutosaveRecovery.h"
#include "app/model/SheetLine.h"
#include "core/Numbers.h"

namespace qv {

namespace {

// The reader drops a carriage return before each line feed, so every written line reads back
// exactly as given.
constexpr std::string_view Eol = "\r\n";

// A text a line cannot hold stops the whole sheet: written, it would add
// or change a line of the sheet read back.
void checkOneLine(std::string_view text) {
    if (!HoldsLineBreak(text)) return;
    const size_t colon = text.find(':');
    // The error names only the text up to its colon or first line break, whichever comes first, so
    // the message never carries the break itself. For "general.date:a\nb" it names "general.date".
    const std::string_view key = text.substr(0, std::min(colon, text.find_first_of("\r\n")));
    throw SheetWriteError("a text holds a line break and cannot be written into the sheet: " + std::string(key));
}

class Lines {
public:
    explicit Lines(std::string& out) : out_(out) {}
    void line(std::string_view text) {
        checkOneLine(text);
        out_ += text;
        out_ += Eol;
    }
    // "<prefix><key>:<value>" and the line end.
    template <class... Keys>
    void keyed(std::string_view value, const Keys&... keys) {
        std::string text;
        (append(text, keys), ...);
        text += ':';
        text += value;
        line(text);
    }

private:
    static void append(std::string& text, std::string_view s) { text += s; }
    static void append(std::string& text, int n) { text += std::to_string(n); }
    std::string& out_;
};

const char* flag(bool b) { return b ? "1" : "0"; }

// Element 0 of a SaveInfo result: the number of lines that follow.
size_t lineCount(const std::vector<std::string>& info, std::string_view owner) {
    if (info.empty()) throw SheetWriteError(std::string(owner) + ": no line count");
    const std::optional<double> count = ParseNumber(info[0]);
    if (!count) throw SheetWriteError(std::string(owner) + ": the line count is not a number");
    // The count is truncated, not rounded. With info {"1","a","b"} only "a" is written, and the
    // extra element is ignored. With {"2","a"} the call throws, because the count names a line
    // that is not there.
    const double c = Int(*count);
    if (c < 0 || c > static_cast<double>(info.size() - 1))
        throw SheetWriteError(std::string(owner) + ": the line count names more lines than were given");
    return static_cast<size_t>(c);
}

void block(Lines& out, std::string_view prefix, const std::vector<std::string>& info, std::string_view owner) {
    const size_t c = lineCount(info, owner);
    for (size_t k = 1; k <= c; ++k) {
        std::string text(prefix);
        text += info[k];
        out.line(text);
    }
}

void populationLines(Lines& out, int i, const PopulationRecord& p) {
    const std::string key = "population." + std::to_string(i) + ".";
    out.keyed(p.Name, key, "name");
    out.keyed(p.Type, key, "type");
    out.keyed(std::to_string(p.AxisX), key, "axis.x");
    out.keyed(std::to_string(p.AxisY), key, "axis.y");
    out.keyed(std::to_string(p.ColorRed), key, "color.red");
    out.keyed(std::to_string(p.ColorGreen), key, "color.green");
    out.keyed(std::to_string(p.ColorBlue), key, "color.blue");
    out.keyed(std::to_string(p.Corners), key, "corners");
    out.keyed(std::to_string(p.Created), key, "created");
    out.keyed(std::to_string(p.TitleX), key, "title.x");
    out.keyed(std::to_string(p.TitleY), key, "title.y");
    out.keyed(flag(p.Transparent), key, "transparent");
    // Only corners 1..MaxCorners are written, the same range the reader's setCorner accepts.
    const int corners = std::min<int>(p.Corners, MaxCorners);
    for (int j = 1; j <= corners; ++j) {
        const std::string corner = key + "corner." + std::to_string(j) + ".";
        out.keyed(NumberText(p.CornerX[static_cast<size_t>(j)]), corner, "x");
        out.keyed(NumberText(p.CornerY[static_cast<size_t>(j)]), corner, "y");
    }
}

// A definition slot keeps only its name, colour and transparency. The reader applies nothing else
// to slots above maxPopulations.
void definitionLines(Lines& out, int i, const PopulationRecord& p) {
    const std::string key = "definition." + std::to_string(i) + ".";
    out.keyed(p.Name, key, "name");
    out.keyed(std::to_string(p.ColorRed), key, "color.red");
    out.keyed(std::to_string(p.ColorGreen), key, "color.green");
    out.keyed(std::to_string(p.ColorBlue), key, "color.blue");
    out.keyed(flag(p.Transparent), key, "transparent");
}

}  // namespace

// Names match exactly, case included; any other text gives nothing.
std::optional<SheetMode> SheetModeOf(std::string_view mode) {
    if (mode == "Autosave") return SheetMode::Autosave;
    if (mode == "Sheet") return SheetMode::Sheet;
    if (mode == "Paketti") return SheetMode::Package;
    return std::nullopt;
}

std::string SheetText(const SheetContent& c) {
    std::string text;
    text.reserve(4096 + c.windows.size() * 1024);
    Lines out(text);
    const bool package = c.mode == SheetMode::Package;

    out.line(SheetFirstLine);
    out.line("");
    out.keyed(c.versionText, "general.version");
    out.keyed(c.date, "general.date");
    // Tells a later start which autosaves one run wrote; readers pass it over.
    if (c.mode == SheetMode::Autosave && !c.runMark.empty()) out.keyed(c.runMark, AutosaveRunKey);
    if (package) out.line("general.style:package");
    out.line("");

    // Both ends are clamped to the table, so large limits cannot index past it. Definitions follow
    // the populations: with maxPopulations 10 and maxDefinitions 5, they are slots 11..15.
    const int lastPopulation = std::min(c.maxPopulations, PopulationTableSize - 1);
    const int lastDefinition = std::min(c.maxPopulations + c.maxDefinitions, PopulationTableSize - 1);
    out.line("# Populations");
    out.keyed(std::to_string(c.maxPopulations), "general.maxnumberofpopulations");
    // Without a table, only the count lines are written.
    if (c.populations) {
        for (int i = 1; i <= lastPopulation; ++i) {
            const PopulationRecord& p = (*c.populations)[static_cast<size_t>(i)];
            if (p.InUse) populationLines(out, i, p);
        }
    }
    out.line("");

    out.line("# Definitions");
    out.keyed(std::to_string(c.maxDefinitions), "general.maxnumberofdefinitions");
    if (c.populations) {
        for (int i = c.maxPopulations + 1; i <= lastDefinition; ++i) {
            const PopulationRecord& p = (*c.populations)[static_cast<size_t>(i)];
            if (p.InUse) definitionLines(out, i, p);
        }
    }
    out.line("");

    out.line("# Files");
    for (const SheetFileEntry& f : c.files) {
        const std::string key = "file." + std::to_string(f.slot) + ".";
        // The reader places each packed file's bytes right after those of the files listed before
        // it, so this order must match the order of the data.
        if (package) {
            out.keyed(f.name, key, "name");
            out.keyed(std::to_string(f.length), key, "length");
        } else {
            out.keyed(f.path, key, "path");
        }
    }
    out.line("");

    out.line("# Windows");
    for (const SheetWindowBlock& w : c.windows) {
        const std::string prefix = "window." + std::to_string(w.id) + ".";
        // The type must come first, because the reader takes the first line of a new window block
        // as its type.
        out.keyed(w.type, prefix, "type");
        block(out, prefix, w.info, "window " + std::to_string(w.id));
    }
    out.line("");

    out.line("# Print view");
    out.keyed(flag(c.printViewVisible), "printview.visible");
    if (!c.printViewInfo.empty()) block(out, "printview.", c.printViewInfo, "print view");
    out.line("");

    out.line("# File info");
    out.keyed(flag(c.fileInfoVisible), "fileinfo.visible");
    // The print view block is written whenever it has lines, but the file info block only when it
    // is visible.
    if (c.fileInfoVisible && !c.fileInfoInfo.empty()) block(out, "fileinfo.", c.fileInfoInfo, "file info");
    out.line("");
    return text;
}

}  // namespace qv
