// The DATA decode cut into runs on several threads and into blocks within a
// run gives the record the one-thread decode gives, bit for bit, for every
// storage the reader takes, at event counts on and around every cut, and
// refuses a file whose DATA cannot be read as the one-thread decode does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FcsReader.h"
#include "core/RaceHook.h"
#include "core/SharedState.h"
#include "tests/support/core/FcsStorages.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

using test::FcsTestFile;

class FcsParallelDecode : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override {
        SetRaceHookForTests(nullptr);
        resetSharedState();
    }
};

using test::FcsStorage;
using test::FcsStorageEventBytes;
using test::FcsStorageFile;
using test::FcsStorages;
using test::RandomBytes;

// The record as far as the decode makes it, compared bit for bit.
void expectSameRecord(const FileRecord& got, const FileRecord& want) {
    ASSERT_EQ(got.Loaded, want.Loaded) << got.RefusalReason;
    EXPECT_EQ(got.RefusalReason, want.RefusalReason);
    EXPECT_EQ(got.EventCount, want.EventCount);
    ASSERT_EQ(got.PristineData.maxEvent(), want.PristineData.maxEvent());
    ASSERT_EQ(got.PristineData.maxColumn(), want.PristineData.maxColumn());
    ASSERT_EQ(got.PristineData.raw().size(), want.PristineData.raw().size());
    ASSERT_EQ(got.WorkingData.raw().size(), want.WorkingData.raw().size());
    const size_t bytes = sizeof(float) * want.PristineData.raw().size();
    if (bytes == 0) return;
    EXPECT_EQ(std::memcmp(got.PristineData.raw().data(), want.PristineData.raw().data(), bytes), 0);
    EXPECT_EQ(std::memcmp(got.WorkingData.raw().data(), want.WorkingData.raw().data(), bytes), 0);
    // The working copy is written beside the data as it is decoded: every
    // element, index 0 included, equals the data it copies.
    EXPECT_EQ(std::memcmp(got.WorkingData.raw().data(), got.PristineData.raw().data(), bytes), 0);
}

// Runs and blocks small enough that a file of a few dozen events is cut
// everywhere: runs of one event and of many, blocks of one event, blocks
// that do not divide a run, a run per core, and the reader's own choice of runs.
const FcsDecodeSplit splits[] = {{2, 1}, {3, 2}, {5, 3}, {8, 1}, {8, 0}, {0, 4}};

TEST_F(FcsParallelDecode, EveryCutGivesTheOneThreadRecordBitForBit) {
    constexpr size_t mostEvents = 20;
    for (const FcsStorage& s : FcsStorages()) {
        SCOPED_TRACE(s.what);
        const std::string data = RandomBytes(mostEvents * FcsStorageEventBytes(s), 49);
        for (size_t events = 0; events <= mostEvents; ++events) {
            SCOPED_TRACE("events " + std::to_string(events));
            const std::string bytes = test::FcsTestBytes(FcsStorageFile(s, events, data));
            const FileRecord one = ReadFcsData(bytes, "/data/a.fcs", FcsDecodeSplit{1, 0});
            ASSERT_TRUE(one.Loaded) << one.RefusalReason;
            ASSERT_EQ(one.EventCount, static_cast<int32_t>(events));
            for (const FcsDecodeSplit& split : splits) {
                SCOPED_TRACE("runs " + std::to_string(split.Runs) + ", blocks of " + std::to_string(split.BlockEvents));
                expectSameRecord(ReadFcsData(bytes, "/data/a.fcs", split), one);
            }
        }
    }
}

// Files large enough for the reader to cut them itself (and for 16-bit log
// channels to go through a table), from memory and from disk.
TEST_F(FcsParallelDecode, ALargeFileReadOnSeveralThreadsIsTheOneThreadRecord) {
    test::TempFolder dir;
    for (const FcsStorage& s : FcsStorages()) {
        SCOPED_TRACE(s.what);
        // Three megabytes of DATA and an event more: three runs, the last
        // longer by one.
        const size_t events = (size_t{3} << 20) / FcsStorageEventBytes(s) + 1;
        const std::string data = RandomBytes(events * FcsStorageEventBytes(s), 7);
        const std::string bytes = test::FcsTestBytes(FcsStorageFile(s, events, data));
        const FileRecord one = ReadFcsData(bytes, "/data/a.fcs", FcsDecodeSplit{1, 0});
        ASSERT_TRUE(one.Loaded) << one.RefusalReason;
        ASSERT_EQ(one.EventCount, static_cast<int32_t>(events));
        expectSameRecord(ReadFcsData(bytes, "/data/a.fcs"), one);
        test::WriteBytes(dir.file("a.fcs"), bytes);
        expectSameRecord(ReadFcsFile(dir.file("a.fcs")), one);
        expectSameRecord(ReadFcsFile(dir.file("a.fcs"), FcsDecodeSplit{7, 1000}), one);
    }
}

// Instruments' own files (their values are checked against independent
// figures where they are read whole) read the same cut into many runs.
TEST_F(FcsParallelDecode, RealFilesCutIntoRunsReadAsOnOneThread) {
    if (!std::filesystem::is_directory(QV_TESTDATA_DIR))
        GTEST_SKIP() << "the folder of real instrument files " << QV_TESTDATA_DIR << " is not there";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR)) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".fcs") && !path.ends_with(".lmd")) continue;
        SCOPED_TRACE(path);
        ++files;
        const FileRecord one = ReadFcsFile(path, FcsDecodeSplit{1, 0});
        for (const FcsDecodeSplit& split : {FcsDecodeSplit{8, 1}, FcsDecodeSplit{7, 100}, FcsDecodeSplit{3, 0}})
            expectSameRecord(ReadFcsFile(path, split), one);
    }
    EXPECT_GT(files, 0);
}

// DATA cut short loads its whole events only, however the decode is cut.
TEST_F(FcsParallelDecode, AShortDataSegmentLoadsItsWholeEventsOnEveryCut) {
    constexpr size_t events = 20;
    for (const FcsStorage& s : FcsStorages()) {
        SCOPED_TRACE(s.what);
        const size_t eventBytes = FcsStorageEventBytes(s);
        const std::string data = RandomBytes(events * eventBytes, 3);
        for (const size_t dropped : {size_t{1}, eventBytes - 1, eventBytes, eventBytes + 1, 7 * eventBytes + 2}) {
            SCOPED_TRACE("bytes dropped " + std::to_string(dropped));
            FcsTestFile f = FcsStorageFile(s, events, data);
            f.DataBytesDropped = dropped;
            const std::string bytes = test::FcsTestBytes(f);
            const FileRecord one = ReadFcsData(bytes, "/data/a.fcs", FcsDecodeSplit{1, 0});
            ASSERT_TRUE(one.Loaded) << one.RefusalReason;
            EXPECT_EQ(one.EventCount, static_cast<int32_t>((events * eventBytes - dropped) / eventBytes));
            for (const FcsDecodeSplit& split : splits) {
                SCOPED_TRACE("runs " + std::to_string(split.Runs) + ", blocks of " + std::to_string(split.BlockEvents));
                expectSameRecord(ReadFcsData(bytes, "/data/a.fcs", split), one);
            }
        }
    }
}

// A file cut short after its size and keywords were taken fails its DATA
// read: refused with the reason the one-thread read gave, on every cut,
// holding no data. The file is longer than the bytes its key takes, so a
// cut late in DATA fails the last run's read alone.
TEST_F(FcsParallelDecode, AFileCutWhileItsDataIsReadIsRefused) {
    test::TempFolder dir;
    const FcsStorage& s = FcsStorages()[0];
    const size_t events = 8000;
    const std::string data = RandomBytes(events * FcsStorageEventBytes(s), 11);
    const std::string bytes = test::FcsTestBytes(FcsStorageFile(s, events, data));
    const std::string path = dir.file("cut.fcs");
    struct Cut {
        const char* what;
        size_t keep;  // bytes of DATA left
    };
    const Cut cuts[] = {{"no DATA left", 0},
                        {"half an event left", FcsStorageEventBytes(s) / 2},
                        {"nine tenths left", events * FcsStorageEventBytes(s) / 10 * 9},
                        {"all but the last byte", events * FcsStorageEventBytes(s) - 1}};
    const FcsDecodeSplit cutSplits[] = {{1, 0}, {1, 3}, {4, 1}, {8, 2}, {0, 0}};
    for (const Cut& cut : cuts) {
        for (const FcsDecodeSplit& split : cutSplits) {
            SCOPED_TRACE(std::string(cut.what) + ", runs " + std::to_string(split.Runs) + ", blocks of " +
                         std::to_string(split.BlockEvents));
            test::WriteBytes(path, bytes);
            const size_t dataStart = static_cast<size_t>(ReadFcsFile(path).DataStart);
            SetRaceHookForTests([&](RaceMoment moment, const std::string& at) {
                if (moment == RaceMoment::BeforeDataRead && at == path) {
                    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(dataStart + cut.keep)), 0);
                }
            });
            const FileRecord r = ReadFcsFile(path, split);
            SetRaceHookForTests(nullptr);
            EXPECT_FALSE(r.Loaded);
            EXPECT_EQ(r.RefusalReason, "the file could not be read");
            EXPECT_EQ(r.FileKey, 0);
            EXPECT_EQ(r.EventCount, 0);
            EXPECT_TRUE(r.PristineData.empty());
            EXPECT_TRUE(r.WorkingData.empty());
        }
    }
}

}  // namespace
}  // namespace qv
