#include "setup_frame.h"

#include "registry_lookups.h"

namespace km4 {

SetupFrame::SetupFrame(ToolEnvironment& environment, const ToolProfile& profile,
                       const FrameLayout& layout)
    : ToolFrame(environment.Frame(), FrameSettings{profile.mutexName, layout.alwaysFlipped}),
      environment_(environment),
      profile_(profile),
      layout_(layout),
      scenery_(profile, environment.platform) {}

SetupFrame::~SetupFrame() = default;

void SetupFrame::BuildForm(const forms::FormDescription& description) {
  events().Bind("Button_SupportClick", [this] { Button_SupportClick(); });
  ToolFrame::BuildForm(description);
}

FolderInputs SetupFrame::Inputs() {
  return FolderInputs{form()[layout_.folderBox].AnsiText(), addonPath_};
}

void SetupFrame::FlipMoreBusyControls() {
  if (!form()[layout_.folderBox].AnsiText().empty())
    for (std::string_view control : layout_.commandButtons) Flip(control);
}

void SetupFrame::Button_SupportClick() {
  WhileBusy([this] {
    if (form3_) form3_->ShowModal();
  });
}

void SetupFrame::SimulatorFolderStep() {
  std::string folder;
  if (GetSimulatorPath(environment_.platform.registry, language(), folder,
                       profile_.simulatorIndex)) {
    // The same text as the box holds is no change: the buttons keep their state.
    form()[layout_.folderBox].SetAnsiText(folder);
  } else {
    for (std::string_view control : layout_.commandButtons) form()[control].SetEnabled(false);
  }
}

void SetupFrame::AddonFolderStep() {
  std::string folder;
  if (GetAddonPath(environment_.platform.registry, language(), folder)) {
    addonPath_ = folder;
    return;
  }
  ShowMessage(environment_.platform.boxes, language(), texts::kAddonMissing);
  addonPath_.clear();
  Exit();
}

void SetupFrame::EnablingRule() {
  bool hasText = !form()[layout_.folderBox].AnsiText().empty();
  for (std::string_view control : layout_.commandButtons) form()[control].SetEnabled(hasText);
}

void SetupFrame::HoldingSingleInstance() {
  // Its message, if it fails, is the only sign: the commands open the library
  // through the same step and stop there.
  const std::string folder = form()[layout_.folderBox].AnsiText();
  if (!folder.empty()) scenery_.OpenLibrary(folder);
}

void SetupFrame::Browse() {
  std::string folder = environment_.picker.SelectFolder(profile_.folderPickerPrompt.In(language()));
  if (!folder.empty()) form()[layout_.folderBox].SetAnsiText(folder);
}

void SetupFrame::SceneryCommand(const Message& question,
                                bool (SceneryUnit::*procedure)(const FolderInputs&),
                                const Message& done) {
  WhileBusy([&] {
    if (ShowMessage(environment_.platform.boxes, language(), question) != kIdYes) return;
    FolderInputs folders = Inputs();
    if (!(scenery_.*procedure)(folders)) return;
    // A failed copy has shown its own message, like a failed procedure.
    if (profile_.copiesNewSceneryCfg && !scenery_.CopyNewSceneryCfg(folders)) return;
    ShowMessage(environment_.platform.boxes, language(), done);
  });
}

int RunSetupTool(ToolEnvironment& environment,
                 const std::function<std::unique_ptr<SetupFrame>()>& createMainWindow) {
  return RunTool(environment.application, kApplicationTitle, [&]() -> std::unique_ptr<ToolFrame> {
    std::unique_ptr<SetupFrame> mainWindow = createMainWindow();
    mainWindow->CreateDialogs();
    mainWindow->AttachSupportDialog(std::make_unique<TForm3>(
        environment.application, environment.platform.language, mainWindow->AddonPath()));
    return mainWindow;
  });
}

}  // namespace km4
