/*
 * Shows which wells of a plate have a file in a folder. WellPlateBrowser scans the folder its tree
 * shows, AssignWells maps the folder's file names to wells, and WellPlateView paints each well as
 * a circle, dark when full, with its label centred. Sizes start from twips turned into pixels by
 * twipsToPixels. A double-click on a well emits its number, and the browser loads that well's file
 * into the selected windows. The label font is worked out once per widget font and cached.
 */
#include "fileutils/WellPlateBrowser.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "app/PopulationPanel.h"
#include "app/model/FolderListing.h"
#include "app/model/WaitCursor.h"
#include "fileutils/FolderTree.h"

namespace qv {
namespace {

constexpr int WellSizeTwips = 400;
constexpr int FolderListTwips = 2400;
const QColor EmptyWellFill(200, 200, 200);
const QColor FullWellFill(50, 50, 50);
const QColor FullWellText(200, 200, 200);

}  // namespace

// ---- the plate ----

WellPlateView::WellPlateView(QWidget* parent) : QWidget(parent) {
    // A fixed size, exactly the grid of wells, so wellAt needs no scaling.
    setFixedSize(PlateColumns * wellPixels(), PlateRows * wellPixels());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

int WellPlateView::wellPixels() { return twipsToPixels(WellSizeTwips); }

void WellPlateView::setFullWells(const WellFiles& files) {
    files_ = files;
    update();
}

int WellPlateView::wellAt(const QPoint& pos) const {
    // Checked before dividing, as integer division rounds towards zero: with 20-pixel wells x = -5
    // gives 0 and would land in column 1.
    if (pos.x() < 0 || pos.y() < 0) return 0;
    const int column = pos.x() / wellPixels() + 1;
    const int row = pos.y() / wellPixels() + 1;
    // Past the last column or row gives 0 too, which callers take as no well.
    if (column > PlateColumns || row > PlateRows) return 0;
    return WellNumber(row, column);
}

QPoint WellPlateView::wellCentre(int well) const {
    const int size = wellPixels();
    // Integer centre: 20-pixel wells put column 3 at 2 × 20 + 10 = 50.
    return {(WellColumn(well) - 1) * size + size / 2, (WellRow(well) - 1) * size + size / 2};
}

namespace {

// Whether a label's ink, centred in the well, lies inside the circle's outline.
bool insideCircle(const QRectF& ink, double radius) {
    // Half a pixel is added each way and the half-diagonal compared with the room. An ink of 12 by
    // 8 gives 6.5² + 4.5² = 62.5: with radius 10, room 8.5 (72.25) fits; with radius 8, room 6.5
    // (42.25) does not.
    const double halfWidth = ink.width() / 2 + 0.5, halfHeight = ink.height() / 2 + 0.5;
    const double room = radius - 1.5;  // within the outline's pen
    return halfWidth * halfWidth + halfHeight * halfHeight <= room * room;
}

}  // namespace

// The diameter is 0.8 of a well, leaving a gap between circles: 20-pixel wells get radius 8.
double WellPlateView::wellRadius() { return wellPixels() / 2.5; }

QFont WellPlateView::labelFont() const {
    // The cache is keyed on the widget's font, so a font change makes the search run again.
    if (labelFontFor_ && labelFontFor_->first == font()) return labelFontFor_->second;
    QFont labels = font();
    // The largest size at which every label, A10 to H12 too, fits inside its circle.
    int pixels = std::max(6, wellPixels() / 2);
    // Steps down from half a well (at least 6); if nothing down to 5 fits, the loop ends at 4 and
    // that size is used.
    for (; pixels > 4; --pixels) {
        labels.setPixelSize(pixels);
        const QFontMetricsF metrics(labels);
        bool fits = true;
        // Every well's label is tested, and the first one not fitting drops the size by one.
        for (int w = 1; w <= PlateWells && fits; ++w)
            fits = insideCircle(metrics.tightBoundingRect(QString::fromStdString(WellLabel(w))), wellRadius());
        if (fits) break;
    }
    labels.setPixelSize(pixels);
    labelFontFor_.emplace(font(), labels);
    return labels;
}

QRectF WellPlateView::labelRect(int well) const {
    const QFontMetricsF metrics(labelFont());
    const QRectF ink = metrics.tightBoundingRect(QString::fromStdString(WellLabel(well)));
    QRectF placed(QPointF(0, 0), ink.size());
    // wellCentre halves an odd size with integer division; the half pixel gives the exact centre
    // paintEvent draws at: 21-pixel wells give 10 + 0.5 = 10.5.
    placed.moveCenter(QPointF(wellCentre(well)) + QPointF(wellPixels() % 2 / 2.0, wellPixels() % 2 / 2.0));
    return placed;
}

void WellPlateView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labels = labelFont();
    painter.setFont(labels);
    const QFontMetricsF metrics(labels);
    const double size = wellPixels();
    const double radius = wellRadius();
    for (int w = 1; w <= PlateWells; ++w) {
        // Worked in doubles, so the centre is exact for odd well sizes too.
        const QPointF origin((WellColumn(w) - 1) * size, (WellRow(w) - 1) * size);
        const QPointF centre = origin + QPointF(size / 2, size / 2);
        const bool full = isFull(w);
        painter.setPen(Qt::black);
        painter.setBrush(full ? FullWellFill : EmptyWellFill);
        painter.drawEllipse(centre, radius, radius);
        // The label's ink centred in the circle, so the longer labels fit too.
        painter.setPen(full ? FullWellText : QColor(Qt::black));
        const QString label = QString::fromStdString(WellLabel(w));
        const QRectF ink = metrics.tightBoundingRect(label);
        // drawText places the baseline at the point, and tightBoundingRect is measured from that
        // baseline origin, so taking away the ink's centre puts the ink's centre on the circle's
        // centre.
        painter.drawText(centre - ink.center(), label);
    }
}

void WellPlateView::mouseDoubleClickEvent(QMouseEvent* event) {
    // wellAt gives 0 outside the wells, and the if then emits nothing.
    if (const int well = wellAt(event->position().toPoint())) emit wellDoubleClicked(well);
}

// ---- the browser ----

WellPlateBrowser::WellPlateBrowser(QWidget* parent) : UtilityWindow(parent) {
    setWindowTitle(QStringLiteral("Well plate browser"));
    dir1_ = new FolderTree(this);
    // Six pixels less than the folder list's twips, the same six as the layout's spacing below.
    dir1_->setFixedWidth(twipsToPixels(FolderListTwips) - 6);
    plate_ = new WellPlateView(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(dir1_);
    layout->addWidget(plate_, 0, Qt::AlignTop);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Room for the plate plus 2500 twips across and 500 down.
    resize(twipsToPixels(PlateColumns * WellSizeTwips + 2500), twipsToPixels(PlateRows * WellSizeTwips + 500));
    listFolderOf(*dir1_);
    connect(plate_, &WellPlateView::wellDoubleClicked, this, &WellPlateBrowser::loadWell);
    // The folder is scanned when the window is shown, not while it waits hidden.
    watchMouseMoves();
}

void WellPlateBrowser::listFolder() { scanFolder(dir1_->folder()); }

void WellPlateBrowser::scanFolder(const QString& folder) {
    WaitCursor wait;
    const std::optional<std::string> path = FolderBytes(folder);
    // A refused folder gives an empty WellFiles, so the plate shows every well empty rather than
    // the previous folder's files.
    wellFile_ = path ? AssignWells(*path, ListFolderFiles(*path)) : WellFiles{};
    plate_->setFullWells(wellFile_);
}

void WellPlateBrowser::loadWell(int well) {
    // A number outside the plate or a well with no file loads nothing.
    if (well < 1 || well > PlateWells || WellFile(well).empty()) return;
    LoadIntoSelectedWindows(WellFile(well));
}

}  // namespace qv
