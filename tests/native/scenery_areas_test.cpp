// The three area operations on scenery.cfg: which areas are listed, appending and
// re-activating, removing and closing the layer gap, and how failures are reported.
#include "scenery_areas.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file_system.h"
#include "memory_store.h"
#include "rights_message.h"
#include "scripted_message_boxes.h"
#include "test_code_page.h"

namespace km4 {
namespace {

using testing::MemoryFileSystem;
using testing::ScriptedMessageBoxes;
using testing::ShownBox;
using Op = MemoryFileSystem::Op;

// The folder and the stem of this path come back in the expected message texts and in the names of
// the files beside it (scenery.HVS_ORG, scenery.HVS_TMP, scenery.HVS_BAK), all spelled out by
// hand, so a change here has to be made in those too.
constexpr const char* kCfg = "C:\\FS9\\scenery.cfg";

// Each line followed by CR LF, as the file is written.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  // An empty item adds a bare CR LF, which is how the callers write the blank line that closes a
  // section.
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// An area section as the saved file holds it, with its closing empty line.
std::string Area(std::string_view name, std::string_view local, std::string_view layer) {
  // The one text serves as Title and Local. The layer goes in as raw text, not as a number, so
  // callers can pass "  9", "$10" or "oops". The key order differs from that of a section
  // AppendAreas creates, where Active stands before Layer, so the expected text of a new section
  // is written out with Crlf instead.
  return Crlf({"[" + std::string(name) + "]", "Title=" + std::string(local),
               "Local=" + std::string(local), "Layer=" + std::string(layer), "Active=TRUE", ""});
}

// Leaves selected, remove and registered at the defaults of A_DATA. Tests that want an entry
// passed over rely on the first two being false there.
A_DATA Entry(std::string title, std::string local) {
  A_DATA entry;
  entry.title = std::move(title);
  entry.local = std::move(local);
  entry.active = "TRUE";
  return entry;
}

A_DATA Selected(std::string title, std::string local) {
  A_DATA entry = Entry(std::move(title), std::move(local));
  entry.selected = true;
  return entry;
}

// Sets remove but not selected: the flag alone is enough for RemoveAreas to act on the entry. The
// title repeats the local because removal tests don't look at it.
A_DATA Flagged(std::string local) {
  A_DATA entry = Entry(local, local);
  entry.remove = true;
  return entry;
}

// This block is already in the form a save produces, closing blank line included, so it can stand
// unchanged at the front of both the input and the expected output. Sections are joined to it by
// plain concatenation.
const std::string kGeneral =
    Crlf({"[General]", "Title=FS9 World Scenery", "Clean_on_Exit=TRUE", ""});

using Store = km4::testing::MemoryStore;

// Holds one in-memory file system, the scripted boxes and the entry list, and runs the three
// operations on them through Mark, Append and Remove. State stays between calls within a test, so
// a second Remove works on the file the first one saved, and the call counts keep adding up.
class AreasTest : public ::testing::Test {
 protected:
  // The default argument lets TEST_F construct the fixture without parameters; a derived fixture
  // passes another code page.
  explicit AreasTest(int codePage = 1252) : codePage_(km4::testing::TestCodePage(codePage)) {}

  // Puts the file in place through AddFile, which doesn't count as Op::Replace; the tests that
  // expect zero replaces after a Write depend on that.
  void Write(std::string bytes, std::uint32_t attributes = kAttrArchive) {
    files.AddFile(kCfg, std::move(bytes), attributes);
  }
  // A missing file gives a readable placeholder, so a comparison fails with a clear text instead
  // of reading an empty optional.
  std::string Cfg() const { return files.Content(kCfg).value_or("<no file>"); }
  // The tests read the registered flags back from entries after Mark, so the request has to refer
  // to this vector and not to a copy of it.
  S_DATA Request() { return S_DATA{kCfg, entries}; }

  bool Mark() {
    S_DATA request = Request();
    return MarkRegistered(context, request);
  }
  bool Append() {
    S_DATA request = Request();
    return AppendAreas(context, request);
  }
  // Without protection no question is asked and no backup is made, which is what the tests on
  // layers and names want.
  bool Remove(bool protect = false) {
    S_DATA request = Request();
    return RemoveAreas(context, request, protect);
  }

  // Has to stay above files and context: members are initialised in the order of declaration, and
  // both of those take this reference in their initialisers. For the same reason context comes
  // after files and boxes.
  const CodePage& codePage_;
  MemoryFileSystem files{codePage_};
  ScriptedMessageBoxes boxes;
  StoreContext context{files, boxes, codePage_, Language::English};
  std::vector<A_DATA> entries;
};

// ---------------------------------------------------------------- MarkRegistered

TEST_F(AreasTest, MarkRegisteredMatchesLocalIgnoringAsciiCaseOnly) {
  const std::string file =
      kGeneral + Crlf({"[Area.001]", "Local=Scenery\\World", "Layer=1", "",
                       // Capital prefix: still an area section.
                       "[AREA.002]", "Local=D:\\Kumonami4\\RJAA", "Layer=2", "",
                       // Not area sections: four digits, two digits.
                       "[Area.0003]", "Local=Addon\\Four", "Layer=3", "", "[Area.04]",
                       "Local=Addon\\Two", "Layer=4", "",
                       // No Local key at all.
                       "[Area.005]", "Title=Nothing", "Layer=5", "",
                       // A blank before "=" makes another key.
                       "[Area.006]", "Local =Addon\\Spaced", "Layer=6", "",
                       // The same Local twice.
                       "[Area.007]", "Local=Addon\\Twice", "Layer=7", "", "[Area.008]",
                       "Local=Addon\\Twice", "Layer=8", ""});
  // [Area.006] has no key named Local either, since the blank belongs to its key, so its Local
  // reads as empty just as that of [Area.005] does. Its value "Addon\Spaced" therefore matches
  // nothing.
  Write(file);
  struct Case {
    const char* local;
    bool registered;
  } cases[] = {
      {"Scenery\\World", true},
      {"SCENERY\\world", true},
      {"Scenery\\World\\", false},  // a trailing backslash is another area
      {"Scenery/World", false},
      {".\\Scenery\\World", false},
      {"d:\\kumonami4\\rjaa", true},
      {"Addon\\Four", false},
      {"Addon\\Two", false},
      {"", true},  // matches the section without Local
      {"Addon\\Spaced", false},
      {"Addon\\Twice", true},
      {"Scenery\\World ", false},
  };
  for (const Case& c : cases) {
    A_DATA entry = Entry("t", c.local);
    entry.registered = !c.registered;  // overwritten either way
    // Alternates the two other flags from entry to entry, starting with true, to show that marking
    // pays no heed to them: unlike the other two operations it looks at each entry.
    entry.selected = entry.remove = (entries.size() % 2) == 0;
    entries.push_back(entry);
  }

  EXPECT_TRUE(Mark());

  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(entries[i].registered, cases[i].registered) << "local \"" << cases[i].local << "\"";
  // Marking only reads: the file keeps its bytes and no save is tried.
  EXPECT_EQ(Cfg(), file);
  EXPECT_EQ(files.Calls(Op::Replace), 0);
  EXPECT_TRUE(boxes.shown.empty());
}

// A missing file counts as a file without areas, not as a load failure: the call succeeds and the
// flags are cleared.
TEST_F(AreasTest, MarkRegisteredOnAMissingFileMarksNothing) {
  entries = {Entry("a", "Addon\\A")};
  // Starts as true so that the false expected below can only come from the call having written it.
  entries[0].registered = true;

  EXPECT_TRUE(Mark());

  EXPECT_FALSE(entries[0].registered);
  // Looking up areas must not create the file as a side effect.
  EXPECT_FALSE(files.Content(kCfg));
}

// Runs the same operations under code page 932, where a character can take two bytes and its
// second byte can have the value of an ASCII letter or of the backslash.
class ShiftJisAreasTest : public AreasTest {
 protected:
  ShiftJisAreasTest() : AreasTest(932) {}
};

TEST_F(ShiftJisAreasTest, TrailBytesOfLocalAreNotFolded) {
  // "\x83\x41" and "\x83\x61" are two katakana; folding the trail byte 'a' would
  // take one for the other. The "ソ" (0x83 0x5C) keeps its backslash byte.
  Write(kGeneral + Crlf({"[Area.001]", "Local=Addon\\\x83\x41\x83\x5C", "Layer=1", ""}));
  // The first entry differs from the file in the case of its ASCII letters and must match. The
  // second differs in one trail byte, 0x61 against 0x41, and the third in another, 0x7C against
  // 0x5C. Those pairs lie 0x20 apart, the distance between upper and lower case in ASCII, so
  // folding byte by byte could merge them.
  entries = {Entry("a", "ADDON\\\x83\x41\x83\x5C"), Entry("b", "Addon\\\x83\x61\x83\x5C"),
             Entry("c", "Addon\\\x83\x41\x83\x7C")};

  EXPECT_TRUE(Mark());

  EXPECT_TRUE(entries[0].registered);
  EXPECT_FALSE(entries[1].registered);
  EXPECT_FALSE(entries[2].registered);
}

// The flags start out as the opposite of what the file would give: A is listed but unmarked, B is
// marked but not listed. If the failed call touched either one, the expectations below would show
// it.
TEST_F(AreasTest, MarkRegisteredReportsALoadFailureAndKeepsTheFlags) {
  Write(kGeneral + Area("Area.001", "Addon\\A", "1"));
  // A hold for writing already blocks the load. A hold for reading lets the load pass and blocks
  // the save, as a case further down uses it.
  files.HoldOpen(kCfg, MemoryFileSystem::Hold::Writing);
  entries = {Entry("a", "Addon\\A"), Entry("b", "Addon\\B")};
  entries[1].registered = true;

  EXPECT_FALSE(Mark());

  EXPECT_FALSE(entries[0].registered);
  EXPECT_TRUE(entries[1].registered);
  EXPECT_EQ(
      boxes.shown,
      (std::vector<ShownBox>{{"\"C:\\FS9\\scenery.cfg\" could not be read.\nThe process cannot "
                              "access the file because it is being used by another process.\n"
                              "The process will be stopped.",
                              "Error", kMbIconError}}));
}

// ---------------------------------------------------------------- AppendAreas

TEST_F(AreasTest, AppendToAFileWithoutAreasStartsAtOneAndCountsItsOwnSections) {
  // The comment, the blank line and the stray line stand before the first section and are gone
  // after the save, and the last line has no break of its own. The expected file therefore starts
  // directly with kGeneral.
  Write(Crlf({"; made by hand", "", "stray=line", "[General]", "Title=FS9 World Scenery",
              "Clean_on_Exit=TRUE"}));
  entries = {Selected("Kumonami RJAA", "D:\\Kumonami4\\RJAA"), Entry("skipped", "Addon\\Skip"),
             Selected("Kumonami RJTT", "..\\Kumonami4\\RJTT")};
  entries[2].active = "FALSE";  // a new section takes the entry's own Active text

  EXPECT_TRUE(Append());

  // The second new section gets number 2 and layer 2 because it is worked out from a file that
  // already holds the first one. The unselected entry between them uses up no number.
  EXPECT_EQ(Cfg(),
            kGeneral + Crlf({"[Area.001]", "Title=Kumonami RJAA", "Local=D:\\Kumonami4\\RJAA",
                             "Active=TRUE", "Layer=1", "Required=FALSE", "Remote=", "",
                             "[Area.002]", "Title=Kumonami RJTT", "Local=..\\Kumonami4\\RJTT",
                             "Active=FALSE", "Layer=2", "Required=FALSE", "Remote=", ""}));
  // Each selected entry is saved by itself, so two entries make two replaces.
  EXPECT_EQ(files.Calls(Op::Replace), 2);
  EXPECT_TRUE(boxes.shown.empty());
}

// The new number is the highest one plus one: 1, 2 and 5 give Area.006, though 003 and 004 are
// free. The layer is worked out separately: 1, 7, 3 and the 9 of [Area.x12] give 10, while the 900
// and the 42 are passed over.
TEST_F(AreasTest, AppendTakesTheNumberAndLayerAboveTheHighestWithoutFillingGaps) {
  const std::string before =
      kGeneral + Area("Area.001", "Scenery\\World", "1") + Area("Area.002", "Scenery\\Base", "7") +
      Area("Area.005", "Addon Scenery", "3") +
      // Not area sections: their numbers and layers don't count.
      Area("Area.0900", "Addon\\Four", "900") + Area("Area.42", "Addon\\Two", "42") +
      // An area section without a number still has a layer.
      Area("Area.x12", "Addon\\X", "  9");
  Write(before);
  entries = {Selected("New", "Addon\\New")};

  EXPECT_TRUE(Append());

  EXPECT_EQ(Cfg(), before + Crlf({"[Area.006]", "Title=New", "Local=Addon\\New", "Active=TRUE",
                                  "Layer=10", "Required=FALSE", "Remote=", ""}));
}

// Only the Active value of the matching section changes. Its title, layer and extra keys stay, and
// the entry's new title is not taken over. Where Active is missing it is added after the last key,
// ahead of the closing blank line. The second section with the same Local stays inactive, since
// the search ends at the first match.
TEST_F(AreasTest, AppendReactivatesAPresentAreaInPlace) {
  Write(kGeneral + Crlf({"[Area.001]", "Title=Old title", "Local=ADDON\\A", "Active=FALSE",
                         "Layer=1", "Texture_ID=2", "", "[Area.002]", "Title=No Active line",
                         "Local=Addon\\B", "Layer=2", "", "[Area.003]", "Title=Same local, second",
                         "Local=Addon\\A", "Active=FALSE", "Layer=3", ""}));
  entries = {Selected("New title A", "Addon\\A"), Selected("New title B", "Addon\\B")};
  entries[0].active = entries[1].active = "FALSE";  // re-activation writes "TRUE" regardless

  EXPECT_TRUE(Append());

  EXPECT_EQ(Cfg(), kGeneral + Crlf({"[Area.001]", "Title=Old title", "Local=ADDON\\A",
                                    "Active=TRUE", "Layer=1", "Texture_ID=2", "", "[Area.002]",
                                    "Title=No Active line", "Local=Addon\\B", "Layer=2",
                                    "Active=TRUE", "", "[Area.003]", "Title=Same local, second",
                                    "Local=Addon\\A", "Active=FALSE", "Layer=3", ""}));
  EXPECT_EQ(files.Calls(Op::Replace), 2);
}

TEST_F(AreasTest, AppendStopsAtTheFirstMatchSoLaterBadLayersDoNotMatter) {
  // The scan ends at the match; the broken section after it is never converted.
  Write(kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\B", "oops"));
  entries = {Selected("A", "Addon\\A")};

  // Layers are converted while the scan passes the sections, not in a check of the whole file up
  // front, so "oops" gives neither a failure nor a box here.
  EXPECT_TRUE(Append());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AreasTest, AreaNumber999LeftNoRoomAndTheSkippedTitlesAreNamed) {
  // The numbers 002 to 998 are free but are not used, since a new number goes above the highest
  // one. This text is already in saved form and its areas are active, so three saves over it leave
  // it byte for byte the same.
  const std::string before =
      kGeneral + Area("Area.001", "Addon\\Present", "1") + Area("Area.999", "Addon\\Last", "2");
  Write(before);
  // The present area stands between two that can't be added, which shows that running out of
  // numbers doesn't end the loop. The unselected entry must be missing from the list of titles in
  // the box.
  entries = {Selected("First missing", "Addon\\M1"), Selected("Present", "Addon\\Present"),
             Entry("Not selected", "Addon\\M0"), Selected("Second missing", "Addon\\M2")};

  // The result is false although each save went through, because selected areas were left out.
  EXPECT_FALSE(Append());

  // The present one is still re-activated, and every selected entry saved once.
  EXPECT_EQ(Cfg(), before);
  EXPECT_EQ(files.Calls(Op::Replace), 3);
  // The skipped titles are gathered and shown in one box after the loop, in the order of the
  // entries. It is a warning, unlike the error boxes for failures that stop the process.
  EXPECT_EQ(
      boxes.shown,
      (std::vector<ShownBox>{{"There is no free area number (Area.999 is used), so these "
                              "scenery areas were not registered:\nFirst missing\nSecond missing",
                              "Warning", kMbIconWarning}}));
}

TEST_F(ShiftJisAreasTest, SkippedTitlesAreShownInUtf8AndInJapanese) {
  context.language = Language::Japanese;
  Write(kGeneral + Area("Area.999", "Addon\\Last", "1"));
  // "くもなみ" in Shift-JIS.
  entries = {Selected("\x82\xAD\x82\xE0\x82\xC8\x82\xDD", "Addon\\K")};

  EXPECT_FALSE(Append());

  // The title came in as Shift-JIS bytes and the expected text is UTF-8, so it has to be converted
  // with the code page of the context before it joins the message.
  EXPECT_EQ(boxes.shown,
            (std::vector<ShownBox>{
                {"エリア番号に空きがない（Area.999 が使用されている）ため、次のシーナリー"
                 "エリアは登録されませんでした。\nくもなみ",
                 "警告", kMbIconWarning}}));
}

// Leading blanks are skipped, but a tab or anything after the number makes the text invalid. A
// decimal may carry one sign and must fit 32 bits signed, so 2147483648 fails. Hex after $, x or
// 0x takes no sign and is read as a 32-bit pattern: $FFFFFFFF gives -1, and $100000000 needs a
// 33rd bit and fails. The lowest value is written as -2147483647 - 1 because the literal
// 2147483648 doesn't fit an int.
TEST(ParseLayerTest, ConvertsStrictly32BitIntegers) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"12", 12},
      {"   12", 12},
      {"+12", 12},
      {"-12", -12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X7fffffff", 2147483647},
      {"$FFFFFFFF", -1},
      {"  $A", 10},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"\t12", std::nullopt},
      {"12a", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$100000000", std::nullopt},
      {"$G", std::nullopt},
      {"-$10", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLayer(c.text), c.value) << "\"" << c.text << "\"";
}

TEST_F(AreasTest, LayerValuesFeedTheNewLayerAsTheyConvert) {
  // Hex and a blank-led value count as numbers; a negative layer never raises the maximum.
  Write(kGeneral + Area("Area.001", "Addon\\A", "$10") + Area("Area.002", "Addon\\B", "   20") +
        Area("Area.003", "Addon\\C", "-40"));
  // The layers convert to 16, 20 and -40, so the new area gets 20 + 1 = 21. Its number comes from
  // the section names alone and is 004.
  entries = {Selected("D", "Addon\\D")};

  EXPECT_TRUE(Append());

  EXPECT_NE(Cfg().find("[Area.004]\r\nTitle=D\r\nLocal=Addon\\D\r\nActive=TRUE\r\nLayer=21\r\n"),
            std::string::npos);
}

TEST_F(AreasTest, AppendCountsTheLayerOfEachSectionOfOneName) {
  // [AREA.002] repeats a name: it is an area of its own, and its layer is the highest.
  // A Local lookup reaches the first of the name, which is the one re-activated.
  const std::string twins =
      Crlf({"[Area.002]", "Local=Addon\\B", "Active=FALSE", "Layer=2", "", "[AREA.002]",
            "Local=Addon\\Twin", "Active=FALSE", "Layer=9", ""});
  Write(kGeneral + twins);
  // The new area comes first on purpose: its Local matches nothing, so the scan passes both
  // sections and meets the layers 2 and 9, which gives 10. The number they share counts as 2, so
  // the new section is Area.003.
  entries = {Selected("New", "Addon\\New"), Selected("B", "Addon\\B")};

  EXPECT_TRUE(Append());

  // Only the first [Area.002] turns active. The twin keeps Active=FALSE and its layer, although
  // its name differs only in case.
  EXPECT_EQ(Cfg(), kGeneral +
                       Crlf({"[Area.002]", "Local=Addon\\B", "Active=TRUE", "Layer=2", "",
                             "[AREA.002]", "Local=Addon\\Twin", "Active=FALSE", "Layer=9", "",
                             "[Area.003]", "Title=New", "Local=Addon\\New", "Active=TRUE",
                             "Layer=10", "Required=FALSE", "Remote=", ""}));
  EXPECT_TRUE(boxes.shown.empty());
}

// ---------------------------------------------------------------- RemoveAreas

TEST_F(AreasTest, RemovingLowersOnlyTheLayersAboveAndKeepsTheNames) {
  std::string before = kGeneral;
  // The layers are deliberately out of step with the section numbers, so lowering by position or
  // by number instead of by layer would give a different file.
  const char* layers[] = {"3", "1", "8", "5", "2", "7", "4", "6"};
  // The index stays below 9, so "Area.00" plus one digit makes the three characters an area name
  // needs. Area.0010 below has four and is left alone, though its layer 9 is above the removed
  // one.
  for (int i = 0; i < 8; ++i)
    before += Area("Area.00" + std::to_string(i + 1), "Addon\\" + std::to_string(i + 1), layers[i]);
  before += Area("Area.0010", "Addon\\NotAnArea", "9");
  Write(before);
  entries = {Flagged("ADDON\\4")};

  EXPECT_TRUE(Remove());

  // Area.004 had layer 5, so 8, 7 and 6 become 7, 6 and 5, while 3, 1, 2 and 4 stay. The sections
  // keep their numbers and a gap is left at 004.
  EXPECT_EQ(Cfg(), kGeneral + Area("Area.001", "Addon\\1", "3") +
                       Area("Area.002", "Addon\\2", "1") + Area("Area.003", "Addon\\3", "7") +
                       Area("Area.005", "Addon\\5", "2") + Area("Area.006", "Addon\\6", "6") +
                       Area("Area.007", "Addon\\7", "4") + Area("Area.008", "Addon\\8", "5") +
                       Area("Area.0010", "Addon\\NotAnArea", "9"));
  // The removal and the lowering of the other layers go out in one save.
  EXPECT_EQ(files.Calls(Op::Replace), 1);
}

// Only layers strictly above the removed one are lowered. Removing A at 2 leaves B at 2 and takes
// C from 3 to 2, so B and C then share a layer.
TEST_F(AreasTest, AnAreaSharingTheRemovedLayerKeepsIt) {
  Write(kGeneral + Area("Area.001", "Addon\\A", "2") + Area("Area.002", "Addon\\B", "2") +
        Area("Area.003", "Addon\\C", "3") + Area("Area.004", "Addon\\D", "1"));
  entries = {Flagged("Addon\\A")};

  EXPECT_TRUE(Remove());

  EXPECT_EQ(Cfg(), kGeneral + Area("Area.002", "Addon\\B", "2") +
                       Area("Area.003", "Addon\\C", "2") + Area("Area.004", "Addon\\D", "1"));
}

TEST_F(AreasTest, EachRemovalSeesTheOneSavedBeforeAndOnlyTheFirstOfTwinsGoes) {
  Write(kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\B", "2") +
        Area("Area.003", "Addon\\Twin", "3") + Area("Area.004", "Addon\\D", "4") +
        Area("Area.005", "Addon\\Twin", "5"));
  entries = {Flagged("Addon\\B"), Flagged("Addon\\Missing"), Entry("A", "Addon\\A"),
             Flagged("Addon\\Twin")};

  EXPECT_TRUE(Remove());

  // Removing B at 2 takes the rest to Twin 2, D 3 and Twin 4. The first Twin is then removed at 2,
  // not at its original 3, which gives D 2 and the second Twin 3.
  EXPECT_EQ(Cfg(), kGeneral + Area("Area.001", "Addon\\A", "1") +
                       Area("Area.004", "Addon\\D", "2") + Area("Area.005", "Addon\\Twin", "3"));
  // One load per flagged entry; no save for the area that isn't listed.
  EXPECT_EQ(files.Calls(Op::Read), 3);
  EXPECT_EQ(files.Calls(Op::Replace), 2);
}

// Lowering through a lookup by name would reach [Area.003] twice and never its twin. Each section
// is lowered by itself instead: removing A at 1 turns 3, 4 and 5 into 2, 3 and 4.
TEST_F(AreasTest, EachSectionOfOneNameIsLoweredOnceAsItsOwnArea) {
  // [area.003] repeats the name of [Area.003]; [Area.004] lies between their layers.
  Write(kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.003", "Addon\\C", "3") +
        Area("Area.004", "Addon\\D", "4") + Area("area.003", "Addon\\Twin", "5"));
  entries = {Flagged("Addon\\A")};

  EXPECT_TRUE(Remove());

  EXPECT_EQ(Cfg(), kGeneral + Area("Area.003", "Addon\\C", "2") +
                       Area("Area.004", "Addon\\D", "3") + Area("area.003", "Addon\\Twin", "4"));

  // The first section of the name is the one that goes; the other is lowered.
  entries = {Flagged("Addon\\C")};

  EXPECT_TRUE(Remove());

  // C went at layer 2, so D drops from 3 to 2 and the twin from 4 to 3.
  EXPECT_EQ(Cfg(),
            kGeneral + Area("Area.004", "Addon\\D", "2") + Area("area.003", "Addon\\Twin", "3"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AreasTest, ASectionThatBecomesTheFirstOfItsNameIsKnownByItsOwnLocalAfterwards) {
  // The first entry scans past both sections of "Area.003", which are both known by
  // the first one's Local then; once that one goes, the other is known by its own.
  Write(kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.003", "Addon\\T1", "2") +
        Area("area.003", "Addon\\T2", "3") + Area("Area.004", "Addon\\D", "4") +
        Area("Area.005", "Addon\\E", "5"));
  entries = {Flagged("Addon\\D"), Flagged("Addon\\T1"), Flagged("Addon\\T2")};

  EXPECT_TRUE(Remove());

  // Removing D at 4 takes E from 5 to 4. Removing T1 at 2 takes T2 to 2 and E to 3. T2 is then
  // found by its own Local and removed at 2, which leaves E at 2. A lookup kept from the first
  // entry would miss T2.
  EXPECT_EQ(Cfg(), kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.005", "Addon\\E", "2"));
  EXPECT_EQ(files.Calls(Op::Read), 3);
  EXPECT_EQ(files.Calls(Op::Replace), 3);
}

// Another program that rewrites scenery.cfg right after the first save it sees.
class ChangedAfterFirstSave : public MemoryFileSystem {
 public:
  using MemoryFileSystem::MemoryFileSystem;
  // Gets the bytes just saved and returns those the other program leaves behind. An empty function
  // means that no change is made.
  std::function<std::string(std::string)> change;

  void ReplaceAll(const std::string& path, std::string_view bytes) override {
    MemoryFileSystem::ReplaceAll(path, bytes);
    // Runs after the base class has stored the bytes, so the change is made to the saved file. The
    // exchange empties the member before the function is called, so later saves go through
    // untouched. AddFile doesn't count as a replace, which keeps the expected save counts to those
    // of RemoveAreas.
    if (change) AddFile(path, std::exchange(change, nullptr)(*Content(path)));
  }
};

TEST(RemoveAreasTest, EachEntrySeesAChangeMadeToTheFileAfterTheSaveBefore) {
  const CodePage& codePage = km4::testing::TestCodePage(1252);
  // Changes the first occurrence only, and the text has to be there: if find returned npos,
  // replace would throw std::out_of_range. The texts are captured by value because the returned
  // function outlives the parameters.
  const auto replaced = [](std::string from, std::string to) {
    return [from, to](std::string bytes) { return bytes.replace(bytes.find(from), from.size(), to); };
  };
  // Each change meets the file after A is gone, when B, C and D have layers 1, 2 and 3. So
  // "Layer=3" is then the layer of D: it becomes 9, and removing C at 2 lowers it to 8. With its
  // Local changed C is no longer found, so that case makes one save instead of two.
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    std::string after;
    int saves;
  } cases[] = {
      {"an area appended", [](std::string bytes) { return bytes + Area("Area.005", "Addon\\E", "4"); },
       kGeneral + Area("Area.002", "Addon\\B", "1") + Area("Area.004", "Addon\\D", "2") +
           Area("Area.005", "Addon\\E", "3"),
       2},
      // The same size: only the bytes tell.
      {"a layer changed", replaced("Layer=3", "Layer=9"),
       kGeneral + Area("Area.002", "Addon\\B", "1") + Area("Area.004", "Addon\\D", "8"), 2},
      {"the second area's Local changed", replaced("Local=Addon\\C", "Local=Addon\\X"),
       kGeneral + Area("Area.002", "Addon\\B", "1") +
           Crlf({"[Area.003]", "Title=Addon\\C", "Local=Addon\\X", "Layer=2", "Active=TRUE", ""}) +
           Area("Area.004", "Addon\\D", "3"),
       1},
      {"the file rewritten with LF breaks",
       [](std::string bytes) {
         // Each turn shortens the text by one CR, and the loop ends when no CR LF is left. The
         // next save writes CR LF again, which is why the expected file has the usual breaks.
         for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.replace(at, 2, "\n");
         return bytes;
       },
       kGeneral + Area("Area.002", "Addon\\B", "1") + Area("Area.004", "Addon\\D", "2"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedAfterFirstSave files(codePage);
    files.AddFile(kCfg, kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\B", "2") +
                            Area("Area.003", "Addon\\C", "3") + Area("Area.004", "Addon\\D", "4"));
    files.change = c.change;
    ScriptedMessageBoxes boxes;
    StoreContext context{files, boxes, codePage, Language::English};
    std::vector<A_DATA> entries = {Flagged("Addon\\A"), Flagged("Addon\\C")};
    S_DATA request{kCfg, entries};

    EXPECT_TRUE(RemoveAreas(context, request, false));

    EXPECT_EQ(files.Content(kCfg), c.after);
    // One read per flagged entry: the second entry works on the file as it is then, not on what
    // the first save wrote.
    EXPECT_EQ(files.Calls(Op::Read), 2);
    EXPECT_EQ(files.Calls(Op::Replace), c.saves);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(AreasTest, RemovingWithoutProtectionAsksNothingAndMakesNoBackup) {
  Write(kGeneral + Area("Area.001", "Addon\\A", "1"), kAttrArchive | kAttrHidden);
  entries = {Flagged("Addon\\B")};

  EXPECT_TRUE(Remove(false));

  // The entry isn't listed, so no save is tried, and then not even the first copy scenery.HVS_ORG
  // is made.
  EXPECT_EQ(files.Files(), std::vector<std::string>{kCfg});
  EXPECT_EQ(files.Calls(Op::Replace), 0);
  EXPECT_TRUE(boxes.shown.empty());
}

// ---------------------------------------------------------------- failures are reported

TEST_F(AreasTest, FailedReplaceLeavesTheOldFileByteForByte) {
  // LF-only breaks and a comment: any rewrite at all would show.
  const std::string before =
      "; mine\n[General]\nTitle=FS9 World Scenery\n[Area.001]\nLocal=Addon\\A\nLayer=1";
  // Unlike the usual input this text also lacks a closing blank line and an Active key, so it is
  // far from the form a save would give it.
  Write(before);
  files.FailOn(Op::Replace, "There is not enough space on the disk.");
  entries = {Selected("B", "Addon\\B"), Selected("C", "Addon\\C")};

  EXPECT_FALSE(Append());

  EXPECT_EQ(Cfg(), before);
  // Nothing left beside it but the first copy, made before the save was tried.
  EXPECT_EQ(files.Files(), (std::vector<std::string>{kCfg, "C:\\FS9\\scenery.HVS_ORG"}));
  // The copy holds the bytes as they were found, not the tidied form that was about to be saved.
  EXPECT_EQ(files.Content("C:\\FS9\\scenery.HVS_ORG"), before);
  EXPECT_EQ(files.Calls(Op::Replace), 1);                    // the second entry never ran
}

TEST_F(AreasTest, LoadSaveAndLayerFailuresShowTheirReasonAndReturnFalse) {
  // The arrange step is a plain function pointer, so its lambdas can't capture anything and work
  // on the file system they are given. The expected text carries the section name as the file
  // spells it, [area.007] for instance, and the Layer value in quotes with its blanks, or empty
  // when the key is missing.
  struct Case {
    const char* name;
    std::string file;
    void (*arrange)(MemoryFileSystem&);
    bool removing;
    std::string text;
  } cases[] = {
      {"append, load", kGeneral,
       [](MemoryFileSystem& f) { f.FailOn(Op::Read, "Access is denied."); }, false,
       "\"C:\\FS9\\scenery.cfg\" could not be read.\nAccess is denied.\nThe process will be "
       "stopped."},
      {"remove, load", kGeneral,
       [](MemoryFileSystem& f) { f.HoldOpen(kCfg, MemoryFileSystem::Hold::Writing); }, true,
       "\"C:\\FS9\\scenery.cfg\" could not be read.\nThe process cannot access the file because it "
       "is being used by another process.\nThe process will be stopped."},
      {"append, save of a read-only file", kGeneral,
       [](MemoryFileSystem& f) { f.SetAttributes(kCfg, kAttrReadOnly); }, false,
       "\"C:\\FS9\\scenery.cfg\" could not be written.\nAccess is denied.\nThe process will be "
       "stopped."},
      {"remove, save of a file held open", kGeneral + Area("Area.001", "Addon\\A", "1"),
       [](MemoryFileSystem& f) { f.HoldOpen(kCfg, MemoryFileSystem::Hold::Reading); }, true,
       "\"C:\\FS9\\scenery.cfg\" could not be written.\nThe process cannot access the file because "
       "it is being used by another process.\nThe process will be stopped."},
      {"append, layer with a blank at the end", kGeneral + Area("Area.001", "Addon\\X", "4 "),
       [](MemoryFileSystem&) {}, false,
       "The Layer value \"4 \" of [Area.001] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
       "will be stopped."},
      {"append, layer missing", kGeneral + Crlf({"[area.007]", "Local=Addon\\X", "LAYER =3", ""}),
       [](MemoryFileSystem&) {}, false,
       "The Layer value \"\" of [area.007] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
       "will "
       "be stopped."},
      {"remove, layer of the removed area", kGeneral + Area("Area.001", "Addon\\A", "one"),
       [](MemoryFileSystem&) {}, true,
       "The Layer value \"one\" of [Area.001] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
       "will be stopped."},
      {"append, layer of a later section of the same name",
       kGeneral + Area("Area.001", "Addon\\X", "1") + Area("area.001", "Addon\\Y", "two"),
       [](MemoryFileSystem&) {}, false,
       "The Layer value \"two\" of [area.001] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
       "will be stopped."},
      {"remove, layer of a later section of the same name",
       kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\X", "2") +
           Area("Area.002", "Addon\\Y", ""),
       [](MemoryFileSystem&) {}, true,
       "The Layer value \"\" of [Area.002] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
       "will be stopped."},
      {"append, temporary file cannot be made", kGeneral,
       [](MemoryFileSystem& f) { f.AddFolder("C:\\FS9\\scenery.HVS_TMP"); }, false,
       "\"C:\\FS9\\scenery.HVS_TMP\" could not be written.\nAccess is denied.\nThe process will "
       "be stopped."},
      {"remove, temporary file cannot be made", kGeneral + Area("Area.001", "Addon\\A", "1"),
       [](MemoryFileSystem& f) { f.AddFile("C:\\FS9\\scenery.HVS_TMP", "", kAttrReadOnly); }, true,
       "\"C:\\FS9\\scenery.HVS_TMP\" could not be written.\nAccess is denied.\nThe process will "
       "be stopped."},
      {"remove, layer of an area left",
       kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\B", "2147483648"),
       [](MemoryFileSystem&) {}, true,
       "The Layer value \"2147483648\" of [Area.002] is not a number.\nC:\\FS9\\scenery.cfg\nThe "
       "process will be stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a store of its own, so a hold or a scripted failure from one can't reach the
    // next.
    Store store(codePage_, Language::English);
    store.files.AddFile(kCfg, c.file);
    c.arrange(store.files);
    std::vector<A_DATA> entries = {Selected("A", "Addon\\A"), Selected("B", "Addon\\B")};
    // Both entries are selected and flagged, so the same list serves either operation.
    entries[0].remove = entries[1].remove = true;
    S_DATA request{kCfg, entries};

    EXPECT_FALSE(c.removing ? RemoveAreas(store.context, request, false)
                            : AppendAreas(store.context, request));

    // A bad layer behind the removed area leaves the file whole too: the removal isn't saved until
    // the layers of the areas left have been converted.
    EXPECT_EQ(store.files.Content(kCfg), c.file);
    // Exactly one box is expected although two entries are waiting, so the run ends at the first
    // failure.
    EXPECT_EQ(store.boxes.shown, (std::vector<ShownBox>{{c.text, "Error", kMbIconError}}));
  }
}

TEST_F(AreasTest, WritesRefusedForWantOfRightsNameTheFolderAndWhatToDo) {
  const std::string listed = kGeneral + Area("Area.001", "Addon\\A", "1");
  // A refusal counts as one of rights when writing to the folder or to the backup name is denied;
  // the box then names the folder and not the file. A backup that is merely read-only gives the
  // same system reason, but keeps the ordinary message about the backup.
  struct Case {
    const char* name;
    Language language;
    std::uint32_t attributes;
    std::function<void(MemoryFileSystem&)> arrange;
    std::function<bool(StoreContext&, S_DATA&)> run;
    // The answers are used up by the questions that come before the failure, such as the one about
    // the read-only attribute, so their number is also the number of boxes expected ahead of the
    // last one.
    std::vector<int> answers;
    std::string last;  // the last box's text; the rights message when empty
  };
  const auto append = [](StoreContext& c, S_DATA& r) { return AppendAreas(c, r); };
  const auto remove = [](StoreContext& c, S_DATA& r) { return RemoveAreas(c, r, false); };
  const auto protect = [](StoreContext& c, S_DATA& r) { return RemoveAreas(c, r, true); };
  const auto denyFolder = [](MemoryFileSystem& f) { f.DenyWrites("C:\\FS9"); };
  const Case cases[] = {
      {"append: the save", Language::English, kAttrArchive, denyFolder, append, {}, ""},
      {"remove: the save", Language::Japanese, kAttrArchive, denyFolder, remove, {}, ""},
      {"the backup", Language::English, kAttrArchive, denyFolder, protect, {}, ""},
      {"the backup alone refused", Language::Japanese, kAttrArchive,
       [](MemoryFileSystem& f) { f.DenyWrites("C:\\FS9\\scenery.HVS_BAK"); }, protect, {}, ""},
      {"the read-only attribute, after Yes", Language::English, kAttrReadOnly, denyFolder, protect, {kIdYes}, ""},
      {"an old read-only backup: no matter of rights", Language::English, kAttrArchive,
       [](MemoryFileSystem& f) { f.AddFile("C:\\FS9\\scenery.HVS_BAK", "old", kAttrReadOnly); }, protect, {},
       "The backup \"C:\\FS9\\scenery.HVS_BAK\" could not be made.\nAccess is denied.\nThe process will be "
       "stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store store(codePage_, c.language);
    store.files.AddFile(kCfg, listed, c.attributes);
    c.arrange(store.files);
    store.boxes.answers.assign(c.answers.begin(), c.answers.end());
    // B isn't listed, so appending has to save a new section for it and meets the refusal at once.
    // Removing passes over B, which isn't flagged, and fails at A.
    std::vector<A_DATA> request = {Selected("B", "Addon\\B"), Selected("A", "Addon\\A")};
    request[1].remove = true;
    S_DATA data{kCfg, request};

    EXPECT_FALSE(c.run(store.context, data));

    EXPECT_EQ(store.files.Content(kCfg), listed);
    // An ASSERT because the next line takes the last box, which must not be done on an empty list.
    ASSERT_EQ(store.boxes.shown.size(), c.answers.size() + 1);
    const ShownBox& last = store.boxes.shown.back();
    EXPECT_EQ(last.text, c.last.empty() ? testing::RightsMessage(c.language, "C:\\FS9") : c.last);
    EXPECT_EQ(last.caption, testing::RightsCaption(c.language));
    EXPECT_EQ(last.flags, kMbIconError);
  }
}

TEST_F(AreasTest, AFailureKeepsTheSavesAlreadyDoneAndDropsTheRest) {
  Write(kGeneral + Area("Area.001", "Addon\\A", "1") + Area("Area.002", "Addon\\B", "2") +
        Area("Area.003", "Addon\\C", "3"));
  // The last argument lets one replace through before the failures begin, so the save for A
  // succeeds and the one for B fails.
  files.FailOn(Op::Replace, "The disk is full.", 1);
  entries = {Flagged("Addon\\A"), Flagged("Addon\\B"), Flagged("Addon\\C")};

  EXPECT_FALSE(Remove());

  // A is gone and the layers are closed up to 1 and 2: the first save isn't rolled back when the
  // second one fails.
  EXPECT_EQ(Cfg(),
            kGeneral + Area("Area.002", "Addon\\B", "1") + Area("Area.003", "Addon\\C", "2"));
  // The third entry isn't even loaded after the failure.
  EXPECT_EQ(files.Calls(Op::Read), 2);
  EXPECT_EQ(boxes.shown,
            (std::vector<ShownBox>{{"\"C:\\FS9\\scenery.cfg\" could not be written.\nThe "
                                    "disk is full.\nThe process will be stopped.",
                                    "Error", kMbIconError}}));
}

TEST_F(AreasTest, AppendSavesEarlierEntriesBeforeABadLayerStopsIt) {
  // The first entry re-activates Area.001 without reaching Area.002; the second
  // scans on and fails there, so only the first save happened.
  const std::string before = kGeneral +
                             Crlf({"[Area.001]", "Local=Addon\\A", "Active=FALSE", "Layer=1", ""}) +
                             Area("Area.002", "Addon\\B", "");
  Write(before);
  entries = {Selected("A", "Addon\\A"), Selected("C", "Addon\\C")};

  EXPECT_FALSE(Append());

  // The empty Layer of [Area.002] passes through the first save as it is: a section the scan
  // didn't reach is written back without a check of its values.
  EXPECT_EQ(Cfg(), kGeneral + Crlf({"[Area.001]", "Local=Addon\\A", "Active=TRUE", "Layer=1", ""}) +
                       Area("Area.002", "Addon\\B", ""));
  EXPECT_EQ(files.Calls(Op::Replace), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(
      boxes.shown[0].text,
      "The Layer value \"\" of [Area.002] is not a number.\nC:\\FS9\\scenery.cfg\nThe process "
      "will be stopped.");
}

TEST_F(AreasTest, AFileWithANulByteIsNotRewritten) {
  // The length is given because a string built from the literal alone would end at the NUL and
  // come out empty.
  const std::string before = kGeneral + Area("Area.001", "Addon\\A", "1") + std::string("\0", 1) +
                             Area("Area.002", "Addon\\B", "2");
  const std::string damaged =
      "\"C:\\FS9\\scenery.cfg\" is damaged (it contains a NUL byte) and was not changed.\nThe "
      "process will be stopped.";
  struct Case {
    const char* name;
    bool (*run)(StoreContext&, S_DATA&);
  } cases[] = {
      {"MarkRegistered", [](StoreContext& c, S_DATA& r) { return MarkRegistered(c, r); }},
      {"AppendAreas", [](StoreContext& c, S_DATA& r) { return AppendAreas(c, r); }},
      {"RemoveAreas", [](StoreContext& c, S_DATA& r) { return RemoveAreas(c, r, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store store(codePage_, Language::English);
    store.files.AddFile(kCfg, before);
    std::vector<A_DATA> entries = {Selected("A", "Addon\\A"), Selected("C", "Addon\\C")};
    // Without a flagged entry RemoveAreas would have no reason to load the file, and the damage
    // would not come to light.
    entries[0].remove = true;
    entries[1].registered = true;
    S_DATA request{kCfg, entries};

    EXPECT_FALSE(c.run(store.context, request));

    EXPECT_EQ(store.files.Content(kCfg), before);
    EXPECT_EQ(store.files.Calls(Op::Replace), 0);
    // A is listed ahead of the NUL byte and C isn't listed at all, yet both flags stay as they
    // were: the file is refused as a whole before any entry is marked.
    EXPECT_FALSE(entries[0].registered);
    EXPECT_TRUE(entries[1].registered);
    EXPECT_EQ(store.boxes.shown, (std::vector<ShownBox>{{damaged, "Error", kMbIconError}}));
  }
}

}  // namespace
}  // namespace km4
