#include "app/model/ProgramFolder.h"
#include "app/model/FileSystemText.h"
#include "core/FileIdentity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

QString& overrideFolder() {
    static QString folder;
    return folder;
}

QString& appDataOverride() {
    static QString folder;
    return folder;
}

QString& executableOverride() {
    static QString folder;
    return folder;
}

QString withSlash(QString path) {
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    return path;
}

// Qt names no folder at all when the executable's folder name is no text
// (it finds no file under the decoded name); the folder is then named as
// near as text goes, so that no write goes to another place and a message
// says which folder and why (the name is refused where it would be used).
QString executableFolder() {
    if (!executableOverride().isEmpty()) return executableOverride();
    const QString named = QCoreApplication::applicationDirPath();
    if (!named.isEmpty()) return named;
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
    const std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(slash == 0 ? 1 : slash)));
}

// 0 when `folder` is a folder this user may write in, else why not.
// A folder whose name text cannot carry byte for byte (the executable's
// folder named in another encoding) is no place to write: its text would
// name another folder.
int folderWriteError(const QString& folder) {
    if (folder.isEmpty()) return ENOENT;
    const std::optional<std::string> exact = FileSystemPathOf(folder);
    if (!exact) return EILSEQ;
    const std::string& path = *exact;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int makeFolders(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makeFolders(path.substr(0, slash)); error != 0) return error;
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    return 0;
}

QString appDataFolder() {
    return appDataOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : appDataOverride();
}

}  // namespace

QString programFolder() {
    if (!overrideFolder().isEmpty()) return overrideFolder();
    const QString exeDir = executableFolder();
    if (folderWriteError(exeDir) == 0) return withSlash(exeDir);
    QString data = appDataFolder();
    if (data.isEmpty()) return withSlash(exeDir);
    makeFolderPath(data);
    return withSlash(data);
}

bool folderWritable(const QString& folder) { return folderWriteError(folder) == 0; }

int makeFolderPath(const QString& folder) {
    if (folder.isEmpty()) return ENOENT;
    const std::optional<std::string> exact = FileSystemPathOf(folder);
    return exact ? makeFolders(*exact) : EILSEQ;
}

std::optional<UnwritableFolder> unwritableExecutableFolder() {
    if (!overrideFolder().isEmpty()) return std::nullopt;
    const QString exeDir = executableFolder();
    const int error = folderWriteError(exeDir);
    if (error == 0 || appDataFolder().isEmpty()) return std::nullopt;
    return UnwritableFolder{withSlash(exeDir), error};
}

void setExecutableFolderOverride(const QString& folder) { executableOverride() = folder; }

QString autosaveFilePath() { return programFolder() + QStringLiteral("autosave.quorvane"); }

QString fallbackAutosaveFilePath() {
    QString folder = appDataOverride();
    // A program folder pointed elsewhere (tests) has no second place unless
    // one is named too, so nothing outside it is ever read or removed.
    if (folder.isEmpty() && !overrideFolder().isEmpty()) return {};
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) return {};
    return withSlash(folder) + QStringLiteral("autosave.quorvane");
}

QString autosaveFileName(int copy) {
    return copy <= 1 ? QStringLiteral("autosave.quorvane")
                     : QStringLiteral("autosave-%1.quorvane").arg(copy);
}

std::string autosaveLockPath(const std::string& autosavePath) {
    const size_t slash = autosavePath.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return autosavePath.substr(0, name) + "." + autosavePath.substr(name) + ".lock";
}

namespace {

// The folders of `paths` (each a file's path), each once: a folder reached
// under two texts (a link, or the application data folder as the program
// folder) is one place, looked at once.
QStringList distinctFolders(const QStringList& paths) {
    QStringList folders;
    std::vector<FileIdentity> seen;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        const QString folder = path.left(path.lastIndexOf(QChar('/')) + 1);
        const std::optional<std::string> bytes = FileSystemPathOf(folder);
        FileIdentity identity = bytes ? IdentifyFile(*bytes) : FileIdentity{};
        if (folders.contains(folder) ||
            std::any_of(seen.begin(), seen.end(), [&](const FileIdentity& s) { return SameFile(s, identity); }))
            continue;
        if (bytes) seen.push_back(std::move(identity));
        folders << folder;
    }
    return folders;
}

}  // namespace

QStringList autosaveFolders() { return distinctFolders({autosaveFilePath(), fallbackAutosaveFilePath()}); }

QStringList autosaveSearchFolders() {
    // The executable's folder passed over for writing may still hold the
    // autosave of a run that could write there.
    const std::optional<UnwritableFolder> passedOver = unwritableExecutableFolder();
    return distinctFolders({passedOver ? passedOver->folder + autosaveFileName(1) : QString(), autosaveFilePath(),
                            fallbackAutosaveFilePath()});
}

namespace {

// The number of the name autosaveFileName gives, and 0 for any other name.
int autosaveCopyOf(const QString& name) {
    for (int copy = 1; copy <= MaxAutosaveCopies; ++copy)
        if (name == autosaveFileName(copy)) return copy;
    return 0;
}

}  // namespace

std::vector<AutosaveFile> autosaveFilesFound() {
    std::vector<AutosaveFile> found;
    const QStringList folders = autosaveSearchFolders();
    for (int place = 0; place < folders.size(); ++place) {
        const QString& folder = folders[place];
        // A place whose text names another folder holds no autosave of ours.
        if (!FileSystemPathOf(folder)) continue;
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
            if (const int copy = autosaveCopyOf(entry.fileName()))
                found.push_back({folder + entry.fileName(), place, copy, entry.lastModified().toMSecsSinceEpoch()});
        }
    }
    // The newest first; files of one moment in the order of their places and names.
    std::stable_sort(found.begin(), found.end(),
                     [](const AutosaveFile& a, const AutosaveFile& b) { return a.modified > b.modified; });
    return found;
}

QStringList leftAutosaveFiles() {
    QStringList paths;
    for (const AutosaveFile& file : autosaveFilesFound()) paths << file.path;
    return paths;
}

void setAppDataFolderOverride(const QString& folder) {
    appDataOverride() = folder.isEmpty() ? QString() : withSlash(folder);
}

void setProgramFolderOverride(const QString& folder) {
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(folder);
}

}  // namespace qv
