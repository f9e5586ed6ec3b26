#include "core/RegularFile.h"

#include "core/RaceHook.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void leaveNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// What came of opening the file a path descriptor holds.
enum class Opened { File, NoRegularFile, Replaced, Failed };

// Opens for `access` the very file the path descriptor `looked` holds. Its
// entry under /proc/self/fd leads to that file whatever the name now names,
// so nothing put in the name's place is opened. Where the system has no
// such entries (no /proc mounted) the name is opened again without waiting
// and only the file looked at is kept.
Opened openLookedAt(const std::string& path, int looked, int access, bool followLinks, int& fd, int& error) {
    fd = -1;
    error = 0;
    struct stat seen {};
    if (::fstat(looked, &seen) != 0) {
        error = errno;
        return Opened::Failed;
    }
    if (S_ISLNK(seen.st_mode)) {
        error = ELOOP;
        return Opened::Failed;
    }
    if (!S_ISREG(seen.st_mode)) return Opened::NoRegularFile;
    AtRaceMoment(RaceMoment::BetweenLookAndOpen, path);
    char entry[40];
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", looked);
    fd = ::open(entry, access | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
        // A pipe nobody reads, opened for writing without waiting.
        if (fd < 0 && errno == ENXIO) return Opened::NoRegularFile;
    }
    if (fd < 0) {
        error = errno;
        return Opened::Failed;
    }
    // The descriptor itself is what is read or written: checked once more.
    struct stat opened {};
    Opened result = Opened::File;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) result = Opened::NoRegularFile;
    else if (!sameFile(seen, opened)) result = Opened::Replaced;
    if (result != Opened::File) {
        ::close(fd);
        fd = -1;
        return result;
    }
    leaveNonBlocking(fd);
    return Opened::File;
}

// Enough for a name another program makes and replaces now and then.
constexpr int MaxLooks = 8;

}  // namespace

int OpenRegularFile(const std::string& path, int* systemError, RegularOpen how) {
    int ignored = 0;
    int& error = systemError ? *systemError : ignored;
    error = 0;
    const bool followLinks = how == RegularOpen::Read || how == RegularOpen::AppendOrCreate;
    const bool appending = how == RegularOpen::AppendOrCreate || how == RegularOpen::AppendOrCreateNotThroughALink;
    const int access = appending ? O_WRONLY | O_APPEND : O_RDONLY;
    for (int look = 0; look < MaxLooks; ++look) {
        // A path descriptor opens nothing: no pipe, device or socket acts
        // on it, and a link itself (not followed) is one to look at.
        const int looked = ::open(path.c_str(), O_PATH | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
        if (looked < 0) {
            error = errno;
            if (error != ENOENT || !appending) return -1;
            // A new file is made here and now, never through a link nor
            // over anything made meanwhile (that is looked at again).
            const int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                error = 0;
                return fd;
            }
            error = errno;
            if (error != EEXIST) return -1;
            continue;
        }
        int fd = -1;
        const Opened opened = openLookedAt(path, looked, access, followLinks, fd, error);
        ::close(looked);
        if (opened == Opened::Replaced) continue;
        if (opened == Opened::NoRegularFile) error = 0;
        return fd;
    }
    if (error == 0) error = EAGAIN;
    return -1;
}

namespace {

// Calls readSome(out + done, length - done, done) until `length` bytes are
// in, the file ends or a call fails, going on after interrupted calls.
template <class ReadSome>
long long readFully(char* out, size_t length, ReadSome readSome) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = readSome(out + done, length - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long long>(done);
}

}  // namespace

long long ReadFromFile(int fd, char* out, size_t length) {
    return readFully(out, length, [fd](char* to, size_t n, size_t) { return ::read(fd, to, n); });
}

long long ReadFromFileAt(int fd, size_t offset, char* out, size_t length) {
    return readFully(out, length, [fd, offset](char* to, size_t n, size_t done) {
        return ::pread(fd, to, n, static_cast<off_t>(offset + done));
    });
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

unsigned long long RegularFile::size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return static_cast<unsigned long long>(info.st_size);
}

int RegularFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace qv
