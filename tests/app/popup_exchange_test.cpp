// The pop-up menus the windows fill and show through the main window, the
// "Show populations" submenu, redraw-all and the postponed full redraw.
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

#include "tests/support/ParamNames.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace qv::test {
namespace {

class PopupTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        start();
        // Windows 1..3 are dot plots, 4 a clip book; 1 and 3 selected.
        for (int i = 1; i <= 3; ++i) ASSERT_EQ(createWindow("DotPlot"), i);
        ASSERT_EQ(createWindow("ClipBook"), 4);
        // Shift is set only around the activation of window 1, so that the selection checked below
        // is {1, 3}. It is cleared at once so that later activations in the tests are not
        // shift-activations.
        g.ShiftHeld = true;
        activateFileWindow(1);
        g.ShiftHeld = false;
        ASSERT_EQ(selectedIds(), (QList<int>{1, 3}));
        definePopulation(2, "Poly-2");
        definePopulation(17, "Poly-2 and not Poly-5");
        // PaivitaRegionLista rebuilds the "Show populations" submenu from the population table.
        // Later tests read the slots defined here in menu items only because this call follows the
        // definePopulation calls.
        main_->PaivitaRegionLista();
        // Emptying the writes and the window log makes the autosave counts and draw logs start
        // from zero in every test. Nothing done during setup is counted.
        writes.clear();
        StandInWindow::log().clear();
    }

    // definePopulation only marks a slot in use and names it. It does not refresh the menu, so
    // callers run PaivitaRegionLista afterwards whenever the submenu must show the slot.
    static void definePopulation(int slot, const char* name) {
        g.PopulationTable[static_cast<size_t>(slot)].InUse = true;
        g.PopulationTable[static_cast<size_t>(slot)].Name = name;
    }
};

TEST_F(PopupTest, WindowItemReachesTheOwnerThenAutosaves) {
    ScriptedDialogs dlg;
    dlg.expectMenuChoice("Save as .BMP...");
    // The shown list puts the submenu title and its three population entries ahead of the window's
    // own items. Those entries are not counted in the number the owner receives.
    main_->showWindowPopup(2, {"Fast draw", "-", "Save as .BMP..."}, {});
    EXPECT_EQ(standIn(2)->menuChoices, std::vector<int>{3});  // the separator counts as item 2
    EXPECT_TRUE(standIn(1)->menuChoices.empty());
    EXPECT_EQ(g.PopupOwner, 2);
    // WindowMenuCount follows the list passed, separator included, not the two entries the menu
    // actually shows.
    EXPECT_EQ(g.WindowMenuCount, 3);
    // The choice delivered to the owner is followed by one autosave. A dismissed menu adds none,
    // as the next test shows.
    EXPECT_EQ(autosaves(), 1);
    ASSERT_EQ(dlg.shown().size(), 1u);
    EXPECT_EQ(dlg.shown()[0].menuItems,
              (QStringList{"Show populations", "Show populations/All events", "Show populations/Poly-2",
                           "Show populations/Poly-2 and not Poly-5", "Fast draw", "Save as .BMP..."}));
}

TEST_F(PopupTest, NextPopupReplacesTheItemsOfTheLast) {
    ScriptedDialogs dlg;
    dlg.expectMenuDismiss().expectMenuChoice(1);
    main_->showWindowPopup(3, {"A", "B", "C", "D"}, {});
    main_->showWindowPopup(2, {"Only"}, {});
    EXPECT_EQ(g.PopupOwner, 2);
    EXPECT_EQ(g.WindowMenuCount, 1);
    // None of window 3's items A–D appear in the second menu. Each showWindowPopup replaces the
    // previous item list rather than adding to it, which WindowMenuCount of 1 agrees with.
    EXPECT_EQ(dlg.shown()[1].menuItems.filter(QRegularExpression("^[A-D]$")), QStringList{});
    EXPECT_EQ(standIn(2)->menuChoices, std::vector<int>{1});
    EXPECT_TRUE(standIn(3)->menuChoices.empty());  // dismissed: nothing, no autosave
    EXPECT_EQ(autosaves(), 1);
}

TEST_F(PopupTest, PopupWithoutPopulationsHidesItemZeroOnlyWhileShown) {
    ScriptedDialogs dlg;
    dlg.expectMenuChoice("Paste").expectMenuDismiss();
    // The false argument leaves out the population submenu, so "Paste" is the only entry and item
    // 1. The next call, made without it, shows the submenu first again.
    main_->showWindowPopup(4, {"Paste"}, {}, false);
    EXPECT_EQ(dlg.shown()[0].menuItems, QStringList{"Paste"});
    EXPECT_EQ(standIn(4)->menuChoices, std::vector<int>{1});
    main_->showWindowPopup(1, {"X"}, {});
    EXPECT_EQ(dlg.shown()[1].menuItems.first(), "Show populations");
}

TEST_F(PopupTest, OwnerClosedWhileTheMenuWasUpIsNotCalled) {
    ScriptedDialogs dlg;
    // The handler closes window 2 while its menu is up and then still picks "Go". The choice must
    // not be delivered to the closed window, and no autosave follows.
    dlg.expectMenu([&](QMenu& menu) -> QAction* {
        windowAt(2)->UnloadWindow();
        return ScriptedDialogs::findMenuItem(menu, "Go");
    });
    main_->showWindowPopup(2, {"Go"}, {});
    EXPECT_EQ(windowAt(2), nullptr);
    EXPECT_EQ(autosaves(), 0);
}

// Choosing a population in any window's submenu switches every selected
// window. A slot not yet in use is defined with the item as its name: a
// name is found in the menu only when it reads there as written.
struct ShowCase {
    // In Qt an ampersand in action text marks a shortcut letter. The cases with "&" check that the
    // caption shown still equals the name, because the test looks the item up by that exact text.
    const char* item;
    // slot is the population table index that the selected windows should end up showing. 0 goes
    // with "All events" and needs no table entry.
    int slot;
};
// Lets GoogleTest print a case as its item and slot in failure messages.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << '"' << c.item << "\" (slot " << c.slot << ")"; }

class ShowPopulations : public PopupTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowPopulations, EverySelectedWindowShowsTheChosenSlot) {
    const ShowCase c = GetParam();
    // Slots 2 and 17 are defined by the fixture, so only slots 3, 4, 5 and 18 are defined here.
    // The menu is refreshed so the item exists before the pop-up is shown.
    if (c.slot > 0 && !g.PopulationTable[static_cast<size_t>(c.slot)].InUse) {
        definePopulation(c.slot, c.item);
        main_->PaivitaRegionLista();
    }
    // 99 is a marker. Window 2 owns the pop-up but is not selected, so it must keep 99 and receive
    // no menu choice.
    standIn(2)->shownPopulation = 99;
    ScriptedDialogs dlg;
    dlg.expectMenuChoice(QStringLiteral("Show populations/") + c.item);
    main_->showWindowPopup(2, {"Item"}, {});  // opened on an unselected window
    EXPECT_EQ(standIn(1)->shownPopulation, c.slot);
    EXPECT_EQ(standIn(3)->shownPopulation, c.slot);
    EXPECT_EQ(standIn(2)->shownPopulation, 99);
    EXPECT_TRUE(standIn(2)->menuChoices.empty());
    EXPECT_EQ(autosaves(), 1);
}

// Test names are built by TestNameOf from the item and the case index, since the raw items hold
// spaces and ampersands.
INSTANTIATE_TEST_SUITE_P(Items, ShowPopulations,
                         ::testing::Values(ShowCase{"All events", 0}, ShowCase{"Poly-2", 2},
                                           ShowCase{"Poly-2 and not Poly-5", 17}, ShowCase{"CD4&CD8", 3},
                                           ShowCase{"&", 4}, ShowCase{"T&&B&", 5},
                                           ShowCase{"CD4&CD8 and not Poly-2", 18}),
                         [](const auto& info) { return test::TestNameOf(info.param.item, info.index); });

// ShowPopulationMap maps a submenu position to a table slot, with position 0 being "All events".
// With slots 2, 5 and 17 in use, position 3 is slot 17. Once slot 2 is freed the positions shift
// to 1→5 and 2→17, so items follow slot order after each PaivitaRegionLista.
TEST_F(PopupTest, ShowPopulationsFollowsTheTableAfterADeletion) {
    definePopulation(5, "Poly-5");
    main_->PaivitaRegionLista();
    EXPECT_EQ(ScriptedDialogs::menuCaptions(main_->showPopulationMenu()),
              (QStringList{"All events", "Poly-2", "Poly-5", "Poly-2 and not Poly-5"}));
    EXPECT_EQ(g.ShowPopulationMap[3], 17);
    g.PopulationTable[2].InUse = false;
    main_->PaivitaRegionLista();
    EXPECT_EQ(ScriptedDialogs::menuCaptions(main_->showPopulationMenu()),
              (QStringList{"All events", "Poly-5", "Poly-2 and not Poly-5"}));
    EXPECT_EQ(g.ShowPopulationMap[1], 5);
    EXPECT_EQ(g.ShowPopulationMap[2], 17);
}

TEST_F(PopupTest, ChannelPopupSetsChosenChannelOnlyOnAChoice) {
    ScriptedDialogs dlg;
    dlg.expectMenuChoice("FL1-H").expectMenuDismiss();
    main_->showChannelPopup(2, {"FSC-H", "SSC-H", "FL1-H"}, {});
    // AxisPopupAxis records the axis asked for even when the menu is dismissed. ChosenChannel is
    // the 0-based index of the picked item, so FL1-H gives 2.
    EXPECT_EQ(g.AxisPopupAxis, 2);
    EXPECT_EQ(g.ChosenChannel, 2);
    EXPECT_EQ(g.ChannelMenuCount, 2);
    EXPECT_EQ(dlg.shown()[0].menuItems, (QStringList{"FSC-H", "SSC-H", "FL1-H"}));
    main_->showChannelPopup(1, {"A", "B"}, {});
    EXPECT_EQ(g.AxisPopupAxis, 1);
    EXPECT_EQ(g.ChosenChannel, 2);  // kept without a choice
    EXPECT_EQ(autosaves(), 0);
    // No parameters: no menu at all.
    main_->showChannelPopup(3, {}, {});
    EXPECT_EQ(g.ChannelMenuCount, 0);
}

// A parameter's name in an axis pop-up reads as written, wherever it is in
// the list (the first one has an item of its own), and choosing it picks
// that parameter.
TEST_F(PopupTest, ChannelPopupShowsNamesAsWritten) {
    // chosen is the 0-based index expected in ChosenChannel after the item bearing that name is
    // picked.
    const struct {
        const char* what;
        QStringList names;
        int chosen;
    } cases[] = {
        {"first", {"CD4&CD8", "SSC-H"}, 0},
        {"later", {"FSC-H", "CD4&CD8"}, 1},
        {"only an ampersand", {"FSC-H", "&"}, 1},
        {"doubled and trailing", {"A&&B&", "FSC-H"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dlg;
        dlg.expectMenuChoice(c.names[c.chosen]);
        // Reset to -1 before each case so that a value left by the previous case cannot satisfy
        // the check.
        g.ChosenChannel = -1;
        main_->showChannelPopup(1, c.names, {});
        ASSERT_EQ(dlg.shown().size(), 1u);
        EXPECT_EQ(dlg.shown()[0].menuItems, c.names);
        EXPECT_EQ(g.ChosenChannel, c.chosen);
    }
}

// Items of a window's own pop-up and of the statistics menu hold names too
// (a file's, a parameter's): each reads as written.
TEST_F(PopupTest, WindowAndStatisticsItemsShowNamesAsWritten) {
    ScriptedDialogs dlg;
    dlg.expectMenuChoice("Gate CD4&CD8").expectMenuChoice("Mean CD4&CD8");
    main_->showWindowPopup(2, {"Fast draw", "Gate CD4&CD8"}, {}, false);
    EXPECT_EQ(standIn(2)->menuChoices, std::vector<int>{2});
    // The statistics pop-up returns the chosen index, with its own "Copy to clipboard" entry first
    // as 0. That makes "Mean CD4&CD8" 2.
    EXPECT_EQ(main_->showStatisticsPopup(1, {"Number", "Mean CD4&CD8"}, {}), 2);
    ASSERT_EQ(dlg.shown().size(), 2u);
    EXPECT_EQ(dlg.shown()[0].menuItems, (QStringList{"Fast draw", "Gate CD4&CD8"}));
    EXPECT_EQ(dlg.shown()[1].menuItems, (QStringList{"Copy to clipboard", "Number", "Mean CD4&CD8"}));
}

TEST_F(PopupTest, StatisticsPopupReturnsTheChoiceAndAutosavesAfterIt) {
    ScriptedDialogs dlg;
    dlg.expectMenuChoice("Copy to clipboard").expectMenuChoice("Mean").expectMenuDismiss();
    // "Copy to clipboard" returns 0, "Mean" returns 2, and a dismissal returns -1. PopupOwner
    // becomes the window that asked.
    EXPECT_EQ(main_->showStatisticsPopup(3, {"Number", "Mean"}, {}), 0);
    EXPECT_EQ(g.PopupOwner, 3);
    EXPECT_EQ(main_->showStatisticsPopup(1, {"Number", "Mean"}, {}), 2);
    EXPECT_EQ(g.StatisticsMenuCount, 2);
    EXPECT_EQ(main_->showStatisticsPopup(1, {"Number"}, {}), -1);
    EXPECT_EQ(dlg.shown()[2].menuItems, (QStringList{"Copy to clipboard", "Number"}));
    // The autosave after a statistics choice waits for the event loop. Two choices give two
    // autosaves once processEvents runs, and the dismissal gives none.
    EXPECT_EQ(autosaves(), 0);  // not before the owner has acted
    QCoreApplication::processEvents();
    EXPECT_EQ(autosaves(), 2);
}

// ---- redraw-all ----

TEST_F(PopupTest, RedrawAllDrawsEveryWindowInOrderThenRefreshesAndAutosaves) {
    definePopulation(3, "Poly-3");
    // PiirraKaikki draws the windows in id order, then refreshes the population submenu (Poly-3
    // shows up without a PaivitaRegionLista call), then autosaves once.
    main_->PiirraKaikki();
    EXPECT_EQ(StandInWindow::log(),
              (std::vector<std::string>{"Piirra 1", "Piirra 2", "Piirra 3", "Piirra 4"}));
    EXPECT_EQ(autosaves(), 1);
    EXPECT_TRUE(ScriptedDialogs::menuCaptions(main_->showPopulationMenu()).contains("Poly-3"));
}

// Uses the plain fixture, so no window exists and only the refresh and the autosave can happen.
TEST_F(MainWindowTest, RedrawAllWithNoWindowRefreshesAndAutosaves) {
    start();
    writes.clear();
    g.PopulationTable[1].InUse = true;
    g.PopulationTable[1].Name = "Poly-1";
    main_->PiirraKaikki();
    EXPECT_EQ(autosaves(), 1);
    EXPECT_EQ(ScriptedDialogs::menuCaptions(main_->showPopulationMenu()), (QStringList{"All events", "Poly-1"}));
}

TEST_F(PopupTest, WindowClosedByPendingEventsDuringRedrawAllIsNotCalled) {
    // The zero-delay timer fires while pending events are processed between draws and closes
    // window 3. The loop must find 3 gone and skip it, yet still draw window 4.
    StandInWindow::onDraw() = [&](int id) {
        if (id == 2) QTimer::singleShot(0, [] { windowAt(3)->UnloadWindow(); });
    };
    main_->PiirraKaikki();
    EXPECT_EQ(StandInWindow::log(),
              (std::vector<std::string>{"Piirra 1", "Piirra 2", "UnloadWindow 3", "Piirra 4"}));
}

TEST_F(PopupTest, RedrawAllAskedForWhileRunningIsFoldedIntoTheRunningOne) {
    int asked = 0;
    StandInWindow::onDraw() = [&](int id) {
        // The request made from inside a draw does not nest: a second full pass runs after the
        // first, with one autosave in all. The asked counter keeps the second pass from requesting
        // yet again.
        if (id == 1 && asked++ == 0) QTimer::singleShot(0, [this] { main_->PiirraKaikki(); });
    };
    main_->PiirraKaikki();
    EXPECT_EQ(StandInWindow::log(), (std::vector<std::string>{"Piirra 1", "Piirra 2", "Piirra 3", "Piirra 4",
                                                              "Piirra 1", "Piirra 2", "Piirra 3", "Piirra 4"}));
    EXPECT_EQ(autosaves(), 1);
}

// An exit confirmed during window 2's draw unloads every window. The redraw stops without drawing
// windows 3 and 4 and without autosaving.
TEST_F(PopupTest, ExitDuringRedrawAllStopsIt) {
    StandInWindow::onDraw() = [&](int id) {
        if (id == 2)
            QTimer::singleShot(0, [this] {
                ScriptedDialogs dlg;
                dlg.expectMessage("Do you really want to exit? All unsaved data will be lost.", "Exit the program",
                                  MsgAnswer::Ok);
                main_->FileExit_Click();
            });
    };
    main_->PiirraKaikki();
    EXPECT_TRUE(main_->exited());
    const std::vector<std::string> expected{"Piirra 1",       "Piirra 2",       "UnloadWindow 1",
                                            "UnloadWindow 2", "UnloadWindow 3", "UnloadWindow 4"};
    EXPECT_EQ(StandInWindow::log(), expected);
    EXPECT_EQ(autosaves(), 0);
}

// ---- postponed full redraw ----

TEST_F(PopupTest, MouseOverTheWorkspaceCompletesAPostponedFullDraw) {
    // FullRedrawPending holds the id of a window whose full draw was postponed, or 0 when there is
    // none. A mouse move over the workspace viewport draws that window and clears the id, so a
    // second move draws nothing.
    g.FullRedrawPending = 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_->workspace()->viewport(), &move);
    EXPECT_EQ(StandInWindow::log(), std::vector<std::string>{"Piirra 2"});
    EXPECT_EQ(g.FullRedrawPending, 0);
    QCoreApplication::sendEvent(main_->workspace()->viewport(), &move);
    EXPECT_EQ(StandInWindow::log().size(), 1u);

    // A window closed before the mouse came back is not called.
    g.FullRedrawPending = 3;
    windowAt(3)->UnloadWindow();
    StandInWindow::log().clear();
    // MDIForm_MouseMove is called directly. It clears the pending id of the closed window 3
    // without calling that window.
    main_->MDIForm_MouseMove();
    EXPECT_TRUE(StandInWindow::log().empty());
    EXPECT_EQ(g.FullRedrawPending, 0);
}

}  // namespace
}  // namespace qv::test
