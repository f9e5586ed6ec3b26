// The file information window's share of an analysis sheet in the running
// program: what it restores is in force once the sheet has loaded.
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FileInfo.h"
#include "tests/app/SheetStoreFixture.h"

namespace qv::test {
namespace {

// The events in use of the shown file come back as events in use, not only
// as the text of the events box.
TEST_F(SheetStoreTest, TheEventsInUseOfASheetAreInForceAfterLoading) {
    buildWorkspace();
    FileInfo* info = main->fileInfo();
    ASSERT_NE(info, nullptr);
    main->mainMenu().NaytaFileInfo->trigger();  // its lines are kept while it is shown
    info->AsetaLista(2, false);
    ASSERT_EQ(info->shownFileSlot(), 2);
    {
        ScriptedDialogs dlg;
        dlg.expectInput("Give the number of events which will be available\r1-200", "Number of events",
                        QString("150"));
        info->askEventsInUse();
        dlg.finish();
    }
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

// The "fileinfo." lines of a sheet text, in their order.
std::vector<std::string> fileInfoLines(const std::string& sheet) {
    std::vector<std::string> lines;
    for (size_t at = sheet.find("fileinfo."); at != std::string::npos; at = sheet.find("fileinfo.", at + 1))
        if (at == 0 || sheet[at - 1] == '\n') lines.push_back(sheet.substr(at, sheet.find("\r\n", at) - at));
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

}  // namespace
}  // namespace qv::test
