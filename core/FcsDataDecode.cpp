#include "core/FcsDataDecode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/FileKey.h"
#include "core/FiniteFloat.h"
#include "core/LogChannelValue.h"
#include "core/ParallelChunks.h"
#include "core/VectorState.h"

namespace qv {

namespace {

size_t valueBytes(FcsCoding coding) { return coding == FcsCoding::UInt16 ? 2 : 4; }

inline uint32_t load32(const unsigned char* b, bool little) {
    return little ? (uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24)
                  : (uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24);
}

// One column at a time: its values are read across the block, which stays
// in the core's cache, and written one after another, so each column's
// stores run in order and the loop keeps no column pointer per value.
template <class Decode>
void decodeEvents(const unsigned char* src, int32_t first, int32_t last, const std::vector<float*>& columns,
                  size_t width, Decode decode) {
    const size_t params = columns.size();
    const size_t eventBytes = width * params;
    const size_t n = static_cast<size_t>(last - first) + 1;
    for (size_t p = 0; p < params; ++p) {
        float* const out = columns[p] + first;
        const unsigned char* in = src + width * p;
        for (size_t k = 0; k < n; ++k, in += eventBytes) out[k] = decode(in, p);
    }
}

// Decodes events first..last from src, which holds exactly those events.
// Integers keep only the bits of their parameter's mask (masks[p] for
// columns[p]); a float that is no number or infinite is made finite here,
// the one place a file's floats enter the data.
void decodeBlock(const unsigned char* src, int32_t first, int32_t last, const std::vector<float*>& columns,
                 const std::vector<uint32_t>& masks, FcsCoding coding, bool little) {
    const uint32_t* m = masks.data();
    switch (coding) {
    case FcsCoding::Float32:
        if (little)
            decodeEvents(src, first, last, columns, 4, [](const unsigned char* b, size_t) { return FiniteFloat(std::bit_cast<float>(load32(b, true))); });
        else
            decodeEvents(src, first, last, columns, 4, [](const unsigned char* b, size_t) { return FiniteFloat(std::bit_cast<float>(load32(b, false))); });
        break;
    case FcsCoding::UInt32:
        if (little)
            decodeEvents(src, first, last, columns, 4, [m](const unsigned char* b, size_t p) { return static_cast<float>(load32(b, true) & m[p]); });
        else
            decodeEvents(src, first, last, columns, 4, [m](const unsigned char* b, size_t p) { return static_cast<float>(load32(b, false) & m[p]); });
        break;
    case FcsCoding::UInt16:
        if (little)
            decodeEvents(src, first, last, columns, 2, [m](const unsigned char* b, size_t p) { return static_cast<float>((b[0] | b[1] << 8) & m[p]); });
        else
            decodeEvents(src, first, last, columns, 2, [m](const unsigned char* b, size_t p) { return static_cast<float>((b[0] << 8 | b[1]) & m[p]); });
        break;
    }
}

// Log data stored as channels: each value v of events first..last becomes
// the float of 10 ^ (v / c), through `table` (every 16-bit channel) when
// there is one. A channel never becomes infinite, whether stored as an
// integer or as a float, so a statistic over the column stays a number.
// False when a stored value was no whole channel (a float file's log column
// may hold fractions), so the column is not taken for channels.
bool lineariseLog(float* column, int32_t first, int32_t last, int32_t channelsPerDecade, const float* table,
                  bool integers) {
    if (table != nullptr) {
        for (int32_t e = first; e <= last; ++e) column[e] = table[static_cast<uint32_t>(column[e])];
        return true;
    }
    if (integers) {
        for (int32_t e = first; e <= last; ++e) column[e] = LogChannelValue(column[e], channelsPerDecade);
        return true;
    }
    bool whole = true;
    for (int32_t e = first; e <= last; ++e) {
        whole = whole && IsWholeChannel(column[e], channelsPerDecade);
        column[e] = LogChannelValue(column[e], channelsPerDecade);
    }
    return whole;
}

// A table pays for its 65536 powers only on a column longer than this.
constexpr int32_t TableEvents = 16384;

// The channels of every log parameter of a large 16-bit file in a table,
// one per number of channels per decade; tableOf[p] is the one of column
// p + 1 (null for linear columns and where no table pays).
struct LogTables {
    std::vector<std::vector<float>> tables;
    std::vector<const float*> tableOf;
};

LogTables logTables(const FcsDataLayout& layout, int32_t events) {
    LogTables t;
    const size_t params = layout.LogChannelsPerDecade.size();
    t.tableOf.assign(params, nullptr);
    if (layout.Coding != FcsCoding::UInt16 || events <= TableEvents) return t;
    std::vector<int32_t> channels;  // of each table
    t.tables.reserve(params);
    ClearUpperVectorHalves();  // one power per value
    for (size_t p = 0; p < params; ++p) {
        const int32_t c = layout.LogChannelsPerDecade[p];
        if (c == 0) continue;
        const auto same = std::find(channels.begin(), channels.end(), c);
        if (same != channels.end()) {
            t.tableOf[p] = t.tables[static_cast<size_t>(same - channels.begin())].data();
            continue;
        }
        std::vector<float>& table = t.tables.emplace_back(65536);
        for (size_t k = 0; k < table.size(); ++k) table[k] = LogChannelValue(static_cast<double>(k), c);
        channels.push_back(c);
        t.tableOf[p] = table.data();
    }
    return t;
}

// Runs of a megabyte or more: below that a thread costs more than it saves
// (decoding a megabyte takes about half a millisecond, starting a thread a
// few dozen microseconds), so DATA under two megabytes is decoded by the
// calling thread alone.
constexpr size_t RunBytes = size_t{1} << 20;
// A run reads its events in blocks of about 256 KiB, small enough to stay
// in the core's own cache between the read and the decode.
constexpr size_t BlockBytes = size_t{256} << 10;

}  // namespace

uint32_t FcsIntegerMask(double declaredRange, FcsCoding coding) {
    // The smallest all-ones mask that covers range - 1, within the value's
    // width. Instruments keep flags in the bits above, which are no part of
    // the value. A range below 1 says nothing about the bits and masks none.
    const uint64_t all = coding == FcsCoding::UInt16 ? 0xFFFFu : 0xFFFFFFFFu;
    const double whole = std::nearbyint(declaredRange);
    if (!(whole >= 1)) return static_cast<uint32_t>(all);
    if (whole - 1 >= static_cast<double>(all)) return static_cast<uint32_t>(all);
    const uint64_t top = static_cast<uint64_t>(whole) - 1;
    return static_cast<uint32_t>(std::min(all, std::bit_ceil(top + 1) - 1));
}

bool DecodeFcsData(ByteSource& source, const FcsDataLayout& layout, EventMatrix<float>& data, FcsDecodeSplit split,
                   EventMatrix<float>* copy, std::vector<uint8_t>* channelColumns) {
    const int32_t events = data.maxEvent();
    const int32_t P = data.maxColumn();
    // Every log column holds channels until a value that is none shows up.
    if (channelColumns) {
        channelColumns->assign(layout.LogChannelsPerDecade.size(), 0);
        for (size_t p = 0; p < layout.LogChannelsPerDecade.size(); ++p)
            (*channelColumns)[p] = layout.LogChannelsPerDecade[p] != 0 ? 1 : 0;
    }
    if (events <= 0 || P <= 0) return true;
    std::vector<float*> columns(static_cast<size_t>(P));
    for (int32_t p = 1; p <= P; ++p) columns[static_cast<size_t>(p - 1)] = data.column(p);
    const size_t eventBytes = valueBytes(layout.Coding) * static_cast<size_t>(P);
    const size_t count = static_cast<size_t>(events);
    const size_t runs = split.Runs != 0 ? std::min(split.Runs, count)
                                        : ChunkCount(count, std::max<size_t>(1, RunBytes / eventBytes));
    const size_t blockEvents = split.BlockEvents != 0 ? split.BlockEvents : std::max<size_t>(1, BlockBytes / eventBytes);
    const LogTables tables = logTables(layout, events);
    bool anyLog = false;
    for (const int32_t c : layout.LogChannelsPerDecade) anyLog = anyLog || c != 0;

    std::vector<char> failed(runs, 0);
    // Per run and column: a stored value of a log column was no whole channel.
    std::vector<uint8_t> fractional(runs * columns.size(), 0);
    const bool integers = layout.Coding != FcsCoding::Float32;
    ForEachChunk(count, runs, [&](size_t run, size_t from, size_t to) {
        if (anyLog) ClearUpperVectorHalves();  // this thread's registers: one power per value
        std::vector<unsigned char> block(std::min(blockEvents, to - from) * eventBytes);
        for (size_t k = from; k < to; k += blockEvents) {
            const size_t n = std::min(blockEvents, to - k);
            if (!source.read(layout.Begin + k * eventBytes, n * eventBytes, reinterpret_cast<char*>(block.data()))) {
                failed[run] = 1;
                return;
            }
            const auto first = static_cast<int32_t>(k + 1), last = static_cast<int32_t>(k + n);
            decodeBlock(block.data(), first, last, columns, layout.Masks, layout.Coding, layout.LittleEndian);
            for (size_t p = 0; p < columns.size(); ++p)
                if (layout.LogChannelsPerDecade[p] != 0 &&
                    !lineariseLog(columns[p], first, last, layout.LogChannelsPerDecade[p], tables.tableOf[p], integers))
                    fractional[run * columns.size() + p] = 1;
            if (copy)
                for (int32_t p = 1; p <= P; ++p)
                    std::memcpy(copy->column(p) + first, columns[static_cast<size_t>(p - 1)] + first, n * sizeof(float));
        }
    });
    if (channelColumns)
        for (size_t p = 0; p < columns.size() && p < channelColumns->size(); ++p)
            for (size_t run = 0; run < runs; ++run)
                if (fractional[run * columns.size() + p]) (*channelColumns)[p] = 0;
    return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

}  // namespace qv
