// Message boxes of the real system, without an owner window.
#pragma once

#include "platform.h"

namespace km4 {

class Win32MessageBoxes : public MessageBoxes {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

}  // namespace km4
