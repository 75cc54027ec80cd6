/*
 * Describes the FS2004 tool's main window and connects its buttons to the shared setup frame. The
 * constructor binds handlers by name, builds the form from the tables and then runs the folder
 * steps. Register and Delete differ only in the texts and the SceneryUnit method they pass to
 * SceneryCommand. There is no facility command here, so the window creates no dialog of its own.
 */
#include "main_window.h"

#include <array>

namespace km4::fs2004 {

namespace {

using forms::ControlKind;
using forms::ControlDescription;

// Each name is repeated in the lists below and each onEvent string in a binding, all as plain
// text, so a misspelling is not caught when compiling. Controls inside GroupBox1 have their own
// tab order, 0 to 3.
constexpr std::array<ControlDescription, 7> kControls{{
    {.name = "Button_End", .kind = ControlKind::Button, .bounds = {408, 176, 97, 32}, .tabOrder = 0,
     .text = {"終了", "Exit"}, .onEvent = "Button_EndClick"},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .bounds = {16, 16, 489, 145}, .tabOrder = 1,
     .tabStop = false,
     .text = {" Microsoft Flight Simulator 2004 翼の創世紀 ", " Microsoft Flight Simulator 2004 "}},
    {.name = "Edit_FS2004", .kind = ControlKind::Edit, .parent = "GroupBox1", .bounds = {16, 24, 385, 20},
     .tabOrder = 0, .onEvent = "Edit_FS2004Change"},
    {.name = "Button_ScnAdd4", .kind = ControlKind::Button, .parent = "GroupBox1",
     .bounds = {16, 56, 209, 25}, .tabOrder = 2,
     .text = {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録", "Register the scenery library"}, .onEvent = "Button_ScnAdd4Click"},
    {.name = "Button_ScnDel4", .kind = ControlKind::Button, .parent = "GroupBox1",
     .bounds = {240, 56, 209, 25}, .tabOrder = 3,
     .text = {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除", "Delete the scenery library"}, .onEvent = "Button_ScnDel4Click"},
    {.name = "Button_Browse4", .kind = ControlKind::Button, .parent = "GroupBox1",
     .bounds = {416, 24, 57, 25}, .tabOrder = 1, .text = {"参照", "Change"},
     .onEvent = "Button_Browse4Click"},
    {.name = "Button_Support", .kind = ControlKind::Button, .bounds = {16, 176, 97, 33}, .tabOrder = 2,
     .text = {"サポート用", "For support"}, .onEvent = "Button_SupportClick"},
}};

// GroupBox1 is listed because its title differs between the languages; Edit_FS2004 has no caption
// to change.
constexpr std::array<std::string_view, 7> kEnglishOrder{
    "", "Button_Support", "Button_End", "GroupBox1", "Button_Browse4", "Button_ScnAdd4",
    "Button_ScnDel4"};

// Together with kCommandButtons this covers six of the seven controls; the group box is in neither
// list.
constexpr std::array<std::string_view, 4> kAlwaysFlipped{"Button_Support", "Button_End",
                                                         "Edit_FS2004", "Button_Browse4"};
constexpr std::array<std::string_view, 2> kCommandButtons{"Button_ScnAdd4", "Button_ScnDel4"};

}  // namespace

const forms::FormDescription kMainFDescription{
    .className = "TMainF",
    .caption = {"はばたこう！くもなみ４ （FS2004各種設定ツール）",
                "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
    .clientWidth = 520,
    .clientHeight = 222,
    .border = forms::Border::Single,
    .centred = true,
    .font = forms::kFormFont,
    .controls = kControls,
    .englishOrder = kEnglishOrder,
    .onShow = "FormShow",
    .onCloseQuery = "FormCloseQuery",
};

// The folder box comes first, by the same name as in kControls, then the two lists in this order.
const FrameLayout kFrameLayout{"Edit_FS2004", kAlwaysFlipped, kCommandButtons};

TMainF::TMainF(ToolEnvironment& environment)
    : SetupFrame(environment, kFs2004Tool, kFrameLayout) {
  // Only the window's own four handlers are bound here; those for Exit, Support, show and close,
  // also named in the description, are left to SetupFrame.
  events().Bind("Edit_FS2004Change", [this] { Edit_FS2004Change(); });
  events().Bind("Button_Browse4Click", [this] { Button_Browse4Click(); });
  events().Bind("Button_ScnAdd4Click", [this] { Button_ScnAdd4Click(); });
  events().Bind("Button_ScnDel4Click", [this] { Button_ScnDel4Click(); });
  BuildForm(kMainFDescription);
  ProgramFolderStep();
  SimulatorFolderStep();
  AddonFolderStep();
}

// Runs at each change of the folder text, so the enabling of controls follows what the box holds.
void TMainF::Edit_FS2004Change() { EnablingRule(); }

void TMainF::Button_Browse4Click() { Browse(); }

void TMainF::Button_ScnAdd4Click() {
  SceneryCommand(texts::kRegisterQuestion, &SceneryUnit::ScnAdd, texts::kRegisterDone);
}

void TMainF::Button_ScnDel4Click() {
  SceneryCommand(texts::kDeleteQuestion, &SceneryUnit::ScnDel, texts::kDeleteDone);
}

}  // namespace km4::fs2004
