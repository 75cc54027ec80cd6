// The user's folders as a test sets them.
#pragma once

#include <optional>
#include <string>

#include "platform.h"

namespace km4::testing {

class FixedUserFolders : public UserFolders {
 public:
  std::optional<std::string> localAppData = "C:\\Users\\Player\\AppData\\Local";
  std::optional<std::string> LocalAppData() override { return localAppData; }
};

}  // namespace km4::testing
