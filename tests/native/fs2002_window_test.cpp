// The FS2002 tool headless: the airport dialog as the user works it, the main
// window's texts and forms, and the facility data commands through the real
// dialog. What it shares with the FS2004 tool is run for both tools in
// setup_window_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "airport_dialog.h"
#include "headless.h"
#include "scripted_message_boxes.h"
#include "setup_tool.h"
#include "texts.h"

namespace km4 {
namespace {

using forms::HeadlessForm;
using testing::SetupTool;
using testing::ShownBox;
using TextSet = forms::HeadlessApplication::TextSet;
using Items = std::array<bool, kAirportCount>;

// Five literals stand for kAirportCount items. With a sixth airport these would still compile, but
// std::array fills the missing element with false, so kAll would no longer mean all; with fewer
// airports they stop compiling.
constexpr Items kNone{false, false, false, false, false};
constexpr Items kAll{true, true, true, true, true};

// --- the airport dialog on its own

// What the user sees of the dialog's checks.
struct Checks {
  // One flag per airport in list order: 0 RJTT, 1 RJFF, 2 RJCH, 3 RJTO, 4 RJTF.
  Items items;
  bool all;
  // Index of the highlighted list item, -1 when there is none. It is separate from the checks:
  // clicking Check_All on a fresh dialog checks all five and leaves this at -1.
  int highlighted;
  bool operator==(const Checks&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ on Checks fails, so it has
// to stay in the namespace of Checks. Without it a failure would print raw bytes. The flags come
// out as 0 and 1.
void PrintTo(const Checks& c, std::ostream* out) {
  *out << "{items";
  for (bool item : c.items) *out << ' ' << item;
  *out << ", all " << c.all << ", highlighted " << c.highlighted << '}';
}

// Reads the state back from the form's controls rather than from the selection. The selection is
// written when OK closes the dialog, so the two can differ while it is open.
Checks ChecksOf(HeadlessForm& dialog) {
  Checks c{{}, dialog["Check_All"].Checked(), dialog["Check_Airport"].ItemIndex()};
  for (std::size_t i = 0; i < kAirportCount; ++i)
    c.items[i] = dialog["Check_Airport"].ItemChecked(static_cast<int>(i));
  return c;
}

// The dialog with its application; Show runs user while the dialog is open.
struct DialogRig {
  // A new rig has an empty selection and a dialog that has not been shown yet. Tests that need
  // state carried from one show to the next call Show twice on the same rig.
  explicit DialogRig(Language language = Language::English) : dialog(application, language) {}

  // Returns the modal result, kIdOk or kIdCancel. The hook runs inside ShowModal, and a hook that
  // returns without clicking a button stands for the close box, which gives kIdCancel. The hook
  // refers to user by reference, so it is valid for this call; the next Show replaces it. What OK
  // writes stays in selection afterwards.
  int Show(std::string_view verb, const std::function<void(HeadlessForm&)>& user) {
    application.whileModal = [&](HeadlessForm& form) {
      if (user) user(form);
    };
    return dialog.ShowModal(verb, selection);
  }

  // Members are constructed in declaration order, and application takes boxes while dialog takes
  // application. Reordering them would hand a constructor an object that does not exist yet; the
  // reverse order of destruction also takes the dialog down first.
  testing::ScriptedMessageBoxes boxes;
  forms::HeadlessApplication application{boxes};
  fs2002::TForm2 dialog;
  AirportSelection selection{};
};

// One thing the user does in the dialog.
struct Action {
  // ItemBox clicks an item's check box and ItemText its caption, which highlights without
  // checking. Space acts on the item highlighted at that moment, so it needs an earlier click on
  // the list.
  enum Kind { ItemBox, ItemText, Space, CheckAll } kind;
  // Used by ItemBox and ItemText; Space and CheckAll leave it at -1 and Do ignores it for them.
  int index = -1;
};
Action OnBox(int index) { return {Action::ItemBox, index}; }
Action OnText(int index) { return {Action::ItemText, index}; }
constexpr Action kSpace{Action::Space};
constexpr Action kCheckAll{Action::CheckAll};

// Passes on the form's own answer: true when the action reached something, false when it had no
// target, such as space with no highlighted item. The callers expect true, so a mistyped step in a
// case fails instead of passing silently.
bool Do(HeadlessForm& dialog, const Action& action) {
  switch (action.kind) {
    case Action::ItemBox: return dialog.ClickItemBox("Check_Airport", action.index);
    case Action::ItemText: return dialog.ClickItemText("Check_Airport", action.index);
    case Action::Space: return dialog.PressSpace("Check_Airport");
    case Action::CheckAll: return dialog.Click("Check_All");
  }
  // Reached just for a value outside the enumerators, as each of the four cases returns.
  return false;
}

// Each case starts from a fresh dialog and checks three things: what the user sees, how many times
// messages were processed, and what OK hands over. The count tells whether one rule set off the
// other. Checking the fifth item by hand makes 5 clicks and 5 calls, because the all-box rule is
// guarded; a sixth call would mean it had run as well.
TEST(AirportDialog, TheUsersClicksFollowTheAllBoxAndListRules) {
  struct Case {
    const char* name;
    std::vector<Action> actions;
    Checks after;
    // Messages processed: once by each list click and by each all-box rule that
    // ran unguarded.
    int processed;
  };
  const Case cases[] = {
      {"Check_All checks all five", {kCheckAll}, {kAll, true, -1}, 1},
      {"Check_All again unchecks all five", {kCheckAll, kCheckAll}, {kNone, false, -1}, 2},
      {"four by hand leave Check_All clear",
       {OnBox(0), OnBox(1), OnBox(2), OnBox(3)},
       {{true, true, true, true, false}, false, 3},
       4},
      // The list rule checks Check_All under the guard: the all-box rule does nothing.
      {"the fifth by hand checks Check_All",
       {OnBox(4), OnBox(3), OnBox(2), OnBox(1), OnBox(0)},
       {kAll, true, 0},
       5},
      {"then unchecking one unchecks Check_All only",
       {OnBox(0), OnBox(1), OnBox(2), OnBox(3), OnBox(4), OnBox(2)},
       {{true, true, false, true, true}, false, 2},
       6},
      {"after Check_All, unchecking one leaves the other four",
       {kCheckAll, OnBox(4)},
       {{true, true, true, true, false}, false, 4},
       2},
      {"Check_All after unchecking one checks all five again",
       {kCheckAll, OnBox(4), kCheckAll},
       {kAll, true, 4},
       3},
      {"all five by hand, then Check_All unchecks all five",
       {OnBox(0), OnBox(1), OnBox(2), OnBox(3), OnBox(4), kCheckAll},
       {kNone, false, 4},
       6},
      {"a click on an item's text highlights it without a check",
       {OnText(3)},
       {kNone, false, 3},
       1},
      {"space toggles the highlighted item", {OnText(1), kSpace}, {{false, true, false, false, false}, false, 1}, 2},
      {"space twice unchecks it again", {OnText(1), kSpace, kSpace}, {kNone, false, 1}, 3},
      {"space on the fifth checks Check_All",
       {OnBox(0), OnBox(1), OnBox(2), OnBox(3), OnText(4), kSpace},
       {kAll, true, 4},
       6},
      {"space after Check_All unchecks the one and Check_All",
       {kCheckAll, OnText(0), kSpace},
       {{false, true, true, true, true}, false, 0},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRig rig;
    Checks seen{};
    // Starts at a value no case expects, so a hook that never ran fails the comparison below.
    int processed = -1;
    int result = rig.Show("registers", [&](HeadlessForm& dialog) {
      // Taken inside the hook, after the reset that ShowModal does, which processes messages too.
      // Counting from before Show would add that reset to each case.
      int before = rig.application.processMessagesCalls;
      for (const Action& action : c.actions) EXPECT_TRUE(Do(dialog, action));
      processed = rig.application.processMessagesCalls - before;
      // The checks are read before OK is clicked, while the dialog is still open with the state
      // the user left.
      seen = ChecksOf(dialog);
      EXPECT_TRUE(dialog.Click("Button_OK"));
    });
    EXPECT_EQ(seen, c.after);
    EXPECT_EQ(processed, c.processed);
    // OK hands over exactly the items' checks.
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(rig.selection, c.after.items);
  }
}

// Both misses must leave the state alone and must not run the list rule either, which the
// unchanged message count shows.
TEST(AirportDialog, SpaceWithoutAHighlightedItemAndClicksBelowTheItemsDoNothing) {
  DialogRig rig;
  rig.Show("registers", [&](HeadlessForm& dialog) {
    int before = rig.application.processMessagesCalls;
    EXPECT_FALSE(dialog.PressSpace("Check_Airport"));
    // The last item has index 4, so 5 is the first position below the list.
    EXPECT_FALSE(dialog.ClickItemBox("Check_Airport", 5));
    EXPECT_EQ(rig.application.processMessagesCalls, before);
    EXPECT_EQ(ChecksOf(dialog), (Checks{kNone, false, -1}));
  });
}

// Two shows on one rig: the first leaves checks behind and is closed in one of three ways, the
// second must start clean. The highlight is reset too, since the second show expects -1 even where
// the first left an item highlighted. The dialog object is the same both times, so it is the reset
// at show that does this, not construction.
TEST(AirportDialog, EveryShowStartsWithNothingCheckedWhateverTheShowBeforeLeft) {
  struct Case {
    const char* name;
    std::vector<Action> actions;
    const char* closeBy;  // "Button_OK", "Button_Cancel" or nullptr: the close box
    // With Check_All checked at the end of the first show the count is 2, with it clear it is 1.
    // Five items checked by hand count as the first kind, because the list rule had checked
    // Check_All for them.
    int processedAtShow;  // the reset runs the all-box rule twice when Check_All was checked
  };
  const Case cases[] = {
      {"OK with all five", {kCheckAll}, "Button_OK", 2},
      {"OK with all five by hand", {OnBox(0), OnBox(1), OnBox(2), OnBox(3), OnBox(4)}, "Button_OK", 2},
      {"Cancel with four", {OnBox(0), OnBox(1), OnBox(3), OnText(4)}, "Button_Cancel", 1},
      {"the close box with all five", {kCheckAll}, nullptr, 2},
      {"OK with one", {OnText(2), kSpace}, "Button_OK", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRig rig;
    rig.Show("registers", [&](HeadlessForm& dialog) {
      EXPECT_EQ(ChecksOf(dialog), (Checks{kNone, false, -1}));
      for (const Action& action : c.actions) EXPECT_TRUE(Do(dialog, action));
      if (c.closeBy) {
        EXPECT_TRUE(dialog.Click(c.closeBy));
      }
    });
    // Taken between the two shows; the difference read at the start of the second hook is
    // therefore what ShowModal processed before the user could act.
    int before = rig.application.processMessagesCalls;
    int processedAtShow = -1;
    rig.Show("restores", [&](HeadlessForm& dialog) {
      processedAtShow = rig.application.processMessagesCalls - before;
      EXPECT_EQ(ChecksOf(dialog), (Checks{kNone, false, -1}));
      // The prompt is rewritten at each show: the first used "registers", this one must say
      // "restores".
      EXPECT_EQ(dialog["Label_Msg"].Text(), "Please choose the airport which restores AFCAD file.");
    });
    EXPECT_EQ(processedAtShow, c.processedAtShow);
  }
}

// The modal result and the selection are checked together, because a caller needs both: OK with
// nothing checked gives kIdOk and an empty selection, which is not the same as a cancel.
TEST(AirportDialog, OkWritesTheChecksCancelAndTheCloseBoxLeaveTheSelection) {
  struct Case {
    const char* name;
    const char* closeBy;  // nullptr: the close box
    std::vector<Action> actions;
    int result;
    Items selection;  // the selection was all five before
  };
  const Case cases[] = {
      {"OK with nothing checked", "Button_OK", {}, kIdOk, kNone},
      {"OK with RJCH and RJTF", "Button_OK", {OnBox(2), OnBox(4)}, kIdOk, {false, false, true, false, true}},
      {"Cancel", "Button_Cancel", {OnBox(1)}, kIdCancel, kAll},
      {"the close box", nullptr, {OnBox(1)}, kIdCancel, kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRig rig;
    // Starting from all five makes both outcomes visible. A cancel that wrote the dialog's single
    // check would show up, and so would an OK that merely added checks to the old selection: with
    // RJCH and RJTF checked the result must be false, false, true, false, true.
    rig.selection = kAll;
    int result = rig.Show("registers", [&](HeadlessForm& dialog) {
      for (const Action& action : c.actions) EXPECT_TRUE(Do(dialog, action));
      if (c.closeBy) {
        EXPECT_TRUE(dialog.Click(c.closeBy));
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(rig.selection, c.selection);
    EXPECT_EQ(rig.application.FormOf("TForm2").modalShows(), 1);
  }
}

// The caller supplies the verb already in the right language and the dialog builds the sentence
// around it, so the verb must match the language the dialog was made with.
TEST(AirportDialog, ThePromptNamesTheVerbInTheBuiltLanguage) {
  struct Case {
    Language language;
    const char* verb;
    const char* prompt;
  };
  const Case cases[] = {
      {Language::English, "registers", "Please choose the airport which registers AFCAD file."},
      {Language::English, "restores", "Please choose the airport which restores AFCAD file."},
      {Language::Japanese, "登録", "ファシリティ・データを登録する空港を選択して下さい。"},
      {Language::Japanese, "復元", "ファシリティ・データを復元する空港を選択して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    DialogRig rig(c.language);
    // Until the first show the label holds this stored text in both languages.
    EXPECT_EQ(rig.application.FormOf("TForm2")["Label_Msg"].Text(), "Message");
    std::string shown;
    rig.Show(c.verb, [&](HeadlessForm& dialog) { shown = dialog["Label_Msg"].Text(); });
    EXPECT_EQ(shown, c.prompt);
  }
}

// The comparison covers the whole log, so an additional, missing or reordered text fails as well
// as a wrong one. Button_OK is absent from the log because its stored text already serves for
// English; it is checked on its own.
TEST(AirportDialog, EnglishTextsAreSetInOrderAndTheItemsReplacedInPlace) {
  DialogRig rig(Language::English);
  const std::vector<TextSet> expected{
      {"TForm2", "Select the airport"},
      {"TForm2.Button_Cancel", "Cancel"},
      {"TForm2.Check_All", " All Check"},
      {"TForm2.Check_Airport[0]", "RJTT - Tokyo (Haneda) Intl"},
      {"TForm2.Check_Airport[1]", "RJFF - Fukuoka"},
      {"TForm2.Check_Airport[2]", "RJCH - Hakodate"},
      {"TForm2.Check_Airport[3]", "RJTO - Oshima"},
      {"TForm2.Check_Airport[4]", "RJTF - Chofu"},
  };
  EXPECT_EQ(rig.application.textLog, expected);
  HeadlessForm& dialog = rig.application.FormOf("TForm2");
  // Still five: the English names took the places of the stored ones and were not appended to
  // them.
  EXPECT_EQ(dialog["Check_Airport"].ItemCount(), 5);
  EXPECT_EQ(dialog["Button_OK"].Text(), "OK");
}

// In Japanese the constructor sets no text at all, so the captions come from the stored form. An
// entry in the log would mean a stored text had been overwritten, even if with an equal one.
TEST(AirportDialog, JapaneseKeepsTheStoredTextsWithTheirIdeographicSpaces) {
  DialogRig rig(Language::Japanese);
  EXPECT_TRUE(rig.application.textLog.empty());
  HeadlessForm& dialog = rig.application.FormOf("TForm2");
  EXPECT_EQ(dialog.Caption(), "空港の選択");
  EXPECT_EQ(dialog["Button_OK"].Text(), "OK");
  EXPECT_EQ(dialog["Button_Cancel"].Text(), "キャンセル");
  EXPECT_EQ(dialog["Check_All"].Text(), " 全て選択");
  EXPECT_EQ(dialog["Label_Msg"].Text(), "Message");
  // U+3000 is E3 80 80 in UTF-8.
  const char* items[] = {
      "羽田空港 \xE3\x80\x80\xE3\x80\x80\xE3\x80\x80(RJTT)",
      "福岡空港\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80 (RJFF)",
      "函館空港\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80 (RJCH)",
      "大島空港\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80 (RJTO)",
      "調布飛行場\xE3\x80\x80\xE3\x80\x80(RJTF)",
  };
  // Stops the test here if the count differs, so the loop does not ask for items that do not
  // exist.
  ASSERT_EQ(dialog["Check_Airport"].ItemCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog["Check_Airport"].ItemText(i), items[i]) << i;
}

// --- the main window

class Fs2002Tool : public SetupTool {
 public:
  // Puts a facility file with known content in place, so tests can tell whether it was copied or
  // changed. The two copies are not created here; finding one later means a command made it.
  explicit Fs2002Tool(Language language = Language::English)
      : SetupTool(testing::kFs2002Case, language) {
    files.AddFile(kFacility, "BGL");
  }
  static constexpr const char* kFacility = "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.bgl";
  static constexpr const char* kInitialCopy = "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG";
  static constexpr const char* kLastCopy = "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_BAK";
};

// The log is compared from construction on, which fixes the order across the forms: the main
// window's captions, then the simulator folder, then TForm2, then TForm3 with the add-on folder.
// Texts that stay as stored, such as GroupBox2, do not appear in the log and are read from the
// controls instead.
TEST(Fs2002Texts, EnglishCaptionsAreSetInOrderAndTheFormsAreMadeMainFForm2Form3) {
  Fs2002Tool tool(Language::English);
  std::vector<std::string> forms;
  EXPECT_EQ(tool.Run([&](HeadlessForm& main) {
              for (HeadlessForm* form : tool.application.forms)
                forms.emplace_back(form->description().className);
              EXPECT_EQ(main["GroupBox2"].Text(), " Microsoft Flight Simulator 2002 ");
              EXPECT_EQ(tool.Support()["Button_OK"].Text(), "OK");
            }),
            0);
  EXPECT_EQ(forms, (std::vector<std::string>{"TMainF", "TForm2", "TForm3"}));
  EXPECT_EQ(tool.application.Title(), "Setup Tool (Vol.4)");
  const std::vector<TextSet> expected{
      {"TMainF", "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002"},
      {"TMainF.Button_Support", "For support"},
      {"TMainF.Button_End", "Exit"},
      {"TMainF.Button_Browse2", "Change"},
      {"TMainF.Button_ScnAdd2", "Register the scenery library"},
      {"TMainF.Button_ScnDel2", "Delete the scenery library"},
      {"TMainF.Button_AfdAdd2", "Register the AFCAD file"},
      {"TMainF.Button_AfdRes2", "Restore the AFCAD file"},
      {"TMainF.Edit_FS2002", "C:\\FS2002\\"},
      {"TForm2", "Select the airport"},
      {"TForm2.Button_Cancel", "Cancel"},
      {"TForm2.Check_All", " All Check"},
      {"TForm2.Check_Airport[0]", "RJTT - Tokyo (Haneda) Intl"},
      {"TForm2.Check_Airport[1]", "RJFF - Fukuoka"},
      {"TForm2.Check_Airport[2]", "RJCH - Hakodate"},
      {"TForm2.Check_Airport[3]", "RJTO - Oshima"},
      {"TForm2.Check_Airport[4]", "RJTF - Chofu"},
      {"TForm3", "For support"},
      {"TForm3.GroupBox1", " Kumonami installation folder "},
      {"TForm3.Panel1", ""},
      {"TForm3.Edit_Addons", "D:\\Addon\\"},
  };
  EXPECT_EQ(tool.application.textLog, expected);
  EXPECT_TRUE(tool.sessionRan);
}

// Walks through browse, register and restore with Japanese texts. The order of the three clicks at
// the end fixes the order expected in the prompts, the boxes and the tail of the log.
TEST(Fs2002Texts, JapaneseKeepsTheStoredCaptionsAndShowsJapanesePromptsAndMessages) {
  Fs2002Tool tool(Language::Japanese);
  tool.picker.result = "";
  // One "no" for each facility command. Each stops at its question, so the expected boxes are the
  // two questions with no result message after them.
  tool.boxes.answers = {kIdNo, kIdNo};
  std::vector<std::string> prompts;
  // Runs once for each of the two facility commands. The prompt has to be collected here, because
  // the second show overwrites the first one's text.
  tool.application.whileModal = [&](HeadlessForm& dialog) {
    prompts.push_back(dialog["Label_Msg"].Text());
    EXPECT_TRUE(dialog.Click("Button_OK"));
  };
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(main.Caption(), "はばたこう！くもなみ４ （FS2002各種設定ツール）");
    EXPECT_EQ(main["GroupBox2"].Text(), " Microsoft Flight Simulator 2002 ");
    EXPECT_EQ(main["Button_End"].Text(), "終了");
    EXPECT_EQ(main["Button_Browse2"].Text(), "参照");
    EXPECT_EQ(main["Button_ScnAdd2"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録");
    EXPECT_EQ(main["Button_ScnDel2"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除");
    EXPECT_EQ(main["Button_AfdAdd2"].Text(), "ﾌｧｼﾘﾃｨ・ﾃﾞｰﾀの登録");
    EXPECT_EQ(main["Button_AfdRes2"].Text(), "ﾌｧｼﾘﾃｨ・ﾃﾞｰﾀの復元");
    EXPECT_EQ(main["Button_Support"].Text(), "サポート用");
    EXPECT_EQ(tool.application.FormOf("TForm2").Caption(), "空港の選択");
    EXPECT_EQ(tool.Support().Caption(), "サポート用");
    main.Click("Button_Browse2");
    main.Click("Button_AfdAdd2");
    main.Click("Button_AfdRes2");
  });
  // Only the folders were set: no caption changed.
  EXPECT_EQ(tool.application.textLog,
            (std::vector<TextSet>{{"TMainF.Edit_FS2002", "C:\\FS2002\\"},
                                  {"TForm3.Edit_Addons", "D:\\Addon\\"},
                                  {"TForm2.Label_Msg", "ファシリティ・データを登録する空港を選択して下さい。"},
                                  {"TForm2.Label_Msg", "ファシリティ・データを復元する空港を選択して下さい。"}}));
  EXPECT_EQ(tool.picker.prompts, std::vector<std::string>{"FS2002のインストール先フォルダを選択して下さい。"});
  EXPECT_EQ(prompts, (std::vector<std::string>{"ファシリティ・データを登録する空港を選択して下さい。",
                                               "ファシリティ・データを復元する空港を選択して下さい。"}));
  EXPECT_EQ(tool.boxes.shown,
            (std::vector<ShownBox>{
                {"ファシリティ・データの登録を行ってもよろしいですか？", "確認", kMbIconQuestion | kMbYesNo},
                {"ファシリティ・データの復元を行ってもよろしいですか？", "確認", kMbIconQuestion | kMbYesNo}}));
}

// --- the facility data commands through the airport dialog

TEST(Fs2002Facility, RegistrationWithAllFiveStartsFacMergeFromTheToolFolderWhileTheDialogKeptTheToolBusy) {
  // The whole command runs inside the click on Button_AfdAdd2: dialog, question, copies, start of
  // FacMerge and final message. The hook therefore sees the tool in the middle of the command, and
  // the checks after the click see it finished.
  Fs2002Tool tool;
  // Three boxes come up but one answer is scripted: the yes to the registration question.
  tool.boxes.answers = {kIdYes};
  int shows = 0;
  tool.application.whileModal = [&](HeadlessForm& dialog) {
    ++shows;
    EXPECT_EQ(dialog.description().className, "TForm2");
    EXPECT_TRUE(tool.main->Busy());
    EXPECT_EQ(tool.StatesOf(tool.Main()), tool.AllDisabled());
    // The refused close shows kCloseWhileBusy, which is why that box comes first in the expected
    // list, before the question that follows the dialog.
    EXPECT_FALSE(tool.Main().RequestClose()) << "no close while the dialog is open";
    EXPECT_EQ(dialog["Label_Msg"].Text(), "Please choose the airport which registers AFCAD file.");
    EXPECT_TRUE(dialog.Click("Check_All"));
    EXPECT_TRUE(dialog.Click("Button_OK"));
  };
  tool.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(main.Click("Button_AfdAdd2"));
    EXPECT_FALSE(tool.main->Busy());
    EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
    EXPECT_FALSE(main.closed());
  });
  // Shows that the hook, and with it the checks made inside it, ran exactly once.
  EXPECT_EQ(shows, 1);
  const std::string parameters =
      "New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJFF.TXT New\\AFCAD1_RJCH.TXT New\\AFCAD1_RJTO.TXT "
      "New\\AFCAD1_RJTF.TXT";
  // Five names of 19 characters and four separating spaces: 5 * 19 + 4 = 99. There is no space at
  // the end.
  EXPECT_EQ(parameters.size(), 99u);
  EXPECT_EQ(tool.starter.calls,
            (std::vector<testing::RecordingStarter::Call>{{"C:\\Program Files\\Kumonami4\\FacMerge.exe",
                                                           parameters, "C:\\Program Files\\Kumonami4"}}));
  EXPECT_EQ(tool.boxes.shown,
            (std::vector<ShownBox>{tool.BoxOf(texts::kCloseWhileBusy), tool.BoxOf(texts::kAfdAddQuestion),
                                   tool.BoxOf(texts::kAfdAddDone)}));
  // The starter records the call, so no merge changes the facility file here. Both copies must
  // hold the same content, taken from it by the command.
  EXPECT_EQ(tool.files.Content(Fs2002Tool::kFacility), "BGL");
  EXPECT_EQ(tool.files.Content(Fs2002Tool::kInitialCopy), "BGL");
  EXPECT_EQ(tool.files.Content(Fs2002Tool::kLastCopy), "BGL");
  EXPECT_EQ(tool.singleInstance.releases, 0);
}

// Restoring takes its files from Org, named by the airport code alone, where registering uses New
// and the AFCAD1_ prefix. The names follow list order with one space between them. The two items
// are checked in different ways, by box and by highlight plus space, and must count alike.
TEST(Fs2002Facility, RestoreWithRjchAndRjtfPassesTheirRestoreFiles) {
  Fs2002Tool tool;
  tool.boxes.answers = {kIdYes};
  tool.application.whileModal = [&](HeadlessForm& dialog) {
    EXPECT_EQ(dialog["Label_Msg"].Text(), "Please choose the airport which restores AFCAD file.");
    EXPECT_TRUE(dialog.ClickItemBox("Check_Airport", 2));
    EXPECT_TRUE(dialog.ClickItemText("Check_Airport", 4));
    EXPECT_TRUE(dialog.PressSpace("Check_Airport"));
    EXPECT_TRUE(dialog.Click("Button_OK"));
  };
  tool.Run([&](HeadlessForm& main) { EXPECT_TRUE(main.Click("Button_AfdRes2")); });
  // Guards the access to calls[0] below.
  ASSERT_EQ(tool.starter.calls.size(), 1u);
  EXPECT_EQ(tool.starter.calls[0].parameters, "Org\\RJCH.TXT Org\\RJTF.TXT");
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{tool.BoxOf(texts::kAfdResQuestion),
                                                     tool.BoxOf(texts::kAfdResDone)}));
  EXPECT_EQ(tool.files.Content(Fs2002Tool::kFacility), "BGL");
  // A restore also makes the last copy, just as a registration does.
  EXPECT_EQ(tool.files.Content(Fs2002Tool::kLastCopy), "BGL");
}

// A tool in a drive's root: its folder is the root itself, "E:\\", not "E:" (the
// current folder of drive E), for the current folder and for FacMerge.exe alike.
TEST(Fs2002Facility, AToolInADrivesRootStartsFacMergeThereWithTheRootAsItsFolder) {
  // Elsewhere the folder is "C:\Program Files\Kumonami4", with no backslash at the end, and one is
  // added before FacMerge.exe. The root already ends in one, so the path must come out as
  // "E:\FacMerge.exe" with a single backslash.
  Fs2002Tool tool;
  // Set before Run, so the tool has this path when the command works out its folder.
  tool.programFolder.modulePath = "E:\\KM4_FS8_update.exe";
  tool.boxes.answers = {kIdYes};
  tool.application.whileModal = [&](HeadlessForm& dialog) {
    EXPECT_TRUE(dialog.ClickItemBox("Check_Airport", 0));
    EXPECT_TRUE(dialog.Click("Button_OK"));
  };
  tool.Run([&](HeadlessForm& main) { EXPECT_TRUE(main.Click("Button_AfdAdd2")); });
  EXPECT_EQ(tool.programFolder.changedTo, std::vector<std::string>{"E:\\"});
  EXPECT_EQ(tool.starter.calls, (std::vector<testing::RecordingStarter::Call>{
                                    {"E:\\FacMerge.exe", "New\\AFCAD1_RJTT.TXT", "E:\\"}}));
}

// Covers both commands with both ways of leaving, four runs in all, each with a new tool so that
// no file or call is carried over.
TEST(Fs2002Facility, CancelOrTheCloseBoxAsksNothingTouchesNoFileAndRestoresTheControls) {
  for (const char* button : {"Button_AfdAdd2", "Button_AfdRes2"}) {
    // The cast is needed because the elements of a braced list must deduce to one type: the
    // literal gives const char*, a bare nullptr would give std::nullptr_t and not compile.
    for (const char* closeBy : {"Button_Cancel", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(std::string(button) + (closeBy ? " Cancel" : " close box"));
      Fs2002Tool tool;
      int shows = 0;
      tool.application.whileModal = [&](HeadlessForm& dialog) {
        ++shows;
        EXPECT_TRUE(tool.main->Busy());
        EXPECT_EQ(tool.StatesOf(tool.Main()), tool.AllDisabled());
        // Checks all five first, so there is a choice that leaving the dialog must drop. With
        // nothing checked, a cancel handled like OK would be harder to tell apart.
        EXPECT_TRUE(dialog.Click("Check_All"));
        if (closeBy) {
          EXPECT_TRUE(dialog.Click(closeBy));
        }
      };
      tool.Run([&](HeadlessForm& main) {
        EXPECT_TRUE(main.Click(button));
        EXPECT_FALSE(tool.main->Busy());
        EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
      });
      EXPECT_EQ(shows, 1);
      EXPECT_TRUE(tool.boxes.shown.empty());
      EXPECT_TRUE(tool.starter.calls.empty());
      // An empty optional means the file does not exist: the command ended before making its
      // copies.
      EXPECT_FALSE(tool.files.Content(Fs2002Tool::kInitialCopy).has_value());
      EXPECT_FALSE(tool.files.Content(Fs2002Tool::kLastCopy).has_value());
      EXPECT_EQ(tool.files.Content(Fs2002Tool::kFacility), "BGL");
    }
  }
}

// Even with an empty folder box the command opens the dialog and asks its question; the missing
// file is reported after the yes. The fixture's japanafd.bgl still exists, but an empty box does
// not lead to it.
TEST(Fs2002Facility, TheKeyWithoutItsValueLeavesAnEmptyBoxAndTheCommandsStopAtTheMissingFacilityFile) {
  struct Case {
    const char* button;
    const Message* question;
    const Message* missing;
  };
  const Case cases[] = {
      {"Button_AfdAdd2", &texts::kAfdAddQuestion, &texts::kAfdAddFileMissing},
      {"Button_AfdRes2", &texts::kAfdResQuestion, &texts::kAfdResFileMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Fs2002Tool tool;
    tool.WithoutSimulatorKey();
    // Puts the key back without a value, which is a different case from having no key.
    tool.registry.AddKey(testing::kFs2002Case.simulatorKey);
    tool.boxes.answers = {kIdYes};
    tool.application.whileModal = [&](HeadlessForm& dialog) {
      // The box is empty: the command buttons were left enabled while busy.
      EXPECT_EQ(tool.StatesOf(tool.Main()), tool.Expected(false, true));
      // One airport is checked so that the warning about nothing being chosen cannot be what stops
      // the command.
      EXPECT_TRUE(dialog.ClickItemBox("Check_Airport", 0));
      EXPECT_TRUE(dialog.Click("Button_OK"));
    };
    tool.Run([&](HeadlessForm& main) {
      EXPECT_EQ(main["Edit_FS2002"].AnsiText(), "");
      EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
      EXPECT_TRUE(main.Click(c.button));
      EXPECT_FALSE(tool.main->Busy());
      EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
    });
    EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{tool.BoxOf(*c.question), tool.BoxOf(*c.missing)}));
    EXPECT_TRUE(tool.starter.calls.empty());
    EXPECT_FALSE(tool.files.Content(Fs2002Tool::kInitialCopy).has_value());
  }
}

// The empty selection is noticed after the yes and before any copy is made: the question comes
// first, then kAfdAddNoneChosen, and the initial copy does not exist afterwards. OK with no checks
// thus differs from a cancel, which shows no box at all.
TEST(Fs2002Facility, OkWithNothingCheckedAsksThenWarnsAndStartsNothing) {
  Fs2002Tool tool;
  tool.boxes.answers = {kIdYes};
  tool.application.whileModal = [&](HeadlessForm& dialog) { EXPECT_TRUE(dialog.Click("Button_OK")); };
  tool.Run([&](HeadlessForm& main) {
    EXPECT_TRUE(main.Click("Button_AfdAdd2"));
    EXPECT_EQ(tool.StatesOf(main), tool.AllEnabled());
  });
  EXPECT_EQ(tool.boxes.shown, (std::vector<ShownBox>{tool.BoxOf(texts::kAfdAddQuestion),
                                                     tool.BoxOf(texts::kAfdAddNoneChosen)}));
  EXPECT_TRUE(tool.starter.calls.empty());
  EXPECT_FALSE(tool.files.Content(Fs2002Tool::kInitialCopy).has_value());
}

}  // namespace
}  // namespace km4
