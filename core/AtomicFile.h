#pragma once
// Writing a whole file so that the target is never seen half written: the
// bytes go to a temporary file in the target's folder, which replaces the
// target only when it is complete. A crash, a full disk or any failure in
// between leaves an earlier file of that name exactly as it was, and the
// temporary file is removed. Paths are bytes as the file system names them.
//
// Every file the program writes goes through here, so every save follows
// the same rules:
// - a symbolic link is written through: the file it names gets the new
//   content and the link stays a link; but a link another user made in a
//   folder everyone may write and only owners may clean (the sticky bit, as
//   /tmp) is never followed, on the way to the file or as its own name,
//   unless that folder is theirs: the system's own rule for such links,
//   kept whatever the machine's setting, since the writers follow links
//   themselves (else anyone could point a name the program writes in /tmp
//   at any file of the user);
// - temporary files are hidden and named by this program's own pattern
//   (WriteTemporaryName), of one short length whatever the target's name;
// - temporary files of the same target that a killed write left behind (no
//   running write holds their lock) are removed: only regular files of the
//   user's own of that pattern, never a user's file of a similar name;
// - a target that exists and is not a regular file (a pipe, a device, a
//   socket, a folder) is refused before anything is opened, so a save never
//   waits on a pipe nobody reads nor writes into a device;
// - the temporary file is made new where nothing of its name is, written
//   through the descriptor that made it, and takes the target's name only
//   while its name is still that file: a link or a file another program
//   puts in its place is never written through nor renamed;
// - a new file gets the mode the system gives any new file (the umask, a
//   folder's default ACL), a replaced file keeps its mode; the process's
//   umask is never changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/EntryStamp.h"

namespace qv {

enum class FileWriteResult {
    Ok,
    AccessDenied,  // no permission for the folder or a write-protected target
    Failed,        // anything else: missing folder, a folder of that name, full disk, ...
    NotAFile,      // the target is a pipe, a device or a socket
    // Another program took, removed or replaced the temporary file of the
    // write in the target's folder (every one the write made, or the one
    // written before it took the target's name).
    TemporaryTaken,
    // A link on the way was made by another user in a shared folder (one
    // with the sticky bit that everyone may write) and is not followed.
    LinkOfAnotherUser,
    // The file the path leads to lies outside the folder the write was kept to.
    OutsideFolder,
    // The write was to replace only a file the program looked at earlier
    // (AtomicFileWriter::replaceOnly), and the path no longer leads to that
    // file unchanged.
    ChangedOnDisk,
};

// The kind of failure the system's error number of a failed write is.
FileWriteResult FileWriteResultOf(int systemError);

// The reason of a failed write in words, for a message: the system's text
// for `systemError`, or what the target is when it is not a regular file.
std::string FileWriteReason(FileWriteResult result, int systemError);

// The name of a temporary file of a write of the file named `targetName`
// (without its folder), with `unique` (six letters or digits) telling one
// write from another.
std::string WriteTemporaryName(std::string_view targetName, std::string_view unique);

// The first line of the message of a file that could not be written.
inline constexpr const char* SaveFailureHeading = "The file could not be written:";

// The message of a failed save, the same for every way the program saves a
// file: `heading`, the path and the reason, one to a line (the reason's line
// left out when there is none). Path and reason are bytes as the system
// gives them.
std::string SaveFailureText(std::string_view path, std::string_view reason,
                            std::string_view heading = SaveFailureHeading);

// The path a write of `path` changes: every symbolic link on the way
// followed, the folders' as well as the last name's, to the file they lead
// to (which need not exist yet), as a path with no link, "." or ".." left in
// it (absolute where the working folder can be named). A link of another
// user in a shared folder is refused (LinkOfAnotherUser); links in a loop, a
// link that cannot be read or a folder on the way that is missing or cannot
// be searched give the system's error.
FileWriteResult ResolveWriteTarget(const std::string& path, std::string& target, int* systemError = nullptr);

// True when the open descriptor `fd` is on the file or folder at `target`,
// a path ResolveWriteTarget gave, as the system names it now (a file
// removed since it was opened counts where it was). The look at the last
// moment before bytes go through a descriptor opened by the path: a link
// put on a folder's place on the way since the path was resolved would
// have led the open elsewhere, past the rules.
bool OpenFileLiesAt(int fd, const std::string& target);

// Makes `path` as a new, empty file of our own, open for writing, only
// where nothing of that name is: a link there, dangling or not, is a clash,
// so nothing is ever written through one. `mode` is as open(2) takes it:
// the umask and a folder's default ACL apply. The descriptor, or -1 with
// the system's error in `systemError` (EEXIST for a clash).
int CreateNewFile(const std::string& path, unsigned mode, int& systemError);

// True while `path` names the very file open on `fd`: not a link, nor
// another file put in its place since it was opened.
bool NamesOpenFile(const std::string& path, int fd);

// Removes `path` only while it names the file open on `fd`: a name another
// program took over meanwhile is left to it.
void RemoveIfNamesOpenFile(const std::string& path, int fd);

// Removes the entry `path` only while it is the file of `device` and
// `inode` (with Links::Follow also while it is a link leading to that file,
// and then the link goes). The look and the removal go through one
// descriptor of the folder, one right after the other, so a folder put in
// the path's place meanwhile loses nothing. True when it was removed.
bool RemoveIfNamesFile(const std::string& path, std::uintmax_t device, std::uintmax_t inode,
                       Links links = Links::AsThemselves);
// The same for the entry `name` of the folder open on `folder` (a
// descriptor of it, O_PATH will do). When nothing was removed,
// `systemError`, when given, holds why: the system's error, or 0 when the
// entry was not that file.
bool RemoveEntryIfFile(int folder, const std::string& name, std::uintmax_t device, std::uintmax_t inode,
                       Links links = Links::AsThemselves, int* systemError = nullptr);

// One file written whole in pieces (a large file is never held in memory at
// once). open() checks the target and makes the temporary file, write()
// appends, commit() renames it over the target. A writer destroyed before
// its commit, or whose write failed, removes its temporary file and leaves
// the target as it was.
class AtomicFileWriter {
public:
    // With `syncToDisk` the data (and the rename) are flushed to the disk
    // before commit() returns, so a power cut keeps either the old file or
    // the new one; without it a killed process still leaves a whole file,
    // only the machine's crash may lose the newest one.
    explicit AtomicFileWriter(std::string path, bool syncToDisk = true);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Replaces only the file `stamp` describes (one the program read or
    // wrote earlier): the path must still lead to that very file, of the
    // same size and modification time, when open() looks and again at the
    // last moment before the written file takes its name. Another file or
    // a link moved in under the name, a file changed in place or one that
    // is gone is left as it is, and the write ends with ChangedOnDisk.
    // Called before open().
    void replaceOnly(const EntryStamp& stamp) { expected_ = stamp; }
    // The file a successful commit() put under the name, as replaceOnly
    // takes it for the next write of that name.
    const std::optional<EntryStamp>& writtenStamp() const { return written_; }

    FileWriteResult open();
    // False once a write has failed; later writes then do nothing.
    bool write(std::string_view bytes);
    FileWriteResult commit();
    // Gives up the write: the temporary file goes, the target stays.
    void cancel();
    // Keeps the write inside `folder` (before open()): a target the path
    // leads outside it, links followed, is refused (OutsideFolder), checked
    // again just before the file takes its name.
    void keepInside(std::string folder) { inside_ = std::move(folder); }

    // The system's error number of the failure (0 when there was none).
    int systemError() const { return error_; }
    // The failure in words (see FileWriteReason).
    std::string reason() const;

private:
    FileWriteResult fail(int error);
    // True unless replaceOnly() was given a file the path no longer leads
    // to as it was.
    bool targetAsExpected() const;

    std::string path_;
    std::string target_;  // path_ with its links followed
    std::string temp_;
    std::string inside_;  // the folder the write is kept inside; empty for anywhere
    bool sync_;
    bool existed_ = false;
    unsigned mode_ = 0;
    int fd_ = -1;
    int error_ = 0;
    FileWriteResult result_ = FileWriteResult::Ok;
    std::optional<EntryStamp> expected_;
    std::optional<EntryStamp> written_;
};

// Writes `bytes` as the whole content of `path` with an AtomicFileWriter.
// On failure `systemError`, when given, receives the system's error number
// (0 when there was none).
// With `insideFolder` the write is kept inside that folder (keepInside).
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes, bool syncToDisk = true,
                                    int* systemError = nullptr, const std::string& insideFolder = {});

// Opens `path` for appending, creating it when missing, through a symbolic
// link to the file it names. Nothing but a regular file is opened: a target
// that is not one is refused unopened, also one that takes the file's place
// between the check and the open, and a link put there since the links were
// followed is followed and checked again; the descriptor is given only
// while it is on the file the path was resolved to (OpenFileLiesAt), which
// with `insideFolder` given lies inside that folder. The descriptor, or -1
// with `result` and `systemError` saying why.
int OpenForAppending(const std::string& path, FileWriteResult& result, int& systemError,
                     const std::string& insideFolder = {});

// Writes all of `bytes` to the open descriptor `fd`, going on after an
// interrupted call; false on the first failure. `written`, when given,
// receives how many of the bytes reached the file (all of them, or those
// before the failure).
bool WriteAllTo(int fd, std::string_view bytes, size_t* written = nullptr);

// Reads the whole file into `bytes`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Checks, without opening anything, that a write of `path` may go ahead as
// the writers above would: Ok, with `exists` saying whether the file the
// links lead to is there already, or why the write would be refused (a
// folder, a pipe, a device, links in a loop, a link of another user in a
// shared folder, with `insideFolder` given a file outside it), the system's
// error in `systemError` when given.
FileWriteResult CheckWriteTarget(const std::string& path, bool& exists, int* systemError = nullptr,
                                 const std::string& insideFolder = {});

}  // namespace qv
