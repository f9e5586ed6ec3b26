#include "core/Compensation.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/FiniteFloat.h"
#include "core/ParallelChunks.h"

namespace qv {

namespace {

struct Share {
    int32_t from;  // i: the parameter whose pristine value is taken
    int32_t to;    // j: the parameter it is subtracted from
    double coefficient;
};

// Events are processed in blocks so that the columns a block touches stay
// in cache while every share is subtracted from them.
constexpr int32_t kBlockEvents = 4096;
// Fewer events than this a core are not worth a thread.
constexpr size_t kChunkEvents = 65536;

std::atomic<uint64_t> passes{0};

}  // namespace

uint64_t CompensationPassCount() { return passes.load(std::memory_order_relaxed); }

void ApplyCompensation(FileRecord& record) {
    const EventMatrix<float>& pristine = record.PristineData;
    EventMatrix<float>& working = record.WorkingData;
    if (pristine.empty()) return;
    passes.fetch_add(1, std::memory_order_relaxed);
    if (working.maxEvent() != pristine.maxEvent() || working.maxColumn() != pristine.maxColumn() ||
        working.empty())
        working.resize(pristine.maxEvent(), pristine.maxColumn());

    const int32_t parameters = std::min(record.ParameterCount, pristine.maxColumn());
    const int32_t events = std::min(record.EventCount, pristine.maxEvent());
    if (parameters < 1 || events < 1) return;

    // A zero share subtracts nothing, so only the others are applied; they
    // are listed with i outermost, which keeps the order of subtraction
    // for every working value.
    std::vector<Share> shares;
    if (record.CompensationOn) {
        const EventMatrix<float>& matrix = record.CompensationMatrix;
        const int32_t top = std::min({parameters, matrix.empty() ? 0 : matrix.maxEvent(), matrix.maxColumn()});
        for (int32_t i = 1; i <= top; ++i)
            for (int32_t j = 1; j <= top; ++j)
                if (matrix(i, j) != 0.0f) shares.push_back({i, j, static_cast<double>(matrix(i, j))});
    }

    // A column a share is subtracted from no longer holds the channels it
    // was read as; every other column is the pristine one again.
    for (int32_t p = 1; p <= parameters && static_cast<size_t>(p) < record.Parameters.size(); ++p)
        record.Parameters[static_cast<size_t>(p)].WorkingHoldsChannels =
            std::none_of(shares.begin(), shares.end(), [p](const Share& s) { return s.to == p; });

    // Each block of events is copied and compensated while it is in cache,
    // so the working matrix is written in one pass; events are independent,
    // so blocks run on several cores with the same result.
    const auto count = static_cast<size_t>(events);
    ForEachChunk(count, ChunkCount(count, kChunkEvents), [&](size_t, size_t first, size_t last) {
        for (auto begin = static_cast<int32_t>(first) + 1; begin <= static_cast<int32_t>(last); begin += kBlockEvents) {
            const int32_t end = std::min(static_cast<int32_t>(last), begin + kBlockEvents - 1);
            const auto n = static_cast<size_t>(end - begin + 1);
            for (int32_t p = 1; p <= parameters; ++p)
                std::memcpy(working.column(p) + begin, pristine.column(p) + begin, sizeof(float) * n);
            for (const Share& s : shares) {
                const float* src = pristine.column(s.from);
                float* dst = working.column(s.to);
                const double c = s.coefficient;
                for (int32_t e = begin; e <= end; ++e)
                    dst[e] = FiniteFloat(static_cast<double>(dst[e]) - c * static_cast<double>(src[e]));
            }
        }
    });
}

}  // namespace qv
