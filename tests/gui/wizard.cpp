/*
 * Drives a setup wizard from outside its process by polling its windows. A caller gets the dialog
 * from WaitForWizard and hands it to the page helpers, which find controls by id and tell pages
 * apart by the button texts of one WizardLanguage. A helper whose wait runs out answers with null,
 * false or an empty string. UninstallAsUsersRunIt follows a process instead: it starts the
 * uninstaller and holds a handle to the child which that one starts.
 */
#include "wizard.h"

#include <tlhelp32.h>

#include <memory>
#include <vector>

namespace km4::gui {

const WizardLanguage kEnglish{"English", LANG_ENGLISH, "&Next >", "&Install", "&Uninstall", "&Finish",
                              "&Show the readme", "Start the &launcher"};
const WizardLanguage kJapanese{"Japanese", LANG_JAPANESE, "次へ(&N) >", "ｲﾝｽﾄｰﾙ(&I)",
                               "ｱﾝｲﾝｽﾄｰﾙ(&U)", "完了(&F)", "readme を表示する(&S)",
                               "ランチャーを起動する(&L)"};

const WizardLanguage& SystemWizardLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? kJapanese : kEnglish;
}

HWND WaitForWizard(DWORD pid) {
  HWND wizard = nullptr;
  WaitUntil([&] {
    // A message box also has the class #32770 and may have an IDOK button, but its text control
    // has the id 0xFFFF, so a dialog with that control is passed over.
    for (HWND window : TopLevelWindows(pid))
      if (ClassOf(window) == "#32770" && GetDlgItem(window, IDOK) && !GetDlgItem(window, 0xFFFF)) wizard = window;
    return wizard != nullptr;
  });
  return wizard;
}

bool ClickWhenReady(HWND wizard, int id, const std::string& text, Millis limit) {
  HWND button = GetDlgItem(wizard, id);
  if (!WaitUntil([&] { return Utf8TextOf(button) == text && Enabled(button) && Visible(button); }, limit))
    return false;
  Click(button);
  return true;
}

bool ToFolderPage(HWND wizard, const WizardLanguage& language) {
  return ClickWhenReady(wizard, IDOK, language.next) && ClickWhenReady(wizard, IDOK, language.next) &&
         WaitUntil([&] { return Utf8TextOf(GetDlgItem(wizard, IDOK)) == language.install; });
}

std::string PageTexts(HWND wizard) {
  std::string texts = "\n";
  for (HWND label : Children(wizard, "Static"))
    if (Visible(label)) texts += Utf8TextOf(label) + "\n";
  return texts;
}

std::string LastPage(HWND wizard, const WizardLanguage& language, Millis limit) {
  HWND button = GetDlgItem(wizard, IDOK);
  if (!WaitUntil([&] { return Utf8TextOf(button) == language.finish && Visible(button) && Enabled(button); },
                 limit))
    return {};
  return PageTexts(wizard);
}

bool Finish(HWND wizard, const WizardLanguage& language) {
  for (HWND box : Children(wizard, "Button"))
    if (Utf8TextOf(box) == language.readme && Checked(box)) {
      Click(box);
      // Finish is pressed only after the box reads unchecked; otherwise the page could close with
      // the readme still chosen.
      if (!WaitUntil([&] { return !Checked(box); })) return false;
    }
  return ClickWhenReady(wizard, IDOK, language.finish);
}

UninstallAsUsersRunIt::UninstallAsUsersRunIt(const std::string& folder) {
  const auto starter = std::make_unique<Program>(folder + "\\Uninstall.exe", "");
  WaitUntil([&] {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // A snapshot entry keeps its parent's id after the parent has ended, so the copy is found even
    // when the starter is already gone.
    for (BOOL more = Process32First(snapshot, &entry); more && !copy_; more = Process32Next(snapshot, &entry))
      if (entry.th32ParentProcessID == starter->id())
        copy_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    CloseHandle(snapshot);
    return copy_ != nullptr;
  });
  starterExit_ = starter->WaitForExit();
}

UninstallAsUsersRunIt::~UninstallAsUsersRunIt() {
  if (copy_) CloseHandle(copy_);
}

std::optional<DWORD> UninstallAsUsersRunIt::WaitForExit(Millis limit) {
  DWORD code = 0;
  // A copy that was never found, a timeout and an unreadable exit code all give nullopt.
  if (!copy_ || WaitForSingleObject(copy_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(copy_, &code))
    return std::nullopt;
  return code;
}

}  // namespace km4::gui
