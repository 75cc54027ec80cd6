// The split of the program's command line: the usual start without arguments is
// answered without the shell's library, and must agree with the system's split.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win32_console.h"

namespace km4 {
namespace {

struct Split {
  const wchar_t* line;
  std::vector<std::string> arguments;
};

TEST(CommandLineSplit, AgreesWithTheSystemWithAndWithoutArguments) {
  const Split cases[] = {
      {L"", {}},
      {L"KM4_FS9.exe", {}},
      {L"KM4_FS9.exe \t ", {}},
      {L"\"C:\\Program Files\\Halvora Soft\\KM4_FS9.exe\"", {}},
      {L"\"C:\\Program Files\\Halvora Soft\\KM4_FS9.exe\"  ", {}},
      {L"\"C:\\Program Files\\KM4_FS9.exe", {}},  // no closing quote: all of it is the name
      {L"KM4_FS9.exe /register", {"/register"}},
      {L"KM4_FS9.exe\t/status AFCAD2", {"/status", "AFCAD2"}},
      {L"\"C:\\Program Files\\KM4_FS9.exe\" /register", {"/register"}},
      {L"\"C:\\Program Files\\KM4_FS9.exe\"/register", {"/register"}},
      {L"KM4_FS9.exe \"\"", {""}},
      {L"KM4_FS9.exe \"/folder:C:\\Program Files\\FS9\"", {"/folder:C:\\Program Files\\FS9"}},
  };
  for (const Split& split : cases) {
    const ProgramArguments arguments = CommandLineArguments(split.line);
    EXPECT_EQ(arguments.ansi, split.arguments) << std::string(split.line, split.line + wcslen(split.line));
    EXPECT_FALSE(arguments.unrepresentable.has_value());
  }
}

// Each argument in the code page as itself, never as a look-alike: best fit would
// turn the fullwidth "ＦＳ" into "FS", and "/folder:C:\ＦＳ9" would name C:\FS9.
TEST(CommandLineSplit, AnArgumentTheCodePageCannotHoldIsNamedAsTypedNeverBestFitted) {
  struct Case {
    const char* name;
    const wchar_t* line;
    UINT codePage;
    std::vector<std::string> ansi;
    std::optional<std::string> unrepresentable;  // UTF-8
  };
  const Case cases[] = {
      {"fullwidth in 1252", L"KM4_FS9.exe /register /folder:C:\\\xFF26\xFF33" L"9", 1252,
       {"/register", "/folder:C:\\??9"}, "/folder:C:\\\xEF\xBC\xA6\xEF\xBC\xB3" "9"},
      {"accented letters 1252 holds", L"KM4_FS9.exe /folder:C:\\Caf\x00E9", 1252, {"/folder:C:\\Caf\xE9"},
       std::nullopt},
      // Latin small letter a with macron: 1252 best-fits it to "a".
      {"a macron in 1252", L"KM4_FS9.exe /status /folder:D:\\\x0101", 1252, {"/status", "/folder:D:\\?"},
       "/folder:D:\\\xC4\x81"},
      {"fullwidth in Shift-JIS", L"KM4_FS9.exe /folder:C:\\\xFF26\xFF33" L"9", 932,
       {"/folder:C:\\\x82\x65\x82\x72" "9"}, std::nullopt},
      // Greek alpha, then a fullwidth letter: the first that fails is named.
      {"the first of two", L"KM4_FS9.exe /register \x03B1 \xFF21", 1252, {"/register", "?", "?"}, "\xCE\xB1"},
      {"Greek in Shift-JIS", L"KM4_FS9.exe \x03B1 \x00E9", 932, {"\x83\xBF", "?"}, "\xC3\xA9"},
      // A system whose ANSI code page is UTF-8 holds every name; only a broken
      // surrogate pair, which no name holds, is refused.
      {"Thai in UTF-8", L"KM4_FS9.exe /installfolder:C:\\K4-\x0E01", CP_UTF8, {"/installfolder:C:\\K4-\xE0\xB8\x81"},
       std::nullopt},
      {"a broken pair in UTF-8", L"KM4_FS9.exe /installfolder:C:\\K4-\xD800", CP_UTF8,
       {"/installfolder:C:\\K4-\xEF\xBF\xBD"}, "/installfolder:C:\\K4-\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramArguments arguments = CommandLineArguments(c.line, c.codePage);
    EXPECT_EQ(arguments.ansi, c.ansi);
    EXPECT_EQ(arguments.unrepresentable, c.unrepresentable);
  }
}

}  // namespace
}  // namespace km4
