// Speed of opening large data files: an FCS file as "Open FCS..." does (a
// million events of twelve 32-bit float parameters, read, then compensated
// with a 12 x 12 matrix of 20 non-zero shares), and a text table of a
// million events of ten parameters as "Open TXT file..." does, the
// clipboard copy of the table included (goal: under a second). Beside the
// FCS read stands what the disk alone allows: eight threads reading the same
// DATA bytes into fresh memory, and also copying them into a second fresh
// buffer as the reader keeps a pristine and a working matrix (goal: the read
// within one and a half times the two buffers).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Compensation.h"
#include "core/FcsDataDecode.h"
#include "core/FcsReader.h"
#include "core/FileKey.h"
#include "core/LargeBlockAllocator.h"
#include "core/SharedState.h"
#include "core/TxtReader.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

constexpr int32_t kEvents = 1000000;
constexpr int kParameters = 12;

// $COMP of 12 x 12 with 20 non-zero shares off the diagonal.
std::string compText() {
    std::string text = std::to_string(kParameters);
    int placed = 0, offDiagonal = 0;
    for (int i = 1; i <= kParameters; ++i) {
        for (int j = 1; j <= kParameters; ++j) {
            const bool share = i != j && offDiagonal++ % 6 == 0 && placed < 20;
            if (share) ++placed;
            text += share ? ",-" + std::to_string(1 + (i + j) % 9) : ",0";
        }
    }
    return text;
}

// Four bytes of a big-endian DATA segment ($BYTEORD 4,3,2,1).
void putBigEndian(std::string& data, size_t at, uint32_t bits) {
    data[at] = static_cast<char>(bits >> 24);
    data[at + 1] = static_cast<char>(bits >> 16);
    data[at + 2] = static_cast<char>(bits >> 8);
    data[at + 3] = static_cast<char>(bits);
}

class BigFile {
public:
    BigFile() {
        test::FcsTestFile f;
        for (int p = 1; p <= kParameters; ++p) f.param("P" + std::to_string(p), "262144");
        f.Comp = compText();
        f.RawEvents = kEvents;
        f.RawData.resize(static_cast<size_t>(kEvents) * kParameters * 4);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> value(-100.0f, 262144.0f);
        for (size_t k = 0; k < f.RawData.size(); k += 4) putBigEndian(f.RawData, k, std::bit_cast<uint32_t>(value(rng)));
        test::WriteFcsTestFile(folder.file("big.fcs"), f);
    }
    std::string path() const { return folder.file("big.fcs"); }

private:
    test::TempFolder folder;
};

const BigFile& bigFile() {
    static const BigFile file;
    return file;
}

// Where the file's DATA begins. The record read to learn it is gone before
// the timing starts: a record held meanwhile would keep the blocks each
// iteration frees for the next, and the reference would then write memory
// already in place instead of fresh memory as the reader does.
size_t dataStartOf(const std::string& path) {
    const FileRecord probe = ReadFcsFile(path);
    return static_cast<size_t>(probe.DataStart);
}

void BM_ReadFcsFile(benchmark::State& state) {
    resetSharedState();
    const std::string path = bigFile().path();
    for (auto _ : state) {
        FileRecord r = ReadFcsFile(path);
        if (!r.Loaded || r.EventCount != kEvents) state.SkipWithError(("not loaded: " + r.RefusalReason).c_str());
        benchmark::DoNotOptimize(r.WorkingData.raw().data());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
// Real time: the read runs on several threads.
BENCHMARK(BM_ReadFcsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The DATA decode alone, into a fresh event matrix: the part of the read
// the reference below measures the disk's side of (the rest is the record
// made from the matrix).
void BM_DecodeFcsData(benchmark::State& state) {
    resetSharedState();
    const std::string path = bigFile().path();
    FcsDataLayout layout;
    layout.Coding = FcsCoding::Float32;
    layout.LittleEndian = false;
    layout.Begin = dataStartOf(path);
    layout.Masks.assign(kParameters, 0xFFFFFFFFu);
    layout.LogChannelsPerDecade.assign(kParameters, 0);
    for (auto _ : state) {
        FileSource source;
        std::string reason;
        if (!source.open(path, reason)) state.SkipWithError(reason.c_str());
        EventMatrix<float> data;
        data.resizeForOverwrite(kEvents, kParameters);
        if (!DecodeFcsData(source, layout, data)) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(data.raw().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kEvents) * kParameters * 4);
}
BENCHMARK(BM_DecodeFcsData)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference for BM_ReadFcsFile and BM_DecodeFcsData: the file's DATA bytes read by eight
// threads, each its own eighth with pread, into memory allocated afresh
// each time as the reader allocates its event matrix (the same allocator,
// so both pay the same first touch of new pages). Arg: the buffers, 1 (the
// decode's reference) or 2, each thread also copying its eighth into a
// second fresh buffer (the read's, which fills a working copy too).
void BM_PreadDataEightThreads(benchmark::State& state) {
    resetSharedState();
    const std::string path = bigFile().path();
    const size_t begin = dataStartOf(path);
    const size_t bytes = static_cast<size_t>(kEvents) * kParameters * 4;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) state.SkipWithError("the file could not be opened");
    constexpr size_t threads = 8;
    const bool second = state.range(0) == 2;
    for (auto _ : state) {
        std::vector<char, LargeBlockAllocator<char>> data, copy;
        data.resize(bytes);  // left unset: the reads write every byte
        if (second) copy.resize(bytes);
        std::vector<std::thread> readers;
        std::vector<char> failed(threads, 0);
        for (size_t t = 0; t < threads; ++t) {
            readers.emplace_back([&, t] {
                const size_t from = bytes / threads * t;
                const size_t end = t + 1 == threads ? bytes : bytes / threads * (t + 1);
                for (size_t at = from; at < end;) {
                    const ssize_t n = ::pread(fd, data.data() + at, end - at, static_cast<off_t>(begin + at));
                    if (n <= 0) { failed[t] = 1; return; }
                    at += static_cast<size_t>(n);
                }
                if (second) std::memcpy(copy.data() + from, data.data() + from, end - from);
            });
        }
        for (std::thread& reader : readers) reader.join();
        if (std::find(failed.begin(), failed.end(), 1) != failed.end()) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(copy.data());
    }
    if (fd >= 0) ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PreadDataEightThreads)->Arg(1)->Arg(2)->ArgName("buffers")->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole opening: read, then compensation of the working data.
void BM_ReadFcsFileAndCompensate(benchmark::State& state) {
    resetSharedState();
    const std::string path = bigFile().path();
    for (auto _ : state) {
        FileRecord r = ReadFcsFile(path);
        if (!r.Loaded || !r.CompensationOn) state.SkipWithError(("not loaded: " + r.RefusalReason).c_str());
        ApplyCompensation(r);
        benchmark::DoNotOptimize(r.WorkingData.raw().data());
        int shares = 0;
        for (int i = 1; i <= kParameters; ++i)
            for (int j = 1; j <= kParameters; ++j) shares += r.CompensationMatrix(i, j) != 0.0f;
        state.counters["shares"] = shares;
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReadFcsFileAndCompensate)->Unit(benchmark::kMillisecond)->UseRealTime();

// A million events of eight log parameters stored as channels: 32-bit
// integers (each value made linear by a power, no table) or floats whose
// $PnE says log, with $PnR 1024 (340 channels per decade), the
// instrument-style file the log reading is timed on.
class LogChannelFile {
public:
    explicit LogChannelFile(bool floats) {
        test::FcsTestFile f;
        f.DataType = floats ? "F" : "I";
        f.Bits = 32;
        for (int p = 1; p <= kLogParameters; ++p) f.param("FL" + std::to_string(p) + " Log", "1024", "4,1");
        f.RawEvents = kEvents;
        f.RawData.resize(static_cast<size_t>(kEvents) * kLogParameters * 4);
        std::mt19937 rng(11);
        std::uniform_int_distribution<uint32_t> channel(0, 1023);
        for (size_t k = 0; k < f.RawData.size(); k += 4) {
            const uint32_t v = channel(rng);
            putBigEndian(f.RawData, k, floats ? std::bit_cast<uint32_t>(static_cast<float>(v)) : v);
        }
        test::WriteFcsTestFile(folder.file("log.fcs"), f);
    }
    std::string path() const { return folder.file("log.fcs"); }
    static constexpr int kLogParameters = 8;

private:
    test::TempFolder folder;
};

// Arg 0: 32-bit integers; 1: floats.
void BM_ReadFcsFileLogChannels(benchmark::State& state) {
    resetSharedState();
    static const LogChannelFile integers(false), floats(true);
    const std::string path = (state.range(0) == 0 ? integers : floats).path();
    for (auto _ : state) {
        FileRecord r = ReadFcsFile(path);
        if (!r.Loaded || r.EventCount != kEvents) state.SkipWithError(("not loaded: " + r.RefusalReason).c_str());
        benchmark::DoNotOptimize(r.WorkingData.raw().data());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReadFcsFileLogChannels)->Arg(0)->Arg(1)->ArgName("floats")->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int32_t kTableEvents = 1000000;
constexpr int kTableParameters = 10;

// A table as instruments' export tools write it: a name column, values of
// up to seven digits with a few decimals, CR LF line ends.
class BigTable {
public:
    BigTable() {
        std::string text = "Name";
        for (int p = 1; p <= kTableParameters; ++p) text += "\tFL" + std::to_string(p);
        text += "\r\n";
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> hundredths(-5000, 26214400);
        for (int32_t e = 1; e <= kTableEvents; ++e) {
            text += "e" + std::to_string(e);
            for (int p = 1; p <= kTableParameters; ++p) {
                const int v = hundredths(rng);
                const int whole = v / 100, rest = std::abs(v % 100);
                text += '\t';
                if (v < 0 && whole == 0) text += '-';
                text += std::to_string(whole) + '.' + (rest < 10 ? "0" : "") + std::to_string(rest);
            }
            text += "\r\n";
        }
        test::WriteBytes(folder.file("big.txt"), text);
        bytes = text.size();
    }
    std::string path() const { return folder.file("big.txt"); }
    size_t bytes = 0;

private:
    test::TempFolder folder;
};

const BigTable& bigTable() {
    static const BigTable table;
    return table;
}

void BM_ReadTxtFile(benchmark::State& state) {
    resetSharedState();
    const BigTable& table = bigTable();
    for (auto _ : state) {
        TxtReadResult result = ReadTxtFile(table.path());
        if (!result.Record.Loaded || result.Record.EventCount != kTableEvents)
            state.SkipWithError(("not loaded: " + result.Record.RefusalReason).c_str());
        benchmark::DoNotOptimize(result.ClipboardText.data());
        benchmark::DoNotOptimize(result.Record.WorkingData.raw().data());
    }
    state.SetItemsProcessed(state.iterations() * kTableEvents);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(table.bytes));
}
BENCHMARK(BM_ReadTxtFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
