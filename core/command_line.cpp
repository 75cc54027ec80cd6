#include "command_line.h"

#include <algorithm>
#include <map>
#include <set>

#include "folder_path.h"
#include "ini_document.h"
#include "library_check.h"
#include "registry_lookups.h"
#include "same_folder.h"
#include "virtual_store.h"

namespace km4 {

namespace {

// The installer's uninstaller in the add-on's folder: while it is there, the folder
// is an installation that stays until it is uninstalled.
constexpr std::string_view kUninstallerName = "Uninstall.exe";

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
    // A question that reads only: asked while a tool window is open too.
    if (command_.kind == CommandKind::Library) return Guarded([&] { return Library(); });
    if (command_.kind == CommandKind::InstallFolder) return Guarded([&] { return InstallFolder(); });
    if (command_.kind == CommandKind::UninstallFolder) return Guarded([&] { return UninstallFolder(); });
    if (!system_.takeSingleInstance(tool_.profile.mutexName)) {
      ShowMessage(boxes_, language_, texts::kSecondCopy);
      return Refuse(Refusal::ToolRunning, texts::kCliRefusedSecondCopy);
    }
    return Guarded([&] { return Command(); });
  }
  // Why the command was refused, when it was.
  std::optional<Refusal> refusal() const { return refusal_; }

 private:
  Outcome Command() {
    if (command_.kind == CommandKind::Check) return Check();
    if (command_.kind == CommandKind::Restore) return Restore();
    if (command_.kind == CommandKind::KeepFolder) return KeepFolder();
    std::optional<FolderInputs> folders = Folders();
    if (!folders) return Close(Outcome::Failed, texts::kCliFailed);
    switch (command_.kind) {
      case CommandKind::Register: return Register(*folders);
      case CommandKind::Delete: return Delete(*folders);
      case CommandKind::Status: return Status(*folders);
      case CommandKind::RegisterFacility: return Facility(*folders, kFacilityRegistration);
      case CommandKind::RestoreFacility: return Facility(*folders, kFacilityRestore);
      case CommandKind::Check:
      case CommandKind::Restore:
      case CommandKind::Library:
      case CommandKind::InstallFolder:
      case CommandKind::KeepFolder:
      case CommandKind::UninstallFolder:
      case CommandKind::Help: break;
    }
    return Close(Outcome::Failed, texts::kCliFailed);
  }

  template <typename Body>
  Outcome Guarded(const Body& body) {
    try {
      return body();
    } catch (const std::exception& error) {
      // What the window's general error display would show.
      system_.out.Line(error.what());
      return Close(Outcome::Failed, texts::kCliFailed);
    }
  }

  // The folders the window would use at start, the simulator's replaced by /folder:.
  std::optional<FolderInputs> Folders() {
    FolderInputs folders;
    std::optional<std::string> simulator = SimulatorFolder();
    if (!simulator) return std::nullopt;
    folders.simulatorFolder = std::move(*simulator);
    if (!GetAddonPath(platform_.registry, language_, folders.addonPath)) {
      ShowMessage(boxes_, language_, texts::kAddonMissing);
      return std::nullopt;
    }
    return folders;
  }

  // /folder:, or the registry's folder. A name the code page cannot hold is refused
  // (a RegistryError naming it): read with "?" in its place, it would name no folder.
  std::optional<std::string> SimulatorFolder() {
    if (command_.folder) return *command_.folder;
    std::string folder;
    if (!GetSimulatorPath(platform_.registry, language_, folder, tool_.profile.simulatorIndex,
                          &texts::kCliSimulatorFolderUnrepresentable) ||
        folder.empty()) {
      // The window would show an empty folder box with its commands disabled.
      system_.out.Line(texts::kCliNoSimulatorFolder.In(language_));
      return std::nullopt;
    }
    return folder;
  }

  // The scenery.cfg the commands would work on, found as they find it, and whether
  // it can be reached at all: Done with its path, NothingToDo (none there),
  // SimulatorMissing or LibraryUnreachable (after the reason). Reads only.
  struct LibraryState {
    Outcome outcome;
    std::string cfg;
  };
  LibraryState FindLibrary() {
    const CodePage& codePage = platform_.codePage;
    std::string folder;
    if (command_.folder) {
      folder = *command_.folder;
    } else {
      try {
        if (!GetSimulatorPath(platform_.registry, language_, folder, tool_.profile.simulatorIndex,
                              &texts::kCliSimulatorFolderUnrepresentable))
          folder.clear();
      } catch (const RegistryError& error) {
        // A name the code page cannot hold, or a value of the wrong type: no
        // command of the tool could work on this library.
        system_.out.Line(error.what());
        return {Outcome::LibraryUnreachable, {}};
      }
      if (folder.empty()) return {Outcome::SimulatorMissing, {}};
      // A relative folder would be read from wherever the tool is, and a copy of it
      // elsewhere would answer for another library: no answer names one for certain.
      if (!IsFullPath(folder)) {
        system_.out.Line(FormatText(texts::kCliSimulatorFolderNotFull, language_, {codePage.ToUtf8(folder)}));
        return {Outcome::LibraryUnreachable, {}};
      }
    }
    const std::string simulator = FullFolderPath(CopyFolderPath(folder, codePage), system_.toolFolder, codePage);
    // A drive or share that is not there: the library may well be there once it is
    // back, so this is not "no library".
    const std::string root = PathRoot(simulator, codePage);
    if (!root.empty() && !platform_.files.Attributes(root)) {
      system_.out.Line(
          FormatText(texts::kCliDriveMissing, language_, {codePage.ToUtf8(simulator), codePage.ToUtf8(root)}));
      return {Outcome::LibraryUnreachable, {}};
    }
    std::string cfg = scenery_.LibraryPath(simulator);
    return {FileExists(platform_.files, cfg) ? Outcome::Done : Outcome::NothingToDo, std::move(cfg)};
  }

  // /library: FindLibrary's answer.
  Outcome Library() {
    const LibraryState library = FindLibrary();
    const std::string cfg = platform_.codePage.ToUtf8(library.cfg);
    switch (library.outcome) {
      case Outcome::Done: return Close(Outcome::Done, texts::kCliLibraryFound, {cfg});
      case Outcome::NothingToDo: return Close(Outcome::NothingToDo, texts::kCliLibraryMissing, {cfg});
      case Outcome::SimulatorMissing:
        return Close(Outcome::SimulatorMissing, texts::kCliSimulatorNotInstalled, {tool_.simulatorName});
      default: return Close(Outcome::LibraryUnreachable, texts::kCliLibraryUnreachable);
    }
  }

  // /keepfolder:AREA: whether an uninstaller must keep the area's folder for this
  // tool's library: while the library lists it (by the one folder rule), or while
  // the library cannot be asked. An area of the other tool, or a simulator without
  // a library, lists nothing.
  Outcome KeepFolder() {
    const auto& catalogue = tool_.profile.catalogue;
    const auto row = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueRow& r) {
      return EqualIgnoringAsciiCase(AreaName(r), *command_.keepFolder, platform_.codePage);
    });
    const std::string shown = platform_.codePage.ToUtf8(*command_.keepFolder);
    if (row == catalogue.end()) return Close(Outcome::NothingToDo, texts::kCliNotThisToolsArea, {shown});
    const std::string_view name = AreaName(*row);
    const LibraryState library = FindLibrary();
    if (library.outcome == Outcome::LibraryUnreachable)
      return Close(Outcome::LibraryUnreachable, texts::kCliLibraryUnreachable);
    if (library.outcome != Outcome::Done) return Close(Outcome::NothingToDo, texts::kCliAreaNotListed, {name});
    std::optional<FolderInputs> folders = Folders();
    if (!folders) return Close(Outcome::Failed, texts::kCliFailed);
    const auto areas = scenery_.Survey(*folders, SceneryUnit::Listing::ByFolder);
    if (!areas) return Stopped();
    if ((*areas)[static_cast<std::size_t>(row - catalogue.begin())].listed)
      return Close(Outcome::Done, texts::kCliAreaListed, {name});
    return Close(Outcome::NothingToDo, texts::kCliAreaNotListed, {name});
  }

  // /uninstallfolder: what an uninstaller in the folder may do: run the tools, which
  // work on the folder the add-on's key records, when that is this one; remove the
  // add-on's keys and entries when they are this installation's (recorded here, or
  // nothing recorded and the uninstall entry names this folder). Reads only.
  Outcome UninstallFolder() {
    const CodePage& codePage = platform_.codePage;
    FileSystem& files = platform_.files;
    const std::string key = FolderKey(files, FullFolderPath(*command_.uninstallFolder, system_.toolFolder, codePage), codePage);
    const auto same = [&](const RegistryLookup& lookup) {
      if (!lookup.value || lookup.value->unrepresentable) return false;
      std::string folder;
      folder.assign(lookup.value->data, 0, lookup.value->data.find('\0'));
      return !folder.empty() && FolderKey(files, FullFolderPath(folder, system_.toolFolder, codePage), codePage) == key;
    };
    const RegistryLookup recorded = platform_.registry.Read(std::string(kAddonKey), "Path");
    if (same(recorded)) return Close(Outcome::Done, texts::kCliToolsWorkHere);
    const bool nothingRecorded = !recorded.value || recorded.value->data.empty() || recorded.value->data[0] == '\0';
    if (nothingRecorded && same(platform_.registry.Read(std::string(kUninstallKey), "InstallLocation")))
      return Close(Outcome::EntriesOnly, texts::kCliEntriesOnly);
    return Close(Outcome::NotRecordedHere, texts::kCliNotRecordedHere);
  }

  // /installfolder: whether the installer may put the add-on into the folder: a
  // folder of its own that the tools can name, and the one the add-on's key records
  // unless that installation is gone. Reads only.
  Outcome InstallFolder() {
    const CodePage& codePage = platform_.codePage;
    const std::string& given = *command_.installFolder;
    if (!IsFullPath(given)) return Close(Outcome::FolderNotFull, texts::kCliFolderNotFull, {codePage.ToUtf8(given)});
    const std::string folder = FullFolderPath(given, given, codePage);
    const std::string root = PathRoot(folder, codePage);
    if (root == folder || root == folder + '\\')
      return Close(Outcome::FolderNotFull, texts::kCliFolderNotFull, {codePage.ToUtf8(given)});
    const std::string shown = codePage.ToUtf8(folder);
    if (!platform_.files.Attributes(root))
      return Close(Outcome::FolderDriveMissing, texts::kCliFolderDriveMissing, {shown, codePage.ToUtf8(root)});

    Registry& registry = platform_.registry;
    const RegistryLookup lookup = registry.Read(std::string(kAddonKey), "Path");
    if (lookup.value && lookup.value->unrepresentable) {
      // Recorded by an earlier installer in a folder the tools cannot name, so no tool
      // can have listed its areas: only an uninstaller still there makes it an
      // installation to keep apart from.
      std::string recorded = *lookup.value->unrepresentable;
      while (recorded.size() > 3 && recorded.back() == '\\') recorded.pop_back();
      if (platform_.files.ExistsNamedInUtf8(recorded + '\\' + std::string(kUninstallerName)))
        return Close(Outcome::OtherInstallation, texts::kCliOtherInstallation, {recorded});
      return Close(Outcome::Done, texts::kCliInstallHere, {shown});
    }
    std::string recorded;
    if (!GetAddonPath(registry, language_, recorded) || recorded.empty())
      return Close(Outcome::Done, texts::kCliInstallHere, {shown});
    FileSystem& files = platform_.files;
    const std::string recordedFolder = FullFolderPath(recorded, system_.toolFolder, codePage);
    if (FolderKey(files, recordedFolder, codePage) == FolderKey(files, folder, codePage))
      return Close(Outcome::Done, texts::kCliInstallHere, {shown});
    if (FileExists(files, PathInFolder(recordedFolder, kUninstallerName, codePage)))
      return Close(Outcome::OtherInstallation, texts::kCliOtherInstallation, {codePage.ToUtf8(recordedFolder)});
    return Close(Outcome::EarlierEntries, texts::kCliEarlierEntries, {codePage.ToUtf8(recordedFolder)});
  }

  Outcome Register(const FolderInputs& folders) {
    if (SimulatorRunning(folders)) return Refuse(Refusal::SimulatorRunning, texts::kCliRefusedSimulatorRunning);
    // Nothing installed: the window's warning, and nothing is read or touched.
    const auto installed = scenery_.Survey(folders, SceneryUnit::Listing::None);
    if (!installed) return Stopped();
    if (std::none_of(installed->begin(), installed->end(), [](const auto& a) { return a.installed; })) {
      ShowMessage(boxes_, language_, texts::kNothingToRegister);
      return Close(Outcome::NoAreaFound, texts::kCliNoAreaFound, {platform_.codePage.ToUtf8(folders.addonPath)});
    }
    const auto areas = scenery_.Survey(folders, SceneryUnit::Listing::ByFolder);
    if (!areas) return Stopped();
    if (std::all_of(areas->begin(), areas->end(), [](const auto& a) { return a.installed == a.listed; }))
      return Close(Outcome::NothingToDo, texts::kCliAllListed);
    AnswerReadOnly();
    if (!scenery_.ScnAdd(folders)) return Stopped();
    return Finish(folders, texts::kRegisterDone);
  }

  Outcome Delete(const FolderInputs& folders) {
    if (SimulatorRunning(folders)) return Refuse(Refusal::SimulatorRunning, texts::kCliRefusedSimulatorRunning);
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
    if (command_.dryRun) {
      // The same questions and answers as the delete, and its closing line wherever it stops.
      if (!scenery_.ScnDelDryRun(folders) || boxes_.UnknownQuestion()) return Stopped();
      return Close(Outcome::Done, texts::kCliDryRunDone);
    }
    if (!scenery_.ScnDel(folders)) return Stopped();
    return Finish(folders, texts::kDeleteDone);
  }

  Outcome Status(const FolderInputs& folders) {
    // Listed by folder, as register and delete find it: an uninstaller keeps an area's
    // folder while any entry names it, however the entry was written.
    const auto areas = scenery_.Survey(folders, SceneryUnit::Listing::ByFolder);
    if (!areas) return Stopped();
    const auto yesNo = [&](bool yes) { return (yes ? texts::kCliYes : texts::kCliNo).In(language_); };
    for (std::size_t i = 0; i < areas->size(); ++i) {
      if (command_.statusRow && *command_.statusRow != i) continue;
      const SceneryUnit::AreaStatus& area = (*areas)[i];
      system_.out.Line(FormatText(texts::kCliStatusLine, language_,
                              {AreaName(tool_.profile.catalogue[i]), yesNo(area.installed), yesNo(area.listed),
                               platform_.codePage.ToUtf8(area.local)}));
    }
    if (!command_.statusRow) {
      const auto copies = scenery_.Copies(folders);
      if (!copies) return Stopped();
      for (const SceneryUnit::LibraryCopy& copy : *copies) {
        const std::string path = platform_.codePage.ToUtf8(copy.path);
        if (copy.modified)
          system_.out.Line(FormatText(texts::kCliStatusCopy, language_, {path, FormatFileTime(*copy.modified)}));
        else
          system_.out.Line(FormatText(texts::kCliStatusNoCopy, language_, {path}));
      }
      return Close(Outcome::Done, texts::kCliDone);
    }
    const std::string_view name = AreaName(tool_.profile.catalogue[*command_.statusRow]);
    if ((*areas)[*command_.statusRow].listed) return Close(Outcome::Done, texts::kCliAreaListed, {name});
    return Close(Outcome::NothingToDo, texts::kCliAreaNotListed, {name});
  }

  Outcome Facility(const FolderInputs& folders, const FacilityCommand& facility) {
    // This is a fresh process: a FacMerge.exe that an earlier command (or the window)
    // started is found by its path, as the window finds the one it started.
    if (system_.runningPrograms.IsRunning(FacMergePath(system_.toolFolder, platform_.codePage))) {
      ShowMessage(boxes_, language_, texts::kFacMergeStillRunning);
      return Refuse(Refusal::FacMergeRunning, texts::kCliRefusedFacMergeRunning);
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
    system_.out.Line(FormatText(texts::kCliFacMergeEnded, language_, {std::to_string(*code)}));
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
    system_.out.Line(FormatText(texts::kCliSimulatorRunning, language_, {tool_.simulatorName, codePage.ToUtf8(program)}));
    return true;
  }

  // /check: every area of the library, not only the add-on's, so the add-on's folder
  // is not needed. Reads scenery.cfg and asks after each area's folder; writes nothing.
  Outcome Check() {
    const CodePage& codePage = platform_.codePage;
    std::optional<std::string> given = SimulatorFolder();
    if (!given) return Close(Outcome::Failed, texts::kCliFailed);
    const std::string simulator = CopyFolderPath(*given, codePage);
    const std::optional<std::string> library = scenery_.OpenLibrary(simulator);
    if (!library) return Close(Outcome::Failed, texts::kCliFailed);
    const std::string& cfg = *library;
    const std::string folder = cfg.substr(0, cfg.size() - std::string_view("\\scenery.cfg").size());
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
          what = FormatText(texts::kCliCheckFolderMissing, language_, {codePage.ToUtf8(finding.detail)});
          break;
        case LibraryFinding::Kind::NoLocal: what = texts::kCliCheckNoLocal.In(language_); break;
        case LibraryFinding::Kind::SameName: what = texts::kCliCheckSameName.In(language_); break;
        case LibraryFinding::Kind::BadLayer:
          what = FormatText(texts::kCliCheckBadLayer, language_, {codePage.ToUtf8(finding.detail)});
          break;
      }
      system_.out.Line(FormatText(texts::kCliCheckLine, language_,
                              {codePage.ToUtf8(finding.section), codePage.ToUtf8(finding.title),
                               codePage.ToUtf8(finding.local), what}));
    }
    std::size_t found = check.findings.size();
    // The simulator's reading of what follows a NUL is unknown, and it is not checked here.
    if (document->truncatedAtNul()) {
      system_.out.Line(FormatText(texts::kCliCheckTruncated, language_, {codePage.ToUtf8(cfg)}));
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

  // /restore: the library of a copy beside it back in place. Like /check it needs no
  // add-on folder: a library is put back whether the add-on is there or not.
  Outcome Restore() {
    const CodePage& codePage = platform_.codePage;
    std::optional<std::string> simulator = SimulatorFolder();
    if (!simulator) return Close(Outcome::Failed, texts::kCliFailed);
    const FolderInputs folders{*simulator, {}};
    if (SimulatorRunning(folders)) return Refuse(Refusal::SimulatorRunning, texts::kCliRefusedSimulatorRunning);
    RestorePlan plan;
    const auto source =
        command_.original ? SceneryUnit::RestoreSource::Original : SceneryUnit::RestoreSource::LastBackup;
    switch (scenery_.ReadRestore(folders, source, plan)) {
      case RestoreReading::Ready: break;
      case RestoreReading::Same:
        return Close(Outcome::NothingToDo, texts::kCliRestoreSame, {codePage.ToUtf8(plan.copy)});
      case RestoreReading::CopyMissing:
        system_.out.Line(FormatText(texts::kCliRestoreCopyMissing, language_, {codePage.ToUtf8(plan.copy)}));
        return Close(Outcome::CopyUnusable, texts::kCliRefusedRestoreCopy);
      case RestoreReading::CopyEmpty:
        system_.out.Line(FormatText(texts::kCliRestoreCopyEmpty, language_, {codePage.ToUtf8(plan.copy)}));
        return Close(Outcome::CopyUnusable, texts::kCliRefusedRestoreCopy);
      case RestoreReading::CopyRefused: return Close(Outcome::CopyUnusable, texts::kCliRefusedRestoreCopy);
      case RestoreReading::Failed: return Stopped();
    }
    const std::optional<FileTime> date = platform_.files.ModifiedTime(plan.copy);
    system_.out.Line(FormatText(texts::kCliRestoreFrom, language_,
                                {codePage.ToUtf8(plan.copy), date ? FormatFileTime(*date) : "?",
                                 codePage.ToUtf8(plan.path)}));
    for (const LibraryArea& area : plan.added)
      system_.out.Line(FormatText(texts::kCliRestoreAdds, language_,
                                  {codePage.ToUtf8(area.title), codePage.ToUtf8(area.local)}));
    for (const LibraryArea& area : plan.removed)
      system_.out.Line(FormatText(texts::kCliRestoreRemoves, language_,
                                  {codePage.ToUtf8(area.title), codePage.ToUtf8(area.local)}));
    system_.out.Line(FormatText(texts::kCliRestoreKept, language_, {std::to_string(plan.kept)}));
    AnswerReadOnly();
    if (!scenery_.Restore(folders, plan, !command_.dryRun) || boxes_.UnknownQuestion()) return Stopped();
    if (command_.dryRun) return Close(Outcome::Done, texts::kCliRestoreDryRunDone);
    return Close(Outcome::Done, texts::kCliRestoreDone,
                 {codePage.ToUtf8(plan.copy), codePage.ToUtf8(BackupPath(plan.path))});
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
      return Refuse(Refusal::ReadOnly, texts::kCliRefusedReadOnly);
    return Close(Outcome::Failed, texts::kCliFailed);
  }

  Outcome Close(Outcome outcome, const Text& line, std::initializer_list<std::string_view> args = {}) {
    system_.out.Line(FormatText(line, language_, args));
    return outcome;
  }
  Outcome Refuse(Refusal why, const Text& line) {
    refusal_ = why;
    return Close(Outcome::Refused, line);
  }

  const CommandLineTool& tool_;
  const ParsedCommand& command_;
  CommandLineSystem& system_;
  Language language_;
  CommandLineBoxes boxes_;
  Platform platform_;
  SceneryUnit scenery_;
  std::optional<Refusal> refusal_;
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

namespace {

int RefuseUsage(const CommandLineTool& tool, std::string_view message, TextSink& out, Language language) {
  out.Line(message);
  out.Line(FormatText(texts::kCliUsageHint, language, {tool.programName}));
  return ExitCode(Outcome::UsageError);
}

bool IsResultSwitch(std::string_view argument) {
  return argument.size() == 7 && (argument[0] == '/' || argument[0] == '-') &&
         std::equal(argument.begin() + 1, argument.end(), "RESULT",
                    [](char a, char b) { return FoldAscii(a) == b; });
}

// The exit code; refusal tells why, for a refused command.
int RunParsed(const CommandLineTool& tool, std::span<const std::string> arguments, CommandLineSystem& system,
              std::optional<Refusal>& refusal) {
  const Language language = system.language;
  const ParseResult parsed = ParseCommandLine(tool, arguments, language, system.codePage, system.startFolder);
  if (const auto* error = std::get_if<UsageError>(&parsed))
    return RefuseUsage(tool, error->message, system.out, language);
  const ParsedCommand& command = std::get<ParsedCommand>(parsed);
  if (command.kind == CommandKind::Help) {
    system.out.Line(HelpText(tool, language));
    return ExitCode(Outcome::Done);
  }
  Run run(tool, command, system);
  const int code = ExitCode(run.Execute());
  refusal = run.refusal();
  return code;
}

// The value of a switch named name (upper case, with its colon) in argument.
std::optional<std::string_view> SwitchValue(std::string_view argument, std::string_view name) {
  if (argument.size() <= name.size() + 1 || (argument[0] != '/' && argument[0] != '-') ||
      !std::equal(name.begin(), name.end(), argument.begin() + 1, [](char a, char b) { return a == FoldAscii(b); }))
    return std::nullopt;
  return argument.substr(name.size() + 1);
}

// Two folders in UTF-8 as their texts name them: separators, trailing backslashes
// and the case of ASCII letters aside. Only for names the code page cannot hold,
// where nothing on disk can be asked through the ANSI calls.
bool SameFolderText(std::string_view a, std::string_view b) {
  const auto fold = [](std::string_view text) {
    std::string folded;
    for (char c : text) folded += c == '/' ? '\\' : FoldAscii(c);
    while (folded.size() > 3 && folded.back() == '\\') folded.pop_back();
    return folded;
  };
  return fold(a) == fold(b);
}

// An argument the code page cannot hold (UTF-8, as typed): a changed name could
// name another folder that exists, so nothing runs on it. /installfolder: refuses
// the folder as one the tools cannot name; /uninstallfolder: answers from the
// registry's texts, as no tool can work on such a folder; anything else is a usage
// error.
int RefuseUnrepresentable(const CommandLineTool& tool, std::string_view argument, CommandLineSystem& system) {
  const Language language = system.language;
  if (const auto folder = SwitchValue(argument, "INSTALLFOLDER:")) {
    system.out.Line(FormatText(texts::kCliFolderOutsideCodePage, language, {*folder}));
    return ExitCode(Outcome::FolderOutsideCodePage);
  }
  if (const auto folder = SwitchValue(argument, "UNINSTALLFOLDER:")) {
    const auto text = [&](const RegistryLookup& lookup) -> std::string {
      if (!lookup.value) return {};
      if (lookup.value->unrepresentable) return *lookup.value->unrepresentable;
      const std::string& data = lookup.value->data;
      return system.codePage.ToUtf8(std::string_view(data).substr(0, data.find('\0')));
    };
    const std::string recorded = text(system.registry.Read(std::string(kAddonKey), "Path"));
    const bool ours =
        recorded.empty() ? SameFolderText(text(system.registry.Read(std::string(kUninstallKey), "InstallLocation")), *folder)
                         : SameFolderText(recorded, *folder);
    if (ours) {
      system.out.Line(texts::kCliEntriesOnly.In(language));
      return ExitCode(Outcome::EntriesOnly);
    }
    system.out.Line(texts::kCliNotRecordedHere.In(language));
    return ExitCode(Outcome::NotRecordedHere);
  }
  return RefuseUsage(tool, FormatText(texts::kCliUnrepresentableArgument, language, {argument}), system.out, language);
}

}  // namespace

bool AsksForResultLine(std::span<const std::string> arguments) {
  return std::any_of(arguments.begin(), arguments.end(), IsResultSwitch);
}

std::string ResultLine(int exitCode) { return "KM4 RESULT " + std::to_string(exitCode); }

std::string RefusalLine(Refusal why) {
  switch (why) {
    case Refusal::ToolRunning: return "KM4 REFUSED tool";
    case Refusal::SimulatorRunning: return "KM4 REFUSED simulator";
    case Refusal::FacMergeRunning: return "KM4 REFUSED facmerge";
    case Refusal::ReadOnly: return "KM4 REFUSED readonly";
  }
  return "KM4 REFUSED";
}

int RunCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                   CommandLineSystem& system) {
  std::vector<std::string> rest;
  std::copy_if(arguments.begin(), arguments.end(), std::back_inserter(rest),
               [](const std::string& argument) { return !IsResultSwitch(argument); });
  std::optional<Refusal> refusal;
  const int code = system.unrepresentableArgument
                       ? RefuseUnrepresentable(tool, *system.unrepresentableArgument, system)
                       : RunParsed(tool, rest, system, refusal);
  if (rest.size() != arguments.size()) {
    if (refusal) system.out.Line(RefusalLine(*refusal));
    system.out.Line(ResultLine(code));
  }
  return code;
}

}  // namespace km4
