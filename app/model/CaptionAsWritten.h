#pragma once
// A text shown as written on a menu item, an action, a button or a label
// that names its input. Qt takes a single "&" there as the mark of a
// keyboard shortcut: the "&" vanishes and the next character is
// underlined. Names (of parameters, populations, definitions, files,
// windows) and texts a tool writes are shown as they are, so every "&" in
// them is doubled, which Qt shows as one "&".
#include <QString>

#include <string>

namespace qv {

QString CaptionAsWritten(const QString& text);

// A text kept one character per byte (Latin-1).
QString CaptionAsWritten(const std::string& text);

// A window title shown as written. Qt takes "[*]" in a title as the place
// of the "modified" mark and drops it, so "run[*]1.fcs" would read
// "run1.fcs"; it shows "[*][*]" as one "[*]", so every "[*]" is doubled.
// An "&" in a title is shown as itself already.
QString TitleAsWritten(const QString& title);

}  // namespace qv
