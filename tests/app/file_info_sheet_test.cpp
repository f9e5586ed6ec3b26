// The file information window's share of an analysis sheet in the running
// program: what it restores is in force once the sheet has loaded.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FileInfo.h"
#include "plots/multi/Dad.h"
#include "tests/app/SheetStoreFixture.h"
#include "tests/support/EveryWindowKind.h"

namespace qv::test {
namespace {

// The user's answer to File info's events box, for a file of 200 events.
void answerEventsInUse(FileInfo& info, const char* answer) {
    ScriptedDialogs dlg;
    dlg.expectInput("Give the number of events which will be available\r1-200", "Number of events", QString(answer));
    info.askEventsInUse();
    dlg.finish();
}

// The events in use of the shown file come back as events in use, not only
// as the text of the events box.
TEST_F(SheetStoreTest, TheEventsInUseOfASheetAreInForceAfterLoading) {
    buildWorkspace();
    FileInfo* info = main->fileInfo();
    ASSERT_NE(info, nullptr);
    main->mainMenu().NaytaFileInfo->trigger();  // its lines are kept while it is shown
    info->AsetaLista(2, false);
    ASSERT_EQ(info->shownFileSlot(), 2);
    answerEventsInUse(*info, "150");
    ASSERT_EQ(g.FileTable[2].EventCount, 150);
    const std::string sheet = saveSheet(sheetDir.file("events.quorvane"));
    ASSERT_NE(sheet.find("fileinfo.events.show:150\r\n"), std::string::npos);
    const Workspace before = Workspace::capture();

    restartWithoutRecovery();
    loadSheet(sheetDir.file("events.quorvane"));
    info = main->fileInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->shownFileSlot(), 2);
    EXPECT_EQ(g.FileTable[2].FileName, "Run #3 b.fcs");
    EXPECT_EQ(g.FileTable[2].EventCount, 150);
    EXPECT_EQ(g.FileTable[2].EventsLoaded, 200);
    EXPECT_EQ(g.FileTable[1].EventCount, 200);
    EXPECT_EQ(info->eventsBox()->text(), "150");
    // Files, windows and the memberships of the events in use are those of
    // the saved workspace (events beyond those in use are not recomputed).
    const Workspace after = Workspace::capture();
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.windows, before.windows);
    for (const auto& [slot, columns] : before.membership) {
        SCOPED_TRACE(slot);
        const size_t inUse = static_cast<size_t>(g.FileTable[static_cast<size_t>(slot)].EventCount) + 1;
        ASSERT_EQ(after.membership.at(slot).size(), columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& was = columns[c];
            const auto& now = after.membership.at(slot)[c];
            ASSERT_GE(was.size(), inUse);
            ASSERT_GE(now.size(), inUse);
            EXPECT_TRUE(std::equal(was.begin(), was.begin() + static_cast<long>(inUse), now.begin())) << "column " << c;
        }
    }
}

// The "fileinfo." lines of a sheet text, in their order, without their line
// ends (a sheet copied through other tools may end its lines with LF alone).
std::vector<std::string> fileInfoLines(const std::string& sheet) {
    std::vector<std::string> lines;
    for (size_t at = sheet.find("fileinfo."); at != std::string::npos; at = sheet.find("fileinfo.", at + 1)) {
        if (at != 0 && sheet[at - 1] != '\n') continue;
        std::string line = sheet.substr(at, sheet.find('\n', at) - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// File info shown on a file, then a view whose only file is missing: what
// is saved names no file, as the window shows none, and that view loaded
// and saved again gives the same lines.
TEST_F(SheetStoreTest, FileInfoSavesOnlyAFileThatIsLoaded) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    main->mainMenu().NaytaFileInfo->trigger();
    FileInfo* info = main->fileInfo();
    info->AsetaLista(1, false);
    const std::string shown = saveSheet(sheetDir.file("shown.quorvane"));
    ASSERT_NE(shown.find("\r\nfileinfo.file:1\r\n"), std::string::npos);
    ASSERT_TRUE(QFile::remove(q(dataDir.file("a.fcs"))));

    {
        ScriptedDialogs dlg;
        dlg.expectOpenFile(q(sheetDir.file("shown.quorvane")), "Open analysis file");
        dlg.expectMessage(q("The file '" + dataDir.file("a.fcs") + "'\rwas not in its original location."),
                          "Quorvane", MsgButtons::Ok, MsgAnswer::Ok);
        main->FileOpenView_Click();
        dlg.finish();
    }
    ASSERT_FALSE(g.FileTable[1].Loaded);
    ASSERT_TRUE(info->isVisible());
    const std::string autosaved = readAll(autosave());
    EXPECT_NE(autosaved.find("\r\nfileinfo.file:0\r\n"), std::string::npos);
    EXPECT_EQ(autosaved.find("\r\nfileinfo.file:1\r\n"), std::string::npos);

    const std::string once = saveSheet(sheetDir.file("once.quorvane"));
    loadSheet(sheetDir.file("once.quorvane"));
    const std::string twice = saveSheet(sheetDir.file("twice.quorvane"));
    EXPECT_FALSE(fileInfoLines(once).empty());
    EXPECT_EQ(fileInfoLines(twice), fileInfoLines(once));
}

// Three files in three dot plots, File info shown on file 3 with 150 of its
// 200 events in use, and a DAD without a file made last in the highest
// slot, so a loaded sheet makes it the workspace's active window.
class FileInfoBesideAnEmptyDad : public SheetStoreTest {
protected:
    void buildWorkspace() {
        registerDadKind();
        const char* names[] = {"a.fcs", "b.fcs", "c.fcs"};
        for (int i = 0; i < 3; ++i) {
            WriteFcsTestFile(dataDir.file(names[i]), sampleFile(100.0 * i));
            if (i > 0) {
                ASSERT_EQ(main->createFromMenu("DotPlot"), i + 1);
            }
            openFile(dataDir.file(names[i]));
            ASSERT_EQ(g.WindowRegistry[static_cast<size_t>(i + 1)].FileIndex, i + 1);
        }
        main->mainMenu().NaytaFileInfo->trigger();
        ASSERT_EQ(main->createFromMenu("DAD"), 4);
        ASSERT_EQ(g.WindowRegistry[4].FileIndex, 0);
        activate(3);
        FileInfo* info = main->fileInfo();
        ASSERT_EQ(info->shownFileSlot(), 3);
        answerEventsInUse(*info, "150");
        ASSERT_EQ(g.FileTable[3].EventCount, 150);
    }
    // The user's pick of a window in the workspace.
    void activate(int id) {
        main->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(windowAt(id)->parentWidget()));
        QCoreApplication::processEvents();
    }
};

enum class LoadRoute { Sheet, Package, Recovery };
struct FileInfoBack {
    const char* name;
    LoadRoute route;
};
void PrintTo(const FileInfoBack& c, std::ostream* os) { *os << c.name; }

class FileInfoLoaded : public FileInfoBesideAnEmptyDad, public ::testing::WithParamInterface<FileInfoBack> {};

// Brought back by a sheet, a package or the recovery, File info shows the
// file its lines name, not the active window's (none): the autosave and a
// sheet saved again hold the same lines. The user's pick of a window
// afterwards is followed as ever.
TEST_P(FileInfoLoaded, ShowsItsSavedFileUntilTheUserPicksAWindow) {
    const FileInfoBack& c = GetParam();
    buildWorkspace();
    if (HasFatalFailure()) return;
    const std::string path = sheetDir.file("view.quorvane");
    const std::string saved = saveSheet(path, c.route == LoadRoute::Package ? "Paketti" : "Sheet");
    const std::vector<std::string> lines = fileInfoLines(saved);
    ASSERT_NE(std::find(lines.begin(), lines.end(), "fileinfo.file:3"), lines.end());
    ASSERT_NE(std::find(lines.begin(), lines.end(), "fileinfo.events.show:150"), lines.end());

    switch (c.route) {
    case LoadRoute::Sheet:
    case LoadRoute::Package:
        restartWithoutRecovery();
        loadSheet(path);
        break;
    case LoadRoute::Recovery:
        main.reset();
        ASSERT_EQ(WriteFileAtomically(autosave(), saved, false), FileWriteResult::Ok);
        restartWithRecovery();
        break;
    }
    QCoreApplication::processEvents();
    FileInfo* info = main->fileInfo();
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(info->shownFileSlot(), 3);
    EXPECT_EQ(info->eventsBox()->text(), "150");
    EXPECT_EQ(g.FileTable[3].EventCount, 150);
    EXPECT_EQ(g.ActiveWindowSlot, 4) << "the active window is the one the workspace shows active";
    EXPECT_EQ(fileInfoLines(readAll(autosave())), lines);
    EXPECT_EQ(fileInfoLines(saveSheet(sheetDir.file("again.quorvane"))), lines);

    activate(1);
    EXPECT_EQ(info->shownFileSlot(), 1);
    activate(4);
    EXPECT_EQ(info->shownFileSlot(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FileInfoLoaded,
                         ::testing::Values(FileInfoBack{"Sheet", LoadRoute::Sheet},
                                           FileInfoBack{"Package", LoadRoute::Package},
                                           FileInfoBack{"Recovery", LoadRoute::Recovery}),
                         [](const ::testing::TestParamInfo<FileInfoBack>& info) {
                             return std::string(info.param.name);
                         });

// File info saved beside the empty DAD names no file; that sheet loaded
// while File info shows file 3, which the sheet loads again into the same
// slot, shows no file and saves the same lines.
TEST_F(FileInfoBesideAnEmptyDad, ASheetSavedBesideNoFileShowsNoneOverAnotherWorkspace) {
    buildWorkspace();
    if (HasFatalFailure()) return;
    activate(4);
    ASSERT_EQ(main->fileInfo()->shownFileSlot(), 0);
    const std::vector<std::string> lines = fileInfoLines(saveSheet(sheetDir.file("none.quorvane")));
    ASSERT_NE(std::find(lines.begin(), lines.end(), "fileinfo.file:0"), lines.end());
    activate(3);
    ASSERT_EQ(main->fileInfo()->shownFileSlot(), 3);

    loadSheet(sheetDir.file("none.quorvane"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(g.FileTable[3].Loaded);
    EXPECT_EQ(main->fileInfo()->shownFileSlot(), 0);
    EXPECT_EQ(fileInfoLines(readAll(autosave())), lines);
}

// The program's own save of such a workspace among the instrument files,
// every window kind in it: loaded, its autosave holds the lines it was saved
// with.
TEST_F(SheetStoreTest, TheSharedSheetBesideAnEmptyDadKeepsItsFileInfoLines) {
    const std::string shared = "/work/shared/testdata/sheets/fileinfo-beside-empty-dad.quorvane";
    const std::string data = "/work/shared/testdata/fcs";
    if (!QFileInfo::exists(q(shared)) || !QFileInfo::exists(q(data)))
        GTEST_SKIP() << "the shared sheet or instrument files are not here: " << shared << ", " << data;
    registerEveryWindowKind();
    std::string text = readAll(shared);
    for (size_t at = text.find("@TESTDATA@"); at != std::string::npos; at = text.find("@TESTDATA@", at))
        text.replace(at, 10, data);
    const std::string path = sheetDir.file("shared.quorvane");
    ASSERT_EQ(WriteFileAtomically(path, text, false), FileWriteResult::Ok);
    const std::vector<std::string> lines = fileInfoLines(text);
    ASSERT_NE(std::find(lines.begin(), lines.end(), "fileinfo.file:3"), lines.end());

    loadSheet(path);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->fileInfo()->shownFileSlot(), 3);
    EXPECT_EQ(fileInfoLines(readAll(autosave())), lines);
}

}  // namespace
}  // namespace qv::test
