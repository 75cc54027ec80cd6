// The program-start adapter on the real shell, with the stand-in FacMerge.exe:
// what it is started with, whether it still runs, and that a program missing
// from the given folder is not looked for anywhere else.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "facility_data.h"
#include "memory_registry.h"
#include "scripted_message_boxes.h"
#include "win32_code_page.h"
#include "win32_file_system.h"
#include "win32_program_starter.h"
#include "win32_user_folders.h"
#include "remove_tree.h"

namespace km4 {
namespace {

using testing::RemoveTree;

constexpr char kStandInTitle[] = "FacMerge.exe stand-in (test program, changes no facility data)";

class Win32ProgramStarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    root_ = std::string(temp) + "km4_start_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(root_);
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr)) << root_;
    for (const char* name : {"tool", "current", "onpath", "Halvora Soft"})
      ASSERT_TRUE(CreateDirectoryA(Path(name).c_str(), nullptr)) << name;
  }
  void TearDown() override {
    // Let a held stand-in go before its folder is removed.
    DeleteFileA(Path("tool\\FacMerge.hold").c_str());
    DeleteFileA(Path("Halvora Soft\\FacMerge.hold").c_str());
    if (program_) WaitUntil([&] { return !program_->Running(); }, 10000);
    program_.reset();
    RemoveTree(root_);
  }

  std::string Path(const std::string& name) const { return root_ + "\\" + name; }

  void PlaceStandIn(const std::string& folder) {
    ASSERT_TRUE(CopyFileA(KM4_FACMERGE_STANDIN, Path(folder + "\\FacMerge.exe").c_str(), FALSE))
        << KM4_FACMERGE_STANDIN << " " << GetLastError();
  }
  static void Touch(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
  }
  // The bytes on disk; "<missing>" when there is no file.
  static std::string Content(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
  }
  static bool WaitUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > limitMs) return false;
      Sleep(20);
    }
    return true;
  }

  std::string root_;
  std::unique_ptr<StartedProgram> program_;
  Win32ProgramStarter starter_;
};

TEST_F(Win32ProgramStarterTest, StartsByFullPathInTheWorkingFolderAndTellsWhileItRuns) {
  // A folder with a space, as under "Program Files".
  PlaceStandIn("Halvora Soft");
  Touch(Path("Halvora Soft\\FacMerge.hold"));
  const std::string record = Path("Halvora Soft\\FacMerge.record.txt");

  const std::string folder = Path("Halvora Soft");
  ProgramStartResult started =
      starter_.Start(folder + "\\FacMerge.exe", "New\\AFCAD1_RJTT.TXT Org\\RJCH.TXT", folder);
  EXPECT_GT(started.shellResult, 32);
  ASSERT_TRUE(started.Started());
  ASSERT_NE(started.program, nullptr);
  program_ = std::move(started.program);

  ASSERT_TRUE(WaitUntil([&] { return Content(record) != "<missing>"; }, 10000)) << "the stand-in did not start";
  EXPECT_EQ(Content(record), std::string(kStandInTitle) + "\tmodule=" + folder + "\\FacMerge.exe" +
                                 "\tfolder=" + folder + "\tparameters=New\\AFCAD1_RJTT.TXT Org\\RJCH.TXT\r\n");
  Sleep(200);
  EXPECT_TRUE(program_->Running()) << "held by FacMerge.hold";

  ASSERT_TRUE(DeleteFileA(Path("Halvora Soft\\FacMerge.hold").c_str()));
  EXPECT_TRUE(WaitUntil([&] { return !program_->Running(); }, 10000));
  EXPECT_FALSE(program_->Running());
}

TEST_F(Win32ProgramStarterTest, AProgramMissingFromTheGivenFolderIsNotLookedForElsewhere) {
  // A FacMerge.exe in the current folder and one on PATH, neither of them the one asked for.
  PlaceStandIn("current");
  PlaceStandIn("onpath");
  const std::string record = Path("record.txt");
  char oldFolder[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, oldFolder);
  char oldPath[32767] = {};
  const DWORD pathLength = GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
  ASSERT_TRUE(SetCurrentDirectoryA(Path("current").c_str()));
  SetEnvironmentVariableA("PATH", (Path("onpath") + ";" + oldPath).c_str());
  SetEnvironmentVariableA("KM4_FACMERGE_RECORD", record.c_str());  // wherever a stand-in starts

  struct Case {
    std::string program;
    std::string workingFolder;
  };
  const Case cases[] = {
      {Path("tool\\FacMerge.exe"), Path("tool")},           // the folder is there, the program not
      {Path("gone\\FacMerge.exe"), Path("tool")},           // the folder is missing too
      {Path("tool\\FacMerge.exe"), Path("current")},        // the working folder holds one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " in " + c.workingFolder);
    ProgramStartResult started = starter_.Start(c.program, "New\\AFCAD1_RJTT.TXT", c.workingFolder);
    EXPECT_LE(started.shellResult, 32);
    EXPECT_FALSE(started.Started());
    EXPECT_EQ(started.program, nullptr);
  }
  Sleep(500);  // time for a wrongly started stand-in to write its line
  const std::string recorded = Content(record);

  SetEnvironmentVariableA("KM4_FACMERGE_RECORD", nullptr);
  SetEnvironmentVariableA("PATH", pathLength > 0 ? oldPath : nullptr);
  SetCurrentDirectoryA(oldFolder);
  EXPECT_EQ(recorded, "<missing>");
}

// The airport dialog as a user who checks RJTT and RJCH, or cancels.
class ChoosingDialog : public AirportDialog {
 public:
  bool cancel = false;
  int ShowModal(std::string_view, AirportSelection& selection) override {
    if (cancel) return kIdCancel;
    selection = {true, false, true, false, false};
    return kIdOk;
  }
};

TEST_F(Win32ProgramStarterTest, TheFacilityCommandIsRefusedWhileItsFacMergeRuns) {
  PlaceStandIn("tool");
  Touch(Path("tool\\FacMerge.hold"));
  const std::string afd = Path("FS2002\\Scenedb\\AFDFILES\\scenery");
  for (const char* folder :
       {"FS2002", "FS2002\\Scenedb", "FS2002\\Scenedb\\AFDFILES", "FS2002\\Scenedb\\AFDFILES\\scenery"})
    ASSERT_TRUE(CreateDirectoryA(Path(folder).c_str(), nullptr)) << folder;
  Touch(afd + "\\japanafd.bgl");

  Win32FileSystem files;
  testing::ScriptedMessageBoxes boxes;
  testing::MemoryRegistry registry;
  const Win32CodePage codePage = Win32CodePage::System();
  Win32UserFolders userFolders;
  Platform platform{files, boxes, registry, codePage, Language::English, userFolders};
  ChoosingDialog dialog;
  FacilityDataUnit unit(platform, starter_,
                        {[] {}, [&] { return Path("FS2002\\"); }, dialog, Path("tool")});
  const std::string record = Path("tool\\FacMerge.record.txt");

  boxes.answers = {kIdYes};
  unit.Run(kFacilityRegistration);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "Registration of the AFCAD file was completed.");
  EXPECT_NE(GetFileAttributesA((afd + "\\japanafd.HVS_ORG").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((afd + "\\japanafd.HVS_BAK").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(WaitUntil([&] { return Content(record) != "<missing>"; }, 10000));
  EXPECT_EQ(Content(record), std::string(kStandInTitle) + "\tmodule=" + Path("tool\\FacMerge.exe") +
                                 "\tfolder=" + Path("tool") +
                                 "\tparameters=New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJCH.TXT\r\n");

  // While the stand-in is held, a further command stops before its dialog.
  boxes.shown.clear();
  unit.Run(kFacilityRestore);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Warning");
  EXPECT_EQ(boxes.shown[0].text, "\"FacMerge.exe\" is still running.\nPlease try again after it has finished.");

  // Once it has ended, the dialog comes again (a cancelled one shows no box).
  ASSERT_TRUE(DeleteFileA(Path("tool\\FacMerge.hold").c_str()));
  dialog.cancel = true;
  EXPECT_TRUE(WaitUntil(
      [&] {
        boxes.shown.clear();
        unit.Run(kFacilityRestore);
        return boxes.shown.empty();
      },
      10000));
}

}  // namespace
}  // namespace km4
