// The two folder helpers of the procedures, aware of double-byte characters: a
// trail byte 0x5C is part of its character, not a backslash.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

// A copy of source; a text longer than 3 bytes that ends in backslashes loses all of
// them. A drive root such as "C:\" stays whole.
std::string CopyFolderPath(std::string_view source, const CodePage& codePage);
// Removes every trailing backslash, with no length guard: "C:\" becomes "C:".
void TrimFolderPath(std::string& text, const CodePage& codePage);
// True when the last byte of text is a backslash that is not the trail byte of a
// double-byte character.
bool EndsWithBackslash(std::string_view text, const CodePage& codePage);
// The position of the last backslash of text that is not the trail byte of a
// double-byte character; npos when there is none.
std::size_t FindLastBackslash(std::string_view text, const CodePage& codePage);
// The folder of a program from its full path: the path cut at its last backslash.
// A program in a drive's root keeps that backslash ("C:\KM4_FS9.exe" gives "C:\"):
// "C:" alone would mean the current folder of drive C. A path without a backslash
// stays whole.
std::string ProgramFolderOf(std::string_view modulePath, const CodePage& codePage);
// A file's full path in folder: one backslash between them, also when folder is a
// drive root that ends in one.
std::string PathInFolder(std::string_view folder, std::string_view file, const CodePage& codePage);
// Compares ignoring the case of ASCII letters outside double-byte characters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, const CodePage& codePage);

// The longest path the ANSI API takes: 260 characters with the terminating NUL.
inline constexpr std::size_t kMaxPathLength = 259;

}  // namespace km4
