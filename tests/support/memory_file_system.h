// An in-memory file system with the Windows semantics the store meets: names
// compared ignoring ASCII case (double-byte aware), folders, attributes with the
// read-only bit, files held open by another program, the temporary file that a
// replace writes beside its target, and failures injected into a chosen operation.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform.h"

namespace km4::testing {

class MemoryFileSystem : public FileSystem {
 public:
  enum class Op { Read, Replace, Copy, SetAttributes, Delete };
  enum class Hold { None, Reading, Writing };  // how another program holds a file open

  explicit MemoryFileSystem(const CodePage& codePage);

  // Adds or overwrites a file; its folders are created as needed.
  void AddFile(const std::string& path, std::string bytes, std::uint32_t attributes = kAttrArchive);
  void AddFolder(const std::string& path);
  void Remove(const std::string& path);
  // The file's bytes; nullopt when there is no file at path.
  std::optional<std::string> Content(const std::string& path) const;
  // Every file's path, as stored, in name order.
  std::vector<std::string> Files() const;

  // Another program holds path open: Reading lets readers in but refuses writers,
  // Writing refuses both.
  void HoldOpen(const std::string& path, Hold hold);
  // Writes to path and to anything under it (replace, copy onto, attributes) are
  // refused for want of rights, as Program Files refuses a user who is not an
  // administrator.
  void DenyWrites(const std::string& path);
  // The file or folder at longPath also has the short (8.3) path shortPath, which
  // differs in its last name only. Only LongPath and ShortPath know short names.
  void AddShortName(const std::string& shortPath, const std::string& longPath);
  // A file or folder whose name the code page cannot hold: only ExistsNamedInUtf8 sees it.
  void AddNamedInUtf8(const std::string& utf8Path) { utf8Names_.insert(utf8Path); }
  // The time a write gives the file it writes (a copy keeps its source's, as
  // CopyFileA does); files added by the test have it too.
  FileTime clock{2026, 12, 18, 9, 30, 0};
  void SetModifiedTime(const std::string& path, FileTime time);

  // The n-th next call (0: the very next) of op fails with reason.
  void FailOn(Op op, std::string reason, int n = 0);
  // How many calls of op were made (succeeded or not).
  int Calls(Op op) const;
  // How many calls of the FileSystem interface were made, of every operation.
  int Calls() const;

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
  bool ExistsNamedInUtf8(const std::string& utf8Path) override {
    ++allCalls_;
    return utf8Names_.count(utf8Path) > 0;
  }

 private:
  std::set<std::string> utf8Names_;
  struct Entry {
    std::string path;  // as first given
    bool folder = false;
    std::string bytes;
    std::uint32_t attributes = kAttrArchive;
    Hold hold = Hold::None;
    FileTime modified;
  };
  std::string Key(const std::string& path) const;
  void CountAndMaybeFail(Op op, const std::string& path);
  void CheckWriteAllowed(const std::string& path) const;
  // LongPath's answer, not counted.
  std::string Expanded(const std::string& path) const;

  const CodePage& codePage_;
  std::map<std::string, Entry> entries_;  // by folded path
  std::vector<std::string> denied_;  // folded keys
  std::map<std::string, std::string> shortNames_;  // folded short path -> long path
  std::map<Op, int> calls_;
  int allCalls_ = 0;
  std::map<Op, std::vector<std::pair<int, std::string>>> failures_;  // call index -> reason
};

}  // namespace km4::testing
