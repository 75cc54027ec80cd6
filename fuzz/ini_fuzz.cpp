// Any bytes parse; a saved document parses back to the same bytes; a written value
// reads back byte for byte, also after a save and a new parse; the name index agrees
// with a plain scan of the section names; a section reached by its position is that
// section alone, and removing one by position keeps the name index right.
//
// Input: byte 0 chooses the code page (odd: 932, even: 1252); then section, key and
// value as libFuzzer's random-length strings (each ended by "\" and one more byte);
// the rest is the document.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "folder_path.h"
#include "ini_document.h"

namespace {

class FuzzCodePage : public km4::CodePage {
 public:
  explicit FuzzCodePage(int number) : number_(number) {}
  bool IsLeadByte(unsigned char byte) const override { return km4::IsKnownLeadByte(number_, byte); }
  std::string ToUtf8(std::string_view ansi) const override { return std::string(ansi); }

 private:
  int number_;
};

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

std::string Without(std::string text, std::string_view bytes) {
  std::string kept;
  for (const char c : text) {
    if (bytes.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

// Drops a lead byte that has no trail byte after it: its "=" would be taken for one.
void DropLoneLeadByte(std::string& text, const km4::CodePage& codePage) {
  std::size_t i = 0;
  while (i < text.size()) {
    const bool lead = codePage.IsLeadByte(static_cast<unsigned char>(text[i]));
    if (lead && i + 1 == text.size()) {
      text.pop_back();
      return;
    }
    i += lead ? 2 : 1;
  }
}

// The ASCII letters outside double-byte characters in the other case.
std::string SwapCase(std::string text, const km4::CodePage& codePage) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (codePage.IsLeadByte(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// Writes a marker through each name (the first few: the check is quadratic) and
// finds it in the first section of that name, found by position.
void RequireIndexLeadsToFirstSections(km4::IniDocument& document, const km4::CodePage& codePage) {
  const std::vector<std::string> names = document.SectionNames();
  for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
    const std::string marker = "marker" + std::to_string(i);
    document.WriteValue(names[i], "\x01", marker);
    std::size_t first = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (km4::EqualIgnoringAsciiCase(names[j], names[i], codePage)) {
        first = j;
        break;
      }
    }
    Require(document.ReadValueAt(first, "\x01", "") == marker, "index points elsewhere");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const FuzzCodePage shiftJis(932);
  static const FuzzCodePage western(1252);
  const km4::CodePage& codePage = (data[0] & 1) ? shiftJis : western;

  FuzzedDataProvider input(data + 1, size - 1);
  std::string section = Without(input.ConsumeRandomLengthString(64), std::string_view("\r\n\0", 3));
  std::string key = Without(input.ConsumeRandomLengthString(64), std::string_view("=\r\n\0", 4));
  DropLoneLeadByte(key, codePage);
  const std::string value = Without(input.ConsumeRandomLengthString(128), std::string_view("\r\n\0", 3));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  // Parse and save are stable after one round.
  km4::IniDocument document = km4::IniDocument::Parse(bytes, codePage);
  const std::string once = document.Serialize();
  const km4::IniDocument again = km4::IniDocument::Parse(once, codePage);
  Require(again.Serialize() == once, "second save differs from the first");
  Require(again.SectionNames() == document.SectionNames(), "sections differ after a round");
  Require(!again.truncatedAtNul() && once.find('\0') == std::string::npos, "NUL survived a save");
  Require(document.truncatedAtNul() == (bytes.find('\0') != std::string::npos), "NUL not reported");

  // The index finds the first section a plain scan finds.
  const std::vector<std::string> names = document.SectionNames();
  std::size_t first = names.size();
  for (std::size_t i = 0; i < names.size() && first == names.size(); ++i) {
    if (km4::EqualIgnoringAsciiCase(names[i], section, codePage)) first = i;
  }

  // A written value reads back, under the names in either case, and after a round.
  km4::IniDocument written = document;
  written.WriteValue(section, key, value);
  Require(written.ReadValue(section, key, "a") == value && written.ReadValue(section, key, "b") == value,
          "written value does not read back");
  Require(written.ReadValue(SwapCase(section, codePage), SwapCase(key, codePage), "a") == value,
          "written value not found ignoring case");
  const std::vector<std::string> writtenNames = written.SectionNames();
  if (first < names.size()) {
    Require(writtenNames == names, "a write to an existing section changed the sections");
  } else {
    Require(writtenNames.size() == names.size() + 1 && writtenNames.back() == section,
            "a new section is not at the end");
  }
  // A key line that begins with ";" or "[" is a comment or a header when read again.
  if (key.empty() || (key.front() != ';' && key.front() != '[')) {
    const km4::IniDocument reread = km4::IniDocument::Parse(written.Serialize(), codePage);
    Require(reread.ReadValue(section, key, "a") == value && reread.ReadValue(section, key, "b") == value,
            "written value lost in a save");
  }

  // A section reached by its position: a read there is a read of the name when it is
  // the first of the name; a write there changes that section only.
  if (!names.empty()) {
    const std::size_t at = (key.size() + value.size()) % names.size();
    if (first < names.size()) {
      Require(document.ReadValueAt(first, key, "a") == document.ReadValue(section, key, "a"),
              "a read by position differs from the read by name");
      km4::IniDocument atFirst = document;
      atFirst.WriteValueAt(first, key, value);
      Require(atFirst.Serialize() == written.Serialize(),
              "a write by position differs from the write by name");
    }
    km4::IniDocument positioned = document;
    positioned.WriteValueAt(at, key, value);
    Require(positioned.ReadValueAt(at, key, "a") == value && positioned.ReadValueAt(at, key, "b") == value,
            "a value written by position does not read back");
    Require(positioned.SectionNames() == names, "a write by position changed the sections");
    for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
      if (i == at) continue;
      Require(positioned.ReadValueAt(i, key, "a") == document.ReadValueAt(i, key, "a"),
              "a write by position reached another section");
    }

    // RemoveSectionAt takes away exactly that section.
    positioned.RemoveSectionAt(at);
    std::vector<std::string> left = names;
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    Require(positioned.SectionNames() == left, "RemoveSectionAt removed the wrong section");
    RequireIndexLeadsToFirstSections(positioned, codePage);
  }

  // RemoveSection takes away exactly the first section of the name.
  document.RemoveSection(section);
  std::vector<std::string> expected = names;
  if (first < names.size()) expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first));
  Require(document.SectionNames() == expected, "RemoveSection removed the wrong section");
  // And the index still leads every remaining name to its first section.
  RequireIndexLeadsToFirstSections(document, codePage);
  return 0;
}
