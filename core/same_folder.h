// Which folder a path names, as Windows reads it, and whether two spellings name
// one folder. The one answer to "which folder does this scenery.cfg Local name"
// for every command: /status, /check, register and delete, and the simulator's
// folder given on the command line. Aware of double-byte characters: a trail byte
// 0x5C is no separator.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

// The full path of a folder as GetFullPathNameA forms it for a program whose current
// folder is base (an absolute folder). A relative path is taken from base; one that
// starts with one separator from base's root; "X:name" from base when base is on
// drive X, else from X's root (a program's current folder on another drive is that
// drive's root until it goes there). "\" and "/" separate; empty names and "." go;
// ".." climbs, never above the root ("C:" or "\\server\share"). Each name loses a
// trailing dot, and the last one every trailing dot and space, as Windows drops them
// (not when the path ends in a separator: "RJTT \" keeps its space). No trailing
// backslash but a drive root's "C:\".
std::string FullFolderPath(std::string_view path, std::string_view base, const CodePage& codePage);

// True when path stands without a current folder: "X:\..." or "\\server\share...".
bool IsFullPath(std::string_view path);

// The root of a full path with its backslash, "X:\" or "\\server\share\": what is
// there when the drive or share is. Empty for a path that is not full.
std::string PathRoot(std::string_view path, const CodePage& codePage);

// The folder a scenery.cfg Local names: the folder Windows opens for the simulator,
// which runs in its own folder, simulatorFolder (absolute).
std::string LocalFolder(std::string_view simulatorFolder, std::string_view local, const CodePage& codePage);

// The form every spelling of one folder shares: the full path (as FullFolderPath
// gives it) with short names expanded where the folder exists, in the case in which
// Windows compares file names. Two folders are one when their keys are equal.
std::string FolderKey(FileSystem& files, std::string_view fullPath, const CodePage& codePage);

// The last name of the folder a path names, as far as its text tells, in the form of
// a folder key's last name: trailing dots and spaces gone, the case folded. Empty
// when the text cannot tell: no name after the root, or a last name of "." or "..",
// or of dots and spaces only. Two paths whose keys are equal have equal last names
// here, or one names the folder by its short name: a path whose last name is neither
// the folder's long nor its short name does not name it, and needs no FolderKey.
std::string LastNameKey(std::string_view path, const CodePage& codePage);

}  // namespace km4
