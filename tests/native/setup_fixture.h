// A simulator folder, an add-on folder and the fakes around one tool's Scenery unit.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "fixed_user_folders.h"
#include "memory_registry.h"
#include "scenery.h"
#include "scripted_message_boxes.h"
#include "test_code_page.h"

namespace km4::testing {

// The bytes the store writes for a list of sections: header, lines, one empty line,
// each line ended by CR LF.
struct CfgSection {
  std::string name;
  std::vector<std::string> lines;
};
inline std::string CfgBytes(const std::vector<CfgSection>& sections) {
  std::string out;
  for (const CfgSection& s : sections) {
    out += "[" + s.name + "]\r\n";
    for (const std::string& line : s.lines) out += line + "\r\n";
    out += "\r\n";
  }
  return out;
}
inline CfgSection Area(int number, const std::string& title, const std::string& local, int layer,
                       const std::string& active = "TRUE") {
  char name[16];
  std::snprintf(name, sizeof name, "Area.%03d", number);
  return {name, {"Title=" + title, "Local=" + local, "Layer=" + std::to_string(layer), "Active=" + active,
                 "Required=FALSE"}};
}
// A new area as the store appends it.
inline CfgSection NewArea(int number, const std::string& title, const std::string& local, int layer) {
  char name[16];
  std::snprintf(name, sizeof name, "Area.%03d", number);
  return {name, {"Title=" + title, "Local=" + local, "Active=TRUE", "Layer=" + std::to_string(layer),
                 "Required=FALSE", "Remote="}};
}

class SetupFixture : public ::testing::Test {
 protected:
  explicit SetupFixture(const ToolProfile& profile = kFs2004Tool, int codePage = 1252)
      : codePage_(TestCodePage(codePage)),
        files(codePage_),
        platform{files, boxes, registry, codePage_, Language::English, userFolders},
        unit(profile, platform) {}

  // Puts a .bgl file into the catalogue row's installed folder under the add-on folder.
  void Install(int row, const std::string& addon = "D:\\Addon") {
    files.AddFile(addon + "\\" + std::string(unit.profile().catalogue[row].folder) + "\\Scenery\\area.bgl", "BGL");
  }
  void InstallAll(const std::string& addon = "D:\\Addon") {
    for (std::size_t i = 0; i < unit.profile().catalogue.size(); ++i) Install(static_cast<int>(i), addon);
  }
  std::string Cfg(const std::string& folder = "C:\\Sim") { return *files.Content(folder + "\\scenery.cfg"); }
  std::string Title(int row) const { return std::string(unit.profile().catalogue[row].title); }
  std::string Folder(int row) const { return std::string(unit.profile().catalogue[row].folder); }

  const CodePage& codePage_;
  MemoryFileSystem files;
  ScriptedMessageBoxes boxes;
  MemoryRegistry registry;
  FixedUserFolders userFolders;
  Platform platform;
  SceneryUnit unit;
  FolderInputs folders{"C:\\Sim", "D:\\Addon"};
};

// A default library as FS2004 writes it, already in the store's normal form.
inline std::vector<CfgSection> DefaultLibrary() {
  return {
      {"General", {"Title=FS9 World Scenery", "Description=FS9 Scenery Data", "Clean_on_Exit=TRUE"}},
      {"Area.001", {"Title=Default Terrain", "Texture_ID=1", "Local=Scenery\\World", "Layer=1", "Active=TRUE",
                    "Required=TRUE"}},
      Area(2, "Default Scenery", "Scenery\\BASE", 2),
      Area(3, "0000 Base", "Scenery\\0000", 3),
      Area(4, "Propeller Objects", "Scenery\\Props", 4),
      Area(5, "Addon Scenery", "Addon Scenery", 5),
  };
}

}  // namespace km4::testing
