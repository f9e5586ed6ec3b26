#include "core/LargeBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define QV_MAPPED_BLOCKS 1
#endif

// GCC says it builds with the address sanitizer by __SANITIZE_ADDRESS__,
// clang (whose builds the fuzzer uses) by __has_feature alone.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(QV_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
// The sanitized builds see blocks as the allocator's users may touch them:
// a block's bytes beyond the request, and every kept block, are poisoned.
#define QV_SHOW_TO_SANITIZER(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#define QV_HIDE_FROM_SANITIZER(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#else
#define QV_SHOW_TO_SANITIZER(address, bytes) ((void)(address), (void)(bytes))
#define QV_HIDE_FROM_SANITIZER(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace qv {

namespace {

struct Block {
    void* address;
    size_t bytes;  // as mapped: the request rounded up to whole pages
    bool fresh;
};

void handOut(void* address, size_t mapped, size_t requested) {
    QV_HIDE_FROM_SANITIZER(address, mapped);
    QV_SHOW_TO_SANITIZER(address, requested);
}

// A kept block serves a request it exceeds by at most a quarter, so little
// of a block lies idle under a smaller matrix.
bool fits(size_t blockBytes, size_t bytes) { return blockBytes >= bytes && blockBytes - bytes <= bytes / 4; }

class Store {
public:
    void* take(size_t requested) {
        const size_t bytes = roundedToPages(requested);
        {
            std::lock_guard lock(mutex_);
            auto best = kept_.end();
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (fits(it->bytes, bytes) && (best == kept_.end() || it->bytes < best->bytes)) best = it;
            if (best != kept_.end()) {
                const Block b{best->address, best->bytes, false};
                inUse_.push_back(b);
                kept_.erase(best);
                keptBytes_ -= b.bytes;
                inUseBytes_ += b.bytes;
                handOut(b.address, b.bytes, requested);
                return b.address;
            }
        }
        void* address = map(bytes);
        if (!address) {
            // The kept blocks may be what the system misses.
            releaseKept();
            address = map(bytes);
            if (!address) throw std::bad_alloc();
        }
        std::lock_guard lock(mutex_);
        try {
            inUse_.push_back({address, bytes, true});
        } catch (const std::bad_alloc&) {
            unmap({address, bytes, true});
            throw;
        }
        inUseBytes_ += bytes;
        handOut(address, bytes, requested);
        return address;
    }

    // Blocks are unmapped under the lock: giving back must not allocate.
    void giveBack(void* address) noexcept {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(inUse_.begin(), inUse_.end(), [&](const Block& b) { return b.address == address; });
        if (it == inUse_.end()) return;
        const Block b = *it;
        inUse_.erase(it);
        inUseBytes_ -= b.bytes;
        try {
            kept_.push_back(b);
            keptBytes_ += b.bytes;
            QV_HIDE_FROM_SANITIZER(b.address, b.bytes);
        } catch (const std::bad_alloc&) {
            unmap(b);
        }
        // No more kept than in use; the oldest go first.
        size_t dropped = 0;
        while (keptBytes_ > inUseBytes_ && dropped < kept_.size()) {
            keptBytes_ -= kept_[dropped].bytes;
            unmap(kept_[dropped++]);
        }
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(dropped));
    }

    bool claimFresh(const void* address) noexcept {
        std::lock_guard lock(mutex_);
        for (Block& b : inUse_) {
            if (b.address != address) continue;
            const bool fresh = b.fresh;
            b.fresh = false;
            return fresh;
        }
        return false;
    }

    LargeBlockCounts counts() const noexcept {
        std::lock_guard lock(mutex_);
        return {inUseBytes_, keptBytes_, kept_.size()};
    }

    void releaseKept() noexcept {
        std::lock_guard lock(mutex_);
        for (const Block& b : kept_) unmap(b);
        kept_.clear();
        keptBytes_ = 0;
    }

private:
    static size_t pageBytes() {
#if QV_MAPPED_BLOCKS
        static const size_t page = [] {
            const long p = sysconf(_SC_PAGESIZE);
            return p > 0 ? static_cast<size_t>(p) : size_t{4096};
        }();
        return page;
#else
        return 4096;
#endif
    }
    static size_t roundedToPages(size_t bytes) {
        const size_t page = pageBytes();
        if (bytes > static_cast<size_t>(-1) - page) throw std::bad_alloc();
        return (std::max<size_t>(bytes, 1) + page - 1) / page * page;
    }
    static void* map(size_t bytes) noexcept {
#if QV_MAPPED_BLOCKS
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
#else
        // calloc's memory reads as zero like fresh pages.
        return std::calloc(bytes, 1);
#endif
    }
    static void unmap(const Block& b) noexcept {
        QV_SHOW_TO_SANITIZER(b.address, b.bytes);
#if QV_MAPPED_BLOCKS
        munmap(b.address, b.bytes);
#else
        std::free(b.address);
#endif
    }

    mutable std::mutex mutex_;
    std::vector<Block> inUse_;
    std::vector<Block> kept_;  // oldest first
    size_t inUseBytes_ = 0;
    size_t keptBytes_ = 0;
};

Store& store() {
    // Never destroyed: blocks may be given back by objects that outlive it.
    static Store* s = new Store;
    return *s;
}

}  // namespace

void* TakeLargeBlock(size_t bytes) { return store().take(bytes); }
void GiveBackLargeBlock(void* block) noexcept { store().giveBack(block); }
bool ClaimFreshLargeBlock(const void* block) noexcept { return store().claimFresh(block); }
LargeBlockCounts CountLargeBlocks() noexcept { return store().counts(); }
void ReleaseKeptLargeBlocks() noexcept { store().releaseKept(); }

}  // namespace qv
