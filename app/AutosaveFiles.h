#pragma once
// The autosave's files: where this run writes its autosave, under which
// name and with which lock, the left autosaves a start finds and offers,
// and the removals that follow the answers, a later autosave and the
// orderly exit. Which files are offered, in which order, and what the
// answers make of them is AutosaveRecovery's rule (app/model); this class
// gathers the facts from the file system and acts on what the rule says.
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/AutosaveRecovery.h"

#include "core/FileIdentity.h"
#include "core/NameLock.h"

namespace qv {

// How one autosave went: the file written, or the message of a failure.
struct AutosaveWriting {
    std::optional<QString> target;  // the file written, when one was
    QString failure;                // every folder tried, each with its reason
    bool allDenied = false;         // every folder refused this user
};

// How keeping a left workspace as a sheet went: the sheet written, or the
// last file tried and why it could not be written.
struct KeptWorkspace {
    std::optional<QString> sheet;
    QString tried;
    std::string reason;
};

class AutosaveFiles {
public:
    // A run of its own, with a new mark.
    AutosaveFiles();

    // The mark this run writes into each of its autosaves, by which a later
    // start knows the files one run left, wherever they are.
    const std::string& runMark() const { return runMark_; }

    // Writes the autosave text: next to the program first, every time, and
    // in the application data folder only when that fails. On a failure
    // the message names every folder tried; with `allDenied` it says that
    // autosave is off.
    AutosaveWriting write(const std::string& text);
    // Where the last autosave was written; next to the program before the
    // first one.
    QString target() const;

    // Looks for the autosave files that runs which did not end in order left
    // behind, and holds the lock of each one to offer, so that no copy
    // started meanwhile offers it too; which ones are offered, and in which
    // order, is AutosaveRecovery's rule. Autosaves of another user or of a
    // running copy are left out.
    void findLeft();
    // The autosave file to offer now, the newest state of one ended run; nothing
    // after a Yes, or once every one was offered.
    std::optional<QString> nextOffer() const;
    // The user's answer to that offer: its files are this run's from now on.
    // On a Yes, the file to load, while it is still the file offered. Once
    // no question is left, the autosaves not offered are let go of as they
    // are, lock files and all, for a later start.
    std::optional<QString> answerOffer(bool yes);
    // Takes the autosave file `path` names now as this run's own (one of
    // this user's that no other running copy holds).
    void claim(const QString& path);
    // Lets go of the recovered autosave `path`: it is left as it is, lock
    // file and all, neither written over nor removed by this run, which
    // autosaves under another name; a later start offers it again.
    void letGoOfRecovered(const QString& path);
    // Removes the autosave files this run wrote or claimed, each only while
    // its name still holds that very file: one another running copy of the
    // program wrote since is left for its own recovery. Then lets go of the
    // names this run held.
    void removeOwn();

private:
    // The autosave file this run writes in the place `place` of `folders`
    // (bytes, each ending in "/", "" for a place there is not): the name
    // AutosaveCopyIn picks from what each name is to this run now. Its lock
    // is held. Empty when none, with the system's error in `error`.
    std::string ownAutosaveIn(const std::vector<std::string>& folders, int place, int& error);
    // What the autosave name `path` is to this run; `written` for the name
    // it writes in that place. With `keep` a lock taken for the look is kept
    // for a name this run may write; `lockedNow` tells it was taken by this
    // look. `error` receives the system's error when the folder takes no
    // lock file.
    AutosaveNameUse nameUse(const std::string& path, bool written, bool keep, bool& lockedNow, int& error);
    // Lets go of the lock of the autosave name `path`: the lock file goes
    // with it while no autosave is under the name, and stays as it is for
    // an autosave not this run's.
    void letGoOfName(const std::string& path);
    // Lets go of the left autosaves no question is left for.
    void letGoOfUnoffered();
    // Holds the lock of the autosave file `path` (bytes) for this run. False
    // when another running copy or another user holds it; a name nobody can
    // lock (its folder takes no lock file) is nobody's.
    bool holdName(const std::string& path);
    // True when `path` holds a file this run wrote or claimed.
    bool holdsOwnAutosave(const std::string& path) const;
    // Takes `path` as this run's while it is still the file `identity`
    // names; a refused one is only written over and removed at the exit.
    void claim(const std::string& path, const FileIdentity& identity, bool refused);

    std::string runMark_;
    QString lastAutosave_;
    // The left autosaves found at the start, the facts the rule decides on,
    // and their paths' bytes and files as found, in the same order.
    AutosaveRecovery recovery_;
    std::vector<std::pair<std::string, FileIdentity>> left_;
    // The number of the name this run writes in both places where it can:
    // the one it recovered or refused first, else the first it wrote; 0
    // before either.
    int runCopy_ = 0;
    // The autosave files of this run by their paths' bytes, each with the
    // file it holds, and whether it was one refused at the start (written
    // over by the run's autosave, or removed at its orderly exit).
    struct OwnAutosave {
        FileIdentity identity;
        bool refused = false;
    };
    std::map<std::string, OwnAutosave> ownAutosaves_;
    // The locks of the autosave names this run holds, by the autosave
    // files' paths: its own in each place and the ones it was offered.
    std::map<std::string, NameLock> heldNames_;
    // The number of the name this run wrote in each place, by the place's folder.
    std::map<std::string, int> writtenCopies_;
};

// Writes `bytes`, a left workspace, whole as an analysis sheet under the
// first free name KeptWorkspaceName gives in the first of `folders` (bytes,
// each ending in "/") that takes it; never over a file that is there.
KeptWorkspace KeepLeftWorkspace(const std::vector<std::string>& folders, std::string_view bytes);

}  // namespace qv
