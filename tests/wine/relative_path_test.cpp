// PathRelativePathToA with two folders, as the Local value of an area is formed
// from it: the real function's results, kept as a table, and the portable model
// the native build uses held to the same table.
//
// What the table shows of the real function (Wine 8.0):
// - no common root gives FALSE and an empty result: two drives, two servers,
//   a UNC path against a drive, an empty end, forward slashes, "C:Addon";
// - two shares of one server do have a common root ("\\srv"): "..\..\other\b";
// - identical folders give "."; but "C:\Sim\" to "C:\Sim" gives TRUE and "";
// - a trailing backslash on the source makes a descent start with "\" instead
//   of ".\" ("C:\Sim\" to "C:\Sim\Addon" is "\Addon"); one on the target is kept;
// - letter case is ignored, components are compared whole ("Sim" vs "Simulator"),
//   "." and ".." are not resolved, doubled backslashes are kept in the target part;
// - a byte 0x5C after a lead byte of the system's code page is no separator;
// - a result that would reach 260 characters is FALSE.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "relative_path.h"
#include "win32_code_page.h"
#include "win32_file_system.h"

namespace km4 {
namespace {

struct Case {
  int row;
  const char* from;
  const char* to;
  std::optional<std::string> result;  // nullopt: the function fails
  // Where the system's code page takes 0x83 as a lead byte (932) and the result differs.
  const char* doubleByteResult = nullptr;
};

const std::optional<std::string> kFails = std::nullopt;

// 0x83 0x5C is katakana SO in code page 932 and "<83>\" in 1252; 0x83 0x5D is ZO.
const Case kCases[] = {
    // The local path rule's own examples.
    {1, R"(C:\Sim)", R"(C:\Sim\)", R"(.\)"},
    {2, R"(C:\Sim)", R"(D:\Addon)", kFails},
    {3, R"(C:\Games\Sim)", R"(C:\Games\Addon)", R"(..\Addon)"},
    {4, R"(C:\Sim)", R"(C:\Sim\Addon)", R"(.\Addon)"},
    {5, R"(C:\Games\Sim)", R"(C:\Games\Addon\Addon Scenery\Halvora Soft\RJTT)",
     R"(..\Addon\Addon Scenery\Halvora Soft\RJTT)"},
    {6, R"(C:\Sim)", R"(C:\Sim\Addon\Addon Scenery\Halvora Soft\RJTT)",
     R"(.\Addon\Addon Scenery\Halvora Soft\RJTT)"},
    // Drive roots.
    {10, R"(C:\)", R"(C:\Addon)", R"(.\Addon)"},
    {11, R"(C:\Sim)", R"(C:\)", R"(..)"},
    {12, R"(C:\Sim\)", R"(C:\)", R"(..)"},
    {13, R"(C:\)", R"(C:\)", R"(.)"},
    // No row for a bare drive ("C:") as the source: Wine reads past its end, and
    // "C:" to "C:\Addon" came back "..\Addon" in one program and ".\Addon" in another.
    // Trailing backslashes on either end.
    {20, R"(C:\Sim\)", R"(C:\Sim\Addon)", R"(\Addon)"},
    {21, R"(C:\Sim)", R"(C:\Sim\Addon\)", R"(.\Addon\)"},
    {22, R"(C:\Sim\)", R"(C:\Sim\Addon\)", R"(\Addon\)"},
    {23, R"(C:\Games\Sim\)", R"(C:\Games\Addon)", R"(..\Addon)"},
    {24, R"(C:\Games\Sim)", R"(C:\Games\Addon\)", R"(..\Addon\)"},
    {25, R"(C:\Sim\)", R"(C:\Sim)", ""},
    {26, R"(C:\Sim\)", R"(C:\Sim\)", R"(.)"},
    {27, R"(C:\Sim)", R"(C:\Sim\\)", R"(.\\)"},
    {28, R"(C:\Sim\\)", R"(C:\Sim\Addon)", R"(..\Addon)"},
    {29, R"(C:\Sim)", R"(C:\Sim\\Addon)", R"(.\\Addon)"},
    {30, R"(C:\Sim)", R"(C:\\Addon)", R"(..\Addon)"},
    // Letter case.
    {40, R"(c:\games\sim)", R"(C:\Games\Addon)", R"(..\Addon)"},
    {41, R"(C:\Sim)", R"(c:\sim\Addon)", R"(.\Addon)"},
    {42, R"(c:\Sim)", R"(C:\Sim)", R"(.)"},
    {43, R"(C:\Games\Sim)", R"(c:\Games\Addon)", R"(..\Addon)"},
    {44, R"(D:\Sim)", R"(d:\Addon)", R"(..\Addon)"},
    {45, R"(C:\Sim)", R"(C:\SIM\Addon)", R"(.\Addon)"},
    // UNC paths.
    {50, R"(\\srv\share\a)", R"(\\srv\share\b)", R"(..\b)"},
    {51, R"(\\srv\share\a)", R"(\\srv\other\b)", R"(..\..\other\b)"},
    {52, R"(\\srv\share\a)", R"(\\srv2\share\b)", kFails},
    {53, R"(\\srv\share\a)", R"(\\SRV\SHARE\b)", R"(..\b)"},
    {54, R"(\\srv\share\a)", R"(\\srv\share\a)", R"(.)"},
    {55, R"(\\srv\share\a\)", R"(\\srv\share\a\b)", R"(\b)"},
    {56, R"(\\srv\share)", R"(\\srv\share\b)", R"(.\b)"},
    {57, R"(\\srv\share\a)", R"(C:\Addon)", kFails},
    // Identical, nested, beside.
    {60, R"(C:\Sim)", R"(C:\Sim)", R"(.)"},
    {61, R"(C:\Sim\Addon)", R"(C:\Sim)", R"(..)"},
    {62, R"(C:\A\B\C)", R"(C:\A\X\Y)", R"(..\..\X\Y)"},
    {63, R"(C:\Sim)", R"(C:\Simulator)", R"(..\Simulator)"},
    {64, R"(C:\Simulator)", R"(C:\Sim)", R"(..\Sim)"},
    {65, R"(C:\Sim)", R"(C:\Sim Addon)", R"(..\Sim Addon)"},
    {66, R"(C:\Sim)", R"(C:\Sim.Addon)", R"(..\Sim.Addon)"},
    // Nothing is resolved.
    {70, R"(C:\A\B)", R"(C:\A\B\C\..\D)", R"(.\C\..\D)"},
    {71, R"(C:\Sim)", R"(C:\Sim\..\Addon)", R"(.\..\Addon)"},
    {72, R"(C:\Sim\.)", R"(C:\Sim\Addon)", R"(..\Addon)"},
    // No root in common, or none at all.
    {80, R"(C:\Sim)", R"(C:Addon)", kFails},
    {81, R"(Sim)", R"(Sim\Addon)", R"(.\Addon)"},
    {82, "", R"(C:\Addon)", kFails},
    {83, R"(C:\Sim)", "", kFails},
    {84, R"(C:/Games/Sim)", R"(C:/Games/Addon)", kFails},
    {85, R"(\Sim)", R"(\Addon)", kFails},
    // Double-byte characters whose second byte is 0x5C.
    {90, "C:\\\x83\\", "C:\\\x83\\\\Addon", R"(.\Addon)"},
    {91, "C:\\\x83\\\\x", "C:\\\x83\\\\y", R"(..\y)"},
    {92, "C:\\\x83\\", "C:\\\x83]\\Addon", "..\\\x83]\\Addon"},
    {93, "C:\\\x83\\A", "C:\\\x83]A\\Addon", "..\\..\\\x83]A\\Addon", "..\\\x83]A\\Addon"},
    {94, "C:\\\x83\\", "C:\\\x83\\A", R"(\A)", "..\\\x83\\A"},
    {95, "C:\\\x83\\A", "C:\\\x83\\B", R"(..\B)", "..\\\x83\\B"},
};

std::optional<std::string> Expected(const Case& c) {
  if (c.doubleByteResult != nullptr && IsDBCSLeadByte(0x83)) return std::string(c.doubleByteResult);
  return c.result;
}

std::string Show(const std::optional<std::string>& result) {
  return result ? "\"" + *result + "\"" : "FALSE";
}

// The Japanese run sets KM4_EXPECT_ACP: without this check a locale that Wine did
// not take would silently repeat the other run.
TEST(RelativePath, RunsUnderTheExpectedCodePage) {
  const char* expected = std::getenv("KM4_EXPECT_ACP");
  if (expected == nullptr) GTEST_SKIP() << "code page " << GetACP();
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

TEST(RelativePath, RealFunctionGivesTheRecordedResults) {
  Win32FileSystem files;
  for (const Case& c : kCases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.from + " -> " + c.to);
    const std::optional<std::string> real = files.RelativePath(c.from, c.to);
    EXPECT_EQ(real, Expected(c)) << Show(real) << " instead of " << Show(Expected(c));
  }
}

TEST(RelativePath, ModelAgreesWithTheRealFunction) {
  Win32FileSystem files;
  const Win32CodePage codePage = Win32CodePage::System();
  for (const Case& c : kCases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.from + " -> " + c.to);
    const std::optional<std::string> real = files.RelativePath(c.from, c.to);
    const std::optional<std::string> model = RelativeFolderPath(c.from, c.to, codePage);
    EXPECT_EQ(model, real) << "model " << Show(model) << ", real " << Show(real);
  }
}

TEST(RelativePath, ResultsReachingThePathLimitFail) {
  Win32FileSystem files;
  const Win32CodePage codePage = Win32CodePage::System();
  const std::string folder250(250, 'b');
  struct Long {
    std::string from;
    std::string to;
    std::optional<std::string> result;
  };
  const Long cases[] = {
      {R"(C:\A)", "C:\\" + folder250, "..\\" + folder250},  // 253 characters
      {R"(C:\A\B\C\D)", "C:\\" + folder250, std::nullopt},   // 262 characters
      {R"(C:\A)", "C:\\" + folder250 + "\\" + std::string(60, 'c'), std::nullopt},  // a target past the limit
  };
  for (const Long& c : cases) {
    SCOPED_TRACE(c.from + " -> " + std::to_string(c.to.size()) + " characters");
    EXPECT_EQ(files.RelativePath(c.from, c.to), c.result);
    EXPECT_EQ(RelativeFolderPath(c.from, c.to, codePage), c.result);
  }
}

}  // namespace
}  // namespace km4
