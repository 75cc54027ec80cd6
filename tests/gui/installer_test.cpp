// The installer run silently (the amd64 build of this build's programs, or in the
// 32-bit tests the release's x86 installer), as an administrator's script
// would run it, on FS2004 and FS2002 installations made for each test: what it
// installs and records, the libraries as the tools leave them, and its
// uninstaller, which gives the libraries back and removes what was installed
// except the folders of areas a library still lists. A table of machine states
// as users leave them (a library gone, a tool missing, a file held open, a second
// folder, a running simulator ...) checks what each install or uninstall ends
// with; a few tests drive the windows, for what silent mode answers by itself.

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver.h"
#include "gui_fixture.h"
#include "wizard.h"

namespace km4::gui {
namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kumonami4";

// The installer's exit codes when a file could not be written, and when a tool
// refused or failed.
constexpr DWORD kFilesNotWritten = 2;
constexpr DWORD kToolNotDone = 3;
// The installer refusing a folder: the add-on is installed elsewhere; the name
// does not fit the ANSI code page; a drive's root or a relative path.
constexpr DWORD kOtherFolderRecorded = 4;
constexpr DWORD kFolderOutsideCodePage = 5;
constexpr DWORD kFolderNotFull = 10;
// Another installer or uninstaller runs.
constexpr DWORD kSetupRunning = 8;
// The uninstaller could not be written; the entries of an earlier folder could
// not be deleted.
constexpr DWORD kUninstallerNotWritten = 9;
// The uninstaller changed one library and then failed on the other.
constexpr DWORD kPartlyRemoved = 12;
// The uninstaller finished but kept area folders a library could not be asked
// about; it could not remove everything and keeps itself and its entries.
constexpr DWORD kAreasKeptUnasked = 6;
constexpr DWORD kNotAllRemoved = 7;
// NSIS's exit code when the user cancels.
constexpr DWORD kCancelled = 1;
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
// simulator's folder (in the folder addon).
std::string NewArea(int number, const Area& area, int layer, const std::string& addon = "Kumonami4") {
  char name[16];
  std::snprintf(name, sizeof name, "[Area.%03d]", number);
  return std::string(name) + "\r\nTitle=" + area.title + "\r\nLocal=..\\" + addon +
         "\\Addon Scenery\\Halvora Soft\\" + area.folder + "\r\nActive=TRUE\r\nLayer=" + std::to_string(layer) +
         "\r\nRequired=FALSE\r\nRemote=\r\n\r\n";
}

std::string Registered(const std::string& library, int firstNumber, std::span<const Area> areas,
                       const std::string& addon = "Kumonami4") {
  std::string text = library;
  for (int i = 0; i < static_cast<int>(areas.size()); ++i)
    text += NewArea(firstNumber + i, areas[i], firstNumber + i, addon);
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

// The area folders of areas, under the two folders above them.
std::vector<std::string> AreasTree(const std::vector<std::string>& areas) {
  std::vector<std::string> tree = {"Addon Scenery", "Addon Scenery\\Halvora Soft"};
  for (const std::string& area : areas)
    for (std::string& entry : AreaTree(area)) tree.push_back(entry);
  return tree;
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
std::vector<std::string> Tree(const std::filesystem::path& folder) {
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

std::wstring Widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The tests' installers carry the demo areas, and say so wherever a user sees the product.
const char kProductShown[] = "Kumonami vol.4 (demo)";

std::string StartMenuFolder() {
  char programs[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, programs);
  return std::string(programs) + "\\" + kProductShown;
}

std::optional<DWORD> GetDword(const char* key, const char* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6432KEY, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// Where Windows names the folder of programs, in each registry view.
const char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// The installer's default folder, under its $PROGRAMFILES32: ProgramFilesDir of
// the 32-bit registry view, or of the 64-bit view where the 32-bit one has none.
// A prefix booted with Wine's 32-bit half names "C:\Program Files (x86)" there;
// one booted by the 64-bit loader alone has no such value.
std::string DefaultFolder() {
  std::optional<std::string> programs = GetString(kWindowsKey, "ProgramFilesDir");
  if (!programs) programs = GetString(kWindowsKey, "ProgramFilesDir", KEY_WOW64_64KEY);
  EXPECT_TRUE(programs.has_value()) << "no ProgramFilesDir in either registry view";
  return programs.value_or("C:\\Program Files") + "\\Halvora Soft\\Kumonami4";
}
std::string MakerFolder() { return std::filesystem::path(DefaultFolder()).parent_path().string(); }

// The environment a test sets for the stand-in that takes a tool's place.
const char* const kStandInVariables[] = {"KM4_FACMERGE_RECORD", "KM4_STANDIN_OUTPUT", "KM4_STANDIN_WAIT_MS",
                                         "KM4_STANDIN_EXIT"};
std::string Shortcut() { return StartMenuFolder() + "\\Kumonami vol.4 Launcher.lnk"; }

// --- the two simulators and the installation folder, in a fresh temporary folder

std::string VirtualStoreOf(const std::string& path);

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
    Release();
    if (simulator_) {
      DeleteFileA(SimulatorHold().c_str());
      simulator_.reset();
    }
    // A read-only library's backup is read-only too.
    for (const std::string& sim : {fs2004(), fs2002()})
      for (const std::string& file : {Cfg(sim), Backup(sim)}) SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::remove_all(std::filesystem::path(outsideCodePage()), ignored);
    std::filesystem::remove_all(std::filesystem::path(fs2004OutsideCodePage()), ignored);
    std::filesystem::remove_all(VirtualStoreOf(fs2004()), ignored);
  }

  std::string fs2004() const { return root_ + "\\Flight Simulator 9"; }
  std::string fs2002() const { return root_ + "\\FS2002"; }
  std::string folder() const { return root_ + "\\Kumonami4"; }
  // A second install folder, as installers before this one let a user make.
  std::string second() const { return root_ + "\\Kumonami4-B"; }
  // A simulator folder whose name has a Thai letter (see outsideCodePage).
  std::wstring fs2004OutsideCodePage() const { return Widened(root_) + L"\\FS9-\u0E01"; }
  // A folder whose name has a Thai letter, which no code page of the tests' systems holds.
  std::wstring outsideCodePage() const { return Widened(root_) + L"\\Kumonami4-\u0E01"; }

  // A file held open for reading, as the simulator holds an area's scenery file:
  // it cannot be deleted until Release.
  void Hold(const std::string& path) {
    Release();
    held_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE) << path;
  }
  // A mutex held as a running tool holds it, until Release.
  void HoldMutex(const char* name) {
    Release();
    mutex_ = CreateMutexA(nullptr, FALSE, name);
    ASSERT_TRUE(mutex_) << name;
  }
  // A folder held open as a program holds its current folder: it cannot be
  // removed until Release.
  void HoldFolder(const std::string& path) {
    Release();
    held_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE) << path;
  }
  void Release() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
    if (mutex_) CloseHandle(mutex_);
    mutex_ = nullptr;
  }

  // FS2004 running from its folder: the stand-in program as fs9.exe there, kept
  // running by its hold file.
  void StartSimulator() {
    std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), fs2004() + "\\fs9.exe",
                               std::filesystem::copy_options::overwrite_existing);
    WriteBytes(SimulatorHold(), "");
    const std::string record = fs2004() + "\\FacMerge.record.txt";
    DeleteFileA(record.c_str());
    simulator_ = std::make_unique<Program>(fs2004() + "\\fs9.exe");
    ASSERT_TRUE(WaitUntil([&] { return Exists(record); })) << "the simulator stand-in never started";
  }
  void StopSimulator() {
    ASSERT_TRUE(simulator_);
    // It holds for a limited time: a refusal is the simulator's only while it runs.
    EXPECT_TRUE(simulator_->Running()) << "the simulator stand-in ended before the step was over";
    DeleteFileA(SimulatorHold().c_str());
    EXPECT_TRUE(simulator_->WaitForExit().has_value());
    simulator_.reset();
  }
  static std::string Cfg(const std::string& sim) { return sim + "\\scenery.cfg"; }
  static std::string Backup(const std::string& sim) { return sim + "\\scenery.HVS_BAK"; }
  static std::string NewCfg(const std::string& sim) { return sim + "\\NewScenery.CFG"; }

 private:
  std::string SimulatorHold() const { return fs2004() + "\\FacMerge.hold"; }

  std::string root_;
  HANDLE held_ = INVALID_HANDLE_VALUE;
  HANDLE mutex_ = nullptr;
  std::unique_ptr<Program> simulator_;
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
    for (const char* name : kStandInVariables) SetEnvironmentVariableA(name, nullptr);
  }

  // The uninstall entry and the Start-menu entry an install leaves, also when a test
  // stopped halfway.
  static void ClearInstallerTraces() {
    DeleteKey(kUninstallKey);
    std::error_code ignored;
    std::filesystem::remove_all(StartMenuFolder(), ignored);
  }

 public:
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

 protected:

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
    EXPECT_EQ(GetString(kUninstallKey, "DisplayName"), kProductShown);
    EXPECT_EQ(GetString(kUninstallKey, "DisplayVersion"), KM4_VERSION);
    EXPECT_EQ(GetString(kUninstallKey, "Publisher"), "Halvora Soft");
    EXPECT_EQ(GetString(kUninstallKey, "InstallLocation"), machine.folder());
    EXPECT_EQ(GetString(kUninstallKey, "DisplayIcon"), machine.folder() + "\\KM4_Launcher.exe");
    // No web address: help is the readme.
    EXPECT_EQ(GetString(kUninstallKey, "HelpLink"), machine.folder() + "\\KM4_readme.txt");
    EXPECT_EQ(GetString(kUninstallKey, "Readme"), machine.folder() + "\\KM4_readme.txt");
    EXPECT_FALSE(GetString(kUninstallKey, "URLInfoAbout").has_value());
    const std::string uninstaller = std::string(1, '"') + machine.folder() + "\\Uninstall.exe\"";
    EXPECT_EQ(GetString(kUninstallKey, "UninstallString"), uninstaller);
    EXPECT_EQ(GetString(kUninstallKey, "QuietUninstallString"), uninstaller + " /S _?=" + machine.folder());
    // In KB: at least what the three programs take.
    std::uintmax_t programs = 0;
    for (const char* program : {"KM4_FS9.exe", "KM4_FS8_update.exe", "KM4_Launcher.exe"})
      programs += std::filesystem::file_size(machine.folder() + "\\" + program);
    EXPECT_GE(GetDword(kUninstallKey, "EstimatedSize").value_or(0), programs / 1024);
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

// Either library refusing stops the uninstall before either changes.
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
  ExpectRegistered(machine);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));

  // Once the file may be written, the uninstaller completes.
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

// --- the windows

// The language these tests expect: Japanese where the test command sets
// KM4_WIZARD_LANGUAGE=ja (and LC_ALL=ja_JP.UTF-8, from which Wine takes the
// process's language), else English.
const WizardLanguage& ExpectedLanguage() {
  char value[8] = "";
  GetEnvironmentVariableA("KM4_WIZARD_LANGUAGE", value, sizeof value);
  return std::string(value) == "ja" ? kJapanese : kEnglish;
}

// The installer's window, installing into the machine's folder, or the uninstaller's
// from there, started as users start it.
class WindowRun {
 public:
  WindowRun(const Machine& machine, bool uninstall) {
    if (uninstall)
      uninstaller_ = std::make_unique<UninstallAsUsersRunIt>(machine.folder());
    else
      installer_ = std::make_unique<Program>(DosPath(KM4_INSTALLER_EXE), "/D=" + machine.folder());
  }
  // The process with the wizard; 0 when the uninstaller started no copy of itself.
  DWORD id() const { return installer_ ? installer_->id() : uninstaller_->id(); }
  // The uninstaller that started the copy ended as it should.
  bool StartedCleanly() const { return installer_ || uninstaller_->starterExit() == 0u; }
  std::optional<DWORD> WaitForExit() {
    return installer_ ? installer_->WaitForExit(kRunLimit) : uninstaller_->WaitForExit(kRunLimit);
  }

 private:
  std::unique_ptr<Program> installer_;
  std::unique_ptr<UninstallAsUsersRunIt> uninstaller_;
};

// The folder box of the folder page.
HWND FolderBox(HWND wizard) {
  HWND box = nullptr;
  WaitUntil([&] {
    const std::vector<HWND> edits = Children(wizard, "Edit");
    box = edits.empty() ? nullptr : edits.front();
    return box != nullptr;
  });
  return box;
}

// --- machine states: each row sets up a machine as users leave them, runs the
// installer or the uninstaller, and checks what it ends with

enum class Action {
  Install,                 // /D= the install folder
  InstallWithoutFolder,    // no /D=: the folder the installer picks
  InstallSecond,           // /D= a second folder
  InstallOutsideCodePage,  // /D= a folder whose name the code page cannot hold
  Uninstall,               // the install folder's uninstaller
  UninstallSecond,         // the second folder's uninstaller
  UninstallOutsideCodePage,
  InstallTwiceAtOnce,      // two silent installs into the install folder, started together
  InstallBesideWindow,     // a silent install into the second folder while a window install waits
  InstallIntoDriveRoot,    // /D= a drive's root
  InstallIntoRelative,     // /D=Kumonami4
  InstallOnMissingDrive,   // /D= a folder on a drive letter that names no drive
  InstallLowerCaseD,       // /d= the install folder, which NSIS itself does not take
  InstallDotted,           // /D= the install folder spelled with "\.\" and "x\.."
  UninstallBesideWindow,   // the silent uninstall while a window install waits
};

// The install folder as "<parent>\.\x\..\<name>": another spelling of one folder.
std::string Dotted(const std::string& folder) {
  const std::size_t cut = folder.find_last_of('\\');
  return folder.substr(0, cut) + "\\.\\x\\..\\" + folder.substr(cut + 1);
}

// Two spellings of one folder, as Windows reads them (case aside).
bool SameFolderPath(const std::optional<std::string>& a, const std::string& b) {
  if (!a) return false;
  char fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
  GetFullPathNameA(a->c_str(), MAX_PATH, fullA, nullptr);
  GetFullPathNameA(b.c_str(), MAX_PATH, fullB, nullptr);
  return lstrcmpiA(fullA, fullB) == 0;
}

// The user's VirtualStore copy of a file under a protected folder, where Windows
// keeps a simulator's own writes and where the tools look first.
std::string VirtualStoreOf(const std::string& path) {
  char local[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
  return std::string(local) + "\\VirtualStore" + path.substr(2);
}

struct Library {
  std::optional<std::string> cfg;     // nullopt: no scenery.cfg
  std::optional<std::string> backup;  // nullopt: no scenery.HVS_BAK
  bool backupIsFolder = false;        // a folder in the backup's place (backup then unused)
};

// What a step ends with.
struct End {
  Library fs2004;
  Library fs2002;
  std::vector<std::string> tree;  // the install folder's content
  // The add-on's key, the uninstall entry and the Start-menu entry, naming the
  // install folder; else none of them.
  bool recorded;
  // The second folder in place of the install folder, for the tree and the entries.
  bool inSecond = false;
};

struct Step {
  std::function<void(Machine&)> arrange;  // before the action
  Action action;
  DWORD code;
  std::function<End(const Machine&)> end;
  std::function<void(const Machine&)> alsoCheck = nullptr;
};

struct StateRow {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

void Nothing(Machine&) {}

// Something in a tool's place that misbehaves as the stand-in's variables say
// (see tests/standin), or that ends without a word.
void ReplaceTool(const Machine& m, const char* tool, std::initializer_list<std::pair<const char*, const char*>> env) {
  std::filesystem::copy_file(DosPath(KM4_FACMERGE_EXE), m.folder() + "\\" + tool,
                             std::filesystem::copy_options::overwrite_existing);
  // Where the stand-in notes its starts, out of the install folder.
  SetEnvironmentVariableA("KM4_FACMERGE_RECORD", (m.fs2004() + "\\FacMerge.record.txt").c_str());
  for (const auto& [name, value] : env) SetEnvironmentVariableA(name, value);
}
void ExpectStandInRan(const Machine& m) {
  for (const char* name : kStandInVariables) SetEnvironmentVariableA(name, nullptr);
  EXPECT_TRUE(Exists(m.fs2004() + "\\FacMerge.record.txt")) << "the tool's stand-in never ran";
}

// A drive letter that names no drive of this prefix, as "Q:".
std::string MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter)
    if (!(drives & (1u << (letter - 'A')))) return std::string(1, letter) + ":";
  ADD_FAILURE() << "no free drive letter";
  return "Q:";
}

// FS2004 in a folder whose name the code page cannot hold, with its library
// (listing the areas of the install folder beside it when listing).
void MoveFs2004OutsideCodePage(const Machine& m, bool listing) {
  const std::filesystem::path folder(m.fs2004OutsideCodePage());
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "scenery.cfg", std::ios::binary) << (listing ? kFs2004Registered : kFs2004Library);
  SetWideString(kFs2004Key, "EXE Path", m.fs2004OutsideCodePage());
}
void ExpectFs2004OutsideCodePage(const Machine& m, const std::string& library) {
  std::ifstream file(std::filesystem::path(m.fs2004OutsideCodePage()) / "scenery.cfg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), library);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m.fs2004OutsideCodePage()) / "scenery.HVS_BAK"));
}

// Each library as the user had it (no tool ran), with the areas registered, and
// with them deleted again.
const Library kFs2004Untouched{kFs2004Library, std::nullopt};
const Library kFs2002Untouched{kFs2002Library, std::nullopt};
const Library kFs2004WithAreas{kFs2004Registered, kFs2004Library};
const Library kFs2002WithAreas{kFs2002Registered, kFs2002Library};
const Library kFs2004Cleaned{kFs2004Library, kFs2004Registered};
const Library kFs2002Cleaned{kFs2002Library, kFs2002Registered};
const Library kNoLibrary{std::nullopt, std::nullopt};

End Installed(const Machine&) { return {kFs2004WithAreas, kFs2002WithAreas, InstalledTree(), true}; }
End Removed(const Machine&) { return {kFs2004Cleaned, kFs2002Cleaned, {"Uninstall.exe"}, false}; }
End Untouched(const Machine&) { return {kFs2004Untouched, kFs2002Untouched, {}, false}; }

// The FS2004 areas' folders, kept while its library could not be asked.
std::vector<std::string> Fs2004AreasKept() {
  std::vector<std::string> tree = AreasTree({"AFCAD2", "Km4_Vehicles", "OrvaneShoto", "RJCH", "RJFF", "RJTF", "RJTO",
                                             "RJTT", "RJTT_GC4"});
  tree.push_back("Uninstall.exe");
  return tree;
}
End Fs2004Unasked(const Machine&) { return End{kFs2004WithAreas, kFs2002Cleaned, Fs2004AreasKept(), false}; }

// An area's scenery file held open, as the simulator holds it, through an uninstall:
// its folder, the tools, the uninstaller and the entries stay for the next run.
void HoldRjtt(Machine& m) { m.Hold(m.folder() + "\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery\\RJTT.bgl"); }
End HeldRjttKept(const Machine&) {
  return End{kFs2004Cleaned, kFs2002Cleaned,
             {"Addon Scenery", "Addon Scenery\\Halvora Soft", "Addon Scenery\\Halvora Soft\\RJTT",
              "Addon Scenery\\Halvora Soft\\RJTT\\Scenery", "Addon Scenery\\Halvora Soft\\RJTT\\Scenery\\RJTT.bgl",
              "KM4_FS8_update.exe", "KM4_FS9.exe", "Uninstall.exe"},
             true};
}

// The short name (ANSI) of the folder outside the code page: the one way a library
// can list an area in it.
std::string ShortOutsideCodePage(const Machine& machine) {
  wchar_t shortName[MAX_PATH] = {};
  EXPECT_GT(GetShortPathNameW(machine.outsideCodePage().c_str(), shortName, MAX_PATH), 0u);
  char ansi[MAX_PATH] = {};
  BOOL replaced = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortName, -1, ansi, MAX_PATH, nullptr, &replaced);
  EXPECT_FALSE(replaced) << "no short name the code page holds";
  return ansi;
}
std::string ListedByShortName(const Machine& machine) {
  return "[Area.005]\r\nTitle=Haneda (short name)\r\nLocal=" + ShortOutsideCodePage(machine) +
         "\\Addon Scenery\\Halvora Soft\\RJTT\r\nLayer=5\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
}

void SetReadOnly(const std::string& file, bool readOnly) {
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL)) << file;
}

// An area the user added with the simulator's own dialog, which writes the folder's absolute path.
std::string AddedByHand(const Machine& machine, int layer) {
  return "[Area.014]\r\nTitle=Haneda (added by hand)\r\nLocal=" + machine.folder() +
         "\\Addon Scenery\\Halvora Soft\\RJTT\r\nLayer=" + std::to_string(layer) +
         "\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
}

// An area section whose Layer is not a number, which register and delete refuse.
const std::string kBadLayerArea =
    "[Area.005]\r\nTitle=Broken\r\nLocal=Scenery\\Broken\r\nLayer=x\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";

const StateRow kStates[] = {
    {"SimulatorKeyWithoutLibrary",
     {{Nothing, Action::Install, 0, Installed},
      // The simulator uninstalled or moved: its key stays, its folder is gone.
      {[](Machine& m) { std::filesystem::remove_all(m.fs2004()); }, Action::Uninstall, 0,
       [](const Machine&) {
         return End{kNoLibrary, kFs2002Cleaned, {"Uninstall.exe"}, false};
       }}}},
    {"ExePathEmpty",
     {{[](Machine&) { SetString(kFs2004Key, "EXE Path", ""); }, Action::Install, 0,
       [](const Machine&) {
         return End{kFs2004Untouched, kFs2002WithAreas, InstalledTree(), true};
       }},
      {Nothing, Action::Uninstall, 0,
       [](const Machine&) {
         return End{kFs2004Untouched, kFs2002Cleaned, {"Uninstall.exe"}, false};
       }}}},
    {"ToolMissing",
     {{Nothing, Action::Install, 0, Installed},
      // FS2004's library cannot be asked: every area it lists keeps its folder.
      {[](Machine& m) { std::filesystem::remove(m.folder() + "\\KM4_FS9.exe"); }, Action::Uninstall,
       kAreasKeptUnasked, Fs2004Unasked}}},
    // Something in the tool's place that ends without a word (exit code 0): not an
    // answer, so FS2004's library counts as not asked.
    {"ToolAnswersNothing",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) { ReplaceTool(m, "KM4_FS9.exe", {}); }, Action::Uninstall, kAreasKeptUnasked, Fs2004Unasked,
       ExpectStandInRan}}},
    {"HalfInstalled",
     {// A folder where the FS2004 tool should go; its name stands in the tree as the tool's.
      {[](Machine& m) { std::filesystem::create_directories(m.folder() + "\\KM4_FS9.exe"); }, Action::Install,
       kFilesNotWritten, [](const Machine&) { return End{kFs2004Untouched, kFs2002Untouched, InstalledTree(), true}; }},
      // No reinstall first. The FS2004 tool cannot run, so its library cannot be
      // asked: every area of its catalogue keeps its folder.
      {Nothing, Action::Uninstall, kAreasKeptUnasked,
       [](const Machine&) {
         std::vector<std::string> tree = Fs2004AreasKept();
         tree.push_back("KM4_FS9.exe");
         return End{kFs2004Untouched, kFs2002Untouched, tree, false};
       }}}},
    {"TwoFolders",
     {{[](Machine&) { std::filesystem::remove_all(DefaultFolder()); }, Action::Install, 0, Installed},
      {Nothing, Action::InstallSecond, kOtherFolderRecorded, Installed,
       [](const Machine& m) { EXPECT_FALSE(Exists(m.second())) << "written before the refusal"; }},
      // A reinstall without a folder goes where the add-on is.
      {Nothing, Action::InstallWithoutFolder, 0, Installed,
       [](const Machine&) { EXPECT_FALSE(Exists(DefaultFolder())) << DefaultFolder(); }},
      // A second folder as earlier installers made it: its uninstaller runs no tool,
      // keeps the areas the libraries name and leaves the recorded installation alone.
      {[](Machine& m) { std::filesystem::copy(m.folder(), m.second(), std::filesystem::copy_options::recursive); },
       Action::UninstallSecond, kAreasKeptUnasked, Installed,
       [](const Machine& m) {
         std::vector<std::string> tree = AreasTree(kInstalledAreas);
         tree.push_back("Uninstall.exe");
         EXPECT_EQ(Tree(m.second()), Sorted(tree));
       }},
      {Nothing, Action::Uninstall, 0, Removed}}},
    {"HeldFile",
     {{Nothing, Action::Install, 0, Installed},
      {HoldRjtt, Action::Uninstall, kNotAllRemoved, HeldRjttKept},
      // Once the file is free, the uninstaller run again finishes.
      {[](Machine& m) { m.Release(); }, Action::Uninstall, 0, Removed}}},
    {"HeldFileThenListedAgain",
     {{Nothing, Action::Install, 0, Installed},
      {HoldRjtt, Action::Uninstall, kNotAllRemoved, HeldRjttKept},
      // Meanwhile the user registered the areas again with the FS2004 tool: the run
      // that finishes asks the tools, which are still there, and takes them out.
      {[](Machine& m) {
         m.Release();
         WriteBytes(Machine::Cfg(m.fs2004()), kFs2004Registered);
       },
       Action::Uninstall, 0,
       [](const Machine&) { return End{{kFs2004Library, kFs2004Registered}, kFs2002Cleaned, {"Uninstall.exe"}, false}; }}}},
    {"ReadOnlyLibrary",
     {{[](Machine& m) { SetReadOnly(Machine::Cfg(m.fs2004()), true); }, Action::Install, kToolNotDone,
       [](const Machine&) {
         return End{kFs2004Untouched, kFs2002WithAreas, InstalledTree(), true};
       }},
      {[](Machine& m) { SetReadOnly(Machine::Cfg(m.fs2004()), false); }, Action::Uninstall, 0,
       [](const Machine&) {
         return End{kFs2004Untouched, kFs2002Cleaned, {"Uninstall.exe"}, false};
       }}}},
    {"SimulatorRunning",
     {{[](Machine& m) { m.StartSimulator(); }, Action::Install, kToolNotDone,
       [](const Machine&) {
         return End{kFs2004Untouched, kFs2002WithAreas, InstalledTree(), true};
       }},
      {[](Machine& m) { m.StopSimulator(); }, Action::Install, 0, Installed},
      {[](Machine& m) { m.StartSimulator(); }, Action::Uninstall, kToolNotDone, Installed},
      {[](Machine& m) { m.StopSimulator(); }, Action::Uninstall, 0, Removed}}},
    {"FolderOutsideCodePage",
     {{Nothing, Action::InstallOutsideCodePage, kFolderOutsideCodePage, Untouched,
       [](const Machine& m) {
         EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m.outsideCodePage()))) << "written before the refusal";
       }},
      // An installation there as earlier installers let it be made, which FS2004's
      // library lists by its short name. The tools cannot name its folder: none is
      // asked, and every area a library may list keeps its folder.
      {Nothing, Action::Install, 0, Installed},
      {[](Machine& m) {
         std::filesystem::rename(m.folder(), std::filesystem::path(m.outsideCodePage()));
         SetWideString(kAddonKey, "Path", m.outsideCodePage());
         SetWideString(kUninstallKey, "InstallLocation", m.outsideCodePage());
         WriteBytes(Machine::Cfg(m.fs2004()), kFs2004Library + ListedByShortName(m));
         WriteBytes(Machine::Cfg(m.fs2002()), kFs2002Library);
       },
       Action::UninstallOutsideCodePage, kAreasKeptUnasked,
       [](const Machine& m) {
         return End{{kFs2004Library + ListedByShortName(m), kFs2004Library}, {kFs2002Library, kFs2002Library}, {}, false};
       },
       [](const Machine& m) {
         std::vector<std::string> tree = AreasTree(kInstalledAreas);
         tree.push_back("Uninstall.exe");
         EXPECT_EQ(Tree(std::filesystem::path(m.outsideCodePage())), Sorted(tree));
       }}}},
    {"AddonKeyDeleted",
     {{Nothing, Action::Install, 0, Installed},
      // The key deleted by hand: the tools cannot find the add-on, so none is asked;
      // the uninstall entry naming this folder is still this uninstaller's.
      {[](Machine&) { DeleteKey(kAddonKey); }, Action::Uninstall, kAreasKeptUnasked,
       [](const Machine&) {
         std::vector<std::string> tree = AreasTree(kInstalledAreas);
         tree.push_back("Uninstall.exe");
         return End{kFs2004WithAreas, kFs2002WithAreas, tree, false};
       }}}},
    {"AreaListedByAbsolutePath",
     {{Nothing, Action::Install, 0, Installed},
      // The tool's delete takes out every entry that names an area's folder, the one
      // added by hand with an absolute path too: no entry is left to list a folder
      // the uninstaller removes.
      {[](Machine& m) { WriteBytes(Machine::Cfg(m.fs2004()), kFs2004Registered + AddedByHand(m, 14)); },
       Action::Uninstall, 0,
       [](const Machine& m) {
         return End{{kFs2004Library, kFs2004Registered + AddedByHand(m, 14)}, kFs2002Cleaned, {"Uninstall.exe"},
                    false};
       }}}},
    // --- one installation at a time
    {"TwoSilentInstallsAtOnce", {{Nothing, Action::InstallTwiceAtOnce, 0, Installed}}},
    {"SilentInstallBesideAWindowInstall",
     {{Nothing, Action::InstallBesideWindow, kSetupRunning, Untouched,
       [](const Machine& m) { EXPECT_FALSE(Exists(m.second())) << "written beside the window install"; }}}},
    // --- a reinstall after the folder was deleted by hand
    {"ReinstallIntoTheRecordedFolderDeletedByHand",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) {
         std::filesystem::remove_all(DefaultFolder());
         std::filesystem::remove_all(m.folder());
       },
       Action::InstallWithoutFolder, 0, Installed,
       [](const Machine&) { EXPECT_FALSE(Exists(DefaultFolder())) << DefaultFolder(); }},
      {Nothing, Action::Uninstall, 0, Removed}}},
    {"ReinstallIntoAnotherFolderAfterTheRecordedOneWasDeleted",
     {{Nothing, Action::Install, 0, Installed},
      // The entries of the deleted folder go before the new ones come: no area is listed twice.
      {[](Machine& m) { std::filesystem::remove_all(m.folder()); }, Action::InstallSecond, 0,
       [](const Machine&) {
         return End{{Registered(kFs2004Library, 5, kFs2004Areas, "Kumonami4-B"), kFs2004Library},
                    {Registered(kFs2002Library, 4, kFs2002Areas, "Kumonami4-B"), kFs2002Library},
                    InstalledTree(),
                    true,
                    true};
       }},
      {Nothing, Action::UninstallSecond, 0,
       [](const Machine&) {
         return End{{kFs2004Library, Registered(kFs2004Library, 5, kFs2004Areas, "Kumonami4-B")},
                    {kFs2002Library, Registered(kFs2002Library, 4, kFs2002Areas, "Kumonami4-B")},
                    {"Uninstall.exe"},
                    false,
                    true};
       }}}},
    // --- both libraries or neither
    {"Fs2002ToolRunningAtUninstall",
     {{Nothing, Action::Install, 0, Installed},
      // What the FS2002 tool's open window holds.
      {[](Machine& m) { m.HoldMutex(kFs2002Mutex); }, Action::Uninstall, kToolNotDone, Installed},
      {[](Machine& m) { m.Release(); }, Action::Uninstall, 0, Removed}}},
    {"Fs2002FailsAfterFs2004Changed",
     {{Nothing, Action::Install, 0, Installed},
      // A folder in the place of FS2002's backup: its delete's checks pass, the delete fails.
      {[](Machine& m) {
         std::filesystem::remove(Machine::Backup(m.fs2002()));
         std::filesystem::create_directory(Machine::Backup(m.fs2002()));
       },
       Action::Uninstall, kPartlyRemoved,
       [](const Machine&) {
         return End{kFs2004Cleaned, {kFs2002Registered, std::nullopt, true}, InstalledTree(), true};
       }},
      // A second run finishes the job.
      {[](Machine& m) { std::filesystem::remove(Machine::Backup(m.fs2002())); }, Action::Uninstall, 0, Removed}}},
    // --- an answer only when the tool gave one
    {"ToolHangs",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) { ReplaceTool(m, "KM4_FS9.exe", {{"KM4_STANDIN_WAIT_MS", "200000"}}); }, Action::Uninstall,
       kAreasKeptUnasked, Fs2004Unasked, ExpectStandInRan}}},
    // taskkill /F ends a program with 1, "not listed" for /status.
    {"ToolEndedFromOutside",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) {
         ReplaceTool(m, "KM4_FS9.exe", {{"KM4_STANDIN_OUTPUT", "FS2004: C:\\FS9"}, {"KM4_STANDIN_EXIT", "1"}});
       },
       Action::Uninstall, kAreasKeptUnasked, Fs2004Unasked, ExpectStandInRan}}},
    {"ToolCrashes",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) {
         ReplaceTool(m, "KM4_FS9.exe",
                     {{"KM4_STANDIN_OUTPUT", "FS2004: C:\\FS9"}, {"KM4_STANDIN_EXIT", "3221225477"}});
       },
       Action::Uninstall, kAreasKeptUnasked, Fs2004Unasked, ExpectStandInRan}}},
    {"UninstallerCannotBeWritten",
     {{[](Machine& m) { std::filesystem::create_directories(m.folder() + "\\Uninstall.exe"); }, Action::Install,
       kUninstallerNotWritten,
       [](const Machine&) { return End{kFs2004Untouched, kFs2002Untouched, {"Uninstall.exe"}, false}; }}}},
    // --- code pages and drives
    {"SimulatorFolderOutsideCodePage",
     {{[](Machine& m) { MoveFs2004OutsideCodePage(m, false); }, Action::Install, kToolNotDone,
       [](const Machine&) { return End{kFs2004Untouched, kFs2002WithAreas, InstalledTree(), true}; },
       [](const Machine& m) { ExpectFs2004OutsideCodePage(m, kFs2004Library); }},
      // Its library lists the areas (registered before the folder got its name):
      // their folders stay, and the uninstall is not stuck.
      {[](Machine& m) { MoveFs2004OutsideCodePage(m, true); }, Action::Uninstall, kAreasKeptUnasked,
       [](const Machine&) { return End{kFs2004Untouched, kFs2002Cleaned, Fs2004AreasKept(), false}; },
       [](const Machine& m) { ExpectFs2004OutsideCodePage(m, kFs2004Registered); }}}},
    {"SimulatorOnAMissingDrive",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine&) { SetString(kFs2004Key, "EXE Path", MissingDrive() + "\\Flight Simulator 9"); },
       Action::Uninstall, kAreasKeptUnasked, Fs2004Unasked}}},
    {"DriveRootFolder", {{Nothing, Action::InstallIntoDriveRoot, kFolderNotFull, Untouched}}},
    {"RelativeFolder", {{Nothing, Action::InstallIntoRelative, kFolderNotFull, Untouched}}},
    {"FolderOnAMissingDrive", {{Nothing, Action::InstallOnMissingDrive, kUninstallerNotWritten, Untouched}}},
    // --- what the tools decide, as they decide it for their own commands
    {"LowerCaseD", {{Nothing, Action::InstallLowerCaseD, 0, Installed}, {Nothing, Action::Uninstall, 0, Removed}}},
    // The uninstaller holds the same mutex as the installer: beside a window install
    // waiting on its first page it is refused before it asks or removes anything.
    {"UninstallBesideAWindowInstall",
     {{Nothing, Action::Install, 0, Installed},
      {Nothing, Action::UninstallBesideWindow, kSetupRunning, Installed},
      {Nothing, Action::Uninstall, 0, Removed}}},
    // The recorded folder deleted by hand and given again in another spelling: the
    // same folder, so nothing of the earlier installation is deleted first (which a
    // read-only library would refuse), and the register finds every area listed.
    {"ReinstallIntoTheDeletedFolderSpelledWithDots",
     {{Nothing, Action::Install, 0, Installed},
      {[](Machine& m) {
         std::filesystem::remove_all(m.folder());
         SetReadOnly(Machine::Cfg(m.fs2004()), true);
       },
       Action::InstallDotted, 0, Installed},
      {[](Machine& m) { SetReadOnly(Machine::Cfg(m.fs2004()), false); }, Action::Uninstall, 0, Removed}}},
    // A library the store refuses (a Layer that is not a number): the register fails,
    // the installer says so and ends with 3, and the other library is registered.
    {"RegisterFailsOnABadLayer",
     {{[](Machine& m) { WriteBytes(Machine::Cfg(m.fs2004()), kFs2004Library + kBadLayerArea); }, Action::Install,
       kToolNotDone,
       [](const Machine&) {
         // The backup is made before the store meets the Layer.
         return End{{kFs2004Library + kBadLayerArea, kFs2004Library + kBadLayerArea}, kFs2002WithAreas,
                    InstalledTree(), true};
       }}}},
    // A relative "EXE Path" would name another library for the installer's copy of the
    // tool than for the installed one: neither asks it, and the uninstall keeps every
    // folder it may list.
    {"RelativeExePath",
     {{[](Machine&) { SetString(kFs2004Key, "EXE Path", "..\\Flight Simulator 9"); }, Action::Install, kToolNotDone,
       [](const Machine&) { return End{kFs2004Untouched, kFs2002WithAreas, InstalledTree(), true}; }},
      {Nothing, Action::Uninstall, kAreasKeptUnasked,
       [](const Machine&) { return End{kFs2004Untouched, kFs2002Cleaned, Fs2004AreasKept(), false}; }}}},
    // An "EXE Path" written with slashes, its library only in the user's VirtualStore:
    // the installer registers there, where the tool works, and the uninstaller cleans it.
    {"ExePathWithSlashesAndOnlyAVirtualStoreCopy",
     {{[](Machine& m) {
         const std::string copy = VirtualStoreOf(Machine::Cfg(m.fs2004()));
         std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
         std::filesystem::rename(Machine::Cfg(m.fs2004()), copy);
         std::string slashed = m.fs2004();
         std::replace(slashed.begin(), slashed.end(), '\\', '/');
         SetString(kFs2004Key, "EXE Path", slashed);
       },
       Action::Install, 0,
       [](const Machine&) { return End{kNoLibrary, kFs2002WithAreas, InstalledTree(), true}; },
       [](const Machine& m) {
         // The folder, written with slashes, has no relative path to the add-on: the Locals are absolute.
         const auto copy = ReadBytes(VirtualStoreOf(Machine::Cfg(m.fs2004())));
         ASSERT_TRUE(copy.has_value());
         EXPECT_EQ(copy->substr(0, kFs2004Library.size()), kFs2004Library);
         for (const char* area : {"AFCAD2", "RJTT", "Km4_Vehicles"})
           EXPECT_NE(copy->find("\r\nLocal=" + m.folder() + "\\Addon Scenery\\Halvora Soft\\" + area + "\r\n"),
                     std::string::npos)
               << area;
       }},
      {Nothing, Action::Uninstall, 0,
       [](const Machine&) { return End{kNoLibrary, kFs2002Cleaned, {"Uninstall.exe"}, false}; },
       [](const Machine& m) { EXPECT_FILE(VirtualStoreOf(Machine::Cfg(m.fs2004())), kFs2004Library); }}}},
};

class MachineState : public Installer, public testing::WithParamInterface<StateRow> {
 protected:
  // run, while a window install into the install folder waits on its first page;
  // the window install, cancelled then, has written nothing either.
  static std::optional<DWORD> BesideAWindowInstall(const Machine& machine,
                                                   const std::function<std::optional<DWORD>()>& run) {
    Program window(DosPath(KM4_INSTALLER_EXE), "/D=" + machine.folder());
    HWND wizard = WaitForWizard(window);
    EXPECT_TRUE(wizard) << "no wizard";
    const auto code = run();
    if (wizard && ClickWhenReady(wizard, IDCANCEL, "Cancel")) {
      const auto quit = WaitForMessageBox(window.id(), kWait, wizard);
      EXPECT_TRUE(quit.has_value()) << "no question on cancel";
      if (quit) Answer(*quit, IDYES);
    }
    EXPECT_EQ(window.WaitForExit(kRunLimit), kCancelled);
    return code;
  }

  static std::optional<DWORD> Act(const Machine& machine, Action action) {
    switch (action) {
      case Action::Install: return Install(machine);
      case Action::InstallWithoutFolder: return Run(DosPath(KM4_INSTALLER_EXE), "/S");
      case Action::InstallSecond: return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=" + machine.second());
      case Action::InstallOutsideCodePage: {
        Program program(Widened(DosPath(KM4_INSTALLER_EXE)), L"/S /D=" + machine.outsideCodePage());
        return program.WaitForExit(kRunLimit);
      }
      case Action::Uninstall: return Uninstall(machine);
      case Action::UninstallSecond: return Run(machine.second() + "\\Uninstall.exe", "/S _?=" + machine.second());
      case Action::UninstallOutsideCodePage: {
        Program program(machine.outsideCodePage() + L"\\Uninstall.exe", L"/S _?=" + machine.outsideCodePage());
        return program.WaitForExit(kRunLimit);
      }
      case Action::InstallTwiceAtOnce: {
        Program first(DosPath(KM4_INSTALLER_EXE), "/S /D=" + machine.folder());
        Program second(DosPath(KM4_INSTALLER_EXE), "/S /D=" + machine.folder());
        const auto a = first.WaitForExit(kRunLimit), b = second.WaitForExit(kRunLimit);
        if (!a || !b) return std::nullopt;
        // One installs; the other, started while the first runs, is refused.
        EXPECT_EQ(std::min(*a, *b), 0u);
        EXPECT_EQ(std::max(*a, *b), kSetupRunning);
        return std::min(*a, *b);
      }
      case Action::InstallBesideWindow:
        return BesideAWindowInstall(machine, [&] { return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=" + machine.second()); });
      case Action::InstallIntoDriveRoot: return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=C:\\");
      case Action::InstallIntoRelative: return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=Kumonami4");
      case Action::InstallOnMissingDrive:
        return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=" + MissingDrive() + "\\Kumonami4");
      case Action::InstallLowerCaseD: return Run(DosPath(KM4_INSTALLER_EXE), "/S /d=" + machine.folder());
      case Action::InstallDotted: return Run(DosPath(KM4_INSTALLER_EXE), "/S /D=" + Dotted(machine.folder()));
      case Action::UninstallBesideWindow: return BesideAWindowInstall(machine, [&] { return Uninstall(machine); });
    }
    return std::nullopt;
  }

  static void ExpectLibrary(const std::string& sim, const Library& library) {
    if (library.cfg)
      EXPECT_FILE(Machine::Cfg(sim), *library.cfg);
    else
      EXPECT_FALSE(Exists(Machine::Cfg(sim))) << Machine::Cfg(sim);
    if (library.backupIsFolder)
      EXPECT_TRUE(std::filesystem::is_directory(Machine::Backup(sim))) << Machine::Backup(sim);
    else if (library.backup)
      EXPECT_FILE(Machine::Backup(sim), *library.backup);
    else
      EXPECT_FALSE(Exists(Machine::Backup(sim))) << Machine::Backup(sim);
  }

  static void ExpectEnd(const Machine& machine, const End& end) {
    ExpectLibrary(machine.fs2004(), end.fs2004);
    ExpectLibrary(machine.fs2002(), end.fs2002);
    const std::string folder = end.inSecond ? machine.second() : machine.folder();
    EXPECT_EQ(Tree(folder), Sorted(end.tree));
    if (end.recorded) {
      EXPECT_TRUE(SameFolderPath(GetString(kAddonKey, "Path"), folder)) << GetString(kAddonKey, "Path").value_or("-");
      EXPECT_TRUE(SameFolderPath(GetString(kUninstallKey, "InstallLocation"), folder));
      EXPECT_TRUE(Exists(Shortcut())) << Shortcut();
    } else {
      EXPECT_FALSE(KeyExists(kAddonKey));
      EXPECT_FALSE(KeyExists(kUninstallKey));
      EXPECT_FALSE(Exists(StartMenuFolder())) << StartMenuFolder();
    }
  }
};

TEST_P(MachineState, EndsAsItShould) {
  Machine machine;
  const std::vector<Step>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Step& step = steps[i];
    ASSERT_NO_FATAL_FAILURE(step.arrange(machine));
    const auto code = Act(machine, step.action);
    ASSERT_TRUE(code.has_value()) << "did not end";
    EXPECT_EQ(*code, step.code);
    ExpectEnd(machine, step.end(machine));
    if (step.alsoCheck) step.alsoCheck(machine);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MachineState, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

// --- the windows: what silent mode answers by itself

// A refusal names its cause in the user's words, not the tool's lines, and offers Retry.
TEST_F(Installer, ARefusedDeleteOffersRetryAndARetryFinishes) {
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);
  const std::string cfg = Machine::Cfg(machine.fs2004());
  // FS2004's setup tool is open.
  ASSERT_NO_FATAL_FAILURE(machine.HoldMutex(kFs2004Mutex));

  Program uninstaller(machine.folder() + "\\Uninstall.exe", "_?=" + machine.folder());
  HWND wizard = WaitForWizard(uninstaller);
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Uninstall"));
  const auto box = WaitForMessageBox(uninstaller.id(), kWait, wizard);
  ASSERT_TRUE(box.has_value()) << "no message box";
  EXPECT_EQ(box->buttons, (std::vector<int>{IDRETRY, IDCANCEL})) << Describe(box);
  EXPECT_NE(box->text.find("Deleting the scenery from FS2004's library was refused: FS2004's setup tool is "
                            "running.\r\nClose it, then choose Retry."),
            std::string::npos)
      << Describe(box);
  EXPECT_EQ(box->text.find("KM4"), std::string::npos) << "the tool's lines are for the log: " << Describe(box);
  // Nothing is removed while the box waits.
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));

  machine.Release();
  ASSERT_TRUE(Answer(*box, IDRETRY));
  EXPECT_NE(LastPage(wizard).find("is removed"), std::string::npos);
  ASSERT_TRUE(Finish(wizard));
  EXPECT_EQ(uninstaller.WaitForExit(kRunLimit), 0u);
  EXPECT_FILE(cfg, kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  ExpectRemoved(machine, {});
}

TEST_F(Installer, ARefusedRegistrationOffersRetryAndARetryRegisters) {
  Machine machine;
  const std::string cfg = Machine::Cfg(machine.fs2004());
  ASSERT_NO_FATAL_FAILURE(machine.StartSimulator());

  Program installer(DosPath(KM4_INSTALLER_EXE), "/D=" + machine.folder());
  HWND wizard = WaitForWizard(installer);
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ToFolderPage(wizard));
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
  const auto box = WaitForMessageBox(installer.id(), kWait, wizard);
  ASSERT_TRUE(box.has_value()) << "no message box";
  EXPECT_EQ(box->buttons, (std::vector<int>{IDRETRY, IDCANCEL})) << Describe(box);
  EXPECT_NE(box->text.find("Registering the scenery in FS2004's library was refused: FS2004 is running.\r\n"
                            "Close it, then choose Retry."),
            std::string::npos)
      << Describe(box);
  EXPECT_EQ(box->text.find("KM4"), std::string::npos) << "the tool's lines are for the log: " << Describe(box);
  EXPECT_FILE(cfg, kFs2004Library);

  ASSERT_NO_FATAL_FAILURE(machine.StopSimulator());
  ASSERT_TRUE(Answer(*box, IDRETRY));
  const std::string last = LastPage(wizard);
  EXPECT_NE(last.find("is installed"), std::string::npos) << last;
  EXPECT_NE(last.find("registered in FS2004's scenery library"), std::string::npos) << last;
  ASSERT_TRUE(Finish(wizard));
  EXPECT_EQ(installer.WaitForExit(kRunLimit), 0u);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
  ExpectRegistered(machine);
}

// A read-only library: the installer asks what the tool asks in its window, and Yes
// has the tool write it.
TEST_F(Installer, AReadOnlyLibraryIsWrittenWhenTheUserSaysYes) {
  struct Case {
    const char* name;
    bool uninstall;
    const char* question;
  };
  const Case cases[] = {
      {"register", false, "FS2004's scenery library (scenery.cfg) is read-only.\r\nWrite it anyway, to register the scenery?"},
      {"delete", true,
       "FS2004's scenery library (scenery.cfg) is read-only.\r\nWrite it anyway, to delete the scenery from it?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    if (c.uninstall) {
      ASSERT_EQ(Install(machine), 0u);
    }
    const std::string cfg = Machine::Cfg(machine.fs2004());
    ASSERT_NO_FATAL_FAILURE(SetReadOnly(cfg, true));
    WindowRun run(machine, c.uninstall);
    const DWORD pid = run.id();
    ASSERT_NE(pid, 0u) << "the uninstaller started no copy of itself";
    HWND wizard = WaitForWizard(pid);
    ASSERT_TRUE(wizard);
    if (c.uninstall) {
      ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Uninstall"));
    } else {
      ASSERT_TRUE(ToFolderPage(wizard));
      ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
    }
    const auto box = WaitForMessageBox(pid, kRunLimit, wizard);
    ASSERT_TRUE(box.has_value()) << "no question";
    EXPECT_EQ(box->buttons, (std::vector<int>{IDYES, IDNO})) << Describe(box);
    EXPECT_NE(box->text.find(c.question), std::string::npos) << Describe(box);
    ASSERT_TRUE(Answer(*box, IDYES));
    const std::string last = LastPage(wizard);
    EXPECT_NE(last.find(c.uninstall ? "is removed" : "is installed"), std::string::npos) << last;
    ASSERT_TRUE(Finish(wizard));
    EXPECT_EQ(run.WaitForExit(), 0u);
    EXPECT_FILE(cfg, c.uninstall ? kFs2004Library : kFs2004Registered);
    EXPECT_FILE(Machine::Cfg(machine.fs2002()), c.uninstall ? kFs2002Library : kFs2002Registered);
    if (c.uninstall) {
      EXPECT_FALSE(Exists(machine.folder()));
    }
    ClearInstallerTraces();
    DeleteKey(kAddonKey);
  }
}

TEST_F(Installer, AbortAtAFileThatCannotBeWrittenLeavesAWorkingUninstaller) {
  Machine machine;
  const std::string blocker = machine.folder() + "\\KM4_FS9.exe";
  std::filesystem::create_directories(blocker);

  Program installer(DosPath(KM4_INSTALLER_EXE), "/D=" + machine.folder());
  HWND wizard = WaitForWizard(installer);
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ToFolderPage(wizard));
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
  const auto box = WaitForMessageBox(installer.id(), kWait, wizard);
  ASSERT_TRUE(box.has_value()) << "no message box";
  EXPECT_EQ(box->buttons, (std::vector<int>{IDABORT, IDRETRY, IDIGNORE})) << Describe(box);
  ASSERT_TRUE(Answer(*box, IDABORT));
  // The page says the installation was aborted; Cancel ends the installer.
  ASSERT_TRUE(ClickWhenReady(wizard, IDCANCEL, "Cancel"));
  EXPECT_EQ(installer.WaitForExit(kRunLimit), kFilesNotWritten);

  // What was written can be removed: the uninstaller and its entry are there.
  EXPECT_TRUE(Exists(machine.folder() + "\\Uninstall.exe"));
  EXPECT_EQ(GetString(kUninstallKey, "InstallLocation"), machine.folder());
  EXPECT_EQ(GetString(kAddonKey, "Path"), machine.folder());
  ASSERT_EQ(Uninstall(machine), 0u);
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2004())));
  EXPECT_FALSE(Exists(Machine::Backup(machine.fs2002())));
  // The folder in the tool's place is not the installer's.
  ExpectRemoved(machine, {"KM4_FS9.exe"});
}

TEST_F(Installer, TheFolderPageOffersTheInstalledFolderAndRefusesOthersWithAMessage) {
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);

  Program installer(DosPath(KM4_INSTALLER_EXE), "");
  HWND wizard = WaitForWizard(installer);
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ToFolderPage(wizard));
  HWND folderBox = FolderBox(wizard);
  ASSERT_TRUE(folderBox);
  EXPECT_EQ(TextOf(folderBox), machine.folder());

  // Another folder while the add-on is installed.
  SetText(folderBox, machine.second());
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
  auto box = WaitForMessageBox(installer.id(), kWait, wizard);
  ASSERT_TRUE(box.has_value()) << "no message box for another folder";
  EXPECT_NE(box->text.find("already installed in " + machine.folder()), std::string::npos) << Describe(box);
  EXPECT_EQ(box->buttons, std::vector<int>{IDOK}) << Describe(box);
  ASSERT_TRUE(Answer(*box, IDOK));

  // Folders NSIS's own page would grey Install out for, without a word: each is
  // refused with its reason, and the user stays on the page.
  const std::pair<std::string, std::string> refused[] = {
      {MissingDrive() + "\\Kumonami4", "its drive or network share is not there"},
      {"C:\\", "a drive's root or a relative path is not taken"},
      {"Kumonami4", "a drive's root or a relative path is not taken"},
      {"C:Kumonami4", "a drive's root or a relative path is not taken"},
  };
  for (const auto& [folder, reason] : refused) {
    SCOPED_TRACE(folder);
    SetText(folderBox, folder);
    ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
    box = WaitForMessageBox(installer.id(), kWait, wizard);
    ASSERT_TRUE(box.has_value()) << "no message box";
    EXPECT_NE(box->text.find("The folder " + folder + " cannot be used: "), std::string::npos) << Describe(box);
    EXPECT_NE(box->text.find(reason), std::string::npos) << Describe(box);
    ASSERT_TRUE(Answer(*box, IDOK));
  }

  // A name the code page cannot hold.
  const std::wstring outside = machine.outsideCodePage();
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(folderBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(outside.c_str()), SMTO_NORMAL, 5000,
                      &ignored);
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Install"));
  box = WaitForMessageBox(installer.id(), kWait, wizard);
  ASSERT_TRUE(box.has_value()) << "no message box for a name outside the code page";
  EXPECT_NE(box->text.find("cannot be used"), std::string::npos) << Describe(box);
  ASSERT_TRUE(Answer(*box, IDOK));

  // Still on the folder page; nothing was written.
  EXPECT_TRUE(installer.Running());
  EXPECT_EQ(TextOf(GetDlgItem(wizard, IDOK)), "&Install");
  EXPECT_FALSE(Exists(machine.second()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(outside)));
  ASSERT_TRUE(ClickWhenReady(wizard, IDCANCEL, "Cancel"));
  const auto quit = WaitForMessageBox(installer.id(), kWait, wizard);
  ASSERT_TRUE(quit.has_value()) << "no question on cancel";
  ASSERT_TRUE(Answer(*quit, IDYES));
  EXPECT_EQ(installer.WaitForExit(kRunLimit), kCancelled);
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(machine));
}

// The closing message names a library that could not be asked, and why: a tool
// that crashed is reported as ending abnormally, not as one that could not start.
TEST_F(Installer, AToolThatCrashedIsReportedAsAnAbnormalEnd) {
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);
  ReplaceTool(machine, "KM4_FS9.exe", {{"KM4_STANDIN_OUTPUT", "FS2004: C:\\FS9"}, {"KM4_STANDIN_EXIT", "3221225477"}});

  Program uninstaller(machine.folder() + "\\Uninstall.exe", "_?=" + machine.folder());
  HWND wizard = WaitForWizard(uninstaller);
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Uninstall"));
  const std::string last = LastPage(wizard);
  EXPECT_NE(last.find("FS2004: KM4_FS9.exe ended abnormally (0xC0000005), no answer"), std::string::npos) << last;
  EXPECT_EQ(last.find("could not be started"), std::string::npos) << last;
  ASSERT_TRUE(Finish(wizard));
  EXPECT_EQ(uninstaller.WaitForExit(kRunLimit), kAreasKeptUnasked);
  ExpectStandInRan(machine);
}

// When the uninstaller runs no tool, its last page says why, not only its log:
// the add-on's key gone while the uninstall entry names this folder, or naming another.
TEST_F(Installer, TheClosingMessageSaysWhyNoToolWasRun) {
  struct Case {
    const char* name;
    const char* installLocation;  // null: as the installer wrote it
    const char* reason;
  };
  const Case cases[] = {
      {"the entry names this folder", nullptr, "The setup tools cannot work on this installation"},
      {"the entry names another folder", "C:\\Elsewhere\\Kumonami4", "No installation of the add-on is recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    ASSERT_EQ(Install(machine), 0u);
    DeleteKey(kAddonKey);
    if (c.installLocation) SetString(kUninstallKey, "InstallLocation", c.installLocation);

    Program uninstaller(machine.folder() + "\\Uninstall.exe", "_?=" + machine.folder());
    HWND wizard = WaitForWizard(uninstaller);
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(ClickWhenReady(wizard, IDOK, "&Uninstall"));
    const std::string last = LastPage(wizard);
    EXPECT_NE(last.find(c.reason), std::string::npos) << last;
    EXPECT_EQ(last.find(" in -"), std::string::npos) << last;
    ASSERT_TRUE(Finish(wizard));
    EXPECT_EQ(uninstaller.WaitForExit(kRunLimit), kAreasKeptUnasked);
    // Libraries untouched; the entries stay with whoever they name.
    EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Registered);
    ClearInstallerTraces();
  }
}

// --- the pages a user reads, in English and in Japanese: the welcome page says
// the demo is one, and the last page says what the run did, a failure as a failure

struct LastPageRow {
  const char* name;
  std::function<void(Machine&)> arrange;  // before the run
  bool uninstall;                         // the uninstaller's window, else the installer's
  int answer;                             // a question comes up, answered so (0: none)
  DWORD code;
  // What the last page says, and what it must not say, in each language; "{folder}"
  // stands for the install folder.
  std::vector<std::string> english, englishNot, japanese, japaneseNot;
};

void PrintTo(const LastPageRow& row, std::ostream* os) { *os << row.name; }

const LastPageRow kLastPages[] = {
    {"Registered", Nothing, false, 0, 0,
     {"\nKumonami vol.4 (demo) is installed\n", "Kumonami vol.4 (demo) is installed in {folder}.",
      "Its scenery is registered in FS2004's scenery library.", "Its scenery is registered in FS2002's scenery library."},
     {"NOT registered", "not complete"},
     {"\nKumonami vol.4 (demo) のインストールが完了しました\n", "Kumonami vol.4 (demo) を {folder} にインストールしました。",
      "FS2004 のシーナリーライブラリにシーナリーを登録しました。", "FS2002 のシーナリーライブラリにシーナリーを登録しました。"},
     {"登録していません", "完了していません"}},
    {"ReadOnlyLibraryLeftAsItIs", [](Machine& m) { SetReadOnly(Machine::Cfg(m.fs2004()), true); }, false, IDNO,
     kToolNotDone,
     {"\nThe installation is not complete\n",
      "NOT registered in FS2004's scenery library: refused: its scenery.cfg is read-only, and was left as it is. "
      "You can register it later with the setup tool, from the launcher.",
      "Its scenery is registered in FS2002's scenery library."},
     {"(demo) is installed\n", "completed successfully"},
     {"\nインストールは完了していません\n",
      "FS2004 のシーナリーライブラリには登録していません: 拒否しました（scenery.cfg が読み取り専用のため、変更していません）。",
      "FS2002 のシーナリーライブラリにシーナリーを登録しました。"},
     {"のインストールが完了しました", "正常に完了しました"}},
    {"SimulatorRunning", [](Machine& m) { m.StartSimulator(); }, false, IDCANCEL, kToolNotDone,
     {"\nThe installation is not complete\n", "NOT registered in FS2004's scenery library: refused: FS2004 is running."},
     {"(demo) is installed\n"},
     {"\nインストールは完了していません\n",
      "FS2004 のシーナリーライブラリには登録していません: 拒否されました（FS2004 が実行中です）。"},
     {"のインストールが完了しました"}},
    {"UninstallWhileAProgramRuns",
     [](Machine& m) {
       ASSERT_EQ(Installer::Install(m), 0u);
       m.Hold(m.folder() + "\\KM4_Launcher.exe");
     },
     true, 0, kNotAllRemoved,
     {"\nThe uninstallation is not finished\n", "{folder}\\KM4_Launcher.exe", "run the uninstaller again"},
     {"is removed", "completed successfully"},
     {"\nアンインストールは完了していません\n", "{folder}\\KM4_Launcher.exe", "もう一度アンインストーラーを実行してください"},
     {"アンインストールが完了しました", "正常に完了しました"}},
    {"UninstallWhileItsFolderIsOpen",
     [](Machine& m) {
       ASSERT_EQ(Installer::Install(m), 0u);
       m.HoldFolder(m.folder());
     },
     true, 0, 0,
     {"\nKumonami vol.4 (demo) is removed, its folder is left\n", "The folder {folder} could not be removed"},
     {"completed successfully"},
     {"\nアンインストールは完了しましたが、フォルダーが残っています\n", "フォルダー {folder} を削除できませんでした。"},
     {"正常に完了しました"}},
};

class EndOfARun : public Installer, public testing::WithParamInterface<LastPageRow> {};

std::string WithFolder(std::string text, const Machine& machine) {
  const std::size_t at = text.find("{folder}");
  if (at != std::string::npos) text.replace(at, 8, machine.folder());
  return text;
}

TEST_P(EndOfARun, TheLastPageSaysWhatTheRunDid) {
  const LastPageRow& row = GetParam();
  const WizardLanguage& language = ExpectedLanguage();
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), language.language)
      << "the system's language is not the one the test command asks for";
  Machine machine;
  ASSERT_NO_FATAL_FAILURE(row.arrange(machine));
  WindowRun run(machine, row.uninstall);
  const DWORD pid = run.id();
  ASSERT_NE(pid, 0u) << "the uninstaller started no copy of itself";
  EXPECT_TRUE(run.StartedCleanly());
  HWND wizard = WaitForWizard(pid);
  ASSERT_TRUE(wizard);
  const bool japanese = &language == &kJapanese;
  if (row.uninstall) {
    // The first page says what leaves the libraries and what stays beside them.
    ASSERT_TRUE(WaitUntil([&] { return Utf8TextOf(GetDlgItem(wizard, IDOK)) == language.uninstall; }))
        << Utf8TextOf(GetDlgItem(wizard, IDOK));
    const std::string first = PageTexts(wizard);
    EXPECT_NE(first.find(japanese ? "そのシーナリーを FS2004 と FS2002 の scenery.cfg から削除します。scenery.HVS_BAK、"
                                    "scenery.HVS_ORG、NewScenery.CFG は各シミュレーターのフォルダーに残ります。"
                                  : "and its scenery from the scenery libraries (scenery.cfg) of FS2004 and FS2002. "
                                    "scenery.HVS_BAK, scenery.HVS_ORG and NewScenery.CFG stay in each simulator's "
                                    "folder."),
              std::string::npos)
        << first;
    ASSERT_TRUE(ClickWhenReady(wizard, IDOK, language.uninstall));
  } else {
    // The welcome page says what a demo is.
    ASSERT_TRUE(WaitUntil([&] { return Utf8TextOf(GetDlgItem(wizard, IDOK)) == language.next; }))
        << Utf8TextOf(GetDlgItem(wizard, IDOK));
    const std::string welcome = PageTexts(wizard);
    EXPECT_NE(welcome.find(japanese ? "これはデモ版です。シーナリーエリアは代わりのもので"
                                    : "This is a demo: its scenery areas are stand-ins"),
              std::string::npos)
        << welcome;
    ASSERT_TRUE(ToFolderPage(wizard, language));
    ASSERT_TRUE(ClickWhenReady(wizard, IDOK, language.install));
  }
  if (row.answer) {
    const auto box = WaitForMessageBox(pid, kRunLimit, wizard);
    ASSERT_TRUE(box.has_value()) << "no message box";
    EXPECT_EQ(box->buttons, (row.answer == IDNO ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDRETRY, IDCANCEL}))
        << Describe(box);
    ASSERT_TRUE(Answer(*box, row.answer));
  }
  const std::string last = LastPage(wizard, language);
  ASSERT_FALSE(last.empty()) << "no last page";
  if (!row.uninstall) {
    // Where a user goes next: the readme offered and checked, the launcher offered.
    HWND readme = nullptr, launcher = nullptr;
    for (HWND box : Children(wizard, "Button")) {
      if (Utf8TextOf(box) == language.readme) readme = box;
      if (Utf8TextOf(box) == language.launcher) launcher = box;
    }
    ASSERT_TRUE(readme && launcher) << "no readme or launcher check box";
    EXPECT_TRUE(Visible(readme) && Checked(readme));
    EXPECT_TRUE(Visible(launcher) && !Checked(launcher));
  }
  for (const std::string& said : japanese ? row.japanese : row.english)
    EXPECT_NE(last.find(WithFolder(said, machine)), std::string::npos) << said << " in" << last;
  for (const std::string& unsaid : japanese ? row.japaneseNot : row.englishNot)
    EXPECT_EQ(last.find(unsaid), std::string::npos) << unsaid << " in" << last;
  ASSERT_TRUE(Finish(wizard, language));
  EXPECT_EQ(run.WaitForExit(), row.code);
}

INSTANTIATE_TEST_SUITE_P(Runs, EndOfARun, testing::ValuesIn(kLastPages),
                         [](const testing::TestParamInfo<LastPageRow>& info) { return std::string(info.param.name); });

// The uninstall entry's commands, as Windows and package managers run them.
TEST_F(Installer, TheQuietUninstallCommandWaitsAndPassesOnTheExitCode) {
  Machine machine;
  ASSERT_EQ(Install(machine), 0u);
  // FS2004's library cannot be asked: the uninstall ends with 6, not 0.
  std::filesystem::remove(machine.folder() + "\\KM4_FS9.exe");
  const std::optional<std::string> quiet = GetString(kUninstallKey, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  // "program" arguments
  ASSERT_EQ(quiet->front(), '"');
  const std::size_t end = quiet->find('"', 1);
  ASSERT_NE(end, std::string::npos);
  Program uninstaller(quiet->substr(1, end - 1), quiet->substr(end + 2));
  EXPECT_EQ(uninstaller.WaitForExit(kRunLimit), kAreasKeptUnasked);
  // Ended, it has done its work.
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  EXPECT_FALSE(KeyExists(kUninstallKey));
}

// The 32-bit view's folder of programs as a test sets it: the prefix's own, the
// one a prefix with Wine's 32-bit half has, and none (the 64-bit view's is used).
struct ProgramFilesCase {
  const char* name;
  std::optional<std::string> programFiles32;  // nullopt: the value is deleted
  bool prefixOwn;                              // the prefix's value, whatever it is
  const char* expectedFolder;                  // where the add-on must land, or "" for the rule's answer
};

class DefaultFolderInstall : public Installer, public testing::WithParamInterface<ProgramFilesCase> {
 protected:
  void SetUp() override {
    Installer::SetUp();
    saved_ = GetString(kWindowsKey, "ProgramFilesDir");
  }
  void TearDown() override {
    if (saved_)
      SetString(kWindowsKey, "ProgramFilesDir", *saved_);
    else
      DeleteValue(kWindowsKey, "ProgramFilesDir");
    Installer::TearDown();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_P(DefaultFolderInstall, UninstallingFromTheDefaultFolderRemovesTheMakersEmptyFolder) {
  const ProgramFilesCase& c = GetParam();
  if (!c.prefixOwn) {
    if (c.programFiles32)
      SetString(kWindowsKey, "ProgramFilesDir", *c.programFiles32);
    else
      DeleteValue(kWindowsKey, "ProgramFilesDir");
  }
  if (*c.expectedFolder) {
    ASSERT_EQ(DefaultFolder(), c.expectedFolder);
  }
  Machine machine;
  DeleteKey(kAddonKey);
  std::error_code ignored;
  std::filesystem::remove_all(MakerFolder(), ignored);
  ASSERT_EQ(Run(DosPath(KM4_INSTALLER_EXE), "/S"), 0u);
  ASSERT_TRUE(Exists(DefaultFolder() + "\\Uninstall.exe")) << DefaultFolder();
  EXPECT_EQ(GetString(kAddonKey, "Path"), DefaultFolder());
  EXPECT_EQ(Tree(DefaultFolder()), InstalledTree());
  // As the list of installed programs runs it: the uninstaller copies itself away
  // and returns at once, and the copy removes its folder.
  const std::optional<std::string> command = GetString(kUninstallKey, "UninstallString");
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(Run(command->substr(1, command->size() - 2), "/S"), 0u);
  // The copy removes the folders first, then the entries.
  EXPECT_TRUE(WaitUntil([] { return !Exists(MakerFolder()) && !KeyExists(kUninstallKey); }, kRunLimit))
      << MakerFolder();
  EXPECT_FALSE(Exists(MakerFolder())) << MakerFolder();
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_FILE(Machine::Cfg(machine.fs2004()), kFs2004Library);
  EXPECT_FILE(Machine::Cfg(machine.fs2002()), kFs2002Library);
  EXPECT_FALSE(Exists(StartMenuFolder())) << StartMenuFolder();
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFiles, DefaultFolderInstall,
    testing::Values(ProgramFilesCase{"AsThePrefixHasIt", std::nullopt, true, ""},
                    ProgramFilesCase{"Wow64View", "C:\\Program Files (x86)", false,
                                     "C:\\Program Files (x86)\\Halvora Soft\\Kumonami4"},
                    ProgramFilesCase{"No32BitValue", std::nullopt, false, ""}),
    [](const testing::TestParamInfo<ProgramFilesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace km4::gui
