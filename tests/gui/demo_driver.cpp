// Drives a setup tool for the demo and the screenshots, as a user would.
//
//   km4_demo_driver <KM4_FS9.exe> register          register the add-on, answering Yes
//   km4_demo_driver <KM4_FS9.exe> support           open the support dialog
//   km4_demo_driver <KM4_FS8_update.exe> fs2002     register the add-on, then register
//                                                   the facility data of all five airports
//   km4_demo_driver <KM4_FS8_update.exe> airports   open the airport dialog, check two
//                                                   airports, cancel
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
#include <vector>

#include "driver.h"

using namespace km4::gui;

namespace {

const char kFs2004Caption[] = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004";
const char kFs2002Caption[] = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002";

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

// Answers the boxes of a command that the click started (Yes to questions) until
// its completion box, of which it asks for a picture named shotName. Empty on
// success, else what went wrong. An error box ends a command; so does a warning
// of a facility data command (nothing chosen, FacMerge.exe still running).
std::string AnswerUntilCompleted(const Program& program, HWND main, const char* shotName,
                                 bool warningStops) {
  for (;;) {
    const auto box = WaitForMessageBox(program.id());
    if (!box) return "no message box after the click";
    std::printf("box %s: %s\n", box->caption.c_str(), OneLine(box->text).c_str());
    std::fflush(stdout);
    if (box->caption == "Completed") {
      Shot(shotName, Union(ScreenRect(main), ScreenRect(box->window)));
      Answer(*box, IDOK);
      return {};
    }
    const bool question = box->buttons.size() == 2;
    Answer(*box, question ? IDYES : IDOK);
    if (box->caption == "Error" || (warningStops && box->caption == "Warning"))
      return "the program stopped the command";
  }
}

// The airport dialog of the FS2002 tool, opened by the button with this text.
struct Airports {
  HWND dialog = nullptr, list = nullptr, ok = nullptr, cancel = nullptr, all = nullptr;
};

std::optional<Airports> OpenAirports(const Program& program, HWND main, const char* button) {
  HWND command = WaitForChild(main, "Button", button);
  if (!command) return std::nullopt;
  Click(command);
  Airports a;
  a.dialog = WaitForTopLevel(program.id(), "Select the airport");
  if (!a.dialog) return std::nullopt;
  a.ok = WaitForChild(a.dialog, "Button", "OK");
  a.cancel = WaitForChild(a.dialog, "Button", "Cancel");
  a.all = WaitForChild(a.dialog, "Button", " All Check");
  const auto lists = Children(a.dialog, "ListBox");
  if (!a.ok || !a.cancel || !a.all || lists.size() != 1) return std::nullopt;
  a.list = lists[0];
  return a;
}

bool ChecksAre(HWND list, const std::vector<std::optional<bool>>& checks) {
  return WaitUntil([&] { return ListChecks(list) == checks; });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[2] : "";
  if (mode != "register" && mode != "support" && mode != "fs2002" && mode != "airports")
    return Fail("usage: km4_demo_driver <KM4_FS9.exe> register|support, "
                "km4_demo_driver <KM4_FS8_update.exe> fs2002|airports");
  const bool fs2002 = mode == "fs2002" || mode == "airports";
  std::optional<Program> started;
  try {
    started.emplace(DosPath(argv[1]));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  Program& program = *started;

  HWND main = WaitForTopLevel(program.id(), fs2002 ? kFs2002Caption : kFs2004Caption);
  if (!main)
    return Fail("no main window; " + OneLine(Describe(WaitForMessageBox(program.id(), Millis{0}))));
  HWND exitButton = WaitForChild(main, "Button", "Exit");
  HWND add = WaitForChild(main, "Button", "Register the scenery library");
  HWND support = WaitForChild(main, "Button", "For support");
  if (!exitButton || !add || !support) return Fail("the main window lacks its buttons");
  const auto edits = Children(main, "Edit");
  std::printf("folder %s\n", edits.empty() ? "" : TextOf(edits[0]).c_str());
  Shot("main", ScreenRect(main));

  if (mode == "register" || mode == "fs2002") {
    Click(add);
    if (std::string why = AnswerUntilCompleted(program, main, "completed", false); !why.empty()) return Fail(why);
    if (!WaitUntil([&] { return Enabled(exitButton); })) return Fail("the window stayed busy");
  }
  if (mode == "fs2002") {
    const auto airports = OpenAirports(program, main, "Register the AFCAD file");
    if (!airports) return Fail("no airport dialog");
    std::printf("airports %zu in the list\n", ListItems(airports->list).size());
    Click(airports->all);
    if (!ChecksAre(airports->list, std::vector<std::optional<bool>>(5, true)))
      return Fail("All Check did not check the five airports");
    std::printf("checked all five airports\n");
    std::fflush(stdout);
    Click(airports->ok);
    if (std::string why = AnswerUntilCompleted(program, main, "facility", true); !why.empty()) return Fail(why);
    if (!WaitUntil([&] { return Enabled(exitButton); })) return Fail("the window stayed busy");
  } else if (mode == "airports") {
    const auto airports = OpenAirports(program, main, "Register the AFCAD file");
    if (!airports) return Fail("no airport dialog");
    // Haneda and Hakodate, as a user would pick them.
    ClickListItemBox(airports->list, 0);
    ClickListItemBox(airports->list, 2);
    if (!ChecksAre(airports->list, {true, false, true, false, false}))
      return Fail("the clicks did not check the two airports");
    Shot("airports", ScreenRect(airports->dialog));
    Click(airports->cancel);
    if (!WaitUntil([&] { return Enabled(exitButton); })) return Fail("the window stayed busy");
  } else if (mode == "support") {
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
