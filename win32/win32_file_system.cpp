#include "win32_file_system.h"

#include <windows.h>
#include <shlwapi.h>

#include "win32_late_binding.h"
#include "win32_text.h"

namespace km4 {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now, so that the caller can tell whether closing succeeded.
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

[[noreturn]] void Fail(const std::string& path, DWORD error) { throw SystemFileError(path, error); }

// Writes all bytes and flushes them; the error code of the first step that fails.
DWORD WriteAllAndFlush(HANDLE file, std::string_view bytes) {
  constexpr std::size_t kChunk = 1u << 20;
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), wanted, &written, nullptr)) return GetLastError();
    if (written != wanted) return ERROR_DISK_FULL;  // a short write is a failure too
    bytes.remove_prefix(written);
  }
  if (!FlushFileBuffers(file)) return GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace

FileError SystemFileError(const std::string& path, unsigned long error) {
  return FileError(path, SystemMessage(error), error == ERROR_ACCESS_DENIED);
}

std::string ReplacementName(const std::string& path) {
  return path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + ".HVS_TMP";
}

std::optional<std::uint32_t> Win32FileSystem::Attributes(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

void Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  if (!SetFileAttributesA(path.c_str(), attributes)) Fail(path, GetLastError());
}

std::string Win32FileSystem::ReadAll(const std::string& path) {
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Fail(path, GetLastError());
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) Fail(path, GetLastError());
    if (read == 0) break;
    content.append(buffer, read);
  }
  return content;
}

void Win32FileSystem::ReplaceAll(const std::string& path, std::string_view bytes) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Windows refuses to overwrite a read-only file; Wine lets root do it, and the
    // final move would replace it on both. So the refusal is ours.
    if (attributes & FILE_ATTRIBUTE_READONLY) Fail(path, ERROR_ACCESS_DENIED);
    // A file another program holds open must not be replaced under it: opening it
    // for writing without sharing tells, by a sharing violation.
    Handle probe(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) Fail(path, GetLastError());
  }

  const std::string temporary = ReplacementName(path);
  Handle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Fail(temporary, GetLastError());

  DWORD error = WriteAllAndFlush(file.get(), bytes);
  if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS &&
      !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != ERROR_SUCCESS) {
    DeleteFileA(temporary.c_str());
    Fail(path, error);
  }
}

void Win32FileSystem::Copy(const std::string& from, const std::string& to) {
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) Fail(to, GetLastError());
}

void Win32FileSystem::Delete(const std::string& path) {
  if (DeleteFileA(path.c_str())) return;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) Fail(path, error);
}

std::optional<FileTime> Win32FileSystem::ModifiedTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  FILETIME local{};
  SYSTEMTIME time{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time))
    return std::nullopt;
  return FileTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

bool Win32FileSystem::AnyMatch(const std::string& pattern) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

std::optional<std::string> Win32FileSystem::RelativePath(const std::string& fromFolder,
                                                         const std::string& toFolder) {
  // The function reads its inputs into buffers of MAX_PATH characters.
  if (fromFolder.size() >= MAX_PATH || toFolder.size() >= MAX_PATH) return std::nullopt;
  char relative[MAX_PATH] = {};
  const auto relativePathTo = KM4_LATE_BOUND(L"shlwapi.dll", PathRelativePathToA);
  if (!relativePathTo(relative, fromFolder.c_str(), FILE_ATTRIBUTE_DIRECTORY, toFolder.c_str(),
                      FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return std::string(relative);
}

std::string Win32FileSystem::LongPath(const std::string& path) {
  char longPath[MAX_PATH] = {};
  const DWORD length = GetLongPathNameA(path.c_str(), longPath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return path;
  return std::string(longPath, length);
}

std::string Win32FileSystem::ShortPath(const std::string& path) {
  char shortPath[MAX_PATH] = {};
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return path;
  return std::string(shortPath, length);
}

bool Win32FileSystem::ExistsNamedInUtf8(const std::string& utf8Path) {
  return GetFileAttributesW(Utf8ToWide(utf8Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace km4
