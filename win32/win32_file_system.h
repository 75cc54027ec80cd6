// Real files through the ANSI API, so that paths keep the bytes of the system's
// code page that the core and scenery.cfg use.
#pragma once

#include "platform.h"

namespace km4 {

class Win32FileSystem : public FileSystem {
 public:
  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  void SetAttributes(const std::string& path, std::uint32_t attributes) override;
  std::string ReadAll(const std::string& path) override;
  void ReplaceAll(const std::string& path, std::string_view bytes) override;
  void Copy(const std::string& from, const std::string& to) override;
  void Delete(const std::string& path) override;
  std::optional<FileTime> ModifiedTime(const std::string& path) override;
  bool AnyMatch(const std::string& pattern) override;
  std::optional<std::string> RelativePath(const std::string& fromFolder,
                                          const std::string& toFolder) override;
  std::string LongPath(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;
  bool ExistsNamedInUtf8(const std::string& utf8Path) override;
};

// The FileError of a failed call on path, from its system error code (GetLastError).
FileError SystemFileError(const std::string& path, unsigned long error);

// The file that ReplaceAll writes before it takes the target's place: the path
// less its last four characters, then ".HVS_TMP".
std::string ReplacementName(const std::string& path);

}  // namespace km4
