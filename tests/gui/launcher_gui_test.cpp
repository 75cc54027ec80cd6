// The real KM4_Launcher.exe, driven from outside as a user would drive it: each
// test copies the launcher and the programs it starts into a fresh folder,
// starts it (from another working folder where that matters), clicks, and looks
// at the windows and processes that its clicks bring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {

// --- what the launcher and the programs it starts show

const std::string kLauncherCaption = "KM4 Setup Tool Launcher";
const std::string kApplicationTitle = "Setup Tool Launcher";
const std::string kFs2004Caption = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004";
const std::string kFs2002Caption = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002";
const std::string kSecondCopyText = "It cannot run plural programs on same time.";
const std::string kReadme = "KM4_readme.txt";
const std::string kReadmeText = "Kumonami vol.4\r\nRead me first.\r\n";

// The launcher's folder as the add-on installs it, and another folder to start
// the launcher from, in a fresh temporary folder.
class LauncherFolder {
 public:
  struct Contents {
    bool fs2004 = true;
    bool fs2002 = true;
  };
  explicit LauncherFolder(Contents contents) {
    root_ = UniqueTempPath("km4launch-");
    folder_ = root_ + "\\Kumonami4";
    elsewhere_ = root_ + "\\Desktop";
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(elsewhere_);
    Copy(KM4_LAUNCHER_EXE, "KM4_Launcher.exe");
    if (contents.fs2004) Copy(KM4_FS9_EXE, "KM4_FS9.exe");
    if (contents.fs2002) Copy(KM4_FS8_UPDATE_EXE, "KM4_FS8_update.exe");
    WriteBytes(folder_ + "\\" + kReadme, kReadmeText);
  }
  ~LauncherFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Puts a copy of a program under another name beside the launcher.
  void Copy(const char* builtExe, const std::string& name) const {
    std::filesystem::copy_file(DosPath(builtExe), folder_ + "\\" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::string& folder() const { return folder_; }
  const std::string& elsewhere() const { return elsewhere_; }
  std::string launcher() const { return folder_ + "\\KM4_Launcher.exe"; }

 private:
  std::string root_, folder_, elsewhere_;
};

// --- windows and processes of any program in the prefix

BOOL CALLBACK CollectVisible(HWND window, LPARAM param) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> AllTopLevel() {
  std::vector<HWND> windows;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// The visible top-level window of any process but those in `except` whose
// caption passes match and whose class is className (unless null).
HWND FindAnyTopLevel(const std::function<bool(const std::string&)>& match, const char* className,
                     const std::set<DWORD>& except = {}) {
  for (HWND window : AllTopLevel()) {
    if (except.count(ProcessOf(window)) > 0) continue;
    if (className && ClassOf(window) != className) continue;
    if (match(TextOf(window))) return window;
  }
  return nullptr;
}

HWND WaitForAnyTopLevel(const std::string& caption, const char* className,
                        const std::set<DWORD>& except = {}, Millis limit = kWait) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindAnyTopLevel([&](const std::string& text) { return text == caption; }, className, except);
    return found != nullptr;
  }, limit);
  return found;
}

// A program the launcher started: not this test's child, so it is reached by
// the process id of its window. One still running when the object goes is
// ended: this test caused it.
class StartedProgram {
 public:
  explicit StartedProgram(HWND window) : window_(window), pid_(ProcessOf(window)) {
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                           FALSE, pid_);
  }
  ~StartedProgram() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, Program::kKilledExitCode);
      WaitForSingleObject(process_, static_cast<DWORD>(kWait.count()));
    }
    CloseHandle(process_);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  HWND window() const { return window_; }
  DWORD id() const { return pid_; }
  bool opened() const { return process_ != nullptr; }
  // The full path of the program file the process runs.
  std::string Image() const {
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process_, 0, path, &size)) return "<unknown>";
    return std::string(path, size);
  }
  std::optional<DWORD> WaitForExit(Millis limit = kWait) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HWND window_;
  DWORD pid_;
  HANDLE process_ = nullptr;
};

// Paths compared as the system compares them: without regard to case.
std::string Folded(std::string path) {
  std::transform(path.begin(), path.end(), path.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return path;
}

// Where the system's programs of the launcher's kind live. The test is built for the
// launcher's kind: a 32-bit launcher on 64-bit Windows that asks for System32 is
// given SysWOW64, the 32-bit programs' folder, by the file system's redirection.
std::string SystemFolder() {
  char path[MAX_PATH] = {};
#ifndef _WIN64
  if (GetSystemWow64DirectoryA(path, MAX_PATH)) return path;
#endif
  GetSystemDirectoryA(path, MAX_PATH);
  return path;
}

// --- the launcher's window

struct LauncherWindow {
  HWND window = nullptr;
  HWND fs2004 = nullptr;
  HWND fs2002 = nullptr;
  HWND readme = nullptr;
  HWND exit = nullptr;
  std::vector<HWND> Buttons() const { return {fs2004, fs2002, readme, exit}; }
};

class LauncherGui : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    if (HasFatalFailure()) return;
    // What the setup tools read at start; the add-on folder is not looked into.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    SetString(kFs2004Key, "EXE Path", std::string(temp) + "Flight Simulator 9");
    SetString(kFs2002Key, "EXE Path", std::string(temp) + "Flight Simulator 8");
    SetString(kAddonKey, "Path", std::string(temp) + "Kumonami4");
  }
  static void FindLauncher(const Program& program, LauncherWindow& main) {
    main.window = WaitForTopLevel(program.id(), kLauncherCaption, "TMainF");
    ASSERT_TRUE(main.window) << "no window \"" << kLauncherCaption << "\"; "
                             << Describe(WaitForMessageBox(program.id(), Millis{0}));
    ASSERT_TRUE(WaitUntil([&] {
      main.fs2004 = FindChild(main.window, "Button", "Run Setup Tool for FS2004");
      main.fs2002 = FindChild(main.window, "Button", "Run Setup Tool for FS2002");
      main.readme = FindChild(main.window, "Button", "Please read in the beginning.");
      main.exit = FindChild(main.window, "Button", "&Exit");
      return main.fs2004 && main.fs2002 && main.readme && main.exit;
    })) << "FS2004 " << main.fs2004 << " FS2002 " << main.fs2002 << " readme " << main.readme
        << " exit " << main.exit;
  }

  // A setup tool's main window that a click of the launcher opened, in a process
  // of its own.
  static std::unique_ptr<StartedProgram> WaitForTool(const std::string& caption, const Program& launcher,
                                                     const std::set<DWORD>& except = {}) {
    std::set<DWORD> others = except;
    others.insert(launcher.id());
    HWND window = WaitForAnyTopLevel(caption, "TMainF", others);
    if (!window) return nullptr;
    return std::make_unique<StartedProgram>(window);
  }

  // Ends a setup tool through its Exit button, as a user would.
  static void ExitTool(const StartedProgram& tool) {
    HWND exit = WaitForChild(tool.window(), "Button", "Exit");
    ASSERT_TRUE(exit) << "no Exit button";
    Click(exit);
    const auto code = tool.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the tool still runs after Exit; "
                                  << Describe(WaitForMessageBox(tool.id(), Millis{0}));
    EXPECT_EQ(*code, 0u);
  }

  static void ExitLauncher(Program& program, const LauncherWindow& main) {
    Click(main.exit);
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the launcher still runs after Exit";
    EXPECT_EQ(*code, 0u);
  }
};

// The fonts are not looked at here: under Wine a WM_GETFONT sent from another
// process is answered with no font, though the window answers its own process
// with it. tests/wine builds this window in the test's process and reads them.
TEST_F(LauncherGui, WindowShowsItsEnglishTextsAndLayout) {
  LauncherFolder folder({});
  Program launcher(folder.launcher());
  LauncherWindow main;
  ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));

  // The taskbar entry's text.
  EXPECT_TRUE(FindTopLevel(launcher.id(), kApplicationTitle, "TApplication"));

  // A fixed frame with the system menu only, centred on the screen.
  const RECT client = ClientSize(main.window);
  EXPECT_EQ(client.right, 480);
  EXPECT_EQ(client.bottom, 150);
  const auto style = GetWindowLongPtrA(main.window, GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  const RECT frame = ScreenRect(main.window);
  EXPECT_LE(std::abs(frame.left + frame.right - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs(frame.top + frame.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);

  struct Expected {
    HWND button;
    RECT bounds;  // left, top, right, bottom in the client
  };
  const Expected buttons[] = {
      {main.fs2004, {16, 8, 16 + 449, 8 + 33}},
      {main.fs2002, {16, 56, 16 + 449, 56 + 33}},
      {main.readme, {16, 104, 16 + 313, 104 + 33}},
      {main.exit, {344, 104, 344 + 121, 104 + 33}},
  };
  for (const Expected& e : buttons) {
    SCOPED_TRACE(TextOf(e.button));
    RECT bounds = ScreenRect(e.button);
    MapWindowPoints(nullptr, main.window, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, e.bounds.left);
    EXPECT_EQ(bounds.top, e.bounds.top);
    EXPECT_EQ(bounds.right, e.bounds.right);
    EXPECT_EQ(bounds.bottom, e.bounds.bottom);
    EXPECT_TRUE(Enabled(e.button));
  }
  // Tab order is the order of the table above.
  for (size_t i = 0; i + 1 < std::size(buttons); ++i)
    EXPECT_EQ(GetNextDlgTabItem(main.window, buttons[i].button, FALSE), buttons[i + 1].button) << i;

  ASSERT_NO_FATAL_FAILURE(ExitLauncher(launcher, main));
}

TEST_F(LauncherGui, StartedElsewhereItStartsBothToolsFromItsOwnFolder) {
  LauncherFolder folder({});
  Program launcher(folder.launcher(), "", folder.elsewhere());
  LauncherWindow main;
  ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));

  Click(main.fs2004);
  auto fs2004 = WaitForTool(kFs2004Caption, launcher);
  ASSERT_TRUE(fs2004) << "no FS2004 tool; " << Describe(WaitForMessageBox(launcher.id(), Millis{0}));
  Click(main.fs2002);
  auto fs2002 = WaitForTool(kFs2002Caption, launcher, {fs2004->id()});
  ASSERT_TRUE(fs2002) << "no FS2002 tool";

  ASSERT_TRUE(fs2004->opened() && fs2002->opened());
  EXPECT_EQ(Folded(fs2004->Image()), Folded(folder.folder() + "\\KM4_FS9.exe"));
  EXPECT_EQ(Folded(fs2002->Image()), Folded(folder.folder() + "\\KM4_FS8_update.exe"));
  // The launcher shows nothing of its own and stays as it was.
  EXPECT_EQ(Describe(WaitForMessageBox(launcher.id(), Millis{0})), "no message box");
  for (HWND button : main.Buttons()) EXPECT_TRUE(Enabled(button));

  ASSERT_NO_FATAL_FAILURE(ExitTool(*fs2004));
  ASSERT_NO_FATAL_FAILURE(ExitTool(*fs2002));
  ASSERT_NO_FATAL_FAILURE(ExitLauncher(launcher, main));
}

TEST_F(LauncherGui, AMissingToolStartsNothingShowsNothingAndTheLauncherGoesOn) {
  LauncherFolder folder({.fs2004 = true, .fs2002 = false});
  Program launcher(folder.launcher(), "", folder.elsewhere());
  LauncherWindow main;
  ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));

  Click(main.fs2002);
  // A start takes a tenth of a second here: two seconds of nothing is nothing.
  const bool anything = WaitUntil([&] {
    return FindAnyTopLevel([](const std::string& text) { return text == kFs2002Caption; }, nullptr) ||
           FindAnyTopLevel([](const std::string&) { return true; }, "#32770");
  }, Millis{2000});
  EXPECT_FALSE(anything) << Describe(WaitForMessageBox(launcher.id(), Millis{0}));
  EXPECT_TRUE(launcher.Running());

  // Still usable: the tool that is there starts.
  Click(main.fs2004);
  auto fs2004 = WaitForTool(kFs2004Caption, launcher);
  ASSERT_TRUE(fs2004) << "no FS2004 tool after the missing one";
  ASSERT_NO_FATAL_FAILURE(ExitTool(*fs2004));
  ASSERT_NO_FATAL_FAILURE(ExitLauncher(launcher, main));
}

// The system's Notepad, even with a notepad.exe beside the launcher, in the folder
// a bare name would be looked for first.
TEST_F(LauncherGui, TheReadmeOpensInTheSystemsNotepad) {
  LauncherFolder folder({});
  folder.Copy(KM4_LAUNCHER_EXE, "notepad.exe");
  Program launcher(folder.launcher(), "", folder.elsewhere());
  LauncherWindow main;
  ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));

  Click(main.readme);
  // Notepad's title names the file once it has loaded it.
  HWND notepadWindow = nullptr;
  WaitUntil([&] {
    notepadWindow = FindAnyTopLevel(
        [](const std::string& text) { return text.find("KM4_readme") != std::string::npos; }, nullptr,
        {launcher.id()});
    return notepadWindow != nullptr;
  });
  ASSERT_TRUE(notepadWindow) << "no window naming the readme";
  StartedProgram notepad(notepadWindow);
  ASSERT_TRUE(notepad.opened());
  EXPECT_EQ(Folded(notepad.Image()), Folded(SystemFolder() + "\\notepad.exe"));
  const auto edits = Children(notepadWindow, "Edit");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(TextOf(edits[0]), kReadmeText);
  // The copy beside the launcher did not start: there is one launcher window.
  EXPECT_FALSE(FindAnyTopLevel([](const std::string& text) { return text == kLauncherCaption; },
                               "TMainF", {launcher.id()}));

  AskToClose(notepadWindow);
  const auto code = notepad.WaitForExit();
  EXPECT_TRUE(code.has_value()) << "Notepad still runs";
  ASSERT_NO_FATAL_FAILURE(ExitLauncher(launcher, main));
}

TEST_F(LauncherGui, ASecondClickStartsASecondCopyThatRefusesToRun) {
  LauncherFolder folder({});
  Program launcher(folder.launcher());
  LauncherWindow main;
  ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));

  Click(main.fs2004);
  auto first = WaitForTool(kFs2004Caption, launcher);
  ASSERT_TRUE(first) << "no FS2004 tool";
  Click(main.fs2004);
  HWND box = WaitForAnyTopLevel("Error", "#32770", {launcher.id(), first->id()});
  ASSERT_TRUE(box) << "no box of a second copy";
  StartedProgram second(box);
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, kSecondCopyText);
  EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(view.icon, Icon::Error);
  EXPECT_EQ(Folded(second.Image()), Folded(folder.folder() + "\\KM4_FS9.exe"));
  ASSERT_TRUE(Answer(view, IDOK));
  const auto code = second.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "the second copy still runs";
  EXPECT_EQ(*code, 0u);

  // The first copy and the launcher go on.
  EXPECT_TRUE(IsWindowVisible(first->window()));
  EXPECT_TRUE(launcher.Running());
  ASSERT_NO_FATAL_FAILURE(ExitTool(*first));
  ASSERT_NO_FATAL_FAILURE(ExitLauncher(launcher, main));
}

// Alt+E as the keyboard gives it: the system character to the window with the focus.
void PressAltE(HWND window) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  HWND target = window;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus)
    target = thread.hwndFocus;
  const LPARAM altDown = 1 | (static_cast<LPARAM>(MapVirtualKeyA('E', MAPVK_VK_TO_VSC)) << 16) | (1 << 29);
  PostMessageA(target, WM_SYSKEYDOWN, 'E', altDown);
  PostMessageA(target, WM_SYSCHAR, 'e', altDown);
  PostMessageA(target, WM_SYSKEYUP, 'E', altDown | (1u << 30) | (1u << 31));
}

TEST_F(LauncherGui, ExitAltEAndTheCloseBoxEachEndTheLauncherWithZero) {
  enum class Way { Exit, AltE, CloseBox };
  const std::pair<Way, const char*> ways[] = {
      {Way::Exit, "Exit"}, {Way::AltE, "Alt+E"}, {Way::CloseBox, "close box"}};
  LauncherFolder folder({});
  for (const auto& [way, name] : ways) {
    SCOPED_TRACE(name);
    Program launcher(folder.launcher());
    LauncherWindow main;
    ASSERT_NO_FATAL_FAILURE(FindLauncher(launcher, main));
    switch (way) {
      case Way::Exit:
        Click(main.exit);
        break;
      case Way::AltE:
        PressAltE(main.window);
        break;
      case Way::CloseBox:
        AskToClose(main.window);
        break;
    }
    const auto code = launcher.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the launcher still runs; "
                                  << Describe(WaitForMessageBox(launcher.id(), Millis{0}));
    EXPECT_EQ(*code, 0u);
  }
}

}  // namespace
}  // namespace km4::gui
