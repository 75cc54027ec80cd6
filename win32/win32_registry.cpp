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

  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(open.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return lookup;  // no such value (or none that can be read): not an error here

  RegistryValue value;
  value.data.assign(size, '\0');
  const LSTATUS status = RegQueryValueExA(open.get(), valueName.c_str(), nullptr, &type,
                                          reinterpret_cast<BYTE*>(value.data.data()), &size);
  if (status != ERROR_SUCCESS) throw RegistryError(SystemMessage(static_cast<DWORD>(status)));
  // The size query may have promised more than the ANSI text needs.
  value.data.resize(size);
  value.type = type;
  lookup.value = std::move(value);
  return lookup;
}

}  // namespace km4
