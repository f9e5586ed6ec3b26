/*
 * Keeps one test hook, replaced under a mutex, which AtRaceMoment calls with the moment and path;
 * an atomic flag lets every call skip the lock while no hook is set.
 */
#include "core/RaceHook.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace qv {

namespace {

std::mutex hookGuard;
RaceHook hook;
std::atomic<bool> hooked{false};

}  // namespace

void SetRaceHookForTests(RaceHook call) {
    const std::lock_guard<std::mutex> lock(hookGuard);
    hook = std::move(call);
    hooked.store(static_cast<bool>(hook), std::memory_order_release);
}

void AtRaceMoment(RaceMoment moment, const std::string& path) {
    if (!hooked.load(std::memory_order_acquire)) return;
    RaceHook call;
    {
        const std::lock_guard<std::mutex> lock(hookGuard);
        // Copied under the lock and called outside it, so a hook that calls SetRaceHookForTests
        // cannot deadlock.
        call = hook;
    }
    if (call) call(moment, path);
}

}  // namespace qv
