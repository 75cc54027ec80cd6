// The paths module: separators, drive letters, the walk over the characters of an
// ANSI text, the case folds, and the folder helpers of the procedures. Aware of
// double-byte characters: a trail byte 0x5C is part of its character, not a
// backslash.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

// Windows takes "/" as a separator as well as "\".
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// The letter of a drive ("C:"): an ASCII letter.
inline bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The length in bytes of the character at text[at]: 2 for a lead byte with a byte
// after it, 1 otherwise. Only a walk from the start of a text finds the characters.
inline std::size_t CharacterLength(std::string_view text, std::size_t at, const CodePage& codePage) {
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  // No code page has an ASCII lead byte: the scans of every Local ask no code page
  // for the ASCII bytes that most of them are made of.
  return byte >= 0x80 && codePage.IsLeadByte(byte) && at + 1 < text.size() ? 2 : 1;
}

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
// text with its ASCII letters outside double-byte characters in upper case: the form
// in which section names, keys and switches match.
std::string FoldAsciiCase(std::string_view text, const CodePage& codePage);
// Compares ignoring the case of ASCII letters outside double-byte characters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, const CodePage& codePage);
// A file name or path in the form in which Windows compares file names: in UTF-8,
// every letter in upper case as the system's case table has it, not only ASCII
// ("Kumonami\xE9" and "KUMONAMI\xC9" in code page 1252 are one name).
std::string FoldNameCase(std::string_view ansi, const CodePage& codePage);

// The longest path the ANSI API takes: 260 characters with the terminating NUL.
inline constexpr std::size_t kMaxPathLength = 259;

}  // namespace km4
