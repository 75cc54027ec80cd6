/*
 * Shows the launcher window and starts another program for each button but Exit. The constructor
 * binds the handlers, builds the form and runs ProgramFolderStep, whose folder the click handlers
 * rely on. Beside turns a file name into a full path in that folder, and Start passes program,
 * parameters and the folder to the ProgramStarter. The readme button takes Notepad's path from the
 * SystemFolder instead.
 */
#include "main_window.h"

#include <array>

#include "folder_path.h"

namespace km4::launcher {

namespace {

using forms::ControlDescription;
using forms::ControlKind;

// "ＭＳ Ｐゴシック", Shift-JIS: bold and 15 pixels on the window, regular and 12 on the buttons.
constexpr forms::FontDescription kWindowFont{forms::kFormFont.face, 15, forms::kFormFont.charset,
                                             forms::kWeightBold};
// Set on every button in kControls, because the window's own font is the larger bold one.
constexpr forms::FontDescription kButtonFont = forms::kFormFont;

constexpr std::array<ControlDescription, 4> kControls{{
    {.name = "btn_FS2004", .kind = ControlKind::Button, .bounds = {16, 8, 449, 33}, .tabOrder = 0,
     .text = {"FS2004各種設定ツールを起動", "Run Setup Tool for FS2004"}, .onEvent = "btn_FS2004Click",
     .font = kButtonFont},
    {.name = "btn_FS2002", .kind = ControlKind::Button, .bounds = {16, 56, 449, 33}, .tabOrder = 1,
     .text = {"FS2002各種設定ツールを起動", "Run Setup Tool for FS2002"}, .onEvent = "btn_FS2002Click",
     .font = kButtonFont},
    {.name = "btn_txt", .kind = ControlKind::Button, .bounds = {16, 104, 313, 33}, .tabOrder = 2,
     .text = {"はじめにお読みください", "Please read in the beginning."}, .onEvent = "btn_txtClick",
     .font = kButtonFont},
    {.name = "btn_exit", .kind = ControlKind::Button, .bounds = {344, 104, 121, 33}, .tabOrder = 3,
     .text = {"終了(&E)", "&Exit"}, .onEvent = "btn_exitClick", .font = kButtonFont},
}};

constexpr std::array<std::string_view, 5> kEnglishOrder{"", "btn_FS2004", "btn_FS2002", "btn_txt",
                                                        "btn_exit"};

}  // namespace

const forms::FormDescription kMainFDescription{
    .className = "TMainF",
    .caption = {"各種設定ツール ランチャー", "KM4 Setup Tool Launcher"},
    .clientWidth = 480,
    .clientHeight = 150,
    .border = forms::Border::Single,
    .centred = true,
    .font = kWindowFont,
    .controls = kControls,
    .englishOrder = kEnglishOrder,
    .onShow = "FormShow",
    .onCloseQuery = "FormCloseQuery",
};

TMainF::TMainF(const FrameEnvironment& environment, ProgramStarter& starter, SystemFolder& systemFolder)
    : ToolFrame(environment, FrameSettings{}), starter_(starter), systemFolder_(systemFolder) {
  // These strings must equal the onEvent names in kControls. FormShow and FormCloseQuery are named
  // in the description but left to ToolFrame.
  events().Bind("btn_FS2004Click", [this] { btn_FS2004Click(); });
  events().Bind("btn_FS2002Click", [this] { btn_FS2002Click(); });
  events().Bind("btn_txtClick", [this] { btn_txtClick(); });
  events().Bind("btn_exitClick", [this] { btn_exitClick(); });
  BuildForm(kMainFDescription);
  ProgramFolderStep();
}

// The code page goes along because in Shift-JIS the second byte of a character can be 0x5C, the
// same as a backslash. A folder ending in 表 (0x95 0x5C) thus ends in that byte without ending in a
// separator.
std::string TMainF::Beside(std::string_view file) const {
  return PathInFolder(ProgramFolderPath(), file, frameEnvironment().codePage);
}

void TMainF::Start(const std::string& program, const std::string& parameters) {
  // The started program's handle is let go at once: the launcher does not wait.
  starter_.Start(program, parameters, ProgramFolderPath());
}

void TMainF::btn_FS2004Click() { Start(Beside(kFs2004ToolFile), ""); }

void TMainF::btn_FS2002Click() { Start(Beside(kFs2002ToolFile), ""); }

// Notepad of the system, never one that a folder searched first could hold; the
// readme quoted, as its folder may have spaces.
void TMainF::btn_txtClick() {
  const std::string system = systemFolder_.Path();
  // Without a system folder the path would shrink to "\notepad.exe", the root of the current
  // drive, so nothing is started.
  if (system.empty()) return;
  // Only the parameter is quoted: C:\My Tools\KM4_readme.txt has to reach Notepad as one argument,
  // while the program path travels separately.
  std::string quotedReadme = Beside(kReadmeFile);
  quotedReadme.insert(quotedReadme.begin(), '"');
  quotedReadme.push_back('"');
  Start(system + "\\" + std::string(kNotepadFile), quotedReadme);
}

void TMainF::btn_exitClick() { Exit(); }

}  // namespace km4::launcher
