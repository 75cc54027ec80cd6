// Starting another program: the interface through which the core starts one, and
// the started program, which can tell whether it still runs; and the programs
// that run on the system, found by their executable's path. The Win32 adapters
// go through the shell and the process list; the native tests script them.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace km4 {

// A program started by this one.
class StartedProgram {
 public:
  virtual ~StartedProgram() = default;
  // True while the program's process has not ended.
  virtual bool Running() = 0;
  // Waits until the program has ended and gives its exit code; nullopt when
  // there is no process of ours to wait for.
  virtual std::optional<int> WaitForExit() = 0;
};

struct ProgramStartResult {
  // The shell's result: greater than 32 on success, an error number otherwise.
  int shellResult = 0;
  // The started program; null when the start failed.
  std::unique_ptr<StartedProgram> program;
  bool Started() const { return shellResult > 32; }
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Opens program (a full path, ANSI bytes) with the parameters as its command
  // line, workingFolder as its current folder and its window shown normally.
  // Does not wait for it. Nothing but the file at that path is ever started.
  virtual ProgramStartResult Start(const std::string& program, const std::string& parameters,
                                   const std::string& workingFolder) = 0;
};

// The programs running on the system, whoever started them.
class RunningPrograms {
 public:
  virtual ~RunningPrograms() = default;
  // True when a process runs from the executable at programPath (a full path, ANSI
  // bytes): the same file path, ignoring case, with short names expanded. A
  // program of that name in another folder does not count.
  virtual bool IsRunning(const std::string& programPath) = 0;
};

}  // namespace km4
