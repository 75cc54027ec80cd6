// Starting a program through the shell, keeping its process handle to tell
// whether it still runs.
#pragma once

#include "program_start.h"

namespace km4 {

class Win32ProgramStarter : public ProgramStarter {
 public:
  ProgramStartResult Start(const std::string& program, const std::string& parameters,
                           const std::string& workingFolder) override;
};

}  // namespace km4
