// Whether two spellings name one folder, as the system resolves them: the scenery
// library's Local values (relative to the simulator's folder, or absolute, typed
// by hand or written by the simulator's own dialog) against the folders the tools
// form. Aware of double-byte characters: a trail byte 0x5C is no separator.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

// The absolute form of a folder path. A relative path is taken from base (an
// absolute folder), a path that starts with one backslash from base's root, and
// "X:name" from base when base is on drive X, else from X's root. "\" and "/"
// separate; empty parts and "." go; ".." climbs, never above the root (a drive
// "C:" or a share "\\server\share"). No trailing backslash but a drive root's "C:\".
std::string AbsoluteFolderPath(std::string_view path, std::string_view base, const CodePage& codePage);

// The form that every spelling of one folder shares, up to the case of ASCII
// letters: the absolute form with short names expanded (where the folder exists).
std::string FolderIdentity(FileSystem& files, std::string_view path, std::string_view base,
                           const CodePage& codePage);

}  // namespace km4
