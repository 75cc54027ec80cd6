// Load + save of a 999-area scenery.cfg in memory: our document against inih and
// SimpleIni doing the same work (parse into their structure, write INI text back).
#include <benchmark/benchmark.h>
#include <ini.h>
// The texts are ANSI bytes (Shift-JIS): SimpleIni must take them as they are.
// Debian's header holds the implementation behind SI_IMPLEMENTATION; compiled here
// with our flags, as upstream's header-only use does.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "iconv_code_page.h"
#include "ini_document.h"
#include "scenery_cfg_generator.h"

namespace {

const std::string& SceneryCfg() {
  static const std::string cfg = km4::bench::GenerateSceneryCfg();
  return cfg;
}

const km4::CodePage& ShiftJis() {
  static const km4::IconvCodePage codePage(932);
  return codePage;
}

std::vector<std::string> AreaNames() {
  std::vector<std::string> names;
  char name[16];
  for (int n = 1; n <= 999; ++n) {
    std::snprintf(name, sizeof name, "Area.%03d", n);
    names.emplace_back(name);
  }
  return names;
}

// The generated file is in the store's own form: every library must give its content back.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark set-up is wrong: %s\n", what);
    std::abort();
  }
}

// --- ours

void BM_IniDocument_LoadSave(benchmark::State& state) {
  const std::string& cfg = SceneryCfg();
  Check(km4::IniDocument::Parse(cfg, ShiftJis()).Serialize() == cfg, "IniDocument round trip");
  for (auto _ : state) {
    const km4::IniDocument doc = km4::IniDocument::Parse(cfg, ShiftJis());
    std::string out = doc.Serialize();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cfg.size()));
}
BENCHMARK(BM_IniDocument_LoadSave);

// --- inih: a callback per key line into a simple structure, then written back

struct InihSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};

int InihHandler(void* user, const char* section, const char* key, const char* value) {
  auto& sections = *static_cast<std::vector<InihSection>*>(user);
  if (sections.empty() || sections.back().name != section) sections.push_back({section, {}});
  sections.back().entries.emplace_back(key, value);
  return 1;
}

std::string InihWrite(const std::vector<InihSection>& sections, std::size_t sizeHint) {
  std::string out;
  out.reserve(sizeHint);
  for (const InihSection& section : sections) {
    out += '[';
    out += section.name;
    out += "]\r\n";
    for (const auto& [key, value] : section.entries) {
      out += key;
      out += '=';
      out += value;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

void BM_Inih_LoadSave(benchmark::State& state) {
  const std::string& cfg = SceneryCfg();
  {
    std::vector<InihSection> sections;
    Check(ini_parse_string(cfg.c_str(), InihHandler, &sections) == 0, "inih parse");
    Check(InihWrite(sections, cfg.size()) == cfg, "inih round trip");
  }
  for (auto _ : state) {
    std::vector<InihSection> sections;
    ini_parse_string(cfg.c_str(), InihHandler, &sections);
    std::string out = InihWrite(sections, cfg.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cfg.size()));
}
BENCHMARK(BM_Inih_LoadSave);

// --- SimpleIni: LoadData, then Save to a string

void BM_SimpleIni_LoadSave(benchmark::State& state) {
  const std::string& cfg = SceneryCfg();
  {
    CSimpleIniA ini;
    ini.SetSpaces(false);
    Check(ini.LoadData(cfg.data(), cfg.size()) >= 0, "SimpleIni load");
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    Check(sections.size() == 1000, "SimpleIni sections");
    // Its text has LF breaks and two empty lines between sections; the content is the same.
    std::string out;
    ini.Save(out);
    Check(km4::IniDocument::Parse(out, ShiftJis()).Serialize() == cfg, "SimpleIni round trip");
  }
  for (auto _ : state) {
    CSimpleIniA ini;
    ini.SetSpaces(false);
    ini.LoadData(cfg.data(), cfg.size());
    std::string out;
    ini.Save(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cfg.size()));
}
BENCHMARK(BM_SimpleIni_LoadSave);

// --- lookups: the operations read Local of every area section once per entry

void BM_IniDocument_ReadLocalOfEveryArea(benchmark::State& state) {
  const km4::IniDocument doc = km4::IniDocument::Parse(SceneryCfg(), ShiftJis());
  const std::vector<std::string> names = AreaNames();
  Check(doc.ReadValue("area.999", "LOCAL", "") != "", "IniDocument lookup");
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::string local = doc.ReadValue(name, "Local", "");
      benchmark::DoNotOptimize(local.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 999);
}
BENCHMARK(BM_IniDocument_ReadLocalOfEveryArea);

void BM_SimpleIni_ReadLocalOfEveryArea(benchmark::State& state) {
  CSimpleIniA ini;
  ini.LoadData(SceneryCfg().data(), SceneryCfg().size());
  const std::vector<std::string> names = AreaNames();
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::string local = ini.GetValue(name.c_str(), "Local", "");
      benchmark::DoNotOptimize(local.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 999);
}
BENCHMARK(BM_SimpleIni_ReadLocalOfEveryArea);

}  // namespace
