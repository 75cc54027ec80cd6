/*
 * Fills an in-memory registry for each case and checks what the path lookups and the predecessor
 * test make of it. The path lookups share one contract: false with the text untouched when the key
 * is missing, true with the text replaced when the key is there, and a RegistryError with the text
 * untouched when the data is refused. For that reason many cases start the text as "previous",
 * which shows whether a call wrote to it.
 */
#include <gtest/gtest.h>

#include "memory_registry.h"
#include "registry_lookups.h"

namespace km4 {
namespace {

using testing::MemoryRegistry;

// Version index 0 reads this key and index 1 the 8.0 one. Both are written out here, so a lookup
// that reads another path fails these tests.
const std::string kFs9Key = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const std::string kFs8Key = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\8.0";

TEST(RegistryLookups, TextValues) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string_view data;  // as stored, NULs included
    std::string_view expected;
  };
  // The sv literals keep embedded NULs, which a plain C string would lose: "C:\A", NUL, "C:\B",
  // NUL is stored as 10 bytes and must come back as the first 4. The row with empty data has a
  // DWORD type, yet it gives empty text and not the type error that four bytes of DWORD raise.
  const Case cases[] = {
      {"plain", kRegSz, "C:\\FS9\0"sv, "C:\\FS9"},
      {"trailing backslash kept", kRegSz, "C:\\FS9\\\0"sv, "C:\\FS9\\"},
      {"expand string unexpanded", kRegExpandSz, "%ProgramFiles%\\FS9\0"sv, "%ProgramFiles%\\FS9"},
      {"cut at the first NUL", kRegSz, "C:\\A\0C:\\B\0"sv, "C:\\A"},
      {"no terminating NUL", kRegSz, "C:\\FS9"sv, "C:\\FS9"},
      {"empty data of any type", kRegDword, ""sv, ""},
      {"Shift-JIS bytes as stored", kRegSz, "C:\\\x95\x5C\0"sv, "C:\\\x95\x5C"},
  };
  for (const Case& c : cases) {
    MemoryRegistry registry;
    registry.SetValue(kFs9Key, "EXE Path", {c.type, std::string(c.data)});
    std::string out = "previous";
    ASSERT_TRUE(GetSimulatorPath(registry, Language::English, out, 0)) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(RegistryLookups, MissingKeyLeavesTheTextAndMissingValueEmptiesIt) {
  MemoryRegistry registry;
  std::string out = "previous";
  EXPECT_FALSE(GetSimulatorPath(registry, Language::English, out, 0));
  EXPECT_FALSE(GetAddonPath(registry, Language::English, out));
  EXPECT_EQ(out, "previous");

  // The keys now exist without their values, which counts as found with an empty path.
  registry.AddKey(kFs9Key);
  registry.AddKey(std::string(kAddonKey));
  EXPECT_TRUE(GetSimulatorPath(registry, Language::English, out, 0));
  EXPECT_EQ(out, "");
  // The call before left the text empty, so without this reset the next check would pass even if
  // GetAddonPath wrote nothing.
  out = "previous";
  EXPECT_TRUE(GetAddonPath(registry, Language::English, out));
  EXPECT_EQ(out, "");
}

// Both keys hold a path, so a wrong choice shows up as the other simulator's folder. Index 1 is
// asked first and the text is reused, so the second call must also overwrite an earlier result.
TEST(RegistryLookups, VersionIndexChoosesTheSimulatorKey) {
  MemoryRegistry registry;
  registry.SetString(kFs9Key, "EXE Path", "C:\\FS9");
  registry.SetString(kFs8Key, "EXE Path", "C:\\FS8");
  std::string out;
  ASSERT_TRUE(GetSimulatorPath(registry, Language::English, out, 1));
  EXPECT_EQ(out, "C:\\FS8");
  ASSERT_TRUE(GetSimulatorPath(registry, Language::English, out, 0));
  EXPECT_EQ(out, "C:\\FS9");
}

TEST(RegistryLookups, NonTextValueRaisesTheRegistryError) {
  MemoryRegistry registry;
  // The length is given because the data holds NULs: built from the bare literal, the string would
  // end after its first byte.
  registry.SetValue(kFs9Key, "EXE Path", {kRegDword, std::string("\x2A\0\0\0", 4)});
  registry.SetValue(std::string(kAddonKey), "Path", {kRegBinary, "\x01"});
  std::string out = "previous";
  try {
    GetSimulatorPath(registry, Language::English, out, 0);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    // The message names the value that was read, and its language is the one passed to the lookup.
    EXPECT_STREQ(error.what(), "Invalid data type for 'EXE Path'");
  }
  EXPECT_EQ(out, "previous");
  try {
    GetAddonPath(registry, Language::Japanese, out);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "'Path' のデータ型が正しくありません");
  }
}

// A folder whose name the code page cannot hold (Greek, in a 1252 system): the
// data holds "?" in its place. The add-on's is refused naming it as stored; the
// simulator's goes into the folder box as read, where the user sees it.
TEST(RegistryLookups, AnAddonFolderTheCodePageCannotHoldIsRefusedNamingIt) {
  // The 18 bytes are the 17 characters of the path and its NUL. The last member spells the same
  // folder in UTF-8 with its Greek letters, and the expected messages quote that spelling, not the
  // question marks.
  const RegistryValue greek{kRegSz, std::string("C:\\????\\Kumonami4\0", 18),
                            "C:\\\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\\Kumonami4"};
  struct Case {
    Language language;
    const char* message;
  };
  const Case cases[] = {
      {Language::English,
       "The installation place of the add-on software \"C:\\αβγδ\\Kumonami4\" has characters that this "
       "system's code page cannot hold.\nThe process will be stopped."},
      {Language::Japanese,
       "アドオンソフトのインストール先「C:\\αβγδ\\Kumonami4」には、このシステムのコードページで表せない文字が"
       "含まれています。\n処理を中止します。"},
  };
  for (const Case& c : cases) {
    MemoryRegistry registry;
    registry.SetValue(std::string(kAddonKey), "Path", greek);
    // Both text types must be refused alike, so the same data is stored once as each.
    for (RegistryValue expandable = greek; std::uint32_t type : {kRegSz, kRegExpandSz}) {
      expandable.type = type;
      registry.SetValue(std::string(kAddonKey), "Path", expandable);
      std::string out = "previous";
      try {
        GetAddonPath(registry, c.language, out);
        // Records the failure without leaving the test, so the check of the text below and the
        // remaining types and languages still run.
        ADD_FAILURE() << "no error";
      } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), c.message);
      }
      EXPECT_EQ(out, "previous");
    }
  }

  MemoryRegistry registry;
  registry.SetValue(kFs9Key, "EXE Path", greek);
  std::string out;
  ASSERT_TRUE(GetSimulatorPath(registry, Language::English, out, 0));
  EXPECT_EQ(out, "C:\\????\\Kumonami4");
}

TEST(RegistryLookups, PredecessorValueIsTestedForPresenceOnly) {
  const std::string key(kPredecessorKey);
  {
    MemoryRegistry registry;
    // A missing key and a key without the value give the same plain false, with no error to catch.
    EXPECT_FALSE(PredecessorHasOrvane(registry, "Orvane2004")) << "no key";
    registry.AddKey(key);
    EXPECT_FALSE(PredecessorHasOrvane(registry, "Orvane2004")) << "key without the value";
  }
  // An empty string and a zero DWORD count as present too, so a lookup that read the data as a
  // flag would fail here. The types vary because none may raise the type error of the path
  // lookups.
  for (RegistryValue value : {RegistryValue{kRegSz, ""}, RegistryValue{kRegDword, std::string("\0\0\0\0", 4)},
                              RegistryValue{kRegBinary, "x"}}) {
    MemoryRegistry registry;
    registry.SetValue(key, "Orvane2004", value);
    EXPECT_TRUE(PredecessorHasOrvane(registry, "Orvane2004"));
    // Each simulator looks for its own value only.
    EXPECT_FALSE(PredecessorHasOrvane(registry, "Orvane2002"));
  }
}

}  // namespace
}  // namespace km4
