#include "gui_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace km4::gui {

void SetValue(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  if (name) {
    EXPECT_EQ(RegSetValueExA(handle, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS)
        << key << " " << name;
  }
  RegCloseKey(handle);
}

void SetString(const char* key, const char* name, const std::string& text) {
  SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void SetWideString(const char* key, const char* name, const std::wstring& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  const std::wstring wideName = Wide(name);
  EXPECT_EQ(RegSetValueExW(handle, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS)
      << key << " " << name;
  RegCloseKey(handle);
}

void CreateKey(const char* key) { SetValue(key, nullptr, 0, nullptr, 0); }

void DeleteKey(const char* key) {
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY, 0);
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0);
}

bool KeyExists(const char* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

std::optional<std::string> GetString(const char* key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  std::optional<std::string> text;
  if (RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::string data(size, '\0');
    if (RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS)
      text = data.substr(0, data.find('\0'));
  }
  RegCloseKey(handle);
  return text;
}

std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string UniqueTempPath(const char* prefix) {
  static int serial = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>\n";
    else
      out += c;
  }
  return out;
}

bool MutexExists(const char* name) {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

void ExpectBoxes(const Program& program, const std::vector<Box>& boxes) {
  for (const Box& expected : boxes) {
    SCOPED_TRACE("expecting \"" + expected.caption + "\" | \"" + expected.text + "\"");
    const auto box = WaitForMessageBox(program.id());
    ASSERT_TRUE(box.has_value()) << "no message box came";
    EXPECT_EQ(box->caption, expected.caption);
    EXPECT_EQ(box->text, expected.text);
    EXPECT_EQ(box->buttons, expected.buttons);
    EXPECT_EQ(IconName(box->icon), std::string(IconName(expected.icon)));
    EXPECT_EQ(box->owner, nullptr) << "message boxes have no owner window";
    ASSERT_TRUE(Answer(*box, expected.answer)) << "the box did not close: " << Describe(*box);
  }
}

void ExpectSecondCopyRefused(const std::string& exe, const std::string& mainCaption) {
  Program second(exe);
  bool secondWindowShown = false;
  auto watchSecond = [&] {
    if (FindTopLevel(second.id(), mainCaption)) secondWindowShown = true;
  };
  std::optional<MessageBoxView> refusal;
  WaitUntil([&] {
    watchSecond();
    return (refusal = WaitForMessageBox(second.id(), Millis{0})).has_value();
  });
  ASSERT_TRUE(refusal.has_value()) << "no message box from the second copy";
  EXPECT_EQ(refusal->caption, "Error");
  EXPECT_EQ(refusal->text, "It cannot run plural programs on same time.");
  EXPECT_EQ(refusal->buttons, std::vector<int>{IDOK});
  EXPECT_EQ(IconName(refusal->icon), std::string(IconName(Icon::Error)));
  ASSERT_TRUE(Answer(*refusal, IDOK));
  WaitUntil([&] {
    watchSecond();
    return !second.Running();
  });
  const auto secondCode = second.WaitForExit(Millis{0});
  ASSERT_TRUE(secondCode.has_value()) << "the second copy still runs";
  EXPECT_EQ(*secondCode, 0u);
  EXPECT_FALSE(secondWindowShown) << "the second copy showed a main window";
}

void ProgramsTest::SetUp() {
  for (const char* mutex : {kFs2004Mutex, kFs2002Mutex})
    if (MutexExists(mutex)) FAIL() << "a setup tool not started by this test holds " << mutex;
  ClearRegistry();
}

void ProgramsTest::TearDown() { ClearRegistry(); }

void ProgramsTest::ClearRegistry() {
  for (const char* key : {kFs2004Key, kFs2002Key, kAddonKey, kPredecessorKey}) DeleteKey(key);
}

}  // namespace km4::gui
