// The file adapter on real files in a temporary folder: attributes, reading while
// others read, and the replace that must leave the old file whole when it fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "win32_file_system.h"
#include "win32_text.h"
#include "remove_tree.h"

namespace km4 {
namespace {

using testing::RemoveTree;

using namespace std::string_literals;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    folder_ = std::string(temp) + "km4_fs_" + std::to_string(GetCurrentProcessId()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
  }
  void TearDown() override { RemoveTree(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

  static void Write(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size()) << path;
  }

  // The bytes on disk, read without the adapter; "<missing>" when there is no file.
  static std::string Content(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
  }

  // Names in the test folder, in name order, so that a test can tell nothing was left behind.
  std::string Listing() const {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(Path("*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    std::string listing;
    for (const std::string& name : names) listing += name + ";";
    return listing;
  }

  std::string folder_;
  Win32FileSystem files_;
};

// Another program holding a file open, for as long as the object lives.
class OpenHandle {
 public:
  OpenHandle(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  ~OpenHandle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Runs the call, expecting a FileError that names the path, gives the system's
// text for the error and tells an access denied from every other failure.
template <typename Call>
void ExpectFileError(Call call, const std::string& path, DWORD error) {
  try {
    call();
    ADD_FAILURE() << "no FileError for " << path;
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.reason(), SystemMessage(error));
    EXPECT_EQ(e.accessDenied(), error == ERROR_ACCESS_DENIED);
  }
}

// Wine running as root lets every write through that rights would refuse, so the
// mapping of the system's code is checked on its own here; the tests below meet
// ERROR_ACCESS_DENIED from Wine itself only where a folder is in a file's way.
TEST(SystemFileErrorTest, OnlyAccessDeniedIsARefusalForWantOfRights) {
  struct Case {
    DWORD error;
    bool accessDenied;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, true},       {ERROR_SHARING_VIOLATION, false}, {ERROR_LOCK_VIOLATION, false},
      {ERROR_WRITE_PROTECT, false},      {ERROR_DISK_FULL, false},         {ERROR_FILE_NOT_FOUND, false},
      {ERROR_PATH_NOT_FOUND, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const FileError error = SystemFileError("C:\\FS9\\scenery.cfg", c.error);
    EXPECT_EQ(error.path(), "C:\\FS9\\scenery.cfg");
    EXPECT_EQ(error.reason(), SystemMessage(c.error));
    EXPECT_EQ(error.accessDenied(), c.accessDenied);
  }
}

TEST(SystemMessageTest, GivesTheSystemTextWithoutTheLineBreak) {
  const std::string text = SystemMessage(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
  EXPECT_NE(text, SystemMessage(ERROR_SHARING_VIOLATION));
  EXPECT_NE(SystemMessage(0x7fffffff), "");  // a code with no text still says something
}

TEST(SystemMessageTest, TextConversionsRoundTrip) {
  const std::string japanese = "\xe8\xaa\xad\xe3\x81\xbf\xe5\x8f\x96\xe3\x82\x8a";  // 読み取り (UTF-8)
  EXPECT_EQ(Utf8ToWide(japanese), L"\u8aad\u307f\u53d6\u308a");
  EXPECT_EQ(WideToUtf8(Utf8ToWide(japanese)), japanese);
  EXPECT_EQ(Utf8ToAnsi(japanese, 932), "\x93\xc7\x82\xdd\x8e\xe6\x82\xe8");
  EXPECT_EQ(AnsiToUtf8("\x93\xc7\x82\xdd\x8e\xe6\x82\xe8", 932), japanese);
  EXPECT_EQ(AnsiToUtf8("caf\xe9", 1252), "caf\xc3\xa9");
  EXPECT_EQ(AnsiToUtf8("", 932), "");
}

TEST_F(Win32FileSystemTest, AttributesOfFilesFoldersAndNothing) {
  Write(Path("scenery.cfg"), "x");
  ASSERT_TRUE(CreateDirectoryA(Path("Scenery").c_str(), nullptr));

  EXPECT_FALSE(files_.Attributes(Path("absent.cfg")).has_value());
  const auto file = files_.Attributes(Path("scenery.cfg"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file & (kAttrDirectory | kAttrReadOnly), 0u);
  const auto folder = files_.Attributes(Path("Scenery"));
  ASSERT_TRUE(folder.has_value());
  EXPECT_NE(*folder & kAttrDirectory, 0u);
  EXPECT_TRUE(FileExists(files_, Path("scenery.cfg")));
  EXPECT_FALSE(FileExists(files_, Path("Scenery")));
}

TEST_F(Win32FileSystemTest, ReadOnlyIsSetAndClearedWithTheOtherBits) {
  const std::string path = Path("scenery.cfg");
  Write(path, "x");
  files_.SetAttributes(path, kAttrReadOnly | kAttrHidden | kAttrSystem);
  const auto protectedFile = files_.Attributes(path);
  ASSERT_TRUE(protectedFile.has_value());
  EXPECT_EQ(*protectedFile & (kAttrReadOnly | kAttrHidden | kAttrSystem),
            kAttrReadOnly | kAttrHidden | kAttrSystem);

  // Archive alone clears read-only, hidden and system together.
  files_.SetAttributes(path, kAttrArchive);
  const auto cleared = files_.Attributes(path);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_EQ(*cleared & (kAttrReadOnly | kAttrHidden | kAttrSystem), 0u);

  ExpectFileError([&] { files_.SetAttributes(Path("absent.cfg"), kAttrArchive); }, Path("absent.cfg"),
                  ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32FileSystemTest, ReadAllGivesEveryByte) {
  const std::string bytes = "[Area.001]\r\nTitle=\x83\x5c\x83\x74\x83\x67\r\n\0after\nlf\rcr"s;
  Write(Path("scenery.cfg"), bytes);
  EXPECT_EQ(files_.ReadAll(Path("scenery.cfg")), bytes);
  Write(Path("empty.cfg"), "");
  EXPECT_EQ(files_.ReadAll(Path("empty.cfg")), "");
  ExpectFileError([&] { files_.ReadAll(Path("absent.cfg")); }, Path("absent.cfg"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32FileSystemTest, ReadAllSharesWithReadersButNotWithWriters) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  {
    const OpenHandle reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(files_.ReadAll(path), "old");
  }
  {
    const OpenHandle writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    ExpectFileError([&] { files_.ReadAll(path); }, path, ERROR_SHARING_VIOLATION);
  }
}

TEST_F(Win32FileSystemTest, ReplaceAllCreatesAMissingFile) {
  const std::string path = Path("scenery.cfg");
  const std::string bytes = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
  files_.ReplaceAll(path, bytes);
  EXPECT_EQ(Content(path), bytes);
  EXPECT_EQ(Listing(), "scenery.cfg;");
}

TEST_F(Win32FileSystemTest, ReplaceAllWritesEveryByteAndNormalAttributes) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old content that is longer than the new one");
  files_.SetAttributes(path, kAttrHidden | kAttrArchive);

  std::string large(2'500'000, '\0');  // more than one write call's worth
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
  files_.ReplaceAll(path, large);
  EXPECT_EQ(Content(path), large);
  const auto attributes = files_.Attributes(path);
  ASSERT_TRUE(attributes.has_value());
  EXPECT_EQ(*attributes & (kAttrHidden | kAttrReadOnly | kAttrSystem), 0u);

  files_.ReplaceAll(path, "");
  EXPECT_EQ(Content(path), "");
  EXPECT_EQ(Listing(), "scenery.cfg;");
}

TEST_F(Win32FileSystemTest, ReplaceAllRefusesAReadOnlyFile) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  files_.SetAttributes(path, kAttrReadOnly);

  ExpectFileError([&] { files_.ReplaceAll(path, "new"); }, path, ERROR_ACCESS_DENIED);
  EXPECT_EQ(Content(path), "old");
  const auto attributes = files_.Attributes(path);
  ASSERT_TRUE(attributes.has_value());
  EXPECT_NE(*attributes & kAttrReadOnly, 0u);
  EXPECT_EQ(Listing(), "scenery.cfg;");
}

TEST_F(Win32FileSystemTest, ReplaceAllRefusesAFileAnotherProgramHoldsOpen) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  {
    const OpenHandle reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(files_.ReadAll(path), "old");
    ExpectFileError([&] { files_.ReplaceAll(path, "new"); }, path, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Listing(), "scenery.cfg;");
  }
  // Once the other program lets go, the same call goes through.
  files_.ReplaceAll(path, "new");
  EXPECT_EQ(Content(path), "new");
}

TEST_F(Win32FileSystemTest, ReplaceAllKeepsTheOldFileWhenTheNewOneCannotBeWritten) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  // A folder in the way of the file that would take the old one's place: the error
  // names that file, not the one it was to replace.
  ASSERT_TRUE(CreateDirectoryA(Path("scenery.HVS_TMP").c_str(), nullptr));

  ExpectFileError([&] { files_.ReplaceAll(path, "new"); }, Path("scenery.HVS_TMP"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Content(path), "old");
  EXPECT_EQ(Listing(), "scenery.HVS_TMP;scenery.cfg;");  // the folder, not ours to remove
  const auto folder = files_.Attributes(Path("scenery.HVS_TMP"));
  ASSERT_TRUE(folder.has_value());
  EXPECT_NE(*folder & kAttrDirectory, 0u);
}

TEST_F(Win32FileSystemTest, ReplaceAllKeepsTheOldFileWhenTheFinalMoveFails) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  // A file mapped into memory, with no handle left open: it can still be opened
  // alone for writing, but it cannot be replaced (so under Wine 8.0).
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  ASSERT_NE(view, nullptr);

  EXPECT_THROW(files_.ReplaceAll(path, "new"), FileError);
  UnmapViewOfFile(view);
  EXPECT_EQ(Content(path), "old");
  EXPECT_EQ(Listing(), "scenery.cfg;");  // the written file is gone again
}

TEST_F(Win32FileSystemTest, ReplaceAllOverwritesALeftOverTemporaryFile) {
  const std::string path = Path("scenery.cfg");
  Write(path, "old");
  Write(Path("scenery.HVS_TMP"), "left over by a crash, and longer");
  files_.ReplaceAll(path, "new");
  EXPECT_EQ(Content(path), "new");
  EXPECT_EQ(Listing(), "scenery.cfg;");
}

TEST_F(Win32FileSystemTest, ReplaceAllIntoAMissingFolderFailsAndCreatesNothing) {
  const std::string path = Path("Missing\\scenery.cfg");
  // The first file it cannot create is the one beside the target.
  ExpectFileError([&] { files_.ReplaceAll(path, "new"); }, Path("Missing\\scenery.HVS_TMP"),
                  ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Listing(), "");
}

TEST_F(Win32FileSystemTest, ReplaceAllRefusesAFolder) {
  ASSERT_TRUE(CreateDirectoryA(Path("scenery.cfg").c_str(), nullptr));
  EXPECT_THROW(files_.ReplaceAll(Path("scenery.cfg"), "new"), FileError);
  const auto attributes = files_.Attributes(Path("scenery.cfg"));
  ASSERT_TRUE(attributes.has_value());
  EXPECT_NE(*attributes & kAttrDirectory, 0u);
  EXPECT_EQ(Listing(), "scenery.cfg;");
}

TEST(ReplacementNameTest, CutsTheLastFourCharactersWhateverTheyAre) {
  EXPECT_EQ(ReplacementName("C:\\FS9\\scenery.cfg"), "C:\\FS9\\scenery.HVS_TMP");
  EXPECT_EQ(ReplacementName("C:\\FS9\\scenery.config"), "C:\\FS9\\scenery.co.HVS_TMP");
  EXPECT_EQ(ReplacementName("C:\\FS9\\cfg"), "C:\\FS9.HVS_TMP");
}

TEST_F(Win32FileSystemTest, CopyReplacesAnExistingBackup) {
  const std::string source = Path("scenery.cfg");
  const std::string backup = Path("scenery.HVS_BAK");
  Write(source, "current\r\n\0tail"s);
  Write(backup, "an older and longer backup");
  files_.Copy(source, backup);
  EXPECT_EQ(Content(backup), "current\r\n\0tail"s);
  EXPECT_EQ(Content(source), "current\r\n\0tail"s);

  ExpectFileError([&] { files_.Copy(Path("absent.cfg"), backup); }, backup, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Content(backup), "current\r\n\0tail"s);
}

TEST_F(Win32FileSystemTest, DeleteRemovesAFileAndTakesNoFileAsDone) {
  const std::string journal = Path("scenery.HVS_SWAP");
  Write(journal, "library");
  files_.Delete(journal);
  EXPECT_EQ(Listing(), "");
  files_.Delete(journal);  // nothing there: no failure
  CreateDirectoryA(Path("folder").c_str(), nullptr);
  ExpectFileError([&] { files_.Delete(Path("folder")); }, Path("folder"), ERROR_ACCESS_DENIED);
}

TEST_F(Win32FileSystemTest, ModifiedTimeIsTheLastWriteInLocalTime) {
  const std::string backup = Path("scenery.HVS_BAK");
  Write(backup, "library");
  // 2024-03-09 17:04:05 local time, set through the system's own conversion.
  SYSTEMTIME local{2024, 3, 0, 9, 17, 4, 5, 0};
  FILETIME localTime{}, utc{};
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localTime));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
  {
    HANDLE file = CreateFileA(backup.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &utc));
    CloseHandle(file);
  }
  EXPECT_EQ(files_.ModifiedTime(backup), (FileTime{2024, 3, 9, 17, 4, 5}));
  EXPECT_EQ(files_.ModifiedTime(Path("absent")), std::nullopt);
  CreateDirectoryA(Path("folder").c_str(), nullptr);
  EXPECT_EQ(files_.ModifiedTime(Path("folder")), std::nullopt);
}

// Wine, like Windows, gives long names short (8.3) ones; the adapter turns them back.
TEST_F(Win32FileSystemTest, LongPathExpandsTheShortNamesOfWhatExists) {
  const std::string longPath = Path("Halvora Soft Scenery\\RJTT Airport");
  ASSERT_TRUE(CreateDirectoryA(Path("Halvora Soft Scenery").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(longPath.c_str(), nullptr));
  char shortPath[MAX_PATH] = {};
  const DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  ASSERT_EQ(std::string(shortPath).find(' '), std::string::npos) << "no short names: " << shortPath;

  Win32FileSystem files;
  EXPECT_EQ(files.LongPath(shortPath), longPath);
  EXPECT_EQ(files.LongPath(std::string(shortPath) + "\\"), longPath + "\\");
  EXPECT_EQ(files.LongPath(longPath), longPath);
  // Nothing there: the path as it was, short names and all.
  const std::string missing = std::string(shortPath) + "\\MISSIN~1";
  EXPECT_EQ(files.LongPath(missing), missing);
  // The other way, for the area folder's short name: what exists, and nothing else.
  EXPECT_EQ(files.ShortPath(longPath), shortPath);
  EXPECT_EQ(files.ShortPath(longPath + "\\Missing Folder"), longPath + "\\Missing Folder");
}

TEST_F(Win32FileSystemTest, AnyMatchSearchesTheFolderItselfOnly) {
  const std::string scenery = Path("Scenery");
  ASSERT_TRUE(CreateDirectoryA(scenery.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((scenery + "\\texture").c_str(), nullptr));
  Write(scenery + "\\readme.txt", "x");
  Write(scenery + "\\texture\\ground.bgl", "x");

  EXPECT_FALSE(files_.AnyMatch(scenery + "\\*.bgl"));  // only in a subfolder
  Write(scenery + "\\RJTT.BGL", "x");
  EXPECT_TRUE(files_.AnyMatch(scenery + "\\*.bgl"));  // names ignore case
  Write(scenery + "\\RJTT_2.bgl", "x");
  EXPECT_TRUE(files_.AnyMatch(scenery + "\\*.bgl"));
  EXPECT_FALSE(files_.AnyMatch(Path("Missing\\Scenery\\*.bgl")));
}

TEST_F(Win32FileSystemTest, AnyMatchFindsAFolderToo) {
  ASSERT_TRUE(CreateDirectoryA(Path("Scenery").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(Path("Scenery\\x.bgl").c_str(), nullptr));
  EXPECT_TRUE(files_.AnyMatch(Path("Scenery\\*.bgl")));
}

}  // namespace
}  // namespace km4
