// The real KM4_FS8_update.exe, driven from outside as a user would drive it: each
// test prepares the registry, an FS2002-like folder and a tool folder holding a
// copy of the tool and the stand-in FacMerge.exe, starts the tool, clicks,
// answers its boxes and its airport dialog, and checks what it leaves behind: the
// files byte for byte, and what the stand-in recorded of its start.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {

// --- what the program shows

const std::string kMainCaption = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002";
const std::string kFs2004Caption = "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004";
const std::string kDialogCaption = "Select the airport";
// The spaces at both ends belong to the caption; FindMainWindow looks the group box up by this
// exact text.
const std::string kGroupText = " Microsoft Flight Simulator 2002 ";
const std::string kQuestion = "Question";
const std::string kCompleted = "Completed";
const std::string kError = "Error";
const std::string kWarning = "Warning";

// The order matters: an airport's position here is its row in the dialog's list, the index given
// to ClickListItemBox and Checks, and its place in inputFiles. RJCH is third, hence kRjch = 2.
const std::vector<std::string> kAirportItems = {
    "RJTT - Tokyo (Haneda) Intl", "RJFF - Fukuoka", "RJCH - Hakodate", "RJTO - Oshima",
    "RJTF - Chofu"};
constexpr int kRjch = 2, kRjtf = 4;

// These texts are expected letter for letter as the tool shows them, so their wording and spelling
// follow the tool and are not to be tidied here.
const std::string kSceneryRegisterQuestion = "May I register the scenery library?";
const std::string kSceneryRegisterDone = "Registering the scerery library was completed.";
const std::string kSceneryDeleteQuestion = "May I delete the scenery from your scenery library?";
const std::string kSceneryDeleteDone = "Deletion from the scenery library was completed.";
const std::string kSecondCopyText = "It cannot run plural programs on same time.";
const std::string kStillRunningText =
    "\"FacMerge.exe\" is still running.\nPlease try again after it has finished.";

// The two facility data commands: their button, the word in the dialog's prompt,
// the input file of each airport and their message texts.
struct FacilityCommandTexts {
  // Names the parameterized test cases and appears in traces, so it must consist of characters
  // that GoogleTest allows in a test name.
  const char* name;
  const char* button;
  // Goes into the sentence built by Prompt, and so decides which label OpenDialog looks for.
  const char* verb;
  // In the order of kAirportItems and relative to the tool's folder. Installation creates these
  // files there, and the checked ones are expected, joined by single spaces, as the parameters of
  // FacMerge.exe.
  std::vector<std::string> inputFiles;
  const char* question;
  // Shown as a warning after the question was answered with Yes while no airport was checked.
  const char* noneChosen;
  const char* fileMissing;
  // Shown when FacMerge.exe cannot be started; by then both copies of japanafd.bgl have been made.
  const char* startFailed;
  const char* done;
};

// MainWindow::Button tells the two commands apart by the address of this object. Pass it on by
// reference or pointer, since a copy would be taken for the restore command.
const FacilityCommandTexts kRegistration{
    "registration",
    "Register the AFCAD file",
    "registers",
    {"New\\AFCAD1_RJTT.TXT", "New\\AFCAD1_RJFF.TXT", "New\\AFCAD1_RJCH.TXT", "New\\AFCAD1_RJTO.TXT",
     "New\\AFCAD1_RJTF.TXT"},
    "May I register the AFCAD file?",
    "There are no registered AFCAD file.",
    "\"Japanafd.bgl\"dose not found.\nRegistration of the AFCAD file is stopped.",
    "An error occured during registering the AFCAD file.",
    "Registration of the AFCAD file was completed."};

// The input files differ from those of the registration in folder and name: checking rows 2 and 4
// must give "Org\RJCH.TXT Org\RJTF.TXT".
const FacilityCommandTexts kRestore{
    "restore",
    "Restore the AFCAD file",
    "restores",
    {"Org\\RJTT.TXT", "Org\\RJFF.TXT", "Org\\RJCH.TXT", "Org\\RJTO.TXT", "Org\\RJTF.TXT"},
    "May I restore the AFCAD file?",
    "There was no restored AFCAD file.",
    "\"Japanafd.bgl\"dose not found.\nRestoring the AFCAD file is stopped.",
    "An error occured during restoring the AFCAD file.",
    "Restoring the AFCAD file was completed."};

// GoogleTest finds this overload for the pointer parameters of FacilityCommand and prints the
// command's name in place of an address.
void PrintTo(const FacilityCommandTexts* c, std::ostream* os) { *os << c->name; }

// For the registration this gives "Please choose the airport which registers AFCAD file." Because
// OpenDialog searches for the label with this text, finding it also shows that the dialog was
// opened for the right command.
std::string Prompt(const FacilityCommandTexts& command) {
  return std::string("Please choose the airport which ") + command.verb + " AFCAD file.";
}

// The last value is the button to press, and the list before it holds the buttons the box must
// offer. The question has Yes and No, while the closing messages have OK alone.
Box FacilityQuestion(const FacilityCommandTexts& command, int answer) {
  return {kQuestion, command.question, {IDYES, IDNO}, Icon::Question, answer};
}
Box FacilityDone(const FacilityCommandTexts& command) {
  return {kCompleted, command.done, {IDOK}, Icon::Information, IDOK};
}

// --- the registry keys the tools read

const char* const kSimKey = kFs2002Key;
const char* const kMutexName = kFs2002Mutex;

// --- the add-on's areas, as the FS2002 tool lists them

using Row = AreaRow;
const auto& kRows = kFs2002Rows;
// Bounds the loop that builds the expected library, so that rows added to kFs2002Rows are expected
// without a change here.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// A small FS2002 library as an owner's hands left it (a comment, doubled blank
// lines, no line break at the end), and as every save writes it.
const std::string kLibraryOnDisk =
    "[General]\r\nTitle=FS2002 World Scenery\r\nDescription=FS2002 Scenery Data\r\n"
    "Clean_on_Exit=TRUE\r\n\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nTexture_ID=1\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
    "Active=TRUE\r\nRequired=TRUE\r\n\r\n"
    ";Regions\r\n"
    "[Area.002]\r\nTitle=Asia\r\nLocal=Scenery\\ASIA\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n"
    "[Area.003]\r\nTitle=Addon Scenery\r\nLocal=Addon Scenery\r\nLayer=3\r\nActive=TRUE\r\n"
    "Required=FALSE";
const std::string& kLibrarySaved = kFs2002LibrarySaved;

// An area section as the program appends it, for an add-on beside the FS2002 folder.
std::string NewArea(int number, int row) {
  // The number is padded to three digits: 4 becomes "[Area.004]", ten characters and a terminator,
  // which fit in the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "[Area.%03d]", number);
  // Layer repeats the area's number, so row 0 appended as area 4 gets Layer=4. The Local path
  // starts with ".." because Installation puts Kumonami4 and FS2002 side by side.
  return std::string(name) + "\r\nTitle=" + kRows[row].title +
         "\r\nLocal=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\" + kRows[row].folder +
         "\r\nActive=TRUE\r\nLayer=" + std::to_string(number) + "\r\nRequired=FALSE\r\nRemote=\r\n\r\n";
}

// japanafd.bgl before the first command, and after a merge.
const std::string kFacilityData("BGL\0\x01 japanafd as shipped\r\n", 26);
// The explicit length carries the string past the zero byte after BGL, where a plain C string
// would end. The contents differ from kFacilityData, so a comparison shows which state of the file
// a copy was taken from.
const std::string kMergedFacilityData("BGL\0\x02 japanafd after a merge\r\n", 29);

// --- an FS2002 folder, an add-on folder and a tool folder in a fresh temporary folder

class Installation {
 public:
  // Builds the state before the tool's first start: a library, a facility file without copies, and
  // the tool's own folder. The add-on folder stays empty until InstallAllAreas is called, and the
  // registry is left to RecordInstallations.
  explicit Installation(bool withFacMerge = true) {
    root_ = UniqueTempPath("km4gui2-");
    sim_ = root_ + "\\FS2002";
    // This must stay a sibling of the FS2002 folder, since NewArea expects the registered areas
    // under "..\Kumonami4".
    addon_ = root_ + "\\Kumonami4";
    tool_ = root_ + "\\Tool";
    std::filesystem::create_directories(sim_ + "\\Scenery\\World\\scenery");
    std::filesystem::create_directories(addon_);
    WriteBytes(cfg(), kLibraryOnDisk);
    WriteBytes(facility(), kFacilityData);
    // The tool with what the add-on delivers beside it: the input files of FacMerge.exe.
    std::filesystem::create_directories(tool_);
    // The tool runs from a copy because Program makes the exe's folder the working folder.
    // FacMerge.exe, its input files and its record are then all found in this installation and not
    // in the build tree.
    std::filesystem::copy_file(DosPath(KM4_FS8_EXE), toolExe());
    // Leaving it out is how a test makes the start of FacMerge.exe fail while everything else is
    // in place.
    if (withFacMerge) std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), tool_ + "\\FacMerge.exe");
    for (const auto* command : {&kRegistration, &kRestore})
      for (const std::string& file : command->inputFiles)
        WriteBytes(tool_ + "\\" + file, "facility data of " + file + "\r\n");
  }
  ~Installation() {
    DeleteFileA(hold().c_str());
    // The overload with an error code reports a file still in use without throwing, as an
    // exception leaving a destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::string& sim() const { return sim_; }
  const std::string& addon() const { return addon_; }
  const std::string& tool() const { return tool_; }
  std::string toolExe() const { return tool_ + "\\KM4_FS8_update.exe"; }
  std::string cfg() const { return sim_ + "\\scenery.cfg"; }
  // The library as it was just before the latest save. After a registration followed by a deletion
  // it therefore holds the registered library, not the first one.
  std::string backup() const { return sim_ + "\\scenery.HVS_BAK"; }
  std::string newCfg() const { return sim_ + "\\NewScenery.CFG"; }
  std::string afd() const { return sim_ + "\\Scenedb\\AFDFILES\\scenery"; }
  std::string facility() const { return afd() + "\\japanafd.bgl"; }
  // Made by the first facility command that gets as far as copying, and kept as it is by later
  // ones, so it preserves the file from before the first merge.
  std::string initialCopy() const { return afd() + "\\japanafd.HVS_ORG"; }
  // Written anew by each facility command that gets as far as copying, so it holds the file as it
  // was just before the latest of them.
  std::string lastCopy() const { return afd() + "\\japanafd.HVS_BAK"; }
  // What the stand-in writes, and what keeps it running, in its working folder.
  std::string record() const { return tool_ + "\\FacMerge.record.txt"; }
  std::string hold() const { return tool_ + "\\FacMerge.hold"; }

  // Gives every row of the catalogue a scenery folder with one file and a texture folder. The
  // facility tests do without these, since they leave the scenery library alone.
  void InstallAllAreas() const {
    for (const Row& row : kRows) {
      const std::string area = addon_ + "\\Addon Scenery\\Halvora Soft\\" + row.folder;
      // The length of 7 counts the two zero bytes inside the literal, which would otherwise cut it
      // to two bytes.
      WriteBytes(area + "\\Scenery\\" + row.folder + ".bgl", std::string("\x01\x02\0\0BGL", 7));
      std::filesystem::create_directories(area + "\\texture");
    }
  }

 private:
  std::string root_, sim_, addon_, tool_;
};

// One start of the stand-in, as it recorded it.
struct FacMergeStart {
  std::string module, folder, parameters;
};

// Turns each line of the record into one start, in the order written. A line consists of fields
// separated by tabs, such as "module=...", "folder=..." and "parameters=...", found by their
// prefix and not by position; a field that is absent leaves its string empty.
std::vector<FacMergeStart> RecordedStarts(const Installation& fs) {
  std::vector<FacMergeStart> starts;
  const auto text = ReadBytes(fs.record());
  // No record means no start so far. That makes the function usable for polling from the moment a
  // command is confirmed.
  if (!text) return starts;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    // The file is read as raw bytes, so a line break of CR and LF leaves its CR at the end of the
    // line, where it would become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FacMergeStart start;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
      // The offsets are the lengths of the prefixes: 7 for "module=" and "folder=", 11 for
      // "parameters=". A renamed prefix needs its offset changed too.
      if (field.rfind("module=", 0) == 0) start.module = field.substr(7);
      if (field.rfind("folder=", 0) == 0) start.folder = field.substr(7);
      if (field.rfind("parameters=", 0) == 0) start.parameters = field.substr(11);
    }
    starts.push_back(start);
  }
  return starts;
}

// --- the main window and the airport dialog

struct MainWindow {
  HWND window = nullptr;
  HWND edit = nullptr;
  HWND group = nullptr;
  HWND browse = nullptr;
  HWND sceneryAdd = nullptr;
  HWND sceneryDel = nullptr;
  HWND facilityAdd = nullptr;
  HWND facilityRes = nullptr;
  HWND support = nullptr;
  HWND exit = nullptr;

  // The commands that need a simulator folder: they are off while the folder box is empty, whereas
  // the other four controls stay usable.
  std::vector<HWND> Commands() const { return {sceneryAdd, sceneryDel, facilityAdd, facilityRes}; }
  // The group box is left out, as it is a frame and not something to operate. FindMainWindow
  // therefore checks for it separately.
  std::vector<HWND> Controls() const {
    return {edit, browse, sceneryAdd, sceneryDel, facilityAdd, facilityRes, support, exit};
  }
  // The tool turns these controls off while a command runs, so all of them being enabled again
  // serves as the sign that the command is over.
  bool AllEnabled() const {
    for (HWND c : Controls())
      if (!Enabled(c)) return false;
    return true;
  }
  // Compares addresses, not contents: anything other than the kRegistration object itself selects
  // the restore button.
  HWND Button(const FacilityCommandTexts& command) const {
    return &command == &kRegistration ? facilityAdd : facilityRes;
  }
};

// Filled by OpenDialog at each opening. A test that opens the dialog twice may reuse the same
// object, because every handle is looked up again.
struct AirportDialog {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND ok = nullptr;
  HWND cancel = nullptr;
  HWND all = nullptr;
  HWND label = nullptr;

  bool AllChecked() const { return Checked(all); }
};

// Builds the expected state of the five rows from the checked indexes, which must lie between 0
// and 4. Checks({2, 4}) gives false, false, true, false, true. The values are optional to match
// ListChecks, where a row with unexpected data reads as nullopt and so equals neither state.
std::vector<std::optional<bool>> Checks(std::initializer_list<int> checked) {
  std::vector<std::optional<bool>> checks(5, false);
  for (int i : checked) checks[i] = true;
  return checks;
}

std::string ExePath(const Installation& fs) { return fs.toolExe(); }

// Steps shared by the tests. Those with assertions return nothing and hand results back through
// parameters, because a failed ASSERT only returns from the function it stands in; callers wrap
// them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class Fs2002Gui : public ProgramsTest {
 protected:
  // Call this before starting the tool, which fills its folder box from the registry when it
  // opens.
  static void RecordInstallations(const Installation& fs) {
    SetString(kSimKey, "EXE Path", fs.sim());
    SetString(kAddonKey, "Path", fs.addon());
  }

  static void FindMainWindow(const Program& program, MainWindow& main) {
    main.window = WaitForTopLevel(program.id(), kMainCaption);
    // The limit of zero takes just a box that is already on the screen. If the tool showed a
    // message instead of its window, the failure then quotes it without a second long wait.
    ASSERT_TRUE(main.window) << "no window \"" << kMainCaption << "\"; "
                             << Describe(WaitForMessageBox(program.id(), Millis{0}));
    // The window can be visible before its controls exist, so all of them are looked up again in
    // each round until one round finds the whole set.
    ASSERT_TRUE(WaitUntil([&] {
      main.exit = FindChild(main.window, "Button", "Exit");
      main.support = FindChild(main.window, "Button", "For support");
      main.group = FindChild(main.window, "Button", kGroupText);
      main.browse = FindChild(main.window, "Button", "Change");
      main.sceneryAdd = FindChild(main.window, "Button", "Register the scenery library");
      main.sceneryDel = FindChild(main.window, "Button", "Delete the scenery library");
      main.facilityAdd = FindChild(main.window, "Button", kRegistration.button);
      main.facilityRes = FindChild(main.window, "Button", kRestore.button);
      const auto edits = Children(main.window, "Edit");
      // The folder box has no fixed text to search for. It is recognized as the sole edit control,
      // and a second one would make this wait fail.
      main.edit = edits.size() == 1 ? edits[0] : nullptr;
      for (HWND c : main.Controls())
        if (!c) return false;
      return main.group != nullptr;
    })) << "a control of the main window is missing";
  }

  // Clicks the command's button and waits for the airport dialog and its controls.
  static void OpenDialog(const Program& program, const MainWindow& main,
                         const FacilityCommandTexts& command, AirportDialog& dialog) {
    // The main window must be idle here, since a disabled button would open nothing and the wait
    // below would run to its limit.
    Click(main.Button(command));
    dialog.window = WaitForTopLevel(program.id(), kDialogCaption);
    ASSERT_TRUE(dialog.window) << "no airport dialog; "
                               << Describe(WaitForMessageBox(program.id(), Millis{0}));
    ASSERT_TRUE(WaitUntil([&] {
      dialog.ok = FindChild(dialog.window, "Button", "OK");
      dialog.cancel = FindChild(dialog.window, "Button", "Cancel");
      dialog.all = FindChild(dialog.window, "Button", " All Check");
      dialog.label = FindChild(dialog.window, "Static", Prompt(command));
      const auto lists = Children(dialog.window, "ListBox");
      dialog.list = lists.size() == 1 ? lists[0] : nullptr;
      return dialog.ok && dialog.cancel && dialog.all && dialog.label && dialog.list;
    })) << "ok " << dialog.ok << " cancel " << dialog.cancel << " all " << dialog.all << " prompt "
        << dialog.label << " list " << dialog.list << "; labels: " << [&] {
             // Evaluated only when the assertion fails. The texts of all labels show whether the
             // prompt was missing or merely worded differently.
             std::string texts;
             for (HWND label : Children(dialog.window, "Static"))
               texts.append(1, '"').append(TextOf(label)).append("\" ");
             return texts;
           }();
    // Every show starts from nothing checked.
    EXPECT_EQ(ListChecks(dialog.list), Checks({}));
    // The box for all airports must start unchecked too, and no row may be selected. Tests that
    // open the dialog again after checking everything rely on this to show that no choice is
    // carried over.
    EXPECT_FALSE(dialog.AllChecked());
    EXPECT_EQ(ListSelection(dialog.list), -1);
  }

  static bool ChecksBecome(const AirportDialog& dialog, const std::vector<std::optional<bool>>& checks,
                           bool all) {
    // Clicks are posted, not waited for, so the state is polled. Rows and all-box are compared in
    // the same round, since one changes as a consequence of the other and either alone could match
    // too early.
    return WaitUntil([&] { return ListChecks(dialog.list) == checks && dialog.AllChecked() == all; });
  }

  // OK in the dialog, Yes to the question, and the boxes that follow.
  static void ConfirmChoice(const Program& program, const AirportDialog& dialog,
                            const FacilityCommandTexts& command, const std::vector<Box>& after) {
    // The dialog must be open with the wanted rows checked. Its handle is of no further use
    // afterwards, until OpenDialog has filled it again.
    Click(dialog.ok);
    // Testing for visibility covers a dialog that is hidden for reuse as well as one that is
    // destroyed.
    ASSERT_TRUE(WaitUntil([&] { return !Visible(dialog.window); })) << "the dialog stayed open";
    // The question comes first whatever was checked, even nothing at all. What follows depends on
    // the outcome and is given by the caller: the closing message, a warning or an error.
    std::vector<Box> boxes{FacilityQuestion(command, IDYES)};
    boxes.insert(boxes.end(), after.begin(), after.end());
    ASSERT_NO_FATAL_FAILURE(ExpectBoxes(program, boxes));
  }

  static void ExpectIdleWithoutBox(const Program& program, const MainWindow& main) {
    // Waiting for the controls comes first. While a command still ran, a look for boxes without a
    // time limit could find none merely because the next one had not appeared yet.
    ASSERT_TRUE(WaitUntil([&] { return main.AllEnabled(); })) << "the window stayed busy";
    EXPECT_EQ(Describe(WaitForMessageBox(program.id(), Millis{0})), "no message box");
  }

  static void ExitProgram(Program& program, const MainWindow& main) {
    Click(main.exit);
    // Waiting for the end here lets the tool leave by itself; otherwise the destructor of Program
    // would terminate it and its own exit code would be lost.
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "still running after Exit; "
                                  << Describe(WaitForMessageBox(program.id(), Millis{0}));
    EXPECT_EQ(*code, 0u);
  }

  // Waits until the stand-in has recorded `count` starts and every stand-in the
  // tool started has ended.
  static void WaitForFacMerge(const Installation& fs, const Program& tool, size_t count) {
    ASSERT_TRUE(WaitUntil([&] { return RecordedStarts(fs).size() >= count; }))
        << "FacMerge.exe recorded " << RecordedStarts(fs).size() << " starts";
    // One that has already ended is no obstacle: it is either absent from the list or
    // WaitForProcessEnd returns true at once.
    for (DWORD pid : ChildProcesses(tool.id(), "FacMerge.exe"))
      ASSERT_TRUE(WaitForProcessEnd(pid)) << "the stand-in still runs";
  }
};

// Whatever a test finds, the stand-in that the tool started ends: its hold file
// goes, and the test waits for it before the tool and the folders go.
class StandInEnds {
 public:
  // Keeps references only, so it must be declared after the installation and the program. Being
  // destroyed in reverse order, it then runs its destructor while both still exist.
  StandInEnds(const Installation& fs, const Program& tool) : fs_(fs), tool_(tool) {}
  ~StandInEnds() {
    DeleteFileA(fs_.hold().c_str());
    for (DWORD pid : ChildProcesses(tool_.id(), "FacMerge.exe")) WaitForProcessEnd(pid);
  }
  StandInEnds(const StandInEnds&) = delete;
  StandInEnds& operator=(const StandInEnds&) = delete;

 private:
  const Installation& fs_;
  const Program& tool_;
};

// --- the window and the dialog

void ExpectPlaced(HWND control, RECT expected, const char* name) {
  // In expected, right and bottom stand for width and height, not for coordinates. {408, 176, 97,
  // 33} thus describes a control reaching from 408 to 505 across and from 176 to 209 down.
  const RECT at = PositionInParent(control);
  EXPECT_EQ(at.left, expected.left) << name;
  EXPECT_EQ(at.top, expected.top) << name;
  EXPECT_EQ(at.right - at.left, expected.right) << name << " width";
  EXPECT_EQ(at.bottom - at.top, expected.bottom) << name << " height";
}

TEST_F(Fs2002Gui, WindowShowsItsEnglishTextsLayoutAndTheFolderFromTheRegistry) {
  Installation fs;
  RecordInstallations(fs);
  Program program(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  EXPECT_EQ(TextOf(main.edit), fs.sim());
  EXPECT_TRUE(main.AllEnabled());
  const RECT client = ClientSize(main.window);
  EXPECT_EQ(client.right, 520);
  EXPECT_EQ(client.bottom, 222);
  // The window can be closed from its title bar, but has no minimize or maximize button and no
  // sizing frame, so the layout checked below needs to hold for a single size.
  const auto style = GetWindowLongPtrA(main.window, GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

  ExpectPlaced(main.exit, {408, 176, 97, 33}, "Exit");
  ExpectPlaced(main.support, {16, 176, 97, 33}, "For support");
  ExpectPlaced(main.group, {16, 16, 489, 145}, "group box");
  // The group box's controls, placed in it.
  for (HWND c : {main.edit, main.browse, main.sceneryAdd, main.facilityAdd, main.facilityRes})
    EXPECT_EQ(GetParent(c), main.group);
  // These positions count from the group box and not from the window. With the group box at 16,
  // 16, the folder box at 16, 24 lies at 32, 40 in the window.
  ExpectPlaced(main.edit, {16, 24, 385, 20}, "folder box");
  ExpectPlaced(main.browse, {416, 24, 57, 25}, "Change");
  ExpectPlaced(main.sceneryAdd, {16, 56, 209, 25}, "Register the scenery library");
  ExpectPlaced(main.facilityAdd, {16, 96, 209, 25}, "Register the AFCAD file");
  ExpectPlaced(main.facilityRes, {240, 96, 209, 25}, "Restore the AFCAD file");

  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_F(Fs2002Gui, WithoutTheFs2002KeyTheFourCommandsWaitForAFolder) {
  Installation fs;
  // Only the add-on's key is written; RecordInstallations would add the simulator's as well.
  SetString(kAddonKey, "Path", fs.addon());
  Program program(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  EXPECT_EQ(TextOf(main.edit), "");
  for (HWND c : main.Commands()) EXPECT_FALSE(Enabled(c));
  for (HWND c : {main.edit, main.browse, main.support, main.exit}) EXPECT_TRUE(Enabled(c));

  // One letter is enough: the commands depend on the box being empty or not, without the folder
  // having to exist.
  SetText(main.edit, "C");
  EXPECT_TRUE(WaitUntil([&] { return main.AllEnabled(); }));
  SetText(main.edit, "");
  // Each command is tested by itself. Waiting for AllEnabled to turn false would be satisfied as
  // soon as a single control was off.
  EXPECT_TRUE(WaitUntil([&] {
    for (HWND c : main.Commands())
      if (Enabled(c)) return false;
    return true;
  }));
  EXPECT_TRUE(Enabled(main.exit));
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_F(Fs2002Gui, AirportDialogTextsLayoutAndCheckRules) {
  Installation fs;
  RecordInstallations(fs);
  Program program(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, kRegistration, dialog));

  EXPECT_EQ(ListItems(dialog.list), kAirportItems);
  const RECT client = ClientSize(dialog.window);
  EXPECT_EQ(client.right, 313);
  EXPECT_EQ(client.bottom, 214);
  EXPECT_EQ(GetWindowLongPtrA(dialog.window, GWL_STYLE) & (WS_THICKFRAME | WS_MINIMIZEBOX), 0);
  ExpectPlaced(dialog.list, {16, 16, 185, 137}, "list");
  ExpectPlaced(dialog.ok, {216, 16, 81, 33}, "OK");
  ExpectPlaced(dialog.cancel, {216, 64, 81, 33}, "Cancel");
  ExpectPlaced(dialog.all, {216, 120, 81, 17}, "All Check");
  ExpectPlaced(dialog.label, {16, 168, 281, 33}, "prompt");
  DWORD_PTR itemHeight = 0;
  // Sent with a time limit, so that a tool that no longer answers fails the test instead of
  // blocking it.
  EXPECT_TRUE(SendMessageTimeoutA(dialog.list, LB_GETITEMHEIGHT, 0, 0, SMTO_NORMAL,
                                  static_cast<UINT>(kWait.count()), &itemHeight));
  EXPECT_EQ(itemHeight, 12u);
  // Modal: the main window waits, its controls off for the running command.
  EXPECT_FALSE(Enabled(main.window));
  // Turning off the window would already keep a user out; that each control is off as well shows
  // the tool in its busy state, which ExpectIdleWithoutBox later waits to see end.
  for (HWND c : main.Controls()) EXPECT_FALSE(Enabled(c));

  // Items one by one: the all-box follows the fifth.
  for (int i = 0; i < 5; ++i) {
    // The clicks add up: after i = 2 the rows 0, 1 and 2 are checked and the all-box is still off;
    // after i = 4 all five are checked and the box must have followed.
    ASSERT_TRUE(ClickListItemBox(dialog.list, i));
    std::vector<std::optional<bool>> checks(5, false);
    for (int j = 0; j <= i; ++j) checks[j] = true;
    EXPECT_TRUE(ChecksBecome(dialog, checks, i == 4)) << "after clicking item " << i;
  }
  // Unchecking one item unchecks the all-box only.
  ASSERT_TRUE(ClickListItemBox(dialog.list, kRjch));
  EXPECT_TRUE(ChecksBecome(dialog, Checks({0, 1, 3, 4}), false));
  // The all-box sets every item, and clears every item.
  Click(dialog.all);
  // The first click starts from four checked rows and an unchecked all-box. It must bring all five
  // on, where flipping each row would leave just row 2 checked.
  EXPECT_TRUE(ChecksBecome(dialog, Checks({0, 1, 2, 3, 4}), true));
  Click(dialog.all);
  EXPECT_TRUE(ChecksBecome(dialog, Checks({}), false));

  Click(dialog.cancel);
  ASSERT_TRUE(WaitUntil([&] { return !Visible(dialog.window); }));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// --- the facility data commands

TEST_F(Fs2002Gui, RegisterAllFiveThenRestoreTwoStartFacMergeAndKeepTheCopies) {
  Installation fs;
  RecordInstallations(fs);
  Program program(ExePath(fs));
  // Declared after the installation and the program, so that it is destroyed before them.
  StandInEnds standIn(fs, program);
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, kRegistration, dialog));
  Click(dialog.all);
  ASSERT_TRUE(ChecksBecome(dialog, Checks({0, 1, 2, 3, 4}), true));
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, kRegistration, {FacilityDone(kRegistration)}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // The tool reports completion once FacMerge.exe has been started, without waiting for it to end.
  // Reading the record straight after the message could come too early.
  ASSERT_NO_FATAL_FAILURE(WaitForFacMerge(fs, program, 1));
  auto starts = RecordedStarts(fs);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].parameters,
            "New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJFF.TXT New\\AFCAD1_RJCH.TXT New\\AFCAD1_RJTO.TXT "
            "New\\AFCAD1_RJTF.TXT");
  // Windows paths ignore case, and the system may report a folder in another spelling than the one
  // used to create it.
  EXPECT_EQ(_stricmp(starts[0].folder.c_str(), fs.tool().c_str()), 0) << starts[0].folder;
  EXPECT_EQ(_stricmp(starts[0].module.c_str(), (fs.tool() + "\\FacMerge.exe").c_str()), 0)
      << starts[0].module;
  EXPECT_FILE(fs.initialCopy(), kFacilityData);
  EXPECT_FILE(fs.lastCopy(), kFacilityData);
  EXPECT_FILE(fs.facility(), kFacilityData);

  // What a merge would have done to the file; the restore copies it anew, and keeps
  // the first copy as it was.
  WriteBytes(fs.facility(), kMergedFacilityData);
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, kRestore, dialog));
  ASSERT_TRUE(ClickListItemBox(dialog.list, kRjch));
  ASSERT_TRUE(ClickListItemBox(dialog.list, kRjtf));
  ASSERT_TRUE(ChecksBecome(dialog, Checks({kRjch, kRjtf}), false));
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, kRestore, {FacilityDone(kRestore)}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  ASSERT_NO_FATAL_FAILURE(WaitForFacMerge(fs, program, 2));
  starts = RecordedStarts(fs);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].parameters, "Org\\RJCH.TXT Org\\RJTF.TXT");
  EXPECT_EQ(_stricmp(starts[1].folder.c_str(), fs.tool().c_str()), 0) << starts[1].folder;
  // The two copies now differ: the first still holds the file as delivered, while the last holds
  // the merged contents that the restore command found.
  EXPECT_FILE(fs.initialCopy(), kFacilityData);
  EXPECT_FILE(fs.lastCopy(), kMergedFacilityData);
  EXPECT_FILE(fs.facility(), kMergedFacilityData);
  // The facility commands leave the scenery library alone.
  EXPECT_FILE(fs.cfg(), kLibraryOnDisk);
  EXPECT_FALSE(Exists(fs.backup()));

  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// The parameter is a pointer so that the command keeps its identity, on which MainWindow::Button
// depends. Every test of this class runs once for each command.
class FacilityCommand : public Fs2002Gui,
                        public testing::WithParamInterface<const FacilityCommandTexts*> {};

TEST_P(FacilityCommand, CancelAndTheCloseBoxAskNothingAndStartNothing) {
  const FacilityCommandTexts& command = *GetParam();
  Installation fs;
  RecordInstallations(fs);
  Program program(ExePath(fs));
  StandInEnds standIn(fs, program);
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  // Both ways out are tried in the same run of the tool. The second opening therefore also checks,
  // through OpenDialog, that the rows checked before Cancel are forgotten.
  for (bool byCancel : {true, false}) {
    SCOPED_TRACE(byCancel ? "Cancel" : "close box");
    AirportDialog dialog;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, command, dialog));
    // Everything is checked before leaving, so that a tool that ignored the cancelling would have
    // work to do and would give itself away by a question or a start.
    Click(dialog.all);
    ASSERT_TRUE(ChecksBecome(dialog, Checks({0, 1, 2, 3, 4}), true));
    if (byCancel)
      Click(dialog.cancel);
    else
      AskToClose(dialog.window);
    ASSERT_TRUE(WaitUntil([&] { return !Visible(dialog.window); }));
    ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  }
  EXPECT_FALSE(Exists(fs.initialCopy()));
  EXPECT_FALSE(Exists(fs.lastCopy()));
  EXPECT_FILE(fs.facility(), kFacilityData);
  EXPECT_FALSE(Exists(fs.record())) << "FacMerge.exe was started";
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_P(FacilityCommand, OkWithNothingCheckedAsksThenWarns) {
  const FacilityCommandTexts& command = *GetParam();
  Installation fs;
  RecordInstallations(fs);
  Program program(ExePath(fs));
  StandInEnds standIn(fs, program);
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, command, dialog));
  // The empty choice is noticed after the question, not in the dialog: OK closes it as usual, Yes
  // is answered, and then the warning comes.
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, command,
                                        {{kWarning, command.noneChosen, {IDOK}, Icon::Warning, IDOK}}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  EXPECT_FALSE(Exists(fs.initialCopy()));
  EXPECT_FALSE(Exists(fs.lastCopy()));
  EXPECT_FALSE(Exists(fs.record())) << "FacMerge.exe was started";
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_P(FacilityCommand, WithoutJapanafdBglStopsWithTheErrorAndCopiesNothing) {
  const FacilityCommandTexts& command = *GetParam();
  Installation fs;
  // Asserting the deletion makes sure that the file was there; with a wrong path the test would
  // otherwise run with the file still in place.
  ASSERT_TRUE(DeleteFileA(fs.facility().c_str()));
  RecordInstallations(fs);
  Program program(ExePath(fs));
  StandInEnds standIn(fs, program);
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, command, dialog));
  // A row has to be checked, as the tool would otherwise stop at the warning for an empty choice
  // and not get to the missing file.
  ASSERT_TRUE(ClickListItemBox(dialog.list, 0));
  ASSERT_TRUE(ChecksBecome(dialog, Checks({0}), false));
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, command,
                                        {{kError, command.fileMissing, {IDOK}, Icon::Error, IDOK}}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  EXPECT_FALSE(Exists(fs.facility()));
  EXPECT_FALSE(Exists(fs.initialCopy()));
  EXPECT_FALSE(Exists(fs.lastCopy()));
  EXPECT_FALSE(Exists(fs.record())) << "FacMerge.exe was started";
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

TEST_P(FacilityCommand, WithoutFacMergeExeReportsTheFailedStartAfterBothCopies) {
  const FacilityCommandTexts& command = *GetParam();
  Installation fs(/*withFacMerge=*/false);
  RecordInstallations(fs);
  Program program(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, command, dialog));
  ASSERT_TRUE(ClickListItemBox(dialog.list, kRjtf));
  ASSERT_TRUE(ChecksBecome(dialog, Checks({kRjtf}), false));
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, command,
                                        {{kError, command.startFailed, {IDOK}, Icon::Error, IDOK}}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // Both copies exist although the start failed: the tool makes them before starting FacMerge.exe,
  // so the file is preserved before anything could change it.
  EXPECT_FILE(fs.initialCopy(), kFacilityData);
  EXPECT_FILE(fs.lastCopy(), kFacilityData);
  EXPECT_FILE(fs.facility(), kFacilityData);
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

INSTANTIATE_TEST_SUITE_P(Commands, FacilityCommand, testing::Values(&kRegistration, &kRestore),
                         [](const testing::TestParamInfo<const FacilityCommandTexts*>& info) {
                           // Yields test names ending in "registration" and "restore" in place of
                           // a running number.
                           return std::string(info.param->name);
                         });

TEST_F(Fs2002Gui, NoFacilityCommandWhileTheStartedFacMergeStillRuns) {
  Installation fs;
  RecordInstallations(fs);
  WriteBytes(fs.hold(), "");
  Program program(ExePath(fs));
  StandInEnds standIn(fs, program);
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));
  AirportDialog dialog;
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, kRegistration, dialog));
  ASSERT_TRUE(ClickListItemBox(dialog.list, 0));
  ASSERT_TRUE(ChecksBecome(dialog, Checks({0}), false));
  ASSERT_NO_FATAL_FAILURE(ConfirmChoice(program, dialog, kRegistration, {FacilityDone(kRegistration)}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  ASSERT_TRUE(WaitUntil([&] { return RecordedStarts(fs).size() == 1; }));
  ASSERT_EQ(ChildProcesses(program.id(), "FacMerge.exe").size(), 1u) << "the held stand-in";

  // Both commands are refused before their dialog while it works.
  for (const FacilityCommandTexts* command : {&kRestore, &kRegistration}) {
    SCOPED_TRACE(command->name);
    Click(main.Button(*command));
    ASSERT_NO_FATAL_FAILURE(ExpectBoxes(
        program, {{kWarning, kStillRunningText, {IDOK}, Icon::Warning, IDOK}}));
    // The warning has been answered by now, so a dialog opened in spite of it would have had its
    // chance to appear.
    EXPECT_EQ(FindTopLevel(program.id(), kDialogCaption), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  }
  EXPECT_FILE(fs.lastCopy(), kFacilityData);

  // Once it has ended, the next command runs.
  ASSERT_TRUE(DeleteFileA(fs.hold().c_str()));
  // The one start was recorded long ago, so the count is met at once; what this call really waits
  // for is the end of the process.
  ASSERT_NO_FATAL_FAILURE(WaitForFacMerge(fs, program, 1));
  ASSERT_NO_FATAL_FAILURE(OpenDialog(program, main, kRestore, dialog));
  Click(dialog.cancel);
  ASSERT_TRUE(WaitUntil([&] { return !Visible(dialog.window); }));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // The dialog was cancelled, so the record must still show the first start alone, and neither
  // refused command may have added one.
  EXPECT_EQ(RecordedStarts(fs).size(), 1u);
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// --- the scenery commands on FS2002's library

TEST_F(Fs2002Gui, SceneryRegisterAndDeleteUseTheFs2002CatalogueAndWriteNoNewSceneryCfg) {
  Installation fs;
  fs.InstallAllAreas();
  RecordInstallations(fs);
  // The predecessor volume without its FS2002 value: no question about the terrain area.
  SetString(kPredecessorKey, "Orvane2004", "");
  Program program(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(program, main));

  Click(main.sceneryAdd);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(
      program, {{kQuestion, kSceneryRegisterQuestion, {IDYES, IDNO}, Icon::Question, IDYES},
                {kCompleted, kSceneryRegisterDone, {IDOK}, Icon::Information, IDOK}}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  std::string registered = kLibrarySaved;
  // The library already has areas 1 to 3, so the appended ones go on from 4: row 0 becomes
  // Area.004, row 1 Area.005, in the order of the catalogue.
  for (int row = 0; row < kRowCount; ++row) registered += NewArea(4 + row, row);
  EXPECT_FILE(fs.cfg(), registered);
  // The backup is the owner's file byte for byte, with its comment, doubled blank lines and
  // missing last line break, none of which survive in the saved library.
  EXPECT_FILE(fs.backup(), kLibraryOnDisk);
  EXPECT_FALSE(Exists(fs.newCfg()));

  Click(main.sceneryDel);
  ASSERT_NO_FATAL_FAILURE(ExpectBoxes(
      program, {{kQuestion, kSceneryDeleteQuestion, {IDYES, IDNO}, Icon::Question, IDYES},
                {kCompleted, kSceneryDeleteDone, {IDOK}, Icon::Information, IDOK}}));
  ASSERT_NO_FATAL_FAILURE(ExpectIdleWithoutBox(program, main));
  // Deleting every added area leads back to the saved form, not to the file as first found,
  // because its comment and spacing were already dropped by the registration.
  EXPECT_FILE(fs.cfg(), kLibrarySaved);
  EXPECT_FILE(fs.backup(), registered);
  EXPECT_FALSE(Exists(fs.newCfg()));
  ASSERT_NO_FATAL_FAILURE(ExitProgram(program, main));
}

// --- single instance, and the two tools side by side

TEST_F(Fs2002Gui, SecondCopyIsRefusedAndNeverShowsItsWindow) {
  Installation fs;
  RecordInstallations(fs);
  Program first(ExePath(fs));
  MainWindow firstMain;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(first, firstMain));
  // The mutex must exist before the second copy starts, as it is the sign by which a running tool
  // is recognized.
  ASSERT_TRUE(MutexExists(kMutexName));

  ASSERT_NO_FATAL_FAILURE(ExpectSecondCopyRefused(ExePath(fs), kMainCaption));
  // Refusing the second copy must leave the first undisturbed: still running, with all its
  // controls usable.
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(firstMain.AllEnabled());
  ASSERT_NO_FATAL_FAILURE(ExitProgram(first, firstMain));
}

TEST_F(Fs2002Gui, RunsBesideTheFs2004Tool) {
  // If one were already running, the copy started below would be refused as a second instance.
  // Failing here names the real cause instead of reporting a missing window.
  if (MutexExists(kFs2004Mutex))
    FAIL() << "a KM4_FS9.exe not started by this test runs in this Wine prefix";
  Installation fs;
  RecordInstallations(fs);
  Program fs2004(DosPath(KM4_FS9_EXE));
  HWND fs2004Window = WaitForTopLevel(fs2004.id(), kFs2004Caption);
  ASSERT_TRUE(fs2004Window) << Describe(WaitForMessageBox(fs2004.id(), Millis{0}));
  Program fs2002(ExePath(fs));
  MainWindow main;
  ASSERT_NO_FATAL_FAILURE(FindMainWindow(fs2002, main));

  EXPECT_TRUE(Visible(fs2004Window));
  EXPECT_TRUE(Visible(main.window));
  // Both mutexes are present at the same time, each tool having its own; a shared one would make
  // whichever started second refuse to run.
  EXPECT_TRUE(MutexExists(kMutexName));
  EXPECT_TRUE(MutexExists(kFs2004Mutex));
  EXPECT_EQ(Describe(WaitForMessageBox(fs2002.id(), Millis{0})), "no message box");
  EXPECT_EQ(Describe(WaitForMessageBox(fs2004.id(), Millis{0})), "no message box");

  // The FS2002 tool leaves first, while the other must go on running and then still obey its own
  // Exit button.
  ASSERT_NO_FATAL_FAILURE(ExitProgram(fs2002, main));
  EXPECT_TRUE(fs2004.Running()) << "the FS2004 tool ended with the FS2002 tool";
  HWND fs2004Exit = FindChild(fs2004Window, "Button", "Exit");
  ASSERT_TRUE(fs2004Exit);
  Click(fs2004Exit);
  const auto code = fs2004.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

}  // namespace
}  // namespace km4::gui
