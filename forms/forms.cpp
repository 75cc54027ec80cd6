/*
 * Checks form descriptions, sets their English texts, and carries events and errors between the
 * window logic and whichever backend realises the forms. A backend raises an event by name through
 * Events, which runs the bound handler inside Application::Guard; an exception leaving it goes to
 * ShowCaughtError and on to the general error display. Handlers have to be bound before
 * CheckDescription runs, since it refuses a form that names an unbound one. Lookups by FindControl
 * take the first match and rely on names being unique, which the same check ensures.
 */
#include "forms.h"

#include <set>
#include <stdexcept>
#include <utility>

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

// Binding a name again replaces its earlier handler.
void Events::Bind(std::string_view name, std::function<void()> handler) {
  handlers_.insert_or_assign(std::string(name), std::move(handler));
}

void Events::BindQuery(std::string_view name, std::function<bool()> handler) {
  queries_.insert_or_assign(std::string(name), std::move(handler));
}

// Looks in both maps, so one test in CheckDescription serves event handlers and close queries
// alike.
bool Events::Has(std::string_view name) const {
  return handlers_.find(name) != handlers_.end() || queries_.find(name) != queries_.end();
}

// An empty or unbound name does nothing, so a backend can pass a control's onEvent without testing
// it first.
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
  // The && reads allowed only after Guard has run the query. When the query throws, Guard returns
  // false, which makes the answer a refusal.
  return application_.Guard([&] { allowed = query->second(); }) && allowed;
}

void Application::SetTitle(std::string title) {
  // Stored first, so that an overriding TitleChanged can read the new title through Title().
  title_ = std::move(title);
  TitleChanged();
}

// "Saved" becomes "Saved.", while "Saved." and "(none)" stay as they are, because neither '.' nor
// ')' is above '.'. The casts matter where char is signed: a byte such as 0xE3 would be negative
// there and miss its full stop.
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

bool Application::Guard(const std::function<void()>& action) noexcept {
  try {
    action();
    return true;
  } catch (...) {
    ShowCaughtError();
  }
  return false;
}

void Application::ShowCaughtError() noexcept {
  // The exception object lives while the caller's handler runs, and its text with it.
  const char* what = "Unknown error";
  try {
    // Raises the current exception again to learn its type, so this must run inside a catch
    // handler; with no exception being handled, a bare throw ends the program through
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  try {
    ShowError(what);
  } catch (...) {
    ShowErrorUnboxed(what);
  }
}

void Application::Terminate() {
  // Set before the pending messages are served, so that Raise drops the events they cause.
  terminated_ = true;
  PostQuit();
  ProcessMessages();
}

// A description that passed CheckDescription does not reach the throws below. For another one, the
// texts set before the throw stay in English.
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
    // A check-list box is translated through its items alone; its own text is neither read nor
    // set.
    if (control.kind == ControlKind::CheckListBox) {
      for (std::size_t index = 0; index < control.items.size(); ++index) {
        const Caption& item = control.items[index];
        if (!item.english) throw std::logic_error("no English text for an item of " + std::string(name));
        form[name].SetItemText(static_cast<int>(index), *item.english);
      }
      continue;
    }
    if (!control.text.english)
      throw std::logic_error("no English text for " + std::string(name));
    form[name].SetText(*control.text.english);
  }
}

namespace {

bool HasEvents(ControlKind kind) {
  return kind != ControlKind::GroupBox && kind != ControlKind::Panel && kind != ControlKind::Label;
}

bool TakesFocus(ControlKind kind) { return HasEvents(kind); }

}  // namespace

void CheckDescription(const FormDescription& description, const Events& events) {
  const std::string form(description.className);
  // Throws, so the code after a refusal can rely on the condition. The message reads like
  // "TMainF.Name: the name is taken", or "TMainF: ..." when the fault belongs to the form itself.
  auto refuse = [&](std::string_view what, std::string_view name) {
    throw std::logic_error(form + (name.empty() ? "" : "." + std::string(name)) + ": " +
                           std::string(what));
  };
  auto checkHandler = [&](std::string_view handler, std::string_view name) {
    if (!handler.empty() && !events.Has(handler))
      refuse("handler " + std::string(handler) + " is not bound", name);
  };
  if (description.className.empty()) refuse("the form has no class name", "");
  checkHandler(description.onShow, "");
  checkHandler(description.onCloseQuery, "");

  // Holds the names of the controls already passed. A name goes in at the end of its turn, so a
  // parent has to come earlier in the list and no control can be its own parent.
  std::set<std::string_view> names;
  std::set<std::pair<std::string_view, int>> tabOrders;
  for (const ControlDescription& control : description.controls) {
    std::string_view name = control.name;
    if (name.empty()) refuse("a control without a name", "");
    if (names.count(name)) refuse("the name is taken", name);

    int width = description.clientWidth, height = description.clientHeight;
    if (!control.parent.empty()) {
      if (!names.count(control.parent))
        refuse("no group box " + std::string(control.parent) + " declared before it", name);
      const ControlDescription& parent = FindControl(description, control.parent);
      if (parent.kind != ControlKind::GroupBox)
        refuse("its parent " + std::string(control.parent) + " is not a group box", name);
      width = parent.bounds.width;
      height = parent.bounds.height;
    }
    const Bounds& box = control.bounds;
    // The far edges may touch the parent's: in a parent 200 wide, left 150 with width 50 fits,
    // left 151 does not.
    if (box.left < 0 || box.top < 0 || box.width <= 0 || box.height <= 0 ||
        box.left + box.width > width || box.top + box.height > height)
      refuse("its bounds do not lie inside its parent", name);

    // The key pairs the parent with the order, so tab order 0 can occur once on the form and once
    // in each group box.
    if (control.kind != ControlKind::Label &&
        !tabOrders.insert({control.parent, control.tabOrder}).second)
      refuse("its tab order is taken", name);
    // tabStop defaults to true, so a group box, panel or label has to set it to false to pass.
    if (control.tabStop && !TakesFocus(control.kind)) refuse("a tab stop on a control that takes no focus", name);

    if (!control.onEvent.empty() && !HasEvents(control.kind)) refuse("a handler on a control without events", name);
    checkHandler(control.onEvent, name);
    if (!control.items.empty() && control.kind != ControlKind::CheckListBox)
      refuse("items on a control that is no check-list box", name);
    names.insert(name);
  }

  // Runs after the loop over the controls, when names is complete, so the order may list controls
  // in any sequence. The empty name is held to the same rule, so the caption appears at most once.
  std::set<std::string_view> english;
  for (std::string_view name : description.englishOrder) {
    if (!english.insert(name).second) refuse("named twice in the English order", name);
    if (name.empty()) {
      if (!description.caption.english) refuse("the English order names the caption, which has no English text", "");
      continue;
    }
    if (!names.count(name)) refuse("the English order names a control that does not exist", name);
    const ControlDescription& control = FindControl(description, name);
    bool hasEnglish = control.text.english.has_value();
    if (control.kind == ControlKind::CheckListBox) {
      // A list without items counts as having no English text, and one untranslated item is enough
      // to refuse the whole list.
      hasEnglish = !control.items.empty();
      for (const Caption& item : control.items) hasEnglish = hasEnglish && item.english.has_value();
    }
    if (!hasEnglish) refuse("in the English order without an English text", name);
  }
}

void RequireKind(const ControlDescription& control, ControlKind kind) {
  if (control.kind != kind)
    throw std::logic_error(std::string(control.name) + " is not a control of that kind");
}

// With a count of 0 every index is refused, and so is -1 at any count; a caller that takes -1 for
// "no item" has to handle it before calling.
void RequireItem(const ControlDescription& control, int index, int count) {
  if (index < 0 || index >= count)
    throw std::out_of_range("no item " + std::to_string(index) + " in " + std::string(control.name));
}

}  // namespace km4::forms
