#include "command_line.h"

#include <algorithm>
#include <map>
#include <set>

#include "folder_path.h"
#include "ini_document.h"
#include "library_check.h"
#include "registry_lookups.h"
#include "virtual_store.h"

namespace km4 {

const CommandLineTool kFs2004CommandLine{kFs2004Tool, "KM4_FS9", false, "FS2004", "fs9.exe"};
const CommandLineTool kFs2002CommandLine{kFs2002Tool, "KM4_FS8_update", true, "FS2002", "fs2002.exe"};

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = FoldAscii(c);
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

std::string Format(const Text& text, Language language, std::initializer_list<std::string_view> args = {}) {
  return FormatText(text.In(language), args);
}

// Parses one argument list; the first error ends it.
class Parser {
 public:
  Parser(const CommandLineTool& tool, Language language, const CodePage& codePage)
      : tool_(tool), language_(language), codePage_(codePage) {}

  ParseResult Parse(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
      if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
        if (!Switch(argument)) return Error();
      } else {
        positional_.push_back(argument);
      }
    }
    if (!haveCommand_) {
      Fail(Format(texts::kCliNoCommand, language_));
      return Error();
    }
    if (command_.kind != CommandKind::Delete) {
      for (const std::string* keep : {&afcad2Given_, &orvaneGiven_}) {
        if (keep->empty()) continue;
        Fail(Format(texts::kCliDeleteOnly, language_, {Shown(*keep)}));
        return Error();
      }
    }
    if (!Positional()) return Error();
    return command_;
  }

 private:
  bool Switch(const std::string& argument) {
    const std::string body = argument.substr(1);
    const std::size_t colon = body.find(':');
    const std::string name = Upper(body.substr(0, colon));
    const std::optional<std::string> value =
        colon == std::string::npos ? std::nullopt : std::optional(body.substr(colon + 1));

    static const std::map<std::string, CommandKind> kCommands{
        {"REGISTER", CommandKind::Register},
        {"DELETE", CommandKind::Delete},
        {"STATUS", CommandKind::Status},
        {"?", CommandKind::Help},
        {"REGISTERFACILITY", CommandKind::RegisterFacility},
        {"RESTOREFACILITY", CommandKind::RestoreFacility},
        {"CHECK", CommandKind::Check},
    };
    if (auto command = kCommands.find(name); command != kCommands.end()) {
      const bool facility = command->second == CommandKind::RegisterFacility ||
                            command->second == CommandKind::RestoreFacility;
      if (facility && !tool_.facilityCommands) return NotThisTool(argument);
      if (value) return BadValue(argument);
      if (haveCommand_)
        return Fail(Format(texts::kCliTwoCommands, language_, {Shown(commandGiven_), Shown(argument)}));
      haveCommand_ = true;
      commandGiven_ = argument;
      command_.kind = command->second;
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
    if (name == "AFCAD2" || name == "ORVANE") {
      const bool afcad2 = name == "AFCAD2";
      if (afcad2 && tool_.profile.afcad2Row < 0) return NotThisTool(argument);
      std::string& given = afcad2 ? afcad2Given_ : orvaneGiven_;
      if (!given.empty()) return GivenTwice(argument);
      KeepChoice choice;
      if (value && SameIgnoringCase(*value, "keep"))
        choice = KeepChoice::Keep;
      else if (value && SameIgnoringCase(*value, "remove"))
        choice = KeepChoice::Remove;
      else
        return BadValue(argument);
      given = argument;
      (afcad2 ? command_.afcad2 : command_.orvane) = choice;
      return true;
    }
    return Fail(Format(texts::kCliUnknownSwitch, language_, {Shown(argument)}));
  }

  // The words after the command: an area for /status, airports for the facility commands.
  bool Positional() {
    switch (command_.kind) {
      case CommandKind::Status:
        if (positional_.size() > 1) return Unexpected(positional_[1]);
        if (positional_.size() == 1) {
          const auto& catalogue = tool_.profile.catalogue;
          const auto row = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueRow& r) {
            return SameIgnoringCase(AreaName(r), positional_[0]);
          });
          if (row == catalogue.end())
            return Fail(Format(texts::kCliUnknownArea, language_, {Shown(positional_[0])}));
          command_.statusRow = static_cast<std::size_t>(row - catalogue.begin());
        }
        return true;
      case CommandKind::RegisterFacility:
      case CommandKind::RestoreFacility:
        if (positional_.empty())
          return Fail(Format(texts::kCliNoAirport, language_, {Shown(commandGiven_)}));
        for (const std::string& word : positional_)
          if (!Airport(word)) return false;
        return true;
      default:
        if (!positional_.empty()) return Unexpected(positional_[0]);
        return true;
    }
  }

  bool Airport(const std::string& word) {
    AirportSelection& chosen = command_.airports;
    if (SameIgnoringCase(word, "all")) {
      if (std::find(chosen.begin(), chosen.end(), true) != chosen.end())
        return Fail(Format(texts::kCliAirportTwice, language_, {Shown(word)}));
      chosen.fill(true);
      return true;
    }
    for (std::size_t i = 0; i < kAirportCount; ++i) {
      if (!SameIgnoringCase(kAirportTable[i].airport, word)) continue;
      if (chosen[i])
        return Fail(Format(texts::kCliAirportTwice, language_, {Shown(word)}));
      chosen[i] = true;
      return true;
    }
    return Fail(Format(texts::kCliUnknownAirport, language_, {Shown(word)}));
  }

  std::string Shown(std::string_view argument) const { return codePage_.ToUtf8(argument); }
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool NotThisTool(const std::string& argument) {
    return Fail(Format(texts::kCliNotThisTool, language_, {Shown(argument), tool_.programName}));
  }
  bool BadValue(const std::string& argument) {
    return Fail(Format(texts::kCliBadValue, language_, {Shown(argument)}));
  }
  bool GivenTwice(const std::string& argument) {
    return Fail(Format(texts::kCliGivenTwice, language_, {Shown(argument)}));
  }
  bool Unexpected(const std::string& argument) {
    return Fail(Format(texts::kCliUnexpected, language_, {Shown(argument)}));
  }
  ParseResult Error() const { return UsageError{error_}; }

  const CommandLineTool& tool_;
  Language language_;
  const CodePage& codePage_;
  ParsedCommand command_;
  bool haveCommand_ = false;
  std::string commandGiven_, afcad2Given_, orvaneGiven_;
  std::vector<std::string> positional_;
  std::string error_;
};

// True when text is what format gives with some text in place of each "%s".
bool MatchesFormat(std::string_view text, std::string_view format) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      parts.emplace_back();
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      parts.back() += '%';
      ++i;
    } else {
      parts.back() += format[i];
    }
  }
  if (parts.size() == 1) return text == parts[0];
  if (!text.starts_with(parts.front()) || text.size() < parts.front().size() + parts.back().size() ||
      !text.ends_with(parts.back()))
    return false;
  std::size_t at = parts.front().size();
  const std::size_t end = text.size() - parts.back().size();
  for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
    at = text.find(parts[i], at);
    if (at == std::string_view::npos || at + parts[i].size() > end) return false;
    at += parts[i].size();
  }
  return true;
}

// The airport dialog of the command line: the airports named on it, chosen with OK.
class NamedAirports : public AirportDialog {
 public:
  explicit NamedAirports(const AirportSelection& airports) : airports_(airports) {}
  int ShowModal(std::string_view, AirportSelection& selection) override {
    selection = airports_;
    return kIdOk;
  }

 private:
  AirportSelection airports_;
};

// One run of a parsed command.
class Run {
 public:
  Run(const CommandLineTool& tool, const ParsedCommand& command, CommandLineSystem& system)
      : tool_(tool),
        command_(command),
        system_(system),
        language_(system.language),
        boxes_(system.out, language_),
        platform_{system.files, boxes_, system.registry, system.codePage, language_, system.userFolders},
        scenery_(tool.profile, platform_) {}

  Outcome Execute() {
    if (!system_.takeSingleInstance(tool_.profile.mutexName)) {
      ShowMessage(boxes_, language_, texts::kSecondCopy);
      return Close(Outcome::Refused, texts::kCliRefusedSecondCopy);
    }
    try {
      if (command_.kind == CommandKind::Check) return Check();
      std::optional<FolderInputs> folders = Folders();
      if (!folders) return Close(Outcome::Failed, texts::kCliFailed);
      switch (command_.kind) {
        case CommandKind::Register: return Register(*folders);
        case CommandKind::Delete: return Delete(*folders);
        case CommandKind::Status: return Status(*folders);
        case CommandKind::RegisterFacility: return Facility(*folders, kFacilityRegistration);
        case CommandKind::RestoreFacility: return Facility(*folders, kFacilityRestore);
        case CommandKind::Check:
        case CommandKind::Help: break;
      }
      return Close(Outcome::Failed, texts::kCliFailed);
    } catch (const std::exception& error) {
      // What the window's general error display would show.
      system_.out.Line(error.what());
      return Close(Outcome::Failed, texts::kCliFailed);
    }
  }

 private:
  // The folders the window would use at start, the simulator's replaced by /folder:.
  std::optional<FolderInputs> Folders() {
    Registry& registry = platform_.registry;
    FolderInputs folders;
    if (command_.folder) {
      folders.simulatorFolder = *command_.folder;
    } else if (!GetSimulatorPath(registry, language_, folders.simulatorFolder, tool_.profile.simulatorIndex) ||
               folders.simulatorFolder.empty()) {
      // The window would show an empty folder box with its commands disabled.
      system_.out.Line(texts::kCliNoSimulatorFolder.In(language_));
      return std::nullopt;
    }
    if (!GetAddonPath(registry, language_, folders.addonPath)) {
      ShowMessage(boxes_, language_, texts::kAddonMissing);
      return std::nullopt;
    }
    return folders;
  }

  Outcome Register(const FolderInputs& folders) {
    if (SimulatorRunning(folders)) return Close(Outcome::Refused, texts::kCliRefusedSimulatorRunning);
    // Nothing installed: the window's warning, and nothing is read or touched.
    const auto installed = scenery_.Survey(folders, SceneryUnit::Listing::None);
    if (!installed) return Stopped();
    if (std::none_of(installed->begin(), installed->end(), [](const auto& a) { return a.installed; })) {
      ShowMessage(boxes_, language_, texts::kNothingToRegister);
      return Close(Outcome::NoAreaFound, texts::kCliNoAreaFound, {platform_.codePage.ToUtf8(folders.addonPath)});
    }
    const auto areas = scenery_.Survey(folders, SceneryUnit::Listing::ByLocal);
    if (!areas) return Stopped();
    if (std::all_of(areas->begin(), areas->end(), [](const auto& a) { return a.installed == a.listed; }))
      return Close(Outcome::NothingToDo, texts::kCliAllListed);
    AnswerReadOnly();
    if (!scenery_.ScnAdd(folders)) return Stopped();
    return Finish(folders, texts::kRegisterDone);
  }

  Outcome Delete(const FolderInputs& folders) {
    if (SimulatorRunning(folders)) return Close(Outcome::Refused, texts::kCliRefusedSimulatorRunning);
    // Yes keeps the area. The defaults keep what the predecessor volume may still use.
    Registry& registry = platform_.registry;
    const std::function<bool()> keepAfcad2 = [this, &registry] {
      return Keep(command_.afcad2, [&] { return PredecessorInstalled(registry); });
    };
    const std::function<bool()> keepOrvane = [this, &registry] {
      return Keep(command_.orvane, [&] { return PredecessorHasOrvane(registry, tool_.profile.orvaneValueName); });
    };
    // What the answers would leave to delete, decided before anything is touched.
    const auto plan = scenery_.DeletionPlan(folders, [&](const Message& question) {
      return &question == &texts::kKeepAfcad2Question ? keepAfcad2() : keepOrvane();
    });
    if (!plan) return Stopped();
    if (std::none_of(plan->begin(), plan->end(), [](const A_DATA& a) { return a.registered; }))
      return Close(Outcome::NothingToDo, texts::kCliNoneListed);
    if (std::none_of(plan->begin(), plan->end(), [](const A_DATA& a) { return a.remove; }))
      return Close(Outcome::NothingToDo, texts::kCliAllKept);
    boxes_.Answer(texts::kKeepAfcad2Question, keepAfcad2);
    boxes_.Answer(texts::kKeepOrvaneQuestion, keepOrvane);
    AnswerReadOnly();
    if (!scenery_.ScnDel(folders)) return Stopped();
    return Finish(folders, texts::kDeleteDone);
  }

  Outcome Status(const FolderInputs& folders) {
    // Listed by folder, not by spelling: an uninstaller keeps an area's folder while
    // any entry names it, however the entry was written.
    const auto areas = scenery_.Survey(folders, SceneryUnit::Listing::ByFolder);
    if (!areas) return Stopped();
    const auto yesNo = [&](bool yes) { return (yes ? texts::kCliYes : texts::kCliNo).In(language_); };
    for (std::size_t i = 0; i < areas->size(); ++i) {
      if (command_.statusRow && *command_.statusRow != i) continue;
      const SceneryUnit::AreaStatus& area = (*areas)[i];
      system_.out.Line(Format(texts::kCliStatusLine, language_,
                              {AreaName(tool_.profile.catalogue[i]), yesNo(area.installed), yesNo(area.listed),
                               platform_.codePage.ToUtf8(area.local)}));
    }
    if (!command_.statusRow) return Close(Outcome::Done, texts::kCliDone);
    const std::string_view name = AreaName(tool_.profile.catalogue[*command_.statusRow]);
    if ((*areas)[*command_.statusRow].listed) return Close(Outcome::Done, texts::kCliAreaListed, {name});
    return Close(Outcome::NothingToDo, texts::kCliAreaNotListed, {name});
  }

  Outcome Facility(const FolderInputs& folders, const FacilityCommand& facility) {
    // This is a fresh process: a FacMerge.exe that an earlier command (or the window)
    // started is found by its path, as the window finds the one it started.
    if (system_.runningPrograms.IsRunning(FacMergePath(system_.toolFolder, platform_.codePage))) {
      ShowMessage(boxes_, language_, texts::kFacMergeStillRunning);
      return Close(Outcome::Refused, texts::kCliRefusedFacMergeRunning);
    }
    boxes_.Answer(*facility.question, [] { return true; });
    // "Completed" is said once FacMerge.exe has ended well, not when it starts.
    boxes_.Hold(*facility.done);
    NamedAirports dialog(command_.airports);
    FacilityDataUnit unit(platform_, system_.starter,
                          FacilityWindow{.toggleBusy = [] {},
                                         .simulatorFolder = [&] { return folders.simulatorFolder; },
                                         .airportDialog = dialog,
                                         .toolFolder = system_.toolFolder});
    unit.Run(facility);
    if (boxes_.UnknownQuestion() || !boxes_.Shown(*facility.done) || !unit.startedFacMerge())
      return Close(Outcome::Failed, texts::kCliFailed);

    system_.out.Line(texts::kCliWaitingForFacMerge.In(language_));
    const std::optional<int> code = unit.startedFacMerge()->WaitForExit();
    if (!code) {
      system_.out.Line(texts::kCliFacMergeNotAwaited.In(language_));
      return Close(Outcome::Failed, texts::kCliFailed);
    }
    system_.out.Line(Format(texts::kCliFacMergeEnded, language_, {std::to_string(*code)}));
    if (*code != 0) return Close(Outcome::Failed, texts::kCliFailed);
    boxes_.Release(*facility.done);
    return Close(Outcome::Done, texts::kCliDone);
  }

  // The simulator rewrites its library from its own copy when it ends: a change made
  // underneath it may be lost. Said by name; the window does not check.
  bool SimulatorRunning(const FolderInputs& folders) {
    const CodePage& codePage = platform_.codePage;
    const std::string folder = CopyFolderPath(folders.simulatorFolder, codePage);
    const std::string program = PathInFolder(folder, tool_.simulatorProgram, codePage);
    if (!system_.runningPrograms.IsRunning(program)) return false;
    system_.out.Line(Format(texts::kCliSimulatorRunning, language_, {tool_.simulatorName, codePage.ToUtf8(program)}));
    return true;
  }

  // /check: every area of the library, not only the add-on's, so the add-on's folder
  // is not needed. Reads scenery.cfg and asks after each area's folder; writes nothing.
  Outcome Check() {
    const CodePage& codePage = platform_.codePage;
    std::string simulator;
    if (command_.folder) {
      simulator = *command_.folder;
    } else if (!GetSimulatorPath(platform_.registry, language_, simulator, tool_.profile.simulatorIndex) ||
               simulator.empty()) {
      system_.out.Line(texts::kCliNoSimulatorFolder.In(language_));
      return Close(Outcome::Failed, texts::kCliFailed);
    }
    simulator = CopyFolderPath(simulator, codePage);
    const std::string folder = SceneryCfgFolder(platform_.files, platform_.userFolders, codePage, simulator);
    const std::string cfg = folder + "\\scenery.cfg";
    if (cfg.size() > kMaxPathLength) {
      ShowMessage(boxes_, language_, texts::kPathTooLong, {codePage.ToUtf8(folder)});
      return Close(Outcome::Failed, texts::kCliFailed);
    }
    if (!FileExists(platform_.files, cfg)) {
      ShowMessage(boxes_, language_, texts::kSceneryCfgMissing);
      return Close(Outcome::Failed, texts::kCliFailed);
    }
    std::optional<IniDocument> document;
    try {
      document.emplace(IniDocument::Load(platform_.files, cfg, codePage));
    } catch (const FileError& error) {
      ShowMessage(boxes_, language_, texts::kLoadFailed, {codePage.ToUtf8(cfg), error.reason()});
      return Close(Outcome::Failed, texts::kCliFailed);
    }

    const LibraryCheck check = CheckLibrary(*document, platform_.files, simulator, codePage);
    for (const LibraryFinding& finding : check.findings) {
      std::string what;
      switch (finding.kind) {
        case LibraryFinding::Kind::FolderMissing:
          what = Format(texts::kCliCheckFolderMissing, language_, {codePage.ToUtf8(finding.detail)});
          break;
        case LibraryFinding::Kind::NoLocal: what = texts::kCliCheckNoLocal.In(language_); break;
        case LibraryFinding::Kind::SameName: what = texts::kCliCheckSameName.In(language_); break;
        case LibraryFinding::Kind::BadLayer:
          what = Format(texts::kCliCheckBadLayer, language_, {codePage.ToUtf8(finding.detail)});
          break;
      }
      system_.out.Line(Format(texts::kCliCheckLine, language_,
                              {codePage.ToUtf8(finding.section), codePage.ToUtf8(finding.title),
                               codePage.ToUtf8(finding.local), what}));
    }
    std::size_t found = check.findings.size();
    // The simulator's reading of what follows a NUL is unknown, and it is not checked here.
    if (document->truncatedAtNul()) {
      system_.out.Line(Format(texts::kCliCheckTruncated, language_, {codePage.ToUtf8(cfg)}));
      ++found;
    }
    const std::string areas = std::to_string(check.areas);
    // Exit code 1 is /check's "something found".
    if (found > 0) {
      return Close(Outcome::NothingToDo, texts::kCliCheckFound,
                   {areas, codePage.ToUtf8(cfg), std::to_string(found)});
    }
    return Close(Outcome::Done, texts::kCliCheckNothingFound, {areas, codePage.ToUtf8(cfg)});
  }

  static bool Keep(KeepChoice choice, const std::function<bool()>& byDefault) {
    if (choice == KeepChoice::Keep) return true;
    if (choice == KeepChoice::Remove) return false;
    return byDefault();
  }

  void AnswerReadOnly() {
    boxes_.Answer(texts::kReadOnlyQuestion, [this] { return command_.overwriteReadOnly; });
  }

  // A command that went through: FS2004's copy to NewScenery.CFG, as the window makes it, then the window's
  // completion message.
  Outcome Finish(const FolderInputs& folders, const Message& done) {
    if (boxes_.UnknownQuestion()) return Stopped();
    if (tool_.profile.copiesNewSceneryCfg && !scenery_.CopyNewSceneryCfg(folders)) return Stopped();
    ShowMessage(boxes_, language_, done);
    return Close(Outcome::Done, texts::kCliDone);
  }

  // A procedure that stopped, after its own message: refused when the user's
  // stand-in declined to overwrite a read-only file, failed otherwise.
  Outcome Stopped() {
    if (!boxes_.UnknownQuestion() && boxes_.Declined(texts::kReadOnlyQuestion))
      return Close(Outcome::Refused, texts::kCliRefusedReadOnly);
    return Close(Outcome::Failed, texts::kCliFailed);
  }

  Outcome Close(Outcome outcome, const Text& line, std::initializer_list<std::string_view> args = {}) {
    system_.out.Line(Format(line, language_, args));
    return outcome;
  }

  const CommandLineTool& tool_;
  const ParsedCommand& command_;
  CommandLineSystem& system_;
  Language language_;
  CommandLineBoxes boxes_;
  Platform platform_;
  SceneryUnit scenery_;
};

}  // namespace

void CommandLineBoxes::Answer(const Message& question, std::function<bool()> yes) {
  answers_[&question] = std::move(yes);
}

void CommandLineBoxes::Hold(const Message& message) { held_.insert(&message); }

void CommandLineBoxes::Release(const Message& message) {
  held_.erase(&message);
  for (const std::string& text : heldTexts_[&message]) out_.Line(text);
  heldTexts_.erase(&message);
}

int CommandLineBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  const Message* message = Identify(text, caption, flags);
  if (message) shown_.insert(message);
  if (message && held_.count(message)) {
    heldTexts_[message].push_back(text);
    return kIdOk;
  }
  out_.Line(text);
  if ((flags & 0xF) != kMbYesNo) return kIdOk;
  const auto answer = message ? answers_.find(message) : answers_.end();
  if (answer == answers_.end()) {
    unknownQuestion_ = true;
    out_.Line(texts::kCliUnknownQuestion.In(language_));
    return kIdNo;
  }
  const bool yes = answer->second();
  out_.Line((yes ? texts::kCliAnswerYes : texts::kCliAnswerNo).In(language_));
  if (!yes) declined_.insert(message);
  return yes ? kIdYes : kIdNo;
}

const Message* CommandLineBoxes::Identify(const std::string& text, const std::string& caption,
                                          unsigned flags) const {
  for (const Message* message : texts::kAllMessages)
    if (message->flags == flags && message->caption.In(language_) == caption &&
        MatchesFormat(text, message->text.In(language_)))
      return message;
  return nullptr;
}

std::string_view AreaName(const CatalogueRow& row) {
  const std::size_t slash = row.folder.find_last_of('\\');
  return slash == std::string_view::npos ? row.folder : row.folder.substr(slash + 1);
}

ParseResult ParseCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                             Language language, const CodePage& codePage) {
  return Parser(tool, language, codePage).Parse(arguments);
}

std::string HelpText(const CommandLineTool& tool, Language language) {
  std::string areas;
  for (const CatalogueRow& row : tool.profile.catalogue) {
    if (!areas.empty()) areas += ' ';
    areas += AreaName(row);
  }
  std::string help = Format(texts::kCliHelpUsage, language, {tool.programName});
  help.append("\n").append(texts::kCliHelpSceneryCommands.In(language));
  help.append("\n").append(texts::kCliHelpCheck.In(language));
  if (tool.facilityCommands) help.append("\n").append(texts::kCliHelpFacilityCommands.In(language));
  help.append("\n").append(texts::kCliHelpOptions.In(language));
  if (tool.profile.afcad2Row >= 0) help.append("\n").append(texts::kCliHelpAfcad2.In(language));
  help.append("\n").append(texts::kCliHelpOrvane.In(language));
  help.append("\n").append(Format(texts::kCliHelpAreas, language, {areas}));
  help.append("\n").append(texts::kCliHelpExitCodes.In(language));
  return help;
}

namespace {

int RefuseUsage(const CommandLineTool& tool, std::string_view message, TextSink& out, Language language) {
  out.Line(message);
  out.Line(Format(texts::kCliUsageHint, language, {tool.programName}));
  return ExitCode(Outcome::UsageError);
}

}  // namespace

int RunCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                   CommandLineSystem& system) {
  const Language language = system.language;
  const ParseResult parsed = ParseCommandLine(tool, arguments, language, system.codePage);
  if (const auto* error = std::get_if<UsageError>(&parsed))
    return RefuseUsage(tool, error->message, system.out, language);
  const ParsedCommand& command = std::get<ParsedCommand>(parsed);
  if (command.kind == CommandKind::Help) {
    system.out.Line(HelpText(tool, language));
    return ExitCode(Outcome::Done);
  }
  return ExitCode(Run(tool, command, system).Execute());
}

bool StartsCommandLine(std::span<const std::string> arguments) {
  return !arguments.empty() && !arguments[0].empty() && (arguments[0][0] == '/' || arguments[0][0] == '-');
}

int RefuseUnrepresentableArgument(const CommandLineTool& tool, std::string_view argument, TextSink& out,
                                  Language language) {
  return RefuseUsage(tool, Format(texts::kCliUnrepresentableArgument, language, {argument}), out, language);
}

}  // namespace km4
