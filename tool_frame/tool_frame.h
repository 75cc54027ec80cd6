// The frame of every tool's main window: the start-up sequence with the general
// error display, the application title, the program folder step, the busy state,
// the close guard, the single-instance check and Exit. A tool adds its controls
// and commands on top; the setup tools add their scenery part.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "forms.h"
#include "platform.h"
#include "texts.h"
#include "tool_system.h"

namespace km4 {

// What the frame reaches of the system.
struct FrameEnvironment {
  forms::Application& application;
  MessageBoxes& boxes;
  const CodePage& codePage;
  Language language;
  ProgramFolder& programFolder;
  // Null for a tool that allows any number of running copies.
  SingleInstance* singleInstance;
};

// What differs between the tools that use the frame.
struct FrameSettings {
  // The single-instance mutex; empty: no check (the environment may then hold no
  // SingleInstance).
  std::string_view mutexName;
  // Flipped by ToggleBusy in this order; empty for a tool without a busy state.
  std::span<const std::string_view> busyControls;
};

// The base of each tool's TMainF.
class ToolFrame {
 public:
  ToolFrame(const FrameEnvironment& environment, const FrameSettings& settings);
  virtual ~ToolFrame();
  ToolFrame(const ToolFrame&) = delete;
  ToolFrame& operator=(const ToolFrame&) = delete;

  forms::Form& form() { return *form_; }
  bool Busy() const { return busy_; }
  // The folder the program folder step made current (ANSI bytes): the program's
  // own folder, where the files delivered beside it are.
  const std::string& ProgramFolderPath() const { return programFolder_; }

  // Flips the busy flag and the controls, then processes pending messages. Every
  // command calls it once before its first step and once after its last.
  void ToggleBusy();
  // Runs steps between two ToggleBusy calls; the second comes however the steps
  // end. The steps may show message boxes and modal forms.
  void WhileBusy(const std::function<void()>& steps);
  // Runs a procedure that makes its own two ToggleBusy calls (around a modal
  // dialog of its own, say). When an error leaves it in between, the second call
  // is made here before the error goes on, so the tool is idle again.
  void RunTogglingCommand(const std::function<void()>& procedure);

  // The frame's handlers.
  void FormShow();
  bool FormCloseQuery();
  void Button_EndClick();

 protected:
  // Binds the frame's handlers (FormShow, FormCloseQuery, Button_EndClick), builds
  // the form with its stored texts and sets the English ones when the program
  // shows English.
  void BuildForm(const forms::FormDescription& description);
  forms::Events& events() { return events_; }
  const FrameEnvironment& frameEnvironment() const { return environment_; }
  Language language() const { return environment_.language; }

  // Constructor step: the program's own folder becomes the current folder.
  void ProgramFolderStep();
  // Quit request: the program ends without a question and without the close guard.
  void Exit() { environment_.application.Terminate(); }

  // Called by ToggleBusy after the busy controls: a tool flips what depends on
  // its own state here.
  virtual void FlipMoreBusyControls() {}
  void Flip(std::string_view control);
  // Called by FormShow once the window holds its single-instance mutex, before the
  // user can do anything: what must not run beside another copy of the tool.
  virtual void HoldingSingleInstance() {}

  // ToggleBusy now and again when the scope ends, however it ends.
  class BusyScope {
   public:
    explicit BusyScope(ToolFrame& frame) : frame_(frame) { frame_.ToggleBusy(); }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    ToolFrame& frame_;
  };

 private:
  // The second ToggleBusy of a command that an error ends; it must not throw.
  void ToggleBusyQuietly();

  FrameEnvironment environment_;
  FrameSettings settings_;
  forms::Events events_;
  std::unique_ptr<forms::Form> form_;
  bool busy_ = false;
  bool mutexCreated_ = false;
  std::string programFolder_;
};

// The start-up sequence: the application title, then createWindows (the main
// window and its hidden dialogs), then the message loop. An error leaving any of
// it goes to the general error display. Returns the exit code, 0 on every path.
int RunTool(forms::Application& application, std::string_view title,
            const std::function<std::unique_ptr<ToolFrame>()>& createWindows);

}  // namespace km4
