/*
 * Collects pictures from the clipboard on one page: each paste adds objects to book_, which the
 * mouse selects, drags and deletes, and which are painted into page_, an RGB image the size of the
 * client area. Every change goes through Piirra, which refits the image, has the book paint it,
 * repaints, refreshes the print preview page when this book is on it, and asks the main services
 * to save the "Autosave" view. The window's place (in twips) and its print-page flag go out as
 * settings lines and come back one line at a time through LoadInfo. Resizes redraw only once
 * Alusta has set ready_.
 */
#include "output/ClipBook.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

#include "app/Dialogs.h"
#include "app/model/FileSystemText.h"
#include "app/MainServices.h"
#include "app/WindowRegistry.h"
#include "app/WorkspacePlacement.h"
#include "core/SharedState.h"
#include "core/picture/WindowPicture.h"
#include "output/PrintPreview.h"
#include "output/Statistics.h"

namespace qv {

namespace {

// Alusta gives the window this width and height in twips, turned into pixels.
constexpr int kSizeTwips = 4000;

// The numbers follow menuCaption's items; 3 and 6 are separators and have no action.
enum MenuItem { MenuPaste = 1, MenuDelete = 2, MenuCopy = 4, MenuSave = 5, MenuPrintPage = 7 };

}  // namespace

void registerClipBookKind() {
    registerWindowKind("ClipBook", [] { return new ClipBook(); });
}

ClipBook::ClipBook(QWidget* parent) : PlotWindow(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

ClipBook::~ClipBook() = default;

QWidget* ClipBook::outerWidget() {
    // Inside the workspace the MDI frame is what is sized and placed, not this client widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void ClipBook::fitPictureToClient() {
    // A client not yet laid out (size 0) keeps the image's size, at least 1 pixel, so the QImage
    // is never empty; a new image starts white, an unchanged size keeps the old picture for
    // book_.paint to draw over.
    const int w = width() > 0 ? width() : std::max(1, page_.width());
    const int h = height() > 0 ? height() : std::max(1, page_.height());
    if (page_.width() == w && page_.height() == h) return;
    page_ = QImage(w, h, QImage::Format_RGB32);
    page_.fill(Qt::white);
}

void ClipBook::Alusta(int id) {
    id_ = id;
    title_ = QStringLiteral("(%1): ClipBook").arg(id);
    setWindowTitle(title_);
    // Only an id inside the registry has its record changed.
    if (id >= 1 && id < static_cast<int>(g.WindowRegistry.size())) {
        WindowRecord& r = g.WindowRegistry[static_cast<size_t>(id)];
        r.Selected = false;
        r.ShowsFile = false;
    }
    book_ = ClipBookPage{};
    resizeInNormalState(*outerWidget(), QSize(TwipsToPixels(kSizeTwips), TwipsToPixels(kSizeTwips)));
    fitPictureToClient();
    // On first set-up, ready_ comes after the sizing above, so the resize events it causes do not
    // run Piirra.
    ready_ = true;
    onPrintPage_ = false;
}

QString ClipBook::menuCaption(int k) const {
    switch (k) {
    case 1: return QStringLiteral("Paste from Clipboard (CTRL-V)");
    case 2: return QStringLiteral("Delete selected object (DEL)");
    case 4: return QStringLiteral("Copy to Clipboard (CTRL-C)");
    case 5: return QStringLiteral("Save as .BMP");
    case 7:
        return onPrintPage_ ? QStringLiteral("Don't show in print preview page")
                            : QStringLiteral("Show in print preview page");
    case 3:
    case 6: return QStringLiteral("-");
    default: return {};
    }
}

void ClipBook::Piirra() {
    fitPictureToClient();
    book_.paint(page_);
    update();
    // The print page is redrawn only while it is shown and this book is on it.
    if (onPrintPage_ && printPreviewShown()) redrawPrintPage();
    if (MainServices* services = mainServices()) services->TalletaNakyma(QStringLiteral("Autosave"));
}

void ClipBook::paste() {
    // The clipboard holds this book's own page, copied by the main window.
    if (g.LastCopiedWindow == id_) return;
    const QClipboard* clip = QGuiApplication::clipboard();
    // A zero from book_.paste skips the redraw and the autosave.
    if (!clip || book_.paste(clip->image()) == 0) return;
    Piirra();
}

void ClipBook::deleteSelected() {
    if (book_.deleteSelected()) Piirra();
}

void ClipBook::CopyToClipboard() {
    if (QClipboard* clip = QGuiApplication::clipboard()) {
        clip->clear();
        // The painted page goes out as one image; the outline of a grab or hover lives only in
        // paintEvent, so it is never copied.
        clip->setImage(page_);
    }
}

void ClipBook::saveImage() {
    const std::optional<std::string> path = AskPicturePath();
    if (!path) return;
    std::string reason;
    if (!SaveWindowPicture(page_, *path, &reason)) showSaveError(shownFileSystemText(*path), reason);
}

void ClipBook::AsetaPreviewissa(bool flag) {
    onPrintPage_ = flag;
    // Redrawn both ways, so the page adds or drops this book at once.
    redrawPrintPage();
}

void ClipBook::MenuValintaReaktio(int index) {
    switch (index) {
    case MenuPaste: paste(); break;
    case MenuDelete: deleteSelected(); break;
    case MenuCopy: CopyToClipboard(); break;
    case MenuSave: saveImage(); break;
    case MenuPrintPage: AsetaPreviewissa(!onPrintPage_); break;
    default: break;
    }
}

// ---------------------------------------------------------------- settings lines

std::vector<std::string> ClipBook::SaveInfo() {
    // The pixel place is turned into twips: a 300-pixel width is written as 300 * TwipsPerPixel.
    const QRect place = savedPlaceOf(*outerWidget());
    ClipBookFrame frame;
    frame.left = place.x() * TwipsPerPixel;
    frame.top = place.y() * TwipsPerPixel;
    frame.width = place.width() * TwipsPerPixel;
    frame.height = place.height() * TwipsPerPixel;
    frame.onPrintPage = onPrintPage_;
    return ClipBookSettingsLines(frame);
}

void ClipBook::LoadInfo(const std::string& line) {
    const ClipBookLine req = ParseClipBookLine(line);
    using Kind = ClipBookLine::Kind;
    QWidget* outer = outerWidget();
    switch (req.kind) {
    case Kind::Left: setPlaceFromTwips(*outer, WindowEdge::Left, req.value); break;
    case Kind::Top: setPlaceFromTwips(*outer, WindowEdge::Top, req.value); break;
    case Kind::Width: setPlaceFromTwips(*outer, WindowEdge::Width, req.value); break;
    case Kind::Height: setPlaceFromTwips(*outer, WindowEdge::Height, req.value); break;
    // Going through AsetaPreviewissa also redraws the print page when the settings are loaded.
    case Kind::PrintPage: AsetaPreviewissa(req.flag); break;
    case Kind::None: break;
    }
}

// ---------------------------------------------------------------- closing

void ClipBook::UnloadWindow() {
    // The slot is freed only while it still names this book, so a slot now held by another window
    // is left alone.
    if (id_ >= 1 && id_ < static_cast<int>(g.WindowRegistry.size()) &&
        g.WindowRegistry[static_cast<size_t>(id_)].Form == this)
        releaseWindowSlot(id_);
    if (onPrintPage_) redrawPrintPage();  // the page lets go of this book's page
    closeFrame();
}

void ClipBook::closeFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) {
        hide();
        return;
    }
    // UnloadWindow can run more than once, from closeEvent and from direct calls; the frame is
    // hidden and scheduled for deletion only the first time.
    if (frameDeleted_) return;
    frameDeleted_ = true;
    frame->hide();
    frame->deleteLater();
}

void ClipBook::closeEvent(QCloseEvent* event) {
    UnloadWindow();
    event->accept();
}

// ---------------------------------------------------------------- events

void ClipBook::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, page_);
    // The outline is drawn over the image on screen only, never into page_.
    if (outline_) DrawBoxOutline(p, *outline_, outlineColour_);
}

void ClipBook::resizeEvent(QResizeEvent* event) {
    PlotWindow::resizeEvent(event);
    if (!ready_) return;
    fitPictureToClient();
    g.FullRedrawPending = static_cast<int16_t>(id_);
    Piirra();
}

void ClipBook::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        QStringList captions;
        // Captions are rebuilt at each right click, so item 7 reflects the current print-page
        // state.
        for (int k = 1; k <= MenuCaptionCount; ++k) captions << menuCaption(k);
        if (MainServices* services = mainServices())
            services->showWindowPopup(id_, captions, event->globalPosition().toPoint(), false);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const std::optional<QRect> grabbed = book_.press(event->position());
    if (!grabbed) return;
    Piirra();  // the page without the grabbed object
    outline_ = grabbed;
    outlineColour_ = Qt::black;
    update();
}

void ClipBook::mouseMoveEvent(QMouseEvent* event) {
    // While an object is dragged its box is outlined in black; otherwise the object under the
    // cursor, if any, is outlined in red.
    if (book_.DraggedObject != 0) {
        outline_ = book_.drag(event->position());
        outlineColour_ = Qt::black;
    } else {
        outline_ = book_.hover(event->position());
        outlineColour_ = Qt::red;
    }
    update();
}

void ClipBook::mouseReleaseEvent(QMouseEvent*) {
    if (book_.DraggedObject == 0) return;
    // After the release the page is painted again with the object at its new place and no outline.
    book_.release();
    outline_.reset();
    Piirra();
}

void ClipBook::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl alone counts; Ctrl+Shift+V and other keys fall through to PlotWindow.
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        paste();
        return;
    }
    // Delete acts only with an object selected; otherwise PlotWindow gets the key.
    if (event->key() == Qt::Key_Delete && book_.SelectedObject != 0) {
        deleteSelected();
        return;
    }
    PlotWindow::keyPressEvent(event);
}

}  // namespace qv
