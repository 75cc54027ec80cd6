#include "main_window.h"

#include <array>

namespace km4::fs2004 {

namespace {

using forms::Bounds;
using forms::ControlKind;
using forms::ControlDescription;

constexpr std::array<ControlDescription, 7> kControls{{
    {"Button_End", ControlKind::Button, "", Bounds{408, 176, 97, 32}, 0, true, true,
     {"終了", "Exit"}, "Button_EndClick"},
    {"GroupBox1", ControlKind::GroupBox, "", Bounds{16, 16, 489, 145}, 1, false, true,
     {" Microsoft Flight Simulator 2004 翼の創世紀 ", " Microsoft Flight Simulator 2004 "}, ""},
    {"Edit_FS2004", ControlKind::Edit, "GroupBox1", Bounds{16, 24, 385, 20}, 0, true, true,
     {"", std::nullopt}, "Edit_FS2004Change"},
    {"Button_ScnAdd4", ControlKind::Button, "GroupBox1", Bounds{16, 56, 209, 25}, 2, true, true,
     {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録", "Register the scenery library"}, "Button_ScnAdd4Click"},
    {"Button_ScnDel4", ControlKind::Button, "GroupBox1", Bounds{240, 56, 209, 25}, 3, true, true,
     {"ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除", "Delete the scenery library"}, "Button_ScnDel4Click"},
    {"Button_Browse4", ControlKind::Button, "GroupBox1", Bounds{416, 24, 57, 25}, 1, true, true,
     {"参照", "Change"}, "Button_Browse4Click"},
    {"Button_Support", ControlKind::Button, "", Bounds{16, 176, 97, 33}, 2, true, true,
     {"サポート用", "For support"}, "Button_SupportClick"},
}};

constexpr std::array<std::string_view, 7> kEnglishOrder{
    "", "Button_Support", "Button_End", "GroupBox1", "Button_Browse4", "Button_ScnAdd4",
    "Button_ScnDel4"};

constexpr std::array<std::string_view, 4> kAlwaysFlipped{"Button_Support", "Button_End",
                                                         "Edit_FS2004", "Button_Browse4"};
constexpr std::array<std::string_view, 2> kCommandButtons{"Button_ScnAdd4", "Button_ScnDel4"};

}  // namespace

const forms::FormDescription kMainFDescription{
    "TMainF",
    {"はばたこう！くもなみ４ （FS2004各種設定ツール）",
     "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
    520,
    222,
    forms::Border::Single,
    true,
    forms::kFormFont,
    kControls,
    kEnglishOrder,
    "FormShow",
    "FormCloseQuery",
};

const FrameLayout kFrameLayout{"Edit_FS2004", kAlwaysFlipped, kCommandButtons};

TMainF::TMainF(ToolEnvironment& environment)
    : SetupFrame(environment, kFs2004Tool, kFrameLayout) {
  events().Bind("Edit_FS2004Change", [this] { Edit_FS2004Change(); });
  events().Bind("Button_Browse4Click", [this] { Button_Browse4Click(); });
  events().Bind("Button_ScnAdd4Click", [this] { Button_ScnAdd4Click(); });
  events().Bind("Button_ScnDel4Click", [this] { Button_ScnDel4Click(); });
  BuildForm(kMainFDescription);
  ProgramFolderStep();
  SimulatorFolderStep();
  AddonFolderStep();
}

void TMainF::Edit_FS2004Change() { EnablingRule(); }

void TMainF::Button_Browse4Click() { Browse(); }

void TMainF::Button_ScnAdd4Click() {
  SceneryCommand(texts::kRegisterQuestion, &SceneryUnit::ScnAdd, texts::kRegisterDone);
}

void TMainF::Button_ScnDel4Click() {
  SceneryCommand(texts::kDeleteQuestion, &SceneryUnit::ScnDel, texts::kDeleteDone);
}

}  // namespace km4::fs2004
