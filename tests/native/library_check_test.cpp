// Where an area's Local leads: the folder /check looks for, as the simulator finds it.
#include <gtest/gtest.h>

#include <string>

#include "library_check.h"
#include "test_code_page.h"

namespace km4 {
namespace {

// Runs ResolveLocal over a table of simulator folder, Local text and code page, and compares the
// folder it returns with the expected one byte for byte. The call gets only strings and a code
// page, so each expected result follows from the text alone.
TEST(ResolveLocal, FollowsTheSimulatorsReadingOfLocal) {
  struct Case {
    const char* name;
    // Decides how the bytes of both paths split: in the 932 row a 0x5C after a lead byte belongs
    // to its character.
    int codePage;
    const char* simulator;
    const char* local;
    // Spelled with backslashes and with no trailing one, except where the folder is a drive root
    // such as "D:\".
    const char* folder;
  };
  // In the row that climbs twice, the first ".." cancels Addon, the second drops FS9 and the third
  // drops Games, which leaves "C:\Scenery".
  const Case cases[] = {
      {"relative", 1252, "C:\\FS9", "Scenery\\World", "C:\\FS9\\Scenery\\World"},
      {"relative, trailing backslash", 1252, "C:\\FS9", "Addon Scenery\\", "C:\\FS9\\Addon Scenery"},
      {"relative with forward slashes", 1252, "C:\\FS9", "Addon Scenery/Foo", "C:\\FS9\\Addon Scenery\\Foo"},
      {"dot folders", 1252, "C:\\FS9", ".\\Addon\\.\\Foo", "C:\\FS9\\Addon\\Foo"},
      {"climbs", 1252, "C:\\Games\\FS9", "..\\Kumonami4\\RJTT", "C:\\Games\\Kumonami4\\RJTT"},
      {"climbs twice, through a folder", 1252, "C:\\Games\\FS9", "Addon\\..\\..\\..\\Scenery",
       "C:\\Scenery"},
      {"climbs no higher than the drive", 1252, "C:\\FS9", "..\\..\\..\\Scenery", "C:\\Scenery"},
      {"absolute stands", 1252, "C:\\FS9", "D:\\Scenery\\Foo", "D:\\Scenery\\Foo"},
      {"absolute with its own climb", 1252, "C:\\FS9", "D:\\Scenery\\..\\Foo", "D:\\Foo"},
      {"absolute drive root", 1252, "C:\\FS9", "D:\\", "D:\\"},
      {"network path stands", 1252, "C:\\FS9", "\\\\server\\share\\Foo", "\\\\server\\share\\Foo"},
      {"network path climbs no higher than its share", 1252, "C:\\FS9", "\\\\server\\share\\..\\..\\Foo",
       "\\\\server\\share\\Foo"},
      {"a backslash first: the simulator's drive", 1252, "E:\\Games\\FS9", "\\Scenery\\Foo", "E:\\Scenery\\Foo"},
      {"relative to a simulator on a share", 1252, "\\\\server\\games\\FS9", "..\\Addon",
       "\\\\server\\games\\Addon"},
      {"a drive without a backslash is left as it is", 1252, "C:\\FS9", "D:Foo", "D:Foo"},
      {"simulator at a drive root", 1252, "C:\\", "Scenery\\World", "C:\\Scenery\\World"},
      // "表" is 0x95 0x5C and "ソ" 0x83 0x5C in Shift-JIS: their trail bytes are no separators.
      {"double-byte trail byte 0x5C", 932, "C:\\\x95\x5C", "\x83\x5C\\..\\Addon\\\x83\x5C",
       "C:\\\x95\x5C\\Addon\\\x83\x5C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveLocal(c.simulator, c.local, testing::TestCodePage(c.codePage)), c.folder);
  }
}

}  // namespace
}  // namespace km4
