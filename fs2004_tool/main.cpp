// KM4_FS9: the FS2004 setup tool on the real system.
#include <windows.h>

#include <memory>

#include "main_window.h"
#include "win32_main.h"

// Starts the FS2004 setup tool through the shared Windows entry routine; the factory ignores the
// ProgramStarter, as this main window takes none.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return km4::RunSetupToolOnWindows(instance, km4::kFs2004CommandLine,
                                    [](km4::ToolEnvironment& environment, km4::ProgramStarter&) {
                                      return std::make_unique<km4::fs2004::TMainF>(environment);
                                    });
}
