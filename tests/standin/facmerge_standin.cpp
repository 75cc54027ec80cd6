// A stand-in for FacMerge.exe, the add-on's facility installer, which this suite
// does not contain. It changes no facility data. It appends one line to a record
// file: that it is the stand-in, its own path, its working folder and its
// parameters. The record file is the one named by KM4_FACMERGE_RECORD, or
// FacMerge.record.txt in its working folder. While FacMerge.hold exists in its
// working folder it keeps running (30 s at most), so that tests can see a merge
// that is still at work. Its exit code is the number in FacMerge.exitcode in its
// working folder, 0 without that file, so that tests can see a merge that fails.
//
// Put in a setup tool's place, it stands for a tool that misbehaves, as the
// environment tells it: KM4_STANDIN_OUTPUT is written to its standard output (a
// line that is no closing line), KM4_STANDIN_WAIT_MS is how long it then waits
// before it ends (a tool that hangs), and KM4_STANDIN_EXIT its exit code (1 as
// taskkill /F gives, or an exception code such as 3221225477, 0xC0000005, as a
// crash gives); the exit code file is not read then.
#include <windows.h>

#include <cstdlib>

#include <fstream>
#include <string>

namespace {

constexpr DWORD kHoldLimitMs = 30000;
constexpr char kTitle[] = "FacMerge.exe stand-in (test program, changes no facility data)";

std::string CurrentFolder() {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  return std::string(buffer, length < MAX_PATH ? length : 0);
}

std::string ModulePath() {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, length < MAX_PATH ? length : 0);
}

// The command line without the program's own name.
std::string Parameters() {
  const char* line = GetCommandLineA();
  if (*line == '"') {
    ++line;
    while (*line != '\0' && *line != '"') ++line;
    if (*line == '"') ++line;
  } else {
    while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

std::string RecordPath(const std::string& folder) {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("KM4_FACMERGE_RECORD", buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return buffer;
  return folder + "\\FacMerge.record.txt";
}

void AppendLine(const std::string& path, const std::string& line) {
  // Several stand-ins may append at once: retry while another holds the file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(file);
      return;
    }
    Sleep(10);
  }
}

std::string Environment(const char* name) {
  char buffer[4096] = {};
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string folder = CurrentFolder();
  AppendLine(RecordPath(folder), std::string(kTitle) + "\tmodule=" + ModulePath() + "\tfolder=" + folder +
                                     "\tparameters=" + Parameters() + "\r\n");

  const std::string output = Environment("KM4_STANDIN_OUTPUT");
  if (!output.empty()) {
    const std::string line = output + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  const std::string wait = Environment("KM4_STANDIN_WAIT_MS");
  if (!wait.empty()) Sleep(std::strtoul(wait.c_str(), nullptr, 10));
  const std::string exit = Environment("KM4_STANDIN_EXIT");
  if (!exit.empty()) return static_cast<int>(std::strtoul(exit.c_str(), nullptr, 10));

  const std::string hold = folder + "\\FacMerge.hold";
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES && GetTickCount() - start < kHoldLimitMs)
    Sleep(20);

  std::ifstream exitCode(folder + "\\FacMerge.exitcode");
  int code = 0;
  if (exitCode >> code) return code;
  return 0;
}
