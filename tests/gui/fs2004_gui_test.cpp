// The real KM4_FS9.exe, driven from outside as a user would drive it: each test
// prepares the registry and an FS2004-like folder, starts the program, clicks,
// answers its message boxes, and checks the files it leaves behind byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {

// --- what the program shows

const std::string kMainCaption = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004";
const std::string kQuestion = "Question";
const std::string kCompleted = "Completed";
const std::string kError = "Error";
const std::string kWarning = "Warning";

// Message texts are matched as the program shows them, so spelling, spacing and line breaks belong
// to the expected value and must not be tidied here.
const std::string kRegisterQuestionText = "May I register the scenery library?";
const std::string kRegisterDoneText = "Registering the scerery library was completed.";
const std::string kDeleteQuestionText = "May I delete the scenery from your scenery library?";
const std::string kDeleteDoneText = "Deletion from the scenery library was completed.";
const std::string kAfcad2QuestionText =
    "Do you save the scenery area \"Halvora Soft - AFCAD2\"?\n"
    "(If you keep using other \"Kumonami\" series,you have to choose \"Yes\".)";
const std::string kOrvaneQuestionText =
    "Do you save the scenery area \"Halvora Soft - OrvaneShoto Terrain\"?\n"
    "(If you keep using \"Kumonami Vol.3\",you have to choose \"Yes\".)";
// ReadOnlyQuestion appends the full path of scenery.cfg, so the path stands on a line of its own
// below the question.
const std::string kReadOnlyQuestionPrefix = "This is read only file.May I update?\n";
const std::string kNoSceneryCfgText = "There are no \"scenery.cfg\".\nThe process will be stopped.";
const std::string kNothingToRegisterText = "There are no scerery to register the scenery library.";
const std::string kAddonMissingText =
    "Installation place of the add-on software dose not found.\nThe process will be stopped.";
const std::string kSecondCopyText = "It cannot run plural programs on same time.";
const std::string kCloseWhileBusyText = "You can't finish the program because under processing.";

// --- the registry keys the tool reads

const char* const kSimKey = kFs2004Key;
// Seen from outside, this mutex tells whether a copy of the tool is alive: the tests poll it to
// learn that the tool is up and, later, that it is gone.
const char* const kMutexName = kFs2004Mutex;

// --- the add-on's areas, as the FS2004 tool lists them

const auto& kRows = kFs2004Rows;
// Indices into kRows. The row order is also the order in which areas are appended, so after the
// twelve default areas row 0 becomes Area.013, row 1 Area.014 and row 8 Area.021.
constexpr int kAfcad2 = 0, kOrvane = 1, kVehicles = 8;

// The folder on disk. Its tail has to stay the same as the one NewArea writes after "Local=",
// because the two describe the same place.
std::string AreaFolder(const std::string& addon, int row) {
  return addon + "\\Addon Scenery\\Halvora Soft\\" + kRows[row].folder;
}

// An area section as the program appends it.
std::string NewArea(int number, int row, const std::string& localPrefix, int layer) {
  // The number is padded to three digits, so 13 gives "[Area.013]", ten characters and the
  // terminator. Sixteen bytes leave room for numbers of up to eight digits.
  char name[16];
  std::snprintf(name, sizeof name, "[Area.%03d]", number);
  // The order of the keys matters because the files are compared byte for byte. Here Active comes
  // before Layer, while the default sections in kLibrary have Layer first. The closing empty line
  // belongs to the section, so areas can simply be joined.
  return std::string(name) + "\r\n" +            //
         "Title=" + kRows[row].title + "\r\n" +  //
         "Local=" + localPrefix + "Addon Scenery\\Halvora Soft\\" + kRows[row].folder + "\r\n" +
         "Active=TRUE\r\n" +                          //
         "Layer=" + std::to_string(layer) + "\r\n" +  //
         "Required=FALSE\r\n" +                       //
         "Remote=\r\n" +                              //
         "\r\n";
}

// A default FS2004 library, section by section.
struct LibrarySection {
  // Held without brackets, and the lines below without line breaks: UntidyLibrary and SavedLibrary
  // each add their own, which is how one table yields both forms of the file.
  const char* name;
  std::vector<const char*> lines;
  // What an owner's hands left before the section in the file on disk.
  const char* untidyBefore = "";
};

// The highest area number and the highest layer are both 12, and the expectations for new areas
// count on from there with 13. Adding or removing a section here means changing those numbers too.
// Area.001 has an extra key, Texture_ID, and expected files keep it at its place.
const std::vector<LibrarySection> kLibrary = {
    {"General", {"Title=FS9 World Scenery", "Description=FS9 Scenery Data", "Clean_on_Exit=TRUE"}},
    {"Area.001",
     {"Title=Default Terrain", "Texture_ID=1", "Local=Scenery\\World", "Layer=1", "Active=TRUE",
      "Required=TRUE"}},
    {"Area.002",
     {"Title=Default Scenery", "Local=Scenery\\BASE", "Layer=2", "Active=TRUE", "Required=TRUE"}},
    {"Area.003", {"Title=0000 Base", "Local=Scenery\\0000", "Layer=3", "Active=TRUE", "Required=TRUE"}},
    {"Area.004", {"Title=0001 Base", "Local=Scenery\\0001", "Layer=4", "Active=TRUE", "Required=TRUE"}},
    {"Area.005", {"Title=0100 Base", "Local=Scenery\\0100", "Layer=5", "Active=TRUE", "Required=TRUE"}},
    {"Area.006",
     {"Title=Africa", "Local=Scenery\\AFRI", "Layer=6", "Active=TRUE", "Required=FALSE"},
     "\r\n"},
    {"Area.007", {"Title=Asia", "Local=Scenery\\ASIA", "Layer=7", "Active=TRUE", "Required=FALSE"}},
    {"Area.008",
     {"Title=Australia", "Local=Scenery\\AUST", "Layer=8", "Active=TRUE", "Required=FALSE"}},
    {"Area.009",
     {"Title=Tokyo", "Local=Scenery\\Cities\\Tokyo", "Layer=9", "Active=TRUE", "Required=FALSE"},
     ";Cities\r\n"},
    {"Area.010",
     {"Title=Global, Generic & Vehicle Libraries", "Local=Scenery\\Global", "Layer=10",
      "Active=TRUE", "Required=TRUE"}},
    {"Area.011",
     {"Title=Propeller Objects", "Local=Scenery\\Props", "Layer=11", "Active=TRUE",
      "Required=TRUE"}},
    {"Area.012",
     {"Title=Addon Scenery", "Local=Addon Scenery", "Layer=12", "Active=TRUE", "Required=FALSE"}},
};

// The library as an owner's hands left it: a comment, a doubled blank line, and
// no line break after the last line.
std::string UntidyLibrary() {
  // The break between sections goes in front of every section but the first, which is what leaves
  // the last line of the file without one. Area.006 gets two empty lines before it, and Area.009
  // gets one empty line and then ";Cities" directly above its header.
  std::string text;
  for (const LibrarySection& section : kLibrary) {
    if (!text.empty()) text += "\r\n\r\n";
    text.append(section.untidyBefore).append("[").append(section.name).append("]");
    for (const char* line : section.lines) text.append("\r\n").append(line);
  }
  return text;
}

// The same library as every save writes it: no comment, one empty line after
// each section, CR LF after every line.
std::string SavedLibrary() {
  // Here the breaks follow the lines instead of preceding them, and untidyBefore is left out. The
  // text ends with an empty line, so new sections can be appended to it as they are.
  std::string text;
  for (const LibrarySection& section : kLibrary) {
    text.append("[").append(section.name).append("]\r\n");
    for (const char* line : section.lines) text.append(line).append("\r\n");
    text.append("\r\n");
  }
  return text;
}

// What the tests put on disk, and what a backup must hold after the first change. These constants
// are built when the program starts, in the order of their definition, so they have to stay below
// kLibrary.
const std::string kOriginalCfg = UntidyLibrary();
// The default part of scenery.cfg once the tool has saved it. Expected files are this text
// followed by the areas that were added or kept.
const std::string kOriginalSaved = SavedLibrary();

// --- an FS2004 folder and an add-on folder in a fresh temporary folder

class Installation {
 public:
  Installation() {
    // The root comes first because both folders are derived from it. No scenery.cfg is written
    // here: a test that needs one writes it, and the test for a missing file relies on its
    // absence.
    root_ = UniqueTempPath("km4gui-");
    std::filesystem::create_directories(root_);
    sim_ = root_ + "\\Flight Simulator 9";
    // The add-on lies beside the simulator folder, so a path relative to the simulator starts with
    // "..\Kumonami4\". kBeside spells out that same name and has to change along with it.
    addon_ = root_ + "\\Kumonami4";
    std::filesystem::create_directories(sim_ + "\\Scenery\\World\\scenery");
    std::filesystem::create_directories(addon_);
  }
  ~Installation() {
    // A read-only file can resist deletion on Windows, and the ReadOnlyLibrary case answered No
    // leaves scenery.cfg with that attribute. It is cleared first so that the folder can be
    // removed.
    if (Exists(cfg())) SetFileAttributesA(cfg().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The overload with an error code does not throw when something cannot be deleted, which
    // matters inside a destructor. Tests declare the Installation before the Program, so the
    // Program is destroyed first and the folder goes last.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::string& sim() const { return sim_; }
  const std::string& addon() const { return addon_; }
  std::string cfg() const { return sim_ + "\\scenery.cfg"; }
  // Holds the bytes scenery.cfg had before the latest change. It is absent as long as no command
  // has changed the library.
  std::string backup() const { return sim_ + "\\scenery.HVS_BAK"; }
  // Expected to equal scenery.cfg after a command that runs to its end, even when the library did
  // not change. It is absent after a command that was stopped.
  std::string newCfg() const { return sim_ + "\\NewScenery.CFG"; }

  // The add-on folder under the name another drive gives it (Wine's Z: drive sees
  // the whole Unix tree); empty when there is no such second name.
  std::string AddonOnOtherDrive() const {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Only Wine's kernel32 exports this function. On Windows the lookup gives null, the method
    // returns an empty string and the calling test skips itself. The detour through void* converts
    // between unrelated function pointer types without a compiler warning.
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix || GetDriveTypeA("Z:\\") == DRIVE_NO_ROOT_DIR) return {};
    // Each char is widened by itself, which is right for ASCII only, so the temporary folder needs
    // a plain ASCII path.
    std::wstring wide(addon_.begin(), addon_.end());
    char* unixName = toUnix(wide.c_str());
    if (!unixName) return {};
    // The name is copied before the buffer goes back to the process heap on the next line. The
    // drive letter is put in front and the slashes are turned afterwards, so "/tmp/x" becomes
    // "Z:\tmp\x".
    std::string name = std::string("Z:") + unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }

  // An area folder of the add-on with its scenery file, or, when not installed,
  // with nothing the simulator could load.
  void InstallArea(int row, bool installed = true) const {
    // Both variants create the area's Scenery and texture folders. They differ only in the file
    // inside, so a test with installed set to false shows that an existing folder alone does not
    // count as an installed area.
    const std::string scenery = AreaFolder(addon_, row) + "\\Scenery";
    std::filesystem::create_directories(scenery);
    std::filesystem::create_directories(AreaFolder(addon_, row) + "\\texture");
    if (installed) {
      // The length is given because the bytes contain zeros: without it the string would end after
      // the first two bytes. Counted out, it is 01, 02, two zeros and the three letters, seven in
      // all.
      const std::string bgl("\x01\x02\0\0BGL", 7);  // any content: only the name counts
      WriteBytes(scenery + "\\" + kRows[row].folder + ".bgl", bgl);
    } else {
      // Leaves the folder present and not empty, but without a .bgl file.
      WriteBytes(scenery + "\\readme.txt", "removed\r\n");
    }
  }
  void InstallAll() const {
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) InstallArea(row);
  }

 private:
  std::string root_, sim_, addon_;
};

// --- the main window and its controls

struct MainWindow {
  // The handles stay null until FindMainWindow has filled them, so Controls and AllEnabled are
  // meaningful only after that call.
  HWND window = nullptr;
  HWND edit = nullptr;
  HWND group = nullptr;
  HWND browse = nullptr;
  HWND add = nullptr;
  HWND del = nullptr;
  HWND support = nullptr;
  HWND exit = nullptr;

  // The group box is left out because it is only a frame. The six listed here are the controls
  // that the tool switches off while it is busy or a dialog is open.
  std::vector<HWND> Controls() const { return {edit, browse, add, del, support, exit}; }
  // Serves as the sign that a command is over. It fits only while the folder box holds text,
  // because an empty box turns the register and delete buttons off in an idle window as well.
  bool AllEnabled() const {
    for (HWND c : Controls())
      if (!Enabled(c)) return false;
    return true;
  }
};

std::string ExePath() { return DosPath(KM4_FS9_EXE); }

// The four question builders differ in their text alone. The last field is the button to press, so
// one expected box carries both what must appear and how the test reacts to it.
Box RegisterQuestion(int answer) {
  return {kQuestion, kRegisterQuestionText, {IDYES, IDNO}, Icon::Question, answer};
}
Box DeleteQuestion(int answer) {
  return {kQuestion, kDeleteQuestionText, {IDYES, IDNO}, Icon::Question, answer};
}
Box Afcad2Question(int answer) {
  return {kQuestion, kAfcad2QuestionText, {IDYES, IDNO}, Icon::Question, answer};
}
Box OrvaneQuestion(int answer) {
  return {kQuestion, kOrvaneQuestionText, {IDYES, IDNO}, Icon::Question, answer};
}
Box ReadOnlyQuestion(const std::string& cfg, int answer) {
  return {kQuestion, kReadOnlyQuestionPrefix + cfg, {IDYES, IDNO}, Icon::Question, answer};
}
// With OK as the only button there is no choice to make, so the completion boxes are constants
// rather than functions.
const Box kRegisterDone{kCompleted, kRegisterDoneText, {IDOK}, Icon::Information, IDOK};
const Box kDeleteDone{kCompleted, kDeleteDoneText, {IDOK}, Icon::Information, IDOK};

// The helpers are static and keep no state: the program and its window handles are passed in,
// which lets one test drive several copies. Those with ASSERT lines return early from themselves
// only, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class Fs2004Gui : public ProgramsTest {
 protected:
  // The simulator and the add-on as their installers record them.
  static void RecordInstallations(const std::string& simFolder, const std::string& addonFolder) {
    // The two programs use different value names, "EXE Path" for the simulator and "Path" for the
    // add-on. The folders are stored as given, with or without a trailing backslash.
    SetString(kSimKey, "EXE Path", simFolder);
    SetString(kAddonKey, "Path", addonFolder);
  }

  // Waits for the main window and every control on it.
  static void FindMainWindow(const Program& program, MainWindow& main) {
    // The search is tied to the process id, so a window of the same caption in another process is
    // not mistaken for this one.
    main.window = WaitForTopLevel(program.id(), kMainCaption);
    ASSERT_TRUE(main.window) << "no window \"" << kMainCaption << "\"; "
                             << Describe(WaitForMessageBox(program.id(), Millis{0}));
    // The window can be found before its controls exist, so all of them are looked up again in
    // every round until none is missing. On a timeout the message prints each handle, and a null
    // one names the control that was not found.
    ASSERT_TRUE(WaitUntil([&] {
      main.exit = FindChild(main.window, "Button", "Exit");
      main.support = FindChild(main.window, "Button", "For support");
      // The spaces at both ends are part of the caption and are needed for the match.
      main.group = FindChild(main.window, "Button", " Microsoft Flight Simulator 2004 ");
      main.browse = FindChild(main.window, "Button", "Change");
      main.add = FindChild(main.window, "Button", "Register the scenery library");
      main.del = FindChild(main.window, "Button", "Delete the scenery library");
      const auto edits = Children(main.window, "Edit");
      // The edit box has no caption to search by, so it is accepted only when it is the sole one
      // in the window.
      main.edit = edits.size() == 1 ? edits[0] : nullptr;
      return main.exit && main.support && main.group && main.browse && main.add && main.del &&
             main.edit;
    })) << "exit "
        << main.exit << " support " << main.support << " group " << main.group << " change "
        << main.browse << " register " << main.add << " delete " << main.del << " edit "
        << main.edit;
  }

  // The command is over when every control is enabled again; by then every box it
  // shows has been shown.
  static void ExpectIdleWithoutBox(const Program& program, const MainWindow& main) {
    // The order matters: looking for a box before the controls are back could miss one that the
    // command has yet to show. Once the window is idle, a look without any waiting is enough.
    ASSERT_TRUE(WaitUntil([&] { return main.AllEnabled(); })) << "the window stayed busy";
    EXPECT_EQ(Describe(WaitForMessageBox(program.id(), Millis{0})), "no message box");
  }

  static void ExitProgram(Program& program, const MainWindow& main) {
    // Exit is expected to work without a question. If a box holds the program up, the failure
    // message describes it.
    Click(main.exit);
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "still running after Exit; "
                                  << Describe(WaitForMessageBox(program.id(), Millis{0}));
    EXPECT_EQ(*code, 0u);
  }

  // The register command answered Yes, up to the window being idle again.
  static void RegisterAll(Program& program, MainWindow& main) {
    // Fills main for the caller as well, so a test can go on clicking in the same window
    // afterwards.
    ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
    Click(main.add);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, {RegisterQuestion(IDYES), kRegisterDone}));
    ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  }
};

// Local values of areas of an add-on beside the simulator folder.
const std::string kBeside = "..\\Kumonami4\\";

std::string AllNewAreasBeside() {
  std::string areas;
  // Number and layer both run from 13 for row 0 to 21 for row 8. They are equal here only because
  // the default library ends at 12 in both; after a deletion the two drift apart.
  for (int row = 0; row < 9; ++row) areas += NewArea(13 + row, row, kBeside, 13 + row);
  return areas;
}

// --- the window

struct StartCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  enum { Folder, FolderWithBackslash, NoKey, NoValue } sim;
  // The state of the register and delete buttons right after the start, before anything is typed.
  bool commandsEnabled;
};

// Makes a failing parameter show up by its name instead of as a dump of its bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class WindowAtStart : public Fs2004Gui, public testing::WithParamInterface<StartCase> {};

TEST_P(WindowAtStart, ShowsEnglishTextsAndTheFolderFromTheRegistry) {
  const StartCase& c = GetParam();
  Installation fs;
  // Set in all four cases, because without the add-on's folder the tool ends before it shows this
  // window.
  SetString(kAddonKey, "Path", fs.addon());
  // Stays empty when the key or its value is absent, and the folder box is then expected to be
  // empty too.
  std::string shown;
  switch (c.sim) {
    case StartCase::Folder:
      shown = fs.sim();
      SetString(kSimKey, "EXE Path", shown);
      break;
    case StartCase::FolderWithBackslash:
      // The backslash is expected to appear in the box just as it was stored.
      shown = fs.sim() + "\\";
      SetString(kSimKey, "EXE Path", shown);
      break;
    case StartCase::NoKey:
      break;
    case StartCase::NoValue:
      // The key exists but holds no value, which gives a different start from a missing key: the
      // box is empty in both, yet the commands are enabled here.
      CreateKey(kSimKey);
      break;
  }
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  EXPECT_EQ(TextOf(main.edit), shown);
  EXPECT_TRUE(Enabled(main.edit));
  EXPECT_TRUE(Enabled(main.browse));
  EXPECT_TRUE(Enabled(main.support));
  EXPECT_TRUE(Enabled(main.exit));
  EXPECT_EQ(Enabled(main.add), c.commandsEnabled);
  EXPECT_EQ(Enabled(main.del), c.commandsEnabled);

  // A fixed dialog-like frame: system menu only, no resizing.
  const RECT client = ClientSize(main.window);
  EXPECT_EQ(client.right, 520);
  EXPECT_EQ(client.bottom, 222);
  const auto style = GetWindowLongPtrA(main.window, GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);

  // Typing into the box: any text enables both commands, an empty one disables them.
  SetText(main.edit, "C");
  EXPECT_TRUE(WaitUntil([&] { return Enabled(main.add) && Enabled(main.del); }));
  SetText(main.edit, "");
  EXPECT_TRUE(WaitUntil([&] { return !Enabled(main.add) && !Enabled(main.del); }));
  EXPECT_TRUE(Enabled(main.exit));

  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

INSTANTIATE_TEST_SUITE_P(
    Registry, WindowAtStart,
    testing::Values(StartCase{"folder", StartCase::Folder, true},
                    StartCase{"folder_with_backslash", StartCase::FolderWithBackslash, true},
                    StartCase{"no_simulator_key", StartCase::NoKey, false},
                    // The empty value sets no new text, so the buttons keep their first state.
                    StartCase{"no_exe_path_value", StartCase::NoValue, true}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(Fs2004Gui, SupportDialogShowsTheAddonFolderAsTheRegistryHoldsIt) {
  Installation fs;
  RecordInstallations(fs.sim(), fs.addon() + "\\");
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  // The second round also shows that the dialog can be opened again after it was closed with OK.
  for (bool withOk : {true, false}) {
    SCOPED_TRACE(withOk ? "closed with OK" : "closed with its close box");
    Click(main.support);
    HWND dialog = WaitForTopLevel(program.id(), "For support");
    ASSERT_TRUE(dialog);
    HWND ok = WaitForChild(dialog, "Button", "OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(FindChild(dialog, "Button", " Kumonami installation folder "));
    const auto edits = Children(dialog, "Edit");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(TextOf(edits[0]), fs.addon() + "\\");
    // The folder is for display only, so its box is disabled even while the dialog is in use.
    EXPECT_FALSE(Enabled(edits[0]));
    // The main window's controls are off as long as the dialog is open. ExpectIdleWithoutBox below
    // then checks that closing the dialog turns them on again.
    for (HWND c : main.Controls()) EXPECT_FALSE(Enabled(c)) << "while the dialog is open";

    if (withOk)
      Click(ok);
    else
      AskToClose(dialog);
    ASSERT_TRUE(WaitUntil([&] { return !Visible(dialog); }));
    ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  }
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// --- register and delete on a real folder

TEST_F(Fs2004Gui, RegisterBesideTheSimulatorWritesRelativeLocalsBackupAndNewSceneryCfg) {
  Installation fs;
  fs.InstallAll();
  WriteBytes(fs.cfg(), kOriginalCfg);
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(RegisterAll(program, main));

  // The default sections come back in saved form, without the comment and the extra empty line,
  // followed by the nine new areas with paths starting with "..\Kumonami4\".
  const std::string expected = kOriginalSaved + AllNewAreasBeside();
  EXPECT_FILE(fs.cfg(), expected);
  // The backup keeps the untidy bytes exactly, so it is a copy of the old file and not a rewritten
  // library.
  EXPECT_FILE(fs.backup(), kOriginalCfg);
  EXPECT_FILE(fs.newCfg(), expected);

  // A second run finds every area listed: nothing moves, the backup is refreshed.
  Click(main.add);
  // The second run still asks and still reports completion. The backup then equals the expected
  // text because that is what the file held before this run.
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, {RegisterQuestion(IDYES), kRegisterDone}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  EXPECT_FILE(fs.cfg(), expected);
  EXPECT_FILE(fs.backup(), expected);
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_F(Fs2004Gui, RegisterFromAnotherDriveWritesAbsoluteLocalsAndDropsAreasNoLongerInstalled) {
  Installation fs;
  // The folder is the same one on disk, reached through another drive letter. No relative path
  // leads from one drive to another, so the areas must be written with full paths.
  const std::string addon = fs.AddonOnOtherDrive();
  if (addon.empty()) GTEST_SKIP() << "no second drive letter for the add-on folder";
  for (int row = 0; row < 9; ++row) fs.InstallArea(row, row != kVehicles);
  const std::string prefix = addon + "\\";
  // Vehicles was registered once, and its files have gone since; another add-on follows it.
  const std::string vehiclesLocal = prefix + "Addon Scenery\\Halvora Soft\\Km4_Vehicles";
  // The section of the area that is no longer installed. Its Local value names the very folder the
  // add-on now has, with the same prefix as the areas that will be added.
  const std::string vehicles = "[Area.013]\r\n"
                               "Title=Halvora Soft - Vehicles(Vol.4)\r\n"
                               "Local=" + vehiclesLocal + "\r\n" +
                               "Active=TRUE\r\n"
                               "Layer=13\r\n"
                               "Required=FALSE\r\n"
                               "Remote=\r\n";
  // A foreign area behind the one to be dropped. Its key order and Active=FALSE differ from what
  // the tool writes, so any rewriting beyond its layer would show.
  const std::string other =
      "[Area.014]\r\n"
      "Title=Kansai Landmarks\r\n"
      "Local=D:\\FS9 Addons\\Kansai\r\n"
      "Layer=14\r\n"
      "Active=FALSE\r\n"
      "Required=FALSE\r\n";
  // The original text ends without a line break, so the first CR LF closes its last line and the
  // second makes the empty line before the next section.
  WriteBytes(fs.cfg(), kOriginalCfg + "\r\n\r\n" + vehicles + "\r\n" + other);
  // An installer that keeps the trailing backslash.
  RecordInstallations(fs.sim(), prefix);
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(RegisterAll(program, main));

  // Dropping Area.013 takes layer 13 away, so the foreign area moves from layer 14 to 13. It keeps
  // its number 14, its key order and its inactive state.
  std::string expected = kOriginalSaved +
                         "[Area.014]\r\n"
                         "Title=Kansai Landmarks\r\n"
                         "Local=D:\\FS9 Addons\\Kansai\r\n"
                         "Layer=13\r\n"
                         "Active=FALSE\r\n"
                         "Required=FALSE\r\n"
                         "\r\n";
  // Numbers follow the highest number in use and layers the highest layer in use. With Area.014 at
  // layer 13, row 0 becomes Area.015 at layer 14 and row 7 becomes Area.022 at layer 21. Row 8,
  // Vehicles, is not installed and is left out.
  for (int row = 0; row < 8; ++row) expected += NewArea(15 + row, row, prefix, 14 + row);
  EXPECT_FILE(fs.cfg(), expected);
  EXPECT_FILE(fs.newCfg(), expected);
  EXPECT_FILE(fs.backup(), kOriginalCfg + "\r\n\r\n" + vehicles + "\r\n" + other);
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_F(Fs2004Gui, RegisterWithNothingInstalledWarnsAndLeavesTheLibraryAlone) {
  Installation fs;
  // The area folder exists but holds no .bgl file; the other areas have no folder at all.
  fs.InstallArea(kAfcad2, false);
  WriteBytes(fs.cfg(), kOriginalCfg);
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  Click(main.add);
  ASSERT_NO_FATAL_FAILURE(
      ExpectBoxes(program, {RegisterQuestion(IDYES),
                            {kWarning, kNothingToRegisterText, {IDOK}, Icon::Warning, IDOK},
                            kRegisterDone}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // Still the untidy bytes: with nothing to add, the file is not even rewritten in saved form, and
  // so there is no backup either.
  EXPECT_FILE(fs.cfg(), kOriginalCfg);
  EXPECT_FALSE(Exists(fs.backup()));
  // The command ran to its end, so this file is written all the same, here as an exact copy of the
  // unchanged library.
  EXPECT_FILE(fs.newCfg(), kOriginalCfg);
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_F(Fs2004Gui, CommandWithoutSceneryCfgStopsWithTheError) {
  Installation fs;
  // Everything else is in place, so the missing scenery.cfg is the only thing that can stop the
  // commands.
  fs.InstallAll();
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  const Box missing{kError, kNoSceneryCfgText, {IDOK}, Icon::Error, IDOK};
  Click(main.add);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, {RegisterQuestion(IDYES), missing}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // Deletion stops at the same point: the error follows the first question directly, and the
  // questions about the areas to keep do not come up.
  Click(main.del);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, {DeleteQuestion(IDYES), missing}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  EXPECT_FALSE(Exists(fs.cfg()));
  // A stopped command leaves no output behind and does not create a scenery.cfg of its own.
  EXPECT_FALSE(Exists(fs.newCfg()));
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

struct DeleteCase {
  const char* name;
  bool predecessorUsesOrvane;  // Kumonami3 holds "Orvane2004" (else only "Orvane2002")
  // IDYES keeps the AFCAD2 area in the library and IDNO removes it.
  int afcad2Answer;
  // Zero can stand for "no question" because IDYES and IDNO are both other than zero.
  int orvaneAnswer;  // 0: no question expected
  // Builds the expected file when called. A lambda without captures converts to this plain
  // function pointer.
  std::string (*remaining)();
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteAfterRegister : public Fs2004Gui, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAfterRegister, GivesBackTheOriginalAreasButThoseTheUserKeeps) {
  const DeleteCase& c = GetParam();
  Installation fs;
  fs.InstallAll();
  WriteBytes(fs.cfg(), kOriginalCfg);
  RecordInstallations(fs.sim(), fs.addon());
  // The value's name is what tells the two cases apart; its data is empty in both.
  SetString(kPredecessorKey, c.predecessorUsesOrvane ? "Orvane2004" : "Orvane2002", "");
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(RegisterAll(program, main));
  const std::string registered = kOriginalSaved + AllNewAreasBeside();
  EXPECT_FILE(fs.cfg(), registered);

  // The boxes must come in this order: the general question, AFCAD2, then the terrain area if the
  // predecessor uses it, and the completion at the end.
  std::vector<Box> boxes{DeleteQuestion(IDYES), Afcad2Question(c.afcad2Answer)};
  if (c.orvaneAnswer) boxes.push_back(OrvaneQuestion(c.orvaneAnswer));
  boxes.push_back(kDeleteDone);
  Click(main.del);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, boxes));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));

  EXPECT_FILE(fs.cfg(), c.remaining());
  // The backup was refreshed by the delete command, so it holds the registered state and no longer
  // the file from before the registration.
  EXPECT_FILE(fs.backup(), registered);
  EXPECT_FILE(fs.newCfg(), c.remaining());
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// Registering gave numbers and layers 13 to 21. With AFCAD2 kept, nothing below it goes, so it
// stays at number 13 and layer 13. With only the terrain area kept, layer 13 below it is removed,
// so Area.014 moves from layer 14 to 13.
INSTANTIATE_TEST_SUITE_P(
    Questions, DeleteAfterRegister,
    testing::Values(DeleteCase{"everything_removed", false, IDNO, 0, [] { return kOriginalSaved; }},
                    // A kept area keeps its number; its layer drops below each removed lower one.
                    DeleteCase{"afcad2_kept", false, IDYES, 0,
                               [] { return kOriginalSaved + NewArea(13, kAfcad2, kBeside, 13); }},
                    DeleteCase{"orvane_kept_for_the_predecessor", true, IDNO, IDYES,
                               [] { return kOriginalSaved + NewArea(14, kOrvane, kBeside, 13); }},
                    DeleteCase{"orvane_removed_although_the_predecessor_uses_it", true, IDNO, IDNO,
                               [] { return kOriginalSaved; }}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
  const char* name;
  int answer;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyLibrary : public Fs2004Gui, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyLibrary, IsOnlyOverwrittenAfterYes) {
  const int answer = GetParam().answer;
  Installation fs;
  fs.InstallAll();
  WriteBytes(fs.cfg(), kOriginalCfg);
  // Set after the file is written, since the attribute would block that write.
  ASSERT_TRUE(SetFileAttributesA(fs.cfg().c_str(), FILE_ATTRIBUTE_READONLY));
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  Click(main.add);
  std::vector<Box> boxes{RegisterQuestion(IDYES), ReadOnlyQuestion(fs.cfg(), answer)};
  // After No there is no completion box: the command ends silently and the window is idle again.
  if (answer == IDYES) boxes.push_back(kRegisterDone);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, boxes));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));

  const DWORD attributes = GetFileAttributesA(fs.cfg().c_str());
  if (answer == IDYES) {
    // Yes is expected to leave the file writable; the attribute is not put back after the save.
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FILE(fs.cfg(), kOriginalSaved + AllNewAreasBeside());
    EXPECT_FILE(fs.backup(), kOriginalCfg);
    EXPECT_FILE(fs.newCfg(), kOriginalSaved + AllNewAreasBeside());
  } else {
    // No leaves no trace: same attribute, same bytes, and neither a backup nor a NewScenery.CFG.
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FILE(fs.cfg(), kOriginalCfg);
    EXPECT_FALSE(Exists(fs.backup()));
    EXPECT_FALSE(Exists(fs.newCfg()));
  }
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReadOnlyLibrary,
                         testing::Values(ReadOnlyCase{"no", IDNO}, ReadOnlyCase{"yes", IDYES}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) {
                           return std::string(info.param.name);
                         });

// --- start-up and the guards

TEST_F(Fs2004Gui, WithoutTheAddonKeyTheToolReportsItAndEnds) {
  Installation fs;
  // The simulator is recorded, so the add-on's missing folder is the only reason for the error.
  SetString(kSimKey, "EXE Path", fs.sim());
  Program program(ExePath());
  ASSERT_NO_FATAL_FAILURE(
      ExpectBoxes(program, {{kError, kAddonMissingText, {IDOK}, Icon::Error, IDOK}}));
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running";
  // The tool ends with code 0 even though it stopped with an error, so the box is the only sign of
  // the failure.
  EXPECT_EQ(*code, 0u);
}

TEST_F(Fs2004Gui, ExePathOfTheWrongTypeGoesToTheGeneralErrorDisplay) {
  Installation fs;
  const DWORD number = 9;
  // A number is stored where the tool expects a string. That differs from a missing value, which
  // the tool accepts at the start.
  SetValue(kSimKey, "EXE Path", REG_DWORD, &number, sizeof number);
  SetString(kAddonKey, "Path", fs.addon());
  Program program(ExePath());
  const auto box = WaitForMessageBox(program.id());
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, "Setup Tool (Vol.4)");
  // Only the value's name is checked, not the full wording of the message.
  EXPECT_NE(box->text.find("EXE Path"), std::string::npos) << "names the value: " << box->text;
  EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
  EXPECT_EQ(IconName(box->icon), std::string(IconName(Icon::Error)));
  // Checked while the box is still open, so the main window must not be standing behind the error.
  EXPECT_EQ(FindTopLevel(program.id(), kMainCaption), nullptr) << "the window serves no command";
  ASSERT_TRUE(Answer(*box, IDOK));
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running; "
                                << Describe(WaitForMessageBox(program.id(), Millis{0}));
  EXPECT_EQ(*code, 0u);
}

// The add-on's folder with a name the code page cannot hold (Korean, and a with
// macron): the general error display names it as it is stored, and the tool ends
// without serving a command. Read through the ANSI API it came with "?" in place
// of those characters, and the tool ran as if nothing were installed.
TEST_F(Fs2004Gui, AnAddonFolderTheCodePageCannotHoldIsNamedAndTheToolEnds) {
  Installation fs;
  // Kept as a wide string all the way: the folder is created and the registry value written
  // without passing through the code page, which would lose these characters before the tool could
  // see them.
  const std::wstring addon = Wide(fs.addon()) + L" \xD55C\xAD6D\x0101";
  std::filesystem::create_directories(std::filesystem::path(addon));
  SetString(kSimKey, "EXE Path", fs.sim());
  SetWideString(kAddonKey, "Path", addon);
  Program program(ExePath());
  const auto box = WaitForMessageBox(program.id());
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, "Setup Tool (Vol.4)");
  // 0xFFFF is the id of the text control in a standard message box. Its text is fetched as UTF-8
  // so that the folder's name can be compared in full.
  EXPECT_EQ(Utf8TextOf(GetDlgItem(box->window, 0xFFFF)),
            "The installation place of the add-on software \"" + Utf8(addon) +
                "\" has characters that this system's code page cannot hold.\nThe process will be stopped.");
  EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
  EXPECT_EQ(IconName(box->icon), std::string(IconName(Icon::Error)));
  EXPECT_EQ(FindTopLevel(program.id(), kMainCaption), nullptr) << "the window serves no command";
  ASSERT_TRUE(Answer(*box, IDOK));
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running; " << Describe(WaitForMessageBox(program.id(), Millis{0}));
  EXPECT_EQ(*code, 0u);
  // The process is gone, and with it the mutex, so a later start is not refused.
  EXPECT_FALSE(MutexExists(kMutexName));
}

TEST_F(Fs2004Gui, SecondCopyIsRefusedWhileTheFirstRunsAndAllowedAfter) {
  Installation fs;
  RecordInstallations(fs.sim(), fs.addon());
  Program first(ExePath());
  MainWindow firstMain;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(first, firstMain));

  // The second copy shows its refusal and ends, never its own main window.
  ASSERT_NO_FATAL_FAILURE(ExpectSecondCopyRefused(ExePath(), kMainCaption));
  // The refusal must not disturb the first copy: it still runs, its controls are enabled and it
  // shows no box.
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(firstMain.AllEnabled());
  EXPECT_EQ(Describe(WaitForMessageBox(first.id(), Millis{0})), "no message box");

  ASSERT_NO_FATAL_FAILURE(ExitProgram(first, firstMain));

  // A refused copy never shows its window (above): this one's window is the proof it runs.
  Program third(ExePath());
  MainWindow thirdMain;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(third, thirdMain));
  EXPECT_EQ(Describe(WaitForMessageBox(third.id(), Millis{0})), "no message box");
  ASSERT_NO_FATAL_FAILURE(ExitProgram(third, thirdMain));
}

// A test program that its runner kills (a time limit) takes the programs it
// started with it: none is left holding the single-instance mutex for the tests
// after it. The demo driver stands in for such a test program: it starts the tool
// and waits on its input after finding the window.
TEST_F(Fs2004Gui, ProgramsEndWithTheKilledTestProcessThatStartedThem) {
  Installation fs;
  RecordInstallations(fs.sim(), fs.addon());
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE inputRead = nullptr, inputWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&inputRead, &inputWrite, &inheritable, 0));
  // Only the read end is meant for the driver. If the driver inherited the write end too, it would
  // hold its own input open and could not see it end.
  SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // Nothing is written to this pipe, so the driver blocks when it reads its input and stays alive
  // until it is killed.
  startup.hStdInput = inputRead;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string commandLine;
  // Both paths are quoted because they may contain spaces. The result has the form "driver" "tool"
  // support.
  commandLine.append("\"").append(DosPath(KM4_DEMO_DRIVER_EXE)).append("\" \"");
  commandLine.append(ExePath()).append("\" support");
  PROCESS_INFORMATION driver{};
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &driver))
      << GetLastError();
  // The driver has its own inherited copy of the read end, so this one is no longer needed here.
  CloseHandle(inputRead);
  // Whatever this test finds, the driver and the tool it started end with it: the
  // tool is provably ours, started by the driver after SetUp found none running.
  struct Cleanup {
    // A reference to the test's own structure; the destructor closes both of its handles and the
    // write end of the pipe, so the test body must not close them.
    PROCESS_INFORMATION& driver;
    HANDLE input;
    ~Cleanup() {
      // The driver goes first, so it cannot act on the tool any more while the tool is being
      // looked for.
      TerminateProcess(driver.hProcess, Program::kKilledExitCode);
      WaitForSingleObject(driver.hProcess, static_cast<DWORD>(kWait.count()));
      CloseHandle(driver.hThread);
      CloseHandle(driver.hProcess);
      CloseHandle(input);
      // Null when the tool has already ended with the driver, as the test expects; there is then
      // nothing left to do.
      if (HWND window = FindWindowA(nullptr, kMainCaption.c_str())) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (HANDLE tool = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
          TerminateProcess(tool, Program::kKilledExitCode);
          // Waits until the process is really gone, because its mutex would otherwise make the
          // next test's copy refuse to start.
          WaitForSingleObject(tool, static_cast<DWORD>(kWait.count()));
          CloseHandle(tool);
        }
      }
    }
  } cleanup{driver, inputWrite};

  // The driver waits for its input once the tool's window is up.
  ASSERT_TRUE(WaitUntil([&] {
    // The mutex has to be seen here first. Otherwise its absence after the kill would prove
    // nothing, as it might not have existed yet.
    HWND window = FindWindowA(nullptr, kMainCaption.c_str());
    return window && Visible(window) && MutexExists(kMutexName);
  })) << "the tool never came up";
  // A terminated process runs no clean-up code of its own, which is the situation after a runner's
  // time limit.
  ASSERT_TRUE(TerminateProcess(driver.hProcess, Program::kKilledExitCode));
  EXPECT_TRUE(WaitUntil([&] { return !MutexExists(kMutexName); }))
      << "the tool outlived the killed driver that started it";
}

TEST_F(Fs2004Gui, CloseIsRefusedWhileAQuestionIsOpenAndAllowedAfter) {
  Installation fs;
  fs.InstallAll();
  WriteBytes(fs.cfg(), kOriginalCfg);
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  Click(main.add);
  // Handled step by step instead of with ExpectBoxes, because the question has to stay unanswered
  // while the window is asked to close.
  const auto question = WaitForMessageBox(program.id());
  ASSERT_TRUE(question.has_value());
  ASSERT_EQ(question->text, kRegisterQuestionText);
  // Busy: every control is off, but the window itself still takes a close request.
  for (HWND c : main.Controls()) EXPECT_FALSE(Enabled(c));
  EXPECT_TRUE(Enabled(main.window));

  AskToClose(main.window);
  // The first question is still on the screen, so its window is passed along to make the wait look
  // for the other box.
  const auto warning = WaitForMessageBox(program.id(), kWait, question->window);
  ASSERT_TRUE(warning.has_value());
  EXPECT_EQ(warning->caption, kWarning);
  EXPECT_EQ(warning->text, kCloseWhileBusyText);
  EXPECT_EQ(warning->buttons, std::vector<int>{IDOK});
  EXPECT_EQ(IconName(warning->icon), std::string(IconName(Icon::Warning)));
  ASSERT_TRUE(Answer(*warning, IDOK));

  EXPECT_TRUE(Visible(question->window)) << "the question stays open";
  EXPECT_TRUE(Visible(main.window));
  EXPECT_TRUE(program.Running());
  // Answering No ends the command, so scenery.cfg must keep its bytes and no backup may appear.
  ASSERT_TRUE(Answer(*question, IDNO));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  EXPECT_FILE(fs.cfg(), kOriginalCfg);
  EXPECT_FALSE(Exists(fs.backup()));

  // The same request that was refused above now ends the program without a box.
  AskToClose(main.window);
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "close refused when idle; "
                                << Describe(WaitForMessageBox(program.id(), Millis{0}));
  EXPECT_EQ(*code, 0u);
}

TEST_F(Fs2004Gui, ExitEndsTheIdleToolAtOnce) {
  Installation fs;
  RecordInstallations(fs.sim(), fs.addon());
  Program program(ExePath());
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  // No command has run and there is no scenery.cfg, so neither is needed for the tool to end with
  // code 0.
  Click(main.exit);
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running; "
                                << Describe(WaitForMessageBox(program.id(), Millis{0}));
  EXPECT_EQ(*code, 0u);
}

}  // namespace
}  // namespace km4::gui
