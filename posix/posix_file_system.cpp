#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "relative_path.h"

namespace km4 {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileError(path, std::strerror(error), error == EACCES || error == EPERM);
}

bool Writable(const struct stat& info) { return (info.st_mode & S_IWUSR) != 0; }

// Writes all of bytes to fd, then flushes it to disk.
int WriteAndSync(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

PosixFileSystem::PosixFileSystem(const CodePage& codePage) : codePage_(codePage) {}

std::string PosixFileSystem::Native(std::string_view path) const {
  std::string out(path);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (codePage_.IsLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

std::optional<std::uint32_t> PosixFileSystem::Attributes(const std::string& path) {
  struct stat info {};
  if (::stat(Native(path).c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return kAttrDirectory;
  return Writable(info) ? kAttrArchive : kAttrArchive | kAttrReadOnly;
}

void PosixFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  const std::string native = Native(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) Fail(path, errno);
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & kAttrReadOnly) ? (mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH})
                                      : (mode | S_IWUSR);
  if (::chmod(native.c_str(), mode) != 0) Fail(path, errno);
}

std::string PosixFileSystem::ReadAll(const std::string& path) {
  int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  // Read straight into one buffer of the file's size and a byte more, so that the
  // end shows without growing it; a file that grew meanwhile still comes whole.
  struct stat info {};
  const std::size_t expected =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
  std::string bytes(expected + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(2 * bytes.size());
    ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      Fail(path, error);
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(size);
  return bytes;
}

void PosixFileSystem::ReplaceAll(const std::string& path, std::string_view bytes) {
  const std::string native = Native(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) == 0) {
    // Checked here because the permission bits do not stop root.
    if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);
    if (!Writable(info)) Fail(path, EACCES);
  }
  std::string temporary = native + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  // Named as the caller writes paths, with the last name mkstemp tried.
  if (fd < 0) Fail(path + temporary.substr(native.size()), errno);
  int error = WriteAndSync(fd, bytes);
  if (error == 0 && ::fchmod(fd, 0644) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), native.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}

void PosixFileSystem::Copy(const std::string& from, const std::string& to) {
  const std::string source = Native(from);
  const std::string target = Native(to);
  struct stat sourceInfo {};
  if (::stat(source.c_str(), &sourceInfo) != 0) Fail(from, errno);
  if (S_ISDIR(sourceInfo.st_mode)) Fail(from, EISDIR);
  struct stat targetInfo {};
  if (::stat(target.c_str(), &targetInfo) == 0 && !Writable(targetInfo)) Fail(to, EACCES);
  std::string bytes = ReadAll(from);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(to, errno);
  int error = WriteAndSync(fd, bytes);
  // The copy takes the source's attributes, as CopyFileA gives them.
  if (error == 0 && ::fchmod(fd, sourceInfo.st_mode & 07777) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail(to, error);
}

void PosixFileSystem::Delete(const std::string& path) {
  const std::string native = Native(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) Fail(path, EISDIR);
  if (::unlink(native.c_str()) != 0 && errno != ENOENT) Fail(path, errno);
}

std::optional<FileTime> PosixFileSystem::ModifiedTime(const std::string& path) {
  struct stat info {};
  if (::stat(Native(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  struct tm local {};
  if (::localtime_r(&info.st_mtime, &local) == nullptr) return std::nullopt;
  return FileTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool PosixFileSystem::AnyMatch(const std::string& pattern) {
  const std::string native = Native(pattern);
  const std::size_t cut = native.rfind('/');
  const std::string folder = cut == std::string::npos ? "." : native.substr(0, cut);
  const std::string name = cut == std::string::npos ? native : native.substr(cut + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  // Any entry, as a Windows search finds folders too.
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (::fnmatch(name.c_str(), entry->d_name, FNM_CASEFOLD) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::optional<std::string> PosixFileSystem::RelativePath(const std::string& fromFolder,
                                                         const std::string& toFolder) {
  return RelativeFolderPath(fromFolder, toFolder, codePage_);
}

std::string PosixFileSystem::LongPath(const std::string& path) { return path; }
std::string PosixFileSystem::ShortPath(const std::string& path) { return path; }
bool PosixFileSystem::ExistsNamedInUtf8(const std::string& utf8Path) {
  struct stat info {};
  return stat(utf8Path.c_str(), &info) == 0;
}

}  // namespace km4
