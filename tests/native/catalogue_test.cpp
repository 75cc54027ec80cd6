#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "memory_file_system.h"
#include "scenery.h"
#include "test_code_page.h"

namespace km4 {
namespace {

// What the procedures rely on: each row is an area of its own, its folder a
// folder of the add-on that a path can be joined to, and the rows the keep
// questions point at are the areas those questions name.
TEST(Catalogue, RowsAreDistinctAddonAreasAndTheSharedRowsAreTheOnesAskedAbout) {
  for (const ToolProfile* tool : {&kFs2004Tool, &kFs2002Tool}) {
    SCOPED_TRACE(tool->mutexName);
    std::set<std::string_view> titles, folders;
    for (const CatalogueRow& row : tool->catalogue) {
      EXPECT_TRUE(titles.insert(row.title).second) << "title twice: " << row.title;
      EXPECT_TRUE(folders.insert(row.folder).second) << "folder twice: " << row.folder;
      EXPECT_EQ(row.folder.substr(0, 27), "Addon Scenery\\Halvora Soft\\") << row.folder;
      EXPECT_GT(row.folder.size(), 27u) << row.folder;
      EXPECT_NE(row.folder.back(), '\\') << row.folder;
    }
    const auto asksAbout = [&](const Message& question, int row) {
      ASSERT_GE(row, 0);
      ASSERT_LT(static_cast<std::size_t>(row), tool->catalogue.size());
      std::string quoted = "\"";
      quoted.append(tool->catalogue[row].title).append("\"");
      EXPECT_NE(question.text.english.find(quoted), std::string_view::npos) << quoted;
      EXPECT_NE(question.text.japanese.find(quoted), std::string_view::npos) << quoted;
    };
    if (tool->afcad2Row >= 0) asksAbout(texts::kKeepAfcad2Question, tool->afcad2Row);
    asksAbout(texts::kKeepOrvaneQuestion, tool->orvaneRow);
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
