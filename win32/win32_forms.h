// The Win32 realisation of the forms layer: real windows of the standard classes
// ("Button", "Edit", "Static", "ListBox"), the application window whose caption is the
// task-bar entry, modal forms, and the message loop. A form's windows are made
// from the state its objects hold when it is first shown.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "forms.h"

namespace km4 {

class Win32Form;

class Win32Application : public forms::Application {
 public:
  Win32Application(HINSTANCE instance, MessageBoxes& boxes);
  ~Win32Application() override;

  void ProcessMessages() override;
  std::unique_ptr<forms::Form> CreateForm(const forms::FormDescription& description,
                                          forms::Events& events) override;
  void Run(forms::Form& mainForm) override;

  HINSTANCE instance() const { return instance_; }
  HWND handle() const { return window_; }
  // The program's icons, shared by the window classes of all its forms.
  HICON icon() const { return icon_; }
  HICON smallIcon() const { return smallIcon_; }
  // The main form's window (the first form created); nullptr before it is made.
  HWND MainWindow() const;
  // Makes the form's windows now, as its first show would, and returns its window;
  // throws as the show would when they cannot be made. For code that needs the
  // window before the show, such as the tests.
  HWND Realise(forms::Form& form);

  // Internal to the backend.
  void Dispatch(MSG& message);
  // Serves messages until done() or the application ends.
  void ModalLoop(const std::function<bool()>& done);
  void FormDestroyed(Win32Form* form);

 protected:
  void PostQuit() override;
  void TitleChanged() override;
  // The system's own message box, without the program's message boxes.
  void ShowErrorUnboxed(std::string_view what) noexcept override;

 private:
  HINSTANCE instance_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::vector<Win32Form*> forms_;
  Win32Form* mainForm_ = nullptr;
};

}  // namespace km4
