/*
 * Builds FCS test files as bytes from an FcsTestFile description, writes them to disk, and gives
 * tests a folder of their own. FcsTestBytes gathers the keyword list in a fixed order (leading
 * pairs, DATA offset markers, required keywords, per-parameter keywords, SPILL and $COMP, further
 * pairs), applies the Overrides, settles the DATA offsets inside the TEXT by repetition, then lays
 * down the 58-byte HEADER, TEXT and DATA. encodeData supplies DATA from Events unless RawData is
 * given. param and event return the file, so calls chain.
 */
#include "tests/support/core/FcsTestWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <dirent.h>
#include <unistd.h>

#include "core/FcsWriter.h"

namespace qv::test {

// The new parameter keeps Bits 0 and an empty Display, so it takes FcsTestFile::Bits and writes no
// PnDISPLAY.
FcsTestFile& FcsTestFile::param(std::string name, std::string range, std::string exponent) {
    FcsTestParameter p;
    p.Name = std::move(name);
    p.Range = std::move(range);
    p.Exponent = std::move(exponent);
    Parameters.push_back(std::move(p));
    return *this;
}

FcsTestFile& FcsTestFile::event(std::vector<double> values) {
    Events.push_back(std::move(values));
    return *this;
}

namespace {

// Version (6) plus four blanks plus four eight-character offset fields make 42, and the two
// analysis fields written last add 16: 58, where the TEXT starts.
constexpr size_t HeaderSize = 58;
// Placeholders in the keyword list: each round below replaces any value equal to one of them with
// the current DATA offsets.
const std::string BeginMarker = "\x01" "begin";
const std::string EndMarker = "\x01" "end";

// Right-aligned in eight characters: 58 gives "      58"; a number of nine or more digits keeps
// only its first eight.
std::string field8(long long v) {
    std::string s = std::to_string(v);
    if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
    return s.substr(0, 8);
}

// The same padding for a caller's raw HEADER text; longer text keeps its first eight characters.
std::string raw8(const std::string& s) {
    std::string f = s.substr(0, 8);
    if (f.size() < 8) f.insert(0, 8 - f.size(), ' ');
    return f;
}

// Writes the low `bytes` bytes of `bits`; 0x0102 in two bytes is 01 02 big-endian and 02 01
// little-endian.
void putBytes(std::string& out, uint64_t bits, int bytes, bool little) {
    for (int k = 0; k < bytes; ++k) {
        const int shift = little ? 8 * k : 8 * (bytes - 1 - k);
        out += static_cast<char>((bits >> shift) & 0xff);
    }
}

// Events in order, each event's values in parameter order: a missing value is written as 0 and
// values beyond the parameter count are ignored.
std::string encodeData(const FcsTestFile& f, bool little) {
    std::string data;
    for (const std::vector<double>& ev : f.Events) {
        for (size_t p = 0; p < f.Parameters.size(); ++p) {
            const double v = p < ev.size() ? ev[p] : 0.0;
            const int bits = f.Parameters[p].Bits != 0 ? f.Parameters[p].Bits : f.Bits;
            if (f.DataType == "F") {
                putBytes(data, std::bit_cast<uint32_t>(static_cast<float>(v)), 4, little);
            } else if (f.DataType == "D") {
                putBytes(data, std::bit_cast<uint64_t>(v), 8, little);
            } else {
                // Integers: zero or negative becomes 0, others are rounded; only the low bytes of
                // the width survive, so 300 (0x12C) in 8 bits becomes 0x2C.
                const uint64_t whole = v <= 0 ? 0 : static_cast<uint64_t>(std::llround(v));
                const int bytes = bits / 8 > 0 ? bits / 8 : 1;
                putBytes(data, whole, bytes, little);
            }
        }
    }
    return data;
}

std::string replaceAll(const std::string& text, char from, const std::string& to) {
    std::string out;
    for (const char c : text) {
        if (c == from) out += to;
        else out += c;
    }
    return out;
}

}  // namespace

std::string FcsTestBytes(const FcsTestFile& f) {
    // "1,2,3,4" and "1,2" give little-endian; "4,3,2,1" or anything else gives big-endian.
    const bool little = f.ByteOrder.rfind("1,", 0) == 0;
    const std::string encoded = f.RawData.empty() ? encodeData(f, little) : std::string();
    const std::string& data = f.RawData.empty() ? encoded : f.RawData;

    std::vector<std::pair<std::string, std::string>> pairs;
    // Only FCS2.0 with offsets in the HEADER leaves $BEGINDATA and $ENDDATA out; every other case
    // needs them.
    const bool offsetKeywords = f.Version != "FCS2.0" || f.Offsets != FcsDataOffsets::Header;
    pairs = f.LeadingKeywords;
    if (offsetKeywords) {
        pairs.emplace_back("$BEGINDATA", BeginMarker);
        pairs.emplace_back("$ENDDATA", EndMarker);
    }
    pairs.emplace_back("$BYTEORD", f.ByteOrder);
    pairs.emplace_back("$DATATYPE", f.DataType);
    pairs.emplace_back("$MODE", "L");
    pairs.emplace_back("$TOT", std::to_string(f.RawData.empty() ? f.Events.size() : f.RawEvents));
    pairs.emplace_back("$PAR", std::to_string(f.Parameters.size()));
    if (!f.Cytometer.empty()) pairs.emplace_back("$CYT", f.Cytometer);
    for (size_t i = 0; i < f.Parameters.size(); ++i) {
        const FcsTestParameter& p = f.Parameters[i];
        const std::string n = std::to_string(i + 1);
        pairs.emplace_back("$P" + n + "N", p.Name);
        pairs.emplace_back("$P" + n + "R", p.Range);
        pairs.emplace_back("$P" + n + "B", std::to_string(p.Bits != 0 ? p.Bits : f.Bits));
        if (!p.Exponent.empty()) pairs.emplace_back("$P" + n + "E", p.Exponent);
        if (!p.Display.empty()) pairs.emplace_back("P" + n + "DISPLAY", p.Display);
    }
    if (!f.Spill.empty()) {
        pairs.emplace_back("APPLY COMPENSATION", "TRUE");
        pairs.emplace_back("SPILL", f.Spill);
    }
    if (!f.Comp.empty()) pairs.emplace_back("$COMP", f.Comp);
    for (const auto& kv : f.Keywords) pairs.push_back(kv);

    // Each override acts on the first pair with exactly that key, in order, so a later override
    // sees the earlier one's result; replacing a marker's value removes its offset.
    for (const auto& [key, value] : f.Overrides) {
        auto it = pairs.begin();
        while (it != pairs.end() && it->first != key) ++it;
        if (!value) {
            if (it != pairs.end()) pairs.erase(it);
        } else if (it != pairs.end()) {
            it->second = *value;
        } else {
            pairs.emplace_back(key, *value);
        }
    }

    // The DATA offsets depend on the TEXT's length, which depends on them:
    // repeat until the numbers stop changing.
    const size_t textStart = HeaderSize;
    // Each round fills the markers with the previous guess, and the TEXT's length gives the next
    // guess: a longer number lengthens the TEXT, which moves DATA again. After ten rounds the last
    // guess stands.
    size_t dataStart = 0;
    std::string text;
    for (int round = 0; round < 10; ++round) {
        std::vector<std::pair<std::string, std::string>> filled = pairs;
        for (auto& [key, value] : filled) {
            if (value == BeginMarker) value = std::to_string(dataStart);
            // End offsets are inclusive: 4 bytes from 100 end at 103; empty DATA ends at its
            // start.
            if (value == EndMarker) value = std::to_string(dataStart + data.size() - (data.empty() ? 0 : 1));
        }
        if (f.EscapeDelimiters) {
            const std::string doubled(2, f.Delimiter);
            for (auto& [key, value] : filled) {
                key = replaceAll(key, f.Delimiter, doubled);
                value = replaceAll(value, f.Delimiter, doubled);
            }
        }
        text = FcsTextSegment(filled, f.Delimiter);
        // Only the last character is replaced, so the TEXT's length and the offsets already
        // settled still hold.
        if (f.TextUnclosed) text.back() = ' ';
        const size_t next = textStart + text.size();
        if (next == dataStart) break;
        dataStart = next;
    }
    const size_t dataEnd = dataStart + data.size() - (data.empty() ? 0 : 1);

    // The version is cut or blank-padded to six characters, and four blanks bring the first field
    // to byte 10.
    std::string header = f.Version.substr(0, 6);
    header.resize(6, ' ');
    header += "    ";
    header += f.HeaderTextStart ? raw8(*f.HeaderTextStart) : field8(static_cast<long long>(textStart));
    header += f.HeaderTextEnd ? raw8(*f.HeaderTextEnd)
                              : field8(static_cast<long long>(textStart + text.size() - 1));
    std::string dataStartField, dataEndField;
    // With HeaderZero or HeaderNines the real offsets are only in $BEGINDATA/$ENDDATA, which
    // offsetKeywords has written.
    switch (f.Offsets) {
    case FcsDataOffsets::Header:
        dataStartField = field8(static_cast<long long>(dataStart));
        dataEndField = field8(static_cast<long long>(dataEnd));
        break;
    case FcsDataOffsets::HeaderZero:
        dataStartField = field8(0);
        dataEndField = field8(0);
        break;
    case FcsDataOffsets::HeaderNines:
        dataStartField = "99999999";
        dataEndField = "99999999";
        break;
    }
    // A raw field given by the test wins over the computed one or the one the Offsets mode chose.
    header += f.HeaderDataStart ? raw8(*f.HeaderDataStart) : dataStartField;
    header += f.HeaderDataEnd ? raw8(*f.HeaderDataEnd) : dataEndField;
    header += "       0       0";

    std::string bytes = header + text + data;
    // At most the DATA is cut, never HEADER or TEXT; dropping 10 of 4 data bytes drops 4. The
    // Trailer then follows the cut.
    bytes.resize(bytes.size() - std::min(f.DataBytesDropped, data.size()));
    bytes += f.Trailer;
    return bytes;
}

// Truncates an existing file. The stream state is checked after close, so a failed write or flush
// throws.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write test file " + path);
}

void WriteFcsTestFile(const std::string& path, const FcsTestFile& file) { WriteBytes(path, FcsTestBytes(file)); }

// A missing or unreadable folder gives an empty list rather than an error.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the XXXXXX in place, so pattern then names the folder it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    // The error_code form keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace qv::test
