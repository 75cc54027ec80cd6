// The code page a test case chooses: 1252 (single-byte) or 932 (Shift-JIS), with
// the platform's own conversion to UTF-8 (iconv on Linux, the API under Wine).
#pragma once

#include "platform.h"

namespace km4::testing {

const CodePage& TestCodePage(int number);

}  // namespace km4::testing
