// The facility data commands over the in-memory file system, scripted boxes, a
// scripted airport dialog and a program starter that records what it was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "facility_data.h"
#include "memory_file_system.h"
#include "fixed_user_folders.h"
#include "memory_registry.h"
#include "recording_starter.h"
#include "scripted_message_boxes.h"
#include "test_code_page.h"

namespace km4 {
namespace {

using testing::MemoryFileSystem;
using testing::RecordingStarter;
using testing::ShownBox;
using Op = MemoryFileSystem::Op;

// Entry the rig's toggle callback writes to the shared log. The dialog writes "dialog" to the same
// log, so the position of an entry tells what ran inside the busy period.
constexpr const char* kBusy = "ToggleBusy";

// Plays the user in the airport dialog. A test sets result, choice and throws before Run;
// ShowModal then returns at once and keeps the verb and the flags it was given for checking
// afterwards.
class ScriptedAirportDialog : public AirportDialog {
 public:
  // Keeps a reference, so the log must be constructed before the dialog and outlive it.
  explicit ScriptedAirportDialog(std::vector<std::string>& log) : log_(log) {}
  int result = kIdOk;
  // The first flag stands for RJTT, so an untouched dialog leads to the parameter string
  // New\AFCAD1_RJTT.TXT for a registration.
  AirportSelection choice{true, false, false, false, false};
  std::vector<std::string> verbs;    // the verb of every show
  AirportSelection flagsAtShow{};    // the flags as the latest show found them
  bool throws = false;

  int ShowModal(std::string_view verb, AirportSelection& selection) override {
    // Logged before the throw, so a dialog that fails still leaves its entry between the two
    // toggles. The verb and the flags are not recorded in that case.
    log_.push_back("dialog");
    if (throws) throw std::runtime_error("dialog failed");
    verbs.emplace_back(verb);
    // Taken before choice is written over the selection; afterwards it would show the user's
    // answer instead of what the command passed in.
    flagsAtShow = selection;
    // On any result but kIdOk the caller's flags stay untouched, which lets a test see the state
    // the command itself had put them in.
    if (result == kIdOk) selection = choice;
    return result;
  }

 private:
  std::vector<std::string>& log_;
};

const std::string kAfd = "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\";
const std::string kFacility = kAfd + "japanafd.bgl";
// The two copies differ in lifetime: HVS_ORG is written by the first successful copy and then
// kept, while HVS_BAK is overwritten by later commands with the current japanafd.bgl.
const std::string kInitial = kAfd + "japanafd.HVS_ORG";
const std::string kLast = kAfd + "japanafd.HVS_BAK";

// One main window's worth of fakes around a FacilityDataUnit. By default the box
// holds C:\FS2002, japanafd.bgl is there, the user checks RJTT and answers Yes.
struct Rig {
  // The callbacks capture this and read folderBox when called, so a test may change the folder
  // text after construction, up to the call of Run. For the same reason a Rig must stay where it
  // was built: a copied or moved one would still refer to the members of the first.
  explicit Rig(Language language = Language::English, int codePageNumber = 1252,
               std::string toolFolder = "C:\\KM4")
      : codePage(testing::TestCodePage(codePageNumber)),
        files(codePage),
        platform{files, boxes, registry, codePage, language, userFolders},
        dialog(log),
        starter(log),
        unit(platform, starter,
             {[this] { log.push_back(kBusy); }, [this] { return folderBox; }, dialog, std::move(toolFolder)}) {
    files.AddFile(kFacility, "BGL");
    // One answer lasts for one question. A test that runs a second command through to its question
    // has to refill the list, or the question throws; the boxes that merely inform take no answer.
    boxes.answers = {kIdYes};
  }
  // Counts over the whole life of the log, so the number grows by two with every command run
  // unless the test clears the log.
  int Toggles() const { return static_cast<int>(std::count(log.begin(), log.end(), kBusy)); }
  // ToggleBusy opened and closed the command, and ran nowhere else.
  void ExpectBusyAroundAll() const {
    // Exactly two toggles, one at the front and one at the back, leave no room for a dialog or
    // start entry outside them. This holds for a log of one command; after several runs the count
    // is higher, and Toggles is compared directly.
    EXPECT_EQ(Toggles(), 2);
    // front() and back() on an empty vector are undefined, so the check has to leave the function
    // here rather than merely report.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), kBusy);
    EXPECT_EQ(log.back(), kBusy);
  }

  // Members are constructed in the order they are declared, whatever the order in the initializer
  // list. The files need the code page, the platform needs the fakes above it, dialog and starter
  // need the log, and the unit takes platform, starter and dialog, so it comes last.
  const CodePage& codePage;
  MemoryFileSystem files;
  testing::ScriptedMessageBoxes boxes;
  testing::MemoryRegistry registry;
  testing::FixedUserFolders userFolders;
  Platform platform;
  std::vector<std::string> log;
  ScriptedAirportDialog dialog;
  RecordingStarter starter;
  std::string folderBox = "C:\\FS2002";
  FacilityDataUnit unit;
};

// The boxes of the two commands, written out as the user reads them.
enum class Box { Question, NoneChosen, FileMissing, CopyFailed, StartFailed, Done, StillRunning };
// The caption depends on the language alone, while the text depends on the language and the
// command, hence one caption but two texts for each language.
struct BoxRow {
  Box box;
  unsigned flags;
  std::string englishCaption, registration, restore;
  std::string japaneseCaption, registrationJa, restoreJa;
};
// The texts are compared character for character, including spelling and line breaks, so a change
// to a message in the program needs the same change here. StillRunning has the same text for both
// commands.
const std::vector<BoxRow> kBoxes{
    {Box::Question, kMbIconQuestion | kMbYesNo, "Question", "May I register the AFCAD file?",
     "May I restore the AFCAD file?", "確認", "ファシリティ・データの登録を行ってもよろしいですか？",
     "ファシリティ・データの復元を行ってもよろしいですか？"},
    {Box::NoneChosen, kMbIconWarning, "Warning", "There are no registered AFCAD file.",
     "There was no restored AFCAD file.", "警告", "登録されるファシリティ・データはありませんでした。",
     "復元されるファシリティ・データはありませんでした。"},
    {Box::FileMissing, kMbIconError, "Error",
     "\"Japanafd.bgl\"dose not found.\nRegistration of the AFCAD file is stopped.",
     "\"Japanafd.bgl\"dose not found.\nRestoring the AFCAD file is stopped.", "エラー",
     "japanafd.bglが見つかりません。ファシリティ・データの登録を中止します。",
     "japanafd.bglが見つかりません。ファシリティ・データの復元を中止します。"},
    {Box::CopyFailed, kMbIconError, "Error",
     "An error occured during copying \"japanafd.bgl\" file.\nRegistration of the AFCAD file is stopped.",
     "An error occured during copying \"japanafd.bgl\" file.\nRestoring the AFCAD file is stopped.", "エラー",
     "japanafd.bglを保存中にエラーが発生しました。ファシリティ・データの登録を中止します。",
     "japanafd.bglを保存中にエラーが発生しました。ファシリティ・データの復元を中止します。"},
    {Box::StartFailed, kMbIconError, "Error", "An error occured during registering the AFCAD file.",
     "An error occured during restoring the AFCAD file.", "エラー",
     "ファシリティ・データの登録中にエラーが発生しました。", "ファシリティ・データの復元中にエラーが発生しました。"},
    {Box::Done, kMbIconInformation, "Completed", "Registration of the AFCAD file was completed.",
     "Restoring the AFCAD file was completed.", "確認", "ファシリティ・データの登録が完了しました。",
     "ファシリティ・データの復元が完了しました。"},
    {Box::StillRunning, kMbIconWarning, "Warning",
     "\"FacMerge.exe\" is still running.\nPlease try again after it has finished.",
     "\"FacMerge.exe\" is still running.\nPlease try again after it has finished.", "警告",
     "FacMerge.exe が実行中です。\n終了してから再度実行して下さい。",
     "FacMerge.exe が実行中です。\n終了してから再度実行して下さい。"},
};

// The command is recognised by its address, so callers must pass kFacilityRegistration or
// kFacilityRestore themselves and not a copy: a copy of the restore command would get the
// registration texts. The row is used without a check for end(), so a new Box value needs a row in
// kBoxes.
ShownBox Expected(const FacilityCommand& command, Language language, Box box) {
  const auto row = std::find_if(kBoxes.begin(), kBoxes.end(), [&](const BoxRow& r) { return r.box == box; });
  const bool restore = &command == &kFacilityRestore;
  if (language == Language::Japanese)
    return {restore ? row->restoreJa : row->registrationJa, row->japaneseCaption, row->flags};
  return {restore ? row->restore : row->registration, row->englishCaption, row->flags};
}

// Kept out of kBoxes because the text contains the folder. Both commands show the same box, so it
// takes no command.
ShownBox TooLongBox(Language language, const std::string& folder) {
  if (language == Language::Japanese)
    return {"フォルダのパスが長すぎます。\n" + folder + "\n処理を中止します。", "中止", kMbIconError};
  return {"The folder is too long for a Windows path:\n" + folder + "\nThe process will be stopped.", "Error",
          kMbIconError};
}

struct CommandCase {
  const char* name;
  const FacilityCommand* command;
};
// Pointers rather than copies, since Expected tells the two commands apart by address.
const CommandCase kCommands[] = {{"registration", &kFacilityRegistration}, {"restore", &kFacilityRestore}};
const Language kLanguages[] = {Language::English, Language::Japanese};

// A folder text that makes the copies' paths exactly `length` characters long.
std::string FolderForPathLength(std::size_t length) {
  // The tail is 42 characters and "C:\" another 3, so a length of 259 gives 214 times 'x' and a
  // folder of 217 characters. The length must be at least 45, or the unsigned subtraction wraps
  // around. HVS_BAK is as long as HVS_ORG, so the result fits both copies.
  const std::size_t tail = std::string("\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG").size();
  return "C:\\" + std::string(length - tail - 3, 'x');
}

// Runs 14 situations for two commands in two languages, 56 fresh rigs in all. The cases follow the
// order of a command: dialog, question, check of the flags, check of the file, initial copy, last
// copy, start. A stop at one step must show its box and leave the later steps undone, which the
// copies' contents and the number of starts reveal.
TEST(FacilityData, EveryPathOfBothCommandsInBothLanguages) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> arrange;
    std::vector<Box> boxes;
    bool tooLong;  // the path-too-long box follows the question
    bool starts;
    std::optional<std::string> initialCopy, lastCopy;  // content afterwards; nullopt: no file
  };
  // One character more than the longest path accepted, so this folder is refused and the 259 of
  // the next test is not.
  const std::string longFolder = FolderForPathLength(260);
  const std::string longestFolder = FolderForPathLength(259);
  const std::vector<Case> cases{
      {"completed", [](Rig&) {}, {Box::Question, Box::Done}, false, true, "BGL", "BGL"},
      {"dialog cancelled",
       [](Rig& r) {
         r.dialog.result = kIdCancel;
         // With no answer left, a question shown after the cancel would throw and fail the case.
         r.boxes.answers.clear();
       },
       {}, false, false, std::nullopt, std::nullopt},
      {"answered No", [](Rig& r) { r.boxes.answers = {kIdNo}; }, {Box::Question}, false, false, std::nullopt,
       std::nullopt},
      {"nothing checked", [](Rig& r) { r.dialog.choice = {}; }, {Box::Question, Box::NoneChosen}, false, false,
       std::nullopt, std::nullopt},
      {"facility file missing", [](Rig& r) { r.files.Remove(kFacility); }, {Box::Question, Box::FileMissing},
       false, false, std::nullopt, std::nullopt},
      {"a folder named japanafd.bgl",
       [](Rig& r) {
         // The path must be free before a folder can take it. The expected box is the one for a
         // missing file: a folder of that name does not count as the facility file.
         r.files.Remove(kFacility);
         r.files.AddFolder(kFacility);
       },
       {Box::Question, Box::FileMissing}, false, false, std::nullopt, std::nullopt},
      {"initial copy failed", [](Rig& r) { r.files.FailOn(Op::Copy, "Access is denied.", 0); },
       {Box::Question, Box::CopyFailed}, false, false, std::nullopt, std::nullopt},
      {"a folder named japanafd.HVS_ORG", [](Rig& r) { r.files.AddFolder(kInitial); },
       {Box::Question, Box::CopyFailed}, false, false, std::nullopt, std::nullopt},
      {"last copy failed", [](Rig& r) { r.files.FailOn(Op::Copy, "The disk is full.", 1); },
       {Box::Question, Box::CopyFailed}, false, false, "BGL", std::nullopt},
      {"last copy failed, initial copy from an earlier run",
       [](Rig& r) {
         // With the initial copy already there, the command skips it and its first copy call is
         // the last copy. That is why the failure is set with 0 here but with 1 in the case where
         // both copies are made: the number is how many copy calls succeed first.
         r.files.AddFile(kInitial, "FIRST");
         r.files.FailOn(Op::Copy, "The disk is full.", 0);
       },
       {Box::Question, Box::CopyFailed}, false, false, "FIRST", std::nullopt},
      {"last copy read-only", [](Rig& r) { r.files.AddFile(kLast, "EARLIER", kAttrReadOnly); },
       {Box::Question, Box::CopyFailed}, false, false, "BGL", "EARLIER"},
      {"start failed", [](Rig& r) { r.starter.shellResult = 2; }, {Box::Question, Box::StartFailed}, false, true,
       "BGL", "BGL"},
      {"start failed without an error number", [](Rig& r) { r.starter.shellResult = 32; },
       {Box::Question, Box::StartFailed}, false, true, "BGL", "BGL"},
      {"folder too long for the paths",
       [&](Rig& r) {
         // The facility file is placed in the long folder so that a missing file cannot be what
         // stops the command. Its own path has 256 characters and would fit; it is the copies'
         // paths, at 260, that are too long.
         r.folderBox = longFolder;
         r.files.AddFile(longFolder + "\\Scenedb\\AFDFILES\\scenery\\japanafd.bgl", "BGL");
       },
       {Box::Question}, true, false, std::nullopt, std::nullopt},
  };
  for (const CommandCase& command : kCommands) {
    for (Language language : kLanguages) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(command.name) + ", " + (language == Language::English ? "English" : "Japanese") +
                     ": " + c.name);
        Rig rig(language);
        c.arrange(rig);
        // Read after arrange, because some cases remove the file or put a folder in its place; the
        // comparison below then expects it to be absent still.
        const std::optional<std::string> facilityBefore = rig.files.Content(kFacility);
        rig.unit.Run(*command.command);

        std::vector<ShownBox> expected;
        for (Box box : c.boxes) expected.push_back(Expected(*command.command, language, box));
        if (c.tooLong) expected.push_back(TooLongBox(language, rig.folderBox));
        EXPECT_EQ(rig.boxes.shown, expected);
        // The starter records the attempt even when it reports failure, so the cases with
        // StartFailed expect one call as well.
        EXPECT_EQ(rig.starter.calls.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(rig.files.Content(kInitial), c.initialCopy);
        EXPECT_EQ(rig.files.Content(kLast), c.lastCopy);
        EXPECT_EQ(rig.files.Content(kFacility), facilityBefore) << "japanafd.bgl is never written";
        // kInitial and kLast lie under C:\FS2002, so their absence says nothing about the long
        // folder. Counting the copy calls shows that the refusal came before the first one.
        if (c.tooLong) {
          EXPECT_EQ(rig.files.Calls(Op::Copy), 0);
        }
        rig.ExpectBusyAroundAll();
      }
    }
  }
}

TEST(FacilityData, TheLongestFolderThatFitsIsAccepted) {
  // The copies' paths take 259 characters, the most the ANSI API takes; one more is refused above.
  Rig rig;
  // The typed text has 218 characters, but the folder counts as 217 once the backslash is dropped.
  // If the backslash were counted, the paths would reach 260 and be refused.
  rig.folderBox = FolderForPathLength(259) + "\\";  // a trailing backslash does not count
  const std::string afd = FolderForPathLength(259) + "\\Scenedb\\AFDFILES\\scenery\\";
  rig.files.AddFile(afd + "japanafd.bgl", "BGL");
  rig.unit.Run(kFacilityRegistration);
  EXPECT_EQ(rig.boxes.shown.back(), Expected(kFacilityRegistration, Language::English, Box::Done));
  // Checks the arithmetic of FolderForPathLength itself; with a wrong length the test would pass
  // without touching the limit.
  EXPECT_EQ((afd + "japanafd.HVS_ORG").size(), 259u);
  EXPECT_EQ(rig.files.Content(afd + "japanafd.HVS_ORG"), std::optional<std::string>("BGL"));
}

TEST(FacilityData, StartsFacMergeByItsFullPathInTheToolFolder) {
  struct Case {
    int codePage;
    std::string toolFolder;
    std::string program;
  };
  // A separator is added unless the folder already ends in one: "C:\" must not become
  // "C:\\FacMerge.exe" with two. In the last case the final byte looks like a backslash but is
  // half a character, so a separator is still needed, and that can be told only with code page
  // 932.
  const Case cases[] = {
      {1252, "C:\\KM4", "C:\\KM4\\FacMerge.exe"},
      {1252, "C:\\", "C:\\FacMerge.exe"},
      {1252, "D:\\Program Files\\Halvora Soft\\KM4", "D:\\Program Files\\Halvora Soft\\KM4\\FacMerge.exe"},
      // Shift-JIS: the folder ends in a character whose trail byte is 0x5C, no backslash.
      {932, "C:\\\x95\x5C", "C:\\\x95\x5C\\FacMerge.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toolFolder);
    Rig rig(Language::English, c.codePage, c.toolFolder);
    rig.unit.Run(kFacilityRegistration);
    EXPECT_EQ(rig.starter.calls,
              (std::vector<RecordingStarter::Call>{{c.program, "New\\AFCAD1_RJTT.TXT", c.toolFolder}}));
  }
}

TEST(FacilityData, ParameterStringsListTheChosenInputFilesInTableOrder) {
  struct Case {
    const FacilityCommand* command;
    AirportSelection selection;
    std::string parameters;
  };
  const Case cases[] = {
      {&kFacilityRegistration, {true, true, true, true, true},
       "New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJFF.TXT New\\AFCAD1_RJCH.TXT New\\AFCAD1_RJTO.TXT New\\AFCAD1_RJTF.TXT"},
      {&kFacilityRestore, {false, false, true, false, true}, "Org\\RJCH.TXT Org\\RJTF.TXT"},
      {&kFacilityRestore, {true, true, true, true, true},
       "Org\\RJTT.TXT Org\\RJFF.TXT Org\\RJCH.TXT Org\\RJTO.TXT Org\\RJTF.TXT"},
      {&kFacilityRegistration, {false, false, false, false, true}, "New\\AFCAD1_RJTF.TXT"},
      {&kFacilityRegistration, {true, false, false, true, false}, "New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJTO.TXT"},
      {&kFacilityRestore, {false, true, false, false, false}, "Org\\RJFF.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    Rig rig;
    rig.dialog.choice = c.selection;
    rig.unit.Run(*c.command);
    // Must end the test when it fails, since the next line indexes the first call.
    ASSERT_EQ(rig.starter.calls.size(), 1u);
    EXPECT_EQ(rig.starter.calls[0].parameters, c.parameters);
  }
  // The worked examples' lengths.
  EXPECT_EQ(FacMergeParameters(kFacilityRegistration, {true, true, true, true, true}).size(), 99u);
  // Two names of 12 characters and one space make 25; above, five names of 19 and four spaces make
  // 99. A space before the first or after the last name would break both sums.
  EXPECT_EQ(FacMergeParameters(kFacilityRestore, {false, false, true, false, true}).size(), 25u);
}

TEST(FacilityData, TrailingBackslashesGiveTheSamePaths) {
  struct Case {
    int codePage;
    std::string folderBox;
    std::string afd;  // where the files are
  };
  const std::string sjis = "C:\\FS\x95\x5C";  // ends in a Shift-JIS character with trail byte 0x5C
  // Any number of trailing backslashes is dropped, but the 0x5C that ends the Shift-JIS name must
  // stay: cutting it would leave a lone lead byte and a different folder.
  const Case cases[] = {
      {1252, "C:\\FS2002", "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\"},
      {1252, "C:\\FS2002\\", "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\"},
      {1252, "C:\\FS2002\\\\\\", "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\"},
      {932, sjis, sjis + "\\Scenedb\\AFDFILES\\scenery\\"},
      {932, sjis + "\\", sjis + "\\Scenedb\\AFDFILES\\scenery\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderBox);
    Rig rig(Language::English, c.codePage);
    // The rig's own file under C:\FS2002 would be a fourth file in the Shift-JIS cases and upset
    // the count below, which allows the facility file and its two copies.
    rig.files.Remove(kFacility);
    rig.files.AddFile(c.afd + "japanafd.bgl", "BGL");
    rig.folderBox = c.folderBox;
    rig.unit.Run(kFacilityRegistration);
    EXPECT_EQ(rig.boxes.shown.back(), Expected(kFacilityRegistration, Language::English, Box::Done));
    EXPECT_EQ(rig.files.Content(c.afd + "japanafd.HVS_ORG"), std::optional<std::string>("BGL"));
    EXPECT_EQ(rig.files.Content(c.afd + "japanafd.HVS_BAK"), std::optional<std::string>("BGL"));
    EXPECT_EQ(rig.files.Files().size(), 3u) << "no file under another spelling of the folder";
  }
}

// One rig goes through four commands, so what each leaves behind is the start of the next. After
// the second run the initial copy holds V1 and the last copy V2; after the fourth they hold V1 and
// V4. Registration and restore share the same two copies.
TEST(FacilityData, InitialCopyIsKeptAndLastCopyRefreshedOverSeveralRuns) {
  Rig rig;
  *rig.starter.running = false;  // each FacMerge.exe has finished before the next command
  struct Step {
    const FacilityCommand* command;
    std::string facility;  // japanafd.bgl before the command, as FacMerge.exe left it
    int shellResult;
  };
  const Step steps[] = {
      {&kFacilityRegistration, "V1", 42},
      {&kFacilityRegistration, "V2", 42},
      {&kFacilityRestore, "V3", 2},  // a failed start still refreshed the last copy
      {&kFacilityRestore, "V4", 42},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.facility);
    rig.files.AddFile(kFacility, step.facility);
    // ShellExecute reports success by a value above 32, so 42 is a start that worked and 2 one
    // that failed.
    rig.starter.shellResult = step.shellResult;
    rig.boxes.answers = {kIdYes};
    rig.unit.Run(*step.command);
    EXPECT_EQ(rig.files.Content(kInitial), std::optional<std::string>("V1"));
    EXPECT_EQ(rig.files.Content(kLast), std::optional<std::string>(step.facility));
    // Neither command writes a copy back.
    EXPECT_EQ(rig.files.Content(kFacility), std::optional<std::string>(step.facility));
  }
  // Four calls include the failed start of the third step, and eight toggles are two for each of
  // the four commands.
  EXPECT_EQ(rig.starter.calls.size(), 4u);
  EXPECT_EQ(rig.Toggles(), 8);
}

// The starter's program counts as running until the test clears the flag, so the first command
// leaves the unit waiting. The refusal protects the last copy: a command let through now would
// overwrite it with a half-written japanafd.bgl.
TEST(FacilityData, RefusedWhileTheStartedFacMergeRuns) {
  for (Language language : kLanguages) {
    SCOPED_TRACE(language == Language::English ? "English" : "Japanese");
    Rig rig(language);
    rig.unit.Run(kFacilityRegistration);
    ASSERT_EQ(rig.starter.calls.size(), 1u);

    // FacMerge.exe is still writing japanafd.bgl: both commands are refused before their dialog.
    rig.files.AddFile(kFacility, "HALF-WRITTEN");
    for (const CommandCase& command : kCommands) {
      SCOPED_TRACE(command.name);
      // Clears what the earlier command logged, so that the exact comparison below covers one
      // refused command: two toggles and no dialog between them.
      rig.log.clear();
      rig.boxes.shown.clear();
      rig.unit.Run(*command.command);
      EXPECT_EQ(rig.boxes.shown,
                (std::vector<ShownBox>{Expected(*command.command, language, Box::StillRunning)}));
      EXPECT_EQ(rig.log, (std::vector<std::string>{kBusy, kBusy}));
    }
    EXPECT_EQ(rig.starter.calls.size(), 1u);
    // Still the content from the first run, so neither refused command reached the copying.
    EXPECT_EQ(rig.files.Content(kLast), std::optional<std::string>("BGL"));

    // Once it has ended, the next command runs.
    *rig.starter.running = false;
    rig.boxes.shown.clear();
    rig.boxes.answers = {kIdYes};
    rig.unit.Run(kFacilityRestore);
    EXPECT_EQ(rig.boxes.shown.back(), Expected(kFacilityRestore, language, Box::Done));
    EXPECT_EQ(rig.starter.calls.size(), 2u);
    // The file's current content is copied once the program has ended, which shows that the
    // refusals were lifted and not just the box left out.
    EXPECT_EQ(rig.files.Content(kLast), std::optional<std::string>("HALF-WRITTEN"));
  }
}

// The starter's running flag is never cleared here. Had the unit kept the failed start as a
// running program, the second command would end with the StillRunning box and the starter would
// have one call instead of two.
TEST(FacilityData, AFailedStartLeavesNothingRunning) {
  Rig rig;
  rig.starter.shellResult = 2;
  rig.unit.Run(kFacilityRegistration);
  rig.starter.shellResult = 42;
  rig.boxes.answers = {kIdYes};
  rig.boxes.shown.clear();
  rig.unit.Run(kFacilityRegistration);
  EXPECT_EQ(rig.boxes.shown.back(), Expected(kFacilityRegistration, Language::English, Box::Done));
  EXPECT_EQ(rig.starter.calls.size(), 2u);
}

// Each case runs the same command twice on one unit. The first run checks all five airports, the
// second is cancelled; flags left over from the first would show up in the second dialog and in
// selection().
TEST(FacilityData, TheDialogGetsTheCommandsVerbAndClearedFlags) {
  struct Case {
    const FacilityCommand* command;
    Language language;
    std::string verb;
  };
  const Case cases[] = {
      {&kFacilityRegistration, Language::English, "registers"},
      {&kFacilityRestore, Language::English, "restores"},
      {&kFacilityRegistration, Language::Japanese, "登録"},
      {&kFacilityRestore, Language::Japanese, "復元"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    Rig rig(c.language);
    *rig.starter.running = false;
    rig.dialog.choice = {true, true, true, true, true};
    rig.unit.Run(*c.command);
    rig.boxes.answers = {kIdYes};
    rig.dialog.result = kIdCancel;
    rig.unit.Run(*c.command);
    EXPECT_EQ(rig.dialog.verbs, (std::vector<std::string>{c.verb, c.verb}));
    // The latest show is the second one, so this compares the flags after a run that had set them
    // all.
    EXPECT_EQ(rig.dialog.flagsAtShow, (AirportSelection{}));
    // A cancelled dialog leaves the cleared flags as they are.
    EXPECT_EQ(rig.unit.selection(), (AirportSelection{}));
  }
}

// The three cases throw at different depths: before the question, at the question, and after both
// copies are made. In each the closing toggle has to run while the exception leaves the command.
TEST(FacilityData, ToggleBusyRunsTwiceWhenSomethingThrows) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> arrange;
  };
  const Case cases[] = {
      {"the dialog", [](Rig& r) { r.dialog.throws = true; }},
      {"an unanswered question", [](Rig& r) { r.boxes.answers.clear(); }},
      {"the program start", [](Rig& r) { r.starter.throws = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.arrange(rig);
    // The exception must also reach the caller; a command that swallowed it would toggle correctly
    // and still fail here.
    EXPECT_ANY_THROW(rig.unit.Run(kFacilityRegistration));
    rig.ExpectBusyAroundAll();
  }
}

}  // namespace
}  // namespace km4
