// Large blocks are kept for the next file and a fresh block is not written
// to make it zero: every element a matrix is said to hold as zero must read
// as zero whichever block it got, and a block passed on from an earlier
// matrix must not show that matrix's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/EventMatrix.h"
#include "core/FcsReader.h"
#include "core/LargeBlocks.h"
#include "core/SharedState.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

constexpr size_t MiB = size_t{1} << 20;

class LargeBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ReleaseKeptLargeBlocks();
        ASSERT_EQ(CountLargeBlocks().inUseBytes, 0u) << "an earlier test left a large block in use";
    }
    void TearDown() override {
        resetSharedState();
        ReleaseKeptLargeBlocks();
    }
};

template <class T>
bool allZero(const EventMatrix<T>& m) {
    return std::all_of(m.raw().begin(), m.raw().end(), [](T v) { return v == T{}; });
}

template <class T>
void scribble(EventMatrix<T>& m) {
    std::memset(static_cast<void*>(m.raw().data()), 0xA5, m.raw().size() * sizeof(T));
}

// Freed blocks are kept while no more bytes are kept than are in use, and
// serve a later request of about their size; a block from the system is
// fresh once, a kept one never.
TEST_F(LargeBlocks, AreKeptWhileFilesStayOpenAndServeTheNextOfTheirSize) {
    void* holder = TakeLargeBlock(16 * MiB);
    EXPECT_TRUE(ClaimFreshLargeBlock(holder));
    EXPECT_FALSE(ClaimFreshLargeBlock(holder)) << "fresh only at the first claim";

    void* first = TakeLargeBlock(8 * MiB);
    GiveBackLargeBlock(first);
    EXPECT_EQ(CountLargeBlocks().keptBlocks, 1u);

    struct Case {
        const char* what;
        size_t bytes;
        bool reused;
    };
    const Case cases[] = {
        {"the same size", 8 * MiB, true},
        {"a little smaller", 7 * MiB, true},
        {"much smaller", 4 * MiB, false},
        {"larger", 9 * MiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* block = TakeLargeBlock(c.bytes);
        EXPECT_EQ(block == first, c.reused);
        EXPECT_EQ(ClaimFreshLargeBlock(block), !c.reused);
        GiveBackLargeBlock(block);
    }

    // With the holder gone nothing is in use, so nothing is kept.
    GiveBackLargeBlock(holder);
    EXPECT_EQ(CountLargeBlocks().inUseBytes, 0u);
    EXPECT_EQ(CountLargeBlocks().keptBytes, 0u);
}

// resize() gives zeros whether the block is fresh, passed on from a matrix
// that held other values, or the matrix's own, at sizes around the point
// where blocks become large.
template <class T>
void expectZerosAfterResize(int32_t maxEvent, int32_t maxColumn) {
    EventMatrix<T> holder;  // keeps the freed blocks from going back to the system
    holder.resize(32'000'000 / static_cast<int32_t>(sizeof(T)), 1);

    EventMatrix<T> m(maxEvent, maxColumn);
    EXPECT_TRUE(allZero(m)) << "new";
    scribble(m);
    m.resize(maxEvent, maxColumn);
    EXPECT_TRUE(allZero(m)) << "its own block again";

    scribble(m);
    const T* earlier = m.raw().data();
    m.release();
    EventMatrix<T> next;
    next.resize(maxEvent, maxColumn);
    if (LargeBlockAllocator<T>::isLarge(next.raw().size())) {
        EXPECT_EQ(next.raw().data(), earlier) << "the freed block was to serve the next matrix";
    }
    EXPECT_TRUE(allZero(next)) << "a block passed on";
    EXPECT_EQ(next.raw().size(), static_cast<size_t>(maxEvent + 1) * static_cast<size_t>(maxColumn + 1));

    // resizeForOverwrite() says a block reads as zero only when it does: a
    // large block fresh from the system, never one that held values.
    scribble(next);
    EXPECT_FALSE(next.resizeForOverwrite(maxEvent, maxColumn)) << "its own block again";
    EXPECT_EQ(next.raw().size(), static_cast<size_t>(maxEvent + 1) * static_cast<size_t>(maxColumn + 1));
    next.release();
    ReleaseKeptLargeBlocks();
    EventMatrix<T> fresh;
    const bool zero = fresh.resizeForOverwrite(maxEvent, maxColumn);
    EXPECT_EQ(zero, LargeBlockAllocator<T>::isLarge(fresh.raw().size())) << "a fresh block, or a small one";
    if (zero) {
        EXPECT_TRUE(allZero(fresh)) << "a fresh block";
    }
}

TEST_F(LargeBlocks, ResizedMatricesReadAsZeroAroundTheLargeBlockSize) {
    constexpr auto floatsInLarge = static_cast<int32_t>(LargeBlockAllocator<float>::LargeBlock / sizeof(float));
    constexpr auto bytesInLarge = static_cast<int32_t>(LargeBlockAllocator<uint8_t>::LargeBlock);
    for (const int32_t elements : {floatsInLarge - 1, floatsInLarge, floatsInLarge + 1, 3 * floatsInLarge + 7}) {
        SCOPED_TRACE("float elements " + std::to_string(elements));
        expectZerosAfterResize<float>(elements - 1, 0);
    }
    // Membership tables: events x 33 slots.
    for (const int32_t events : {bytesInLarge / 33 - 1, bytesInLarge / 33, bytesInLarge / 33 + 1, 1'000'000}) {
        SCOPED_TRACE("membership events " + std::to_string(events));
        expectZerosAfterResize<uint8_t>(events, 32);
    }
}

// A file read into blocks an earlier file used: its membership table is all
// zero and its working data is its pristine data, every element, at event
// counts around the point where each matrix becomes a large block. Index 0
// of both matrices is zero whether the reader found it so in a fresh block
// or wrote it over an earlier file's values.
void expectIndexZeroIsZero(const FileRecord& r) {
    for (const EventMatrix<float>* m : {&r.PristineData, &r.WorkingData}) {
        SCOPED_TRACE(m == &r.PristineData ? "pristine" : "working");
        EXPECT_TRUE(std::all_of(m->column(0), m->column(0) + m->stride(), [](float v) { return v == 0.0f; }))
            << "column 0";
        for (int32_t p = 0; p <= m->maxColumn(); ++p) EXPECT_EQ((*m)(0, p), 0.0f) << "row 0, column " << p;
    }
}

TEST_F(LargeBlocks, AFileReadIntoKeptBlocksShowsNothingOfTheFileBefore) {
    constexpr int32_t P = 3;
    const int32_t membershipLarge = static_cast<int32_t>(LargeBlockAllocator<uint8_t>::LargeBlock) /
                                    (g.membershipSlots() + 1);                            // events + 1
    const int32_t dataLarge = static_cast<int32_t>(LargeBlockAllocator<float>::LargeBlock / sizeof(float)) / (P + 1);
    auto fileOf = [](int32_t events, float offset) {
        test::FcsTestFile f;
        f.param("A", "262144").param("B", "262144").param("C", "262144");
        std::vector<float> values(static_cast<size_t>(events) * P);
        for (size_t k = 0; k < values.size(); ++k) values[k] = offset + static_cast<float>(k % 1000);
        f.ByteOrder = "1,2,3,4";
        f.RawData.assign(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
        f.RawEvents = static_cast<size_t>(events);
        return test::FcsTestBytes(f);
    };
    EventMatrix<float> holder;  // an open file: freed blocks are kept
    holder.resize(16'000'000, 1);
    for (const int32_t events :
         {membershipLarge - 2, membershipLarge - 1, membershipLarge, dataLarge - 2, dataLarge - 1, dataLarge, 300'001}) {
        SCOPED_TRACE("events " + std::to_string(events));
        {
            FileRecord before = ReadFcsData(fileOf(events, 1.0f), "/data/before.fcs");
            ASSERT_TRUE(before.Loaded) << before.RefusalReason;
            expectIndexZeroIsZero(before);
            scribble(before.Membership);
            scribble(before.PristineData);
            scribble(before.WorkingData);
        }
        const FileRecord r = ReadFcsData(fileOf(events, 5000.0f), "/data/after.fcs");
        ASSERT_TRUE(r.Loaded) << r.RefusalReason;
        ASSERT_EQ(r.EventCount, events);
        ASSERT_EQ(r.Membership.maxEvent(), events);
        ASSERT_EQ(r.Membership.maxColumn(), g.membershipSlots());
        EXPECT_TRUE(allZero(r.Membership));
        ASSERT_EQ(r.WorkingData.raw().size(), r.PristineData.raw().size());
        EXPECT_EQ(std::memcmp(r.WorkingData.raw().data(), r.PristineData.raw().data(),
                              r.PristineData.raw().size() * sizeof(float)),
                  0);
        expectIndexZeroIsZero(r);
        EXPECT_EQ(r.PristineData(events, P), 5000.0f + static_cast<float>((static_cast<size_t>(events) * P - 1) % 1000));
    }
}

}  // namespace
}  // namespace qv
