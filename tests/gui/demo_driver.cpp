// Drives the suite's programs for the demo and the screenshots, as a user would.
//
//   km4_demo_driver <KM4_FS9.exe> register          register the add-on, answering Yes
//   km4_demo_driver <KM4_FS9.exe> support           open the support dialog
//   km4_demo_driver <KM4_FS8_update.exe> fs2002     register the add-on, then register
//                                                   the facility data of all five airports
//   km4_demo_driver <KM4_FS8_update.exe> airports   open the airport dialog, check two
//                                                   airports, cancel
//   km4_demo_driver <KM4_Launcher.exe> launcher     show the launcher
//   km4_demo_driver <KM4_Launcher.exe> launch       start the FS2004 tool from the launcher
//                                                   and register the add-on through it,
//                                                   start the FS2002 tool and end it,
//                                                   then open the readme
//
// The windows are found by the texts the programs were built with (English or
// Japanese, the same build setting as theirs); the commands that answer message
// boxes (register, fs2002, launch) know the English boxes only.
//
// At each moment worth a picture it prints "shot <name> <left> <top> <width> <height>"
// (screen pixels of the windows to show) and waits for a line on its input, so that
// the calling script can take the picture while the windows stay as they are.
// Then it ends the program with Exit and prints "exit <code>".

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver.h"
#include "driver_protocol.h"
#include "fs2002_tool/airport_dialog.h"
#include "fs2002_tool/main_window.h"
#include "fs2004_tool/main_window.h"
#include "launcher/main_window.h"
#include "support_dialog.h"
#include "texts.h"

using namespace km4::gui;
using km4::forms::FormDescription;

namespace {

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// --- the windows by the texts of the programs' own descriptions

std::string Shown(const km4::forms::Caption& text) { return std::string(text.In(km4::kBuiltLanguage)); }

std::string ShownText(const FormDescription& form, std::string_view control) {
  for (const auto& c : form.controls)
    if (c.name == control) return Shown(c.text);
  throw std::logic_error("no control " + std::string(control));
}

bool IsForm(HWND window, const FormDescription& form) {
  return Visible(window) && ClassOf(window) == form.className && Utf8TextOf(window) == Shown(form.caption);
}

// The window of form shown by process pid.
HWND WaitForForm(DWORD pid, const FormDescription& form) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND window : TopLevelWindows(pid))
      if (IsForm(window, form)) return (found = window) != nullptr;
    return false;
  });
  return found;
}

struct AnyWindow {
  std::function<bool(HWND)> match;
  DWORD except;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<AnyWindow*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->except || !search->match(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// A top-level window of any process but `except`: what the launcher started.
HWND WaitForAnyTopLevel(const std::function<bool(HWND)>& match, DWORD except) {
  AnyWindow search{match, except, nullptr};
  WaitUntil([&] {
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

// The button or check box of form named control.
HWND WaitForButton(HWND window, const FormDescription& form, std::string_view control) {
  const std::string text = ShownText(form, control);
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND button : Children(window, "Button"))
      if (Utf8TextOf(button) == text) return (found = button) != nullptr;
    return false;
  });
  return found;
}

// A program that another one started: reached through its window's process.
class StartedProgram {
 public:
  explicit StartedProgram(HWND window) {
    GetWindowThreadProcessId(window, &pid_);
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid_);
  }
  ~StartedProgram() {
    if (process_) CloseHandle(process_);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  DWORD id() const { return pid_; }
  std::string Image() const {
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof path;
    if (!process_ || !QueryFullProcessImageNameA(process_, 0, path, &size)) return "<unknown>";
    return std::string(path, size);
  }
  std::optional<DWORD> WaitForExit() const {
    if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(kWait.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  DWORD pid_ = 0;
  HANDLE process_ = nullptr;
};

// --- the setup tools' commands

// Answers the boxes of a command that the click started (Yes to questions) until
// its completion box, of which it asks for a picture named shotName. Empty on
// success, else what went wrong. An error box ends a command; so does a warning
// of a facility data command (nothing chosen, FacMerge.exe still running).
std::string AnswerUntilCompleted(DWORD pid, HWND main, const char* shotName, bool warningStops) {
  for (;;) {
    const auto box = WaitForMessageBox(pid);
    if (!box) return "no message box after the click";
    std::printf("box %s: %s\n", box->caption.c_str(), OneLine(box->text).c_str());
    std::fflush(stdout);
    if (box->caption == "Completed") {
      Shot(shotName, Union(ScreenRect(main), ScreenRect(box->window)));
      Answer(*box, IDOK);
      return {};
    }
    const bool question = box->buttons.size() == 2;
    Answer(*box, question ? IDYES : IDOK);
    if (box->caption == "Error" || (warningStops && box->caption == "Warning"))
      return "the program stopped the command";
  }
}

// A setup tool's main window and the buttons every command needs.
struct ToolWindow {
  HWND main = nullptr, exit = nullptr, add = nullptr, support = nullptr;
};

std::optional<ToolWindow> FindToolButtons(HWND main, const FormDescription& form, std::string_view add) {
  ToolWindow tool{main};
  tool.exit = WaitForButton(main, form, "Button_End");
  tool.add = WaitForButton(main, form, add);
  tool.support = WaitForButton(main, form, "Button_Support");
  if (!tool.exit || !tool.add || !tool.support) return std::nullopt;
  const auto edits = Children(main, "Edit");
  std::printf("folder %s\n", edits.empty() ? "" : TextOf(edits[0]).c_str());
  std::fflush(stdout);
  return tool;
}

// Registers the add-on's areas through the tool's window. Empty on success.
std::string Register(DWORD pid, const ToolWindow& tool) {
  Click(tool.add);
  if (std::string why = AnswerUntilCompleted(pid, tool.main, "completed", false); !why.empty()) return why;
  if (!WaitUntil([&] { return Enabled(tool.exit); })) return "the window stayed busy";
  return {};
}

// The airport dialog of the FS2002 tool.
struct Airports {
  HWND dialog = nullptr, list = nullptr, ok = nullptr, cancel = nullptr, all = nullptr;
};

std::optional<Airports> OpenAirports(DWORD pid, HWND main) {
  using km4::fs2002::kForm2Description;
  HWND command = WaitForButton(main, km4::fs2002::kMainFDescription, "Button_AfdAdd2");
  if (!command) return std::nullopt;
  Click(command);
  Airports a;
  a.dialog = WaitForForm(pid, kForm2Description);
  if (!a.dialog) return std::nullopt;
  a.ok = WaitForButton(a.dialog, kForm2Description, "Button_OK");
  a.cancel = WaitForButton(a.dialog, kForm2Description, "Button_Cancel");
  a.all = WaitForButton(a.dialog, kForm2Description, "Check_All");
  const auto lists = Children(a.dialog, "ListBox");
  if (!a.ok || !a.cancel || !a.all || lists.size() != 1) return std::nullopt;
  a.list = lists[0];
  return a;
}

bool ChecksAre(HWND list, const std::vector<std::optional<bool>>& checks) {
  return WaitUntil([&] { return ListChecks(list) == checks; });
}

// The modes on a setup tool. Empty on success.
std::string DriveTool(const Program& program, const std::string& mode) {
  const bool fs2002 = mode == "fs2002" || mode == "airports";
  const FormDescription& form = fs2002 ? km4::fs2002::kMainFDescription : km4::fs2004::kMainFDescription;
  HWND main = WaitForForm(program.id(), form);
  if (!main) return "no main window; " + OneLine(Describe(WaitForMessageBox(program.id(), Millis{0})));
  const auto tool = FindToolButtons(main, form, fs2002 ? "Button_ScnAdd2" : "Button_ScnAdd4");
  if (!tool) return "the main window lacks its buttons";
  Shot("main", ScreenRect(main));

  if (mode == "register" || mode == "fs2002") {
    if (std::string why = Register(program.id(), *tool); !why.empty()) return why;
  }
  if (mode == "fs2002") {
    const auto airports = OpenAirports(program.id(), main);
    if (!airports) return "no airport dialog";
    std::printf("airports %zu in the list\n", ListItems(airports->list).size());
    Click(airports->all);
    if (!ChecksAre(airports->list, std::vector<std::optional<bool>>(5, true)))
      return "All Check did not check the five airports";
    Say("checked all five airports");
    Click(airports->ok);
    if (std::string why = AnswerUntilCompleted(program.id(), main, "facility", true); !why.empty()) return why;
    if (!WaitUntil([&] { return Enabled(tool->exit); })) return "the window stayed busy";
  } else if (mode == "airports") {
    const auto airports = OpenAirports(program.id(), main);
    if (!airports) return "no airport dialog";
    // Haneda and Hakodate, as a user would pick them.
    ClickListItemBox(airports->list, 0);
    ClickListItemBox(airports->list, 2);
    if (!ChecksAre(airports->list, {true, false, true, false, false}))
      return "the clicks did not check the two airports";
    Shot("airports", ScreenRect(airports->dialog));
    Click(airports->cancel);
    if (!WaitUntil([&] { return Enabled(tool->exit); })) return "the window stayed busy";
  } else if (mode == "support") {
    Click(tool->support);
    HWND dialog = WaitForForm(program.id(), km4::kForm3Description);
    if (!dialog) return "no support dialog";
    HWND ok = WaitForButton(dialog, km4::kForm3Description, "Button_OK");
    const auto dialogEdits = Children(dialog, "Edit");
    std::printf("addon %s\n", dialogEdits.empty() ? "" : TextOf(dialogEdits[0]).c_str());
    Shot("support", ScreenRect(dialog));
    if (ok) Click(ok);
    if (!WaitUntil([&] { return Enabled(tool->exit); })) return "the window stayed busy";
  }
  Click(tool->exit);
  return {};
}

// --- the launcher

// Starts the FS2004 tool with the launcher's button, registers the add-on through
// it and ends it; starts the FS2002 tool and ends it; then opens the readme and
// closes Notepad again. Empty on success.
std::string Launch(const Program& launcher, HWND window) {
  using km4::launcher::kMainFDescription;
  HWND fs2004 = WaitForButton(window, kMainFDescription, "btn_FS2004");
  HWND fs2002 = WaitForButton(window, kMainFDescription, "btn_FS2002");
  HWND readme = WaitForButton(window, kMainFDescription, "btn_txt");
  if (!fs2004 || !fs2002 || !readme) return "the launcher lacks its buttons";

  Click(fs2004);
  const FormDescription& toolForm = km4::fs2004::kMainFDescription;
  HWND main = WaitForAnyTopLevel([&](HWND w) { return IsForm(w, toolForm); }, launcher.id());
  if (!main) return "the FS2004 tool did not come up";
  StartedProgram tool(main);
  Say("the launcher started " + tool.Image());
  const auto buttons = FindToolButtons(main, toolForm, "Button_ScnAdd4");
  if (!buttons) return "the FS2004 tool's window lacks its buttons";
  if (std::string why = Register(tool.id(), *buttons); !why.empty()) return why;
  Click(buttons->exit);
  const auto toolCode = tool.WaitForExit();
  if (!toolCode) return "the FS2004 tool did not end after Exit";
  Say("the FS2004 tool ended with exit code " + std::to_string(*toolCode));

  Click(fs2002);
  const FormDescription& fs2002Form = km4::fs2002::kMainFDescription;
  HWND fs2002Main = WaitForAnyTopLevel([&](HWND w) { return IsForm(w, fs2002Form); }, launcher.id());
  if (!fs2002Main) return "the FS2002 tool did not come up";
  StartedProgram fs2002Tool(fs2002Main);
  Say("the launcher started " + fs2002Tool.Image());
  const auto fs2002Buttons = FindToolButtons(fs2002Main, fs2002Form, "Button_ScnAdd2");
  if (!fs2002Buttons) return "the FS2002 tool's window lacks its buttons";
  Click(fs2002Buttons->exit);
  const auto fs2002Code = fs2002Tool.WaitForExit();
  if (!fs2002Code) return "the FS2002 tool did not end after Exit";
  Say("the FS2002 tool ended with exit code " + std::to_string(*fs2002Code));

  Click(readme);
  // Notepad's title names the file once it has loaded it.
  HWND notepad = WaitForAnyTopLevel(
      [](HWND w) { return Visible(w) && TextOf(w).find("KM4_readme") != std::string::npos; }, launcher.id());
  if (!notepad) return "no Notepad window naming the readme";
  StartedProgram notepadProgram(notepad);
  const auto edits = Children(notepad, "Edit");
  const std::string text = edits.empty() ? "" : Utf8TextOf(edits[0]);
  Say("the launcher opened the readme in " + notepadProgram.Image() + ": \"" + TextOf(notepad) + "\", " +
      std::to_string(text.size()) + " bytes of text beginning \"" + OneLine(text.substr(0, text.find('\r'))) +
      "\"");
  Shot("readme", ScreenRect(notepad));
  AskToClose(notepad);
  if (!notepadProgram.WaitForExit()) return "Notepad did not end";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[2] : "";
  const bool launcher = mode == "launcher" || mode == "launch";
  if (!launcher && mode != "register" && mode != "support" && mode != "fs2002" && mode != "airports")
    return Fail("usage: km4_demo_driver <KM4_FS9.exe> register|support, "
                "km4_demo_driver <KM4_FS8_update.exe> fs2002|airports, "
                "km4_demo_driver <KM4_Launcher.exe> launcher|launch");
  std::optional<Program> started;
  try {
    started.emplace(DosPath(argv[1]));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  Program& program = *started;

  if (launcher) {
    using km4::launcher::kMainFDescription;
    HWND window = WaitForForm(program.id(), kMainFDescription);
    if (!window) return Fail("no launcher window");
    HWND exit = WaitForButton(window, kMainFDescription, "btn_exit");
    if (!exit) return Fail("the launcher lacks its Exit button");
    Shot("launcher", ScreenRect(window));
    if (mode == "launch") {
      if (std::string why = Launch(program, window); !why.empty()) return Fail(why);
    }
    Click(exit);
  } else if (std::string why = DriveTool(program, mode); !why.empty()) {
    return Fail(why);
  }
  const auto code = program.WaitForExit();
  if (!code) return Fail("the program did not end after Exit");
  std::printf("exit %lu\n", static_cast<unsigned long>(*code));
  std::fflush(stdout);
  return 0;
}
