#pragma once
// Names that come from the file system (file and folder names, kept as the
// bytes the file system holds) as text for the user to read, and names that
// come as text (typed, or chosen in a dialog) as the bytes they stand for.
// Only what is shown is decoded; paths go to files and sheets byte for byte.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Decoded as the file system encodes names ("mésure.txt", not "mÃ©sure.txt").
// Texts that mix a name into ASCII (a caption "(1): Dot Plot - name") decode
// the same way.
QString shownFileSystemText(std::string_view bytes);

// The bytes a name given as text stands for, or nothing when the text cannot
// name a file exactly: a name whose bytes are not valid text was shown with
// a stand-in character (U+FFFD), and encoding that text again would name
// another file; a lone surrogate or a NUL has no bytes of its own. Such a
// name is refused, never replaced by another.
std::optional<std::string> FileSystemPathOf(const QString& text);

// True when `bytes` come back unchanged through text, so that a dialog shown
// them as a start name gives back the same file when the user keeps it.
bool PassesThroughText(std::string_view bytes);

// The message that refuses a name FileSystemPathOf cannot take.
QString UnfaithfulNameMessage(const QString& text);

}  // namespace qv
