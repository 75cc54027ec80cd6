// The FS2004 tool headless, from start-up to exit: its texts, the busy state, the
// enabling rule, the commands with every answer, the guards and the error paths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "main_window.h"
#include "memory_registry.h"
#include "setup_frame.h"
#include "texts.h"
#include "tool_harness.h"

namespace km4 {
namespace {

using forms::HeadlessForm;
using testing::MemoryFileSystem;
using testing::MemoryRegistry;
using testing::ShownBox;
using TextSet = forms::HeadlessApplication::TextSet;

constexpr const char* kSimKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
constexpr const char* kAddonKeyName = "Software\\Halvora Soft\\Kumonami4";
constexpr const char* kSimFolder = "C:\\FS9\\";
constexpr const char* kAddonFolder = "D:\\Addon\\";
constexpr const char* kSceneryCfg = "C:\\FS9\\scenery.cfg";
constexpr const char* kNewSceneryCfg = "C:\\FS9\\NewScenery.CFG";
constexpr const char* kRjttBgl = "D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery\\RJTT.bgl";

const std::string kDefaultCfg =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\n"
    "Required=TRUE\r\n\r\n";

class Fs2004Tool : public testing::ToolHarness {
 public:
  explicit Fs2004Tool(Language language = Language::English) : ToolHarness(language) {
    registry.SetString(kSimKey, "EXE Path", kSimFolder);
    registry.SetString(kAddonKeyName, "Path", kAddonFolder);
  }

  // Runs the program; session acts as the user while the window is served,
  // ended looks at the state the program ends in.
  int Run(std::function<void(HeadlessForm&)> session = {},
          std::function<void(HeadlessForm&)> ended = {}) {
    Serve(std::move(session), std::move(ended));
    return RunSetupTool(environment, [this] {
      auto window = std::make_unique<fs2004::TMainF>(environment);
      main = window.get();
      return window;
    });
  }

  HeadlessForm& Main() { return application.FormOf("TMainF"); }
  HeadlessForm& Support() { return application.FormOf("TForm3"); }

  // Enabled states of the window's controls, in a fixed order.
  struct States {
    bool end, edit, browse, add, del, support;
    bool operator==(const States&) const = default;
  };
  States StatesOf(HeadlessForm& form) {
    return {form["Button_End"].Enabled(),     form["Edit_FS2004"].Enabled(),
            form["Button_Browse4"].Enabled(), form["Button_ScnAdd4"].Enabled(),
            form["Button_ScnDel4"].Enabled(), form["Button_Support"].Enabled()};
  }

  fs2004::TMainF* main = nullptr;
};

using States = Fs2004Tool::States;
constexpr States kAllEnabled{true, true, true, true, true, true};
constexpr States kCommandsDisabled{true, true, true, false, false, true};
constexpr States kAllDisabled{false, false, false, false, false, false};

// --- texts

TEST(Fs2004Texts, EnglishCaptionsAreSetInOrderThenTheFoldersAndTheSupportDialog) {
  Fs2004Tool tool(Language::English);
  EXPECT_EQ(tool.Run([&](HeadlessForm&) { EXPECT_EQ(tool.Support()["Button_OK"].Text(), "OK"); }),
            0);
  EXPECT_EQ(tool.application.Title(), "Setup Tool (Vol.4)");
  const std::vector<TextSet> expected{
      {"TMainF", "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
      {"TMainF.Button_Support", "For support"},
      {"TMainF.Button_End", "Exit"},
      {"TMainF.GroupBox1", " Microsoft Flight Simulator 2004 "},
      {"TMainF.Button_Browse4", "Change"},
      {"TMainF.Button_ScnAdd4", "Register the scenery library"},
      {"TMainF.Button_ScnDel4", "Delete the scenery library"},
      {"TMainF.Edit_FS2004", "C:\\FS9\\"},
      {"TForm3", "For support"},
      {"TForm3.GroupBox1", " Kumonami installation folder "},
      {"TForm3.Panel1", ""},
      {"TForm3.Edit_Addons", "D:\\Addon\\"},
  };
  EXPECT_EQ(tool.application.textLog, expected);
  EXPECT_TRUE(tool.sessionRan);
}

TEST(Fs2004Texts, JapaneseKeepsTheStoredCaptionsAndShowsJapaneseMessages) {
  Fs2004Tool tool(Language::Japanese);
  tool.picker.result = "";
  tool.boxes.answers = {kIdNo};
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(main.Caption(), "はばたこう！くもなみ４ （FS2004各種設定ツール）");
    EXPECT_EQ(main["GroupBox1"].Text(), " Microsoft Flight Simulator 2004 翼の創世紀 ");
    EXPECT_EQ(main["Button_End"].Text(), "終了");
    EXPECT_EQ(main["Button_Browse4"].Text(), "参照");
    EXPECT_EQ(main["Button_ScnAdd4"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録");
    EXPECT_EQ(main["Button_ScnDel4"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除");
    EXPECT_EQ(main["Button_Support"].Text(), "サポート用");
    HeadlessForm& support = tool.Support();
    EXPECT_EQ(support.Caption(), "サポート用");
    EXPECT_EQ(support["GroupBox1"].Text(), " アドオンソフトのインストール先 ");
    EXPECT_EQ(support["Panel1"].Text(),
              " こちらの画面に表示される内容はサポート用ですので通常使用されることはありません。");
    main.Click("Button_Browse4");
    main.Click("Button_ScnAdd4");
  });
  // Only the folders were set: no caption changed.
  EXPECT_EQ(tool.application.textLog,
            (std::vector<TextSet>{{"TMainF.Edit_FS2004", "C:\\FS9\\"},
                                  {"TForm3.Edit_Addons", "D:\\Addon\\"}}));
  EXPECT_EQ(tool.picker.prompts,
            std::vector<std::string>{"FS2004 翼の創世紀のインストール先フォルダを選択して下さい。"});
  EXPECT_EQ(tool.boxes.shown,
            (std::vector<ShownBox>{{"シーナリーライブラリの登録を行ってもよろしいですか？", "確認",
                                    kMbIconQuestion | kMbYesNo}}));
}

// --- start-up

TEST(Fs2004Start, TheSimulatorLookupDecidesTheBoxAndTheCommands) {
  struct Case {
    const char* name;
    std::function<void(MemoryRegistry&)> setUp;
    std::string box;
    States states;
  };
  const Case cases[] = {
      {"key missing", [](MemoryRegistry&) {}, "", kCommandsDisabled},
      {"key without value", [](MemoryRegistry& r) { r.AddKey(kSimKey); }, "", kAllEnabled},
      {"value with trailing backslash",
       [](MemoryRegistry& r) { r.SetString(kSimKey, "EXE Path", "C:\\Games\\FS9\\"); },
       "C:\\Games\\FS9\\", kAllEnabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fs2004Tool tool;
    tool.registry = MemoryRegistry();
    tool.registry.SetString(kAddonKeyName, "Path", kAddonFolder);
    c.setUp(tool.registry);
    tool.Run([&](HeadlessForm& main) {
      EXPECT_EQ(main["Edit_FS2004"].AnsiText(), c.box);
      EXPECT_EQ(tool.StatesOf(main), c.states);
    });
    EXPECT_TRUE(tool.sessionRan);
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

TEST(Fs2004Start, TheProgramFolderBecomesTheCurrentFolder) {
  struct Case {
    std::string module;
    std::string folder;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Kumonami4\\KM4_FS9.exe", "C:\\Program Files\\Kumonami4"},
      {"C:\\KM4_FS9.exe", "C:"},
      {"KM4_FS9.exe", "KM4_FS9.exe"},  // no backslash: the path stays whole
  };
  for (const Case& c : cases) {
    Fs2004Tool tool;
    tool.programFolder.modulePath = c.module;
    tool.Run();
    EXPECT_EQ(tool.programFolder.changedTo, std::vector<std::string>{c.folder}) << c.module;
  }
}

TEST(Fs2004Start, WithoutTheAddonKeyTheToolSaysSoAndEndsBeforeTheSingleInstanceCheck) {
  Fs2004Tool tool;
  tool.registry = MemoryRegistry();
  tool.registry.SetString(kSimKey, "EXE Path", kSimFolder);
  bool ended = false;
  EXPECT_EQ(tool.Run({},
                     [&](HeadlessForm& main) {
                       ended = true;
                       EXPECT_FALSE(main.visible());
                       // The support dialog was still made, with the empty add-on folder.
                       EXPECT_EQ(tool.Support()["Edit_Addons"].AnsiText(), "");
                       // Whatever reaches the window now is not served.
                       main.Show();
                       main.Click("Button_ScnAdd4");
                       main.Click("Button_Support");
                       EXPECT_EQ(tool.Support().modalShows(), 0);
                     }),
            0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(tool.boxes.shown, std::vector<ShownBox>{tool.BoxOf(texts::kAddonMissing)});
  EXPECT_EQ(tool.boxes.shown[0].text,
            "Installation place of the add-on software dose not found.\nThe process will be stopped.");
  EXPECT_TRUE(tool.application.quitPosted);
  EXPECT_FALSE(tool.sessionRan) << "no command is served";
  EXPECT_TRUE(tool.singleInstance.checked.empty());
}

TEST(Fs2004Start, ASecondCopyIsRefusedAtTheFirstShow) {
  Fs2004Tool tool;
  tool.singleInstance.names->insert("KM4-FS2004");
  bool shown = true;
  EXPECT_EQ(tool.Run({}, [&](HeadlessForm& main) { shown = main.visible(); }), 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(tool.singleInstance.checked, std::vector<std::string>{"KM4-FS2004"});
  EXPECT_EQ(tool.boxes.shown, std::vector<ShownBox>{tool.BoxOf(texts::kSecondCopy)});
  EXPECT_EQ(tool.boxes.shown[0].text, "It cannot run plural programs on same time.");
  EXPECT_TRUE(tool.application.quitPosted);
  EXPECT_FALSE(tool.sessionRan);
  EXPECT_EQ(tool.singleInstance.releases, 0);
}

TEST(Fs2004Start, TheOtherToolsMutexDoesNotStopThisOne) {
  Fs2004Tool tool;
  tool.singleInstance.names->insert("KM4-FS2002");
  tool.Run();
  EXPECT_TRUE(tool.sessionRan);
  EXPECT_TRUE(tool.boxes.shown.empty());
}

TEST(Fs2004Start, AnErrorLeavingTheConstructorGoesToTheGeneralErrorDisplay) {
  Fs2004Tool tool;
  tool.registry.SetValue(kSimKey, "EXE Path", RegistryValue{kRegDword, std::string("\x09\0\0\0", 4)});
  EXPECT_EQ(tool.Run(), 0);
  // The text ends in a quote, which sorts before the full stop: none is added.
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{{"Invalid data type for 'EXE Path'",
                                                      "Setup Tool (Vol.4)", kMbIconError | kMbOk}}));
  EXPECT_FALSE(tool.sessionRan);
  EXPECT_TRUE(tool.singleInstance.checked.empty());
}

// --- the busy state and the enabling rule

TEST(Fs2004Busy, ToggleBusyFlipsTheControlsAndTheCommandsOnlyWhenTheBoxHoldsText) {
  struct Case {
    const char* name;
    std::function<void(MemoryRegistry&)> setUp;
    States idle;
    States busy;
  };
  const Case cases[] = {
      {"folder in the box", [](MemoryRegistry&) {}, kAllEnabled, kAllDisabled},
      // Empty box, commands disabled: they stay disabled.
      {"key missing", [](MemoryRegistry& r) { r = MemoryRegistry(); }, kCommandsDisabled,
       kAllDisabled},
      // Empty box, commands enabled: they stay enabled while busy.
      {"empty value",
       [](MemoryRegistry& r) {
         r = MemoryRegistry();
         r.AddKey(kSimKey);
       },
       kAllEnabled, States{false, false, false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fs2004Tool tool;
    c.setUp(tool.registry);
    tool.registry.SetString(kAddonKeyName, "Path", kAddonFolder);
    tool.Run([&](HeadlessForm& main) {
      EXPECT_EQ(tool.StatesOf(main), c.idle);
      int processed = tool.application.processMessagesCalls;
      tool.main->ToggleBusy();
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), c.busy);
      EXPECT_GT(tool.application.processMessagesCalls, processed);
      tool.main->ToggleBusy();
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), c.idle);
    });
  }
}

TEST(Fs2004Busy, TheCommandsFollowWhetherTheBoxHoldsText) {
  Fs2004Tool tool;
  tool.registry = MemoryRegistry();
  tool.registry.SetString(kAddonKeyName, "Path", kAddonFolder);
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(tool.StatesOf(main), kCommandsDisabled);
    main.Type("Edit_FS2004", "C");
    EXPECT_EQ(tool.StatesOf(main), kAllEnabled);
    main.Type("Edit_FS2004", "C:\\No such folder");
    EXPECT_EQ(tool.StatesOf(main), kAllEnabled) << "only emptiness counts";
    main.Type("Edit_FS2004", "");
    EXPECT_EQ(tool.StatesOf(main), kCommandsDisabled);
  });
}

// --- Browse

TEST(Fs2004Browse, APickedFolderGoesIntoTheBoxAndACancelChangesNothing) {
  Fs2004Tool tool;
  tool.registry = MemoryRegistry();
  tool.registry.SetString(kAddonKeyName, "Path", kAddonFolder);
  tool.Run([&](HeadlessForm& main) {
    tool.picker.result = "";
    main.Click("Button_Browse4");
    EXPECT_EQ(main["Edit_FS2004"].AnsiText(), "");
    EXPECT_EQ(tool.StatesOf(main), kCommandsDisabled);

    tool.picker.result = "E:\\";  // a drive's root keeps its backslash
    main.Click("Button_Browse4");
    EXPECT_EQ(main["Edit_FS2004"].AnsiText(), "E:\\");
    EXPECT_EQ(tool.StatesOf(main), kAllEnabled);

    tool.picker.result = "";
    main.Click("Button_Browse4");
    EXPECT_EQ(main["Edit_FS2004"].AnsiText(), "E:\\");
  });
  EXPECT_EQ(tool.picker.prompts,
            std::vector<std::string>(3, "Please set up an installation place of FS2004."));
  EXPECT_TRUE(tool.boxes.shown.empty());
}

// --- Support

TEST(Fs2004Support, TheDialogShowsTheAddonFolderWhileTheToolIsBusyAndEitherCloseEndsIt) {
  for (bool clickOk : {true, false}) {
    SCOPED_TRACE(clickOk ? "OK" : "close box");
    Fs2004Tool tool;
    tool.registry.SetString(kAddonKeyName, "Path", "D:\\Kumonami 4\\\\");
    int shows = 0;
    tool.application.whileModal = [&](HeadlessForm& dialog) {
      ++shows;
      EXPECT_EQ(dialog.description().className, "TForm3");
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(tool.Main()), kAllDisabled);
      EXPECT_EQ(dialog["Edit_Addons"].AnsiText(), "D:\\Kumonami 4\\\\");
      EXPECT_FALSE(dialog["Edit_Addons"].Enabled());
      EXPECT_FALSE(dialog.Type("Edit_Addons", "X:\\")) << "shown only";
      if (clickOk) {
        EXPECT_TRUE(dialog.Click("Button_OK"));
      }
    };
    tool.Run([&](HeadlessForm& main) {
      main.Click("Button_Support");
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), kAllEnabled);
    });
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

// --- Register and Delete

struct CommandCase {
  const char* name;
  const char* button;
  std::function<void(Fs2004Tool&)> setUp;  // files and answers
  std::vector<const Message*> boxes;       // in the order shown
  bool newSceneryCfg;                      // NewScenery.CFG made, equal to scenery.cfg
};

void RunCommandCase(const CommandCase& c) {
  SCOPED_TRACE(c.name);
  Fs2004Tool tool;
  c.setUp(tool);
  std::string before = tool.files.Content(kSceneryCfg).value_or("");
  tool.Run([&](HeadlessForm& main) {
    States idle = tool.StatesOf(main);
    tool.boxes.whileOpen = [&](const ShownBox&) {
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), kAllDisabled);
    };
    EXPECT_TRUE(main.Click(c.button));
    EXPECT_FALSE(tool.main->Busy());
    EXPECT_EQ(tool.StatesOf(main), idle);
  });
  std::vector<ShownBox> expected;
  for (const Message* message : c.boxes) expected.push_back(tool.BoxOf(*message));
  EXPECT_EQ(tool.boxes.shown, expected);
  EXPECT_TRUE(tool.boxes.answers.empty()) << "every scripted answer was asked for";
  std::optional<std::string> copy = tool.files.Content(kNewSceneryCfg);
  if (c.newSceneryCfg) {
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, tool.files.Content(kSceneryCfg).value_or("?"));
  } else {
    EXPECT_FALSE(copy.has_value());
  }
  if (c.boxes.size() == 1) {
    EXPECT_EQ(tool.files.Content(kSceneryCfg).value_or(""), before);
  }
}

TEST(Fs2004Commands, RegisterWithEveryAnswer) {
  const CommandCase cases[] = {
      {"No",
       "Button_ScnAdd4",
       [](Fs2004Tool& t) {
         t.files.AddFile(kSceneryCfg, kDefaultCfg);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdNo};
       },
       {&texts::kRegisterQuestion},
       false},
      {"Yes, scenery.cfg missing: the procedure stops, no done message",
       "Button_ScnAdd4",
       [](Fs2004Tool& t) {
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kSceneryCfgMissing},
       false},
      {"Yes, nothing installed: a warning, then the copy and the done message",
       "Button_ScnAdd4",
       [](Fs2004Tool& t) {
         t.files.AddFile(kSceneryCfg, kDefaultCfg);
         t.files.AddFolder("D:\\Addon");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kNothingToRegister, &texts::kRegisterDone},
       true},
      {"Yes, one area installed",
       "Button_ScnAdd4",
       [](Fs2004Tool& t) {
         t.files.AddFile(kSceneryCfg, kDefaultCfg);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kRegisterDone},
       true},
  };
  for (const CommandCase& c : cases) RunCommandCase(c);
}

TEST(Fs2004Commands, RegisterWritesTheAreaAndCopiesTheResult) {
  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, kDefaultCfg);
  tool.files.AddFile(kRjttBgl, "bgl");
  tool.boxes.answers = {kIdYes};
  tool.Run([](HeadlessForm& main) { main.Click("Button_ScnAdd4"); });
  std::string after = tool.files.Content(kSceneryCfg).value_or("");
  EXPECT_NE(after.find("[Area.002]\r\nTitle=Halvora Soft - RJTT\r\n"
                       "Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT\r\n"),
            std::string::npos)
      << after;
  EXPECT_EQ(tool.files.Content(kNewSceneryCfg), after);
  EXPECT_EQ(tool.files.Content("C:\\FS9\\scenery.HVS_BAK"), kDefaultCfg);
}

TEST(Fs2004Commands, DeleteWithEveryAnswer) {
  const std::string listed =
      kDefaultCfg +
      "[Area.002]\r\nTitle=Halvora Soft - RJTT\r\nLocal=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT"
      "\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
  const CommandCase cases[] = {
      {"No",
       "Button_ScnDel4",
       [&](Fs2004Tool& t) {
         t.files.AddFile(kSceneryCfg, listed);
         t.boxes.answers = {kIdNo};
       },
       {&texts::kDeleteQuestion},
       false},
      {"Yes, scenery.cfg missing",
       "Button_ScnDel4",
       [](Fs2004Tool& t) {
         t.files.AddFolder("C:\\FS9");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kDeleteQuestion, &texts::kSceneryCfgMissing},
       false},
      {"Yes",
       "Button_ScnDel4",
       [&](Fs2004Tool& t) {
         t.files.AddFile(kSceneryCfg, listed);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kDeleteQuestion, &texts::kDeleteDone},
       true},
  };
  for (const CommandCase& c : cases) RunCommandCase(c);

  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, listed);
  tool.boxes.answers = {kIdYes};
  tool.Run([](HeadlessForm& main) { main.Click("Button_ScnDel4"); });
  EXPECT_EQ(tool.files.Content(kSceneryCfg), kDefaultCfg);
}

TEST(Fs2004Commands, AFailedCopyToNewSceneryCfgShowsItsMessageInsteadOfTheDoneMessage) {
  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, kDefaultCfg);
  tool.files.AddFolder("D:\\Addon");  // nothing installed: the only copy is NewScenery.CFG
  tool.files.FailOn(MemoryFileSystem::Op::Copy, "Access is denied.");
  tool.boxes.answers = {kIdYes};
  tool.Run([](HeadlessForm& main) { main.Click("Button_ScnAdd4"); });
  ASSERT_EQ(tool.boxes.shown.size(), 3u);
  EXPECT_EQ(tool.boxes.shown[1], tool.BoxOf(texts::kNothingToRegister));
  EXPECT_EQ(tool.boxes.shown[2].caption, texts::kCopyFailed.caption.english);
  EXPECT_NE(tool.boxes.shown[2].text.find("NewScenery.CFG"), std::string::npos);
}

// --- guards and errors

TEST(Fs2004Guards, ACloseDuringACommandIsRefusedWithAWarningAndAllowedAfterwards) {
  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, kDefaultCfg);
  tool.boxes.answers = {kIdNo};
  bool closedDuringQuestion = true, exitClicked = true, closedAtEnd = false;
  tool.boxes.whileOpen = [&](const ShownBox&) {
    closedDuringQuestion = tool.Main().RequestClose();
    exitClicked = tool.Main().Click("Button_End");
  };
  tool.Run([&](HeadlessForm& main) {
    main.Click("Button_ScnAdd4");
    EXPECT_FALSE(closedDuringQuestion);
    EXPECT_FALSE(exitClicked) << "Exit is disabled during a command";
    EXPECT_EQ(tool.singleInstance.releases, 0);
    EXPECT_TRUE(main.RequestClose());
  }, [&](HeadlessForm& main) { closedAtEnd = main.closed(); });
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{tool.BoxOf(texts::kRegisterQuestion),
                                                     tool.BoxOf(texts::kCloseWhileBusy)}));
  EXPECT_EQ(tool.boxes.shown[1].text, "You can't finish the program because under processing.");
  EXPECT_EQ(tool.singleInstance.releases, 1);
  EXPECT_TRUE(closedAtEnd);
  EXPECT_FALSE(tool.application.quitPosted) << "a close is no quit request";
}

TEST(Fs2004Guards, ExitEndsAtOnceWithoutTheCloseQuery) {
  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, kDefaultCfg);
  tool.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(main.Click("Button_End"));
    EXPECT_TRUE(tool.application.quitPosted);
    main.Click("Button_ScnAdd4");  // nothing is served any more
    main.Click("Button_Support");
    EXPECT_EQ(tool.Support().modalShows(), 0);
  });
  EXPECT_TRUE(tool.boxes.shown.empty());
  EXPECT_EQ(tool.singleInstance.releases, 0);
}

TEST(Fs2004Errors, AnErrorInsideACommandIsShownAndLeavesTheToolIdleAsBefore) {
  struct Case {
    std::string failure;
    std::string shown;
  };
  const Case cases[] = {
      {"The device is not ready", "The device is not ready."},
      {"Drive D: went away (removed)", "Drive D: went away (removed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    Fs2004Tool tool;
    tool.registry = MemoryRegistry();
    tool.registry.AddKey(kSimKey);  // empty box, commands enabled
    tool.registry.SetString(kAddonKeyName, "Path", kAddonFolder);
    tool.files.AddFile("C:\\FS9\\scenery.cfg", kDefaultCfg);
    tool.files.failure = c.failure;
    tool.boxes.answers = {kIdYes, kIdYes};
    tool.Run([&](HeadlessForm& main) {
      main.Type("Edit_FS2004", "C:\\FS9");
      States idle = tool.StatesOf(main);
      main.Click("Button_ScnAdd4");
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), idle);
      // The tool goes on serving commands.
      tool.files.failure.clear();
      tool.files.AddFolder("D:\\Addon");
      main.Click("Button_ScnAdd4");
    });
    ASSERT_GE(tool.boxes.shown.size(), 2u);
    EXPECT_EQ(tool.boxes.shown[0], tool.BoxOf(texts::kRegisterQuestion));
    EXPECT_EQ(tool.boxes.shown[1],
              (ShownBox{c.shown, "Setup Tool (Vol.4)", kMbIconError | kMbOk}));
    EXPECT_EQ(tool.boxes.shown.back(), tool.BoxOf(texts::kRegisterDone));
  }
}

}  // namespace
}  // namespace km4
