// The registry adapter against the real (Wine) registry of a 64-bit process: it
// must read the 32-bit view, where the simulators and the add-on keep their keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "registry_lookups.h"
#include "win32_registry.h"

namespace km4 {
namespace {

using namespace std::string_literals;

constexpr REGSAM kView32 = KEY_WOW64_32KEY;
constexpr REGSAM kView64 = KEY_WOW64_64KEY;
constexpr const char* kTestRoot = "Software\\KM4Test";

void CreateKey(const std::string& key, REGSAM view) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  RegCloseKey(handle);
}

void SetValue(const std::string& key, REGSAM view, const std::string& name, DWORD type,
              const std::string& bytes) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  const LSTATUS status = RegSetValueExA(handle, name.c_str(), 0, type,
                                        reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<DWORD>(bytes.size()));
  RegCloseKey(handle);
  ASSERT_EQ(status, ERROR_SUCCESS) << key << " " << name;
}

// A value set through the wide API, as an installer of any language writes it: text is
// the stored characters, NULs included.
void SetWideValue(const std::string& key, REGSAM view, const std::string& name, DWORD type,
                  const std::wstring& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  const std::wstring wideName(name.begin(), name.end());
  const LSTATUS status = RegSetValueExW(handle, wideName.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.data()),
                                        static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  RegCloseKey(handle);
  ASSERT_EQ(status, ERROR_SUCCESS) << key << " " << name;
}

bool KeyExists(const std::string& key, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

void DeleteTree(const std::string& key, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | view, &handle) == ERROR_SUCCESS) {
    RegDeleteTreeA(handle, nullptr);
    RegCloseKey(handle);
  }
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
}

// Each test works under a key of its own, in both views, removed afterwards.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = std::string(kTestRoot) + "\\" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TearDown();
  }
  void TearDown() override {
    for (REGSAM view : {kView32, kView64}) {
      DeleteTree(key_, view);
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kTestRoot, view, 0);  // only once it is empty
    }
  }

  std::string key_;
  Win32Registry registry_;
};

TEST_F(RegistryTest, MissingKeyIsNotOpened) {
  const RegistryLookup lookup = registry_.Read(key_ + "\\Absent", "Path");
  EXPECT_FALSE(lookup.keyOpened);
  EXPECT_FALSE(lookup.value.has_value());
}

TEST_F(RegistryTest, MissingValueOfAnExistingKey) {
  CreateKey(key_, kView32);
  SetValue(key_, kView32, "Other", REG_SZ, "x\0"s);
  const RegistryLookup lookup = registry_.Read(key_, "Path");
  EXPECT_TRUE(lookup.keyOpened);
  EXPECT_FALSE(lookup.value.has_value());
}

TEST_F(RegistryTest, ValuesComeBackWithTheirTypeAndRawBytes) {
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"TrailingBackslash", REG_SZ, "C:\\Program Files\\Halvora Soft\\\0"s},
      {"NoBackslash", REG_SZ, "D:\\Addon\0"s},
      {"Expandable", REG_EXPAND_SZ, "%WINDIR%\\Addon\0"s},  // unexpanded
      {"Empty", REG_SZ, ""s},                                // zero bytes
      {"AfterTheNul", REG_SZ, "C:\\Sim\0junk\0"s},           // the core cuts at the NUL
      {"Number", REG_DWORD, "\x2a\x00\x00\x00"s},
      {"Bytes", REG_BINARY, "\x01\xff\x00\x7f"s},
  };
  for (const Case& c : cases) SetValue(key_, kView32, c.name, c.type, c.bytes);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegistryLookup lookup = registry_.Read(key_, c.name);
    ASSERT_TRUE(lookup.keyOpened);
    ASSERT_TRUE(lookup.value.has_value());
    EXPECT_EQ(lookup.value->type, c.type);
    EXPECT_EQ(lookup.value->data, c.bytes);
  }
}

// Characters neither the Western (1252) nor the Japanese (932) code page holds:
// a with macron (which 1252 best-fits to "a") and Korean, "한국".
const std::wstring kForeign = L"\x0101\xD55C\xAD6D";
const std::string kForeignUtf8 = "\xC4\x81\xED\x95\x9C\xEA\xB5\xAD";

// Texts come in the ANSI code page as the ANSI API gives them, but never with a
// look-alike, and a text the code page cannot hold is told, as it is stored.
TEST_F(RegistryTest, TextsTheCodePageCannotHoldAreToldNeverBestFitted) {
  struct Case {
    const char* name;
    DWORD type;
    std::wstring stored;
    std::string data;
    std::optional<std::string> unrepresentable;
  };
  const std::vector<Case> cases = {
      {"Folder", REG_SZ, L"C:\\" + kForeign + L"\\Kumonami4" + std::wstring(1, L'\0'),
       "C:\\???\\Kumonami4\0"s, "C:\\" + kForeignUtf8 + "\\Kumonami4"},
      {"Expandable", REG_EXPAND_SZ, L"%ProgramFiles%\\" + kForeign + std::wstring(1, L'\0'),
       "%ProgramFiles%\\???\0"s, "%ProgramFiles%\\" + kForeignUtf8},
      {"Plain", REG_SZ, L"D:\\Addon" + std::wstring(1, L'\0'), "D:\\Addon\0"s, std::nullopt},
      // Only the text up to the first NUL is a folder's name.
      {"AfterTheNul", REG_SZ, L"D:\\Addon" + std::wstring(1, L'\0') + kForeign + std::wstring(1, L'\0'),
       "D:\\Addon\0???\0"s, std::nullopt},
      {"List", REG_MULTI_SZ, kForeign + std::wstring(1, L'\0') + std::wstring(1, L'\0'), "???\0\0"s, std::nullopt},
  };
  for (const Case& c : cases) SetWideValue(key_, kView32, c.name, c.type, c.stored);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegistryLookup lookup = registry_.Read(key_, c.name);
    ASSERT_TRUE(lookup.value.has_value());
    EXPECT_EQ(lookup.value->type, c.type);
    EXPECT_EQ(lookup.value->data, c.data);
    EXPECT_EQ(lookup.value->unrepresentable, c.unrepresentable);
  }
}

TEST_F(RegistryTest, ValueNamesIgnoreCase) {
  SetValue(key_, kView32, "EXE Path", REG_SZ, "C:\\FS9\0"s);
  const RegistryLookup lookup = registry_.Read(key_, "exe path");
  ASSERT_TRUE(lookup.value.has_value());
  EXPECT_EQ(lookup.value->data, "C:\\FS9\0"s);
}

TEST_F(RegistryTest, ReadsThe32BitViewOnly) {
  // A key that exists only in the 64-bit view is not there for the simulators.
  SetValue(key_, kView64, "Path", REG_SZ, "C:\\64\0"s);
  EXPECT_FALSE(registry_.Read(key_, "Path").keyOpened);

  // With the key in both views, a value of the 64-bit view alone is missing...
  CreateKey(key_, kView32);
  RegistryLookup lookup = registry_.Read(key_, "Path");
  EXPECT_TRUE(lookup.keyOpened);
  EXPECT_FALSE(lookup.value.has_value());

  // ...and where both views hold it, the 32-bit one is read.
  SetValue(key_, kView32, "Path", REG_SZ, "C:\\32\0"s);
  lookup = registry_.Read(key_, "Path");
  ASSERT_TRUE(lookup.value.has_value());
  EXPECT_EQ(lookup.value->data, "C:\\32\0"s);
  ASSERT_TRUE(KeyExists(key_, kView64));  // the 64-bit value was really there
}

// The lookups read fixed keys, which the prefix may hold for other tests: set one
// value in the 32-bit view for the test, then put back whatever was there.
class ScopedRealValue {
 public:
  ScopedRealValue(std::string key, std::string name, DWORD type, const std::string& bytes)
      : key_(std::move(key)), name_(std::move(name)) {
    // The keys that do not exist yet, outermost first: they are removed afterwards.
    for (std::size_t end = key_.find('\\'); ; end = key_.find('\\', end + 1)) {
      const std::string prefix = key_.substr(0, end);
      if (!KeyExists(prefix, kView32)) created_.push_back(prefix);
      if (end == std::string::npos) break;
    }
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ | kView32, &handle) == ERROR_SUCCESS) {
      DWORD oldType = 0;
      DWORD size = 0;
      if (RegQueryValueExA(handle, name_.c_str(), nullptr, &oldType, nullptr, &size) == ERROR_SUCCESS) {
        std::string old(size, '\0');
        RegQueryValueExA(handle, name_.c_str(), nullptr, &oldType, reinterpret_cast<BYTE*>(old.data()),
                         &size);
        old.resize(size);
        saved_ = std::make_pair(oldType, old);
      }
      RegCloseKey(handle);
    }
    SetValue(key_, kView32, name_, type, bytes);
  }
  ScopedRealValue(const ScopedRealValue&) = delete;
  ScopedRealValue& operator=(const ScopedRealValue&) = delete;

  ~ScopedRealValue() {
    if (!created_.empty()) {
      for (auto k = created_.rbegin(); k != created_.rend(); ++k)
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, k->c_str(), kView32, 0);
      return;
    }
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_SET_VALUE | kView32, &handle) != ERROR_SUCCESS)
      return;
    if (saved_)
      RegSetValueExA(handle, name_.c_str(), 0, saved_->first,
                     reinterpret_cast<const BYTE*>(saved_->second.data()),
                     static_cast<DWORD>(saved_->second.size()));
    else
      RegDeleteValueA(handle, name_.c_str());
    RegCloseKey(handle);
  }

 private:
  std::string key_;
  std::string name_;
  std::vector<std::string> created_;
  std::optional<std::pair<DWORD, std::string>> saved_;
};

constexpr const char* kFs2002Key = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\8.0";

TEST(RegistryLookupsTest, TextValuesThroughTheAdapter) {
  Win32Registry registry;
  {
    const ScopedRealValue value(std::string(kAddonKey), "Path", REG_SZ, "C:\\Halvora\\Kumonami4\\\0"s);
    std::string path = "before";
    EXPECT_TRUE(GetAddonPath(registry, Language::English, path));
    EXPECT_EQ(path, "C:\\Halvora\\Kumonami4\\");
  }
  {
    const ScopedRealValue value(kFs2002Key, "EXE Path", REG_EXPAND_SZ, "%ProgramFiles%\\FS2002\0"s);
    std::string path;
    EXPECT_TRUE(GetSimulatorPath(registry, Language::English, path, 1));
    EXPECT_EQ(path, "%ProgramFiles%\\FS2002");
  }
}

// The add-on's folder with a Korean name on a Western system: the lookup names it
// instead of giving "?" in its place, which would find no area there.
TEST(RegistryLookupsTest, AnAddonFolderTheCodePageCannotHoldIsNamedAsStored) {
  Win32Registry registry;
  // Set, then given its characters through the wide API; put back afterwards.
  const ScopedRealValue value(std::string(kAddonKey), "Path", REG_SZ, "placeholder\0"s);
  SetWideValue(std::string(kAddonKey), kView32, "Path", REG_SZ,
               L"C:\\Halvora\\" + kForeign + L"\\Kumonami4" + std::wstring(1, L'\0'));
  std::string path = "kept";
  try {
    GetAddonPath(registry, Language::English, path);
    ADD_FAILURE() << "no error; the path read: " << path;
  } catch (const RegistryError& error) {
    EXPECT_EQ(std::string(error.what()), "The installation place of the add-on software \"C:\\Halvora\\" +
                                             kForeignUtf8 +
                                             "\\Kumonami4\" has characters that this system's code page cannot "
                                             "hold.\nThe process will be stopped.");
  }
  EXPECT_EQ(path, "kept");
}

TEST(RegistryLookupsTest, NumberValueRaisesTheRegistryError) {
  Win32Registry registry;
  {
    const ScopedRealValue value(kFs2002Key, "EXE Path", REG_DWORD, "\x01\x00\x00\x00"s);
    std::string path = "kept";
    EXPECT_THROW(GetSimulatorPath(registry, Language::English, path, 1), RegistryError);
    EXPECT_EQ(path, "kept");
  }
  {
    const ScopedRealValue value(std::string(kAddonKey), "Path", REG_DWORD, "\x01\x00\x00\x00"s);
    std::string path;
    EXPECT_THROW(GetAddonPath(registry, Language::English, path), RegistryError);
  }
}

TEST(RegistryLookupsTest, ScopedValueLeavesTheRegistryAsItWas) {
  // The fixture above must not disturb keys that other tests of this prefix set up.
  const std::string key = std::string(kTestRoot) + "\\Restore\\Inner";
  DeleteTree(std::string(kTestRoot) + "\\Restore", kView32);
  {
    const ScopedRealValue value(key, "Path", REG_SZ, "new\0"s);
    ASSERT_TRUE(KeyExists(key, kView32));
  }
  EXPECT_FALSE(KeyExists(std::string(kTestRoot) + "\\Restore", kView32));

  SetValue(key, kView32, "Path", REG_EXPAND_SZ, "%OLD%\0"s);
  {
    const ScopedRealValue value(key, "Path", REG_SZ, "new\0"s);
  }
  Win32Registry registry;
  const RegistryLookup lookup = registry.Read(key, "Path");
  ASSERT_TRUE(lookup.value.has_value());
  EXPECT_EQ(lookup.value->type, static_cast<std::uint32_t>(REG_EXPAND_SZ));
  EXPECT_EQ(lookup.value->data, "%OLD%\0"s);
  DeleteTree(std::string(kTestRoot) + "\\Restore", kView32);
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kTestRoot, kView32, 0);
}

}  // namespace
}  // namespace km4
