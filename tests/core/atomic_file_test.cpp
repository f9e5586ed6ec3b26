// Writing a file whole: what a later write of a target does with the
// temporary files an earlier, killed write of it left behind, how it writes
// through symbolic links and refuses what is no plain file, the system's
// reason it gives on failure, and what it does when another program takes
// or changes its temporary file, or makes files while it saves.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/EntryStamp.h"
#include "core/RaceHook.h"
#include "tests/support/core/FcsTestWriter.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv::test {
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void ageBy(const std::string& path, int seconds) {
    const time_t then = ::time(nullptr) - seconds;
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// What an earlier write, or the user, left beside ws.quorvane.
enum class LeftKind { File, Link, Folder, OtherUsersFile, PipeAnotherProgramWrites };

struct LeftFile {
    const char* name;
    std::string file;
    LeftKind kind;
    int ageSeconds;
    bool heldByARunningWrite;  // another process is still writing it
    bool removed;
};

void PrintTo(const LeftFile& left, std::ostream* out) { *out << left.name; }

// The name a write of `target` gives its temporary file.
std::string ours(const char* target, const char* unique = "Q7w2Rt") { return WriteTemporaryName(target, unique); }

class StaleTemporaryTest : public ::testing::TestWithParam<LeftFile> {};

TEST_P(StaleTemporaryTest, OnlyAbandonedTemporariesOfTheSameTargetGo) {
    const LeftFile& t = GetParam();
    TempFolder folder;
    const std::string left = folder.file(t.file);
    const std::string linked = folder.file("linked.txt");
    switch (t.kind) {
    case LeftKind::File:
        WriteBytes(left, "half a sheet");
        break;
    case LeftKind::OtherUsersFile:
        if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
        WriteBytes(left, "half a sheet");
        ASSERT_EQ(::chown(left.c_str(), 65534, 65534), 0);
        break;
    case LeftKind::Link:
        WriteBytes(linked, "the user's");
        MakeLink("linked.txt", left);
        break;
    case LeftKind::Folder:
        ASSERT_EQ(::mkdir(left.c_str(), 0700), 0);
        break;
    case LeftKind::PipeAnotherProgramWrites:
        ASSERT_TRUE(MakeSpecialFile(left, SpecialFile::Pipe));
        break;
    }
    // The clean-up never opens a pipe: its writer would be let through.
    std::optional<WaitingPipeWriter> writer;
    if (t.kind == LeftKind::PipeAnotherProgramWrites) writer.emplace(left);
    if (t.kind != LeftKind::Link) ageBy(left, t.ageSeconds);
    // A running write holds the lock through its own open file description.
    const int held = t.heldByARunningWrite ? ::open(left.c_str(), O_RDONLY) : -1;
    if (t.heldByARunningWrite) {
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    ASSERT_EQ(WriteFileAtomically(folder.file("ws.quorvane"), "whole", false), FileWriteResult::Ok);
    EXPECT_EQ(!exists(left), t.removed);
    if (t.kind == LeftKind::Link) {
        EXPECT_TRUE(exists(linked));
    }
    if (writer) {
        EXPECT_FALSE(writer->openedByAReader());
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder.file("ws.quorvane"), bytes));
    EXPECT_EQ(bytes, "whole");
    if (held >= 0) ::close(held);
}

INSTANTIATE_TEST_SUITE_P(
    LeftBehind, StaleTemporaryTest,
    ::testing::Values(LeftFile{"KilledWriteOfTheTarget", ours("ws.quorvane"), LeftKind::File, 3600, false, true},
                      LeftFile{"WriteKilledAMomentAgo", ours("ws.quorvane", "000000"), LeftKind::File, 0, false, true},
                      LeftFile{"RunningWriteOfTheTarget", ours("ws.quorvane"), LeftKind::File, 0, true, false},
                      LeftFile{"LongRunningWriteOfTheTarget", ours("ws.quorvane"), LeftKind::File, 3600, true, false},
                      LeftFile{"AnotherTarget", ours("other.quorvane"), LeftKind::File, 3600, false, false},
                      LeftFile{"TargetNameAsSuffix", ours("old-ws.quorvane"), LeftKind::File, 3600, false, false},
                      LeftFile{"FiveCharacters", ours("ws.quorvane", "Q7w2R"), LeftKind::File, 3600, false, false},
                      LeftFile{"SevenCharacters", ours("ws.quorvane", "Q7w2Rtx"), LeftKind::File, 3600, false, false},
                      LeftFile{"NotLettersOrDigits", ours("ws.quorvane", "Q7w2R."), LeftKind::File, 3600, false,
                               false},
                      LeftFile{"ALinkOfThatName", ours("ws.quorvane"), LeftKind::Link, 3600, false, false},
                      LeftFile{"AFolderOfThatName", ours("ws.quorvane"), LeftKind::Folder, 3600, false, false},
                      LeftFile{"AnotherUsersFile", ours("ws.quorvane"), LeftKind::OtherUsersFile, 3600, false,
                               false},
                      LeftFile{"APipeOfThatName", ours("ws.quorvane"), LeftKind::PipeAnotherProgramWrites, 3600,
                               false, false},
                      // The user's own files, however much they look like a program's.
                      LeftFile{"UserBackup", "ws.quorvane.backup", LeftKind::File, 3600, false, false},
                      LeftFile{"UserTmpBackup", "ws.quorvane.tmp-backup", LeftKind::File, 3600, false, false},
                      LeftFile{"UserTmpSixCharacters", "ws.quorvane.tmp-Keep01", LeftKind::File, 3600, false,
                               false}),
    [](const ::testing::TestParamInfo<LeftFile>& info) { return std::string(info.param.name); });

// Every name the file system takes is saved, whole and appended, however
// long: the temporary file's name does not grow with it.
TEST(AtomicWriteTest, NamesUpToTheLongestTheFileSystemTakesAreSaved) {
    TempFolder folder;
    const long longest = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    for (const long length : {245L, 250L, longest}) {
        SCOPED_TRACE(length);
        const std::string path = folder.file(std::string(static_cast<size_t>(length) - 4, 'n') + ".bmp");
        int error = 0;
        ASSERT_EQ(WriteFileAtomically(path, "whole", false, &error), FileWriteResult::Ok) << FileWriteReason(FileWriteResult::Failed, error);
        ASSERT_EQ(WriteFileAtomically(path, "again", false, &error), FileWriteResult::Ok);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, "again");
    }
    // Temporary files are hidden and gone once the writes are done.
    DIR* dir = ::opendir(folder.path().c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) EXPECT_EQ(std::string(entry->d_name).find("quorvane"), std::string::npos);
    ::closedir(dir);
}

TEST(AtomicWriteTest, TemporaryNamesAreHiddenShortAndTellTheirTarget) {
    const std::string shortName = WriteTemporaryName("a", "Q7w2Rt");
    const std::string longName = WriteTemporaryName(std::string(255, 'n'), "Q7w2Rt");
    EXPECT_EQ(shortName.front(), '.');
    EXPECT_EQ(shortName.size(), longName.size());
    EXPECT_LE(longName.size(), 40u);
    EXPECT_NE(WriteTemporaryName("a", "Q7w2Rt"), WriteTemporaryName("b", "Q7w2Rt"));
    EXPECT_NE(WriteTemporaryName("a", "Q7w2Rt"), WriteTemporaryName("a", "Q7w2Ru"));
}

struct FailingTarget {
    const char* name;
    const char* path;  // inside the test's folder, where "file" is a plain file
    int error;
};

void PrintTo(const FailingTarget& target, std::ostream* out) { *out << target.name; }

class FailedWriteReasonTest : public ::testing::TestWithParam<FailingTarget> {};

TEST_P(FailedWriteReasonTest, GivesTheSystemsReason) {
    TempFolder folder;
    WriteBytes(folder.file("file"), "a file");
    int error = -1;
    EXPECT_EQ(WriteFileAtomically(folder.file(GetParam().path), "x", false, &error), FileWriteResult::Failed);
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedWriteReasonTest,
    ::testing::Values(FailingTarget{"MissingFolder", "no/such/ws.quorvane", ENOENT},
                      FailingTarget{"FolderIsAFile", "file/ws.quorvane", ENOTDIR},
                      FailingTarget{"TargetIsAFolder", ".", EISDIR}),
    [](const ::testing::TestParamInfo<FailingTarget>& info) { return std::string(info.param.name); });

TEST(AtomicWriteTest, ASuccessfulWriteGivesNoReason) {
    TempFolder folder;
    int error = -1;
    EXPECT_EQ(WriteFileAtomically(folder.file("ws.quorvane"), "x", false, &error), FileWriteResult::Ok);
    EXPECT_EQ(error, 0);
}

// A write through a symbolic link changes the file the link names and keeps
// the link, however the link names it.
struct LinkedTarget {
    const char* name;
    const char* link;      // what the link "ws.quorvane" in the test's folder says
    const char* written;   // the file that gets the new bytes, in the test's folder
    bool targetExists;
};

void PrintTo(const LinkedTarget& target, std::ostream* out) { *out << target.name; }

class LinkedTargetTest : public ::testing::TestWithParam<LinkedTarget> {};

TEST_P(LinkedTargetTest, TheNamedFileChangesAndTheLinkStays) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file("real").c_str(), 0700), 0);
    const LinkedTarget& t = GetParam();
    const std::string written = folder.file(t.written);
    if (t.targetExists) WriteBytes(written, "old");
    std::string linkText = t.link;
    if (linkText.rfind("ABS/", 0) == 0) linkText = folder.file(linkText.substr(4));
    if (std::string(t.name) == "ChainOfLinks") MakeLink("real/data.fcs", folder.file("middle"));
    MakeLink(linkText, folder.file("ws.quorvane"));

    ASSERT_EQ(WriteFileAtomically(folder.file("ws.quorvane"), "new", false), FileWriteResult::Ok);
    EXPECT_TRUE(IsLink(folder.file("ws.quorvane")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(written, bytes));
    EXPECT_EQ(bytes, "new");
    ASSERT_TRUE(ReadWholeFile(folder.file("ws.quorvane"), bytes));
    EXPECT_EQ(bytes, "new");

    // Appending goes the same way.
    FileWriteResult result{};
    int error = 0;
    const int fd = OpenForAppending(folder.file("ws.quorvane"), result, error);
    ASSERT_GE(fd, 0) << FileWriteReason(result, error);
    ASSERT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
    EXPECT_TRUE(IsLink(folder.file("ws.quorvane")));
    ASSERT_TRUE(ReadWholeFile(written, bytes));
    EXPECT_EQ(bytes, "new+");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedTargetTest,
    ::testing::Values(LinkedTarget{"RelativeLink", "real/data.fcs", "real/data.fcs", true},
                      LinkedTarget{"AbsoluteLink", "ABS/real/data.fcs", "real/data.fcs", true},
                      LinkedTarget{"ChainOfLinks", "middle", "real/data.fcs", true},
                      LinkedTarget{"LinkToAFileNotThereYet", "real/data.fcs", "real/data.fcs", false}),
    [](const ::testing::TestParamInfo<LinkedTarget>& info) { return std::string(info.param.name); });

TEST(AtomicWriteTest, LinksInALoopAreRefused) {
    TempFolder folder;
    MakeLink("b", folder.file("a"));
    MakeLink("a", folder.file("b"));
    int error = 0;
    EXPECT_EQ(WriteFileAtomically(folder.file("a"), "x", false, &error), FileWriteResult::Failed);
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(IsLink(folder.file("a")));
}

// A pipe, a socket or a device of the target's name is refused before it is
// opened, whole or appended, and stays what it was.
class SpecialTargetTest : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialTargetTest, IsRefusedAndLeftAsItWas) {
    TempFolder folder;
    const std::string target = folder.file("out.txt");
    if (!MakeSpecialFile(target, GetParam())) GTEST_SKIP() << "this system does not let the test make one";
    // Should a write open the pipe after all, it finds a reader and does not hang.
    PipeReader reader(target);
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "by its name");
        const std::string path = throughLink ? folder.file("link.txt") : target;
        if (throughLink) MakeLink("out.txt", path);
        int error = -1;
        const FileWriteResult whole = WriteFileAtomically(path, "bytes", false, &error);
        EXPECT_EQ(whole, FileWriteResult::NotAFile);
        EXPECT_EQ(FileWriteReason(whole, error), "Not a regular file (a pipe, a device or a socket)");
        FileWriteResult appended{};
        const int fd = OpenForAppending(path, appended, error);
        EXPECT_LT(fd, 0);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(appended, FileWriteResult::NotAFile);
        EXPECT_TRUE(IsSpecialFile(target, GetParam()));
    }
    EXPECT_EQ(reader.drain(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialTargetTest,
                         ::testing::Values(SpecialFile::Pipe, SpecialFile::Socket, SpecialFile::Device),
                         [](const ::testing::TestParamInfo<SpecialFile>& info) {
                             return std::string(SpecialFileName(info.param));
                         });

// A write given up before its commit (a failure while the bytes were
// made) leaves the old file and no temporary file.
TEST(AtomicWriteTest, AWriteGivenUpLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("data.fcs");
    WriteBytes(path, "old");
    {
        AtomicFileWriter writer(path, false);
        ASSERT_EQ(writer.open(), FileWriteResult::Ok);
        ASSERT_TRUE(writer.write("half of the new"));
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old");
    DIR* dir = ::opendir(folder.path().c_str());
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++entries;
    ::closedir(dir);
    EXPECT_EQ(entries, 1);
}

// ---- another program at the temporary file ----

std::string readAll(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// The temporary files in `folder` (hidden, of this program's pattern).
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name).rfind(".quorvane-write-", 0) == 0) found.push_back(entry->d_name);
    ::closedir(dir);
    return found;
}

// What the other program does to the temporary file.
enum class Meddling {
    SwapInALink,      // a link to a file outside the folder takes its name
    SwapInAFile,      // a file of its own takes its name
    Remove,           // it goes (another run's clean-up)
    LockAsACleanUp,   // another run's clean-up locks it first, then removes it
};

struct TemporaryRace {
    const char* name;
    RaceMoment moment;
    Meddling meddling;
    bool everyTime;  // at every temporary file the write makes, not only the first
    FileWriteResult result;
};

void PrintTo(const TemporaryRace& race, std::ostream* out) { *out << race.name; }

// The hook's doings: one test at a time, in the test's own thread.
struct Meddler {
    TemporaryRace race{};
    std::string outside;  // the file a swapped-in link names
    int acted = 0;
    int held = -1;        // the clean-up's descriptor on a locked temporary
    std::string heldPath;
};
Meddler meddler;

// The clean-up goes on: it removes the file it locked.
void finishCleanUp() {
    if (meddler.held < 0) return;
    ::unlink(meddler.heldPath.c_str());
    ::close(meddler.held);
    meddler.held = -1;
}

void meddle(RaceMoment moment, const std::string& path) {
    if (path.find(".quorvane-write-") == std::string::npos) return;
    Meddler& m = meddler;
    if (moment == RaceMoment::BeforeRename) finishCleanUp();
    if (moment != m.race.moment || (m.acted > 0 && !m.race.everyTime)) return;
    ++m.acted;
    switch (m.race.meddling) {
    case Meddling::SwapInALink:
        ::unlink(path.c_str());
        MakeLink(m.outside, path);
        break;
    case Meddling::SwapInAFile:
        ::unlink(path.c_str());
        WriteBytes(path, "another program's");
        break;
    case Meddling::Remove: ::unlink(path.c_str()); break;
    case Meddling::LockAsACleanUp:
        finishCleanUp();
        m.held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m.held >= 0) ::flock(m.held, LOCK_EX | LOCK_NB);
        m.heldPath = path;
        break;
    }
}

class RaceHookScope {
public:
    explicit RaceHookScope(RaceHook hook) { SetRaceHookForTests(hook); }
    ~RaceHookScope() { SetRaceHookForTests(nullptr); }
    RaceHookScope(const RaceHookScope&) = delete;
    RaceHookScope& operator=(const RaceHookScope&) = delete;
};

class TemporaryRaceTest : public ::testing::TestWithParam<TemporaryRace> {};

// Whatever another program does to the temporary file, nothing is written
// through a link, no other file takes the target's name, and the write
// either makes a new temporary file and succeeds or fails with the real
// reason, the target then as it was.
TEST_P(TemporaryRaceTest, NothingButTheBytesWrittenTakeTheTargetsName) {
    TempFolder folder, outside;
    const std::string target = folder.file("ws.quorvane");
    WriteBytes(target, "old");
    meddler = Meddler{};
    meddler.race = GetParam();
    meddler.outside = outside.file("theirs.txt");
    WriteBytes(meddler.outside, "outside");
    int error = 0;
    FileWriteResult result{};
    {
        const RaceHookScope hook(meddle);
        result = WriteFileAtomically(target, "new", false, &error);
    }
    EXPECT_EQ(result, GetParam().result) << FileWriteReason(result, error);
    EXPECT_GE(meddler.acted, 1);
    finishCleanUp();
    EXPECT_EQ(readAll(meddler.outside), "outside");
    EXPECT_FALSE(IsLink(target));
    EXPECT_EQ(readAll(target), result == FileWriteResult::Ok ? "new" : "old");
    if (result != FileWriteResult::Ok) {
        // The real reason, not the last system call's.
        EXPECT_NE(FileWriteReason(result, error), std::strerror(EEXIST));
        EXPECT_NE(FileWriteReason(result, error).find("temporary file"), std::string::npos);
    }
    // Of the write's own temporary files none is left; what the other
    // program put in their place is its own and stays.
    for (const std::string& left : temporariesIn(folder.path())) {
        const std::string path = folder.file(left);
        EXPECT_TRUE(IsLink(path) || readAll(path) == "another program's") << left;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meddlings, TemporaryRaceTest,
    ::testing::Values(
        TemporaryRace{"LinkSwappedInAfterTheClaim", RaceMoment::NameClaimed, Meddling::SwapInALink, false,
                      FileWriteResult::Ok},
        TemporaryRace{"FileSwappedInAfterTheClaim", RaceMoment::NameClaimed, Meddling::SwapInAFile, false,
                      FileWriteResult::Ok},
        TemporaryRace{"RemovedAfterTheClaim", RaceMoment::NameClaimed, Meddling::Remove, false, FileWriteResult::Ok},
        TemporaryRace{"LockedByACleanUpBeforeTheWritersLock", RaceMoment::NameClaimed, Meddling::LockAsACleanUp,
                      false, FileWriteResult::Ok},
        TemporaryRace{"RemovedAfterEveryClaim", RaceMoment::NameClaimed, Meddling::Remove, true,
                      FileWriteResult::TemporaryTaken},
        TemporaryRace{"LockedByACleanUpAtEveryClaim", RaceMoment::NameClaimed, Meddling::LockAsACleanUp, true,
                      FileWriteResult::TemporaryTaken},
        TemporaryRace{"LinkSwappedInBeforeTheRename", RaceMoment::BeforeRename, Meddling::SwapInALink, false,
                      FileWriteResult::TemporaryTaken},
        TemporaryRace{"FileSwappedInBeforeTheRename", RaceMoment::BeforeRename, Meddling::SwapInAFile, false,
                      FileWriteResult::TemporaryTaken},
        TemporaryRace{"RemovedBeforeTheRename", RaceMoment::BeforeRename, Meddling::Remove, false,
                      FileWriteResult::TemporaryTaken}),
    [](const ::testing::TestParamInfo<TemporaryRace>& info) { return std::string(info.param.name); });

// A link another user made in a folder everyone may write and only owners
// may clean (the sticky bit, as /tmp) is followed by no writer, neither as
// the file's own name nor as a folder on the way to it, unless that user
// owns the folder: the target, and what a killed write left beside it for
// the clean-up, stay as they were. The user's own link is written through.
enum class LinkOwner { User, AnotherUser, FolderOwner };

struct SharedFolderLink {
    const char* name;
    LinkOwner owner;
    bool linkToTheFolder;  // the link stands for the folder on the way, not for the file
    bool sticky;           // the folder everyone may write has the sticky bit
    bool followed;
};

void PrintTo(const SharedFolderLink& link, std::ostream* out) { *out << link.name; }

class SharedFolderLinkTest : public ::testing::TestWithParam<SharedFolderLink> {};

TEST_P(SharedFolderLinkTest, OnlyTheUsersOwnOrTheFolderOwnersIsFollowed) {
    const SharedFolderLink& t = GetParam();
    TempFolder top;
    const std::string shared = top.file("shared"), elsewhere = top.file("elsewhere");
    MakeSharedFolder(shared);
    if (!t.sticky) ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    const std::string data = elsewhere + "/data.txt", left = elsewhere + "/" + ours("data.txt");
    WriteBytes(data, "old");
    WriteBytes(left, "half a file a killed write left");
    const std::string link = shared + (t.linkToTheFolder ? "/dir" : "/ws.txt");
    MakeLink(t.linkToTheFolder ? elsewhere : data, link);
    if (t.owner != LinkOwner::User && !GiveToAnotherUser(link))
        GTEST_SKIP() << "only the superuser may give a link to another user";
    if (t.owner == LinkOwner::FolderOwner) ASSERT_TRUE(GiveToAnotherUser(shared));
    const std::string path = t.linkToTheFolder ? link + "/data.txt" : link;
    const FileWriteResult expected = t.followed ? FileWriteResult::Ok : FileWriteResult::LinkOfAnotherUser;

    bool there = false;
    int error = 0;
    EXPECT_EQ(CheckWriteTarget(path, there, &error), expected);
    const FileWriteResult whole = WriteFileAtomically(path, "new", false, &error);
    EXPECT_EQ(whole, expected);
    if (!t.followed) {
        EXPECT_EQ(FileWriteReason(whole, error), "A link of another user in a shared folder is not followed");
    }
    FileWriteResult appended{};
    const int fd = OpenForAppending(path, appended, error);
    EXPECT_EQ(appended, expected);
    EXPECT_EQ(fd >= 0, t.followed);
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, "+", 1), 1);
        ::close(fd);
    }
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(readAll(data), t.followed ? "new+" : "old");
    EXPECT_EQ(exists(left), !t.followed);
    EXPECT_EQ(temporariesIn(elsewhere + "/").size(), t.followed ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, SharedFolderLinkTest,
    ::testing::Values(SharedFolderLink{"UsersOwnLinkToTheFile", LinkOwner::User, false, true, true},
                      SharedFolderLink{"UsersOwnLinkToTheFolder", LinkOwner::User, true, true, true},
                      SharedFolderLink{"AnotherUsersLinkToTheFile", LinkOwner::AnotherUser, false, true, false},
                      SharedFolderLink{"AnotherUsersLinkToTheFolder", LinkOwner::AnotherUser, true, true, false},
                      SharedFolderLink{"TheFolderOwnersLink", LinkOwner::FolderOwner, false, true, true},
                      // Without the sticky bit anyone may replace any name
                      // there anyway: the link is no more than the folder.
                      SharedFolderLink{"AnotherUsersLinkWithoutTheStickyBit", LinkOwner::AnotherUser, false, false,
                                       true}),
    [](const ::testing::TestParamInfo<SharedFolderLink>& info) { return std::string(info.param.name); });

// Another user's folder in the shared folder is the way to the file when
// the writer looks; the moment after, that user puts a link to the user's
// own folder in its place. Neither writer follows it, nor cleans up there.
TEST(AtomicWriteTest, AnotherUsersLinkPutOnTheWayAfterTheLookIsNotFollowed) {
    for (const bool appending : {false, true}) {
        SCOPED_TRACE(appending ? "appending" : "whole");
        TempFolder top;
        const std::string shared = top.file("shared"), elsewhere = top.file("elsewhere");
        MakeSharedFolder(shared);
        ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
        const std::string data = elsewhere + "/data.txt", left = elsewhere + "/" + ours("data.txt");
        WriteBytes(data, "old");
        WriteBytes(left, "half a file a killed write left");
        const std::string theirs = shared + "/dir";
        ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
        if (!GiveToAnotherUser(theirs)) GTEST_SKIP() << "only the superuser may give a folder to another user";
        int swaps = 0;
        const RaceHookScope hook([&](RaceMoment moment, const std::string& path) {
            if (moment != RaceMoment::LinksFollowed || swaps > 0) return;
            ++swaps;
            ASSERT_EQ(path.substr(path.size() - 13), "/dir/data.txt");
            ASSERT_EQ(::rename(theirs.c_str(), (theirs + ".old").c_str()), 0);
            MakeLink(elsewhere, theirs);
            ASSERT_TRUE(GiveToAnotherUser(theirs));
        });
        int error = 0;
        FileWriteResult result{};
        if (appending) {
            const int fd = OpenForAppending(theirs + "/data.txt", result, error);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "+", 1), 1);
                ::close(fd);
            }
        } else {
            result = WriteFileAtomically(theirs + "/data.txt", "new", false, &error);
        }
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(result, FileWriteResult::LinkOfAnotherUser) << FileWriteReason(result, error);
        EXPECT_EQ(readAll(data), "old");
        EXPECT_TRUE(exists(left));
        EXPECT_EQ(temporariesIn(elsewhere + "/").size(), 1u);
        EXPECT_EQ(NamesIn(elsewhere + "/").size(), 2u);
    }
}
// ---- a clean-up removing the file it checked ----

// How the clean-up knows the file it removes.
enum class KnownBy { Descriptor, Identity, IdentityThroughLinks };
// What another program does to the name meanwhile.
enum class NameMeddling {
    None,
    // In the moment between the look and the removal, the folder goes
    // elsewhere and another holding a file of the same name takes its place.
    FolderSwappedAtTheRemoval,
    FileReplacedBeforeTheLook,  // another file takes the name
    LinkToItBeforeTheLook,      // a link to the file takes the name
};

struct CleanUpRemoval {
    const char* name;
    KnownBy knownBy;
    NameMeddling meddling;
    bool removed;      // the file looked at (or the link to it) was removed
    std::string left;  // what the path holds afterwards ("" for nothing)
};

void PrintTo(const CleanUpRemoval& c, std::ostream* out) { *out << c.name; }

class CleanUpRemovalTest : public ::testing::TestWithParam<CleanUpRemoval> {};

TEST_P(CleanUpRemovalTest, RemovesOnlyTheFileLookedAt) {
    const CleanUpRemoval& c = GetParam();
    TempFolder root;
    const std::string folder = root.file("work"), moved = root.file("moved");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/left.tmp";
    WriteBytes(path, "ours");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    const std::string kept = folder + "/kept";
    if (c.meddling == NameMeddling::FileReplacedBeforeTheLook) {
        ASSERT_EQ(::rename(path.c_str(), kept.c_str()), 0);
        WriteBytes(path, "another program's");
    } else if (c.meddling == NameMeddling::LinkToItBeforeTheLook) {
        ASSERT_EQ(::rename(path.c_str(), kept.c_str()), 0);
        MakeLink("kept", path);
    }
    int acted = 0;
    {
        const RaceHookScope hook([&](RaceMoment moment, const std::string& name) {
            if (moment != RaceMoment::BeforeRemoval || name != "left.tmp" ||
                c.meddling != NameMeddling::FolderSwappedAtTheRemoval || acted++ > 0)
                return;
            ::rename(folder.c_str(), moved.c_str());
            ::mkdir(folder.c_str(), 0700);
            WriteBytes(path, "another program's");
        });
        switch (c.knownBy) {
        case KnownBy::Descriptor: RemoveIfNamesOpenFile(path, fd); break;
        case KnownBy::Identity:
        case KnownBy::IdentityThroughLinks:
            EXPECT_EQ(RemoveIfNamesFile(path, info.st_dev, info.st_ino,
                                        c.knownBy == KnownBy::Identity ? Links::AsThemselves : Links::Follow),
                      c.removed);
            break;
        }
    }
    ::close(fd);
    EXPECT_EQ(acted, c.meddling == NameMeddling::FolderSwappedAtTheRemoval ? 1 : 0);
    // The file looked at went, from the folder it is now in.
    if (c.meddling == NameMeddling::FolderSwappedAtTheRemoval) {
        EXPECT_FALSE(exists(moved + "/left.tmp"));
    }
    if (c.left.empty()) {
        EXPECT_FALSE(exists(path));
    } else {
        EXPECT_EQ(readAll(path), c.left);
    }
    // The file behind a link taking the name is never removed by it.
    if (c.meddling == NameMeddling::LinkToItBeforeTheLook) {
        EXPECT_EQ(readAll(kept), "ours");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meddlings, CleanUpRemovalTest,
    ::testing::Values(
        CleanUpRemoval{"ByDescriptor", KnownBy::Descriptor, NameMeddling::None, true, ""},
        CleanUpRemoval{"ByIdentity", KnownBy::Identity, NameMeddling::None, true, ""},
        CleanUpRemoval{"ByDescriptorFolderSwappedAtTheRemoval", KnownBy::Descriptor,
                       NameMeddling::FolderSwappedAtTheRemoval, true, "another program's"},
        CleanUpRemoval{"ByIdentityFolderSwappedAtTheRemoval", KnownBy::Identity,
                       NameMeddling::FolderSwappedAtTheRemoval, true, "another program's"},
        CleanUpRemoval{"ByDescriptorFileReplaced", KnownBy::Descriptor, NameMeddling::FileReplacedBeforeTheLook,
                       false, "another program's"},
        CleanUpRemoval{"ByIdentityFileReplaced", KnownBy::IdentityThroughLinks,
                       NameMeddling::FileReplacedBeforeTheLook, false, "another program's"},
        CleanUpRemoval{"ByDescriptorLinkToIt", KnownBy::Descriptor, NameMeddling::LinkToItBeforeTheLook, false,
                       "ours"},
        // A name that leads to the file through a link counts where asked:
        // the link goes, the file stays.
        CleanUpRemoval{"ByIdentityThroughLinksLinkToIt", KnownBy::IdentityThroughLinks,
                       NameMeddling::LinkToItBeforeTheLook, true, ""}),
    [](const ::testing::TestParamInfo<CleanUpRemoval>& info) { return std::string(info.param.name); });
// What another program did to the file a write is to replace only as it
// was looked at earlier (a file the program loaded).
enum class TargetChange {
    None,
    FileMovedIn,     // another file renamed over its name
    LinkMovedIn,     // a link to a file outside the folder renamed over its name
    ChangedInPlace,  // bytes appended to it
    Removed,
};

struct ExpectedTarget {
    const char* name;
    TargetChange change;
    bool whileWriting;  // at the last moment before the rename, else before the write starts
    FileWriteResult result;
};

void PrintTo(const ExpectedTarget& c, std::ostream* out) { *out << c.name; }

class ExpectedTargetTest : public ::testing::TestWithParam<ExpectedTarget> {};

void changeTarget(TargetChange change, const std::string& target, const std::string& outside) {
    const std::string moving = target + ".moving";
    switch (change) {
    case TargetChange::None: break;
    case TargetChange::FileMovedIn:
        WriteBytes(moving, "instrument");
        ASSERT_EQ(::rename(moving.c_str(), target.c_str()), 0);
        break;
    case TargetChange::LinkMovedIn:
        MakeLink(outside, moving);
        ASSERT_EQ(::rename(moving.c_str(), target.c_str()), 0);
        break;
    case TargetChange::ChangedInPlace: {
        const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "+", 1), 1);
        ::close(fd);
        break;
    }
    case TargetChange::Removed: ASSERT_EQ(::unlink(target.c_str()), 0); break;
    }
}

// A write that is to replace only the file it was given writes nothing
// whenever the name no longer leads to that file unchanged, however late
// the change comes, and takes no temporary file along; an unchanged file is
// replaced, and the file it wrote may be replaced by the next such write.
TEST_P(ExpectedTargetTest, OnlyTheFileLookedAtIsReplaced) {
    const ExpectedTarget& c = GetParam();
    TempFolder folder, outside;
    const std::string target = folder.file("q.fcs");
    const std::string theirs = outside.file("theirs.fcs");
    WriteBytes(target, "loaded");
    WriteBytes(theirs, "outside");
    const std::optional<LookedEntry> loaded = LookAtEntry(target);
    ASSERT_TRUE(loaded);
    if (!c.whileWriting) changeTarget(c.change, target, theirs);

    AtomicFileWriter writer(target, false);
    writer.replaceOnly(loaded->stamp);
    FileWriteResult result = writer.open();
    if (result == FileWriteResult::Ok) {
        writer.write("saved");
        const RaceHookScope hook([&](RaceMoment moment, const std::string&) {
            if (moment == RaceMoment::BeforeRename && c.whileWriting) changeTarget(c.change, target, theirs);
        });
        result = writer.commit();
    }
    EXPECT_EQ(result, c.result) << writer.reason();
    EXPECT_EQ(readAll(theirs), "outside");
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
    if (c.result != FileWriteResult::Ok) {
        // What the other program left under the name stays as it left it.
        const char* const left[] = {"loaded", "instrument", "outside", "loaded+", nullptr};
        if (const char* expected = left[static_cast<int>(c.change)]) {
            EXPECT_EQ(readAll(target), expected);
        } else {
            EXPECT_FALSE(exists(target));
        }
        EXPECT_EQ(IsLink(target), c.change == TargetChange::LinkMovedIn);
        EXPECT_FALSE(writer.writtenStamp());
        return;
    }
    EXPECT_EQ(readAll(target), "saved");
    ASSERT_TRUE(writer.writtenStamp());
    AtomicFileWriter again(target, false);
    again.replaceOnly(*writer.writtenStamp());
    ASSERT_EQ(again.open(), FileWriteResult::Ok);
    again.write("saved again");
    EXPECT_EQ(again.commit(), FileWriteResult::Ok) << again.reason();
    EXPECT_EQ(readAll(target), "saved again");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ExpectedTargetTest,
    ::testing::Values(
        ExpectedTarget{"Unchanged", TargetChange::None, false, FileWriteResult::Ok},
        ExpectedTarget{"FileMovedIn", TargetChange::FileMovedIn, false, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"LinkMovedIn", TargetChange::LinkMovedIn, false, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"ChangedInPlace", TargetChange::ChangedInPlace, false, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"Removed", TargetChange::Removed, false, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"FileMovedInBeforeTheRename", TargetChange::FileMovedIn, true, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"LinkMovedInBeforeTheRename", TargetChange::LinkMovedIn, true, FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"ChangedInPlaceBeforeTheRename", TargetChange::ChangedInPlace, true,
                       FileWriteResult::ChangedOnDisk},
        ExpectedTarget{"RemovedBeforeTheRename", TargetChange::Removed, true, FileWriteResult::ChangedOnDisk}),
    [](const ::testing::TestParamInfo<ExpectedTarget>& info) { return std::string(info.param.name); });

// Two copies of the program saving the same file, each new run cleaning up
// what killed writes left: no save fails, and the file is always whole.
TEST(AtomicWriteTest, TwoWritersAndCleanUpsRacingInOneFolderNeverFail) {
    TempFolder folder;
    const std::string target = folder.file("ws.quorvane");
    constexpr int Writers = 3;
    constexpr int Saves = 60;
    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Every save a new run: its first write of the target cleans up.
            int failed = 0;
            for (int i = 0; i < Saves; ++i) {
                const pid_t run = ::fork();
                if (run == 0) {
                    const std::string bytes(1000 + 100 * w, static_cast<char>('a' + w));
                    ::_exit(WriteFileAtomically(target, bytes, false) == FileWriteResult::Ok ? 0 : 1);
                }
                int status = 0;
                if (run < 0 || ::waitpid(run, &status, 0) != run || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ++failed;
            }
            ::_exit(failed > 100 ? 100 : failed);
        }
        writers.push_back(writer);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves";
    }
    const std::string bytes = readAll(target);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, std::string(bytes.size(), bytes.front()));
    EXPECT_EQ(bytes.size(), 1000u + 100u * static_cast<unsigned>(bytes.front() - 'a'));
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
}

// The mode a save gives: a new file what the system gives any new file
// under the umask, a replaced file its own mode whole.
struct SavedMode {
    const char* name;
    mode_t umask;
    int existing;  // the target's mode before the save, -1 for no target
    mode_t saved;
};

void PrintTo(const SavedMode& mode, std::ostream* out) { *out << mode.name; }

class SavedModeTest : public ::testing::TestWithParam<SavedMode> {};

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Files another thread makes while saves run keep the umask: a save never
// changes the process's umask, not even for a moment.
TEST_P(SavedModeTest, SavesGiveTheModeAndOtherThreadsFilesKeepTheUmask) {
    const SavedMode& t = GetParam();
    TempFolder folder;
    const mode_t before = ::umask(t.umask);
    const std::string target = folder.file("saved.txt");
    if (t.existing >= 0) {
        WriteBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(t.existing)), 0);
    }
    std::atomic<bool> saving{true};
    int wrongModes = 0, made = 0;
    std::thread maker([&] {
        const std::string path = folder.file("made by another thread");
        while (saving.load()) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            struct stat info {};
            if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != (0666 & ~t.umask)) ++wrongModes;
            ++made;
            ::close(fd);
            ::unlink(path.c_str());
        }
    });
    FileWriteResult result = FileWriteResult::Ok;
    // Many saves of new files, where the old way changed the umask at
    // every one; a replaced file needs only a few to show its mode.
    const int saves = t.existing < 0 ? 3000 : 200;
    for (int i = 0; i < saves && result == FileWriteResult::Ok; ++i) {
        if (t.existing < 0) ::unlink(target.c_str());
        result = WriteFileAtomically(target, "new", false);
    }
    saving = false;
    maker.join();
    ::umask(before);
    ASSERT_EQ(result, FileWriteResult::Ok);
    EXPECT_GT(made, 0);
    EXPECT_EQ(wrongModes, 0) << "of " << made;
    EXPECT_EQ(modeOf(target), t.saved);
    EXPECT_EQ(readAll(target), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SavedModeTest,
    ::testing::Values(SavedMode{"NewFileUnderTheUsualUmask", 022, -1, 0644},
                      SavedMode{"NewFileUnderAPrivateUmask", 077, -1, 0600},
                      SavedMode{"NewFileUnderAGroupUmask", 002, -1, 0664},
                      SavedMode{"PrivateFileStaysPrivate", 022, 0600, 0600},
                      SavedMode{"GroupFileStaysAsItWas", 077, 0640, 0640},
                      SavedMode{"FileWritableByAllStaysSo", 022, 0666, 0666},
                      SavedMode{"ExecutableStaysExecutable", 022, 0750, 0750}),
    [](const ::testing::TestParamInfo<SavedMode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
