// Takes the installer and its uninstaller through every page, as a user would, for
// the pictures of scripts/screenshots.sh (the protocol of driver_protocol.h):
//   km4_installer_driver <installer.exe> <FS2004's scenery.cfg>
// It installs into the folder the installer offers and uninstalls from there. FS2004's
// library is made read-only before each run, so that the progress page waits with
// the question the installer then asks (answered Yes). The pages' texts are those of
// the system's language (Wine takes it from LC_ALL). Ends with "exit <code>", the
// uninstaller's exit code.

#include <windows.h>

#include <optional>
#include <string>

#include "driver.h"
#include "driver_protocol.h"
#include "wizard.h"

using namespace km4::gui;

namespace {

constexpr Millis kRunLimit{300000};

// The folder the add-on's key records (the 32-bit view, where the installer writes it).
std::string RecordedFolder() {
  char value[MAX_PATH] = "";
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Halvora Soft\\Kumonami4", "Path",
                   RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, value, &size) != ERROR_SUCCESS)
    return {};
  return value;
}

// Waits for the question a run asks, pictures it over its page, and answers Yes.
std::string PictureTheQuestion(DWORD pid, HWND wizard, const char* name) {
  const auto box = WaitForMessageBox(pid, kRunLimit, wizard);
  if (!box) return "no question about the read-only library";
  Shot(name, Union(ScreenRect(wizard), ScreenRect(box->window)));
  if (!Answer(*box, IDYES)) return "the question did not go";
  return {};
}

std::string PictureTheLastPage(HWND wizard, const WizardLanguage& language, const char* name) {
  if (LastPage(wizard, language).empty()) return "no last page";
  Shot(name, ScreenRect(wizard));
  if (!Finish(wizard, language)) return "the last page did not finish";
  return {};
}

std::string Install(const std::string& installerExe, const std::string& cfg, const WizardLanguage& language) {
  Program installer(DosPath(installerExe));
  HWND wizard = WaitForWizard(installer);
  if (!wizard) return "no installer window";
  HWND next = GetDlgItem(wizard, IDOK);
  if (!WaitUntil([&] { return Utf8TextOf(next) == language.next && Enabled(next); })) return "no welcome page";
  Shot("installer-welcome", ScreenRect(wizard));
  Click(next);
  if (!WaitUntil([&] {
        const auto trees = Children(wizard, "SysTreeView32");
        return !trees.empty() && Visible(trees.front());
      }))
    return "no components page";
  Shot("installer-components", ScreenRect(wizard));
  if (!ClickWhenReady(wizard, IDOK, language.next) ||
      !WaitUntil([&] { return Utf8TextOf(next) == language.install && Enabled(next); }))
    return "no folder page";
  Shot("installer-folder", ScreenRect(wizard));
  SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_READONLY);
  Click(next);
  if (std::string why = PictureTheQuestion(installer.id(), wizard, "installer-progress"); !why.empty()) return why;
  if (std::string why = PictureTheLastPage(wizard, language, "installer-finish"); !why.empty()) return why;
  const auto code = installer.WaitForExit(kRunLimit);
  if (!code) return "the installer did not end";
  Say("installer exit " + std::to_string(*code));
  return *code == 0 ? "" : "the installer ended with " + std::to_string(*code);
}

std::string Uninstall(const std::string& cfg, const WizardLanguage& language, DWORD& exitCode) {
  const std::string folder = RecordedFolder();
  if (folder.empty()) return "no installation recorded";
  SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_READONLY);
  UninstallAsUsersRunIt uninstaller(folder);
  if (!uninstaller.id()) return "the uninstaller started no copy of itself";
  HWND wizard = WaitForWizard(uninstaller.id());
  if (!wizard) return "no uninstaller window";
  HWND button = GetDlgItem(wizard, IDOK);
  if (!WaitUntil([&] { return Utf8TextOf(button) == language.uninstall && Enabled(button); }))
    return "no first page";
  Shot("uninstaller-confirm", ScreenRect(wizard));
  Click(button);
  if (std::string why = PictureTheQuestion(uninstaller.id(), wizard, "uninstaller-progress"); !why.empty())
    return why;
  if (std::string why = PictureTheLastPage(wizard, language, "uninstaller-finish"); !why.empty()) return why;
  const auto code = uninstaller.WaitForExit(kRunLimit);
  if (!code) return "the uninstaller did not end";
  exitCode = *code;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: km4_installer_driver <installer.exe> <FS2004's scenery.cfg>");
  const WizardLanguage& language = SystemWizardLanguage();
  Say(std::string("the wizard's language: ") + language.name);
  if (std::string why = Install(argv[1], argv[2], language); !why.empty()) return Fail(why);
  DWORD code = 0;
  if (std::string why = Uninstall(argv[2], language, code); !why.empty()) return Fail(why);
  Say("exit " + std::to_string(code));
  return 0;
}
