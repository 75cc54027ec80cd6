// Which folder a path names, as Windows reads it: the one resolver of every
// command (a scenery.cfg Local against the simulator's folder, the /folder: of the
// command line against the folder the tool was started in), and the key that every
// spelling of one folder shares. The same rows run against the system's own
// functions under Wine (tests/wine/resolve_local_test.cpp). In Shift-JIS, 表 (0x95
// 0x5C) and ソ (0x83 0x5C) end in the byte of "\" and are no separators.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "memory_file_system.h"
#include "same_folder.h"
#include "test_code_page.h"

namespace km4 {
namespace {

using testing::BytesName;
using testing::CaseName;
using testing::TestCodePage;

#define HYO "\x95\x5C"
#define SO "\x83\x5C"

struct FullCase {
  int codePage;
  std::string path;
  std::string base;  // the current folder: the simulator's, for a Local
  std::string full;
};

class FullFolder : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullFolder, IsTheFolderWindowsOpensFromTheBase) {
  const FullCase& c = GetParam();
  EXPECT_EQ(FullFolderPath(c.path, c.base, TestCodePage(c.codePage)), c.full);
  EXPECT_EQ(LocalFolder(c.base, c.path, TestCodePage(c.codePage)), c.full);
}

// Register and delete resolve only the Locals whose last name, read from the text,
// is an area folder's: that reading must never differ from the folder's own.
TEST_P(FullFolder, LastNameOfTheTextIsTheFoldersOrUntold) {
  const FullCase& c = GetParam();
  const CodePage& codePage = TestCodePage(c.codePage);
  const std::string last = LastNameKey(c.path, codePage);
  if (!last.empty()) EXPECT_EQ(last, LastNameKey(c.full, codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FullFolder,
    ::testing::Values(
        // path                                    base               full
        // Relative: from the base.
        FullCase{1252, "Scenery\\World", "C:\\FS9", "C:\\FS9\\Scenery\\World"},
        FullCase{1252, "Scenery\\World\\", "C:\\FS9\\", "C:\\FS9\\Scenery\\World"},
        FullCase{1252, "Addon Scenery/Foo", "C:\\FS9", "C:\\FS9\\Addon Scenery\\Foo"},
        FullCase{1252, ".\\Addon\\.\\Foo", "C:\\FS9", "C:\\FS9\\Addon\\Foo"},
        FullCase{1252, "..\\Addon\\RJTT", "C:\\Games\\FS9", "C:\\Games\\Addon\\RJTT"},
        FullCase{1252, "Addon\\..\\..\\..\\Scenery", "C:\\Games\\FS9", "C:\\Scenery"},
        FullCase{1252, "..\\..\\..\\..\\RJTT", "C:\\Games\\FS9", "C:\\RJTT"},  // never above the root
        FullCase{1252, ".", "C:\\FS9", "C:\\FS9"},
        FullCase{1252, "", "C:\\FS9", "C:\\FS9"},
        FullCase{1252, "..", "C:\\FS9", "C:\\"},
        FullCase{1252, "Scenery\\World", "C:\\", "C:\\Scenery\\World"},
        FullCase{1252, "..\\..\\Addon", "\\\\server\\share\\FS9", "\\\\server\\share\\Addon"},
        // Absolute: as it stands, "." and ".." resolved by the text.
        FullCase{1252, "D:\\Addon\\RJTT", "C:\\FS9", "D:\\Addon\\RJTT"},
        FullCase{1252, "D:\\Addon\\.\\x\\..\\RJTT\\\\\\", "C:\\FS9", "D:\\Addon\\RJTT"},
        FullCase{1252, "D:/Addon//RJTT/", "C:\\FS9", "D:\\Addon\\RJTT"},
        FullCase{1252, "D:\\", "C:\\FS9", "D:\\"},
        FullCase{1252, "\\\\server\\share\\Addon\\..\\..\\..\\RJTT", "C:\\FS9", "\\\\server\\share\\RJTT"},
        FullCase{1252, "\\\\server\\share", "C:\\FS9", "\\\\server\\share"},
        // One separator first: the base's drive.
        FullCase{1252, "\\Addon\\RJTT", "E:\\FS9", "E:\\Addon\\RJTT"},
        // Drive-relative: the base's folder on its own drive, another drive's root.
        FullCase{1252, "c:Addon", "C:\\FS9", "C:\\FS9\\Addon"},
        FullCase{1252, "C:..\\Addon\\RJTT", "C:\\Games\\FS9", "C:\\Games\\Addon\\RJTT"},
        FullCase{1252, "C:", "C:\\FS9", "C:\\FS9"},
        FullCase{1252, "D:Addon", "C:\\FS9", "D:\\Addon"},
        FullCase{1252, "D:", "C:\\FS9", "D:\\"},
        // Trailing dots and spaces: every one of the last name, one dot of the others;
        // a path that ends in a separator keeps its last name's spaces.
        FullCase{1252, "Addon\\RJTT.", "C:\\FS9", "C:\\FS9\\Addon\\RJTT"},
        FullCase{1252, "Addon\\RJTT ", "C:\\FS9", "C:\\FS9\\Addon\\RJTT"},
        FullCase{1252, "Addon\\RJTT . .", "C:\\FS9", "C:\\FS9\\Addon\\RJTT"},
        FullCase{1252, "Addon.\\RJTT", "C:\\FS9", "C:\\FS9\\Addon\\RJTT"},
        FullCase{1252, "Addon.\\RJTT.\\", "C:\\FS9", "C:\\FS9\\Addon\\RJTT"},
        FullCase{1252, "Addon \\RJTT", "C:\\FS9", "C:\\FS9\\Addon \\RJTT"},
        FullCase{1252, "Addon\\RJTT \\", "C:\\FS9", "C:\\FS9\\Addon\\RJTT "},
        FullCase{1252, "D:\\Addon\\RJTT.", "C:\\FS9", "D:\\Addon\\RJTT"},
        FullCase{1252, "Addon\\.RJTT", "C:\\FS9", "C:\\FS9\\Addon\\.RJTT"},
        // A trail byte 0x5C is part of its character, not a separator.
        FullCase{932, HYO "\\..\\RJTT", "C:\\FS9", "C:\\FS9\\RJTT"},
        FullCase{932, "..\\" HYO "\\", "C:\\" HYO "\\FS9", "C:\\" HYO "\\" HYO},
        FullCase{932, "x" HYO "..\\RJTT", "C:\\FS9", "C:\\FS9\\x" HYO ".\\RJTT"},  // one dot goes
        FullCase{932, SO "\\..\\Addon\\" SO, "C:\\" HYO, "C:\\" HYO "\\Addon\\" SO},
        FullCase{932, "Addon\\" SO ".", "C:\\FS9", "C:\\FS9\\Addon\\" SO},
        FullCase{1252, "x" HYO "..\\RJTT", "C:\\FS9", "C:\\FS9\\RJTT"}),  // the same bytes in 1252
    [](const ::testing::TestParamInfo<FullCase>& info) {
      return CaseName(info.index, "cp" + std::to_string(info.param.codePage) + "_" + BytesName(info.param.path));
    });

TEST(LastNameKeyTest, IsTheFoldedLastNameOrEmptyWhenTheTextCannotTell) {
  const struct {
    int codePage;
    const char* path;
    const char* last;
  } cases[] = {
      {1252, "C:\\FS9\\Addon\\rjtt", "RJTT"},
      {1252, "Addon/RJTT. . \\\\", "RJTT"},
      {1252, "c:rjtt", "RJTT"},
      {1252, "..\\KUMONA~1\\orvane~1", "ORVANE~1"},
      {1252, "\\\\server\\share\\Kumonami\xE9", "KUMONAMI\xC3\x89"},  // UTF-8, as keys are
      {932, "C:\\x" HYO, "X\xE8\xA1\xA8"},  // 表: its trail byte is no separator
      {1252, "C:\\FS9\\Addon\\RJTT\\.", ""},
      {1252, "RJTT\\x\\..", ""},
      {1252, "RJTT\\. .", ""},
      {1252, "C:", ""},
      {1252, "C:\\", ""},
      {1252, "\\\\server\\share", ""},
      {1252, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LastNameKey(c.path, TestCodePage(c.codePage)), c.last);
  }
}

TEST(FullPath, IsADriveWithItsSeparatorOrAShare) {
  for (const char* full : {"C:\\", "c:/FS9", "\\\\server\\share", "//server/share"}) EXPECT_TRUE(IsFullPath(full)) << full;
  for (const char* relative : {"", "FS9", "..\\FS9", "\\FS9", "C:", "C:FS9", "1:\\FS9"})
    EXPECT_FALSE(IsFullPath(relative)) << relative;
}

// Two spellings of one folder share the key: short names expanded where the folder
// exists, and the case folded as Windows folds file names, not only ASCII letters.
TEST(FolderKeyTest, EverySpellingOfOneFolderHasItsKey) {
  const struct {
    const char* name;
    int codePage;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"short names", 1252, "C:\\PROGRA~1\\KUMONA~1\\RJTT", "C:\\Program Files\\Kumonami Four\\RJTT", true},
      {"short names of a folder that is not there stay", 1252, "C:\\PROGRA~1\\KUMONA~1\\RJFF",
       "C:\\Program Files\\Kumonami Four\\RJFF", false},
      {"ASCII case", 1252, "c:\\program files\\KUMONAMI FOUR\\rjtt", "C:\\Program Files\\Kumonami Four\\RJTT", true},
      {"Latin-1 letters", 1252, "D:\\Kumonami\xE9", "D:\\KUMONAMI\xC9", true},
      {"y with diaeresis", 1252, "D:\\\xFF", "D:\\\x9F", true},
      {"s with caron", 1252, "D:\\\x9A", "D:\\\x8A", true},
      {"a letter and another", 1252, "D:\\\xE9", "D:\\\xE8", false},
      {"multiplication and division signs are no letters", 1252, "D:\\\xD7", "D:\\\xF7", false},
      {"Cyrillic", 1251, "D:\\\xEA\xF3\xEC\xEE", "D:\\\xCA\xD3\xCC\xCE", true},
      {"Greek", 1253, "D:\\\xE1\xE2", "D:\\\xC1\xC2", true},
      // ａ (0x82 0x81) and Ａ (0x82 0x60), α (0x83 0xBF) and Α (0x83 0x9F) in Shift-JIS.
      {"full-width letters", 932, "D:\\\x82\x81", "D:\\\x82\x60", true},
      {"Greek in Shift-JIS", 932, "D:\\\x83\xBF", "D:\\\x83\x9F", true},
      // ア (0x83 0x41) and ヂ (0x83 0x61): a trail byte is no ASCII letter.
      {"trail bytes", 932, "D:\\\x83\x41", "D:\\\x83\x61", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePage& codePage = TestCodePage(c.codePage);
    testing::MemoryFileSystem files(codePage);
    files.AddFolder("C:\\Program Files\\Kumonami Four\\RJTT");
    files.AddShortName("C:\\PROGRA~1", "C:\\Program Files");
    files.AddShortName("C:\\Program Files\\KUMONA~1", "C:\\Program Files\\Kumonami Four");
    EXPECT_EQ(FolderKey(files, c.a, codePage) == FolderKey(files, c.b, codePage), c.same);
  }
}

}  // namespace
}  // namespace km4
