/*
 * Builds the dot plot's export text from the working data: one X and Y line per event, skipping
 * events outside a nonzero shown population's membership column. It then writes such text through
 * the program's atomic file writer and turns a failed write into a reason string.
 */
#include "plots/dotplot/model/DotDataText.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/Numbers.h"

namespace qv {

std::string DotDataText(const FileRecord& file, int channelX, int channelY, int shownPopulation) {
    std::string text;
    if (!file.Loaded) return text;
    // Channels are 1-based and must exist both among the file's parameters and in the working
    // data's columns.
    const int params = std::min<int>(file.ParameterCount, file.WorkingData.maxColumn());
    if (channelX < 1 || channelY < 1 || channelX > params || channelY > params) return text;
    const int32_t events = std::min(file.EventCount, file.WorkingData.maxEvent());
    if (events < 1) return text;

    const float* xs = file.WorkingData.column(channelX);
    const float* ys = file.WorkingData.column(channelY);
    const bool filtered = shownPopulation != 0;
    const bool columnExists = shownPopulation > 0 && shownPopulation <= file.Membership.maxColumn();
    // A nonzero population with no membership column gives empty text rather than every event.
    if (filtered && !columnExists) return text;
    const uint8_t* member = filtered ? file.Membership.column(shownPopulation) : nullptr;
    const int32_t memberRows = filtered ? file.Membership.maxEvent() : 0;

    text.reserve(static_cast<size_t>(events) * 16);
    for (int32_t e = 1; e <= events; ++e) {
        // Events past the membership rows are skipped, e.g. 100 rows and 120 events export at most
        // events 1..100.
        if (filtered && (e > memberRows || member[e] != 1)) continue;
        text += NumberText(xs[e]);
        text += '\t';
        text += NumberText(ys[e]);
        text += '\n';
    }
    return text;
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text, std::string* reason) {
    int error = 0;
    const FileWriteResult result = WriteFileAtomically(path, text, true, &error);
    if (result == FileWriteResult::Ok) return true;
    // The reason is filled only when a pointer is given; the result alone reports the failure.
    if (reason) *reason = FileWriteReason(result, error);
    return false;
}

}  // namespace qv
