// TMainF of the launcher: one button for each setup tool, one that opens the
// readme in Notepad, and Exit. It has no busy state, no single-instance mutex
// and no message of its own; what it starts runs on its own.
#pragma once

#include <string>
#include <string_view>

#include "forms.h"
#include "program_start.h"
#include "tool_frame.h"
#include "tool_system.h"

namespace km4::launcher {

// The taskbar entry's text, in both languages.
inline constexpr std::string_view kApplicationTitle = "Setup Tool Launcher";

// The files the launcher expects beside itself.
inline constexpr std::string_view kFs2004ToolFile = "KM4_FS9.exe";
inline constexpr std::string_view kFs2002ToolFile = "KM4_FS8_update.exe";
inline constexpr std::string_view kReadmeFile = "KM4_readme.txt";
inline constexpr std::string_view kNotepadFile = "notepad.exe";

extern const forms::FormDescription kMainFDescription;

class TMainF : public ToolFrame {
 public:
  // environment: a frame without a single instance. starter and systemFolder
  // outlive the window.
  TMainF(const FrameEnvironment& environment, ProgramStarter& starter, SystemFolder& systemFolder);

  void btn_FS2004Click();
  void btn_FS2002Click();
  void btn_txtClick();
  void btn_exitClick();

 private:
  // A file beside the launcher, by its full path.
  std::string Beside(std::string_view file) const;
  // Starts program with the launcher's folder as its working folder. What the
  // start gives is not looked at: a missing program starts nothing and the
  // launcher says nothing.
  void Start(const std::string& program, const std::string& parameters);

  ProgramStarter& starter_;
  SystemFolder& systemFolder_;
};

}  // namespace km4::launcher
