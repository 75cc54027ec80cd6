#include "ini_document.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace km4 {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::uint32_t Mix(std::uint32_t hash, unsigned char byte) { return (hash ^ byte) * 16777619u; }

// The first byte of [from, to) that is a or b, or to. Lines are short and many, so
// this tests eight bytes at a time without a call.
const char* FindEither(const char* from, const char* to, char a, char b) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t fillA = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t fillB = kOnes * static_cast<unsigned char>(b);
    while (to - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      const std::uint64_t xa = word ^ fillA;
      const std::uint64_t xb = word ^ fillB;
      // A set high bit marks a zero byte of xa or xb; the lowest one is exact.
      const std::uint64_t hits = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHighs;
      if (hits != 0) return from + std::countr_zero(hits) / 8;
      from += 8;
    }
  }
  while (from != to && *from != a && *from != b) ++from;
  return from;
}

// Room for the edits to come, so that the first ones do not move the whole text.
std::size_t WithRoom(std::size_t size) { return size + size / 8 + 64; }

}  // namespace

IniDocument::IniDocument(const CodePage& codePage, std::string path) : path_(std::move(path)) {
  for (int byte = 0; byte < 256; ++byte) {
    leadBytes_[byte] = codePage.IsLeadByte(static_cast<unsigned char>(byte));
  }
}

IniDocument IniDocument::Parse(std::string_view bytes, const CodePage& codePage, std::string path) {
  IniDocument document(codePage, std::move(path));
  std::string owned;
  owned.reserve(WithRoom(bytes.size()));
  owned.append(bytes);
  document.ParseOwned(std::move(owned));
  return document;
}

IniDocument IniDocument::Load(FileSystem& files, const std::string& path, const CodePage& codePage) {
  IniDocument document(codePage, path);
  // No file yet is no failure: the first Save creates it.
  if (path.empty() || !FileExists(files, path)) return document;
  document.ParseOwned(files.ReadAll(path));
  return document;
}

bool IniDocument::Reload(FileSystem& files) {
  if (path_.empty() || !FileExists(files, path_)) {
    Clear();
    return false;
  }
  std::string bytes = files.ReadAll(path_);
  // A parse depends on the bytes alone: these would give this document again.
  if (parsedForm_ && bytes == text_) return true;
  Clear();
  ParseOwned(std::move(bytes));
  return false;
}

void IniDocument::Clear() {
  text_.clear();
  sections_.clear();
  innerCrs_.clear();
  slots_.clear();
  truncatedAtNul_ = false;
  parsedForm_ = true;
}

void IniDocument::ParseOwned(std::string bytes) {
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) {
    bytes.resize(nul);
    truncatedAtNul_ = true;
  }
  const char* const in = bytes.data();
  const std::size_t size = bytes.size();

  // The saved form is built piece by piece. While it matches the bytes read (as
  // every file this store saved does), the bytes themselves become the text; from
  // the first difference on, it is written into a buffer of its own.
  std::string rewritten;
  bool rewriting = false;
  std::size_t out = 0;  // length of the saved form so far
  const auto emit = [&](const char* piece, std::size_t length) {
    if (!rewriting) {
      if (piece == in + out ||
          (length <= size - out && std::equal(piece, piece + length, in + out))) {
        out += length;
        return;
      }
      rewriting = true;
      rewritten.reserve(WithRoom(size));
      rewritten.append(in, out);
    }
    rewritten.append(piece, length);
    out += length;
  };
  const auto endSection = [&] {
    if (sections_.empty()) return;
    emit(kLineBreak.data(), kLineBreak.size());
    sections_.back().size = out - sections_.back().at;
  };

  // A guess from real files; the vector still grows when it is wrong.
  sections_.reserve(size / 128 + 1);
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t end =
        static_cast<std::size_t>(FindEither(in + pos, in + size, '\r', '\n') - in);
    const std::size_t start = pos;
    // CR LF is one break; LF CR are two, with an empty line between them.
    pos = end + ((end + 1 < size && in[end] == '\r' && in[end + 1] == '\n') ? 2 : 1);

    const std::size_t length = end - start;
    if (length == 0 || in[start] == ';') continue;
    if (length >= 2 && in[start] == '[' && in[end - 1] == ']') {
      endSection();
      Section& section = sections_.emplace_back();
      section.at = out;
      section.nameSize = length - 2;
      section.hash = Hash(std::string_view(in + start + 1, length - 2));
    } else if (sections_.empty()) {
      continue;
    }
    emit(in + start, length);
    emit(kLineBreak.data(), kLineBreak.size());
  }
  endSection();

  if (rewriting) {
    text_ = std::move(rewritten);
  } else {
    bytes.resize(out);  // what followed the last line kept
    text_ = std::move(bytes);
  }
  parsedForm_ = !truncatedAtNul_;
  Reindex(0);
}

std::string IniDocument::Serialize() const { return text_; }

void IniDocument::Save(FileSystem& files) const {
  // Refused here and not left to the file system: Wine running as root lets a
  // write to a read-only file through, Windows never does.
  const std::optional<std::uint32_t> attributes = files.Attributes(path_);
  if (attributes && (*attributes & kAttrReadOnly) != 0) {
    throw FileError(path_, "Access is denied.");
  }
  files.ReplaceAll(path_, text_);
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.emplace_back(Name(section));
  return names;
}

std::string IniDocument::ReadValue(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  const std::size_t index = Find(section);
  if (index == kNoSection) return std::string(def);
  return ReadValueAt(index, key, def);
}

std::string IniDocument::ReadValueAt(std::size_t index, std::string_view key,
                                     std::string_view def) const {
  const std::optional<std::string_view> value = ValueAt(index, key);
  return std::string(value ? *value : def);
}

std::optional<std::string_view> IniDocument::ValueAt(std::size_t index, std::string_view key) const {
  std::size_t end = 0;
  const std::size_t line = FindKeyLine(sections_.at(index), key, &end);
  if (line == std::string::npos) return std::nullopt;
  const std::size_t value = line + key.size() + 1;
  return std::string_view(text_.data() + value, end - value);
}

std::pair<std::optional<std::string_view>, std::optional<std::string_view>> IniDocument::ValuesAt(
    std::size_t index, std::string_view key, std::string_view otherKey) const {
  std::optional<std::string_view> values[2];
  const std::string_view keys[2] = {key, otherKey};
  ForEachLine(sections_.at(index), [&](std::size_t line, std::size_t lineEnd) {
    const std::string_view text(text_.data() + line, lineEnd - line);
    for (int k = 0; k < 2; ++k) {
      if (!values[k] && IsKey(text, keys[k])) values[k] = text.substr(keys[k].size() + 1);
    }
    return values[0] && values[1];
  });
  return {values[0], values[1]};
}

std::size_t IniDocument::FirstOfNameAt(std::size_t index) const {
  const Section& section = sections_.at(index);
  return slots_[Probe(Name(section), section.hash)];
}

void IniDocument::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
  std::size_t index = Find(section);
  if (index == kNoSection) index = AddSection(section);
  WriteValueAt(index, key, value);
}

void IniDocument::WriteValueAt(std::size_t index, std::string_view key, std::string_view value) {
  const std::size_t oldSize = sections_.at(index).size;
  const std::size_t length = key.size() + 1 + value.size();

  std::size_t end = 0;
  const std::size_t line = FindKeyLine(sections_[index], key, &end);
  if (line != std::string::npos) {
    ReplaceLine(index, line, end, key, value);
    return;
  }
  // At the end of the section, before its empty line.
  const std::size_t added = sections_[index].at + oldSize - kLineBreak.size();
  text_.insert(added, length + kLineBreak.size(), '\0');
  std::copy(kLineBreak.begin(), kLineBreak.end(), text_.data() + added + length);
  Resized(index, oldSize, oldSize + length + kLineBreak.size());
  Spliced(added, 0, length + kLineBreak.size());
  PutLine(added, key, value);
}

void IniDocument::WriteValueAt(std::size_t index, std::string_view key, std::string_view current,
                               std::string_view value) {
  const std::size_t end = static_cast<std::size_t>(current.data() - text_.data()) + current.size();
  const std::size_t line = static_cast<std::size_t>(current.data() - text_.data()) - key.size() - 1;
  ReplaceLine(index, line, end, key, value);
}

void IniDocument::ReplaceLine(std::size_t index, std::size_t line, std::size_t end, std::string_view key,
                              std::string_view value) {
  const std::size_t oldSize = sections_.at(index).size;
  const std::size_t length = key.size() + 1 + value.size();
  // The whole line goes, so the key takes the caller's letter case.
  if (end - line != length) {
    text_.replace(line, end - line, length, '\0');
    Resized(index, oldSize, oldSize - (end - line) + length);
  }
  Spliced(line, end - line, length);
  PutLine(line, key, value);
}

void IniDocument::RemoveSection(std::string_view section) {
  const std::size_t index = Find(section);
  if (index != kNoSection) RemoveSectionAt(index);
}

void IniDocument::RemoveSectionAt(std::size_t index) {
  const Section gone = sections_.at(index);
  const std::size_t slot = Probe(Name(gone), gone.hash);
  // Only the first section of a name is in the index; a later one of the same name
  // then becomes the first of it.
  const bool indexed = slots_[slot] == index;
  std::size_t next = kNoSection;
  for (std::size_t i = index + 1; indexed && i < sections_.size() && next == kNoSection; ++i) {
    if (sections_[i].hash == gone.hash && SameName(Name(sections_[i]), Name(gone))) next = i - 1;
  }

  text_.erase(gone.at, gone.size);
  Spliced(gone.at, gone.size, 0);
  Resized(index, gone.size, 0);
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t& slotIndex : slots_) {
    if (slotIndex != kNoSection && slotIndex > index) --slotIndex;
  }
  if (!indexed) return;
  if (next != kNoSection) {
    slots_[slot] = next;
  } else {
    Unindex(slot);
  }
}

std::uint32_t IniDocument::Hash(std::string_view name) const {
  // FNV-1a over the folded name, whose trail bytes stay as they are (as in SameName).
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsLead(name[i]) && i + 1 < name.size()) {
      hash = Mix(hash, static_cast<unsigned char>(name[i]));
      hash = Mix(hash, static_cast<unsigned char>(name[++i]));
    } else {
      hash = Mix(hash, static_cast<unsigned char>(FoldAscii(name[i])));
    }
  }
  // FNV's low bits alone spread names that differ in one digit poorly.
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash;
}

std::size_t IniDocument::KeyLength(std::string_view line) const {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (IsLead(line[i])) {
      ++i;  // a trail byte "=" belongs to its character
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

bool IniDocument::SameName(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  // A lookup of a section's own name, in the text itself.
  if (a.data() == b.data()) return true;
  // Any difference beyond ASCII case ends the loop, so a's lead bytes are b's too.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (a[i] != b[i] && FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool IniDocument::IsKey(std::string_view line, std::string_view key) const {
  // The byte after the key must be "=" in any case: a cheap test before the scans.
  // So must the first byte, folded: a lead byte must be the same byte.
  return line.size() > key.size() && line[key.size()] == '=' &&
         (key.empty() || FoldAscii(line[0]) == FoldAscii(key[0])) && SameName(line.substr(0, key.size()), key) && KeyLength(line) == key.size();
}

template <typename Visit>
void IniDocument::ForEachLine(const Section& section, Visit visit) const {
  const char* const data = text_.data();
  const std::size_t bodyEnd = section.at + section.size - kLineBreak.size();
  std::size_t line = section.at + section.nameSize + 2 + kLineBreak.size();
  while (line < bodyEnd) {
    // Every line of the body ends in CR LF; a CR that ends none is listed.
    // Lines are short: searched in place rather than with a call per line.
    const auto crFrom = [&](std::size_t from) {
      return static_cast<std::size_t>(FindEither(data + from, data + bodyEnd, '\r', '\r') - data);
    };
    std::size_t lineEnd = crFrom(line);
    while (!innerCrs_.empty() && std::binary_search(innerCrs_.begin(), innerCrs_.end(), lineEnd)) {
      lineEnd = crFrom(lineEnd + 1);
    }
    if (visit(line, lineEnd)) return;
    line = lineEnd + kLineBreak.size();
  }
}

std::size_t IniDocument::FindKeyLine(const Section& section, std::string_view key,
                                     std::size_t* end) const {
  std::size_t found = std::string::npos;
  ForEachLine(section, [&](std::size_t line, std::size_t lineEnd) {
    if (!IsKey(std::string_view(text_.data() + line, lineEnd - line), key)) return false;
    found = line;
    *end = lineEnd;
    return true;
  });
  return found;
}

std::size_t IniDocument::Probe(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::size_t index = slots_[slot];
    if (index == kNoSection) return slot;
    const Section& section = sections_[index];
    if (section.hash == hash && SameName(Name(section), name)) return slot;
  }
}

std::size_t IniDocument::Find(std::string_view name) const {
  if (slots_.empty()) return kNoSection;
  return slots_[Probe(name, Hash(name))];
}

void IniDocument::Reindex(std::size_t slotCount) {
  if (sections_.empty()) {
    slots_.clear();
    return;
  }
  slotCount = std::max<std::size_t>(slotCount, 8);
  while (slotCount < 2 * sections_.size()) slotCount *= 2;
  slots_.assign(slotCount, kNoSection);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    std::size_t& slot = slots_[Probe(Name(sections_[i]), sections_[i].hash)];
    // Taken already: a section of that name came before, and lookups reach it.
    if (slot == kNoSection) slot = i;
  }
}

void IniDocument::Unindex(std::size_t slot) {
  // Backward shift: every entry after the hole that may move closer to its home slot
  // does, so that no probe meets an empty slot before its entry.
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t next = (hole + 1) & mask; slots_[next] != kNoSection; next = (next + 1) & mask) {
    const std::size_t home = sections_[slots_[next]].hash & mask;
    const bool homeAfterHole =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!homeAfterHole) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = kNoSection;
}

std::size_t IniDocument::AddSection(std::string_view name) {
  for (const char c : name) {
    if (c == '\r' || c == '\n' || c == '\0') parsedForm_ = false;
  }
  const std::size_t index = sections_.size();
  Section& section = sections_.emplace_back();
  section.at = text_.size();
  section.nameSize = name.size();
  section.hash = Hash(name);
  text_.append(1, '[').append(name).append(1, ']').append(kLineBreak).append(kLineBreak);
  section.size = text_.size() - section.at;
  if (2 * sections_.size() > slots_.size()) {
    Reindex(2 * slots_.size());
  } else {
    slots_[Probe(name, section.hash)] = index;
  }
  return index;
}

void IniDocument::Resized(std::size_t index, std::size_t oldSize, std::size_t newSize) {
  sections_[index].size = newSize;
  // Unsigned arithmetic wraps, so a shrink moves the offsets down as well.
  for (std::size_t i = index + 1; i < sections_.size(); ++i) {
    sections_[i].at = sections_[i].at - oldSize + newSize;
  }
}

void IniDocument::Spliced(std::size_t at, std::size_t removed, std::size_t inserted) {
  if (innerCrs_.empty()) return;
  const auto first = std::lower_bound(innerCrs_.begin(), innerCrs_.end(), at);
  const auto last = std::lower_bound(first, innerCrs_.end(), at + removed);
  for (auto it = last; it != innerCrs_.end(); ++it) *it = *it - removed + inserted;
  innerCrs_.erase(first, last);
}

void IniDocument::PutLine(std::size_t line, std::string_view key, std::string_view value) {
  char* const start = text_.data() + line;
  char* at = std::copy(key.begin(), key.end(), start);
  *at++ = '=';
  const char* const end = std::copy(value.begin(), value.end(), at);
  // One pass over the short line: a parse would split it at a line break or a NUL,
  // drop it as a comment or take it for a header.
  bool cr = false;
  bool breaks = false;
  for (const char* c = start; c != end; ++c) {
    cr = cr || *c == '\r';
    breaks = breaks || *c == '\r' || *c == '\n' || *c == '\0';
  }
  if (breaks || *start == ';' || (*start == '[' && end[-1] == ']')) parsedForm_ = false;
  if (!cr) return;
  auto where = std::lower_bound(innerCrs_.begin(), innerCrs_.end(), line);
  for (const char* c = start; c != end; ++c) {
    if (*c == '\r') where = innerCrs_.insert(where, line + static_cast<std::size_t>(c - start)) + 1;
  }
}

}  // namespace km4
