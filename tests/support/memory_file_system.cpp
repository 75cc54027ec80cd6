/*
 * Keeps a whole file system in memory as a map from folded paths to entries and answers the file
 * calls of the code under test from it. Paths go through Key before a lookup, so letter case,
 * separator kind and trailing separators make no difference, while an entry keeps its path as it
 * was first written. The calls that a test can make fail count themselves and throw a planned
 * failure first, then check denied paths, attributes and holds, and change entries only after the
 * last check. Simulated failures are FileError; mistakes in a test's own set-up are
 * std::logic_error, and set-up calls are not counted.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <stdexcept>

#include "relative_path.h"

namespace km4::testing {

namespace {

// The system's own texts for the failures the fakes produce.
constexpr const char* kFileNotFound = "The system cannot find the file specified.";
// Given when the folder that should receive a file is missing or is a file; a missing file itself
// gets kFileNotFound.
constexpr const char* kPathNotFound = "The system cannot find the path specified.";
constexpr const char* kAccessDenied = "Access is denied.";
constexpr const char* kSharingViolation =
    "The process cannot access the file because it is being used by another process.";

// Every denial carries the same text and the same flag; the other failures thrown here, the
// sharing violation among them, leave that flag at its default.
FileError Denied(const std::string& path) { return FileError(path, kAccessDenied, true); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Byte offset of the last separator that is not a trail byte; npos when none.
std::size_t LastSeparator(std::string_view path, const CodePage& codePage) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // With code page 932 the bytes 95 5C are one character whose second byte equals a backslash;
    // skipping the pair keeps that byte from splitting a name. A lead byte at the very end has no
    // partner and is looked at as a single byte.
    if (codePage.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (IsSeparator(path[i])) last = i;
  }
  return last;
}

// The characters of text, a double-byte character being one.
std::vector<std::string_view> Characters(std::string_view text, const CodePage& codePage) {
  // The views point into text, so its bytes must outlive the result.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t width =
        codePage.IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, width));
    i += width;
  }
  return out;
}

// Only single bytes are folded. Double-byte characters must be equal byte for byte, since folding
// a trail byte in the ASCII letter range would make two different characters equal.
bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return FoldAscii(a[0]) == FoldAscii(b[0]);
  return a == b;
}

// "*" matches any run of characters, "?" exactly one; letters ignore ASCII case.
bool WildcardMatch(const std::vector<std::string_view>& pattern, std::size_t p,
                   const std::vector<std::string_view>& name, std::size_t n) {
  while (p < pattern.size()) {
    if (pattern[p] == "*") {
      while (p < pattern.size() && pattern[p] == "*") ++p;
      if (p == pattern.size()) return true;
      // Tries each place where the run matched by "*" could end. For "*.bgl" and "a.b.bgl", the
      // rest ".bgl" fails at offsets 0, 1 and 2 and matches at 3, so a first "." that leads
      // nowhere does not end the search.
      for (std::size_t k = n; k <= name.size(); ++k)
        if (WildcardMatch(pattern, p, name, k)) return true;
      return false;
    }
    // The name is used up but the pattern still wants a character, so "?" does not match nothing.
    if (n == name.size()) return false;
    if (pattern[p] != "?" && !SameCharacter(pattern[p], name[n])) return false;
    ++p;
    ++n;
  }
  // The whole name must be used: "*.bgl" does not match "a.bglx".
  return n == name.size();
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(const CodePage& codePage) : codePage_(codePage) {}

// Separators made one kind, ASCII letters upper case (not the trail byte of a
// double-byte character), trailing separators dropped: "C:\FS9\" is "C:\FS9".
std::string MemoryFileSystem::Key(const std::string& path) const {
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // The pair is copied unchanged, as its trail byte may look like a letter or a backslash.
    if (codePage_.IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      key += c;
      key += path[++i];
      continue;
    }
    key += IsSeparator(c) ? '\\' : FoldAscii(c);
  }
  // LastSeparator confirms that the final backslash is a real separator and not a trail byte. A
  // drive root loses its separator too: "C:\" becomes "C:", the same key that AddFolder stores for
  // the drive.
  while (!key.empty() && key.back() == '\\' && LastSeparator(key, codePage_) == key.size() - 1)
    key.pop_back();
  return key;
}

void MemoryFileSystem::CountAndMaybeFail(Op op, const std::string& path) {
  // The count goes up before the check, so a call that fails still uses up its number. Numbers
  // start at 0 for each operation.
  int index = calls_[op]++;
  auto& planned = failures_[op];
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    if (it->first == index) {
      // The text is moved out before erase destroys it. Each planned failure is thrown once, so a
      // retry of the same call can succeed.
      std::string reason = std::move(it->second);
      planned.erase(it);
      throw FileError(path, reason);
    }
  }
}

void MemoryFileSystem::DenyWrites(const std::string& path) { denied_.push_back(Key(path)); }

void MemoryFileSystem::CheckWriteAllowed(const std::string& path) const {
  // A denied path covers itself and all below it, whether or not it exists. The backslash check
  // keeps whole names apart: "C:\FS9" covers "C:\FS9\scenery.cfg" but not "C:\FS90".
  const std::string key = Key(path);
  for (const std::string& denied : denied_)
    if (key.compare(0, denied.size(), denied) == 0 && (key.size() == denied.size() || key[denied.size()] == '\\'))
      throw Denied(path);
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  // Trailing separators name the same folder.
  std::string trimmed = path;
  while (!trimmed.empty() && LastSeparator(trimmed, codePage_) == trimmed.size() - 1)
    trimmed.pop_back();
  if (trimmed.empty()) return;
  std::size_t cut = LastSeparator(trimmed, codePage_);
  // Parents are entered first, so "C:\FS9\Scenery" adds "C:", then "C:\FS9", then itself.
  // ReplaceAll and Copy rely on these folder entries when they look for a target's parent.
  if (cut != std::string::npos && cut > 0) AddFolder(trimmed.substr(0, cut));
  std::string key = Key(trimmed);
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    if (!found->second.folder) throw std::logic_error("a file is in the way of folder " + path);
    return;
  }
  Entry entry;
  entry.path = trimmed;
  entry.folder = true;
  entry.attributes = kAttrDirectory;
  entries_.emplace(key, std::move(entry));
}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes,
                               std::uint32_t attributes) {
  std::size_t cut = LastSeparator(path, codePage_);
  if (cut != std::string::npos && cut > 0) AddFolder(path.substr(0, cut));
  std::string key = Key(path);
  auto found = entries_.find(key);
  // Adding a file again replaces its bytes, attributes and time, but keeps its first spelling and
  // any hold on it.
  if (found != entries_.end()) {
    if (found->second.folder) throw std::logic_error("a folder is in the way of file " + path);
    found->second.bytes = std::move(bytes);
    found->second.attributes = attributes;
    found->second.modified = clock;
    return;
  }
  Entry entry;
  entry.path = path;
  entry.bytes = std::move(bytes);
  entry.attributes = attributes;
  entry.modified = clock;
  entries_.emplace(key, std::move(entry));
}

void MemoryFileSystem::Remove(const std::string& path) {
  std::string key = Key(path);
  // The added backslash limits the removal to entries inside the folder; "C:\FS90" stays when
  // "C:\FS9" goes. Holds, attributes and denied paths do not stop it.
  std::string below = key + '\\';
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first == key || it->first.starts_with(below))
      it = entries_.erase(it);
    else
      ++it;
  }
}

std::optional<std::string> MemoryFileSystem::Content(const std::string& path) const {
  auto found = entries_.find(Key(path));
  if (found == entries_.end() || found->second.folder) return std::nullopt;
  return found->second.bytes;
}

std::vector<std::string> MemoryFileSystem::Files() const {
  std::vector<std::string> out;
  for (const auto& [key, entry] : entries_)
    if (!entry.folder) out.push_back(entry.path);
  return out;
}

void MemoryFileSystem::HoldOpen(const std::string& path, Hold hold) {
  auto found = entries_.find(Key(path));
  if (found == entries_.end() || found->second.folder)
    throw std::logic_error("no file to hold open: " + path);
  // Hold::Writing also blocks reading and copying from the file; any hold other than Hold::None
  // blocks replacing it, copying over it and deleting it.
  found->second.hold = hold;
}

void MemoryFileSystem::FailOn(Op op, std::string reason, int n) {
  // n counts from the next call: after two calls, 0 plans number 2, the very next one, and 1 plans
  // the one after it.
  failures_[op].emplace_back(calls_[op] + n, std::move(reason));
}

int MemoryFileSystem::Calls(Op op) const {
  auto found = calls_.find(op);
  return found == calls_.end() ? 0 : found->second;
}

// Includes queries such as Attributes, AnyMatch and LongPath, which have no count of their own.
int MemoryFileSystem::Calls() const { return allCalls_; }

std::optional<std::uint32_t> MemoryFileSystem::Attributes(const std::string& path) {
  ++allCalls_;
  auto found = entries_.find(Key(path));
  if (found == entries_.end()) return std::nullopt;
  return found->second.attributes;
}

void MemoryFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  ++allCalls_;
  CountAndMaybeFail(Op::SetAttributes, path);
  CheckWriteAllowed(path);
  auto found = entries_.find(Key(path));
  if (found == entries_.end()) throw FileError(path, kFileNotFound);
  Entry& entry = found->second;
  // As SetFileAttributesA: the folder bit is not the caller's to set or clear, and
  // "normal" stands for no bits at all.
  std::uint32_t kept = attributes & ~(kAttrDirectory | kAttrNormal);
  if (entry.folder) kept |= kAttrDirectory;
  // A folder given kAttrNormal ends with kAttrDirectory alone, and a file whose bits are all
  // cleared reads back as kAttrNormal, not as 0.
  entry.attributes = kept == 0 ? kAttrNormal : kept;
}

std::string MemoryFileSystem::ReadAll(const std::string& path) {
  ++allCalls_;
  CountAndMaybeFail(Op::Read, path);
  auto found = entries_.find(Key(path));
  if (found == entries_.end()) throw FileError(path, kFileNotFound);
  const Entry& entry = found->second;
  if (entry.folder) throw Denied(path);
  if (entry.hold == Hold::Writing) throw FileError(path, kSharingViolation);
  return entry.bytes;
}

void MemoryFileSystem::ReplaceAll(const std::string& path, std::string_view bytes) {
  ++allCalls_;
  CountAndMaybeFail(Op::Replace, path);
  CheckWriteAllowed(path);
  auto found = entries_.find(Key(path));
  if (found != entries_.end()) {
    const Entry& entry = found->second;
    if (entry.folder || (entry.attributes & kAttrReadOnly)) throw Denied(path);
    if (entry.hold != Hold::None) throw FileError(path, kSharingViolation);
  }
  // The bytes first go to a file beside the target, named as the Win32 adapter names
  // it; what cannot be created there stops the replace before the target is touched.
  const std::string temporary = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + ".HVS_TMP";
  // The last four bytes were cut as the extension: "C:\FS9\scenery.cfg" is written through
  // "C:\FS9\scenery.HVS_TMP".
  auto inTheWay = entries_.find(Key(temporary));
  if (inTheWay != entries_.end() &&
      (inTheWay->second.folder || (inTheWay->second.attributes & kAttrReadOnly)))
    throw Denied(temporary);
  std::size_t cut = LastSeparator(path, codePage_);
  if (cut != std::string::npos) {
    auto folder = entries_.find(Key(path.substr(0, cut)));
    // The error names the temporary file, not the target, because that is the file whose creation
    // fails first. A bare name without a separator skips this check.
    if (folder == entries_.end() || !folder->second.folder) throw FileError(temporary, kPathNotFound);
  }
  // A temporary file left over by a crash is overwritten, then takes the target's place.
  if (inTheWay != entries_.end()) entries_.erase(inTheWay);

  if (found != entries_.end()) {
    Entry& entry = found->second;
    entry.bytes.assign(bytes);
    // The new file takes the old one's place with a new file's attributes.
    entry.attributes = kAttrArchive;
    entry.modified = clock;
    return;
  }
  Entry entry;
  entry.path = path;
  entry.bytes.assign(bytes);
  entry.modified = clock;
  entries_.emplace(Key(path), std::move(entry));
}

void MemoryFileSystem::Copy(const std::string& from, const std::string& to) {
  ++allCalls_;
  CountAndMaybeFail(Op::Copy, from);
  auto source = entries_.find(Key(from));
  if (source == entries_.end()) throw FileError(from, kFileNotFound);
  if (source->second.folder) throw Denied(from);
  if (source->second.hold == Hold::Writing) throw FileError(from, kSharingViolation);
  // Checked after the source, so a missing source is reported even when the target is denied.
  CheckWriteAllowed(to);
  auto target = entries_.find(Key(to));
  if (target != entries_.end()) {
    Entry& entry = target->second;
    if (entry.folder || (entry.attributes & kAttrReadOnly)) throw Denied(to);
    if (entry.hold != Hold::None) throw FileError(to, kSharingViolation);
    // The copy takes the source's attributes and time, not the clock, as CopyFile does. A
    // read-only source therefore gives a read-only copy, which a later Copy or ReplaceAll onto it
    // refuses.
    entry.bytes = source->second.bytes;
    entry.attributes = source->second.attributes;
    entry.modified = source->second.modified;
    return;
  }
  std::size_t cut = LastSeparator(to, codePage_);
  if (cut != std::string::npos) {
    auto folder = entries_.find(Key(to.substr(0, cut)));
    if (folder == entries_.end() || !folder->second.folder) throw FileError(to, kPathNotFound);
  }
  Entry entry;
  entry.path = to;
  entry.bytes = source->second.bytes;
  entry.attributes = source->second.attributes;
  entry.modified = source->second.modified;
  entries_.emplace(Key(to), std::move(entry));
}

void MemoryFileSystem::Delete(const std::string& path) {
  ++allCalls_;
  CountAndMaybeFail(Op::Delete, path);
  auto found = entries_.find(Key(path));
  // A missing file counts as deleted, even below a denied path; a planned failure is still thrown,
  // as it comes first.
  if (found == entries_.end()) return;
  CheckWriteAllowed(path);
  const Entry& entry = found->second;
  // As DeleteFileA: a folder or a read-only file is refused, an open one too.
  if (entry.folder || (entry.attributes & kAttrReadOnly)) throw Denied(path);
  if (entry.hold != Hold::None) throw FileError(path, kSharingViolation);
  entries_.erase(found);
}

std::optional<FileTime> MemoryFileSystem::ModifiedTime(const std::string& path) {
  ++allCalls_;
  auto found = entries_.find(Key(path));
  if (found == entries_.end() || found->second.folder) return std::nullopt;
  return found->second.modified;
}

void MemoryFileSystem::SetModifiedTime(const std::string& path, FileTime time) {
  auto found = entries_.find(Key(path));
  if (found == entries_.end()) throw std::logic_error("no file to date: " + path);
  found->second.modified = time;
}

bool MemoryFileSystem::AnyMatch(const std::string& pattern) {
  ++allCalls_;
  std::size_t cut = LastSeparator(pattern, codePage_);
  if (cut == std::string::npos) return false;
  std::string folderKey = Key(pattern.substr(0, cut));
  auto wanted = Characters(std::string_view(pattern).substr(cut + 1), codePage_);
  // Folders match too, as a Windows search finds any entry.
  for (const auto& [key, entry] : entries_) {
    // Only direct children pass: for "C:\FS9\*.bgl" the folder key has 6 bytes, and the last
    // separator of "C:\FS9\T\A.BGL" is at 8. Wildcards in the folder part are compared as plain
    // characters.
    std::size_t nameAt = LastSeparator(key, codePage_);
    if (nameAt == std::string::npos || key.compare(0, nameAt, folderKey) != 0 ||
        nameAt != folderKey.size())
      continue;
    auto name = Characters(
        std::string_view(entry.path).substr(LastSeparator(entry.path, codePage_) + 1), codePage_);
    if (WildcardMatch(wanted, 0, name, 0)) return true;
  }
  return false;
}

void MemoryFileSystem::AddShortName(const std::string& shortPath, const std::string& longPath) {
  shortNames_[Key(shortPath)] = longPath;
}

std::string MemoryFileSystem::LongPath(const std::string& path) {
  ++allCalls_;
  return Expanded(path);
}

std::string MemoryFileSystem::Expanded(const std::string& path) const {
  // Each round replaces one short name, the first from the left.
  std::string expanded = path;
  // With "C:\PROGRA~1" and "C:\Program Files\KUMONA~1" registered, "C:\PROGRA~1\KUMONA~1" needs
  // one round for each name and a third that finds nothing. The limit ends the loop even if a long
  // path begins with its own short one.
  for (std::size_t round = 0; round <= shortNames_.size(); ++round) {
    const std::string key = Key(expanded);
    bool replaced = false;
    for (const auto& [shortKey, longPath] : shortNames_) {
      if (key.compare(0, shortKey.size(), shortKey) != 0) continue;
      // The short path must end at a whole name, so "C:\PROGRA~1" leaves "C:\PROGRA~10" alone.
      if (key.size() != shortKey.size() && key[shortKey.size()] != '\\') continue;
      // Key keeps every byte's place but for trailing separators, which stay in the rest.
      expanded = longPath + expanded.substr(shortKey.size());
      replaced = true;
      break;
    }
    if (!replaced) break;
  }
  // A path that leads to no entry comes back as given, without any partial expansion.
  return entries_.count(Key(expanded)) ? expanded : path;
}

std::string MemoryFileSystem::ShortPath(const std::string& path) {
  ++allCalls_;
  // Expanding first brings a path of mixed short and long names to one form, which the long keys
  // below can match.
  std::string shortened = Expanded(path);
  if (!entries_.count(Key(shortened))) return path;
  // The deepest long name first: each short path differs from its long one in its last
  // name only, so a parent's long name is still there to be replaced after it.
  std::vector<std::pair<std::string, std::string>> byLongPath;  // folded long path -> short path
  for (const auto& [shortKey, longPath] : shortNames_) byLongPath.emplace_back(Key(longPath), shortKey);
  std::sort(byLongPath.begin(), byLongPath.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [longKey, shortKey] : byLongPath) {
    const std::string key = Key(shortened);
    if (key.compare(0, longKey.size(), longKey) != 0) continue;
    if (key.size() != longKey.size() && key[longKey.size()] != '\\') continue;
    // The short path as stored is folded: its last name is taken from it as it is.
    const std::size_t nameAt = LastSeparator(shortKey, codePage_) + 1;
    const std::size_t longNameAt = LastSeparator(shortened.substr(0, longKey.size()), codePage_) + 1;
    // "C:\Program Files\Kumonaka" first becomes "C:\Program Files\KUMONA~1" and then
    // "C:\PROGRA~1\KUMONA~1"; each step changes one name and keeps what stands before and after
    // it.
    shortened = shortened.substr(0, longNameAt) + shortKey.substr(nameAt) + shortened.substr(longKey.size());
  }
  return shortened;
}

std::optional<std::string> MemoryFileSystem::RelativePath(const std::string& fromFolder,
                                                          const std::string& toFolder) {
  ++allCalls_;
  // Worked out from the two paths and the code page alone, so neither folder needs an entry.
  return RelativeFolderPath(fromFolder, toFolder, codePage_);
}

}  // namespace km4::testing
