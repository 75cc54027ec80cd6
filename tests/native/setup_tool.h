// Either setup tool run headless, from start-up to exit, described by a small
// table of what differs between the two tools: the tests of what both share
// run once for each.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "headless.h"
#include "recording_starter.h"
#include "setup_frame.h"
#include "tool_harness.h"

namespace km4::testing {

// What differs between the two setup tools, as a test sees it.
struct ToolCase {
  const char* name;
  std::function<std::unique_ptr<SetupFrame>(ToolEnvironment&, ProgramStarter&)> create;
  const char* simulatorKey;  // the simulator's registry key
  const char* simulatorFolder;
  const char* modulePath;    // the program's own file
  const char* folderBox;
  const char* browse;
  const char* scnAdd;
  const char* scnDel;
  // Switched by the enabling rule and flipped by ToggleBusy, in that order.
  std::vector<std::string> commandButtons;
  const char* mutex;
  const char* otherToolsMutex;
  const char* pickerPrompt;
  bool copiesNewSceneryCfg;
  // An area only this tool's catalogue holds: its title and folder under the add-on.
  const char* ownAreaTitle;
  const char* ownAreaFolder;
};

extern const ToolCase kFs2004Case;
extern const ToolCase kFs2002Case;

inline constexpr const char* kAddonKeyName = "Software\\Halvora Soft\\Kumonami4";
inline constexpr const char* kAddonFolder = "D:\\Addon\\";
inline constexpr const char* kRjttBgl =
    "D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery\\RJTT.bgl";

// A scenery.cfg with the simulator's one default area.
inline const std::string kDefaultCfg =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\n"
    "Required=TRUE\r\n\r\n";

// Enabled states of the main window's controls.
struct States {
  bool end, edit, browse, support;
  std::vector<bool> commands;  // in the order of ToolCase::commandButtons
  bool operator==(const States&) const = default;
};

inline void PrintTo(const States& s, std::ostream* out) {
  *out << "{end " << s.end << ", edit " << s.edit << ", browse " << s.browse << ", support "
       << s.support << ", commands";
  for (bool command : s.commands) *out << ' ' << command;
  *out << '}';
}

class SetupTool : public ToolHarness {
 public:
  // The simulator's and the add-on's registry entries are there.
  explicit SetupTool(const ToolCase& tool, Language language = Language::English)
      : ToolHarness(language), tool(tool) {
    programFolder.modulePath = tool.modulePath;
    registry.SetString(tool.simulatorKey, "EXE Path", tool.simulatorFolder);
    registry.SetString(kAddonKeyName, "Path", kAddonFolder);
  }

  // Runs the program; session acts as the user while the window is served,
  // ended looks at the state the program ends in.
  int Run(std::function<void(forms::HeadlessForm&)> session = {},
          std::function<void(forms::HeadlessForm&)> ended = {}) {
    Serve(std::move(session), std::move(ended));
    return RunSetupTool(environment, [this] {
      std::unique_ptr<SetupFrame> window = tool.create(environment, starter);
      main = window.get();
      return window;
    });
  }

  // The registry with the add-on's entry only.
  void WithoutSimulatorKey() {
    registry = MemoryRegistry();
    registry.SetString(kAddonKeyName, "Path", kAddonFolder);
  }

  forms::HeadlessForm& Main() { return application.FormOf("TMainF"); }
  forms::HeadlessForm& Support() { return application.FormOf("TForm3"); }
  // A file under the simulator folder.
  std::string Sim(std::string_view name) const { return tool.simulatorFolder + std::string(name); }

  States StatesOf(forms::HeadlessForm& form) const {
    States s{form["Button_End"].Enabled(), form[tool.folderBox].Enabled(),
             form[tool.browse].Enabled(), form["Button_Support"].Enabled(), {}};
    for (const std::string& command : tool.commandButtons) s.commands.push_back(form[command].Enabled());
    return s;
  }
  // The frame's controls (End, the box, Browse, Support) all in one state, the
  // command buttons all in one state.
  States Expected(bool frame, bool commands) const {
    return {frame, frame, frame, frame, std::vector<bool>(tool.commandButtons.size(), commands)};
  }
  States AllEnabled() const { return Expected(true, true); }
  States CommandsDisabled() const { return Expected(true, false); }
  States AllDisabled() const { return Expected(false, false); }

  const ToolCase& tool;
  std::vector<std::string> log;
  RecordingStarter starter{log};
  SetupFrame* main = nullptr;
};

}  // namespace km4::testing
