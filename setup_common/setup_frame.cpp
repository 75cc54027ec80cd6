#include "setup_frame.h"

#include "registry_lookups.h"

namespace km4 {

SetupFrame::SetupFrame(ToolEnvironment& environment, const ToolProfile& profile,
                       const FrameLayout& layout)
    : environment_(environment),
      profile_(profile),
      layout_(layout),
      scenery_(profile, environment.platform),
      events_(environment.application) {}

SetupFrame::~SetupFrame() = default;

void SetupFrame::BuildForm(const forms::FormDescription& description) {
  events_.Bind("FormShow", [this] { FormShow(); });
  events_.BindQuery("FormCloseQuery", [this] { return FormCloseQuery(); });
  events_.Bind("Button_EndClick", [this] { Button_EndClick(); });
  events_.Bind("Button_SupportClick", [this] { Button_SupportClick(); });
  form_ = environment_.application.CreateForm(description, events_);
  forms::ApplyLanguage(*form_, language());
}

FolderInputs SetupFrame::Inputs() {
  return FolderInputs{(*form_)[layout_.folderBox].AnsiText(), addonPath_};
}

void SetupFrame::Flip(std::string_view control) {
  forms::Control& target = (*form_)[control];
  target.SetEnabled(!target.Enabled());
}

void SetupFrame::ToggleBusy() {
  busy_ = !busy_;
  for (std::string_view control : layout_.alwaysFlipped) Flip(control);
  // An empty box leaves the command buttons as they are, so both calls of a
  // command agree: the box is disabled in between and cannot change.
  if (!(*form_)[layout_.folderBox].AnsiText().empty())
    for (std::string_view control : layout_.commandButtons) Flip(control);
  environment_.application.ProcessMessages();
}

SetupFrame::BusyScope::~BusyScope() {
  try {
    frame_.ToggleBusy();
  } catch (...) {
    // The controls are flipped before anything that could fail; the busy
    // state is back whatever the message processing met.
  }
}

void SetupFrame::FormShow() {
  if (environment_.singleInstance.CreateAndCheckExisted(profile_.mutexName)) {
    ShowMessage(environment_.platform.boxes, language(), texts::kSecondCopy);
    environment_.application.Terminate();
    return;
  }
  mutexCreated_ = true;
}

bool SetupFrame::FormCloseQuery() {
  if (busy_) {
    ShowMessage(environment_.platform.boxes, language(), texts::kCloseWhileBusy);
    return false;
  }
  if (mutexCreated_) environment_.singleInstance.Release();
  return true;
}

void SetupFrame::Button_EndClick() { environment_.application.Terminate(); }

void SetupFrame::Button_SupportClick() {
  BusyScope busy(*this);
  if (form3_) form3_->ShowModal();
}

void SetupFrame::ProgramFolderStep() {
  std::string path = environment_.programFolder.ModulePath();
  std::size_t cut = path.rfind('\\');
  if (cut != std::string::npos) path.resize(cut);
  environment_.programFolder.ChangeFolder(path);
}

void SetupFrame::SimulatorFolderStep() {
  std::string folder;
  if (GetSimulatorPath(environment_.platform.registry, language(), folder,
                       profile_.simulatorIndex)) {
    // The same text as the box holds is no change: the buttons keep their state.
    (*form_)[layout_.folderBox].SetAnsiText(folder);
  } else {
    for (std::string_view control : layout_.commandButtons) (*form_)[control].SetEnabled(false);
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
  environment_.application.Terminate();
}

void SetupFrame::EnablingRule() {
  bool hasText = !(*form_)[layout_.folderBox].AnsiText().empty();
  for (std::string_view control : layout_.commandButtons) (*form_)[control].SetEnabled(hasText);
}

void SetupFrame::Browse() {
  std::string folder = environment_.picker.SelectFolder(profile_.folderPickerPrompt.In(language()));
  if (!folder.empty()) (*form_)[layout_.folderBox].SetAnsiText(folder);
}

void SetupFrame::SceneryCommand(const Message& question,
                                bool (SceneryUnit::*procedure)(const FolderInputs&),
                                const Message& done) {
  BusyScope busy(*this);
  if (ShowMessage(environment_.platform.boxes, language(), question) != kIdYes) return;
  FolderInputs folders = Inputs();
  if (!(scenery_.*procedure)(folders)) return;
  // A failed copy has shown its own message, like a failed procedure.
  if (profile_.copiesNewSceneryCfg && !scenery_.CopyNewSceneryCfg(folders)) return;
  ShowMessage(environment_.platform.boxes, language(), done);
}

int RunSetupTool(ToolEnvironment& environment,
                 const std::function<std::unique_ptr<SetupFrame>()>& createMainWindow) {
  forms::Application& application = environment.application;
  application.Guard([&] {
    application.SetTitle(std::string(kApplicationTitle));
    std::unique_ptr<SetupFrame> mainWindow = createMainWindow();
    mainWindow->CreateDialogs();
    mainWindow->AttachSupportDialog(std::make_unique<TForm3>(
        application, environment.platform.language, mainWindow->AddonPath()));
    application.Run(mainWindow->form());
  });
  return 0;
}

}  // namespace km4
