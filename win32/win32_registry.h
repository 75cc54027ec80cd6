// HKEY_LOCAL_MACHINE as the simulators, 32-bit programs, see it.
#pragma once

#include "platform.h"

namespace km4 {

class Win32Registry : public Registry {
 public:
  RegistryLookup Read(const std::string& key, const std::string& valueName) override;
};

}  // namespace km4
