/*
 * Opens data files for reading, either whole into memory (ReadWholeFile) or for reads by offset
 * (FileSource, or MemorySource over bytes already held), and computes the content key that
 * recognises a loaded file. ReadWholeFile and FileSource::open both go through openForReading, so
 * they refuse the same files with the same reasons. Each records the stamp of the descriptor it
 * opened.
 */
#include "core/FileKey.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <unistd.h>

#include "core/RegularFile.h"

namespace qv {


namespace {

// Opens `path` as every reader does: a regular file, checked once open, of
// a size the program reads. The descriptor and the file's size, or -1 with
// a short reason.
int openForReading(const std::string& path, std::uintmax_t& size, std::string& reason) {
    RegularFile file(path);
    if (!file.isOpen()) {
        std::error_code ec;
        // The system's own words say why: missing, no permission, ...
        if (file.systemError() != 0)
            reason = std::string("the file could not be opened: ") + std::strerror(file.systemError());
        else if (std::filesystem::is_directory(path, ec)) reason = "the path is a folder, not a file";
        else reason = "the path is not a regular file";
        return -1;
    }
    size = file.size();
    // Checked before any read, so a file whose offsets would not fit the records' 32-bit fields is
    // never loaded.
    if (size > static_cast<std::uintmax_t>(MaxReadableFileBytes)) {
        reason = "the file is too large";
        return -1;
    }
    // The caller now owns the descriptor: ReadWholeFile closes it after its read, FileSource in
    // its destructor.
    return file.release();
}

}  // namespace

bool ReadWholeFile(const std::string& path, FileBytes& out, std::string& reason) {
    out = FileBytes{};
    std::uintmax_t size = 0;
    const int fd = openForReading(path, size, reason);
    if (fd < 0) return false;
    // The stamp comes from the open descriptor rather than the path, so it describes the very file
    // read; with no stamp, Stamp stays empty.
    if (const std::optional<LookedEntry> opened = LookAtOpenFile(fd)) out.Stamp = opened->stamp;
    // Left unset by the allocator: the read fills every byte.
    out.Data.resize(static_cast<size_t>(size));
    const long long read = ReadFromFile(fd, out.Data.data(), static_cast<size_t>(size));
    ::close(fd);
    // A short read counts as a failure, and `out` is emptied so no partial content is left behind.
    if (read < 0 || static_cast<std::uintmax_t>(read) != size) {
        out = FileBytes{};
        reason = "the file could not be read";
        return false;
    }
    return true;
}

bool MemorySource::read(size_t offset, size_t length, char* out) {
    // Written as `length > size - offset` so a huge offset plus length cannot wrap around and pass
    // the check.
    if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
    if (length > 0) std::memcpy(out, bytes_.data() + offset, length);
    return true;
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSource::open(const std::string& path, std::string& reason) {
    std::uintmax_t size = 0;
    fd_ = openForReading(path, size, reason);
    if (fd_ < 0) return false;
    size_ = static_cast<size_t>(size);
    if (const std::optional<LookedEntry> opened = LookAtOpenFile(fd_)) stamp_ = opened->stamp;
    return true;
}

bool FileSource::read(size_t offset, size_t length, char* out) {
    // An unopened source (fd_ -1) refuses every read.
    if (fd_ < 0 || offset > size_ || length > size_ - offset) return false;
    if (length == 0) return true;
    const long long n = ReadFromFileAt(fd_, offset, out, length);
    return n >= 0 && static_cast<size_t>(n) == length;
}

void SplitPath(const std::string& path, std::string& folder, std::string& fileName) {
    // For example, "a/b/c.fcs" gives folder "a/b/" and name "c.fcs"; "c.fcs" gives an empty
    // folder.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        fileName = path;
    } else {
        folder = path.substr(0, slash + 1);
        fileName = path.substr(slash + 1);
    }
}

int32_t ComputeFileKeyOfData(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const size_t n = bytes.size() < FileKeyBytes ? bytes.size() : FileKeyBytes;
    float sum = 0.0f;
    // Bytes 0, 2, 4, ... are skipped; 1, 3, 5, ... are summed.
    for (size_t i = 1; i < n; i += 2)
        sum = static_cast<float>(static_cast<double>(sum) +
                                 static_cast<unsigned char>(bytes[i]) / 100.0);
    // For example, odd-position bytes 50 and 60 sum to 0.5 + 0.6 = 1.1, which rounds down to key
    // 1.
    const auto key = static_cast<int32_t>(std::floor(sum));
    return key == 0 ? 1 : key;
}

int32_t ComputeFileKey(const std::string& path) {
    const RegularFile file(path);
    if (!file.isOpen()) return 0;
    // Only the start of the file counts.
    std::string head(FileKeyBytes, '\0');
    const long long read = ReadFromFile(file.fd(), head.data(), head.size());
    if (read < 0) return 0;
    // A file shorter than FileKeyBytes keys only the bytes actually read.
    head.resize(static_cast<size_t>(read));
    return ComputeFileKeyOfData(head);
}

}  // namespace qv
