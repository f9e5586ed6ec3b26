#pragma once
// A seam for tests of another program changing a folder in the moment
// between a name being looked at or claimed and its use: a test sets a hook
// that acts there (swaps a link or a pipe in, takes a lock, removes the
// file). Unset in the running program, where it costs one atomic load.
#include <functional>
#include <string>

namespace qv {

enum class RaceMoment {
    // A new file was just made under `path`, nothing written into it yet.
    NameClaimed,
    // A save's bytes are all in its temporary file `path`, about to take
    // the target's name.
    BeforeRename,
    // The file `path` names has been looked at and is about to be opened.
    BetweenLookAndOpen,
    // A write's path has had its links followed to `path`, checked by the
    // write rules, which is about to be opened or made.
    LinksFollowed,
    // The entry `path` (its name, without its folder) was found to be the
    // file to remove and is about to be removed.
    BeforeRemoval,
    // A rename to the new name `path`, found free when the batch was
    // planned, is about to be made.
    BeforeRenameToNewName,
    // A line appended to the file `path` failed part way; what of it
    // reached the file is about to be taken back.
    BeforeTakeBack,
    // A data file `path` has been opened, its size taken and its keywords
    // read; its DATA is about to be read.
    BeforeDataRead,
};

using RaceHook = std::function<void(RaceMoment moment, const std::string& path)>;

// For tests: `hook` is called at every such moment from then on, on any
// thread; an empty one (the default) does nothing.
void SetRaceHookForTests(RaceHook hook);

void AtRaceMoment(RaceMoment moment, const std::string& path);

}  // namespace qv
