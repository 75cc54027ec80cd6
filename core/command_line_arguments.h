// The setup tools' command line, its first half: the arguments, read into one
// command (ParsedCommand), and the help that describes them. Reads nothing but the
// arguments; the run (command_line.h) takes the command from here.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue.h"
#include "facility_data.h"
#include "platform.h"
#include "texts.h"

namespace km4 {

// What the command line of one tool knows of it.
struct CommandLineTool {
  const ToolProfile& profile;
  std::string_view programName;  // in the help and the usage hint, e.g. "KM4_FS9"
  bool facilityCommands;         // /registerfacility and /restorefacility
  std::string_view simulatorName;     // e.g. "FS2004"
  std::string_view simulatorProgram;  // the simulator's program in its folder, e.g. "fs9.exe"
};
extern const CommandLineTool kFs2004CommandLine;
extern const CommandLineTool kFs2002CommandLine;

enum class CommandKind { Register, Delete, Status, Help, RegisterFacility, RestoreFacility, Check, Restore, Library, InstallFolder,
                         KeepFolder, UninstallFolder };

// How a keep question of /delete is answered.
enum class KeepChoice { Default, Keep, Remove };

struct ParsedCommand {
  CommandKind kind = CommandKind::Help;
  std::optional<std::string> folder;  // /folder: (ANSI bytes)
  bool overwriteReadOnly = false;
  bool dryRun = false;  // /delete and /restore only: their checks, and no write
  bool original = false;  // /restore:original: scenery.HVS_ORG, not scenery.HVS_BAK
  std::optional<std::string> installFolder;    // /installfolder: (ANSI bytes)
  std::optional<std::string> keepFolder;       // /keepfolder: the area's name
  std::optional<std::string> uninstallFolder;  // /uninstallfolder: (ANSI bytes)
  KeepChoice afcad2 = KeepChoice::Default;
  KeepChoice orvane = KeepChoice::Default;
  std::optional<std::size_t> statusRow;  // /status AREA: the catalogue row
  AirportSelection airports{};           // the facility commands
  bool operator==(const ParsedCommand&) const = default;
};

// A command-line error: its message (UTF-8, in the language asked for).
struct UsageError {
  std::string message;
  bool operator==(const UsageError&) const = default;
};

using ParseResult = std::variant<ParsedCommand, UsageError>;

// arguments: without the program's own name, ANSI bytes as the system gives them.
// A /folder: that is not a full path ("..\FS9", "\FS9", "D:FS9") is read once, here,
// against currentFolder (the folder the program was started in), as the system
// would read it there (FullFolderPath); with an empty currentFolder it stays as given.
ParseResult ParseCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                             Language language, const CodePage& codePage, std::string_view currentFolder = {});

// The help text of /? for the tool, in language.
std::string HelpText(const CommandLineTool& tool, Language language);

// The area name /status takes for a catalogue row: the last folder of its path.
std::string_view AreaName(const CatalogueRow& row);

// Whether a start with these arguments is the command line: only when the first
// is a switch (it starts with / or -). A file dropped on the program, or a path
// that a shortcut passes, opens the window as a start without arguments does.
bool StartsCommandLine(std::span<const std::string> arguments);

}  // namespace km4
