#include "core/NameLock.h"

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

#include <cerrno>
#include <utility>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// Enough for a lock file that other holders remove and make again now and then.
constexpr int MaxAttempts = 8;

}  // namespace

NameLock::~NameLock() { drop(); }

NameLock::NameLock(NameLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), made_(std::exchange(other.made_, false)) {}

NameLock& NameLock::operator=(NameLock&& other) noexcept {
    if (this != &other) {
        drop();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        made_ = std::exchange(other.made_, false);
    }
    return *this;
}

void NameLock::drop() {
    // Only the descriptor is closed, never the lock itself undone: a copy
    // of the descriptor elsewhere (a child process) keeps holding it, as
    // the system keeps it for every open of the same file.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    made_ = false;
}

NameLockResult NameLock::take(const std::string& path, int* systemError) {
    drop();
    int ignored = 0;
    int& error = systemError ? *systemError : ignored;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        // Read access is enough to look: a lock file that another user's run
        // made in a shared folder is found to be that user's.
        int fd = OpenRegularFile(path, &error, RegularOpen::ReadNotThroughALink);
        bool made = false;
        if (fd < 0 && error == ENOENT) {
            fd = CreateNewFile(path, 0666, error);
            made = fd >= 0;
            if (fd < 0 && error == EEXIST) continue;  // made by another run meanwhile
        }
        if (fd < 0) return error == 0 || error == ELOOP ? NameLockResult::Unusable : NameLockResult::Failed;
        // Looked at through the open file, so no file put under the name
        // since the look passes for this user's; never locked even for a
        // moment, in which that user's start would find it held.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
            ::close(fd);
            return NameLockResult::AnotherUsers;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return NameLockResult::HeldByOther;
            return NameLockResult::Failed;
        }
        // A holder's orderly end removes its lock file while it holds it:
        // a lock then taken on the file no longer under the name guards
        // nothing, and the name is tried again.
        if (!NamesOpenFile(path, fd)) {
            ::close(fd);
            continue;
        }
        path_ = path;
        fd_ = fd;
        made_ = made;
        error = 0;
        return NameLockResult::Taken;
    }
    error = EAGAIN;
    return NameLockResult::Failed;
}

bool NameLock::held() const { return fd_ >= 0 && NamesOpenFile(path_, fd_); }

void NameLock::release() {
    if (fd_ >= 0) RemoveIfNamesOpenFile(path_, fd_);
    drop();
}

}  // namespace qv
