// The installer's and uninstaller's wizard, driven as a user would: its pages, its
// buttons in the language the system's user interface picks, and the uninstaller
// started as Windows starts it. Shared by the installer's tests and the program
// that takes the pictures of its pages.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "driver.h"

namespace km4::gui {

// The texts the wizard's buttons and check boxes read, in one language (UTF-8).
struct WizardLanguage {
  const char* name;
  LANGID language;  // the primary language, as GetUserDefaultUILanguage gives it
  const char* next;
  const char* install;
  const char* uninstall;
  const char* finish;
  const char* readme;
  const char* launcher;
};
extern const WizardLanguage kEnglish;
extern const WizardLanguage kJapanese;
// The one of the two that this process's user interface language picks.
const WizardLanguage& SystemWizardLanguage();

// The installer's or uninstaller's wizard: its top-level dialog with the Next button.
HWND WaitForWizard(DWORD pid);
inline HWND WaitForWizard(const Program& program) { return WaitForWizard(program.id()); }

// Waits until the wizard's button id reads text (UTF-8) and can be clicked, then clicks it.
bool ClickWhenReady(HWND wizard, int id, const std::string& text, Millis limit = kWait);

// From the welcome page over the components page to the folder page.
bool ToFolderPage(HWND wizard, const WizardLanguage& language = kEnglish);

// The texts a page shows, each between line ends.
std::string PageTexts(HWND wizard);

// The texts of the last page, once its Finish button is there (empty if it never is
// within limit).
std::string LastPage(HWND wizard, const WizardLanguage& language = kEnglish, Millis limit = Millis{300000});

// Leaves the last page with the readme left closed: Notepad would outlive the caller.
bool Finish(HWND wizard, const WizardLanguage& language = kEnglish);

// The uninstaller as Windows starts it from the uninstall entry (UninstallString,
// no "_?="): it copies itself out of the folder, starts the copy and ends; the copy
// does the work, so that its own file and the folder can go at once.
class UninstallAsUsersRunIt {
 public:
  explicit UninstallAsUsersRunIt(const std::string& folder);
  ~UninstallAsUsersRunIt();
  UninstallAsUsersRunIt(const UninstallAsUsersRunIt&) = delete;
  UninstallAsUsersRunIt& operator=(const UninstallAsUsersRunIt&) = delete;

  // The copy's process id; 0 when the uninstaller started none.
  DWORD id() const { return copy_ ? GetProcessId(copy_) : 0; }
  // The exit code of the uninstaller that started the copy (0 when it did).
  std::optional<DWORD> starterExit() const { return starterExit_; }
  std::optional<DWORD> WaitForExit(Millis limit);

 private:
  HANDLE copy_ = nullptr;
  std::optional<DWORD> starterExit_;
};

}  // namespace km4::gui
