// Two spellings of one folder: the absolute form of a path against a base folder,
// and the identity with short names expanded. In Shift-JIS, 表 (0x95 0x5C) ends in
// the byte of "\" and is no separator.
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

struct AbsoluteCase {
  int codePage;
  std::string path;
  std::string base;
  std::string absolute;
};

class AbsoluteFolder : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsoluteFolder, ResolvesAgainstTheBase) {
  const AbsoluteCase& c = GetParam();
  EXPECT_EQ(AbsoluteFolderPath(c.path, c.base, TestCodePage(c.codePage)), c.absolute);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AbsoluteFolder,
    ::testing::Values(
        // path                                    base               absolute
        AbsoluteCase{1252, "Scenery\\World", "C:\\FS9", "C:\\FS9\\Scenery\\World"},
        AbsoluteCase{1252, "Scenery\\World\\", "C:\\FS9\\", "C:\\FS9\\Scenery\\World"},
        AbsoluteCase{1252, "..\\Addon\\RJTT", "C:\\Games\\FS9", "C:\\Games\\Addon\\RJTT"},
        AbsoluteCase{1252, "..\\..\\..\\..\\RJTT", "C:\\Games\\FS9", "C:\\RJTT"},  // never above the root
        AbsoluteCase{1252, "D:\\Addon\\RJTT", "C:\\FS9", "D:\\Addon\\RJTT"},
        AbsoluteCase{1252, "D:\\Addon\\.\\x\\..\\RJTT\\\\\\", "C:\\FS9", "D:\\Addon\\RJTT"},
        AbsoluteCase{1252, "D:/Addon//RJTT/", "C:\\FS9", "D:\\Addon\\RJTT"},
        AbsoluteCase{1252, ".", "C:\\FS9", "C:\\FS9"},
        AbsoluteCase{1252, "", "C:\\FS9", "C:\\FS9"},
        AbsoluteCase{1252, "..", "C:\\FS9", "C:\\"},
        AbsoluteCase{1252, "D:\\", "C:\\FS9", "D:\\"},
        AbsoluteCase{1252, "\\Addon\\RJTT", "E:\\FS9", "E:\\Addon\\RJTT"},  // the base's drive
        AbsoluteCase{1252, "c:Addon", "C:\\FS9", "C:\\FS9\\Addon"},         // the base's drive: its folder
        AbsoluteCase{1252, "D:Addon", "C:\\FS9", "D:\\Addon"},              // another drive: its root
        AbsoluteCase{1252, "\\\\server\\share\\Addon\\..\\..\\..\\RJTT", "C:\\FS9", "\\\\server\\share\\RJTT"},
        AbsoluteCase{1252, "..\\..\\Addon", "\\\\server\\share\\FS9", "\\\\server\\share\\Addon"},
        AbsoluteCase{1252, "\\\\server\\share", "C:\\FS9", "\\\\server\\share"},
        // A trail byte 0x5C is part of its character, not a separator.
        AbsoluteCase{932, HYO "\\..\\RJTT", "C:\\FS9", "C:\\FS9\\RJTT"},
        AbsoluteCase{932, "..\\" HYO "\\", "C:\\" HYO "\\FS9", "C:\\" HYO "\\" HYO},
        AbsoluteCase{932, "x" HYO "..\\RJTT", "C:\\FS9", "C:\\FS9\\x" HYO "..\\RJTT"},
        AbsoluteCase{1252, "x" HYO "..\\RJTT", "C:\\FS9", "C:\\FS9\\RJTT"}),  // the same bytes in 1252
    [](const ::testing::TestParamInfo<AbsoluteCase>& info) {
      return CaseName(info.index, "cp" + std::to_string(info.param.codePage) + "_" + BytesName(info.param.path));
    });

TEST(FolderIdentityTest, ShortNamesAreExpandedWhereTheFolderExists) {
  const CodePage& codePage = TestCodePage(1252);
  testing::MemoryFileSystem files(codePage);
  files.AddFolder("C:\\Program Files\\Kumonami Four\\RJTT");
  files.AddShortName("C:\\PROGRA~1", "C:\\Program Files");
  files.AddShortName("C:\\Program Files\\KUMONA~1", "C:\\Program Files\\Kumonami Four");

  EXPECT_EQ(FolderIdentity(files, "C:\\PROGRA~1\\KUMONA~1\\RJTT\\", "C:\\FS9", codePage),
            "C:\\Program Files\\Kumonami Four\\RJTT");
  EXPECT_EQ(FolderIdentity(files, "..\\PROGRA~1\\.\\KUMONA~1\\RJTT", "C:\\FS9", codePage),
            "C:\\Program Files\\Kumonami Four\\RJTT");
  // A folder that is not there keeps its short names, as the system leaves them.
  EXPECT_EQ(FolderIdentity(files, "C:\\PROGRA~1\\KUMONA~1\\RJFF", "C:\\FS9", codePage),
            "C:\\PROGRA~1\\KUMONA~1\\RJFF");
}

}  // namespace
}  // namespace km4
