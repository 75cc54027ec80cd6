// TMainF of the FS2002 setup tool: the folder box, Browse, the scenery commands,
// the facility data commands with their airport dialog, and the frame's Support
// and Exit.
#pragma once

#include <memory>

#include "airport_dialog.h"
#include "facility_data.h"
#include "forms.h"
#include "program_start.h"
#include "setup_frame.h"

namespace km4::fs2002 {

extern const forms::FormDescription kMainFDescription;
extern const FrameLayout kFrameLayout;

class TMainF : public SetupFrame {
 public:
  // starter: how FacMerge.exe is started.
  TMainF(ToolEnvironment& environment, ProgramStarter& starter);

  // The airport dialog (Form2), created after the main window.
  void CreateDialogs() override;
  TForm2* airportDialog() { return form2_.get(); }

  void Edit_FS2002Change();
  void Button_Browse2Click();
  void Button_ScnAdd2Click();
  void Button_ScnDel2Click();
  void Button_AfdAdd2Click();
  void Button_AfdRes2Click();

 private:
  void RunFacilityCommand(const FacilityCommand& command);

  ProgramStarter& starter_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<FacilityDataUnit> facility_;
};

}  // namespace km4::fs2002
