/*
 * Runs the modal dialog in which the user ticks airports, and passes the ticks back through the
 * caller's AirportSelection. The constructor ties the handler names in the tables to methods, then
 * creates one form that later shows reuse. ShowModal keeps the verb and a pointer to the selection
 * for the length of one show, FormOnShow resets the controls, and only OK writes to the selection.
 * The list and Check_All update each other, with allBoxGuard_ breaking the circle.
 */
#include "airport_dialog.h"

#include <array>

namespace km4::fs2002 {

namespace {

using forms::Caption;
using forms::ControlDescription;
using forms::ControlKind;

// The Japanese items line the airport codes up with ideographic spaces (U+3000).
#define KM4_IDEOGRAPHIC_SPACE "\xE3\x80\x80"
// The position in this table is the index into AirportSelection: Button_OKClick copies item i to
// element i. Reordering the rows therefore changes which airport a stored check stands for.
constexpr std::array<Caption, kAirportCount> kAirportItems{{
    {"羽田空港 " KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE "(RJTT)",
     "RJTT - Tokyo (Haneda) Intl"},
    {"福岡空港" KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE " (RJFF)",
     "RJFF - Fukuoka"},
    {"函館空港" KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE " (RJCH)",
     "RJCH - Hakodate"},
    {"大島空港" KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE " (RJTO)",
     "RJTO - Oshima"},
    {"調布飛行場" KM4_IDEOGRAPHIC_SPACE KM4_IDEOGRAPHIC_SPACE "(RJTF)", "RJTF - Chofu"},
}};
#undef KM4_IDEOGRAPHIC_SPACE

// The handlers find controls by these names, and each onEvent string must equal one bound in the
// constructor. The text of Label_Msg is only a placeholder, which FormOnShow replaces at each
// show.
constexpr std::array<ControlDescription, 5> kControls{{
    {.name = "Check_Airport",
     .kind = ControlKind::CheckListBox,
     .bounds = {16, 16, 185, 137},
     .tabOrder = 3,
     .onEvent = "Check_AirportClick",
     .items = kAirportItems},
    {.name = "Button_OK",
     .bounds = {216, 16, 81, 33},
     .tabOrder = 0,
     .text = {"OK", std::nullopt},
     .onEvent = "Button_OKClick"},
    {.name = "Button_Cancel",
     .bounds = {216, 64, 81, 33},
     .tabOrder = 1,
     .text = {"キャンセル", "Cancel"},
     .onEvent = "Button_CancelClick"},
    {.name = "Check_All",
     .kind = ControlKind::CheckBox,
     .bounds = {216, 120, 81, 17},
     .tabOrder = 2,
     .text = {" 全て選択", " All Check"},
     .onEvent = "Check_AllClick"},
    {.name = "Label_Msg",
     .kind = ControlKind::Label,
     .bounds = {16, 168, 281, 33},
     .tabStop = false,
     .text = {"Message", std::nullopt}},
}};

// Button_OK and Label_Msg are left out, as their English text is nullopt.
constexpr std::array<std::string_view, 4> kEnglishOrder{"", "Button_Cancel", "Check_All",
                                                        "Check_Airport"};

}  // namespace

const forms::FormDescription kForm2Description{
    .className = "TForm2",
    .caption = {"空港の選択", "Select the airport"},
    .clientWidth = 313,
    .clientHeight = 214,
    .border = forms::Border::Dialog,
    .controls = kControls,
    .englishOrder = kEnglishOrder,
    .onShow = "FormOnShow",
};

TForm2::TForm2(forms::Application& application, Language language)
    : application_(application), language_(language), events_(application) {
  events_.Bind("FormOnShow", [this] { FormOnShow(); });
  events_.Bind("Check_AllClick", [this] { Check_AllClick(); });
  events_.Bind("Check_AirportClick", [this] { Check_AirportClick(); });
  events_.Bind("Button_OKClick", [this] { Button_OKClick(); });
  events_.Bind("Button_CancelClick", [this] { Button_CancelClick(); });
  form_ = application.CreateForm(kForm2Description, events_);
  forms::ApplyLanguage(*form_, language);
}

int TForm2::ShowModal(std::string_view verb, AirportSelection& selection) {
  verb_ = verb;
  selection_ = &selection;
  const int result = form_->ShowModal();
  selection_ = nullptr;
  // Any result but kModalOk counts as a cancel, and the selection then keeps what the caller had
  // in it.
  return result == forms::kModalOk ? kIdOk : kIdCancel;
}

void TForm2::FormOnShow() {
  forms::Control& list = (*form_)["Check_Airport"];
  list.SetItemIndex(-1);
  // Unchecking Check_All counts as a click on it when it was checked; the rule
  // then runs once more in any case, so every item starts unchecked.
  (*form_)["Check_All"].SetChecked(false);
  Check_AllClick();
  (*form_)["Label_Msg"].SetText(FormatText(texts::kAirportPrompt.In(language_), {verb_}));
}

void TForm2::Check_AllClick() {
  // True while Check_AirportClick is setting the box. With five items checked, unchecking one
  // gives 4 == 5, false, so Check_All is cleared; without this return that change would clear the
  // other four as well.
  if (allBoxGuard_) return;
  forms::Control& list = (*form_)["Check_Airport"];
  const bool all = (*form_)["Check_All"].Checked();
  for (int i = 0; i < list.ItemCount(); ++i) list.SetItemChecked(i, all);
  application_.ProcessMessages();
}

void TForm2::Check_AirportClick() {
  forms::Control& list = (*form_)["Check_Airport"];
  int checked = 0;
  for (int i = 0; i < list.ItemCount(); ++i) checked += list.ItemChecked(i) ? 1 : 0;
  allBoxGuard_ = true;
  // The guard must come down on a throw too, or each later click on Check_All would be ignored.
  try {
    (*form_)["Check_All"].SetChecked(checked == list.ItemCount());
  } catch (...) {
    allBoxGuard_ = false;
    throw;
  }
  allBoxGuard_ = false;
  // Pumped only after the guard is down, so a click on Check_All handled in here still reaches the
  // list.
  application_.ProcessMessages();
}

void TForm2::Button_OKClick() {
  forms::Control& list = (*form_)["Check_Airport"];
  // Null except during ShowModal; a call outside it sets the modal result and copies nothing.
  if (selection_) {
    for (std::size_t i = 0; i < kAirportCount; ++i)
      (*selection_)[i] = list.ItemChecked(static_cast<int>(i));
  }
  form_->SetModalResult(forms::kModalOk);
}

void TForm2::Button_CancelClick() { form_->SetModalResult(forms::kModalCancel); }

}  // namespace km4::fs2002
