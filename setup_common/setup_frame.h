// The scenery part both setup tools share, on the tool frame: the folder box,
// the Scenery unit, the simulator and add-on folder steps, the enabling rule,
// Browse, the scenery commands and Support. The tools differ only in data: their
// ToolProfile and the names of their controls.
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
#include "tool_frame.h"
#include "tool_system.h"

namespace km4 {

inline constexpr std::string_view kApplicationTitle = "Setup Tool (Vol.4)";

struct ToolEnvironment {
  forms::Application& application;
  Platform& platform;
  ProgramFolder& programFolder;
  SingleInstance& singleInstance;
  FolderPicker& picker;

  FrameEnvironment Frame() const {
    return {application, platform.boxes, platform.codePage, platform.language, programFolder,
            &singleInstance};
  }
};

// The names of a main window's controls that the scenery part works on.
struct FrameLayout {
  std::string_view folderBox;
  // Flipped by ToggleBusy in this order whatever the box holds.
  std::span<const std::string_view> alwaysFlipped;
  // Flipped by ToggleBusy in this order when the box holds text; switched by the
  // enabling rule.
  std::span<const std::string_view> commandButtons;
};

// The base of each setup tool's TMainF.
class SetupFrame : public ToolFrame {
 public:
  SetupFrame(ToolEnvironment& environment, const ToolProfile& profile, const FrameLayout& layout);
  ~SetupFrame() override;

  const std::string& AddonPath() const { return addonPath_; }
  // The two folders the procedures work from, as they are now.
  FolderInputs Inputs();
  SceneryUnit& scenery() { return scenery_; }
  TForm3* supportDialog() { return form3_.get(); }

  void Button_SupportClick();

  // Dialogs created after the main window and before the support dialog.
  virtual void CreateDialogs() {}
  void AttachSupportDialog(std::unique_ptr<TForm3> dialog) { form3_ = std::move(dialog); }

 protected:
  // The frame's handlers and Button_SupportClick, then the form (ToolFrame::BuildForm).
  void BuildForm(const forms::FormDescription& description);
  ToolEnvironment& environment() { return environment_; }

  // Constructor steps, after the program folder step.
  void SimulatorFolderStep();
  void AddonFolderStep();

  // The enabling rule: the command buttons follow whether the box holds text.
  void EnablingRule();
  // A restore of the library that was stopped on its way is finished or undone.
  void HoldingSingleInstance() override;
  // The folder picker into the box; a cancelled picker changes nothing.
  void Browse();
  // A scenery command: question, procedure, (FS2004) the copy to NewScenery.CFG,
  // done message, all between two ToggleBusy calls.
  void SceneryCommand(const Message& question, bool (SceneryUnit::*procedure)(const FolderInputs&),
                      const Message& done);

 private:
  // An empty box leaves the command buttons as they are, so both calls of a
  // command agree: the box is disabled in between and cannot change.
  void FlipMoreBusyControls() override;

  ToolEnvironment& environment_;
  const ToolProfile& profile_;
  const FrameLayout& layout_;
  SceneryUnit scenery_;
  std::unique_ptr<TForm3> form3_;
  std::string addonPath_;
};

// The setup tools' start-up: the title "Setup Tool (Vol.4)", the main window, its
// dialogs, the support dialog, then the message loop (RunTool). Returns 0.
int RunSetupTool(ToolEnvironment& environment,
                 const std::function<std::unique_ptr<SetupFrame>()>& createMainWindow);

}  // namespace km4
