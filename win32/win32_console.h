// The command line's reach into the real system: its arguments, and where its
// output goes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace km4 {

// The program's arguments without its own name, split as the system splits a
// command line (quotes removed), in the system's ANSI code page without best fit.
struct ProgramArguments {
  std::vector<std::string> ansi;
  // The first argument that the code page cannot hold, as it was typed (UTF-8).
  // Its ANSI form holds the code page's default character in place of what is
  // missing; it must not be used.
  std::optional<std::string> unrepresentable;
};
ProgramArguments CommandLineArguments();
// The same for the given command line, program name first, in codePage.
ProgramArguments CommandLineArguments(const wchar_t* commandLine, UINT codePage = CP_ACP);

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
