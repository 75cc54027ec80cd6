// The setup tools' WinMain on the real system: the adapters of the core and the
// frame, COM for the shell, then the command line or the window's start-up sequence.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "command_line.h"
#include "program_start.h"
#include "setup_frame.h"

namespace km4 {

using MainWindowFactory =
    std::function<std::unique_ptr<SetupFrame>(ToolEnvironment& environment, ProgramStarter& starter)>;

// With a switch first: the command line (no window at all), its exit code.
// Otherwise (no arguments, or a path dropped on the program): the window, exit
// code 0 on every path.
int RunSetupToolOnWindows(HINSTANCE instance, const CommandLineTool& tool,
                          const MainWindowFactory& createMainWindow);

}  // namespace km4
