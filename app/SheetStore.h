#pragma once
// The main window's analysis sheets: writing the workspace (the autosave
// file, a sheet the user saves, an analysis package) and reading a sheet or
// package back in its place. The text itself is built and taken apart by
// app/model/SheetWriter and SheetReader; this class gathers the windows'
// lines, asks the dialogs, writes the files and rebuilds the workspace.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

#include "core/FileIdentity.h"
#include "core/NameLock.h"

namespace qv {

class PaaIkkuna;

class SheetStore {
public:
    explicit SheetStore(PaaIkkuna& main) : main_(main) {}

    // TalletaNakyma: "Autosave", "Sheet" or "Paketti". Every file is written
    // whole to a temporary file that then replaces the target.
    void write(const QString& mode);
    // LataaNakyma: replaces the workspace with the sheet or package at path.
    // Does nothing while a load is running.
    void load(const QString& path);

    // True from the start to the end of a load (nothing is autosaved then).
    bool loading() const { return loading_; }
    // Where the last autosave was written (next to the program, or the
    // application data folder when that failed); next to the program before
    // the first one.
    QString autosaveTarget() const;

    // The autosave files that runs which did not end in order left behind,
    // newest first, the ones to offer for recovery: this run holds the lock
    // of each from now on, so that no copy started meanwhile offers it too,
    // and writes over none before it is claimed. One that another running
    // copy holds is left out.
    QStringList takeLeftAutosaves();
    // Takes the autosave file `path` names now as this run's own: one a run
    // that did not end in order left, once the user was offered it. One that
    // another running copy holds is never taken.
    void claimAutosave(const QString& path);
    // Removes the autosave files this run wrote or claimed, each only while
    // its name still holds that very file: one another running copy of the
    // program wrote since is left for its own recovery. Then lets go of the
    // names this run held.
    void removeOwnAutosaves();

    // Called with the mode and path of every file the writer has written
    // (tests count the autosaves with it).
    std::function<void(const QString& mode, const QString& path)> onWritten;

private:
    bool writeAutosave(const std::string& text);
    // This run's autosave file in `folder` (bytes, ending in "/"): the name
    // it took there before while it still holds it, else the first of the
    // offered autosaves it holds, else the first of the program's autosave
    // names whose lock it holds or takes now and that holds no autosave but
    // this run's. Empty when none, with the system's error in `error`.
    std::string ownAutosaveIn(const std::string& folder, int& error);
    // Holds the lock of the autosave file `path` (bytes) for this run. False
    // only when another running copy holds it; a name nobody can lock
    // (its folder takes no lock file) is nobody's.
    bool holdName(const std::string& path);
    // True when `path` holds a file this run wrote or claimed.
    bool holdsOwnAutosave(const std::string& path) const;
    // Removes the autosave file `path` names when this run wrote it and it
    // still holds that file.
    void removeOwnAutosave(const QString& path);
    // Shows a failed autosave, once for each run of failures.
    void reportAutosaveFailure(const QString& text, const QString& title);

    PaaIkkuna& main_;
    bool loading_ = false;
    QString lastAutosave_;
    // True once the application data folder took an autosave of this run
    // that a later one next to the program makes stale. (A copy an earlier
    // run left there is older than this run's and loses the recovery.)
    bool fallbackMayHoldCopy_ = false;
    // The autosave files of this run by their paths' bytes, each with the
    // file it holds.
    std::map<std::string, FileIdentity> ownAutosaves_;
    // The locks of the autosave names this run holds, by the autosave
    // files' paths: its own in each place and the ones it was offered.
    std::map<std::string, NameLock> heldNames_;
    // The autosave file this run writes in each place, by the place's folder.
    std::map<std::string, std::string> writtenNames_;
    // True from a failed autosave until the next one that is written.
    bool autosaveFailing_ = false;
};

}  // namespace qv
