// The Tools menu: which files of the scripts folder it lists, their captions
// and order, and what choosing an item hands to the tool runner.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/MenuBar.h"
#include "app/MenuCommands.h"
#include "app/ToolsMenu.h"
#include "app/model/ScriptFolder.h"
#include "core/SharedState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/core/SpecialFiles.h"

namespace qv {
namespace {

// A file that cannot be opened fails the test; the ASSERT returns only from this helper, and
// nothing is written.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Captions are taken in table order, so a comparison also checks how the menu is sorted.
QStringList captionsOf(const std::vector<ScriptMenuEntry>& table) {
    QStringList out;
    for (const ScriptMenuEntry& e : table) out << e.Caption;
    return out;
}

// Each test gets a new temporary folder with an empty scripts folder, after the shared state is
// reset. Members are built in the order they are declared: the menu needs the window and the
// commands, and the tools need the menu's script submenu. Moving these declarations would hand
// them members that are not built yet.
class ToolsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        // The folder ends in a slash, so a file name can be appended directly; scriptsFolderIn is
        // expected to return this exact form.
        folder = dir.path() + "/scripts/";
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // These are the action texts as Qt holds them, so an '&' shows doubled here (see the ampersand
    // test).
    QStringList menuItems() const {
        QStringList out;
        for (QAction* a : menu.MenuScript->actions()) out << a->text();
        return out;
    }
    QTemporaryDir dir;
    QString folder;
    QMainWindow window;
    MenuCommands commands;
    MainMenu menu{window, commands};
    ToolsMenu tools{*menu.MenuScript};
};

// Only the script and pack extensions are listed. The caption stops at the first dot, so
// "Gate.big.QORPACK" shows as "Gate" and is marked packed.
TEST_F(ToolsMenuTest, ListsScriptsAndPacksButNotOtherFiles) {
    writeFile(folder + "Count.qorscript", "a = 1\n");
    writeFile(folder + "Gate.big.QORPACK", "QorScriptPackVer1...");
    writeFile(folder + "notes.txt", "not a script");
    tools.BuildScriptMenu(folder);

    const std::vector<ScriptMenuEntry> want = {{"Count", "Count.qorscript", false, "Count.qorscript"},
                                               {"Gate", "Gate.big.QORPACK", true, "Gate.big.QORPACK"}};
    EXPECT_EQ(tools.ScriptMenuTable(), want);
    EXPECT_EQ(menuItems(), (QStringList{"Count", "Gate"}));
}

// Only the text after the last dot decides whether a file is listed, in any case. So
// "Mid.qorscript.bak" ends in .bak, and "qorscript" has no dot, and neither is listed. Sorting
// ignores case: "alpha" comes before "Beta", though 'B' sorts before 'a' in plain byte order.
TEST_F(ToolsMenuTest, ExtensionsInAnyCaseCaptionsUpToTheFirstDotSortedByName) {
    for (const char* name : {"zeta.QorScript", "a.b.qortool", "Beta.QORTOOL", "alpha.qorpack", "Mid.qorscript.bak",
                             "qorscript", "readme", "x.qorscriptx"})
        writeFile(folder + name, "x");
    ASSERT_TRUE(QDir().mkpath(folder + "Folder.qorscript"));  // a folder is no script
    writeFile(folder + ".hidden.qorscript", "x");              // nor is a hidden file
    tools.BuildScriptMenu(folder);

    const std::vector<ScriptMenuEntry> want = {{"a", "a.b.qortool", true, "a.b.qortool"},
                                               {"alpha", "alpha.qorpack", true, "alpha.qorpack"},
                                               {"Beta", "Beta.QORTOOL", true, "Beta.QORTOOL"},
                                               {"zeta", "zeta.QorScript", false, "zeta.QorScript"}};
    EXPECT_EQ(tools.ScriptMenuTable(), want);
    EXPECT_EQ(menuItems(), (QStringList{"a", "alpha", "Beta", "zeta"}));
    // Indexes start at 0, so with four entries 3 is the last one; 4 and -1 fall outside and give
    // null.
    ASSERT_NE(tools.SkriptiLista(3), nullptr);
    EXPECT_EQ(tools.SkriptiLista(3)->text(), "zeta");
    EXPECT_EQ(tools.SkriptiLista(4), nullptr);
    EXPECT_EQ(tools.SkriptiLista(-1), nullptr);
}

// A missing folder, an empty folder and an empty path all give an empty list rather than an error.
// The Tools menu is disabled while it is empty.
TEST_F(ToolsMenuTest, MissingOrEmptyFolderListsNothing) {
    tools.BuildScriptMenu(dir.path() + "/no such folder/");
    EXPECT_TRUE(tools.ScriptMenuTable().empty());
    EXPECT_TRUE(menu.MenuScript->actions().isEmpty());
    tools.BuildScriptMenu(folder);
    EXPECT_TRUE(tools.ScriptMenuTable().empty());
    EXPECT_TRUE(menu.MenuScript->actions().isEmpty());
    EXPECT_TRUE(listScripts(QString()).empty());
    EXPECT_FALSE(menu.MenuScript->menuAction()->isEnabled()) << "nothing to choose";
    // A tool that appears enables the menu at the next build, and goes again.
    writeFile(folder + "One.qorscript", "x");
    tools.BuildScriptMenu(folder);
    EXPECT_TRUE(menu.MenuScript->menuAction()->isEnabled());
    QFile::remove(folder + "One.qorscript");
    tools.BuildScriptMenu(folder);
    EXPECT_FALSE(menu.MenuScript->menuAction()->isEnabled());
}

// A new build clears the old actions first, so "One" does not linger beside "Two".
TEST_F(ToolsMenuTest, BuildingAgainReplacesTheItems) {
    writeFile(folder + "One.qorscript", "x");
    tools.BuildScriptMenu(folder);
    QFile::remove(folder + "One.qorscript");
    writeFile(folder + "Two.qorscript", "x");
    tools.BuildScriptMenu(folder);
    EXPECT_EQ(menuItems(), QStringList{"Two"});
}

// The caption keeps the plain '&'. The action text doubles it so Qt does not take it as a shortcut
// mark, and the shown caption reads as the file name does.
TEST_F(ToolsMenuTest, AnAmpersandInANameIsShownAsItself) {
    writeFile(folder + "Cells & beads.qorscript", "x");
    tools.BuildScriptMenu(folder);
    ASSERT_EQ(tools.ScriptMenuTable().size(), 1u);
    EXPECT_EQ(tools.ScriptMenuTable()[0].Caption, "Cells & beads");
    EXPECT_EQ(tools.SkriptiLista(0)->text(), "Cells && beads");
    EXPECT_EQ(test::ScriptedDialogs::menuCaptions(*menu.MenuScript), QStringList{"Cells & beads"});
}

// Records each call to the launcher: the entry chosen, its full path and the file's bytes.
struct Launch {
    ScriptMenuEntry entry;
    QString path;
    std::string text;
};

// The 0xE9 byte and the CRLF endings check that the text reaches the launcher unconverted. The
// second trigger sees the edit, so the file is read when the item is chosen, not when the menu is
// built.
TEST_F(ToolsMenuTest, ChoosingAnItemReadsTheFileAnewEveryTimeByteForByte) {
    writeFile(folder + "Count.qorscript", QByteArray("print \"caf\xE9\"\r\nend\r\n"));
    // 19 bytes: the 17-character header plus 0x01 and 0x02.
    writeFile(folder + "Gate.big.QORPACK", QByteArray("QorScriptPackVer1\x01\x02", 19));
    tools.BuildScriptMenu(folder);
    std::vector<Launch> launches;
    tools.setLauncher([&](const ScriptMenuEntry& e, const QString& p, const std::string& t) {
        launches.push_back({e, p, t});
    });

    tools.SkriptiLista(0)->trigger();
    writeFile(folder + "Count.qorscript", "end\n");  // an edit takes effect at once
    tools.SkriptiLista(0)->trigger();
    tools.SkriptiLista(1)->trigger();

    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].path, folder + "Count.qorscript");
    EXPECT_EQ(launches[0].text, std::string("print \"caf\xE9\"\r\nend\r\n"));
    EXPECT_FALSE(launches[0].entry.Packed);
    EXPECT_EQ(launches[1].text, "end\n");
    EXPECT_TRUE(launches[2].entry.Packed);
    EXPECT_EQ(launches[2].text, std::string("QorScriptPackVer1\x01\x02", 19));
}

// A script named in another encoding than the file system's text is read
// under its own name, not under a name made again from its shown text.
TEST_F(ToolsMenuTest, AScriptIsReadUnderTheBytesOfItsName) {
    // The name is made from raw bytes and written with std::ofstream, so Qt's file-name encoding
    // is never applied to the byte 0xE9.
    const std::string latin1 = QFile::encodeName(folder).toStdString() + "caf\xE9.qorscript";
    {
        std::ofstream out(latin1, std::ios::binary);
        out << "end\r\n";
    }
    tools.BuildScriptMenu(folder);
    ASSERT_EQ(tools.ScriptMenuTable().size(), 1u);
    EXPECT_EQ(tools.ScriptMenuTable()[0].Name, "caf\xE9.qorscript");
    std::vector<Launch> launches;
    tools.setLauncher([&](const ScriptMenuEntry& e, const QString& p, const std::string& t) {
        launches.push_back({e, p, t});
    });
    test::ScriptedDialogs dialogs;  // no load error
    tools.SkriptiLista(0)->trigger();
    dialogs.finish();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].text, "end\r\n");
}

// What became of a listed script since the menu was made.
struct ScriptReplacement {
    const char* name;
    // Called with the encoded path after the listed file has been removed, to put something else,
    // or nothing, in its place.
    void (*replace)(const std::string& path);
    // The reason is compared with the last line of the load-error message.
    std::string reason;  // the message's last line
};

// Built from strerror so the expected text matches the platform's own wording for a missing file.
const std::string FileGone = std::string("the file could not be opened: ") + std::strerror(ENOENT);

// gtest prints the parameter by its name instead of its raw bytes.
void PrintTo(const ScriptReplacement& change, std::ostream* out) { *out << change.name; }

class ToolsMenuChangedScriptTest : public ToolsMenuTest, public ::testing::WithParamInterface<ScriptReplacement> {};

TEST_P(ToolsMenuChangedScriptTest, GivesALoadErrorAtOnceAndRunsNothing) {
    writeFile(folder + "Gone.qorscript", "x");
    // The menu is built while the file still exists, so the entry is listed before the file
    // changes under it.
    tools.BuildScriptMenu(folder);
    int launches = 0;
    tools.setLauncher([&](const ScriptMenuEntry&, const QString&, const std::string&) { ++launches; });
    // Encoded once here, because the replacement functions call POSIX with byte paths.
    const std::string path = QFile::encodeName(folder + "Gone.qorscript").toStdString();
    ASSERT_TRUE(QFile::remove(folder + "Gone.qorscript"));
    GetParam().replace(path);
    // A writer held on a pipe frees a read that waits on it after a while,
    // so such a read fails here instead of hanging the test.
    std::optional<test::PipeWriter> writer;
    if (test::IsSpecialFile(path, test::SpecialFile::Pipe)) writer.emplace(path);
    test::ScriptedDialogs dialogs;
    dialogs.expectMessage("The file could not be read:\n" + folder + "Gone.qorscript\n" +
                              QString::fromStdString(GetParam().reason),
                          "Load error", MsgAnswer::Ok);
    // A read that blocked on the pipe would take longer than two seconds and fail this check.
    const auto start = std::chrono::steady_clock::now();
    tools.SkriptiLista(0)->trigger();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    dialogs.finish();
    EXPECT_EQ(launches, 0);
}

// Each name becomes the test's suffix, e.g. ".../Removed". A dangling link gives the same reason
// as a removed file, because following the link finds nothing.
INSTANTIATE_TEST_SUITE_P(
    SinceStartUp, ToolsMenuChangedScriptTest,
    ::testing::Values(ScriptReplacement{"Removed", [](const std::string&) {}, FileGone},
                      ScriptReplacement{"ReplacedByAPipe",
                                        [](const std::string& path) {
                                            // An ASSERT here returns only from this lambda; the
                                            // test still goes on to trigger the item.
                                            ASSERT_TRUE(test::MakeSpecialFile(path, test::SpecialFile::Pipe));
                                        },
                                        "the path is not a regular file"},
                      ScriptReplacement{"ReplacedByAFolder",
                                        [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
                                        "the path is a folder, not a file"},
                      ScriptReplacement{"ReplacedByADanglingLink",
                                        [](const std::string& path) { test::MakeLink("nowhere", path); }, FileGone}),
    [](const ::testing::TestParamInfo<ScriptReplacement>& info) { return std::string(info.param.name); });

TEST_F(ToolsMenuTest, NothingStartsWhileAToolIsRunning) {
    writeFile(folder + "Count.qorscript", "x");
    tools.BuildScriptMenu(folder);
    int launches = 0;
    tools.setLauncher([&](const ScriptMenuEntry&, const QString&, const std::string&) { ++launches; });
    // While this flag is set, choosing an item launches nothing. Clearing it lets the same item
    // run.
    g.ScriptRunning = true;
    tools.SkriptiLista(0)->trigger();
    EXPECT_EQ(launches, 0);
    g.ScriptRunning = false;
    tools.SkriptiLista(0)->trigger();
    EXPECT_EQ(launches, 1);
    // There is only one entry, so index 5 is ignored rather than launched.
    tools.SkriptiLista_Click(5);  // out of range: nothing
    EXPECT_EQ(launches, 1);
}

TEST_F(ToolsMenuTest, TheScriptsFolderIsInsideTheProgramFolder) {
    writeFile(folder + "Count.qorscript", "x");
    // Both forms, with and without the trailing slash, give the same "scripts/" path.
    EXPECT_EQ(scriptsFolderIn(dir.path()), folder);
    EXPECT_EQ(scriptsFolderIn(dir.path() + "/"), folder);
    tools.BuildScriptMenu(scriptsFolderIn(dir.path()));
    EXPECT_EQ(captionsOf(tools.ScriptMenuTable()), QStringList{"Count"});
    // The tools object remembers the folder of its last build.
    EXPECT_EQ(tools.folder(), folder);
}

// The answer has three values: false for a plain script, true for a pack or tool, and nullopt for
// any other file. Case is ignored, and "a." has an empty extension, so it counts as any other
// file.
TEST(ScriptFileKind, ByTheTextAfterTheLastDot) {
    EXPECT_EQ(scriptFileIsPacked("a.qorscript"), false);
    EXPECT_EQ(scriptFileIsPacked("a.QORPACK"), true);
    EXPECT_EQ(scriptFileIsPacked("a.b.QorTool"), true);
    EXPECT_EQ(scriptFileIsPacked("a.qorscript.txt"), std::nullopt);
    EXPECT_EQ(scriptFileIsPacked("qorscript"), std::nullopt);  // no extension at all
    EXPECT_EQ(scriptFileIsPacked("a."), std::nullopt);
}

}  // namespace
}  // namespace qv
