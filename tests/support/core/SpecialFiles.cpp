/*
 * Makes and checks the special files a save or load test meets: named pipes, sockets, device
 * nodes, symbolic links, shared and locked folders. The pipe helpers hold one end of a pipe so the
 * code under test finds the other end and a test fails rather than hangs: PipeReader holds a
 * non-blocking read end, PipeWriter a write end that a watcher thread closes after a timeout, and
 * WaitingPipeWriter a thread blocked in a write-only open that any reader releases. OpenWatch
 * reports opens through inotify, and LockedFolder locks a folder until it is destroyed.
 */
#include "tests/support/core/SpecialFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::test {

bool MakeSpecialFile(const std::string& path, SpecialFile kind) {
    switch (kind) {
    case SpecialFile::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::Device:
        // The same device as /dev/null, in the test's folder.
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    case SpecialFile::Socket: {
        sockaddr_un address{};
        // sun_path must hold the path and its terminating NUL; a longer path gives false.
        if (path.size() >= sizeof address.sun_path) return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);  // the socket file stays
        return bound;
    }
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool IsSpecialFile(const std::string& path, SpecialFile kind) {
    struct stat info {};
    // lstat looks at the path itself, so a link to a pipe does not count; a missing path gives
    // false.
    if (::lstat(path.c_str(), &info) != 0) return false;
    switch (kind) {
    case SpecialFile::Pipe: return S_ISFIFO(info.st_mode);
    case SpecialFile::Socket: return S_ISSOCK(info.st_mode);
    case SpecialFile::Device: return S_ISCHR(info.st_mode);
    }
    return false;
}

const char* SpecialFileName(SpecialFile kind) {
    switch (kind) {
    case SpecialFile::Pipe: return "Pipe";
    case SpecialFile::Socket: return "Socket";
    case SpecialFile::Device: return "Device";
    }
    return "?";
}

void MakeLink(const std::string& target, const std::string& link) {
    // An ASSERT failure returns from this helper only; the calling test continues unless it checks
    // for a fatal failure.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link << " -> " << target;
}

void MakeSharedFolder(const std::string& folder) {
    // mkdir fails when the folder already exists.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
    // Set apart from the mkdir: the umask would take the bits off.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0) << folder;
}

bool GiveToAnotherUser(const std::string& path) {
    // lchown changes a link itself, not its target; the group is given the same id.
    return ::geteuid() == 0 && ::lchown(path.c_str(), AnotherUserId, AnotherUserId) == 0;
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string LinkText(const std::string& path) {
    // readlink does not terminate the text, so its returned length is used; an error, or a path
    // that is no link, gives empty text.
    char text[4096];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// A non-blocking read open of a pipe succeeds without a writer; fd_ stays -1 when the open fails.
PipeReader::PipeReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)) {}

PipeReader::~PipeReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PipeReader::drain() {
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
}

// On Linux a read-write open of a pipe does not wait, and the descriptor also counts as a reader
// and a writer.
PipeWriter::PipeWriter(const std::string& path, int seconds) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK)) {
    if (fd_ < 0) return;
    // The thread closes the pipe after `seconds`, or earlier once the destructor sets finished_;
    // fd_ then reads -1.
    watch_ = std::thread([this, seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a notify that comes before the wait and wakeups with nothing
        // changed.
        done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; });
        // The last writer gone: a reader waiting on the pipe gets its end.
        ::close(fd_);
        fd_ = -1;
    });
}

PipeWriter::~PipeWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    if (watch_.joinable()) watch_.join();
}

WaitingPipeWriter::WaitingPipeWriter(const std::string& path) : path_(path) {
    // fd_ stays -1 while the open waits and becomes -2 when the open fails; any value but -1 wakes
    // openedByAReader.
    writer_ = std::thread([this] {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
        const std::lock_guard<std::mutex> lock(mutex_);
        fd_ = fd < 0 ? -2 : fd;
        changed_.notify_all();
    });
    // Time for the thread to be waiting in its open before the test goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool WaitingPipeWriter::openedByAReader() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits up to 100 ms; a failed open (-2) also returns true.
    return changed_.wait_for(lock, std::chrono::milliseconds(100), [this] { return fd_ != -1; });
}

WaitingPipeWriter::~WaitingPipeWriter() {
    // Our own reader lets a writer still waiting through.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    // The thread has finished, so fd_ is read without the lock.
    if (fd_ >= 0) ::close(fd_);
    if (reader >= 0) ::close(reader);
}

// IN_DONT_FOLLOW watches a link itself; the watch follows the file, not its name. watch_ stays -1
// when setup fails.
OpenWatch::OpenWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_DONT_FOLLOW);
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool OpenWatch::opened() {
    alignas(inotify_event) char buffer[4096];
    bool seen = false;
    ssize_t length = 0;
    // Without events the non-blocking read returns -1 and ends the loop. Each event is its header
    // followed by len bytes of name.
    while (fd_ >= 0 && (length = ::read(fd_, buffer, sizeof buffer)) > 0)
        for (char* p = buffer; p < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->mask & IN_OPEN) seen = true;
            p += sizeof(inotify_event) + event->len;
        }
    return seen;
}

namespace {

// Sets or clears the immutable flag of a folder; false when the file system
// or the user's rights do not allow it.
bool setImmutable(const std::string& path, bool on) {
    // O_DIRECTORY limits this to folders; the flags are read first so only the immutable bit
    // changes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

// A user without write permission meets EACCES; the superuser passes permissions, so only the
// immutable flag stops it, with EPERM.
LockedFolder::LockedFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
        if (::chmod(path.c_str(), 0500) == 0) error_ = EACCES;
        return;
    }
    immutable_ = setImmutable(path, true);
    if (immutable_) error_ = EPERM;
}

LockedFolder::~LockedFolder() {
    // Undoes whichever lock was made; when neither took hold, nothing is changed.
    if (immutable_) setImmutable(path_, false);
    else if (error_ != 0) ::chmod(path_.c_str(), 0700);
}

}  // namespace qv::test
