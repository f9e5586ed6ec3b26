/*
 * Base of the utility tool windows: every pointer move over the window, or over the children
 * watched by watchMouseMoves, calls one installed handler. Showing the window lists its folder
 * again through the virtual listFolder, and listFolderOf ties a folder tree's two signals to that
 * same call.
 */
#include "fileutils/UtilityWindow.h"

#include <QEvent>

#include "app/FileOpening.h"
#include "core/FileTableOps.h"
#include "core/SharedState.h"
#include "fileutils/FolderTree.h"

namespace qv {

UtilityWindow::UtilityWindow(QWidget* parent) : QWidget(parent, Qt::Tool) { setMouseTracking(true); }

void UtilityWindow::watchMouseMoves() {
    // Only the children existing at this call are watched; controls added later are not.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

bool UtilityWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && mouseMoved_) mouseMoved_();
    // The base result is returned, so the move is not swallowed and the child still gets it.
    return QWidget::eventFilter(watched, event);
}

void UtilityWindow::listFolderOf(FolderTree& tree) {
    connect(&tree, &FolderTree::folderChanged, this, [this] { listFolder(); });
    connect(&tree, &FolderTree::shownFolderClicked, this, [this] { listFolder(); });
}

void UtilityWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listFolder();
}

void UtilityWindow::mouseMoveEvent(QMouseEvent* event) {
    if (mouseMoved_) mouseMoved_();
    QWidget::mouseMoveEvent(event);
}

void LoadIntoSelectedWindows(const std::string& path) {
    OfferToSelectedWindows(path);
    ReleaseUnusedFiles();
}

}  // namespace qv
