// The installer (its amd64 build) run silently, as an administrator's script
// would run it, on FS2004 and FS2002 installations made for each test: what it
// installs and records, the libraries as the tools leave them, and its
// uninstaller, which gives the libraries back and removes what was installed
// except the folders of areas a library still lists.

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kumonami4";

// The installer's exit codes when a file could not be written, and when a tool
// refused or failed.
constexpr DWORD kFilesNotWritten = 2;
constexpr DWORD kToolNotDone = 3;
// An install or uninstall starts each tool a few times; under Wine on a busy
// machine a start can take seconds.
constexpr Millis kRunLimit{300000};

using Area = AreaRow;
const std::span<const Area> kFs2004Areas = kFs2004Rows;
const std::span<const Area> kFs2002Areas = kFs2002Rows;
// The installer carries the areas of both simulators.
const std::vector<std::string> kInstalledAreas = {"AFCAD2", "Km4_Vehicles", "OrvaneShoto",
                                                  "RJCH",   "RJFF",         "RJTF",
                                                  "RJTO",   "RJTT",         "RJTT_GC2",
                                                  "RJTT_GC4"};

// The libraries as every save writes them, so that taking out what was added
// gives back the same bytes.
const std::string kFs2004Library =
    "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nTexture_ID=1\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
    "Active=TRUE\r\nRequired=TRUE\r\n\r\n"
    "[Area.002]\r\nTitle=Default Scenery\r\nLocal=Scenery\\BASE\r\nLayer=2\r\nActive=TRUE\r\n"
    "Required=TRUE\r\n\r\n"
    "[Area.003]\r\nTitle=Tokyo\r\nLocal=Scenery\\Cities\\Tokyo\r\nLayer=3\r\nActive=TRUE\r\n"
    "Required=FALSE\r\n\r\n"
    "[Area.004]\r\nTitle=Addon Scenery\r\nLocal=Addon Scenery\r\nLayer=4\r\nActive=TRUE\r\n"
    "Required=FALSE\r\n\r\n";
const std::string& kFs2002Library = kFs2002LibrarySaved;

// An area section as the tools append it, for the add-on installed beside the
// simulator's folder.
std::string NewArea(int number, const Area& area, int layer) {
  char name[16];
  std::snprintf(name, sizeof name, "[Area.%03d]", number);
  return std::string(name) + "\r\nTitle=" + area.title +
         "\r\nLocal=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\" + area.folder +
         "\r\nActive=TRUE\r\nLayer=" + std::to_string(layer) + "\r\nRequired=FALSE\r\nRemote=\r\n\r\n";
}

std::string Registered(const std::string& library, int firstNumber, std::span<const Area> areas) {
  std::string text = library;
  for (int i = 0; i < static_cast<int>(areas.size()); ++i)
    text += NewArea(firstNumber + i, areas[i], firstNumber + i);
  return text;
}
const std::string kFs2004Registered = Registered(kFs2004Library, 5, kFs2004Areas);
const std::string kFs2002Registered = Registered(kFs2002Library, 4, kFs2002Areas);

// --- what the installer puts into its folder

std::vector<std::string> AreaTree(const std::string& area) {
  const std::string folder = "Addon Scenery\\Halvora Soft\\" + area;
  return {folder, folder + "\\Scenery", folder + "\\Scenery\\" + area + ".bgl", folder + "\\texture"};
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> InstalledTree() {
  std::vector<std::string> tree = {
      "Addon Scenery", "Addon Scenery\\Halvora Soft", "KM4_FS8_update.exe", "KM4_FS9.exe",
      "KM4_Launcher.exe", "KM4_readme.txt", "New", "New\\README.txt", "Org", "Org\\README.txt",
      "Uninstall.exe"};
  for (const std::string& area : kInstalledAreas)
    for (std::string& entry : AreaTree(area)) tree.push_back(entry);
  return Sorted(tree);
}

// Every file and folder under folder, relative to it; empty when it is gone.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    names.push_back(it->path().lexically_relative(folder).string());
  return Sorted(names);
}

// The built files the installer must have copied, by their name in its folder.
struct BuiltFile {
  const char* installed;
  const char* built;
};
const BuiltFile kBuiltFiles[] = {
    {"KM4_FS9.exe", KM4_FS9_EXE},
    {"KM4_FS8_update.exe", KM4_FS8_EXE},
    {"KM4_Launcher.exe", KM4_LAUNCHER_EXE},
    {"KM4_readme.txt", KM4_INSTALLER_STAGE "/KM4_readme.txt"},
    {"New\\README.txt", KM4_INSTALLER_STAGE "/New/README.txt"},
    {"Org\\README.txt", KM4_INSTALLER_STAGE "/Org/README.txt"},
};

std::string StartMenuFolder() {
  char programs[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, programs);
  return std::string(programs) + "\\Kumonami vol.4";
}
std::string Shortcut() { return StartMenuFolder() + "\\Kumonami vol.4 Setup.lnk"; }

// --- the two simulators and the installation folder, in a fresh temporary folder

class Machine {
 public:
  Machine() {
    root_ = UniqueTempPath("km4setup-");
    std::filesystem::create_directories(fs2004() + "\\Scenery\\World\\scenery");
    std::filesystem::create_directories(fs2002() + "\\Scenery\\World\\scenery");
    WriteBytes(Cfg(fs2004()), kFs2004Library);
    WriteBytes(Cfg(fs2002()), kFs2002Library);
    SetString(kFs2004Key, "EXE Path", fs2004());
    SetString(kFs2002Key, "EXE Path", fs2002());
  }
  ~Machine() {
    for (const std::string& sim : {fs2004(), fs2002()})
      SetFileAttributesA(Cfg(sim).c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string fs2004() const { return root_ + "\\Flight Simulator 9"; }
  std::string fs2002() const { return root_ + "\\FS2002"; }
  std::string folder() const { return root_ + "\\Kumonami4"; }
  static std::string Cfg(const std::string& sim) { return sim + "\\scenery.cfg"; }
  static std::string Backup(const std::string& sim) { return sim + "\\scenery.HVS_BAK"; }
  static std::string NewCfg(const std::string& sim) { return sim + "\\NewScenery.CFG"; }

 private:
  std::string root_;
};

class Installer : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    if (!HasFatalFailure()) ClearInstallerTraces();
  }
  void TearDown() override {
    ProgramsTest::TearDown();
    ClearInstallerTraces();
  }

  // The uninstall entry and the Start-menu entry an install leaves, also when a test
  // stopped halfway.
  static void ClearInstallerTraces() {
    DeleteKey(kUninstallKey);
    std::error_code ignored;
    std::filesystem::remove_all(StartMenuFolder(), ignored);
  }

  // Runs a program to its end; nullopt when it did not end in time (it is then ended).
  static std::optional<DWORD> Run(const std::string& exe, const std::string& arguments) {
    Program program(exe, arguments);
    return program.WaitForExit(kRunLimit);
  }
  static std::optional<DWORD> Install(const Machine& machine) {
    return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=" + machine.folder());
  }
  // In place (_?=): the uninstaller otherwise copies itself away and returns at once.
  static std::optional<DWORD> Uninstall(const Machine& machine) {
    return Run(machine.folder() + "\\Uninstall.exe", "/S _?=" + machine.folder());
  }

  static void ExpectInstalled(const Machine& machine) {
    EXPECT_EQ(Tree(machine.folder()), InstalledTree());
    for (const BuiltFile& file : kBuiltFiles) {
      const auto built = ReadBytes(DosPath(file.built));
      ASSERT_TRUE(built.has_value()) << file.built;
      const auto installed = ReadBytes(machine.folder() + "\\" + file.installed);
      ASSERT_TRUE(installed.has_value()) << file.installed;
      EXPECT_TRUE(*installed == *built) << file.installed << " differs from " << file.built;
    }
    for (const std::string& area : kInstalledAreas) {
      EXPECT_FILE(machine.folder() + "\\Addon Scenery\\Halvora Soft\\" + area + "\\Scenery\\" +
                      area + ".bgl",
                  "BGL demo file of " + area + "\n");
    }
    EXPECT_EQ(GetString(kAddonKey, "Path"), machine.folder());
    EXPECT_EQ(GetString(kUninstallKey, "DisplayName"), "Kumonami vol.4");
    EXPECT_EQ(GetString(kUninstallKey, "DisplayVersion"), KM4_VERSION);
    EXPECT_EQ(GetString(kUninstallKey, "Publisher"), "Halvora Soft");
    EXPECT_EQ(GetString(kUninstallKey, "InstallLocation"), machine.folder());
    EXPECT_EQ(GetString(kUninstallKey, "DisplayIcon"), machine.folder() + "\\KM4_Launcher.exe");
    const std::string uninstaller = std::string(1, '"') + machine.folder() + "\\Uninstall.exe\"";
    EXPECT_EQ(GetString(kUninstallKey, "UninstallString"), uninstaller);
    EXPECT_EQ(GetString(kUninstallKey, "QuietUninstallString"), uninstaller + " /S");
    EXPECT_TRUE(Exists(Shortcut())) << Shortcut();
  }

  // The keys and the Start-menu entry gone, and of the folder only what remains
  // besides the uninstaller: run in place, it cannot delete its own file.
  static void ExpectRemoved(const Machine& machine, std::vector<std::string> remaining) {
    remaining.push_back("Uninstall.exe");
    EXPECT_EQ(Tree(machine.folder()), Sorted(remaining));
    EXPECT_FALSE(KeyExists(kAddonKey));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(Exists(StartMenuFolder())) << StartMenuFolder();
  }

  static void ExpectRegistered(const Machine& machine) {
    EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Registered);
    EXPECT_FILE(Machine::NewCfg(machine.fs2004()), kFs2004Registered);
    EXPECT_FILE(Machine::Backup(machine.fs2004()), kFs2004Library);
    EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Registered);
    EXPECT_FILE(Machine::Backup(machine.fs2002()), kFs2002Library);
  }
};

TEST_F(Installer, RegistersInBothLibrariesAndItsUninstallerLeavesOnlyTheBackups) {
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
  ExpectRegistered(machine);

  // Each tool reports every area of its own as listed.
  for (const auto& [tool, areas] : {std::pair{"\\KM4_FS9.exe", kFs2004Areas},
                                    std::pair{"\\KM4_FS8_update.exe", kFs2002Areas}}) {
    for (const Area& area : areas)
      EXPECT_EQ(Run(machine.folder() + tool, std::string("/status ") + area.folder), 0u)
          << tool << " " << area.folder;
  }

  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::NewCfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  // The backups of the library before each change stay where they are, and so
  // does each library as it was before the tools first changed it.
  EXPECT_FILE(Machine::Backup(machine.fs2004()), kFs2004Registered);
  EXPECT_FILE(Machine::Backup(machine.fs2002()), kFs2002Registered);
  EXPECT_FILE(machine.fs2004() + "\\scenery.HVS_ORG", kFs2004Library);
  EXPECT_FILE(machine.fs2002() + "\\scenery.HVS_ORG", kFs2002Library);
  ExpectRemoved(machine, {});
}

TEST_F(Installer, WithThePredecessorInstalledItsSharedAreasStayListedWithTheirFolders) {
  Machine machine;
  SetString(kPredecessorKey, "Orvane2004", "");
  SetString(kPredecessorKey, "Orvane2002", "");
  ASSERT_EQ(Install(machine), 0u);
  ExpectRegistered(machine);

  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()),
              kFs2004Library + NewArea(5, kFs2004Areas[0], 5) + NewArea(6, kFs2004Areas[1], 6));
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library + NewArea(4, kFs2002Areas[0], 4));
  std::vector<std::string> kept = {"Addon Scenery", "Addon Scenery\\Halvora Soft"};
  for (const char* area : {"AFCAD2", "OrvaneShoto"})
    for (std::string& entry : AreaTree(area)) kept.push_back(entry);
  ExpectRemoved(machine, kept);
  EXPECT_TRUE(KeyExists(kPredecessorKey)) << "the predecessor's key is not the installer's";
}

TEST_F(Installer, WithoutTheSimulatorsInstallsAndRemovesOnlyItsOwnFiles) {
  Machine machine;
  DeleteKey(kFs2004Key);
  DeleteKey(kFs2002Key);
  ASSERT_EQ(Install(machine), 0u);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
  // No tool ran: the libraries are as they were, without backups.
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2004())));
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2002())));

  // A file of the user's own in the folder stays, and with it the folders above it.
  WriteBytes(machine.folder() + "\\New\\AFCAD1_RJTT.TXT", "the user's\r\n");
  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2004())));
  ExpectRemoved(machine, {"New", "New\\AFCAD1_RJTT.TXT"});
}

TEST_F(Installer, ARegistrationRefusedWhileTheToolRunsMakesTheInstallFail) {
  Machine machine;
  // What a running KM4_FS9.exe holds.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kFs2004Mutex);
  ASSERT_TRUE(mutex);
  const auto code = Install(machine);
  CloseHandle(mutex);
  ASSERT_TRUE(code.has_value()) << "the installer did not end";
  EXPECT_EQ(*code, kToolNotDone);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2004())));
  // The other simulator's registration still ran.
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Registered);

  // Nothing listed in FS2004's library is nothing to do for its delete.
  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  ExpectRemoved(machine, {});
}

TEST_F(Installer, AFileThatCannotBeWrittenFailsTheInstallAndNothingIsRegistered) {
  Machine machine;
  // A folder where the FS2004 tool should go.
  const std::string blocker = machine.folder() + "\\KM4_FS9.exe";
  std::filesystem::create_directories(blocker);
  EXPECT_EQ(Install(machine), kFilesNotWritten);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2004())));
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2002())));
  // The rest is there and can be removed.
  EXPECT_TRUE(Exists(machine.folder() + "\\KM4_FS8_update.exe"));
  EXPECT_TRUE(Exists(machine.folder() + "\\Uninstall.exe"));
  EXPECT_EQ(GetString(kAddonKey, "Path"), machine.folder());
  EXPECT_TRUE(KeyExists(kUninstallKey));

  // Installed again once the way is clear, all is in place.
  std::filesystem::remove(blocker);
  ASSERT_EQ(Install(machine), 0u);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
  ExpectRegistered(machine);
  ASSERT_EQ(Uninstall(machine), 0u);
  ExpectRemoved(machine, {});
}

// The uninstaller takes the areas out of FS2004's library first, then FS2002's.
struct ReadOnlyCase {
  const char* name;
  bool fs2004ReadOnly;  // else FS2002's library is the read-only one
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyLibrary : public Installer, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyLibrary, StopsTheUninstallBeforeAnyFileIsRemoved) {
  const ReadOnlyCase& c = GetParam();
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);
  const std::string cfg = Machine::Cfg(c.fs2004ReadOnly ? machine.fs2004() : machine.fs2002());
  ASSERT_TRUE(SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(Uninstall(machine), kToolNotDone);
  EXPECT_NE(GetFileAttributesA(cfg.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  if (c.fs2004ReadOnly) {
    ExpectRegistered(machine);
  } else {
    // FS2004's delete had run before FS2002's refusal.
    EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
    EXPECT_FILE(Machine::Backup(machine.fs2004()), kFs2004Registered);
    EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Registered);
    EXPECT_FILE(Machine::Backup(machine.fs2002()), kFs2002Library);
  }
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));

  // Once the file may be written, the uninstaller completes; a library it has
  // already cleaned is nothing to do.
  ASSERT_TRUE(SetFileAttributesA(cfg.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  ExpectRemoved(machine, {});
}

INSTANTIATE_TEST_SUITE_P(Simulators, ReadOnlyLibrary,
                         testing::Values(ReadOnlyCase{"fs2004", true},
                                         ReadOnlyCase{"fs2002", false}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace km4::gui
