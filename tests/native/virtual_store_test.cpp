// Where the scenery.cfg that a virtualised simulator reads is found.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "fixed_user_folders.h"
#include "memory_file_system.h"
#include "test_code_page.h"
#include "virtual_store.h"

namespace km4 {
namespace {

constexpr const char* kLocal = "C:\\Users\\Player\\AppData\\Local";

// The mapping drops the drive letter and colon and puts the rest behind "\VirtualStore" in the
// local application data folder, so d:\Games\FS2002 ends in \VirtualStore\Games\FS2002. Paths that
// do not start with a letter, a colon and a separator give nullopt, and so does a local folder
// that is empty or made of backslashes only.
TEST(VirtualStorePath, MapsLocalDrivePathsOnly) {
  struct Case {
    const char* name;
    int codePage;
    std::string localAppData;
    // Paths are bytes in the case's code page. In 932 the closing 0x5C of "\x83\x5C" belongs to a
    // character, and trimming it as a trailing backslash would cut that character in half.
    std::string path;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"FS2004 under Program Files", 1252, kLocal, "C:\\Program Files\\Microsoft Games\\Flight Simulator 9",
       std::string(kLocal) + "\\VirtualStore\\Program Files\\Microsoft Games\\Flight Simulator 9"},
      {"a 32-bit program's folder on 64-bit Windows", 1252, kLocal,
       "C:\\Program Files (x86)\\Microsoft Games\\Flight Simulator 9",
       std::string(kLocal) + "\\VirtualStore\\Program Files (x86)\\Microsoft Games\\Flight Simulator 9"},
      {"a file keeps its name", 1252, kLocal, "C:\\Program Files\\FS9\\scenery.cfg",
       std::string(kLocal) + "\\VirtualStore\\Program Files\\FS9\\scenery.cfg"},
      {"another drive, lower case: the letter is dropped all the same", 1252, kLocal, "d:\\Games\\FS2002",
       std::string(kLocal) + "\\VirtualStore\\Games\\FS2002"},
      {"trailing backslashes of both are dropped", 1252, std::string(kLocal) + "\\", "C:\\FS9\\\\",
       std::string(kLocal) + "\\VirtualStore\\FS9"},
      {"a drive root", 1252, kLocal, "C:\\", std::string(kLocal) + "\\VirtualStore"},
      {"Shift-JIS: a trail byte 0x5C at the end is no backslash", 932, "C:\\Users\\\x95\x5C\\AppData\\Local",
       "C:\\Games\\\x83\x5C", std::string("C:\\Users\\\x95\x5C\\AppData\\Local\\VirtualStore\\Games\\\x83\x5C")},
      {"a network share is not virtualised", 1252, kLocal, "\\\\server\\games\\FS9", std::nullopt},
      {"a drive-relative path", 1252, kLocal, "C:FS9", std::nullopt},
      {"a relative path", 1252, kLocal, "Games\\FS9", std::nullopt},
      {"a slash after the drive, as Windows takes it", 1252, kLocal, "C:/FS9",
       std::string(kLocal) + "\\VirtualStore/FS9"},
      {"no drive letter before the colon", 1252, kLocal, "1:\\FS9", std::nullopt},
      {"empty path", 1252, kLocal, "", std::nullopt},
      {"no local application data folder", 1252, "", "C:\\Program Files\\FS9", std::nullopt},
      {"a local application data folder of backslashes only", 1252, "\\\\", "C:\\Program Files\\FS9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualStorePath(c.localAppData, c.path, testing::TestCodePage(c.codePage)), c.expected);
  }
}

// The simulator's own folder is the answer unless the mapped folder holds a file named
// scenery.cfg, in whatever case. The folder alone, another file in it, or a folder of that name
// does not count.
TEST(SceneryCfgFolder, IsTheVirtualStoreFolderOnlyWhenItHoldsAScenerycfg) {
  const std::string sim = "C:\\Program Files\\Microsoft Games\\Flight Simulator 9";
  // Written out by hand instead of calling VirtualStorePath, so that an error in the mapping
  // cannot hide in the expected value.
  const std::string store = std::string(kLocal) + "\\VirtualStore\\Program Files\\Microsoft Games\\Flight Simulator 9";
  struct Case {
    const char* name;
    std::string simulator;
    // With nullopt the copy is still put in the store, which shows that the simulator folder is
    // chosen for want of a local folder and not for want of a copy.
    std::optional<std::string> localAppData;
    std::function<void(testing::MemoryFileSystem&)> arrange;
    std::string expected;
  };
  // The network share case plants a scenery.cfg where the share would land if its server name were
  // simply dropped, so a wrong mapping would find it and fail.
  const Case cases[] = {
      {"a VirtualStore copy", sim, kLocal,
       [&](testing::MemoryFileSystem& f) { f.AddFile(store + "\\scenery.cfg", "copy"); }, store},
      {"a copy whose name differs in case", sim, kLocal,
       [&](testing::MemoryFileSystem& f) { f.AddFile(store + "\\SCENERY.CFG", "copy"); }, store},
      {"no copy", sim, kLocal, [](testing::MemoryFileSystem&) {}, sim},
      {"the VirtualStore folder without scenery.cfg", sim, kLocal,
       [&](testing::MemoryFileSystem& f) { f.AddFile(store + "\\NewScenery.CFG", "other"); }, sim},
      {"a folder named scenery.cfg", sim, kLocal,
       [&](testing::MemoryFileSystem& f) { f.AddFolder(store + "\\scenery.cfg"); }, sim},
      {"no local application data folder", sim, std::nullopt,
       [&](testing::MemoryFileSystem& f) { f.AddFile(store + "\\scenery.cfg", "copy"); }, sim},
      {"a network share", "\\\\server\\FS9", kLocal,
       [](testing::MemoryFileSystem& f) { f.AddFile(std::string(kLocal) + "\\VirtualStore\\FS9\\scenery.cfg", ""); },
       "\\\\server\\FS9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePage& codePage = testing::TestCodePage(1252);
    testing::MemoryFileSystem files(codePage);
    // The real file stands in every case, so where a VirtualStore copy exists too, the test shows
    // that the copy wins.
    files.AddFile(c.simulator + "\\scenery.cfg", "real");
    c.arrange(files);
    testing::FixedUserFolders userFolders;
    userFolders.localAppData = c.localAppData;
    EXPECT_EQ(SceneryCfgFolder(files, userFolders, codePage, c.simulator), c.expected);
  }
}

}  // namespace
}  // namespace km4
