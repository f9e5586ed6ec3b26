/*
 * Runs a command-line dump of one data file. It reads its arguments, reads either a text file or
 * an FCS file, and applies compensation when the record asks for it. It then prints the header
 * fields and one line per parameter, followed by either per-column sums and the read time or every
 * event's values. Exit codes are 2 for bad usage, 1 when the file is not loaded, and 0 otherwise.
 */
#include "core/FcsDump.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <ostream>

#include "core/CompensatedSum.h"
#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/TxtReader.h"

namespace qv {

namespace {

// Locale-free "%.<digits>g".
template <class T>
void appendNumber(std::string& line, T value, int digits) {
    char buffer[64];
    // to_chars writes no terminator, so r.ptr marks the end and only the written characters are
    // appended.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    line.append(buffer, r.ptr);
}

void writeRecord(const FileRecord& r, bool summary, double readMs, std::ostream& out) {
    out << "loaded: 1\n";
    out << "version: " << r.FcsVersionText << '\n';
    out << "cytometer: " << r.Cytometer << '\n';
    out << "events: " << r.EventCount << '\n';
    out << "parameters: " << r.ParameterCount << '\n';
    out << "compensation: " << (r.CompensationOn ? 1 : 0) << '\n';
    for (int32_t p = 1; p <= r.ParameterCount; ++p) {
        // Parameters is indexed from 1, so entry 0 is never printed.
        const ParameterInfo& info = r.Parameters[static_cast<size_t>(p)];
        out << 'p' << p << ": " << info.Name << '|' << info.Range << '|' << (info.IsLog ? 1 : 0) << '\n';
    }
    // In summary mode each column is summed with CompensatedSum and printed with 17 significant
    // digits, enough to round-trip a double. The function then returns without printing any data.
    if (summary) {
        for (int32_t p = 1; p <= r.ParameterCount; ++p) {
            const float* column = r.WorkingData.column(p);
            CompensatedSum sum;
            for (int32_t e = 1; e <= r.EventCount; ++e) sum.add(static_cast<double>(column[e]));
            std::string line = "sum.p" + std::to_string(p) + ": ";
            appendNumber(line, sum.value(), 17);
            out << line << '\n';
        }
        std::string line = "read_ms: ";
        appendNumber(line, readMs, 6);
        out << line << '\n';
        return;
    }
    out << "data:\n";
    std::string line;
    // One string is reused for every event and written in a single call. Nine digits round-trip a
    // float.
    for (int32_t e = 1; e <= r.EventCount; ++e) {
        line.clear();
        for (int32_t p = 1; p <= r.ParameterCount; ++p) {
            if (p > 1) line += '\t';
            appendNumber(line, r.WorkingData(e, p), 9);
        }
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
}

}  // namespace

int RunFcsDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool text = false, summary = false, wrong = false;
    std::string path;
    bool havePath = false;
    // A second path or any unknown "--" option marks the call as wrong. For example, "a b" gives
    // the usage message.
    for (const std::string& a : args) {
        if (a == "--text") text = true;
        else if (a == "--summary") summary = true;
        else if (a.starts_with("--") || havePath) wrong = true;
        else path = a, havePath = true;
    }
    if (wrong || !havePath) {
        err << "usage: fcsdump [--text] [--summary] FILE\n";
        return 2;
    }

    FileRecord record;
    // The timing covers both the read and the compensation.
    const auto start = std::chrono::steady_clock::now();
    try {
        if (text) record = ReadTxtFile(path).Record;
        else record = ReadFcsFile(path);
        // As the program opens a file: a record just read holds its data in
        // the working copy already, so only a compensated file takes a pass.
        if (record.Loaded && record.CompensationOn) ApplyCompensation(record);
    } catch (const std::exception& e) {
        // A thrown read becomes an empty, unloaded record whose reason carries the exception text.
        record = FileRecord{};
        record.RefusalReason = std::string("the file could not be read: ") + e.what();
    }
    const double readMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (!record.Loaded) {
        out << "loaded: 0\n";
        out << "error: " << LoadErrorMessage(record) << '\n';
        return 1;
    }
    writeRecord(record, summary, readMs, out);
    return 0;
}

}  // namespace qv
