#include "library_check.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "scenery_areas.h"

namespace km4 {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The position of the first separator at or after from that is not the trail byte
// of a double-byte character, or npos.
std::size_t NextSeparator(std::string_view path, std::size_t from, const CodePage& codePage) {
  for (std::size_t i = from; i < path.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
      ++i;
    else if (IsSeparator(path[i]))
      return i;
  }
  return std::string_view::npos;
}

// What a path starts from: a drive ("C:"), a network share ("\\server\share"), the
// current drive's root (a single separator) or nothing (a relative path).
struct Root {
  std::string_view text;  // without the separator after it
  bool absolute = false;
  std::size_t length = 0;  // of the path's bytes it takes, that separator included
};

Root RootOf(std::string_view path, const CodePage& codePage) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':' &&
      (path.size() == 2 || IsSeparator(path[2])))
    return {path.substr(0, 2), true, std::min<std::size_t>(path.size(), 3)};
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t end = NextSeparator(path, 2, codePage);  // after the server
    if (end != std::string_view::npos) end = NextSeparator(path, end + 1, codePage);  // after the share
    if (end == std::string_view::npos) return {path, true, path.size()};
    return {path.substr(0, end), true, end + 1};
  }
  if (!path.empty() && IsSeparator(path[0])) return {{}, true, 1};
  return {};
}

// root, then the folders of rest with "." dropped and ".." taking the one before it
// away, joined by backslashes.
std::string Normalised(const Root& root, std::string_view rest, const CodePage& codePage) {
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = NextSeparator(rest, start, codePage);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (!root.absolute)
        kept.push_back(part);  // a relative path may climb above its start; a root stays
    } else if (!part.empty() && part != ".") {
      kept.push_back(part);
    }
    start = end + 1;
  }
  std::string path(root.text);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0 || root.absolute) path += '\\';
    path.append(kept[i]);
  }
  if (kept.empty() && root.absolute) path += '\\';  // the root itself: "C:\"
  return path;
}

// A section name in the form its lookups compare: ASCII letters in upper case, the
// trail bytes of double-byte characters as they are.
std::string Folded(std::string_view name, const CodePage& codePage) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(folded[i])) && i + 1 < folded.size())
      ++i;
    else
      folded[i] = FoldAscii(folded[i]);
  }
  return folded;
}

}  // namespace

std::string ResolveLocal(std::string_view simulatorFolder, std::string_view local, const CodePage& codePage) {
  // "D:Foo" is relative to the current folder of drive D:, which only the simulator knows.
  if (local.size() >= 2 && IsDriveLetter(local[0]) && local[1] == ':' &&
      (local.size() == 2 || !IsSeparator(local[2])))
    return std::string(local);
  const Root root = RootOf(local, codePage);
  if (root.absolute && !root.text.empty()) return Normalised(root, local.substr(root.length), codePage);
  const Root simulatorRoot = RootOf(simulatorFolder, codePage);
  if (root.absolute) return Normalised(simulatorRoot, local, codePage);  // "\Foo": the simulator's drive
  std::string path(simulatorFolder.substr(simulatorRoot.length));
  path.append("\\").append(local);
  return Normalised(simulatorRoot, path, codePage);
}

LibraryCheck CheckLibrary(const IniDocument& document, FileSystem& files, std::string_view simulatorFolder,
                          const CodePage& codePage) {
  LibraryCheck check;
  const std::vector<std::string> names = document.SectionNames();
  std::vector<std::optional<std::string>> folded(names.size());
  std::unordered_map<std::string, int> uses;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsAreaSection(names[i])) continue;
    folded[i] = Folded(names[i], codePage);
    ++uses[*folded[i]];
  }
  using Kind = LibraryFinding::Kind;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!folded[i]) continue;
    ++check.areas;
    const std::string title = document.ReadValueAt(i, "Title", "");
    const std::string local = document.ReadValueAt(i, "Local", "");
    const auto find = [&](Kind kind, std::string detail = {}) {
      check.findings.push_back({kind, names[i], title, local, std::move(detail)});
    };
    if (local.empty()) {
      find(Kind::NoLocal);
    } else {
      std::string folder = ResolveLocal(simulatorFolder, local, codePage);
      const std::optional<std::uint32_t> attributes = files.Attributes(folder);
      if (!attributes || (*attributes & kAttrDirectory) == 0) find(Kind::FolderMissing, std::move(folder));
    }
    if (uses[*folded[i]] > 1) find(Kind::SameName);
    std::string layer = document.ReadValueAt(i, "Layer", "");
    if (!ParseLayer(layer)) find(Kind::BadLayer, std::move(layer));
  }
  return check;
}

}  // namespace km4
