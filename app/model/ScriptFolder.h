#pragma once
// The listing behind the Tools menu: the tool scripts of a folder, told by
// their extension ("qorscript" plain, "qorpack" and "qortool" packed, in any
// case), captioned with the file name up to its first ".", sorted by name
// without regard to case. Widget-free so the listing can be tested alone.
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The scripts folder inside a program folder ("/" at the end or not):
// the folder + "scripts/".
QString scriptsFolderIn(const QString& programFolder);

struct ScriptMenuEntry {
    QString Caption;   // the file name up to its first "."
    QString FileName;  // the whole file name, without folder, as shown
    bool Packed = false;  // "qorpack" and "qortool" must be unpacked before running
    std::string Name;  // the whole file name as the file system holds it, byte for byte
    bool operator==(const ScriptMenuEntry&) const = default;
};

// The kind of a file name: nullopt when it is no tool script. The extension
// is the text after the last "."; a name without "." has none.
std::optional<bool> scriptFileIsPacked(const QString& fileName);

// Every tool script of `folder` (files only; hidden entries and folders are
// left out). A missing or unreadable folder lists nothing, and so does one
// whose name does not pass through text byte for byte (no other folder is
// listed in its place).
std::vector<ScriptMenuEntry> listScripts(const QString& folder);

// The whole file, one character per byte; nullopt when it can't be read,
// with why in `reason` when given (the system's own words where it gave any).
std::optional<std::string> readScriptText(const std::string& path, std::string* reason = nullptr);

// The file system's path of a listed script of `folder`: the folder's bytes
// and the script's own name as the listing found it; nothing when the
// folder's name does not pass through text.
std::optional<std::string> scriptPathIn(const QString& folder, const ScriptMenuEntry& entry);

}  // namespace qv
