/*
 * Turns what stat, lstat and fstat report into EntryStamp values, so an entry looked up by path
 * and a file already open give stamps that compare field by field.
 */
#include "core/EntryStamp.h"

#include <sys/stat.h>

namespace qv {
// Whole seconds scaled to nanoseconds plus the nanosecond part: tv_sec 2 and tv_nsec 5 give
// 2000000005.
int64_t NanosecondsOf(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

namespace {

LookedEntry entryOf(const struct stat& st) {
    LookedEntry out;
    out.stamp.device = static_cast<uint64_t>(st.st_dev);
    out.stamp.inode = static_cast<uint64_t>(st.st_ino);
    out.stamp.size = static_cast<int64_t>(st.st_size);
    out.stamp.modifiedNs = NanosecondsOf(st.st_mtim);
    out.stamp.changedNs = NanosecondsOf(st.st_ctim);
    out.regular = S_ISREG(st.st_mode);
    return out;
}

}  // namespace

bool SameUnchangedFile(const EntryStamp& then, const EntryStamp& now) {
    return then.device == now.device && then.inode == now.inode && then.size == now.size &&
           then.modifiedNs == now.modifiedNs;
}

std::optional<LookedEntry> LookAtEntry(const std::string& path, Links links) {
    struct stat st {};
    // With Links::AsThemselves, lstat stamps a symbolic link itself rather than what it names.
    const int failed = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (failed != 0) return std::nullopt;
    return entryOf(st);
}

std::optional<LookedEntry> LookAtOpenFile(int fd) {
    struct stat st {};
    // A failing fstat (a closed or invalid descriptor) gives nullopt.
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return entryOf(st);
}

}  // namespace qv
