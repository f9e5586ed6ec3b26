#include "app/AutosaveFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "app/model/FileSystemText.h"
#include "app/model/ProgramFolder.h"
#include "core/AtomicFile.h"
#include "core/RegularFile.h"

namespace qv {

namespace {

QString pathText(const std::string& path) { return shownFileSystemText(path); }

// One place the autosave was tried, and what came of it.
struct AutosaveAttempt {
    QString target;
    FileWriteResult result = FileWriteResult::Ok;
    int error = 0;
    QString reason() const { return QString::fromLocal8Bit(FileWriteReason(result, error).c_str()); }
};

// The message of an autosave that no place took: every folder tried, each
// with its reason.
QString autosaveFailureText(const std::vector<AutosaveAttempt>& tried, bool off) {
    QString text = off ? QStringLiteral("Autosave is off: the autosave file could not be written in the folder:")
                       : QStringLiteral("The autosave file could not be written in the folder:");
    for (size_t i = 0; i < tried.size(); ++i) {
        if (i > 0) text += QStringLiteral("\nnor in the folder:");
        text += QStringLiteral("\n") + QFileInfo(tried[i].target).absolutePath() + QStringLiteral("\n") +
                tried[i].reason();
    }
    if (!off) text += QStringLiteral("\nIt is written again after your next action.");
    return text;
}

// True when the autosave `path` (the entry, or the file a link of it leads
// to) or its lock file belongs to another user: in a folder two users may
// write, that user's, never offered, written over, claimed or removed.
bool anotherUsersAutosave(const std::string& path) {
    const uid_t user = ::geteuid();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && info.st_uid != user) return true;
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && info.st_uid != user) return true;
    return ::lstat(autosaveLockPath(path).c_str(), &info) == 0 && info.st_uid != user;
}

bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Removes `path` while it still holds the file `identity` names (itself,
// or a link to it): another copy's file put in its place stays.
void removeIfStillHolds(const std::string& path, const FileIdentity& identity) {
    if (identity.Exists) RemoveIfNamesFile(path, identity.Device, identity.Inode, Links::Follow);
}

// The run mark the autosave `path` carries; empty for none. Read through
// a link of the user's as its load would be; never from anything but a
// plain file.
std::string runMarkOf(const std::string& path) {
    const RegularFile file(path);
    if (!file.isOpen()) return {};
    std::string start(AutosaveRunMarkReach, '\0');
    const long long read = ReadFromFile(file.fd(), start.data(), start.size());
    if (read <= 0) return {};
    start.resize(static_cast<size_t>(read));
    return AutosaveRunMarkIn(start);
}

}  // namespace

AutosaveFiles::AutosaveFiles() : runMark_(AutosaveRunMark(QRandomGenerator::system()->generate64())) {}

QString AutosaveFiles::target() const { return lastAutosave_.isEmpty() ? autosaveFilePath() : lastAutosave_; }

bool AutosaveFiles::holdName(const std::string& path) {
    if (const auto held = heldNames_.find(path); held != heldNames_.end()) {
        if (held->second.held()) return true;
        heldNames_.erase(held);
    }
    const std::string lockPath = autosaveLockPath(path);
    NameLock lock;
    switch (lock.take(lockPath)) {
    case NameLockResult::Taken:
        heldNames_.emplace(path, std::move(lock));
        return true;
    case NameLockResult::HeldByOther:
    case NameLockResult::AnotherUsers:
        return false;
    case NameLockResult::Unusable:
        return true;
    case NameLockResult::Failed:
        break;
    }
    // A lock file that is there but cannot be opened may be another user's
    // running copy's; where none can be made at all, nobody holds the name.
    return !entryExists(lockPath) && errno == ENOENT;
}

bool AutosaveFiles::holdsOwnAutosave(const std::string& path) const {
    const auto own = ownAutosaves_.find(path);
    return own != ownAutosaves_.end() && SameFile(IdentifyFile(path), own->second.identity);
}

void AutosaveFiles::claim(const std::string& path, const FileIdentity& identity, bool refused) {
    if (!identity.Exists || anotherUsersAutosave(path) || !holdName(path)) return;
    // A file put under the name since it was looked at is not the one the
    // user was asked about, nor this run's.
    if (SameFile(IdentifyFile(path), identity)) ownAutosaves_[path] = OwnAutosave{identity, refused};
}

void AutosaveFiles::letGoOfName(const std::string& path) {
    const auto held = heldNames_.find(path);
    if (held == heldNames_.end()) return;
    // A lock file this run made goes again, so a name is left as it was found.
    if (held->second.made() || !entryExists(path)) held->second.release();
    heldNames_.erase(held);
}

void AutosaveFiles::findLeft() {
    std::vector<FoundAutosave> found;
    left_.clear();
    for (const AutosaveFile& file : autosaveFilesFound()) {
        const std::optional<std::string> bytes = FileSystemPathOf(file.path);
        if (!bytes) continue;
        FoundAutosave fact{file.place, file.copy, file.modified};
        // Another user's is not even locked: that user's start would find it held.
        if (anotherUsersAutosave(*bytes)) {
            fact.anotherUsers = true;
        } else if (!holdName(*bytes)) {
            fact.heldByRunningCopy = true;
        } else if (!QFileInfo(file.path).isFile()) {
            // Its run ended in order between the look and the lock, taking
            // the file with it.
            letGoOfName(*bytes);
            continue;
        }
        // Which run wrote it, a running copy's too: that run's other files
        // are its as well.
        if (!fact.anotherUsers) fact.run = runMarkOf(*bytes);
        found.push_back(fact);
        left_.emplace_back(*bytes, IdentifyFile(*bytes));
    }
    recovery_ = AutosaveRecovery(std::move(found));
    letGoOfUnoffered();
}

std::optional<QString> AutosaveFiles::nextOffer() const {
    const RecoveryOffer* offer = recovery_.nextOffer();
    if (!offer) return std::nullopt;
    return pathText(left_[offer->front()].first);
}

std::optional<QString> AutosaveFiles::answerOffer(bool yes) {
    const RecoveryOffer* asked = recovery_.nextOffer();
    if (!asked) return std::nullopt;
    const RecoveryOffer offer = *asked;
    recovery_.answer(yes);
    // Recovered or not, the files of the ended run are this run's to write
    // over and, at an orderly exit, to remove; an older one beside the
    // recovered one goes with this run's first autosave.
    for (const size_t file : offer) claim(left_[file].first, left_[file].second, recovery_.refused(file));
    runCopy_ = recovery_.runCopy();
    letGoOfUnoffered();
    const std::string& loaded = left_[offer.front()].first;
    if (!yes || !holdsOwnAutosave(loaded)) return std::nullopt;
    return pathText(loaded);
}

void AutosaveFiles::letGoOfUnoffered() {
    if (recovery_.nextOffer()) return;
    for (size_t file = 0; file < left_.size(); ++file) {
        const FoundAutosave& fact = recovery_.found()[file];
        if (fact.anotherUsers || fact.heldByRunningCopy || recovery_.claimed(file)) continue;
        // Left exactly as it was found, lock file and all, for a later start.
        letGoOfName(left_[file].first);
    }
}

void AutosaveFiles::letGoOfRecovered(const QString& path) {
    const std::optional<std::string> bytes = FileSystemPathOf(path);
    if (!bytes) return;
    ownAutosaves_.erase(*bytes);
    letGoOfName(*bytes);
    // Its name is another's from now on: the run picks a name of its own.
    runCopy_ = 0;
}

void AutosaveFiles::claim(const QString& path) {
    const std::optional<std::string> bytes = FileSystemPathOf(path);
    if (bytes) claim(*bytes, IdentifyFile(*bytes), false);
}

AutosaveNameUse AutosaveFiles::nameUse(const std::string& path, bool written, bool keep, bool& lockedNow,
                                    int& error) {
    lockedNow = false;
    if (anotherUsersAutosave(path)) return AutosaveNameUse::Taken;
    const auto held = heldNames_.find(path);
    const bool heldBefore = held != heldNames_.end() && held->second.held();
    if (!heldBefore) {
        NameLock lock;
        const std::string lockPath = autosaveLockPath(path);
        int lockError = 0;
        const NameLockResult taken = lock.take(lockPath, &lockError);
        // A folder that takes no lock file takes no autosave either, and
        // says why; nobody else can hold a name there. Another user's lock
        // file is passed over.
        if (taken == NameLockResult::Failed && !entryExists(lockPath)) {
            error = lockError;
            return keep ? AutosaveNameUse::Taken : AutosaveNameUse::Free;
        }
        // A name nobody can lock could be written by every copy at once.
        if (taken != NameLockResult::Taken) return AutosaveNameUse::Taken;
        heldNames_.insert_or_assign(path, std::move(lock));
        lockedNow = true;
    }
    // A file under the name that is not this run's is the autosave of a copy
    // that ended while this one ran, or one left for a later start: this run
    // writes under another name. So does a name the writers refuse (another
    // user's link in a shared folder, also one leading nowhere yet).
    const bool exists = entryExists(path);
    bool targetExists = false;
    AutosaveNameUse use = AutosaveNameUse::Free;
    // Under the name this run writes, and has held since, no other copy
    // wrote: what is there (a link the user put in its place) is written
    // over, or through, as before.
    if (exists && !holdsOwnAutosave(path) && !(written && heldBefore))
        use = AutosaveNameUse::Taken;
    else if (CheckWriteTarget(path, targetExists) != FileWriteResult::Ok)
        use = AutosaveNameUse::Taken;
    else if (exists)
        use = AutosaveNameUse::Own;
    if (lockedNow && (use == AutosaveNameUse::Taken || !keep)) {
        letGoOfName(path);
        lockedNow = false;
    }
    return use;
}

std::string AutosaveFiles::ownAutosaveIn(const std::vector<std::string>& folders, int place, int& error) {
    error = 0;
    const std::string& folder = folders[static_cast<size_t>(place)];
    const auto pathOf = [&](int p, int copy) {
        return folders[static_cast<size_t>(p)] + autosaveFileName(copy).toStdString();
    };
    const auto written = writtenCopies_.find(folder);
    std::vector<std::string> lockedHere;
    int lockError = 0;
    const auto use = [&](int p, int copy) {
        // A place there is not holds nothing another could take.
        if (p >= static_cast<int>(folders.size()) || folders[static_cast<size_t>(p)].empty())
            return AutosaveNameUse::Free;
        // A folder found to take no lock file takes none under any name.
        if (p == place && lockError != 0) return AutosaveNameUse::Taken;
        bool lockedNow = false;
        int otherError = 0;  // the other place's folder is told of when it is written in
        const bool writtenHere = p == place && written != writtenCopies_.end() && written->second == copy;
        const AutosaveNameUse found =
            nameUse(pathOf(p, copy), writtenHere, p == place, lockedNow, p == place ? lockError : otherError);
        if (lockedNow) lockedHere.push_back(pathOf(p, copy));
        return found;
    };
    const int copy = AutosaveCopyIn(place, written == writtenCopies_.end() ? 0 : written->second, runCopy_,
                                    MaxAutosaveCopies, use);
    // Names looked at on the way are not kept.
    for (const std::string& path : lockedHere)
        if (copy == 0 || path != pathOf(place, copy)) letGoOfName(path);
    if (copy == 0) {
        error = lockError != 0 ? lockError : EBUSY;
        return {};
    }
    writtenCopies_[folder] = copy;
    return pathOf(place, copy);
}

void AutosaveFiles::removeOwn() {
    for (const auto& [path, own] : ownAutosaves_) removeIfStillHolds(path, own.identity);
    ownAutosaves_.clear();
    // The files they guarded are gone: so go their lock files.
    for (auto& [path, lock] : heldNames_) lock.release();
    heldNames_.clear();
    writtenCopies_.clear();
}

AutosaveWriting AutosaveFiles::write(const std::string& text) {
    // Next to the program first, every time, and the user's application data
    // folder only when that fails: the first place that can be written
    // holds the newest workspace, and a folder whose disk was full is used
    // again as soon as it has room. In each place this run writes under a
    // name of its own, which no other running copy writes over.
    const QStringList folders = autosaveFolders();
    std::vector<std::string> folderBytes;
    for (const QString& folder : folders) folderBytes.push_back(FileSystemPathOf(folder).value_or(std::string()));

    std::vector<AutosaveAttempt> tried;
    // The program's own folder, when it cannot be written, was passed over
    // for the application data folder; a failure names it too, with its reason.
    if (const std::optional<UnwritableFolder> skipped = unwritableExecutableFolder()) {
        tried.push_back(AutosaveAttempt{skipped->folder + autosaveFileName(1),
                                        FileWriteResultOf(skipped->systemError), skipped->systemError});
    }
    for (qsizetype place = 0; place < folders.size(); ++place) {
        const QString& folder = folders[place];
        AutosaveAttempt attempt{folder + autosaveFileName(1)};
        // A folder that cannot be made is told by why it cannot, not by
        // its absence.
        std::string target;
        int error = folderBytes[static_cast<size_t>(place)].empty() ? EILSEQ : makeFolderPath(folder);
        if (error == 0) target = ownAutosaveIn(folderBytes, static_cast<int>(place), error);
        if (error != 0) {
            attempt.result = FileWriteResultOf(error);
            attempt.error = error;
        } else {
            attempt.target = pathText(target);
            attempt.result = WriteFileAtomically(target, text, true, &attempt.error);
        }
        if (attempt.result != FileWriteResult::Ok) {
            tried.push_back(attempt);
            continue;
        }
        lastAutosave_ = attempt.target;
        claim(attempt.target);
        if (runCopy_ == 0) runCopy_ = writtenCopies_[folderBytes[static_cast<size_t>(place)]];
        // The run leaves one autosave: its earlier one in the other place and
        // the workspace it recovered, which lives on in this one, go, each
        // only while it is still that file. Autosaves it refused at the
        // start wait for its orderly exit.
        for (auto own = ownAutosaves_.begin(); own != ownAutosaves_.end();) {
            if (own->first == target || own->second.refused) {
                ++own;
                continue;
            }
            removeIfStillHolds(own->first, own->second.identity);
            // One that cannot be removed (its folder no longer takes changes)
            // stays this run's, and goes with a later autosave or the exit.
            if (SameFile(IdentifyFile(own->first), own->second.identity)) {
                ++own;
                continue;
            }
            letGoOfName(own->first);
            own = ownAutosaves_.erase(own);
        }
        return AutosaveWriting{attempt.target, {}, false};
    }

    const bool allDenied = std::all_of(tried.begin(), tried.end(), [](const AutosaveAttempt& a) {
        return a.result == FileWriteResult::AccessDenied;
    });
    return AutosaveWriting{std::nullopt, autosaveFailureText(tried, allDenied), allDenied};
}

namespace {

// How writing the kept sheet under one name went.
enum class KeptWrite { Written, NameTaken, Failed };

// Writes `bytes` whole under `path`, only where nothing of that name is:
// the name is made new first, and the written file takes it only while it
// is still that empty file, so nothing is ever written over and a crash
// leaves no half-written sheet.
KeptWrite writeNew(const std::string& path, std::string_view bytes, FileWriteResult& why, int& error) {
    const int fd = CreateNewFile(path, 0666, error);
    if (fd < 0) {
        why = FileWriteResultOf(error);
        return error == EEXIST ? KeptWrite::NameTaken : KeptWrite::Failed;
    }
    const std::optional<LookedEntry> made = LookAtOpenFile(fd);
    ::close(fd);
    if (!made) {
        error = errno;
        why = FileWriteResultOf(error);
        return KeptWrite::Failed;
    }
    AtomicFileWriter writer(path);
    writer.replaceOnly(made->stamp);
    why = writer.open();
    if (why == FileWriteResult::Ok && !writer.write(bytes)) why = FileWriteResult::Failed;
    if (why == FileWriteResult::Ok) why = writer.commit();
    error = writer.systemError();
    if (why == FileWriteResult::Ok) return KeptWrite::Written;
    // The empty file goes again; another's put in its place stays.
    RemoveIfNamesFile(path, made->stamp.device, made->stamp.inode);
    return why == FileWriteResult::ChangedOnDisk ? KeptWrite::NameTaken : KeptWrite::Failed;
}

}  // namespace

KeptWorkspace KeepLeftWorkspace(const std::vector<std::string>& folders, std::string_view bytes) {
    KeptWorkspace kept;
    for (const std::string& folder : folders) {
        // The folder the run autosaves in may not be there yet.
        if (const int error = makeFolderPath(pathText(folder)); error != 0) {
            kept.tried = pathText(folder + KeptWorkspaceName(1));
            kept.reason = FileWriteReason(FileWriteResultOf(error), error);
            continue;
        }
        kept.tried = pathText(folder + KeptWorkspaceName(MaxKeptWorkspaces));
        kept.reason = "Every name of its kind there is taken";
        for (int number = 1; number <= MaxKeptWorkspaces; ++number) {
            const std::string path = folder + KeptWorkspaceName(number);
            FileWriteResult why = FileWriteResult::Ok;
            int error = 0;
            const KeptWrite written = writeNew(path, bytes, why, error);
            if (written == KeptWrite::NameTaken) continue;
            if (written == KeptWrite::Written) {
                kept.sheet = pathText(path);
                return kept;
            }
            kept.tried = pathText(path);
            kept.reason = FileWriteReason(why, error);
            break;
        }
    }
    return kept;
}

}  // namespace qv
