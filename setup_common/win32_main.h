// The setup tools' WinMain on the real system: the adapters of the core and the
// frame, COM for the shell's folder dialog, then the start-up sequence.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "program_start.h"
#include "setup_frame.h"

namespace km4 {

using MainWindowFactory =
    std::function<std::unique_ptr<SetupFrame>(ToolEnvironment& environment, ProgramStarter& starter)>;

// Returns the exit code, 0 on every path.
int RunSetupToolOnWindows(HINSTANCE instance, const MainWindowFactory& createMainWindow);

}  // namespace km4
