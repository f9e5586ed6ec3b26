#include "app/model/AutosaveRecovery.h"

#include <algorithm>
#include <map>

namespace qv {

AutosaveRecovery::AutosaveRecovery(std::vector<FoundAutosave> found) : found_(std::move(found)) {
    // The files nobody else holds, by name: one name is one ended run.
    std::map<int, RecoveryOffer> byName;
    for (size_t i = 0; i < found_.size(); ++i) {
        const FoundAutosave& file = found_[i];
        if (!file.anotherUsers && !file.heldByRunningCopy) byName[file.copy].push_back(i);
    }
    const auto newer = [this](size_t a, size_t b) { return found_[a].modified > found_[b].modified; };
    for (auto& [copy, files] : byName) {
        std::stable_sort(files.begin(), files.end(), newer);
        offers_.push_back(std::move(files));
    }
    // The newest run first; runs of one moment in the order they were found.
    std::stable_sort(offers_.begin(), offers_.end(), [&](const RecoveryOffer& a, const RecoveryOffer& b) {
        if (found_[a.front()].modified != found_[b.front()].modified) return newer(a.front(), b.front());
        return a.front() < b.front();
    });
}

const RecoveryOffer* AutosaveRecovery::nextOffer() const {
    if (yes_ || asked_ >= offers_.size()) return nullptr;
    return &offers_[asked_];
}

void AutosaveRecovery::answer(bool yes) {
    if (!nextOffer()) return;
    if (yes) yes_ = asked_;
    ++asked_;
}

std::optional<size_t> AutosaveRecovery::recovered() const {
    if (!yes_) return std::nullopt;
    return offers_[*yes_].front();
}

namespace {

bool inOffers(const std::vector<RecoveryOffer>& offers, size_t from, size_t to, size_t file) {
    for (size_t o = from; o < to && o < offers.size(); ++o)
        if (std::find(offers[o].begin(), offers[o].end(), file) != offers[o].end()) return true;
    return false;
}

}  // namespace

bool AutosaveRecovery::claimed(size_t file) const { return inOffers(offers_, 0, asked_, file); }

bool AutosaveRecovery::refused(size_t file) const {
    return claimed(file) && !(yes_ && inOffers(offers_, *yes_, *yes_ + 1, file));
}

int AutosaveRecovery::runCopy() const {
    if (yes_) return found_[offers_[*yes_].front()].copy;
    return asked_ > 0 ? found_[offers_.front().front()].copy : 0;
}

int AutosaveCopyIn(int place, int written, int runCopy, int maxCopies,
                   const std::function<AutosaveNameUse(int place, int copy)>& use) {
    const auto usable = [&](int copy) { return copy > 0 && use(place, copy) != AutosaveNameUse::Taken; };
    if (usable(written)) return written;
    if (usable(runCopy)) return runCopy;
    const int other = place == ProgramFolderPlace ? AppDataFolderPlace : ProgramFolderPlace;
    int firstUsable = 0;
    for (int copy = 1; copy <= maxCopies; ++copy) {
        if (!usable(copy)) continue;
        // The same name in the other place free too keeps a fall-back and its
        // return under one name, which a later start takes as one run.
        if (use(other, copy) != AutosaveNameUse::Taken) return copy;
        if (firstUsable == 0) firstUsable = copy;
    }
    return firstUsable;
}

}  // namespace qv
