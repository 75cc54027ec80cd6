// The small interfaces through which the core reaches the outside world: files,
// message boxes, the registry and the system's code page. The Win32 adapters
// implement them on the real API; the native tests script them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace km4 {

// File attribute bits, with the values of the Windows API.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;

// A file operation that failed: the file (ANSI bytes) and the system's reason (UTF-8).
// accessDenied: the system refused for want of rights (ERROR_ACCESS_DENIED), which
// the user can mend, unlike a full disk or a file another program holds.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string reason, bool accessDenied = false)
      : std::runtime_error(reason),
        path_(std::move(path)),
        reason_(std::move(reason)),
        accessDenied_(accessDenied) {}
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  bool accessDenied() const { return accessDenied_; }

 private:
  std::string path_;
  std::string reason_;
  bool accessDenied_;
};

// A file's last write time, in the system's local time, as the user reads it in
// Explorer.
struct FileTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const FileTime&) const = default;
};
// "2026-12-18 14:05:09".
std::string FormatFileTime(const FileTime& time);

// Paths are ANSI byte strings with backslash separators, as the Windows ANSI API takes them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Attributes of the file or folder at path; nullopt when nothing is there.
  virtual std::optional<std::uint32_t> Attributes(const std::string& path) = 0;
  // Throws FileError.
  virtual void SetAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // The whole content, opened with other readers allowed and writers refused. Throws FileError.
  virtual std::string ReadAll(const std::string& path) = 0;
  // Replaces the file's content in one step: the bytes go to a file beside it, are
  // flushed, and that file takes the old one's place with normal attributes. On any
  // failure the old file stays byte for byte and nothing is left beside it. A file
  // that another program holds open, or that is read-only, is refused. Throws FileError.
  virtual void ReplaceAll(const std::string& path, std::string_view bytes) = 0;
  // Copies a file, replacing an existing target. Throws FileError.
  virtual void Copy(const std::string& from, const std::string& to) = 0;
  // Deletes a file; no file at path is no failure. Throws FileError.
  virtual void Delete(const std::string& path) = 0;
  // The last write time of the file at path; nullopt when there is no file or the
  // system cannot say.
  virtual std::optional<FileTime> ModifiedTime(const std::string& path) = 0;
  // True when a search for the pattern (a folder, a backslash and a wildcard name
  // such as "*.bgl") finds at least one entry of that folder.
  virtual bool AnyMatch(const std::string& pattern) = 0;
  // The relative path from one folder to another, as PathRelativePathToA forms it
  // with both ends taken as folders; nullopt when none can be formed.
  virtual std::optional<std::string> RelativePath(const std::string& fromFolder,
                                                  const std::string& toFolder) = 0;
  // The path with each short (8.3) name replaced by its long name, as
  // GetLongPathNameA gives it; the path unchanged when it does not exist or the
  // system cannot say.
  virtual std::string LongPath(const std::string& path) = 0;
  // The path with each name that has a short (8.3) name replaced by it, as
  // GetShortPathNameA gives it; the path unchanged when it does not exist or the
  // system cannot say.
  virtual std::string ShortPath(const std::string& path) = 0;
  // Whether a file or folder is at a path whose name the ANSI code page cannot
  // hold, given in UTF-8 (as the registry gives such a name): the ANSI calls above
  // cannot name it.
  virtual bool ExistsNamedInUtf8(const std::string& utf8Path) = 0;
};

// The folders the system keeps for the user who runs the program.
class UserFolders {
 public:
  virtual ~UserFolders() = default;
  // The user's local application data folder (ANSI bytes), under which the system
  // keeps the VirtualStore; nullopt when the system names none.
  virtual std::optional<std::string> LocalAppData() = 0;
};

// A file, not a folder, exists at path.
bool FileExists(FileSystem& files, const std::string& path);

// True when error is an access denied that rights would mend: a read-only file or a
// folder in the way of the file is refused with the same code, but is no such case.
bool RefusedForWantOfRights(FileSystem& files, const FileError& error);

// Message box flags and answers, with the values of the Windows API.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a box without an owner window; text and caption are UTF-8. Returns the answer.
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Registry value types, with the values of the Windows API.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

struct RegistryValue {
  std::uint32_t type = kRegSz;
  std::string data;  // the raw bytes as stored, terminating NULs included
  // A text value (REG_SZ, REG_EXPAND_SZ) whose text, up to its first NUL, the ANSI
  // code page cannot hold: that text in UTF-8. data then holds the code page's
  // default character in place of each such character, never a look-alike.
  std::optional<std::string> unrepresentable;
};

struct RegistryLookup {
  bool keyOpened = false;              // false: the key is missing or cannot be read
  std::optional<RegistryValue> value;  // nullopt: the key has no such value
};

// A failure of the registry access itself (a read that fails after its size query),
// or a value that cannot be used as it is (of a wrong type, or a folder name the
// ANSI code page cannot hold).
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read-only access to HKEY_LOCAL_MACHINE in the view that 32-bit programs see.
class Registry {
 public:
  virtual ~Registry() = default;
  // Opens key (relative to HKLM), reads one value, closes the key. Throws RegistryError.
  virtual RegistryLookup Read(const std::string& key, const std::string& valueName) = 0;
};

// The system's ANSI code page: which bytes lead a double-byte character, and the
// conversion of ANSI bytes to UTF-8 for the texts shown to the user.
class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual bool IsLeadByte(unsigned char byte) const = 0;
  virtual std::string ToUtf8(std::string_view ansi) const = 0;
};

// An ASCII letter in upper case; every other byte as it is. Names and keys match
// ignoring ASCII case only; callers skip the trail bytes of double-byte characters.
inline char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Lead bytes of the double-byte code pages Windows knows (932, 936, 949, 950);
// no byte leads in any other code page.
bool IsKnownLeadByte(int codePage, unsigned char byte);

}  // namespace km4
