// Text conversions at the edge of the Windows API. The core keeps ANSI bytes
// (paths, the file's texts) and UTF-8 (messages); the user sees everything
// through the wide-character API.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace km4 {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::string AnsiToUtf8(std::string_view ansi, UINT codePage = CP_ACP);
std::string Utf8ToAnsi(std::string_view utf8, UINT codePage = CP_ACP);

// Wide text in the code page, each character as itself: a character the code
// page has no bytes for is never replaced by a look-alike ("best fit", which
// turns a fullwidth "Ｃ" into "C"). The text in the code page, with the code
// page's default character in place of each character it cannot hold, and
// whether there was one.
struct AnsiConversion {
  std::string text;
  bool lossless = true;
};
AnsiConversion WideToAnsiWithoutBestFit(std::wstring_view wide, UINT codePage = CP_ACP);

// The system's text for an error code, in UTF-8, without the trailing line break.
std::string SystemMessage(DWORD error);

}  // namespace km4
