#include "win32_message_boxes.h"

#include "win32_text.h"

namespace km4 {

int Win32MessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  // The wide API, so that Japanese texts show whatever the system's code page is.
  return MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), flags);
}

}  // namespace km4
