// The folder /check looks for, against the system's own reading of the same path:
// GetFullPathNameA of the Local joined to the simulator folder (or of the Local
// alone when it has a drive or a server). Both resolve "." and ".." by the text.
//
// What the system does beside that (Wine 8.0), which the model leaves alone since
// the file functions do it again on the path they are given: a trailing backslash
// is kept, and "/" becomes "\".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "folder_path.h"
#include "library_check.h"
#include "win32_code_page.h"

namespace km4 {
namespace {

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
  if (length == 0 || length >= MAX_PATH) return "(failed)";
  std::string full(buffer, length);
  // "C:\FS9\Addon Scenery\" and "C:\FS9\Addon Scenery" are one folder; a root keeps its backslash.
  if (full.size() > 3 && full.back() == '\\') full.pop_back();
  return full;
}

TEST(ResolveLocalOnWindows, ReadsLocalAsTheSystemReadsTheJoinedPath) {
  const struct {
    const char* simulator;
    const char* local;
    bool standsAlone;  // a drive or a server of its own
  } cases[] = {
      {"C:\\FS9", "Scenery\\World", false},
      {"C:\\FS9", "Addon Scenery\\", false},
      {"C:\\FS9", "Addon Scenery/Foo", false},
      {"C:\\FS9", ".\\Addon\\.\\Foo", false},
      {"C:\\Games\\FS9", "..\\Kumonami4\\RJTT", false},
      {"C:\\Games\\FS9", "Addon\\..\\..\\..\\Scenery", false},
      {"C:\\FS9", "..\\..\\..\\Scenery", false},
      {"C:\\", "Scenery\\World", false},
      {"\\\\server\\games\\FS9", "..\\Addon", false},
      {"C:\\FS9", "D:\\Scenery\\..\\Foo", true},
      {"C:\\FS9", "D:\\", true},
      {"C:\\FS9", "\\\\server\\share\\Foo", true},
      {"C:\\FS9", "\\\\server\\share\\..\\..\\Foo", true},
  };
  const Win32CodePage codePage = Win32CodePage::System();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.simulator) + " | " + c.local);
    const std::string joined = c.standsAlone ? std::string(c.local)
                                             : CopyFolderPath(c.simulator, codePage) +
                                                   (EndsWithBackslash(c.simulator, codePage) ? "" : "\\") + c.local;
    EXPECT_EQ(ResolveLocal(c.simulator, c.local, codePage), FullPath(joined));
  }
}

}  // namespace
}  // namespace km4
