#pragma once
// Opening a file only when it is a regular file. The name is first taken
// without opening the file itself (a path descriptor), the file so found is
// looked at through that descriptor, and only that same file is then opened
// for reading or writing: a pipe, a device, a socket or a folder put in the
// name's place at any moment is never opened, so no writer waiting on a
// pipe is let through and no device acts on an open. The descriptor given
// back is checked once more before anyone reads or writes through it.
#include <cstddef>
#include <string>

namespace qv {

// What a regular file is opened for.
enum class RegularOpen {
    Read,                 // reading, through symbolic links
    ReadNotThroughALink,  // reading; a symbolic link of that name is refused
    AppendOrCreate,       // appending, through symbolic links; a missing file is made (mode 0666 less the umask)
    AppendOrCreateNotThroughALink,  // as AppendOrCreate; a symbolic link of that name is refused
};

// A descriptor open on the regular file `path` names, or -1: `systemError`,
// when given, receives the system's error number (ELOOP for a link that is
// not to be followed), or 0 when the path names something other than a
// regular file.
int OpenRegularFile(const std::string& path, int* systemError = nullptr, RegularOpen how = RegularOpen::Read);

// Reads up to `length` bytes from the descriptor's position into `out`,
// going on after interrupted calls and short reads; the number read (fewer
// only at the end of the file), or -1 on a failure.
long long ReadFromFile(int fd, char* out, size_t length);
// The same from `offset` on, leaving the descriptor's position as it is:
// several threads may read one descriptor at once.
long long ReadFromFileAt(int fd, size_t offset, char* out, size_t length);

// An open regular file, closed when it goes.
class RegularFile {
public:
    explicit RegularFile(const std::string& path, RegularOpen how = RegularOpen::Read)
        : fd_(OpenRegularFile(path, &error_, how)) {}
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The system's error number of a failed open; 0 for no regular file.
    int systemError() const { return error_; }
    // The file's size in bytes (0 when not open).
    unsigned long long size() const;
    // Gives up the descriptor to the caller, who closes it.
    int release();

private:
    int error_ = 0;
    int fd_;
};

}  // namespace qv
