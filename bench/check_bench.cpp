// /check on a real scenery.cfg of a heavy user, the whole command line run against
// its floor: reading the same file and one stat call per area's folder. The check
// must cost about what those calls cost.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "iconv_code_page.h"
#include "ini_document.h"
#include "posix_file_system.h"
#include "scenery_cfg_generator.h"

namespace {

const km4::CodePage& CodePage932() {
  static const km4::IconvCodePage codePage(932);
  return codePage;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check benchmark set-up is wrong: %s\n", what);
    std::abort();
  }
}

// /check reads neither the registry (the folder is given) nor starts anything.
class NoRegistry : public km4::Registry {
 public:
  km4::RegistryLookup Read(const std::string&, const std::string&) override { return {}; }
};
class NoUserFolders : public km4::UserFolders {
 public:
  std::optional<std::string> LocalAppData() override { return std::nullopt; }
};
class NoStarter : public km4::ProgramStarter {
 public:
  km4::ProgramStartResult Start(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};
class NothingRunning : public km4::RunningPrograms {
 public:
  bool IsRunning(const std::string&) override { return false; }
};
class LastLine : public km4::TextSink {
 public:
  std::string last;
  int lines = 0;
  void Line(std::string_view utf8) override {
    last = utf8;
    ++lines;
  }
};

std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The generated library in a fresh folder under TMPDIR (or /tmp), with the folder of
// every area in its place, so that the check finds nothing.
class Installation {
 public:
  Installation() {
    std::string pattern = (std::filesystem::temp_directory_path() / "km4_check_XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    // /check reads each Local as Windows does, against a full path: a drive's or a
    // share's. "/tmp/x" has neither, and its Locals would come out relative. Linux
    // reads "//tmp/x" as "/tmp/x", and the resolver as the share \\tmp\x.
    simulator_ = "/" + pattern;
    const std::string bytes = km4::bench::GenerateSceneryCfg(999);
    std::ofstream(simulator_ + "/scenery.cfg", std::ios::binary) << bytes;
    const km4::IniDocument document = km4::IniDocument::Parse(bytes, CodePage932());
    for (std::size_t i = 0; i < document.SectionCount(); ++i) {
      const std::string local = document.ReadValueAt(i, "Local", "");
      if (local.empty()) continue;
      folders_.push_back(simulator_ + "/" + Native(local));
      std::filesystem::create_directories(folders_.back());
    }
    Require(folders_.size() == 999, "a folder for every area");
  }
  ~Installation() { std::filesystem::remove_all(simulator_); }
  const std::string& simulator() const { return simulator_; }
  const std::vector<std::string>& folders() const { return folders_; }

 private:
  std::string simulator_;
  std::vector<std::string> folders_;
};

// What /check cannot do without: read the file and ask after each area's folder.
void Floor(const Installation& installation) {
  std::ifstream in(installation.simulator() + "/scenery.cfg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  benchmark::DoNotOptimize(bytes.data());
  struct stat info {};
  for (const std::string& folder : installation.folders()) {
    Require(::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode), "floor stat");
  }
}

// Each iteration times the command, then its floor, so that a file system that
// slows down or speeds up weighs on both alike. "floor_ms" is the floor's time,
// "x_floor" the ratio.
void BM_Check_999(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Installation installation;
  km4::PosixFileSystem files(CodePage932());
  NoRegistry registry;
  NoUserFolders userFolders;
  NoStarter starter;
  NothingRunning running;
  LastLine out;
  km4::CommandLineSystem system{files, registry, CodePage932(), km4::Language::English, userFolders, starter,
                                running, out, [](std::string_view) { return true; }, {}};
  const std::vector<std::string> arguments{"/check", "/folder:" + installation.simulator()};
  const std::string expected = "999 areas checked in " + installation.simulator() + "\\scenery.cfg: nothing found.";

  Require(km4::RunCommandLine(km4::kFs2004CommandLine, arguments, system) == 0, "nothing found");
  Require(out.last == expected && out.lines == 1, "one closing line");

  Clock::duration checkTime{};
  Clock::duration floorTime{};
  for (auto _ : state) {
    out.lines = 0;
    const Clock::time_point start = Clock::now();
    const int code = km4::RunCommandLine(km4::kFs2004CommandLine, arguments, system);
    const Clock::duration took = Clock::now() - start;
    Require(code == 0 && out.lines == 1, "the same outcome every time");

    const Clock::time_point floorStart = Clock::now();
    Floor(installation);
    floorTime += Clock::now() - floorStart;

    checkTime += took;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorTime).count() / iterations;
  state.counters["x_floor"] =
      std::chrono::duration<double>(checkTime).count() / std::chrono::duration<double>(floorTime).count();
}
BENCHMARK(BM_Check_999)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
