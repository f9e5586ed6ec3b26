/*
 * Saves a window's picture as a bitmap file, and draws box outlines and rotated titles with a
 * QPainter. SaveWindowPicture encodes the image in memory, then passes the bytes to
 * WriteFileAtomically and turns any failure into a reason string. RotatedFont saves the painter's
 * font and transform in select and puts them back in restore. Its drawText turns the painter for
 * that one call only.
 */
#include "core/picture/WindowPicture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/AtomicFile.h"

namespace qv {

// Returns false and sets the reason when the picture is null, the path is empty, encoding fails or
// the write fails; `reason` may be null.
bool SaveWindowPicture(const QImage& picture, const std::string& path, std::string* reason,
                       const std::string& insideFolder) {
    const auto failed = [reason](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (picture.isNull()) return failed("The window has no picture");
    if (path.empty()) return failed(FileWriteReason(FileWriteResult::Failed, ENOENT));
    // A bitmap has no transparency; a picture that carries alpha is written
    // opaque.
    const QImage opaque = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
    // The bitmap is encoded wholly in memory first, so a failed encode never touches the file at
    // `path`.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(opaque)) return failed(writer.errorString().toStdString());
    int error = 0;
    const FileWriteResult result =
        WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), true, &error,
                            insideFolder);
    if (result != FileWriteResult::Ok) return failed(FileWriteReason(result, error));
    return true;
}

void DrawBoxOutline(QPainter& painter, const QRect& corners, const QColor& colour) {
    // Normalizing makes corners given in any order describe the same box; an empty box draws
    // nothing.
    const QRect box = corners.normalized();
    if (box.isEmpty()) return;
    // Four strips of whole pixels: exact whatever the painter's pen and
    // antialiasing.
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour);
    // QRect::bottom() is top + height - 1, so this strip and the right one lie inside the box, not
    // one pixel past it.
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), colour);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), colour);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), colour);
}

QFont RotatedTitleFont(const QString& face, int height, int weight) {
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    // A weight of 0 or below means normal (400); any other is clamped to Qt's 1..1000, so 1500
    // becomes 1000.
    font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::clamp(weight, 1, 1000)));
    if (height < 0) {
        font.setPixelSize(-height);  // character height
    } else if (height > 0) {
        // A positive height is the whole character cell (ascent and descent);
        // bring the cell of the font found down to it.
        font.setPixelSize(height);
        const double cell = QFontMetricsF(font).height();
        // The size is scaled by height/cell. For example, height 20 with a measured cell of 24
        // gives 400/24 = 16.67, rounded to 17 pixels.
        if (cell > height) font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    }
    return font;
}

void RotatedFont::select(QPainter& painter, const QString& face, int height, int weight, int escapement) {
    // Restoring first means a second select still keeps the painter's state from before the first
    // one.
    restore();
    painter_ = &painter;
    previousFont_ = painter.font();
    previousTransform_ = painter.transform();
    font_ = RotatedTitleFont(face, height, weight);
    // Escapement counts tenths of a degree: 900 is 90.
    degrees_ = escapement / 10.0;
    painter.setFont(font_);
}

void RotatedFont::restore() {
    if (!painter_) return;
    painter_->setFont(previousFont_);
    painter_->setTransform(previousTransform_);
    painter_ = nullptr;
}

void RotatedFont::drawText(QPointF at, const QString& text) {
    if (!painter_ || text.isEmpty()) return;
    const QTransform before = painter_->transform();
    painter_->translate(at);
    painter_->rotate(-degrees_);  // QPainter turns clockwise on screen
    painter_->setFont(font_);
    // Drawing at the ascent puts the text's top, not its baseline, at the rotation point.
    painter_->drawText(QPointF(0.0, QFontMetricsF(font_, painter_->device()).ascent()), text);
    painter_->setTransform(before);
}

QSizeF RotatedFont::unrotatedSize(const QString& text) const {
    // Without a selected painter, the metrics are taken for the default device.
    const QFontMetricsF metrics(font_, painter_ ? painter_->device() : nullptr);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void DrawVerticalTitle(QPainter& painter, QPointF at, const QString& text, int height, int weight) {
    RotatedFont rotated(painter, QStringLiteral("Courier New"), height, weight, 900);
    rotated.drawText(at, text);
}

}  // namespace qv
