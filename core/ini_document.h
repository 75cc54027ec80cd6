// The in-memory INI document through which every read and write of scenery.cfg goes.
// Texts are ANSI bytes, never converted, trimmed or re-cased. Names and keys match
// ignoring the case of ASCII letters; a trail byte of a double-byte character is
// never folded and never taken for "=".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform.h"

namespace km4 {

class IniDocument {
 public:
  // An empty document that Save writes to path.
  IniDocument(const CodePage& codePage, std::string path = {});

  // Parses bytes by the loading rules: the text ends at the first NUL; CR, LF and
  // CR LF end lines; empty lines, ";" comments and lines before the first section go.
  static IniDocument Parse(std::string_view bytes, const CodePage& codePage, std::string path = {});
  // Reads the file at path (readers shared, writers refused). No file at path, or an
  // empty path, gives an empty document. Throws FileError.
  static IniDocument Load(FileSystem& files, const std::string& path, const CodePage& codePage);

  // The bytes Save writes: "[name]", the section's lines, one empty line; each line
  // followed by CR LF.
  std::string Serialize() const;
  // Replaces the file's content with Serialize() in one step. A read-only file is
  // refused. Throws FileError.
  void Save(FileSystem& files) const;

  const std::string& path() const { return path_; }
  // True when the parsed bytes held a NUL: what followed it is not in the document.
  bool truncatedAtNul() const { return truncatedAtNul_; }

  // Every section's name, in document order, duplicates included; a copy.
  std::vector<std::string> SectionNames() const;
  // The value of the first matching key line of the first matching section, or def.
  std::string ReadValue(std::string_view section, std::string_view key, std::string_view def) const;
  // Replaces the first matching key line in place, or appends "key=value" to the
  // section, creating the section at the end of the document when missing.
  void WriteValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first section of that name with all its lines.
  void RemoveSection(std::string_view section);

 private:
  struct Section {
    std::string name;
    std::vector<std::string> lines;
  };

  bool IsLead(char byte) const { return leadBytes_[static_cast<unsigned char>(byte)]; }
  std::string Fold(std::string_view text) const;
  // Length of the key of line (bytes before its first "="), or npos without "=".
  std::size_t KeyLength(std::string_view line) const;
  bool SameName(std::string_view a, std::string_view b) const;
  const Section* Find(std::string_view name) const;
  Section* Find(std::string_view name);
  void Reindex();

  // The code page's lead bytes, asked once: lookups test every byte of a name.
  std::array<bool, 256> leadBytes_{};
  std::string path_;
  std::vector<Section> sections_;
  // Folded name -> index of the first section of that name.
  std::unordered_map<std::string, std::size_t> index_;
  bool truncatedAtNul_ = false;
};

}  // namespace km4
