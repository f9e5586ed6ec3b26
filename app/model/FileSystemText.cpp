/*
 * Converts between the bytes file-system names are kept as and shown text, using Qt's file-name
 * codec. A text becomes bytes only when decoding those bytes gives the same text back, so a name
 * that went through text never names a different file.
 */
#include "app/model/FileSystemText.h"

#include <QByteArray>
#include <QFile>

namespace qv {

QString shownFileSystemText(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> FileSystemPathOf(const QString& text) {
    if (text.contains(QChar::ReplacementCharacter) || text.contains(QChar(u'\0'))) return std::nullopt;
    const QByteArray bytes = QFile::encodeName(text);
    // A text that encodes to bytes decoding to some other text would name another file, so it is
    // refused rather than passed on.
    if (QFile::decodeName(bytes) != text) return std::nullopt;
    return bytes.toStdString();
}

bool PassesThroughText(std::string_view bytes) {
    const std::optional<std::string> back = FileSystemPathOf(shownFileSystemText(bytes));
    return back && *back == bytes;
}

QString UnfaithfulNameMessage(const QString& text) {
    return QStringLiteral("The name cannot be used: it holds bytes that are not text, and as text it would name "
                          "another file.\n") +
           text + QStringLiteral("\nNothing was opened or written. Rename the file or folder, or choose another name.");
}

}  // namespace qv
