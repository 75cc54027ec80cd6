// The area operations on a real scenery.cfg of a heavy user, each against its floor:
// the same number of plain write-temp, fsync, rename of the same bytes. The saves
// must dominate; parsing and scanning 999 areas per entry should not show.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "iconv_code_page.h"
#include "ini_document.h"
#include "posix_file_system.h"
#include "same_folder.h"
#include "scenery_areas.h"
#include "scenery_cfg_generator.h"

namespace {

constexpr int kEntries = 9;

const km4::CodePage& CodePage932() {
  static const km4::IconvCodePage codePage(932);
  return codePage;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "areas benchmark set-up is wrong: %s\n", what);
    std::abort();
  }
}

// A fresh folder under TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "km4_areas_XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// No box is expected; any that comes answers Yes and is counted.
class CountingBoxes : public km4::MessageBoxes {
 public:
  int shown = 0;
  int Show(const std::string&, const std::string&, unsigned) override {
    ++shown;
    return km4::kIdYes;
  }
};

void WritePlain(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "open for writing");
  Require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "write");
  Require(std::fclose(file) == 0, "close");
}

std::string ReadPlain(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  Require(file != nullptr, "open for reading");
  std::string bytes;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// The least a safe save can do.
void ReplaceFloor(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".floor";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Require(fd >= 0, "floor open");
  Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "floor write");
  Require(::fsync(fd) == 0, "floor fsync");
  Require(::close(fd) == 0, "floor close");
  Require(::rename(temporary.c_str(), path.c_str()) == 0, "floor rename");
}

struct Workload {
  std::string before;  // the file each iteration starts from
  std::vector<km4::A_DATA> entries;
};

// Where the relative Locals start. Only the folder keys use it: Linux has no short
// names and LongPath gives every path as it is, so they are the resolver's text work.
constexpr char kSimulatorFolder[] = "C:\\FS9";

// The entry's folder key, as the commands give each entry, so that every area
// section that is not the entry's own is asked whether it names the entry's folder.
void AddFolderKey(km4::A_DATA& entry) {
  km4::PosixFileSystem files(CodePage932());
  entry.folderKey = km4::FolderKey(files, km4::LocalFolder(kSimulatorFolder, entry.local, CodePage932()),
                                   CodePage932());
}

// 990 areas and nine new ones, which then fill the numbers up to 999: every entry
// scans all areas, as a register command of areas not yet listed does.
Workload AppendWorkload() {
  Workload work{km4::bench::GenerateSceneryCfg(990), {}};
  for (int i = 1; i <= kEntries; ++i) {
    km4::A_DATA entry;
    entry.selected = true;
    entry.title = "Halvora Soft - Kumonami4 Area " + std::to_string(i);
    entry.local = "D:\\Halvora Soft\\Kumonami4\\Area" + std::to_string(i);
    entry.active = "TRUE";
    AddFolderKey(entry);
    work.entries.push_back(entry);
  }
  return work;
}

// 999 areas; nine of them spread over the file go, each lowering the layers above.
Workload RemoveWorkload() {
  Workload work{km4::bench::GenerateSceneryCfg(999), {}};
  const km4::IniDocument document = km4::IniDocument::Parse(work.before, CodePage932());
  for (int i = 1; i <= kEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Area.%03d", i * 100);
    km4::A_DATA entry;
    entry.remove = true;
    entry.local = document.ReadValue(name, "Local", "");
    Require(!entry.local.empty(), "a Local to remove");
    AddFolderKey(entry);
    work.entries.push_back(entry);
  }
  return work;
}

bool Append(km4::StoreContext& context, km4::S_DATA& request) {
  return km4::AppendAreas(context, request);
}
bool Remove(km4::StoreContext& context, km4::S_DATA& request) {
  return km4::RemoveAreas(context, request, false);
}

void CheckAppended(const std::string& after) {
  const km4::IniDocument document = km4::IniDocument::Parse(after, CodePage932());
  Require(document.ReadValue("Area.999", "Local", "") == "D:\\Halvora Soft\\Kumonami4\\Area9",
          "the ninth area is Area.999");
  Require(document.ReadValue("Area.999", "Layer", "") == "999", "the ninth area's layer");
}

void CheckRemoved(const std::string& after) {
  const km4::IniDocument document = km4::IniDocument::Parse(after, CodePage932());
  Require(document.SectionNames().size() == 1 + 999 - kEntries, "nine areas gone");
  Require(document.ReadValue("Area.999", "Layer", "") == "990", "the layers above lowered");
}

// Each iteration times the operation and then its floor on the same file, so that a
// disk that slows down or speeds up during the run weighs on both alike. The time
// reported is the operation's; "floor_ms" is the floor's, "x_floor" the ratio.
void RunAgainstFloor(benchmark::State& state, Workload work,
                     bool (*operation)(km4::StoreContext&, km4::S_DATA&),
                     void (*check)(const std::string& after)) {
  using Clock = std::chrono::steady_clock;
  TempFolder folder;
  const std::string path = folder.File("scenery.cfg");
  km4::PosixFileSystem files(CodePage932());
  CountingBoxes boxes;
  km4::StoreContext context{files, boxes, CodePage932(), km4::Language::English};
  km4::S_DATA request{path, work.entries, kSimulatorFolder};

  WritePlain(path, work.before);
  Require(operation(context, request), "the operation succeeds");
  const std::string after = ReadPlain(path);
  check(after);

  Clock::duration operationTime{};
  Clock::duration floorTime{};
  for (auto _ : state) {
    WritePlain(path, work.before);
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(operation(context, request));
    const Clock::duration took = Clock::now() - start;
    Require(ReadPlain(path) == after, "the same result every time");

    WritePlain(path, work.before);
    const Clock::time_point floorStart = Clock::now();
    for (int i = 0; i < kEntries; ++i) ReplaceFloor(path, after);
    floorTime += Clock::now() - floorStart;

    operationTime += took;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  Require(boxes.shown == 0, "no message box");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] =
      std::chrono::duration<double, std::milli>(floorTime).count() / iterations;
  state.counters["x_floor"] = std::chrono::duration<double>(operationTime).count() /
                              std::chrono::duration<double>(floorTime).count();
  state.counters["bytes"] = static_cast<double>(after.size());
}

void BM_AppendAreas_9(benchmark::State& state) {
  RunAgainstFloor(state, AppendWorkload(), Append, CheckAppended);
}
void BM_RemoveAreas_9(benchmark::State& state) {
  RunAgainstFloor(state, RemoveWorkload(), Remove, CheckRemoved);
}

// fsync waits for the disk: wall time is what the user waits for.
BENCHMARK(BM_AppendAreas_9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAreas_9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
