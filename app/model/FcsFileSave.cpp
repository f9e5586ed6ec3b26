#include "app/model/FcsFileSave.h"

#include <algorithm>

#include "app/model/WaitCursor.h"
#include "core/AtomicFile.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"

namespace qv {

namespace {

// Writes `file` to `path`, replacing only the file `only` describes when
// given; `written` receives the file written.
FileWriteResult writeFcs(const std::string& path, const FileRecord& file, std::string* reason,
                         const std::optional<EntryStamp>& only, std::optional<EntryStamp>* written) {
    WaitCursor wait;
    AtomicFileWriter out(path);
    if (only) out.replaceOnly(*only);
    const auto failed = [&](FileWriteResult result) {
        if (reason) *reason = out.reason();
        return result;
    };
    if (const FileWriteResult opened = out.open(); opened != FileWriteResult::Ok) return failed(opened);
    FcsFileLayout layout = LayoutFcsFile(file, g.VersionText);
    bool ok = out.write(layout.Head);
    layout.Head = std::string();
    // About a megabyte of events at a time.
    const int32_t perEvent = std::max(1, 4 * file.ParameterCount);
    const int32_t block = std::max(1, (1 << 20) / perEvent);
    std::string bytes;
    for (int32_t first = 1; ok && first <= file.EventCount; first += block) {
        bytes.clear();
        AppendFcsEvents(file, first, std::min(file.EventCount, first + block - 1), bytes);
        ok = out.write(bytes);
    }
    if (!ok) return failed(FileWriteResult::Failed);
    if (const FileWriteResult committed = out.commit(); committed != FileWriteResult::Ok) return failed(committed);
    if (written) *written = out.writtenStamp();
    return FileWriteResult::Ok;
}

}  // namespace

bool WriteFcsFile(const std::string& path, const FileRecord& file, std::string* reason,
                  std::optional<EntryStamp>* written) {
    return writeFcs(path, file, reason, std::nullopt, written) == FileWriteResult::Ok;
}

FileWriteResult WriteFcsFileOverLoaded(FileRecord& file, std::string* reason) {
    // A record that knows no file it came from has none it may write over.
    if (!file.LoadedStamp) {
        if (reason) *reason = FileWriteReason(FileWriteResult::ChangedOnDisk, 0);
        return FileWriteResult::ChangedOnDisk;
    }
    std::optional<EntryStamp> written;
    const FileWriteResult result = writeFcs(file.fullPath(), file, reason, file.LoadedStamp, &written);
    // The next save of the same window writes over this file again.
    if (result == FileWriteResult::Ok && written) file.LoadedStamp = written;
    return result;
}

void AdoptWrittenFile(FileRecord& file, const EntryStamp& written) {
    // Only where the record's own name (however spelled, or through a link)
    // leads to the file just written are the data on disk there its own.
    const std::optional<LookedEntry> own = LookAtEntry(file.fullPath());
    if (own && SameUnchangedFile(written, own->stamp)) file.LoadedStamp = written;
}

int ActiveWindowFileSlot() {
    const int id = g.ActiveWindowSlot;
    if (id < 1 || id >= static_cast<int>(g.WindowRegistry.size())) return 0;
    const WindowRecord& window = g.WindowRegistry[static_cast<size_t>(id)];
    if (!window.InUse || !window.Form) return 0;
    const int slot = window.FileIndex;
    if (slot < 1 || slot > g.MaxFiles || slot >= static_cast<int>(g.FileTable.size())) return 0;
    return g.FileTable[static_cast<size_t>(slot)].Loaded ? slot : 0;
}

bool MayOverwriteFcsFile(const FileRecord& file) { return file.Cytometer.find("Quorvane") != std::string::npos; }

}  // namespace qv
