#pragma once
// The memory of large blocks (event matrices, membership tables, readers'
// buffers): whole pages mapped from the system, and blocks freed while
// files stay open kept for the next block of about their size.
//
// Pages new from the system cost a fault each on their first touch, and on
// a virtual machine that has given its free memory back to the host a fault
// also waits for the host: opening a file of a million events spent most of
// its time there. A file stepped to with Next/Previous file takes the
// blocks of the file it replaced, already in place. Blocks are kept only
// while no more bytes are kept than are in use, so the memory of files a
// user closes goes back to the system (all of it once no file is open).
//
// Pages are not offered for huge pages: a huge page new to the machine waited
// far longer than the same memory in small pages (see LargeBlockAllocator.h).
#include <cstddef>

namespace qv {

// A block of at least `bytes` bytes, aligned to the page. Throws
// std::bad_alloc when the system has no room.
void* TakeLargeBlock(size_t bytes);
// Ends the use of a block TakeLargeBlock gave.
void GiveBackLargeBlock(void* block) noexcept;

// True the first time it is asked about a block that was mapped from the
// system for its present user rather than passed on from an earlier one:
// the block reads as zero until written, and its pages never written take
// no memory. Asked right after TakeLargeBlock; false for any other address.
bool ClaimFreshLargeBlock(const void* block) noexcept;

struct LargeBlockCounts {
    size_t inUseBytes = 0;
    size_t keptBytes = 0;
    size_t keptBlocks = 0;
};
LargeBlockCounts CountLargeBlocks() noexcept;

// Gives every kept block back to the system.
void ReleaseKeptLargeBlocks() noexcept;

}  // namespace qv
