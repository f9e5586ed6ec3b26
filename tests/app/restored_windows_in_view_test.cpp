// The windows a sheet brings back, new windows and the windows of their own
// on the screen the program runs on (the offscreen screen, smaller than the
// one the sheets here were written for): the workspace's windows where the
// user put them, at their size, reached by its scroll bars; the windows of
// their own wholly in view, side by side, clear of the main window's menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/FileInfo.h"
#include "app/MenuBar.h"
#include "app/WorkspacePlacement.h"
#include "output/PrintPreview.h"
#include "output/Statistics.h"
#include "tools/Skripti.h"
#include "tests/app/SheetStoreFixture.h"
#include "tests/support/EveryWindowKind.h"

namespace qv::test {
namespace {

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Every value of a "key:" line of a sheet text set to `value`; false when
// the sheet has no such line.
bool setEveryValue(std::string& sheet, const std::string& keyEnd, const std::string& value) {
    bool found = false;
    for (size_t at = sheet.find(keyEnd + ":"); at != std::string::npos; at = sheet.find(keyEnd + ":", at + 1)) {
        const size_t from = at + keyEnd.size() + 1;
        sheet.replace(from, sheet.find("\r\n", from) - from, value);
        found = true;
    }
    return found;
}

void dropLinesStartingWith(std::string& sheet, const std::string& prefix) {
    for (size_t at = sheet.find("\r\n" + prefix); at != std::string::npos; at = sheet.find("\r\n" + prefix))
        sheet.erase(at, sheet.find("\r\n", at + 2) - at);
}

// How many pixels along the middle of a workspace window's title bar no
// window above it covers (a workspace window, or one of `ownAbove`, the
// windows of their own in the workspace's coordinates): where it can be
// grabbed.
int titleBarInSight(const QMdiSubWindow& frame, const std::vector<QRect>& ownAbove = {});


class WindowsInView : public SheetStoreTest {
protected:
    void SetUp() override {
        registerEveryWindowKind();
        SheetStoreTest::SetUp();
    }

    QRect menuBarOnScreen() const {
        const QMenuBar* bar = main->menuBar();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }

    // A window wholly in the visible workspace, with no scroll bar needed.
    void expectInsideTheWorkspace(const QWidget& frame, const std::string& what) {
        QMdiArea* mdi = main->workspace();
        EXPECT_FALSE(mdi->horizontalScrollBar()->isVisible()) << what;
        EXPECT_FALSE(mdi->verticalScrollBar()->isVisible()) << what;
        const QRect view(QPoint(0, 0), mdi->viewport()->size());
        EXPECT_TRUE(view.contains(frame.geometry()))
            << what << " at " << frame.x() << "," << frame.y() << " size " << frame.width() << "x"
            << frame.height() << " in a view of " << view.width() << "x" << view.height();
    }

    // Where a workspace window lies in the workspace, however far it is
    // scrolled: its place as saved.
    QRect placeInWorkspace(const QWidget& frame) const {
        const QMdiArea* mdi = main->workspace();
        return frame.geometry().translated(mdi->horizontalScrollBar()->value(), mdi->verticalScrollBar()->value());
    }

    // A workspace window at the place and size it was saved at, which the
    // workspace's scroll bars reach whole: scrolled to their ends, the view
    // shows each of its edges, and a bar shows where it lies past the view.
    void expectAsSavedAndReached(const QWidget& frame, const QRect& saved, const std::string& what) {
        EXPECT_EQ(placeInWorkspace(frame), saved) << what << " at " << placeInWorkspace(frame).x() << ","
                                                  << placeInWorkspace(frame).y() << " size " << frame.width() << "x"
                                                  << frame.height();
        const QMdiArea* mdi = main->workspace();
        const QScrollBar* across = mdi->horizontalScrollBar();
        const QScrollBar* down = mdi->verticalScrollBar();
        const QSize view = mdi->viewport()->size();
        const QRect place = placeInWorkspace(frame);
        EXPECT_GE(place.left(), across->minimum()) << what;
        EXPECT_LE(place.left() + place.width(), across->maximum() + view.width()) << what;
        EXPECT_GE(place.top(), down->minimum()) << what;
        EXPECT_LE(place.top() + place.height(), down->maximum() + view.height()) << what;
        if (place.left() < 0 || place.left() + place.width() > view.width()) {
            EXPECT_TRUE(across->isVisible()) << what;
        }
        if (place.top() < 0 || place.top() + place.height() > view.height()) {
            EXPECT_TRUE(down->isVisible()) << what;
        }
    }

    static void expectOnScreen(const QWidget& window, const std::string& what) {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(screenArea().contains(frame))
            << what << " at " << frame.x() << "," << frame.y() << " size " << frame.width() << "x" << frame.height();
    }

    void trigger(QAction* item) {
        item->trigger();
        QCoreApplication::processEvents();
    }

    std::string saveFarOut(const std::string& name);

    // The file name handler and the well-plate browser opened from their
    // menus, at their first places or, given `at`, side by side from there.
    void openHandlerAndWellPlateBrowser(std::optional<QPoint> at = {}) {
        for (const auto& [item, which] :
             {std::pair{main->mainMenu().AvaaFileNameHandler, ServiceWindow::FileNameHandler},
              std::pair{main->mainMenu().AvaaWellplatebrowser, ServiceWindow::WellPlateBrowser}}) {
            trigger(item);
            QWidget* window = main->serviceWindow(which);
            ASSERT_TRUE(window && window->isVisible());
            if (!at) continue;
            window->move(*at);
            at->rx() += window->frameGeometry().width();
        }
        QCoreApplication::processEvents();
    }
};

// A workspace of every window kind, a statistics window, the print page,
// File info and the browsers, saved and then given the places they would
// have on a screen twice as large: right of and below this one.
QPoint farOut() { return screenArea().bottomRight() + QPoint(500, 300); }

std::string WindowsInView::saveFarOut(const std::string& name) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    for (const char* kind : {"Histogram", "Overlay Histogram", "Histogram Modeller", "3D Plot", "DAD", "BendPlot",
                             "FluxTracker", "Projector", "ClipBook"})
        EXPECT_GT(main->createFromMenu(kind), 0) << kind;
    EXPECT_TRUE(createWindowInSlot("Mirror Histogram", 14));
    windowAt(1)->LoadInfo("window.1.statistics.enabled:1");
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    trigger(main->mainMenu().NaytaFileInfo);
    std::string sheet = saveSheet(sheetDir.file(name));
    const std::string farRight = std::to_string(farOut().x() * TwipsPerPixel);
    const std::string farDown = std::to_string(farOut().y() * TwipsPerPixel);
    EXPECT_TRUE(setEveryValue(sheet, "location.x", farRight));
    EXPECT_TRUE(setEveryValue(sheet, "location.y", farDown));
    EXPECT_TRUE(setEveryValue(sheet, "statistics.x", farRight));
    EXPECT_TRUE(setEveryValue(sheet, "statistics.y", farDown));
    EXPECT_EQ(WriteFileAtomically(sheetDir.file(name), sheet, false), FileWriteResult::Ok);
    return sheetDir.file(name);
}

// Every workspace window a sheet or a recovery restores lies where it was
// saved, at its size, the workspace scrolling to it; every window of its
// own lies wholly on the screen.
TEST_F(WindowsInView, ASheetFromALargerScreenKeepsTheWorkspaceAsSaved) {
    const std::string path = saveFarOut("far.quorvane");
    if (HasFatalFailure()) return;
    std::map<QMdiSubWindow*, QSize> sizes;
    for (QMdiSubWindow* sub : main->workspace()->subWindowList())
        if (sub->isVisible()) sizes[sub] = sub->size();
    std::map<std::string, QSize> sizeByTitle;
    for (const auto& [sub, size] : sizes) sizeByTitle[sub->windowTitle().toStdString()] = size;

    restartWithoutRecovery();
    // The browsers and the renamer were left beyond the screen's edge.
    for (QAction* item : {main->mainMenu().AvaaFileBrowser, main->mainMenu().AvaaWellplatebrowser,
                          main->mainMenu().AvaaFileNameHandler}) {
        trigger(item);
    }
    for (ServiceWindow which : {ServiceWindow::FileBrowser, ServiceWindow::WellPlateBrowser,
                                ServiceWindow::FileNameHandler}) {
        QWidget* window = main->serviceWindow(which);
        window->move(screenArea().right() - 20, screenArea().bottom() - 20);
    }
    loadSheet(path);
    QCoreApplication::processEvents();

    // The scroll bars reach them all where the larger screen showed them.
    int shown = 0;
    for (QMdiSubWindow* sub : main->workspace()->subWindowList()) {
        if (!sub->isVisible()) continue;
        ++shown;
        const std::string what = sub->windowTitle().toStdString();
        ASSERT_EQ(sizeByTitle.count(what), 1u) << what;
        expectAsSavedAndReached(*sub, QRect(farOut(), sizeByTitle[what]), what);
    }
    EXPECT_GE(shown, 12) << "eleven kinds and a statistics window";
    ASSERT_TRUE(main->printPage()->isVisible());
    ASSERT_TRUE(main->fileInfo()->isVisible());
    expectOnScreen(*main->printPage(), "print page");
    expectOnScreen(*main->fileInfo(), "File info");
    for (ServiceWindow which : {ServiceWindow::FileBrowser, ServiceWindow::WellPlateBrowser,
                                ServiceWindow::FileNameHandler})
        expectOnScreen(*main->serviceWindow(which), main->serviceWindow(which)->windowTitle().toStdString());
}

// The same through the recovery at start-up.
TEST_F(WindowsInView, ARecoveryFromALargerScreenKeepsTheWorkspaceAsSaved) {
    const std::string path = saveFarOut("far.quorvane");
    if (HasFatalFailure()) return;
    std::map<std::string, QSize> sizeByTitle;
    for (QMdiSubWindow* sub : main->workspace()->subWindowList())
        if (sub->isVisible()) sizeByTitle[sub->windowTitle().toStdString()] = sub->size();
    std::string bytes = readAll(path);
    main.reset();
    ASSERT_EQ(WriteFileAtomically(autosave(), bytes, false), FileWriteResult::Ok);
    restartWithRecovery();
    QCoreApplication::processEvents();
    ASSERT_NE(windowAt(14), nullptr);
    for (QMdiSubWindow* sub : main->workspace()->subWindowList()) {
        if (!sub->isVisible()) continue;
        const std::string what = sub->windowTitle().toStdString();
        ASSERT_EQ(sizeByTitle.count(what), 1u) << what;
        expectAsSavedAndReached(*sub, QRect(farOut(), sizeByTitle[what]), what);
    }
    expectOnScreen(*main->printPage(), "print page");
    expectOnScreen(*main->fileInfo(), "File info");
}

// The title bar along the top of a window: a workspace frame's own, or the
// one the window manager puts above a window of its own (on a screen
// without a window manager, as wide as the one the program expects).
QRect titleBarOf(const QWidget& window) {
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(&window))
        return QRect(sub->geometry().topLeft(), QSize(sub->width(), sub->widget()->y()));
    const QRect frame = window.frameGeometry();
    if (frame.top() < window.geometry().top())
        return QRect(frame.topLeft(), QSize(frame.width(), window.geometry().top() - frame.top()));
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 4;
    return QRect(frame.left(), frame.top() - title, frame.width(), title);
}

QRect withTitleBar(const QWidget& window) { return window.frameGeometry().united(titleBarOf(window)); }

int titleBarInSight(const QMdiSubWindow& frame, const std::vector<QRect>& ownAbove) {
    std::vector<QRect> above = ownAbove;
    bool seen = false;
    for (const QMdiSubWindow* sub : frame.mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (sub == &frame) seen = true;
        else if (seen && sub->isVisible()) above.push_back(sub->geometry());
    }
    const QRect bar = titleBarOf(frame);
    const int y = bar.top() + bar.height() / 2;
    int visible = 0;
    for (int x = bar.left(); x <= bar.right(); ++x)
        visible += std::none_of(above.begin(), above.end(), [&](const QRect& r) { return r.contains(x, y); });
    return visible;
}

void expectTitleBarsClear(const std::vector<const QWidget*>& windows) {
    for (const QWidget* a : windows)
        for (const QWidget* b : windows)
            if (a != b) {
                const QRect outer = a->isWindow() ? withTitleBar(*a) : a->geometry();
                EXPECT_FALSE(outer.intersects(titleBarOf(*b)))
                    << a->windowTitle().toStdString() << " hides the title bar of " << b->windowTitle().toStdString();
            }
}

// A sheet of a larger screen puts the windows right of this one, the plots
// side by side; brought back, the plots stay there, the windows of their
// own come onto the screen, and each title bar stays clear of the other
// windows of its kind.
TEST_F(WindowsInView, WindowsFromALargerScreenKeepEachOthersTitleBarsClear) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    for (const char* kind : {"Histogram", "DotPlot"}) EXPECT_GT(main->createFromMenu(kind), 0) << kind;
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    trigger(main->mainMenu().NaytaFileInfo);
    std::string sheet = saveSheet(sheetDir.file("title.quorvane"));
    const QRect screen = screenArea();
    EXPECT_TRUE(setEveryValue(sheet, "location.x", std::to_string((screen.right() + 500) * TwipsPerPixel)));
    EXPECT_TRUE(setEveryValue(sheet, "location.y", std::to_string(80 * TwipsPerPixel)));
    // Three plots side by side, 20 apart.
    const auto plotPlace = [&](int id) { return QRect(screen.right() + 100 + (id - 1) * 200, 80, 180, 180); };
    for (int id = 1; id <= 3; ++id) {
        const std::string key = "window." + std::to_string(id) + ".";
        EXPECT_TRUE(setEveryValue(sheet, key + "location.x", std::to_string(plotPlace(id).x() * TwipsPerPixel)));
        for (const char* edge : {"size.x", "size.y"})
            EXPECT_TRUE(setEveryValue(sheet, key + edge, std::to_string(180 * TwipsPerPixel)));
    }
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("title.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    loadSheet(sheetDir.file("title.quorvane"));
    QCoreApplication::processEvents();
    std::vector<const QWidget*> plots;
    for (int id = 1; id <= 3; ++id) {
        ASSERT_NE(windowAt(id), nullptr) << id;
        const QWidget* frame = OuterWindowOf(windowAt(id));
        expectAsSavedAndReached(*frame, plotPlace(id), frame->windowTitle().toStdString());
        plots.push_back(frame);
    }
    expectTitleBarsClear(plots);

    // The windows of their own come onto the screen the shortest way, the
    // first along its right edge at the height it was saved at, the other
    // beside it, clear of its title bar.
    const std::vector<const QWidget*> own{main->printPage(), main->fileInfo()};
    int rightmost = screen.left();
    for (const QWidget* window : own) {
        ASSERT_TRUE(window->isVisible());
        const std::string what = window->windowTitle().toStdString();
        expectOnScreen(*window, what);
        EXPECT_TRUE(screen.contains(titleBarOf(*window))) << what;
        EXPECT_EQ(window->geometry().top(), 80) << what;
        rightmost = std::max(rightmost, window->frameGeometry().right());
    }
    EXPECT_EQ(rightmost, screen.right());
    expectTitleBarsClear(own);
}

// A crowded view of a screen twice as large: a grid of plots, the clip
// book enlarged to 9330 x 8250 twips among them, and in one row the print
// page shown at that screen's right. Brought back, every plot keeps its
// place and size, the workspace scrolling to those beyond its view, and
// every title bar lies clear of the other windows, so it can be grabbed: a
// window of its own that cannot keep off every workspace title bar in view
// leaves each one enough in sight to grab.
struct Crowd {
    const char* name;
    bool ownWindows;
};
void PrintTo(const Crowd& c, std::ostream* os) { *os << c.name; }

class CrowdedView : public WindowsInView, public ::testing::WithParamInterface<Crowd> {};

TEST_P(CrowdedView, FromALargerScreenLeavesEveryTitleBarReachable) {
    const Crowd& c = GetParam();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    const char* kinds[] = {"Histogram", "Overlay Histogram", "Histogram Modeller", "3D Plot", "DAD",
                           "BendPlot", "FluxTracker", "Projector", "DotPlot", "Histogram", "ClipBook"};
    for (const char* kind : kinds) EXPECT_GT(main->createFromMenu(kind), 0) << kind;
    if (c.ownWindows) trigger(main->mainMenu().AvaaPrintPreviewPage);
    std::string sheet = saveSheet(sheetDir.file("crowd.quorvane"));
    // Four across and three down, 270 x 270 each, 20 apart; the clip book
    // last, large, at the bottom right.
    const QSize larger = screenArea().size() * 2;
    const int across = 4, step = 290;
    std::vector<QRect> grid;
    for (int id = 1; id <= 12; ++id) {
        QRect place = id == 12 ? QRect(larger.width() - 700, larger.height() - 600, 622, 550)
                               : QRect(((id - 1) % across) * step, ((id - 1) / across) * step, 270, 270);
        const std::string key = "window." + std::to_string(id) + ".";
        EXPECT_TRUE(setEveryValue(sheet, key + "location.x", std::to_string(place.x() * TwipsPerPixel))) << id;
        EXPECT_TRUE(setEveryValue(sheet, key + "location.y", std::to_string(place.y() * TwipsPerPixel))) << id;
        // Every kind but the analyser, whose size is its own.
        if (!setEveryValue(sheet, key + "size.x", std::to_string(place.width() * TwipsPerPixel)) ||
            !setEveryValue(sheet, key + "size.y", std::to_string(place.height() * TwipsPerPixel)))
            place.setSize(OuterWindowOf(windowAt(id))->size());
        grid.push_back(place);
    }
    if (c.ownWindows) {
        const std::string right = std::to_string((larger.width() - 400) * TwipsPerPixel);
        EXPECT_TRUE(setEveryValue(sheet, "printview.location.x", right));
        EXPECT_TRUE(setEveryValue(sheet, "printview.location.y", std::to_string(60 * TwipsPerPixel)));
    }
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("crowd.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    loadSheet(sheetDir.file("crowd.quorvane"));
    QCoreApplication::processEvents();
    // The window of its own over the workspace, title bar included.
    std::vector<QRect> ownAbove;
    EXPECT_EQ(main->printPage()->isVisible(), c.ownWindows);
    if (main->printPage()->isVisible()) {
        const QRect whole = withTitleBar(*main->printPage());
        ownAbove.emplace_back(main->workspace()->viewport()->mapFromGlobal(whole.topLeft()), whole.size());
    }
    const QRect view(QPoint(0, 0), main->workspace()->viewport()->size());
    for (int id = 1; id <= 12; ++id) {
        ASSERT_NE(windowAt(id), nullptr) << id;
        const QWidget* frame = OuterWindowOf(windowAt(id));
        ASSERT_TRUE(frame->isVisible()) << id;
        const std::string what = frame->windowTitle().toStdString();
        expectAsSavedAndReached(*frame, grid[static_cast<size_t>(id - 1)], what);
        // Scrolled to, a title bar beyond the view comes out from under
        // the window of its own, which stays where it is on the screen.
        const bool inView = view.intersects(titleBarOf(*frame));
        EXPECT_GE(titleBarInSight(*qobject_cast<const QMdiSubWindow*>(frame), inView ? ownAbove : std::vector<QRect>{}),
                  std::min(frame->width(), ReachableTitleWidth))
            << what << " at " << frame->x() << "," << frame->y() << " size " << frame->width() << "x" << frame->height();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CrowdedView,
                         ::testing::Values(Crowd{"WorkspaceWindows", false},
                                           Crowd{"WithThePrintPage", true}),
                         [](const ::testing::TestParamInfo<Crowd>& info) { return std::string(info.param.name); });

// A histogram dragged by its corner past the workspace's edge, larger than
// the workspace's view, beside a dot plot and another histogram, saved in
// a view and opened again: in a workspace as large as before, in a smaller
// one, with the dot plot's place set left of and above the workspace,
// where no scrolling reaches it, and with the large histogram's set above
// it while the other histogram lies over its body. Each window lies where
// it was saved, at its size, the workspace scrolling to it; the one out of
// reach is moved just so far that its title bar can be grabbed, at its
// size, and buries no title bar that lay above it.
struct Arrangement {
    const char* name;
    QSize mainWindow;  // when the view is opened again
    bool fromLeftAndAbove = false;
    bool largeOneFromAbove = false;
};
void PrintTo(const Arrangement& c, std::ostream* os) { *os << c.name; }

class SavedArrangement : public WindowsInView, public ::testing::WithParamInterface<Arrangement> {};

TEST_P(SavedArrangement, ComesBackAsSaved) {
    const Arrangement& c = GetParam();
    main->resize(900, 650);
    QCoreApplication::processEvents();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    ASSERT_EQ(main->createFromMenu("Histogram"), 2);
    ASSERT_EQ(main->createFromMenu("Histogram"), 3);
    const QSize view = main->workspace()->viewport()->size();
    std::map<int, QRect> saved{{1, QRect(10, 10, 300, 250)},
                               {2, QRect(320, 40, view.width() + 100, view.height() + 180)},
                               {3, QRect(10, 280, 280, 240)}};
    if (c.largeOneFromAbove) saved[3].moveTopLeft(QPoint(360, 300));
    for (const auto& [id, place] : saved) OuterWindowOf(windowAt(id))->setGeometry(place);
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->workspace()->verticalScrollBar()->isVisible()) << "the corner lies past the workspace's";
    std::string sheet = saveSheet(sheetDir.file("arranged.quorvane"));
    if (c.fromLeftAndAbove) {
        // The dot plot, wider than the one a view makes before it reads
        // its size.
        EXPECT_TRUE(setEveryValue(sheet, "window.1.location.x", std::to_string(-700 * TwipsPerPixel)));
        EXPECT_TRUE(setEveryValue(sheet, "window.1.location.y", std::to_string(-90 * TwipsPerPixel)));
        // The least of its title bar that can be grabbed, along the
        // workspace's top.
        saved[1].moveTopLeft(QPoint(ReachableTitleWidth - saved[1].width(), 0));
    }
    if (c.largeOneFromAbove) {
        EXPECT_TRUE(setEveryValue(sheet, "window.2.location.y", std::to_string(-90 * TwipsPerPixel)));
        saved[2].moveTop(0);
    }
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("arranged.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    main->resize(c.mainWindow);
    QCoreApplication::processEvents();
    loadSheet(sheetDir.file("arranged.quorvane"));
    QCoreApplication::processEvents();
    for (const auto& [id, place] : saved) {
        ASSERT_NE(windowAt(id), nullptr) << id;
        const auto* frame = qobject_cast<const QMdiSubWindow*>(OuterWindowOf(windowAt(id)));
        ASSERT_NE(frame, nullptr) << id;
        const std::string what = frame->windowTitle().toStdString();
        expectAsSavedAndReached(*frame, place, what);
        EXPECT_GE(titleBarInSight(*frame), std::min(frame->width(), ReachableTitleWidth)) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SavedArrangement,
                         ::testing::Values(Arrangement{"SameWorkspace", QSize(900, 650)},
                                           Arrangement{"SmallerWorkspace", QSize(560, 420)},
                                           Arrangement{"FromLeftOfAndAboveTheWorkspace", QSize(900, 650), true},
                                           Arrangement{"LargeOneFromAboveUnderALaterOne", QSize(900, 650), false,
                                                       true}),
                         [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

// A view whose histogram was dragged partly above and left of the
// workspace and saved there, opened on a small screen beside three dot
// plots that leave one clear place: the histogram goes to that place, at
// its size, its title bar hiding none of theirs and hidden by none. The
// file name handler and the well-plate browser, open at their first places
// or lying over that very place, change nothing: windows of their own lie
// above the workspace and take no room from it.
TEST_F(WindowsInView, AMovedInHistogramFindsTheSameClearPlaceBesideWindowsOfTheirOwn) {
    const QRect mainPlace = screenArea();
    main->setGeometry(mainPlace);
    QCoreApplication::processEvents();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    ASSERT_EQ(main->createFromMenu("DotPlot"), 2);
    ASSERT_EQ(main->createFromMenu("DotPlot"), 3);
    ASSERT_EQ(main->createFromMenu("Histogram"), 4);
    const std::map<int, QRect> plots{
        {1, QRect(0, 0, 200, 200)}, {2, QRect(210, 0, 200, 200)}, {3, QRect(0, 210, 200, 200)}};
    for (const auto& [id, place] : plots) OuterWindowOf(windowAt(id))->setGeometry(place);
    const QSize histogramSize(400, 260);
    OuterWindowOf(windowAt(4))->setGeometry(QRect(QPoint(220, 220), histogramSize));
    QCoreApplication::processEvents();
    ASSERT_GE(main->workspace()->viewport()->width(), 210 + histogramSize.width()) << "room for it beside the plots";
    std::string sheet = saveSheet(sheetDir.file("moved.quorvane"));
    EXPECT_TRUE(setEveryValue(sheet, "window.4.location.x", std::to_string(-200 * TwipsPerPixel)));
    EXPECT_TRUE(setEveryValue(sheet, "window.4.location.y", std::to_string(-100 * TwipsPerPixel)));
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("moved.quorvane"), sheet, false), FileWriteResult::Ok);

    enum class Own { None, AtTheirFirstPlaces, OverTheClearPlace };
    const std::pair<const char*, Own> cases[] = {{"without windows of their own", Own::None},
                                                 {"beside them at their first places", Own::AtTheirFirstPlaces},
                                                 {"with them over the clear place", Own::OverTheClearPlace}};
    QRect clearPlace;
    for (const auto& [name, own] : cases) {
        SCOPED_TRACE(name);
        restartWithoutRecovery();
        main->setGeometry(mainPlace);
        QCoreApplication::processEvents();
        if (own == Own::AtTheirFirstPlaces) openHandlerAndWellPlateBrowser();
        if (own == Own::OverTheClearPlace) {
            const QPoint overItsTitleBar = clearPlace.topLeft() - QPoint(0, 10);
            openHandlerAndWellPlateBrowser(main->workspace()->viewport()->mapToGlobal(overItsTitleBar));
        }
        if (HasFatalFailure()) return;
        loadSheet(sheetDir.file("moved.quorvane"));
        QCoreApplication::processEvents();

        for (const auto& [id, place] : plots) {
            ASSERT_NE(windowAt(id), nullptr) << id;
            const auto* frame = qobject_cast<const QMdiSubWindow*>(OuterWindowOf(windowAt(id)));
            EXPECT_EQ(placeInWorkspace(*frame), place) << id;
            EXPECT_GE(titleBarInSight(*frame), ReachableTitleWidth) << frame->windowTitle().toStdString();
        }
        ASSERT_NE(windowAt(4), nullptr);
        const auto* histogram = qobject_cast<const QMdiSubWindow*>(OuterWindowOf(windowAt(4)));
        const QRect place = placeInWorkspace(*histogram);
        EXPECT_EQ(place.size(), histogramSize);
        EXPECT_EQ(titleBarInSight(*histogram), histogram->width()) << place.x() << "," << place.y();
        for (const auto& [id, plot] : plots) {
            EXPECT_FALSE(place.intersects(titleBarOf(*OuterWindowOf(windowAt(id))))) << "over the title bar of " << id;
            EXPECT_FALSE(titleBarOf(*histogram).intersects(plot)) << "its title bar over " << id;
        }
        if (own == Own::None)
            clearPlace = place;
        else
            EXPECT_EQ(place, clearPlace) << place.x() << "," << place.y();
    }
}

// A print page saved large at the right of a larger screen: brought back,
// it comes onto the screen, made only as much smaller as the screen asks,
// still an A4 page.
TEST_F(WindowsInView, ALargePrintPageFromALargerScreenComesOntoTheScreen) {
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    std::string sheet = saveSheet(sheetDir.file("page.quorvane"));
    const QRect screen = screenArea();
    EXPECT_TRUE(setEveryValue(sheet, "printview.location.x", std::to_string((screen.right() + 300) * TwipsPerPixel)));
    EXPECT_TRUE(setEveryValue(sheet, "printview.location.y", std::to_string(10 * TwipsPerPixel)));
    EXPECT_TRUE(setEveryValue(sheet, "printview.size.x", std::to_string(screen.height() * TwipsPerPixel)));
    EXPECT_TRUE(setEveryValue(sheet, "printview.size.y", std::to_string(screen.height() * 3 / 2 * TwipsPerPixel)));
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("page.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    loadSheet(sheetDir.file("page.quorvane"));
    QCoreApplication::processEvents();
    const PrintPreview* page = main->printPage();
    ASSERT_TRUE(page->isVisible());
    expectOnScreen(*page, "print page");
    EXPECT_TRUE(screen.contains(titleBarOf(*page)));
    EXPECT_GE(page->height(), largestClientSizeOnScreen(*page).height() - 2) << "as high as the screen holds";
    EXPECT_NEAR(page->height(), page->width() * std::sqrt(2.0), 1.5) << "still an A4 page";
}

// "fileinfo.visible:1" without location lines: File info opens in view, at
// a free spot clear of the main window's menu bar.
TEST_F(WindowsInView, FileInfoShownBySheetWithoutAPlaceOpensInView) {
    trigger(main->mainMenu().NaytaFileInfo);
    std::string sheet = saveSheet(sheetDir.file("info.quorvane"));
    dropLinesStartingWith(sheet, "fileinfo.location.");
    ASSERT_EQ(sheet.find("fileinfo.location"), std::string::npos);
    ASSERT_NE(sheet.find("fileinfo.visible:1"), std::string::npos);
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("info.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    ASSERT_FALSE(main->fileInfo()->isVisible());
    loadSheet(sheetDir.file("info.quorvane"));
    ASSERT_TRUE(main->fileInfo()->isVisible());
    EXPECT_TRUE(main->mainMenu().NaytaFileInfo->isChecked());
    expectOnScreen(*main->fileInfo(), "File info");
    EXPECT_FALSE(main->fileInfo()->frameGeometry().intersects(menuBarOnScreen()));
}

// A view whose print page or File info lies at the screen's top left
// corner, or far beyond it and huge: shown from its menu item after the
// view was opened, hidden and opened again, or shown by the view itself,
// each time opened anew, the window lies in view, at least as large as its
// controls need. At the corner it counts as never placed and opens where a
// new one opens, leaving the main window's title and menu bars free; from
// far beyond it comes the shortest way onto the screen, into its corner.
enum class ShownBy { MenuAfterReopening, TheView };
struct OwnShown {
    const char* name;
    bool fileInfo;
    std::vector<std::pair<const char*, const char*>> lines;
    ShownBy route;
};
void PrintTo(const OwnShown& c, std::ostream* os) { *os << c.name; }

class OwnWindowShown : public WindowsInView, public ::testing::WithParamInterface<OwnShown> {};

TEST_P(OwnWindowShown, LiesInView) {
    const OwnShown& c = GetParam();
    const bool neverPlaced = std::any_of(c.lines.begin(), c.lines.end(), [](const auto& line) {
        return std::string(line.first) == "location.x" && std::string(line.second) == "0";
    });
    const std::string prefix = c.fileInfo ? "fileinfo." : "printview.";
    QAction* item = c.fileInfo ? main->mainMenu().NaytaFileInfo : main->mainMenu().AvaaPrintPreviewPage;
    QWidget* window = c.fileInfo ? static_cast<QWidget*>(main->fileInfo()) : main->printPage();
    trigger(item);
    ASSERT_TRUE(window->isVisible());
    std::string sheet = saveSheet(sheetDir.file("view.quorvane"));
    EXPECT_TRUE(setEveryValue(sheet, prefix + "visible", c.route == ShownBy::TheView ? "1" : "0"));
    for (const auto& [key, value] : c.lines) EXPECT_TRUE(setEveryValue(sheet, prefix + key, value)) << key;
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("view.quorvane"), sheet, false), FileWriteResult::Ok);

    restartWithoutRecovery();
    window = c.fileInfo ? static_cast<QWidget*>(main->fileInfo()) : main->printPage();
    item = c.fileInfo ? main->mainMenu().NaytaFileInfo : main->mainMenu().AvaaPrintPreviewPage;
    const auto expectClear = [&](const std::string& when) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isVisible()) << when;
        expectOnScreen(*window, when);
        EXPECT_TRUE(screenArea().contains(titleBarOf(*window))) << when;
        if (neverPlaced) {
            EXPECT_FALSE(withTitleBar(*window).intersects(titleBarOf(*main)))
                << when << ": over the main window's title bar";
            EXPECT_FALSE(withTitleBar(*window).intersects(menuBarOnScreen()))
                << when << ": over the main window's menu bar";
        } else {
            EXPECT_EQ(window->frameGeometry().topLeft(), screenArea().topLeft()) << when;
        }
        // Made smaller to fit, it keeps what its controls need.
        const QSize need = window->minimumSizeHint();
        if (need.isValid()) {
            EXPECT_GE(window->width(), need.width()) << when;
            EXPECT_GE(window->height(), need.height()) << when;
        }
    };
    for (const char* opening : {"first opening", "second opening"}) {
        loadSheet(sheetDir.file("view.quorvane"));
        if (c.route == ShownBy::MenuAfterReopening) {
            ASSERT_FALSE(window->isVisible()) << opening;
            trigger(item);
        }
        expectClear(opening);
        if (c.route == ShownBy::MenuAfterReopening) {
            trigger(item);
            ASSERT_FALSE(window->isVisible()) << opening;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnWindowShown,
    ::testing::Values(
        OwnShown{"PrintPageAtTheCornerByMenu", false, {{"location.x", "0"}, {"location.y", "0"}},
                 ShownBy::MenuAfterReopening},
        OwnShown{"PrintPageAtTheCornerByTheView", false, {{"location.x", "0"}, {"location.y", "0"}}, ShownBy::TheView},
        OwnShown{"PrintPageFarAndHugeByMenu", false,
                 {{"location.x", "-9000"}, {"location.y", "-9000"}, {"size.x", "999999"}, {"size.y", "999999"}},
                 ShownBy::MenuAfterReopening},
        OwnShown{"PrintPageFarAndHugeByTheView", false,
                 {{"location.x", "-9000"}, {"location.y", "-9000"}, {"size.x", "999999"}, {"size.y", "999999"}},
                 ShownBy::TheView},
        OwnShown{"FileInfoAtTheCornerByMenu", true, {{"location.x", "0"}, {"location.y", "0"}},
                 ShownBy::MenuAfterReopening},
        OwnShown{"FileInfoAtTheCornerByTheView", true, {{"location.x", "0"}, {"location.y", "0"}}, ShownBy::TheView},
        OwnShown{"FileInfoFarByMenu", true, {{"location.x", "-9000"}, {"location.y", "-9000"}},
                 ShownBy::MenuAfterReopening},
        OwnShown{"FileInfoFarByTheView", true, {{"location.x", "-9000"}, {"location.y", "-9000"}}, ShownBy::TheView}),
    [](const ::testing::TestParamInfo<OwnShown>& info) { return std::string(info.param.name); });

// The statistics window of dot plot 1, in its workspace frame.
QMdiSubWindow* statisticsFrameIn(const QMdiArea& workspace) {
    for (QMdiSubWindow* sub : workspace.subWindowList())
        if (qobject_cast<Statistics*>(sub->widget())) return sub;
    return nullptr;
}

// The statistics window put by the user at the workspace's bottom left, its
// title bar in view and its rows reaching past the edge (the workspace
// scrolls to them): brought back by a sheet, a package or the recovery, or
// put there by a tool, it stands where it was put.
enum class StatisticsRoute { Sheet, Package, Recovery, Tool };
struct StatisticsBack {
    const char* name;
    StatisticsRoute route;
};
void PrintTo(const StatisticsBack& c, std::ostream* os) { *os << c.name; }

class StatisticsTest : public WindowsInView {
protected:
    // Dot plot 1 on a file of its own, with its quadrant: four rows more.
    void openPlotWithQuadrant() {
        WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
        openFile(dataDir.file("a.fcs"));
        ASSERT_NE(plot(1), nullptr);
        plot(1)->NaytaTaiPiilotaKvadrantti("open");
    }
    void runTool(const std::string& text) { main->toolWindow()->AjaOhjelma(text, false); }
};

class StatisticsPlace : public StatisticsTest, public ::testing::WithParamInterface<StatisticsBack> {};

TEST_P(StatisticsPlace, StandsWhereItWasPut) {
    const StatisticsBack& c = GetParam();
    openPlotWithQuadrant();
    if (HasFatalFailure()) return;
    windowAt(1)->LoadInfo("window.1.statistics.enabled:1");
    main->PiirraKaikki();
    QCoreApplication::processEvents();
    QMdiSubWindow* frame = statisticsFrameIn(*main->workspace());
    ASSERT_NE(frame, nullptr);
    const int rowsHeight = frame->height();
    ASSERT_GT(rowsHeight, 80);
    frame->move(0, main->workspace()->viewport()->height() - 60);
    QCoreApplication::processEvents();
    const QPoint put = savedPlaceOf(*frame).topLeft();
    const std::string x = std::to_string(put.x() * TwipsPerPixel);
    const std::string y = std::to_string(put.y() * TwipsPerPixel);
    const std::string path = sheetDir.file("stat.quorvane");
    const std::string sheet = saveSheet(path, c.route == StatisticsRoute::Package ? "Paketti" : "Sheet");
    ASSERT_NE(sheet.find("window.1.statistics.x:" + x + "\r\n"), std::string::npos);
    ASSERT_NE(sheet.find("window.1.statistics.y:" + y + "\r\n"), std::string::npos);

    switch (c.route) {
    case StatisticsRoute::Sheet:
    case StatisticsRoute::Package:
        restartWithoutRecovery();
        loadSheet(path);
        break;
    case StatisticsRoute::Recovery:
        main.reset();
        ASSERT_EQ(WriteFileAtomically(autosave(), sheet, false), FileWriteResult::Ok);
        restartWithRecovery();
        break;
    case StatisticsRoute::Tool:
        restartWithoutRecovery();
        openPlotWithQuadrant();
        if (HasFatalFailure()) return;
        runTool("w.1.statistics.visible:true\r\nw.1.statistics.position.x:" + x +
                "\r\nw.1.statistics.position.y:" + y + "\r\n");
        main->PiirraKaikki();
        break;
    }
    QCoreApplication::processEvents();
    frame = statisticsFrameIn(*main->workspace());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(savedPlaceOf(*frame).topLeft(), put);
    EXPECT_EQ(frame->height(), rowsHeight) << "every row in it";
    const std::vector<std::string> lines = windowAt(1)->SaveInfo();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "statistics.y:" + y), lines.end());
}

INSTANTIATE_TEST_SUITE_P(Table, StatisticsPlace,
                         ::testing::Values(StatisticsBack{"Sheet", StatisticsRoute::Sheet},
                                           StatisticsBack{"Package", StatisticsRoute::Package},
                                           StatisticsBack{"Recovery", StatisticsRoute::Recovery},
                                           StatisticsBack{"Tool", StatisticsRoute::Tool}),
                         [](const ::testing::TestParamInfo<StatisticsBack>& info) {
                             return std::string(info.param.name);
                         });

// A statistics window opened without a place of its own on a plot whose
// file comes only later, beside plots that leave only a strip along the
// workspace's bottom free: once the file's rows are in, it lies wholly in
// the workspace's view. Opened by a tool or by its plot's menu.
enum class StatisticsOpened { Tool, Menu };
struct StatisticsNew {
    const char* name;
    StatisticsOpened by;
};
void PrintTo(const StatisticsNew& c, std::ostream* os) { *os << c.name; }

class NewStatistics : public StatisticsTest, public ::testing::WithParamInterface<StatisticsNew> {};

TEST_P(NewStatistics, ShowsItsRows) {
    const StatisticsNew& c = GetParam();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    QMdiArea& workspace = *main->workspace();
    const QSize view = workspace.viewport()->size();
    for (int k = 0; k < 3; ++k) ASSERT_GT(main->createFromMenu("Histogram"), 0);
    // The plot made last is the one a file opened next goes to.
    const int id = main->createFromMenu("DotPlot");
    ASSERT_GT(id, 0);
    plot(id)->NaytaTaiPiilotaKvadrantti("open");
    // Plots side by side, leaving a strip along the workspace's bottom.
    const QList<QMdiSubWindow*> plots = workspace.subWindowList();
    const int width = view.width() / int(plots.size());
    // The dot plot first: a plot resized last puts off its full draw (and
    // its statistics) until the pointer moves.
    for (qsizetype k = plots.size() - 1; k >= 0; --k)
        plots[k]->setGeometry(int(k) * width, 0, width, view.height() - 60);
    ASSERT_NE(g.FullRedrawPending, id);
    QCoreApplication::processEvents();

    const std::string w = "w." + std::to_string(id) + ".";
    if (c.by == StatisticsOpened::Tool) {
        runTool(w + "statistics.visible:true\r\nfolder.set:" + dataDir.path() + "\r\n" + w + "file.load:a.fcs\r\n");
    } else {
        windowAt(id)->AvaaTaiSuljeStatistics("");
        openFile(dataDir.file("a.fcs"));
    }
    ASSERT_EQ(g.WindowRegistry[static_cast<size_t>(id)].FileIndex, 1);
    main->PiirraKaikki();
    QCoreApplication::processEvents();
    QMdiSubWindow* frame = statisticsFrameIn(workspace);
    ASSERT_NE(frame, nullptr);
    ASSERT_GT(frame->height(), 80) << "its rows are in";
    expectInsideTheWorkspace(*frame, "statistics");
}

INSTANTIATE_TEST_SUITE_P(Table, NewStatistics,
                         ::testing::Values(StatisticsNew{"Tool", StatisticsOpened::Tool},
                                           StatisticsNew{"Menu", StatisticsOpened::Menu}),
                         [](const ::testing::TestParamInfo<StatisticsNew>& info) { return std::string(info.param.name); });

// The title bars of the workspace's windows on the screen.
std::vector<QRect> workspaceTitleBars(const QMdiArea& workspace) {
    std::vector<QRect> bars;
    const QPoint origin = workspace.viewport()->mapToGlobal(QPoint(0, 0));
    for (const QMdiSubWindow* sub : workspace.subWindowList())
        if (sub->isVisible()) bars.push_back(titleBarOf(*sub).translated(origin));
    return bars;
}

// A view saved while the print page was never shown holds the 0,0 such a
// page saves, no place the user chose: after the view is opened the page
// opens where it opened before any view was, off the plots' title bars,
// shown by its menu in the same run or a new one, or by the view. A page
// the user placed goes back to its place.
enum class PageShown { MenuInTheSameRun, MenuInANewRun, TheView };
struct PagePlace {
    const char* name;
    bool placedByTheUser;
    PageShown shown;
};
void PrintTo(const PagePlace& c, std::ostream* os) { *os << c.name; }

class PrintPagePlace : public WindowsInView, public ::testing::WithParamInterface<PagePlace> {};

TEST_P(PrintPagePlace, IsTheUsersOrANewPagesPlace) {
    const PagePlace& c = GetParam();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    ASSERT_GT(main->createFromMenu("Histogram"), 0);
    // The histogram's title bar along the workspace's top right, where a
    // page opens unless it keeps off it.
    QMdiSubWindow* right = main->workspace()->subWindowList().back();
    right->move(main->workspace()->viewport()->width() - right->width(), 0);
    QCoreApplication::processEvents();
    PrintPreview* page = main->printPage();
    const std::vector<std::string> neverShown = page->SaveInfo();
    ASSERT_GE(neverShown.size(), 3u);
    ASSERT_EQ(neverShown[1], "location.x:0");
    ASSERT_EQ(neverShown[2], "location.y:0");
    std::string sheet = saveSheet(sheetDir.file("page.quorvane"));

    trigger(main->mainMenu().AvaaPrintPreviewPage);
    ASSERT_TRUE(page->isVisible());
    QRect expected = page->geometry();
    for (const QRect& bar : workspaceTitleBars(*main->workspace()))
        EXPECT_FALSE(withTitleBar(*page).intersects(bar)) << "first opening over a plot's title bar";
    if (c.placedByTheUser) {
        const QRect screen = screenArea();
        page->move(screen.left() + 10, screen.bottom() - page->frameGeometry().height() - 10);
        QCoreApplication::processEvents();
        expected = page->geometry();
        sheet = saveSheet(sheetDir.file("placed.quorvane"));
    }
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    ASSERT_FALSE(page->isVisible());
    EXPECT_TRUE(setEveryValue(sheet, "printview.visible", c.shown == PageShown::TheView ? "1" : "0"));
    ASSERT_EQ(WriteFileAtomically(sheetDir.file("page.quorvane"), sheet, false), FileWriteResult::Ok);

    if (c.shown != PageShown::MenuInTheSameRun) restartWithoutRecovery();
    loadSheet(sheetDir.file("page.quorvane"));
    page = main->printPage();
    if (c.shown != PageShown::TheView) trigger(main->mainMenu().AvaaPrintPreviewPage);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    if (c.placedByTheUser || c.shown != PageShown::MenuInTheSameRun) {
        EXPECT_EQ(page->geometry().topLeft(), expected.topLeft());
    } else {
        // Shown once in this run, its frame is known now and no longer the
        // one guessed before (the offscreen screen's is thinner): the same
        // spot, give or take that frame.
        const int title = page->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, page);
        EXPECT_LE(std::abs(page->geometry().x() - expected.x()), 8) << page->geometry().x();
        EXPECT_LE(std::abs(page->geometry().y() - expected.y()), title + 8) << page->geometry().y();
    }
    if (!c.placedByTheUser) {
        for (const QRect& bar : workspaceTitleBars(*main->workspace()))
            EXPECT_FALSE(withTitleBar(*page).intersects(bar)) << "over a plot's title bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintPagePlace,
    ::testing::Values(PagePlace{"NeverPlacedByMenuInTheSameRun", false, PageShown::MenuInTheSameRun},
                      PagePlace{"NeverPlacedByMenuInANewRun", false, PageShown::MenuInANewRun},
                      PagePlace{"NeverPlacedShownByTheView", false, PageShown::TheView},
                      PagePlace{"PlacedByMenuInTheSameRun", true, PageShown::MenuInTheSameRun},
                      PagePlace{"PlacedByMenuInANewRun", true, PageShown::MenuInANewRun},
                      PagePlace{"PlacedShownByTheView", true, PageShown::TheView}),
    [](const ::testing::TestParamInfo<PagePlace>& info) { return std::string(info.param.name); });

// A window of its own shown at its first place, or put by the user over the
// main window's title and menu bars, then brought back by the recovery,
// answered before the main window has even been laid out (the dialog layer
// answers at once), or by a view or a package opened while the main window
// lies across that place: it comes back where it stood, at its size,
// wherever the main window lies at that moment, and saves that same place
// again.
enum class OwnRoute { RecoveryAnsweredAtOnce, SheetUnderTheMainWindowsBars, PackageUnderTheMainWindowsBars };
struct OwnBack {
    const char* name;
    bool fileInfo;
    OwnRoute route;
    bool overTheMainWindowsBars = false;
};
void PrintTo(const OwnBack& c, std::ostream* os) { *os << c.name; }

class OwnWindowBack : public WindowsInView, public ::testing::WithParamInterface<OwnBack> {
protected:
    QWidget* window() const {
        return GetParam().fileInfo ? static_cast<QWidget*>(main->fileInfo()) : main->printPage();
    }
    QAction* item() const {
        return GetParam().fileInfo ? main->mainMenu().NaytaFileInfo : main->mainMenu().AvaaPrintPreviewPage;
    }
    // The window's location lines in a sheet's text.
    std::string placeLines(const std::string& sheet) const {
        const std::string prefix = GetParam().fileInfo ? "fileinfo.location." : "printview.location.";
        std::string lines;
        for (const char* axis : {"x:", "y:"}) {
            const size_t at = sheet.find("\r\n" + prefix + axis);
            if (at != std::string::npos) lines += sheet.substr(at + 2, sheet.find("\r\n", at + 2) - at - 2) + ";";
        }
        return lines;
    }
};

TEST_P(OwnWindowBack, StandsWhereItStood) {
    const OwnBack& c = GetParam();
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    trigger(item());
    ASSERT_TRUE(window()->isVisible());
    if (c.overTheMainWindowsBars) {
        window()->move(main->geometry().left() + 100, main->geometry().top() - 10);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window()->frameGeometry().intersects(menuBarOnScreen()));
    }
    const QRect stood = window()->geometry();
    const bool package = c.route == OwnRoute::PackageUnderTheMainWindowsBars;
    const std::string path = sheetDir.file("own.quorvane");
    const std::string sheet = saveSheet(path, package ? "Paketti" : "Sheet");
    const std::string lines = placeLines(sheet);
    ASSERT_FALSE(lines.empty());

    if (c.route == OwnRoute::RecoveryAnsweredAtOnce) {
        main.reset();
        ASSERT_EQ(WriteFileAtomically(autosave(), sheet, false), FileWriteResult::Ok);
        restartWithRecovery();
        // Right after the answer, before any event has laid the windows out.
        ASSERT_TRUE(window()->isVisible());
        EXPECT_EQ(window()->geometry(), stood) << "before the main window was laid out: " << window()->x() << ","
                                               << window()->y();
    } else {
        restartWithoutRecovery();
        // The main window's title and menu bars across the place it stood.
        const QRect screen = screenArea();
        main->setGeometry(QRect(screen.left() + 30, stood.top() + 10, screen.width() - 60,
                                screen.bottom() - stood.top() - 30));
        QCoreApplication::processEvents();
        ASSERT_TRUE(withTitleBar(*main).intersects(QRect(stood.topLeft(), window()->frameGeometry().size())));
        loadSheet(path);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->geometry(), stood) << window()->x() << "," << window()->y() << " instead of " << stood.x()
                                           << "," << stood.y();
    EXPECT_EQ(placeLines(readAll(autosave())), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnWindowBack,
    ::testing::Values(OwnBack{"FileInfoRecoveredAtOnce", true, OwnRoute::RecoveryAnsweredAtOnce},
                      OwnBack{"PrintPageRecoveredAtOnce", false, OwnRoute::RecoveryAnsweredAtOnce},
                      OwnBack{"FileInfoOverTheBarsRecoveredAtOnce", true, OwnRoute::RecoveryAnsweredAtOnce, true},
                      OwnBack{"PrintPageOverTheBarsRecoveredAtOnce", false, OwnRoute::RecoveryAnsweredAtOnce, true},
                      OwnBack{"FileInfoBySheet", true, OwnRoute::SheetUnderTheMainWindowsBars},
                      OwnBack{"PrintPageBySheet", false, OwnRoute::SheetUnderTheMainWindowsBars},
                      OwnBack{"FileInfoByPackage", true, OwnRoute::PackageUnderTheMainWindowsBars},
                      OwnBack{"PrintPageByPackage", false, OwnRoute::PackageUnderTheMainWindowsBars}),
    [](const ::testing::TestParamInfo<OwnBack>& info) { return std::string(info.param.name); });

// Holds back the window manager's mapping of a window: the expose it
// brings, until the test lets it through.
class MappingHeldBack : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }
};

// Shown again, a window of its own is reported by the window system for a
// moment where the window manager made its frame (the screen's top-left
// corner) before it is mapped: a fit and an autosave in that moment hold
// the place it stood at, and once mapped it stands there again.
TEST_F(WindowsInView, OwnWindowReportedElsewhereBeforeItIsMappedKeepsItsPlace) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    for (const auto& [item, which] : {std::pair{main->mainMenu().NaytaFileInfo, ServiceWindow::FileInfo},
                                      std::pair{main->mainMenu().AvaaPrintPreviewPage, ServiceWindow::PrintPreview}}) {
        trigger(item);
        QWidget* window = main->serviceWindow(which);
        ASSERT_TRUE(window && window->isVisible() && window->windowHandle());
        const std::string what = window->windowTitle().toStdString();
        window->move(screenArea().left() + 300, screenArea().top() + 200);
        QCoreApplication::processEvents();
        const QRect stood = window->geometry();
        trigger(item);
        ASSERT_FALSE(window->isVisible()) << what;

        QWindow* native = window->windowHandle();
        MappingHeldBack held;
        native->installEventFilter(&held);
        main->showServiceWindow(which);
        ASSERT_TRUE(window->isVisible()) << what;
        // The window system's report, as it comes from outside.
        native->setPosition(screenArea().topLeft());
        QCoreApplication::processEvents();
        ASSERT_EQ(window->pos(), screenArea().topLeft()) << what << ": the report did not arrive";
        keepOnScreen(*window);
        EXPECT_EQ(savedPlaceOf(*window), stood) << what << " saved at " << savedPlaceOf(*window).x() << ","
                                                << savedPlaceOf(*window).y();
        native->removeEventFilter(&held);
        QExposeEvent mapped{QRegion(QRect(QPoint(0, 0), native->size()))};
        QCoreApplication::sendEvent(native, &mapped);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->geometry(), stood) << what << " at " << window->x() << "," << window->y();
        EXPECT_EQ(savedPlaceOf(*window), stood) << what;
        trigger(item);
    }
}

// Each window of its own on its first showing keeps off the title bars of
// the workspace's windows, one of them a little below the workspace's top
// right, where a window of its own opens unless it keeps off it.
TEST_F(WindowsInView, OwnWindowsFirstShownKeepOffThePlotsTitleBars) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    ASSERT_GT(main->createFromMenu("3D Plot"), 0);
    QMdiSubWindow* right = main->workspace()->subWindowList().back();
    right->move(main->workspace()->viewport()->width() - right->width(), 60);
    QCoreApplication::processEvents();
    MainMenu& menu = main->mainMenu();
    const std::pair<QAction*, ServiceWindow> own[] = {
        {menu.AvaaFileBrowser, ServiceWindow::FileBrowser},
        {menu.AvaaWellplatebrowser, ServiceWindow::WellPlateBrowser},
        {menu.AvaaFileNameHandler, ServiceWindow::FileNameHandler},
        {menu.NaytaFileInfo, ServiceWindow::FileInfo},
        {menu.AvaaPrintPreviewPage, ServiceWindow::PrintPreview}};
    for (const auto& [item, which] : own) {
        trigger(item);
        QWidget* window = main->serviceWindow(which);
        ASSERT_TRUE(window && window->isVisible());
        const std::string what = window->windowTitle().toStdString();
        for (const QRect& bar : workspaceTitleBars(*main->workspace()))
            EXPECT_FALSE(withTitleBar(*window).intersects(bar)) << what << " over a plot's title bar";
        expectOnScreen(*window, what);
        trigger(item);
        ASSERT_FALSE(window->isVisible()) << what;
    }
}

// The print page maximised keeps an A4 page inside the screen; restored and
// opened again it lies wholly in view at the A4 proportion, not maximised.
TEST_F(WindowsInView, PrintPageMaximisedRestoredAndReopenedStaysInView) {
    PrintPreview* page = main->printPage();
    const auto expectA4InView = [&](const std::string& what) {
        QCoreApplication::processEvents();
        expectOnScreen(*page, what);
        EXPECT_NEAR(page->height(), page->width() * std::sqrt(2.0), 1.5) << what;
        EXPECT_EQ(page->Kuva().size(), page->size()) << what;
    };
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    // The widest page a user may drag it to.
    page->resize(screenArea().width(), page->height());
    expectA4InView("dragged wide");

    page->showMaximized();
    QCoreApplication::processEvents();
    expectOnScreen(*page, "maximised");
    EXPECT_LE(page->Kuva().height(), page->height());
    EXPECT_LE(page->Kuva().width(), page->width());
    EXPECT_NEAR(page->Kuva().height(), page->Kuva().width() * std::sqrt(2.0), 1.5);
    EXPECT_GT(page->Kuva().height(), page->height() - 2) << "the height is the limit";

    page->showNormal();
    expectA4InView("restored");

    page->showMaximized();
    QCoreApplication::processEvents();
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    ASSERT_FALSE(page->isVisible());
    trigger(main->mainMenu().AvaaPrintPreviewPage);
    ASSERT_TRUE(page->isVisible());
    EXPECT_FALSE(page->isMaximized());
    expectA4InView("opened again");
}

// After a window was made larger than the workspace, the next one (which
// takes the size last given) is no larger than the workspace and lies in it.
TEST_F(WindowsInView, NewWindowAfterALargeOneFitsTheWorkspace) {
    WriteFcsTestFile(dataDir.file("a.fcs"), sampleFile(0));
    openFile(dataDir.file("a.fcs"));
    QMdiSubWindow* first = main->workspace()->subWindowList().value(0);
    ASSERT_NE(first, nullptr);
    const QSize view = main->workspace()->viewport()->size();
    first->resize(view.width() + 200, view.height() + 150);
    QCoreApplication::processEvents();
    for (const char* kind : {"DotPlot", "Histogram"}) {
        const int id = main->createFromMenu(kind);
        ASSERT_GT(id, 0) << kind;
        QCoreApplication::processEvents();
        const QWidget* frame = OuterWindowOf(windowAt(id));
        EXPECT_LE(frame->width(), view.width()) << kind;
        EXPECT_LE(frame->height(), view.height()) << kind;
        EXPECT_TRUE(QRect(QPoint(0, 0), main->workspace()->viewport()->size()).contains(frame->geometry())) << kind;
    }
}

// The windows of their own, opened one after another, each at its own spot:
// beside those already open while the screen has room, and every one of
// them in view and clear of the main window's title and menu bars.
TEST_F(WindowsInView, ServiceWindowsOpenedOneAfterAnotherDoNotOverlap) {
    MainMenu& menu = main->mainMenu();
    trigger(menu.AvaaPrintPreviewPage);
    trigger(menu.NaytaFileInfo);
    const QRect page = main->printPage()->frameGeometry();
    const QRect info = main->fileInfo()->frameGeometry();
    EXPECT_FALSE(page.intersects(info));
    for (QAction* item : {menu.AvaaFileBrowser, menu.AvaaWellplatebrowser, menu.AvaaFileNameHandler}) trigger(item);
    for (ServiceWindow which : AllServiceWindows) {
        QWidget* window = main->serviceWindow(which);
        if (which == ServiceWindow::AboutBox) continue;
        ASSERT_TRUE(window && window->isVisible());
        const std::string what = window->windowTitle().toStdString();
        expectOnScreen(*window, what);
        EXPECT_FALSE(window->frameGeometry().intersects(menuBarOnScreen())) << what;
        EXPECT_GT(window->frameGeometry().top(), main->geometry().top()) << what << " covers the title bar";
        // Minimised alone: it stands for no other window.
        EXPECT_EQ(window->windowHandle()->transientParent(), nullptr) << what;
    }
}

// The About box opens centred over the main window; over a main window
// too small for it, at the screen's top or reaching past its bottom edge,
// it still leaves the main window's title and menu bars free and lies on
// the screen.
TEST_F(WindowsInView, AboutBoxLeavesTheMainWindowsBarsFree) {
    const QRect screen = screenArea();
    const struct {
        const char* name;
        QRect main;
        bool staysCentred;
    } cases[] = {
        {"SmallAtTheTop", QRect(screen.left() + 100, screen.top() + 30, 420, 160), false},
        {"SmallAtTheBottom", QRect(screen.left() + 100, screen.bottom() - 120, 420, 100), false},
        {"Roomy", QRect(screen.left() + 40, screen.top() + 40, screen.width() - 80, screen.height() - 80), true},
    };
    QWidget* box = main->serviceWindow(ServiceWindow::AboutBox);
    ASSERT_NE(box, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->hide();
        main->setGeometry(c.main);
        QCoreApplication::processEvents();
        trigger(main->mainMenu().AvaaAboutLaatikko);
        ASSERT_TRUE(box->isVisible());
        expectOnScreen(*box, "About");
        EXPECT_FALSE(withTitleBar(*box).intersects(titleBarOf(*main))) << "over the main window's title bar";
        EXPECT_FALSE(withTitleBar(*box).intersects(menuBarOnScreen())) << "over the main window's menu bar";
        if (c.staysCentred) {
            const QPoint centre = main->mapToGlobal(QPoint(main->width() / 2, main->height() / 2));
            EXPECT_LE((QRect(box->pos(), box->size()).center() - centre).manhattanLength(), 2)
                << box->x() << "," << box->y() << " " << box->width() << "x" << box->height() << " centre " << centre.x() << "," << centre.y();
        }
    }
}

}  // namespace
}  // namespace qv::test


