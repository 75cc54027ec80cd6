/*
 * Gives the GUI tests their surroundings and shared checks: registry values under
 * HKEY_LOCAL_MACHINE, files, temporary paths, a mapped drive under Wine, and expectations about
 * message boxes. The registry writers work in the 32-bit view, while key deletion covers both
 * views so that a test starts and ends without the keys listed in ClearRegistry. MappedDrive links
 * a drive letter to a folder by running Unix programs, then polls for the effect because those
 * programs are not waited for. Helpers that use ASSERT return early only from themselves, so a
 * caller carries on unless it checks for fatal failures.
 */
#include "gui_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace km4::gui {

// A null name creates the key and writes no value, which is how CreateKey uses it. An existing key
// is opened with its other values left alone.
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
  // REG_SZ data includes its terminator, so "abc" is stored with a size of 4.
  SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void SetWideString(const char* key, const char* name, const std::wstring& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                            nullptr, &handle, nullptr),
            ERROR_SUCCESS)
      << key;
  const std::wstring wideName = Wide(name);
  // The size is in bytes, not characters: with Windows' two-byte wchar_t, three characters plus
  // the terminator give 8.
  EXPECT_EQ(RegSetValueExW(handle, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS)
      << key << " " << name;
  RegCloseKey(handle);
}

void CreateKey(const char* key) { SetValue(key, nullptr, 0, nullptr, 0); }

// Results are ignored, so deleting an absent key is harmless. RegDeleteKeyExA refuses a key that
// still has subkeys, so those must be deleted first.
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

void DeleteValue(const char* key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS) return;
  RegDeleteValueA(handle, name);
  RegCloseKey(handle);
}

// The caller picks the registry view through a KEY_WOW64 flag. A missing key, a missing value and
// a value that is not a string all give nullopt, while an empty string gives an empty text.
std::optional<std::string> GetString(const char* key, const char* name, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  std::optional<std::string> text;
  if (RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The first query supplied the size, which counts a stored terminator. Cutting at the first
    // NUL turns the 4 bytes of "abc" back into 3 characters, and keeps everything if no terminator
    // was stored.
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

// Only picks a name that is free at that moment; creating the file or folder is left to the
// caller. The static counter makes successive calls in one process differ, even if nothing was
// created in between.
std::string UniqueTempPath(const char* prefix) {
  static int serial = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // Past any folder an earlier run left (Wine reuses process ids).
  std::string path;
  do {
    path = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  } while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
  return path;
}

namespace {

// The Unix name Wine gives a Windows path; empty when it has none.
std::wstring UnixPath(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine exports this function, so on Windows itself the result is empty and MappedDrive
  // reports an error.
  if (!toUnix) return {};
  char* unixName = toUnix(Wide(windowsPath).c_str());
  if (!unixName) return {};
  const std::string name = unixName;
  // Wine allocates the name on the process heap and the caller must free it, hence the copy first.
  HeapFree(GetProcessHeap(), 0, unixName);
  return std::wstring(name.begin(), name.end());  // ASCII: the test's own folders
}

// Starts a Unix program of the machine with its arguments (each quoted).
bool RunUnix(const wchar_t* program, const std::vector<std::wstring>& arguments) {
  // The program name comes first because it becomes argv[0]. Quotes inside an argument are not
  // escaped, so arguments must not contain any.
  std::wstring line = program;
  for (const std::wstring& argument : arguments) line += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // Wine normally maps Z: to the Unix root, so /bin/ln becomes Z:\bin\ln.
  std::wstring dosName = L"Z:" + std::wstring(program);
  for (wchar_t& c : dosName)
    if (c == L'/') c = L'\\';
  if (!CreateProcessW(dosName.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return false;
  // Wine does not wait for a Unix program: the caller waits for what it does.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

bool DriveThere(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  return GetFileAttributesA(root) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// On failure error_ is set and root_ stays empty. link_ is filled before ln starts, so the
// destructor can remove the link even when the drive did not appear in time.
MappedDrive::MappedDrive(const std::string& folder) {
  char prefix[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    error_ = "WINEPREFIX is not set";
    return;
  }
  const std::wstring target = UnixPath(folder);
  if (target.empty()) {
    error_ = "no Unix name for " + folder;
    return;
  }
  char letter = 0;
  // Takes the first letter from K to Y without a root. Z is left out, as RunUnix depends on it.
  for (char candidate = 'K'; candidate <= 'Y' && !letter; ++candidate) {
    const char root[] = {candidate, ':', '\\', '\0'};
    if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) letter = candidate;
  }
  if (!letter) {
    error_ = "no free drive letter";
    return;
  }
  const std::string prefixText = prefix;
  // Wine names its drive links in lower case: 'K' - 'A' + 'a' is 'k', giving dosdevices/k: inside
  // the prefix.
  link_ = std::wstring(prefixText.begin(), prefixText.end()) + L"/dosdevices/" +
          static_cast<wchar_t>(letter - 'A' + 'a') + L":";
  // With -n, an existing link to a folder is itself replaced; otherwise ln would create the new
  // link inside that folder.
  if (!RunUnix(L"/bin/ln", {L"-sfn", target, link_})) {
    error_ = "ln did not start, error " + std::to_string(GetLastError());
    // Nothing was created, so the destructor must have nothing to remove.
    link_.clear();
    return;
  }
  if (!WaitUntil([&] { return DriveThere(letter); })) {
    error_ = std::string("drive ") + letter + ": never appeared";
    return;
  }
  root_ = std::string{letter, ':', '\\'};
}

MappedDrive::~MappedDrive() {
  if (link_.empty()) return;
  RunUnix(L"/bin/rm", {L"-f", link_});
  if (!root_.empty()) {
    // Waiting until the letter is gone lets a later MappedDrive find it free again.
    EXPECT_TRUE(WaitUntil([&] { return !DriveThere(root_[0]); })) << root_ << " stayed mapped";
  }
}

// Makes line endings visible in failure output: "a\r\n" becomes "a<CR><LF>" followed by a real
// line break.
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
  // An open handle would itself keep the mutex alive.
  CloseHandle(mutex);
  return true;
}

// Boxes must come in the listed order. Each is answered before the next is awaited, and a missing
// box or one that stays open ends the whole check.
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

// Expects a first copy to be running already. The main window is looked for on each poll, both
// before and after the refusal is answered, so that one shown only briefly can still be noticed.
void ExpectSecondCopyRefused(const std::string& exe, const std::string& mainCaption) {
  Program second(exe);
  bool secondWindowShown = false;
  auto watchSecond = [&] {
    if (FindTopLevel(second.id(), mainCaption)) secondWindowShown = true;
  };
  std::optional<MessageBoxView> refusal;
  WaitUntil([&] {
    watchSecond();
    // A zero wait makes this a single look, leaving the waiting to WaitUntil so that watchSecond
    // runs between looks.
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
  // The loop above has done the waiting, so this only collects the exit code.
  const auto secondCode = second.WaitForExit(Millis{0});
  ASSERT_TRUE(secondCode.has_value()) << "the second copy still runs";
  EXPECT_EQ(*secondCode, 0u);
  EXPECT_FALSE(secondWindowShown) << "the second copy showed a main window";
}

void ProgramsTest::SetUp() {
  // A running setup tool would hold one of these mutexes and disturb the test. FAIL returns from
  // SetUp, and GoogleTest then skips the test body.
  for (const char* mutex : {kFs2004Mutex, kFs2002Mutex})
    if (MutexExists(mutex)) FAIL() << "a setup tool not started by this test holds " << mutex;
  ClearRegistry();
}

void ProgramsTest::TearDown() { ClearRegistry(); }

void ProgramsTest::ClearRegistry() {
  for (const char* key : {kFs2004Key, kFs2002Key, kAddonKey, kPredecessorKey}) DeleteKey(key);
}

}  // namespace km4::gui
