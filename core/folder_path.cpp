#include "folder_path.h"

namespace km4 {

namespace {

// Length of text without its trailing backslashes.
std::size_t LengthWithoutTrailingBackslashes(std::string_view text, const CodePage& codePage) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLength(text, i, codePage);
    if (length == 2 || text[i] != '\\') keep = i + length;
    i += length;
  }
  return keep;
}

// The upper-case letter of a lower-case one, as Windows' case table pairs them, for
// the letters of the scripts that ANSI code pages hold: Latin (1250, 1252, 1257,
// 1258), Greek (1253, 932), Cyrillic (1251, 932), and the full-width Latin letters
// and Roman numerals of the double-byte code pages. Every other character is its own.
// As the system's table has it (measured under Wine, tests/wine/resolve_local_test.cpp):
// the dotless i, the long s, the micro sign and the final sigma have no upper case.
char32_t UpperCaseLetter(char32_t c) {
  // A capital and its small letter side by side; capitalAtEven: the capital has the even code.
  const auto pair = [c](bool capitalAtEven) -> char32_t {
    return ((c % 2 == 0) != capitalAtEven) ? c - 1 : c;
  };
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;  // U+00F7 is the division sign
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137) return c == 0x130 || c == 0x131 ? c : pair(true);
  if (c >= 0x139 && c <= 0x148) return pair(false);
  if (c >= 0x14A && c <= 0x177) return pair(true);
  if (c >= 0x179 && c <= 0x17E) return pair(false);
  if (c == 0x192 || c == 0x1A1 || c == 0x1B0) return c - 1;  // ƒ ơ ư
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? c : c - 32;  // the final sigma has none
  if (c == 0x3CC) return 0x38C;
  if (c >= 0x3CD && c <= 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return pair(true);
  if (c >= 0x2170 && c <= 0x217F) return c - 16;   // small Roman numerals
  if (c >= 0x24D0 && c <= 0x24E9) return c - 26;   // circled small letters
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;   // full-width small letters
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// utf8 with each character replaced by its upper-case letter. The conversion gives
// well-formed UTF-8; a byte that is not is kept as it is.
std::string UpperCaseUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > utf8.size()) {
      out += utf8[i++];
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    AppendUtf8(out, UpperCaseLetter(c));
    i += length;
  }
  return out;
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
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i, codePage))
    if (text[i] == '\\') last = i;
  return last;
}

std::string ProgramFolderOf(std::string_view modulePath, const CodePage& codePage) {
  const std::size_t cut = FindLastBackslash(modulePath, codePage);
  if (cut == std::string_view::npos) return std::string(modulePath);
  const bool driveRoot = cut == 2 && modulePath[1] == ':' && IsDriveLetter(modulePath[0]);
  return std::string(modulePath.substr(0, driveRoot ? cut + 1 : cut));
}

std::string PathInFolder(std::string_view folder, std::string_view file, const CodePage& codePage) {
  std::string path(folder);
  if (!EndsWithBackslash(path, codePage)) path += '\\';
  return path.append(file);
}

std::string FoldAsciiCase(std::string_view text, const CodePage& codePage) {
  std::string folded(text);
  // One pass that asks the code page about bytes from 0x80 alone: only those lead,
  // and a trail byte, which may be a letter, stays as it is.
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(folded[i]);
    if (byte < 0x80)
      folded[i] = FoldAscii(folded[i]);
    else if (CharacterLength(folded, i, codePage) == 2)
      ++i;
  }
  return folded;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, const CodePage& codePage) {
  if (a.size() != b.size()) return false;
  // Folding changes no lead byte, so equal folds share one lead/trail structure: a's
  // characters are b's. Compared in place, as the scans of every area ask it.
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t length = CharacterLength(a, i, codePage);
    if (length == 1 ? FoldAscii(a[i]) != FoldAscii(b[i]) : a.compare(i, length, b, i, length) != 0) return false;
    i += length;
  }
  return true;
}

std::string FoldNameCase(std::string_view ansi, const CodePage& codePage) {
  // ASCII alone needs no conversion: no lead byte is an ASCII byte.
  bool ascii = true;
  for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return FoldAsciiCase(ansi, codePage);
  // Windows compares the names in Unicode, converted with the ANSI code page.
  return UpperCaseUtf8(codePage.ToUtf8(ansi));
}

}  // namespace km4
