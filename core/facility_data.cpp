#include "facility_data.h"

#include "folder_path.h"

namespace km4 {

namespace {

constexpr std::string_view kAfdFolder = "\\Scenedb\\AFDFILES\\scenery\\";
constexpr std::string_view kFacilityName = "japanafd.bgl";
constexpr std::string_view kInitialCopyName = "japanafd.HVS_ORG";
constexpr std::string_view kLastCopyName = "japanafd.HVS_BAK";
// The copies' names are the longest of the three.
constexpr std::size_t kLongestTail = kAfdFolder.size() + kLastCopyName.size();
constexpr std::string_view kFacMerge = "FacMerge.exe";

}  // namespace

const FacilityCommand kFacilityRegistration{
    &AirportRow::registrationFile, &texts::kAfdAddVerb,        &texts::kAfdAddQuestion,
    &texts::kAfdAddNoneChosen,     &texts::kAfdAddFileMissing, &texts::kAfdAddCopyFailed,
    &texts::kAfdAddStartFailed,    &texts::kAfdAddDone};
const FacilityCommand kFacilityRestore{
    &AirportRow::restoreFile,   &texts::kAfdResVerb,        &texts::kAfdResQuestion,
    &texts::kAfdResNoneChosen,  &texts::kAfdResFileMissing, &texts::kAfdResCopyFailed,
    &texts::kAfdResStartFailed, &texts::kAfdResDone};

std::string FacMergeParameters(const FacilityCommand& command, const AirportSelection& selection) {
  std::string parameters;
  for (std::size_t i = 0; i < kAirportCount; ++i) {
    if (!selection[i]) continue;
    if (!parameters.empty()) parameters += ' ';
    parameters += kAirportTable[i].*command.inputFile;
  }
  return parameters;
}

std::string FacMergePath(std::string_view toolFolder, const CodePage& codePage) {
  return PathInFolder(toolFolder, kFacMerge, codePage);
}

FacilityPaths FacilityPathsUnder(std::string_view simulatorFolder) {
  std::string folder = std::string(simulatorFolder).append(kAfdFolder);
  return {folder + std::string(kFacilityName), folder + std::string(kInitialCopyName),
          folder + std::string(kLastCopyName)};
}

FacilityDataUnit::FacilityDataUnit(Platform& platform, ProgramStarter& starter, FacilityWindow window)
    : platform_(platform), starter_(starter), window_(std::move(window)) {}

int FacilityDataUnit::Show(const Message& message, std::initializer_list<std::string_view> args) {
  return ShowMessage(platform_.boxes, platform_.language, message, args);
}

void FacilityDataUnit::Run(const FacilityCommand& command) {
  window_.toggleBusy();
  try {
    Steps(command);
  } catch (...) {
    window_.toggleBusy();
    throw;
  }
  window_.toggleBusy();
}

void FacilityDataUnit::Steps(const FacilityCommand& command) {
  // A second merge, or a copy taken of a half-written japanafd.bgl, could damage
  // the facility data: nothing starts while the program we started still works.
  if (facMerge_ && facMerge_->Running()) {
    Show(texts::kFacMergeStillRunning);
    return;
  }
  facMerge_.reset();

  selection_.fill(false);
  if (window_.airportDialog.ShowModal(command.verb->In(platform_.language), selection_) != kIdOk) return;
  if (Show(*command.question) != kIdYes) return;

  const std::string parameters = FacMergeParameters(command, selection_);
  if (parameters.empty()) {
    Show(*command.noneChosen);
    return;
  }

  const CodePage& codePage = platform_.codePage;
  const std::string boxText = window_.simulatorFolder();
  const std::string simulator = CopyFolderPath(boxText, codePage);
  // Refuse what the Windows ANSI API would cut, before anything is read or written.
  if (simulator.size() + kLongestTail > kMaxPathLength) {
    Show(texts::kPathTooLong, {codePage.ToUtf8(boxText)});
    return;
  }
  const FacilityPaths paths = FacilityPathsUnder(simulator);

  FileSystem& files = platform_.files;
  if (!FileExists(files, paths.facilityFile)) {
    Show(*command.fileMissing);
    return;
  }
  // The user relies on both copies, so the merge never runs without them.
  try {
    if (!FileExists(files, paths.initialCopy)) files.Copy(paths.facilityFile, paths.initialCopy);
    files.Copy(paths.facilityFile, paths.lastCopy);
  } catch (const FileError&) {
    Show(*command.copyFailed);
    return;
  }

  // By its full path only: a FacMerge.exe found anywhere else is not the add-on's.
  const std::string& folder = window_.toolFolder;
  ProgramStartResult started = starter_.Start(FacMergePath(folder, codePage), parameters, folder);
  if (!started.Started()) {
    Show(*command.startFailed);
    return;
  }
  facMerge_ = std::move(started.program);
  Show(*command.done);
}

}  // namespace km4
