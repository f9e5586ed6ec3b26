// The file utility windows in the running main window: the well-plate
// browser and the file browser loading into the selected dot plots, the
// batch renamer's preview, apply button and renaming, and the about box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileSystemModel>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "app/MenuBar.h"
#include "app/PaaIkkuna.h"
#include "app/PopulationPanel.h"
#include "app/WindowRegistry.h"
#include "app/model/FileSystemText.h"
#include "app/model/ProgramFolder.h"
#include "core/SharedState.h"
#include "fileutils/AboutLaatikko.h"
#include "fileutils/FileBrowser.h"
#include "fileutils/FolderTree.h"
#include "fileutils/NimenMuuttaja.h"
#include "fileutils/WellPlateBrowser.h"
#include "fileutils/model/BatchRename.h"
#include "plots/dotplot/DotPlot.h"
#include "tests/fileutils/DeepFolder.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

// A small FCS file of `events` events of "FSC" and "SSC", at a path given
// as its bytes.
void writeFcs(const std::string& path, int events) {
    // Builds the file in memory as two parameters, then event e, for e from 1 to events, holding
    // FSC e and SSC 2e. With 3 events that gives (1,2), (2,4), (3,6), and the plot tests read the
    // count back through eventsDrawn.
    test::FcsTestFile file;
    file.param("FSC").param("SSC");
    for (int e = 1; e <= events; ++e) file.event({double(e), double(2 * e)});
    test::WriteFcsTestFile(path, file);
}
// Turns the QString path into file-system bytes with QFile::encodeName, the same conversion fs
// uses, so both overloads write to the same place for a given name.
void writeFcs(const QString& path, int events) { writeFcs(QFile::encodeName(path).toStdString(), events); }

// Writes content exactly as given, creating or truncating the file. A failed open ends only this
// helper through ASSERT_TRUE, and the calling test goes on to its own checks.
void writeText(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Gives "<missing>" when the file can't be opened, so a comparison with expected content fails
// showing that marker rather than an empty array.
QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The path as file-system bytes in a std::string, the form that WellFile, the FileTable names and
// the POSIX calls below take paths in.
std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Each test gets its own main window over two temporary folders: programDir as the program folder,
// and data for the files the windows browse. The shared state g is read directly to see which
// files the windows show.
class FileUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(data.isValid());
        // Points the program folder at the temporary one before the main window is made, so what
        // the window reads or writes there stays inside this test.
        setProgramFolderOverride(programDir.path());
        // Registered before the window is built, since the tests create plots by name through
        // createFromMenu("DotPlot").
        registerDotPlotKind();
        main = std::make_unique<PaaIkkuna>();
        // Sheet writer and reader that do nothing, so no sheet is written or read through them
        // during a test.
        main->setSheetWriter([](const QString&) {});
        main->setSheetReader([](const QString&) {});
        main->MDIForm_Load();
        // Makes the main window active so that key and mouse events sent by QTest reach its
        // windows.
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override {
        // The main window goes first, while the program folder override and the shared state are
        // still in place. Both are then cleared so the next test starts from nothing.
        main.reset();
        setProgramFolderOverride(QString());
        resetSharedState();
    }

    // The service window `which` cast to W, or null when there is none or it is of another type,
    // as qobject_cast gives.
    template <typename W>
    W* window(ServiceWindow which) {
        return qobject_cast<W*>(main->serviceWindow(which));
    }
    // Used below as a prefix before bare file names when comparing with WellFile, so the
    // expectations rely on it ending in the separator.
    QString folder() const { return FolderText(data.path()); }
    // The file shown by window `id`, "" when none.
    std::string shownFile(int id) {
        // FileIndex 0 means no file. Other values index g.FileTable, whose used slots run from 1,
        // as loadedFiles counts 1 to MaxFiles.
        const int slot = g.WindowRegistry[static_cast<size_t>(id)].FileIndex;
        return slot == 0 ? std::string() : g.FileTable[static_cast<size_t>(slot)].FileName;
    }
    // Counts the FileTable slots from 1 to MaxFiles marked Loaded. A file shared by two windows,
    // or a refused file, must add no entry here.
    int loadedFiles() {
        int n = 0;
        for (int f = 1; f <= g.MaxFiles; ++f) n += g.FileTable[static_cast<size_t>(f)].Loaded ? 1 : 0;
        return n;
    }

    QTemporaryDir programDir;
    QTemporaryDir data;
    std::unique_ptr<PaaIkkuna> main;
};

TEST_F(FileUtilitiesTest, DoubleClickOnAWellLoadsItsFileIntoTheSelectedDotPlot) {
    // The well code is found anywhere in the name. PLATE-b07_x.fcs, in lower case and with a
    // leading zero, lands in row 2, column 7, and plate_A1_.fcs in row 1, column 1. Well A2 stays
    // empty.
    writeFcs(data.filePath("plate_A1_.fcs"), 3);
    writeFcs(data.filePath("PLATE-b07_x.fcs"), 5);
    // createFromMenu returns the new window's id, 0 on failure. The new plot starts selected,
    // which is what lets the double click load into it.
    const int id = main->createFromMenu("DotPlot");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(g.WindowRegistry[static_cast<size_t>(id)].Selected);

    main->AvaaWellplatebrowser_Click();
    auto* browser = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(main->mainMenu().AvaaWellplatebrowser->isChecked());
    // The checks that follow run at once, so the wells must be filled by the time setFolder
    // returns.
    browser->folderTree()->setFolder(data.path());

    const int a1 = WellNumber(1, 1), a2 = WellNumber(1, 2), b7 = WellNumber(2, 7);
    EXPECT_EQ(browser->WellFile(a1), fs(folder() + "plate_A1_.fcs"));
    EXPECT_EQ(browser->WellFile(b7), fs(folder() + "PLATE-b07_x.fcs"));
    EXPECT_TRUE(browser->plate()->isFull(b7));
    EXPECT_FALSE(browser->plate()->isFull(a2));

    WellPlateView* plate = browser->plate();
    // A double click at the centre of A1 loads its file into the selected plot, which then draws
    // its 3 events.
    QTest::mouseDClick(plate, Qt::LeftButton, {}, plate->wellCentre(a1));
    EXPECT_EQ(shownFile(id), "plate_A1_.fcs");
    auto* plot = dynamic_cast<DotPlot*>(windowAt(id));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->eventsDrawn(), 3);

    // A grey well does nothing.
    QTest::mouseDClick(plate, Qt::LeftButton, {}, plate->wellCentre(a2));
    EXPECT_EQ(shownFile(id), "plate_A1_.fcs");

    // With no window selected nothing is loaded.
    DeselectAllWindows();
    // B7 holds a file, yet with no window selected it is not read: the table still holds only A1's
    // file.
    QTest::mouseDClick(plate, Qt::LeftButton, {}, plate->wellCentre(b7));
    EXPECT_EQ(shownFile(id), "plate_A1_.fcs");
    EXPECT_EQ(loadedFiles(), 1);

    // The menu item hides it again.
    main->AvaaWellplatebrowser_Click();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(main->mainMenu().AvaaWellplatebrowser->isChecked());
}

TEST_F(FileUtilitiesTest, FileBrowserLoadsTheFileOnceIntoBothSelectedWindows) {
    // b is written before A, so the list's order below comes from sorting by name and not from the
    // order of writing.
    writeFcs(data.filePath("b.fcs"), 4);
    writeFcs(data.filePath("A.fcs"), 2);
    const int first = main->createFromMenu("DotPlot");
    const int second = main->createFromMenu("DotPlot");
    // Both new plots are selected, so one double click must load into each of them.
    SelectAllWindows();

    main->AvaaFileBrowser_Click();
    auto* browser = window<FileBrowser>(ServiceWindow::FileBrowser);
    ASSERT_NE(browser, nullptr);
    browser->folderTree()->setFolder(data.path());
    QListWidget* list = browser->fileList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "A.fcs");
    EXPECT_EQ(list->item(1)->text(), "b.fcs");

    // The row of b.fcs, the second item after sorting.
    const QRect row = list->visualItemRect(list->item(1));
    // An item view takes a double click only after a press on the same item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // Both windows show b.fcs through the same FileIndex, and only one slot is loaded: the file is
    // read once and shared.
    EXPECT_EQ(shownFile(first), "b.fcs");
    EXPECT_EQ(shownFile(second), "b.fcs");
    EXPECT_EQ(g.WindowRegistry[static_cast<size_t>(first)].FileIndex,
              g.WindowRegistry[static_cast<size_t>(second)].FileIndex);
    EXPECT_EQ(loadedFiles(), 1);
}

// A well whose file the reader refuses: with two windows selected the user
// hears of it once, and both windows keep the file they showed.
TEST_F(FileUtilitiesTest, ARefusedWellFileIsReportedOnceWithTwoWindowsSelected) {
    writeFcs(data.filePath("run_A1_.fcs"), 3);
    // Plain text under an .fcs name, which the reader refuses.
    writeText(data.filePath("run_A2_.fcs"), "not flow cytometry data\n");
    const int first = main->createFromMenu("DotPlot");
    const int second = main->createFromMenu("DotPlot");
    SelectAllWindows();
    main->AvaaWellplatebrowser_Click();
    auto* browser = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    ASSERT_NE(browser, nullptr);
    browser->folderTree()->setFolder(data.path());
    WellPlateView* plate = browser->plate();
    // A1 is loaded first, so both windows have a file to keep when A2 fails.
    QTest::mouseDClick(plate, Qt::LeftButton, {}, plate->wellCentre(WellNumber(1, 1)));
    ASSERT_EQ(shownFile(first), "run_A1_.fcs");
    ASSERT_EQ(shownFile(second), "run_A1_.fcs");

    // ScriptedDialogs answers the message box in place of the user, and finish then ends the
    // script so shown() lists what was displayed.
    test::ScriptedDialogs dlg;
    dlg.expectAnyMessage(MsgAnswer::Ok);
    QTest::mouseDClick(plate, Qt::LeftButton, {}, plate->wellCentre(WellNumber(1, 2)));
    dlg.finish();
    // Two windows are selected, yet the count of 1 requires a single report of the refusal and not
    // one report per window.
    ASSERT_EQ(dlg.shown().size(), 1u);
    EXPECT_EQ(dlg.shown()[0].title, QStringLiteral("Load error"));
    EXPECT_EQ(shownFile(first), "run_A1_.fcs");
    EXPECT_EQ(shownFile(second), "run_A1_.fcs");
    // The refused file takes no slot in the file table.
    EXPECT_EQ(loadedFiles(), 1);
}

// Every file of the folder is listed, names starting with "." included.
TEST_F(FileUtilitiesTest, DotFilesShowInThePlateTheFileBrowserAndTheRenamer) {
    writeFcs(data.filePath(".run_A1_.fcs"), 3);
    writeText(data.filePath("b.txt"), "b");
    // A folder whose name starts with "." is made too. No list shows it as a file, so the
    // renamer's preview below has two rows.
    ASSERT_TRUE(QDir(data.path()).mkdir(".folder"));

    main->AvaaWellplatebrowser_Click();
    auto* plate = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    ASSERT_NE(plate, nullptr);
    plate->folderTree()->setFolder(data.path());
    // The leading "." does not hide the file, and its A1 code still places it in well A1.
    EXPECT_EQ(plate->WellFile(WellNumber(1, 1)), fs(folder() + ".run_A1_.fcs"));

    main->AvaaFileBrowser_Click();
    auto* browser = window<FileBrowser>(ServiceWindow::FileBrowser);
    ASSERT_NE(browser, nullptr);
    browser->folderTree()->setFolder(data.path());
    QStringList listed;
    for (int i = 0; i < browser->fileList()->count(); ++i) listed << browser->fileList()->item(i)->text();
    EXPECT_EQ(listed, (QStringList{".run_A1_.fcs", "b.txt"}));

    main->AvaaFileNameHandler_Click();
    auto* renamer = window<NimenMuuttaja>(ServiceWindow::FileNameHandler);
    ASSERT_NE(renamer, nullptr);
    renamer->folderTree()->setFolder(data.path());
    // Rule 1 pads A1 to A01 and keeps the "." at the start of the name.
    QTest::mouseClick(renamer->a1ToA01(), Qt::LeftButton);
    QTest::mouseClick(renamer->previewButton(), Qt::LeftButton);
    ASSERT_EQ(renamer->previewList()->count(), 2);
    EXPECT_EQ(renamer->previewList()->item(0)->text(), ".run_A01_.fcs");
    QTest::mouseClick(renamer->applyButton(), Qt::LeftButton);
    // The content written by writeFcs moved with the name, so the renamed file still begins with
    // the FCS header text.
    EXPECT_EQ(readText(data.filePath(".run_A01_.fcs")).left(6), "FCS3.0");
}

// A folder named in another encoding shows in a tree under a stand-in
// character, and that text names another folder: each window refuses it
// with the message and lists, scans or renames nothing in its place.
TEST_F(FileUtilitiesTest, AFolderWhoseNameIsNotTextIsRefusedNotReplaced) {
    // The name is given as raw bytes and made with mkdir, so no QString conversion chooses its
    // encoding. The A1 file goes inside it.
    const std::string odd = fs(folder()) + "d\xE9j\xE0";
    ASSERT_EQ(::mkdir(odd.c_str(), 0777), 0);
    writeFcs(odd + "/plate_A1_.fcs", 3);
    // What the text of that folder would name, made so that it is there to find.
    const QString shown = shownFileSystemText(odd);
    // The text a tree would show for that folder, made into a real folder with its own B2 file. A
    // window that took the text for a path would find a file there.
    ASSERT_TRUE(QDir().mkpath(shown));
    writeFcs(shown + QStringLiteral("/plate_B2_.fcs"), 3);
    main->AvaaWellplatebrowser_Click();
    main->AvaaFileBrowser_Click();
    main->AvaaFileNameHandler_Click();
    auto* plate = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    auto* browser = window<FileBrowser>(ServiceWindow::FileBrowser);
    auto* renamer = window<NimenMuuttaja>(ServiceWindow::FileNameHandler);
    // Each row names a window, its folder tree, and a check that nothing from either folder is
    // listed: well A1 for the byte-named folder and well B2 for the folder made from its text.
    const struct {
        const char* window;
        FolderTree* tree;
        std::function<bool()> listsNothing;
    } windows[] = {
        {"well plate browser", plate->folderTree(),
         [&] { return plate->WellFile(WellNumber(1, 1)).empty() && plate->WellFile(WellNumber(2, 2)).empty(); }},
        {"file browser", browser->folderTree(), [&] { return browser->fileList()->count() == 0; }},
        {"renamer", renamer->folderTree(), [&] { return renamer->fileList()->count() == 0; }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        test::ScriptedDialogs dlg;
        // Each window must show the same message, built from the folder's text and titled "File
        // name", and then list nothing.
        dlg.expectMessage(UnfaithfulNameMessage(FolderText(shown)), "File name", MsgAnswer::Ok);
        w.tree->setFolder(shown);
        dlg.finish();
        EXPECT_TRUE(w.listsNothing());
    }
}

// A folder tree lists folders by their names: no file of a listed folder is
// opened to learn its type (a device or a /proc entry read that way can block
// the program for good).
TEST_F(FileUtilitiesTest, FolderTreesNeverOpenTheFilesOfAFolder) {
    writeFcs(data.filePath("a.fcs"), 3);
    // A file with no extension, whose type could only be learned by reading it.
    writeText(data.filePath("noext"), "\x89PNG\r\n\x1a\n");
    ASSERT_TRUE(QDir(data.path()).mkdir("sub"));
    writeText(data.filePath("sub/inner.fcs"), "FCS3.0");
    main->AvaaWellplatebrowser_Click();
    main->AvaaFileBrowser_Click();
    main->AvaaFileNameHandler_Click();
    const struct {
        const char* window;
        FolderTree* tree;
    } trees[] = {
        {"well plate browser", window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser)->folderTree()},
        {"file browser", window<FileBrowser>(ServiceWindow::FileBrowser)->folderTree()},
        {"renamer", window<NimenMuuttaja>(ServiceWindow::FileNameHandler)->folderTree()},
    };
    for (const auto& t : trees) {
        // A new pair of watches for each window, recording every file opened inside data and
        // inside sub while they are in scope.
        test::FileOpenWatch watch(data.path());
        test::FileOpenWatch subWatch(data.filePath("sub"));
        ASSERT_TRUE(watch.isWatching());
        QFileSystemModel* model = t.tree->folderModel();
        QStringList loaded;
        // directoryLoaded is emitted once the model has listed a folder. Paths are kept cleaned so
        // the wait below matches sub in whatever form the model gives it.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                         [&](const QString& path) { loaded << QDir::cleanPath(path); });
        t.tree->setFolder(data.path());
        const QModelIndex folderIndex = model->index(data.path());
        ASSERT_TRUE(folderIndex.isValid()) << t.window;
        // Expanding data and then sub makes the model list sub too, which is where inner.fcs would
        // be opened.
        t.tree->expand(folderIndex);
        const QModelIndex subIndex = model->index(data.filePath("sub"));
        t.tree->expand(subIndex);
        // Waits up to 5000 ms for sub to be listed, so the checks below run on a tree that has
        // listed both levels.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.contains(QDir::cleanPath(data.filePath("sub"))); }, 5000))
            << t.window;
        // Asking each row for its icon and for column 2, the type column, is what would lead a
        // model to look inside a file to learn its type.
        for (int row = 0; row < model->rowCount(folderIndex); ++row) {
            model->data(model->index(row, 0, folderIndex), Qt::DecorationRole);
            model->data(model->index(row, 2, folderIndex), Qt::DisplayRole);  // the type column
        }
        // A short wait lets any work queued by those requests run before the watches are read.
        QTest::qWait(50);
        EXPECT_EQ(watch.openedFiles(), QStringList()) << t.window;
        EXPECT_EQ(subWatch.openedFiles(), QStringList()) << t.window;
    }
}

// Files written into the folder after a window listed it (a new
// acquisition, a tool's output) are listed when the window is next shown.
TEST_F(FileUtilitiesTest, FilesWrittenLaterAreListedWhenTheWindowIsNextShown) {
    writeFcs(data.filePath("run_A1_.fcs"), 3);
    const auto rowsOf = [](const QListWidget& list) {
        QStringList rows;
        for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
        return rows;
    };
    // Each case takes its window's tree when the array is built, before its menu item is first
    // clicked, so the window must already exist then. The lists check looks the window up on every
    // call.
    const struct {
        const char* window;
        std::function<void()> toggle;  // the menu item that shows and hides it
        FolderTree* tree;
        std::function<bool(const QString&)> lists;  // whether the window lists that file
    } cases[] = {
        {"file browser", [&] { main->AvaaFileBrowser_Click(); },
         window<FileBrowser>(ServiceWindow::FileBrowser)->folderTree(),
         [&](const QString& name) { return rowsOf(*window<FileBrowser>(ServiceWindow::FileBrowser)->fileList()).contains(name); }},
        {"renamer", [&] { main->AvaaFileNameHandler_Click(); },
         window<NimenMuuttaja>(ServiceWindow::FileNameHandler)->folderTree(),
         [&](const QString& name) {
             return rowsOf(*window<NimenMuuttaja>(ServiceWindow::FileNameHandler)->fileList()).contains(name);
         }},
        {"well plate browser", [&] { main->AvaaWellplatebrowser_Click(); },
         window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser)->folderTree(),
         [&](const QString& name) {
             // The plate lists by wells: a name counts as listed when any of the PlateWells wells
             // holds its full path.
             const std::string path = fs(folder() + name);
             for (int w = 1; w <= PlateWells; ++w)
                 if (window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser)->WellFile(w) == path) return true;
             return false;
         }},
    };
    // Numbers the later files run_B1_, run_B2_ and run_B3_, one per window. Each is new to the
    // folder and, for the plate, fills a well of its own.
    int written = 0;
    for (const auto& c : cases) {
        c.toggle();
        c.tree->setFolder(data.path());
        ASSERT_TRUE(c.lists("run_A1_.fcs")) << c.window;
        c.toggle();  // hidden
        // This file is written while the window is hidden, so the check below proves the window
        // did not look at the folder in the meantime.
        const QString later = QStringLiteral("run_B%1_.fcs").arg(++written);
        writeFcs(data.filePath(later), 2);
        EXPECT_FALSE(c.lists(later)) << c.window << ": not looked at while hidden";
        c.toggle();  // shown again
        EXPECT_TRUE(c.lists(later)) << c.window;
        // Hides the window again, so the next case starts with its own window hidden.
        c.toggle();
    }
}

// A click on the folder a browser shows lists it again, with the files
// written since; a click that picks another folder lists that one. The
// file names hold well codes, so the well-plate browser shows them too.
TEST_F(FileUtilitiesTest, AClickOnTheShownFolderListsItAgain) {
    // The browsers show "watch"; its parent holds a file of its own.
    QDir(data.path()).mkdir(QStringLiteral("watch"));
    const QString watch = data.filePath("watch");
    // outside_H12_.fcs sits in the parent of watch, so it is listed only after a click on that
    // parent.
    writeFcs(data.filePath("outside_H12_.fcs"), 2);
    writeFcs(watch + "/first_A1_.fcs", 2);
    // Returns the names sorted, so each window is compared without regard to the order in which it
    // lists them.
    const auto sorted = [](QStringList rows) {
        rows.sort();
        return rows;
    };
    const struct {
        const char* window;
        std::function<void()> show;
        std::function<FolderTree*()> tree;
        std::function<QStringList()> listed;  // the names the window lists
    } windows[] = {
        {"file browser", [&] { main->AvaaFileBrowser_Click(); },
         [&] { return window<FileBrowser>(ServiceWindow::FileBrowser)->folderTree(); },
         [&] {
             const QListWidget& list = *window<FileBrowser>(ServiceWindow::FileBrowser)->fileList();
             QStringList rows;
             for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
             return sorted(rows);
         }},
        {"well plate browser", [&] { main->AvaaWellplatebrowser_Click(); },
         [&] { return window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser)->folderTree(); },
         [&] {
             // File names, without their folder, of every well that holds a file.
             QStringList rows;
             for (int w = 1; w <= PlateWells; ++w) {
                 const std::string& path = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser)->WellFile(w);
                 if (!path.empty()) rows << QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
             }
             return sorted(rows);
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // Each window starts from the folder as the last one left it.
        for (const QString& name : QDir(watch).entryList(QDir::Files)) QFile::remove(watch + "/" + name);
        writeFcs(watch + "/first_A1_.fcs", 2);
        w.show();
        FolderTree* tree = w.tree();
        tree->setFolder(watch);
        ASSERT_EQ(w.listed(), QStringList{"first_A1_.fcs"});
        const QModelIndex watched = tree->folderModel()->index(watch);
        // The parent of watch is data itself, the folder that the "another folder" step clicks.
        const QModelIndex parent = watched.parent();
        ASSERT_TRUE(watched.isValid() && parent.isValid());

        // Each step writes its file, if it has one, and clicks a folder row. It then checks the
        // folder the tree shows and the names listed. The last step clicks the shown folder with
        // nothing new and must list the same three names.
        const struct {
            const char* what;
            const char* written;  // a file written into "watch" before the click
            QModelIndex clicked;
            QString folder;
            QStringList listed;
        } steps[] = {
            {"the shown folder, after a file arrived", "second_A2_.fcs", watched, FolderText(watch),
             {"first_A1_.fcs", "second_A2_.fcs"}},
            {"another folder", nullptr, parent, folder(), {"outside_H12_.fcs"}},
            {"back to the first folder", "third_A3_.fcs", watched, FolderText(watch),
             {"first_A1_.fcs", "second_A2_.fcs", "third_A3_.fcs"}},
            {"the shown folder, nothing new", nullptr, watched, FolderText(watch),
             {"first_A1_.fcs", "second_A2_.fcs", "third_A3_.fcs"}},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.written) writeFcs(watch + "/" + step.written, 2);
            // scrollTo brings the row into the viewport, so a click at the centre of its rect
            // lands on it.
            tree->scrollTo(step.clicked);
            const QRect place = tree->visualRect(step.clicked);
            ASSERT_TRUE(place.isValid());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
            // The tree reports its folder as text, so it is compared with FolderText of watch, or
            // with the fixture's folder() for data.
            EXPECT_EQ(tree->folder(), step.folder);
            EXPECT_EQ(w.listed(), step.listed);
        }
    }
}

TEST_F(FileUtilitiesTest, AboutBoxShowsTheVersionAndCloseHidesIt) {
    // VersionLine parses the release date text into a date and writes it after the version in the
    // system locale's short format.
    EXPECT_EQ(VersionLine("1.2.1", "19 November 2008"),
              "Version 1.2.1, released " + QLocale::system().toString(QDate(2008, 11, 19), QLocale::ShortFormat));
    main->AvaaAboutLaatikko_Click();
    auto* about = window<AboutLaatikko>(ServiceWindow::AboutBox);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The box shows the program's own version and release date from g, formatted through the same
    // VersionLine.
    EXPECT_EQ(about->versioTeksti()->text(), VersionLine(g.VersionText, g.ReleaseDate));
    EXPECT_EQ(about->windowTitle(), "About");
    QTest::mouseClick(about->suljeNappi(), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());

    // Opened again it has the keyboard, and Escape closes it, wherever the
    // focus sits inside it.
    QApplication::setActiveWindow(main.get());
    main->AvaaAboutLaatikko_Click();
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(about, 1000));
    about->suljeNappi()->setFocus();
    // Escape goes to the widget holding focus, the close button just focused, or to the box itself
    // when no widget has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
    main->AvaaAboutLaatikko_Click();
    // The third opening sends Escape to the box itself, with focus left wherever opening put it.
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
}

// Every well's label, the three-character ones of columns 10 to 12 too,
// lies inside its well's circle.
TEST_F(FileUtilitiesTest, WellLabelsFitTheirWells) {
    main->AvaaWellplatebrowser_Click();
    auto* browser = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    ASSERT_NE(browser, nullptr);
    const WellPlateView* plate = browser->plate();
    // Each well takes a square of wellPixels, with its circle of radius wellRadius centred in that
    // square.
    const double size = WellPlateView::wellPixels();
    const double radius = WellPlateView::wellRadius();
    EXPECT_GE(plate->labelFont().pixelSize(), 6);  // still readable
    for (int w = 1; w <= PlateWells; ++w) {
        // A centre lies half a step into its row and column: row 1, column 12 sits at (11.5 ×
        // size, 0.5 × size).
        const QPointF centre((WellColumn(w) - 0.5) * size, (WellRow(w) - 0.5) * size);
        const QRectF label = plate->labelRect(w);
        ASSERT_FALSE(label.isEmpty()) << WellLabel(w);
        // All four corners must lie within the radius, so the whole label rectangle is inside the
        // circle and not just its middle.
        for (const QPointF corner : {label.topLeft(), label.topRight(), label.bottomLeft(), label.bottomRight()}) {
            const QPointF d = corner - centre;
            EXPECT_LE(std::hypot(d.x(), d.y()), radius) << WellLabel(w) << ": label " << label.width() << "x"
                                                        << label.height() << ", well radius " << radius;
        }
    }
}

TEST_F(FileUtilitiesTest, PointerOverAUtilityWindowNarrowsThePanelUnlessFrozen) {
    main->AvaaWellplatebrowser_Click();
    auto* browser = window<WellPlateBrowser>(ServiceWindow::WellPlateBrowser);
    ASSERT_NE(browser, nullptr);
    // First unfrozen, then frozen. The panel is widened before each move, so a collapse shows up
    // as a change.
    for (const bool frozen : {false, true}) {
        main->panel()->panelMouseMoved();  // widens it
        ASSERT_FALSE(g.PanelCollapsed);
        g.PanelFrozen = frozen;
        // Moving the pointer over well 5 inside the utility window collapses the panel unless
        // PanelFrozen is set.
        QTest::mouseMove(browser->plate(), browser->plate()->wellCentre(5));
        EXPECT_EQ(g.PanelCollapsed, !frozen) << "frozen " << frozen;
        // Cleared so that the next pass starts unfrozen before choosing its own setting.
        g.PanelFrozen = false;
    }
}

// ---- the batch renamer ----

class RenamerTest : public FileUtilitiesTest {
protected:
    // Opens the renamer through its menu item and points it at data. It uses EXPECT, because a
    // fatal assertion needs a function returning void.
    NimenMuuttaja& renamer() {
        main->AvaaFileNameHandler_Click();
        auto* r = window<NimenMuuttaja>(ServiceWindow::FileNameHandler);
        EXPECT_NE(r, nullptr);
        EXPECT_TRUE(main->mainMenu().AvaaFileNameHandler->isChecked());
        r->folderTree()->setFolder(data.path());
        return *r;
    }
    static QStringList rows(const QListWidget& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    }
};

TEST_F(RenamerTest, EveryChangeAfterThePreviewDisablesMakeTheChanges) {
    writeText(data.filePath("plate_A1_.fcs"), "x");
    // An empty second folder, to switch to in the folder case.
    QTemporaryDir other;
    struct Case {
        const char* change;
        std::function<void(NimenMuuttaja&)> act;
    };
    // Each case changes one input after a preview: the folder, either rule box, or either text.
    // Every such change must disable applying the preview that is now out of date.
    const Case cases[] = {
        {"folder", [&](NimenMuuttaja& r) { r.folderTree()->setFolder(other.path()); }},
        {"rule 1 box", [](NimenMuuttaja& r) { QTest::mouseClick(r.a1ToA01(), Qt::LeftButton); }},
        {"rule 2 box", [](NimenMuuttaja& r) { QTest::mouseClick(r.replaceBox(), Qt::LeftButton); }},
        {"text to find", [](NimenMuuttaja& r) { QTest::keyClicks(r.string1(), "p"); }},
        {"replacement", [](NimenMuuttaja& r) { QTest::keyClicks(r.string2(), "P"); }},
    };
    NimenMuuttaja& r = renamer();
    EXPECT_FALSE(r.applyButton()->isEnabled());
    // Each pass first returns to data and makes a new preview, which enables the button. Boxes and
    // texts changed by earlier cases stay as those cases left them.
    for (const Case& c : cases) {
        r.folderTree()->setFolder(data.path());
        QTest::mouseClick(r.previewButton(), Qt::LeftButton);
        EXPECT_TRUE(r.applyButton()->isEnabled()) << c.change;
        c.act(r);
        EXPECT_FALSE(r.applyButton()->isEnabled()) << c.change;
    }
}

TEST_F(RenamerTest, RuleOneRenamesAfterThePreview) {
    // A1 gets padded. A10 already has two digits and stays, and the lower-case a1 is left alone by
    // rule 1.
    writeText(data.filePath("plate_A1_x.fcs"), "one");
    writeText(data.filePath("plate_A10_x.fcs"), "ten");
    writeText(data.filePath("plate_a1_x.fcs"), "lower");
    NimenMuuttaja& r = renamer();
    QTest::mouseClick(r.a1ToA01(), Qt::LeftButton);
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    // The file list puts A10 before A1_ because '0' sorts before '_'. The preview keeps the same
    // rows and shows each new name beside its old one.
    EXPECT_EQ(rows(*r.fileList()), (QStringList{"plate_A10_x.fcs", "plate_A1_x.fcs", "plate_a1_x.fcs"}));
    EXPECT_EQ(rows(*r.previewList()), (QStringList{"plate_A10_x.fcs", "plate_A01_x.fcs", "plate_a1_x.fcs"}));
    EXPECT_EQ(r.fileList()->currentRow(), 0);

    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    // Once the changes are made, the button stays disabled until the next preview.
    EXPECT_FALSE(r.applyButton()->isEnabled());
    // The list is read again from the folder, where A01 now sorts first.
    EXPECT_EQ(rows(*r.fileList()), (QStringList{"plate_A01_x.fcs", "plate_A10_x.fcs", "plate_a1_x.fcs"}));
    // Each file kept its own content, so each new name went to the file it was meant for.
    EXPECT_EQ(readText(data.filePath("plate_A01_x.fcs")), "one");
    EXPECT_EQ(readText(data.filePath("plate_A10_x.fcs")), "ten");
    EXPECT_EQ(readText(data.filePath("plate_a1_x.fcs")), "lower");
}

TEST_F(RenamerTest, RuleTwoAndBothRules) {
    writeText(data.filePath("plate_plate_B2_.fcs"), "p");
    NimenMuuttaja& r = renamer();
    QTest::mouseClick(r.replaceBox(), Qt::LeftButton);
    QTest::keyClicks(r.string1(), "plate");
    QTest::keyClicks(r.string2(), "P");
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    // Every occurrence of "plate" is replaced, not only the first.
    EXPECT_EQ(rows(*r.previewList()), QStringList{"P_P_B2_.fcs"});
    // With rule 1 also on, the name gets both changes, and B2 becomes B02.
    QTest::mouseClick(r.a1ToA01(), Qt::LeftButton);
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    EXPECT_EQ(rows(*r.previewList()), QStringList{"P_P_B02_.fcs"});
    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    EXPECT_EQ(rows(*r.fileList()), QStringList{"P_P_B02_.fcs"});
    EXPECT_EQ(readText(data.filePath("P_P_B02_.fcs")), "p");
}

TEST_F(RenamerTest, AClashRefusesTheBatchAndKeepsBothFiles) {
    writeText(data.filePath("a_A1_.fcs"), "short");
    // a_A01_.fcs already exists, which is the name rule 1 would give a_A1_.fcs.
    writeText(data.filePath("a_A01_.fcs"), "padded");
    writeText(data.filePath("b_B1_.fcs"), "b");
    NimenMuuttaja& r = renamer();
    QTest::mouseClick(r.a1ToA01(), Qt::LeftButton);
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    test::ScriptedDialogs dlg;
    // The message names the clashing rename as "old -> new: new exists already" under the heading
    // saying that nothing was renamed.
    dlg.expectMessage("No file was renamed:\na_A1_.fcs -> a_A01_.fcs: a_A01_.fcs exists already",
                      "File name handler", MsgAnswer::Ok);
    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    dlg.finish();
    EXPECT_EQ(readText(data.filePath("a_A1_.fcs")), "short");
    EXPECT_EQ(readText(data.filePath("a_A01_.fcs")), "padded");
    EXPECT_EQ(readText(data.filePath("b_B1_.fcs")), "b");  // not renamed either
    // The refused batch also leaves the button disabled.
    EXPECT_FALSE(r.applyButton()->isEnabled());
}

// The preview marks, before anything is renamed, each new name that would be
// refused: too long, or taken by another file.
TEST_F(RenamerTest, ThePreviewMarksRefusedNamesAndTheBatchRenamesNothing) {
    const QString longName = QString(250, QChar('m')) + "1.fcs";  // 255 bytes, 256 after the rule
    writeText(data.filePath("a1.fcs"), "a");
    writeText(data.filePath(longName), "m");
    writeText(data.filePath("z1.fcs"), "z");
    // z22.fcs exists, so z1.fcs -> z22.fcs clashes. z22.fcs itself has no "1" and keeps its name.
    writeText(data.filePath("z22.fcs"), "taken");
    NimenMuuttaja& r = renamer();
    QTest::mouseClick(r.replaceBox(), Qt::LeftButton);
    QTest::keyClicks(r.string1(), "1");
    QTest::keyClicks(r.string2(), "22");
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    QListWidget* preview = r.previewList();
    ASSERT_EQ(preview->count(), 4);
    // The preview shows the would-be names even where they are refused. Row 1 is 250 m's plus
    // "22.fcs", 256 bytes, and rows 2 and 3 both read z22.fcs.
    const QStringList expectedRows{"a22.fcs", QString(250, QChar('m')) + "22.fcs", "z22.fcs", "z22.fcs"};
    EXPECT_EQ(rows(*preview), expectedRows);
    // Only row 1, too long, and row 2, taken, are marked. Row 3 is z22.fcs keeping its own name.
    const bool marked[] = {false, true, true, false};
    for (int row = 0; row < 4; ++row) {
        const QString why = preview->item(row)->data(NimenMuuttaja::RefusalRole).toString();
        EXPECT_EQ(!why.isEmpty(), marked[row]) << "row " << row << ": " << why.toStdString();
        // The reason is held both in RefusalRole and in the tooltip, and is empty for rows that
        // are not marked.
        EXPECT_EQ(preview->item(row)->toolTip(), why) << "row " << row;
    }
    EXPECT_TRUE(preview->item(1)->data(NimenMuuttaja::RefusalRole).toString().contains("256 bytes"));
    EXPECT_EQ(preview->item(2)->data(NimenMuuttaja::RefusalRole).toString(),
              "z1.fcs -> z22.fcs: z22.fcs exists already");

    test::ScriptedDialogs dlg;
    dlg.expectAnyMessage(MsgAnswer::Ok);
    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    dlg.finish();
    ASSERT_EQ(dlg.shown().size(), 1u);
    // One message, whose text begins with the shared heading whatever reasons follow it.
    EXPECT_TRUE(dlg.shown()[0].text.startsWith("No file was renamed:")) << dlg.shown()[0].text.toStdString();
    // No file changed, not even a1.fcs, whose new name was free.
    EXPECT_EQ(readText(data.filePath("a1.fcs")), "a");
    EXPECT_EQ(readText(data.filePath(longName)), "m");
    EXPECT_EQ(readText(data.filePath("z1.fcs")), "z");
    EXPECT_EQ(readText(data.filePath("z22.fcs")), "taken");
}

// "Make the changes!" renames exactly what the last preview showed. When the
// folder no longer matches it, nothing is renamed, the user is told, and the
// preview is made again from the folder as it is; a change to files the rules
// leave alone does not matter.
TEST_F(RenamerTest, ChangesRenameOnlyThePreviewedBatch) {
    const QString changed =
        "The folder has changed since the preview: no file was renamed.\nThe preview has been made again.";
    struct Case {
        const char* what;
        std::function<void(const QDir&)> change;  // between the preview and "Make the changes!"
        bool refused;
        QStringList files;    // the folder's files afterwards
        QStringList preview;  // the preview made again (refused only)
        QStringList afterTheNextChanges;  // the files once the new preview is carried out; empty: not tried
    };
    const QStringList original{"notes.txt", "plate_A1_.fcs", "plate_B2_.fcs"};
    // The first seven cases touch what the batch depends on, including a rewrite of plate_B2_.fcs
    // under its own name and swapping it for another file or a link with that name. The last two
    // touch only files rule 1 leaves alone, so the batch goes ahead.
    const Case cases[] = {
        {"a new file the rule renames", [](const QDir& d) { writeText(d.filePath("plate_C3_.fcs"), "c"); }, true,
         {"notes.txt", "plate_A1_.fcs", "plate_B2_.fcs", "plate_C3_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs", "plate_C03_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs", "plate_C03_.fcs"}},
        {"a file to rename gone", [](const QDir& d) { QFile::remove(d.filePath("plate_B2_.fcs")); }, true,
         {"notes.txt", "plate_A1_.fcs"}, {"notes.txt", "plate_A01_.fcs"}, {"notes.txt", "plate_A01_.fcs"}},
        {"a file to rename written again", [](const QDir& d) { writeText(d.filePath("plate_B2_.fcs"), "b, longer"); },
         true, original, {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}},
        {"a file to rename replaced by another",
         [](const QDir& d) {
             // The new file is moved over plate_B2_.fcs with POSIX rename, so that name stays
             // present throughout the swap.
             writeText(d.filePath("other"), "B");
             ::rename(fs(d.filePath("other")).c_str(), fs(d.filePath("plate_B2_.fcs")).c_str());
         },
         true, original, {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}},
        {"a file to rename replaced by a link",
         [](const QDir& d) {
             QFile::remove(d.filePath("plate_B2_.fcs"));
             // A fatal assertion inside this lambda ends only the lambda.
             ASSERT_EQ(::symlink("notes.txt", fs(d.filePath("plate_B2_.fcs")).c_str()), 0);
         },
         true, original, {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}},
        {"a new name taken by a link to nothing",
         [](const QDir& d) { ASSERT_EQ(::symlink("nowhere", fs(d.filePath("plate_B02_.fcs")).c_str()), 0); }, true,
         original, {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}, {}},
        {"a new name taken", [](const QDir& d) { writeText(d.filePath("plate_B02_.fcs"), "taken"); }, true,
         {"notes.txt", "plate_A1_.fcs", "plate_B02_.fcs", "plate_B2_.fcs"},
         {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs", "plate_B02_.fcs"},
         {}},
        {"a new file the rule leaves alone", [](const QDir& d) { writeText(d.filePath("other.txt"), "o"); }, false,
         {"notes.txt", "other.txt", "plate_A01_.fcs", "plate_B02_.fcs"}, {}, {}},
        {"a file the rule leaves alone written again", [](const QDir& d) { writeText(d.filePath("notes.txt"), "more"); },
         false, {"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}, {}, {}},
    };
    NimenMuuttaja& r = renamer();
    // Rule 1 is turned on once for all cases, and every case starts in a new temporary folder with
    // the same three files.
    QTest::mouseClick(r.a1ToA01(), Qt::LeftButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        writeText(dir.filePath("notes.txt"), "n");
        writeText(dir.filePath("plate_A1_.fcs"), "a");
        writeText(dir.filePath("plate_B2_.fcs"), "b");
        r.folderTree()->setFolder(folder.path());
        QTest::mouseClick(r.previewButton(), Qt::LeftButton);
        // The preview before the change: notes.txt is unchanged, and A1 and B2 are padded.
        ASSERT_EQ(rows(*r.previewList()), (QStringList{"notes.txt", "plate_A01_.fcs", "plate_B02_.fcs"}));
        c.change(dir);

        test::ScriptedDialogs dlg;
        if (c.refused) dlg.expectMessage(changed, "File name handler", MsgAnswer::Ok);
        QTest::mouseClick(r.applyButton(), Qt::LeftButton);
        dlg.finish();
        EXPECT_EQ(rows(*r.fileList()), c.files);
        // The folder's own listing must match the renamer's list. QDir::Files leaves out a link
        // that points nowhere, so for that case both show the original three files.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), c.files);
        if (!c.refused) {
            EXPECT_FALSE(r.applyButton()->isEnabled());
            EXPECT_EQ(readText(dir.filePath("plate_A01_.fcs")), "a");
            continue;
        }
        // In a refused case plate_A1_.fcs still holds "a": nothing was renamed.
        EXPECT_EQ(readText(dir.filePath("plate_A1_.fcs")), "a");
        EXPECT_EQ(rows(*r.previewList()), c.preview);
        // The remade preview enables the button again, so the next click carries it out.
        EXPECT_TRUE(r.applyButton()->isEnabled());
        // Empty for the two cases whose remade preview still renames onto a taken name: two B02
        // rows, or B02 held by the link.
        if (c.afterTheNextChanges.isEmpty()) continue;
        QTest::mouseClick(r.applyButton(), Qt::LeftButton);
        EXPECT_EQ(rows(*r.fileList()), c.afterTheNextChanges);
    }
}

// A folder so deep that one new name makes a path past the system's limit:
// the preview marks it and "Make the changes!" renames nothing, not even the
// names that would fit.
TEST_F(RenamerTest, APathPastTheSystemLimitRenamesNothing) {
    NimenMuuttaja& r = renamer();
    // The path limit comes from the name rules for data's folder.
    const size_t limit = NameRulesOf(fs(folder())).maxPathBytes;
    // The deep folder's path is limit - 7 bytes. a22.fcs, 7 bytes, then makes a path of exactly
    // limit bytes, and bb22.fcs, 8 bytes, makes one of limit + 1.
    const std::string deep = test::MakeDeepFolder(fs(data.path()), limit - 7);
    ASSERT_EQ(deep.size(), limit - 7);
    const QString deepFolder = QFile::decodeName(QByteArray::fromStdString(deep));
    writeText(deepFolder + "a1.fcs", "a");
    writeText(deepFolder + "bb1.fcs", "b");
    r.folderTree()->setFolder(deepFolder);
    QTest::mouseClick(r.replaceBox(), Qt::LeftButton);
    QTest::keyClicks(r.string1(), "1");
    QTest::keyClicks(r.string2(), "22");
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    ASSERT_EQ(rows(*r.previewList()), (QStringList{"a22.fcs", "bb22.fcs"}));
    // a22.fcs, at exactly the limit, is not marked.
    EXPECT_TRUE(r.previewList()->item(0)->data(NimenMuuttaja::RefusalRole).toString().isEmpty());
    const QString why = r.previewList()->item(1)->data(NimenMuuttaja::RefusalRole).toString();
    EXPECT_TRUE(why.contains(QStringLiteral("makes a path of %1 bytes").arg(limit + 1))) << why.toStdString();

    test::ScriptedDialogs dlg;
    // The message is the heading followed by the single reason the preview showed.
    dlg.expectMessage(QStringLiteral("No file was renamed:\n") + why, "File name handler", MsgAnswer::Ok);
    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    dlg.finish();
    // Neither file was renamed, though a22.fcs would have fit.
    EXPECT_EQ(readText(deepFolder + "a1.fcs"), "a");
    EXPECT_EQ(readText(deepFolder + "bb1.fcs"), "b");
    EXPECT_EQ(rows(*r.fileList()), (QStringList{"a1.fcs", "bb1.fcs"}));
}

TEST_F(RenamerTest, AnEmptyTextToFindIsRefused) {
    writeText(data.filePath("a.fcs"), "a");
    NimenMuuttaja& r = renamer();
    // Rule 2 is on with only the replacement typed, so the text to find is left empty.
    QTest::mouseClick(r.replaceBox(), Qt::LeftButton);
    QTest::keyClicks(r.string2(), "b");
    QTest::mouseClick(r.previewButton(), Qt::LeftButton);
    test::ScriptedDialogs dlg;
    // The empty text to find is refused as a whole, under the same heading as the other refusals.
    dlg.expectMessage("No file was renamed:\nThe text to replace is empty.", "File name handler", MsgAnswer::Ok);
    QTest::mouseClick(r.applyButton(), Qt::LeftButton);
    dlg.finish();
    EXPECT_EQ(rows(*r.fileList()), QStringList{"a.fcs"});
}

}  // namespace
}  // namespace qv
