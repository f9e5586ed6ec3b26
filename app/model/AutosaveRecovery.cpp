#include "app/model/AutosaveRecovery.h"

#include "app/model/SheetLine.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace qv {

AutosaveRecovery::AutosaveRecovery(std::vector<FoundAutosave> found) : found_(std::move(found)) {
    // A mark a running copy holds a file of is a run still going on.
    std::set<std::string> running;
    for (const FoundAutosave& file : found_)
        if (file.heldByRunningCopy && !file.run.empty()) running.insert(file.run);
    // The files nobody else holds, by their mark: one mark is one ended run,
    // and a file without one is a run of its own.
    std::map<std::string, size_t> offerOfRun;
    for (size_t i = 0; i < found_.size(); ++i) {
        const FoundAutosave& file = found_[i];
        if (file.anotherUsers || file.heldByRunningCopy || running.count(file.run) > 0) continue;
        if (file.run.empty()) {
            offers_.push_back({i});
            continue;
        }
        const auto [at, fresh] = offerOfRun.emplace(file.run, offers_.size());
        if (fresh) offers_.emplace_back();
        offers_[at->second].push_back(i);
    }
    const auto newer = [this](size_t a, size_t b) { return found_[a].modified > found_[b].modified; };
    for (RecoveryOffer& files : offers_) std::stable_sort(files.begin(), files.end(), newer);
    // The newest run first; runs of one moment in the order they were found.
    std::stable_sort(offers_.begin(), offers_.end(), [&](const RecoveryOffer& a, const RecoveryOffer& b) {
        if (found_[a.front()].modified != found_[b.front()].modified) return newer(a.front(), b.front());
        return a.front() < b.front();
    });
}

std::string AutosaveRunMark(unsigned long long randomBits) {
    static const char digits[] = "0123456789abcdef";
    std::string mark(16, '0');
    for (size_t i = mark.size(); i-- > 0; randomBits >>= 4) mark[i] = digits[randomBits & 15U];
    return mark;
}

std::string AutosaveRunMarkIn(std::string_view sheetStart) {
    sheetStart = sheetStart.substr(0, AutosaveRunMarkReach);
    const std::string key = std::string(AutosaveRunKey) + ":";
    size_t start = 0;
    while (start < sheetStart.size()) {
        size_t end = sheetStart.find('\n', start);
        // A line cut off by the reach is no whole mark.
        if (end == std::string_view::npos) return {};
        std::string_view line = sheetStart.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The mark stands in the general section, before the populations.
        if (line.substr(0, 2) == "# " && line != SheetFirstLine) return {};
        if (line.substr(0, key.size()) == key) {
            const std::string_view mark = line.substr(key.size());
            const bool sound = mark.size() == 16 && std::all_of(mark.begin(), mark.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            });
            return sound ? std::string(mark) : std::string();
        }
        start = end + 1;
    }
    return {};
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
        // return under one name, as the user finds it in either place.
        if (use(other, copy) != AutosaveNameUse::Taken) return copy;
        if (firstUsable == 0) firstUsable = copy;
    }
    return firstUsable;
}

WorkspaceKeeping KeepingOfLoad(bool recovering, const std::vector<SheetFileReturn>& files,
                               const std::string& leftFolder, bool leftFolderWritable,
                               const std::vector<std::string>& autosaveFolders) {
    WorkspaceKeeping keeping;
    // A sheet the user opened stays on disk as it is; a recovered autosave
    // is written over by the run's first autosave, which holds only what
    // came back.
    keeping.keep = recovering && std::any_of(files.begin(), files.end(),
                                             [](SheetFileReturn f) { return f != SheetFileReturn::Loaded; });
    if (!keeping.keep) return keeping;
    const auto add = [&](const std::string& folder) {
        if (!folder.empty() &&
            std::find(keeping.folders.begin(), keeping.folders.end(), folder) == keeping.folders.end())
            keeping.folders.push_back(folder);
    };
    // Beside the autosave the user recovered, where it is looked for.
    if (leftFolderWritable) add(leftFolder);
    for (const std::string& folder : autosaveFolders) add(folder);
    return keeping;
}

RecoveredAutosave RecoveredAutosaveAfter(const WorkspaceKeeping& keeping, bool copyWritten) {
    // Without a copy the recovered autosave is the only one that holds the
    // workspace with its files.
    return keeping.keep && !copyWritten ? RecoveredAutosave::LetGo : RecoveredAutosave::GoesWithTheRunsAutosave;
}

std::string KeptWorkspaceName(int number) { return "recovered-" + std::to_string(number) + ".quorvane"; }

}  // namespace qv
