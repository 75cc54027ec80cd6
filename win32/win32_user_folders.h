// The user's folders as the shell names them, in the ANSI code page.
#pragma once

#include "platform.h"

namespace km4 {

class Win32UserFolders : public UserFolders {
 public:
  std::optional<std::string> LocalAppData() override;
};

}  // namespace km4
