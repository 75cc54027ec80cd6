#include "forms.h"

#include <stdexcept>

namespace km4::forms {

const ControlSpec& FindControl(const FormSpec& spec, std::string_view name) {
  for (const ControlSpec& control : spec.controls)
    if (control.name == name) return control;
  throw std::out_of_range("no control named " + std::string(name) + " in " +
                          std::string(spec.className));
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
  if (handler == handlers_.end()) return;
  try {
    handler->second();
  } catch (const std::exception& error) {
    application_.ShowError(error.what());
  } catch (...) {
    application_.ShowError("Unknown error");
  }
}

bool Events::Query(std::string_view name) {
  if (name.empty()) return true;
  auto query = queries_.find(name);
  if (query == queries_.end()) return true;
  try {
    return query->second();
  } catch (const std::exception& error) {
    application_.ShowError(error.what());
  } catch (...) {
    application_.ShowError("Unknown error");
  }
  return false;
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

void Application::Terminate() {
  terminated_ = true;
  PostQuit();
  ProcessMessages();
}

void ApplyLanguage(Form& form, Language language) {
  if (language != Language::English) return;
  const FormSpec& spec = form.spec();
  for (std::string_view name : spec.englishOrder) {
    if (name.empty()) {
      if (!spec.caption.english) throw std::logic_error("form without an English caption");
      form.SetCaption(*spec.caption.english);
      continue;
    }
    const ControlSpec& control = FindControl(spec, name);
    if (!control.text.english)
      throw std::logic_error("no English text for " + std::string(name));
    form[name].SetText(*control.text.english);
  }
}

void CheckHandlers(const FormSpec& spec, const Events& events) {
  auto check = [&](std::string_view name) {
    if (!name.empty() && !events.Has(name))
      throw std::logic_error("handler " + std::string(name) + " of " +
                             std::string(spec.className) + " is not bound");
  };
  check(spec.onShow);
  check(spec.onCloseQuery);
  for (const ControlSpec& control : spec.controls) check(control.onEvent);
}

}  // namespace km4::forms
