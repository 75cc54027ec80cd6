#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "command_line.h"
#include "memory_file_system.h"
#include "scenery.h"
#include "test_code_page.h"

namespace km4 {
namespace {

// The value of a "!define NAME "..."" line of the installer's script.
std::string ScriptDefine(const std::string& script, const std::string& name) {
  const std::string start = "!define " + name + " \"";
  const std::size_t at = script.find(start);
  if (at == std::string::npos) return "<no " + name + ">";
  const std::size_t from = at + start.size();
  return script.substr(from, script.find('"', from) - from);
}

// The uninstaller keeps the folder of every area a tool still lists, asking each
// tool about the areas of its own catalogue: an area missing from its list would
// lose its folder while listed.
TEST(Catalogue, TheInstallerAsksEachToolAboutExactlyItsAreas) {
  std::ifstream file(KM4_INSTALLER_SCRIPT, std::ios::binary);
  ASSERT_TRUE(file) << KM4_INSTALLER_SCRIPT;
  std::stringstream script;
  script << file.rdbuf();
  for (const auto& [tool, define] : {std::pair{&kFs2004Tool, "FS2004_AREAS"}, std::pair{&kFs2002Tool, "FS2002_AREAS"}}) {
    std::string names;
    for (const CatalogueRow& row : tool->catalogue) {
      if (!names.empty()) names += ' ';
      names += AreaName(row);
    }
    EXPECT_EQ(ScriptDefine(script.str(), define), names) << define;
  }
}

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
