// The three operations on the area sections of scenery.cfg, and the write
// protection and backup step that runs before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "texts.h"

namespace km4 {

// One area of a request.
struct A_DATA {
  bool selected = false;    // to be appended, or re-activated if present
  bool remove = false;      // to be deleted from the file
  bool registered = false;  // the file holds an area section for it (MarkRegistered)
  std::string title;        // "Title" of a new section
  std::string local;        // "Local": the identity of the area
  std::string active;       // "Active" of a new section
  // The key of the area's folder (FolderKey). With it, an area section whose Local
  // names that folder under another spelling (absolute, other case, short names) is
  // the entry's too; without it, only the entry's own Local is.
  std::string folderKey;
  // The LastNameKey of the folder's short path (FileSystem::ShortPath), asked once
  // for the folder: a Local that ends in the short name may name it too. Only a
  // Local that ends in this or in the key's last name is resolved to its key.
  std::string folderShortName;
};

// The request: which file, and the areas in catalogue order.
struct S_DATA {
  std::string path;
  std::span<A_DATA> entries;
  // Where a relative Local starts: the simulator's folder, for the entries' folder keys.
  std::string simulatorFolder;
  int count() const { return static_cast<int>(entries.size()); }
};

// What the operations need of the outside world.
struct StoreContext {
  FileSystem& files;
  MessageBoxes& boxes;
  const CodePage& codePage;
  Language language;
  // The library's other place, if it has one: the real scenery.cfg when the
  // operations work on its VirtualStore copy, and that copy's place when they work on
  // the real file. A first copy (OriginalPath) beside either is the library's one.
  std::string otherPlace;
};

// Sets each entry's registered flag: an area section names the entry (its Local, or
// with a folder key its folder in any spelling). Writes nothing. False after a failure, which
// has been shown; the flags then keep their values.
bool MarkRegistered(StoreContext& context, S_DATA& request);
// The "Local" value of every area section, in document order (empty for a section
// without one); writes nothing. False after a failure, which has been shown.
bool ReadAreaLocals(StoreContext& context, const std::string& path, std::vector<std::string>& locals);
// Appends each selected entry's area as the next [Area.NNN] with the next layer, or
// re-activates it when present; saves once per selected entry. False after a failure
// (shown; the saves already done stay), and after entries were skipped for want of a
// free area number (a warning names them, once the others are done).
bool AppendAreas(StoreContext& context, S_DATA& request);
// With protect, first ConfirmAndBackup with changeFollows (false: nothing is
// touched); the commands tell whether they will write. Then deletes each flagged
// entry's area and lowers the layers above it, saving once per entry: the first
// section with the entry's own Local, as ever, and with a folder key every section
// that names its folder under another spelling. False after a refusal or a failure
// (shown; the saves already done stay).
bool RemoveAreas(StoreContext& context, S_DATA& request, bool protect, bool changeFollows = false);
// RemoveAreas with protect up to its writes, writing nothing: the read-only question,
// then the deletions on a document in memory, which stop at a bad Layer as the saves
// would. False after a refusal or a failure (shown), as RemoveAreas would stop; true
// when it would go ahead as far as reading tells (a write may still be refused).
bool TryRemoveAreas(StoreContext& context, S_DATA& request);

// Before scenery.cfg is rewritten: asks before a read-only file is made writable;
// when a change follows, makes the first copy (OriginalPath) if the library has none;
// then makes the file writable (archive alone) and copies it to the path less its
// last four characters plus ".HVS_BAK". False when the file is missing, the user
// refuses, or a step fails (shown). Nothing is written before the first copy is
// there: when it cannot be made, the file, its attributes and the backup stay.
bool ConfirmAndBackup(StoreContext& context, const std::string& path, bool changeFollows = false);

// The backup name of a path: its last four characters replaced by ".HVS_BAK".
std::string BackupPath(const std::string& path);
// The name of the copy of a library as it was before the tools first changed it: its
// last four characters replaced by ".HVS_ORG". ConfirmAndBackup makes it before a
// change, and the first save of AppendAreas or RemoveAreas when nothing did, unless
// one is there beside the file or its other place. The copy is never replaced; when
// it cannot be made, nothing is written and the operation fails as a failed backup
// does.
std::string OriginalPath(const std::string& path);

// The journal of a restore: the path less its last four characters plus
// ".HVS_SWAP". It holds the library as it was before the restore until both files
// of the swap are written (RestoreLibrary).
std::string SwapJournalPath(const std::string& path);

// An area as a restore names it.
struct LibraryArea {
  std::string title;  // ANSI bytes, as in the file
  std::string local;
  bool operator==(const LibraryArea&) const = default;
};

// What a restore of path from copy would change, read before anything is written.
struct RestorePlan {
  std::string path;      // scenery.cfg
  std::string copy;      // the copy to restore: scenery.HVS_BAK or scenery.HVS_ORG
  std::string current;   // scenery.cfg's bytes now
  std::string restored;  // the copy's bytes
  // By Local, ignoring ASCII case: the copy's areas that the library lacks, the
  // library's that the copy lacks (each in document order), and how many of the
  // copy's the library has too.
  std::vector<LibraryArea> added;
  std::vector<LibraryArea> removed;
  std::size_t kept = 0;
};

enum class RestoreReading {
  Ready,         // plan holds the restore
  Same,          // the copy holds scenery.cfg's very bytes: nothing to do
  CopyMissing,   // there is no such copy
  CopyEmpty,     // the copy lists no area
  CopyRefused,   // register and delete would refuse the copy (shown): a NUL byte, a Layer that is no number
  Failed,        // scenery.cfg is missing, or a file cannot be read (shown)
};

// Reads scenery.cfg at path and the copy, writes nothing. The copy must be a
// library that register and delete would work on.
RestoreReading ReadRestore(StoreContext& context, const std::string& path, const std::string& copy,
                           RestorePlan& plan);

// Puts plan.restored in place of scenery.cfg and makes plan.current the backup
// (BackupPath), so that a second restore undoes the first; with newSceneryCfg
// (FS2004's NewScenery.CFG) that file takes the restored bytes too. Asks before a
// read-only scenery.cfg is overwritten, and makes the first copy (OriginalPath) if
// the library has none. With write false it only asks. False after a refusal or a
// failure (shown); once the journal is written, a failure leaves it for the next
// run's FinishInterruptedRestore.
bool RestoreLibrary(StoreContext& context, const RestorePlan& plan, const std::string& newSceneryCfg,
                    bool write = true);

// A restore that was stopped on its way (the program killed, a write that failed)
// left its journal beside path: finishes the swap when scenery.cfg already holds
// the restored library, undoes it otherwise, and removes the journal. Writes
// nothing when there is no journal. False after a failure (shown).
bool FinishInterruptedRestore(StoreContext& context, const std::string& path, const std::string& newSceneryCfg);

// An area section's name: "Area." in any ASCII case and three more bytes.
bool IsAreaSection(std::string_view name);

// A "Layer" value converted strictly to a 32-bit integer: blanks in front, then
// decimal digits with an optional sign or hex after "$", "x" or "0x"; nothing may
// follow. nullopt when it does not convert.
std::optional<std::int32_t> ParseLayer(std::string_view text);

}  // namespace km4
