#include <gtest/gtest.h>

#include <string>

#include "catalogue.h"
#include "memory_file_system.h"
#include "scenery.h"
#include "test_code_page.h"

namespace km4 {
namespace {

TEST(Catalogue, Fs2002RowsAreFs2004sWithoutAfcad2AndWithTheGc2Ground) {
  ASSERT_EQ(kFs2004Tool.catalogue.size(), 9u);
  ASSERT_EQ(kFs2002Tool.catalogue.size(), 8u);
  EXPECT_EQ(kFs2004Tool.catalogue[kFs2004Tool.afcad2Row].title, "Halvora Soft - AFCAD2");
  EXPECT_EQ(kFs2004Tool.catalogue[kFs2004Tool.orvaneRow].title, "Halvora Soft - OrvaneShoto Terrain");
  EXPECT_EQ(kFs2002Tool.catalogue[kFs2002Tool.orvaneRow].title, "Halvora Soft - OrvaneShoto Terrain");
  for (std::size_t i = 0; i < 8; ++i) {
    std::string title(kFs2004Tool.catalogue[i + 1].title), folder(kFs2004Tool.catalogue[i + 1].folder);
    if (title == "Halvora Soft - RJTT_GC4") {
      title = "Halvora Soft - RJTT_GC2";
      folder = "Addon Scenery\\Halvora Soft\\RJTT_GC2";
    }
    EXPECT_EQ(kFs2002Tool.catalogue[i].title, title);
    EXPECT_EQ(kFs2002Tool.catalogue[i].folder, folder);
  }
  for (const ToolProfile* tool : {&kFs2004Tool, &kFs2002Tool})
    for (const CatalogueRow& row : tool->catalogue) {
      EXPECT_EQ(row.folder.substr(0, 27), "Addon Scenery\\Halvora Soft\\");
      EXPECT_NE(row.folder.back(), '\\');
    }
}

TEST(Catalogue, InstalledMeansABglFileInTheFolderItself) {
  testing::MemoryFileSystem files(testing::TestCodePage(1252));
  files.AddFile("C:\\A\\Scenery\\RJTT.BGL", "");
  files.AddFile("C:\\B\\Scenery\\readme.txt", "");
  files.AddFile("C:\\B\\Scenery\\texture\\x.bmp", "");
  files.AddFile("C:\\C\\Scenery\\sub\\deep.bgl", "");
  files.AddFolder("C:\\D\\Scenery");
  struct Case {
    const char* folder;
    bool installed;
  };
  const Case cases[] = {
      {"C:\\A\\Scenery", true},  {"c:\\a\\scenery", true}, {"C:\\B\\Scenery", false},
      {"C:\\C\\Scenery", false}, {"C:\\D\\Scenery", false}, {"C:\\Missing\\Scenery", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasBglFiles(files, c.folder), c.installed) << c.folder;
}

}  // namespace
}  // namespace km4
