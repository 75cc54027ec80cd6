// The user's local application data folder as the shell names it: the root of the
// VirtualStore that the simulators' writes go to.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_code_page.h"
#include "virtual_store.h"
#include "win32_user_folders.h"

namespace km4 {
namespace {

TEST(Win32UserFolders, LocalAppDataIsTheUsersExistingLocalFolder) {
  Win32UserFolders folders;
  const std::optional<std::string> local = folders.LocalAppData();
  ASSERT_TRUE(local.has_value());
  const DWORD attributes = GetFileAttributesA(local->c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << *local;
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << *local;
  // The same folder the system gives every program in its environment.
  char fromEnvironment[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", fromEnvironment, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    EXPECT_EQ(lstrcmpiA(local->c_str(), fromEnvironment), 0) << *local;
  }
  // A local drive path, so a VirtualStore folder can be formed under it.
  const std::optional<std::string> store =
      VirtualStorePath(*local, "C:\\Program Files\\FS9", testing::TestCodePage(1252));
  ASSERT_TRUE(store.has_value()) << *local;
  EXPECT_EQ(*store, *local + "\\VirtualStore\\Program Files\\FS9");
}

}  // namespace
}  // namespace km4
