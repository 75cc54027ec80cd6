// Measures how long programs take from their start to their first painted window.
//
//   km4_startup_probe [--rounds N] [--warm-up N] [--limit MS] [--idle] LABEL=COMMAND ...
//
// Each round starts every COMMAND once, in the order given, one after the other:
// the programs are interleaved, so a machine that slows down weighs on all alike.
// A start is timed from just before CreateProcess until a visible top-level window
// of the new process, and every visible window inside it, has an empty update
// region: the window has been shown and has answered its paint request, so what
// the user sees is drawn. Then the window is sent WM_CLOSE and the program must end.
// The programs start in the folder of their .exe.
//
// Prints one line per start, "start ROUND LABEL MS" (ROUND w1, w2, ... for the
// warm-up starts, which are left out of any figure), and for the first start of
// each program "window LABEL CLASS WIDTHxHEIGHT". With --idle it also prints
// "idle ROUND LABEL MS painted|unpainted": when WaitForInputIdle returned, and
// whether the window was painted by then. A start Wine could not set up is tried
// again, with a line "retry ROUND LABEL: ...".
// Exit code 0 when every start showed a painted window; 1 when one did not, or
// showed a message box first (a program that does not start as users see it).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Program {
  std::string label;
  std::string command;
  bool described = false;
};

struct Options {
  int rounds = 10;
  int warmUp = 3;
  DWORD limitMs = 30000;
  bool idle = false;
  std::vector<Program> programs;
};

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / frequency;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool HasClientArea(HWND window) {
  RECT client;
  return GetClientRect(window, &client) && client.right > 0 && client.bottom > 0;
}

// GetUpdateRect without erasing only asks the server for the region: it sends
// the other process nothing.
bool Validated(HWND window) { return !GetUpdateRect(window, nullptr, FALSE); }

BOOL CALLBACK ChildPainted(HWND child, LPARAM all) {
  if (IsWindowVisible(child) && !Validated(child)) {
    *reinterpret_cast<bool*>(all) = false;
    return FALSE;
  }
  return TRUE;
}

bool Painted(HWND window) {
  if (!Validated(window)) return false;
  bool all = true;
  EnumChildWindows(window, &ChildPainted, reinterpret_cast<LPARAM>(&all));
  return all;
}

struct Search {
  DWORD pid;
  HWND shown = nullptr;    // a visible window with a client area
  HWND painted = nullptr;  // such a window, painted
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window) || !HasClientArea(window)) return TRUE;
  if (!search->shown) search->shown = window;
  if (Painted(window)) {
    search->painted = window;
    return FALSE;
  }
  return TRUE;
}

Search Look(DWORD pid) {
  Search search{pid};
  EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
  return search;
}

// The folder of the program the command starts (its first word, quoted or not).
std::string FolderOf(const std::string& command) {
  std::string exe;
  if (!command.empty() && command[0] == '"') {
    exe = command.substr(1, command.find('"', 1) - 1);
  } else {
    exe = command.substr(0, command.find(' '));
  }
  std::size_t cut = exe.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : exe.substr(0, cut);
}

void Fail(const Program& program, const std::string& what) {
  std::printf("error %s: %s\n", program.label.c_str(), what.c_str());
  std::fflush(stdout);
}

std::string TextOf(HWND window) {
  char text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  return text;
}

// One start of the program; false when it showed no painted window of its own.
bool StartOnce(const Options& options, Program& program, const std::string& round) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string command = program.command;
  std::string folder = FolderOf(command);
  // Now and then Wine cannot set up a new process before any of its code runs
  // (its address space clashes: ERROR_INTERNAL_ERROR). That start is not the
  // program's and is tried again, from a new start time, and said.
  double start = 0;
  for (int attempt = 1;; ++attempt) {
    start = Now();
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process))
      break;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      Fail(program, "cannot start it, error " + std::to_string(error));
      return false;
    }
    std::printf("retry %s %s: Wine could not set up the process (error %lu)\n", round.c_str(),
                program.label.c_str(), error);
  }
  bool ok = true;
  if (options.idle) {
    DWORD idle = WaitForInputIdle(process.hProcess, options.limitMs);
    const double at = Now() - start;
    bool painted = Look(process.dwProcessId).painted != nullptr;
    std::printf("idle %s %s %.1f %s%s\n", round.c_str(), program.label.c_str(), at,
                painted ? "painted" : "unpainted", idle == 0 ? "" : " (no idle state)");
  }

  HWND window = nullptr;
  double took = 0;
  for (;;) {
    Search search = Look(process.dwProcessId);
    if (search.painted) {
      took = Now() - start;
      window = search.painted;
      break;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      Fail(program, "it ended with exit code " + std::to_string(code) + " and no painted window");
      ok = false;
      break;
    }
    if (Now() - start > options.limitMs) {
      Fail(program, search.shown ? "its window was shown but not painted in the time limit"
                                 : "no window in the time limit");
      ok = false;
      break;
    }
    Sleep(1);
  }

  if (window && ClassOf(window) == "#32770") {
    Fail(program, "a message box came first: \"" + TextOf(GetDlgItem(window, 0xFFFF)) + "\"");
    ok = false;
  } else if (window) {
    std::printf("start %s %s %.1f\n", round.c_str(), program.label.c_str(), took);
    if (!program.described) {
      RECT client;
      GetClientRect(window, &client);
      std::printf("window %s %s %ldx%ld\n", program.label.c_str(), ClassOf(window).c_str(),
                  client.right, client.bottom);
      program.described = true;
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  std::fflush(stdout);
  if (WaitForSingleObject(process.hProcess, ok ? 10000 : 0) != WAIT_OBJECT_0) {
    if (ok) Fail(program, "it did not end after WM_CLOSE");
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
    ok = false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Let the server finish with the ended process before the next start.
  Sleep(50);
  return ok;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto number = [&](int& into) {
      if (i + 1 >= argc) return false;
      into = std::atoi(argv[++i]);
      return into >= 0;
    };
    int value = 0;
    if (argument == "--rounds") {
      if (!number(options.rounds) || options.rounds == 0) return false;
    } else if (argument == "--warm-up") {
      if (!number(options.warmUp)) return false;
    } else if (argument == "--limit") {
      if (!number(value) || value == 0) return false;
      options.limitMs = static_cast<DWORD>(value);
    } else if (argument == "--idle") {
      options.idle = true;
    } else {
      std::size_t equals = argument.find('=');
      if (equals == 0 || equals == std::string::npos || equals + 1 == argument.size()) return false;
      options.programs.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
    }
  }
  return !options.programs.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::printf("usage: km4_startup_probe [--rounds N] [--warm-up N] [--limit MS] [--idle] "
                "LABEL=COMMAND ...\n");
    return 2;
  }
  for (int round = 1; round <= options.warmUp + options.rounds; ++round) {
    std::string name = round <= options.warmUp ? "w" + std::to_string(round)
                                               : std::to_string(round - options.warmUp);
    for (Program& program : options.programs)
      if (!StartOnce(options, program, name)) return 1;
  }
  return 0;
}
