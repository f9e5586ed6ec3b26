// libFuzzer entry point: any bytes given to the FCS reader load or are
// refused with a reason; a loaded record keeps the shapes the rest of the
// program relies on, and compensation runs over it. The input's first bytes
// cut the DATA decode into runs and blocks (tests/fuzz/FcsFuzzInput.h), and
// the record read so must be the one-thread record, bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/Compensation.h"
#include "core/FcsReader.h"
#include "core/SharedState.h"
#include "tests/fuzz/FcsFuzzInput.h"

namespace {

bool sameBits(const qv::EventMatrix<float>& a, const qv::EventMatrix<float>& b) {
    return a.maxEvent() == b.maxEvent() && a.maxColumn() == b.maxColumn() && a.raw().size() == b.raw().size() &&
           (a.raw().empty() || std::memcmp(a.raw().data(), b.raw().data(), a.raw().size() * sizeof(float)) == 0);
}

// What the decode decides: whether the file loads (or why not), how many
// events, and every bit of the data and its working copy.
bool sameDecode(const qv::FileRecord& a, const qv::FileRecord& b) {
    return a.Loaded == b.Loaded && a.RefusalReason == b.RefusalReason && a.FileKey == b.FileKey &&
           a.EventCount == b.EventCount && a.EventsLoaded == b.EventsLoaded && sameBits(a.PristineData, b.PristineData) &&
           sameBits(a.WorkingData, b.WorkingData);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        qv::resetSharedState();
        return true;
    }();
    (void)ready;
    if (size < qv::fuzz::FcsSplitBytes) return 0;
    const qv::FcsDecodeSplit split = qv::fuzz::FcsSplitOf(data);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + qv::fuzz::FcsSplitBytes,
                                 size - qv::fuzz::FcsSplitBytes);
    qv::FileRecord r = qv::ReadFcsData(bytes, "/fuzz/input.fcs", split);
    {  // the one-thread record goes before the checks below work on this one
        const qv::FileRecord one = qv::ReadFcsData(bytes, "/fuzz/input.fcs", qv::FcsDecodeSplit{1, 0});
        if (!sameDecode(r, one)) {
            std::fprintf(stderr,
                         "The decode in %zu runs of blocks of %zu events (0: as the reader cuts it) differs from "
                         "the one-thread decode\n",
                         split.Runs, split.BlockEvents);
            std::abort();
        }
    }
    if (!r.Loaded) {
        if (r.RefusalReason.empty() || r.FileKey != 0 || r.ParameterCount != 0) std::abort();
        return 0;
    }
    const int32_t P = r.ParameterCount;
    if (P < 1 || r.FileKey == 0 || r.EventCount < 0 || r.EventCount != r.EventsLoaded) std::abort();
    if (r.Parameters.size() != static_cast<size_t>(P) + 1) std::abort();
    if (r.PristineData.maxEvent() != r.EventCount || r.PristineData.maxColumn() != P) std::abort();
    if (r.WorkingData.maxEvent() != r.EventCount || r.WorkingData.maxColumn() != P) std::abort();
    if (r.CompensationMatrix.maxEvent() != P || r.CompensationMatrix.maxColumn() != P) std::abort();
    if (r.Membership.maxEvent() != r.EventCount) std::abort();
    // Nothing may be sized beyond what the input can justify.
    if (static_cast<size_t>(r.EventCount) > size) std::abort();
    qv::ApplyCompensation(r);
    return 0;
}
