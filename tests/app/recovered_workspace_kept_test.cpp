// A workspace recovered while one of its files is away (a stick not mounted
// yet) comes back without it, and the autosave as it was left is kept as an
// analysis sheet of its own: through the run's autosave, an orderly exit or
// another kill, it opens with the file in every window once the file is
// back. A workspace recovered whole, and a sheet the user opens, keep
// nothing; where no copy can be written, the recovered autosave stays for
// the next start.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/model/ProgramFolder.h"
#include "core/AtomicFile.h"
#include "core/RaceHook.h"
#include "plots/histogram/Histogram.h"
#include "tests/app/SheetStoreFixture.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv::test {
namespace {

class RecoveredWorkspaceKeptTest : public SheetStoreTest {
protected:
    void SetUp() override {
        registerHistogramKind();
        SheetStoreTest::SetUp();
    }
    void TearDown() override {
        SetRaceHookForTests(nullptr);
        SheetStoreTest::TearDown();
        registerWindowKind("Histogram", nullptr);
    }

    std::string stick() const { return dataDir.file("stick"); }
    std::string fcs() const { return stick() + "/a.fcs"; }
    void moveStickAway() { ASSERT_EQ(std::rename(stick().c_str(), (stick() + "-away").c_str()), 0); }
    void moveStickBack() { ASSERT_EQ(std::rename((stick() + "-away").c_str(), stick().c_str()), 0); }

    // The run shows a.fcs from the stick in a dot plot and a histogram.
    void showFileInTwoWindows() {
        ASSERT_EQ(::mkdir(stick().c_str(), 0777), 0);
        WriteFcsTestFile(fcs(), sampleFile(0));
        openFile(fcs());
        ASSERT_NE(plot(1), nullptr);
        ASSERT_EQ(main->createFromMenu("Histogram"), 2);
        expectFileInBothWindows();
    }
    static void expectFileInBothWindows() {
        ASSERT_NE(dynamic_cast<DotPlot*>(windowAt(1)), nullptr);
        ASSERT_NE(dynamic_cast<Histogram*>(windowAt(2)), nullptr);
        for (int id : {1, 2}) EXPECT_EQ(g.WindowRegistry[id].FileIndex, 1) << id;
        ASSERT_TRUE(g.FileTable[1].Loaded);
        EXPECT_EQ(g.FileTable[1].FileName, "a.fcs");
        EXPECT_EQ(g.FileTable[1].EventCount, 200);  // as many as the test wrote
    }
    static void expectBothWindowsWithoutTheFile() {
        ASSERT_NE(dynamic_cast<DotPlot*>(windowAt(1)), nullptr);
        ASSERT_NE(dynamic_cast<Histogram*>(windowAt(2)), nullptr);
        for (int id : {1, 2}) EXPECT_EQ(g.WindowRegistry[id].FileIndex, 0) << id;
        EXPECT_FALSE(g.FileTable[1].Loaded);
    }

    // The program is killed: no orderly exit runs.
    void kill() {
        main.reset();
        resetSharedState();
    }
    // A new start: Yes to Recovery, then OK to the message about the file
    // away, which ends with `afterFileAway`.
    void startRecoveringWithFileAway(const QString& afterFileAway) {
        kill();
        ScriptedDialogs dlg;
        dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, MsgAnswer::Yes);
        dlg.expectMessage(q("The file '" + fcs() + "'\rwas not in its original location.\r") + afterFileAway,
                          "Quorvane", MsgButtons::Ok, MsgAnswer::Ok);
        start();
        dlg.finish();
    }
    static QString keptIn(const std::string& sheet) {
        return q("The workspace as it was left is kept in the analysis sheet\r'" + sheet +
                 "'.\rOpen it once the file is back.");
    }
};

// Names of kept sheets in `folder`.
std::vector<std::string> keptSheetsIn(const std::string& folder) {
    std::vector<std::string> kept;
    for (const std::string& name : NamesIn(folder))
        if (name.rfind("recovered-", 0) == 0) kept.push_back(name);
    return kept;
}

enum class Ending { OrderlyExit, KilledThenNo, KilledThenYes };

struct KeptCase {
    const char* name;
    bool olderVersion;  // the left autosave carries no run mark
    Ending ending;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class RecoveredWithFileAwayTest : public RecoveredWorkspaceKeptTest, public ::testing::WithParamInterface<KeptCase> {};

// Killed with a.fcs in both windows; a.fcs away at the next start, Yes, OK:
// the run goes on without the file, and the autosave it left is kept byte
// for byte. After an orderly exit, or another kill and a start answered
// either way, the kept sheet opens with the file in both windows once the
// file is back.
TEST_P(RecoveredWithFileAwayTest, TheWorkspaceAsLeftOpensWithItsFileOnceItIsBack) {
    const KeptCase& c = GetParam();
    showFileInTwoWindows();
    std::string left = readAll(autosave());
    ASSERT_NE(left.find("file.1.path:" + fcs() + "\r\n"), std::string::npos);
    kill();
    if (c.olderVersion) {
        left = withoutRunMark(left);
        WriteBytes(autosave(), left);
    }
    moveStickAway();

    const std::string kept = programDir.file("recovered-1.quorvane");
    startRecoveringWithFileAway(keptIn(kept));
    expectBothWindowsWithoutTheFile();
    EXPECT_EQ(readAll(kept), left);
    // The run autosaves what came back, as ever.
    ASSERT_TRUE(QFileInfo::exists(q(autosave())));
    EXPECT_EQ(readAll(autosave()).find("a.fcs"), std::string::npos);

    switch (c.ending) {
    case Ending::OrderlyExit:
        exitInOrder(*main);
        EXPECT_EQ(NamesIn(programDir.path()), std::vector<std::string>{"recovered-1.quorvane"});
        kill();
        start();  // nothing is offered
        break;
    case Ending::KilledThenNo:
        restartWithoutRecovery();
        EXPECT_EQ(windowAt(1), nullptr);
        break;
    case Ending::KilledThenYes:
        restartWithRecovery();  // the workspace without the file, whole: nothing more to keep
        expectBothWindowsWithoutTheFile();
        break;
    }
    EXPECT_EQ(keptSheetsIn(programDir.path()), std::vector<std::string>{"recovered-1.quorvane"});
    EXPECT_EQ(NamesIn(appDataDir.path()), std::vector<std::string>{});
    EXPECT_EQ(readAll(kept), left);

    moveStickBack();
    loadSheet(kept);
    expectFileInBothWindows();
    EXPECT_EQ(readAll(kept), left);
    EXPECT_FALSE(leftAutosaveFiles().contains(q(kept)));
}

INSTANTIATE_TEST_SUITE_P(Endings, RecoveredWithFileAwayTest,
                         ::testing::Values(KeptCase{"OrderlyExit", false, Ending::OrderlyExit},
                                           KeptCase{"KilledThenNo", false, Ending::KilledThenNo},
                                           KeptCase{"KilledThenYes", false, Ending::KilledThenYes},
                                           KeptCase{"OlderVersionsAutosaveThenOrderlyExit", true,
                                                    Ending::OrderlyExit}),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A file the reader refuses at the recovery (one damaged, say) tells
// of itself in its own message; the keeping follows in one of its own.
TEST_F(RecoveredWorkspaceKeptTest, AFileTheReaderRefusesAtTheRecoveryKeepsTheWorkspaceToo) {
    showFileInTwoWindows();
    const std::string left = readAll(autosave());
    const std::string whole = readAll(fcs());
    kill();
    WriteBytes(fcs(), "FCS3.0" + std::string(58, 'x'));  // no segment offsets a reader can take

    const std::string kept = programDir.file("recovered-1.quorvane");
    {
        ScriptedDialogs dlg;
        dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, MsgAnswer::Yes);
        dlg.expectAnyMessage(MsgAnswer::Ok);
        dlg.expectMessage(keptIn(kept), "Quorvane", MsgButtons::Ok, MsgAnswer::Ok);
        start();
        dlg.finish();
        ASSERT_EQ(dlg.messageTexts().size(), 3);
        EXPECT_TRUE(dlg.messageTexts()[1].startsWith("The file was not valid flow cytometry file\n" + q(fcs())))
            << dlg.messageTexts()[1].toStdString();
    }
    expectBothWindowsWithoutTheFile();
    EXPECT_EQ(readAll(kept), left);
    exitInOrder(*main);
    EXPECT_EQ(NamesIn(programDir.path()), std::vector<std::string>{"recovered-1.quorvane"});

    WriteBytes(fcs(), whole);
    kill();
    start();
    loadSheet(kept);
    expectFileInBothWindows();
}

// Nothing else changes: a workspace recovered whole is autosaved and
// removed as ever, and a sheet the user opens with its file away loads
// without it, keeping nothing.
TEST_F(RecoveredWorkspaceKeptTest, AWholeRecoveryAndAnOpenedSheetKeepNothing) {
    showFileInTwoWindows();
    const std::string sheet = sheetDir.file("view.quorvane");
    const std::string saved = saveSheet(sheet);
    kill();
    restartWithRecovery();
    expectFileInBothWindows();
    EXPECT_EQ(keptSheetsIn(programDir.path()), std::vector<std::string>{});

    moveStickAway();
    {
        ScriptedDialogs dlg;
        dlg.expectOpenFile(q(sheet), "Open analysis file");
        dlg.expectMessage(q("The file '" + fcs() + "'\rwas not in its original location."), "Quorvane",
                          MsgButtons::Ok, MsgAnswer::Ok);
        main->FileOpenView_Click();
        dlg.finish();
    }
    expectBothWindowsWithoutTheFile();
    EXPECT_EQ(NamesIn(sheetDir.path()), std::vector<std::string>{"view.quorvane"});
    EXPECT_EQ(readAll(sheet), saved);
    exitInOrder(*main);
    EXPECT_EQ(NamesIn(programDir.path()), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(appDataDir.path()), std::vector<std::string>{});
}

// A workspace left in the executable's folder, which this run cannot
// write: the kept sheet goes where the run autosaves, and the left file
// stays where it is, as ever.
TEST_F(RecoveredWorkspaceKeptTest, ARecoveryFromAFolderTheRunCannotWriteKeepsItWhereTheRunAutosaves) {
    const TempFolder install;
    const std::string inInstall = install.file("autosave.quorvane");
    kill();
    setProgramFolderOverride(QString());
    setExecutableFolderOverride(q(install.path()));
    start();
    showFileInTwoWindows();
    const std::string left = readAll(inInstall);
    const LockedFolder locked(install.path());
    if (!locked.locked()) GTEST_SKIP() << "this system lets the test make no folder unwritable";
    moveStickAway();

    const std::string kept = appDataDir.file("recovered-1.quorvane");
    startRecoveringWithFileAway(keptIn(kept));
    expectBothWindowsWithoutTheFile();
    EXPECT_EQ(readAll(kept), left);
    exitInOrder(*main);
    EXPECT_EQ(readAll(inInstall), left);
    EXPECT_EQ(NamesIn(appDataDir.path()), std::vector<std::string>{"recovered-1.quorvane"});

    moveStickBack();
    kill();
    {
        ScriptedDialogs dlg;
        dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, MsgAnswer::No);
        start();
        dlg.finish();
    }
    loadSheet(kept);
    expectFileInBothWindows();
}

// No copy can be written (a full disk in both folders): the recovered
// autosave is let go of, the run autosaves under a name of its own, and
// neither that nor its orderly exit touches the left file, which the next
// start offers again.
TEST_F(RecoveredWorkspaceKeptTest, WhenNoCopyCanBeWrittenTheLeftAutosaveStaysForTheNextStart) {
    showFileInTwoWindows();
    const std::string left = readAll(autosave());
    kill();
    moveStickAway();
    // Every write of a kept sheet fails before its rename.
    bool failing = false;
    SetRaceHookForTests([&](RaceMoment moment, const std::string& path) {
        if (moment == RaceMoment::LinksFollowed) failing = path.find("/recovered-") != std::string::npos;
        if (moment == RaceMoment::BeforeRename && failing) ::unlink(path.c_str());
    });
    startRecoveringWithFileAway(
        q("The workspace as it was left could not be kept in the analysis sheet\r'" +
          appDataDir.file("recovered-1.quorvane") + "':\r" + FileWriteReason(FileWriteResult::TemporaryTaken, 0) +
          "\rIts autosave\r'" + autosave() + "'\rstays as it is, and the next start offers it again."));
    SetRaceHookForTests(nullptr);
    expectBothWindowsWithoutTheFile();
    EXPECT_EQ(readAll(autosave()), left);
    const std::string own = programDir.file("autosave-2.quorvane");
    ASSERT_TRUE(QFileInfo::exists(q(own)));
    EXPECT_EQ(readAll(own).find("a.fcs"), std::string::npos);
    EXPECT_EQ(keptSheetsIn(programDir.path()), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(appDataDir.path()), std::vector<std::string>{});

    exitInOrder(*main);
    EXPECT_EQ(readAll(autosave()), left);
    EXPECT_FALSE(QFileInfo::exists(q(own)));

    moveStickBack();
    restartWithRecovery();
    expectFileInBothWindows();
}

// A recovered autosave the run turns down (written by a newer version that
// shares this home) is neither written over nor removed by this run: its
// autosaves and its orderly exit leave it, and the next start offers it again.
TEST_F(RecoveredWorkspaceKeptTest, ARecoveryTurnedDownLeavesTheLeftAutosaveForALaterStart) {
    showFileInTwoWindows();
    std::string newer = readAll(autosave());
    kill();
    newer.replace(newer.find("1.2.1"), 5, "1.3.0");
    WriteBytes(autosave(), newer);
    {
        ScriptedDialogs dlg;
        dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, MsgAnswer::Yes);
        dlg.expectMessage("The analysis sheet you trying to open has been created with newer version of Quorvane "
                          "than you have.\rPlease, download the newest version from the address "
                          "https://quorvane.example.org/",
                          "Wrong version", MsgButtons::Ok, MsgAnswer::Ok);
        start();
        dlg.finish();
    }
    // The user works on: the run autosaves under a name of its own.
    WriteFcsTestFile(dataDir.file("b.fcs"), sampleFile(5));
    openFile(dataDir.file("b.fcs"));
    main->TalletaNakyma("Autosave");
    EXPECT_EQ(readAll(autosave()), newer);
    EXPECT_NE(readAll(programDir.file("autosave-2.quorvane")).find("b.fcs"), std::string::npos);

    exitInOrder(*main);
    EXPECT_EQ(readAll(autosave()), newer);
    EXPECT_FALSE(QFileInfo::exists(q(programDir.file("autosave-2.quorvane"))));
    kill();
    ScriptedDialogs dlg;
    dlg.expectMessage(RecoveryQuestion, "Recovery", MsgButtons::YesNo, MsgAnswer::No);
    start();
    dlg.finish();
}

}  // namespace
}  // namespace qv::test
