#include "win32_registry.h"

#include <windows.h>

#include "win32_text.h"

namespace km4 {

namespace {

// The simulators write their keys in the 32-bit view; a 64-bit build must ask for
// it, a 32-bit build reads it anyway.
#ifdef _WIN64
constexpr REGSAM kView = KEY_WOW64_32KEY;
#else
constexpr REGSAM kView = 0;
#endif

class OpenKey {
 public:
  explicit OpenKey(HKEY key) : key_(key) {}
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() { RegCloseKey(key_); }
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

RegistryLookup Win32Registry::Read(const std::string& key, const std::string& valueName) {
  RegistryLookup lookup;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | kView, &handle) != ERROR_SUCCESS)
    return lookup;
  const OpenKey open(handle);
  lookup.keyOpened = true;

  // The wide API: the ANSI one would hand a text over in the code page with a
  // look-alike or "?" in place of what the code page cannot hold, and say nothing.
  const std::wstring name = Utf8ToWide(AnsiToUtf8(valueName));
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(open.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return lookup;  // no such value (or none that can be read): not an error here

  std::string stored(size, '\0');
  const LSTATUS status =
      RegQueryValueExW(open.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &size);
  if (status != ERROR_SUCCESS) throw RegistryError(SystemMessage(static_cast<DWORD>(status)));
  stored.resize(size);

  RegistryValue value;
  value.type = type;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // Texts in the ANSI code page, as the ANSI API gives them, NULs and all.
    const std::wstring_view wide(reinterpret_cast<const wchar_t*>(stored.data()), stored.size() / sizeof(wchar_t));
    value.data = WideToAnsiWithoutBestFit(wide).text;
    const std::wstring_view text = wide.substr(0, wide.find(L'\0'));
    if (type != REG_MULTI_SZ && !WideToAnsiWithoutBestFit(text).lossless) value.unrepresentable = WideToUtf8(text);
  } else {
    value.data = std::move(stored);
  }
  lookup.value = std::move(value);
  return lookup;
}

}  // namespace km4
