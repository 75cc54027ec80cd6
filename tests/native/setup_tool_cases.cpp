/*
 * Defines the two rows of the table that the shared setup tests run over, one for each tool. A
 * test hands a row to SetupTool, which takes the registry key, folder and program path from it for
 * the start-up and calls create to make the window. The remaining fields name the controls to
 * drive and the results to expect.
 */
#include "fs2002_tool/main_window.h"
#include "fs2004_tool/main_window.h"
#include "setup_tool.h"

namespace km4::testing {

// The extern declaration in setup_tool.h gives this constant external linkage; a plain const at
// namespace scope would stay private to this file.
const ToolCase kFs2004Case{
    .name = "Fs2004",
    .create = [](ToolEnvironment& environment, ProgramStarter&) -> std::unique_ptr<SetupFrame> {
      // This window takes no starter, so the lambda drops that argument to fit the common
      // signature.
      return std::make_unique<fs2004::TMainF>(environment);
    },
    .simulatorKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0",
    .simulatorFolder = "C:\\FS9\\",
    .modulePath = "C:\\Program Files\\Kumonami4\\KM4_FS9.exe",
    .folderBox = "Edit_FS2004",
    .browse = "Button_Browse4",
    .scnAdd = "Button_ScnAdd4",
    .scnDel = "Button_ScnDel4",
    .commandButtons = {"Button_ScnAdd4", "Button_ScnDel4"},
    .mutex = "KM4-FS2004",
    .otherToolsMutex = "KM4-FS2002",
    .pickerPrompt = "Please set up an installation place of FS2004.",
    .copiesNewSceneryCfg = true,
    .ownAreaTitle = "Halvora Soft - RJTT_GC4",
    .ownAreaFolder = "D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT_GC4",
};

const ToolCase kFs2002Case{
    .name = "Fs2002",
    .create = [](ToolEnvironment& environment, ProgramStarter& starter) -> std::unique_ptr<SetupFrame> {
      // The starter passed in is the one whose calls the tests read back.
      return std::make_unique<fs2002::TMainF>(environment, starter);
    },
    .simulatorKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\8.0",
    .simulatorFolder = "C:\\FS2002\\",
    .modulePath = "C:\\Program Files\\Kumonami4\\KM4_FS8_update.exe",
    .folderBox = "Edit_FS2002",
    .browse = "Button_Browse2",
    .scnAdd = "Button_ScnAdd2",
    .scnDel = "Button_ScnDel2",
    .commandButtons = {"Button_ScnAdd2", "Button_ScnDel2", "Button_AfdAdd2", "Button_AfdRes2"},
    .mutex = "KM4-FS2002",
    .otherToolsMutex = "KM4-FS2004",
    .pickerPrompt = "Please set up an installation place of FS2002.",
    .copiesNewSceneryCfg = false,
    .ownAreaTitle = "Halvora Soft - RJTT_GC2",
    .ownAreaFolder = "D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT_GC2",
};

}  // namespace km4::testing
