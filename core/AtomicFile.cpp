#include "core/AtomicFile.h"

#include "core/RaceHook.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {


std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}


std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file's name: hidden, marked as this program's, and of one
// length whatever the target's name, so a target whose name is as long as
// the file system allows still gets one. The target is told by a hash of
// its name, the file itself by six random letters or digits.
constexpr std::string_view TempMark = ".quorvane-write-";
constexpr std::string_view TempEnd = ".tmp";
constexpr size_t TempHashLength = 8;
constexpr size_t TempUniqueLength = 6;
// Names tried for one temporary file before the write gives up.
constexpr int TempAttempts = 100;

// Six random letters or digits: one write's temporary told from another's.
std::string uniqueLetters() {
    static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[TempUniqueLength] = {};
    size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
        else if (errno != EINTR) break;
    }
    // Without the system's random bytes the clock and a counter still make
    // a name unlikely to clash; a clash is only tried again.
    static std::atomic<unsigned> counter{0};
    const unsigned long long mix = static_cast<unsigned long long>(::getpid()) * 2654435761ull ^
                                   static_cast<unsigned long long>(::clock()) ^ (counter.fetch_add(1) * 40503ull);
    std::string unique(TempUniqueLength, 'x');
    for (size_t i = 0; i < TempUniqueLength; ++i)
        unique[i] = Letters[(random[i] ^ (mix >> (8 * i))) % Letters.size()];
    return unique;
}

std::string hashOf(std::string_view name) {
    // FNV-1a: stable between runs and machines, so a later run finds what
    // an earlier one left.
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char text[TempHashLength + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return std::string(text, TempHashLength);
}

// True when `entry` is a temporary name made from `pattern`, the name of one
// target's temporaries with X's for the letters that tell one write from
// another.
bool isTemporaryOf(std::string_view entry, const std::string& pattern) {
    if (entry.size() != pattern.size()) return false;
    const size_t unique = pattern.size() - TempEnd.size() - TempUniqueLength;
    for (size_t i = 0; i < entry.size(); ++i) {
        const bool ok = i >= unique && i < unique + TempUniqueLength
                            ? std::isalnum(static_cast<unsigned char>(entry[i])) != 0
                            : entry[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

// Removes the temporary files of `path` that a killed write left. A running
// write holds a lock on its temporary file until it has been renamed, and
// the system drops the lock of a killed one: a file we can lock is nobody's.
// Only a regular file of the user's own goes; a link, a folder or another
// user's file of such a name stays. `path` is resolved by the write rules,
// and the folder looked through is the one it names: one a link put on the
// way since then leads to is left alone.
void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string pattern = WriteTemporaryName(nameOf(path), std::string(TempUniqueLength, 'X'));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* dir = OpenFileLiesAt(folderFd, folder) ? ::fdopendir(folderFd) : nullptr;
    if (!dir) {
        ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, pattern)) continue;
        const std::string left = folder + "/" + entry->d_name;
        // A pipe or a device of that name is never opened (a pipe's waiting
        // writer would be let through), nor what a link of that name names.
        const int fd = OpenRegularFile(left, nullptr, RegularOpen::ReadNotThroughALink);
        if (fd < 0) continue;
        struct stat info {};
        // Removed only under its lock and while the name is still the file
        // locked: a write that renamed it over its target meanwhile keeps it.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveIfNamesOpenFile(left, fd);
        ::close(fd);
    }
    ::closedir(dir);
}

// Only a killed process leaves a temporary file behind (a write of this one
// removes its own on every path out), so each target's folder is looked
// through once per run, not at every autosave.
bool firstWriteOf(const std::string& path) {
    static std::mutex guard;
    static std::set<std::string> written;
    const std::lock_guard<std::mutex> lock(guard);
    return written.insert(path).second;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The part of `path` up to and with its last "/"; empty for a bare name.
std::string folderPrefix(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The longest chain of links followed, as the system's own limit.
constexpr int MaxLinkHops = 40;

// Whether the link `link` in the folder `folder` may be followed: in a
// folder with the sticky bit that everyone may write (as /tmp) only a link
// of the user's own or of the folder's owner is. Anyone may make a link
// there, so another user's link could point a name the program writes at
// any file of the user; the system has the same rule for its own lookups
// but a machine may have it turned off, and the writers follow links
// themselves. 0, or the error of the refusal (EACCES) or of the look.
int linkMayBeFollowed(const std::string& folder, const struct stat& link) {
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0) return errno;
    const bool sharedFolder = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
    if (!sharedFolder || link.st_uid == ::geteuid() || link.st_uid == shared.st_uid) return 0;
    return EACCES;
}

// `done` (a path with no link, "." or ".." in it; empty for the working
// folder) with `part` added.
std::string joined(const std::string& done, const std::string& part) {
    if (done.empty()) return part;
    return done.back() == '/' ? done + part : done + "/" + part;
}

// The folder holding `done`: its last name taken off, lexically, which is
// right since no name in it is a link.
std::string parentOf(const std::string& done) {
    const size_t slash = done.rfind('/');
    if (done.empty() || done == ".." || (done.size() > 2 && done.compare(done.size() - 3, 3, "/..") == 0))
        return joined(done, "..");
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : done.substr(0, slash);
}

// The names of `path` between "/", in order, empty ones left out.
std::deque<std::string> namesOf(const std::string& path) {
    std::deque<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The working folder as the system names it (with no link in it), or empty
// when it cannot be named.
std::string workingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

// True when the resolved path `path` lies inside the resolved folder `folder`.
bool liesInside(const std::string& path, const std::string& folder) {
    if (folder == "/") return path.size() > 1 && path.front() == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Checks the resolved `target` lies inside `insideFolder` (nothing to check
// when it is empty), the folder resolved by the same rules.
FileWriteResult checkInside(const std::string& target, const std::string& insideFolder, int& error) {
    error = 0;
    if (insideFolder.empty()) return FileWriteResult::Ok;
    std::string folder;
    const FileWriteResult resolved = ResolveWriteTarget(insideFolder, folder, &error);
    if (resolved != FileWriteResult::Ok) return resolved;
    if (liesInside(target, folder)) return FileWriteResult::Ok;
    error = EACCES;
    return FileWriteResult::OutsideFolder;
}

// Finds the file a write of `path` changes and checks it may be written:
// not a folder, and, where it exists, a regular file. `info` and `exists`
// describe the target; on a refusal the result says why and `error` holds
// the system's error number (0 for a file that is no regular file).
FileWriteResult checkWriteTarget(const std::string& path, std::string& target, struct stat& info, bool& exists,
                                 int& error, const std::string& insideFolder = {}) {
    error = 0;
    exists = false;
    if (path.empty() || path.back() == '/') {
        error = EISDIR;
        return FileWriteResultOf(error);
    }
    const FileWriteResult resolved = ResolveWriteTarget(path, target, &error);
    if (resolved != FileWriteResult::Ok) return resolved;
    const FileWriteResult inside = checkInside(target, insideFolder, error);
    if (inside != FileWriteResult::Ok) return inside;
    exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return FileWriteResultOf(error);
    }
    if (exists && !S_ISREG(info.st_mode)) return FileWriteResult::NotAFile;
    return FileWriteResult::Ok;
}

}  // namespace

std::string WriteTemporaryName(std::string_view targetName, std::string_view unique) {
    return std::string(TempMark) + hashOf(targetName) + "-" + std::string(unique) + std::string(TempEnd);
}

FileWriteResult FileWriteResultOf(int systemError) {
    return systemError == EACCES || systemError == EPERM || systemError == EROFS ? FileWriteResult::AccessDenied
                                                                                  : FileWriteResult::Failed;
}

std::string SaveFailureText(std::string_view path, std::string_view reason, std::string_view heading) {
    std::string text(heading);
    text += '\n';
    text += path;
    if (!reason.empty()) {
        text += '\n';
        text += reason;
    }
    return text;
}

std::string FileWriteReason(FileWriteResult result, int systemError) {
    if (result == FileWriteResult::NotAFile) return "Not a regular file (a pipe, a device or a socket)";
    if (result == FileWriteResult::TemporaryTaken)
        return "Another program took, removed or replaced the temporary file of the write in its folder";
    if (result == FileWriteResult::LinkOfAnotherUser)
        return "A link of another user in a shared folder is not followed";
    if (result == FileWriteResult::OutsideFolder) return "The file lies outside the folder it may be written in";
    if (result == FileWriteResult::ChangedOnDisk) return "The file changed on disk since the program read it";
    if (systemError != 0) return std::strerror(systemError);
    return "Unknown error";
}

FileWriteResult ResolveWriteTarget(const std::string& path, std::string& target, int* systemError) {
    int ignored = 0;
    int& error = systemError ? *systemError : ignored;
    error = 0;
    // Each name is looked at in turn, in the folder the names before it led
    // to, as the system resolves a path, so a link anywhere on the way is
    // seen and judged, not only one of the last name.
    std::string done = path.empty() || path.front() == '/' ? std::string("/") : workingFolder();
    std::deque<std::string> names = namesOf(path);
    int hops = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            done = parentOf(done);
            continue;
        }
        const std::string next = joined(done, name);
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            error = errno;
            // Only the file written itself may be missing: the write makes it.
            if (error == ENOENT && names.empty()) {
                error = 0;
                done = next;
                break;
            }
            return FileWriteResultOf(error);
        }
        if (!S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        if (++hops > MaxLinkHops) {
            error = ELOOP;
            return FileWriteResultOf(error);
        }
        if (const int refused = linkMayBeFollowed(done.empty() ? std::string(".") : done, info); refused != 0) {
            error = refused;
            return refused == EACCES ? FileWriteResult::LinkOfAnotherUser : FileWriteResultOf(refused);
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(next.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return FileWriteResultOf(error);
        }
        const std::string named(link.data(), static_cast<size_t>(n));
        std::deque<std::string> linked = namesOf(named);
        names.insert(names.begin(), linked.begin(), linked.end());
        if (named.front() == '/') done = "/";
    }
    target = done.empty() ? std::string(".") : done;
    return FileWriteResult::Ok;
}

bool OpenFileLiesAt(int fd, const std::string& target) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return false;
    char entry[40];
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", fd);
    std::vector<char> name(PATH_MAX + 32);
    const ssize_t n = target.empty() || target.front() != '/' ? -1 : ::readlink(entry, name.data(), name.size());
    if (n < 0) {
        // Without the system's own name of it (no /proc mounted, or no name
        // of the working folder to compare it with), the path must still
        // lead to it.
        struct stat named {};
        return ::lstat(target.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    }
    if (n <= 0 || static_cast<size_t>(n) >= name.size()) return false;
    const std::string_view real(name.data(), static_cast<size_t>(n));
    if (real == target) return true;
    constexpr std::string_view Removed = " (deleted)";
    if (opened.st_nlink == 0 && real.size() == target.size() + Removed.size() &&
        real.substr(0, target.size()) == target && real.substr(target.size()) == Removed)
        return true;
    // A file system that ignores case (a memory stick's) names the file as
    // it is stored, which may be spelt otherwise than the path asked for it:
    // the same letters, and the path still leading to the very file, count.
    struct stat named {};
    return real.size() == target.size() &&
           std::equal(real.begin(), real.end(), target.begin(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      }) &&
           ::lstat(target.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

int CreateNewFile(const std::string& path, unsigned mode, int& systemError) {
    systemError = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        systemError = errno;
        return -1;
    }
    AtRaceMoment(RaceMoment::NameClaimed, path);
    return fd;
}

bool NamesOpenFile(const std::string& path, int fd) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void RemoveIfNamesOpenFile(const std::string& path, int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) == 0)
        RemoveIfNamesFile(path, static_cast<std::uintmax_t>(opened.st_dev), static_cast<std::uintmax_t>(opened.st_ino));
}

bool RemoveIfNamesFile(const std::string& path, std::uintmax_t device, std::uintmax_t inode, Links links) {
    const std::string name = nameOf(path);
    if (name.empty()) return false;
    // The folder is held for both steps: the entry looked at and the one
    // removed are in the same folder, even when another program moves a
    // folder of the path away and puts another in its place.
    const int folder = ::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool removed = RemoveEntryIfFile(folder, name, device, inode, links);
    ::close(folder);
    return removed;
}

bool RemoveEntryIfFile(int folder, const std::string& name, std::uintmax_t device, std::uintmax_t inode, Links links,
                       int* systemError) {
    if (systemError) *systemError = 0;
    const auto isTheFile = [&](const struct stat& info) {
        return static_cast<std::uintmax_t>(info.st_dev) == device && static_cast<std::uintmax_t>(info.st_ino) == inode;
    };
    struct stat entry {};
    const bool ours = ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                      (isTheFile(entry) || (links == Links::Follow && S_ISLNK(entry.st_mode) &&
                                            ::fstatat(folder, name.c_str(), &entry, 0) == 0 && isTheFile(entry)));
    if (!ours) return false;
    AtRaceMoment(RaceMoment::BeforeRemoval, name);
    // The system removes only by name: a file renamed over this one in the
    // moment between the look just made and the removal would still go.
    // That window is as short as two system calls in a row can make it.
    if (::unlinkat(folder, name.c_str(), 0) == 0) return true;
    if (systemError) *systemError = errno;
    return false;
}

AtomicFileWriter::AtomicFileWriter(std::string path, bool syncToDisk) : path_(std::move(path)), sync_(syncToDisk) {}

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

FileWriteResult AtomicFileWriter::fail(int error) {
    cancel();
    error_ = error;
    result_ = FileWriteResultOf(error);
    return result_;
}

std::string AtomicFileWriter::reason() const { return FileWriteReason(result_, error_); }

bool AtomicFileWriter::targetAsExpected() const {
    if (!expected_) return true;
    // The links are followed again: one moved in under the name, or on the
    // way to the file, leads elsewhere, and the file there is never written.
    std::string now;
    if (ResolveWriteTarget(path_, now) != FileWriteResult::Ok || now != target_) return false;
    const std::optional<LookedEntry> there = LookAtEntry(target_, Links::AsThemselves);
    return there && SameUnchangedFile(*expected_, there->stamp);
}

FileWriteResult AtomicFileWriter::open() {
    cancel();
    error_ = 0;
    result_ = FileWriteResult::Ok;
    written_.reset();
    struct stat target {};
    int error = 0;
    target_.clear();
    const FileWriteResult checked = checkWriteTarget(path_, target_, target, existed_, error, inside_);
    // A link another user made in a shared folder is refused as that, even
    // where it leads to the very file expected: it is not followed for any
    // write, and the file behind it did not change.
    if (checked == FileWriteResult::LinkOfAnotherUser) {
        error_ = error;
        result_ = checked;
        return result_;
    }
    // Whatever stands under the name instead of the expected file (also a
    // pipe or a folder moved in) is told as that: the file changed.
    if (!targetAsExpected()) {
        result_ = FileWriteResult::ChangedOnDisk;
        return result_;
    }
    // A folder of that name, or a file the user may not change, is not
    // replaced behind their back by a rename; a pipe or a device is no file
    // to replace at all.
    if (checked != FileWriteResult::Ok && checked != FileWriteResult::Failed &&
        checked != FileWriteResult::AccessDenied) {
        error_ = error;
        result_ = checked;
        return result_;
    }
    if (checked != FileWriteResult::Ok) return fail(error);
    if (existed_ && ::access(target_.c_str(), W_OK) != 0) return fail(errno);
    // A file that is replaced keeps its mode; a new one gets what the
    // system gives a new file (the umask, the folder's default ACL). The
    // process's umask is never changed: other threads make files meanwhile.
    mode_ = existed_ ? target.st_mode & 07777 : 0666;

    AtRaceMoment(RaceMoment::LinksFollowed, target_);
    if (firstWriteOf(target_)) removeStaleTemporaries(target_);
    const std::string prefix = folderPrefix(target_);
    const std::string name = nameOf(target_);
    for (int attempt = 0; attempt < TempAttempts; ++attempt) {
        const std::string temp = prefix + WriteTemporaryName(name, uniqueLetters());
        const int fd = CreateNewFile(temp, mode_, error);
        if (fd < 0) {
            if (error == EEXIST) continue;
            return fail(error);
        }
        // The lock marks the file as a running write's until it is renamed.
        // Another run's clean-up may have opened it in the moment between
        // its making and this lock: a lock it holds, or a name it already
        // removed, means the file is going, and a new one is made. The
        // clean-up removes the one given up.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesOpenFile(temp, fd)) {
            fd_ = fd;
            temp_ = temp;
            return FileWriteResult::Ok;
        }
        ::close(fd);
    }
    cancel();
    result_ = FileWriteResult::TemporaryTaken;
    return result_;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (!WriteAllTo(fd_, bytes)) {
        fail(errno);
        return false;
    }
    return true;
}

FileWriteResult AtomicFileWriter::commit() {
    if (fd_ < 0) return result_ == FileWriteResult::Ok ? fail(EBADF) : result_;
    // A replaced file's mode whole, also the bits the umask took from the
    // temporary file.
    if (existed_) ::fchmod(fd_, static_cast<mode_t>(mode_));
    if (sync_ && ::fsync(fd_) != 0) return fail(errno);
    AtRaceMoment(RaceMoment::BeforeRename, temp_);
    // What takes the target's name is the file written, never a link or a
    // file another program put under the temporary name.
    if (!NamesOpenFile(temp_, fd_)) {
        temp_.clear();
        cancel();
        result_ = FileWriteResult::TemporaryTaken;
        return result_;
    }
    // Looked at again as late as can be, right before the rename: the file
    // to replace may have been moved away while this one was written.
    if (!targetAsExpected()) {
        cancel();
        result_ = FileWriteResult::ChangedOnDisk;
        return result_;
    }
    // The file takes its name through the folder held open here, and only
    // while that is the folder the target was found in and holds the file
    // written under its temporary name: a link put on the folder's way
    // since open() (another user's in a shared folder, or one out of the
    // folder the write is kept to) cannot lead the rename anywhere else.
    const int folder = ::open(folderOf(target_).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat temp {}, written {};
    const bool sameFolder = folder >= 0 && OpenFileLiesAt(folder, folderOf(target_)) &&
                            ::fstatat(folder, nameOf(temp_).c_str(), &temp, AT_SYMLINK_NOFOLLOW) == 0 &&
                            ::fstat(fd_, &written) == 0 && temp.st_dev == written.st_dev &&
                            temp.st_ino == written.st_ino;
    // Renamed while still open, so the lock covers the file until it has its
    // final name.
    int error = 0;
    if (sameFolder && ::renameat(folder, nameOf(temp_).c_str(), folder, nameOf(target_).c_str()) != 0) error = errno;
    if (folder >= 0) ::close(folder);
    if (!sameFolder) {
        // Said as the first look would have said it, where it can be.
        std::string target;
        struct stat info {};
        bool exists = false;
        const FileWriteResult now = checkWriteTarget(path_, target, info, exists, error, inside_);
        cancel();
        result_ = now == FileWriteResult::Ok ? FileWriteResult::Failed : now;
        error_ = now == FileWriteResult::Ok ? EAGAIN : error;
        return result_;
    }
    if (error != 0) return fail(error);
    temp_.clear();
    if (const std::optional<LookedEntry> written = LookAtOpenFile(fd_)) written_ = written->stamp;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = errno;
        result_ = FileWriteResultOf(error_);
        return result_;
    }
    if (sync_) syncFolder(folderOf(target_));
    return FileWriteResult::Ok;
}

void AtomicFileWriter::cancel() {
    if (fd_ >= 0 && !temp_.empty()) RemoveIfNamesOpenFile(temp_, fd_);
    temp_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes, bool syncToDisk,
                                    int* systemError, const std::string& insideFolder) {
    AtomicFileWriter writer(path, syncToDisk);
    writer.keepInside(insideFolder);
    FileWriteResult result = writer.open();
    if (result == FileWriteResult::Ok) {
        writer.write(bytes);
        result = writer.commit();
    }
    if (systemError) *systemError = result == FileWriteResult::Ok ? 0 : writer.systemError();
    return result;
}

namespace {

// Makes the file `target` (a path ResolveWriteTarget gave) new and open for
// appending, in its folder only while that folder is the one the path was
// resolved to. -1 with the system's error; ELOOP when the folder is now
// reached another way.
int createInResolvedFolder(const std::string& target, int& error) {
    const std::string folderPath = folderOf(target);
    const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        error = errno == ENOTDIR ? ELOOP : errno;
        return -1;
    }
    int fd = -1;
    if (OpenFileLiesAt(folder, folderPath)) {
        fd = ::openat(folder, nameOf(target).c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
    } else {
        error = ELOOP;
    }
    ::close(folder);
    return fd;
}

}  // namespace

int OpenForAppending(const std::string& path, FileWriteResult& result, int& systemError,
                     const std::string& insideFolder) {
    result = FileWriteResult::Ok;
    systemError = 0;
    const auto failed = [&](FileWriteResult why, int error) {
        result = why;
        systemError = error;
        return -1;
    };
    std::string target;
    struct stat info {};
    bool exists = false;
    int error = 0;
    int fd = -1;
    // The file the links led to is opened without following a link: one
    // put in its place since they were followed is followed again, checked
    // like the first, and never written through unchecked. Only a regular
    // file is opened: a pipe or a device put in its place is refused unopened.
    // Once open, the descriptor must be on the file the path was resolved
    // to: a link put on a folder's place on the way meanwhile may have led
    // the open elsewhere, and the path is then resolved and checked again.
    for (int hop = 0; fd < 0; ++hop) {
        const FileWriteResult checked = checkWriteTarget(path, target, info, exists, error, insideFolder);
        if (checked != FileWriteResult::Ok) return failed(checked, error);
        AtRaceMoment(RaceMoment::LinksFollowed, target);
        // A missing file is made through its folder, held open and checked
        // first: nothing is made where a link put on the way would lead.
        fd = exists ? OpenRegularFile(target, &error, RegularOpen::AppendOrCreateNotThroughALink)
                    : createInResolvedFolder(target, error);
        if (fd < 0 && !exists && error == EEXIST) error = ELOOP;  // made meanwhile: looked at again
        if (fd >= 0 && !OpenFileLiesAt(fd, target)) {
            ::close(fd);
            fd = -1;
            error = ELOOP;
        }
        if (fd >= 0) break;
        if (error == ELOOP && hop < MaxLinkHops) continue;
        return error == 0 ? failed(FileWriteResult::NotAFile, 0) : failed(FileWriteResultOf(error), error);
    }
    return fd;
}

bool WriteAllTo(int fd, std::string_view bytes, size_t* written) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (written) *written = bytes.size() - left;
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const RegularFile file(path);
    if (!file.isOpen()) return false;
    bytes.resize(static_cast<size_t>(file.size()));
    const long long read = ReadFromFile(file.fd(), bytes.data(), bytes.size());
    if (read < 0 || static_cast<size_t>(read) != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

FileWriteResult CheckWriteTarget(const std::string& path, bool& exists, int* systemError,
                                 const std::string& insideFolder) {
    std::string target;
    struct stat info {};
    int error = 0;
    const FileWriteResult result = checkWriteTarget(path, target, info, exists, error, insideFolder);
    if (systemError) *systemError = error;
    return result;
}

}  // namespace qv
