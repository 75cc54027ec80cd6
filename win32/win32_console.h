// The command line's reach into the real system: its arguments, and where its
// output goes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace km4 {

// The program's arguments without its own name, in the system's ANSI code page,
// split as the system splits a command line (quotes removed).
std::vector<std::string> CommandLineArguments();
// The same for the given command line, program name first.
std::vector<std::string> CommandLineArguments(const wchar_t* commandLine);

// Output to the standard output handle when the program was given one (a file or
// a pipe: the bytes in the ANSI code page, as console programs write them); else
// to the console of the parent process (the wide API, so every language shows);
// else nowhere.
class Win32ConsoleSink : public TextSink {
 public:
  Win32ConsoleSink();
  ~Win32ConsoleSink() override;
  Win32ConsoleSink(const Win32ConsoleSink&) = delete;
  Win32ConsoleSink& operator=(const Win32ConsoleSink&) = delete;

  void Line(std::string_view utf8) override;

 private:
  enum class Target { Nowhere, Console, Bytes };
  void Write(std::string_view utf8);

  Target target_ = Target::Nowhere;
  HANDLE handle_ = nullptr;
  bool ownsHandle_ = false;
};

}  // namespace km4
