// KM4_FS9: the FS2004 setup tool on the real system.
#include <windows.h>
#include <objbase.h>

#include <memory>

#include "main_window.h"
#include "scenery.h"
#include "setup_frame.h"
#include "texts.h"
#include "win32_code_page.h"
#include "win32_file_system.h"
#include "win32_forms.h"
#include "win32_message_boxes.h"
#include "win32_registry.h"
#include "win32_tool.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The shell's folder dialog needs COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  km4::Win32FileSystem files;
  km4::Win32MessageBoxes boxes;
  km4::Win32Registry registry;
  km4::Win32CodePage codePage = km4::Win32CodePage::System();
  km4::Platform platform{files, boxes, registry, codePage, km4::kBuiltLanguage};
  try {
    km4::Win32Application application(instance, boxes);
    km4::Win32ProgramFolder programFolder;
    km4::Win32SingleInstance singleInstance;
    km4::Win32FolderPicker picker(application);
    km4::ToolEnvironment environment{application, platform, programFolder, singleInstance, picker};
    km4::RunSetupTool(environment, [&environment] {
      return std::make_unique<km4::fs2004::TMainF>(environment);
    });
  } catch (const std::exception& error) {
    // Only the application window itself can fail here, before any title is set.
    boxes.Show(km4::forms::WithFullStop(error.what()), std::string(km4::kApplicationTitle),
               km4::kMbIconError | km4::kMbOk);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
