// KM4_Launcher: the launcher on the real system.
#include <windows.h>
#include <objbase.h>

#include <memory>

#include "main_window.h"
#include "texts.h"
#include "win32_code_page.h"
#include "win32_forms.h"
#include "win32_message_boxes.h"
#include "win32_program_starter.h"
#include "win32_tool.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The shell may hand a start to COM objects on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  km4::Win32MessageBoxes boxes;
  km4::Win32CodePage codePage = km4::Win32CodePage::System();
  try {
    km4::Win32Application application(instance, boxes);
    km4::Win32ProgramFolder programFolder;
    km4::Win32ProgramStarter starter;
    km4::Win32SystemFolder systemFolder;
    const km4::FrameEnvironment environment{application, boxes, codePage, km4::kBuiltLanguage,
                                            programFolder, nullptr};
    km4::RunTool(application, km4::launcher::kApplicationTitle, [&] {
      return std::make_unique<km4::launcher::TMainF>(environment, starter, systemFolder);
    });
  } catch (const std::exception& error) {
    // Only the application window itself can fail here, before any title is set.
    boxes.Show(km4::forms::WithFullStop(error.what()), std::string(km4::launcher::kApplicationTitle),
               km4::kMbIconError | km4::kMbOk);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
