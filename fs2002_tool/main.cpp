// KM4_FS8_update: the FS2002 setup tool on the real system.
#include <windows.h>

#include <memory>

#include "main_window.h"
#include "win32_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return km4::RunSetupToolOnWindows(
      instance, km4::kFs2002CommandLine,
      [](km4::ToolEnvironment& environment, km4::ProgramStarter& starter) {
        return std::make_unique<km4::fs2002::TMainF>(environment, starter);
      });
}
