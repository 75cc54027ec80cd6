#include "headless.h"

#include <algorithm>
#include <stdexcept>

namespace km4::forms {

HeadlessForm& HeadlessApplication::FormOf(std::string_view className) {
  for (HeadlessForm* form : forms)
    if (form->description().className == className) return *form;
  throw std::out_of_range("no form " + std::string(className));
}

std::unique_ptr<Form> HeadlessApplication::CreateForm(const FormDescription& description, Events& events) {
  CheckHandlers(description, events);
  auto form = std::make_unique<HeadlessForm>(*this, description, events);
  forms.push_back(form.get());
  return form;
}

void HeadlessApplication::Run(Form& mainForm) {
  auto& form = static_cast<HeadlessForm&>(mainForm);
  if (!Terminated()) {
    form.Show();
    if (form.visible() && session) session(form);
  }
  if (afterRun) afterRun(form);
}

HeadlessControl::HeadlessControl(HeadlessForm& form, const ControlDescription& description)
    : form_(form), description_(description), enabled_(description.enabled), text_(description.text.stored) {}

void HeadlessControl::SetText(std::string_view utf8) {
  if (text_ == utf8) return;
  text_ = utf8;
  form_.Log(std::string(form_.description().className) + "." + std::string(description_.name), utf8);
  if (description_.kind == ControlKind::Edit) form_.events_.Raise(description_.onEvent);
}

HeadlessForm::HeadlessForm(HeadlessApplication& application, const FormDescription& description, Events& events)
    : application_(application), description_(description), events_(events), caption_(description.caption.stored) {
  for (const ControlDescription& control : description.controls)
    controls_.emplace(std::string(control.name), std::make_unique<HeadlessControl>(*this, control));
}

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
  modalResult_ = 0;
  visible_ = true;
  if (application_.whileModal) application_.whileModal(*this);
  visible_ = false;
  return modalResult_ != 0 ? modalResult_ : kModalCancel;
}

bool HeadlessForm::Click(std::string_view name) {
  HeadlessControl& target = control(name);
  if (!visible_ || closed_ || !target.Enabled() || target.description().kind != ControlKind::Button)
    return false;
  events_.Raise(target.description().onEvent);
  return true;
}

bool HeadlessForm::Type(std::string_view name, std::string_view text) {
  HeadlessControl& target = control(name);
  if (!visible_ || closed_ || !target.Enabled() || target.description().kind != ControlKind::Edit)
    return false;
  target.SetText(text);
  return true;
}

bool HeadlessForm::RequestClose() {
  if (!visible_ || closed_) return false;
  if (!events_.Query(description_.onCloseQuery)) return false;
  closed_ = true;
  visible_ = false;
  return true;
}

void HeadlessForm::Show() {
  events_.Raise(description_.onShow);
  if (!application_.Terminated()) visible_ = true;
}

}  // namespace km4::forms
