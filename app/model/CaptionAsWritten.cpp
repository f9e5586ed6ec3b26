/*
 * Doubles every "&" and every "[*]" in a copy of the text, so Qt shows captions and window titles
 * exactly as written; the std::string form reads one byte per character.
 */
#include "app/model/CaptionAsWritten.h"

namespace qv {

QString CaptionAsWritten(const QString& text) {
    QString caption = text;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

QString CaptionAsWritten(const std::string& text) {
    return CaptionAsWritten(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

QString TitleAsWritten(const QString& title) {
    QString shown = title;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return shown;
}

}  // namespace qv
