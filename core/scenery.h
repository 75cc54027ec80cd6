// The Scenery unit of a setup tool: its request and entries, which live for the
// whole run, and the register and delete procedures built on the store.
#pragma once

#include <functional>
#include <optional>
#include <span>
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
  // ScnDel up to its writes, writing nothing: the same reading, questions (the
  // read-only one too) and deletions, these in memory only. True when ScnDel could go
  // ahead; false: it would stop, after the message it would show.
  bool ScnDelDryRun(const FolderInputs& folders);
  // Copies scenery.cfg to NewScenery.CFG beside it, which FS2004 would otherwise put
  // back in its place at its next start. False: the copy failed, after its message.
  // Like the two commands it works on the scenery.cfg the simulator reads: the
  // VirtualStore copy when there is one, because FS2004 renames NewScenery.CFG
  // through the VirtualStore too.
  bool CopyNewSceneryCfg(const FolderInputs& folders);

  // The answer to one of ScnDel's keep questions: true keeps the area.
  using KeepAnswer = std::function<bool(const Message& question)>;
  // What ScnDel would delete with these answers, in catalogue order: each entry's
  // local, registered and remove as ScnDel leaves them. Reads only, and asks
  // nothing: keep is called where ScnDel would ask. nullopt: stopped after the
  // message ScnDel would show.
  std::optional<std::vector<A_DATA>> DeletionPlan(const FolderInputs& folders, const KeepAnswer& keep);

  // One catalogue area as the add-on folder and the scenery library have it now.
  struct AreaStatus {
    bool installed = false;  // its folder holds .bgl files
    bool listed = false;     // the library lists it, as Listing says
    std::string local;       // its Local value by the local path rule (ANSI bytes)
  };
  // How Survey reads the library.
  enum class Listing {
    None,      // not at all: listed stays false
    ByFolder,  // as the commands find an area: an area section whose Local names its
               // folder, however written (LocalFolder, FolderKey)
  };
  // What the commands would find, in catalogue order; reads only. nullopt:
  // stopped after the message the commands would show (a path too long, no
  // scenery.cfg, a read failure).
  std::optional<std::vector<AreaStatus>> Survey(const FolderInputs& folders, Listing listing);

  // Which copy /restore brings back.
  enum class RestoreSource {
    LastBackup,  // scenery.HVS_BAK: the library before the last change
    Original,    // scenery.HVS_ORG: the library before the tools' first change
  };
  // Reads scenery.cfg and the copy into plan, writes nothing (ReadRestore). The
  // first copy is the one beside scenery.cfg, or beside its other place.
  RestoreReading ReadRestore(const FolderInputs& folders, RestoreSource source, RestorePlan& plan);
  // The restore of plan (RestoreLibrary), with FS2004's NewScenery.CFG in step; with
  // write false, only its read-only question. False: stopped, after its message.
  bool Restore(const FolderInputs& folders, const RestorePlan& plan, bool write);

  // A copy of the library beside it.
  struct LibraryCopy {
    std::string path;
    std::optional<FileTime> modified;  // nullopt: there is none
  };
  // scenery.HVS_BAK and scenery.HVS_ORG (the first copy as ReadRestore finds it).
  // nullopt: stopped after its message.
  std::optional<std::vector<LibraryCopy>> Copies(const FolderInputs& folders);

  // The scenery.cfg the simulator in simulatorFolder (the folder box's text) reads,
  // once a restore stopped on its way there is finished or undone. Every command
  // opens the library through here (Prepare), the window at its start too.
  // nullopt: stopped, after its message.
  std::optional<std::string> OpenLibrary(const std::string& simulatorFolder);
  // The scenery.cfg OpenLibrary opens, found the same way; reads only.
  std::string LibraryPath(const std::string& simulatorFolder) const;

  const ToolProfile& profile() const { return profile_; }
  S_DATA& request() { return request_; }
  std::vector<A_DATA>& entries() { return entries_; }

 private:
  struct Folders;
  std::optional<Folders> Prepare(const FolderInputs& inputs);
  std::string InstalledFolder(const Folders& folders, const CatalogueRow& row) const;
  std::string LocalPath(const Folders& folders, const CatalogueRow& row) const;
  // Gives each entry the key of its area's folder, and the request the folder a
  // relative Local starts from.
  void AddFolderKeys(const Folders& folders, S_DATA& request, std::span<A_DATA> entries) const;
  StoreContext Store(const Folders& folders) const;
  // FinishInterruptedRestore on the library in cfgFolder; false after its message.
  bool FinishRestore(const std::string& cfgFolder);
  std::string OriginalCopy(const Folders& folders) const;
  // Loads the library and sets each entry's local, registered and remove as ScnDel
  // does before its questions. False: stopped, after its message.
  bool MarkForDeletion(const Folders& folders, S_DATA& request, std::span<A_DATA> entries);
  // The keep rule of the shared areas: an AFCAD2 or OrvaneShoto entry that is to be
  // removed, is installed and (OrvaneShoto) is used by the predecessor volume, is
  // kept when keep says so for its question.
  void KeepSharedAreas(const Folders& folders, std::span<A_DATA> entries, const KeepAnswer& keep);
  // ScnDel on request and entries; with write false, its dry run.
  bool Delete(const FolderInputs& inputs, S_DATA& request, std::span<A_DATA> entries, bool write);

  const ToolProfile& profile_;
  Platform& platform_;
  S_DATA request_;
  std::vector<A_DATA> entries_;
};

}  // namespace km4
