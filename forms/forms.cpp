#include "forms.h"

#include <stdexcept>

namespace km4::forms {

const ControlDescription& FindControl(const FormDescription& description, std::string_view name) {
  for (const ControlDescription& control : description.controls)
    if (control.name == name) return control;
  ThrowNoControl(description, name);
}

void ThrowNoControl(const FormDescription& description, std::string_view name) {
  throw std::out_of_range("no control named " + std::string(name) + " in " +
                          std::string(description.className));
}

void Events::Bind(std::string_view name, std::function<void()> handler) {
  handlers_.insert_or_assign(std::string(name), std::move(handler));
}

void Events::BindQuery(std::string_view name, std::function<bool()> handler) {
  queries_.insert_or_assign(std::string(name), std::move(handler));
}

bool Events::Has(std::string_view name) const {
  return handlers_.find(name) != handlers_.end() || queries_.find(name) != queries_.end();
}

void Events::Raise(std::string_view name) {
  if (name.empty() || application_.Terminated()) return;
  auto handler = handlers_.find(name);
  if (handler != handlers_.end()) application_.Guard(handler->second);
}

bool Events::Query(std::string_view name) {
  if (name.empty()) return true;
  auto query = queries_.find(name);
  if (query == queries_.end()) return true;
  bool allowed = false;
  return application_.Guard([&] { allowed = query->second(); }) && allowed;
}

void Application::SetTitle(std::string title) {
  title_ = std::move(title);
  TitleChanged();
}

std::string WithFullStop(std::string_view text) {
  std::string out(text);
  // In UTF-8 the last byte of a character outside ASCII is above the full stop,
  // as the character itself is.
  if (!out.empty() && static_cast<unsigned char>(out.back()) > static_cast<unsigned char>('.'))
    out += '.';
  return out;
}

void Application::ShowError(std::string_view what) {
  boxes_.Show(WithFullStop(what), title_, kMbIconError | kMbOk);
}

bool Application::Guard(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    ShowError(error.what());
  } catch (...) {
    ShowError("Unknown error");
  }
  return false;
}

void Application::Terminate() {
  terminated_ = true;
  PostQuit();
  ProcessMessages();
}

void ApplyLanguage(Form& form, Language language) {
  if (language != Language::English) return;
  const FormDescription& description = form.description();
  for (std::string_view name : description.englishOrder) {
    if (name.empty()) {
      if (!description.caption.english) throw std::logic_error("form without an English caption");
      form.SetCaption(*description.caption.english);
      continue;
    }
    const ControlDescription& control = FindControl(description, name);
    if (!control.text.english)
      throw std::logic_error("no English text for " + std::string(name));
    form[name].SetText(*control.text.english);
  }
}

void CheckHandlers(const FormDescription& description, const Events& events) {
  auto check = [&](std::string_view name) {
    if (!name.empty() && !events.Has(name))
      throw std::logic_error("handler " + std::string(name) + " of " +
                             std::string(description.className) + " is not bound");
  };
  check(description.onShow);
  check(description.onCloseQuery);
  for (const ControlDescription& control : description.controls) check(control.onEvent);
}

}  // namespace km4::forms
