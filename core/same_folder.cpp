#include "same_folder.h"

#include <vector>

#include "folder_path.h"

namespace km4 {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path cut into its root ("C:", "\\server\share", or empty when the path has
// none) and the names after it, "." and ".." still among them.
struct PathParts {
  std::string root;
  bool rooted = false;  // the names start at the root, not at a current folder
  std::vector<std::string> names;
};

// The names of text, split at separators that are not trail bytes.
std::vector<std::string> Names(std::string_view text, const CodePage& codePage) {
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      name.append(text.substr(i, 2));
      ++i;
    } else if (IsSeparator(text[i])) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += text[i];
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

PathParts Split(std::string_view path, const CodePage& codePage) {
  PathParts parts;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A share: its server and share names are the root.
    std::vector<std::string> names = Names(path, codePage);
    parts.rooted = true;
    parts.root.assign(1, '\\');
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) parts.root.append(1, '\\').append(names[i]);
    if (names.size() > 2) parts.names.assign(names.begin() + 2, names.end());
    return parts;
  }
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    parts.root = std::string(path.substr(0, 2));
    parts.rooted = path.size() > 2 && IsSeparator(path[2]);
    parts.names = Names(path.substr(2), codePage);
    return parts;
  }
  parts.rooted = !path.empty() && IsSeparator(path[0]);
  parts.names = Names(path, codePage);
  return parts;
}

}  // namespace

std::string AbsoluteFolderPath(std::string_view path, std::string_view base, const CodePage& codePage) {
  PathParts parts = Split(path, codePage);
  if (!parts.rooted) {
    const PathParts from = Split(base, codePage);
    // "X:name" on another drive than base's: X's current folder is not known; its root stands in.
    const bool otherDrive =
        !parts.root.empty() && !EqualIgnoringAsciiCase(parts.root, from.root, codePage);
    if (!otherDrive) {
      std::vector<std::string> names = from.names;
      names.insert(names.end(), parts.names.begin(), parts.names.end());
      parts.names = std::move(names);
      parts.root = from.root;
    }
  } else if (parts.root.empty()) {
    parts.root = Split(base, codePage).root;
  }

  std::vector<std::string> kept;
  for (std::string& name : parts.names) {
    if (name == ".") continue;
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(name));
  }
  std::string absolute = parts.root;
  for (const std::string& name : kept) {
    if (!absolute.empty()) absolute += '\\';
    absolute += name;
  }
  // A drive's root keeps its backslash: "C:" alone means the drive's current folder.
  if (kept.empty() && parts.root.size() == 2 && parts.root[1] == ':') absolute += '\\';
  return absolute;
}

std::string FolderIdentity(FileSystem& files, std::string_view path, std::string_view base,
                           const CodePage& codePage) {
  const std::string absolute = AbsoluteFolderPath(path, base, codePage);
  return AbsoluteFolderPath(files.LongPath(absolute), absolute, codePage);
}

}  // namespace km4
