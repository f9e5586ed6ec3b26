// A name's lock holds against every other open of its lock file, also one in
// the same process, for as long as its holder runs; a killed holder's is free
// again, an orderly one's goes with its lock file, and nothing but a regular
// file of that name is ever used as the lock file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/NameLock.h"
#include "core/RaceHook.h"
#include "tests/support/core/FcsTestWriter.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv::test {
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

TEST(NameLockTest, OneHolderUntilItIsKilledOrEndsInOrder) {
    TempFolder folder;
    const std::string path = folder.file(".a.lock");
    NameLock first;
    ASSERT_EQ(first.take(path), NameLockResult::Taken);
    EXPECT_TRUE(first.held());
    NameLock second;
    EXPECT_EQ(second.take(path), NameLockResult::HeldByOther);
    EXPECT_FALSE(second.held());

    // Dropped as a killed holder's is: the lock file stays, the lock is free.
    {
        NameLock moved(std::move(first));
        EXPECT_TRUE(moved.held());
    }
    EXPECT_TRUE(exists(path));
    ASSERT_EQ(second.take(path), NameLockResult::Taken);

    // A lock file removed by hand guards the name no longer.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(second.held());
    ASSERT_EQ(second.take(path), NameLockResult::Taken);
    EXPECT_TRUE(second.held());

    // The orderly end takes the lock file with it.
    second.release();
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(exists(path));
}

// Another user's lock file (in a folder two users may write) guards that
// user's autosave: it is never locked, not even for the moment of a look,
// and is left as it is. A lock file this lock made is told from one found.
TEST(NameLockTest, AnotherUsersLockFileIsNeverTaken) {
    TempFolder folder;
    const std::string path = folder.file(".a.lock");
    NameLock mine;
    ASSERT_EQ(mine.take(path), NameLockResult::Taken);
    EXPECT_TRUE(mine.made());
    mine = NameLock();
    NameLock again;
    ASSERT_EQ(again.take(path), NameLockResult::Taken);
    EXPECT_FALSE(again.made());
    again = NameLock();
    if (!GiveToAnotherUser(path)) GTEST_SKIP() << "only the superuser may give a file to another user";
    NameLock taker;
    EXPECT_EQ(taker.take(path), NameLockResult::AnotherUsers);
    EXPECT_FALSE(taker.held());
    // Nobody holds it meanwhile: that user's own start still finds it free.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, AnotherUserId);
}

// The holder ends in order in the moment between another taker's look at
// the lock file and its lock: the taker never holds the removed file, so a
// third taker still finds the name held.
TEST(NameLockTest, AHolderEndingBetweenAnothersLookAndLockLeavesOneHolder) {
    TempFolder folder;
    const std::string path = folder.file(".a.lock");
    NameLock holder;
    ASSERT_EQ(holder.take(path), NameLockResult::Taken);
    int ended = 0;
    SetRaceHookForTests([&](RaceMoment moment, const std::string& at) {
        if (moment == RaceMoment::BetweenLookAndOpen && at == path && ended++ == 0) holder.release();
    });
    NameLock taker;
    const NameLockResult taken = taker.take(path);
    SetRaceHookForTests({});
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(taken, NameLockResult::Taken);
    EXPECT_TRUE(taker.held());
    NameLock third;
    EXPECT_EQ(third.take(path), NameLockResult::HeldByOther);
}

// What may have the lock file's name besides a regular file, and a lock
// file whose folder is missing.
struct LockName {
    const char* name;
    const char* lockName;  // in the test's folder
    // Puts it at `path` in `folder`; false when the system does not let the test.
    std::function<bool(const std::string& folder, const std::string& path)> make;
    NameLockResult result;
    int error;  // for Failed
};

void PrintTo(const LockName& row, std::ostream* out) { *out << row.name; }

class NameLockNameTest : public ::testing::TestWithParam<LockName> {};

TEST_P(NameLockNameTest, NothingButARegularFileOfThatNameIsUsed) {
    TempFolder folder;
    const LockName& row = GetParam();
    const std::string path = folder.file(row.lockName);
    if (!row.make(folder.path(), path)) GTEST_SKIP() << "this system does not let the test make it";
    const std::string outside = folder.file("outside");
    WriteBytes(outside, "kept");
    NameLock lock;
    int error = 0;
    EXPECT_EQ(lock.take(path, &error), row.result);
    EXPECT_FALSE(lock.held());
    if (row.result == NameLockResult::Failed) {
        EXPECT_EQ(error, row.error);
    }
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(outside, bytes));
    EXPECT_EQ(bytes, "kept");
    EXPECT_FALSE(exists(folder.file("nowhere")));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameLockNameTest,
    ::testing::Values(
        LockName{"LinkToAFile", ".a.lock",
                 [](const std::string& folder, const std::string& path) {
                     MakeLink(folder + "outside", path);
                     return true;
                 },
                 NameLockResult::Unusable, 0},
        LockName{"DanglingLink", ".a.lock",
                 [](const std::string& folder, const std::string& path) {
                     MakeLink(folder + "nowhere", path);
                     return true;
                 },
                 NameLockResult::Unusable, 0},
        LockName{"Folder", ".a.lock",
                 [](const std::string&, const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; },
                 NameLockResult::Unusable, 0},
        LockName{"Pipe", ".a.lock",
                 [](const std::string&, const std::string& path) {
                     return MakeSpecialFile(path, SpecialFile::Pipe);
                 },
                 NameLockResult::Unusable, 0},
        LockName{"MissingFolder", "missing/.a.lock", [](const std::string&, const std::string&) { return true; },
                 NameLockResult::Failed, ENOENT}),
    [](const ::testing::TestParamInfo<LockName>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
