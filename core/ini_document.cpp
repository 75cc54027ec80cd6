#include "ini_document.h"

#include <utility>

namespace km4 {

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

IniDocument::IniDocument(const CodePage& codePage, std::string path) : path_(std::move(path)) {
  for (int byte = 0; byte < 256; ++byte) {
    leadBytes_[byte] = codePage.IsLeadByte(static_cast<unsigned char>(byte));
  }
}

IniDocument IniDocument::Parse(std::string_view bytes, const CodePage& codePage, std::string path) {
  IniDocument document(codePage, std::move(path));
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
    document.truncatedAtNul_ = true;
  }

  Section* current = nullptr;
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
    const std::string_view line(data + pos, end - pos);
    // CR LF is one break; LF CR are two, with an empty line between them.
    pos = end + ((end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::size_t index = document.sections_.size();
      current = &document.sections_.emplace_back();
      current->name.assign(line.substr(1, line.size() - 2));
      // emplace keeps an existing entry: lookups reach the first section of a name.
      document.index_.emplace(document.Fold(current->name), index);
    } else if (current != nullptr) {
      current->lines.emplace_back(line);
    }
  }
  return document;
}

IniDocument IniDocument::Load(FileSystem& files, const std::string& path, const CodePage& codePage) {
  // No file yet is no failure: the first Save creates it.
  if (path.empty() || !FileExists(files, path)) return IniDocument(codePage, path);
  return Parse(files.ReadAll(path), codePage, path);
}

std::string IniDocument::Serialize() const {
  std::size_t size = 0;
  for (const Section& section : sections_) {
    size += section.name.size() + 2 + kLineBreak.size() + kLineBreak.size();
    for (const std::string& line : section.lines) size += line.size() + kLineBreak.size();
  }
  std::string bytes;
  bytes.reserve(size);
  for (const Section& section : sections_) {
    bytes += '[';
    bytes += section.name;
    bytes += ']';
    bytes += kLineBreak;
    for (const std::string& line : section.lines) {
      bytes += line;
      bytes += kLineBreak;
    }
    bytes += kLineBreak;
  }
  return bytes;
}

void IniDocument::Save(FileSystem& files) const {
  // Refused here and not left to the file system: Wine running as root lets a
  // write to a read-only file through, Windows never does.
  const std::optional<std::uint32_t> attributes = files.Attributes(path_);
  if (attributes && (*attributes & kAttrReadOnly) != 0) {
    throw FileError(path_, "Access is denied.");
  }
  files.ReplaceAll(path_, Serialize());
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::string IniDocument::ReadValue(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  const Section* found = Find(section);
  if (found == nullptr) return std::string(def);
  for (const std::string& line : found->lines) {
    const std::size_t keyLength = KeyLength(line);
    if (keyLength == key.size() && SameName(std::string_view(line).substr(0, keyLength), key)) {
      return line.substr(keyLength + 1);
    }
  }
  return std::string(def);
}

void IniDocument::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
  Section* found = Find(section);
  if (found == nullptr) {
    const std::size_t index = sections_.size();
    found = &sections_.emplace_back();
    found->name.assign(section);
    index_.emplace(Fold(section), index);
  }
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, '=').append(value);
  for (std::string& existing : found->lines) {
    const std::size_t keyLength = KeyLength(existing);
    if (keyLength == key.size() && SameName(std::string_view(existing).substr(0, keyLength), key)) {
      // The whole line goes, so the key takes the caller's letter case.
      existing = std::move(line);
      return;
    }
  }
  found->lines.push_back(std::move(line));
}

void IniDocument::RemoveSection(std::string_view section) {
  const auto entry = index_.find(Fold(section));
  if (entry == index_.end()) return;
  const std::size_t removed = entry->second;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(removed));
  Reindex();
}

std::string IniDocument::Fold(std::string_view text) const {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (IsLead(folded[i])) {
      ++i;  // the trail byte stays as it is, even where it looks like a letter
    } else {
      folded[i] = FoldAscii(folded[i]);
    }
  }
  return folded;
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
  // Any difference beyond ASCII case ends the loop, so a's lead bytes are b's too.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

const IniDocument::Section* IniDocument::Find(std::string_view name) const {
  const auto entry = index_.find(Fold(name));
  return entry == index_.end() ? nullptr : &sections_[entry->second];
}

IniDocument::Section* IniDocument::Find(std::string_view name) {
  const auto entry = index_.find(Fold(name));
  return entry == index_.end() ? nullptr : &sections_[entry->second];
}

void IniDocument::Reindex() {
  index_.clear();
  index_.reserve(sections_.size());
  for (std::size_t i = 0; i < sections_.size(); ++i) index_.emplace(Fold(sections_[i].name), i);
}

}  // namespace km4
