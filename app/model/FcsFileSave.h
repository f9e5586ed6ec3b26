#pragma once
// Writing a loaded file to disk as FCS 3.0, and which file the save commands
// act on.
#include <optional>
#include <string>

#include "core/AtomicFile.h"
#include "core/FileRecord.h"

namespace qv {

// Writes `file` to `path` as every file of the program is written
// (core/AtomicFile): through a temporary file beside it that replaces the
// target only once complete, so a failed write leaves any earlier file of
// that name whole. The DATA is encoded and written in blocks, never held
// whole in memory.
// Shows the wait cursor. False when the file could not be written, with the
// system's reason in `reason` when given; `written`, when given, receives
// the file written.
bool WriteFcsFile(const std::string& path, const FileRecord& file, std::string* reason = nullptr,
                  std::optional<EntryStamp>* written = nullptr);

// Writes `file` over the path it was read from, as WriteFcsFile, but only
// while that path still leads to the very file the data came from (or the
// program last wrote there), unchanged: ChangedOnDisk, with nothing written,
// when another file or a link was moved in under the name, the file was
// changed or removed, or the record knows no file it came from. Once
// written, the record keeps the written file as the one it may write over
// next time. Anything else that failed comes with the reason in `reason`.
FileWriteResult WriteFcsFileOverLoaded(FileRecord& file, std::string* reason = nullptr);

// After `file` was written under a chosen name as the file `written`: when
// the name the record was read from leads to that file now, the record
// takes it as its own, as WriteFcsFileOverLoaded does.
void AdoptWrittenFile(FileRecord& file, const EntryStamp& written);

// The FileTable slot of the active analysis window's file: 0 when no window
// was activated, the active slot names no open window, or that window shows
// no loaded file.
int ActiveWindowFileSlot();

// True when "Save FCS" may overwrite the file: it was written by this program.
bool MayOverwriteFcsFile(const FileRecord& file);

}  // namespace qv
