#include "app/WorkspacePlacement.h"

#include "app/model/OwnWindowSettling.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <vector>

namespace qv {

namespace {

QScreen* screenOf(const QWidget& widget) {
    if (QScreen* s = widget.screen()) return s;
    return QGuiApplication::primaryScreen();
}

QRect screenArea(const QWidget& widget) {
    const QScreen* s = screenOf(widget);
    return s ? s->availableGeometry() : QRect(0, 0, 1600, 1000);
}

QSize screenSize(const QWidget& widget) { return screenArea(widget).size(); }

// The frame a window of its own has from the window manager; none while
// it is not known.
QMargins knownFrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The same for a window about to open: until it has been shown its frame
// is not known, and the frame of the window it belongs to (the main
// window), which the window manager decorates alike, stands in for it; a
// frame guessed larger would move a window lying on the screen's edge
// away from where it was put. Before that too is known, the style's title
// bar stands in.
QMargins frameOf(const QWidget& window) {
    const QMargins known = knownFrameOf(window);
    if (!known.isNull()) return known;
    if (const QWidget* parent = window.parentWidget()) {
        const QMargins main = knownFrameOf(*parent->window());
        if (!main.isNull()) return main;
    }
    // A border of a few pixels all round, as window managers draw them.
    constexpr int border = 4;
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(border, title + border, border, border);
}

// Where the outer window lives, in the coordinates of its geometry, the
// frame around its saved rectangle, and how far the saved places are from
// those coordinates (a scrolled workspace's offset).
struct Living {
    QRect area;
    QMargins frame;
    QPoint scrolled;
};

const QMdiArea* workspaceOf(const QWidget& outer) {
    auto* sub = qobject_cast<const QMdiSubWindow*>(&outer);
    return sub ? sub->mdiArea() : nullptr;
}

// How far the workspace is scrolled. Scrolling moves the frames in the
// view, never in the workspace: a frame's place in the workspace, as saved
// and restored, is its place in the view plus this.
QPoint scrolledBy(const QMdiArea& mdi) {
    return QPoint(mdi.horizontalScrollBar()->value(), mdi.verticalScrollBar()->value());
}

Living livingOf(const QWidget& outer) {
    if (const QMdiArea* mdi = workspaceOf(outer)) {
        // A window placed far out makes the workspace show its scroll
        // bars, which then cover the bottom and right of the view.
        QSize view = mdi->viewport()->size();
        const int bar = mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdi);
        const auto mayShow = [](Qt::ScrollBarPolicy policy) { return policy != Qt::ScrollBarAlwaysOff; };
        if (!mdi->horizontalScrollBar()->isVisible() && mayShow(mdi->horizontalScrollBarPolicy()))
            view.rheight() -= bar;
        if (!mdi->verticalScrollBar()->isVisible() && mayShow(mdi->verticalScrollBarPolicy())) view.rwidth() -= bar;
        return {QRect(QPoint(0, 0), view), QMargins(), scrolledBy(*mdi)};
    }
    if (!outer.isWindow() && outer.parentWidget()) return {outer.parentWidget()->rect(), QMargins(), QPoint()};
    // Only a frame known for certain counts here: a guessed one would move
    // a restored place away from where it was saved.
    return {screenArea(outer), knownFrameOf(outer), QPoint()};
}

// The main window's title and menu bars on the screen, which no window of
// its own may open over: the main window could not be moved, nor its
// menus reached.
QRect titleAndMenuBarsOf(const QWidget& main) {
    const QRect whole = main.geometry().marginsAdded(frameOf(main));
    int bottom = main.geometry().top();
    if (const auto* window = qobject_cast<const QMainWindow*>(&main)) {
        if (const QWidget* bar = window->menuWidget(); bar && !bar->isHidden())
            bottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    }
    return QRect(whole.left(), whole.top(), whole.width(), std::max(0, bottom - whole.top()));
}

// Set on a window each time the fit into view moves it, until a restore
// of places has counted the move.
const char* const MovedIntoViewProperty = "qvMovedIntoView";

// Set on a window of its own while the last left edge a sheet gave it was
// 0, until the top edge follows.
const char* const LeftAtOriginProperty = "qvLeftAtOrigin";

constexpr Qt::WindowStates NotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The dynamic property on a workspace frame that holds its place and size
// in the normal state.
const char* const NormalPlaceProperty = "qvNormalPlace";
// And the state it shows, as the user or the program last set it.
const char* const ShownStateProperty = "qvShownState";

// Notes a workspace frame's place (in the workspace, wherever it is
// scrolled) and size in its normal state. Minimised, the frame is an icon
// strip, and maximised the whole workspace; the workspace keeps the place
// it comes back to to itself. Whenever the workspace sets a maximised
// frame's size (as it maximises it, and as its scroll bars come and go)
// the frame shows no maximised state for a moment: a move or resize is
// noted once the workspace is done, when the frame is still normal, and
// the place is taken as the state leaves normal.
class NormalPlaceKeeper final : public QObject {
public:
    explicit NormalPlaceKeeper(QMdiSubWindow& frame) : QObject(&frame), frame_(frame) {
        note();
        noteState();
        frame.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (!notePending_) {
                notePending_ = true;
                QMetaObject::invokeMethod(this, [this] { noteWhenNormal(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::WindowStateChange: {
            // Seen before the workspace acts on it: the frame still lies
            // where it lay.
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if (!change->isOverride() && !(change->oldState() & NotNormal) && (frame_.windowState() & NotNormal))
                note();
            if (!change->isOverride()) noteState();
            break;
        }
        default: break;
        }
        return false;
    }

private:
    void noteWhenNormal() {
        notePending_ = false;
        if (!(frame_.windowState() & NotNormal)) note();
    }

    // The state the frame is in, which the workspace's own changes for a
    // moment (override events) leave as it is.
    void noteState() { frame_.setProperty(ShownStateProperty, int(frame_.windowState())); }

    void note() {
        const QPoint scrolled = frame_.mdiArea() ? scrolledBy(*frame_.mdiArea()) : QPoint();
        frame_.setProperty(NormalPlaceProperty, frame_.geometry().translated(scrolled));
    }

    QMdiSubWindow& frame_;
    bool notePending_ = false;
};

bool isNormal(const QWidget& outer) { return !(outer.windowState() & NotNormal); }

bool isOwnWindow(const QWidget& outer) { return outer.isWindow() && !workspaceOf(outer); }

QSize smallestSizeOf(const QWidget& outer);

// Follows a window of its own from its showing until the window manager
// has mapped it (OwnWindowSettling): the places reported in between are
// the window manager's passing ones, and once it is mapped the window
// takes the place it was given, on the screen by its real frame.
class SettlingKeeper final : public QObject {
public:
    explicit SettlingKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        // Made for a window shown already: one on the screen is settled,
        // one still waiting for the window manager is not.
        if (window.isVisible()) {
            watchNativeWindow();
            if (!window.windowHandle() || !window.windowHandle()->isExposed()) settling_.shown(window.geometry());
        }
    }

    OwnWindowSettling& settling() { return settling_; }
    const OwnWindowSettling& settling() const { return settling_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            switch (event->type()) {
            case QEvent::Show:
                watchNativeWindow();
                settling_.shown(window_.geometry());
                break;
            case QEvent::Hide:
                if (const QRect place = settling_.hidden(window_.geometry()); place != window_.geometry())
                    window_.setGeometry(place);
                break;
            case QEvent::Move:
                // The window system's report comes from outside; the
                // program's own move is a place it gives.
                if (event->spontaneous())
                    settling_.reported(window_.geometry());
                else
                    settling_.given(window_.geometry());
                break;
            case QEvent::Resize: settling_.reported(window_.geometry()); break;
            default: break;
            }
        } else if (event->type() == QEvent::Expose && settling_.stage() == OwnWindowSettling::Stage::Showing) {
            // Mapped: the frame is known for certain now, and the window takes
            // its place before anything else (the user included) moves it.
            const auto* native = qobject_cast<const QWindow*>(watched);
            if (native && native->isExposed()) settle();
        }
        return false;
    }

private:
    void watchNativeWindow() {
        QWindow* native = window_.windowHandle();
        if (!native || native == watching_) return;
        if (watching_) watching_->removeEventFilter(this);
        watching_ = native;
        native->installEventFilter(this);
    }

    void settle();

    QWidget& window_;
    QWindow* watching_ = nullptr;
    OwnWindowSettling settling_;
};

// The keeper of a window of its own, once one was made for it; none for a
// window in the workspace.
SettlingKeeper* settlingKeeperOf(const QWidget& window) {
    if (!isOwnWindow(window)) return nullptr;
    for (QObject* child : window.children())
        if (auto* keeper = dynamic_cast<SettlingKeeper*>(child)) return keeper;
    return nullptr;
}

}  // namespace

namespace {

const char* const OwnSizeProperty = "qvKeepsItsOwnSize";

// A window whose size no placing may change: its contents' own, or fixed.
bool sizeIsItsOwn(const QWidget& outer) {
    if (outer.minimumSize() == outer.maximumSize()) return true;
    const auto* sub = qobject_cast<const QMdiSubWindow*>(&outer);
    const QWidget* inner = sub ? sub->widget() : &outer;
    return inner && inner->property(OwnSizeProperty).toBool();
}

// The size the window's controls need, which no fit into view makes it
// smaller than: cut below it, lists, boxes and the title are lost. A
// window whose size is its own keeps it whole.
QSize smallestSizeOf(const QWidget& outer) {
    if (sizeIsItsOwn(outer)) return outer.size();
    return outer.minimumSizeHint().expandedTo(outer.minimumSize());
}

// The place and size the values from outside asked for, before bounds,
// and the saved place they gave. The values come one at a time: where one
// was held to bounds, the next starts from what was asked, so that a left
// edge far out is held by the width that follows it, not by the one the
// window had before.
const char* const AskedPlaceProperty = "qvAskedPlace";
const char* const GivenPlaceProperty = "qvGivenPlace";

void SettlingKeeper::settle() {
    if (settling_.stage() != OwnWindowSettling::Stage::Showing) return;
    const QRect place = settling_.mapped(window_.geometry(), frameOf(window_), screenArea(window_), smallestSizeOf(window_));
    // Minimised or maximised, the window manager has it.
    if (isNormal(window_) && place != window_.geometry()) window_.setGeometry(place);
}

// A window of its own that the program places is followed from then on.
void followSettling(QWidget& outer) {
    if (isOwnWindow(outer) && !settlingKeeperOf(outer)) new SettlingKeeper(outer);
}

// A fit onto the screen gives a window of its own no new place: `place`
// stays the one given until the window is mapped.
void keepGiven(QWidget& outer, const QRect& place) {
    if (SettlingKeeper* keeper = settlingKeeperOf(outer))
        keeper->settling().given(place);
}

// Where the program takes a window of its own to lie: the place it was
// given while the window manager has not mapped it yet, else where it lies.
QRect placeOf(const QWidget& outer) {
    const SettlingKeeper* keeper = settlingKeeperOf(outer);
    return keeper ? keeper->settling().placeToFit(outer.geometry()) : outer.geometry();
}

}  // namespace

void keepsItsOwnSize(QWidget& window) { window.setProperty(OwnSizeProperty, true); }

QMdiSubWindow* addToWorkspace(QMdiArea& workspace, QWidget& window) {
    QMdiSubWindow* frame = workspace.addSubWindow(&window);
    if (frame) new NormalPlaceKeeper(*frame);
    return frame;
}

QWidget* OuterWindowOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

QSize largestClientSizeOnScreen(const QWidget& window) {
    const QMargins frame = frameOf(window);
    const QSize screen = screenSize(window);
    return QSize(std::max(1, screen.width() - frame.left() - frame.right()),
                 std::max(1, screen.height() - frame.top() - frame.bottom()));
}

QRect savedPlaceOf(const QWidget& outer) {
    const QPoint scrolled = livingOf(outer).scrolled;
    // A window of its own not yet mapped saves the place it was given, not
    // one the window manager reports for a moment.
    if (!(outer.windowState() & NotNormal)) return placeOf(outer).translated(scrolled);
    if (outer.isWindow()) {
        const QRect normal = outer.normalGeometry();
        if (normal.isValid()) return normal;
    }
    const QVariant kept = outer.property(NormalPlaceProperty);
    return kept.isValid() ? kept.toRect() : outer.geometry().translated(scrolled);
}

bool showsNormalState(const QWidget& outer) {
    const QVariant kept = outer.property(ShownStateProperty);
    const Qt::WindowStates state = kept.isValid() ? Qt::WindowStates(kept.toInt()) : outer.windowState();
    return !(state & NotNormal);
}

void resizeInNormalState(QWidget& outer, const QSize& size) {
    const Qt::WindowStates state = outer.windowState() & NotNormal;
    if (!state || !workspaceOf(outer)) {
        outer.resize(size);
        return;
    }
    outer.setWindowState(outer.windowState() & ~NotNormal);
    outer.resize(size);
    outer.setWindowState(outer.windowState() | state);
}

void setPlaceFromTwips(QWidget& outer, WindowEdge which, double twips) {
    // The value is for the window in its normal state: set on an icon strip
    // or a maximised window it would be lost when the window comes back.
    // Its normal place is taken first: a window of its own keeps the
    // maximised size until the window manager has brought it back.
    followSettling(outer);
    const QRect normal = savedPlaceOf(outer);
    if (outer.windowState() & NotNormal) outer.setWindowState(outer.windowState() & ~NotNormal);
    // A window of its own never shown saves the 0,0 where it was made: that
    // is no place the user chose, and it opens where a new one opens
    // (openOwnWindowInView), keeping that 0,0 until then.
    const bool ownWindow = outer.isWindow() && !workspaceOf(outer);
    if (ownWindow && which == WindowEdge::Left) outer.setProperty(LeftAtOriginProperty, twips == 0);
    if (ownWindow && which == WindowEdge::Top) {
        const bool atOrigin = twips == 0 && outer.property(LeftAtOriginProperty).toBool();
        outer.setProperty(LeftAtOriginProperty, QVariant());
        if (atOrigin) {
            outer.setGeometry(QRect(QPoint(0, 0), normal.size()));
            outer.setAttribute(Qt::WA_Moved, false);
            return;
        }
    }
    const Living living = livingOf(outer);
    const QVariant given = outer.property(GivenPlaceProperty);
    const QRect from = given.isValid() && given.toRect() == normal ? outer.property(AskedPlaceProperty).toRect() : normal;
    const QRect asked = WithTwipsValueAsked(from, which, twips);
    // The bounds hold for the whole window, frame included, where it is
    // seen: a scrolled workspace shows its places shifted. A workspace
    // window may lie wherever its scroll bars reach.
    const bool inWorkspace = workspaceOf(outer) != nullptr;
    const QRect area = inWorkspace ? WorkspaceReach(-living.scrolled, screenSize(outer)) : living.area;
    const QRect seen = asked.translated(-living.scrolled).marginsAdded(living.frame);
    const QRect bounded = BoundedWindowRect(seen, area, screenSize(outer));
    const QRect place = bounded.marginsRemoved(living.frame);
    if (place != outer.geometry()) {
        // A size for a window of its own that was never placed leaves it
        // unplaced.
        const bool size = which == WindowEdge::Width || which == WindowEdge::Height;
        if (size && ownWindow && !outer.testAttribute(Qt::WA_Moved)) outer.resize(place.size());
        else outer.setGeometry(place);
    }
    outer.setProperty(AskedPlaceProperty, asked);
    outer.setProperty(GivenPlaceProperty, savedPlaceOf(outer));
    // Moved by the bounds, out of reach where it was asked for, it finds
    // room among the others when the places are restored.
    if (inWorkspace) outer.setProperty(MovedIntoViewProperty, bounded.topLeft() != seen.topLeft());
}

namespace {

// Where a window is fitted into view, and the frame around its place there.
Living viewOf(const QWidget& outer) {
    if (const QMdiArea* mdi = workspaceOf(outer)) {
        // Once every window lies inside, the workspace needs no scroll bars:
        // its whole view is the area.
        QSize view = mdi->viewport()->size();
        if (mdi->verticalScrollBar()->isVisible()) view.rwidth() += mdi->verticalScrollBar()->width();
        if (mdi->horizontalScrollBar()->isVisible()) view.rheight() += mdi->horizontalScrollBar()->height();
        return {QRect(QPoint(0, 0), view), QMargins(), QPoint()};
    }
    // Frame included: the one the window manager gives, or until it is
    // known the one it is likely to give.
    return {livingOf(outer).area, outer.isWindow() ? frameOf(outer) : QMargins(), QPoint()};
}

// The outer rectangle, frame included, and the height of the title bar
// along its top: a workspace frame's own title bar, or the window
// manager's above a window of its own.
TitledRect titledRectOf(const QWidget& outer, const QMargins& frame) {
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(&outer)) {
        const int title = sub->widget() ? sub->widget()->y()
                                        : sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        return {sub->geometry(), title};
    }
    return {outer.geometry().marginsAdded(frame), frame.top()};
}

// The title bars of the workspace's windows in `main`, on the screen and
// as far as the workspace shows them, each in the parts no workspace
// window above it hides: a window of its own opening for the first time
// keeps clear of them where it can, not of a part another window hides
// already.
std::vector<QRect> workspaceTitleBarsIn(const QWidget& main) {
    std::vector<QRect> bars;
    const auto* mdi = main.findChild<const QMdiArea*>();
    if (!mdi) return bars;
    const QRect view(mdi->viewport()->mapToGlobal(QPoint(0, 0)), mdi->viewport()->size());
    const QList<QMdiSubWindow*> stacked = mdi->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        const QMdiSubWindow* sub = stacked[i];
        if (!sub->isVisible()) continue;
        const QRect title(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), titledRectOf(*sub, {}).titleHeight));
        const QRect shown = title.intersected(view);
        if (shown.isEmpty()) continue;
        // Along the bar's middle, where the user grabs it.
        const int middle = shown.top() + shown.height() / 2;
        std::vector<std::pair<int, int>> hidden;
        for (qsizetype j = i + 1; j < stacked.size(); ++j) {
            if (!stacked[j]->isVisible()) continue;
            const QRect above(stacked[j]->mapToGlobal(QPoint(0, 0)), stacked[j]->size());
            if (above.top() <= middle && middle <= above.bottom())
                hidden.emplace_back(above.left(), above.left() + above.width());
        }
        std::sort(hidden.begin(), hidden.end());
        int from = shown.left();
        const int end = shown.left() + shown.width();
        for (const auto& [left, right] : hidden) {
            if (left > from) bars.emplace_back(from, shown.top(), std::min(left, end) - from, shown.height());
            from = std::max(from, right);
            if (from >= end) break;
        }
        if (from < end) bars.emplace_back(from, shown.top(), end - from, shown.height());
    }
    return bars;
}

void moveTo(QWidget& outer, TitledRect& titled, const QPoint& at, const QMargins& frame) {
    if (at == titled.rect.topLeft()) return;
    titled.rect.moveTopLeft(at);
    outer.setGeometry(titled.rect.marginsRemoved(frame));
}

// Puts a window the fit had to move in view among the `settled` ones, its
// title bar clear of theirs where there is room: a workspace window in
// sight beside where the scroll bars show (livingOf), as a window that
// must find room goes where it is seen, at its size (the workspace
// scrolls to it); a window of its own on the screen, among the other
// windows of their own only. Its outer rectangle where it settled.
TitledRect settleAmong(QWidget& outer, const std::vector<TitledRect>& settled) {
    const Living view = viewOf(outer);
    TitledRect titled = titledRectOf(outer, view.frame);
    const QRect area = outer.isWindow() ? view.area : livingOf(outer).area;
    moveTo(outer, titled, PlaceClearOfTitleBars(titled, area, settled, {}), view.frame);
    return titled;
}

// A workspace window where the workspace's scroll bars reach its title
// bar keeps its place and size, however far right or down it lies; one
// left of or above the workspace is moved the shortest way to where they
// reach it, and never made smaller.
void keepWithinReach(QWidget& outer) {
    if (!isNormal(outer)) return;
    const Living living = livingOf(outer);
    const QRect place = outer.geometry();
    const QRect reached = ReachedInWorkspace(place, -living.scrolled, screenSize(outer));
    if (reached == place) return;
    outer.setGeometry(reached);
    outer.setProperty(MovedIntoViewProperty, true);
}

// Some workspace window stacked above `frame` lies over part of its title
// bar.
bool titleBarHiddenFromAbove(const QMdiSubWindow* frame) {
    if (!frame || !frame->mdiArea()) return false;
    const QRect bar(frame->geometry().topLeft(), QSize(frame->width(), titledRectOf(*frame, {}).titleHeight));
    bool above = false;
    for (const QMdiSubWindow* sub : frame->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (sub == frame) above = true;
        else if (above && sub->isVisible() && sub->geometry().intersects(bar)) return true;
    }
    return false;
}

// The workspace measures its windows against the view its scroll bars
// leave: bars once shown stay while a window reaches beneath them, even
// where every window lies inside the view without them. Measured once
// without bars, they go.
void settleScrollBars(QMdiArea& mdi) {
    QScrollBar* across = mdi.horizontalScrollBar();
    QScrollBar* down = mdi.verticalScrollBar();
    if (!across->isVisible() && !down->isVisible()) return;
    QSize whole = mdi.viewport()->size();
    if (down->isVisible()) whole.rwidth() += down->width();
    if (across->isVisible()) whole.rheight() += across->height();
    const QRect view(QPoint(0, 0), whole);
    for (const QMdiSubWindow* sub : mdi.subWindowList())
        if (sub->isVisible() && !view.contains(sub->geometry())) return;
    const Qt::ScrollBarPolicy acrossPolicy = mdi.horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy downPolicy = mdi.verticalScrollBarPolicy();
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.setHorizontalScrollBarPolicy(acrossPolicy);
    mdi.setVerticalScrollBarPolicy(downPolicy);
}

}  // namespace

void fitIntoView(QWidget& outer) {
    if (!isNormal(outer)) return;
    const Living view = viewOf(outer);
    // A window of its own the window manager has not mapped yet is fitted
    // from the place it was given, wherever it is reported for a moment.
    const QRect place = placeOf(outer);
    const QRect fitted = FittedIntoView(place, view.frame, view.area, smallestSizeOf(outer));
    if (fitted != place) outer.setProperty(MovedIntoViewProperty, true);
    if (fitted == outer.geometry()) return;
    outer.setGeometry(fitted);
    // A window of its own not yet mapped keeps the place it was given: it
    // is fitted from there again once the window manager has mapped it,
    // by the frame and on the screen then known for certain.
    keepGiven(outer, place);
}

void beginRestoringPlace(QWidget& outer) { outer.setProperty(MovedIntoViewProperty, false); }

void fitRestoredWindowsIntoView(const std::vector<QWidget*>& windows) {
    // Those the sheet put where they can be reached settle first, as the
    // user arranged them; those the fit had to move (also while the sheet
    // was read), as from a larger screen or from left of the workspace,
    // then find room among them. Workspace windows and windows of their
    // own never count for each other: these lie above the workspace and
    // take no room from it, and where the main window lies at this moment
    // plays no part, so a window comes back to the same place whether or
    // not the main window has its final size yet.
    std::vector<QWidget*> inPlace, moved;
    for (QWidget* outer : windows) {
        if (!outer || !outer->isVisible() || !isNormal(*outer)) continue;
        if (workspaceOf(*outer))
            keepWithinReach(*outer);
        else
            fitIntoView(*outer);
        (outer->property(MovedIntoViewProperty).toBool() ? moved : inPlace).push_back(outer);
        beginRestoringPlace(*outer);
    }
    if (moved.empty()) return;
    std::vector<TitledRect> settled;
    for (QWidget* outer : inPlace) settled.push_back(titledRectOf(*outer, viewOf(*outer).frame));
    for (QWidget* outer : moved) settled.push_back(settleAmong(*outer, settled));
    if (!workspaceOf(*moved.front())) return;
    // Where the workspace had no clear place, a moved window whose title
    // bar another one hides lies over those settled before it, never
    // under: its title bar stays in sight. One whose bar is in sight
    // already stays in its place among them, so as not to bury the title
    // bars of those lying over its body.
    for (QWidget* outer : moved)
        if (titleBarHiddenFromAbove(qobject_cast<const QMdiSubWindow*>(outer))) outer->raise();
    settleScrollBars(*qobject_cast<QMdiSubWindow*>(moved.front())->mdiArea());
}

void keepInsideWorkspace(QWidget& window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (!frame || !frame->mdiArea() || frame->isMaximized()) return;
    const QRect view(QPoint(0, 0), frame->mdiArea()->viewport()->size());
    // A size remembered from a window made large may not fit any more.
    const QSize size = frame->size().boundedTo(view.size());
    if (size != frame->size()) frame->resize(size);
    std::vector<QRect> others;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
        if (sub != frame && sub->isVisible() && !sub->isMinimized()) others.push_back(sub->geometry());
    const QPoint at = NewWindowPlace(frame->size(), view, others);
    if (at != frame->pos()) frame->move(at);
}

void keepOnScreen(QWidget& window) {
    if (!window.isWindow()) return;
    followSettling(window);
    fitIntoView(window);
}

void keepClearOfMainWindow(QWidget& window, const QWidget* main) {
    if (!window.isWindow() || !isNormal(window)) return;
    followSettling(window);
    fitIntoView(window);
    if (!main) return;
    // Too large for the room beside the main window's bars, it is made
    // smaller, never below what its controls need. A window that keeps its
    // own proportions (the print page's A4, of its client area) may round
    // up: a few more tries take that back.
    const std::vector<QRect> bars{titleAndMenuBarsOf(*main)};
    const Living view = viewOf(window);
    TitledRect titled = titledRectOf(window, view.frame);
    const QSize smallest = smallestSizeOf(window).grownBy(view.frame);
    for (int tries = 0; tries < 3; ++tries) {
        const QSize fits = SizeClearOf(titled.rect.size(), view.area, bars, smallest);
        if (fits == titled.rect.size()) break;
        window.resize(fits.shrunkBy(view.frame));
        titled = titledRectOf(window, view.frame);
    }
    moveTo(window, titled, PlaceClearOfTitleBars(titled, view.area, {}, bars), view.frame);
}

bool openOwnWindowInView(QWidget& window, const QWidget* beside, const std::vector<const QWidget*>& others) {
    if (!window.isWindow()) return false;
    followSettling(window);
    // A window placed before (by the user, a sheet or a tool) keeps its
    // place, wherever the main window lies at this moment.
    if (window.testAttribute(Qt::WA_Moved) || !beside) {
        keepOnScreen(window);
        return false;
    }
    const QMargins frame = frameOf(window);
    // Its layout may still widen it to what its contents need.
    const QSize size = window.size().expandedTo(window.minimumSizeHint());
    const QRect whole = QRect(window.pos(), size).marginsAdded(frame);
    std::vector<QRect> shown;
    for (const QWidget* other : others)
        if (other && other != &window && other->isVisible() && !other->isMinimized())
            shown.push_back(other->geometry().marginsAdded(frameOf(*other)));
    const QPoint at = OwnWindowPlace(whole.size(), screenArea(*beside), shown, {titleAndMenuBarsOf(*beside)},
                                     workspaceTitleBarsIn(*beside));
    window.setGeometry(QRect(at, whole.size()).marginsRemoved(frame));
    keepClearOfMainWindow(window, beside);
    return true;
}

}  // namespace qv
