#pragma once
// "Next to the program": the folder of the executable, or the user's
// application data folder when the executable's folder can't be written.
// The autosave file and the scripts folder live there.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The folder as a path with "/" separators ending in "/".
QString programFolder();

// Where the autosave file lives: programFolder() + "autosave.quorvane".
QString autosaveFilePath();

// Where the autosave goes when it cannot be written next to the program:
// the user's application data folder + "autosave.quorvane".
QString fallbackAutosaveFilePath();

// The name of the autosave file of a running copy of the program: the first
// copy's (`copy` 1) "autosave.quorvane", as a single running copy's always
// is, a further copy's "autosave-2.quorvane", "autosave-3.quorvane", ...
QString autosaveFileName(int copy);
inline constexpr int MaxAutosaveCopies = 99;

// The lock file a running copy holds, for as long as it runs, for the
// autosave file `autosavePath` it writes or was offered: hidden beside it,
// ".autosave.quorvane.lock". Bytes as the file system names them.
std::string autosaveLockPath(const std::string& autosavePath);

// The folders the autosave goes to, each ending in "/": the program folder,
// then the application data folder when that is another one.
QStringList autosaveFolders();

// The folders a start looks in for left autosaves, each ending in "/": the
// executable's folder also when it cannot be written (a run that could
// left its autosave there), then those of autosaveFolders().
QStringList autosaveSearchFolders();

// One autosave file of the program's names: its path, the place it is in
// (the index of its folder among autosaveSearchFolders()), its name's number and
// when it was last written (milliseconds since the epoch).
struct AutosaveFile {
    QString path;
    int place = 0;
    int copy = 1;
    long long modified = 0;
};

// Every autosave file of the program's names in the folders a start looks
// in, newest first: the ones runs that did not end in order left behind,
// and the ones running copies hold. A place whose text does not name it
// byte for byte is passed over.
std::vector<AutosaveFile> autosaveFilesFound();
// Their paths, in the same order.
QStringList leftAutosaveFiles();

// The executable's folder when it cannot be written, so that the program
// folder is the user's application data folder instead, with the system's
// reason (its error number); nothing when it can be written, or when the
// program folder was pointed elsewhere.
struct UnwritableFolder {
    QString folder;  // ending in "/"
    int systemError = 0;
};
std::optional<UnwritableFolder> unwritableExecutableFolder();

// True when `folder` is a folder this user may write in, named byte for
// byte by its text.
bool folderWritable(const QString& folder);

// Makes `folder` and every folder above it that is missing: 0 when it is a
// folder now, else the system's error of the first that could not be made
// (ENOTDIR when something other than a folder holds a name on the way).
int makeFolderPath(const QString& folder);

// Points the executable's folder elsewhere (tests); an empty text restores
// the real one.
void setExecutableFolderOverride(const QString& folder);

// Points the user's application data folder elsewhere (tests); an empty
// text restores the real one.
void setAppDataFolderOverride(const QString& folder);

// Points the program folder elsewhere (tests use a temporary folder); an
// empty text restores the real one.
void setProgramFolderOverride(const QString& folder);

}  // namespace qv
