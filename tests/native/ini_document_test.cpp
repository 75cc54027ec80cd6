// The in-memory INI document: what loading keeps, how names match, where writes go
// and the exact bytes that saving produces.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"
#include "ini_document.h"
#include "memory_file_system.h"
#include "test_code_page.h"

namespace km4 {
namespace {

using testing::BytesName;
using testing::CaseName;
using testing::MemoryFileSystem;
using testing::TestCodePage;
using Names = std::vector<std::string>;

const CodePage& Western() { return TestCodePage(1252); }
const CodePage& Japanese() { return TestCodePage(932); }

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KM4_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- byte-for-byte round trips of fixture files

struct FixtureCase {
  const char* input;
  const char* saved;  // the file after one save
  int codePage;
};

class FixtureRoundTrip : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureRoundTrip, SavesTheExpectedBytesAndIsStableOnASecondRound) {
  const FixtureCase& c = GetParam();
  const CodePage& codePage = TestCodePage(c.codePage);
  const std::string expected = ReadFixture(c.saved);
  ASSERT_FALSE(expected.empty());

  const std::string once = IniDocument::Parse(ReadFixture(c.input), codePage).Serialize();
  EXPECT_EQ(once, expected);
  EXPECT_EQ(IniDocument::Parse(once, codePage).Serialize(), once);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureRoundTrip,
    ::testing::Values(
        // A tidy file, as the store writes it, comes back unchanged.
        FixtureCase{"fs9_default.cfg", "fs9_default.cfg", 1252},
        // Shift-JIS titles and paths whose trail bytes are "\", "[" or letters.
        FixtureCase{"shift_jis.cfg", "shift_jis.cfg", 932},
        FixtureCase{"shift_jis.cfg", "shift_jis.cfg", 1252},
        // Comments, blank lines and lines before the first header go; CR-only,
        // LF-only and LF CR breaks and a last line without a break become CR LF.
        FixtureCase{"untidy.cfg", "untidy.saved.cfg", 1252},
        // Whatever follows a NUL byte is gone.
        FixtureCase{"nul_inside.cfg", "nul_inside.saved.cfg", 1252}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
      return BytesName(info.param.input) + "_cp" + std::to_string(info.param.codePage);
    });

TEST(IniDocumentFixtures, UntidyFileKeepsItsSectionsAndOddLines) {
  const IniDocument doc = IniDocument::Parse(ReadFixture("untidy.cfg"), Western());
  EXPECT_EQ(doc.SectionNames(), (Names{"General", "Area.001", "", "area.001"}));
  EXPECT_FALSE(doc.truncatedAtNul());
  // The blank before "=" belongs to the key, the blanks after it to the value.
  EXPECT_EQ(doc.ReadValue("Area.001", "Title", "none"), "none");
  EXPECT_EQ(doc.ReadValue("Area.001", "Title ", "none"), " Default Terrain ");
  EXPECT_EQ(doc.ReadValue("area.001", "layer", "none"), "1");
  EXPECT_EQ(doc.ReadValue("Area.001", "Local", "none"), "none");
  EXPECT_EQ(doc.ReadValue("", "", "none"), "empty key");
  EXPECT_EQ(doc.ReadValue("General", "Description", "none"), "FS9 Scenery Data");
  EXPECT_EQ(doc.ReadValue("General", "Another", "none"), "none");
}

TEST(IniDocumentFixtures, NulByteIsReported) {
  const IniDocument doc = IniDocument::Parse(ReadFixture("nul_inside.cfg"), Western());
  EXPECT_TRUE(doc.truncatedAtNul());
  EXPECT_EQ(doc.SectionNames(), (Names{"General", "Area.001"}));
  EXPECT_EQ(doc.ReadValue("Area.001", "Title", "none"), "Cut he");
  EXPECT_EQ(doc.ReadValue("Area.001", "Local", "none"), "none");
}

TEST(IniDocumentFixtures, ShiftJisValuesComeBackByteForByte) {
  const IniDocument doc = IniDocument::Parse(ReadFixture("shift_jis.cfg"), Japanese());
  // 表 (0x95 0x5C) at the end of a path, ソ (0x83 0x5C) alone as a title.
  EXPECT_EQ(doc.ReadValue("Area.001", "Local", ""), "..\\\x89\x5F\x94\x67\\\x89\x48\x93\x63\\\x95\x5C");
  EXPECT_EQ(doc.ReadValue("Area.002", "Title", ""), "\x83\x5C");
  // 羽田 (0x89 0x48 0x93 0x63): a section whose name has letter trail bytes.
  EXPECT_EQ(doc.ReadValue("\x89\x48\x93\x63", "Title", ""), "\x90\xAC\x93\x63");
  // 表=ゼ: a key whose trail byte is "\" and a value whose trail byte is "[".
  EXPECT_EQ(doc.ReadValue("\x89\x48\x93\x63", "\x95\x5C", ""), "\x83\x5B");
}

// --- loading rules on small inline texts

struct ParseCase {
  const char* what;
  std::string input;
  std::string saved;
};

class ParseRules : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRules, SavedBytes) {
  EXPECT_EQ(IniDocument::Parse(GetParam().input, Western()).Serialize(), GetParam().saved)
      << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseRules,
    ::testing::Values(
        ParseCase{"empty", "", ""},
        ParseCase{"only line breaks", "\r\n\n\r\r\n", ""},
        ParseCase{"no section at all", "a=1\r\nb=2\r\n", ""},
        ParseCase{"CR LF", "[s]\r\na=1\r\nb=2\r\n", "[s]\r\na=1\r\nb=2\r\n\r\n"},
        ParseCase{"LF only", "[s]\na=1\nb=2\n", "[s]\r\na=1\r\nb=2\r\n\r\n"},
        ParseCase{"CR only", "[s]\ra=1\rb=2\r", "[s]\r\na=1\r\nb=2\r\n\r\n"},
        ParseCase{"LF CR is two breaks", "[s]\n\ra=1\n\rb=2", "[s]\r\na=1\r\nb=2\r\n\r\n"},
        ParseCase{"CR CR LF", "[s]\r\r\na=1", "[s]\r\na=1\r\n\r\n"},
        ParseCase{"no break at the end", "[s]\r\na=1", "[s]\r\na=1\r\n\r\n"},
        ParseCase{"header without break at the end", "[s]", "[s]\r\n\r\n"},
        ParseCase{"comment dropped, indented comment kept", "[s]\r\n;a=1\r\n ;b=2\r\n",
                  "[s]\r\n ;b=2\r\n\r\n"},
        ParseCase{"header with a blank before it is a line", "[s]\r\n [t]\r\n", "[s]\r\n [t]\r\n\r\n"},
        ParseCase{"header with a blank after it is a line", "[s]\r\n[t] \r\n", "[s]\r\n[t] \r\n\r\n"},
        ParseCase{"blanks inside the brackets are the name", "[ s ]\r\nx\r\n", "[ s ]\r\nx\r\n\r\n"},
        ParseCase{"lone bracket is a line", "[s]\r\n[\r\n]\r\n", "[s]\r\n[\r\n]\r\n\r\n"},
        ParseCase{"empty name", "[]\r\n[s]\r\n", "[]\r\n\r\n[s]\r\n\r\n"},
        ParseCase{"brackets inside the name", "[[a]]\r\n", "[[a]]\r\n\r\n"},
        ParseCase{"line of blanks is kept", "[s]\r\n   \r\n", "[s]\r\n   \r\n\r\n"},
        ParseCase{"tab and spacing kept", "[s]\r\n\tKey =  v \t\r\n", "[s]\r\n\tKey =  v \t\r\n\r\n"},
        ParseCase{"NUL ends the text", std::string("[s]\r\na=1\0\r\n[t]\r\n", 16), "[s]\r\na=1\r\n\r\n"},
        ParseCase{"NUL at the start", std::string("\0[s]\r\n", 6), ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
      return CaseName(info.index, BytesName(info.param.what));
    });

TEST(IniDocumentParse, DuplicateHeadersBothStayButLookupsReachTheFirst) {
  IniDocument doc = IniDocument::Parse(
      "[Area.001]\r\nLocal=first\r\n[General]\r\nTitle=x\r\n[area.001]\r\nLocal=second\r\nOnly=here\r\n",
      Western());
  EXPECT_EQ(doc.SectionNames(), (Names{"Area.001", "General", "area.001"}));
  EXPECT_EQ(doc.ReadValue("AREA.001", "Local", ""), "first");
  // A key only the second section has is not found through the name.
  EXPECT_EQ(doc.ReadValue("area.001", "Only", "none"), "none");

  doc.WriteValue("area.001", "Local", "changed");
  EXPECT_EQ(doc.Serialize(),
            "[Area.001]\r\nLocal=changed\r\n\r\n"
            "[General]\r\nTitle=x\r\n\r\n"
            "[area.001]\r\nLocal=second\r\nOnly=here\r\n\r\n");

  // Once the first goes, the name reaches the second.
  doc.RemoveSection("Area.001");
  EXPECT_EQ(doc.SectionNames(), (Names{"General", "area.001"}));
  EXPECT_EQ(doc.ReadValue("Area.001", "Local", ""), "second");
  EXPECT_EQ(doc.ReadValue("General", "Title", ""), "x");
}

TEST(IniDocumentPositions, ReachEverySectionOfANameAndKeepTheNameIndexRight) {
  IniDocument doc = IniDocument::Parse(
      "[Area.001]\r\nLayer=1\r\n[General]\r\nTitle=x\r\n[area.001]\r\nLayer=2\r\n[AREA.001]\r\nLayer=3\r\n",
      Western());
  ASSERT_EQ(doc.SectionCount(), 4u);
  EXPECT_EQ(doc.ReadValueAt(2, "LAYER", ""), "2");
  EXPECT_EQ(doc.ReadValueAt(3, "Layer", ""), "3");
  EXPECT_EQ(doc.ReadValueAt(1, "Layer", "none"), "none");

  doc.WriteValueAt(2, "Layer", "20");     // longer: the sections after it move
  doc.WriteValueAt(3, "Active", "TRUE");  // a new line at the end of that section
  EXPECT_EQ(doc.ReadValue("Area.001", "Layer", ""), "1");
  EXPECT_EQ(doc.Serialize(),
            "[Area.001]\r\nLayer=1\r\n\r\n[General]\r\nTitle=x\r\n\r\n"
            "[area.001]\r\nLayer=20\r\n\r\n[AREA.001]\r\nLayer=3\r\nActive=TRUE\r\n\r\n");

  // A later section of a name goes and leaves the name with the first...
  doc.RemoveSectionAt(2);
  EXPECT_EQ(doc.SectionNames(), (Names{"Area.001", "General", "AREA.001"}));
  EXPECT_EQ(doc.ReadValue("area.001", "Layer", ""), "1");
  // ...and once the first goes, the name reaches the one after it.
  doc.RemoveSectionAt(0);
  EXPECT_EQ(doc.SectionNames(), (Names{"General", "AREA.001"}));
  EXPECT_EQ(doc.ReadValue("area.001", "Layer", ""), "3");
  EXPECT_EQ(doc.ReadValue("General", "Title", ""), "x");
  EXPECT_EQ(doc.ReadValueAt(1, "Active", ""), "TRUE");

  EXPECT_THROW(doc.ReadValueAt(2, "Layer", ""), std::out_of_range);
  EXPECT_THROW(doc.WriteValueAt(2, "Layer", "1"), std::out_of_range);
  EXPECT_THROW(doc.RemoveSectionAt(2), std::out_of_range);
  EXPECT_EQ(doc.SectionCount(), 2u);
}

// --- reading

TEST(IniDocumentRead, KeyLines) {
  const IniDocument doc = IniDocument::Parse(
      "[Area.001]\r\n"
      "Title= Blank Both Ends \r\n"
      "Title=second title line\r\n"
      "Local\r\n"
      "Layer =7\r\n"
      "Remote=\r\n"
      "Exclude=a=b=c\r\n"
      "=no key\r\n"
      "LAYER=3\r\n",
      Western());
  struct Row {
    const char* key;
    const char* expected;
  };
  const Row rows[] = {
      {"Title", " Blank Both Ends "},  // first line of the key, blanks kept
      {"title", " Blank Both Ends "},
      {"Local", "<default>"},          // a line without "=" is no key line
      {"Layer", "3"},                  // "Layer " is another key
      {"Layer ", "7"},
      {"Remote", ""},                  // empty, not the default
      {"Exclude", "a=b=c"},            // the value starts after the first "="
      {"Exclude=a", "<default>"},
      {"", "no key"},
      {"Activ", "<default>"},
      {"Active", "<default>"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(doc.ReadValue("Area.001", row.key, "<default>"), row.expected) << "key " << row.key;
  }
  EXPECT_EQ(doc.ReadValue("Area.002", "Title", "<default>"), "<default>");
  EXPECT_EQ(doc.ReadValue("Area.00", "Title", "<default>"), "<default>");
  EXPECT_EQ(doc.ReadValue("Area.001 ", "Title", "<default>"), "<default>");
}

TEST(IniDocumentRead, SectionNamesIsACopy) {
  IniDocument doc = IniDocument::Parse("[a]\r\n[b]\r\n", Western());
  const Names before = doc.SectionNames();
  doc.RemoveSection("a");
  doc.WriteValue("c", "k", "v");
  EXPECT_EQ(before, (Names{"a", "b"}));
  EXPECT_EQ(doc.SectionNames(), (Names{"b", "c"}));
}

// --- writing

TEST(IniDocumentWrite, ReplacedLineKeepsItsPlaceAndTakesTheCallersCase) {
  IniDocument doc = IniDocument::Parse(
      "[Area.002]\r\nTitle=t\r\nLAYER=2\r\nActive=TRUE\r\nlayer=9\r\n", Western());
  doc.WriteValue("AREA.002", "Layer", "1");
  EXPECT_EQ(doc.Serialize(), "[Area.002]\r\nTitle=t\r\nLayer=1\r\nActive=TRUE\r\nlayer=9\r\n\r\n");
}

TEST(IniDocumentWrite, KeyWithBlankBeforeEqualsIsNotReplaced) {
  IniDocument doc = IniDocument::Parse("[s]\r\nTitle =old\r\n", Western());
  doc.WriteValue("s", "Title", "new");
  EXPECT_EQ(doc.Serialize(), "[s]\r\nTitle =old\r\nTitle=new\r\n\r\n");
}

TEST(IniDocumentWrite, NewSectionGoesAfterEveryLoadedSectionWithKeysInWrittenOrder) {
  IniDocument doc = IniDocument::Parse("[General]\r\nTitle=g\r\n[Area.001]\r\nLayer=1\r\n", Western());
  doc.WriteValue("Area.002", "Title", "New");
  doc.WriteValue("Area.002", "Local", "Addon\\New");
  doc.WriteValue("General", "Clean_on_Exit", "TRUE");  // a loaded section grows at its end
  doc.WriteValue("Area.002", "Active", "TRUE");
  doc.WriteValue("area.002", "TITLE", "Again");         // rewritten in place
  doc.WriteValue("Area.003", "Remote", "");
  EXPECT_EQ(doc.Serialize(),
            "[General]\r\nTitle=g\r\nClean_on_Exit=TRUE\r\n\r\n"
            "[Area.001]\r\nLayer=1\r\n\r\n"
            "[Area.002]\r\nTITLE=Again\r\nLocal=Addon\\New\r\nActive=TRUE\r\n\r\n"
            "[Area.003]\r\nRemote=\r\n\r\n");
  EXPECT_EQ(doc.ReadValue("AREA.002", "title", ""), "Again");
  EXPECT_EQ(doc.ReadValue("Area.003", "Remote", "<default>"), "");
}

TEST(IniDocumentWrite, ValuesAreStoredUnchanged) {
  IniDocument doc(Western());
  const std::string values[] = {"", " ", "  two  ", "a=b", "\t;x", "[x]", "\x80\xFF", "C:\\FS9\\"};
  for (const std::string& value : values) {
    doc.WriteValue("s", "k", value);
    EXPECT_EQ(doc.ReadValue("s", "k", "<default>"), value);
    EXPECT_EQ(IniDocument::Parse(doc.Serialize(), Western()).ReadValue("s", "k", "<default>"), value);
  }
}

// --- removing

TEST(IniDocumentRemove, LaterSectionsStayReachable) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "[Area." + std::to_string(100 + i) + "]\r\nLayer=" + std::to_string(i) + "\r\n";
  IniDocument doc = IniDocument::Parse(text, Western());
  doc.RemoveSection("area.105");
  doc.RemoveSection("Area.101");
  doc.RemoveSection("Area.999");  // none: nothing happens
  doc.RemoveSection("Area.120");
  EXPECT_EQ(doc.SectionNames().size(), 17u);
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "Area." + std::to_string(100 + i);
    const bool removed = i == 1 || i == 5 || i == 20;
    EXPECT_EQ(doc.ReadValue(name, "Layer", "gone"), removed ? "gone" : std::to_string(i)) << name;
  }
  // A section written after removals lands at the end and is found.
  doc.WriteValue("Area.105", "Layer", "new");
  EXPECT_EQ(doc.SectionNames().back(), "Area.105");
  EXPECT_EQ(doc.ReadValue("Area.105", "Layer", ""), "new");
  EXPECT_EQ(doc.ReadValue("Area.106", "Layer", ""), "6");
}

TEST(IniDocumentRemove, TripletsOfOneNameGiveWayInTurn) {
  IniDocument doc = IniDocument::Parse(
      "[Area.001]\r\nLocal=first\r\n[Other]\r\nx=1\r\n[AREA.001]\r\nLocal=second\r\n"
      "[area.001]\r\nLocal=third\r\n",
      Western());
  for (const char* expected : {"first", "second", "third"}) {
    EXPECT_EQ(doc.ReadValue("Area.001", "Local", "none"), expected);
    doc.RemoveSection("Area.001");
  }
  EXPECT_EQ(doc.ReadValue("Area.001", "Local", "none"), "none");
  EXPECT_EQ(doc.SectionNames(), Names{"Other"});
  EXPECT_EQ(doc.Serialize(), "[Other]\r\nx=1\r\n\r\n");
}

TEST(IniDocumentWrite, EditsInTheMiddleKeepLaterSectionsInPlace) {
  IniDocument doc = IniDocument::Parse(
      "[A]\r\nk=1\r\n[B]\r\nLayer=9\r\n[C]\r\nk=3\r\n[D]\r\nk=4\r\n", Western());
  doc.WriteValue("B", "Layer", "10");     // longer
  doc.WriteValue("B", "Extra", "added");  // a new line inside a middle section
  doc.WriteValue("A", "k", "");           // shorter
  doc.RemoveSection("C");
  EXPECT_EQ(doc.ReadValue("D", "k", ""), "4");
  EXPECT_EQ(doc.ReadValue("B", "Extra", ""), "added");
  EXPECT_EQ(doc.Serialize(),
            "[A]\r\nk=\r\n\r\n[B]\r\nLayer=10\r\nExtra=added\r\n\r\n[D]\r\nk=4\r\n\r\n");
}

TEST(IniDocumentWrite, AValueHoldingALineBreakReadsBackWholeAndHidesNoLaterKey) {
  // The store never writes such values, but a caller could: the document keeps them
  // as one line until it is saved and loaded again.
  IniDocument doc = IniDocument::Parse("[S]\r\na=1\r\nb=2\r\n", Western());
  doc.WriteValue("S", "a", "x\r\ny=z");
  EXPECT_EQ(doc.ReadValue("S", "a", ""), "x\r\ny=z");
  EXPECT_EQ(doc.ReadValue("S", "b", ""), "2");
  EXPECT_EQ(doc.ReadValue("S", "y", "none"), "none");
}

// --- double-byte names

struct NameCase {
  int codePage;
  std::string stored;  // section name and key in the file
  std::string asked;   // name and key looked up
  bool found;
};

class DoubleByteNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DoubleByteNames, SectionAndKey) {
  const NameCase& c = GetParam();
  const CodePage& codePage = TestCodePage(c.codePage);
  const IniDocument doc =
      IniDocument::Parse("[" + c.stored + "]\r\n" + c.stored + "=value\r\n", codePage);
  EXPECT_EQ(doc.ReadValue(c.asked, "", "none"), "none");
  EXPECT_EQ(doc.ReadValue(c.asked, c.stored, "none"), c.found ? "value" : "none");
  EXPECT_EQ(doc.ReadValue(c.stored, c.asked, "none"), c.found ? "value" : "none");

  // A write under the asked name replaces the line only where the names match.
  IniDocument written = doc;
  written.WriteValue(c.asked, c.asked, "new");
  EXPECT_EQ(written.SectionNames().size(), c.found ? 1u : 2u);
  EXPECT_EQ(written.ReadValue(c.stored, c.stored, ""), c.found ? "new" : "value");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DoubleByteNames,
    ::testing::Values(
        // ア (0x83 0x41) and ヂ (0x83 0x61) differ only in a trail byte that looks
        // like a letter: two names in Shift-JIS, one name folded in 1252.
        NameCase{932, "\x83\x41", "\x83\x61", false},
        NameCase{1252, "\x83\x41", "\x83\x61", true},
        // 羽田 against the same bytes with the letter trail bytes swapped in case.
        NameCase{932, "Area.\x89\x48\x93\x63", "AREA.\x89\x68\x93\x43", false},
        NameCase{932, "Area.\x89\x48\x93\x63", "AREA.\x89\x48\x93\x63", true},
        // After 表 (0x95 0x5C) a letter is a letter again.
        NameCase{932, "\x95\x5C" "a", "\x95\x5C" "A", true},
        NameCase{932, "\x95\x5C" "a", "\x95\x5C" "B", false},
        // Plain ASCII folding, and nothing more.
        NameCase{932, "Title", "tITLE", true},
        NameCase{1252, "Title", "Titl\xC9", false},
        NameCase{1252, "\xE9", "\xC9", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      return CaseName(info.index, "cp" + std::to_string(info.param.codePage) + "_" +
                                      BytesName(info.param.stored) + "_vs_" +
                                      BytesName(info.param.asked));
    });

TEST(IniDocumentDoubleByte, TrailByteIsNeverTakenForEquals) {
  // 0x81 leads a character in Shift-JIS and takes the "=" after it as its trail
  // byte; in 1252 it is a character of its own.
  const std::string text = "[s]\r\n\x81=x=1\r\n";
  const IniDocument japanese = IniDocument::Parse(text, Japanese());
  EXPECT_EQ(japanese.ReadValue("s", "\x81=x", "none"), "1");
  EXPECT_EQ(japanese.ReadValue("s", "\x81", "none"), "none");
  const IniDocument western = IniDocument::Parse(text, Western());
  EXPECT_EQ(western.ReadValue("s", "\x81", "none"), "x=1");
  EXPECT_EQ(western.ReadValue("s", "\x81=x", "none"), "none");
}

TEST(IniDocumentDoubleByte, LineWithOnlyATrailEqualsIsNoKeyLine) {
  IniDocument doc = IniDocument::Parse("[s]\r\n\x81=\r\n", Japanese());
  EXPECT_EQ(doc.ReadValue("s", "\x81", "none"), "none");
  EXPECT_EQ(doc.ReadValue("s", "", "none"), "none");
  doc.WriteValue("s", "", "v");
  EXPECT_EQ(doc.Serialize(), "[s]\r\n\x81=\r\n=v\r\n\r\n");
}

// --- loading and saving through the file system

constexpr const char* kCfg = "C:\\FS9\\scenery.cfg";
constexpr const char* kTidy = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";

TEST(IniDocumentFiles, NoFileGivesAnEmptyDocumentThatSaveCreates) {
  MemoryFileSystem files(Western());
  files.AddFolder("C:\\FS9");
  IniDocument doc = IniDocument::Load(files, kCfg, Western());
  EXPECT_EQ(doc.path(), kCfg);
  EXPECT_TRUE(doc.SectionNames().empty());
  EXPECT_EQ(files.Calls(MemoryFileSystem::Op::Read), 0);

  doc.WriteValue("General", "Title", "FS9 World Scenery");
  doc.Save(files);
  EXPECT_EQ(files.Content(kCfg), kTidy);
}

TEST(IniDocumentFiles, FolderOrEmptyPathGivesAnEmptyDocument) {
  MemoryFileSystem files(Western());
  files.AddFolder("C:\\FS9\\scenery.cfg");
  EXPECT_TRUE(IniDocument::Load(files, kCfg, Western()).SectionNames().empty());
  EXPECT_TRUE(IniDocument::Load(files, "", Western()).SectionNames().empty());
  EXPECT_EQ(files.Calls(MemoryFileSystem::Op::Read), 0);
}

TEST(IniDocumentFiles, LoadReadsTheFileAndSaveRewritesIt) {
  MemoryFileSystem files(Western());
  files.AddFile(kCfg, "; comment\n[General]\nTitle=FS9 World Scenery");
  IniDocument doc = IniDocument::Load(files, "c:\\fs9\\SCENERY.CFG", Western());
  EXPECT_EQ(doc.ReadValue("General", "Title", ""), "FS9 World Scenery");
  doc.Save(files);
  EXPECT_EQ(files.Content(kCfg), kTidy);

  // Every save writes the whole current content.
  doc.WriteValue("General", "Clean_on_Exit", "TRUE");
  doc.Save(files);
  EXPECT_EQ(files.Content(kCfg), "[General]\r\nTitle=FS9 World Scenery\r\nClean_on_Exit=TRUE\r\n\r\n");
  EXPECT_EQ(files.Calls(MemoryFileSystem::Op::Replace), 2);
}

TEST(IniDocumentFiles, EmptyDocumentSavesZeroBytes) {
  MemoryFileSystem files(Western());
  files.AddFile(kCfg, "; only a comment\r\n");
  IniDocument::Load(files, kCfg, Western()).Save(files);
  EXPECT_EQ(files.Content(kCfg), "");
}

// Reload keeps the document only when parsing the bytes read would give it again:
// after each edit and save, the reloaded document is the one Load gives.
TEST(IniDocumentFiles, ReloadKeepsOnlyWhatAParseOfTheFileWouldGive) {
  struct Case {
    const char* name;
    std::function<void(IniDocument&)> edit;
    std::function<void(MemoryFileSystem&)> change;  // by another program, after the save
    bool kept;
  } cases[] = {
      {"a value and a section the store writes", [](IniDocument& d) { d.WriteValue("Area.001", "Layer", "7"); d.WriteValue("Area.002", "Local", "B"); }, nullptr, true},
      {"a section removed", [](IniDocument& d) { d.RemoveSection("General"); }, nullptr, true},
      {"nothing changed", [](IniDocument&) {}, nullptr, true},
      {"a value with a CR", [](IniDocument& d) { d.WriteValue("General", "Title", "a\rb=c"); }, nullptr, false},
      {"a value with an LF", [](IniDocument& d) { d.WriteValue("General", "Title", "a\nb=c"); }, nullptr, false},
      {"a value with a NUL", [](IniDocument& d) { d.WriteValue("General", "Title", std::string("a\0b", 3)); }, nullptr, false},
      {"a key line that reads as a comment", [](IniDocument& d) { d.WriteValue("General", ";Title", "x"); }, nullptr, false},
      {"a key line that reads as a header", [](IniDocument& d) { d.WriteValue("General", "[Area.009", "]"); }, nullptr, false},
      {"a section name with a line break", [](IniDocument& d) { d.WriteValue("A\r\nB", "k", "v"); }, nullptr, false},
      {"the file changed, same size", [](IniDocument&) {},
       [](MemoryFileSystem& f) {
         std::string bytes = *f.Content(kCfg);
         bytes[bytes.find("Layer=1")] = 'l';
         f.AddFile(kCfg, bytes);
       },
       false},
      {"the file rewritten with LF breaks", [](IniDocument&) {},
       [](MemoryFileSystem& f) { f.AddFile(kCfg, "[General]\nTitle=Other\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files(Western());
    files.AddFile(kCfg, "[General]\r\nTitle=FS9 World Scenery\r\n\r\n[Area.001]\r\nLocal=A\r\nLayer=1\r\n\r\n");
    IniDocument doc = IniDocument::Load(files, kCfg, Western());
    c.edit(doc);
    doc.Save(files);
    if (c.change) c.change(files);

    const int reads = files.Calls(MemoryFileSystem::Op::Read);
    EXPECT_EQ(doc.Reload(files), c.kept);
    // The file is read every time, kept or not.
    EXPECT_EQ(files.Calls(MemoryFileSystem::Op::Read), reads + 1);
    const IniDocument loaded = IniDocument::Load(files, kCfg, Western());
    EXPECT_EQ(doc.Serialize(), loaded.Serialize());
    EXPECT_EQ(doc.truncatedAtNul(), loaded.truncatedAtNul());
    EXPECT_EQ(doc.SectionNames(), loaded.SectionNames());
    for (const std::string& name : loaded.SectionNames()) {
      for (const char* key : {"Title", "Local", "Layer", "layer", "B", "k", ";Title", "[Area.009"})
        EXPECT_EQ(doc.ReadValue(name, key, "<none>"), loaded.ReadValue(name, key, "<none>")) << name << " " << key;
    }
  }
}

TEST(IniDocumentFiles, LoadFailurePropagates) {
  MemoryFileSystem files(Western());
  files.AddFile(kCfg, kTidy);
  files.HoldOpen(kCfg, MemoryFileSystem::Hold::Writing);
  try {
    IniDocument::Load(files, kCfg, Western());
    FAIL() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), kCfg);
    EXPECT_FALSE(error.reason().empty());
  }
}

TEST(IniDocumentFiles, ReadOnlyFileIsRefusedBeforeAnyWrite) {
  MemoryFileSystem files(Western());
  files.AddFile(kCfg, "[General]\nTitle=old\n", kAttrReadOnly | kAttrArchive);
  IniDocument doc = IniDocument::Load(files, kCfg, Western());
  doc.WriteValue("General", "Title", "new");
  try {
    doc.Save(files);
    FAIL() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), kCfg);
    EXPECT_EQ(error.reason(), "Access is denied.");
  }
  // The document itself refuses: the file system is never asked to write.
  EXPECT_EQ(files.Calls(MemoryFileSystem::Op::Replace), 0);
  EXPECT_EQ(files.Content(kCfg), "[General]\nTitle=old\n");
}

TEST(IniDocumentFiles, SaveFailurePropagatesAndLeavesTheFile) {
  MemoryFileSystem files(Western());
  files.AddFile(kCfg, "[General]\nTitle=old\n");
  IniDocument doc = IniDocument::Load(files, kCfg, Western());
  doc.WriteValue("General", "Title", "new");
  files.HoldOpen(kCfg, MemoryFileSystem::Hold::Reading);
  EXPECT_THROW(doc.Save(files), FileError);
  EXPECT_EQ(files.Content(kCfg), "[General]\nTitle=old\n");
}

TEST(FileExistsTest, FilesOnlyNotFolders) {
  MemoryFileSystem files(Western());
  files.AddFile("C:\\FS9\\scenery.cfg", "");
  EXPECT_TRUE(FileExists(files, "C:\\FS9\\scenery.cfg"));
  EXPECT_FALSE(FileExists(files, "C:\\FS9"));
  EXPECT_FALSE(FileExists(files, "C:\\FS9\\NewScenery.CFG"));
  EXPECT_FALSE(FileExists(files, ""));
}

}  // namespace
}  // namespace km4
