// Drives KM4_FS9.exe for the demo and the screenshots, as a user would.
//
//   km4_demo_driver <KM4_FS9.exe> register   register the add-on, answering Yes
//   km4_demo_driver <KM4_FS9.exe> support    open the support dialog
//
// At each moment worth a picture it prints "shot <name> <left> <top> <width> <height>"
// (screen pixels of the windows to show) and waits for a line on its input, so that
// the calling script can take the picture while the windows stay as they are.
// Then it ends the program with Exit and prints "exit <code>".

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "driver.h"

using namespace km4::gui;

namespace {

const char kMainCaption[] = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004";

int Fail(const std::string& why) {
  std::printf("error %s\n", why.c_str());
  std::fflush(stdout);
  return 1;
}

void Shot(const char* name, RECT area) {
  std::printf("shot %s %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left,
              area.bottom - area.top);
  std::fflush(stdout);
  std::string ignored;
  std::getline(std::cin, ignored);
}

RECT Union(RECT a, RECT b) {
  RECT both{};
  UnionRect(&both, &a, &b);
  return both;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "register") != 0 && std::strcmp(argv[2], "support") != 0))
    return Fail("usage: km4_demo_driver <KM4_FS9.exe> register|support");
  const std::string mode = argv[2];
  std::optional<Program> started;
  try {
    started.emplace(DosPath(argv[1]));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  Program& program = *started;

  HWND main = WaitForTopLevel(program.id(), kMainCaption);
  if (!main)
    return Fail("no main window; " + OneLine(Describe(WaitForMessageBox(program.id(), Millis{0}))));
  HWND exitButton = WaitForChild(main, "Button", "Exit");
  HWND add = WaitForChild(main, "Button", "Register the scenery library");
  HWND support = WaitForChild(main, "Button", "For support");
  if (!exitButton || !add || !support) return Fail("the main window lacks its buttons");
  const auto edits = Children(main, "Edit");
  std::printf("folder %s\n", edits.empty() ? "" : TextOf(edits[0]).c_str());
  Shot("main", ScreenRect(main));

  if (mode == "register") {
    Click(add);
    for (;;) {
      const auto box = WaitForMessageBox(program.id());
      if (!box) return Fail("no message box after the click");
      std::printf("box %s: %s\n", box->caption.c_str(), OneLine(box->text).c_str());
      std::fflush(stdout);
      if (box->caption == "Completed") {
        Shot("completed", Union(ScreenRect(main), ScreenRect(box->window)));
        Answer(*box, IDOK);
        break;
      }
      const bool question = box->buttons.size() == 2;
      Answer(*box, question ? IDYES : IDOK);
      if (box->caption == "Error") return Fail("the program stopped the command");
    }
    if (!WaitUntil([&] { return Enabled(exitButton); })) return Fail("the window stayed busy");
  } else {
    Click(support);
    HWND dialog = WaitForTopLevel(program.id(), "For support");
    if (!dialog) return Fail("no support dialog");
    HWND ok = WaitForChild(dialog, "Button", "OK");
    const auto dialogEdits = Children(dialog, "Edit");
    std::printf("addon %s\n", dialogEdits.empty() ? "" : TextOf(dialogEdits[0]).c_str());
    Shot("support", ScreenRect(dialog));
    if (ok) Click(ok);
    if (!WaitUntil([&] { return Enabled(exitButton); })) return Fail("the window stayed busy");
  }

  Click(exitButton);
  const auto code = program.WaitForExit();
  if (!code) return Fail("the program did not end after Exit");
  std::printf("exit %lu\n", static_cast<unsigned long>(*code));
  std::fflush(stdout);
  return 0;
}
