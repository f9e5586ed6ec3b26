// Real instrument files in a histogram: an instrument's log channels, read
// from the file's bytes apart from the program's reader, each fill their own
// bin of the counts "Copy histogram to clipboard" gives, the events exactly
// at a decade in that decade's bin, also after Save FCS; markers at channel
// places hold the channels between them. Skipped when the folder of real
// files is not there.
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
#include "tests/support/core/RawLogChannels.h"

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

using test::PlaceOfChannel;
using test::RawLogParameter;

// Bins 0..1024 of the channels on the program's log axis: channel v lies
// v / c decades up, at v x cpd x 1024 / (c x range) on an axis of cpd
// channels per decade; channel 0 (value 1) where every value up to 1 lies,
// one channel of the axis up.
std::vector<int> ChannelBins(const RawLogParameter& raw, int bins) {
    std::vector<int> counts(static_cast<size_t>(bins) + 1, 0);
    for (const uint32_t v : raw.channels) {
        const test::ChannelPlace place = PlaceOfChannel(raw, v, bins);
        const int64_t bin = place.num / place.den;
        if (bin <= bins) ++counts[static_cast<size_t>(bin)];
    }
    return counts;
}

class HistogramRealFilesTest : public RealFileHistogram, public ::testing::WithParamInterface<DecadeCase> {};

// The decade's value stays exactly the power of ten, and the copied counts
// are those of the instrument's channels read from the file's bytes, the
// events at the decade in the decade's bin.
TEST_P(HistogramRealFilesTest, CopiedCountsPutEventsAtADecadeInItsBin) {
    const DecadeCase& c = GetParam();
    const std::string path = std::string(QV_TESTDATA_DIR) + "/" + c.file;
    FileRecord file = ReadFcsFile(path);
    ASSERT_TRUE(file.Loaded);
    g.FileTable[1] = std::move(file);
    ApplyCompensation(g.FileTable[1]);
    const FileRecord& f = g.FileTable[1];
    const int16_t channel = channelNamed(f, c.parameter);
    ASSERT_NE(channel, 0) << c.parameter;
    ASSERT_TRUE(f.Parameters[static_cast<size_t>(channel)].IsLog);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<RawLogParameter> raws = test::RawIntegerLogParameters(bytes);
    const auto raw = std::find_if(raws.begin(), raws.end(), [&](const RawLogParameter& r) { return r.name == c.parameter; });
    ASSERT_NE(raw, raws.end());

    const int bins = 1024;
    const QStringList lines = copiedCounts(channel);
    ASSERT_EQ(lines.size(), bins + 1);  // bins 1..1024, the last line ended too
    const std::vector<int> reference = ChannelBins(*raw, bins);
    int atDecade = 0;
    for (int e = 1; e <= f.EventCount; ++e) atDecade += f.WorkingData(e, channel) == c.decade;
    EXPECT_EQ(atDecade, c.atDecade);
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


// A histogram marker whose ends lie at the places of channels lo and hi (in
// the 10000 units markers are kept in) holds exactly the events of channels
// lo..hi: a marker holds both its ends, and a channel at an end lies on it.
// A marker of no width at a channel holds that channel.
void expectMarkersCountTheirChannels(const RawLogParameter& raw, int16_t channel) {
    constexpr int slot = 1;
    PopulationRecord& marker = g.PopulationTable[slot];
    marker.InUse = true;
    marker.Type = "Histogram";
    marker.Name = "Histo-1";
    marker.AxisX = channel;
    marker.Corners = 2;
    const auto edge = [&](int64_t v) { return PlaceOfChannel(raw, v, 10000).nearest(); };
    std::vector<std::pair<int, int>> ends{{192, 256}, {2, 63}, {300, 701}, {512, 1023}, {64, 65}, {64, 64}, {65, 65}};
    for (int lo = 64; lo < 1024; lo += 64) ends.emplace_back(lo, std::min(lo + 64, 1023));
    int differ = 0;
    for (const auto& [lo, hi] : ends) {
        marker.CornerX[1] = static_cast<float>(edge(lo));
        marker.CornerX[2] = static_cast<float>(edge(hi));
        if (marker.CornerX[1] != edge(lo) || marker.CornerX[2] != edge(hi)) continue;  // no float holds the place
        HistogramCheckPopulation(slot, DefinitionRecheck::None);
        const FileRecord& f = g.FileTable[1];
        int inside = 0, raws = 0;
        for (int32_t e = 1; e <= f.EventCount; ++e) inside += f.Membership(e, slot) == 1;
        for (const uint32_t v : raw.channels) raws += test::AtOrAbove(raw, v, lo) && test::AtOrAbove(raw, hi, v);
        if (inside != raws && ++differ <= 5)
            ADD_FAILURE() << "marker at the places of channels " << lo << " and " << hi << ": " << inside
                          << " inside, " << raws << " by the raw channels";
    }
    EXPECT_EQ(differ, 0) << "markers at channel places that differ from the raw channels";
    marker = PopulationRecord{};
}

// Every integer log parameter of the real files, in a histogram of 1024
// bins with smoothing 0: the copied counts are the counts of the raw
// channels bin for bin (no comb of empty bins beside doubled ones), and
// stay so when the file is saved with Save FCS and opened again; markers
// at channel places count the channels between them, both ends included.
TEST_F(RealFileHistogram, CopiedCountsOfIntegerLogChannelsAreTheRawChannelCounts) {
    constexpr int bins = 1024;
    int parameters = 0;
    for (const test::RawLogFile& raws : test::RawLogFilesIn(QV_TESTDATA_DIR)) {
        const std::string& path = raws.path;
        FileRecord read = ReadFcsFile(path);
        if (!read.Loaded) continue;  // a storage the program refuses (24-bit integers)
        ASSERT_EQ(read.EventCount, static_cast<int32_t>(raws.parameters.front().channels.size())) << path;
        const std::string saved = FcsFileBytes(read, "FCS3.0");
        for (const bool again : {false, true}) {
            g.FileTable[1] = again ? ReadFcsData(saved, path + " saved") : read;
            ASSERT_TRUE(g.FileTable[1].Loaded) << g.FileTable[1].RefusalReason;
            ApplyCompensation(g.FileTable[1]);
            for (const RawLogParameter& raw : raws.parameters) {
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
