// The shell's libraries loaded at first use, and COM started on demand.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "win32_on_demand.h"

namespace km4 {
namespace {

TEST(OnDemand, AFunctionIsFoundInItsLibraryAndAMissingOneIsNamedInTheError) {
  char combined[MAX_PATH] = {};
  ASSERT_NE(KM4_ON_DEMAND(L"shlwapi.dll", PathCombineA)(combined, "C:\\FS9", "Scenery"), nullptr);
  EXPECT_STREQ(combined, "C:\\FS9\\Scenery");

  for (auto [library, function] : {std::pair{L"shell32.dll", "NoSuchFunction"},
                                   std::pair{L"km4_no_such_library.dll", "SHBrowseForFolderW"}}) {
    try {
      OnDemandFunction(library, function);
      ADD_FAILURE() << function << " was found";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(function), std::string::npos) << error.what();
    }
  }
}

// CoInitializeEx answers S_FALSE on a thread where COM runs already, S_OK where it does not.
TEST(OnDemandCom, StartsComOnTheThreadOnceAndEndsItWithTheObject) {
  {
    OnDemandCom com(COINIT_APARTMENTTHREADED);
    com.Start();
    com.Start();
    const HRESULT inside = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(inside, S_FALSE);
    if (SUCCEEDED(inside)) CoUninitialize();
  }
  const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(after, S_OK);
  if (SUCCEEDED(after)) CoUninitialize();
}

}  // namespace
}  // namespace km4
