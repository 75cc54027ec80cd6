#include "scenery_areas.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "folder_path.h"
#include "ini_document.h"
#include "same_folder.h"

namespace km4 {

namespace {

// A failure that ends an operation: the message to show and its arguments (UTF-8).
struct StoreFailure {
  const Message* message;
  std::vector<std::string> args;
};

// The one place where a failure becomes a message box. Always false, so that an
// operation can return its result.
bool Report(StoreContext& context, const StoreFailure& failure) {
  // Every message takes at most three arguments; unused ones are never read.
  std::string_view args[3];
  for (std::size_t i = 0; i < failure.args.size() && i < 3; ++i) args[i] = failure.args[i];
  ShowMessage(context.boxes, context.language, *failure.message, {args[0], args[1], args[2]});
  return false;
}

// The failure of a write: for want of rights, the folder and what the user can do;
// otherwise message with the file and the system's reason.
StoreFailure WriteFailure(StoreContext& context, const FileError& error, bool forWantOfRights,
                          const Message& message, const std::string& file) {
  if (forWantOfRights) {
    const std::string& failed = error.path();
    const std::size_t slash = FindLastBackslash(failed, context.codePage);
    const std::string folder = slash == std::string::npos ? failed : failed.substr(0, slash);
    return {&texts::kWriteAccessDenied, {context.codePage.ToUtf8(folder)}};
  }
  return {&message, {context.codePage.ToUtf8(file), error.reason()}};
}

// saved: the document that this operation last saved to path. The file is read
// again all the same; only when it still holds that document's very text is the
// parse left out (IniDocument::Reload), and *kept tells so.
IniDocument LoadDocument(StoreContext& context, const std::string& path,
                         std::optional<IniDocument> saved = std::nullopt, bool* kept = nullptr) {
  IniDocument document = [&] {
    try {
      if (saved) {
        const bool same = saved->Reload(context.files);
        if (kept) *kept = same;
        return std::move(*saved);
      }
      return IniDocument::Load(context.files, path, context.codePage);
    } catch (const FileError& error) {
      throw StoreFailure{&texts::kLoadFailed, {context.codePage.ToUtf8(path), error.reason()}};
    }
  }();
  // Saving would silently drop whatever followed the NUL.
  if (document.truncatedAtNul())
    throw StoreFailure{&texts::kDamagedFile, {context.codePage.ToUtf8(path)}};
  return document;
}

// Before the first change the tools ever make to a library, a copy of it as it was,
// made once and never replaced. It is made here, at the save, and not in the backup
// step: that step also runs before commands that then write nothing (every area
// already listed, nothing to delete), and those make no copy.
void KeepOriginal(StoreContext& context, const std::string& path) {
  const std::string original = OriginalPath(path);
  if (!FileExists(context.files, path) || FileExists(context.files, original)) return;
  // Made beside the real file by an elevated run, before the simulator made its
  // VirtualStore copy (or the other way round): that one holds the library as it was.
  if (!context.otherPlace.empty() && FileExists(context.files, OriginalPath(context.otherPlace))) return;
  try {
    context.files.Copy(path, original);
  } catch (const FileError& error) {
    throw WriteFailure(context, error, RefusedForWantOfRights(context.files, error), texts::kBackupFailed,
                       original);
  }
}

void SaveDocument(StoreContext& context, const IniDocument& document) {
  KeepOriginal(context, document.path());
  try {
    document.Save(context.files);
  } catch (const FileError& error) {
    // The file that failed: the save's temporary file when that could not be made.
    throw WriteFailure(context, error, RefusedForWantOfRights(context.files, error), texts::kSaveFailed,
                       error.path());
  }
}

// The decimal number that the three characters after "Area." begin with, if any.
std::optional<int> AreaNumber(std::string_view name) {
  std::string_view digits = name.substr(5, 3);
  int number = 0;
  std::size_t i = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
    number = number * 10 + (digits[i] - '0');
  if (i == 0) return std::nullopt;
  return number;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsAreaSection(std::string_view name) {
  static constexpr std::string_view kPrefix = "AREA.";
  if (name.size() != 8) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i)
    if (FoldAscii(name[i]) != kPrefix[i]) return false;
  return true;
}

std::optional<std::int32_t> ParseLayer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string_view rest = text.substr(i);
  if (rest.empty()) return std::nullopt;

  std::size_t hexAt = 0;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')
    hexAt = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    hexAt = 2;
  if (hexAt != 0) {
    // Hexadecimal takes all 32 bits: "$FFFFFFFF" is -1.
    std::string_view digits = rest.substr(hexAt);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
      int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (rest[0] == '+' || rest[0] == '-') {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

namespace {

// The layer that value, the Layer of the area section at a position of the document, gives.
std::int32_t LayerIn(StoreContext& context, const IniDocument& document, std::size_t index,
                     std::string_view value) {
  std::optional<std::int32_t> layer = ParseLayer(value);
  if (!layer)
    throw StoreFailure{&texts::kBadLayer,
                       {context.codePage.ToUtf8(value), context.codePage.ToUtf8(document.SectionNameAt(index)),
                        context.codePage.ToUtf8(document.path())}};
  return *layer;
}

// The layer of the area section at a position of the document.
std::int32_t LayerOf(StoreContext& context, const IniDocument& document, std::size_t index) {
  return LayerIn(context, document, index, document.ValueAt(index, "Layer").value_or(""));
}

// How an area section's Local names an entry's area.
enum class Spelling {
  None,   // not at all
  Own,    // the entry's own Local, ignoring ASCII case
  Other,  // the entry's folder, spelt otherwise (entries with a folder key only)
};

// Tells which entry an area section's Local names. A Local that is not an entry's
// own is compared by its last name first (LastNameKey): only one that ends in the
// entry's folder's long or short name, or whose text cannot tell, is resolved to its
// folder key, which asks the file system, and that once for the call.
class AreaMatcher {
 public:
  // What the matcher knows of one Local, kept as long as the matcher.
  struct Known {
    std::string local;
    std::size_t hash;  // of local, as the table of Locals keeps it
    // FoldAsciiCase, made when first compared with a Local of its size: two texts
    // fold alike exactly when EqualIgnoringAsciiCase holds (folding changes no lead
    // byte), so a scan compares bytes.
    std::optional<std::string> folded;
    std::string lastName;             // LastNameKey; empty: the text cannot tell
    std::optional<std::string> key;  // FolderKey, once asked
  };

  // An entry as the scans ask for it, made once per entry and scan.
  struct Wanted {
    const A_DATA* entry;
    std::string folded;    // its own Local, as Known::folded
    std::string longName;  // the last name of its folder key: the folder's long name
  };

  AreaMatcher(StoreContext& context, const S_DATA& request) : context_(context), request_(request) {}

  Known& Know(std::string_view local) {
    // Open addressing, linear probing, at most half full: each Local is hashed once,
    // and a new one is copied once.
    if (2 * (knowns_.size() + 1) > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(local);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == kEmpty) {
        slots_[slot] = knowns_.size();
        return knowns_.emplace_back(
            Known{std::string(local), hash, std::nullopt, LastNameKey(local, context_.codePage), std::nullopt});
      }
      Known& known = knowns_[slots_[slot]];
      if (known.hash == hash && known.local == local) return known;
    }
  }

  Wanted Want(const A_DATA& entry) const {
    return {&entry, FoldAsciiCase(entry.local, context_.codePage),
            entry.folderKey.empty() ? std::string() : LastNameKey(entry.folderKey, context_.codePage)};
  }

  // A scan that keeps each area's Known asks without looking the Local up again.
  Spelling Match(Known& known, const Wanted& wanted) {
    const std::string& local = known.local;
    const A_DATA& entry = *wanted.entry;
    if (local.size() == wanted.folded.size()) {
      if (!known.folded) known.folded = FoldAsciiCase(local, context_.codePage);
      if (*known.folded == wanted.folded) return Spelling::Own;
    }
    if (entry.folderKey.empty() || local.empty()) return Spelling::None;
    if (!known.lastName.empty() && known.lastName != wanted.longName && known.lastName != entry.folderShortName)
      return Spelling::None;
    if (!known.key) {
      const std::string folder = LocalFolder(request_.simulatorFolder, local, context_.codePage);
      known.key = FolderKey(context_.files, folder, context_.codePage);
    }
    return *known.key == entry.folderKey ? Spelling::Other : Spelling::None;
  }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

  void Grow() {
    slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), kEmpty);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < knowns_.size(); ++i) {
      std::size_t slot = knowns_[i].hash & mask;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
      slots_[slot] = i;
    }
  }

  StoreContext& context_;
  const S_DATA& request_;
  std::deque<Known> knowns_;        // its elements stay where they are
  std::vector<std::size_t> slots_;  // positions in knowns_, or kEmpty
};

// An area section as the scans of one AppendAreas call see it. Nothing the call
// writes changes a Layer or a Local once read (it sets Active, and appends sections
// of numbers not yet present), so each is read once, when a scan first reaches
// it: a bad layer still ends the call at the same area and entry.
struct ScannedArea {
  ScannedArea(std::string_view name, std::size_t at) : index(at), number(AreaNumber(name)) {}

  std::size_t index;  // its position in the document, which appending does not move
  std::optional<int> number;
  bool read = false;
  std::int32_t layer = 0;
  AreaMatcher::Known* local = nullptr;
};

}  // namespace

bool ReadAreaLocals(StoreContext& context, const std::string& path, std::vector<std::string>& locals) {
  try {
    IniDocument document = LoadDocument(context, path);
    std::vector<std::string> read;
    for (const std::string& name : document.SectionNames())
      if (IsAreaSection(name)) read.push_back(document.ReadValue(name, "Local", ""));
    locals = std::move(read);
    return true;
  } catch (const StoreFailure& failure) {
    return Report(context, failure);
  }
}

bool MarkRegistered(StoreContext& context, S_DATA& request) {
  // Nothing changes while the entries are marked, so each area's Local is read once.
  std::vector<std::string> locals;
  if (!ReadAreaLocals(context, request.path, locals)) return false;
  AreaMatcher matcher(context, request);
  for (A_DATA& entry : request.entries) {
    entry.registered = false;
    const AreaMatcher::Wanted wanted = matcher.Want(entry);
    for (const std::string& local : locals)
      if (matcher.Match(matcher.Know(local), wanted) != Spelling::None) entry.registered = true;
  }
  return true;
}

bool AppendAreas(StoreContext& context, S_DATA& request) {
  std::vector<std::string> notAdded;
  try {
    IniDocument document = LoadDocument(context, request.path);
    AreaMatcher matcher(context, request);
    // Sections appended for earlier entries count too: they join the list.
    std::vector<ScannedArea> areas;
    for (std::size_t i = 0; i < document.SectionCount(); ++i) {
      const std::string_view name = document.SectionNameAt(i);
      if (IsAreaSection(name)) areas.emplace_back(name, i);
    }
    for (const A_DATA& entry : request.entries) {
      if (!entry.selected) continue;
      const AreaMatcher::Wanted wanted = matcher.Want(entry);
      bool found = false;
      int highestNumber = 0;
      std::int64_t highestLayer = 0;
      for (ScannedArea& area : areas) {
        if (area.number && *area.number > highestNumber) highestNumber = *area.number;
        if (!area.read) {
          // By name, as RemoveAreas: the first section of the name's, which is
          // nearly always this one, whose lines are then gone through once.
          const std::size_t first = document.FirstOfNameAt(area.index);
          auto [layer, local] = first == area.index
                                    ? document.ValuesAt(area.index, "Layer", "Local")
                                    : std::pair(document.ValueAt(area.index, "Layer"), document.ValueAt(first, "Local"));
          area.layer = LayerIn(context, document, area.index, layer.value_or(""));
          area.local = &matcher.Know(local.value_or(""));
          area.read = true;
        }
        if (area.layer > highestLayer) highestLayer = area.layer;
        if (matcher.Match(*area.local, wanted) != Spelling::None) {
          document.WriteValueAt(area.index, "Active", "TRUE");
          found = true;
          break;
        }
      }
      if (!found && highestNumber < 999) {
        char section[24];
        std::snprintf(section, sizeof section, "Area.%03d", highestNumber + 1);
        document.WriteValue(section, "Title", entry.title);
        document.WriteValue(section, "Local", entry.local);
        document.WriteValue(section, "Active", entry.active);
        document.WriteValue(section, "Layer", std::to_string(highestLayer + 1));
        document.WriteValue(section, "Required", "FALSE");
        document.WriteValue(section, "Remote", "");
        // No section had that number, so the writes made it, last in the document.
        areas.emplace_back(section, document.SectionCount() - 1);
      } else if (!found) {
        notAdded.push_back(context.codePage.ToUtf8(entry.title));
      }
      // Every selected entry saves, whatever became of it.
      SaveDocument(context, document);
    }
  } catch (const StoreFailure& failure) {
    return Report(context, failure);
  }
  if (notAdded.empty()) return true;
  std::string titles;
  for (const std::string& title : notAdded) {
    if (!titles.empty()) titles += '\n';
    titles += title;
  }
  ShowMessage(context.boxes, context.language, texts::kNoFreeAreaNumber, {titles});
  return false;
}

namespace {

// What the scans of one document know of its sections, by position, kept from
// entry to entry while the document is the same: Locals and names are never
// written, and the layers only by the lowering, which keeps them right here. Empty
// for a document not scanned yet.
struct SectionFact {
  bool area = false;
  std::size_t first = 0;                 // the first section of its name, whose Local it is known by
  AreaMatcher::Known* local = nullptr;   // once read
  std::optional<std::int32_t> layer;     // once read
  // Where its Layer's value lies in its SectionText: only that line's length changes.
  std::size_t layerAt = 0;
  std::size_t layerSize = 0;
};
using SectionFacts = std::vector<SectionFact>;

// Deletes entry's areas from document and lowers the layers above each. True when
// anything was deleted. Throws StoreFailure (a bad Layer). facts are document's.
bool RemoveEntryAreas(StoreContext& context, AreaMatcher& matcher, IniDocument& document, const A_DATA& entry,
                      SectionFacts& facts) {
  if (facts.empty()) {
    facts.resize(document.SectionCount());
    for (std::size_t i = 0; i < facts.size(); ++i) {
      facts[i].area = IsAreaSection(document.SectionNameAt(i));
      facts[i].first = document.FirstOfNameAt(i);
    }
  }
  const AreaMatcher::Wanted wanted = matcher.Want(entry);
  bool ownRemoved = false;
  bool changed = false;
  // The sections before a deleted one were asked and keep their Locals: the next
  // search starts where it was.
  std::size_t from = 0;
  for (;;) {
    // An area's Local is looked up by its section's name, so a later section of
    // the same name is known by the first one's Local: an area that belongs to an
    // entry is always the first section of its name. Of the sections with the
    // entry's own Local the first goes, as ever; other spellings go all.
    std::optional<std::size_t> removedAt;
    for (std::size_t i = from; i < facts.size() && !removedAt; ++i) {
      SectionFact& fact = facts[i];
      if (!fact.area) continue;
      if (!fact.local) fact.local = &matcher.Know(document.ValueAt(fact.first, "Local").value_or(""));
      const Spelling spelling = matcher.Match(*fact.local, wanted);
      if ((spelling == Spelling::Own && !ownRemoved) || spelling == Spelling::Other) {
        removedAt = i;
        ownRemoved = ownRemoved || spelling == Spelling::Own;
      }
    }
    if (!removedAt) break;
    const std::size_t removed = *removedAt;
    from = removed;
    const std::int32_t removedLayer =
        facts[removed].layer ? *facts[removed].layer : LayerOf(context, document, removed);
    document.RemoveSectionAt(removed);
    facts.erase(facts.begin() + static_cast<std::ptrdiff_t>(removed));
    for (std::size_t i = 0; i < facts.size(); ++i) {
      SectionFact& fact = facts[i];
      if (fact.first > removed) {
        --fact.first;
      } else if (fact.first == removed) {
        // The removed section was the first of this one's name: a later one is now.
        fact.first = document.FirstOfNameAt(i);
        fact.local = nullptr;
      }
    }
    // Close the gap; the area numbers stay as they are. Every section is lowered
    // by its position, so two sections of one name are two areas.
    for (std::size_t i = 0; i < facts.size(); ++i) {
      SectionFact& fact = facts[i];
      if (!fact.area) continue;
      if (!fact.layer) {
        const std::optional<std::string_view> value = document.ValueAt(i, "Layer");
        fact.layer = LayerIn(context, document, i, value.value_or(""));
        // A layer that converts was read from a Layer line.
        fact.layerAt = static_cast<std::size_t>(value->data() - document.SectionText(i).data());
        fact.layerSize = value->size();
      }
      if (*fact.layer <= removedLayer) continue;
      --*fact.layer;
      char digits[16];
      const char* const end = std::to_chars(digits, digits + sizeof digits, *fact.layer).ptr;
      const std::string_view lowered(digits, static_cast<std::size_t>(end - digits));
      // Replaced where it was found.
      document.WriteValueAt(i, "Layer", document.SectionText(i).substr(fact.layerAt, fact.layerSize), lowered);
      fact.layerSize = lowered.size();
    }
    changed = true;
  }
  return changed;
}

// The read-only question before path is rewritten. False when the file is missing
// or the user refuses; readOnly tells whether it is read-only.
bool MayRewrite(StoreContext& context, const std::string& path, bool& readOnly) {
  if (!FileExists(context.files, path)) return false;
  readOnly = (context.files.Attributes(path).value_or(0) & kAttrReadOnly) != 0;
  return !readOnly || ShowMessage(context.boxes, context.language, texts::kReadOnlyQuestion,
                                  {context.codePage.ToUtf8(path)}) == kIdYes;
}

}  // namespace

bool RemoveAreas(StoreContext& context, S_DATA& request, bool protect, bool changeFollows) {
  if (protect && !ConfirmAndBackup(context, request.path, changeFollows)) return false;
  try {
    AreaMatcher matcher(context, request);
    std::optional<IniDocument> saved;
    SectionFacts facts;  // saved's
    for (const A_DATA& entry : request.entries) {
      if (!entry.remove) continue;
      // A fresh document for each entry sees what the earlier entries saved.
      bool kept = false;
      IniDocument document = LoadDocument(context, request.path, std::exchange(saved, std::nullopt), &kept);
      if (!kept) facts.clear();
      if (RemoveEntryAreas(context, matcher, document, entry, facts)) {
        SaveDocument(context, document);
        saved.emplace(std::move(document));
      }
    }
    return true;
  } catch (const StoreFailure& failure) {
    return Report(context, failure);
  }
}

bool TryRemoveAreas(StoreContext& context, S_DATA& request) {
  bool readOnly = false;
  if (!MayRewrite(context, request.path, readOnly)) return false;
  try {
    AreaMatcher matcher(context, request);
    // One document for all entries, read where RemoveAreas reads its first: after
    // each entry it holds what that entry's save would have left in the file.
    std::optional<IniDocument> document;
    SectionFacts facts;
    for (const A_DATA& entry : request.entries) {
      if (!entry.remove) continue;
      if (!document) document.emplace(LoadDocument(context, request.path));
      RemoveEntryAreas(context, matcher, *document, entry, facts);
    }
    return true;
  } catch (const StoreFailure& failure) {
    return Report(context, failure);
  }
}

bool ConfirmAndBackup(StoreContext& context, const std::string& path, bool changeFollows) {
  bool readOnly = false;
  if (!MayRewrite(context, path, readOnly)) return false;
  // First the copy that must hold the library as it was: if it cannot be made, the
  // command stops with nothing written.
  if (changeFollows) {
    try {
      KeepOriginal(context, path);
    } catch (const StoreFailure& failure) {
      return Report(context, failure);
    }
  }
  if (readOnly) {
    try {
      context.files.SetAttributes(path, kAttrArchive);
    } catch (const FileError& error) {
      // Attributes can be changed on a read-only file: a refusal is always for want of rights.
      return Report(context,
                    WriteFailure(context, error, error.accessDenied(), texts::kAttributesFailed, path));
    }
  }
  // If this copy fails, the read-only attribute may already be gone with the
  // user's consent; the file's bytes are still untouched, which is what counts.
  std::string backup = BackupPath(path);
  try {
    context.files.Copy(path, backup);
  } catch (const FileError& error) {
    return Report(context, WriteFailure(context, error, RefusedForWantOfRights(context.files, error),
                                        texts::kBackupFailed, backup));
  }
  return true;
}

std::string SwapJournalPath(const std::string& path) {
  return path.substr(0, path.size() < 4 ? 0 : path.size() - 4) + ".HVS_SWAP";
}

namespace {

std::string ReadBytes(StoreContext& context, const std::string& path) {
  try {
    return context.files.ReadAll(path);
  } catch (const FileError& error) {
    throw StoreFailure{&texts::kLoadFailed, {context.codePage.ToUtf8(path), error.reason()}};
  }
}

// One file of a restore, in one step (the store's atomic save).
void Replace(StoreContext& context, const std::string& path, std::string_view bytes) {
  try {
    context.files.ReplaceAll(path, bytes);
  } catch (const FileError& error) {
    throw WriteFailure(context, error, RefusedForWantOfRights(context.files, error), texts::kSaveFailed,
                       error.path());
  }
}

// A backup the tools made read-only along with a read-only library is theirs to replace.
void MakeWritable(StoreContext& context, const std::string& path) {
  const std::optional<std::uint32_t> attributes = context.files.Attributes(path);
  if (!attributes || (*attributes & (kAttrReadOnly | kAttrDirectory)) != kAttrReadOnly) return;
  try {
    context.files.SetAttributes(path, kAttrArchive);
  } catch (const FileError& error) {
    throw WriteFailure(context, error, error.accessDenied(), texts::kAttributesFailed, path);
  }
}

void RemoveJournal(StoreContext& context, const std::string& journal) {
  try {
    context.files.Delete(journal);
  } catch (const FileError& error) {
    throw WriteFailure(context, error, RefusedForWantOfRights(context.files, error), texts::kSaveFailed, journal);
  }
}

// The area sections of a document, in order.
std::vector<LibraryArea> AreasOf(const IniDocument& document) {
  std::vector<LibraryArea> areas;
  const std::vector<std::string> names = document.SectionNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (IsAreaSection(names[i]))
      areas.push_back({document.ReadValueAt(i, "Title", ""), document.ReadValueAt(i, "Local", "")});
  return areas;
}

}  // namespace

RestoreReading ReadRestore(StoreContext& context, const std::string& path, const std::string& copy,
                           RestorePlan& plan) {
  plan = RestorePlan{path, copy, {}, {}, {}, {}, 0};
  if (!FileExists(context.files, path)) {
    ShowMessage(context.boxes, context.language, texts::kSceneryCfgMissing);
    return RestoreReading::Failed;
  }
  if (!FileExists(context.files, copy)) return RestoreReading::CopyMissing;
  try {
    plan.current = ReadBytes(context, path);
    plan.restored = ReadBytes(context, copy);
  } catch (const StoreFailure& failure) {
    Report(context, failure);
    return RestoreReading::Failed;
  }
  // The copy as register and delete would read it: they refuse a NUL byte (a save
  // would drop what follows it) and a Layer that is no number.
  const IniDocument restored = IniDocument::Parse(plan.restored, context.codePage, copy);
  std::size_t areaCount = 0;
  try {
    if (restored.truncatedAtNul()) throw StoreFailure{&texts::kDamagedFile, {context.codePage.ToUtf8(copy)}};
    const std::vector<std::string> names = restored.SectionNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!IsAreaSection(names[i])) continue;
      LayerOf(context, restored, i);
      ++areaCount;
    }
  } catch (const StoreFailure& failure) {
    Report(context, failure);
    return RestoreReading::CopyRefused;
  }
  if (areaCount == 0) return RestoreReading::CopyEmpty;
  if (plan.restored == plan.current) return RestoreReading::Same;

  // The library now is read as far as it reads: a damaged one is what a restore mends.
  std::map<std::string, std::size_t> unmatched;
  const std::vector<LibraryArea> current = AreasOf(IniDocument::Parse(plan.current, context.codePage, path));
  for (const LibraryArea& area : current) ++unmatched[FoldAsciiCase(area.local, context.codePage)];
  for (LibraryArea& area : AreasOf(restored)) {
    std::size_t& left = unmatched[FoldAsciiCase(area.local, context.codePage)];
    if (left > 0) {
      --left;
      ++plan.kept;
    } else {
      plan.added.push_back(std::move(area));
    }
  }
  for (const LibraryArea& area : current) {
    std::size_t& left = unmatched[FoldAsciiCase(area.local, context.codePage)];
    if (left == 0) continue;
    --left;
    plan.removed.push_back(area);
  }
  return RestoreReading::Ready;
}

bool RestoreLibrary(StoreContext& context, const RestorePlan& plan, const std::string& newSceneryCfg,
                    bool write) {
  bool readOnly = false;
  if (!MayRewrite(context, plan.path, readOnly)) return false;
  if (!write) return true;
  const std::string journal = SwapJournalPath(plan.path);
  const std::string backup = BackupPath(plan.path);
  try {
    // As every change: the first copy before anything is written.
    KeepOriginal(context, plan.path);
    if (readOnly) {
      try {
        context.files.SetAttributes(plan.path, kAttrArchive);
      } catch (const FileError& error) {
        throw WriteFailure(context, error, error.accessDenied(), texts::kAttributesFailed, plan.path);
      }
    }
    MakeWritable(context, backup);
    // The swap. Each step replaces one whole file, so a kill between two steps
    // leaves every file whole, and at every moment both libraries are kept: the
    // library before the restore (current) in scenery.cfg until the journal holds
    // it, then in the journal until the backup holds it; the restored one in its
    // copy until scenery.cfg holds it (the copy is the backup, which is rewritten
    // only after that). The journal goes last. FinishInterruptedRestore tells how
    // far a stopped swap came by whether scenery.cfg still holds the journal's
    // bytes (ReadRestore refused a copy equal to scenery.cfg, so they differ once
    // scenery.cfg is replaced); NewScenery.CFG is written after scenery.cfg, so an
    // undone swap never touched it.
    Replace(context, journal, plan.current);
    Replace(context, plan.path, plan.restored);
    if (!newSceneryCfg.empty()) Replace(context, newSceneryCfg, plan.restored);
    Replace(context, backup, plan.current);
    RemoveJournal(context, journal);
    return true;
  } catch (const StoreFailure& failure) {
    // A journal written stays: the next run finishes or undoes the swap.
    return Report(context, failure);
  }
}

bool FinishInterruptedRestore(StoreContext& context, const std::string& path, const std::string& newSceneryCfg) {
  const std::string journal = SwapJournalPath(path);
  // Without scenery.cfg the journal is the only copy of its library: it stays.
  if (!FileExists(context.files, journal) || !FileExists(context.files, path)) return true;
  try {
    const std::string before = ReadBytes(context, journal);
    const std::string now = ReadBytes(context, path);
    if (now != before) {
      // scenery.cfg holds the restored library: the rest of the swap, as RestoreLibrary makes it.
      if (!newSceneryCfg.empty()) Replace(context, newSceneryCfg, now);
      const std::string backup = BackupPath(path);
      MakeWritable(context, backup);
      Replace(context, backup, before);
    }
    RemoveJournal(context, journal);
    return true;
  } catch (const StoreFailure& failure) {
    return Report(context, failure);
  }
}

std::string BackupPath(const std::string& path) {
  return path.substr(0, path.size() < 4 ? 0 : path.size() - 4) + ".HVS_BAK";
}

std::string OriginalPath(const std::string& path) {
  return path.substr(0, path.size() < 4 ? 0 : path.size() - 4) + ".HVS_ORG";
}

}  // namespace km4
