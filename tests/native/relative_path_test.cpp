#include <gtest/gtest.h>

#include "relative_path.h"
#include "test_code_page.h"

namespace km4 {
namespace {

// What PathRelativePathToA returns for two folders, measured under Wine; the same
// table runs against the real function in the Windows build. Quirks kept: a source
// with a trailing backslash descends with "\" instead of ".\", a same-server UNC
// share is reachable, and a result of 260 characters or more is a failure.
struct Case {
  const char* from;
  const char* to;
  const char* expected;  // nullptr: no relative path
};
const Case kBothCodePages[] = {
    {"C:\\Sim", "C:\\Sim\\", ".\\"},
    {"C:\\Sim", "D:\\Addon", nullptr},
    {"C:\\Games\\Sim", "C:\\Games\\Addon", "..\\Addon"},
    {"C:\\Sim", "C:\\Sim\\Addon", ".\\Addon"},
    {"C:\\", "C:\\Addon", ".\\Addon"},
    {"C:\\Sim", "C:\\", ".."},
    {"C:\\Sim\\", "C:\\Sim\\Addon", "\\Addon"},
    {"C:\\Games\\Sim\\", "C:\\Games\\Addon", "..\\Addon"},
    {"c:\\games\\sim", "C:\\Games\\Addon", "..\\Addon"},
    {"C:\\Sim", "C:\\SIM\\Addon", ".\\Addon"},
    {"\\\\srv\\share\\a", "\\\\SRV\\SHARE\\b", "..\\b"},
    {"\\\\srv\\share\\a", "\\\\srv\\other\\b", "..\\..\\other\\b"},
    {"\\\\srv\\share\\a", "\\\\srv2\\share\\b", nullptr},
    {"\\\\srv\\share\\a", "C:\\Addon", nullptr},
    {"C:\\Sim", "C:\\Sim", "."},
    {"C:\\Sim\\", "C:\\Sim", ""},
    {"C:\\", "C:\\", "."},
    {"C:\\A\\B\\C", "C:\\A\\X\\Y", "..\\..\\X\\Y"},
    {"C:\\Sim", "C:\\Simulator", "..\\Simulator"},
    {"C:\\Sim", "C:\\Sim\\\\Addon", ".\\\\Addon"},
    {"C:\\Sim\\\\", "C:\\Sim\\Addon", "..\\Addon"},
    {"C:\\Sim", "C:Addon", nullptr},
    {"\\Sim", "\\Addon", nullptr},
    {"", "C:\\Addon", nullptr},
    {"C:/Games/Sim", "C:/Games/Addon", nullptr},
    {"C:\\A\\B\\C\\D", "C:\\bbbb (250 b)", nullptr},
};

TEST(RelativeFolderPath, MatchesTheMeasuredFunction) {
  static const std::string longTarget = "C:\\" + std::string(250, 'b');
  for (int codePage : {1252, 932}) {
    for (const Case& c : kBothCodePages) {
      std::string to = std::string(c.to) == "C:\\bbbb (250 b)" ? longTarget : c.to;
      SCOPED_TRACE(std::to_string(codePage) + ": " + c.from + " -> " + to.substr(0, 40));
      std::optional<std::string> got = RelativeFolderPath(c.from, to, testing::TestCodePage(codePage));
      if (c.expected)
        EXPECT_EQ(got, std::optional<std::string>(c.expected));
      else
        EXPECT_FALSE(got.has_value()) << *got;
    }
  }
  EXPECT_EQ(RelativeFolderPath("C:\\A", longTarget, testing::TestCodePage(1252)), "..\\" + std::string(250, 'b'));
}

TEST(RelativeFolderPath, TrailByte5CIsASeparatorOnlyOutsideDoubleByteCodePages) {
  // "\x83\x5C" is one character in code page 932 and two bytes, the second a backslash, in 1252.
  struct ByPage {
    const char* from;
    const char* to;
    const char* in1252;
    const char* in932;
  };
  const ByPage cases[] = {
      {"C:\\\x83\x5C", "C:\\\x83\x5C" "A", "\\A", "..\\\x83\x5C" "A"},
      {"C:\\\x83\x5C" "A", "C:\\\x83\x5C" "B", "..\\B", "..\\\x83\x5C" "B"},
      {"C:\\\x83\x5C" "A", "C:\\\x83]A\\Addon", "..\\..\\\x83]A\\Addon", "..\\\x83]A\\Addon"},
      {"C:\\\x83\x5C", "C:\\\x83\x5C\\Addon", ".\\Addon", ".\\Addon"},
  };
  for (const ByPage& c : cases) {
    EXPECT_EQ(RelativeFolderPath(c.from, c.to, testing::TestCodePage(1252)), c.in1252) << c.from;
    EXPECT_EQ(RelativeFolderPath(c.from, c.to, testing::TestCodePage(932)), c.in932) << c.from;
  }
}

}  // namespace
}  // namespace km4
