// The FS2002 tool's facility data commands: register the add-on's facility data
// of chosen airports, or restore the simulator's own. Both keep two copies of
// japanafd.bgl and start FacMerge.exe, which the add-on ships in the tool's own
// folder, with the chosen airports' input files. One procedure serves both; the
// commands differ only in their constants.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform.h"
#include "program_start.h"
#include "scenery.h"
#include "texts.h"

namespace km4 {

// The five airports, in the order of the airport dialog's list.
inline constexpr std::size_t kAirportCount = 5;
struct AirportRow {
  std::string_view airport;
  std::string_view registrationFile;  // relative to the tool's folder
  std::string_view restoreFile;
};
inline constexpr std::array<AirportRow, kAirportCount> kAirportTable{{
    {"RJTT", "New\\AFCAD1_RJTT.TXT", "Org\\RJTT.TXT"},
    {"RJFF", "New\\AFCAD1_RJFF.TXT", "Org\\RJFF.TXT"},
    {"RJCH", "New\\AFCAD1_RJCH.TXT", "Org\\RJCH.TXT"},
    {"RJTO", "New\\AFCAD1_RJTO.TXT", "Org\\RJTO.TXT"},
    {"RJTF", "New\\AFCAD1_RJTF.TXT", "Org\\RJTF.TXT"},
}};

// One flag per airport, in table order: checked in the dialog.
using AirportSelection = std::array<bool, kAirportCount>;

// The constants of one command.
struct FacilityCommand {
  std::string_view AirportRow::*inputFile;
  const Text* verb;
  const Message* question;
  const Message* noneChosen;
  const Message* fileMissing;
  const Message* copyFailed;
  const Message* startFailed;
  const Message* done;
};
extern const FacilityCommand kFacilityRegistration;
extern const FacilityCommand kFacilityRestore;

// The airport selection dialog (TForm2), shown modally.
class AirportDialog {
 public:
  virtual ~AirportDialog() = default;
  // Shows the dialog with verb (UTF-8, in the built language) in its prompt.
  // Returns the modal result: kIdOk, after the user's choice was written into
  // selection, or kIdCancel (also for the close box), with selection untouched.
  virtual int ShowModal(std::string_view verb, AirportSelection& selection) = 0;
};

// What the commands use of the main window (TMainF).
struct FacilityWindow {
  std::function<void()> toggleBusy;
  // The folder box's text (Edit_FS2002) as it is now, ANSI bytes.
  std::function<std::string()> simulatorFolder;
  AirportDialog& airportDialog;
  // The tool's own folder, where FacMerge.exe and its input files are.
  std::string toolFolder;
};

// The parameter string: the chosen airports' input files, in table order,
// separated by single spaces.
std::string FacMergeParameters(const FacilityCommand& command, const AirportSelection& selection);

// The FacMerge.exe of the tool's folder: the only one the commands start.
std::string FacMergePath(std::string_view toolFolder, const CodePage& codePage);

// The three paths under the simulator folder F.
struct FacilityPaths {
  std::string facilityFile;  // japanafd.bgl
  std::string initialCopy;   // japanafd.HVS_ORG: made once, never replaced
  std::string lastCopy;      // japanafd.HVS_BAK: refreshed by every command that starts FacMerge.exe
};
FacilityPaths FacilityPathsUnder(std::string_view simulatorFolder);

// The facility data commands of one main window. It keeps the FacMerge.exe it
// started, so that no second command runs while that program works on the files.
class FacilityDataUnit {
 public:
  FacilityDataUnit(Platform& platform, ProgramStarter& starter, FacilityWindow window);

  // A whole command, between two ToggleBusy calls (also when something throws);
  // every outcome is reported by a message box.
  void Run(const FacilityCommand& command);

  // The latest choice in the dialog, kept between commands.
  const AirportSelection& selection() const { return selection_; }
  // The FacMerge.exe the latest command started; null when it started none.
  StartedProgram* startedFacMerge() { return facMerge_.get(); }

 private:
  void Steps(const FacilityCommand& command);
  int Show(const Message& message, std::initializer_list<std::string_view> args = {});

  Platform& platform_;
  ProgramStarter& starter_;
  FacilityWindow window_;
  AirportSelection selection_{};
  std::unique_ptr<StartedProgram> facMerge_;
};

}  // namespace km4
