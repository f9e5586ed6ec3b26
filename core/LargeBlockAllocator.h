#pragma once
// Allocator for the event matrices and the readers' large buffers. A
// matrix of a large file runs to tens of megabytes written right after it
// is allocated; blocks of 4 MiB and more come from LargeBlocks.h (whole
// pages, kept for the next file), smaller ones are ordinary allocations.
//
// The pages are not offered to the kernel for huge pages: measured on a
// million-event file, a huge page the kernel must first clear (and, on a
// virtual machine, the host first supply) made opening a file several times
// slower on a machine that had just started, and memory kept for the next
// file makes the fault count matter little on one that has run for long.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "core/LargeBlocks.h"

namespace qv {

template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    static constexpr size_t LargeBlock = size_t{4} << 20;

    LargeBlockAllocator() noexcept = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    static bool isLarge(size_t n) { return n >= LargeBlock / sizeof(T); }

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if (!isLarge(n)) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
        return static_cast<T*>(TakeLargeBlock(n * sizeof(T)));
    }

    void deallocate(T* p, size_t n) noexcept {
        if (!isLarge(n)) ::operator delete(p, std::align_val_t{alignof(T)});
        else GiveBackLargeBlock(p);
    }

    // An element made without a value (vector::resize(n)) is left as the
    // memory holds it, for storage that is written in full right after;
    // elements made from a value are copies of it, as usual.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

}  // namespace qv
