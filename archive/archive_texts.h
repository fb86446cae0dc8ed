// The archive's own status texts: what the archive operations tell the
// user where no catalogue entry and no text of the operations' own
// description fits (a failure that those never reported). All in one
// place, so the screens and the tests use the same words.
#pragma once

namespace archive::own_text {

// First status lines.
inline constexpr const char* kFileNotSaved = "Archive File Not Saved";
inline constexpr const char* kFileIncomplete = "Archive File Incomplete";
inline constexpr const char* kPagesNotWritten = "Mode Pages Not Written";
inline constexpr const char* kNameTaken = "File Name Taken By Serial";
// Followed by the line's number: a value of that line that a screen would
// refuse (the screen's text on the second line).
inline constexpr const char* kLineRefused = "Archive File Refused, Line ";

// Second status lines: why.
inline constexpr const char* kNotArchiveName = "Not an archive file name";
inline constexpr const char* kModePageFile = "Page file ";  // followed by the file's name
inline constexpr const char* kPageFileIsLink = "Page file is a link";
inline constexpr const char* kLinkOutside = "Link leads out of the archive";

}  // namespace archive::own_text
