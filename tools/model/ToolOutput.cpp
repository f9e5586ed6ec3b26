#include "tools/model/ToolOutput.h"

#include <cerrno>
#include <streambuf>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/RaceHook.h"
#include "core/RegularFile.h"
#include "core/TextUtil.h"

namespace qv {

namespace {

// An output stream on a file descriptor opened for appending, which it owns.
// What is written gathers until a flush, which ends a whole line; the line
// then goes to the file in one append, however long it is, so another run
// appending to the same file puts its lines before or after it, never
// inside it. A line that fails part way (a full disk) takes back what of it
// reached the file, and only while the file still ends with those bytes:
// lines another run appended meanwhile stay, and a file another program
// emptied is neither cut into nor grown again; no half line is left for the
// next run to append to.
class DescriptorBuffer final : public std::streambuf {
public:
    DescriptorBuffer(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~DescriptorBuffer() override {
        sync();
        ::close(fd_);
    }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // The system's error number of the last failed write (0 when none failed).
    int systemError() const { return error_; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        line_.append(bytes, static_cast<size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) line_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        const bool ok = appendLine();
        line_.clear();
        return ok ? 0 : -1;
    }

private:
    // One write of `count` bytes from `bytes`, again when interrupted before
    // any went out: how many reached the file, or -1 with errno set.
    ssize_t appendOnce(const char* bytes, size_t count) {
        ssize_t n = 0;
        do n = ::write(fd_, bytes, count);
        while (n < 0 && errno == EINTR);
        return n;
    }

    bool appendLine() {
        if (line_.empty()) return true;
        const ssize_t first = appendOnce(line_.data(), line_.size());
        if (first >= 0 && static_cast<size_t>(first) == line_.size()) return true;
        if (first < 0) {
            error_ = errno;  // nothing of the line reached the file
            return false;
        }
        // Cut short, which on a file happens only when the disk (or the
        // size the file may have) is full. Appending left the position
        // right behind the part written.
        size_t from = 0;
        size_t count = static_cast<size_t>(first);
        off_t end = ::lseek(fd_, 0, SEEK_CUR);
        // The rest is tried once, only to learn the system's reason: on a
        // full disk it fails at once with nothing written.
        const ssize_t rest = appendOnce(line_.data() + count, line_.size() - count);
        error_ = rest < 0 ? errno : ENOSPC;
        if (rest > 0) {
            const off_t restEnd = ::lseek(fd_, 0, SEEK_CUR);
            if (restEnd - rest == end) {
                // Room came free: the rest went right behind the first part.
                count += static_cast<size_t>(rest);
                if (count == line_.size()) {
                    error_ = 0;
                    return true;
                }
            } else {
                // Another run's bytes lie between the two parts: only the
                // second is at the end of the file, to be taken back.
                from = count;
                count = static_cast<size_t>(rest);
            }
            end = restEnd;
        }
        takeBack(std::string_view(line_).substr(from, count), end);
        return false;
    }

    // Cuts `bytes` off the end of the file, which ended at `end` when they
    // were written, while the file still ends there with them.
    void takeBack(std::string_view bytes, off_t end) {
        AtRaceMoment(RaceMoment::BeforeTakeBack, path_);
        if (end < static_cast<off_t>(bytes.size()) || !endsWith(bytes, end)) return;
        // Another run's line appended in the moment between that look and
        // this cut would be cut too; on a full disk its write fails as well,
        // so only room coming free in that very moment could let it in.
        (void)::ftruncate(fd_, end - static_cast<off_t>(bytes.size()));
    }

    // True while the file is `end` bytes long and ends with `bytes`. The file
    // is read through its open descriptor (opened again for reading), never
    // through its name, which another program may have given to another file.
    bool endsWith(std::string_view bytes, off_t end) const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || info.st_size != end) return false;
        const std::string opened = "/proc/self/fd/" + std::to_string(fd_);
        const int reader = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (reader < 0) return false;
        std::string tail(bytes.size(), '\0');
        const off_t at = end - static_cast<off_t>(bytes.size());
        const bool read = ::lseek(reader, at, SEEK_SET) == at &&
                          ReadFromFile(reader, tail.data(), tail.size()) == static_cast<long long>(tail.size());
        ::close(reader);
        return read && tail == bytes;
    }

    int fd_;
    std::string path_;  // for the tests' race seam
    std::string line_;  // the line being written, until its flush
    int error_ = 0;
};

class DescriptorStream final : public std::ostream {
public:
    DescriptorStream(int fd, std::string path) : std::ostream(nullptr), buffer_(fd, std::move(path)) {
        rdbuf(&buffer_);
    }
    int systemError() const { return buffer_.systemError(); }

private:
    DescriptorBuffer buffer_;
};

}  // namespace

bool IsNameInsideToolFolder(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (std::string_view part : SplitAt(name, '/'))
        if (part == "..") return false;
    return true;
}

bool IsSlashFolderPath(std::string_view path) {
    if (path.find('\\') != std::string_view::npos) return false;
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return !driveLetter;
}

std::unique_ptr<std::ostream> OpenToolOutput(const std::string& path, std::string* reason,
                                             const std::string& insideFolder) {
    FileWriteResult result = FileWriteResult::Ok;
    int error = 0;
    const int fd = OpenForAppending(path, result, error, insideFolder);
    if (fd < 0) {
        if (reason) *reason = FileWriteReason(result, error);
        return nullptr;
    }
    return std::make_unique<DescriptorStream>(fd, path);
}

bool WriteToolOutputLine(std::ostream& out, std::string_view text, std::string* reason) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.write("\r\n", 2);
    // Flushed at every line, so what a run wrote is on disk even when the
    // run or the program stops before the file is closed.
    out.flush();
    if (out) return true;
    if (reason) {
        const auto* file = dynamic_cast<const DescriptorStream*>(&out);
        *reason = FileWriteReason(FileWriteResult::Failed, file ? file->systemError() : 0);
    }
    return false;
}

}  // namespace qv
