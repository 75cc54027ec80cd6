#include "tool_frame.h"

#include "folder_path.h"

namespace km4 {

ToolFrame::ToolFrame(const FrameEnvironment& environment, const FrameSettings& settings)
    : environment_(environment), settings_(settings), events_(environment.application) {}

ToolFrame::~ToolFrame() = default;

void ToolFrame::BuildForm(const forms::FormDescription& description) {
  events_.Bind("FormShow", [this] { FormShow(); });
  events_.BindQuery("FormCloseQuery", [this] { return FormCloseQuery(); });
  events_.Bind("Button_EndClick", [this] { Button_EndClick(); });
  form_ = environment_.application.CreateForm(description, events_);
  forms::ApplyLanguage(*form_, language());
}

void ToolFrame::Flip(std::string_view control) {
  forms::Control& target = (*form_)[control];
  target.SetEnabled(!target.Enabled());
}

void ToolFrame::ToggleBusy() {
  busy_ = !busy_;
  for (std::string_view control : settings_.busyControls) Flip(control);
  FlipMoreBusyControls();
  environment_.application.ProcessMessages();
}

void ToolFrame::ToggleBusyQuietly() {
  try {
    ToggleBusy();
  } catch (...) {
    // The controls are flipped before anything that could fail; the busy
    // state is back whatever the message processing met.
  }
}

ToolFrame::BusyScope::~BusyScope() { frame_.ToggleBusyQuietly(); }

void ToolFrame::WhileBusy(const std::function<void()>& steps) {
  BusyScope busy(*this);
  steps();
}

void ToolFrame::RunTogglingCommand(const std::function<void()>& procedure) {
  const bool busyBefore = busy_;
  try {
    procedure();
  } catch (...) {
    if (busy_ != busyBefore) ToggleBusyQuietly();
    throw;
  }
}

void ToolFrame::FormShow() {
  if (settings_.mutexName.empty()) return;
  if (environment_.singleInstance->CreateAndCheckExisted(settings_.mutexName)) {
    ShowMessage(environment_.boxes, language(), texts::kSecondCopy);
    Exit();
    return;
  }
  mutexCreated_ = true;
  HoldingSingleInstance();
}

bool ToolFrame::FormCloseQuery() {
  if (busy_) {
    ShowMessage(environment_.boxes, language(), texts::kCloseWhileBusy);
    return false;
  }
  // The window closes and the program ends: the name is free for the next copy now.
  if (mutexCreated_) {
    environment_.singleInstance->Release();
    mutexCreated_ = false;
  }
  return true;
}

void ToolFrame::Button_EndClick() { Exit(); }

void ToolFrame::ProgramFolderStep() {
  programFolder_ = ProgramFolderOf(environment_.programFolder.ModulePath(), environment_.codePage);
  environment_.programFolder.ChangeFolder(programFolder_);
}

int RunTool(forms::Application& application, std::string_view title,
            const std::function<std::unique_ptr<ToolFrame>()>& createWindows) {
  application.Guard([&] {
    application.SetTitle(std::string(title));
    std::unique_ptr<ToolFrame> mainWindow = createWindows();
    application.Run(mainWindow->form());
  });
  return 0;
}

}  // namespace km4
