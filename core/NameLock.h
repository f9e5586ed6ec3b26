#pragma once
// A lock a running program holds on a name for as long as it runs, so that
// another running copy leaves alone what goes under that name. The lock is
// an flock(2) lock on a small file of its own beside the name (the lock
// file), which keeps its place while the guarded file is replaced by
// renames. Such a lock belongs to the open file, not to the process: a
// second open of the lock file cannot take it, also within one process,
// and the system drops it the moment its holder is killed.
#include <string>

namespace qv {

enum class NameLockResult {
    Taken,        // this lock holds it now
    HeldByOther,  // another open of the lock file (another running copy) holds it
    // Something other than a regular file has the lock file's name (a
    // link, a folder, a pipe): nobody holds it, and nobody can.
    Unusable,
    // The lock file belongs to another user: it guards that user's autosave,
    // which this user never takes.
    AnotherUsers,
    Failed,  // the lock file could not be made or opened; the system's error says why
};

class NameLock {
public:
    NameLock() = default;
    // Drops the lock as a killed holder's is dropped: the lock file stays.
    ~NameLock();
    NameLock(NameLock&& other) noexcept;
    NameLock& operator=(NameLock&& other) noexcept;
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

    // Takes the lock of the lock file `path` (bytes as the file system names
    // them), making the file when it is missing; a link of that name is
    // never followed. A lock held before is dropped first. On Failed,
    // `systemError` (when given) receives the system's error.
    NameLockResult take(const std::string& path, int* systemError = nullptr);

    // True while the lock is held and its file still has its name: a lock
    // file removed or replaced meanwhile guards the name no longer.
    bool held() const;

    // The orderly end: the lock file is removed while it is still locked,
    // then the lock is dropped.
    void release();

    const std::string& path() const { return path_; }
    // True when this lock made its lock file, which was not there before.
    bool made() const { return made_; }

private:
    void drop();

    std::string path_;
    int fd_ = -1;
    bool made_ = false;
};

}  // namespace qv
