// The split of the program's command line: the usual start without arguments is
// answered without the shell's library, and must agree with the system's split.
#include <gtest/gtest.h>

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
    EXPECT_EQ(CommandLineArguments(split.line), split.arguments) << std::string(split.line, split.line + wcslen(split.line));
  }
}

}  // namespace
}  // namespace km4
