// The Scenery unit of a setup tool: its request and entries, which live for the
// whole run, and the register and delete procedures built on the store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "platform.h"
#include "scenery_areas.h"
#include "texts.h"

namespace km4 {

// Everything the procedures reach outside the program.
struct Platform {
  FileSystem& files;
  MessageBoxes& boxes;
  Registry& registry;
  const CodePage& codePage;
  Language language;
  UserFolders& userFolders;
  StoreContext Store() const { return {files, boxes, codePage, language}; }
};

// The two folders the procedures work from, as the main window holds them.
struct FolderInputs {
  std::string simulatorFolder;  // the folder box's text, untrimmed
  std::string addonPath;        // AddonPath, as read from the registry at start
};

// True when the folder itself holds at least one "*.bgl" entry.
bool HasBglFiles(FileSystem& files, const std::string& folder);

class SceneryUnit {
 public:
  SceneryUnit(const ToolProfile& profile, Platform& platform);

  // Both commands work on the scenery.cfg that the simulator reads (SceneryCfgFolder):
  // the backup and the save's temporary file go beside it.
  // Brings scenery.cfg in line with what is installed: appends the unlisted installed
  // areas, deletes the listed ones that are no longer installed. False: stopped, after
  // its message.
  bool ScnAdd(const FolderInputs& folders);
  // Deletes the listed areas, asking whether to keep the shared AFCAD2 and terrain
  // areas. False: stopped, after its message.
  bool ScnDel(const FolderInputs& folders);
  // Copies scenery.cfg to NewScenery.CFG beside it, which FS2004 would otherwise put
  // back in its place at its next start. False: the copy failed, after its message.
  // Like the two commands it works on the scenery.cfg the simulator reads: the
  // VirtualStore copy when there is one, because FS2004 renames NewScenery.CFG
  // through the VirtualStore too.
  bool CopyNewSceneryCfg(const FolderInputs& folders);

  // One catalogue area as the add-on folder and the scenery library have it now.
  struct AreaStatus {
    bool installed = false;  // its folder holds .bgl files
    bool listed = false;     // the library holds an area with its Local value
    std::string local;       // its Local value by the local path rule (ANSI bytes)
  };
  // What the two commands would find, in catalogue order; reads only, and the
  // library only when readLibrary is set (listed stays false otherwise). nullopt:
  // stopped after the message the commands would show (a path too long, no
  // scenery.cfg, a read failure).
  std::optional<std::vector<AreaStatus>> Survey(const FolderInputs& folders, bool readLibrary);

  const ToolProfile& profile() const { return profile_; }
  S_DATA& request() { return request_; }
  std::vector<A_DATA>& entries() { return entries_; }

 private:
  struct Folders;
  std::optional<Folders> Prepare(const FolderInputs& inputs);
  std::string InstalledFolder(const Folders& folders, const CatalogueRow& row) const;
  std::string LocalPath(const Folders& folders, const CatalogueRow& row) const;

  const ToolProfile& profile_;
  Platform& platform_;
  S_DATA request_;
  std::vector<A_DATA> entries_;
};

}  // namespace km4
