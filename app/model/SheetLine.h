#pragma once
// What one line of an analysis sheet can hold. The sheet reader splits its
// text at line feeds and takes a carriage return before one as the line's
// end, so a value that holds either would add a line of its own, or change
// or drop one, when the sheet is read back: such a value is never written,
// and a file whose path holds one is never opened.
#include <string_view>

namespace qv {

inline bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The first line of every analysis sheet and autosave.
inline constexpr std::string_view SheetFirstLine = "# Quorvane Analysis sheet";

// Why a file whose path holds a line break is not opened.
inline constexpr const char* LineBreakInPathReason =
    "Its name holds a line break, which an analysis sheet cannot keep: rename the file to open it.";

}  // namespace qv
