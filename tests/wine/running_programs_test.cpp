// The running-programs adapter on real processes: copies of the stand-in
// FacMerge.exe named fs9.exe, held running, found by their executable's full path
// however it is written, and never by their name alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "remove_tree.h"
#include "win32_running_programs.h"

namespace km4 {
namespace {

using testing::RemoveTree;
using Query = Win32RunningPrograms::ImageQuery;

// A stand-in started in its own folder, held running by FacMerge.hold there until
// the object goes, and ended then in any case.
class HeldProgram {
 public:
  // start: the path it is started by (a short form, say); folder: where it is.
  HeldProgram(const std::string& start, const std::string& folder) : hold_(folder + "\\FacMerge.hold") {
    const HANDLE file = CreateFileA(hold_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + start + "\"";
    started_ = CreateProcessA(start.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.c_str(), &startup, &info_) != FALSE;
    // Its record of the start says it runs; a process not yet set up may not show its path.
    const std::string record = folder + "\\FacMerge.record.txt";
    for (int i = 0; started_ && i < 500 && GetFileAttributesA(record.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
      Sleep(20);
  }
  ~HeldProgram() { End(); }
  HeldProgram(const HeldProgram&) = delete;
  HeldProgram& operator=(const HeldProgram&) = delete;

  bool started() const { return started_; }
  void End() {
    DeleteFileA(hold_.c_str());
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    started_ = false;
  }

 private:
  std::string hold_;
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

class Win32RunningProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    root_ = std::string(temp) + "km4_running_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(root_);
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr)) << root_;
    for (const std::string& folder : {Simulator(), Other()}) {
      ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
      ASSERT_TRUE(CopyFileA(KM4_FACMERGE_STANDIN, (folder + "\\fs9.exe").c_str(), FALSE)) << GetLastError();
    }
  }
  void TearDown() override { RemoveTree(root_); }

  // With spaces, as simulators are installed: it has a short name.
  std::string Simulator() const { return root_ + "\\Microsoft Games FS9"; }
  std::string Other() const { return root_ + "\\Other Copy"; }

  // Each way the adapter may ask for a process's executable.
  bool RunningEitherWay(const std::string& path, bool expected) {
    bool agreed = true;
    for (Query query : {Query::Best, Query::FirstModule}) {
      const bool running = Win32RunningPrograms(query).IsRunning(path);
      EXPECT_EQ(running, expected) << path << (query == Query::Best ? " (best query)" : " (first module)");
      agreed = agreed && running == expected;
    }
    return agreed;
  }

  std::string root_;
};

TEST_F(Win32RunningProgramsTest, TheProgramIsFoundByItsPathHoweverWritten) {
  const std::string program = Simulator() + "\\fs9.exe";
  RunningEitherWay(program, false);
  HeldProgram held(program, Simulator());
  ASSERT_TRUE(held.started()) << GetLastError();

  char shortPath[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameA(program.c_str(), shortPath, MAX_PATH), 0u);
  EXPECT_EQ(std::string(shortPath).find("Microsoft Games"), std::string::npos) << "no short name: " << shortPath;
  std::string upper = program;
  CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  for (const std::string& path : {program, upper, std::string(shortPath), Other() + "\\..\\Microsoft Games FS9\\fs9.exe"})
    RunningEitherWay(path, true);
  // The same name in another folder, and another name in the same folder, are not it.
  RunningEitherWay(Other() + "\\fs9.exe", false);
  RunningEitherWay(Simulator() + "\\fs2002.exe", false);

  held.End();
  RunningEitherWay(program, false);
}

TEST_F(Win32RunningProgramsTest, ASameNamedProgramOfAnotherFolderDoesNotCount) {
  HeldProgram other(Other() + "\\fs9.exe", Other());
  ASSERT_TRUE(other.started()) << GetLastError();
  RunningEitherWay(Other() + "\\fs9.exe", true);
  RunningEitherWay(Simulator() + "\\fs9.exe", false);
}

// Windows may report the executable of a process started by a short path in that
// short form, which the adapter expands; Wine 8 reports the long form itself, so
// here this shows only that such a start is found.
TEST_F(Win32RunningProgramsTest, AProgramStartedByItsShortPathIsFoundByItsLongOne) {
  char shortFolder[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameA(Simulator().c_str(), shortFolder, MAX_PATH), 0u);
  HeldProgram held(std::string(shortFolder) + "\\fs9.exe", shortFolder);
  ASSERT_TRUE(held.started()) << GetLastError();
  RunningEitherWay(Simulator() + "\\fs9.exe", true);
}

}  // namespace
}  // namespace km4
