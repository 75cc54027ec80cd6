#include "headless.h"

#include <algorithm>
#include <stdexcept>

namespace km4::forms {

HeadlessForm& HeadlessApplication::FormOf(std::string_view className) {
  for (HeadlessForm* form : forms)
    if (form->spec().className == className) return *form;
  throw std::out_of_range("no form " + std::string(className));
}

std::unique_ptr<Form> HeadlessApplication::CreateForm(const FormSpec& spec, Events& events) {
  CheckHandlers(spec, events);
  auto form = std::make_unique<HeadlessForm>(*this, spec, events);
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

HeadlessControl::HeadlessControl(HeadlessForm& form, const ControlSpec& spec)
    : form_(form), spec_(spec), enabled_(spec.enabled), text_(spec.text.stored) {}

void HeadlessControl::SetText(std::string_view utf8) {
  if (text_ == utf8) return;
  text_ = utf8;
  form_.Log(std::string(form_.spec().className) + "." + std::string(spec_.name), utf8);
  if (spec_.kind == ControlKind::Edit) form_.events_.Raise(spec_.onEvent);
}

HeadlessForm::HeadlessForm(HeadlessApplication& application, const FormSpec& spec, Events& events)
    : application_(application), spec_(spec), events_(events), caption_(spec.caption.stored) {
  for (const ControlSpec& control : spec.controls)
    controls_.emplace(std::string(control.name), std::make_unique<HeadlessControl>(*this, control));
}

HeadlessForm::~HeadlessForm() {
  auto& forms = application_.forms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

Control& HeadlessForm::operator[](std::string_view name) { return control(name); }

HeadlessControl& HeadlessForm::control(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end())
    throw std::out_of_range("no control named " + std::string(name) + " in " +
                            std::string(spec_.className));
  return *found->second;
}

void HeadlessForm::SetCaption(std::string_view utf8) {
  if (caption_ == utf8) return;
  caption_ = utf8;
  Log(std::string(spec_.className), utf8);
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
  if (!visible_ || closed_ || !target.Enabled() || target.spec().kind != ControlKind::Button)
    return false;
  events_.Raise(target.spec().onEvent);
  return true;
}

bool HeadlessForm::Type(std::string_view name, std::string_view text) {
  HeadlessControl& target = control(name);
  if (!visible_ || closed_ || !target.Enabled() || target.spec().kind != ControlKind::Edit)
    return false;
  target.SetText(text);
  return true;
}

bool HeadlessForm::RequestClose() {
  if (!visible_ || closed_) return false;
  if (!events_.Query(spec_.onCloseQuery)) return false;
  closed_ = true;
  visible_ = false;
  return true;
}

void HeadlessForm::Show() {
  events_.Raise(spec_.onShow);
  if (!application_.Terminated()) visible_ = true;
}

}  // namespace km4::forms
