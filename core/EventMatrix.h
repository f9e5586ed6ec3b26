#pragma once
// A flat two-dimensional matrix stored column-major: all events of one
// parameter (or one population slot) lie together, so that loops over the
// events of one parameter walk memory in order. Index 0 of both dimensions
// exists and carries no data.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/LargeBlockAllocator.h"

namespace qv {

template <class T>
class EventMatrix {
public:
    EventMatrix() = default;
    // Sized for events 0..maxEvent and columns 0..maxColumn, all zero.
    EventMatrix(int32_t maxEvent, int32_t maxColumn) { resize(maxEvent, maxColumn); }

    // A large matrix takes a new block; one fresh from the system is zero
    // already and is not written, so its pages are taken only where values
    // are stored (the membership columns of the populations in use, say).
    void resize(int32_t maxEvent, int32_t maxColumn) {
        maxEvent_ = maxEvent < 0 ? 0 : maxEvent;
        maxColumn_ = maxColumn < 0 ? 0 : maxColumn;
        const size_t n = stride() * static_cast<size_t>(maxColumn_ + 1);
        if (!Allocator::isLarge(n)) {
            data_.assign(n, T{});
            return;
        }
        // The old block goes first, so that it can serve the new one.
        Storage().swap(data_);
        data_.resize(n);
        if (!ClaimFreshLargeBlock(data_.data())) std::fill(data_.begin(), data_.end(), T{});
    }
    // Sized like resize(), but the elements are left unset: for a matrix the
    // caller writes in full (every element, index 0 included) right after.
    // True when the matrix got a block fresh from the system, which reads as
    // zero already: the caller may then leave its zeros unwritten, and the
    // pages it never writes are never taken (index 0 of a million events is
    // four megabytes the program never uses).
    bool resizeForOverwrite(int32_t maxEvent, int32_t maxColumn) {
        maxEvent_ = maxEvent < 0 ? 0 : maxEvent;
        maxColumn_ = maxColumn < 0 ? 0 : maxColumn;
        const size_t n = stride() * static_cast<size_t>(maxColumn_ + 1);
        if (!Allocator::isLarge(n)) {
            data_.clear();
            data_.resize(n);
            return false;
        }
        // The old block goes first, so that it can serve the new one; a
        // block is asked about only right after it was taken.
        Storage().swap(data_);
        data_.resize(n);
        return ClaimFreshLargeBlock(data_.data());
    }
    // Sized like resize(), with index 0 (column 0 and event 0 of every
    // column) zero and every event's values left unset: for a matrix the
    // caller fills event by event right after. A block fresh from the system
    // is zero already and is not written: index 0 of a million events is
    // four megabytes of pages the program never uses.
    void resizeForEvents(int32_t maxEvent, int32_t maxColumn) {
        if (resizeForOverwrite(maxEvent, maxColumn)) return;
        std::fill_n(column(0), stride(), T{});
        for (int32_t c = 1; c <= maxColumn_; ++c) (*this)(0, c) = T{};
    }
    // Grows or shrinks the column dimension keeping every stored value.
    void resizeColumns(int32_t maxColumn) {
        maxColumn_ = maxColumn < 0 ? 0 : maxColumn;
        data_.resize(stride() * static_cast<size_t>(maxColumn_ + 1), T{});
    }
    // Reduced to the single element (0, 0).
    void release() { maxEvent_ = 0; maxColumn_ = 0; data_.assign(1, T{}); data_.shrink_to_fit(); }

    int32_t maxEvent() const { return maxEvent_; }
    int32_t maxColumn() const { return maxColumn_; }
    size_t stride() const { return static_cast<size_t>(maxEvent_) + 1; }
    bool empty() const { return data_.empty(); }

    T* column(int32_t c) { return data_.data() + stride() * static_cast<size_t>(c); }
    const T* column(int32_t c) const { return data_.data() + stride() * static_cast<size_t>(c); }
    T& operator()(int32_t e, int32_t c) { return data_[stride() * static_cast<size_t>(c) + static_cast<size_t>(e)]; }
    const T& operator()(int32_t e, int32_t c) const { return data_[stride() * static_cast<size_t>(c) + static_cast<size_t>(e)]; }
    bool contains(int32_t e, int32_t c) const {
        return !data_.empty() && e >= 0 && c >= 0 && e <= maxEvent_ && c <= maxColumn_;
    }
    using Allocator = LargeBlockAllocator<T>;
    using Storage = std::vector<T, Allocator>;
    Storage& raw() { return data_; }
    const Storage& raw() const { return data_; }

private:
    int32_t maxEvent_ = 0;
    int32_t maxColumn_ = 0;
    Storage data_;
};

}  // namespace qv
