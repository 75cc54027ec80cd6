// What the GUI tests of every setup tool share: the registry in the view the
// 32-bit simulators and installers write, files compared byte for byte, and the
// message boxes a test expects and answers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver.h"

namespace km4::gui {

// --- the registry, HKEY_LOCAL_MACHINE in its 32-bit view

void SetValue(const char* key, const char* name, DWORD type, const void* data, DWORD size);
void SetString(const char* key, const char* name, const std::string& text);
// A REG_SZ through the wide API: characters of any language, as an installer writes them.
void SetWideString(const char* key, const char* name, const std::wstring& text);
void CreateKey(const char* key);
// Both views: a key left in the 64-bit view must not hide a program that reads the wrong one.
void DeleteKey(const char* key);
bool KeyExists(const char* key);
// A text value (REG_SZ or REG_EXPAND_SZ, unexpanded); nullopt when the key or value is missing.
// view: KEY_WOW64_64KEY reads the 64-bit view instead.
std::optional<std::string> GetString(const char* key, const char* name, REGSAM view = KEY_WOW64_32KEY);
void DeleteValue(const char* key, const char* name);

// --- files

std::optional<std::string> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// A path under the temporary folder that no test of this process had: the prefix,
// the process's id and a serial number. Nothing is created.
std::string UniqueTempPath(const char* prefix);

// Line breaks spelled out, one line of the file a line of the message, so that a
// failure's diff shows which line differs and how it ends.
std::string Printable(const std::string& bytes);

#define EXPECT_FILE(path, expected)                                                    \
  do {                                                                                 \
    const auto actual_ = ::km4::gui::ReadBytes(path);                                  \
    ASSERT_TRUE(actual_.has_value()) << (path) << " is missing";                       \
    EXPECT_EQ(::km4::gui::Printable(*actual_), ::km4::gui::Printable(expected)) << (path); \
  } while (0)

// --- a drive letter for a folder

// A free drive letter of this Wine prefix mapped to folder (a Windows path) for
// the object's life, as Wine maps its drives: a symbolic link in the prefix's
// dosdevices folder. (DefineDosDevice maps no drive for files under this Wine.)
// The link is made and removed by ln and rm, which Wine starts as the Unix
// programs they are; the drive is waited for, and its end too.
class MappedDrive {
 public:
  explicit MappedDrive(const std::string& folder);
  ~MappedDrive();
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  // "X:\"; empty when no drive could be mapped (error() says why).
  const std::string& root() const { return root_; }
  const std::string& error() const { return error_; }

 private:
  std::string root_;
  std::string error_;
  std::wstring link_;  // the link's Unix path
};

// --- single instance

// Whether some process of this Wine prefix holds the named mutex.
bool MutexExists(const char* name);

// --- message boxes

// A message box the test expects, and the button it answers with.
struct Box {
  std::string caption;
  std::string text;
  std::vector<int> buttons;
  Icon icon;
  int answer;
};

// Waits for each box of program in turn, checks it, answers it.
void ExpectBoxes(const Program& program, const std::vector<Box>& boxes);

// --- what the programs read and write, written out here rather than taken from
// the core, so that a change there shows in these tests

// The registry keys (HKLM, in the 32-bit view).
inline constexpr char kFs2004Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
inline constexpr char kFs2002Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\8.0";
inline constexpr char kAddonKey[] = "Software\\Halvora Soft\\Kumonami4";
inline constexpr char kPredecessorKey[] = "Software\\Halvora Soft\\Kumonami3";

// The setup tools' single-instance mutexes.
inline constexpr char kFs2004Mutex[] = "KM4-FS2004";
inline constexpr char kFs2002Mutex[] = "KM4-FS2002";

// A small FS2002 library as every save writes it.
inline const std::string kFs2002LibrarySaved =
    "[General]\r\nTitle=FS2002 World Scenery\r\nDescription=FS2002 Scenery Data\r\n"
    "Clean_on_Exit=TRUE\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nTexture_ID=1\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
    "Active=TRUE\r\nRequired=TRUE\r\n\r\n"
    "[Area.002]\r\nTitle=Asia\r\nLocal=Scenery\\ASIA\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n"
    "[Area.003]\r\nTitle=Addon Scenery\r\nLocal=Addon Scenery\r\nLayer=3\r\nActive=TRUE\r\n"
    "Required=FALSE\r\n\r\n";

// The add-on's areas, in the order each tool's catalogue lists them.
struct AreaRow {
  const char* title;
  const char* folder;  // under "Addon Scenery\Halvora Soft"
};
inline constexpr AreaRow kFs2004Rows[] = {
    {"Halvora Soft - AFCAD2", "AFCAD2"},
    {"Halvora Soft - OrvaneShoto Terrain", "OrvaneShoto"},
    {"Halvora Soft - RJTF", "RJTF"},
    {"Halvora Soft - RJTO", "RJTO"},
    {"Halvora Soft - RJCH", "RJCH"},
    {"Halvora Soft - RJFF", "RJFF"},
    {"Halvora Soft - RJTT", "RJTT"},
    {"Halvora Soft - RJTT_GC4", "RJTT_GC4"},
    {"Halvora Soft - Vehicles(Vol.4)", "Km4_Vehicles"},
};
inline constexpr AreaRow kFs2002Rows[] = {
    {"Halvora Soft - OrvaneShoto Terrain", "OrvaneShoto"},
    {"Halvora Soft - RJTF", "RJTF"},
    {"Halvora Soft - RJTO", "RJTO"},
    {"Halvora Soft - RJCH", "RJCH"},
    {"Halvora Soft - RJFF", "RJFF"},
    {"Halvora Soft - RJTT", "RJTT"},
    {"Halvora Soft - RJTT_GC2", "RJTT_GC2"},
    {"Halvora Soft - Vehicles(Vol.4)", "Km4_Vehicles"},
};

// --- the base of the tests that start the suite's programs
// A setup tool left over from elsewhere in this prefix would turn every start
// into the second-copy message, and it is not the test's to end: the test fails
// at once. The programs' registry keys are cleared before and after each test.
class ProgramsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void ClearRegistry();
};

// --- a second copy of a setup tool
// Starts exe while another copy runs and checks that it refuses: its error box,
// answered, then its end with exit code 0, and never a window captioned
// mainCaption of its own.
void ExpectSecondCopyRefused(const std::string& exe, const std::string& mainCaption);

}  // namespace km4::gui
