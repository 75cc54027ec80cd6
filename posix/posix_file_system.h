// The core's file system on real Linux files, for the benchmark: Windows paths
// (backslashes) are turned into POSIX ones at this boundary, and a file without
// its owner's write bit stands for a read-only one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(const CodePage& codePage);

  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  void SetAttributes(const std::string& path, std::uint32_t attributes) override;
  std::string ReadAll(const std::string& path) override;
  // A temporary file beside the target, written, flushed to disk and renamed over it.
  void ReplaceAll(const std::string& path, std::string_view bytes) override;
  void Copy(const std::string& from, const std::string& to) override;
  void Delete(const std::string& path) override;
  // In the local time zone of the process (TZ).
  std::optional<FileTime> ModifiedTime(const std::string& path) override;
  // Entries of the folder (files, folders, anything) whose names match, ignoring ASCII case.
  bool AnyMatch(const std::string& pattern) override;
  std::optional<std::string> RelativePath(const std::string& fromFolder,
                                          const std::string& toFolder) override;
  // Linux has no short names: every path is its own long form.
  std::string LongPath(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;
  bool ExistsNamedInUtf8(const std::string& utf8Path) override;

  // The POSIX form of a Windows path: separators that are not trail bytes become "/".
  std::string Native(std::string_view path) const;

 private:
  const CodePage& codePage_;
};

}  // namespace km4
