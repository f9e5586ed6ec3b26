// Real instrument files in a histogram: the counts "Copy histogram to
// clipboard" gives for a log parameter equal a binning worked out here
// independently, the events exactly at a decade are counted in that
// decade's bin, and an instrument's log channels, read from the file's bytes
// here, each fill their own bin, also after Save FCS. Skipped when the
// folder of real files is not there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"
#include "plots/histogram/Histogram.h"
#include "plots/histogram/model/HistogramMarkerCheck.h"
#include "tests/support/StubMainServices.h"

namespace qv {
namespace {

struct DecadeCase {
    const char* file;
    const char* parameter;
    float decade;   // a value some events hold exactly
    int bin;        // its bin on 1024 bins: log10(decade) x channels per decade / Range x 1024
    int atDecade;   // how many events hold it
};
void PrintTo(const DecadeCase& c, std::ostream* os) { *os << c.file << " " << c.parameter; }

// A histogram window on file 1 of the file table.
class RealFileHistogram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDir(QStringLiteral(QV_TESTDATA_DIR)).exists())
            GTEST_SKIP() << "The folder of real instrument files (" << QV_TESTDATA_DIR << ") is not there";
        resetSharedState();
        setMainServices(&services);
    }
    void TearDown() override {
        if (window) window->close();
        window.reset();
        setMainServices(nullptr);
        resetSharedState();
    }

    // The lines "Copy histogram to clipboard" gives for the parameter of
    // file 1, with smoothing 0 and every event drawn: bins 1..1024, each
    // line ended. One window serves every call (closing it would let the
    // file go).
    QStringList copiedCounts(int16_t channel) {
        if (!window) {
            window = std::make_unique<Histogram>();
            WindowRecord& r = g.WindowRegistry[1];
            r.InUse = true;
            r.Form = window.get();
            r.Type = "Histogram";
            window->Alusta(1);
            r.FileIndex = 1;
        }
        window->state().Channel = channel;
        window->LatauksenJalkeen();
        window->state().Smoothing = 0;     // the counts as binned
        window->state().FastDraw = false;  // every event
        window->Piirra();
        EXPECT_EQ(window->state().Resolution, 1024);
        window->MenuValintaReaktio(HistoMenuCopyCounts);
        return QGuiApplication::clipboard()->text().split('\n');
    }

    static int16_t channelNamed(const FileRecord& f, const std::string& name) {
        for (int p = 1; p <= f.ParameterCount; ++p)
            if (f.Parameters[static_cast<size_t>(p)].Name == name) return static_cast<int16_t>(p);
        return 0;
    }

    test::StubMainServices services;
    std::unique_ptr<Histogram> window;
};

class HistogramRealFilesTest : public RealFileHistogram, public ::testing::WithParamInterface<DecadeCase> {};

// The bin of a value on a log axis of the parameter, in exact arithmetic:
// a power of ten from its exponent in whole numbers, any other value from
// a logarithm in long double (such values lie far from a bin edge).
int ReferenceBin(float v, const ParameterInfo& p, int bins) {
    if (v <= 1.0f) return static_cast<int>(std::floor(1.0L / p.Range * bins));
    const long double cpd = std::nearbyint(static_cast<long double>(p.Range) / std::log10(static_cast<long double>(p.Range)));
    for (int k = 0; k <= 9; ++k)
        if (static_cast<double>(v) == std::pow(10.0, k)) return static_cast<int>(int64_t{k} * static_cast<int64_t>(cpd) * bins / p.Range);
    return static_cast<int>(std::floor(std::log10(static_cast<long double>(v)) * cpd / p.Range * bins));
}

TEST_P(HistogramRealFilesTest, CopiedCountsPutEventsAtADecadeInItsBin) {
    const DecadeCase& c = GetParam();
    FileRecord file = ReadFcsFile(std::string(QV_TESTDATA_DIR) + "/" + c.file);
    ASSERT_TRUE(file.Loaded);
    g.FileTable[1] = std::move(file);
    ApplyCompensation(g.FileTable[1]);
    const FileRecord& f = g.FileTable[1];
    const int16_t channel = channelNamed(f, c.parameter);
    ASSERT_NE(channel, 0) << c.parameter;
    const ParameterInfo& param = f.Parameters[static_cast<size_t>(channel)];
    ASSERT_TRUE(param.IsLog);

    const int bins = 1024;
    const QStringList lines = copiedCounts(channel);
    ASSERT_EQ(lines.size(), bins + 1);  // bins 1..1024, the last line ended too

    std::vector<int> reference(static_cast<size_t>(bins) + 1, 0);
    int atDecade = 0;
    for (int e = 1; e <= f.EventCount; ++e) {
        const float v = f.WorkingData(e, channel);
        atDecade += v == c.decade;
        const int bin = ReferenceBin(v, param, bins);
        if (bin >= 0 && bin <= bins) ++reference[static_cast<size_t>(bin)];
    }
    EXPECT_EQ(atDecade, c.atDecade);
    EXPECT_EQ(lines[c.bin - 1].toInt(), reference[static_cast<size_t>(c.bin)]);
    EXPECT_GE(reference[static_cast<size_t>(c.bin)], c.atDecade);
    for (int k = 1; k <= bins; ++k)
        EXPECT_EQ(lines[k - 1].toInt(), reference[static_cast<size_t>(k)]) << "bin " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HistogramRealFilesTest,
    ::testing::Values(
        // Range 10000, 2500 channels per decade: 1000 lies at 3 x 2500 / 10000 x 1024 = 768.
        DecadeCase{"facscalibur_fcs2_int16.fcs", "SSC-H", 1000.0f, 768, 1},
        DecadeCase{"facscalibur_fcs2_int16.fcs", "SSC-H", 100.0f, 512, 31},
        // Range 1024, 340 channels per decade: 1000 lies at 3 x 340 = 1020, near the top.
        DecadeCase{"coulter_fcs2_int16_le.lmd", "FL3 Log", 1000.0f, 1020, 2}),
    [](const auto& info) { return std::to_string(info.index); });


// The integer log parameters of an FCS file as its bytes hold them: the
// HEADER's offsets, the TEXT's keywords and each event's channels in the
// declared byte order, cut to the bits the range needs (instruments keep
// flags above them). Read here, apart from the program's reader.
struct RawLogParameter {
    std::string name;
    int64_t perDecade = 0;  // channels per decade the instrument means
    int64_t axisRange = 0;  // top of the log axis in the program
    std::vector<uint32_t> channels;  // events 1..$TOT
};

std::vector<RawLogParameter> RawIntegerLogParameters(const std::string& bytes) {
    if (bytes.size() < 58) return {};
    const auto headerNumber = [&](size_t at) { return std::stoll(bytes.substr(at, 8)); };
    const size_t textBegin = static_cast<size_t>(headerNumber(10)), textEnd = static_cast<size_t>(headerNumber(18));
    const std::string text = bytes.substr(textBegin, textEnd - textBegin + 1);
    std::map<std::string, std::string> keys;
    std::vector<std::string> words(1);
    const char delimiter = text[0];
    for (size_t k = 1; k < text.size(); ++k) {
        if (text[k] != delimiter) words.back() += text[k];
        else if (k + 1 < text.size() && text[k + 1] == delimiter) words.back() += text[k++];
        else words.emplace_back();
    }
    for (size_t k = 0; k + 1 < words.size(); k += 2) {
        std::string key = words[k];
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        keys.emplace(key, words[k + 1]);
    }
    if (keys["$DATATYPE"] != "I") return {};
    const int P = std::stoi(keys["$PAR"]);
    const int64_t events = std::stoll(keys["$TOT"]);
    const bool little = keys["$BYTEORD"].rfind("1,2", 0) == 0;
    int64_t dataBegin = headerNumber(26);
    if (dataBegin == 0) dataBegin = std::stoll(keys["$BEGINDATA"]);
    const std::string cytometer = keys["$CYT"];
    const bool fixedDecades = cytometer == "FACSCalibur" || cytometer == "FACScan" ||
                              (cytometer == "LSRII" && bytes.compare(0, 6, "FCS2.0") == 0);
    std::vector<int> widths(static_cast<size_t>(P) + 1);
    for (int p = 1; p <= P; ++p) widths[static_cast<size_t>(p)] = std::stoi(keys["$P" + std::to_string(p) + "B"]) / 8;
    int eventBytes = 0;
    for (int p = 1; p <= P; ++p) eventBytes += widths[static_cast<size_t>(p)];

    std::vector<RawLogParameter> found;
    for (int p = 1, at = 0; p <= P; at += widths[static_cast<size_t>(p)], ++p) {
        const std::string n = std::to_string(p);
        if (std::strtod(keys["$P" + n + "E"].c_str(), nullptr) == 0.0) continue;  // decades 0: linear
        const int64_t declared = std::llround(std::strtod(keys["$P" + n + "R"].c_str(), nullptr));
        uint64_t mask = 1;
        while (mask < static_cast<uint64_t>(declared)) mask <<= 1;
        mask = std::min<uint64_t>(mask - 1, (uint64_t{1} << (8 * widths[static_cast<size_t>(p)])) - 1);
        RawLogParameter raw;
        raw.name = keys["$P" + n + "N"];
        raw.axisRange = fixedDecades ? 10000 : declared;
        raw.perDecade = fixedDecades ? 256 : std::llround(declared / std::log10(static_cast<double>(declared)));
        for (int64_t e = 0; e < events; ++e) {
            const size_t from = static_cast<size_t>(dataBegin + e * eventBytes + at);
            uint64_t value = 0;
            for (int b = 0; b < widths[static_cast<size_t>(p)]; ++b) {
                const uint64_t byte = static_cast<unsigned char>(bytes[from + static_cast<size_t>(b)]);
                value |= little ? byte << (8 * b) : byte << (8 * (widths[static_cast<size_t>(p)] - 1 - b));
            }
            raw.channels.push_back(static_cast<uint32_t>(value & mask));
        }
        found.push_back(std::move(raw));
    }
    return found;
}

// Bins 0..1024 of the channels on the program's log axis: channel v lies
// v / c decades up, at v x cpd x 1024 / (c x range) on an axis of cpd
// channels per decade; channel 0 (value 1) where every value up to 1 lies,
// one channel of the axis up.
std::vector<int> ChannelBins(const RawLogParameter& raw, int bins) {
    const int64_t cpd = std::llround(raw.axisRange / std::log10(static_cast<double>(raw.axisRange)));
    std::vector<int> counts(static_cast<size_t>(bins) + 1, 0);
    for (const uint32_t v : raw.channels) {
        const int64_t bin = v == 0 ? bins / raw.axisRange : int64_t{v} * cpd * bins / (raw.perDecade * raw.axisRange);
        if (bin <= bins) ++counts[static_cast<size_t>(bin)];
    }
    return counts;
}

// A histogram marker whose ends lie at the lower edges of channels lo and
// hi (in the 10000 units markers are kept in) holds exactly the events of
// channels lo..hi - 1, as the bins from lo to hi do, and those of channel
// hi too when hi is a power of ten, which lies on the edge itself (a marker
// holds its ends).
void expectMarkersCountTheirChannels(const RawLogParameter& raw, int16_t channel) {
    const int64_t cpd = std::llround(raw.axisRange / std::log10(static_cast<double>(raw.axisRange)));
    const auto edge = [&](int64_t v) { return static_cast<double>(v * cpd * 10000) / static_cast<double>(raw.perDecade * raw.axisRange); };
    constexpr int slot = 1;
    PopulationRecord& marker = g.PopulationTable[slot];
    marker.InUse = true;
    marker.Type = "Histogram";
    marker.Name = "Histo-1";
    marker.AxisX = channel;
    marker.Corners = 2;
    for (const auto& [lo, hi] : {std::pair{192, 256}, std::pair{2, 63}, std::pair{300, 701}, std::pair{512, 1023}}) {
        marker.CornerX[1] = static_cast<float>(edge(lo));
        marker.CornerX[2] = static_cast<float>(edge(hi));
        ASSERT_EQ(marker.CornerX[1], edge(lo));  // the edge itself, no float near it
        ASSERT_EQ(marker.CornerX[2], edge(hi));
        HistogramCheckPopulation(slot, DefinitionRecheck::None);
        const FileRecord& f = g.FileTable[1];
        int inside = 0, raws = 0;
        for (int32_t e = 1; e <= f.EventCount; ++e) inside += f.Membership(e, slot) == 1;
        const uint32_t top = hi % raw.perDecade == 0 ? hi : hi - 1;
        for (const uint32_t v : raw.channels) raws += v >= static_cast<uint32_t>(lo) && v <= top;
        EXPECT_EQ(inside, raws) << "marker at the edges of channels " << lo << " and " << hi;
    }
    marker = PopulationRecord{};
}

// Every integer log parameter of the real files, in a histogram of 1024
// bins with smoothing 0: the copied counts are the counts of the raw
// channels bin for bin (no comb of empty bins beside doubled ones), and
// stay so when the file is saved with Save FCS and opened again; markers
// at channel edges count the channels between them.
TEST_F(RealFileHistogram, CopiedCountsOfIntegerLogChannelsAreTheRawChannelCounts) {
    constexpr int bins = 1024;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    int parameters = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.compare(0, 3, "FCS") != 0) continue;
        const std::vector<RawLogParameter> raws = RawIntegerLogParameters(bytes);
        if (raws.empty()) continue;
        FileRecord read = ReadFcsFile(path);
        if (!read.Loaded) continue;  // a storage the program refuses (24-bit integers)
        ASSERT_EQ(read.EventCount, static_cast<int32_t>(raws.front().channels.size())) << path;
        const std::string saved = FcsFileBytes(read, "FCS3.0");
        for (const bool again : {false, true}) {
            g.FileTable[1] = again ? ReadFcsData(saved, path + " saved") : read;
            ASSERT_TRUE(g.FileTable[1].Loaded) << g.FileTable[1].RefusalReason;
            ApplyCompensation(g.FileTable[1]);
            for (const RawLogParameter& raw : raws) {
                SCOPED_TRACE(path + " " + raw.name + (again ? ", saved and opened again" : ""));
                const int16_t channel = channelNamed(g.FileTable[1], raw.name);
                ASSERT_NE(channel, 0);
                ASSERT_TRUE(g.FileTable[1].Parameters[static_cast<size_t>(channel)].IsLog);
                ASSERT_EQ(g.FileTable[1].Parameters[static_cast<size_t>(channel)].Range, raw.axisRange);
                parameters += !again;
                const std::vector<int> reference = ChannelBins(raw, bins);
                const QStringList lines = copiedCounts(channel);
                ASSERT_EQ(lines.size(), bins + 1);
                int differ = 0;
                for (int k = 1; k <= bins; ++k) differ += lines[k - 1].toInt() != reference[static_cast<size_t>(k)];
                EXPECT_EQ(differ, 0) << "bins that differ from the raw channels' bins";
                expectMarkersCountTheirChannels(raw, channel);
                for (int k = 1, shown = 0; k <= bins && shown < 10; ++k)
                    if (lines[k - 1].toInt() != reference[static_cast<size_t>(k)]) {
                        ++shown;
                        ADD_FAILURE() << "bin " << k << ": " << lines[k - 1].toStdString() << " copied, "
                                      << reference[static_cast<size_t>(k)] << " raw";
                    }
            }
        }
    }
    // FACSCalibur's five and Coulter's three at least.
    EXPECT_GE(parameters, 8);
}

}  // namespace
}  // namespace qv
