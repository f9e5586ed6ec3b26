// "Save FCS" and "Save FCS as...": which file is written, the protection of
// instrument files, and failed writes.
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/FcsSaveCommands.h"
#include "app/PlotWindow.h"
#include "app/model/FcsFileSave.h"
#include "app/model/FileSystemText.h"
#include "core/FcsReader.h"
#include "core/FcsWriter.h"
#include "core/FileKey.h"
#include "core/RaceHook.h"
#include "core/TxtReader.h"
#include "core/SharedState.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/core/FcsTestWriter.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv {
namespace {

using test::MakeFile;
using test::ScriptedDialogs;

class AnyWindow : public PlotWindow {
public:
    void Alusta(int) override {}
    void Piirra() override {}
    int AnnaID() const override { return 1; }
    void UnloadWindow() override {}
    void MenuValintaReaktio(int) override {}
    void CopyToClipboard() override {}
    std::vector<std::string> SaveInfo() override { return {"0"}; }
    void LoadInfo(const std::string&) override {}
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class FcsSaveCommands : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        FileRecord f = MakeFile({{"FSC", 1024}, {"SSC", 1024}}, {{1, 2}, {3, 4}, {5, 6}}, "run.fcs", folder.path());
        f.Cytometer = "FACSCanto";
        g.FileTable[2] = f;
        test::WriteBytes(folder.file("run.fcs"), "instrument bytes");
        g.WindowRegistry[1].InUse = true;
        g.WindowRegistry[1].Form = &window;
        g.WindowRegistry[1].FileIndex = 2;
        g.ActiveWindowSlot = 1;
    }
    void TearDown() override { resetSharedState(); }

    test::TempFolder folder;
    AnyWindow window;
};

TEST_F(FcsSaveCommands, AnInstrumentFileIsProtectedAndSaveAsWritesANewFile) {
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(FileProtectionText, FileProtectionTitle, MsgButtons::Ok, MsgAnswer::Ok);
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(contents(folder.file("run.fcs")), "instrument bytes");

    const std::string copy = folder.file("copy.fcs");
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(copy), "Save as FCS file");
        SaveFcsAs();
    }
    EXPECT_EQ(contents(folder.file("run.fcs")), "instrument bytes");
    FileRecord saved = ReadFcsFile(copy);
    ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
    EXPECT_EQ(saved.Cytometer, "Quorvane ver 1.2.1");
    EXPECT_EQ(saved.PristineData(3, 2), 6.0f);

    // The saved file, once loaded, may be saved over.
    saved.EventCount = 2;
    g.FileTable[2] = saved;
    {
        ScriptedDialogs dialogs;  // no message
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(ReadFcsFile(copy).EventCount, 2);
}

// A parameter left without a name (a sheet's empty name line of an older
// workspace, a record built without one) is saved under its default name;
// every keyword after it survives.
TEST_F(FcsSaveCommands, AnUnnamedParameterIsSavedUnderItsDefaultName) {
    g.FileTable[2].Parameters[1].Name.clear();
    g.FileTable[2].Parameters[2].Range = 262144;
    const std::string copy = folder.file("unnamed.fcs");
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(copy), "Save as FCS file");
        SaveFcsAs();
    }
    EXPECT_EQ(contents(copy).substr(0, 3000).find("\\\\"), std::string::npos) << "an empty keyword value";
    const FileRecord saved = ReadFcsFile(copy);
    ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
    ASSERT_EQ(saved.ParameterCount, 2);
    EXPECT_EQ(saved.Parameters[1].Name, "P1");
    EXPECT_EQ(saved.Parameters[1].Range, 1024);
    EXPECT_EQ(saved.Parameters[2].Name, "SSC");
    EXPECT_EQ(saved.Parameters[2].Range, 262144);
    EXPECT_EQ(saved.PristineData(3, 1), 5.0f);
}

// Names and values that hold a keyword's text, as a text table's columns
// may, read back as written: the reader takes a keyword only where one
// stands, never inside a value. Names holding the first delimiters the
// writer would take, and character 12, read back too.
TEST_F(FcsSaveCommands, KeywordTextsInNamesAndValuesReadBackAsWritten) {
    const std::vector<std::string> names = {"X$P2N", "Q$P2R", "SAMPLE ID", "$COM", "$P1N", "$TOT", "P1DISPLAY",
                                            "CD3\fCD8", "a\\b/c|d"};
    std::string table;
    for (const std::string& name : names) table += name + "\t";
    table.back() = '\n';
    table += "1\t2\t3\t4\t5\t6\t7\t0\t0\n8\t9\t10\t11\t12\t13\t14\t15\t16\n";
    test::WriteBytes(folder.file("table.txt"), table);
    FileRecord loaded = ReadTxtFile(folder.file("table.txt")).Record;
    ASSERT_TRUE(loaded.Loaded) << loaded.RefusalReason;
    loaded.Comment = "$P1N";
    loaded.SampleId = "$COM";
    g.FileTable[2] = loaded;

    const std::string copy = folder.file("table.fcs");
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(copy), "Save as FCS file");
        SaveFcsAs();
    }
    EXPECT_EQ(contents(copy)[256], '~');  // the delimiter: "\\", "/" and "|" are taken
    const FileRecord saved = ReadFcsFile(copy);
    ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
    ASSERT_EQ(saved.ParameterCount, static_cast<int32_t>(names.size()));
    for (size_t p = 1; p <= names.size(); ++p) {
        EXPECT_EQ(saved.Parameters[p].Name, names[p - 1]);
        EXPECT_EQ(saved.Parameters[p].Range, loaded.Parameters[p].Range);
        EXPECT_EQ(saved.PristineData(2, static_cast<int32_t>(p)), static_cast<float>(7 + p));
    }
    EXPECT_EQ(saved.Comment, "$P1N");
    EXPECT_EQ(saved.SampleId, "$COM");
    EXPECT_EQ(saved.EventCount, 2);
}

// Names holding an escaped-looking "\\" (two backslashes) beside every
// byte, or all but one, the writer could separate its TEXT with: a name is
// written only where it reads back byte for byte, never read back with its
// backslashes halved; with no separator left the save is refused and
// nothing is written.
TEST_F(FcsSaveCommands, NamesReadBackByteForByteOrTheSaveIsRefused) {
    const std::string every(FcsDelimiterCandidates);
    std::string allButTilde = every;
    allButTilde.erase(allButTilde.find('~'), 1);
    const struct {
        const char* what;
        std::vector<std::string> names;
        char delimiter;  // 0: refused
        const char* refusal = "the names and texts use every character that could separate them";
    } cases[] = {
        {"DoubledBackslashAlone", {"B\\\\C", "\\\\"}, '/'},
        {"DoubledBackslashBesideEveryCandidateButOne", {"B\\\\C", allButTilde}, '~'},
        {"DoubledBackslashBesideEveryCandidate", {"B\\\\C", every}, 0},
        {"EveryCandidateSplitOverNames", {every.substr(0, 20), every.substr(20)}, 0},
        // The reader would give the parameter its default name.
        {"LineFeedInAName", {"B\nC", "D"}, 0, "a name or text holds a line feed, which the file cannot keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileRecord& file = g.FileTable[2];
        file.ParameterCount = static_cast<int32_t>(c.names.size());
        file.Parameters.resize(c.names.size() + 1, file.Parameters[1]);
        for (size_t p = 1; p <= c.names.size(); ++p) file.Parameters[p].Name = c.names[p - 1];
        const std::string copy = folder.file(std::string(c.what) + ".fcs");
        {
            ScriptedDialogs dialogs;
            dialogs.expectSaveFile(QString::fromStdString(copy), "Save as FCS file");
            if (c.delimiter == 0)
                dialogs.expectMessage(
                    QString::fromStdString("The file could not be written:\n" + copy + "\n" + c.refusal),
                    "Save error", MsgAnswer::Ok);
            SaveFcsAs();
        }
        if (c.delimiter == 0) {
            EXPECT_FALSE(std::filesystem::exists(copy));
            continue;
        }
        EXPECT_EQ(contents(copy)[256], c.delimiter);
        const FileRecord saved = ReadFcsFile(copy);
        ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
        ASSERT_EQ(saved.ParameterCount, static_cast<int32_t>(c.names.size()));
        for (size_t p = 1; p <= c.names.size(); ++p)
            EXPECT_EQ(saved.Parameters[p].Name, c.names[p - 1]) << ::testing::PrintToString(c.names[p - 1]);
        EXPECT_EQ(saved.PristineData(3, 2), 6.0f);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 3u) << "a refused save left a file";
}

// "Save FCS as" over an existing file leaves the one question to the save
// dialog and asks nothing itself.
TEST_F(FcsSaveCommands, SaveAsOverAnExistingFileLeavesTheQuestionToTheDialog) {
    const std::string existing = folder.file("existing.fcs");
    {
        std::ofstream out(existing, std::ios::binary);
        out << "older bytes";
    }
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(QString::fromStdString(existing), "Save as FCS file");
    SaveFcsAs();
    dialogs.finish();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].dialogAsksOverwrite);
    EXPECT_TRUE(ReadFcsFile(existing).Loaded);
}

// A file the reader would refuse is not written by either command: the
// message names the file and the reason, and the file of that name keeps its
// bytes. (Refused here for its width, so a fault writes little.)
TEST_F(FcsSaveCommands, AFileTheReaderWouldRefuseIsNotWritten) {
    FileRecord& file = g.FileTable[2];
    file.Cytometer = "Quorvane ver 1.2.1";
    file.ParameterCount = MaxReadableParameters + 1;
    file.Parameters.resize(static_cast<size_t>(file.ParameterCount) + 1, file.Parameters[1]);
    const std::string existing = folder.file("existing.fcs");
    test::WriteBytes(existing, "older bytes");
    const QString reason = QStringLiteral("\nmore than 2048 parameters are not supported");
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(existing), "Save as FCS file");
        dialogs.expectMessage(QString::fromStdString("The file could not be written:\n" + existing) + reason,
                              "Save error", MsgAnswer::Ok);
        SaveFcsAs();
    }
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QString::fromStdString("The file could not be written:\n" + folder.file("run.fcs")) +
                                  reason,
                              "Save error", MsgAnswer::Ok);
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(contents(existing), "older bytes");
    EXPECT_EQ(contents(folder.file("run.fcs")), "instrument bytes");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2u) << "a temporary file was left";
}

TEST_F(FcsSaveCommands, NothingHappensWithoutAFileToSave) {
    ScriptedDialogs dialogs;  // no dialog may come
    for (int active : {0, 7}) {
        g.ActiveWindowSlot = static_cast<int16_t>(active);
        SaveFcsOverOriginal();
        SaveFcsAs();
    }
    g.ActiveWindowSlot = 1;
    g.WindowRegistry[1].FileIndex = 0;
    SaveFcsOverOriginal();
    SaveFcsAs();
    g.WindowRegistry[1].FileIndex = 2;
    g.WindowRegistry[1].Form = nullptr;  // the window has closed
    SaveFcsOverOriginal();
    SaveFcsAs();
    g.WindowRegistry[1].Form = &window;
    g.FileTable[2].Loaded = false;
    SaveFcsAs();
    EXPECT_EQ(contents(folder.file("run.fcs")), "instrument bytes");
}

TEST_F(FcsSaveCommands, AFailedWriteIsReportedAndCancelWritesNothing) {
    const std::string missing = folder.file("no/such/folder/x.fcs");
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(missing));
        dialogs.expectMessage(QString::fromStdString("The file could not be written:\n" + missing + "\nNo such file or directory"), "Save error",
                              MsgAnswer::Ok);
        SaveFcsAs();
    }
    {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(std::nullopt);
        SaveFcsAs();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

// A file whose name is not text (Latin-1 bytes, as an older system named
// it) is saved over as exactly that file: no other name appears beside it.
TEST_F(FcsSaveCommands, SaveFcsWritesTheFileUnderItsOwnBytes) {
    const std::string name = "caf\xE9 \xFF.fcs";
    test::WriteBytes(folder.file(name), "our older bytes");
    g.FileTable[2].FileName = name;
    g.FileTable[2].LoadedStamp = LookAtEntry(folder.file(name))->stamp;  // as loading it would
    g.FileTable[2].Cytometer = "Quorvane ver 1.2.1";
    {
        ScriptedDialogs dialogs;  // no message
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{name, "run.fcs"}));
    const FileRecord saved = ReadFcsFile(folder.file(name));
    ASSERT_TRUE(saved.Loaded) << saved.RefusalReason;
    EXPECT_EQ(saved.PristineData(3, 2), 6.0f);
}

// The message of a "Save FCS" whose file changed on disk since it was opened.
QString changedOnDiskText(const std::string& path) {
    return QString::fromStdString(std::string(FileChangedHeading) + "\n" + path + "\n" + FileChangedAdvice);
}

// Loads the file this program wrote of slot 2's data at `path` into slot 2,
// as opening it does.
void loadOwnFile(const std::string& path, int slot = 2) {
    ASSERT_TRUE(WriteFcsFile(path, g.FileTable[2]));
    g.FileTable[static_cast<size_t>(slot)] = ReadFcsFile(path);
    ASSERT_TRUE(g.FileTable[static_cast<size_t>(slot)].Loaded);
    ASSERT_TRUE(g.FileTable[static_cast<size_t>(slot)].LoadedStamp);
}

// Sets the race seam for one save, and unsets it.
class RaceHookScope {
public:
    explicit RaceHookScope(RaceHook hook) { SetRaceHookForTests(std::move(hook)); }
    ~RaceHookScope() { SetRaceHookForTests(nullptr); }
    RaceHookScope(const RaceHookScope&) = delete;
    RaceHookScope& operator=(const RaceHookScope&) = delete;
};

// "Save FCS" writes over the file the window's data came from only while
// its name still leads to that file as it was loaded: an instrument file or
// a link moved in under the name (as `cp raw.fcs x.tmp && mv x.tmp q.fcs`
// does), before the save or while it writes, stays as it is, and the
// message names the file; that stays so at the next try. An unchanged file
// is written, and written again by the next "Save FCS".
TEST_F(FcsSaveCommands, SaveFcsWritesOnlyOverTheFileThatWasLoaded) {
    enum class Change { None, InstrumentFileMovedIn, LinkMovedIn };
    const struct {
        const char* what;
        Change change;
        bool whileSaving;  // at the last moment before the written file takes the name
    } cases[] = {
        {"unchanged", Change::None, false},
        {"an instrument file moved in", Change::InstrumentFileMovedIn, false},
        {"a link moved in", Change::LinkMovedIn, false},
        {"an instrument file moved in while saving", Change::InstrumentFileMovedIn, true},
        {"a link moved in while saving", Change::LinkMovedIn, true},
    };
    test::TempFolder outside;
    const std::string q = folder.file("q.fcs");
    const std::string theirs = outside.file("theirs.fcs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(q);
        loadOwnFile(q);
        test::WriteBytes(theirs, "their bytes");
        const auto moveIn = [&] {
            const std::string moving = folder.file("x.tmp");
            if (c.change == Change::InstrumentFileMovedIn) test::WriteBytes(moving, "instrument bytes");
            else test::MakeLink(theirs, moving);
            ASSERT_EQ(std::rename(moving.c_str(), q.c_str()), 0);
        };
        if (c.change != Change::None && !c.whileSaving) moveIn();
        for (const int32_t events : {2, 1}) {
            g.FileTable[2].EventCount = events;
            ScriptedDialogs dialogs;
            if (c.change != Change::None)
                dialogs.expectMessage(changedOnDiskText(q), FileProtectionTitle, MsgButtons::Ok, MsgAnswer::Ok);
            const RaceHookScope hook([&](RaceMoment moment, const std::string&) {
                if (moment == RaceMoment::BeforeRename && c.whileSaving && !test::IsLink(q) &&
                    contents(q) != "instrument bytes")
                    moveIn();
            });
            SaveFcsOverOriginal();
            dialogs.finish();
            if (c.change == Change::None) {
                EXPECT_EQ(ReadFcsFile(q).EventCount, events);
            }
        }
        EXPECT_EQ(contents(theirs), "their bytes");
        EXPECT_EQ(test::IsLink(q), c.change == Change::LinkMovedIn);
        if (c.change == Change::InstrumentFileMovedIn) {
            EXPECT_EQ(contents(q), "instrument bytes");
        }
        EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{"q.fcs", "run.fcs"}))
            << "a temporary file was left";
    }
}

// "Save FCS as..." over the window's own loaded file makes the file written
// the one its "Save FCS" writes over; over another window's loaded file it
// leaves that window's "Save FCS" refused: the file is no longer the one
// that window read.
TEST_F(FcsSaveCommands, SaveAsOverALoadedFileLeavesOnlyItsOwnWindowSavingOverIt) {
    const std::string own = folder.file("own.fcs");
    const std::string other = folder.file("other.fcs");
    loadOwnFile(other, 3);
    loadOwnFile(own);
    AnyWindow otherWindow;
    g.WindowRegistry[2].InUse = true;
    g.WindowRegistry[2].Form = &otherWindow;
    g.WindowRegistry[2].FileIndex = 3;
    for (const std::string& path : {own, other}) {
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(QString::fromStdString(path), "Save as FCS file");
        SaveFcsAs();
    }
    g.FileTable[2].EventCount = 1;
    {
        ScriptedDialogs dialogs;  // no message
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(ReadFcsFile(own).EventCount, 1);
    g.ActiveWindowSlot = 2;
    g.FileTable[3].EventCount = 2;
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(changedOnDiskText(other), FileProtectionTitle, MsgButtons::Ok, MsgAnswer::Ok);
        SaveFcsOverOriginal();
    }
    EXPECT_EQ(ReadFcsFile(other).EventCount, 3);
}

// A name chosen as text becomes the bytes it stands for, or is refused with
// the message when it cannot: the name a dialog shows for a file named in
// another encoding, a lone surrogate and a NUL would each name another file.
TEST_F(FcsSaveCommands, SaveAsTakesANameOnlyWhenItsTextNamesExactlyOneFile) {
    struct Case {
        const char* what;
        QString typed;             // relative to the folder
        const char* writtenAs;     // nullptr: refused
    };
    const Case cases[] = {
        {"a plain name", QStringLiteral("plain.fcs"), "plain.fcs"},
        {"UTF-8 text", QStringLiteral("caf\u00E9.fcs"), "caf\xC3\xA9.fcs"},
        {"a Latin-1 name as a dialog shows it", QStringLiteral("caf\uFFFD.fcs"), nullptr},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral(".fcs"), nullptr},
        {"a NUL inside", QStringLiteral("b") + QChar(u'\0') + QStringLiteral(".fcs"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = test::NamesIn(folder.path());
        const QString typed = shownFileSystemText(folder.path()) + c.typed;
        {
            ScriptedDialogs dialogs;
            dialogs.expectSaveFile(typed, "Save as FCS file");
            if (!c.writtenAs) dialogs.expectMessage(UnfaithfulNameMessage(typed), "File name", MsgAnswer::Ok);
            SaveFcsAs();
        }
        std::vector<std::string> expected = before;
        if (c.writtenAs) {
            expected.push_back(c.writtenAs);
            std::sort(expected.begin(), expected.end());
            EXPECT_TRUE(ReadFcsFile(folder.file(c.writtenAs)).Loaded);
        }
        EXPECT_EQ(test::NamesIn(folder.path()), expected);
    }
}

// A file opened through a link in a folder everyone may write (the sticky
// bit, as /tmp): "Save FCS" writes through the user's own link, again at the
// next save, and never through another user's, whose refusal says so rather
// than that the file changed, since it did not.
TEST_F(FcsSaveCommands, SaveFcsThroughALinkInASharedFolder) {
    test::TempFolder sharedParent, data;
    const std::string shared = sharedParent.file("shared");
    test::MakeSharedFolder(shared);
    for (const bool anotherUsers : {false, true}) {
        SCOPED_TRACE(anotherUsers ? "another user's link" : "the user's own link");
        const std::string real = data.file(anotherUsers ? "theirs.fcs" : "own.fcs");
        const std::string link = shared + (anotherUsers ? "/theirs.fcs" : "/own.fcs");
        test::MakeLink(real, link);
        if (anotherUsers && !test::GiveToAnotherUser(link))
            GTEST_SKIP() << "only the superuser may give a link to another user";
        loadOwnFile(real);
        g.FileTable[2] = ReadFcsFile(link);
        ASSERT_TRUE(g.FileTable[2].Loaded);
        const int32_t loaded = g.FileTable[2].EventCount;
        for (const int32_t events : {loaded - 1, loaded - 2}) {
            g.FileTable[2].EventCount = events;
            ScriptedDialogs dialogs;
            if (anotherUsers)
                dialogs.expectMessage(QString::fromStdString(SaveFailureText(
                                          link, FileWriteReason(FileWriteResult::LinkOfAnotherUser, 0))),
                                      "Save error", MsgAnswer::Ok);
            SaveFcsOverOriginal();
            dialogs.finish();
            EXPECT_EQ(ReadFcsFile(real).EventCount, anotherUsers ? loaded : events);
            EXPECT_TRUE(test::IsLink(link));
        }
    }
}

}  // namespace
}  // namespace qv
