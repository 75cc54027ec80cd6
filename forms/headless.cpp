/*
 * Realises forms in memory, so that window logic runs without real windows while callbacks play
 * the user. CreateForm checks the description and builds a HeadlessForm with one HeadlessControl
 * for each entry; Run and ShowModal then hand the form to session or whileModal. The user's
 * actions pass through UserTarget, change a control's state and raise its event through Events,
 * while changed texts are recorded in the application's textLog. Forms and controls keep
 * references to the application, the events and the description, which therefore have to outlive
 * them.
 */
#include "headless.h"

#include <algorithm>
#include <stdexcept>

namespace km4::forms {

// With several forms of one class, the earliest created that still exists is returned.
HeadlessForm& HeadlessApplication::FormOf(std::string_view className) {
  for (HeadlessForm* form : forms)
    if (form->description().className == className) return *form;
  throw std::out_of_range("no form " + std::string(className));
}

std::unique_ptr<Form> HeadlessApplication::CreateForm(const FormDescription& description, Events& events) {
  // Comes first because the form's control map would silently drop a second control of the same
  // name.
  CheckDescription(description, events);
  auto form = std::make_unique<HeadlessForm>(*this, description, events);
  // Only a plain pointer is recorded; the caller owns the form, and its destructor takes the
  // pointer out again.
  forms.push_back(form.get());
  return form;
}

void HeadlessApplication::Run(Form& mainForm) {
  // The cast is unchecked, so the form has to be a HeadlessForm, as CreateForm makes.
  auto& form = static_cast<HeadlessForm&>(mainForm);
  if (!Terminated()) {
    form.Show();
    // A show handler that terminates the application leaves the form hidden, and the session is
    // skipped; afterRun still runs.
    if (form.visible() && session) session(form);
  }
  if (afterRun) afterRun(form);
}

// The stored texts are put in directly, so building a form leaves no entries in textLog.
HeadlessControl::HeadlessControl(HeadlessForm& form, const ControlDescription& description)
    : form_(form), description_(description), enabled_(description.enabled), text_(description.text.stored) {
  for (const Caption& item : description.items) items_.push_back({std::string(item.stored)});
}

void HeadlessControl::SetText(std::string_view utf8) {
  if (text_ == utf8) return;
  // Stored and logged before the event, so that the change handler already reads the new text.
  text_ = utf8;
  form_.Log(std::string(form_.description().className) + "." + std::string(description_.name), utf8);
  if (description_.kind == ControlKind::Edit) form_.events_.Raise(description_.onEvent);
}

bool HeadlessControl::Checked() const {
  RequireKind(description_, ControlKind::CheckBox);
  return checked_;
}

void HeadlessControl::SetChecked(bool checked) {
  RequireKind(description_, ControlKind::CheckBox);
  if (checked_ == checked) return;
  // Changed before the event, so that a handler calling Checked() sees the new state.
  checked_ = checked;
  form_.events_.Raise(description_.onEvent);
}

int HeadlessControl::ItemCount() const {
  RequireKind(description_, ControlKind::CheckListBox);
  return static_cast<int>(items_.size());
}

// Checks the kind, through ItemCount, and then the range. The item accessors index items_ through
// it.
std::size_t HeadlessControl::At(int index) const {
  RequireItem(description_, index, ItemCount());
  return static_cast<std::size_t>(index);
}

std::string HeadlessControl::ItemText(int index) const { return items_[At(index)].text; }

void HeadlessControl::SetItemText(int index, std::string_view utf8) {
  Item& item = items_[At(index)];
  if (item.text == utf8) return;
  item.text = utf8;
  form_.Log(std::string(form_.description().className) + "." + std::string(description_.name) + "[" +
                std::to_string(index) + "]",
            utf8);
}

bool HeadlessControl::ItemChecked(int index) const { return items_[At(index)].checked; }

void HeadlessControl::SetItemChecked(int index, bool checked) { items_[At(index)].checked = checked; }

int HeadlessControl::ItemIndex() const {
  RequireKind(description_, ControlKind::CheckListBox);
  return itemIndex_;
}

void HeadlessControl::SetItemIndex(int index) {
  RequireKind(description_, ControlKind::CheckListBox);
  // -1 clears the highlight and skips the range check, which would refuse it.
  if (index != -1) At(index);  // throws for an index outside the list
  itemIndex_ = index;
}

HeadlessForm::HeadlessForm(HeadlessApplication& application, const FormDescription& description, Events& events)
    : application_(application), description_(description), events_(events), caption_(description.caption.stored) {
  for (const ControlDescription& control : description.controls)
    controls_.emplace(std::string(control.name), std::make_unique<HeadlessControl>(*this, control));
}

// Takes the form off the application's list, keeping the others in order, so that FormOf cannot
// return a destroyed form.
HeadlessForm::~HeadlessForm() {
  auto& forms = application_.forms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

Control& HeadlessForm::operator[](std::string_view name) { return control(name); }

HeadlessControl& HeadlessForm::control(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) ThrowNoControl(description_, name);
  return *found->second;
}

void HeadlessForm::SetCaption(std::string_view utf8) {
  if (caption_ == utf8) return;
  caption_ = utf8;
  Log(std::string(description_.className), utf8);
}

void HeadlessForm::Log(std::string target, std::string_view text) {
  application_.textLog.push_back({std::move(target), std::string(text)});
}

int HeadlessForm::ShowModal() {
  ++modalShows_;
  // Clears the result of an earlier show. This precedes the show event, so a result set by that
  // handler is kept.
  modalResult_ = 0;
  // Every show, as the Win32 form does.
  events_.Raise(description_.onShow);
  visible_ = true;
  if (application_.whileModal) application_.whileModal(*this);
  visible_ = false;
  // 0 means that no result was set: a handler that sets kModalOk makes this return 1, and leaving
  // whileModal without a result gives 2.
  return modalResult_ != 0 ? modalResult_ : kModalCancel;
}

// A name missing from the description throws, through control(); a control that exists but cannot
// be used gives nullptr.
HeadlessControl* HeadlessForm::UserTarget(std::string_view name, ControlKind kind) {
  HeadlessControl& target = control(name);
  if (!visible_ || closed_ || !target.Enabled() || target.description().kind != kind) return nullptr;
  return &target;
}

bool HeadlessForm::Click(std::string_view name) {
  // For a button this lookup fails on the kind and the next one finds it. A disabled check box
  // fails both, and the click returns false.
  if (HeadlessControl* box = UserTarget(name, ControlKind::CheckBox)) {
    box->SetChecked(!box->Checked());  // raises the click event
    return true;
  }
  HeadlessControl* button = UserTarget(name, ControlKind::Button);
  if (!button) return false;
  events_.Raise(button->description().onEvent);
  return true;
}

bool HeadlessForm::ClickItem(std::string_view name, int index, bool onCheckBox) {
  HeadlessControl* list = UserTarget(name, ControlKind::CheckListBox);
  if (!list) return false;
  // Tested here because SetItemIndex would throw for an index past the end and take -1 as clearing
  // the highlight.
  if (index < 0 || index >= list->ItemCount()) return false;  // below the last item
  // Highlight and check are both settled before the event, so the handler sees the list as the
  // click left it.
  list->SetItemIndex(index);
  if (onCheckBox) list->SetItemChecked(index, !list->ItemChecked(index));
  events_.Raise(list->description().onEvent);
  return true;
}

bool HeadlessForm::PressSpace(std::string_view name) {
  HeadlessControl* list = UserTarget(name, ControlKind::CheckListBox);
  if (!list || list->ItemIndex() < 0) return false;
  list->SetItemChecked(list->ItemIndex(), !list->ItemChecked(list->ItemIndex()));
  events_.Raise(list->description().onEvent);
  return true;
}

bool HeadlessForm::Type(std::string_view name, std::string_view text) {
  HeadlessControl* box = UserTarget(name, ControlKind::Edit);
  if (!box) return false;
  // SetText raises the change event, but only for a different text; typing the same one still
  // returns true.
  box->SetText(text);
  return true;
}

bool HeadlessForm::RequestClose() {
  if (!visible_ || closed_) return false;
  // Asked while the form is still visible. A refusal, or an error in the query, leaves the form
  // open.
  if (!events_.Query(description_.onCloseQuery)) return false;
  closed_ = true;
  visible_ = false;
  return true;
}

void HeadlessForm::Show() {
  // Raised while the form is still hidden, so a user action attempted from the handler finds no
  // target.
  events_.Raise(description_.onShow);
  if (!application_.Terminated()) visible_ = true;
}

}  // namespace km4::forms
