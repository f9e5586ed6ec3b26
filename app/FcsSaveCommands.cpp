#include "app/FcsSaveCommands.h"

#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/model/FileSystemText.h"
#include "app/model/FcsFileSave.h"
#include "core/FcsWriter.h"
#include "core/SharedState.h"

namespace qv {

namespace {

// A file this program could not read back is not written at all, so an
// earlier file of that name stays as it was. The path is the file system's
// bytes from end to end: the file a window's data came from is written
// again under exactly its own name.
void writeOrReport(const std::string& path, const FileRecord& file) {
    const std::string refusal = FcsWriteRefusal(file, g.VersionText);
    if (!refusal.empty()) {
        showSaveError(shownFileSystemText(path), refusal);
        return;
    }
    std::string reason;
    if (!WriteFcsFile(path, file, &reason)) showSaveError(shownFileSystemText(path), reason);
}

}  // namespace

void SaveFcsOverOriginal() {
    const int slot = ActiveWindowFileSlot();
    if (slot == 0) return;
    const FileRecord& file = g.FileTable[static_cast<size_t>(slot)];
    if (!MayOverwriteFcsFile(file)) {
        showMessage(QString::fromLatin1(FileProtectionText), QString::fromLatin1(FileProtectionTitle));
        return;
    }
    writeOrReport(file.fullPath(), file);
}

void SaveFcsAs() {
    const int slot = ActiveWindowFileSlot();
    if (slot == 0) return;
    const std::optional<std::string> path = AskSavePath(QStringLiteral("Save as FCS file"),
                                                        QStringLiteral("FCS files (*)"), {}, OverwriteQuestion::ByDialog);
    if (!path) return;
    // The dialog may have let other work run; the file must still be there.
    if (ActiveWindowFileSlot() != slot) return;
    writeOrReport(*path, g.FileTable[static_cast<size_t>(slot)]);
}

}  // namespace qv
