#include "app/model/ProgramFolder.h"
#include "app/model/FileSystemText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <string>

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

namespace {

// A place whose text does not name it byte for byte would name another
// folder's file: it holds no autosave of ours.
bool holdsAutosave(const QString& path, const QFileInfo& info) {
    return !path.isEmpty() && FileSystemPathOf(path) && info.isFile();
}

}  // namespace

QString leftAutosaveFile() {
    const QString primaryPath = autosaveFilePath();
    const QFileInfo primary(primaryPath);
    const QString fallback = fallbackAutosaveFilePath();
    const QFileInfo secondary(fallback);
    const bool hasPrimary = holdsAutosave(primaryPath, primary);
    const bool hasSecondary = holdsAutosave(fallback, secondary) && secondary != primary;
    if (hasPrimary && hasSecondary)
        return secondary.lastModified() > primary.lastModified() ? secondary.filePath() : primary.filePath();
    if (hasPrimary) return primary.filePath();
    if (hasSecondary) return secondary.filePath();
    return {};
}

void setAppDataFolderOverride(const QString& folder) {
    appDataOverride() = folder.isEmpty() ? QString() : withSlash(folder);
}

void setProgramFolderOverride(const QString& folder) {
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(folder);
}

}  // namespace qv
