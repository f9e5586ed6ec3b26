#pragma once
// The recovery of left autosaves, as a rule without windows or files: which
// autosaves a start offers and in which order, what the user's answers make
// of each file, and under which name the run then autosaves in each place.
// The sheet store gathers the facts (the files found, their owners, their
// locks) and acts on what this says.
//
// The rule:
// - An autosave of another user (the file or its lock file), or one whose
//   lock a running copy holds, is never offered, claimed, written or removed;
//   nor is any file that carries the run mark of one a running copy holds.
// - Every place is looked in, also a folder this run cannot write: a
//   workspace left there is offered like any other.
// - A run writes its own mark (AutosaveRunMarkLine) into every autosave it
//   writes. The files of one ended run are the files that carry its mark, in
//   whichever places and under whichever names: it leaves more than one
//   only when it was killed before its earlier file was removed, or when
//   that could not be removed. They are offered in one question, for their
//   newest state, and the older ones go with the answer. Neither a name nor
//   a place makes two files one run's: two installs of the program share
//   the application data folder, and a run that could not write next to
//   the program autosaves there under the name another run left beside
//   the program. A file without a mark (written by an older version) is an
//   ended run of its own.
// - Ended runs are offered newest first. A Yes loads that workspace, and
//   nothing more is offered in this run: a program holds one workspace.
//   Every file not offered stays as it is (not locked, written or removed)
//   for a later start.
// - The files of an offer answered, Yes or No, are this run's from then
//   on. One refused is written over by its autosave or removed at its
//   orderly exit; the ones recovered go once the run's autosave holds the
//   workspace, so a run leaves one autosave. One in a folder that cannot
//   be changed stays, and a later start offers it again.
// - The run writes under the name it recovered, else the name of the first
//   offer it refused, else the first name that is free in that place and
//   not taken in the other; never under a name holding a file not its own.
// - A workspace recovered without all of its files (one not at its path, one
//   the reader refuses, a packed one that cannot be unpacked) is kept as it
//   was left before anything writes over it: the recovered autosave's bytes
//   become an analysis sheet under a name of its own (KeptWorkspaceName),
//   which no autosave search finds and no autosave or exit writes over or
//   removes. The run goes on with what came back and autosaves it as ever.
//   When no copy can be written, the recovered autosave is let go of, left
//   as it is for a later start, and the run autosaves under another name.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The places of the autosave: next to the program, and the application data
// folder it falls back to.
inline constexpr int ProgramFolderPlace = 0;
inline constexpr int AppDataFolderPlace = 1;
inline constexpr int AutosavePlaceCount = 2;

// One autosave file a start found.
struct FoundAutosave {
    int place = ProgramFolderPlace;
    int copy = 1;            // the number of its name (autosaveFileName)
    long long modified = 0;  // its modification time, in any one unit
    bool anotherUsers = false;       // the file or its lock file belongs to another user
    bool heldByRunningCopy = false;  // a running copy holds its lock
    std::string run;                 // the mark of the run that wrote it; empty for an older version's
};

// The line that carries a run's mark in each autosave it writes: a general
// key the sheet reader (of this version and of older ones) passes over.
inline constexpr std::string_view AutosaveRunKey = "general.run";
// A new run's mark, made from 64 random bits: 16 hexadecimal digits.
std::string AutosaveRunMark(unsigned long long randomBits);
// The mark an autosave carries, read from its first bytes (its general
// section); empty when it carries none or one no run of this program writes.
std::string AutosaveRunMarkIn(std::string_view sheetStart);
// How many of an autosave's first bytes hold its mark.
inline constexpr size_t AutosaveRunMarkReach = 4096;

// One question: the files of one ended run, by their index among the files
// found, the newest first; a Yes loads the first.
using RecoveryOffer = std::vector<size_t>;

class AutosaveRecovery {
public:
    AutosaveRecovery() = default;
    explicit AutosaveRecovery(std::vector<FoundAutosave> found);

    const std::vector<FoundAutosave>& found() const { return found_; }
    // Every question there is to ask, in order, before any answer.
    const std::vector<RecoveryOffer>& offers() const { return offers_; }
    // The question to ask now; nothing after a Yes or once every one was asked.
    const RecoveryOffer* nextOffer() const;
    // The answer to nextOffer().
    void answer(bool yes);

    // The file loaded on the Yes, if there was one.
    std::optional<size_t> recovered() const;
    // True for a file of an offer answered: the run's own from then on.
    bool claimed(size_t file) const;
    // True for a file of an offer refused: the run writes over it or
    // removes it at its orderly exit. The files of the offer recovered go
    // with the run's first autosave, which holds that workspace from then on.
    bool refused(size_t file) const;
    // The name the run prefers in both places: the one recovered, else the
    // one of the first offer refused; 0 for none.
    int runCopy() const;

private:
    std::vector<FoundAutosave> found_;
    std::vector<RecoveryOffer> offers_;
    size_t asked_ = 0;
    std::optional<size_t> yes_;
};

// What a name in one place is to the run when it picks where to autosave.
enum class AutosaveNameUse {
    Free,   // no file under it, and no other running copy or user holds it
    Own,    // it holds this run's autosave (written, recovered or refused)
    Taken,  // it holds another's autosave, another running copy or user holds it, or it cannot be written
};

// The number of the name this run writes in `place`: `written`, the one it
// wrote there before, while it is still Own or Free; else `runCopy` when Own
// or Free there; else the first name Own or Free there that is not Taken in
// the other place; else the first Own or Free there; 0 when none is.
int AutosaveCopyIn(int place, int written, int runCopy, int maxCopies,
                   const std::function<AutosaveNameUse(int place, int copy)>& use);

// How one file of a sheet came back in its load.
enum class SheetFileReturn {
    Loaded,
    Away,         // not at its path
    Refused,      // the reader refused it (or the file table was full)
    NotUnpacked,  // a packed file that could not be written beside the package
};

// Whether a load keeps the sheet it read as it was, and where.
struct WorkspaceKeeping {
    bool keep = false;
    // The folders to write the copy in, each ending in "/", tried in order
    // until one takes it.
    std::vector<std::string> folders;
};

// The keeping of a load: only a recovery (`recovering`) of which one or
// more files did not come back keeps the autosave it read. The copy goes
// beside the recovered autosave (`leftFolder`) when the run can write
// there, else to the folders the run autosaves in (`autosaveFolders`, in
// their order); each folder once.
WorkspaceKeeping KeepingOfLoad(bool recovering, const std::vector<SheetFileReturn>& files,
                               const std::string& leftFolder, bool leftFolderWritable,
                               const std::vector<std::string>& autosaveFolders);

// What the recovered autosave is to the run once the keeping is done.
enum class RecoveredAutosave {
    GoesWithTheRunsAutosave,  // the run's autosave holds the workspace, or its copy does: removed as ever
    LetGo,                    // no copy could be written: left as it is, offered again at a later start
};
RecoveredAutosave RecoveredAutosaveAfter(const WorkspaceKeeping& keeping, bool copyWritten);

// The name of the `number`th kept workspace in a folder, from 1:
// "recovered-1.quorvane", "recovered-2.quorvane", ... No autosave name.
std::string KeptWorkspaceName(int number);
inline constexpr int MaxKeptWorkspaces = 999;

}  // namespace qv
