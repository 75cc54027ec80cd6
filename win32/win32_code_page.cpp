#include "win32_code_page.h"

#include "win32_text.h"

namespace km4 {

Win32CodePage Win32CodePage::System() { return Win32CodePage(GetACP()); }

bool Win32CodePage::IsLeadByte(unsigned char byte) const {
  return IsDBCSLeadByteEx(codePage_, byte) != FALSE;
}

std::string Win32CodePage::ToUtf8(std::string_view ansi) const {
  return AnsiToUtf8(ansi, codePage_);
}

}  // namespace km4
