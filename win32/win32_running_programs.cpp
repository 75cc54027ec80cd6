#include "win32_running_programs.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace km4 {

namespace {

class Snapshot {
 public:
  Snapshot(DWORD flags, DWORD process) : handle_(CreateToolhelp32Snapshot(flags, process)) {}
  ~Snapshot() {
    if (valid()) CloseHandle(handle_);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::wstring AnsiToWide(const std::string& ansi) {
  if (ansi.empty()) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
  return wide;
}

// A buffer-filling call of the API, retried once with the size it asks for;
// nullopt when it fails.
template <typename Call>
std::optional<std::wstring> Filled(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.assign(length, L'\0');
    length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return buffer;
}

// The path with its short names expanded, where the file exists.
std::wstring LongForm(const std::wstring& path) {
  return Filled([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(path.c_str(), buffer, size); })
      .value_or(path);
}

std::wstring Upper(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);

// Windows XP has no QueryFullProcessImageNameW: it is looked up, not imported,
// so that the programs still start there.
QueryImageName QueryFullProcessImageName() {
  static const auto query = reinterpret_cast<QueryImageName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
  return query;
}

std::optional<std::wstring> ImageByQuery(QueryImageName query, DWORD process) {
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return std::nullopt;
  std::wstring buffer(32768, L'\0');
  DWORD size = static_cast<DWORD>(buffer.size());
  const BOOL ok = query(handle, 0, buffer.data(), &size);
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  buffer.resize(size);
  return buffer;
}

std::optional<std::wstring> ImageByFirstModule(DWORD process) {
  const Snapshot modules(TH32CS_SNAPMODULE, process);
  if (!modules.valid()) return std::nullopt;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  if (!Module32FirstW(modules.get(), &module)) return std::nullopt;
  return std::wstring(module.szExePath);
}

}  // namespace

bool Win32RunningPrograms::IsRunning(const std::string& programPath) {
  const std::wstring given = AnsiToWide(programPath);
  const std::optional<std::wstring> full =
      Filled([&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(given.c_str(), size, buffer, nullptr); });
  if (!full) return false;
  const std::wstring expected = Upper(LongForm(*full));
  // Candidates by name: the long one, and the short one a start by short path leaves.
  std::vector<std::wstring> names{FileName(expected)};
  if (const auto shortPath = Filled([&](wchar_t* buffer, DWORD size) {
        return GetShortPathNameW(expected.c_str(), buffer, size);
      }))
    names.push_back(Upper(FileName(*shortPath)));

  const QueryImageName query = query_ == ImageQuery::Best ? QueryFullProcessImageName() : nullptr;
  const Snapshot processes(TH32CS_SNAPPROCESS, 0);
  if (!processes.valid()) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(processes.get(), &entry); more; more = Process32NextW(processes.get(), &entry)) {
    const std::wstring name = Upper(FileName(entry.szExeFile));
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    const std::optional<std::wstring> image =
        query ? ImageByQuery(query, entry.th32ProcessID) : ImageByFirstModule(entry.th32ProcessID);
    if (image && Upper(LongForm(*image)) == expected) return true;
  }
  return false;
}

}  // namespace km4
