// Where the simulator and the add-on are installed, and whether the predecessor
// volume uses the shared terrain: read from HKEY_LOCAL_MACHINE, never written.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"
#include "texts.h"

namespace km4 {

inline constexpr std::string_view kAddonKey = "Software\\Halvora Soft\\Kumonami4";
inline constexpr std::string_view kPredecessorKey = "Software\\Halvora Soft\\Kumonami3";
// The add-on's entry in the list of installed programs, which its installer writes.
inline constexpr std::string_view kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kumonami4";

// versionIndex 0: FS2004 ("...\\9.0"), 1: FS2002 ("...\\8.0"); value "EXE Path".
// False when the key cannot be opened (out is left as it was); a missing or empty
// value gives true and an empty text. A value of a non-text type throws RegistryError.
// A folder whose name the ANSI code page cannot hold is read with the code page's
// default characters (the window shows it, and the user can choose another), or,
// with a refusal, throws RegistryError with that text (%s: the folder in UTF-8).
bool GetSimulatorPath(Registry& registry, Language language, std::string& out, int versionIndex,
                      const Text* refusal = nullptr);
// The add-on's "Path", with the same rules. A folder whose name the ANSI code page
// cannot hold throws RegistryError naming it (out is left as it was): the areas
// under it could not be found, and nothing may be done as if it were empty.
bool GetAddonPath(Registry& registry, Language language, std::string& out);
// True when the predecessor's key holds the value, whatever its type and content.
bool PredecessorHasOrvane(Registry& registry, std::string_view valueName);
// True when the predecessor volume's key can be opened: the volume is installed.
bool PredecessorInstalled(Registry& registry);

}  // namespace km4
