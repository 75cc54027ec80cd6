/*
 * Turns a raw argument list into one ParsedCommand or one UsageError, and builds the help text
 * from the same tool description. Parser works in two stages: it reads every argument in turn,
 * filling command_ and setting plain words aside, and then makes the checks that need the whole
 * list, so switches and words may come in whatever order. The first failure stores its message in
 * error_ and ends the parse. ParseCommandLine wraps the parser and completes a relative /folder:
 * afterwards, while the folder the program was started in is still at hand.
 */
#include "command_line_arguments.h"

#include <algorithm>
#include <map>
#include <vector>

#include "folder_path.h"
#include "same_folder.h"

namespace km4 {

// The false withholds the facility commands: Parser answers them with kCliNotThisTool, and
// HelpText leaves out their text. Both constants get external linkage from the extern declarations
// in the header; without those, a const at namespace scope would be private to its source file.
const CommandLineTool kFs2004CommandLine{kFs2004Tool, "KM4_FS9", false, "FS2004", "fs9.exe"};
const CommandLineTool kFs2002CommandLine{kFs2002Tool, "KM4_FS8_update", true, "FS2002", "fs2002.exe"};

namespace {


// Parses one argument list; the first error ends it.
class Parser {
 public:
  // Keeps references to tool and codePage, so both must outlive the parser. Nothing resets the
  // members between parses: each argument list needs a new Parser.
  Parser(const CommandLineTool& tool, Language language, const CodePage& codePage)
      : tool_(tool), language_(language), codePage_(codePage) {}

  ParseResult Parse(std::span<const std::string> arguments) {
    // A leading '-' works like '/', so no area or airport can be given by a word that starts with
    // either. An empty argument counts as a plain word and is judged later by Positional.
    for (const std::string& argument : arguments) {
      if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
        if (!Switch(argument)) return Error();
      } else {
        positional_.push_back(argument);
      }
    }
    // command_.kind starts as Help, so only haveCommand_ tells a typed /? from no command at all.
    // Without this check, "/folder:C:\FS9" alone would pass as a request for help.
    if (!haveCommand_) {
      Fail(FormatText(texts::kCliNoCommand, language_));
      return Error();
    }
    // Checked after the loop because the command may follow its options: "/orvane:keep /delete" is
    // as good as the reverse. If both options are given without /delete, the error names the
    // /afcad2 one.
    if (command_.kind != CommandKind::Delete) {
      for (const std::string* given : {&afcad2Given_, &orvaneGiven_}) {
        if (given->empty()) continue;
        Fail(FormatText(texts::kCliDeleteOnly, language_, {Shown(*given)}));
        return Error();
      }
    }
    // /dryrun promises that nothing is written, so a command that does not know it must be
    // refused, not accepted with the flag set: "/register /dryrun" ends here.
    if (command_.kind != CommandKind::Delete && command_.kind != CommandKind::Restore && !dryRunGiven_.empty()) {
      Fail(FormatText(texts::kCliDryRunOnly, language_, {Shown(dryRunGiven_)}));
      return Error();
    }
    if (!Positional()) return Error();
    return command_;
  }

 private:
  bool Switch(const std::string& argument) {
    const std::string body = argument.substr(1);
    // Only the first colon separates, so a drive letter survives: "/folder:C:\FS9" gives the name
    // FOLDER and the value "C:\FS9". "/folder:" gives an empty value, "/folder" gives none; the
    // checks below tell the two apart where it matters.
    const std::size_t colon = body.find(':');
    const std::string name = FoldAsciiCase(body.substr(0, colon), codePage_);
    const std::optional<std::string> value =
        colon == std::string::npos ? std::nullopt : std::optional(body.substr(colon + 1));

    // The keys must be in upper case, because they are looked up by the folded name.
    static const std::map<std::string, CommandKind> kCommands{
        {"REGISTER", CommandKind::Register},
        {"DELETE", CommandKind::Delete},
        {"STATUS", CommandKind::Status},
        {"?", CommandKind::Help},
        {"REGISTERFACILITY", CommandKind::RegisterFacility},
        {"RESTOREFACILITY", CommandKind::RestoreFacility},
        {"CHECK", CommandKind::Check},
        {"RESTORE", CommandKind::Restore},
        {"LIBRARY", CommandKind::Library},
        {"INSTALLFOLDER", CommandKind::InstallFolder},
        {"KEEPFOLDER", CommandKind::KeepFolder},
        {"UNINSTALLFOLDER", CommandKind::UninstallFolder},
    };
    if (auto command = kCommands.find(name); command != kCommands.end()) {
      const bool facility = command->second == CommandKind::RegisterFacility ||
                            command->second == CommandKind::RestoreFacility;
      if (facility && !tool_.facilityCommands) return NotThisTool(argument);
      // /restore takes one value, "original".
      const bool original = command->second == CommandKind::Restore && value && Same(*value, "original");
      // The questions take what they ask about: a folder, or an area.
      std::optional<std::string>* asked = command->second == CommandKind::InstallFolder     ? &command_.installFolder
                                          : command->second == CommandKind::KeepFolder      ? &command_.keepFolder
                                          : command->second == CommandKind::UninstallFolder ? &command_.uninstallFolder
                                                                                            : nullptr;
      // For a question, a missing and an empty value are both errors. For the other commands any
      // value is one, even an empty one as in "/status:", except "original" after /restore.
      if (asked && (!value || value->empty())) return BadValue(argument);
      if (value && !original && !asked) return BadValue(argument);
      // This also catches the same command given twice. It comes before command_ is changed, and
      // the message names both arguments as they were typed.
      if (haveCommand_)
        return Fail(FormatText(texts::kCliTwoCommands, language_, {Shown(commandGiven_), Shown(argument)}));
      haveCommand_ = true;
      commandGiven_ = argument;
      command_.kind = command->second;
      command_.original = original;
      if (asked) *asked = *value;
      return true;
    }
    if (name == "FOLDER") {
      if (command_.folder) return GivenTwice(argument);
      if (!value || value->empty()) return BadValue(argument);
      command_.folder = *value;
      return true;
    }
    if (name == "OVERWRITEREADONLY") {
      if (value) return BadValue(argument);
      if (command_.overwriteReadOnly) return GivenTwice(argument);
      command_.overwriteReadOnly = true;
      return true;
    }
    if (name == "DRYRUN") {
      if (value) return BadValue(argument);
      if (command_.dryRun) return GivenTwice(argument);
      command_.dryRun = true;
      dryRunGiven_ = argument;
      return true;
    }
    if (name == "AFCAD2" || name == "ORVANE") {
      const bool afcad2 = name == "AFCAD2";
      // A negative afcad2Row means that the tool's catalogue has no such row, so there is nothing
      // to keep or remove. HelpText uses the same test to leave the option out.
      if (afcad2 && tool_.profile.afcad2Row < 0) return NotThisTool(argument);
      std::string& given = afcad2 ? afcad2Given_ : orvaneGiven_;
      if (!given.empty()) return GivenTwice(argument);
      KeepChoice choice;
      if (value && Same(*value, "keep"))
        choice = KeepChoice::Keep;
      else if (value && Same(*value, "remove"))
        choice = KeepChoice::Remove;
      else
        return BadValue(argument);
      // The argument as typed doubles as the "already given" mark: it holds at least its '/' or
      // '-', so it is never empty once set. It also lets Parse quote it if the command turns out
      // not to be /delete.
      given = argument;
      (afcad2 ? command_.afcad2 : command_.orvane) = choice;
      return true;
    }
    return Fail(FormatText(texts::kCliUnknownSwitch, language_, {Shown(argument)}));
  }

  // The words after the command: an area for /status, airports for the facility commands.
  bool Positional() {
    // Runs last, since the meaning of the plain words depends on the command. A new command falls
    // to the default branch and takes no words until it gets a case here.
    switch (command_.kind) {
      case CommandKind::Status:
        if (positional_.size() > 1) return Unexpected(positional_[1]);
        if (positional_.size() == 1) {
          const auto& catalogue = tool_.profile.catalogue;
          const auto row = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueRow& r) {
            return Same(AreaName(r), positional_[0]);
          });
          if (row == catalogue.end())
            return Fail(FormatText(texts::kCliUnknownArea, language_, {Shown(positional_[0])}));
          // The distance from the start of the catalogue is the row's index: a match on the third
          // row stores 2. Without a word, statusRow stays empty, which differs from row 0.
          command_.statusRow = static_cast<std::size_t>(row - catalogue.begin());
        }
        return true;
      case CommandKind::RegisterFacility:
      case CommandKind::RestoreFacility:
        if (positional_.empty())
          return Fail(FormatText(texts::kCliNoAirport, language_, {Shown(commandGiven_)}));
        for (const std::string& word : positional_)
          if (!Airport(word)) return false;
        return true;
      default:
        if (!positional_.empty()) return Unexpected(positional_[0]);
        return true;
    }
  }

  // Marks one airport, or all of them, in the selection. A repeat is an error in either order:
  // "all" after a chosen airport is refused, and so is an airport after "all", whose mark is
  // already set.
  bool Airport(const std::string& word) {
    AirportSelection& chosen = command_.airports;
    if (Same(word, "all")) {
      if (std::find(chosen.begin(), chosen.end(), true) != chosen.end())
        return Fail(FormatText(texts::kCliAirportTwice, language_, {Shown(word)}));
      chosen.fill(true);
      return true;
    }
    for (std::size_t i = 0; i < kAirportCount; ++i) {
      if (!Same(kAirportTable[i].airport, word)) continue;
      if (chosen[i])
        return Fail(FormatText(texts::kCliAirportTwice, language_, {Shown(word)}));
      chosen[i] = true;
      return true;
    }
    return Fail(FormatText(texts::kCliUnknownAirport, language_, {Shown(word)}));
  }

  bool Same(std::string_view a, std::string_view b) const { return EqualIgnoringAsciiCase(a, b, codePage_); }
  // Arguments are ANSI bytes while messages are UTF-8, so each argument must pass through here
  // before it goes into a message.
  std::string Shown(std::string_view argument) const { return codePage_.ToUtf8(argument); }
  // Always returns false, so that a check can set the message and leave in one statement. Whoever
  // gets that false must stop, or a later failure would replace the message.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool NotThisTool(const std::string& argument) {
    return Fail(FormatText(texts::kCliNotThisTool, language_, {Shown(argument), tool_.programName}));
  }
  bool BadValue(const std::string& argument) {
    return Fail(FormatText(texts::kCliBadValue, language_, {Shown(argument)}));
  }
  bool GivenTwice(const std::string& argument) {
    return Fail(FormatText(texts::kCliGivenTwice, language_, {Shown(argument)}));
  }
  bool Unexpected(const std::string& argument) {
    return Fail(FormatText(texts::kCliUnexpected, language_, {Shown(argument)}));
  }
  ParseResult Error() const { return UsageError{error_}; }

  const CommandLineTool& tool_;
  Language language_;
  const CodePage& codePage_;
  ParsedCommand command_;
  bool haveCommand_ = false;
  std::string commandGiven_, afcad2Given_, orvaneGiven_, dryRunGiven_;
  std::vector<std::string> positional_;
  std::string error_;
};

}  // namespace

// A folder "Scenery\Area" gives "Area"; one without a backslash is returned whole. /status matches
// its word against this name and the help lists it, so what the help shows is what /status
// accepts.
std::string_view AreaName(const CatalogueRow& row) {
  const std::size_t slash = row.folder.find_last_of('\\');
  return slash == std::string_view::npos ? row.folder : row.folder.substr(slash + 1);
}

ParseResult ParseCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                             Language language, const CodePage& codePage, std::string_view currentFolder) {
  ParseResult result = Parser(tool, language, codePage).Parse(arguments);
  // The tool changes into its own folder before it runs the command: a relative
  // folder read later would name another one.
  auto* command = std::get_if<ParsedCommand>(&result);
  // Only /folder: is completed. The values of /installfolder: and /uninstallfolder: stay as typed,
  // so that the run can still see that a path was not full and answer with an exit code of its
  // own.
  if (command && command->folder && !currentFolder.empty() && !IsFullPath(*command->folder))
    command->folder = FullFolderPath(*command->folder, currentFolder, codePage);
  return result;
}

// Each block brings its own line break in front, so the text ends without one. The conditional
// blocks follow the same fields that Parser tests, and must change along with it.
std::string HelpText(const CommandLineTool& tool, Language language) {
  std::string areas;
  for (const CatalogueRow& row : tool.profile.catalogue) {
    if (!areas.empty()) areas += ' ';
    areas += AreaName(row);
  }
  std::string help = FormatText(texts::kCliHelpUsage, language, {tool.programName});
  help.append("\n").append(texts::kCliHelpSceneryCommands.In(language));
  help.append("\n").append(texts::kCliHelpCheck.In(language));
  help.append("\n").append(texts::kCliHelpRestore.In(language));
  if (tool.facilityCommands) help.append("\n").append(texts::kCliHelpFacilityCommands.In(language));
  help.append("\n").append(texts::kCliHelpLibrary.In(language));
  help.append("\n").append(texts::kCliHelpInstallFolder.In(language));
  help.append("\n").append(texts::kCliHelpUninstallFolder.In(language));
  help.append("\n").append(texts::kCliHelpOptions.In(language));
  if (tool.profile.afcad2Row >= 0) help.append("\n").append(texts::kCliHelpAfcad2.In(language));
  help.append("\n").append(texts::kCliHelpOrvane.In(language));
  help.append("\n").append(texts::kCliHelpDryRun.In(language));
  help.append("\n").append(texts::kCliHelpRestoreDryRun.In(language));
  help.append("\n").append(texts::kCliHelpResult.In(language));
  help.append("\n").append(FormatText(texts::kCliHelpAreas, language, {areas}));
  help.append("\n").append(texts::kCliHelpExitCodes.In(language));
  help.append("\n").append(texts::kCliHelpRestoreExitCode.In(language));
  help.append("\n").append(texts::kCliHelpLibraryExitCodes.In(language));
  help.append("\n").append(texts::kCliHelpInstallFolderExitCodes.In(language));
  help.append("\n").append(texts::kCliHelpUninstallFolderExitCodes.In(language));
  return help;
}

// Looks at the first argument only, and is stricter than Parser: a plain word before the switches
// would parse, but here it means the window.
bool StartsCommandLine(std::span<const std::string> arguments) {
  return !arguments.empty() && !arguments[0].empty() && (arguments[0][0] == '/' || arguments[0][0] == '-');
}

}  // namespace km4
