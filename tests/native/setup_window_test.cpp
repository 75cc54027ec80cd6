// What both setup tools' main windows share, run headless for each tool: the
// start-up, the busy state and the enabling rule, Browse, Support, the scenery
// commands with every answer, the guards and the error paths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless.h"
#include "memory_registry.h"
#include "rights_message.h"
#include "setup_frame.h"
#include "setup_tool.h"
#include "texts.h"

namespace km4 {
namespace {

using forms::HeadlessForm;
using testing::kAddonFolder;
using testing::kAddonKeyName;
using testing::kDefaultCfg;
using testing::kRjttBgl;
using testing::MemoryRegistry;
using testing::SetupTool;
using testing::ShownBox;
using testing::States;
using testing::ToolCase;

// The parameter is a pointer to a row of the tool table, so a test can read what differs and also
// tell the tools apart by address.
class ToolTest : public ::testing::TestWithParam<const ToolCase*> {
 protected:
  const ToolCase& Tool() const { return *GetParam(); }
};

// GoogleTest appends this to the test name and accepts only letters, digits and underscores there,
// unique within a suite. The row names Fs2004 and Fs2002 fit.
std::string ToolName(const ::testing::TestParamInfo<const ToolCase*>& info) { return info.param->name; }

// Gives each group of tests its own suite, so a test is listed as, for example,
// Tool/SetupStart.TheOtherSimulatorsKeyIsNotRead/Fs2002. Values takes only the addresses of the
// two rows: they are built at run time in another source file, perhaps after this registration, so
// nothing here may read their contents. ToolName reads them only when the tests are registered in
// full, after static initialization.
#define KM4_FOR_BOTH_TOOLS(suite)                                                              \
  class suite : public ToolTest {};                                                            \
  INSTANTIATE_TEST_SUITE_P(Tool, suite, ::testing::Values(&testing::kFs2004Case, &testing::kFs2002Case), \
                           ToolName)

// --- start-up

KM4_FOR_BOTH_TOOLS(SetupStart);

// At start-up the commands follow the presence of the key, not the text in the box: a key without
// the value gives an empty box with enabled commands. Once the user types, emptiness decides
// instead, as TheCommandsFollowWhetherTheBoxHoldsText shows.
TEST_P(SetupStart, TheSimulatorLookupDecidesTheBoxAndTheCommands) {
  struct Case {
    const char* name;
    std::function<void(MemoryRegistry&, const char* key)> setUp;
    std::string box;
    bool commandsEnabled;
  };
  const Case cases[] = {
      {"key missing", [](MemoryRegistry&, const char*) {}, "", false},
      {"key without value", [](MemoryRegistry& r, const char* key) { r.AddKey(key); }, "", true},
      {"value with trailing backslash",
       [](MemoryRegistry& r, const char* key) { r.SetString(key, "EXE Path", "C:\\Games\\Sim\\"); },
       "C:\\Games\\Sim\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupTool tool(Tool());
    // The constructor has already entered the simulator's key. This leaves the add-on's entry
    // alone, without which the tool would end before serving the window.
    tool.WithoutSimulatorKey();
    c.setUp(tool.registry, Tool().simulatorKey);
    tool.Run([&](HeadlessForm& main) {
      EXPECT_EQ(main[Tool().folderBox].AnsiText(), c.box);
      EXPECT_EQ(tool.StatesOf(main), tool.Expected(true, c.commandsEnabled));
    });
    // The expectations above sit in a callback. If the window were never served they would not
    // run, and the test would pass without having checked them.
    EXPECT_TRUE(tool.sessionRan);
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

TEST_P(SetupStart, TheOtherSimulatorsKeyIsNotRead) {
  // Picks the row this test is not running for; comparing addresses works because the parameter
  // points at the constant itself.
  const ToolCase& other = &Tool() == &testing::kFs2004Case ? testing::kFs2002Case : testing::kFs2004Case;
  SetupTool tool(Tool());
  tool.WithoutSimulatorKey();
  // Only the other tool's key exists now, with a usable folder, so a lookup under the wrong key
  // would fill the box and enable the commands.
  tool.registry.SetString(other.simulatorKey, "EXE Path", other.simulatorFolder);
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(main[Tool().folderBox].AnsiText(), "");
    EXPECT_EQ(tool.StatesOf(main), tool.CommandsDisabled());
  });
  EXPECT_TRUE(tool.sessionRan);
}

TEST_P(SetupStart, TheProgramFolderBecomesTheCurrentFolder) {
  struct Case {
    std::string module;
    std::string folder;
  };
  // The path is cut at its last backslash, which is dropped except after a drive letter.
  const Case cases[] = {
      {"C:\\Program Files\\Kumonami4\\KM4_FS9.exe", "C:\\Program Files\\Kumonami4"},
      {"C:\\KM4_FS8_update.exe", "C:\\"},  // the root itself: "C:" is drive C's current folder
      {"KM4_FS9.exe", "KM4_FS9.exe"},  // no backslash: the path stays whole
  };
  for (const Case& c : cases) {
    SetupTool tool(Tool());
    tool.programFolder.modulePath = c.module;
    tool.Run();
    // The whole list is compared, so the folder must be changed exactly once.
    EXPECT_EQ(tool.programFolder.changedTo, std::vector<std::string>{c.folder}) << c.module;
  }
}

// The missing add-on entry is an orderly end: one message, exit code 0 and a posted quit request.
// The mutex is not even looked up, so the order of the two start-up checks is part of what is
// tested.
TEST_P(SetupStart, WithoutTheAddonKeyTheToolSaysSoAndEndsBeforeTheSingleInstanceCheck) {
  SetupTool tool(Tool());
  // Starts from an empty registry because the constructor has already written the add-on's entry;
  // only the simulator's is put back.
  tool.registry = MemoryRegistry();
  tool.registry.SetString(Tool().simulatorKey, "EXE Path", Tool().simulatorFolder);
  bool ended = false;
  EXPECT_EQ(tool.Run({},
                     [&](HeadlessForm& main) {
                       // The session never runs here, so this flag is what shows that the checks
                       // in the ended callback took place.
                       ended = true;
                       EXPECT_FALSE(main.visible());
                       // The support dialog was still made, with the empty add-on folder.
                       EXPECT_EQ(tool.Support()["Edit_Addons"].AnsiText(), "");
                       // Whatever reaches the window now is not served.
                       main.Show();
                       // A command that was still served would open a question box and so lengthen
                       // the list of boxes compared below.
                       for (const std::string& command : Tool().commandButtons) main.Click(command);
                       main.Click("Button_Support");
                       EXPECT_EQ(tool.Support().modalShows(), 0);
                     }),
            0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(tool.boxes.shown, std::vector<ShownBox>{tool.BoxOf(texts::kAddonMissing)});
  // BoxOf takes its text from the message table, so a change there would pass the comparison
  // above. The literal pins the wording itself, letter for letter.
  EXPECT_EQ(tool.boxes.shown[0].text,
            "Installation place of the add-on software dose not found.\nThe process will be stopped.");
  EXPECT_TRUE(tool.application.quitPosted);
  EXPECT_FALSE(tool.sessionRan) << "no command is served";
  EXPECT_TRUE(tool.singleInstance.checked.empty());
  EXPECT_TRUE(tool.starter.calls.empty());
}

TEST_P(SetupStart, ASecondCopyIsRefusedAtTheFirstShow) {
  SetupTool tool(Tool());
  // The name is present before the program starts, which plays the part of a first copy already
  // running.
  tool.singleInstance.names->insert(Tool().mutex);
  // Starts as true so that the test also fails if the ended callback is never called.
  bool shown = true;
  EXPECT_EQ(tool.Run({}, [&](HeadlessForm& main) { shown = main.visible(); }), 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(tool.singleInstance.checked, std::vector<std::string>{Tool().mutex});
  EXPECT_EQ(tool.boxes.shown, std::vector<ShownBox>{tool.BoxOf(texts::kSecondCopy)});
  EXPECT_EQ(tool.boxes.shown[0].text, "It cannot run plural programs on same time.");
  EXPECT_TRUE(tool.application.quitPosted);
  EXPECT_FALSE(tool.sessionRan);
  // The refused copy never got the mutex, so it has nothing to release.
  EXPECT_EQ(tool.singleInstance.releases, 0);
}

// A restore exchanges scenery.cfg and its backup by way of scenery.HVS_SWAP, which holds the old
// scenery.cfg meanwhile. A swap file found at start-up therefore means a restore that stopped
// halfway. If scenery.cfg already has the restored text, the swap file becomes the backup; if not,
// the restore is dropped and the backup keeps its text. Either way the swap file is gone
// afterwards.
TEST_P(SetupStart, ARestoreStoppedOnItsWayIsFinishedOrUndoneOnceTheWindowHoldsItsMutex) {
  const std::string before = kDefaultCfg;
  const std::string restored = kDefaultCfg + "[Area.002]\r\nTitle=Old\r\nLocal=Old\r\nLayer=2\r\n\r\n";
  struct Case {
    const char* name;
    bool cfgRestored;  // the restore had replaced scenery.cfg when it stopped
    bool secondCopy;   // another copy of the tool holds the mutex
  } cases[] = {{"finished", true, false}, {"undone", false, false}, {"beside another copy", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupTool tool(Tool());
    tool.files.AddFile(tool.Sim("scenery.cfg"), c.cfgRestored ? restored : before);
    tool.files.AddFile(tool.Sim("scenery.HVS_SWAP"), before);
    tool.files.AddFile(tool.Sim("scenery.HVS_BAK"), restored);
    tool.files.AddFile(tool.Sim("NewScenery.CFG"), before);
    if (c.secondCopy) tool.singleInstance.names->insert(Tool().mutex);
    // A file that does not exist gives an empty optional, which keeps it apart from a file with no
    // bytes.
    const auto filesNow = [&] {
      std::vector<std::optional<std::string>> now;
      for (const char* name : {"scenery.cfg", "scenery.HVS_BAK", "scenery.HVS_SWAP", "NewScenery.CFG"})
        now.push_back(tool.files.Content(tool.Sim(name)));
      return now;
    };
    const auto untouched = filesNow();
    std::vector<std::optional<std::string>> seen;
    // The files are read as soon as the window is served, so the repair must be complete before
    // the user can give a command. If no session ran, seen would stay empty and fail the
    // comparison with four entries.
    tool.Run([&](HeadlessForm&) { seen = filesNow(); });
    if (c.secondCopy) {
      // The other copy may be the restore itself, at work.
      EXPECT_EQ(filesNow(), untouched);
      // No session ran beside the other copy, so seen holds nothing to compare.
      continue;
    }
    // Only the FS2004 tool carries a finished restore on into NewScenery.CFG. An undone one leaves
    // that file at the old text, as does the FS2002 tool in both cases.
    const std::optional<std::string> newScenery = Tool().copiesNewSceneryCfg && c.cfgRestored ? restored : before;
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{c.cfgRestored ? restored : before,
                                                             c.cfgRestored ? before : restored, std::nullopt,
                                                             newScenery}));
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

// Each tool guards only against a second copy of itself; the two may run side by side.
TEST_P(SetupStart, TheOtherToolsMutexDoesNotStopThisOne) {
  SetupTool tool(Tool());
  tool.singleInstance.names->insert(Tool().otherToolsMutex);
  tool.Run([&](HeadlessForm&) { EXPECT_TRUE(tool.singleInstance.Holds()); });
  EXPECT_TRUE(tool.sessionRan);
  EXPECT_TRUE(tool.boxes.shown.empty());
  // Just one name is looked up, this tool's own.
  EXPECT_EQ(tool.singleInstance.checked, std::vector<std::string>{Tool().mutex});
}

TEST_P(SetupStart, AnErrorLeavingTheConstructorGoesToTheGeneralErrorDisplay) {
  SetupTool tool(Tool());
  // A number where a string is expected makes the read fail while the window is being constructed.
  // The length 4 is given because the bytes contain zeros, at which a plain literal would be cut.
  tool.registry.SetValue(Tool().simulatorKey, "EXE Path",
                         RegistryValue{kRegDword, std::string("\x09\0\0\0", 4)});
  EXPECT_EQ(tool.Run(), 0);
  // The text ends in a quote, which sorts before the full stop: none is added.
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{{"Invalid data type for 'EXE Path'",
                                                      "Setup Tool (Vol.4)", kMbIconError | kMbOk}}));
  EXPECT_FALSE(tool.sessionRan);
  // The error strikes before the first show, where the mutex would be looked up.
  EXPECT_TRUE(tool.singleInstance.checked.empty());
}

// An add-on folder whose name the code page cannot hold would find no area under
// it: the tool names the folder in the general error display and ends, and
// nothing is read or written.
TEST_P(SetupStart, AnAddonFolderTheCodePageCannotHoldIsNamedAndTheToolEnds) {
  SetupTool tool(Tool());
  // The value carries the folder twice: as code page bytes, in which question marks replace the
  // two characters, and as UTF-8. The length 12 counts the closing zero. The message must name the
  // folder from the UTF-8 form, since the bytes no longer tell which folder was meant.
  tool.registry.SetValue(kAddonKeyName, "Path",
                         RegistryValue{kRegSz, std::string("D:\\??\\Addon\0", 12),
                                       "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\Addon"});  // 日本
  EXPECT_EQ(tool.Run(), 0);
  EXPECT_EQ(tool.boxes.shown,
            (std::vector<ShownBox>{{"The installation place of the add-on software \"D:\\日本\\Addon\" has characters "
                                    "that this system's code page cannot hold.\nThe process will be stopped.",
                                    "Setup Tool (Vol.4)", kMbIconError | kMbOk}}));
  EXPECT_FALSE(tool.sessionRan);
  EXPECT_TRUE(tool.singleInstance.checked.empty());
  using Op = testing::MemoryFileSystem::Op;
  // Zero calls of each kind show that the tool stopped before touching a file, not merely that the
  // files ended up unchanged.
  for (Op op : {Op::Read, Op::Replace, Op::Copy, Op::SetAttributes}) EXPECT_EQ(tool.files.Calls(op), 0);
  EXPECT_TRUE(tool.starter.calls.empty());
}

// --- the busy state and the enabling rule

KM4_FOR_BOTH_TOOLS(SetupBusy);

// ToggleBusy flips the frame's controls each time but leaves the command buttons alone while the
// box is empty. Without that condition, the buttons disabled for want of a folder would become
// enabled as the tool turned busy.
TEST_P(SetupBusy, ToggleBusyFlipsTheControlsAndTheCommandsOnlyWhenTheBoxHoldsText) {
  struct Case {
    const char* name;
    std::function<void(SetupTool&)> setUp;
    // A pointer to a const member function fits this type: std::function calls it on the tool
    // passed as the argument.
    std::function<States(const SetupTool&)> idle;
    std::function<States(const SetupTool&)> busy;
  };
  const Case cases[] = {
      {"folder in the box", [](SetupTool&) {}, &SetupTool::AllEnabled, &SetupTool::AllDisabled},
      // Empty box, commands disabled: they stay disabled.
      {"key missing", [](SetupTool& t) { t.WithoutSimulatorKey(); }, &SetupTool::CommandsDisabled,
       &SetupTool::AllDisabled},
      // Empty box, commands enabled: they stay enabled while busy.
      {"empty value",
       [](SetupTool& t) {
         // Removing the entry and adding the bare key gives the one start in which the box is
         // empty and the commands are enabled.
         t.WithoutSimulatorKey();
         t.registry.AddKey(t.tool.simulatorKey);
       },
       &SetupTool::AllEnabled, [](const SetupTool& t) { return t.Expected(false, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupTool tool(Tool());
    c.setUp(tool);
    tool.Run([&](HeadlessForm& main) {
      EXPECT_EQ(tool.StatesOf(main), c.idle(tool));
      int processed = tool.application.processMessagesCalls;
      tool.main->ToggleBusy();
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), c.busy(tool));
      // The toggle has to let waiting messages through, so the count must rise during the call.
      EXPECT_GT(tool.application.processMessagesCalls, processed);
      // The second call must bring back the exact state from before, whichever of the three it
      // was.
      tool.main->ToggleBusy();
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), c.idle(tool));
    });
    EXPECT_TRUE(tool.sessionRan);
  }
}

// The rule is applied at each change of the text, in both directions, and does not ask whether the
// folder exists.
TEST_P(SetupBusy, TheCommandsFollowWhetherTheBoxHoldsText) {
  SetupTool tool(Tool());
  tool.WithoutSimulatorKey();
  const char* box = Tool().folderBox;
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(tool.StatesOf(main), tool.CommandsDisabled());
    main.Type(box, "C");
    EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
    main.Type(box, "C:\\No such folder");
    EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled()) << "only emptiness counts";
    main.Type(box, "");
    EXPECT_EQ(tool.StatesOf(main), tool.CommandsDisabled());
  });
  EXPECT_TRUE(tool.sessionRan);
}

// --- Browse

KM4_FOR_BOTH_TOOLS(SetupBrowse);

TEST_P(SetupBrowse, APickedFolderGoesIntoTheBoxAndACancelChangesNothing) {
  SetupTool tool(Tool());
  tool.WithoutSimulatorKey();
  const char* box = Tool().folderBox;
  tool.Run([&](HeadlessForm& main) {
    // An empty result stands for a cancelled picker. With the box empty too, the commands must
    // stay disabled.
    tool.picker.result = "";
    main.Click(Tool().browse);
    EXPECT_EQ(main[box].AnsiText(), "");
    EXPECT_EQ(tool.StatesOf(main), tool.CommandsDisabled());

    tool.picker.result = "E:\\";  // a drive's root keeps its backslash
    main.Click(Tool().browse);
    EXPECT_EQ(main[box].AnsiText(), "E:\\");
    EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());

    // Cancelling must not be taken for picking an empty path, which would clear the box and
    // disable the commands.
    tool.picker.result = "";
    main.Click(Tool().browse);
    EXPECT_EQ(main[box].AnsiText(), "E:\\");
  });
  // Three clicks give three prompts, so the cancelled ones opened the picker as well.
  EXPECT_EQ(tool.picker.prompts, std::vector<std::string>(3, Tool().pickerPrompt));
  EXPECT_TRUE(tool.boxes.shown.empty());
}

// --- Support

KM4_FOR_BOTH_TOOLS(SetupSupport);

TEST_P(SetupSupport, TheDialogShowsTheAddonFolderWhileTheToolIsBusyAndEitherCloseEndsIt) {
  for (bool clickOk : {true, false}) {
    SCOPED_TRACE(clickOk ? "OK" : "close box");
    SetupTool tool(Tool());
    // Two backslashes at the end, unlike the usual entry, show that the dialog displays the
    // registry text as it stands, with nothing trimmed.
    tool.registry.SetString(kAddonKeyName, "Path", "D:\\Kumonami 4\\\\");
    // Counts the runs of the hook below; without it, a dialog that never opened would pass
    // unnoticed.
    int shows = 0;
    // The hook acts as the user while the dialog is open. Returning without a click on OK stands
    // for the close box.
    tool.application.whileModal = [&](HeadlessForm& dialog) {
      ++shows;
      EXPECT_EQ(dialog.description().className, "TForm3");
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(tool.Main()), tool.AllDisabled());
      EXPECT_EQ(dialog["Edit_Addons"].AnsiText(), "D:\\Kumonami 4\\\\");
      EXPECT_FALSE(dialog["Edit_Addons"].Enabled());
      EXPECT_FALSE(dialog.Type("Edit_Addons", "X:\\")) << "shown only";
      if (clickOk) {
        EXPECT_TRUE(dialog.Click("Button_OK"));
      }
    };
    tool.Run([&](HeadlessForm& main) {
      main.Click("Button_Support");
      // Click returns only after the dialog has ended, so the tool must be idle again by now.
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
    });
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(tool.boxes.shown.empty());
  }
}

// --- Register and Delete

struct CommandCase {
  // Names the case in the trace of a failed expectation.
  const char* name;
  // Selects the button to click, since its name differs between the tools.
  bool scnAdd;                             // Register, or Delete
  // Runs before the program starts, so the files are in place at start-up and the answers wait for
  // the first question.
  std::function<void(SetupTool&)> setUp;   // files and answers
  // The list must be complete: RunCommandCase compares it with all the boxes shown, the question
  // included.
  std::vector<const Message*> boxes;       // in the order shown
  // Counts only together with copiesNewSceneryCfg; for the FS2002 tool the file must be absent
  // whatever is set here.
  bool newSceneryCfg;                      // NewScenery.CFG made (by a tool that copies it)
};

// Runs one command from click to end and checks what holds for both Register and Delete: the tool
// is busy while a box is open, idle as before afterwards, shows exactly the expected boxes and
// starts no other program.
void RunCommandCase(const ToolCase& toolCase, const CommandCase& c) {
  SCOPED_TRACE(c.name);
  SetupTool tool(toolCase);
  c.setUp(tool);
  const std::string sceneryCfg = tool.Sim("scenery.cfg");
  const std::string newSceneryCfg = tool.Sim("NewScenery.CFG");
  // Some cases have no scenery.cfg; the empty string stands for it here and in the comparison at
  // the end.
  std::string before = tool.files.Content(sceneryCfg).value_or("");
  tool.Run([&](HeadlessForm& main) {
    States idle = tool.StatesOf(main);
    // Set inside the session because it needs the window; each box the command opens is then
    // checked, the done message included.
    tool.boxes.whileOpen = [&](const ShownBox&) {
      EXPECT_TRUE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), tool.AllDisabled());
    };
    // The click carries the whole command out, with its boxes answered from the script, before it
    // returns.
    EXPECT_TRUE(main.Click(c.scnAdd ? toolCase.scnAdd : toolCase.scnDel));
    EXPECT_FALSE(tool.main->Busy());
    EXPECT_EQ(tool.StatesOf(main), idle);
  });
  std::vector<ShownBox> expected;
  for (const Message* message : c.boxes) expected.push_back(tool.BoxOf(*message));
  EXPECT_EQ(tool.boxes.shown, expected);
  // An answer left over would mean that an expected question was not asked.
  EXPECT_TRUE(tool.boxes.answers.empty()) << "every scripted answer was asked for";
  std::optional<std::string> copy = tool.files.Content(newSceneryCfg);
  if (c.newSceneryCfg && toolCase.copiesNewSceneryCfg) {
    ASSERT_TRUE(copy.has_value());
    // The fallback is a text the copy does not hold, so a missing scenery.cfg cannot match an
    // empty copy.
    EXPECT_EQ(*copy, tool.files.Content(sceneryCfg).value_or("?"));
  } else {
    EXPECT_FALSE(copy.has_value());
  }
  // A single box means the question was answered with No, and then scenery.cfg must keep its
  // bytes.
  if (c.boxes.size() == 1) {
    EXPECT_EQ(tool.files.Content(sceneryCfg).value_or(""), before);
  }
  EXPECT_TRUE(tool.starter.calls.empty());
}

KM4_FOR_BOTH_TOOLS(SetupCommands);

// No ends the command after the question. A missing scenery.cfg stops it after the error box,
// without a done message. Finding no installed area is only a warning: the command goes on, makes
// the copy where the tool has one and reports that it is done.
TEST_P(SetupCommands, RegisterWithEveryAnswer) {
  const CommandCase cases[] = {
      {"No", true,
       [](SetupTool& t) {
         t.files.AddFile(t.Sim("scenery.cfg"), kDefaultCfg);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdNo};
       },
       {&texts::kRegisterQuestion},
       false},
      {"Yes, scenery.cfg missing: the procedure stops, no done message", true,
       [](SetupTool& t) {
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kSceneryCfgMissing},
       false},
      {"Yes, nothing installed: a warning, then (FS2004) the copy and the done message", true,
       [](SetupTool& t) {
         t.files.AddFile(t.Sim("scenery.cfg"), kDefaultCfg);
         t.files.AddFolder("D:\\Addon");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kNothingToRegister, &texts::kRegisterDone},
       true},
      {"Yes, one area installed", true,
       [](SetupTool& t) {
         t.files.AddFile(t.Sim("scenery.cfg"), kDefaultCfg);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kRegisterQuestion, &texts::kRegisterDone},
       true},
  };
  for (const CommandCase& c : cases) RunCommandCase(Tool(), c);
}

// Both tools register the common RJTT area, and each adds the one area that only its own catalogue
// holds. The numbers continue after the default library: Area.001 is taken, so the new areas
// become 002 and 003 in that order.
TEST_P(SetupCommands, RegisterWritesTheToolsOwnAreasAndCopiesTheResultOnlyForFs2004) {
  SetupTool tool(Tool());
  tool.files.AddFile(tool.Sim("scenery.cfg"), kDefaultCfg);
  tool.files.AddFile(kRjttBgl, "bgl");
  // An area counts as installed once there is a .bgl file in its Scenery folder.
  tool.files.AddFile(std::string(Tool().ownAreaFolder) + "\\Scenery\\ground.bgl", "bgl");
  tool.boxes.answers = {kIdYes};
  tool.Run([&](HeadlessForm& main) { main.Click(Tool().scnAdd); });
  std::string after = tool.files.Content(tool.Sim("scenery.cfg")).value_or("");
  // The search covers the section's first three lines as one run of text, so their order and line
  // ends count; the lines after Local are left open.
  EXPECT_NE(after.find("[Area.002]\r\nTitle=Halvora Soft - RJTT\r\n"
                       "Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT\r\n"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find(std::string("[Area.003]\r\nTitle=") + Tool().ownAreaTitle + "\r\nLocal=" + Tool().ownAreaFolder +
                       "\r\n"),
            std::string::npos)
      << after;
  if (Tool().copiesNewSceneryCfg) {
    EXPECT_EQ(tool.files.Content(tool.Sim("NewScenery.CFG")), after);
  } else {
    EXPECT_FALSE(tool.files.Content(tool.Sim("NewScenery.CFG")).has_value());
  }
  // The backup holds the file as it was before the command, byte for byte.
  EXPECT_EQ(tool.files.Content(tool.Sim("scenery.HVS_BAK")), kDefaultCfg);
}

TEST_P(SetupCommands, DeleteWithEveryAnswer) {
  // The default library with one area of the add-on behind it, which gives Delete something to
  // remove.
  const std::string listed =
      kDefaultCfg +
      "[Area.002]\r\nTitle=Halvora Soft - RJTT\r\nLocal=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT"
      "\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
  const CommandCase cases[] = {
      {"No", false,
       [&](SetupTool& t) {
         t.files.AddFile(t.Sim("scenery.cfg"), listed);
         t.boxes.answers = {kIdNo};
       },
       {&texts::kDeleteQuestion},
       false},
      {"Yes, scenery.cfg missing", false,
       [](SetupTool& t) {
         std::string folder = t.tool.simulatorFolder;
         t.files.AddFolder(folder.substr(0, folder.size() - 1));
         t.boxes.answers = {kIdYes};
       },
       {&texts::kDeleteQuestion, &texts::kSceneryCfgMissing},
       false},
      {"Yes", false,
       [&](SetupTool& t) {
         t.files.AddFile(t.Sim("scenery.cfg"), listed);
         t.files.AddFile(kRjttBgl, "bgl");
         t.boxes.answers = {kIdYes};
       },
       {&texts::kDeleteQuestion, &texts::kDeleteDone},
       true},
  };
  for (const CommandCase& c : cases) RunCommandCase(Tool(), c);

  // No add-on file is put on the disk this time, so the area must be removed because it is listed,
  // not because it is installed. What remains must equal the default library byte for byte, with
  // no empty section or stray line left behind.
  SetupTool tool(Tool());
  tool.files.AddFile(tool.Sim("scenery.cfg"), listed);
  tool.boxes.answers = {kIdYes};
  tool.Run([&](HeadlessForm& main) { main.Click(Tool().scnDel); });
  EXPECT_EQ(tool.files.Content(tool.Sim("scenery.cfg")), kDefaultCfg);
}

TEST_P(SetupCommands, AWriteRefusedForWantOfRightsIsExplainedAndNeverReportedCompleted) {
  // The same file serves both commands. Delete has the listed area to remove, and Register has the
  // tool's own area to add, so each of them really comes to a write.
  const std::string listed =
      kDefaultCfg +
      "[Area.002]\r\nTitle=Halvora Soft - RJTT\r\nLocal=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT"
      "\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
  struct Case {
    const char* name;
    bool registering;
    Language language;
  };
  const Case cases[] = {
      {"register", true, Language::English},
      {"register, Japanese", true, Language::Japanese},
      {"delete", false, Language::English},
      {"delete, Japanese", false, Language::Japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupTool tool(Tool(), c.language);
    tool.files.AddFile(tool.Sim("scenery.cfg"), listed);
    tool.files.AddFile(std::string(Tool().ownAreaFolder) + "\\Scenery\\ground.bgl", "bgl");
    std::string folder = Tool().simulatorFolder;
    // The write ban and the message both take the folder without the backslash that the table's
    // entry ends in.
    folder.pop_back();
    tool.files.DenyWrites(folder);
    tool.boxes.answers = {kIdYes};
    tool.Run([&](HeadlessForm& main) { main.Click(c.registering ? Tool().scnAdd : Tool().scnDel); });
    // Exactly two boxes: the question and the explanation in the tool's language, naming the
    // folder. A done message after the failed write would make the list longer.
    EXPECT_EQ(tool.boxes.shown,
              (std::vector<ShownBox>{
                  tool.BoxOf(c.registering ? texts::kRegisterQuestion : texts::kDeleteQuestion),
                  {testing::RightsMessage(c.language, folder), testing::RightsCaption(c.language), kMbIconError}}));
    // The refused write must leave no half-written scenery.cfg and no copy of it.
    EXPECT_EQ(tool.files.Content(tool.Sim("scenery.cfg")), listed);
    EXPECT_FALSE(tool.files.Content(tool.Sim("NewScenery.CFG")).has_value());
  }
}

// --- guards and errors

KM4_FOR_BOTH_TOOLS(SetupGuards);

// Closing goes through a query that refuses while the tool is busy. Were it to succeed, the window
// would go away underneath the command that is still waiting for its answer.
TEST_P(SetupGuards, ACloseDuringACommandIsRefusedWithAWarningAndAllowedAfterwards) {
  SetupTool tool(Tool());
  tool.files.AddFile(tool.Sim("scenery.cfg"), kDefaultCfg);
  tool.boxes.answers = {kIdNo};
  // Each flag starts at the opposite of the expected value, so a callback that never runs fails
  // the test.
  bool closedDuringQuestion = true, exitClicked = true, closedAtEnd = false;
  tool.boxes.whileOpen = [&](const ShownBox&) {
    closedDuringQuestion = tool.Main().RequestClose();
    exitClicked = tool.Main().Click("Button_End");
  };
  tool.Run([&](HeadlessForm& main) {
    main.Click(Tool().scnAdd);
    EXPECT_FALSE(closedDuringQuestion);
    EXPECT_FALSE(exitClicked) << "Exit is disabled during a command";
    // The refused close must not give up the mutex, or a second copy could start beside the
    // running command.
    EXPECT_EQ(tool.singleInstance.releases, 0);
    EXPECT_TRUE(main.RequestClose());
  }, [&](HeadlessForm& main) { closedAtEnd = main.closed(); });
  // The question comes first because it is already open when the close is attempted.
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{tool.BoxOf(texts::kRegisterQuestion),
                                                     tool.BoxOf(texts::kCloseWhileBusy)}));
  EXPECT_EQ(tool.boxes.shown[1].text, "You can't finish the program because under processing.");
  EXPECT_EQ(tool.singleInstance.releases, 1);
  EXPECT_TRUE(closedAtEnd);
  EXPECT_FALSE(tool.application.quitPosted) << "a close is no quit request";
}

// Exit differs from the close box: it posts the quit request directly, so the window is not closed
// through its query and the mutex is not released on that path.
TEST_P(SetupGuards, ExitEndsAtOnceWithoutTheCloseQuery) {
  SetupTool tool(Tool());
  tool.files.AddFile(tool.Sim("scenery.cfg"), kDefaultCfg);
  tool.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(main.Click("Button_End"));
    EXPECT_TRUE(tool.application.quitPosted);
    // Nothing is served any more.
    for (const std::string& command : Tool().commandButtons) main.Click(command);
    main.Click("Button_Support");
    EXPECT_EQ(tool.Support().modalShows(), 0);
  });
  EXPECT_TRUE(tool.boxes.shown.empty());
  EXPECT_EQ(tool.singleInstance.releases, 0);
  EXPECT_TRUE(tool.starter.calls.empty());
}

// An error thrown in the middle of a command must still end the busy state; otherwise the buttons
// would stay disabled and each later close would be refused.
TEST_P(SetupGuards, AnErrorInsideACommandIsShownAndLeavesTheToolIdleAsBefore) {
  struct Case {
    std::string failure;
    std::string shown;
  };
  // The display adds a full stop only when the last character sorts after it. The letter y does,
  // so the first text gets one; the closing parenthesis sorts before it, so the second stays as it
  // is.
  const Case cases[] = {
      {"The device is not ready", "The device is not ready."},
      {"Drive D: went away (removed)", "Drive D: went away (removed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    SetupTool tool(Tool());
    tool.WithoutSimulatorKey();
    tool.registry.AddKey(Tool().simulatorKey);  // empty box, commands enabled
    tool.files.AddFile(tool.Sim("scenery.cfg"), kDefaultCfg);
    // Makes the file system fail with this text until it is cleared further down.
    tool.files.failure = c.failure;
    // One Yes for each of the two clicks on Register.
    tool.boxes.answers = {kIdYes, kIdYes};
    tool.Run([&](HeadlessForm& main) {
      std::string folder = Tool().simulatorFolder;
      main.Type(Tool().folderBox, folder.substr(0, folder.size() - 1));
      // Taken after typing, since the command must return to the state just before the click, not
      // to that of the start.
      States idle = tool.StatesOf(main);
      main.Click(Tool().scnAdd);
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), idle);
      // The tool goes on serving commands.
      tool.files.failure.clear();
      // The folder exists but holds no area, which is enough for Register to run to its done
      // message.
      tool.files.AddFolder("D:\\Addon");
      main.Click(Tool().scnAdd);
    });
    // Stops here if boxes are missing, because the next lines index the list.
    ASSERT_GE(tool.boxes.shown.size(), 2u);
    EXPECT_EQ(tool.boxes.shown[0], tool.BoxOf(texts::kRegisterQuestion));
    EXPECT_EQ(tool.boxes.shown[1], (ShownBox{c.shown, "Setup Tool (Vol.4)", kMbIconError | kMbOk}));
    EXPECT_EQ(tool.boxes.shown.back(), tool.BoxOf(texts::kRegisterDone));
  }
}

}  // namespace
}  // namespace km4
