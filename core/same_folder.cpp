#include "same_folder.h"

#include <vector>

#include "folder_path.h"

namespace km4 {

namespace {

// A path cut into its root ("C:", "\\server\share", or empty when the path has
// none) and the names after it, "." and ".." still among them.
struct PathParts {
  std::string root;
  bool rooted = false;  // the names start at the root, not at a current folder
  std::vector<std::string> names;
  bool endsWithSeparator = false;
};

// The names of text, split at separators that are not trail bytes.
std::vector<std::string> Names(std::string_view text, const CodePage& codePage) {
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLength(text, i, codePage);
    if (length == 1 && IsSeparator(text[i])) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name.append(text.substr(i, length));
    }
    i += length;
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

bool EndsWithSeparator(std::string_view text, const CodePage& codePage) {
  bool ends = false;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i, codePage))
    ends = CharacterLength(text, i, codePage) == 1 && IsSeparator(text[i]);
  return ends;
}

PathParts Split(std::string_view path, const CodePage& codePage) {
  PathParts parts;
  parts.endsWithSeparator = EndsWithSeparator(path, codePage);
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

// Adds names to the folders kept so far as Windows reads them: "." goes, ".."
// takes the last one away, any other name loses a trailing dot, and the last name
// of a path that does not end in a separator every trailing dot and space.
void Follow(std::vector<std::string>& kept, const std::vector<std::string>& names, bool endsWithSeparator) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name = names[i];
    if (name == ".") continue;
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    if (i + 1 == names.size() && !endsWithSeparator) {
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    } else if (name.back() == '.') {
      name.pop_back();
    }
    // A trail byte is never a dot or a space, so the cut never splits a character.
    if (!name.empty()) kept.push_back(std::move(name));
  }
}

}  // namespace

std::string FullFolderPath(std::string_view path, std::string_view base, const CodePage& codePage) {
  PathParts parts = Split(path, codePage);
  std::vector<std::string> kept;
  if (!parts.rooted) {
    const PathParts from = Split(base, codePage);
    // "X:name" on another drive than base's: X's current folder is its root.
    const bool otherDrive = !parts.root.empty() && !EqualIgnoringAsciiCase(parts.root, from.root, codePage);
    if (!otherDrive) {
      Follow(kept, from.names, false);
      parts.root = from.root;
    }
  } else if (parts.root.empty()) {
    parts.root = Split(base, codePage).root;
  }
  Follow(kept, parts.names, parts.endsWithSeparator);

  std::string full = parts.root;
  for (const std::string& name : kept) {
    if (!full.empty()) full += '\\';
    full += name;
  }
  // A drive's root keeps its backslash: "C:" alone means the drive's current folder.
  if (kept.empty() && parts.root.size() == 2 && parts.root[1] == ':') full += '\\';
  return full;
}

bool IsFullPath(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

std::string PathRoot(std::string_view path, const CodePage& codePage) {
  if (!IsFullPath(path)) return {};
  return Split(path, codePage).root + '\\';
}

std::string LocalFolder(std::string_view simulatorFolder, std::string_view local, const CodePage& codePage) {
  return FullFolderPath(local, simulatorFolder, codePage);
}

std::string FolderKey(FileSystem& files, std::string_view fullPath, const CodePage& codePage) {
  const std::string path(fullPath);
  return FoldNameCase(FullFolderPath(files.LongPath(path), path, codePage), codePage);
}

std::string LastNameKey(std::string_view path, const CodePage& codePage) {
  // Asked of every Local a command meets: the last name is found in one pass, the
  // other names are not copied. A share's server and share names are its root.
  std::string_view name;
  PathParts share;  // holds the name a share's path gives, as long as name is used
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    share = Split(path, codePage);
    if (!share.names.empty()) name = share.names.back();
  } else {
    const std::size_t start = path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':' ? 2 : 0;
    std::size_t nameAt = start;
    for (std::size_t i = start; i < path.size();) {
      const std::size_t length = CharacterLength(path, i, codePage);
      if (length == 1 && IsSeparator(path[i])) {
        if (i > nameAt) name = path.substr(nameAt, i - nameAt);
        nameAt = i + 1;
      }
      i += length;
    }
    if (path.size() > nameAt) name = path.substr(nameAt);
  }
  if (name.empty() || name == "." || name == "..") return {};
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return FoldNameCase(name, codePage);
}

}  // namespace km4
