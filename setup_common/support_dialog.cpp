#include "support_dialog.h"

#include <array>

namespace km4 {

namespace {

using forms::Bounds;
using forms::ControlKind;
using forms::ControlDescription;

constexpr std::array<ControlDescription, 4> kControls{{
    {"GroupBox1", ControlKind::GroupBox, "", Bounds{16, 16, 657, 65}, 1, false, true,
     {" アドオンソフトのインストール先 ", " Kumonami installation folder "}, ""},
    // Shown only: disabled and out of the tab order.
    {"Edit_Addons", ControlKind::Edit, "GroupBox1", Bounds{16, 24, 625, 20}, 0, false, false,
     {"", std::nullopt}, ""},
    {"Button_OK", ControlKind::Button, "", Bounds{592, 96, 81, 33}, 0, true, true,
     {"OK", std::nullopt}, "Button_OKClick"},
    // The note has no English counterpart: the English panel is empty.
    {"Panel1", ControlKind::Panel, "", Bounds{16, 96, 497, 33}, 2, false, true,
     {" こちらの画面に表示される内容はサポート用ですので通常使用されることはありません。", ""}, ""},
}};

constexpr std::array<std::string_view, 3> kEnglishOrder{"", "GroupBox1", "Panel1"};

}  // namespace

const forms::FormDescription kForm3Description{
    "TForm3",
    {"サポート用", "For support"},
    692,
    142,
    forms::Border::Dialog,
    true,
    forms::kFormFont,
    kControls,
    kEnglishOrder,
    "",
    "",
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
