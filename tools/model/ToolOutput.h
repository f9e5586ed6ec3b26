#pragma once
// The files a tool writes: its text output (appended line by line, 8-bit,
// CR LF) and the names it may give them. A tool writes only inside its
// folder: a name that is absolute or climbs out with ".." is refused, and
// so is one whose links lead out of the folder (checked by the writers).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* ToolWriteRefusedMessage = "The tool may write only inside its folder:";
inline constexpr const char* ToolWriteLoadedFileMessage = "The tool may not write over a loaded data file:";
inline constexpr const char* FolderPathMessage = "Folder paths use \"/\" between folders:";

// A name relative to the tool folder that stays inside it: not empty, not
// starting with "/", no ".." component between "/".
bool IsNameInsideToolFolder(std::string_view name);

// A folder path as tools take them: "/" between folders, no "\" and no
// drive letter ("C:").
bool IsSlashFolderPath(std::string_view path);

// Opens `path` for appending as 8-bit text, creating it when missing (through
// a symbolic link, to the file it names). A pipe, a device or a socket of
// that name is refused before it is opened, so a run never waits on a pipe
// nobody reads. With `insideFolder` the file must lie inside that folder as
// the file system resolves both, also at the moment it is opened. nullptr
// when it cannot be opened, with the reason in words in `reason` when given.
std::unique_ptr<std::ostream> OpenToolOutput(const std::string& path, std::string* reason = nullptr,
                                             const std::string& insideFolder = {});

// Writes the text and CR LF to the file in one append, so another run's
// lines never land inside it; false when the write failed, with the
// system's reason in `reason` when given. What of a failed line reached the
// file is taken back while the file still ends with it, and nothing else
// (another run's lines appended meanwhile stay).
bool WriteToolOutputLine(std::ostream& out, std::string_view text, std::string* reason = nullptr);

}  // namespace qv
