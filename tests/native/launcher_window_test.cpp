// The launcher's window headless: its texts in both languages, its fonts, what
// each button starts (by full path, with which parameters and working folder),
// a program that does not start, and its two ways to end.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "main_window.h"
#include "tool_frame.h"
#include "tool_harness.h"

namespace km4::launcher {
namespace {

using forms::HeadlessApplication;
using forms::HeadlessForm;

class FakeProgram : public StartedProgram {
 public:
  bool Running() override { return true; }
  std::optional<int> WaitForExit() override { return std::nullopt; }
};

// Records each start; the programs named in missing are not there.
class RecordingStarter : public ProgramStarter {
 public:
  struct Call {
    std::string program, parameters, workingFolder;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  std::set<std::string> missing;

  ProgramStartResult Start(const std::string& program, const std::string& parameters,
                           const std::string& workingFolder) override {
    calls.push_back({program, parameters, workingFolder});
    if (missing.count(program) > 0) return {2, nullptr};  // the shell's "file not found"
    return {42, std::make_unique<FakeProgram>()};
  }
};

class FakeSystemFolder : public SystemFolder {
 public:
  std::string path = "C:\\windows\\system32";
  std::string Path() override { return path; }
};

void PrintTo(const RecordingStarter::Call& call, std::ostream* out) {
  *out << "{" << call.program << " | " << call.parameters << " | " << call.workingFolder << "}";
}

const std::vector<std::string> kButtons{"btn_FS2004", "btn_FS2002", "btn_txt", "btn_exit"};

// One launcher on fakes; the frame has no single instance to reach.
class Launcher : public testing::ToolHarness {
 public:
  explicit Launcher(Language language = Language::English, int codePageNumber = 1252)
      : ToolHarness(language, codePageNumber) {
    programFolder.modulePath = "C:\\Program Files\\Kumonami4\\KM4_Launcher.exe";
  }

  int Run(std::function<void(HeadlessForm&)> session = {},
          std::function<void(HeadlessForm&)> ended = {}) {
    Serve(std::move(session), std::move(ended));
    FrameEnvironment frame = environment.Frame();
    frame.singleInstance = nullptr;
    return RunTool(application, kApplicationTitle, [&]() -> std::unique_ptr<ToolFrame> {
      return std::make_unique<TMainF>(frame, starter, systemFolder);
    });
  }

  static bool AllEnabled(HeadlessForm& main) {
    for (const std::string& button : kButtons)
      if (!main[button].Enabled()) return false;
    return true;
  }

  RecordingStarter starter;
  FakeSystemFolder systemFolder;
};

// --- texts and fonts

TEST(LauncherWindow, ShowsTheTextsOfItsLanguageAndSetsTheEnglishOnesInOrder) {
  struct Case {
    Language language;
    std::map<std::string, std::string> texts;  // the empty name: the caption
  };
  const Case cases[] = {
      {Language::English,
       {{"", "KM4 Setup Tool Launcher"},
        {"btn_FS2004", "Run Setup Tool for FS2004"},
        {"btn_FS2002", "Run Setup Tool for FS2002"},
        {"btn_txt", "Please read in the beginning."},
        {"btn_exit", "&Exit"}}},
      {Language::Japanese,
       {{"", "各種設定ツール ランチャー"},
        {"btn_FS2004", "FS2004各種設定ツールを起動"},
        {"btn_FS2002", "FS2002各種設定ツールを起動"},
        {"btn_txt", "はじめにお読みください"},
        {"btn_exit", "終了(&E)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language == Language::English ? "English" : "Japanese");
    Launcher launcher(c.language);
    launcher.Run([&](HeadlessForm& main) {
      for (const auto& [name, text] : c.texts)
        EXPECT_EQ(name.empty() ? main.Caption() : main[name].Text(), text) << name;
      EXPECT_TRUE(Launcher::AllEnabled(main));
    });
    EXPECT_TRUE(launcher.sessionRan);
    EXPECT_EQ(launcher.application.Title(), "Setup Tool Launcher");
    std::vector<HeadlessApplication::TextSet> expectedLog;
    if (c.language == Language::English)
      expectedLog = {{"TMainF", "KM4 Setup Tool Launcher"},
                     {"TMainF.btn_FS2004", "Run Setup Tool for FS2004"},
                     {"TMainF.btn_FS2002", "Run Setup Tool for FS2002"},
                     {"TMainF.btn_txt", "Please read in the beginning."},
                     {"TMainF.btn_exit", "&Exit"}};
    EXPECT_EQ(launcher.application.textLog, expectedLog);
    EXPECT_TRUE(launcher.starter.calls.empty());
    EXPECT_TRUE(launcher.boxes.shown.empty());
  }
}

TEST(LauncherWindow, TheWindowIsBoldFifteenPixelsAndTheButtonsRegularTwelve) {
  const std::string gothic = "ＭＳ Ｐゴシック";
  const forms::FontDescription window = kMainFDescription.font;
  EXPECT_EQ(window.face, gothic);
  EXPECT_EQ(window.height, 15);
  EXPECT_EQ(window.weight, forms::kWeightBold);
  EXPECT_EQ(window.charset, 128);  // Shift-JIS
  ASSERT_EQ(kMainFDescription.controls.size(), kButtons.size());
  for (const forms::ControlDescription& button : kMainFDescription.controls) {
    SCOPED_TRACE(std::string(button.name));
    ASSERT_TRUE(button.font.has_value());
    EXPECT_EQ(button.font->face, gothic);
    EXPECT_EQ(button.font->height, 12);
    EXPECT_EQ(button.font->weight, forms::kWeightRegular);
    EXPECT_EQ(button.font->charset, 128);
  }
}

// --- what the buttons start

// Each program by its full path in the launcher's own folder (Notepad in the
// system's), with the launcher's folder as working folder, whatever the current
// folder is: the frame's change of folder is not what finds them.
TEST(LauncherStart, EachButtonStartsItsProgramByFullPathInTheLaunchersFolder) {
  struct Case {
    const char* name;
    int codePage;
    std::string module;
    std::string folder;
    std::string beside;  // the folder as a file's path in it starts
  };
  const Case cases[] = {
      {"plain", 1252, "C:\\Program Files\\Kumonami4\\KM4_Launcher.exe", "C:\\Program Files\\Kumonami4",
       "C:\\Program Files\\Kumonami4\\"},
      // The root itself, "D:\\", not "D:" (the current folder of drive D), and one backslash before the file.
      {"drive root", 1252, "D:\\KM4_Launcher.exe", "D:\\", "D:\\"},
      // 表 is 0x95 0x5C: its second byte is no backslash in Shift-JIS.
      {"double-byte folder", 932, "C:\\\x95\x5C\\KM4_Launcher.exe", "C:\\\x95\x5C", "C:\\\x95\x5C\\"},
      {"double-byte folder and file", 932, "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.exe",
       "C:\\\x83\x5C\x83\x74\x83\x67", "C:\\\x83\x5C\x83\x74\x83\x67\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launcher launcher(Language::English, c.codePage);
    launcher.programFolder.modulePath = c.module;
    launcher.Run([&](HeadlessForm& main) {
      for (const char* button : {"btn_FS2004", "btn_FS2002", "btn_txt", "btn_FS2004"}) {
        EXPECT_TRUE(main.Click(button)) << button;
        // No busy state: every button works again at once.
        EXPECT_TRUE(Launcher::AllEnabled(main)) << button;
      }
    });
    using Call = RecordingStarter::Call;
    EXPECT_EQ(launcher.starter.calls,
              (std::vector<Call>{
                  {c.beside + "KM4_FS9.exe", "", c.folder},
                  {c.beside + "KM4_FS8_update.exe", "", c.folder},
                  {"C:\\windows\\system32\\notepad.exe", "\"" + c.beside + "KM4_readme.txt\"", c.folder},
                  {c.beside + "KM4_FS9.exe", "", c.folder},
              }));
    EXPECT_EQ(launcher.programFolder.changedTo, std::vector<std::string>{c.folder});
    EXPECT_TRUE(launcher.boxes.shown.empty());
    EXPECT_FALSE(launcher.application.quitPosted);
  }
}

TEST(LauncherStart, AProgramThatDoesNotStartShowsNothingAndTheLauncherGoesOn) {
  for (const char* missingButton : {"btn_FS2004", "btn_FS2002", "btn_txt"}) {
    SCOPED_TRACE(missingButton);
    Launcher launcher;
    const std::string folder = "C:\\Program Files\\Kumonami4";
    launcher.starter.missing = {folder + "\\KM4_FS9.exe", folder + "\\KM4_FS8_update.exe",
                                "C:\\windows\\system32\\notepad.exe"};
    const int code = launcher.Run([&](HeadlessForm& main) {
      EXPECT_TRUE(main.Click(missingButton));
      EXPECT_TRUE(Launcher::AllEnabled(main));
      EXPECT_FALSE(main.closed());
      // It still starts what is there.
      launcher.starter.missing.clear();
      EXPECT_TRUE(main.Click("btn_FS2002"));
      EXPECT_TRUE(main.Click("btn_exit"));
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(launcher.starter.calls.size(), 2u);
    EXPECT_EQ(launcher.starter.calls[1].program, folder + "\\KM4_FS8_update.exe");
    EXPECT_TRUE(launcher.boxes.shown.empty());
    EXPECT_TRUE(launcher.application.quitPosted);
  }
}

// Without the system's folder there is no Notepad that is surely the system's:
// nothing starts, rather than a notepad.exe that some searched folder holds.
TEST(LauncherStart, WithoutTheSystemFolderTheReadmeButtonStartsNothing) {
  Launcher launcher;
  launcher.systemFolder.path.clear();
  launcher.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(main.Click("btn_txt"));
    EXPECT_TRUE(Launcher::AllEnabled(main));
  });
  EXPECT_TRUE(launcher.sessionRan);
  EXPECT_TRUE(launcher.starter.calls.empty());
  EXPECT_TRUE(launcher.boxes.shown.empty());
}

// --- ending

TEST(LauncherEnd, ExitIsAQuitRequestAndTheCloseBoxClosesBothEndWithZero) {
  for (bool viaExit : {true, false}) {
    SCOPED_TRACE(viaExit ? "Exit" : "close box");
    Launcher launcher;
    bool quit = false, closed = false;
    const int code = launcher.Run(
        [&](HeadlessForm& main) {
          if (viaExit) {
            EXPECT_TRUE(main.Click("btn_exit"));
          } else {
            EXPECT_TRUE(main.RequestClose());
          }
        },
        [&](HeadlessForm& main) {
          quit = launcher.application.quitPosted;
          closed = main.closed();
        });
    EXPECT_EQ(code, 0);
    // Exit asks no close query: the message loop ends and the window goes with the program.
    EXPECT_EQ(quit, viaExit);
    EXPECT_EQ(closed, !viaExit);
    EXPECT_TRUE(launcher.starter.calls.empty());
    EXPECT_TRUE(launcher.boxes.shown.empty());
  }
}

}  // namespace
}  // namespace km4::launcher
