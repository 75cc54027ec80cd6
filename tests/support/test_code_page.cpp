#include "test_code_page.h"

#include <map>
#include <memory>
#include <mutex>

#ifdef _WIN32
#include "win32_code_page.h"
#else
#include "iconv_code_page.h"
#endif

namespace km4::testing {

const CodePage& TestCodePage(int number) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<CodePage>> pages;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<CodePage>& page = pages[number];
  if (!page) {
#ifdef _WIN32
    page = std::make_unique<Win32CodePage>(static_cast<unsigned>(number));
#else
    page = std::make_unique<IconvCodePage>(number);
#endif
  }
  return *page;
}

}  // namespace km4::testing
