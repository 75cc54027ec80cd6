// A code page as the system knows it: its lead bytes and its conversion to UTF-8.
#pragma once

#include "platform.h"

namespace km4 {

class Win32CodePage : public CodePage {
 public:
  explicit Win32CodePage(unsigned codePage) : codePage_(codePage) {}
  // The system's ANSI code page.
  static Win32CodePage System();

  unsigned number() const { return codePage_; }
  bool IsLeadByte(unsigned char byte) const override;
  std::string ToUtf8(std::string_view ansi) const override;

 private:
  unsigned codePage_;
};

}  // namespace km4
