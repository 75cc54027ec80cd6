#include "support_dialog.h"

#include <array>

namespace km4 {

namespace {

using forms::ControlKind;
using forms::ControlDescription;

constexpr std::array<ControlDescription, 4> kControls{{
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .bounds = {16, 16, 657, 65}, .tabOrder = 1,
     .tabStop = false,
     .text = {" アドオンソフトのインストール先 ", " Kumonami installation folder "}},
    // Shown only: disabled and out of the tab order.
    {.name = "Edit_Addons", .kind = ControlKind::Edit, .parent = "GroupBox1", .bounds = {16, 24, 625, 20},
     .tabOrder = 0, .tabStop = false, .enabled = false},
    {.name = "Button_OK", .kind = ControlKind::Button, .bounds = {592, 96, 81, 33}, .tabOrder = 0,
     .text = {"OK", std::nullopt}, .onEvent = "Button_OKClick"},
    // The note has no English counterpart: the English panel is empty.
    {.name = "Panel1", .kind = ControlKind::Panel, .bounds = {16, 96, 497, 33}, .tabOrder = 2,
     .tabStop = false,
     .text = {" こちらの画面に表示される内容はサポート用ですので通常使用されることはありません。", ""}},
}};

constexpr std::array<std::string_view, 3> kEnglishOrder{"", "GroupBox1", "Panel1"};

}  // namespace

const forms::FormDescription kForm3Description{
    .className = "TForm3",
    .caption = {"サポート用", "For support"},
    .clientWidth = 692,
    .clientHeight = 142,
    .border = forms::Border::Dialog,
    .centred = true,
    .font = forms::kFormFont,
    .controls = kControls,
    .englishOrder = kEnglishOrder,
};

TForm3::TForm3(forms::Application& application, Language language, const std::string& addonPath)
    : events_(application) {
  events_.Bind("Button_OKClick", [this] { Button_OKClick(); });
  form_ = application.CreateForm(kForm3Description, events_);
  forms::ApplyLanguage(*form_, language);
  (*form_)["Edit_Addons"].SetAnsiText(addonPath);
}

void TForm3::Button_OKClick() { form_->SetModalResult(forms::kModalOk); }

}  // namespace km4
