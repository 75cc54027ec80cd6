// The Linux file adapter on real files in a temporary folder: the searches and the
// failures that it must report as the Win32 adapter does.
#include "posix_file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_code_page.h"

namespace km4 {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "km4_posix_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The path as the core writes it, with backslashes.
  std::string Path(const std::string& name) const { return folder_.string() + "\\" + name; }
  void Write(const std::string& name) { std::ofstream(folder_ / name) << "x"; }

  fs::path folder_;
  PosixFileSystem files_{km4::testing::TestCodePage(1252)};
};

TEST_F(PosixFileSystemTest, AnyMatchFindsAnyEntryOfTheFolderItself) {
  fs::create_directories(folder_ / "Files" / "texture");
  Write("Files/readme.txt");
  Write("Files/texture/ground.bgl");
  Write("Files/RJTT.BGL");
  fs::create_directories(folder_ / "Folder" / "x.bgl");
  fs::create_directories(folder_ / "Nested" / "texture");
  Write("Nested/texture/ground.bgl");
  struct Case {
    const char* pattern;
    bool found;
  } cases[] = {
      {"Files\\*.bgl", true},    // names ignore case
      {"Files\\*.txt", true},
      {"Files\\*.bmp", false},
      {"Folder\\*.bgl", true},   // a folder is an entry, as a Windows search finds it
      {"Nested\\*.bgl", false},  // only in a subfolder
      {"Missing\\*.bgl", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files_.AnyMatch(Path(c.pattern)), c.found) << c.pattern;
}

// Linux has no short names: a path, there or not, is its own long form, byte for byte.
TEST_F(PosixFileSystemTest, LongPathGivesThePathAsItIs) {
  fs::create_directories(folder_ / "PROGRA~1");
  for (const std::string& path : {Path("PROGRA~1"), Path("PROGRA~1\\"), Path("Missing\\KUMONA~1")})
    EXPECT_EQ(files_.LongPath(path), path);
}

TEST_F(PosixFileSystemTest, ReplaceAllNamesTheTemporaryFileThatCouldNotBeMade) {
  const std::string path = Path("Missing\\scenery.cfg");
  try {
    files_.ReplaceAll(path, "new");
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    // The target's path followed by the suffix of the temporary file tried beside it.
    EXPECT_EQ(error.path().substr(0, path.size() + 1), path + ".");
    EXPECT_EQ(error.path().size(), path.size() + 7);
    EXPECT_EQ(error.reason(), std::strerror(ENOENT));
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(PosixFileSystemTest, ReplaceAllLeavesOnlyTheTarget) {
  const std::string path = Path("scenery.cfg");
  files_.ReplaceAll(path, "first");
  files_.ReplaceAll(path, "second");
  std::ifstream in(folder_ / "scenery.cfg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(PosixFileSystemTest, DeleteRemovesAFileAndTakesNoFileAsDone) {
  Write("scenery.HVS_SWAP");
  files_.Delete(Path("scenery.HVS_SWAP"));
  EXPECT_FALSE(fs::exists(folder_ / "scenery.HVS_SWAP"));
  files_.Delete(Path("scenery.HVS_SWAP"));  // nothing there: no failure
  fs::create_directories(folder_ / "folder");
  EXPECT_THROW(files_.Delete(Path("folder")), FileError);
}

TEST_F(PosixFileSystemTest, ModifiedTimeIsTheLastWriteInLocalTime) {
  Write("scenery.HVS_BAK");
  struct tm local {};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 9;
  local.tm_hour = 17;
  local.tm_min = 4;
  local.tm_sec = 5;
  local.tm_isdst = -1;
  const time_t when = ::mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / "scenery.HVS_BAK").c_str(), times, 0), 0);
  EXPECT_EQ(files_.ModifiedTime(Path("scenery.HVS_BAK")), (FileTime{2024, 3, 9, 17, 4, 5}));
  EXPECT_EQ(files_.ModifiedTime(Path("absent")), std::nullopt);
  fs::create_directories(folder_ / "folder");
  EXPECT_EQ(files_.ModifiedTime(Path("folder")), std::nullopt);
}

}  // namespace
}  // namespace km4
