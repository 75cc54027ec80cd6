// The real KM4_FS9.exe and KM4_FS8_update.exe started with arguments, as an
// installer starts them: output through a pipe, the exit code, and the files left
// behind byte for byte; and never a window or a message box.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {


const std::string kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\nRequired=TRUE\r\n"
    "\r\n";

// An area as the tools append it, for an add-on folder "Kumonami4" beside the simulator's.
std::string NewArea(int number, const std::string& folder) {
  return "[Area.00" + std::to_string(number) + "]\r\nTitle=Halvora Soft - " + folder +
         "\r\nLocal=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\" + folder +
         "\r\nActive=TRUE\r\nLayer=" + std::to_string(number) + "\r\nRequired=FALSE\r\nRemote=\r\n\r\n";
}

// What a run gave: its exit code, everything it wrote, and whether it ever showed a window.
struct Result {
  std::optional<DWORD> exitCode;
  std::string output;
  bool windowShown = false;
};

// A tool started with arguments, its output read from a pipe as it comes. The
// pipe is only read while bytes are there, never waited on: whatever else may
// hold its other end, the test never hangs on it.
class CommandLineStart {
 public:
  CommandLineStart(const std::string& exe, const std::string& arguments)
      : CommandLineStart(exe, Wide(arguments)) {}
  // Arguments in any language, as a shell or another program passes them.
  CommandLineStart(const std::string& exe, const std::wstring& arguments, const std::string& workingFolder = "") {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &inheritable, 1 << 16)) throw std::runtime_error("no pipe");
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    try {
      program_ = std::make_unique<Program>(exe, arguments, workingFolder, write);
    } catch (...) {
      CloseHandle(write);
      CloseHandle(read_);
      throw;
    }
    CloseHandle(write);
  }
  ~CommandLineStart() { Finish(); }
  CommandLineStart(const CommandLineStart&) = delete;
  CommandLineStart& operator=(const CommandLineStart&) = delete;

  // Waits for the end, reading the output and watching for windows all the while.
  Result Finish() {
    if (!program_) return result_;
    WaitUntil([&] {
      Drain();
      if (!TopLevelWindows(program_->id()).empty()) result_.windowShown = true;
      return !program_->Running();
    });
    result_.exitCode = program_->WaitForExit(Millis{0});
    Drain();
    program_.reset();  // a program still running is ended here
    CloseHandle(read_);
    return result_;
  }

 private:
  void Drain() {
    DWORD available = 0;
    while (PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string buffer(available, '\0');
      DWORD got = 0;
      if (!ReadFile(read_, buffer.data(), available, &got, nullptr) || got == 0) return;
      result_.output.append(buffer, 0, got);
    }
  }

  HANDLE read_ = nullptr;
  std::unique_ptr<Program> program_;
  Result result_;
};

Result RunWithArguments(const std::string& exe, const std::string& arguments) {
  return CommandLineStart(exe, arguments).Finish();
}
Result RunWithArguments(const std::string& exe, const std::wstring& arguments) {
  return CommandLineStart(exe, arguments).Finish();
}

// Simulator folders, the add-on and the tool folder (both tools and the stand-in
// FacMerge.exe with its input files) in a fresh temporary folder.
class Installation {
 public:
  Installation() {
    root_ = UniqueTempPath("km4cli-");
    std::filesystem::create_directories(sim() + "\\Scenery\\World\\scenery");
    std::filesystem::create_directories(addon());
    std::filesystem::create_directories(tool());
    std::filesystem::copy_file(DosPath(KM4_FS9_EXE), tool() + "\\KM4_FS9.exe");
    std::filesystem::copy_file(DosPath(KM4_FS8_EXE), tool() + "\\KM4_FS8_update.exe");
    std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), tool() + "\\FacMerge.exe");
    WriteBytes(cfg(), kLibrary);
  }
  ~Installation() {
    SetFileAttributesA(cfg().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // With a space in its name, as simulators are installed.
  std::string sim() const { return root_ + "\\Flight Simulator 9"; }
  std::string addon() const { return root_ + "\\Kumonami4"; }
  std::string tool() const { return root_ + "\\Tool"; }
  std::string cfg() const { return sim() + "\\scenery.cfg"; }
  std::string backup() const { return sim() + "\\scenery.HVS_BAK"; }
  std::string fs9() const { return tool() + "\\KM4_FS9.exe"; }
  std::string fs8() const { return tool() + "\\KM4_FS8_update.exe"; }
  std::string facility() const { return sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.bgl"; }
  // A folder beside the others, for a program of the same name elsewhere.
  std::string other() const { return root_ + "\\Other"; }
  const std::string& root() const { return root_; }

  void Install(const std::string& folder) const {
    WriteBytes(addon() + "\\Addon Scenery\\Halvora Soft\\" + folder + "\\Scenery\\" + folder + ".bgl", "BGL");
  }

 private:
  std::string root_;
};

class CommandLineGui : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    if (HasFatalFailure()) return;
    SetString(kFs2004Key, "EXE Path", fs.sim());
    SetString(kFs2002Key, "EXE Path", fs.sim());
    SetString(kAddonKey, "Path", fs.addon());
  }

  static void ExpectRun(const Result& result, DWORD exitCode, const std::string& output) {
    ASSERT_TRUE(result.exitCode.has_value()) << "still running; wrote: " << result.output;
    EXPECT_EQ(*result.exitCode, exitCode) << result.output;
    EXPECT_EQ(Printable(result.output), Printable(output));
    EXPECT_FALSE(result.windowShown) << "a window or message box appeared";
  }

  Installation fs;
};

TEST_F(CommandLineGui, RegisterStatusAndDeleteRoundTrip) {
  fs.Install("RJTT");
  fs.Install("RJFF");
  ExpectRun(RunWithArguments(fs.fs9(), "/register"), 0,
            "Registering the scerery library was completed.\r\nDone.\r\n");
  const std::string registered = kLibrary + NewArea(2, "RJFF") + NewArea(3, "RJTT");
  EXPECT_FILE(fs.cfg(), registered);
  EXPECT_FILE(fs.backup(), kLibrary);
  EXPECT_FILE(fs.sim() + "\\NewScenery.CFG", registered);

  ExpectRun(RunWithArguments(fs.fs9(), "-STATUS rjtt"), 0,
            "RJTT: installed yes, listed yes, Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\r\n"
            "RJTT is listed in the scenery library.\r\n");
  ExpectRun(RunWithArguments(fs.fs9(), "/status RJTO"), 1,
            "RJTO: installed no, listed no, Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTO\r\n"
            "RJTO is not listed in the scenery library.\r\n");

  // Everything installed is listed: nothing is touched, not even the backup.
  WriteBytes(fs.backup(), "older backup");
  ExpectRun(RunWithArguments(fs.fs9(), "/register"), 1,
            "Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was "
            "left as it was.\r\n");
  EXPECT_FILE(fs.cfg(), registered);
  EXPECT_FILE(fs.backup(), "older backup");

  ExpectRun(RunWithArguments(fs.fs9(), "/delete"), 0, "Deletion from the scenery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_FILE(fs.backup(), registered);
  ExpectRun(RunWithArguments(fs.fs9(), "/delete"), 1,
            "Nothing to do: no area of the add-on is listed. scenery.cfg was left as it was.\r\n");
}

// /check and scenery.HVS_ORG by each real tool, on its own simulator's library.
class CommandLineGuiTools : public CommandLineGui, public ::testing::WithParamInterface<bool> {
 protected:
  bool Fs2004() const { return GetParam(); }
  std::string Exe() const { return Fs2004() ? fs.fs9() : fs.fs8(); }
};

TEST_P(CommandLineGuiTools, CheckNamesADanglingAreaAndTheFirstRegisterKeepsTheLibraryAsItWas) {
  // The simulator's own library with its folders, and an area whose folder is gone.
  const std::string gone = fs.addon() + "\\Old Airport";
  const std::string base = Fs2004() ? kLibrary : kFs2002LibrarySaved;
  const int areas = Fs2004() ? 1 : 3;
  if (!Fs2004()) {
    std::filesystem::create_directories(fs.sim() + "\\Scenery\\ASIA");
    std::filesystem::create_directories(fs.sim() + "\\Addon Scenery");
  }
  const std::string section = "[Area.00" + std::to_string(areas + 1) + "]";
  const std::string library = base + section + "\r\nTitle=Old Airport\r\nLocal=" + gone + "\r\nLayer=" +
                              std::to_string(areas + 1) + "\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
  WriteBytes(fs.cfg(), library);
  const std::string finding = section + " Title=Old Airport, Local=" + gone + ": the folder " + gone +
                              " does not exist\r\n";
  const std::string original = fs.sim() + "\\scenery.HVS_ORG";

  ExpectRun(RunWithArguments(Exe(), "/check"), 1,
            finding + std::to_string(areas + 1) + " areas checked in " + fs.cfg() + ": 1 found.\r\n");
  EXPECT_FILE(fs.cfg(), library);
  EXPECT_FALSE(Exists(fs.backup()));
  EXPECT_FALSE(Exists(original));

  // The first change keeps the library as it was; a later one leaves that copy.
  fs.Install("RJTT");
  ExpectRun(RunWithArguments(Exe(), "/register"), 0, "Registering the scerery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(original, library);
  EXPECT_FILE(fs.backup(), library);
  const auto first = ReadBytes(fs.cfg());
  ASSERT_TRUE(first.has_value());
  ASSERT_NE(*first, library);
  fs.Install("RJFF");
  ExpectRun(RunWithArguments(Exe(), "/register"), 0, "Registering the scerery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(original, library);
  EXPECT_FILE(fs.backup(), *first);

  // The areas just listed lead from the simulator's folder up to the add-on's: only the old one is missing.
  ExpectRun(RunWithArguments(Exe(), "/check"), 1,
            finding + std::to_string(areas + 3) + " areas checked in " + fs.cfg() + ": 1 found.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, CommandLineGuiTools, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Fs2004" : "Fs2002"); });

// /restore and /restore:original by each real tool: the libraries swap byte for
// byte, scenery.HVS_ORG stays, FS2004's NewScenery.CFG follows scenery.cfg, and a
// damaged copy is refused with nothing touched.
TEST_P(CommandLineGuiTools, RestoreAndRestoreOriginalSwapTheLibrariesByteForByte) {
  const std::string original = kLibrary;
  const std::string last = original + NewArea(2, "RJFF");
  const std::string now = last + NewArea(3, "RJTT");
  const std::string originalCopy = fs.sim() + "\\scenery.HVS_ORG";
  const std::string newScenery = fs.sim() + "\\NewScenery.CFG";
  WriteBytes(fs.cfg(), now);
  WriteBytes(fs.backup(), last);
  WriteBytes(originalCopy, original);
  const auto expectLibraries = [&](const std::string& cfg, const std::string& backup) {
    EXPECT_FILE(fs.cfg(), cfg);
    EXPECT_FILE(fs.backup(), backup);
    EXPECT_FILE(originalCopy, original);
    if (Fs2004()) {
      EXPECT_FILE(newScenery, cfg);
    } else {
      EXPECT_FALSE(Exists(newScenery));
    }
    EXPECT_FALSE(Exists(fs.sim() + "\\scenery.HVS_SWAP"));
  };
  const auto expectDone = [&](const Result& result, const std::string& copy) {
    ASSERT_TRUE(result.exitCode.has_value()) << result.output;
    EXPECT_EQ(*result.exitCode, 0u) << result.output;
    EXPECT_NE(result.output.find("Restoring " + copy + " ("), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Done: scenery.cfg holds the library of " + copy + " again; the library before "
                                 "it is now " + fs.backup() + ".\r\n"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(result.windowShown);
  };

  const Result first = RunWithArguments(Exe(), "/restore");
  expectDone(first, fs.backup());
  EXPECT_NE(first.output.find("  removes Halvora Soft - RJTT (Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT)"
                              "\r\n  2 areas stay.\r\n"),
            std::string::npos)
      << first.output;
  expectLibraries(last, now);
  // A second restore undoes the first.
  expectDone(RunWithArguments(Exe(), "/restore"), fs.backup());
  expectLibraries(now, last);
  expectDone(RunWithArguments(Exe(), "/restore:original"), originalCopy);
  expectLibraries(original, now);
  expectDone(RunWithArguments(Exe(), "/restore"), fs.backup());
  expectLibraries(now, original);

  // A backup that register and delete would refuse is no library to restore.
  const std::string damaged = last.substr(0, 40) + std::string(1, '\0') + last.substr(40);
  WriteBytes(fs.backup(), damaged);
  const Result refused = RunWithArguments(Exe(), "/restore /overwritereadonly");
  ASSERT_TRUE(refused.exitCode.has_value());
  EXPECT_EQ(*refused.exitCode, 6u) << refused.output;
  EXPECT_NE(refused.output.find("Refused: the copy cannot be restored."), std::string::npos) << refused.output;
  EXPECT_FILE(fs.cfg(), now);
  EXPECT_FILE(fs.backup(), damaged);
  EXPECT_FILE(originalCopy, original);
}

TEST_F(CommandLineGui, FolderOptionWithSpacesInQuotesAndTheKeepAnswer) {
  DeleteKey(kFs2004Key);
  CreateKey(kPredecessorKey);  // the predecessor volume: AFCAD2 is kept by default
  fs.Install("AFCAD2");
  fs.Install("RJTT");
  ExpectRun(RunWithArguments(fs.fs9(), "/register /folder:\"" + fs.sim() + "\""), 0,
            "Registering the scerery library was completed.\r\nDone.\r\n");
  const std::string withAfcad2 = kLibrary + "[Area.002]\r\nTitle=Halvora Soft - AFCAD2\r\n"
                                            "Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\AFCAD2\r\n"
                                            "Active=TRUE\r\nLayer=2\r\nRequired=FALSE\r\nRemote=\r\n\r\n";
  const std::string registered = withAfcad2 + NewArea(3, "RJTT");
  EXPECT_FILE(fs.cfg(), registered);
  ExpectRun(RunWithArguments(fs.fs9(), "/delete \"-Folder:" + fs.sim() + "\""), 0,
            "Do you save the scenery area \"Halvora Soft - AFCAD2\"?\r\n(If you keep using other \"Kumonami\" "
            "series,you have to choose \"Yes\".)\r\nAnswer: Yes\r\n"
            "Deletion from the scenery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(fs.cfg(), withAfcad2);
  EXPECT_FILE(fs.backup(), registered);
  // Only the kept area is left: nothing to do, and not even the backup is made again.
  ExpectRun(RunWithArguments(fs.fs9(), "/delete \"-Folder:" + fs.sim() + "\""), 1,
            "Nothing to do: every listed area of the add-on is one to keep. scenery.cfg was left as it was.\r\n");
  EXPECT_FILE(fs.cfg(), withAfcad2);
  EXPECT_FILE(fs.backup(), registered);
}

TEST_F(CommandLineGui, ReadOnlyIsRefusedUnlessOverwriteIsGiven) {
  fs.Install("RJTT");
  ASSERT_TRUE(SetFileAttributesA(fs.cfg().c_str(), FILE_ATTRIBUTE_READONLY));
  ExpectRun(RunWithArguments(fs.fs9(), "/register"), 2,
            "This is read only file.May I update?\r\n" + fs.cfg() +
                "\r\nAnswer: No\r\nRefused: scenery.cfg is read-only and was left as it was. Give "
                "/overwritereadonly to overwrite it.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_NE(GetFileAttributesA(fs.cfg().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(Exists(fs.backup()));

  ExpectRun(RunWithArguments(fs.fs9(), "/register /OverwriteReadOnly"), 0,
            "This is read only file.May I update?\r\n" + fs.cfg() +
                "\r\nAnswer: Yes\r\nRegistering the scerery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary + NewArea(2, "RJTT"));
  EXPECT_FILE(fs.backup(), kLibrary);
}

TEST_F(CommandLineGui, AnotherCopyHoldingTheMutexRefuses) {
  fs.Install("RJTT");
  HANDLE window = CreateMutexA(nullptr, FALSE, kFs2002Mutex);
  ASSERT_TRUE(window);
  ExpectRun(RunWithArguments(fs.fs8(), "/register"), 2,
            "It cannot run plural programs on same time.\r\nRefused: another copy of the tool is running.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
  CloseHandle(window);
  EXPECT_FALSE(MutexExists(kFs2002Mutex)) << "the command line let go of its mutex";
  ExpectRun(RunWithArguments(fs.fs8(), "/register"), 0,
            "Registering the scerery library was completed.\r\nDone.\r\n");
}

TEST_F(CommandLineGui, HelpAndUsageErrors) {
  const Result help = RunWithArguments(fs.fs9(), "/?");
  ASSERT_EQ(help.exitCode, 0u);
  EXPECT_EQ(help.output.rfind("Usage: KM4_FS9 COMMAND [OPTIONS]\r\n", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("  4  command-line error\r\n"), std::string::npos) << help.output;
  EXPECT_FALSE(help.windowShown);

  ExpectRun(RunWithArguments(fs.fs9(), "/registerfacility RJTT"), 4,
            "/registerfacility is not a switch of KM4_FS9.\r\nType KM4_FS9 /? for help.\r\n");
  ExpectRun(RunWithArguments(fs.fs8(), "/delete /afcad2:keep"), 4,
            "/afcad2:keep is not a switch of KM4_FS8_update.\r\nType KM4_FS8_update /? for help.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
}

// A file dropped on the program, or a shortcut that passes a path: the window
// opens as it does without arguments (the command line took the path for a usage
// error and ended with exit code 4, and the user saw nothing at all).
TEST_F(CommandLineGui, APathAsTheOnlyArgumentOpensTheWindow) {
  fs.Install("RJTT");
  struct Case {
    std::string exe;
    std::string caption;
  };
  const Case cases[] = {{fs.fs9(), "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
                        {fs.fs8(), "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string quoted = std::string(1, '"').append(fs.cfg()).append(1, '"');
    Program program(c.exe, quoted);
    const HWND main = WaitForTopLevel(program.id(), c.caption);
    ASSERT_TRUE(main) << "no window; ended with exit code "
                      << program.WaitForExit(Millis{0}).value_or(Program::kKilledExitCode);
    EXPECT_EQ(TextOf(Children(main, "Edit").at(0)), fs.sim()) << "the window as a start without arguments shows it";
    const HWND exit = WaitForChild(main, "Button", "Exit");
    ASSERT_TRUE(exit);
    Click(exit);
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "still running after Exit";
    EXPECT_EQ(*code, 0u);
  }
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_FALSE(Exists(fs.backup()));
}

// A name the system's code page cannot hold is refused, naming it, before anything
// is read: best fit would turn "Simulātor" into "Simulator" (and, on a Western
// system, the fullwidth "Ｆlight" into "Flight"), a folder that exists, and the
// command would run there.
TEST_F(CommandLineGui, AnArgumentTheCodePageCannotHoldIsAUsageErrorNamingIt) {
  fs.Install("RJTT");
  struct Case {
    const char* name;
    std::wstring folder;   // in place of fs.sim()
    std::string inOutput;  // as the pipe carries it: "?" for each missing character
  };
  std::vector<Case> cases = {
      {"a macron", Wide(fs.root()) + L"\\Flight Simul\x0101tor 9", fs.root() + "\\Flight Simul?tor 9"}};
  // A Japanese system holds the fullwidth letters: there they name another folder.
  if (GetACP() != 932)
    cases.push_back({"fullwidth", Wide(fs.root()) + L"\\\xFF26light Simulator 9", fs.root() + "\\?light Simulator 9"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRun(RunWithArguments(fs.fs9(), L"/register \"/folder:" + c.folder + L"\""), 4,
              "The argument \"/folder:" + c.inOutput +
                  "\" holds characters that this system's code page cannot hold.\r\nType KM4_FS9 /? for help.\r\n");
  }
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_FALSE(Exists(fs.backup()));
  // The same folder named as it is registers.
  ExpectRun(RunWithArguments(fs.fs9(), "/register \"/folder:" + fs.sim() + "\""), 0,
            "Registering the scerery library was completed.\r\nDone.\r\n");
}

// The add-on's folder with a name the code page cannot hold (Korean, and a with
// macron, on a Western or a Japanese system): every command names it and fails,
// touching nothing. Read through the ANSI API it came with "?" in place of those
// characters, no area was found under it, and /register said nothing was installed.
TEST_F(CommandLineGui, AnAddonFolderTheCodePageCannotHoldIsNamedAndNothingIsTouched) {
  const std::wstring addon = Wide(fs.root()) + L"\\Kumonami4 \xD55C\xAD6D\x0101";
  const std::wstring area = addon + L"\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery";
  std::filesystem::create_directories(std::filesystem::path(area));
  const HANDLE bgl = CreateFileW((area + L"\\RJTT.bgl").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(bgl, INVALID_HANDLE_VALUE);
  CloseHandle(bgl);
  SetWideString(kAddonKey, "Path", addon);
  const std::string shown = fs.root() + "\\Kumonami4 ???";
  for (const std::string& command : {std::string("/register"), std::string("/delete"), std::string("/status")}) {
    SCOPED_TRACE(command);
    ExpectRun(RunWithArguments(fs.fs9(), command), 3,
              "The installation place of the add-on software \"" + shown +
                  "\" has characters that this system's code page cannot hold.\r\nThe process will be "
                  "stopped.\r\nFailed: the command was stopped.\r\n");
  }
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_FALSE(Exists(fs.backup()));
  EXPECT_FALSE(Exists(fs.sim() + "\\NewScenery.CFG"));
}

TEST_F(CommandLineGui, FacilityCommandWaitsForFacMergeAndReportsItsExitCode) {
  WriteBytes(fs.facility(), "facility data");
  ExpectRun(RunWithArguments(fs.fs8(), "/registerfacility rjch RJTT"), 0,
            "May I register the AFCAD file?\r\nAnswer: Yes\r\nWaiting for FacMerge.exe to end...\r\n"
            "FacMerge.exe ended with exit code 0.\r\nRegistration of the AFCAD file was completed.\r\nDone.\r\n");
  const auto record = ReadBytes(fs.tool() + "\\FacMerge.record.txt");
  ASSERT_TRUE(record.has_value());
  EXPECT_NE(record->find("\tfolder=" + fs.tool() + "\tparameters=New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJCH.TXT\r\n"),
            std::string::npos)
      << *record;
  EXPECT_FILE(fs.sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG", "facility data");
  EXPECT_FILE(fs.sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_BAK", "facility data");

  WriteBytes(fs.tool() + "\\FacMerge.exitcode", "7");
  ExpectRun(RunWithArguments(fs.fs8(), "/restorefacility all"), 3,
            "May I restore the AFCAD file?\r\nAnswer: Yes\r\nWaiting for FacMerge.exe to end...\r\n"
            "FacMerge.exe ended with exit code 7.\r\nFailed: the command was stopped.\r\n");
  EXPECT_NE(ReadBytes(fs.tool() + "\\FacMerge.record.txt")
                ->find("parameters=Org\\RJTT.TXT Org\\RJFF.TXT Org\\RJCH.TXT Org\\RJTO.TXT Org\\RJTF.TXT\r\n"),
            std::string::npos);
}

// The tool in a drive's root, started from another folder of that drive as a
// shortcut's "Start in" may: its folder is the root "X:\\" itself. "X:" would be
// the current folder of drive X, where FacMerge.exe would then run and look for
// its input files in vain.
TEST_F(CommandLineGui, AToolInADrivesRootRunsFacMergeInThatRoot) {
  const std::string folder = fs.root() + "\\Drive";
  std::filesystem::create_directories(folder + "\\Elsewhere");
  std::filesystem::copy_file(DosPath(KM4_FS8_EXE), folder + "\\KM4_FS8_update.exe");
  std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), folder + "\\FacMerge.exe");
  WriteBytes(folder + "\\New\\AFCAD1_RJTT.TXT", "RJTT input");
  WriteBytes(fs.facility(), "facility data");
  const MappedDrive drive(folder);
  ASSERT_FALSE(drive.root().empty()) << drive.error();
  ASSERT_TRUE(Exists(drive.root() + "New\\AFCAD1_RJTT.TXT"));
  // The record in one place, wherever the stand-in runs.
  const std::string record = fs.root() + "\\FacMerge.record.txt";
  SetEnvironmentVariableA("KM4_FACMERGE_RECORD", record.c_str());
  const Result result = CommandLineStart(drive.root() + "KM4_FS8_update.exe", L"/registerfacility RJTT",
                                         drive.root() + "Elsewhere")
                            .Finish();
  SetEnvironmentVariableA("KM4_FACMERGE_RECORD", nullptr);
  ExpectRun(result, 0,
            "May I register the AFCAD file?\r\nAnswer: Yes\r\nWaiting for FacMerge.exe to end...\r\n"
            "FacMerge.exe ended with exit code 0.\r\nRegistration of the AFCAD file was completed.\r\nDone.\r\n");
  const auto recorded = ReadBytes(record);
  ASSERT_TRUE(recorded.has_value()) << "FacMerge.exe never started";
  EXPECT_NE(recorded->find("\tmodule=" + drive.root() + "FacMerge.exe\tfolder=" + drive.root() +
                           "\tparameters=New\\AFCAD1_RJTT.TXT\r\n"),
            std::string::npos)
      << *recorded;
  // Its input file is found from the folder it ran in.
  const std::size_t at = recorded->find("\tfolder=") + 8;
  const std::string ranIn = recorded->substr(at, recorded->find('\t', at) - at);
  EXPECT_TRUE(Exists(ranIn + (ranIn.ends_with('\\') ? "" : "\\") + "New\\AFCAD1_RJTT.TXT")) << ranIn;
  EXPECT_FILE(fs.sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG", "facility data");
}

TEST_F(CommandLineGui, TheMutexIsHeldForTheWholeRun) {
  WriteBytes(fs.facility(), "facility data");
  const std::string hold = fs.tool() + "\\FacMerge.hold";
  WriteBytes(hold, "");
  CommandLineStart cli(fs.fs8(), "/registerfacility RJTT");
  ASSERT_TRUE(WaitUntil([&] { return Exists(fs.tool() + "\\FacMerge.record.txt"); })) << "FacMerge.exe never started";
  // While the command line waits for FacMerge.exe, the window refuses to start.
  ExpectSecondCopyRefused(fs.fs8(), "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002");
  DeleteFileA(hold.c_str());
  const Result result = cli.Finish();
  ASSERT_TRUE(result.exitCode.has_value());
  EXPECT_EQ(*result.exitCode, 0u) << result.output;
  EXPECT_FALSE(result.windowShown);
  EXPECT_FALSE(MutexExists(kFs2002Mutex));
}

// A copy of the stand-in FacMerge.exe under another name, held running in its folder
// (by FacMerge.hold there) until the object goes.
class HeldStandIn {
 public:
  HeldStandIn(const std::string& folder, const std::string& name) : folder_(folder) {
    std::filesystem::create_directories(folder);
    const std::string exe = folder + "\\" + name;
    if (!Exists(exe)) std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), exe);
    WriteBytes(hold(), "");
    program_ = std::make_unique<Program>(exe);
    started_ = WaitUntil([&] { return Exists(folder + "\\FacMerge.record.txt"); });
  }
  ~HeldStandIn() { End(); }
  bool started() const { return started_; }
  void End() {
    DeleteFileA(hold().c_str());
    if (program_) program_->WaitForExit();
    program_.reset();
  }

 private:
  std::string hold() const { return folder_ + "\\FacMerge.hold"; }
  std::string folder_;
  std::unique_ptr<Program> program_;
  bool started_ = false;
};

TEST_F(CommandLineGui, NoAreaInTheAddonsFolderIsItsOwnExitCode) {
  ExpectRun(RunWithArguments(fs.fs9(), "/register"), 5,
            "There are no scerery to register the scenery library.\r\nNo area of the add-on is found in its folder (" +
                fs.addon() + "). scenery.cfg was left as it was.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
  EXPECT_FALSE(Exists(fs.backup()));
}

// The simulator's program, found by its path: running from the simulator's folder it
// refuses register and delete; of the same name elsewhere it is no obstacle.
TEST_F(CommandLineGui, TheSimulatorRunningFromItsFolderRefusesRegisterAndDelete) {
  fs.Install("RJTT");
  {
    HeldStandIn elsewhere(fs.other(), "fs9.exe");
    ASSERT_TRUE(elsewhere.started());
    ExpectRun(RunWithArguments(fs.fs9(), "/register"), 0, "Registering the scerery library was completed.\r\nDone.\r\n");
  }
  const std::string registered = kLibrary + NewArea(2, "RJTT");
  EXPECT_FILE(fs.cfg(), registered);
  DeleteFileA(fs.backup().c_str());

  HeldStandIn simulator(fs.sim(), "fs9.exe");
  ASSERT_TRUE(simulator.started());
  const std::string refused = "FS2004 (" + fs.sim() +
                              "\\fs9.exe) is running. Close it, then try again.\r\nRefused: the simulator has its "
                              "scenery library open. scenery.cfg was left as it was.\r\n";
  ExpectRun(RunWithArguments(fs.fs9(), "/delete"), 2, refused);
  fs.Install("RJFF");
  ExpectRun(RunWithArguments(fs.fs9(), "/register /folder:\"" + fs.sim() + "\""), 2, refused);
  EXPECT_FILE(fs.cfg(), registered);
  EXPECT_FALSE(Exists(fs.backup()));
  EXPECT_FILE(fs.sim() + "\\NewScenery.CFG", registered);
  ExpectRun(RunWithArguments(fs.fs9(), "/status RJTT"), 0,
            "RJTT: installed yes, listed yes, Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\r\n"
            "RJTT is listed in the scenery library.\r\n");

  simulator.End();
  ExpectRun(RunWithArguments(fs.fs9(), "/delete"), 0, "Deletion from the scenery library was completed.\r\nDone.\r\n");
  EXPECT_FILE(fs.cfg(), kLibrary);
}

// An entry the simulator's own dialog writes (absolute), or one with short names,
// lists the area for /status, which the uninstaller asks before it removes a folder,
// and so for /register (no second entry) and /delete (the entry goes).
TEST_F(CommandLineGui, EveryCommandFindsTheAreaByAbsoluteAndShortPaths) {
  fs.Install("RJTT");
  const std::string folder = fs.addon() + "\\Addon Scenery\\Halvora Soft\\RJTT";
  char shortFolder[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameA(folder.c_str(), shortFolder, MAX_PATH), 0u);
  EXPECT_EQ(std::string(shortFolder).find("Addon Scenery"), std::string::npos) << "no short name: " << shortFolder;
  const std::string status =
      "RJTT: installed yes, listed yes, Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\r\n"
      "RJTT is listed in the scenery library.\r\n";
  for (const std::string& local : {folder + "\\", std::string(shortFolder)}) {
    SCOPED_TRACE(local);
    const std::string library = kLibrary + "[Area.002]\r\nTitle=RJTT by hand\r\nLocal=" + local +
                                "\r\nActive=TRUE\r\nLayer=2\r\nRequired=FALSE\r\n\r\n";
    WriteBytes(fs.cfg(), library);
    ExpectRun(RunWithArguments(fs.fs9(), "/status RJTT"), 0, status);
    ExpectRun(RunWithArguments(fs.fs9(), "/register"), 1,
              "Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was "
              "left as it was.\r\n");
    EXPECT_FILE(fs.cfg(), library);
    ExpectRun(RunWithArguments(fs.fs9(), "/delete"), 0, "Deletion from the scenery library was completed.\r\nDone.\r\n");
    EXPECT_FILE(fs.cfg(), kLibrary);
  }
}

TEST_F(CommandLineGui, AFacMergeStillRunningFromTheToolsFolderRefusesTheFacilityCommand) {
  WriteBytes(fs.facility(), "facility data");
  HeldStandIn facMerge(fs.tool(), "FacMerge.exe");
  ASSERT_TRUE(facMerge.started());
  ExpectRun(RunWithArguments(fs.fs8(), "/registerfacility RJTT"), 2,
            "\"FacMerge.exe\" is still running.\r\nPlease try again after it has finished.\r\n"
            "Refused: FacMerge.exe in the tool's folder is still running. No file was touched.\r\n");
  EXPECT_FALSE(Exists(fs.sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG"));
  EXPECT_FALSE(Exists(fs.sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_BAK"));
  facMerge.End();
  ExpectRun(RunWithArguments(fs.fs8(), "/registerfacility RJTT"), 0,
            "May I register the AFCAD file?\r\nAnswer: Yes\r\nWaiting for FacMerge.exe to end...\r\n"
            "FacMerge.exe ended with exit code 0.\r\nRegistration of the AFCAD file was completed.\r\nDone.\r\n");
}


// A library padded with comment lines, so that the restore's reads and writes take
// a part of its run that kills can land in, of few areas, so that each run's
// other work stays short.
std::string BigLibrary(int areas) {
  std::string library = kLibrary;
  for (int i = 2; i <= areas; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "[Area.%03d]", i);
    library += std::string(section) + "\r\nTitle=Area " + std::to_string(i) + "\r\nLocal=Addon Scenery\\Area" +
               std::to_string(i) + "\r\nLayer=" + std::to_string(i) + "\r\nActive=TRUE\r\nRequired=FALSE\r\n" +
               "; " + std::string(10000, 'x') + "\r\n\r\n";
  }
  return library;
}

// The real FS2004 tool ended by TerminateProcess at moments spread over its /restore
// run, hundreds of times: scenery.cfg is always one whole library, neither library
// is ever lost, and the next run finishes or undoes the swap. Each run restores
// whatever the last one left, so the two libraries trade places back and forth.
TEST_F(CommandLineGui, ARestoreKilledAtAnyMomentLosesNoLibrary) {
  const std::string original = BigLibrary(58);
  const std::string originalCopy = fs.sim() + "\\scenery.HVS_ORG";
  const std::string newScenery = fs.sim() + "\\NewScenery.CFG";
  const std::string journal = fs.sim() + "\\scenery.HVS_SWAP";
  std::string library = BigLibrary(60), backup = BigLibrary(59);
  WriteBytes(fs.cfg(), library);
  WriteBytes(fs.backup(), backup);
  WriteBytes(originalCopy, original);
  WriteBytes(newScenery, library);
  const auto is = [](const std::string& path, const std::string& bytes) {
    const auto content = ReadBytes(path);
    return content && *content == bytes;
  };

  // How long a whole run takes, how far into it the swap begins (its journal
  // appears) and how long the swap lasts from there. Watching for the journal slows
  // the run, so the run is measured apart.
  using Clock = std::chrono::steady_clock;
  using Micros = std::chrono::microseconds;
  Micros run{}, swapSpan{};
  double swapShare = 0;
  constexpr int kMeasured = 3;
  for (int i = 0; i < 2 * kMeasured; ++i) {
    const bool watched = i % 2 == 1;
    const auto start = Clock::now();
    Program restore(fs.fs9(), "/restore");
    std::optional<Clock::time_point> journalSeen;
    if (watched) {
      while (restore.Running())
        if (!journalSeen && Exists(journal)) journalSeen = Clock::now();
    }
    ASSERT_EQ(restore.WaitForExit(), std::optional<DWORD>(0));
    const auto end = Clock::now();
    if (watched) {
      swapShare += std::chrono::duration<double>(journalSeen.value_or(end) - start) /
                   std::chrono::duration<double>(end - start) / kMeasured;
      swapSpan += std::chrono::duration_cast<Micros>(end - journalSeen.value_or(end)) / kMeasured;
    } else {
      run += std::chrono::duration_cast<Micros>(end - start) / kMeasured;
    }
    std::swap(library, backup);
    ASSERT_TRUE(is(fs.cfg(), library));
  }
  const Micros swap = std::chrono::duration_cast<Micros>(run * swapShare);

  // Every other kill anywhere in the run, by the time from its start; the others
  // aimed at the swap: once the journal is seen, after a delay spread over the
  // swap's measured length, so that they land inside it however the machine's load
  // stretches the run. Each in an order that does not drift with the load. Kills go
  // on past kKills (up to half as many again) until enough landed inside the swap
  // to say something of it.
  constexpr int kKills = 300;
  constexpr int kInTheSwapAtLeast = kKills / 20;
  int beforeTheSwap = 0, inTheSwap = 0, afterTheSwap = 0, ended = 0, finished = 0, undone = 0;
  int kills = 0;
  for (; kills < kKills || (inTheSwap < kInTheSwapAtLeast && kills < kKills * 3 / 2); ++kills) {
    const int i = kills;
    const int step = (i / 2 * 37) % (kKills / 2);
    const bool aimed = i % 2 == 1;
    const Micros delay = aimed ? swapSpan * step / (kKills / 2) : run * step / (kKills / 2);
    SCOPED_TRACE("kill " + std::to_string(i) + (aimed ? " after the journal + " : " after ") +
                 std::to_string(delay.count()) + " us");
    bool endedFirst = false;
    {
      // From before the start, as measured: much of a run passes inside CreateProcess.
      auto until = Clock::now() + delay;
      Program restore(fs.fs9(), "/restore");
      if (aimed) {
        while (restore.Running() && !Exists(journal)) {
        }
        until = Clock::now() + delay;
      }
      while (Clock::now() < until) Sleep(0);
      endedFirst = !restore.Running();
      if (endedFirst) ++ended;
      restore.Kill();
    }
    // One whole library in scenery.cfg; the one before and the restored one both kept.
    const bool restored = is(fs.cfg(), backup);
    ASSERT_TRUE(restored || is(fs.cfg(), library)) << "scenery.cfg is torn";
    const bool journalLeft = Exists(journal);
    ASSERT_TRUE(is(fs.cfg(), library) || (journalLeft && is(journal, library)) || is(fs.backup(), library))
        << "the library before is lost";
    ASSERT_TRUE(restored || is(fs.backup(), backup)) << "the restored library is lost";
    if (journalLeft)
      ++inTheSwap;
    else if (restored)
      ++afterTheSwap;
    else
      ++beforeTheSwap;

    // The next run finishes or undoes the swap before it does anything else.
    const Result status = RunWithArguments(fs.fs9(), "/status");
    ASSERT_EQ(status.exitCode, std::optional<DWORD>(0)) << status.output;
    ASSERT_FALSE(Exists(journal));
    if (is(fs.cfg(), backup)) {
      ++finished;
      ASSERT_TRUE(is(fs.backup(), library));
      std::swap(library, backup);
    } else {
      ++undone;
      ASSERT_TRUE(is(fs.cfg(), library));
      ASSERT_TRUE(is(fs.backup(), backup));
    }
    ASSERT_TRUE(is(newScenery, library));
  }
  EXPECT_TRUE(is(originalCopy, original));
  std::printf("/restore runs %lld us, its swap from about %lld us for about %lld us; %d kills: %d before the "
              "swap, %d inside it (journal left), %d after it (%d of them after the run ended); the next run left %d "
              "restored, %d as before\n",
              static_cast<long long>(run.count()), static_cast<long long>(swap.count()),
              static_cast<long long>(swapSpan.count()), kills, beforeTheSwap, inTheSwap, afterTheSwap, ended, finished,
              undone);
  // A count that says something: kills inside the swap, not only before and after it.
  EXPECT_GE(inTheSwap, kInTheSwapAtLeast);
}

}  // namespace
}  // namespace km4::gui
