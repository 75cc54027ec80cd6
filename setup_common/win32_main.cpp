#include "win32_main.h"

#include <objbase.h>

#include "setup_command_line.h"
#include "texts.h"
#include "win32_code_page.h"
#include "win32_console.h"
#include "win32_file_system.h"
#include "win32_forms.h"
#include "win32_message_boxes.h"
#include "win32_program_starter.h"
#include "win32_registry.h"
#include "win32_running_programs.h"
#include "win32_tool.h"
#include "win32_user_folders.h"

namespace km4 {

namespace {

int RunCommandLineOnWindows(const CommandLineTool& tool, const ProgramArguments& arguments) {
  Win32ConsoleSink out;
  const bool resultLine = AsksForResultLine(arguments.ansi);
  try {
    Win32FileSystem files;
    Win32Registry registry;
    Win32CodePage codePage = Win32CodePage::System();
    Win32UserFolders userFolders;
    Win32ProgramStarter starter;
    Win32RunningPrograms runningPrograms;
    Win32ProgramFolder programFolder;
    Win32SingleInstance singleInstance;
    CommandLineSystem system{files,   registry,        codePage, kBuiltLanguage, userFolders,
                             starter, runningPrograms, out,      {},             {}, {}, arguments.unrepresentable};
    return RunSetupCommandLine(tool, arguments.ansi, system, programFolder, singleInstance);
  } catch (const std::exception& error) {
    out.Line(error.what());
    out.Line(texts::kCliFailed.In(kBuiltLanguage));
    if (resultLine) out.Line(ResultLine(ExitCode(Outcome::Failed)));
    return ExitCode(Outcome::Failed);
  }
}

}  // namespace

int RunSetupToolOnWindows(HINSTANCE instance, const CommandLineTool& tool,
                          const MainWindowFactory& createMainWindow) {
  // The shell's folder dialog, and the shell's start of FacMerge.exe, need COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ProgramArguments arguments;
  try {
    arguments = CommandLineArguments();
  } catch (const std::exception& error) {
    // The shell's library that splits the arguments is missing: whether this
    // start is a command or the window cannot be told, so it is neither.
    Win32MessageBoxes().Show(forms::WithFullStop(error.what()), std::string(kApplicationTitle),
                             kMbIconError | kMbOk);
    if (SUCCEEDED(com)) CoUninitialize();
    return ExitCode(Outcome::Failed);
  }
  if (StartsCommandLine(arguments.ansi)) {
    const int code = RunCommandLineOnWindows(tool, arguments);
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
  }

  Win32FileSystem files;
  Win32MessageBoxes boxes;
  Win32Registry registry;
  Win32CodePage codePage = Win32CodePage::System();
  Win32UserFolders userFolders;
  Platform platform{files, boxes, registry, codePage, kBuiltLanguage, userFolders};
  try {
    Win32Application application(instance, boxes);
    Win32ProgramFolder programFolder;
    Win32SingleInstance singleInstance;
    Win32FolderPicker picker(application);
    Win32ProgramStarter starter;
    ToolEnvironment environment{application, platform, programFolder, singleInstance, picker};
    RunSetupTool(environment, [&] { return createMainWindow(environment, starter); });
  } catch (const std::exception& error) {
    // Only the application window itself can fail here, before any title is set.
    boxes.Show(forms::WithFullStop(error.what()), std::string(kApplicationTitle),
               kMbIconError | kMbOk);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

}  // namespace km4
