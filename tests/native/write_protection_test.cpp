// The step before scenery.cfg is rewritten: the read-only question and the backup;
// and the in-memory file system's Windows behaviour that these tests stand on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"
#include "memory_store.h"
#include "scenery_areas.h"
#include "scripted_message_boxes.h"
#include "test_code_page.h"

namespace km4 {
namespace {

using testing::MemoryFileSystem;
using testing::ScriptedMessageBoxes;
using testing::ShownBox;
using Hold = MemoryFileSystem::Hold;
using Op = MemoryFileSystem::Op;

// The backup path is the scenery.cfg path with its last four bytes replaced by ".HVS_BAK";
// BackupPathTest below fixes that rule.
constexpr const char* kCfg = "C:\\FS9\\scenery.cfg";
constexpr const char* kBak = "C:\\FS9\\scenery.HVS_BAK";
const std::string kContent =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.001]\r\nTitle=A\r\nLocal=Addon\\A\r\nLayer=1\r\nActive=TRUE\r\n\r\n";

using Store = km4::testing::MemoryStore;

// Gives each test an empty file system, a message box script and a context that ties them
// together. Tests that loop over cases build a Store per case instead, because call counts and
// shown boxes add up within one fixture.
class ProtectionTest : public ::testing::Test {
 protected:
  explicit ProtectionTest(int codePage = 1252) : codePage_(km4::testing::TestCodePage(codePage)) {}

  // The order of these members matters: files is built from codePage_, and context from files,
  // boxes and codePage_, and C++ initialises members in the order they are declared.
  const CodePage& codePage_;
  MemoryFileSystem files{codePage_};
  ScriptedMessageBoxes boxes;
  StoreContext context{files, boxes, codePage_, Language::English};
};

// The file's path follows the question on a line of its own. Tests compare whole boxes, so text,
// caption and flags must all agree.
const ShownBox kQuestionBox{"This is read only file.May I update?\nC:\\FS9\\scenery.cfg",
                            "Question", kMbIconQuestion | kMbYesNo};

TEST_F(ProtectionTest, AWritableFileIsBackedUpWithoutAQuestionAndTheBackupIsRefreshed) {
  files.AddFile(kCfg, kContent);
  // The old backup is hidden, which does not keep it from being overwritten; a read-only one does,
  // as AFailedBackupStopsTheCommandBeforeAnyWrite shows.
  files.AddFile(kBak, "an older backup", kAttrArchive | kAttrHidden);

  EXPECT_TRUE(ConfirmAndBackup(context, kCfg));
  EXPECT_EQ(files.Content(kBak), kContent);

  // A second run with other content shows that the backup follows the file as it is now, and is
  // not kept from the first run.
  files.AddFile(kCfg, "[General]\r\n\r\n");
  EXPECT_TRUE(ConfirmAndBackup(context, kCfg));
  EXPECT_EQ(files.Content(kBak), "[General]\r\n\r\n");

  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(files.Attributes(kCfg), kAttrArchive);
  // A writable file needs no attribute change, so neither a box nor a SetAttributes call may
  // occur.
  EXPECT_EQ(files.Calls(Op::SetAttributes), 0);
}

// Runs a removal and then an addition on one request, as a save does, with a file that starts
// read-only. One Yes must be enough for both steps.
TEST_F(ProtectionTest, ReadOnlyAnsweredYesLeavesArchiveAloneAndLaterSavesWork) {
  files.AddFile(kCfg, kContent, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  // Only one answer is scripted, since the question may come only once.
  boxes.answers = {kIdYes};
  std::vector<A_DATA> entries(2);
  entries[0].remove = true;
  entries[0].local = "Addon\\A";
  entries[1].selected = true;
  entries[1].title = entries[1].local = "Addon\\B";
  entries[1].active = "TRUE";
  S_DATA request{kCfg, entries};

  ASSERT_TRUE(RemoveAreas(context, request, true));

  EXPECT_EQ(boxes.shown, std::vector<ShownBox>{kQuestionBox});
  // Copy carries the source's attributes over, so an archive-only backup shows that read-only,
  // hidden and system were cleared before the copy was made. A backup that inherited read-only
  // would make the next one fail with "Access is denied."
  EXPECT_EQ(files.Attributes(kBak), kAttrArchive);
  EXPECT_EQ(files.Content(kBak), kContent);

  // RemoveAreas has left the file writable, so the addition goes through without asking again; the
  // box count below stays at 1.
  EXPECT_TRUE(AppendAreas(context, request));
  // With area A gone, the new entry takes number 001 and layer 1. Only the [General] section is
  // carried over from the old content.
  EXPECT_EQ(files.Content(kCfg),
            "[General]\r\nTitle=FS9 World Scenery\r\n\r\n[Area.001]\r\nTitle=Addon\\B\r\n"
            "Local=Addon\\B\r\nActive=TRUE\r\nLayer=1\r\nRequired=FALSE\r\nRemote=\r\n\r\n");
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// Cancel must count as No. Refusing has to leave no trace: the same bytes and attributes, no
// backup beside the file, and not even a read, since the question comes before scenery.cfg is
// opened.
TEST_F(ProtectionTest, AnythingButYesLeavesFileAttributesAndBackupAsTheyWere) {
  for (int answer : {kIdNo, kIdCancel}) {
    SCOPED_TRACE(answer);
    Store store(codePage_, Language::English);
    const std::uint32_t attributes = kAttrReadOnly | kAttrHidden;
    store.files.AddFile(kCfg, kContent, attributes);
    store.boxes.answers = {answer};
    std::vector<A_DATA> entries(1);
    entries[0].remove = true;
    entries[0].local = "Addon\\A";
    S_DATA request{kCfg, entries};

    EXPECT_FALSE(RemoveAreas(store.context, request, true));

    EXPECT_EQ(store.boxes.shown, std::vector<ShownBox>{kQuestionBox});
    EXPECT_EQ(store.files.Content(kCfg), kContent);
    EXPECT_EQ(store.files.Attributes(kCfg), attributes);
    // The complete file list also rules out a backup or a temporary file left behind.
    EXPECT_EQ(store.files.Files(), std::vector<std::string>{kCfg});
    EXPECT_EQ(store.files.Calls(Op::Read), 0);
    EXPECT_EQ(store.files.Calls(Op::SetAttributes), 0);
  }
}

// Repeats the fixture in code page 932, where the second byte of a character can be 0x5C, the same
// value as a backslash.
class ShiftJisProtectionTest : public ProtectionTest {
 protected:
  ShiftJisProtectionTest() : ProtectionTest(932) {}
};

TEST_F(ShiftJisProtectionTest, TheQuestionNamesThePathInEitherLanguage) {
  // "ソフト": its first trail byte is 0x5C, which must not split the folder name.
  const std::string path = "C:\\\x83\x5C\x83\x74\x83\x67\\scenery.cfg";
  // The path goes in as Shift-JIS bytes while the expected box text is UTF-8, so the path has to
  // be converted before it is put into the message.
  struct Case {
    Language language;
    ShownBox box;
  } cases[] = {
      {Language::English,
       {"This is read only file.May I update?\nC:\\ソフト\\scenery.cfg", "Question",
        kMbIconQuestion | kMbYesNo}},
      {Language::Japanese,
       {"読み取り専用ファイルです。上書きしてもよろしいですか？\nC:\\ソフト\\scenery.cfg", "確認",
        kMbIconQuestion | kMbYesNo}},
  };
  for (const Case& c : cases) {
    Store store(codePage_, c.language);
    store.files.AddFile(path, kContent, kAttrReadOnly);
    store.boxes.answers = {kIdYes};

    EXPECT_TRUE(ConfirmAndBackup(store.context, path));

    EXPECT_EQ(store.boxes.shown, std::vector<ShownBox>{c.box});
    // The backup path keeps the Shift-JIS bytes of the folder name; only the text for the box is
    // converted.
    EXPECT_EQ(store.files.Content("C:\\\x83\x5C\x83\x74\x83\x67\\scenery.HVS_BAK"), kContent);
  }
}

TEST_F(ProtectionTest, NoFileMeansFalseWithoutAWord) {
  // A folder that bears the file's name must be treated like a file that does not exist.
  files.AddFolder("C:\\FS9\\scenery.cfg");

  EXPECT_FALSE(ConfirmAndBackup(context, kCfg));
  EXPECT_FALSE(ConfirmAndBackup(context, "C:\\FS9\\none.cfg"));

  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(files.Calls(Op::Copy), 0);
}

// The cut is by length, not by extension: "scenery.config" loses "nfig" and becomes
// "scenery.co.HVS_BAK", and "scenery" loses "nery" and becomes "sce.HVS_BAK". A path of exactly
// four bytes leaves only the new ending.
TEST(BackupPathTest, CutsTheLastFourBytesWhateverTheyAre) {
  struct Case {
    const char* path;
    const char* backup;
  } cases[] = {
      {"C:\\FS9\\scenery.cfg", "C:\\FS9\\scenery.HVS_BAK"},
      {"C:\\FS9\\SCENERY.CFG", "C:\\FS9\\SCENERY.HVS_BAK"},
      {"C:\\FS9\\scenery.config", "C:\\FS9\\scenery.co.HVS_BAK"},
      {"C:\\FS9\\scenery", "C:\\FS9\\sce.HVS_BAK"},
      {"abcd", ".HVS_BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupPath(c.path), c.backup);
}

// Without a backup the user could not go back, so a failed copy must end the command with
// scenery.cfg unread and unwritten. The box gives the system's reason between the backup's name
// and the notice that the process stops.
TEST_F(ProtectionTest, AFailedBackupStopsTheCommandBeforeAnyWrite) {
  struct Case {
    const char* name;
    std::uint32_t cfgAttributes;
    // Sets up the failure: in the first case the copy is refused by a read-only target, in the
    // second by an injected error after the question was answered with Yes.
    void (*arrange)(MemoryFileSystem&);
    std::string text;
  } cases[] = {
      {"old backup read-only", kAttrArchive,
       [](MemoryFileSystem& f) { f.AddFile(kBak, "old", kAttrReadOnly); },
       "The backup \"C:\\FS9\\scenery.HVS_BAK\" could not be made.\nAccess is denied.\nThe process "
       "will be stopped."},
      {"disk full, after the attribute was cleared", kAttrReadOnly | kAttrArchive,
       [](MemoryFileSystem& f) { f.FailOn(Op::Copy, "There is not enough space on the disk."); },
       "The backup \"C:\\FS9\\scenery.HVS_BAK\" could not be made.\nThere is not enough space on "
       "the disk.\nThe process will be stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store store(codePage_, Language::English);
    store.files.AddFile(kCfg, kContent, c.cfgAttributes);
    c.arrange(store.files);
    // Only a read-only scenery.cfg brings up the question, so only then is an answer scripted and
    // the question expected ahead of the error.
    if (c.cfgAttributes & kAttrReadOnly) store.boxes.answers = {kIdYes};
    std::vector<A_DATA> entries(1);
    entries[0].remove = true;
    entries[0].local = "Addon\\A";
    S_DATA request{kCfg, entries};

    EXPECT_FALSE(RemoveAreas(store.context, request, true));

    std::vector<ShownBox> expected;
    if (c.cfgAttributes & kAttrReadOnly) expected.push_back(kQuestionBox);
    expected.push_back({c.text, "Error", kMbIconError});
    EXPECT_EQ(store.boxes.shown, expected);
    EXPECT_EQ(store.files.Content(kCfg), kContent);
    EXPECT_EQ(store.files.Calls(Op::Read), 0);
    EXPECT_EQ(store.files.Calls(Op::Replace), 0);
  }
}

// The user has said Yes, but the attribute cannot be cleared. The step must end there, before the
// copy, with its own error text and the file still read-only.
TEST_F(ProtectionTest, AnAttributeThatWillNotClearStopsBeforeTheBackup) {
  files.AddFile(kCfg, kContent, kAttrReadOnly);
  files.FailOn(Op::SetAttributes, "Access is denied.");
  boxes.answers = {kIdYes};

  EXPECT_FALSE(ConfirmAndBackup(context, kCfg));

  EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{
                             kQuestionBox,
                             {"The read only attribute of \"C:\\FS9\\scenery.cfg\" could not be "
                              "cleared.\nAccess is denied.\nThe process will be stopped.",
                              "Error", kMbIconError}}));
  EXPECT_EQ(files.Calls(Op::Copy), 0);
  EXPECT_EQ(files.Attributes(kCfg), kAttrReadOnly);
}

// ---------------------------------------------------------------- the in-memory file system

TEST(MemoryFileSystemTest, NamesIgnoreAsciiCaseButNotTrailBytes) {
  // In code page 932 the bytes 0x83 0x41 and 0x83 0x61 are two different katakana. Folding case
  // byte by byte would turn 0x41 into 0x61 and make them one name.
  MemoryFileSystem files(km4::testing::TestCodePage(932));
  files.AddFile("C:\\FS9\\Scenery.CFG", "x");
  files.AddFile("C:\\\x83\x41\\a.txt", "katakana a");

  EXPECT_EQ(files.Content("c:\\fs9\\scenery.cfg"), "x");
  EXPECT_EQ(files.Content("C:\\\x83\x61\\a.txt"), std::nullopt);
  // The lead and trail bytes are matched exactly, while the ASCII part of the same path still
  // ignores case.
  EXPECT_EQ(files.Content("C:\\\x83\x41\\A.TXT"), "katakana a");
  // AddFile creates the folders above the file, so they can be asked for without an AddFolder.
  EXPECT_EQ(files.Attributes("C:\\fs9"), kAttrDirectory);
  // Lookups ignore case, but the list returns names as they were first written.
  EXPECT_EQ(files.Files(),
            (std::vector<std::string>{"C:\\FS9\\Scenery.CFG", "C:\\\x83\x41\\a.txt"}));
  // "ソ" ends in 0x5C and is no separator: no folder "C:\\\x83" was made.
  files.AddFile("C:\\\x83\x5C\\b.txt", "b");
  EXPECT_EQ(files.Attributes("C:\\\x83"), std::nullopt);
  EXPECT_EQ(files.Attributes("C:\\\x83\x5C"), kAttrDirectory);
}

// ReplaceAll writes a temporary file, named like the target with its last four bytes replaced by
// ".HVS_TMP", and then puts it in the target's place. An error names the temporary file when that
// one cannot be made, and the target when the swap is refused. Either way the old bytes must
// survive.
TEST(MemoryFileSystemTest, ReplaceRefusesWhatWindowsRefusesAndKeepsTheOldBytes) {
  MemoryFileSystem files(km4::testing::TestCodePage(1252));
  files.AddFile("C:\\d\\ro.txt", "old", kAttrReadOnly);
  files.AddFile("C:\\d\\read.txt", "old");
  files.AddFile("C:\\d\\write.txt", "old");
  files.AddFile("C:\\d\\fail.txt", "old");
  files.HoldOpen("C:\\d\\read.txt", Hold::Reading);
  files.HoldOpen("C:\\d\\write.txt", Hold::Writing);
  // What stands where the temporary file would go.
  files.AddFile("C:\\d\\blocked.txt", "old");
  files.AddFolder("C:\\d\\blocked.HVS_TMP");
  files.AddFile("C:\\d\\locked.txt", "old");
  files.AddFile("C:\\d\\locked.HVS_TMP", "", kAttrReadOnly);
  // The 4 lets four Replace calls pass before the injected failure, so it meets the fifth case,
  // fail.txt. Moving or adding cases ahead of that one means changing this number.
  files.FailOn(Op::Replace, "injected", 4);
  const std::string kInUse =
      "The process cannot access the file because it is being used by another process.";
  struct Case {
    const char* path;
    std::string reason;
    const char* named;  // the file the error names
  } cases[] = {
      {"C:\\d\\ro.txt", "Access is denied.", "C:\\d\\ro.txt"},
      {"C:\\d\\read.txt", kInUse, "C:\\d\\read.txt"},
      {"C:\\d\\write.txt", kInUse, "C:\\d\\write.txt"},
      {"C:\\nowhere\\new.txt", "The system cannot find the path specified.",
       "C:\\nowhere\\new.HVS_TMP"},
      {"C:\\d\\fail.txt", "injected", "C:\\d\\fail.txt"},
      {"C:\\d", "Access is denied.", "C:\\d"},
      {"C:\\d\\blocked.txt", "Access is denied.", "C:\\d\\blocked.HVS_TMP"},
      {"C:\\d\\locked.txt", "Access is denied.", "C:\\d\\locked.HVS_TMP"},
  };
  for (const Case& c : cases) {
    try {
      files.ReplaceAll(c.path, "new");
      // Reached only if ReplaceAll did not throw; without it a replace that wrongly succeeds would
      // go unnoticed here.
      ADD_FAILURE() << c.path << " was replaced";
    } catch (const FileError& error) {
      EXPECT_EQ(error.reason(), c.reason) << c.path;
      EXPECT_EQ(error.path(), c.named) << c.path;
    }
  }
  for (const char* path : {"C:\\d\\ro.txt", "C:\\d\\read.txt", "C:\\d\\write.txt",
                           "C:\\d\\fail.txt", "C:\\d\\blocked.txt", "C:\\d\\locked.txt"})
    EXPECT_EQ(files.Content(path), "old") << path;
  EXPECT_EQ(files.Content("C:\\nowhere\\new.txt"), std::nullopt);
  // Refused calls count too, one for each of the eight cases.
  EXPECT_EQ(files.Calls(Op::Replace), 8);

  // A temporary file left over by a crash is overwritten and gone with the replace.
  files.AddFile("C:\\d\\left.txt", "old");
  files.AddFile("C:\\d\\left.HVS_TMP", "left over");
  files.ReplaceAll("C:\\d\\left.txt", "new");
  EXPECT_EQ(files.Content("C:\\d\\left.txt"), "new");
  EXPECT_EQ(files.Content("C:\\d\\left.HVS_TMP"), std::nullopt);

  // A reader holding it lets others read; a writer does not.
  EXPECT_EQ(files.ReadAll("C:\\d\\read.txt"), "old");
  // Hold::Writing shuts out readers as well, unlike Hold::Reading above, which blocks only the
  // replace.
  EXPECT_THROW(files.ReadAll("C:\\d\\write.txt"), FileError);
  try {
    files.ReadAll("C:\\d\\missing.txt");
    ADD_FAILURE() << "read a missing file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason(), "The system cannot find the file specified.");
  }

  // A new file in an existing folder, and the replaced file's attributes.
  files.ReplaceAll("C:\\d\\new.txt", "fresh");
  EXPECT_EQ(files.Content("C:\\D\\NEW.TXT"), "fresh");
  files.AddFile("C:\\d\\hidden.txt", "old", kAttrHidden | kAttrArchive);
  files.ReplaceAll("C:\\d\\hidden.txt", "new");
  EXPECT_EQ(files.Content("C:\\d\\hidden.txt"), "new");
  // The hidden attribute of the old file is not carried over: hidden plus archive before, archive
  // alone after.
  EXPECT_EQ(files.Attributes("C:\\d\\hidden.txt"), kAttrArchive);
}

// Copy is what the backup step relies on: it passes on attributes and refuses a read-only or open
// target, leaving the target's bytes as they were.
TEST(MemoryFileSystemTest, CopyTakesTheSourceAttributesAndRespectsTheTarget) {
  MemoryFileSystem files(km4::testing::TestCodePage(1252));
  files.AddFile("C:\\d\\src.txt", "source", kAttrHidden | kAttrArchive);
  files.AddFile("C:\\d\\ro.txt", "kept", kAttrReadOnly);
  files.AddFile("C:\\d\\busy.txt", "kept");
  files.HoldOpen("C:\\d\\busy.txt", Hold::Reading);

  files.Copy("C:\\d\\src.txt", "C:\\d\\copy.txt");
  EXPECT_EQ(files.Content("C:\\d\\copy.txt"), "source");
  EXPECT_EQ(files.Attributes("C:\\d\\copy.txt"), kAttrHidden | kAttrArchive);

  // The four refusals have different causes: a read-only target, a target held open, a source that
  // does not exist and a target folder that does not exist.
  EXPECT_THROW(files.Copy("C:\\d\\src.txt", "C:\\d\\ro.txt"), FileError);
  EXPECT_THROW(files.Copy("C:\\d\\src.txt", "C:\\d\\busy.txt"), FileError);
  EXPECT_THROW(files.Copy("C:\\d\\none.txt", "C:\\d\\x.txt"), FileError);
  EXPECT_THROW(files.Copy("C:\\d\\src.txt", "C:\\none\\x.txt"), FileError);
  EXPECT_EQ(files.Content("C:\\d\\ro.txt"), "kept");
  EXPECT_EQ(files.Content("C:\\d\\busy.txt"), "kept");
  EXPECT_EQ(files.Content("C:\\d\\x.txt"), std::nullopt);
  // One successful copy and four refused ones; the count goes up whether or not the call throws.
  EXPECT_EQ(files.Calls(Op::Copy), 5);

  // Setting no attributes reads back as kAttrNormal, as Windows reports a file that has no other
  // attribute.
  files.SetAttributes("C:\\d\\ro.txt", 0);
  EXPECT_EQ(files.Attributes("C:\\d\\ro.txt"), kAttrNormal);
}

// Wildcards apply to the last part of the path and must cover the whole name, without regard to
// case. "af?_rjaa" misses AF2_RJAA.BGL because nothing in it covers ".BGL", and "*.bgl" misses
// a.bgl.bak, which "*.bgl*" finds. A folder that does not exist gives false, not an error.
TEST(MemoryFileSystemTest, AnyMatchLooksAtFilesDirectlyInTheFolder) {
  MemoryFileSystem files(km4::testing::TestCodePage(1252));
  files.AddFile("C:\\Addon\\RJAA\\scenery\\AF2_RJAA.BGL", "");
  files.AddFile("C:\\Addon\\RJAA\\readme.txt", "");
  files.AddFolder("C:\\Addon\\RJTT\\x.bgl");
  files.AddFile("C:\\Addon\\RJBB\\a.bgl.bak", "");
  struct Case {
    const char* pattern;
    bool found;
  } cases[] = {
      {"C:\\Addon\\RJAA\\scenery\\*.bgl", true},
      {"c:\\addon\\rjaa\\SCENERY\\af?_rjaa.*", true},
      {"C:\\Addon\\RJAA\\scenery\\af?_rjaa", false},
      {"C:\\Addon\\RJAA\\*.bgl", false},  // not in subfolders
      {"C:\\Addon\\RJTT\\*.bgl", true},  // a folder is an entry too, as Windows finds it
      {"C:\\Addon\\RJBB\\*.bgl", false},
      {"C:\\Addon\\RJBB\\*.bgl*", true},
      {"C:\\Addon\\None\\*.bgl", false},
      {"C:\\Addon\\RJAA\\*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(files.AnyMatch(c.pattern), c.found) << c.pattern;
}

}  // namespace
}  // namespace km4
