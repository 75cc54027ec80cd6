/*
 * Describes the FS2002 tool's main window and connects its controls to the work behind them. The
 * constructor binds the handlers, builds the form and runs the three folder steps; CreateDialogs
 * later adds the airport dialog and the facility unit that uses it. Scenery buttons go through
 * SceneryCommand of the frame, facility buttons through RunFacilityCommand to FacilityDataUnit,
 * which reaches back into the window by callbacks.
 */
#include "main_window.h"

#include <array>

namespace km4::fs2002 {

namespace {

using forms::ControlDescription;
using forms::ControlKind;

// Tab orders count separately inside GroupBox2, from 0 to 5, and at the top level, from 0 to 2.
// Bounds are left, top, width and height: Button_End ends at 408 + 97 = 505, level with the right
// edge of the group box at 16 + 489.
constexpr std::array<ControlDescription, 9> kControls{{
    {.name = "Button_End",
     .bounds = {408, 176, 97, 33},
     .tabOrder = 0,
     .text = {"終了", "Exit"},
     .onEvent = "Button_EndClick"},
    // The simulator's name reads the same in both languages: no English text.
    {.name = "GroupBox2",
     .kind = ControlKind::GroupBox,
     .bounds = {16, 16, 489, 145},
     .tabOrder = 1,
     .tabStop = false,
     .text = {" Microsoft Flight Simulator 2002 ", std::nullopt}},
    {.name = "Edit_FS2002",
     .kind = ControlKind::Edit,
     .parent = "GroupBox2",
     .bounds = {16, 24, 385, 20},
     .tabOrder = 0,
     .onEvent = "Edit_FS2002Change"},
    {.name = "Button_ScnAdd2",
     .parent = "GroupBox2",
     .bounds = {16, 56, 209, 25},
     .tabOrder = 2,
     .text = {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録", "Register the scenery library"},
     .onEvent = "Button_ScnAdd2Click"},
    {.name = "Button_ScnDel2",
     .parent = "GroupBox2",
     .bounds = {240, 56, 209, 25},
     .tabOrder = 3,
     .text = {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除", "Delete the scenery library"},
     .onEvent = "Button_ScnDel2Click"},
    {.name = "Button_AfdAdd2",
     .parent = "GroupBox2",
     .bounds = {16, 96, 209, 25},
     .tabOrder = 4,
     .text = {"ﾌｧｼﾘﾃｨ・ﾃﾞｰﾀの登録", "Register the AFCAD file"},
     .onEvent = "Button_AfdAdd2Click"},
    {.name = "Button_AfdRes2",
     .parent = "GroupBox2",
     .bounds = {240, 96, 209, 25},
     .tabOrder = 5,
     .text = {"ﾌｧｼﾘﾃｨ・ﾃﾞｰﾀの復元", "Restore the AFCAD file"},
     .onEvent = "Button_AfdRes2Click"},
    {.name = "Button_Browse2",
     .parent = "GroupBox2",
     .bounds = {416, 24, 57, 25},
     .tabOrder = 1,
     .text = {"参照", "Change"},
     .onEvent = "Button_Browse2Click"},
    {.name = "Button_Support",
     .bounds = {16, 176, 97, 33},
     .tabOrder = 2,
     .text = {"サポート用", "For support"},
     .onEvent = "Button_SupportClick"},
}};

// GroupBox2 has no English text and Edit_FS2002 no caption at all, so neither is listed.
constexpr std::array<std::string_view, 8> kEnglishOrder{
    "",           "Button_Support", "Button_End",     "Button_Browse2",
    "Button_ScnAdd2", "Button_ScnDel2", "Button_AfdAdd2", "Button_AfdRes2"};

// With kCommandButtons this names eight of the nine controls, all but GroupBox2. A new button
// needs a place in one of the two lists if the frame is to handle it.
constexpr std::array<std::string_view, 4> kAlwaysFlipped{"Button_Support", "Button_End",
                                                         "Edit_FS2002", "Button_Browse2"};
constexpr std::array<std::string_view, 4> kCommandButtons{"Button_ScnAdd2", "Button_ScnDel2",
                                                          "Button_AfdAdd2", "Button_AfdRes2"};

}  // namespace

const forms::FormDescription kMainFDescription{
    .className = "TMainF",
    .caption = {"はばたこう！くもなみ４ （FS2002各種設定ツール）",
                "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002"},
    .clientWidth = 520,
    .clientHeight = 222,
    .border = forms::Border::Single,
    .controls = kControls,
    .englishOrder = kEnglishOrder,
    .onShow = "FormShow",
    .onCloseQuery = "FormCloseQuery",
};

// Both lists have the same type, so swapping them would still compile; the order here matters.
const FrameLayout kFrameLayout{"Edit_FS2002", kAlwaysFlipped, kCommandButtons};

TMainF::TMainF(ToolEnvironment& environment, ProgramStarter& starter)
    : SetupFrame(environment, kFs2002Tool, kFrameLayout), starter_(starter) {
  // Handlers are bound before the form is built, so an event raised during building or by the
  // folder steps finds its handler. Button_EndClick, Button_SupportClick, FormShow and
  // FormCloseQuery are not bound here but left to the frame.
  events().Bind("Edit_FS2002Change", [this] { Edit_FS2002Change(); });
  events().Bind("Button_Browse2Click", [this] { Button_Browse2Click(); });
  events().Bind("Button_ScnAdd2Click", [this] { Button_ScnAdd2Click(); });
  events().Bind("Button_ScnDel2Click", [this] { Button_ScnDel2Click(); });
  events().Bind("Button_AfdAdd2Click", [this] { Button_AfdAdd2Click(); });
  events().Bind("Button_AfdRes2Click", [this] { Button_AfdRes2Click(); });
  BuildForm(kMainFDescription);
  ProgramFolderStep();
  SimulatorFolderStep();
  AddonFolderStep();
}

// The dialog comes first because the facility unit is given a reference to it. The member order in
// the class matters for the same reason: facility_ is declared after form2_ and so is destroyed
// before it.
void TMainF::CreateDialogs() {
  form2_ = std::make_unique<TForm2>(environment().application, language());
  // The simulator folder is passed as a callback, so each call reads what the box holds at that
  // moment. The tool folder is taken once, here, after the constructor has run ProgramFolderStep.
  facility_ = std::make_unique<FacilityDataUnit>(
      environment().platform, starter_,
      FacilityWindow{
          .toggleBusy = [this] { ToggleBusy(); },
          .simulatorFolder = [this] { return form()["Edit_FS2002"].AnsiText(); },
          .airportDialog = *form2_,
          .toolFolder = ProgramFolderPath(),
      });
}

void TMainF::Edit_FS2002Change() { EnablingRule(); }

void TMainF::Button_Browse2Click() { Browse(); }

// The unit's method is passed as a member pointer, with the question and the closing text that
// belong to it; these three must be changed together.
void TMainF::Button_ScnAdd2Click() {
  SceneryCommand(texts::kRegisterQuestion, &SceneryUnit::ScnAdd, texts::kRegisterDone);
}

void TMainF::Button_ScnDel2Click() {
  SceneryCommand(texts::kDeleteQuestion, &SceneryUnit::ScnDel, texts::kDeleteDone);
}

void TMainF::Button_AfdAdd2Click() { RunFacilityCommand(kFacilityRegistration); }

void TMainF::Button_AfdRes2Click() { RunFacilityCommand(kFacilityRestore); }

// Needs CreateDialogs to have run, since facility_ is null until then.
void TMainF::RunFacilityCommand(const FacilityCommand& command) {
  // The procedure makes its own two ToggleBusy calls, around the airport dialog.
  RunTogglingCommand([this, &command] { facility_->Run(command); });
}

}  // namespace km4::fs2002
