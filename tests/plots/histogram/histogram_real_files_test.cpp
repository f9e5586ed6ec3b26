// Real instrument files in a histogram: the counts "Copy histogram to
// clipboard" gives for a log parameter equal a binning worked out here
// independently, and the events exactly at a decade are counted in that
// decade's bin. Skipped when the folder of real files is not there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/SharedState.h"
#include "plots/histogram/Histogram.h"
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

class HistogramRealFilesTest : public ::testing::TestWithParam<DecadeCase> {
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

    test::StubMainServices services;
    std::unique_ptr<Histogram> window;
};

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
    int16_t channel = 0;
    for (int p = 1; p <= f.ParameterCount; ++p)
        if (f.Parameters[static_cast<size_t>(p)].Name == c.parameter) channel = static_cast<int16_t>(p);
    ASSERT_NE(channel, 0) << c.parameter;
    const ParameterInfo& param = f.Parameters[static_cast<size_t>(channel)];
    ASSERT_TRUE(param.IsLog);

    window = std::make_unique<Histogram>();
    WindowRecord& r = g.WindowRegistry[1];
    r.InUse = true;
    r.Form = window.get();
    r.Type = "Histogram";
    window->Alusta(1);
    r.FileIndex = 1;
    window->state().Channel = channel;
    window->LatauksenJalkeen();
    window->state().Smoothing = 0;     // the counts as binned
    window->state().FastDraw = false;  // every event
    window->Piirra();
    const int bins = window->state().Resolution;
    ASSERT_EQ(bins, 1024);
    window->MenuValintaReaktio(HistoMenuCopyCounts);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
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

}  // namespace
}  // namespace qv
