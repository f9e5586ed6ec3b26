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

}  // namespace qv
