#include "app/FcsSaveCommands.h"

#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/model/FileSystemText.h"
#include "app/model/FcsFileSave.h"
#include "app/model/SaveFailure.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"

namespace qv {

namespace {

// A file this program could not read back is not written at all, so an
// earlier file of that name stays as it was.
bool writable(const std::string& path, const FileRecord& file) {
    const std::string refusal = FcsWriteRefusal(file, g.VersionText);
    if (refusal.empty()) return true;
    showSaveError(shownFileSystemText(path), refusal);
    return false;
}

}  // namespace

void SaveFcsOverOriginal() {
    const int slot = ActiveWindowFileSlot();
    if (slot == 0) return;
    FileRecord& file = g.FileTable[static_cast<size_t>(slot)];
    if (!MayOverwriteFcsFile(file)) {
        showMessage(QString::fromLatin1(FileProtectionText), QString::fromLatin1(FileProtectionTitle));
        return;
    }
    // The path is the file system's bytes from end to end: the file a
    // window's data came from is written again under exactly its own name.
    const std::string path = file.fullPath();
    if (!writable(path, file)) return;
    std::string reason;
    const FileWriteResult result = WriteFcsFileOverLoaded(file, &reason);
    if (result == FileWriteResult::ChangedOnDisk)
        showMessage(SaveFailureMessage(shownFileSystemText(path), FileChangedAdvice, FileChangedHeading),
                    QString::fromLatin1(FileProtectionTitle));
    else if (result != FileWriteResult::Ok)
        showSaveError(shownFileSystemText(path), reason);
}

void SaveFcsAs() {
    const int slot = ActiveWindowFileSlot();
    if (slot == 0) return;
    const std::optional<std::string> path = AskSavePath(QStringLiteral("Save as FCS file"),
                                                        QStringLiteral("FCS files (*)"), {}, OverwriteQuestion::ByDialog);
    if (!path) return;
    // The dialog may have let other work run; the file must still be there.
    if (ActiveWindowFileSlot() != slot) return;
    FileRecord& file = g.FileTable[static_cast<size_t>(slot)];
    if (!writable(*path, file)) return;
    std::string reason;
    std::optional<EntryStamp> written;
    if (!WriteFcsFile(*path, file, &reason, &written)) {
        showSaveError(shownFileSystemText(*path), reason);
        return;
    }
    // Written over the file the data came from, it is theirs again: "Save
    // FCS" writes over it. Another window's file written over is no longer
    // what that window read, and its "Save FCS" refuses.
    if (written) AdoptWrittenFile(file, *written);
}

}  // namespace qv
