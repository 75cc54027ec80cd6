// The headless realisation of the forms layer: controls that hold their text,
// enabled and check states and their items, events fired by the test as a user would fire them, and a record
// of the texts set, so the window logic runs in native tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"

namespace km4::forms {

class HeadlessForm;

class HeadlessApplication : public Application {
 public:
  explicit HeadlessApplication(MessageBoxes& boxes) : Application(boxes) {}

  // Runs while a form is shown modally, as the user acting on it. Leaving it
  // without a modal result closes the form by its close box.
  std::function<void(HeadlessForm&)> whileModal;
  // Runs while the message loop serves the shown main form, as the user acting
  // on it; Run returns when it returns.
  std::function<void(HeadlessForm&)> session;
  // Runs when Run returns, however it ends, before the program tears its forms
  // down: the state the program ends in.
  std::function<void(HeadlessForm&)> afterRun;

  // Every caption and control text set after a form was built, in order:
  // target is the class name, or the class name, a dot and the control name,
  // followed for a list item by its index in brackets ("TForm2.Check_Airport[0]").
  struct TextSet {
    std::string target;
    std::string text;
    bool operator==(const TextSet&) const = default;
  };
  std::vector<TextSet> textLog;
  int processMessagesCalls = 0;
  bool quitPosted = false;
  // What the general error display could not show through the message boxes.
  std::vector<std::string> unboxedErrors;

  // The forms created, in order of creation.
  std::vector<HeadlessForm*> forms;
  HeadlessForm& FormOf(std::string_view className);

  void ProcessMessages() override { ++processMessagesCalls; }
  std::unique_ptr<Form> CreateForm(const FormDescription& description, Events& events) override;
  void Run(Form& mainForm) override;

 protected:
  void PostQuit() override { quitPosted = true; }
  void ShowErrorUnboxed(std::string_view what) noexcept override {
    try {
      unboxedErrors.emplace_back(what);
    } catch (...) {
    }
  }

 private:
  friend class HeadlessForm;
};

class HeadlessControl : public Control {
 public:
  HeadlessControl(HeadlessForm& form, const ControlDescription& description);
  const ControlDescription& description() const override { return description_; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  std::string Text() const override { return text_; }
  void SetText(std::string_view utf8) override;
  // Headless, ANSI and UTF-8 texts are the same bytes.
  std::string AnsiText() const override { return text_; }
  void SetAnsiText(std::string_view ansi) override { SetText(ansi); }

  bool Checked() const override;
  void SetChecked(bool checked) override;
  int ItemCount() const override;
  std::string ItemText(int index) const override;
  void SetItemText(int index, std::string_view utf8) override;
  bool ItemChecked(int index) const override;
  void SetItemChecked(int index, bool checked) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;

 private:
  struct Item {
    std::string text;
    bool checked = false;
  };
  // The position of the item; throws for an index outside the list.
  std::size_t At(int index) const;

  HeadlessForm& form_;
  const ControlDescription& description_;
  bool enabled_;
  std::string text_;
  bool checked_ = false;
  std::vector<Item> items_;
  int itemIndex_ = -1;
};

class HeadlessForm : public Form {
 public:
  HeadlessForm(HeadlessApplication& application, const FormDescription& description, Events& events);
  ~HeadlessForm() override;

  const FormDescription& description() const override { return description_; }
  Control& operator[](std::string_view name) override;
  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view utf8) override;
  int ShowModal() override;
  void SetModalResult(int result) override { modalResult_ = result; }

  // --- the user's actions; each returns false when the user could not do it
  // Clicks a button, or a check box (which toggles it): only an enabled one in a
  // shown form.
  bool Click(std::string_view name);
  // Clicks an item of a check-list box, on its check box or on its text: the
  // item becomes the highlighted one, and on the box the click also toggles its
  // check. Either raises the list's click event, after the toggle.
  bool ClickItemBox(std::string_view name, int index) { return ClickItem(name, index, true); }
  bool ClickItemText(std::string_view name, int index) { return ClickItem(name, index, false); }
  // The space bar in a check-list box: toggles the highlighted item and raises
  // the list's click event; nothing without a highlighted item.
  bool PressSpace(std::string_view name);
  // Replaces an edit box's text, as typing, pasting or deleting does: only an
  // enabled box in a shown form.
  bool Type(std::string_view name, std::string_view text);
  // The title bar's close box: asks the close query; true when the form closed.
  bool RequestClose();

  // Shows the form (modeless), raising its show event.
  void Show();
  bool visible() const { return visible_; }
  bool closed() const { return closed_; }
  int modalShows() const { return modalShows_; }
  HeadlessControl& control(std::string_view name);

 private:
  friend class HeadlessControl;
  void Log(std::string target, std::string_view text);
  // The control when the user can act on it: enabled, of the kind, in a shown form.
  HeadlessControl* UserTarget(std::string_view name, ControlKind kind);
  bool ClickItem(std::string_view name, int index, bool onCheckBox);

  HeadlessApplication& application_;
  const FormDescription& description_;
  Events& events_;
  std::string caption_;
  std::map<std::string, std::unique_ptr<HeadlessControl>, std::less<>> controls_;
  bool visible_ = false;
  bool closed_ = false;
  int modalResult_ = 0;
  int modalShows_ = 0;
};

}  // namespace km4::forms
