// The frame both setup tools share: start-up, the busy state, the single-instance
// check, the close guard, Exit and Support, and the parts of the main window's
// constructor and commands that are the same in both tools. The tools differ
// only in data: their ToolProfile and the names of their controls.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "forms.h"
#include "scenery.h"
#include "support_dialog.h"
#include "texts.h"

namespace km4 {

inline constexpr std::string_view kApplicationTitle = "Setup Tool (Vol.4)";

// The program's own file and the process's current folder.
class ProgramFolder {
 public:
  virtual ~ProgramFolder() = default;
  // The program's full path (ANSI bytes), at most 260 characters with the NUL.
  virtual std::string ModulePath() = 0;
  // Makes folder the current folder; the result is not reported.
  virtual void ChangeFolder(const std::string& folder) = 0;
};

// The named mutex that allows one running copy of a tool.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // Creates the mutex without taking it and tells whether it existed already,
  // in one step.
  virtual bool CreateAndCheckExisted(std::string_view name) = 0;
  // Releases the mutex created (it was never owned, so it stays until the end).
  virtual void Release() = 0;
};

// The shell's folder dialog, modal to the main window.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // prompt: UTF-8. Returns the chosen folder's path (ANSI bytes), or the empty
  // text when nothing was chosen.
  virtual std::string SelectFolder(std::string_view prompt) = 0;
};

struct ToolEnvironment {
  forms::Application& application;
  Platform& platform;
  ProgramFolder& programFolder;
  SingleInstance& singleInstance;
  FolderPicker& picker;
};

// The names of a main window's controls that the frame works on.
struct FrameLayout {
  std::string_view folderBox;
  // Flipped by ToggleBusy in this order whatever the box holds.
  std::span<const std::string_view> alwaysFlipped;
  // Flipped by ToggleBusy in this order when the box holds text; switched by the
  // enabling rule.
  std::span<const std::string_view> commandButtons;
};

// The base of each tool's TMainF.
class SetupFrame {
 public:
  SetupFrame(ToolEnvironment& environment, const ToolProfile& profile, const FrameLayout& layout);
  virtual ~SetupFrame();
  SetupFrame(const SetupFrame&) = delete;
  SetupFrame& operator=(const SetupFrame&) = delete;

  forms::Form& form() { return *form_; }
  bool Busy() const { return busy_; }
  const std::string& AddonPath() const { return addonPath_; }
  // The two folders the procedures work from, as they are now.
  FolderInputs Inputs();
  SceneryUnit& scenery() { return scenery_; }
  TForm3* supportDialog() { return form3_.get(); }

  // Flips the busy flag and the controls, then processes pending messages.
  void ToggleBusy();

  // The frame's handlers.
  void FormShow();
  bool FormCloseQuery();
  void Button_EndClick();
  void Button_SupportClick();

  // Dialogs created after the main window and before the support dialog.
  virtual void CreateDialogs() {}
  void AttachSupportDialog(std::unique_ptr<TForm3> dialog) { form3_ = std::move(dialog); }

 protected:
  // Binds the frame's handlers, builds the form with its stored texts and sets
  // the English ones when the program shows English.
  void BuildForm(const forms::FormDescription& description);
  forms::Events& events() { return events_; }
  ToolEnvironment& environment() { return environment_; }
  Language language() const { return environment_.platform.language; }

  // Constructor steps.
  void ProgramFolderStep();
  void SimulatorFolderStep();
  void AddonFolderStep();

  // The enabling rule: the command buttons follow whether the box holds text.
  void EnablingRule();
  // The folder picker into the box; a cancelled picker changes nothing.
  void Browse();
  // A scenery command: question, procedure, (FS2004) the copy to NewScenery.CFG,
  // done message, all between two ToggleBusy calls.
  void SceneryCommand(const Message& question, bool (SceneryUnit::*procedure)(const FolderInputs&),
                      const Message& done);

  // ToggleBusy now and again when the scope ends, however it ends.
  class BusyScope {
   public:
    explicit BusyScope(SetupFrame& frame) : frame_(frame) { frame_.ToggleBusy(); }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    SetupFrame& frame_;
  };

 private:
  void Flip(std::string_view control);

  ToolEnvironment& environment_;
  const ToolProfile& profile_;
  const FrameLayout& layout_;
  SceneryUnit scenery_;
  forms::Events events_;
  std::unique_ptr<forms::Form> form_;
  std::unique_ptr<TForm3> form3_;
  bool busy_ = false;
  std::string addonPath_;
  bool mutexCreated_ = false;
};

// The start-up sequence: title, main window, its dialogs, the support dialog,
// then the message loop. An error leaving any of it goes to the general error
// display. Returns the exit code, 0 on every path.
int RunSetupTool(ToolEnvironment& environment,
                 const std::function<std::unique_ptr<SetupFrame>()>& createMainWindow);

}  // namespace km4
