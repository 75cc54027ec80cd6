#include "platform.h"

#include <cstdio>

namespace km4 {

bool FileExists(FileSystem& files, const std::string& path) {
  const std::optional<std::uint32_t> attributes = files.Attributes(path);
  return attributes && (*attributes & kAttrDirectory) == 0;
}

std::string FormatFileTime(const FileTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return text;
}

bool RefusedForWantOfRights(FileSystem& files, const FileError& error) {
  if (!error.accessDenied()) return false;
  const std::optional<std::uint32_t> attributes = files.Attributes(error.path());
  return !attributes || (*attributes & (kAttrReadOnly | kAttrDirectory)) == 0;
}

bool IsKnownLeadByte(int codePage, unsigned char byte) {
  switch (codePage) {
    case 932:  // Shift-JIS
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:  // GBK
    case 949:  // Unified Hangul Code
    case 950:  // Big5
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

}  // namespace km4
