// The folder helpers and the code pages under them. In Shift-JIS, 表 (0x95 0x5C),
// ソ (0x83 0x5C), 能 (0x94 0x5C) and 予 (0x97 0x5C) end in the byte of "\", and
// ア (0x83 0x41) ends in the byte of "A": neither is a backslash or a letter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "case_names.h"
#include "folder_path.h"
#include "test_code_page.h"

#ifndef _WIN32
#include "iconv_code_page.h"
#endif

namespace km4 {
namespace {

using testing::BytesName;
using testing::CaseName;
using testing::TestCodePage;

#define HYO "\x95\x5C"
#define SO "\x83\x5C"
#define NOU "\x94\x5C"
#define YO "\x97\x5C"

struct PathCase {
  int codePage;
  std::string text;
  std::string copied;   // CopyFolderPath
  std::string trimmed;  // TrimFolderPath
  bool endsWithBackslash;
};

class FolderPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FolderPaths, CopyTrimAndLastByte) {
  const PathCase& c = GetParam();
  const CodePage& codePage = TestCodePage(c.codePage);
  EXPECT_EQ(CopyFolderPath(c.text, codePage), c.copied);
  std::string trimmed = c.text;
  TrimFolderPath(trimmed, codePage);
  EXPECT_EQ(trimmed, c.trimmed);
  EXPECT_EQ(EndsWithBackslash(c.text, codePage), c.endsWithBackslash);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPaths,
    ::testing::Values(
        // text                                copied                trimmed            ends in "\"
        PathCase{1252, "", "", "", false},
        PathCase{1252, "\\", "\\", "", true},
        PathCase{1252, "C:", "C:", "C:", false},
        PathCase{1252, "C:\\", "C:\\", "C:", true},       // a root keeps its "\" only in the copy
        PathCase{1252, "C:\\\\", "C:", "C:", true},       // four bytes: no guard any more
        PathCase{1252, "ab\\", "ab\\", "ab", true},
        PathCase{1252, "\\\\\\\\", "", "", true},
        PathCase{1252, "C:\\FS9", "C:\\FS9", "C:\\FS9", false},
        PathCase{1252, "C:\\FS9\\", "C:\\FS9", "C:\\FS9", true},
        PathCase{1252, "C:\\FS9\\\\\\", "C:\\FS9", "C:\\FS9", true},
        PathCase{1252, "C:\\a\\b\\", "C:\\a\\b", "C:\\a\\b", true},
        PathCase{1252, "C:\\FS9\\ ", "C:\\FS9\\ ", "C:\\FS9\\ ", false},
        // The same bytes as a Shift-JIS path and as a 1252 one.
        PathCase{932, "C:\\" HYO, "C:\\" HYO, "C:\\" HYO, false},
        PathCase{1252, "C:\\" HYO, "C:\\\x95", "C:\\\x95", true},
        PathCase{932, "C:\\" HYO "\\", "C:\\" HYO, "C:\\" HYO, true},
        PathCase{932, "C:\\" SO "\\\\", "C:\\" SO, "C:\\" SO, true},
        PathCase{932, "D:\\" NOU "\\" YO, "D:\\" NOU "\\" YO, "D:\\" NOU "\\" YO, false},
        PathCase{932, HYO, HYO, HYO, false},
        PathCase{932, HYO "\\", HYO "\\", HYO, true},  // three bytes: the copy keeps it
        // 0x81 0x81 is one character, so the 0x5C after it is a backslash: only a
        // scan from the start tells, not a look at the byte before.
        PathCase{932, "C:\\\x81\x81\\", "C:\\\x81\x81", "C:\\\x81\x81", true},
        PathCase{932, "C:\\\x81\x81\x81\\", "C:\\\x81\x81\x81\\", "C:\\\x81\x81\x81\\", false},
        // A lead byte with nothing after it is no backslash either.
        PathCase{932, "C:\\\x95", "C:\\\x95", "C:\\\x95", false},
        // The other double-byte code pages lead with 0x81-0xFE.
        PathCase{936, "C:\\\xFE\\", "C:\\\xFE\\", "C:\\\xFE\\", false},
        PathCase{932, "C:\\\xFE\\", "C:\\\xFE", "C:\\\xFE", true}),
    [](const ::testing::TestParamInfo<PathCase>& info) {
      return CaseName(info.index,
                      "cp" + std::to_string(info.param.codePage) + "_" + BytesName(info.param.text));
    });

TEST(FolderPathsLength, CopyDoesNotCutLongTexts) {
  const std::string longPath = "C:\\" + std::string(300, 'a') + "\\\\";
  EXPECT_EQ(CopyFolderPath(longPath, TestCodePage(1252)), "C:\\" + std::string(300, 'a'));
}

struct LastBackslashCase {
  int codePage;
  std::string text;
  std::size_t position;  // npos: none
};

class LastBackslash : public ::testing::TestWithParam<LastBackslashCase> {};

TEST_P(LastBackslash, SkipsTrailBytes) {
  const LastBackslashCase& c = GetParam();
  EXPECT_EQ(FindLastBackslash(c.text, TestCodePage(c.codePage)), c.position);
}

constexpr std::size_t kNone = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Paths, LastBackslash,
    ::testing::Values(
        LastBackslashCase{1252, "", kNone},
        LastBackslashCase{1252, "KM4_FS9.exe", kNone},
        LastBackslashCase{1252, "\\\\", 1},
        LastBackslashCase{1252, "C:\\a\\b.exe", 4},
        LastBackslashCase{1252, "C:\\a\\" HYO ".exe", 6},  // one byte each in 1252
        LastBackslashCase{932, "C:\\a\\" HYO ".exe", 4},
        LastBackslashCase{932, HYO SO NOU YO, kNone},
        LastBackslashCase{932, "C:\\" HYO "\\" SO, 5},
        LastBackslashCase{932, "C:\\\x81\x81\\", 5},      // 0x81 0x81 is one character
        LastBackslashCase{932, "C:\\\x81\x81\x81\\", 2},  // 0x81 0x5C is one character
        LastBackslashCase{932, "a\\\x95", 1}));           // a lead byte at the end

// The folder a program's own path gives, and a file's path in such a folder.
TEST(ProgramFolder, CutAtTheLastRealBackslashKeepingADrivesRoot) {
  struct Case {
    int codePage;
    std::string module;
    std::string folder;      // ProgramFolderOf
    std::string facMerge;    // PathInFolder(folder, "FacMerge.exe")
  };
  const Case cases[] = {
      {1252, "C:\\Program Files\\Kumonami4\\KM4_FS9.exe", "C:\\Program Files\\Kumonami4",
       "C:\\Program Files\\Kumonami4\\FacMerge.exe"},
      // "C:" would be the current folder of drive C, not its root.
      {1252, "C:\\KM4_FS8_update.exe", "C:\\", "C:\\FacMerge.exe"},
      {1252, "x:\\KM4_Launcher.exe", "x:\\", "x:\\FacMerge.exe"},
      {1252, "C:\\KM4\\KM4_FS9.exe", "C:\\KM4", "C:\\KM4\\FacMerge.exe"},
      {1252, "\\\\server\\share\\KM4_FS9.exe", "\\\\server\\share", "\\\\server\\share\\FacMerge.exe"},
      {1252, "1:\\KM4_FS9.exe", "1:", "1:\\FacMerge.exe"},  // no drive letter
      {1252, "KM4_FS9.exe", "KM4_FS9.exe", "KM4_FS9.exe\\FacMerge.exe"},  // no backslash: whole
      {932, "C:\\" HYO ".exe", "C:\\", "C:\\FacMerge.exe"},
      {932, "C:\\" HYO "\\" SO ".exe", "C:\\" HYO, "C:\\" HYO "\\FacMerge.exe"},
      {932, "C:\\KM4\\" HYO ".exe", "C:\\KM4", "C:\\KM4\\FacMerge.exe"},
      // In a single-byte code page 0x5C is a backslash wherever it stands.
      {1252, "C:\\" HYO ".exe", "C:\\\x95", "C:\\\x95\\FacMerge.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BytesName(c.module));
    const CodePage& codePage = TestCodePage(c.codePage);
    const std::string folder = ProgramFolderOf(c.module, codePage);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(PathInFolder(folder, "FacMerge.exe", codePage), c.facMerge);
  }
}

struct EqualCase {
  int codePage;
  std::string a;
  std::string b;
  bool equal;
};

class EqualIgnoringCase : public ::testing::TestWithParam<EqualCase> {};

TEST_P(EqualIgnoringCase, BothWays) {
  const EqualCase& c = GetParam();
  const CodePage& codePage = TestCodePage(c.codePage);
  EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b, codePage), c.equal);
  EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a, codePage), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EqualIgnoringCase,
    ::testing::Values(
        EqualCase{1252, "", "", true},
        EqualCase{1252, "C:\\Program Files\\FS9", "c:\\PROGRAM FILES\\fs9", true},
        EqualCase{1252, "C:\\FS9", "C:\\FS9\\", false},
        EqualCase{1252, "C:\\FS8", "C:\\FS9", false},
        EqualCase{1252, "@[`{", "@[`{", true},
        EqualCase{1252, "@", "`", false},  // 0x40 and 0x60 are no letters
        EqualCase{1252, "[", "{", false},
        EqualCase{1252, "\xC9", "\xE9", false},  // only ASCII letters fold
        // ア (0x83 0x41) and ヂ (0x83 0x61): a trail byte never folds.
        EqualCase{932, "\x83\x41", "\x83\x61", false},
        EqualCase{1252, "\x83\x41", "\x83\x61", true},
        // 羽田 (0x89 0x48 0x93 0x63) against its trail bytes in the other case.
        EqualCase{932, "D:\\\x89\x48\x93\x63", "d:\\\x89\x68\x93\x43", false},
        EqualCase{932, "D:\\\x89\x48\x93\x63\\x", "d:\\\x89\x48\x93\x63\\X", true},
        // After 表 (0x95 0x5C) letters fold again.
        EqualCase{932, HYO "abc", HYO "ABC", true},
        EqualCase{949, "\xB0\x41" "a", "\xB0\x61" "A", false},
        EqualCase{949, "\xB0\x41" "a", "\xB0\x41" "A", true}),
    [](const ::testing::TestParamInfo<EqualCase>& info) {
      return CaseName(info.index, "cp" + std::to_string(info.param.codePage) + "_" +
                                      BytesName(info.param.a) + "_vs_" + BytesName(info.param.b));
    });

struct LeadCase {
  int codePage;
  unsigned char byte;
  bool lead;
};

class LeadBytes : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadBytes, KnownRanges) {
  const LeadCase& c = GetParam();
  EXPECT_EQ(IsKnownLeadByte(c.codePage, c.byte), c.lead);
  EXPECT_EQ(TestCodePage(c.codePage).IsLeadByte(c.byte), c.lead);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LeadBytes,
    ::testing::Values(LeadCase{932, 0x5C, false}, LeadCase{932, 0x80, false}, LeadCase{932, 0x81, true},
                      LeadCase{932, 0x9F, true}, LeadCase{932, 0xA0, false}, LeadCase{932, 0xB1, false},
                      LeadCase{932, 0xDF, false}, LeadCase{932, 0xE0, true}, LeadCase{932, 0xFC, true},
                      LeadCase{932, 0xFD, false}, LeadCase{936, 0x80, false}, LeadCase{936, 0x81, true},
                      LeadCase{936, 0xFE, true}, LeadCase{936, 0xFF, false}, LeadCase{949, 0xA0, true},
                      LeadCase{950, 0xFE, true}, LeadCase{950, 0x40, false}, LeadCase{1252, 0x81, false},
                      LeadCase{1252, 0xE0, false}, LeadCase{437, 0x95, false}),
    [](const ::testing::TestParamInfo<LeadCase>& info) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "x%02X", info.param.byte);
      return "cp" + std::to_string(info.param.codePage) + "_" + byte;
    });

TEST(CodePageText, ShiftJisToUtf8) {
  // 雲波 表示 ｶ: double-byte characters, one with a "\" trail byte, and a half-width katakana.
  EXPECT_EQ(TestCodePage(932).ToUtf8("\x89\x5F\x94\x67 " HYO "\x8E\xA6 \xB6"),
            "\xE9\x9B\xB2\xE6\xB3\xA2 \xE8\xA1\xA8\xE7\xA4\xBA \xEF\xBD\xB6");
  EXPECT_EQ(TestCodePage(1252).ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(TestCodePage(932).ToUtf8(""), "");
}

#ifndef _WIN32
TEST(IconvCodePageTest, BytesThatDoNotConvertBecomeReplacementCharacters) {
  const IconvCodePage shiftJis(932);
  // A lead byte cut off at the end, and 0xFD, which leads nothing and maps to nothing.
  EXPECT_EQ(shiftJis.ToUtf8("a\x95"), "a\xEF\xBF\xBD");
  EXPECT_EQ(shiftJis.ToUtf8("\xFD" "b"), "\xEF\xBF\xBD" "b");
  // Longer than one conversion buffer, with a bad byte in the middle.
  const std::string text = std::string(3000, 'x') + "\xFD" + std::string(3000, 'y');
  const std::string converted = shiftJis.ToUtf8(text);
  EXPECT_EQ(converted, std::string(3000, 'x') + "\xEF\xBF\xBD" + std::string(3000, 'y'));
  // A code page iconv does not know: ASCII passes, the rest is replaced.
  EXPECT_EQ(IconvCodePage(12345).ToUtf8("ok\xE9"), "ok\xEF\xBF\xBD");
  EXPECT_EQ(shiftJis.number(), 932);
}
#endif

}  // namespace
}  // namespace km4
