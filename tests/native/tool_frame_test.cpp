// The tool frame on a small window of its own: start-up, the program folder step,
// the busy state with and without modal forms, the close guard and the single
// instance, and a tool that has neither a busy state nor a mutex.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless.h"
#include "tool_frame.h"
#include "tool_harness.h"

namespace km4 {
namespace {

using forms::Bounds;
using forms::ControlDescription;
using forms::ControlKind;
using forms::HeadlessForm;
using testing::ShownBox;

constexpr ControlDescription Button(std::string_view name, int left, bool enabled,
                                    std::string_view onEvent) {
  return {.name = name, .kind = ControlKind::Button, .parent = "", .bounds = Bounds{left, 8, 80, 25},
          .tabOrder = left / 100, .tabStop = true, .enabled = enabled, .text = {name, std::nullopt},
          .onEvent = onEvent};
}

// Run: a command; Idle starts disabled, so a flip shows as enabled while busy;
// Extra is flipped by the window's own rule; End is Exit.
constexpr std::array<ControlDescription, 4> kControls{
    Button("Button_Run", 0, true, "Button_RunClick"),
    Button("Button_Idle", 100, false, ""),
    Button("Button_Extra", 200, true, ""),
    Button("Button_End", 300, true, "Button_EndClick"),
};
constexpr std::array<std::string_view, 2> kBusyControls{"Button_Run", "Button_Idle"};

const forms::FormDescription kWindow{
    .className = "TMainF", .caption = {"Frame", std::nullopt}, .clientWidth = 400,
    .clientHeight = 50, .border = forms::Border::Single, .centred = true,
    .font = forms::kFormFont, .controls = kControls, .englishOrder = {},
    .onShow = "FormShow", .onCloseQuery = "FormCloseQuery"};

constexpr std::array<ControlDescription, 1> kDialogControls{Button("Button_OK", 0, true, "")};
const forms::FormDescription kDialog{
    .className = "TDialog", .caption = {"Dialog", std::nullopt}, .clientWidth = 100,
    .clientHeight = 50, .border = forms::Border::Dialog, .centred = true,
    .font = forms::kFormFont, .controls = kDialogControls, .englishOrder = {},
    .onShow = "", .onCloseQuery = ""};

constexpr std::string_view kMutex = "KM4-TEST";

// A window on the frame whose Run command is whatever the test sets.
class TestWindow : public ToolFrame {
 public:
  TestWindow(const FrameEnvironment& environment, const FrameSettings& settings)
      : ToolFrame(environment, settings), dialogEvents_(environment.application) {
    events().Bind("Button_RunClick", [this] {
      if (command) command(*this);
    });
    BuildForm(kWindow);
    ProgramFolderStep();
    dialog_ = environment.application.CreateForm(kDialog, dialogEvents_);
  }

  int ShowDialog() { return dialog_->ShowModal(); }

  std::function<void(TestWindow&)> command;
  bool flipExtra = true;
  int toggles = 0;

 private:
  void FlipMoreBusyControls() override {
    ++toggles;
    if (flipExtra) Flip("Button_Extra");
  }

  forms::Events dialogEvents_;
  std::unique_ptr<forms::Form> dialog_;
};

// One copy of a tool on the frame; settings as a setup tool has them unless the
// test changes them.
class FrameTool : public testing::ToolHarness {
 public:
  explicit FrameTool(int codePageNumber = 1252) : ToolHarness(Language::English, codePageNumber) {}

  int Run(std::function<void(HeadlessForm&)> session = {},
          std::function<void(HeadlessForm&)> ended = {}) {
    Serve(std::move(session), std::move(ended));
    return RunTool(application, title, [this]() -> std::unique_ptr<ToolFrame> {
      auto window = std::make_unique<TestWindow>(frameEnvironment, settings);
      window->command = command;
      main = window.get();
      return window;
    });
  }

  struct States {
    bool run, idle, extra, end;
    bool operator==(const States&) const = default;
  };
  States StatesOf(HeadlessForm& form) {
    return {form["Button_Run"].Enabled(), form["Button_Idle"].Enabled(),
            form["Button_Extra"].Enabled(), form["Button_End"].Enabled()};
  }

  std::string title = "Setup Tool (Vol.4)";
  FrameEnvironment frameEnvironment = environment.Frame();
  FrameSettings settings{kMutex, kBusyControls};
  std::function<void(TestWindow&)> command;
  TestWindow* main = nullptr;
};

using States = FrameTool::States;
constexpr States kIdle{true, false, true, true};
constexpr States kBusy{false, true, false, true};

// --- start-up

TEST(FrameStart, TheTitleIsSetBeforeTheWindowAndAStartErrorGoesToTheGeneralDisplay) {
  FrameTool tool;
  tool.title = "Setup Tool Launcher";
  std::string titleWhileCreating;
  EXPECT_EQ(RunTool(tool.application, tool.title,
                    [&]() -> std::unique_ptr<ToolFrame> {
                      titleWhileCreating = tool.application.Title();
                      throw std::runtime_error("Window creation failed");
                    }),
            0);
  EXPECT_EQ(titleWhileCreating, "Setup Tool Launcher");
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{{"Window creation failed.",
                                                      "Setup Tool Launcher", kMbIconError | kMbOk}}));
  EXPECT_FALSE(tool.sessionRan);
}

TEST(FrameStart, TheProgramFolderIsCutAtItsLastRealBackslash) {
  struct Case {
    int codePage;
    std::string module;
    std::string folder;
  };
  const Case cases[] = {
      {1252, "C:\\Program Files\\Kumonami4\\KM4_FS9.exe", "C:\\Program Files\\Kumonami4"},
      // A drive's root keeps its backslash: "C:" is the current folder of drive C.
      {1252, "C:\\KM4_FS9.exe", "C:\\"},
      {932, "D:\\\x95\x5C.exe", "D:\\"},
      {1252, "KM4_FS9.exe", "KM4_FS9.exe"},  // no backslash: the path stays whole
      // 表 is 0x95 0x5C: in Shift-JIS its second byte is no backslash...
      {932, "C:\\KM4\\\x95\x5C.exe", "C:\\KM4"},
      {932, "C:\\\x95\x5C\\\x95\x5C\x83\x5C.exe", "C:\\\x95\x5C"},
      {932, "\x95\x5C.exe", "\x95\x5C.exe"},
      {932, "C:\\KM4\\\x83\x41\\KM4_FS9.exe", "C:\\KM4\\\x83\x41"},
      // ...while in a single-byte code page it is one.
      {1252, "C:\\KM4\\\x95\x5C.exe", "C:\\KM4\\\x95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    FrameTool tool(c.codePage);
    tool.programFolder.modulePath = c.module;
    tool.Run([&](HeadlessForm&) { EXPECT_EQ(tool.main->ProgramFolderPath(), c.folder); });
    EXPECT_EQ(tool.programFolder.changedTo, std::vector<std::string>{c.folder});
  }
}

// --- the busy state

TEST(FrameBusy, ToggleBusyFlipsTheListedControlsAndTheWindowsOwnThenProcessesMessages) {
  for (bool flipExtra : {true, false}) {
    SCOPED_TRACE(flipExtra ? "window flips Extra" : "window flips nothing");
    FrameTool tool;
    tool.Run([&](HeadlessForm& main) {
      tool.main->flipExtra = flipExtra;
      ASSERT_EQ(tool.StatesOf(main), kIdle);
      int processed = tool.application.processMessagesCalls;
      tool.main->ToggleBusy();
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), (States{false, true, !flipExtra, true}));
      EXPECT_EQ(tool.application.processMessagesCalls, processed + 1);
      tool.main->ToggleBusy();
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), kIdle);
    });
    EXPECT_TRUE(tool.sessionRan);
  }
}

// A command whose steps show a modal form while the tool is busy; a close asked
// meanwhile is refused. The steps end normally or by an error.
TEST(FrameBusy, ACommandUnderTheBusyStateMayShowAModalFormAndEndsIdleHoweverItEnds) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "error after the dialog" : "normal end");
    FrameTool tool;
    int dialogs = 0;
    bool closedDuringDialog = true;
    tool.application.whileModal = [&](HeadlessForm& dialog) {
      ++dialogs;
      EXPECT_EQ(dialog.description().className, "TDialog");
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(tool.application.FormOf("TMainF")), kBusy);
      closedDuringDialog = tool.application.FormOf("TMainF").RequestClose();
    };
    tool.command = [&](TestWindow& window) {
      window.WhileBusy([&] {
        window.ShowDialog();
        if (fails) throw std::runtime_error("The dialog's answer was lost");
      });
    };
    tool.Run([&](HeadlessForm& main) {
      EXPECT_TRUE(main.Click("Button_Run"));
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), kIdle);
      EXPECT_EQ(tool.main->toggles, 2);
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(closedDuringDialog);
    std::vector<ShownBox> expected{tool.BoxOf(texts::kCloseWhileBusy)};
    if (fails)
      expected.push_back({"The dialog's answer was lost.", "Setup Tool (Vol.4)", kMbIconError | kMbOk});
    EXPECT_EQ(tool.boxes.shown, expected);
  }
}

// A procedure that calls ToggleBusy itself, around a modal dialog, and may fail
// at any point: the tool ends idle, with no toggle beyond the pair.
TEST(FrameBusy, AProcedureThatTogglesItselfIsBroughtBackIdleWhenAnErrorCutsItShort) {
  enum class FailAt { Nowhere, BeforeFirstToggle, BetweenToggles, AfterSecondToggle };
  struct Case {
    const char* name;
    FailAt failAt;
    int toggles;
    bool errorShown;
  };
  const Case cases[] = {
      {"no error", FailAt::Nowhere, 2, false},
      {"before the first toggle", FailAt::BeforeFirstToggle, 0, true},
      {"between the toggles", FailAt::BetweenToggles, 2, true},
      {"after the second toggle", FailAt::AfterSecondToggle, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTool tool;
    bool busyInDialog = false;
    tool.application.whileModal = [&](HeadlessForm&) { busyInDialog = tool.main->Busy(); };
    tool.command = [&](TestWindow& window) {
      window.RunTogglingCommand([&] {
        auto failIf = [&](FailAt at) {
          if (c.failAt == at) throw std::runtime_error("Procedure failed");
        };
        failIf(FailAt::BeforeFirstToggle);
        window.ToggleBusy();
        window.ShowDialog();
        failIf(FailAt::BetweenToggles);
        window.ToggleBusy();
        failIf(FailAt::AfterSecondToggle);
      });
    };
    tool.Run([&](HeadlessForm& main) {
      main.Click("Button_Run");
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), kIdle);
      EXPECT_EQ(tool.main->toggles, c.toggles);
      EXPECT_TRUE(main.RequestClose());
    });
    EXPECT_EQ(busyInDialog, c.failAt != FailAt::BeforeFirstToggle);
    EXPECT_EQ(tool.boxes.shown.size(), c.errorShown ? 1u : 0u);
  }
}

// --- the single instance and the close guard

TEST(FrameInstance, ACopyIsRefusedWhileAnotherRunsAndStartsRightAfterItsWindowClosed) {
  FrameTool first;
  FrameTool whileRunning, afterClose;
  whileRunning.singleInstance.names = first.singleInstance.names;
  afterClose.singleInstance.names = first.singleInstance.names;
  first.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(first.singleInstance.Holds());
    whileRunning.Run();
    EXPECT_TRUE(main.RequestClose());
  });
  EXPECT_FALSE(whileRunning.sessionRan);
  EXPECT_EQ(whileRunning.boxes.shown, std::vector<ShownBox>{whileRunning.BoxOf(texts::kSecondCopy)});
  EXPECT_TRUE(whileRunning.application.quitPosted);
  EXPECT_EQ(first.singleInstance.releases, 1);
  EXPECT_FALSE(first.singleInstance.Holds());

  afterClose.Run();
  EXPECT_TRUE(afterClose.sessionRan);
  EXPECT_TRUE(afterClose.boxes.shown.empty());
  EXPECT_EQ(afterClose.singleInstance.checked, std::vector<std::string>{std::string(kMutex)});
}

TEST(FrameInstance, ACloseWhileBusyIsRefusedAndKeepsTheMutexExitKeepsItToTheEnd) {
  FrameTool tool;
  bool closedWhileBusy = true;
  tool.command = [&](TestWindow& window) {
    window.WhileBusy([&] { closedWhileBusy = tool.application.FormOf("TMainF").RequestClose(); });
  };
  tool.Run([&](HeadlessForm& main) {
    main.Click("Button_Run");
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_TRUE(tool.singleInstance.Holds());
    EXPECT_TRUE(main.Click("Button_End"));
  }, [&](HeadlessForm& main) { EXPECT_FALSE(main.closed()); });
  EXPECT_EQ(tool.boxes.shown, std::vector<ShownBox>{tool.BoxOf(texts::kCloseWhileBusy)});
  EXPECT_TRUE(tool.application.quitPosted);
  // A quit request asks no close query: the process end frees the name.
  EXPECT_EQ(tool.singleInstance.releases, 0);
  EXPECT_TRUE(tool.singleInstance.Holds());
}

// The launcher's kind of tool: no mutex (and none to reach), no busy controls.
TEST(FrameInstance, AToolWithoutMutexOrBusyStateChecksNothingAndMayAlwaysClose) {
  for (bool viaExit : {false, true}) {
    SCOPED_TRACE(viaExit ? "Exit" : "close box");
    FrameTool tool;
    tool.title = "Setup Tool Launcher";
    tool.frameEnvironment.singleInstance = nullptr;
    tool.settings = FrameSettings{};
    tool.singleInstance.names->insert(std::string(kMutex));  // another tool's copy runs
    bool ended = false;
    tool.Run([&](HeadlessForm& main) {
      if (viaExit) {
        EXPECT_TRUE(main.Click("Button_End"));
      } else {
        EXPECT_TRUE(main.RequestClose());
      }
    }, [&](HeadlessForm& main) { ended = viaExit ? tool.application.quitPosted : main.closed(); });
    EXPECT_TRUE(tool.sessionRan);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(tool.singleInstance.checked.empty());
    EXPECT_EQ(tool.application.Title(), "Setup Tool Launcher");
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

}  // namespace
}  // namespace km4
