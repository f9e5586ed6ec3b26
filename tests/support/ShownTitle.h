#pragma once
// The title a window shows on screen, which is not always its windowTitle():
// Qt reads marks in a title (the place of the "modified" star) and shows
// the rest.
#include <QString>

class QWidget;

namespace qv::test {

// The title as drawn on the title bar of the frame `window` sits in, in the
// main window's workspace, or as the window system is given it for a
// window of its own (shown first if it is not yet).
QString ShownTitle(QWidget& window);

}  // namespace qv::test
