#include "app/model/ScriptFolder.h"

#include "app/model/FileSystemText.h"
#include "app/model/FolderListing.h"
#include "core/FileKey.h"

namespace qv {

QString scriptsFolderIn(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("scripts/");
}

std::optional<bool> scriptFileIsPacked(const QString& fileName) {
    const qsizetype lastDot = fileName.lastIndexOf(QLatin1Char('.'));
    if (lastDot < 0) return std::nullopt;
    const QString ext = fileName.mid(lastDot + 1).toLower();
    if (ext == QLatin1String("qorscript")) return false;
    if (ext == QLatin1String("qorpack") || ext == QLatin1String("qortool")) return true;
    return std::nullopt;
}

std::vector<ScriptMenuEntry> listScripts(const QString& folder) {
    std::vector<ScriptMenuEntry> out;
    if (folder.isEmpty()) return out;
    // Names are taken and kept as the file system's bytes: a script named in
    // another encoding is read under its own name, not one made from its text.
    const std::optional<std::string> bytes = FileSystemPathOf(folder);
    if (!bytes) return out;
    // Plain files only, in the folder listing's order (by name without
    // regard to case); hidden entries stay out.
    for (std::string& name : ListFolderFiles(*bytes)) {
        if (name.empty() || name.front() == '.') continue;
        const QString shown = shownFileSystemText(name);
        const std::optional<bool> packed = scriptFileIsPacked(shown);
        if (!packed) continue;
        out.push_back(ScriptMenuEntry{shown.section(QLatin1Char('.'), 0, 0), shown, *packed, std::move(name)});
    }
    return out;
}

std::optional<std::string> scriptPathIn(const QString& folder, const ScriptMenuEntry& entry) {
    std::optional<std::string> path = FileSystemPathOf(folder);
    if (!path) return std::nullopt;
    if (!path->empty() && path->back() != '/') *path += '/';
    return *path + entry.Name;
}

std::optional<std::string> readScriptText(const std::string& path, std::string* reason) {
    // A script replaced by a pipe or a device since the menu was made is
    // refused, never waited on.
    FileBytes bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, why)) {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    }
    return std::string(bytes.view());
}

}  // namespace qv
