// The forms layer: each window is described once, as data, and realised either
// as real Win32 windows or as headless controls for the tests. Window logic is
// written against Form and Control only; it never sees a window handle.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform.h"
#include "texts.h"

namespace km4::forms {

enum class ControlKind {
  Button,        // push button; event: click
  Edit,          // single-line edit box; event: change of its text
  GroupBox,      // framed box with a caption, and the real parent of the controls in it
  Panel,         // text in a box with a lowered bevel
  CheckBox,      // check box with its caption; event: click (also a change of state by the program)
  CheckListBox,  // list whose items each have a check box; event: click in the list
  Label,         // static text that wraps within its fixed size; no event, no tab order
};

enum class Border {
  Single,  // single line, not resizable, only the system menu's close box
  Dialog,  // dialog frame, not resizable, close box only
};

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;  // client pixels of the parent
};

// A text as the form is stored with it, and the English text that replaces it
// when the program shows English. No English text: the stored one stays.
struct Caption {
  std::string_view stored;
  std::optional<std::string_view> english;
  std::string_view In(Language language) const {
    return language == Language::English && english ? *english : stored;
  }
};

// Font weights, with the values of GDI.
inline constexpr int kWeightRegular = 400;
inline constexpr int kWeightBold = 700;

struct FontDescription {
  std::string_view face;  // UTF-8
  int height;             // pixels
  int charset;            // the GDI character set number
  int weight = kWeightRegular;
  bool operator==(const FontDescription&) const = default;
};

// One control, written with designated initialisers; what is left out takes
// the default below. CheckDescription says what a form accepts.
struct ControlDescription {
  std::string_view name;
  ControlKind kind = ControlKind::Button;
  std::string_view parent;  // empty: the form itself; else a group box declared before
  Bounds bounds;
  int tabOrder = 0;         // within the parent; labels have none
  bool tabStop = true;      // group boxes, panels and labels take no focus: false
  bool enabled = true;
  Caption text;
  std::string_view onEvent;  // handler name; empty: none
  // Check-list boxes only: the items in order, each unchecked at creation.
  std::span<const Caption> items;
  // The control's own font; none: the form's.
  std::optional<FontDescription> font;
};

// Each item of a check-list box is this many pixels high.
inline constexpr int kCheckListItemHeight = 12;

// "ＭＳ Ｐゴシック", 12 pixels high, regular, Shift-JIS.
inline constexpr FontDescription kFormFont{"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
                                    12, 128};

struct FormDescription {
  std::string_view className;  // the window class, e.g. "TMainF"
  Caption caption;
  int clientWidth = 0;
  int clientHeight = 0;
  Border border = Border::Single;
  bool centred = true;  // on the screen
  FontDescription font = kFormFont;
  std::span<const ControlDescription> controls;
  // The order in which English texts are set at creation; the empty name stands
  // for the form's caption. Controls named here need an English text; a
  // check-list box named here has its items' texts replaced in place, and each
  // of its items needs one.
  std::span<const std::string_view> englishOrder;
  std::string_view onShow;        // empty: none
  std::string_view onCloseQuery;  // empty: the form may always close
};

// The description of the named control; throws std::out_of_range when missing.
const ControlDescription& FindControl(const FormDescription& description, std::string_view name);
[[noreturn]] void ThrowNoControl(const FormDescription& description, std::string_view name);

class Control {
 public:
  virtual ~Control() = default;
  virtual const ControlDescription& description() const = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The text as the user reads it (UTF-8). Setting the text it already has is no
  // change and raises no change event.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view utf8) = 0;
  // Edit boxes: the text as bytes of the system's ANSI code page, the form in
  // which paths travel. Same rule for an unchanged text.
  virtual std::string AnsiText() const = 0;
  virtual void SetAnsiText(std::string_view ansi) = 0;

  // The calls below throw std::logic_error on a control of another kind, and
  // std::out_of_range for an item index outside the list.

  // Check boxes. Setting a different state raises the click event, as a user's
  // click does; setting the state it has raises nothing.
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;

  // Check-list boxes. Setting an item's check state raises no event.
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int index) const = 0;
  // Replaces the item's text in place: its position and check state stay.
  virtual void SetItemText(int index, std::string_view utf8) = 0;
  virtual bool ItemChecked(int index) const = 0;
  virtual void SetItemChecked(int index, bool checked) = 0;
  // The highlighted item; -1: none. Setting it raises no event.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
};

class Form {
 public:
  virtual ~Form() = default;
  virtual const FormDescription& description() const = 0;
  // Throws std::out_of_range for a name the description does not hold.
  virtual Control& operator[](std::string_view name) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view utf8) = 0;
  // Shows the form modally and returns its modal result; the close box gives
  // kModalCancel.
  virtual int ShowModal() = 0;
  // Sets the modal result, which ends ShowModal.
  virtual void SetModalResult(int result) = 0;
};

inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

class Application;

// A form's handlers by name. The layer raises them for the events its
// description names; an error leaving a handler goes to the general error
// display and the program goes on.
class Events {
 public:
  explicit Events(Application& application) : application_(application) {}
  void Bind(std::string_view name, std::function<void()> handler);
  void BindQuery(std::string_view name, std::function<bool()> handler);
  bool Has(std::string_view name) const;
  // Runs the handler named; nothing once the application is ending.
  void Raise(std::string_view name);
  // Runs a query handler; true when none is bound. An error counts as a refusal.
  bool Query(std::string_view name);
  Application& application() { return application_; }

 private:
  Application& application_;
  std::map<std::string, std::function<void()>, std::less<>> handlers_;
  std::map<std::string, std::function<bool()>, std::less<>> queries_;
};

// The application object: title, general error display, quit request, the
// message loop and the factory of forms. Backends supply the platform half.
class Application {
 public:
  explicit Application(MessageBoxes& boxes) : boxes_(boxes) {}
  virtual ~Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTitle(std::string title);
  const std::string& Title() const { return title_; }
  // The general error display: the error's text with the full-stop rule,
  // captioned with the title, error icon, OK.
  void ShowError(std::string_view what);
  // Runs action; an error leaving it goes to the general error display. False then.
  // Nothing leaves it, not even a failure of the display itself.
  bool Guard(const std::function<void()>& action) noexcept;
  // For a catch handler: the exception being handled goes to the general error
  // display. Guard and every function that the system calls back end here, so
  // that no exception leaves for the system's frames. When the display itself
  // fails (its message boxes throw), the backend says the error its own way.
  void ShowCaughtError() noexcept;
  // Quit request: posts a quit message and processes what is pending. No close
  // request reaches any form.
  void Terminate();
  bool Terminated() const { return terminated_; }

  virtual void ProcessMessages() = 0;
  // Builds the form from its description with the stored texts, all controls as
  // described, hidden. Throws std::logic_error when CheckDescription refuses it.
  virtual std::unique_ptr<Form> CreateForm(const FormDescription& description, Events& events) = 0;
  // Shows the main form (raising its show event) and serves messages until a quit
  // request or the main form closes. Returns at once when the application is
  // already ending.
  virtual void Run(Form& mainForm) = 0;

 protected:
  virtual void PostQuit() = 0;
  virtual void TitleChanged() {}
  // The error that the general error display could not show, said without the
  // message boxes (text: as ShowError gives it). Nothing may leave it.
  virtual void ShowErrorUnboxed(std::string_view what) noexcept = 0;
  void MarkTerminated() { terminated_ = true; }

 private:
  MessageBoxes& boxes_;
  std::string title_;
  bool terminated_ = false;
};

// A full stop is added when the text is not empty and its last character sorts
// after the full stop (letters and digits do; ")" and "'" do not).
std::string WithFullStop(std::string_view text);

// Sets the English texts in the order the description gives, when language is
// English; with Japanese the stored texts stay.
void ApplyLanguage(Form& form, Language language);

// Checks a description before a form is built from it; throws std::logic_error
// naming the fault: a control's name empty or taken; a parent that is not a
// group box declared before; a tab order taken within a parent or a tab stop
// on a control that takes no focus; bounds outside the parent; a handler on a
// control without events, or one that is not bound; items on anything but a
// check-list box; an English order naming what does not exist, twice, or
// without an English text.
void CheckDescription(const FormDescription& description, const Events& events);

// For the realisations: throws std::logic_error unless the control is of the
// kind, and std::out_of_range unless 0 <= index < count.
void RequireKind(const ControlDescription& control, ControlKind kind);
void RequireItem(const ControlDescription& control, int index, int count);

}  // namespace km4::forms
