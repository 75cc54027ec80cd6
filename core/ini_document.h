// The in-memory INI document through which every read and write of scenery.cfg goes.
// Texts are ANSI bytes, never converted, trimmed or re-cased. Names and keys match
// ignoring the case of ASCII letters; a trail byte of a double-byte character is
// never folded and never taken for "=".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  // Load again into this document: reads the file at path() and parses it as Load
  // does, unless the bytes are exactly this document's text and parsing that text
  // gives this very document (see parsedForm_); then it stays as it is, and the
  // answer is true. The file is read either way. Throws FileError.
  bool Reload(FileSystem& files);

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
  std::size_t SectionCount() const { return sections_.size(); }
  // The name of the section at a position, and the position of the first section of
  // that name, which ReadValue reaches. The view lasts until the next change.
  std::string_view SectionNameAt(std::size_t index) const { return Name(sections_.at(index)); }
  std::size_t FirstOfNameAt(std::size_t index) const;
  // The value of the first matching key line of the first matching section, or def.
  std::string ReadValue(std::string_view section, std::string_view key, std::string_view def) const;
  // Replaces the first matching key line in place, or appends "key=value" to the
  // section, creating the section at the end of the document when missing.
  void WriteValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first section of that name with all its lines.
  void RemoveSection(std::string_view section);

  // The same on the section at a position of SectionNames(), which reaches a later
  // section of a name too. Throws std::out_of_range for a position past the end.
  std::string ReadValueAt(std::size_t index, std::string_view key, std::string_view def) const;
  // ReadValueAt without a copy: a view that lasts until the next change, or nullopt
  // when the section has no such key.
  std::optional<std::string_view> ValueAt(std::size_t index, std::string_view key) const;
  // ValueAt of two keys, both found in one pass over the section's lines.
  std::pair<std::optional<std::string_view>, std::optional<std::string_view>> ValuesAt(
      std::size_t index, std::string_view key, std::string_view otherKey) const;
  void WriteValueAt(std::size_t index, std::string_view key, std::string_view value);
  // WriteValueAt for a key whose line ValueAt(index, key) found, current being the
  // value of that line in the document now (in SectionText(index)): the line is not
  // looked for again.
  void WriteValueAt(std::size_t index, std::string_view key, std::string_view current, std::string_view value);
  // The section's bytes as Save writes them, its header first. The view lasts until
  // the next change.
  std::string_view SectionText(std::size_t index) const {
    const Section& section = sections_.at(index);
    return std::string_view(text_.data() + section.at, section.size);
  }
  // The sections after it move up by one position.
  void RemoveSectionAt(std::size_t index);

 private:
  // A section's bytes in text_, as Save writes them: "[", name, "]", CR LF, each
  // line with CR LF, CR LF.
  struct Section {
    std::size_t at = 0;
    std::size_t size = 0;
    std::size_t nameSize = 0;
    std::uint32_t hash = 0;  // of the folded name
  };
  static constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

  bool IsLead(char byte) const { return leadBytes_[static_cast<unsigned char>(byte)]; }
  std::string_view Name(const Section& section) const {
    return std::string_view(text_.data() + section.at + 1, section.nameSize);
  }
  // Takes ownership of bytes and parses them into this (empty) document.
  void ParseOwned(std::string bytes);
  // Back to an empty document of the same path and code page.
  void Clear();
  std::uint32_t Hash(std::string_view name) const;
  // Length of the key of line (bytes before its first "="), or npos without "=".
  std::size_t KeyLength(std::string_view line) const;
  bool SameName(std::string_view a, std::string_view b) const;
  bool IsKey(std::string_view line, std::string_view key) const;
  // Calls visit(line, end) with the offsets of each line of the section's body, in
  // order, until it returns true.
  template <typename Visit>
  void ForEachLine(const Section& section, Visit visit) const;
  // Offset of the section's first key line of that key (its end in *end), or npos.
  std::size_t FindKeyLine(const Section& section, std::string_view key, std::size_t* end) const;
  // The slot of the name's first section, or the empty slot where it would go.
  std::size_t Probe(std::string_view name, std::uint32_t hash) const;
  std::size_t Find(std::string_view name) const;
  // Builds the index anew with at least slotCount slots.
  void Reindex(std::size_t slotCount);
  // Empties a slot without cutting the probe of any other name.
  void Unindex(std::size_t slot);
  std::size_t AddSection(std::string_view name);
  // Section index changed from oldSize to newSize bytes; the sections after it move.
  void Resized(std::size_t index, std::size_t oldSize, std::size_t newSize);
  // The bytes [at, at + removed) of text_ became inserted new ones: the listed CRs
  // among them go, those after them move.
  void Spliced(std::size_t at, std::size_t removed, std::size_t inserted);
  // Writes key "=" value at offset line, where that many bytes are ready.
  void PutLine(std::size_t line, std::string_view key, std::string_view value);
  // Replaces the key line [line, end) of section index with key "=" value.
  void ReplaceLine(std::size_t index, std::size_t line, std::size_t end, std::string_view key,
                   std::string_view value);

  // The code page's lead bytes, asked once: lookups test every byte of a name.
  std::array<bool, 256> leadBytes_{};
  std::string path_;
  // The document exactly as Save writes it, so that a save needs no copy and a
  // file in that form loads without one. An edit that changes a line's length
  // moves the bytes after it.
  std::string text_;
  std::vector<Section> sections_;
  // Offsets of the CRs that a written key or value holds, in order: every other CR
  // in a section's body ends a line. Empty unless a caller writes one.
  std::vector<std::size_t> innerCrs_;
  // Open addressing, linear probing: each folded name's first section, or
  // kNoSection; at most half full, its size a power of two.
  std::vector<std::size_t> slots_;
  bool truncatedAtNul_ = false;
  // Parse(text_) gives this document: the same sections, lines and lookups. Every
  // parse leaves it so unless it cut the text at a NUL; a written line or section
  // name that a parse would read otherwise (a line break or NUL in it, a key line
  // that reads as a comment or a header) ends it.
  bool parsedForm_ = true;
};

}  // namespace km4
