/*
 * Brings the catalogue's scenery areas and the simulator's scenery.cfg into step, reports on both,
 * and restores saved copies of the library. Most commands begin with Prepare, which turns the two
 * input folders into a Folders, refuses paths that are too long and finishes an interrupted
 * restore before the library is read. They then fill one A_DATA per catalogue row, matched by
 * index, let MarkRegistered find which are listed, and set flags that the store's functions act
 * on. ScnAdd and ScnDel work on the shared request_ and entries_, while the dry run, the deletion
 * plan and the survey use local ones.
 */
#include "scenery.h"

#include <algorithm>

#include "folder_path.h"
#include "registry_lookups.h"
#include "same_folder.h"
#include "virtual_store.h"

namespace km4 {

namespace {

constexpr std::string_view kSceneryCfg = "scenery.cfg";
constexpr std::string_view kNewSceneryCfg = "NewScenery.CFG";
// The longest name the store puts beside scenery.cfg: the backup scenery.HVS_BAK,
// the first copy scenery.HVS_ORG and the save's temporary file scenery.HVS_TMP
// (scenery.cfg less its last four characters, then eight), one longer than
// NewScenery.CFG.
constexpr std::size_t kLongestNameBeside = kSceneryCfg.size() - 4 + std::string_view(".HVS_BAK").size();
static_assert(kLongestNameBeside >= kNewSceneryCfg.size());
static_assert(kLongestNameBeside >= kSceneryCfg.size() - 4 + std::string_view(".HVS_ORG").size());
// A restore writes its journal, scenery.HVS_SWAP, through the save's temporary
// file "scenery.HVS_.HVS_TMP": only a restore needs room for that name, so only a
// restore is refused where it does not fit.
constexpr std::size_t kLongestRestoreName = kSceneryCfg.size() - 4 + std::string_view(".HVS_SWAP").size() - 4 +
                                            std::string_view(".HVS_TMP").size();
// This and kSceneryFolder start with their separator, so they are appended straight to a folder
// that has no trailing backslash.
constexpr std::string_view kBglPattern = "\\*.bgl";
constexpr std::string_view kSceneryFolder = "\\Scenery";

// Puts in one backslash unconditionally, so folder should come without a trailing one. Callers
// that cut "\scenery.cfg" off again rely on exactly one separator being added.
std::string Join(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder).append("\\").append(name);
  return path;
}

}  // namespace

bool HasBglFiles(FileSystem& files, const std::string& folder) {
  return files.AnyMatch(folder + std::string(kBglPattern));
}

// The folders one command works from, checked to fit the ANSI API's paths.
struct SceneryUnit::Folders {
  std::string simulator;     // the folder box's text, trailing backslashes removed
  std::string sceneryCfg;    // the scenery.cfg the simulator reads (SceneryCfgFolder)
  std::string otherPlace;    // the library's other place (OtherSceneryCfgFolder), or empty
  // LocalPath reads the drive from this form; paths are built from addonTrimmed.
  std::string addon;         // AddonPath as kept by the main window
  std::string addonTrimmed;  // AddonPath without any trailing backslash
  // True when AddonPath and the simulator's folder match as text, ASCII case ignored. LocalPath
  // then gives the bare catalogue folder name.
  bool addonInSimulator = false;
};

// The order matters: the paths are worked out first, then measured, and only when they fit may
// FinishRestore touch the library. nullopt means that the user has already had a message, so
// callers just stop.
std::optional<SceneryUnit::Folders> SceneryUnit::Prepare(const FolderInputs& inputs) {
  const CodePage& codePage = platform_.codePage;
  Folders f;
  f.simulator = CopyFolderPath(inputs.simulatorFolder, codePage);
  const std::string cfgFolder = SceneryCfgFolder(platform_.files, platform_.userFolders, codePage, f.simulator);
  f.sceneryCfg = Join(cfgFolder, kSceneryCfg);
  if (const auto other = OtherSceneryCfgFolder(platform_.userFolders, codePage, f.simulator, cfgFolder))
    f.otherPlace = Join(*other, kSceneryCfg);
  f.addon = inputs.addonPath;
  f.addonTrimmed = inputs.addonPath;
  TrimFolderPath(f.addonTrimmed, codePage);

  // Refuse what the Windows ANSI API would cut, before anything is read or written.
  std::size_t longestRow = 0;
  // The longest catalogue folder stands for all rows, so one check covers each area's path.
  for (const CatalogueRow& row : profile_.catalogue) longestRow = std::max(longestRow, row.folder.size());
  const std::string* tooLong = nullptr;
  // The first path that does not fit is the one reported. The add-on check measures the search
  // pattern HasBglFiles will use: a 200-byte folder and a 20-byte row need 200 + 1 + 20 + 8
  // ("\Scenery") + 6 ("\*.bgl") = 235 bytes.
  if (f.simulator.size() + 1 + kLongestNameBeside > kMaxPathLength)
    tooLong = &inputs.simulatorFolder;
  else if (cfgFolder.size() + 1 + kLongestNameBeside > kMaxPathLength)
    tooLong = &cfgFolder;
  else if (f.addonTrimmed.size() + 1 + longestRow + kSceneryFolder.size() + kBglPattern.size() > kMaxPathLength)
    tooLong = &inputs.addonPath;
  if (tooLong) {
    ShowMessage(platform_.boxes, platform_.language, texts::kPathTooLong, {codePage.ToUtf8(*tooLong)});
    return std::nullopt;
  }

  if (!FinishRestore(cfgFolder)) return std::nullopt;
  // AddonPath goes through CopyFolderPath as the simulator's folder did, so that both sides are
  // compared in the same form.
  f.addonInSimulator = EqualIgnoringAsciiCase(CopyFolderPath(f.addon, codePage), f.simulator, codePage);
  return f;
}

bool SceneryUnit::FinishRestore(const std::string& cfgFolder) {
  // No restore can have run where its journal does not fit.
  if (cfgFolder.size() + 1 + kLongestRestoreName > kMaxPathLength) return true;
  StoreContext store = platform_.Store();
  return FinishInterruptedRestore(store, Join(cfgFolder, kSceneryCfg),
                                  profile_.copiesNewSceneryCfg ? Join(cfgFolder, kNewSceneryCfg) : "");
}

std::optional<std::string> SceneryUnit::OpenLibrary(const std::string& simulatorFolder) {
  const std::string cfg = LibraryPath(simulatorFolder);
  // Takes the 11 bytes of scenery.cfg and its backslash off the end, which gives back the folder
  // LibraryPath joined: "C:\FS9\scenery.cfg" is 18 bytes, and the first 6 are "C:\FS9".
  if (!FinishRestore(cfg.substr(0, cfg.size() - kSceneryCfg.size() - 1))) return std::nullopt;
  return cfg;
}

// Finds the folder by the same two calls as Prepare. Change them together, or the window and the
// commands could work on different libraries.
std::string SceneryUnit::LibraryPath(const std::string& simulatorFolder) const {
  const std::string simulator = CopyFolderPath(simulatorFolder, platform_.codePage);
  return Join(SceneryCfgFolder(platform_.files, platform_.userFolders, platform_.codePage, simulator), kSceneryCfg);
}

// The other place's first copy is chosen only when it exists and there is none beside scenery.cfg.
// When neither exists the path beside scenery.cfg is returned, so the result may name a file that
// is not there.
std::string SceneryUnit::OriginalCopy(const Folders& f) const {
  const std::string beside = OriginalPath(f.sceneryCfg);
  if (f.otherPlace.empty() || FileExists(platform_.files, beside) ||
      !FileExists(platform_.files, OriginalPath(f.otherPlace)))
    return beside;
  return OriginalPath(f.otherPlace);
}

RestoreReading SceneryUnit::ReadRestore(const FolderInputs& inputs, RestoreSource source, RestorePlan& plan) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return RestoreReading::Failed;
  const std::string folder = f->sceneryCfg.substr(0, f->sceneryCfg.size() - kSceneryCfg.size() - 1);
  // Prepare leaves room for a 15-byte name, but a restore needs 20. A folder up to five bytes too
  // long for this check therefore passes Prepare, and the other commands still work there.
  if (folder.size() + 1 + kLongestRestoreName > kMaxPathLength) {
    ShowMessage(platform_.boxes, platform_.language, texts::kPathTooLong, {platform_.codePage.ToUtf8(folder)});
    return RestoreReading::Failed;
  }
  const std::string copy = source == RestoreSource::LastBackup ? BackupPath(f->sceneryCfg) : OriginalCopy(*f);
  StoreContext store = Store(*f);
  // The qualifier is needed: inside the class the plain name finds the member function, which
  // hides the store's function.
  return km4::ReadRestore(store, f->sceneryCfg, copy, plan);
}

bool SceneryUnit::Restore(const FolderInputs& inputs, const RestorePlan& plan, bool write) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return false;
  StoreContext store = Store(*f);
  const std::string folder = f->sceneryCfg.substr(0, f->sceneryCfg.size() - kSceneryCfg.size() - 1);
  return RestoreLibrary(store, plan, profile_.copiesNewSceneryCfg ? Join(folder, kNewSceneryCfg) : "", write);
}

std::optional<std::vector<SceneryUnit::LibraryCopy>> SceneryUnit::Copies(const FolderInputs& inputs) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return std::nullopt;
  std::vector<LibraryCopy> copies;
  // The result has two entries, the last backup first and the first copy second, even when a file
  // is missing; modified tells which exist.
  for (const std::string& path : {BackupPath(f->sceneryCfg), OriginalCopy(*f)})
    copies.push_back({path, platform_.files.ModifiedTime(path)});
  return copies;
}

// The .bgl files lie one level below the folder that Local names: for a row "RJTT" under
// "D:\Addon" this gives "D:\Addon\RJTT\Scenery", while LocalPath works from "D:\Addon\RJTT".
std::string SceneryUnit::InstalledFolder(const Folders& f, const CatalogueRow& row) const {
  return Join(f.addonTrimmed, row.folder) + std::string(kSceneryFolder);
}

// Chooses the shortest form that still reaches the area from the simulator's folder. With the
// simulator in "C:\FS9" and a row "RJTT", an add-on folder "C:\FS9" gives "RJTT", "C:\Addon" gives
// "..\Addon\RJTT" and "D:\Addon" gives "D:\Addon\RJTT".
std::string SceneryUnit::LocalPath(const Folders& f, const CatalogueRow& row) const {
  if (f.addonInSimulator) return std::string(row.folder);
  std::string absolute = Join(f.addonTrimmed, row.folder);
  // Another drive: only an absolute path reaches it.
  if (!EqualIgnoringAsciiCase(std::string_view(f.addon).substr(0, 2),
                              std::string_view(f.simulator).substr(0, 2), platform_.codePage))
    return absolute;
  // Two folders with no common root (two network shares) have no relative path either.
  return platform_.files.RelativePath(f.simulator, absolute).value_or(absolute);
}

// entries must follow the catalogue's order and be no longer than it, since row i supplies the
// folder of entry i.
void SceneryUnit::AddFolderKeys(const Folders& f, S_DATA& request, std::span<A_DATA> entries) const {
  request.simulatorFolder = f.simulator;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The area's folder takes the same route as a Local read from the library, so that different
    // spellings of one folder end in the same key.
    const std::string folder =
        LocalFolder(f.simulator, Join(f.addonTrimmed, profile_.catalogue[i].folder), platform_.codePage);
    entries[i].folderKey = FolderKey(platform_.files, folder, platform_.codePage);
    // A Local may name the folder by its short name, which differs from the key's last name. With
    // both at hand, a Local whose last name is neither can be ruled out without working out its
    // FolderKey.
    entries[i].folderShortName = LastNameKey(platform_.files.ShortPath(folder), platform_.codePage);
  }
}

StoreContext SceneryUnit::Store(const Folders& f) const {
  StoreContext store = platform_.Store();
  store.otherPlace = f.otherPlace;
  return store;
}

// request_ refers to the storage of entries_, so what the store marks through the request shows up
// in entries_. The vector gets its full size here and must not be resized while the request is in
// use.
SceneryUnit::SceneryUnit(const ToolProfile& profile, Platform& platform)
    : profile_(profile), platform_(platform), entries_(profile.catalogue.size()) {
  request_.entries = entries_;
}

bool SceneryUnit::ScnAdd(const FolderInputs& inputs) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return false;
  if (!FileExists(platform_.files, f->sceneryCfg)) {
    ShowMessage(platform_.boxes, platform_.language, texts::kSceneryCfgMissing);
    return false;
  }

  bool anyInstalled = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const CatalogueRow& row = profile_.catalogue[i];
    A_DATA& entry = entries_[i];
    // Up to MarkRegistered, selected means installed; the loop after it changes the meaning to
    // "append this area".
    entry.selected = HasBglFiles(platform_.files, InstalledFolder(*f, row));
    anyInstalled = anyInstalled || entry.selected;
    entry.title = row.title;
    entry.active = "TRUE";
    entry.local = LocalPath(*f, row);
  }
  // With no area installed the command succeeds without reading the library, so areas still listed
  // stay listed. Deletions happen only when at least one area is installed.
  if (!anyInstalled) {
    ShowMessage(platform_.boxes, platform_.language, texts::kNothingToRegister);
    return true;
  }

  request_.path = f->sceneryCfg;
  request_.entries = entries_;
  AddFolderKeys(*f, request_, entries_);
  StoreContext store = Store(*f);
  if (!MarkRegistered(store, request_)) return false;
  // Listed and no longer installed: deleted; installed and not listed: appended.
  bool changes = false;
  // Installed and unlisted sets selected, listed and not installed sets remove, and when both or
  // neither hold the area is left alone. installed is saved first because the next line overwrites
  // selected.
  for (A_DATA& entry : entries_) {
    bool installed = entry.selected;
    entry.selected = installed && !entry.registered;
    entry.remove = !installed && entry.registered;
    changes = changes || entry.selected || entry.remove;
  }
  // Called even when there is nothing to delete; changes is also true when areas are only to be
  // appended. A failure here stops the command before anything is appended.
  if (!RemoveAreas(store, request_, true, changes)) return false;
  return AppendAreas(store, request_);
}

bool SceneryUnit::MarkForDeletion(const Folders& f, S_DATA& request, std::span<A_DATA> entries) {
  if (!FileExists(platform_.files, f.sceneryCfg)) {
    ShowMessage(platform_.boxes, platform_.language, texts::kSceneryCfgMissing);
    return false;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].local = LocalPath(f, profile_.catalogue[i]);
  request.path = f.sceneryCfg;
  request.entries = entries;
  AddFolderKeys(f, request, entries);
  StoreContext store = Store(f);
  if (!MarkRegistered(store, request)) return false;
  // Each listed area starts out marked, installed or not. KeepSharedAreas may clear marks
  // afterwards, so it has to run second.
  for (A_DATA& entry : entries) entry.remove = entry.registered;
  return true;
}

void SceneryUnit::KeepSharedAreas(const Folders& f, std::span<A_DATA> entries, const KeepAnswer& keep) {
  // The areas other volumes share are kept if the user says so, but only asked
  // about while they are listed and installed.
  auto keepIfWanted = [&](int row, const Message& question, auto&& alsoRequired) {
    // A negative row means that the profile has no such area.
    if (row < 0) return;
    A_DATA& entry = entries[static_cast<std::size_t>(row)];
    if (!entry.remove) return;
    if (!HasBglFiles(platform_.files, InstalledFolder(f, profile_.catalogue[static_cast<std::size_t>(row)])))
      return;
    if (!alsoRequired()) return;
    // keep comes last, after every other condition holds, so the user is not asked about an area
    // that would not be deleted anyway. Only this step clears a mark.
    if (keep(question)) entry.remove = false;
  };
  keepIfWanted(profile_.afcad2Row, texts::kKeepAfcad2Question, [] { return true; });
  keepIfWanted(profile_.orvaneRow, texts::kKeepOrvaneQuestion,
               [&] { return PredecessorHasOrvane(platform_.registry, profile_.orvaneValueName); });
}

bool SceneryUnit::Delete(const FolderInputs& inputs, S_DATA& request, std::span<A_DATA> entries, bool write) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return false;
  if (!MarkForDeletion(*f, request, entries)) return false;
  KeepSharedAreas(*f, entries, [this](const Message& question) {
    // Only Yes keeps the area; with any other answer the deletion stands.
    return ShowMessage(platform_.boxes, platform_.language, question) == kIdYes;
  });
  StoreContext store = Store(*f);
  // The dry run parts from the real one only here, after the same reading and the same questions.
  if (!write) return TryRemoveAreas(store, request);
  // Worked out after the questions, because a Yes may have cleared the last mark and left nothing
  // to delete.
  const bool removes = std::any_of(entries.begin(), entries.end(), [](const A_DATA& e) { return e.remove; });
  return RemoveAreas(store, request, true, removes);
}

bool SceneryUnit::ScnDel(const FolderInputs& inputs) { return Delete(inputs, request_, entries_, true); }

bool SceneryUnit::ScnDelDryRun(const FolderInputs& inputs) {
  // Entries of its own, so that the commands' state stays as the last command left it.
  std::vector<A_DATA> entries(profile_.catalogue.size());
  S_DATA request;
  return Delete(inputs, request, entries, false);
}

std::optional<std::vector<A_DATA>> SceneryUnit::DeletionPlan(const FolderInputs& inputs, const KeepAnswer& keep) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return std::nullopt;
  // Entries of its own, so that the commands' state stays as the last command left it.
  std::vector<A_DATA> entries(profile_.catalogue.size());
  S_DATA request;
  if (!MarkForDeletion(*f, request, entries)) return std::nullopt;
  KeepSharedAreas(*f, entries, keep);
  // An area the user keeps has registered true and remove false; an unlisted one has both false.
  return entries;
}

std::optional<std::vector<SceneryUnit::AreaStatus>> SceneryUnit::Survey(const FolderInputs& inputs,
                                                                          Listing listing) {
  std::optional<Folders> f = Prepare(inputs);
  if (!f) return std::nullopt;
  // Checked for Listing::None too, so a survey of the installed areas alone also stops when there
  // is no scenery.cfg.
  if (!FileExists(platform_.files, f->sceneryCfg)) {
    ShowMessage(platform_.boxes, platform_.language, texts::kSceneryCfgMissing);
    return std::nullopt;
  }
  std::vector<AreaStatus> areas(profile_.catalogue.size());
  // Entries of its own, so that the commands' state stays as the last command left it.
  std::vector<A_DATA> entries(profile_.catalogue.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const CatalogueRow& row = profile_.catalogue[i];
    areas[i].installed = HasBglFiles(platform_.files, InstalledFolder(*f, row));
    areas[i].local = entries[i].local = LocalPath(*f, row);
  }
  if (listing == Listing::ByFolder) {
    S_DATA request{f->sceneryCfg, entries};
    AddFolderKeys(*f, request, entries);
    StoreContext store = Store(*f);
    if (!MarkRegistered(store, request)) return std::nullopt;
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i].listed = entries[i].registered;
  }
  return areas;
}

// Works out the folder itself instead of calling Prepare, so it neither checks path lengths nor
// finishes a restore. It does not look at the profile's copiesNewSceneryCfg either: the caller
// decides whether a copy is wanted.
bool SceneryUnit::CopyNewSceneryCfg(const FolderInputs& inputs) {
  const CodePage& codePage = platform_.codePage;
  std::string simulator = CopyFolderPath(inputs.simulatorFolder, codePage);
  std::string folder = SceneryCfgFolder(platform_.files, platform_.userFolders, codePage, simulator);
  std::string from = Join(folder, kSceneryCfg);
  std::string to = Join(folder, kNewSceneryCfg);
  // Without a scenery.cfg there is nothing to copy, and that counts as success.
  if (!FileExists(platform_.files, from)) return true;
  try {
    platform_.files.Copy(from, to);
  } catch (const FileError& error) {
    // A refusal for want of rights gets its own message, naming the target and its folder; other
    // failures name both files and the reason. Only FileError is turned into a message.
    if (RefusedForWantOfRights(platform_.files, error))
      ShowMessage(platform_.boxes, platform_.language, texts::kCopyAccessDenied,
                  {codePage.ToUtf8(to), codePage.ToUtf8(folder)});
    else
      ShowMessage(platform_.boxes, platform_.language, texts::kCopyFailed,
                  {codePage.ToUtf8(from), codePage.ToUtf8(to), error.reason()});
    return false;
  }
  return true;
}

}  // namespace km4
