#pragma once
// The place of a window of its own from the moment it is shown until the
// window manager has mapped it. In between, the window manager takes the
// window into a frame of its own, and the window system may report it for
// a moment where that frame was made (the screen's top-left corner) before
// it reports it where it was asked for; on a busy machine the program's
// own work (a fit into view, a resize, an autosave) can fall into that
// moment. The rule: while a window is shown but not yet mapped, the places
// reported for it are the window manager's passing ones, never the user's:
// the place it was given (the one it was shown at, or one the program gave
// it since) is the one fitted, saved and finally taken. Once mapped, with
// its frame and screen known for certain, it takes the given place moved
// onto the screen the shortest way (FittedIntoView), and from then on every
// place reported is the user's. Sizes reported in between are taken: the
// window manager moves a window it frames, but keeps its size, and the
// program's own resizes (a page keeping its proportions) come as reports.
// Plain rectangle work, without widgets.
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

namespace qv {

class OwnWindowSettling {
public:
    enum class Stage { Hidden, Showing, Mapped };

    // The window is shown at `current`: the place it was given.
    void shown(const QRect& current);
    // Hidden again, at `current`: the place it must keep, the one it was
    // given where it was hidden before it was mapped (the caller puts it
    // back there). From then on it reports its own place, exactly.
    QRect hidden(const QRect& current);
    // The program puts the shown window at `place` (a place kept clear of
    // the main window or of another window's title bar, a tool's, any move
    // of its own): while it is not yet mapped, that is the place given. A
    // fit onto the screen is no new place: it is made again from the given
    // one once mapped.
    void given(const QRect& place);
    // The window system reports the window at `current`, or the program
    // resizes it: its size is taken, its place only once it is mapped.
    void reported(const QRect& current);
    // The window manager has mapped it, `frame` and `screen` now known for
    // certain: the place it must take, the given one wholly on the screen
    // (never smaller than `smallest`). The caller moves it there where it
    // lies elsewhere.
    QRect mapped(const QRect& current, const QMargins& frame, const QRect& screen, const QSize& smallest = {});

    // Where a fit into view starts from: the given place while the window
    // is not yet mapped, else where it lies.
    QRect placeToFit(const QRect& current) const;
    // The place saved (autosave, sheets, packages): the user's, never a
    // passing one.
    QRect saved(const QRect& current) const { return placeToFit(current); }

    Stage stage() const { return stage_; }

private:
    Stage stage_ = Stage::Hidden;
    std::optional<QRect> given_;
};

}  // namespace qv
