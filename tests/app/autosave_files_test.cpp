// The autosave files of killed runs in the program folder and the
// application data folder, through the running program: which workspaces a
// start offers, and that no file changes before it was offered and answered,
// when two installs share one application data folder, when the program
// folder could not be written (or was full) for one run, and for files of
// an older version that carry no run mark.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>
#include <string>
#include <vector>

#include "app/model/AutosaveRecovery.h"
#include "app/model/ProgramFolder.h"
#include "core/AtomicFile.h"
#include "core/RaceHook.h"
#include "tests/app/SheetStoreFixture.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv::test {
namespace {

void setAge(const std::string& path, int seconds) {
    setModified(path, QDateTime::currentDateTime().addSecs(-seconds));
}

// The run mark a file carries, as a start reads it.
std::string markOf(const std::string& path) { return AutosaveRunMarkIn(readAll(path)); }

class AutosaveFilesTest : public SheetStoreTest {
protected:
    void SetUp() override {
        SheetStoreTest::SetUp();
        main.reset();
        resetSharedState();
        // The program folder is the executable's, as in a real start.
        setProgramFolderOverride(QString());
    }
    void TearDown() override {
        SetRaceHookForTests(nullptr);
        SheetStoreTest::TearDown();
    }

    // The program run from `folder` is killed (no orderly exit runs) and
    // started again there; the start is answered as `answers` say, and
    // asks nothing more.
    void killAndStartIn(const std::string& folder, const std::vector<MsgAnswer>& answers) {
        main.reset();
        resetSharedState();
        setExecutableFolderOverride(q(folder));
        ScriptedDialogs dlg;
        for (const MsgAnswer answer : answers)
            dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, answer);
        start();
        dlg.finish();
    }

    // A workspace of `windows` dot plots, autosaved.
    void makeWindows(int windows) {
        for (int w = 1; w <= windows; ++w) ASSERT_EQ(main->createFromMenu("DotPlot"), w);
    }
    int windowCount() const {
        int count = 0;
        for (int id = 1; id <= g.MaxWindows; ++id) count += windowAt(id) != nullptr;
        return count;
    }

    TempFolder installA, installB;
};

// Install A's folder can be written, install B's cannot (a system install),
// so B autosaves in the shared application data folder under the name A
// uses in its own. Both are killed after different work; A's starts offer
// each workspace, and A's file changes only once it was offered: Yes to
// B's, then (killed again) No and Yes, which brings A's back.
TEST_F(AutosaveFilesTest, TwoInstallsSharingAHomeEachGetTheirWorkspaceOffered) {
    const LockedFolder locked(installB.path());
    if (!locked.locked()) GTEST_SKIP() << "this system lets the test make no folder unwritable";
    const std::string inA = installA.file("autosave.quorvane");
    const std::string inData = appDataDir.file("autosave.quorvane");

    killAndStartIn(installA.path(), {});
    makeWindows(1);
    const std::string aText = readAll(inA);
    killAndStartIn(installB.path(), {});
    makeWindows(3);
    ASSERT_NE(readAll(inData).find("window.3.type:DotPlot\r\n"), std::string::npos);
    setAge(inA, 60);

    killAndStartIn(installA.path(), {MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 3);
    main->PiirraKaikki();
    EXPECT_EQ(readAll(inA), aText);
    const std::string continued = installA.file("autosave-2.quorvane");
    EXPECT_NE(readAll(continued).find("window.3.type:DotPlot\r\n"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(q(inData)));

    killAndStartIn(installA.path(), {MsgAnswer::No, MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(Workspace::capture().windows.size(), 1u);
    main->PiirraKaikki();
    EXPECT_NE(readAll(continued).find("window.3.type:DotPlot\r\n"), std::string::npos);

    // Both answered: an orderly exit takes both.
    exitInOrder(*main);
    EXPECT_EQ(NamesIn(installA.path()), std::vector<std::string>{});
}

// How the program folder fails for run 2.
struct FolderFailure {
    const char* name;
    bool unwritable;  // else full: new files fail, removals pass
};

void PrintTo(const FolderFailure& failure, std::ostream* out) { *out << failure.name; }

class FolderFailingForOneRunTest : public AutosaveFilesTest, public ::testing::WithParamInterface<FolderFailure> {};

// Run 1 autosaves next to the program and is killed. The folder fails for
// run 2, which is offered run 1's workspace all the same, says No, autosaves
// in the application data folder under the same name and is killed. With
// the folder back, run 3 offers both workspaces, and a Yes to run 2's leaves
// run 1's file as it was; killed again, No and Yes bring run 1's back.
TEST_P(FolderFailingForOneRunTest, EveryRunsWorkspaceIsOfferedBeforeItsFileChanges) {
    const std::string program = installA.path();
    const std::string inProgram = installA.file("autosave.quorvane");
    const std::string inData = appDataDir.file("autosave.quorvane");
    killAndStartIn(program, {});
    makeWindows(1);
    const std::string run1 = readAll(inProgram);
    ASSERT_FALSE(markOf(inProgram).empty());

    {
        std::optional<LockedFolder> locked;
        if (GetParam().unwritable) {
            locked.emplace(program);
            if (!locked->locked()) GTEST_SKIP() << "this system lets the test make no folder unwritable";
        } else {
            // Full: every new file there fails before its rename.
            SetRaceHookForTests([&](RaceMoment moment, const std::string& path) {
                if (moment == RaceMoment::BeforeRename && path.rfind(program, 0) == 0) ::unlink(path.c_str());
            });
        }
        killAndStartIn(program, {MsgAnswer::No});
        EXPECT_EQ(windowCount(), 0);
        makeWindows(2);
        EXPECT_NE(readAll(inData).find("window.2.type:DotPlot\r\n"), std::string::npos);
        EXPECT_EQ(readAll(inProgram), run1);
        EXPECT_NE(markOf(inData), markOf(inProgram));
        setAge(inProgram, 60);
        main.reset();  // killed while the folder fails
        SetRaceHookForTests(nullptr);
    }

    killAndStartIn(program, {MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 2);
    main->PiirraKaikki();
    EXPECT_EQ(readAll(inProgram), run1);
    EXPECT_FALSE(QFileInfo::exists(q(inData)));

    killAndStartIn(program, {MsgAnswer::No, MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(Workspace::capture().windows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, FolderFailingForOneRunTest,
                         ::testing::Values(FolderFailure{"Unwritable", true}, FolderFailure{"Full", false}),
                         [](const ::testing::TestParamInfo<FolderFailure>& info) {
                             return std::string(info.param.name);
                         });

// A folder this run cannot write holds a workspace: it is offered, and once
// recovered the run autosaves where it can. The file it cannot remove stays,
// also through an orderly exit, and a later start offers it again.
TEST_F(AutosaveFilesTest, AWorkspaceInAFolderTheRunCannotWriteIsOfferedAndRecovered) {
    const std::string program = installA.path();
    const std::string inProgram = installA.file("autosave.quorvane");
    killAndStartIn(program, {});
    makeWindows(2);
    const std::string left = readAll(inProgram);
    const LockedFolder locked(program);
    if (!locked.locked()) GTEST_SKIP() << "this system lets the test make no folder unwritable";

    killAndStartIn(program, {MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 2);
    ASSERT_EQ(main->createFromMenu("DotPlot"), 3);
    EXPECT_NE(readAll(appDataDir.file("autosave.quorvane")).find("window.3.type:DotPlot\r\n"), std::string::npos);
    exitInOrder(*main);
    EXPECT_EQ(readAll(inProgram), left);
    EXPECT_EQ(NamesIn(appDataDir.path()), std::vector<std::string>{});

    killAndStartIn(program, {MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 2);
}

// Autosaves of an older version carry no run mark: under one name in both
// places they are two questions, each answered one before its file changes.
TEST_F(AutosaveFilesTest, AnOlderVersionsFilesAreOfferedOneByOne) {
    const std::string program = installA.path();
    const std::string inProgram = installA.file("autosave.quorvane");
    const std::string inData = appDataDir.file("autosave.quorvane");
    killAndStartIn(program, {});
    makeWindows(1);
    const std::string older = withoutRunMark(readAll(inProgram));
    ASSERT_EQ(main->createFromMenu("DotPlot"), 2);
    const std::string newer = withoutRunMark(readAll(inProgram));
    main.reset();
    for (const std::string& name : NamesIn(program)) ::unlink((program + name).c_str());
    WriteBytes(inProgram, older);
    WriteBytes(inData, newer);
    setAge(inProgram, 60);
    ASSERT_TRUE(markOf(inProgram).empty());

    killAndStartIn(program, {MsgAnswer::No, MsgAnswer::Yes});
    EXPECT_EQ(windowCount(), 1);
    main->PiirraKaikki();
    EXPECT_EQ(readAll(inData), newer);

    killAndStartIn(program, {MsgAnswer::No, MsgAnswer::No});
    EXPECT_EQ(windowCount(), 0);
}

}  // namespace
}  // namespace qv::test
