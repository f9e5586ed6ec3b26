#pragma once
// Where the windows of the program sit: every place and size that a sheet
// or a tool hands in is held to sane bounds here, and a new window opens in
// view. A workspace window is measured by its workspace frame inside the
// workspace's visible area; a window of its own (the print page, File
// info) by its client rectangle inside the screen, with its frame around
// it.
#include <QRect>

#include <vector>

#include "app/model/WindowGeometry.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qv {

// The widget whose place and size are the window's: the workspace frame
// around `window` when there is one, else the window itself.
QWidget* OuterWindowOf(QWidget* window);

// `window` takes its size from its contents: restoring places never makes
// it smaller to find room for it.
void keepsItsOwnSize(QWidget& window);

// Puts `window` into the workspace in a frame of its own, which from then
// on remembers its place and size in the normal state (savedPlaceOf).
QMdiSubWindow* addToWorkspace(QMdiArea& workspace, QWidget& window);

// The place and size of an outer window as saved and restored: the frame's
// rectangle inside the workspace (however far the workspace is scrolled,
// its place from the workspace's origin), or a window of its own's client
// rectangle on the screen. Saving and restoring use the same point, so a
// place comes back exactly. A minimised or maximised window gives the
// place and size it has in its normal state, where it comes back to. A
// window of its own shown but not yet mapped by the window manager gives
// the place it was given (OwnWindowSettling), never one reported for a
// moment while the window manager frames it; once mapped it takes that
// place, on the screen by its real frame.
QRect savedPlaceOf(const QWidget& outer);

// The window shows in its normal state: neither minimised nor maximised.
// A maximised workspace frame shows no maximised state for a moment each
// time the workspace sets its size, and counts as maximised all the same.
// Only a size a window has in its normal state is the user's, for the next
// window of its kind.
bool showsNormalState(const QWidget& outer);

// Gives a workspace window `size` in its normal state, the one it is
// saved in and comes back to. A window the workspace shows maximised (a
// new one made while another was maximised takes over the maximised view)
// is brought back to normal for it, then put back in its state: resized
// as it is, it would come back to the bare title bar it had before.
void resizeInNormalState(QWidget& outer, const QSize& size);

// Sets one place or size value of `outer` from outside input, in twips:
// the whole window is then held to sane bounds (BoundedWindowRect) within
// the screen, or within the workspace as far as its scroll bars reach
// (WorkspaceReach). A minimised or maximised window is brought
// back to its normal state first, which the value is for; a place in a
// scrolled workspace counts from its origin, as savedPlaceOf gives it. A
// window of its own given the left and top 0, the place a window never
// shown saves, counts as never placed: it keeps that place until it is
// shown, and then opens where a new one opens (openOwnWindowInView).
void setPlaceFromTwips(QWidget& outer, WindowEdge which, double twips);

// The largest client size a window of its own may take on the screen it is
// on: the screen's available area less the window's frame.
QSize largestClientSizeOnScreen(const QWidget& window);

// The window lies wholly in view: a workspace frame inside the workspace's
// visible area, a window of its own on the screen, frame included. It stays
// where it is when it lies there already, else it is moved (FittedIntoView),
// and shrunk only where it is larger than its area, never below what its
// controls need. A maximised or minimised window is left to the window
// manager.
void fitIntoView(QWidget& outer);

// A window about to take its place and size from a sheet: from now on the
// fits into view that move it count for fitRestoredWindowsIntoView. New
// workspace windows start so.
void beginRestoringPlace(QWidget& outer);

// The windows a sheet brought back, all in the workspace or all windows of
// their own. A workspace window whose title bar the workspace's scroll
// bars reach keeps its place and size, on any screen; one left of or
// above the workspace is moved the shortest way to where they reach it,
// and none is made smaller. A window of its own takes the place and size
// it was given, wherever the main window lies at the moment: it is moved
// only where it would lie off the screen, the shortest way (fitIntoView).
// A window that had to move (as from a sheet of a larger screen) then
// neither hides another one's title bar nor has its own hidden where
// there is room, and a workspace window among them is raised only where a
// window above it hides its title bar. Workspace windows and windows of
// their own never count for each other: these lie above the workspace and
// take no room from it. Windows that lay where the sheet put them keep
// the places the user gave them among each other.
void fitRestoredWindowsIntoView(const std::vector<QWidget*>& windows);

// A new window opens where the user can see it: the workspace frame around
// `window`, no larger than the workspace's visible area, is placed by its
// real size wholly inside it, beside the other windows. A window without a
// workspace frame, or a maximised one, is left as it is.
void keepInsideWorkspace(QWidget& window);

// A window of its own about to be shown: one that was never placed opens at
// a free spot of the screen (OwnWindowPlace): beside the `others` shown
// already, never over the title and menu bars of `beside` (the main
// window) and, where the screen has room, off the title bars of its
// workspace's windows, and true is given back. One placed before (by the
// user, a sheet or a tool) keeps its place and size, wherever the main
// window lies at this moment, and is only kept on the screen
// (keepOnScreen).
bool openOwnWindowInView(QWidget& window, const QWidget* beside, const std::vector<const QWidget*>& others);

// A window of its own being shown or resized: wholly on the screen, title
// bar and frame included, moved only where it would lie off it, the
// shortest way, and made smaller only where it is larger than the screen
// (fitIntoView).
void keepOnScreen(QWidget& window);

// A window of its own whose place the program has just chosen (a first
// showing, the About box centred over the main window): on the screen and,
// where the screen has room, clear of the title and menu bars of `main`,
// made smaller for that where it must, never below what its controls need
// (SizeClearOf).
void keepClearOfMainWindow(QWidget& window, const QWidget* main);

}  // namespace qv
