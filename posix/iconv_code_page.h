// A code page on Linux: the lead bytes Windows knows for it, and the conversion to
// UTF-8 through glibc's iconv ("CP932", "CP1252", ...).
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

class IconvCodePage : public CodePage {
 public:
  explicit IconvCodePage(int codePage);

  int number() const { return codePage_; }
  bool IsLeadByte(unsigned char byte) const override;
  // Bytes that do not convert become U+FFFD; never throws.
  std::string ToUtf8(std::string_view ansi) const override;

 private:
  int codePage_;
  std::string charset_;
};

}  // namespace km4
