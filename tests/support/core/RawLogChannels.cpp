/*
 * Reads the integer log parameters of an FCS file straight from its bytes and places their
 * channels on the log axis as exact fractions. RawIntegerLogParameters takes the TEXT offsets from
 * the HEADER, splits the TEXT into keyword pairs, then decodes each log parameter's channels from
 * DATA, masked to its range. RawLogFilesIn applies it to every FCS file of a folder.
 * PlaceOfChannel and AtOrAbove compare places with whole numbers only.
 */
#include "tests/support/core/RawLogChannels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace qv::test {

std::vector<RawLogParameter> RawIntegerLogParameters(const std::string& bytes) {
    // Shorter than a HEADER: no parameters. A HEADER field holding no number makes std::stoll
    // throw.
    if (bytes.size() < 58) return {};
    const auto headerNumber = [&](size_t at) { return std::stoll(bytes.substr(at, 8)); };
    // Bytes 10 and 18 hold the TEXT's first and last byte, the last inclusive.
    const size_t textBegin = static_cast<size_t>(headerNumber(10)), textEnd = static_cast<size_t>(headerNumber(18));
    const std::string text = bytes.substr(textBegin, textEnd - textBegin + 1);
    std::map<std::string, std::string> keys;
    std::vector<std::string> words(1);
    // The TEXT's first byte is its delimiter; a doubled delimiter adds one literal delimiter to
    // the current word. "/A/x//y/" gives the words "A", "x/y" and "".
    const char delimiter = text[0];
    for (size_t k = 1; k < text.size(); ++k) {
        if (text[k] != delimiter) words.back() += text[k];
        else if (k + 1 < text.size() && text[k + 1] == delimiter) words.back() += text[k++];
        else words.emplace_back();
    }
    // Words pair up as key and value; an odd last word is dropped. Keys are upper-cased, values
    // not, and emplace keeps the first of duplicate keys.
    for (size_t k = 0; k + 1 < words.size(); k += 2) {
        std::string key = words[k];
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        keys.emplace(key, words[k + 1]);
    }
    // keys[] yields an empty value for an absent keyword, so a file without $DATATYPE also returns
    // nothing.
    if (keys["$DATATYPE"] != "I") return {};
    const int P = std::stoi(keys["$PAR"]);
    const int64_t events = std::stoll(keys["$TOT"]);
    const bool little = keys["$BYTEORD"].rfind("1,2", 0) == 0;
    // The HEADER's DATA start is at byte 26; 0 there sends the reader to $BEGINDATA.
    int64_t dataBegin = headerNumber(26);
    if (dataBegin == 0) dataBegin = std::stoll(keys["$BEGINDATA"]);
    const std::string cytometer = keys["$CYT"];
    // The listed cytometers (the third only in FCS2.0) get axisRange 10000 and 256 channels per
    // decade in place of values derived from $PnR.
    const bool fixedDecades = cytometer == "FACSCalibur" || cytometer == "FACScan" ||
                              (cytometer == "LSRII" && bytes.compare(0, 6, "FCS2.0") == 0);
    std::vector<int> widths(static_cast<size_t>(P) + 1);
    for (int p = 1; p <= P; ++p) widths[static_cast<size_t>(p)] = std::stoi(keys["$P" + std::to_string(p) + "B"]) / 8;
    int eventBytes = 0;
    for (int p = 1; p <= P; ++p) eventBytes += widths[static_cast<size_t>(p)];

    std::vector<RawLogParameter> found;
    // at is the parameter's byte offset inside an event, the sum of the earlier parameters'
    // widths.
    for (int p = 1, at = 0; p <= P; at += widths[static_cast<size_t>(p)], ++p) {
        const std::string n = std::to_string(p);
        // strtod stops at the comma, so "4,0" reads 4 decades.
        if (std::strtod(keys["$P" + n + "E"].c_str(), nullptr) == 0.0) continue;  // decades 0: linear
        const int64_t declared = std::llround(std::strtod(keys["$P" + n + "R"].c_str(), nullptr));
        // The smallest power of two not below $PnR, less one, capped at the width's largest value:
        // $PnR 1000 or 1024 gives 1023.
        uint64_t mask = 1;
        while (mask < static_cast<uint64_t>(declared)) mask <<= 1;
        mask = std::min<uint64_t>(mask - 1, (uint64_t{1} << (8 * widths[static_cast<size_t>(p)])) - 1);
        RawLogParameter raw;
        raw.name = keys["$P" + n + "N"];
        raw.axisRange = fixedDecades ? 10000 : declared;
        // 1024 / log10(1024) = 340.2, rounded to 340.
        raw.perDecade = fixedDecades ? 256 : std::llround(declared / std::log10(static_cast<double>(declared)));
        for (int64_t e = 0; e < events; ++e) {
            const size_t from = static_cast<size_t>(dataBegin + e * eventBytes + at);
            uint64_t value = 0;
            for (int b = 0; b < widths[static_cast<size_t>(p)]; ++b) {
                const uint64_t byte = static_cast<unsigned char>(bytes[from + static_cast<size_t>(b)]);
                value |= little ? byte << (8 * b) : byte << (8 * (widths[static_cast<size_t>(p)] - 1 - b));
            }
            // The mask clears the flag bits above the range before the value is kept as 32 bits.
            raw.channels.push_back(static_cast<uint32_t>(value & mask));
        }
        found.push_back(std::move(raw));
    }
    return found;
}

std::vector<RawLogFile> RawLogFilesIn(const std::string& folder) {
    std::vector<std::string> paths;
    // directory_iterator throws for a missing folder. Sorting the paths keeps the files in a fixed
    // order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<RawLogFile> files;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Files not starting with "FCS", and files with no integer log parameter, are left out.
        if (bytes.compare(0, 3, "FCS") != 0) continue;
        std::vector<RawLogParameter> raws = RawIntegerLogParameters(bytes);
        if (raws.empty()) continue;
        files.push_back({path, std::move(bytes), std::move(raws)});
    }
    return files;
}

// A range of 10000 gives 10000 / 4 = 2500; 1024 gives 340.
int64_t AxisChannelsPerDecade(int64_t axisRange) {
    return std::llround(axisRange / std::log10(static_cast<long double>(axisRange)));
}

// Channel v lies at v·cpd·length / (perDecade·axisRange). With range 10000, 256 per decade and
// length 1, channel 256 lies at 256·2500 / (256·10000) = 1/4: one decade of four. Channel 0 lies
// at length / axisRange, one axis channel up.
ChannelPlace PlaceOfChannel(const RawLogParameter& raw, int64_t v, int64_t length) {
    const int64_t cpd = AxisChannelsPerDecade(raw.axisRange);
    if (v == 0) return {length, raw.axisRange};
    return {v * cpd * length, raw.perDecade * raw.axisRange};
}

bool AtOrAbove(const RawLogParameter& raw, int64_t v, int64_t w) {
    // With positive denominators, cross-multiplying keeps the order; __int128 holds the products
    // of two int64 values without overflow.
    const ChannelPlace a = PlaceOfChannel(raw, v, 1), b = PlaceOfChannel(raw, w, 1);
    return static_cast<__int128>(a.num) * b.den >= static_cast<__int128>(b.num) * a.den;
}

}  // namespace qv::test
