#pragma once
// The title a window shows on screen, which is not always its windowTitle():
// Qt reads marks in a title (the place of the "modified" star) and shows
// the rest.
#include <QString>

class QWidget;

namespace qv::test {

// While one lives, the application draws with its own style watched, so
// that ShownTitle can read the title bars of the frames in the main
// window's workspace. Made before the windows it is to read (a change of
// style lays every window out again) and ended after them.
class TitleBarsWatched {
public:
    TitleBarsWatched();
    ~TitleBarsWatched();
    TitleBarsWatched(const TitleBarsWatched&) = delete;
    TitleBarsWatched& operator=(const TitleBarsWatched&) = delete;

private:
    QString styleName_;
};

// The title as drawn on the title bar of the frame `window` sits in, in the
// main window's workspace (read while TitleBarsWatched lives), or as the
// window system is given it for a window of its own (shown first if it is
// not yet).
QString ShownTitle(QWidget& window);

}  // namespace qv::test
