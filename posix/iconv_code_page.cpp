#include "iconv_code_page.h"

#include <iconv.h>

#include <cerrno>

namespace km4 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

IconvCodePage::IconvCodePage(int codePage)
    : codePage_(codePage), charset_("CP" + std::to_string(codePage)) {}

bool IconvCodePage::IsLeadByte(unsigned char byte) const { return IsKnownLeadByte(codePage_, byte); }

std::string IconvCodePage::ToUtf8(std::string_view ansi) const {
  std::string utf8;
  utf8.reserve(ansi.size() * 3 / 2 + 8);
  // A descriptor per call keeps the object usable from any thread; the texts that
  // need converting are few and short.
  const iconv_t cd = iconv_open("UTF-8", charset_.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // A code page glibc does not know: ASCII passes, the rest cannot be told.
    for (const char c : ansi) {
      if (static_cast<unsigned char>(c) < 0x80) {
        utf8 += c;
      } else {
        utf8 += kReplacement;
      }
    }
    return utf8;
  }

  char* in = const_cast<char*>(ansi.data());
  std::size_t inLeft = ansi.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    utf8.append(buffer, static_cast<std::size_t>(out - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;  // the buffer is full: go on with an empty one
    // EILSEQ (a byte that maps to nothing) or EINVAL (a character cut off at the
    // end): replace one byte and go on after it.
    utf8 += kReplacement;
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  return utf8;
}

}  // namespace km4
