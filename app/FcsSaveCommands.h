#pragma once
// The File menu's "Save FCS" and "Save FCS as...": the active analysis
// window's file written as FCS 3.0. Neither does anything while no window
// with a loaded file is active.
namespace qv {

// Overwrites the file the data were read from, but only a file this program
// wrote; an instrument's file is protected by a message and left untouched,
// as is whatever was put under the file's name since it was opened.
void SaveFcsOverOriginal();
// Asks for a name and writes the file there.
void SaveFcsAs();

inline constexpr const char* FileProtectionTitle = "File protection";
inline constexpr const char* FileProtectionText =
    "The current FCS file has been created with some other than with Quorvane. To protect your original data, "
    "please choose 'Save FCS as...' from File menu.";
// "Save FCS" of a file that changed on disk since it was opened (another
// file or a link moved in under its name, or the file written or removed):
// the heading, the file's path and the advice, one to a line, under the
// protection title; nothing is written.
inline constexpr const char* FileChangedHeading = "The file has changed on disk since it was opened:";
inline constexpr const char* FileChangedAdvice =
    "Nothing was written. To save the data, please choose 'Save FCS as...' from File menu.";

}  // namespace qv
