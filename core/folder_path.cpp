#include "folder_path.h"

namespace km4 {

namespace {

bool IsLead(const CodePage& codePage, char byte) {
  return codePage.IsLeadByte(static_cast<unsigned char>(byte));
}

// Length of text without its trailing backslashes. Only a scan from the start tells
// a backslash from the trail byte of a double-byte character (Shift-JIS 0x95 0x5C).
std::size_t LengthWithoutTrailingBackslashes(std::string_view text, const CodePage& codePage) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = (IsLead(codePage, text[i]) && i + 1 < text.size()) ? 2 : 1;
    if (length == 2 || text[i] != '\\') keep = i + length;
    i += length;
  }
  return keep;
}

}  // namespace

std::string CopyFolderPath(std::string_view source, const CodePage& codePage) {
  std::string copy(source);
  // A drive root such as "C:\" keeps its backslash.
  if (copy.size() > 3) copy.resize(LengthWithoutTrailingBackslashes(copy, codePage));
  return copy;
}

void TrimFolderPath(std::string& text, const CodePage& codePage) {
  text.resize(LengthWithoutTrailingBackslashes(text, codePage));
}

bool EndsWithBackslash(std::string_view text, const CodePage& codePage) {
  return LengthWithoutTrailingBackslashes(text, codePage) < text.size();
}

std::size_t FindLastBackslash(std::string_view text, const CodePage& codePage) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLead(codePage, text[i]) && i + 1 < text.size()) {
      ++i;
    } else if (text[i] == '\\') {
      last = i;
    }
  }
  return last;
}

std::string ProgramFolderOf(std::string_view modulePath, const CodePage& codePage) {
  const std::size_t cut = FindLastBackslash(modulePath, codePage);
  if (cut == std::string_view::npos) return std::string(modulePath);
  const bool driveRoot = cut == 2 && modulePath[1] == ':' && FoldAscii(modulePath[0]) >= 'A' &&
                         FoldAscii(modulePath[0]) <= 'Z';
  return std::string(modulePath.substr(0, driveRoot ? cut + 1 : cut));
}

std::string PathInFolder(std::string_view folder, std::string_view file, const CodePage& codePage) {
  std::string path(folder);
  if (!EndsWithBackslash(path, codePage)) path += '\\';
  return path.append(file);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, const CodePage& codePage) {
  if (a.size() != b.size()) return false;
  // Bytes that differ other than by ASCII case end the comparison, so both texts
  // share one lead/trail structure as long as it goes on; a's tells it.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLead(codePage, a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace km4
