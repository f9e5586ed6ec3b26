#pragma once
// A seam for tests of another program changing a folder in the moment
// between a name being claimed and its use: a test sets a hook that acts
// there (swaps a link in, takes a lock, removes the file). Null in the
// running program, where it costs one load of a pointer.
#include <atomic>
#include <string>

namespace qv {

enum class RaceMoment {
    // A new file was just made under `path`, nothing written into it yet.
    NameClaimed,
    // A save's bytes are all in its temporary file `path`, about to take
    // the target's name.
    BeforeRename,
};

using RaceHook = void (*)(RaceMoment moment, const std::string& path);

inline std::atomic<RaceHook> g_raceHook{nullptr};

inline void AtRaceMoment(RaceMoment moment, const std::string& path) {
    if (const RaceHook hook = g_raceHook.load(std::memory_order_acquire)) hook(moment, path);
}

}  // namespace qv
