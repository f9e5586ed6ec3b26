// New names under the renamer's two rules, the checks made before a batch
// runs and the renaming itself in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/model/FolderListing.h"
#include "core/RaceHook.h"
#include "fileutils/model/BatchRename.h"
#include "tests/fileutils/DeepFolder.h"
#include "tests/support/ParamNames.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

TEST(BatchRenameRules, NewNames) {
    struct Case {
        const char* name;
        bool pad;
        bool replace;
        const char* find;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        // Rule 1 alone.
        {"plate_A1_x.fcs", true, false, "", "", "plate_A01_x.fcs"},
        {"plate_A10_x.fcs", true, false, "", "", "plate_A10_x.fcs"},
        {"plate_a1_x.fcs", true, false, "", "", "plate_a1_x.fcs"},
        {"run_B2_C3_.fcs", true, false, "", "", "run_B02_C03_.fcs"},
        {"run_H9_.fcs", true, false, "", "", "run_H09_.fcs"},
        {"run_I9_.fcs", true, false, "", "", "run_I9_.fcs"},
        {"run_A0_.fcs", true, false, "", "", "run_A0_.fcs"},
        {"run_A1.fcs", true, false, "", "", "run_A1.fcs"},
        // Rule 2 alone: every occurrence, left to right, no overlaps.
        {"plate_plate.fcs", false, true, "plate", "P", "P_P.fcs"},
        {"aaa.fcs", false, true, "aa", "b", "ba.fcs"},
        {"x.fcs", false, true, "x", "xx", "xx.fcs"},
        {"Plate_A1_.fcs", false, true, "plate", "P", "Plate_A1_.fcs"},
        // Both: rule 2 sees the zeros of rule 1.
        {"plate_A1_.fcs", true, true, "A01", "W1", "plate_W1_.fcs"},
        {"plate_A1_.fcs", true, true, "plate", "P", "P_A01_.fcs"},
        // Neither rule on.
        {"plate_A1_.fcs", false, false, "plate", "P", "plate_A1_.fcs"},
    };
    for (const Case& c : cases) {
        const RenameRules rules{c.pad, c.replace, c.find, c.replacement};
        EXPECT_EQ(NewFileName(c.name, rules), c.expected) << c.name << " find " << c.find;
    }
}

std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Which new names a folder's file system takes.
struct NameCase {
    const char* why;
    std::string name;
    bool windowsNames;  // a FAT, NTFS or SMB folder
    bool taken;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.why; }

class FileNameChecks : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameChecks, TakenOrRefusedWithAReason) {
    const NameCase& c = GetParam();
    FolderNameRules rules;
    rules.windowsNames = c.windowsNames;
    const std::string why = FileNameProblem(c.name, rules);
    EXPECT_EQ(why.empty(), c.taken) << c.why << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameChecks,
    ::testing::Values(NameCase{"plain name", "plate_A01_.fcs", false, true},
                      NameCase{"255 bytes", std::string(251, 'n') + ".fcs", false, true},
                      NameCase{"256 bytes", std::string(252, 'n') + ".fcs", false, false},
                      NameCase{"128 letters of two bytes", repeated("\xC3\xA4", 128), false, false},
                      NameCase{"127 letters of two bytes", repeated("\xC3\xA4", 127), false, true},
                      NameCase{"empty", "", false, false},
                      NameCase{"dot", ".", false, false},
                      NameCase{"dot dot", "..", false, false},
                      NameCase{"slash", "a/b.fcs", false, false},
                      NameCase{"zero byte", std::string("a\0b.fcs", 7), false, false},
                      NameCase{"hidden name", ".plate.fcs", false, true},
                      NameCase{"colon on ext4", "run:1.fcs", false, true},
                      NameCase{"colon on FAT", "run:1.fcs", true, false},
                      NameCase{"question mark on FAT", "run?.fcs", true, false},
                      NameCase{"backslash on FAT", "a\\b.fcs", true, false},
                      NameCase{"tab on FAT", "a\tb.fcs", true, false},
                      NameCase{"trailing dot on FAT", "run.", true, false},
                      NameCase{"trailing blank on FAT", "run ", true, false},
                      NameCase{"plain name on FAT", "run A01.fcs", true, true}),
    [](const auto& info) { return test::TestNameOf(info.param.why, info.index); });

TEST(FolderNameRules, ATemporaryFolderTakesNamesOfUpTo255Bytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FolderNameRules rules = NameRulesOf(QFile::encodeName(dir.path()).toStdString() + "/");
    EXPECT_GT(rules.maxBytes, 13u);
    EXPECT_LE(rules.maxBytes, 255u);
}

class BatchRenameFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string folder() const { return QFile::encodeName(dir.path()).toStdString() + "/"; }
    void make(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read(const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::vector<std::string> names() const { return ListFolderFiles(folder()); }
    QTemporaryDir dir;
};

TEST_F(BatchRenameFolder, UnchangedNamesAreLeftOutAndTheRestRenamed) {
    make("p_A1_.fcs", "one");
    make("p_A10_.fcs", "ten");
    make("notes.txt", "n");
    const RenamePlan plan = PlanRenames(folder(), names(), RenameRules{true, false, "", ""});
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.renames.size(), 1u);
    EXPECT_EQ(plan.renames[0].from, "p_A1_.fcs");
    const RenameOutcome out = ApplyRenames(folder(), plan.renames);
    EXPECT_TRUE(out.error.empty());
    EXPECT_EQ(out.done.size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"notes.txt", "p_A01_.fcs", "p_A10_.fcs"}));
    EXPECT_EQ(read("p_A01_.fcs"), "one");
    EXPECT_EQ(read("p_A10_.fcs"), "ten");
}

TEST_F(BatchRenameFolder, ClashesRefuseTheWholeBatch) {
    struct Case {
        const char* why;
        std::vector<const char*> files;
        RenameRules rules;
        const char* problem;
    };
    const Case cases[] = {
        {"new name exists", {"a_A1_.fcs", "a_A01_.fcs", "b_B1_.fcs"}, {true, false, "", ""},
         "a_A1_.fcs -> a_A01_.fcs: a_A01_.fcs exists already"},
        {"new name is another file being renamed", {"r1.fcs", "r2.fcs"}, {false, true, "1", "2"},
         "r1.fcs -> r2.fcs: r2.fcs exists already"},
        {"two files one new name", {"r_1.fcs", "r1_.fcs", "s.fcs"}, {false, true, "_", ""},
         "r_1.fcs -> r1.fcs: also the new name of r1_.fcs"},
    };
    for (const Case& c : cases) {
        QTemporaryDir case_dir;
        dir.swap(case_dir);
        for (const char* f : c.files) make(f, f);
        const std::vector<std::string> before = names();
        const RenamePlan plan = PlanRenames(folder(), before, c.rules);
        EXPECT_EQ(plan.problems, std::vector<std::string>{c.problem}) << c.why;
        // The window runs nothing when the plan has problems; the files stay.
        EXPECT_EQ(names(), before) << c.why;
        for (const char* f : c.files) EXPECT_EQ(read(f), QByteArray(f)) << c.why;
    }
}

TEST_F(BatchRenameFolder, InvalidRulesAndNamesAreRefused) {
    make("abc.fcs", "x");
    struct Case {
        RenameRules rules;
        const char* problem;
    };
    const Case cases[] = {
        {{false, true, "", "P"}, "The text to replace is empty."},
        {{false, true, "abc.fcs", ""}, "abc.fcs: \"\" is not a valid name"},
        {{false, true, "b", "/"}, "abc.fcs: \"a/c.fcs\" is not a valid name"},
        {{false, true, "abc.fcs", ".."}, "abc.fcs: \"..\" is not a valid name"},
    };
    for (const Case& c : cases) {
        const RenamePlan plan = PlanRenames(folder(), names(), c.rules);
        EXPECT_EQ(plan.problems, std::vector<std::string>{c.problem}) << c.rules.replacement;
    }
    EXPECT_EQ(read("abc.fcs"), "x");
}

// A name the file system would refuse halfway through the batch: before,
// the files listed before it were renamed and those after it were not.
TEST_F(BatchRenameFolder, OneOverLongNameRenamesNothingAndIsMarked) {
    const std::string longName = std::string(250, 'm') + "1.fcs";  // 255 bytes, 256 after the rule
    make("a1.fcs", "a");
    make(QFile::decodeName(QByteArray::fromStdString(longName)), "m");
    make("z1.fcs", "z");
    const std::vector<std::string> before = names();
    const RenamePlan plan = PlanRenames(folder(), before, RenameRules{false, true, "1", "22"});
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_NE(plan.problems[0].find("256 bytes"), std::string::npos) << plan.problems[0];
    ASSERT_EQ(plan.refusals.size(), 3u);
    EXPECT_TRUE(plan.refusals[0].empty());
    EXPECT_EQ(plan.refusals[1], plan.problems[0]);
    EXPECT_TRUE(plan.refusals[2].empty());
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read("a1.fcs"), "a");
}

// Each name fits the file system, but the folder and a new name make a path
// the system refuses: before, the files before it in the list were renamed
// and the rename of that one failed with "File name too long".
TEST_F(BatchRenameFolder, APathPastTheSystemLimitRenamesNothingAndIsMarked) {
    const size_t limit = NameRulesOf(folder()).maxPathBytes;
    ASSERT_GT(limit, 200u);
    // a1.fcs -> a22.fcs fits exactly; bb1.fcs -> bb22.fcs is one byte too long.
    const std::string deep = test::MakeDeepFolder(QFile::encodeName(dir.path()).toStdString(), limit - 7);
    ASSERT_EQ(deep.size(), limit - 7);
    for (const char* name : {"a1.fcs", "bb1.fcs"}) test::WriteBytes(deep + name, name);
    const std::vector<std::string> before = ListFolderFiles(deep);
    ASSERT_EQ(before, (std::vector<std::string>{"a1.fcs", "bb1.fcs"}));
    const RenamePlan plan = PlanRenames(deep, before, RenameRules{false, true, "1", "22"});
    const std::string why = "bb1.fcs: \"bb22.fcs\" makes a path of " + std::to_string(limit + 1) +
                            " bytes; the system takes paths of at most " + std::to_string(limit);
    EXPECT_EQ(plan.problems, std::vector<std::string>{why});
    EXPECT_EQ(plan.refusals, (std::vector<std::string>{"", why}));
    EXPECT_EQ(ListFolderFiles(deep), before);
    // One byte less in the new name and the whole batch fits.
    EXPECT_TRUE(PlanRenames(deep, before, RenameRules{false, true, "1", "2"}).problems.empty());
}

TEST_F(BatchRenameFolder, RefusalsMarkEachRowOfAClash) {
    make("r_1.fcs", "x");
    make("r1_.fcs", "y");
    make("s.fcs", "s");
    make("t_.fcs", "t");
    make("t.fcs", "taken");
    // r_1 and r1_ both become r1; t_ becomes t, which exists; s is unchanged.
    const RenamePlan plan = PlanRenames(folder(), names(), RenameRules{false, true, "_", ""});
    ASSERT_EQ(names(), (std::vector<std::string>{"r1_.fcs", "r_1.fcs", "s.fcs", "t.fcs", "t_.fcs"}));
    ASSERT_EQ(plan.refusals.size(), 5u);
    EXPECT_EQ(plan.refusals[0], "r1_.fcs -> r1.fcs: also the new name of r_1.fcs");
    EXPECT_EQ(plan.refusals[1], "r_1.fcs -> r1.fcs: also the new name of r1_.fcs");
    EXPECT_EQ(plan.refusals[2], "");
    EXPECT_EQ(plan.refusals[3], "");
    EXPECT_EQ(plan.refusals[4], "t_.fcs -> t.fcs: t.fcs exists already");
}

// Another program takes the second file's new name after the plan found it
// free: before the batch, or in the very moment before its rename, also
// where the file system has no rename that refuses an existing name.
struct TakenNewName {
    const char* name;
    RenameSupport support;
    bool atTheRename;  // taken in the moment before the rename, else before the batch
};

void PrintTo(const TakenNewName& c, std::ostream* out) { *out << c.name; }

class TakenNewNameTest : public BatchRenameFolder, public ::testing::WithParamInterface<TakenNewName> {
protected:
    void TearDown() override {
        SetRaceHookForTests(nullptr);
        SetRenameSupportForTests(RenameSupport::AsTheFileSystemIs);
    }
};

TEST_P(TakenNewNameTest, TheRenameStopsThereAndListsTheRest) {
    const TakenNewName& c = GetParam();
    make("a1.fcs", "a");
    make("b1.fcs", "b");
    make("c1.fcs", "c");
    const RenamePlan plan = PlanRenames(folder(), names(), RenameRules{false, true, "1", "2"});
    ASSERT_TRUE(plan.problems.empty());
    SetRenameSupportForTests(c.support);
    if (c.atTheRename) {
        SetRaceHookForTests([&](RaceMoment moment, const std::string& path) {
            if (moment == RaceMoment::BeforeRenameToNewName && path == folder() + "b2.fcs") make("b2.fcs", "other");
        });
    } else {
        make("b2.fcs", "other");
    }
    const RenameOutcome out = ApplyRenames(folder(), plan.renames);
    EXPECT_EQ(out.error, std::strerror(EEXIST));
    ASSERT_EQ(out.done.size(), 1u);
    EXPECT_EQ(out.done[0].to, "a2.fcs");
    ASSERT_EQ(out.notDone.size(), 2u);
    EXPECT_EQ(out.notDone[0].from, "b1.fcs");
    EXPECT_EQ(out.notDone[1].from, "c1.fcs");
    EXPECT_EQ(read("a2.fcs"), "a");
    EXPECT_EQ(read("b2.fcs"), "other");  // never overwritten
    EXPECT_EQ(read("b1.fcs"), "b");
    EXPECT_EQ(read("c1.fcs"), "c");
    EXPECT_EQ(names(), (std::vector<std::string>{"a2.fcs", "b1.fcs", "b2.fcs", "c1.fcs"}));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TakenNewNameTest,
    ::testing::Values(TakenNewName{"BeforeTheBatch", RenameSupport::AsTheFileSystemIs, false},
                      TakenNewName{"AtTheRename", RenameSupport::AsTheFileSystemIs, true},
                      TakenNewName{"BeforeTheBatchWithoutANoReplaceRename", RenameSupport::NoNoReplaceRename, false},
                      TakenNewName{"AtTheRenameWithoutANoReplaceRename", RenameSupport::NoNoReplaceRename, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What is renamed, by what the file system offers: a file and a link keep
// their bytes (a link stays a link) and lose their old name; a folder, or any
// entry where the file system can give no second name, is refused with the
// reason and left as it was, rather than renamed at the risk of replacing.
struct RenamedEntry {
    const char* name;
    RenameSupport support;
    enum Kind { File, Link, Folder } kind;
    bool renamed;
};

void PrintTo(const RenamedEntry& c, std::ostream* out) { *out << c.name; }

class RenamedEntryTest : public BatchRenameFolder, public ::testing::WithParamInterface<RenamedEntry> {
protected:
    void TearDown() override { SetRenameSupportForTests(RenameSupport::AsTheFileSystemIs); }
};

TEST_P(RenamedEntryTest, IsRenamedOnlyWithoutARiskOfReplacing) {
    const RenamedEntry& c = GetParam();
    const std::string from = folder() + "e1", to = folder() + "e2";
    make("target.fcs", "bytes");
    switch (c.kind) {
    case RenamedEntry::File: make("e1", "bytes"); break;
    case RenamedEntry::Link: ASSERT_EQ(::symlink("target.fcs", from.c_str()), 0); break;
    case RenamedEntry::Folder: ASSERT_EQ(::mkdir(from.c_str(), 0700), 0); break;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(from.c_str(), &before), 0);
    SetRenameSupportForTests(c.support);
    const RenameOutcome out = ApplyRenames(folder(), {{"e1", "e2"}});
    struct stat after {};
    const std::string& left = c.renamed ? to : from;
    ASSERT_EQ(::lstat(left.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);  // one name, not two
    EXPECT_NE(::lstat((c.renamed ? from : to).c_str(), &after), 0);
    if (c.renamed) {
        EXPECT_EQ(out.error, "");
        if (c.kind != RenamedEntry::Folder) {
            EXPECT_EQ(read("e2"), "bytes");
        }
    } else {
        EXPECT_EQ(out.error, NoSafeRenameReason);
        EXPECT_EQ(out.notDone.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Support, RenamedEntryTest,
    ::testing::Values(RenamedEntry{"File", RenameSupport::AsTheFileSystemIs, RenamedEntry::File, true},
                      RenamedEntry{"Folder", RenameSupport::AsTheFileSystemIs, RenamedEntry::Folder, true},
                      RenamedEntry{"FileWithoutANoReplaceRename", RenameSupport::NoNoReplaceRename,
                                   RenamedEntry::File, true},
                      RenamedEntry{"LinkWithoutANoReplaceRename", RenameSupport::NoNoReplaceRename,
                                   RenamedEntry::Link, true},
                      RenamedEntry{"FolderWithoutANoReplaceRename", RenameSupport::NoNoReplaceRename,
                                   RenamedEntry::Folder, false},
                      RenamedEntry{"FileWithoutSecondNames", RenameSupport::NoNoReplaceRenameNorSecondNames,
                                   RenamedEntry::File, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In a folder everyone may write whose sticky bit keeps each file its
// owner's, another user without a no-replace rename could give a file of
// someone else's the new name but take away neither name: the file is left
// under its one name, with the system's reason.
TEST_F(BatchRenameFolder, AnotherUsersFileInAStickyFolderKeepsItsOneName) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may run a part of the test as another user";
    const std::string shared = folder() + "shared/";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    test::WriteBytes(shared + "a1.fcs", "theirs");
    ASSERT_EQ(::chmod((shared + "a1.fcs").c_str(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        SetRenameSupportForTests(RenameSupport::NoNoReplaceRename);
        const RenameOutcome out = ApplyRenames(shared, {{"a1.fcs", "a2.fcs"}});
        ::_exit(out.error == std::strerror(EPERM) && out.done.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ListFolderFiles(shared), std::vector<std::string>{"a1.fcs"});
    struct stat info {};
    ASSERT_EQ(::lstat((shared + "a1.fcs").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
}

TEST_F(BatchRenameFolder, NamesDifferingInCaseAreTwoFiles) {
    make("A.fcs", "upper");
    make("b.fcs", "lower");
    // "b.fcs" -> "a.fcs" does not clash with "A.fcs".
    const RenamePlan plan = PlanRenames(folder(), names(), RenameRules{false, true, "b", "a"});
    ASSERT_TRUE(plan.problems.empty());
    ApplyRenames(folder(), plan.renames);
    EXPECT_EQ(read("A.fcs"), "upper");
    EXPECT_EQ(read("a.fcs"), "lower");
}

}  // namespace
}  // namespace qv
