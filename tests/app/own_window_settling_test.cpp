// A window of its own brought back at its saved place, through every order
// of the window manager's events and the program's own work: on plain
// rectangles, with a small stand-in for the window system, as a window
// manager that frames windows (a border of 1, a title bar of 20, a handle
// of 5) behaves on a busy machine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/model/OwnWindowSettling.h"
#include "app/model/WindowGeometry.h"

namespace qv {
namespace {

const QMargins RealFrame(1, 20, 1, 5);
// Before the main window is framed, the style's title bar and a border of
// a few pixels stand in for the frame: larger than the real one.
const QMargins StyleGuess(4, 24, 4, 4);

enum class Ev {
    Show,           // the program shows the window at the place the sheet gave it
    FrameKnown,     // the window manager's frame is known for certain
    ScreenKnown,    // the screen's real area is known
    MainSettles,    // the main window is framed: its frame stands in for this one's
    Passing,        // the window system reports the window where its frame was made (the top-left corner)
    WmPlaces,       // the window manager reports the window where it was last asked to lie
    Fit,            // the program keeps the window on the screen (a restore, a page keeping its proportions)
    Resize,         // the program resizes it (the page keeping A4), which asks for its place as well
    Grows,          // its layout grows it by 15 px, as it is shown
    Autosave,       // the autosave reads its place
    Map,            // the window manager maps it
    Hide,           // the program hides it
    UserMoves,      // the user drags it, once it is mapped
    ToolMoves,      // a tool gives it a new place while it is shown
};

struct Order {
    const char* name;
    QRect screen;
    QRect given;
    std::vector<Ev> events;
    QRect expected;  // where it lies at the end, and what the last autosave holds
};
void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

const QRect Wide(0, 0, 1600, 1000);
const QRect Small(0, 0, 1024, 768);
// File info where the user put it: against the right edge of the screen,
// frame included.
const QRect FileInfo(1187, 89, 412, 347);
const QPoint UserPlace(200, 300);
const QPoint ToolPlace(500, 400);

// The window as the program sees it (its geometry), the place the window
// system holds it to (the last one asked for), and what the program knows.
struct WindowSystem {
    const Order& order;
    OwnWindowSettling settling;
    QRect current, asked;
    bool frameKnown = false, screenKnown = false, mainSettled = false;
    std::vector<QRect> saved;

    explicit WindowSystem(const Order& o) : order(o), current(o.given), asked(o.given) {}

    QMargins frame() const { return frameKnown || mainSettled ? RealFrame : StyleGuess; }
    // Until the screen is known the primary screen's default stands in.
    QRect area() const { return screenKnown ? order.screen : Small; }

    // The program puts the window at `place`; the window system holds it
    // there from now on.
    void put(const QRect& place) {
        current = asked = place;
        settling.reported(current);
    }

    void run(Ev ev) {
        switch (ev) {
        case Ev::Show: settling.shown(current); break;
        case Ev::FrameKnown: frameKnown = true; break;
        case Ev::ScreenKnown: screenKnown = true; break;
        case Ev::MainSettles: mainSettled = true; break;
        case Ev::Passing:
            current.moveTopLeft(area().topLeft());
            settling.reported(current);
            break;
        case Ev::WmPlaces:
            current = asked;
            settling.reported(current);
            break;
        case Ev::Fit: {
            const QRect fitted = FittedIntoView(settling.placeToFit(current), frame(), area());
            if (fitted != current) put(fitted);
            break;
        }
        case Ev::Resize: put(QRect(current.topLeft(), QSize(current.width() - 10, current.height() - 14))); break;
        case Ev::Grows:
            current.setHeight(current.height() + 15);
            asked.setHeight(current.height());
            settling.reported(current);
            break;
        case Ev::Autosave: saved.push_back(settling.saved(current)); break;
        case Ev::Map: {
            const QRect place = settling.mapped(current, RealFrame, area());
            if (place != current) put(place);
            break;
        }
        case Ev::Hide: {
            const QRect place = settling.hidden(current);
            if (place != current) put(place);
            break;
        }
        case Ev::UserMoves: put(QRect(UserPlace, current.size())); break;
        case Ev::ToolMoves:
            put(QRect(ToolPlace, current.size()));
            settling.given(current);
            break;
        }
    }
};

class OwnWindowEvents : public ::testing::TestWithParam<Order> {};

TEST_P(OwnWindowEvents, EndAtTheSavedPlace) {
    const Order& o = GetParam();
    WindowSystem ws(o);
    for (const Ev ev : o.events) ws.run(ev);
    EXPECT_EQ(ws.current, o.expected) << ws.current.x() << "," << ws.current.y() << " " << ws.current.width()
                                      << "x" << ws.current.height();
    EXPECT_EQ(ws.asked, ws.current) << "the window system holds it elsewhere";
    // Never a place the window manager reported for a moment, nor one fitted
    // by a guessed frame: the place given (before the window was mapped) or
    // the one it took.
    for (const QRect& s : ws.saved)
        EXPECT_TRUE(s == o.expected || s.topLeft() == o.given.topLeft())
            << "saved " << s.x() << "," << s.y() << " " << s.width() << "x" << s.height();
    ASSERT_FALSE(ws.saved.empty());
    EXPECT_EQ(ws.saved.back(), o.expected);
    // Wholly on the screen, frame included.
    EXPECT_TRUE(o.screen.contains(ws.current.marginsAdded(RealFrame)));
}

using E = Ev;
const QRect FileInfoBelow(300, 744, 412, 347);
const QRect FileInfoBroughtIn(300, 768 - 5 - 347 - 15, 412, 347 + 15);

INSTANTIATE_TEST_SUITE_P(
    Table, OwnWindowEvents,
    ::testing::Values(
        Order{"QuietMachine", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::WmPlaces, E::Map, E::Fit, E::Autosave},
              FileInfo},
        // The order found on the busy machine: the restore's fit falls
        // between the passing report and the window manager's own.
        Order{"PassingPlaceThenTheFit", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::Passing, E::Fit, E::Autosave, E::WmPlaces,
               E::Map, E::Autosave},
              FileInfo},
        Order{"PassingPlaceThenTheAutosave", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::Passing, E::Autosave, E::FrameKnown, E::WmPlaces, E::Map,
               E::Autosave},
              FileInfo},
        Order{"PassingPlaceThenAResize", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::Passing, E::Resize, E::WmPlaces, E::Map,
               E::Autosave},
              QRect(FileInfo.topLeft(), QSize(402, 333))},
        Order{"PassingPlaceThenTheMap", Wide, FileInfo,
              {E::ScreenKnown, E::Show, E::Passing, E::FrameKnown, E::Map, E::Autosave}, FileInfo},
        Order{"PassingPlaceThenHidden", Wide, FileInfo,
              {E::ScreenKnown, E::Show, E::Passing, E::Hide, E::Autosave, E::Show, E::WmPlaces, E::FrameKnown, E::Map,
               E::Autosave},
              FileInfo},
        // Answered before the main window is framed, the frame is guessed
        // larger than it is: the window at the screen's edge stays there.
        Order{"FrameKnownLateAnsweredBeforeTheMainWindowSettles", Wide, FileInfo,
              {E::ScreenKnown, E::Show, E::Fit, E::Autosave, E::WmPlaces, E::FrameKnown, E::Map, E::Autosave},
              FileInfo},
        Order{"FrameKnownLateAnsweredAfterTheMainWindowSettles", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::Fit, E::Autosave, E::WmPlaces, E::FrameKnown, E::Map,
               E::Autosave},
              FileInfo},
        Order{"FrameKnownEarlyScreenKnownLate", Wide, FileInfo,
              {E::FrameKnown, E::MainSettles, E::Show, E::Fit, E::Autosave, E::WmPlaces, E::ScreenKnown, E::Map,
               E::Autosave},
              FileInfo},
        Order{"ScreenKnownLatePassingPlaceFirst", Wide, FileInfo,
              {E::Show, E::Passing, E::Fit, E::FrameKnown, E::ScreenKnown, E::WmPlaces, E::Map, E::Autosave},
              FileInfo},
        // Mapped before its place is set (a tool moving a shown window), and
        // moved by the user once mapped: those places are the ones kept.
        Order{"MappedBeforeItsPlaceIsSet", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::WmPlaces, E::Map, E::ToolMoves, E::WmPlaces,
               E::Autosave},
              QRect(ToolPlace, FileInfo.size())},
        Order{"PlaceSetWhileShowingThenPassing", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::ToolMoves, E::Passing, E::Autosave, E::Map,
               E::Autosave},
              QRect(ToolPlace, FileInfo.size())},
        Order{"UserMovesOnceMapped", Wide, FileInfo,
              {E::ScreenKnown, E::MainSettles, E::Show, E::FrameKnown, E::Passing, E::WmPlaces, E::Map, E::UserMoves,
               E::Autosave},
              QRect(UserPlace, FileInfo.size())},
        // Saved past the bottom of a small screen, its layout growing it as
        // it is shown: it comes wholly onto the screen, frame included.
        Order{"PastTheBottomOfA1024x768Screen", Small, FileInfoBelow,
              {E::ScreenKnown, E::Show, E::Fit, E::Grows, E::Autosave, E::WmPlaces, E::FrameKnown, E::Map,
               E::Autosave},
              FileInfoBroughtIn}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
