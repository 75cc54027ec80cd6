// TMainF of the FS2004 setup tool: the folder box, Browse, Register, Delete, and
// the frame's Support and Exit.
#pragma once

#include "forms.h"
#include "setup_frame.h"

namespace km4::fs2004 {

extern const forms::FormDescription kMainFDescription;
extern const FrameLayout kFrameLayout;

class TMainF : public SetupFrame {
 public:
  explicit TMainF(ToolEnvironment& environment);

  void Edit_FS2004Change();
  void Button_Browse4Click();
  void Button_ScnAdd4Click();
  void Button_ScnDel4Click();
};

}  // namespace km4::fs2004
