// The setup tools' command line: its parsing, and whole runs on the fakes, from
// the arguments to the exit code, the output and the files left behind.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "facility_data.h"
#include "fake_running_programs.h"
#include "ini_document.h"
#include "memory_file_system.h"
#include "memory_registry.h"
#include "recording_starter.h"
#include "scenery_cfg_generator.h"
#include "setup_command_line.h"
#include "setup_fixture.h"
#include "test_code_page.h"
#include "tool_harness.h"

namespace km4 {
namespace {

using testing::Area;
using testing::CfgBytes;
using testing::CfgSection;
using testing::DefaultLibrary;
using testing::MemoryFileSystem;
using Op = MemoryFileSystem::Op;

// The registry keys a run takes its folders from: a simulator's key holds "EXE Path" and the
// add-on's holds "Path". CommandLineRun fills them, and tests clear or overwrite them to make a
// folder unknown, relative or out of reach.
const char kSim9Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const char kSim8Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\8.0";
const char kAddonKey[] = "Software\\Halvora Soft\\Kumonami4";
// The existence of this key alone turns the default answer to the AFCAD2 question from No to Yes.
// A value in it named after the tool's own simulator, such as "Orvane2004", is what brings the
// OrvaneShoto question.
const char kPredecessorKey[] = "Software\\Halvora Soft\\Kumonami3";

// --- parsing

ParsedCommand Command(CommandKind kind, std::function<void(ParsedCommand&)> more = {}) {
  ParsedCommand command;
  command.kind = kind;
  // Without a second argument `more` is an empty std::function, and calling that would throw
  // std::bad_function_call, so it is tested first. The cases use it to set just the fields that
  // differ from a default ParsedCommand.
  if (more) more(command);
  return command;
}

// One command line and what the parser must make of it. `expected` is a variant: the test looks at
// which alternative it holds to decide whether to compare an error message or a whole command, so
// a row needs no extra flag.
struct ParseCase {
  const char* name;
  const CommandLineTool* tool;
  std::vector<std::string> arguments;
  ParseResult expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// Wraps the text as the UsageError alternative of ParseResult, so that an error row in the table
// reads like a command row.
ParseResult Error(std::string message) { return UsageError{std::move(message)}; }

// The first rows parse, the later ones are errors. A statusRow is an index into the catalogue of
// the row's own tool, so the same area may differ between tools: "orvaneshoto" is row 0 for
// FS2002, while FS2004 has AFCAD2 at 0 and RJTT_GC4 at 7. An error text quotes the argument as it
// was typed, as in "-DRYRUN goes with /delete or /restore only.", so a row's spelling and its
// message must be changed together.
const ParseCase kParseCases[] = {
    {"Register", &kFs2004CommandLine, {"/register"}, Command(CommandKind::Register)},
    {"DashAndCase", &kFs2004CommandLine, {"-ReGiStEr"}, Command(CommandKind::Register)},
    {"Delete", &kFs2002CommandLine, {"/DELETE"}, Command(CommandKind::Delete)},
    {"Help", &kFs2002CommandLine, {"/?"}, Command(CommandKind::Help)},
    {"HelpWithDash", &kFs2004CommandLine, {"-?"}, Command(CommandKind::Help)},
    {"StatusAll", &kFs2004CommandLine, {"/status"}, Command(CommandKind::Status)},
    {"StatusAreaAnyCase", &kFs2004CommandLine, {"/status", "rjtt_gc4"},
     Command(CommandKind::Status, [](auto& c) { c.statusRow = 7; })},
    {"StatusAreaFirst", &kFs2004CommandLine, {"AFCAD2", "/status"},
     Command(CommandKind::Status, [](auto& c) { c.statusRow = 0; })},
    {"StatusOrvaneFs2002", &kFs2002CommandLine, {"/status", "orvaneshoto"},
     Command(CommandKind::Status, [](auto& c) { c.statusRow = 0; })},
    {"StatusLastFolderName", &kFs2002CommandLine, {"/status", "Km4_Vehicles"},
     Command(CommandKind::Status, [](auto& c) { c.statusRow = 7; })},
    {"FolderWithSpaces", &kFs2004CommandLine, {"/register", "/folder:C:\\Program Files\\FS 9\\"},
     Command(CommandKind::Register, [](auto& c) { c.folder = "C:\\Program Files\\FS 9\\"; })},
    {"FolderKeepsLaterColons", &kFs2004CommandLine, {"/FOLDER:\\\\server\\fs9:x", "/register"},
     Command(CommandKind::Register, [](auto& c) { c.folder = "\\\\server\\fs9:x"; })},
    {"OverwriteReadOnly", &kFs2002CommandLine, {"/register", "-OverwriteReadOnly"},
     Command(CommandKind::Register, [](auto& c) { c.overwriteReadOnly = true; })},
    {"KeepOptions", &kFs2004CommandLine, {"/delete", "/afcad2:KEEP", "/orvane:remove"},
     Command(CommandKind::Delete, [](auto& c) {
       // The value after the colon is matched without regard to case, like the switch itself:
       // "/afcad2:KEEP" gives Keep. Each of the two options sets its own field, so one can keep
       // while the other removes.
       c.afcad2 = KeepChoice::Keep;
       c.orvane = KeepChoice::Remove;
     })},
    {"OrvaneFs2002", &kFs2002CommandLine, {"/delete", "/orvane:keep"},
     Command(CommandKind::Delete, [](auto& c) { c.orvane = KeepChoice::Keep; })},
    {"DryRun", &kFs2004CommandLine, {"/delete", "-DryRun", "/overwritereadonly"},
     Command(CommandKind::Delete, [](auto& c) {
       // The options are independent flags and may stand in any order after the command, here one
       // with a dash and one with a slash.
       c.dryRun = true;
       c.overwriteReadOnly = true;
     })},
    {"FacilityAirports", &kFs2002CommandLine, {"/registerfacility", "rjch", "RJTT"},
     Command(CommandKind::RegisterFacility, [](auto& c) { c.airports = {true, false, true, false, false}; })},
    {"FacilityAll", &kFs2002CommandLine, {"/restorefacility", "ALL", "/folder:D:\\FS2002"},
     Command(CommandKind::RestoreFacility, [](auto& c) {
       // `airports` holds five flags in the order RJTT, RJFF, RJCH, RJTO, RJTF, whatever order was
       // typed. So "rjch RJTT" in the row above gives true, false, true, false, false, and "ALL"
       // sets all five.
       c.airports.fill(true);
       c.folder = "D:\\FS2002";
     })},

    {"Nothing", &kFs2004CommandLine, {"/folder:C:\\FS9"}, Error("No command given.")},
    {"Unknown", &kFs2004CommandLine, {"/register", "/quiet"}, Error("Unknown switch: /quiet")},
    {"TwoCommands", &kFs2004CommandLine, {"/register", "-delete"},
     Error("Only one command may be given, not both /register and -delete.")},
    {"SameCommandTwice", &kFs2004CommandLine, {"/status", "/STATUS"},
     Error("Only one command may be given, not both /status and /STATUS.")},
    {"HelpAndCommand", &kFs2002CommandLine, {"/?", "/register"},
     Error("Only one command may be given, not both /? and /register.")},
    {"FacilityInFs2004", &kFs2004CommandLine, {"/registerfacility", "RJTT"},
     Error("/registerfacility is not a switch of KM4_FS9.")},
    {"Afcad2InFs2002", &kFs2002CommandLine, {"/delete", "/afcad2:keep"},
     Error("/afcad2:keep is not a switch of KM4_FS8_update.")},
    {"KeepWithoutDelete", &kFs2004CommandLine, {"/register", "/orvane:keep"},
     Error("/orvane:keep goes with /delete only.")},
    {"DryRunWithRegister", &kFs2004CommandLine, {"/register", "/dryrun"},
     Error("/dryrun goes with /delete or /restore only.")},
    {"DryRunWithStatus", &kFs2002CommandLine, {"-DRYRUN", "/status", "RJTT"},
     Error("-DRYRUN goes with /delete or /restore only.")},
    {"DryRunTwice", &kFs2004CommandLine, {"/delete", "/dryrun", "/dryrun"},
     Error("/dryrun is given more than once.")},
    {"DryRunWithValue", &kFs2004CommandLine, {"/delete", "/dryrun:yes"}, Error("Invalid value: /dryrun:yes")},
    {"InstallFolderWithoutFolder", &kFs2004CommandLine, {"/installfolder"}, Error("Invalid value: /installfolder")},
    {"InstallFolderEmpty", &kFs2002CommandLine, {"/installfolder:"}, Error("Invalid value: /installfolder:")},
    {"LibraryWithValue", &kFs2004CommandLine, {"/library:x"}, Error("Invalid value: /library:x")},
    {"KeepBadValue", &kFs2004CommandLine, {"/delete", "/afcad2:yes"}, Error("Invalid value: /afcad2:yes")},
    {"KeepNoValue", &kFs2004CommandLine, {"/delete", "/orvane"}, Error("Invalid value: /orvane")},
    {"KeepTwice", &kFs2004CommandLine, {"/delete", "/orvane:keep", "/orvane:remove"},
     Error("/orvane:remove is given more than once.")},
    {"FolderEmpty", &kFs2004CommandLine, {"/register", "/folder:"}, Error("Invalid value: /folder:")},
    {"FolderTwice", &kFs2004CommandLine, {"/register", "/folder:C:\\A", "/folder:C:\\B"},
     Error("/folder:C:\\B is given more than once.")},
    {"CommandWithValue", &kFs2004CommandLine, {"/register:now"}, Error("Invalid value: /register:now")},
    {"WordAfterRegister", &kFs2004CommandLine, {"/register", "RJTT"}, Error("Unexpected argument: RJTT")},
    {"TwoAreas", &kFs2004CommandLine, {"/status", "RJTT", "RJFF"}, Error("Unexpected argument: RJFF")},
    {"AreaOfOtherTool", &kFs2004CommandLine, {"/status", "RJTT_GC2"},
     Error("There is no area RJTT_GC2 in this tool.")},
    {"AfcadAreaInFs2002", &kFs2002CommandLine, {"/status", "afcad2"},
     Error("There is no area afcad2 in this tool.")},
    {"NoAirport", &kFs2002CommandLine, {"/RegisterFacility"},
     Error("/RegisterFacility needs at least one airport.")},
    {"BadAirport", &kFs2002CommandLine, {"/registerfacility", "RJTT", "RJAA"},
     Error("Unknown airport: RJAA (RJTT RJFF RJCH RJTO RJTF or all)")},
    {"AirportTwice", &kFs2002CommandLine, {"/restorefacility", "RJTT", "rjtt"},
     Error("The airport rjtt is given more than once.")},
    {"AllAndAirport", &kFs2002CommandLine, {"/restorefacility", "all", "RJFF"},
     Error("The airport RJFF is given more than once.")},
    {"AirportAndAll", &kFs2002CommandLine, {"/restorefacility", "RJFF", "all"},
     Error("The airport all is given more than once.")},
};

// An empty fixture: it only ties the test body to the type of its parameter.
class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, GivesTheCommandOrTheError) {
  const ParseCase& c = GetParam();
  // The language is fixed to English because the table holds the English messages.
  const ParseResult result =
      ParseCommandLine(*c.tool, c.arguments, Language::English, testing::TestCodePage(1252));
  // The expected alternative picks the branch, and each branch asserts that the result holds the
  // same alternative before it calls std::get, which would throw std::bad_variant_access on the
  // other one.
  if (const auto* expected = std::get_if<UsageError>(&c.expected)) {
    ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << "parsed without an error";
    EXPECT_EQ(std::get<UsageError>(result).message, expected->message);
  } else {
    // The streamed text is evaluated only when the assertion fails, and then the result holds the
    // UsageError whose message is wanted.
    ASSERT_TRUE(std::holds_alternative<ParsedCommand>(result)) << std::get<UsageError>(result).message;
    // Compared with == inside EXPECT_TRUE, so ParsedCommand needs no printer. A failure says that
    // some field differs, not which one; the case name has to lead to it.
    EXPECT_TRUE(std::get<ParsedCommand>(result) == std::get<ParsedCommand>(c.expected));
  }
}

// The case name becomes part of the test's name, so within one table names must be unique and
// consist of letters, digits and underscores only. The same holds for the other parameterised
// tables below.
INSTANTIATE_TEST_SUITE_P(CommandLine, Parsing, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- which start is the command line: the first argument decides

TEST(CommandLineStart, OnlyASwitchFirstStartsTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    bool commandLine;
  };
  // The rule looks at the first character of the first argument and at nothing after it: "/" alone
  // counts, while " /register" with a leading blank does not, and a switch in second place does
  // not help. An empty list and an empty first argument both mean the window.
  const Case cases[] = {
      {{}, false},
      {{"/register"}, true},
      {{"-status", "RJTT"}, true},
      {{"/?"}, true},
      {{"/"}, true},   // a switch, if no known one: a usage error, not the window
      {{"-"}, true},
      // A file dropped on the program, or a path a shortcut passes: the window.
      {{"C:\\Users\\me\\Desktop\\scenery.cfg"}, false},
      {{"scenery.cfg", "/register"}, false},
      {{"RJTT"}, false},
      {{""}, false},
      {{"", "/register"}, false},
      {{" /register"}, false},
      {{"\\\\server\\share\\KM4"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep an empty list apart from a list with one empty argument in the failure
    // text: the first shows nothing, the second shows "[]".
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(StartsCommandLine(c.arguments), c.commandLine) << shown;
  }
}

// --- whole runs

class RecordingSink : public TextSink {
 public:
  // One element for each call of Line, not for each line on a screen: a message with line breaks,
  // or the whole help text, is a single element. The list grows over several runs on the same
  // object, so a test that looks at one run clears it before that run.
  std::vector<std::string> lines;
  void Line(std::string_view utf8) override { lines.emplace_back(utf8); }
  // Matches a whole element, not a part of one. To look for a fragment, search the result of
  // All().
  bool Has(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::string All() const {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }
};

// A file system that tells the test of each save as it happens, and counts the
// questions after a path.
class WatchedFileSystem : public MemoryFileSystem {
 public:
  using MemoryFileSystem::MemoryFileSystem;
  // Called before the bytes are stored, so during the callback the file still has its old content.
  // An empty function is allowed and skipped.
  std::function<void()> onReplace;
  // Also raised by the test's own calls of Attributes on this object, so a test that checks it
  // sets it back to 0 just before the run.
  int attributeCalls = 0;
  void ReplaceAll(const std::string& path, std::string_view bytes) override {
    if (onReplace) onReplace();
    MemoryFileSystem::ReplaceAll(path, bytes);
  }
  std::optional<std::uint32_t> Attributes(const std::string& path) override {
    ++attributeCalls;
    return MemoryFileSystem::Attributes(path);
  }
};

// One tool's command line on the fakes: FS2004 in C:\FS9, FS2002 in C:\FS2002,
// the add-on in D:\Addon, both as their installers record them.
class CommandLineRun {
 public:
  // `files` is constructed from `codePage`, and the body asks Fs2004(), which reads `tool`.
  // Members are initialised in the order of their declaration, so `tool` and `codePage` have to
  // stay declared above `files`.
  explicit CommandLineRun(const CommandLineTool& tool, Language language = Language::English)
      : tool(tool), language(language), codePage(testing::TestCodePage(1252)), files(codePage) {
    // Both folders are recorded with a trailing backslash, as the cases that expect
    // "C:\FS9\scenery.cfg" rely on the tool not doubling it.
    registry.SetString(Fs2004() ? kSim9Key : kSim8Key, "EXE Path", Fs2004() ? "C:\\FS9\\" : "C:\\FS2002\\");
    registry.SetString(kAddonKey, "Path", "D:\\Addon\\");
    // The tool's own folder is derived from this path: the runs are expected to change to
    // C:\Kumonami4, and the FS2002 tool to look for FacMerge.exe there.
    programFolder.modulePath =
        Fs2004() ? "C:\\Kumonami4\\KM4_FS9.exe" : "C:\\Kumonami4\\KM4_FS8_update.exe";
  }

  int Run(std::vector<std::string> arguments) {
    // The bundle is built anew for each run, but it refers to the members of this object, so
    // files, registry entries and collected output carry over from one Run to the next. That lets
    // a test register and then ask /status, and it is why such tests clear out.lines in between.
    CommandLineSystem system{files, registry, codePage, language, userFolders, starter, running, out,
                             {},    {},       {}, unrepresentable};
    return RunSetupCommandLine(tool, arguments, system, programFolder, singleInstance);
  }

  // Compares addresses: the two tools are distinct objects, and the harness keeps a reference to
  // the one it was given.
  bool Fs2004() const { return &tool == &kFs2004CommandLine; }
  std::string Sim() const { return Fs2004() ? "C:\\FS9" : "C:\\FS2002"; }
  std::string Cfg() const { return Sim() + "\\scenery.cfg"; }
  std::string Backup() const { return Sim() + "\\scenery.HVS_BAK"; }
  // Looks the area up by its exact name. An area the tool does not have throws, so a mistyped
  // name, or AFCAD2 asked of the FS2002 tool, ends the test instead of arranging something else.
  std::size_t Row(std::string_view area) const {
    for (std::size_t i = 0; i < tool.profile.catalogue.size(); ++i)
      if (AreaName(tool.profile.catalogue[i]) == area) return i;
    throw std::logic_error("no area " + std::string(area));
  }
  std::string Local(std::string_view area) const {
    // The catalogue's folder is relative to the add-on, so RJTT gives "D:\Addon\Addon
    // Scenery\Halvora Soft\RJTT", without a trailing backslash. This is also the Local the tool is
    // expected to write, because D: is not the simulator's drive.
    return "D:\\Addon\\" + std::string(tool.profile.catalogue[Row(area)].folder);
  }
  // An area counts as installed when a .bgl file lies directly in its Scenery folder, so this one
  // file is enough. It does not list the area: that takes Library or a /register run.
  void Install(std::string_view area) { files.AddFile(Local(area) + "\\Scenery\\area.bgl", "BGL"); }
  // A library with the default areas and then the add-on's areas named.
  void Library(std::initializer_list<std::string_view> areas, std::uint32_t attributes = kAttrArchive) {
    std::vector<CfgSection> sections = DefaultLibrary();
    // The default library ends with Area.005, so the add-on's areas start at 6, and each gets its
    // number as its layer too. Library({"RJTT", "RJFF"}) gives RJTT in Area.006 on layer 6 and
    // RJFF in Area.007 on layer 7. The order of the list is therefore the order in the file.
    int number = 6;
    for (std::string_view area : areas) {
      sections.push_back(Area(number, std::string(tool.profile.catalogue[Row(area)].title), Local(area), number));
      ++number;
    }
    files.AddFile(Cfg(), CfgBytes(sections), attributes);
  }
  // Searches for the whole line with its line end, so that "...\RJTT" is not found in
  // "...\RJTT_GC4". It knows only the spelling that Local() gives. The library file must exist,
  // since the content is dereferenced without a test.
  bool Listed(std::string_view area) const {
    return files.Content(Cfg())->find("Local=" + Local(area) + "\r\n") != std::string::npos;
  }

  const CommandLineTool& tool;
  Language language;
  const CodePage& codePage;
  testing::MemoryRegistry registry;
  testing::FixedUserFolders userFolders;
  WatchedFileSystem files;
  // Declared above `starter`, which is constructed from it.
  std::vector<std::string> log;
  testing::RecordingStarter starter{log};
  testing::FakeRunningPrograms running;
  RecordingSink out;
  testing::FakeProgramFolder programFolder;
  testing::FakeSingleInstance singleInstance;
  // The argument the code page cannot hold, as typed (the arguments hold it with "?").
  std::optional<std::string> unrepresentable;
};

// --- the keep questions of /delete: options, or the conservative answers

struct KeepCase {
  // One /delete with its options and the state of the predecessor's key, and whether each of the
  // two shared areas must still be listed afterwards.
  const char* name;
  const CommandLineTool* tool;
  // Kept apart from the value below because the key alone already matters: with it and no option
  // the AFCAD2 question is answered Yes, without it No.
  bool predecessorKey;
  const char* predecessorValue;  // null: none
  std::vector<std::string> options;
  bool afcad2Kept;
  bool orvaneKept;
};

// The two areas follow different rules. An installed AFCAD2 always brings its question here, and
// an option beats the default answer. OrvaneShoto is asked about only when the predecessor has the
// terrain of the same simulator: "Orvane2002" does nothing for the FS2004 tool, so the area goes,
// and even "/orvane:keep" cannot hold it without the question.
const KeepCase kKeepCases[] = {
    {"NoPredecessor", &kFs2004CommandLine, false, nullptr, {}, false, false},
    {"PredecessorWithoutTerrain", &kFs2004CommandLine, true, nullptr, {}, true, false},
    {"PredecessorWithTerrain", &kFs2004CommandLine, true, "Orvane2004", {}, true, true},
    {"PredecessorWithOtherSimulatorsTerrain", &kFs2004CommandLine, true, "Orvane2002", {}, true, false},
    {"BothRemovedByOption", &kFs2004CommandLine, true, "Orvane2004", {"/afcad2:remove", "/orvane:remove"}, false,
     false},
    {"Afcad2KeptByOption", &kFs2004CommandLine, false, nullptr, {"/afcad2:keep"}, true, false},
    // Without the predecessor's terrain the question is not asked: the option changes nothing.
    {"OrvaneOptionWithoutQuestion", &kFs2004CommandLine, false, nullptr, {"/orvane:keep"}, false, false},
    {"Fs2002PredecessorWithTerrain", &kFs2002CommandLine, true, "Orvane2002", {}, false, true},
    {"Fs2002PredecessorWithOtherTerrain", &kFs2002CommandLine, true, "Orvane2004", {}, false, false},
    {"Fs2002RemovedByOption", &kFs2002CommandLine, true, "Orvane2002", {"/orvane:remove"}, false, false},
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class KeepAnswers : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepAnswers, DecideWhatStaysInTheLibrary) {
  const KeepCase& c = GetParam();
  CommandLineRun run(*c.tool);
  const bool fs2004 = run.Fs2004();
  // Only the FS2004 tool has an AFCAD2 row, and Row throws for an area the tool lacks, so neither
  // the arranging nor the checks may name it for FS2002.
  if (fs2004) {
    run.Install("AFCAD2");
    run.Library({"AFCAD2", "OrvaneShoto", "RJTT"});
  } else {
    run.Library({"OrvaneShoto", "RJTT"});
  }
  run.Install("OrvaneShoto");
  // RJTT is listed in every case and never kept, so the delete has something to do. If all listed
  // areas were to be kept, the run would end with 1 as "nothing to do" and no question would be
  // printed.
  run.Install("RJTT");
  if (c.predecessorKey) run.registry.AddKey(kPredecessorKey);
  if (c.predecessorValue) run.registry.SetString(kPredecessorKey, c.predecessorValue, "1");

  std::vector<std::string> arguments{"/delete"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  EXPECT_EQ(run.Run(arguments), 0) << run.out.All();
  EXPECT_FALSE(run.Listed("RJTT"));
  if (fs2004) {
    EXPECT_EQ(run.Listed("AFCAD2"), c.afcad2Kept) << run.out.All();
  }
  EXPECT_EQ(run.Listed("OrvaneShoto"), c.orvaneKept) << run.out.All();
  // Each question asked is printed with its answer after it.
  const auto answerAfter = [&](const Message& question) -> std::string {
    // Finds the question among the output lines and returns the line after it. A question that is
    // absent, or that is the very last line, gives "not asked", so the same comparison covers both
    // the asked and the unasked cases.
    const auto& lines = run.out.lines;
    const auto at = std::find(lines.begin(), lines.end(), question.text.english);
    return at == lines.end() || at + 1 == lines.end() ? "not asked" : *(at + 1);
  };
  const auto answer = [](bool kept) { return kept ? "Answer: Yes" : "Answer: No"; };
  if (fs2004) {
    EXPECT_EQ(answerAfter(texts::kKeepAfcad2Question), answer(c.afcad2Kept));
  }
  // The question is expected when the value's name equals the one in the tool's profile:
  // "Orvane2004" for FS2004 and "Orvane2002" for FS2002. The null test has to come first, since a
  // string_view must not be made from a null pointer.
  const bool orvaneAsked =
      c.predecessorValue && std::string_view(c.predecessorValue) == c.tool->profile.orvaneValueName;
  EXPECT_EQ(answerAfter(texts::kKeepOrvaneQuestion), orvaneAsked ? answer(c.orvaneKept) : "not asked");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, KeepAnswers, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- exit codes from real outcomes

TEST(CommandLineRun, RegisterDoneCopiesTheLibraryLikeTheWindowAndReleasesTheMutex) {
  CommandLineRun run(kFs2004CommandLine);
  run.Library({});
  // Taken before the run, because the backup must hold the library as it was before the change.
  const std::string before = *run.files.Content(run.Cfg());
  run.Install("RJTT");
  std::vector<bool> heldWhileSaving;
  // Notes at each save whether the mutex is held at that moment. The expected list with a single
  // true states two things: a register saves through ReplaceAll exactly once, and it does so while
  // it holds the mutex. The backup and NewScenery.CFG must therefore come about without a further
  // ReplaceAll.
  run.files.onReplace = [&] { heldWhileSaving.push_back(run.singleInstance.Holds()); };

  EXPECT_EQ(run.Run({"/register"}), 0);
  EXPECT_TRUE(run.Listed("RJTT"));
  EXPECT_EQ(run.files.Content(run.Backup()), before);
  // The FS2004 tool leaves a copy of the new library beside it. It is compared with the library
  // after the run, not with `before`, so a copy taken too early would fail.
  EXPECT_EQ(run.files.Content("C:\\FS9\\NewScenery.CFG"), run.files.Content(run.Cfg()));
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"Registering the scerery library was completed.", "Done."}));
  EXPECT_EQ(heldWhileSaving, std::vector<bool>{true});
  EXPECT_EQ(run.singleInstance.checked, std::vector<std::string>{"KM4-FS2004"});
  EXPECT_FALSE(run.singleInstance.Holds()) << "released at the end";
  // The tool changes into its own folder, once.
  EXPECT_EQ(run.programFolder.changedTo, std::vector<std::string>{"C:\\Kumonami4"});
}

TEST(CommandLineRun, RegisterDeletesWhatIsNoLongerInstalled) {
  CommandLineRun run(kFs2002CommandLine);
  // RJFF is listed but has no files, RJTT is listed and installed. One /register therefore has to
  // remove the first and leave the second, and this counts as a change, with exit code 0 and not
  // 1.
  run.Library({"RJFF", "RJTT"});
  run.Install("RJTT");
  EXPECT_EQ(run.Run({"/register"}), 0) << run.out.All();
  EXPECT_FALSE(run.Listed("RJFF"));
  EXPECT_TRUE(run.Listed("RJTT"));
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"Registering the scerery library was completed.", "Done."}));
  EXPECT_FALSE(run.files.Content("C:\\FS2002\\NewScenery.CFG").has_value()) << "FS2002 has none";
}

// A command that must not write anything: the exit code and the output may differ from case to
// case, but the library, its attributes and its backup must come out as they went in.
struct UntouchedCase {
  const char* name;
  const CommandLineTool* tool;
  std::vector<std::string> arguments;
  std::vector<std::string_view> listed;
  std::vector<std::string_view> installed;
  // The library's attributes before the run, which it must still have afterwards.
  std::uint32_t attributes;
  int exitCode;
  std::vector<std::string> lines;
  const char* predecessorValue = nullptr;  // the predecessor volume's key holds it
};

const char kAllKept[] = "Nothing to do: every listed area of the add-on is one to keep. scenery.cfg was left as it was.";

// The exit codes in this table are 5 when no area is installed, 1 when there is nothing to do, 2
// when a read-only file refuses the change, and 0 for /status. The read-only cases fix the order
// of the checks: a read-only library with nothing to register ends with 5, and one where all is
// listed ends with 1, both without the question. Only a change that is really needed asks and ends
// with 2.
const UntouchedCase kUntouchedCases[] = {
    {"RegisterNothingInstalled", &kFs2004CommandLine, {"/register"}, {"RJTT"}, {}, kAttrArchive, 5,
     {"There are no scerery to register the scenery library.",
      "No area of the add-on is found in its folder (D:\\Addon\\). scenery.cfg was left as it was."}},
    {"RegisterNothingInstalledReadOnly", &kFs2002CommandLine, {"/register"}, {}, {}, kAttrReadOnly, 5,
     {"There are no scerery to register the scenery library.",
      "No area of the add-on is found in its folder (D:\\Addon\\). scenery.cfg was left as it was."}},
    // Every listed area is one the answers keep: nothing would be written, so there is
    // no backup, no NewScenery.CFG, and no read-only question either.
    {"DeleteOnlyAfcad2ListedAndKept", &kFs2004CommandLine, {"/delete", "/afcad2:keep"}, {"AFCAD2"},
     {"AFCAD2", "RJTT"}, kAttrArchive, 1, {kAllKept}},
    {"DeleteSharedAreasKeptByDefault", &kFs2004CommandLine, {"/delete"}, {"AFCAD2", "OrvaneShoto"},
     {"AFCAD2", "OrvaneShoto"}, kAttrReadOnly | kAttrArchive, 1, {kAllKept}, "Orvane2004"},
    {"DeleteOrvaneKeptReadOnly", &kFs2002CommandLine, {"/delete", "/orvane:keep"}, {"OrvaneShoto"},
     {"OrvaneShoto"}, kAttrReadOnly, 1, {kAllKept}, "Orvane2002"},
    {"RegisterAllListed", &kFs2004CommandLine, {"/register"}, {"RJTT", "AFCAD2"}, {"RJTT", "AFCAD2"},
     kAttrArchive, 1,
     {"Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was left "
      "as it was."}},
    {"RegisterAllListedReadOnly", &kFs2002CommandLine, {"/register"}, {"RJTT"}, {"RJTT"},
     kAttrReadOnly | kAttrArchive, 1,
     {"Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was left "
      "as it was."}},
    {"DeleteNoneListed", &kFs2002CommandLine, {"/delete"}, {}, {"RJTT"}, kAttrArchive, 1,
     {"Nothing to do: no area of the add-on is listed. scenery.cfg was left as it was."}},
    {"RegisterReadOnlyRefused", &kFs2004CommandLine, {"/register"}, {}, {"RJTT"}, kAttrReadOnly | kAttrArchive, 2,
     {"This is read only file.May I update?\nC:\\FS9\\scenery.cfg", "Answer: No",
      "Refused: scenery.cfg is read-only and was left as it was. Give /overwritereadonly to overwrite it."}},
    {"DeleteReadOnlyRefused", &kFs2002CommandLine, {"/delete"}, {"RJTT"}, {"RJTT"}, kAttrReadOnly, 2,
     {"This is read only file.May I update?\nC:\\FS2002\\scenery.cfg", "Answer: No",
      "Refused: scenery.cfg is read-only and was left as it was. Give /overwritereadonly to overwrite it."}},
    {"StatusChangesNothing", &kFs2002CommandLine, {"/status", "rjtt"}, {"RJTT"}, {}, kAttrReadOnly, 0,
     {"RJTT: installed no, listed yes, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT",
      "RJTT is listed in the scenery library."}},
};

void PrintTo(const UntouchedCase& c, std::ostream* out) { *out << c.name; }

class Untouched : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(Untouched, LeavesTheLibraryAndItsBackupAsTheyWere) {
  const UntouchedCase& c = GetParam();
  CommandLineRun run(*c.tool);
  std::vector<CfgSection> sections = DefaultLibrary();
  for (std::string_view area : c.listed) {
    // The default library has six sections, [General] and five areas, so the size is also the next
    // free area number: 6 for the first area added, then 7.
    const int number = static_cast<int>(sections.size());
    sections.push_back(
        Area(number, std::string(c.tool->profile.catalogue[run.Row(area)].title), run.Local(area), number));
  }
  const std::string before = CfgBytes(sections);
  run.files.AddFile(run.Cfg(), before, c.attributes);
  // An older backup is put in place so that a run which refreshes it needlessly shows up, even
  // though the library itself is unchanged.
  run.files.AddFile(run.Backup(), "an older backup");
  for (std::string_view area : c.installed) run.Install(area);
  if (c.predecessorValue) run.registry.SetString(kPredecessorKey, c.predecessorValue, "1");

  EXPECT_EQ(run.Run(c.arguments), c.exitCode);
  EXPECT_EQ(run.out.lines, c.lines);
  EXPECT_EQ(run.files.Content(run.Cfg()), before);
  EXPECT_EQ(run.files.Attributes(run.Cfg()), c.attributes);
  EXPECT_EQ(run.files.Content(run.Backup()), "an older backup");
  EXPECT_FALSE(run.files.Content(run.Sim() + "\\NewScenery.CFG").has_value());
  // The call counts catch a write that puts the same bytes back, which the comparisons of content
  // above cannot see.
  EXPECT_EQ(run.files.Calls(Op::Replace) + run.files.Calls(Op::Copy) + run.files.Calls(Op::SetAttributes), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Untouched, ::testing::ValuesIn(kUntouchedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The keep rule is the window's: an answer keeps only an area whose question would
// be asked. Otherwise the area is deleted, and the command is no "nothing to do".
TEST(CommandLineRun, AKeepAnswerWithoutItsQuestionLeavesTheAreaToDelete) {
  // Each case has one area listed and a keep option for it, but lacks one condition for the
  // question: the area's files, or the terrain value of the tool's own simulator.
  struct Case {
    const char* name;
    const CommandLineTool* tool;
    std::string_view area;
    bool installed;
    const char* predecessorValue;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"AFCAD2 not installed", &kFs2004CommandLine, "AFCAD2", false, "Orvane2004", {"/delete", "/afcad2:keep"}},
      {"OrvaneShoto not installed", &kFs2004CommandLine, "OrvaneShoto", false, "Orvane2004",
       {"/delete", "/orvane:keep"}},
      {"OrvaneShoto without the predecessor's terrain", &kFs2002CommandLine, "OrvaneShoto", true, "Orvane2004",
       {"/delete", "/orvane:keep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineRun run(*c.tool);
    // The area is the only one of the add-on in the library. If the option kept it after all, the
    // run would end with 1, so exit code 0 already says that it was deleted.
    run.Library({c.area});
    if (c.installed) run.Install(c.area);
    run.registry.SetString(kPredecessorKey, c.predecessorValue, "1");
    EXPECT_EQ(run.Run(c.arguments), 0) << run.out.All();
    EXPECT_FALSE(run.Listed(c.area));
    // No question line and no answer line: the option was accepted, but the question it belongs to
    // never came up.
    EXPECT_EQ(run.out.lines, (std::vector<std::string>{"Deletion from the scenery library was completed.", "Done."}));
  }
}

// While the simulator runs from the folder in use, register and delete are refused
// before anything is read; /status still answers.
TEST(CommandLineRun, TheSimulatorRunningFromItsFolderRefusesRegisterAndDelete) {
  struct Case {
    const char* name;
    const CommandLineTool* tool;
    std::vector<std::string> arguments;
    std::string program;  // running
    std::string line;
  };
  // The running program is compared without regard to case, and the message shows the path made
  // from the simulator's folder, not the spelling of the running process. A drive's root keeps its
  // single backslash: "/folder:F:\" gives "F:\fs9.exe".
  const Case cases[] = {
      {"FS2004 register", &kFs2004CommandLine, {"/register"}, "C:\\FS9\\fs9.exe",
       "FS2004 (C:\\FS9\\fs9.exe) is running. Close it, then try again."},
      {"FS2004 delete, other case", &kFs2004CommandLine, {"/delete", "/overwritereadonly"}, "c:\\fs9\\FS9.EXE",
       "FS2004 (C:\\FS9\\fs9.exe) is running. Close it, then try again."},
      {"FS2002 register", &kFs2002CommandLine, {"/register"}, "C:\\FS2002\\fs2002.exe",
       "FS2002 (C:\\FS2002\\fs2002.exe) is running. Close it, then try again."},
      {"FS2002 delete in the folder given", &kFs2002CommandLine, {"/delete", "/folder:E:\\Games\\FS 2002\\"},
       "E:\\Games\\FS 2002\\fs2002.exe", "FS2002 (E:\\Games\\FS 2002\\fs2002.exe) is running. Close it, then try again."},
      {"FS2004 in a drive's root", &kFs2004CommandLine, {"/register", "/folder:F:\\"}, "F:\\fs9.exe",
       "FS2004 (F:\\fs9.exe) is running. Close it, then try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineRun run(*c.tool);
    run.Library({"RJFF"});
    run.Install("RJTT");
    const std::string before = *run.files.Content(run.Cfg());
    run.running.running = {c.program};
    EXPECT_EQ(run.Run(c.arguments), 2);
    EXPECT_EQ(run.out.lines, (std::vector<std::string>{
                                 c.line, "Refused: the simulator has its scenery library open. scenery.cfg was left as "
                                         "it was."}));
    EXPECT_EQ(run.files.Content(run.Cfg()), before);
    // Not even a read is allowed. Content, which the test uses itself, goes past this count.
    EXPECT_EQ(run.files.Calls(Op::Read) + run.files.Calls(Op::Replace) + run.files.Calls(Op::Copy), 0);
    EXPECT_FALSE(run.files.Content(run.Backup()).has_value());
    EXPECT_FALSE(run.singleInstance.Holds());

    run.out.lines.clear();
    // The simulator is still set as running here. No /folder: is given, so the query works on the
    // library in the registry's folder, also in the cases whose delete or register named another
    // one.
    EXPECT_EQ(run.Run({"/status", "RJFF"}), 0);
    EXPECT_EQ(run.out.lines.back(), "RJFF is listed in the scenery library.");
  }

  // The same program of another folder, or the other simulator's, is no obstacle.
  CommandLineRun run(kFs2004CommandLine);
  run.Library({});
  run.Install("RJTT");
  // One program has the right name in the wrong folder, the other the wrong name in the right
  // folder. Neither stops the command.
  run.running.running = {"C:\\Other\\fs9.exe", "C:\\FS9\\fs2002.exe"};
  EXPECT_EQ(run.Run({"/register"}), 0) << run.out.All();
  // The tool asks about exactly one path, its own simulator's in the folder in use.
  EXPECT_EQ(run.running.asked, std::vector<std::string>{"C:\\FS9\\fs9.exe"});
  EXPECT_TRUE(run.Listed("RJTT"));
}

// --- /delete /dryrun: the delete's checks, and nothing written

struct DryRunCase {
  // A library on which both /delete /dryrun and then the real /delete are run. `lines` is the dry
  // run's whole output; the real delete's is worked out from it in the test.
  const char* name;
  const CommandLineTool* tool;
  std::function<void(CommandLineRun&)> arrange;
  std::vector<std::string> options;  // after /delete, in the dry run and the real delete alike
  int exitCode;
  std::vector<std::string> lines;  // the dry run's
};

const char kDryRunDone[] = "Dry run: the delete can go ahead. Nothing was written.";
const char kRefusedReadOnly[] =
    "Refused: scenery.cfg is read-only and was left as it was. Give /overwritereadonly to overwrite it.";
const char kVirtualStoreCfg[] = "C:\\Users\\Player\\AppData\\Local\\VirtualStore\\FS9\\scenery.cfg";

const DryRunCase kDryRunCases[] = {
    {"AreasListed", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({"RJTT", "RJFF"}); }, {}, 0,
     {kDryRunDone}},
    {"KeepQuestionAnswered", &kFs2004CommandLine,
     [](CommandLineRun& run) {
       // AFCAD2 is listed and installed and the predecessor's key exists, so the question comes up
       // and is answered Yes. RJTT is listed besides, so there is still something to delete and
       // the run ends with 0.
       run.Library({"AFCAD2", "RJTT"});
       run.Install("AFCAD2");
       run.registry.AddKey(kPredecessorKey);
     },
     {}, 0, {std::string(texts::kKeepAfcad2Question.text.english), "Answer: Yes", kDryRunDone}},
    {"NoneListed", &kFs2002CommandLine, [](CommandLineRun& run) { run.Library({}); }, {}, 1,
     {"Nothing to do: no area of the add-on is listed. scenery.cfg was left as it was."}},
    {"ReadOnly", &kFs2002CommandLine, [](CommandLineRun& run) { run.Library({"RJTT"}, kAttrReadOnly); }, {}, 2,
     {"This is read only file.May I update?\nC:\\FS2002\\scenery.cfg", "Answer: No", kRefusedReadOnly}},
    {"ReadOnlyToOverwrite", &kFs2004CommandLine,
     [](CommandLineRun& run) { run.Library({"RJTT"}, kAttrReadOnly | kAttrArchive); }, {"/overwritereadonly"}, 0,
     {"This is read only file.May I update?\nC:\\FS9\\scenery.cfg", "Answer: Yes", kDryRunDone}},
    // The copy the simulator reads is the one the delete would write.
    {"ReadOnlyVirtualStoreCopy", &kFs2004CommandLine,
     [](CommandLineRun& run) {
       // The real file stays writable and just the VirtualStore copy is read-only, so the refusal
       // shows which of the two was looked at. The question names the copy's path.
       run.Library({"RJTT"});
       run.files.AddFile(kVirtualStoreCfg, *run.files.Content(run.Cfg()), kAttrReadOnly);
     },
     {}, 2, {std::string("This is read only file.May I update?\n") + kVirtualStoreCfg, "Answer: No", kRefusedReadOnly}},
    // Found by the delete only as it lowers the layers above a deleted area.
    {"BadLayer", &kFs2004CommandLine,
     [](CommandLineRun& run) {
       // RJTT sits on layer 6 and the section after it has the layer "top". Deleting RJTT means
       // lowering the layers above it, and there the value cannot be read as a number. The dry run
       // has to go as far as that computation to end with 3, as the delete does.
       std::vector<CfgSection> sections = DefaultLibrary();
       sections.push_back(Area(6, "Halvora Soft - RJTT", run.Local("RJTT"), 6));
       sections.push_back({"Area.007", {"Title=Mine", "Local=Addon Scenery\\Mine", "Layer=top"}});
       run.files.AddFile(run.Cfg(), CfgBytes(sections));
     },
     {}, 3,
     {"The Layer value \"top\" of [Area.007] is not a number.\nC:\\FS9\\scenery.cfg\nThe process will be stopped.",
      "Failed: the command was stopped."}},
    {"SimulatorRunning", &kFs2004CommandLine,
     [](CommandLineRun& run) {
       run.Library({"RJTT"});
       run.running.running = {"C:\\FS9\\fs9.exe"};
     },
     {}, 2,
     {"FS2004 (C:\\FS9\\fs9.exe) is running. Close it, then try again.",
      "Refused: the simulator has its scenery library open. scenery.cfg was left as it was."}},
    {"SecondCopy", &kFs2002CommandLine,
     [](CommandLineRun& run) {
       run.Library({"RJTT"});
       // `names` is the set of mutex names taken on the whole machine. A name put in by hand looks
       // to the tool like another copy that is running, without a second fake process.
       run.singleInstance.names->insert("KM4-FS2002");
     },
     {}, 2, {"It cannot run plural programs on same time.", "Refused: another copy of the tool is running."}},
};

void PrintTo(const DryRunCase& c, std::ostream* out) { *out << c.name; }

class DryRun : public ::testing::TestWithParam<DryRunCase> {};

// Each file's attributes and bytes, by path: a file made, changed or removed shows.
std::map<std::string, std::pair<std::uint32_t, std::string>> AllFiles(MemoryFileSystem& files) {
  // A map sorted by path, so two snapshots can be compared with ==. Files() lists what exists, so
  // the two dereferences are valid.
  std::map<std::string, std::pair<std::uint32_t, std::string>> all;
  for (const std::string& path : files.Files()) all[path] = {*files.Attributes(path), *files.Content(path)};
  return all;
}

// The dry run writes nothing, and ends as the real delete then does on the same files:
// the same lines up to the delete's own completion.
TEST_P(DryRun, WritesNothingAndEndsAsTheDeleteWould) {
  const DryRunCase& c = GetParam();
  CommandLineRun run(*c.tool);
  // RJTT's files are there before `arrange` runs, so an arrange function that places its own
  // library or registry values has the last word.
  run.Install("RJTT");
  c.arrange(run);
  const auto before = AllFiles(run.files);

  // "/dryrun" is put in second place on purpose: the real delete further down is made by erasing
  // exactly that element, which keeps all other arguments the same.
  std::vector<std::string> arguments{"/delete", "/dryrun"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  EXPECT_EQ(run.Run(arguments), c.exitCode);
  EXPECT_EQ(run.out.lines, c.lines);
  // The snapshot also notices a file that was created or removed, which the counts of the three
  // operations below do not cover.
  EXPECT_EQ(AllFiles(run.files), before);
  for (Op op : {Op::Replace, Op::Copy, Op::SetAttributes}) EXPECT_EQ(run.files.Calls(op), 0);

  // When the dry run says the delete can go ahead, its last line gives way to the two closing
  // lines of a real delete; the question and answer lines before it stay. For any other exit code
  // the two outputs must be identical.
  std::vector<std::string> expected = c.lines;
  if (c.exitCode == 0) {
    expected.back() = "Deletion from the scenery library was completed.";
    expected.push_back("Done.");
  }
  run.out.lines.clear();
  arguments.erase(arguments.begin() + 1);
  EXPECT_EQ(run.Run(arguments), c.exitCode);
  EXPECT_EQ(run.out.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, DryRun, ::testing::ValuesIn(kDryRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An area is listed when an entry's Local names its folder however it is written:
// /status, /register and /delete alike.
class ListedByFolder : public ::testing::Test {
 protected:
  // The fixture moves the add-on to the simulator's drive, where the tool writes a relative Local:
  // from C:\FS9 that is "..\Kumonami4\...". Install() and Local() of the harness still mean
  // D:\Addon, so the area's file is added by its full path. Each short name is registered for one
  // folder level, and a path may mix short and long levels.
  ListedByFolder() {
    // The add-on beside the simulator, so that the tool's Local is relative.
    run.registry.SetString(kAddonKey, "Path", "C:\\Kumonami4\\");
    run.files.AddFile("C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery\\area.bgl", "BGL");
    run.files.AddShortName("C:\\KUMONA~1", "C:\\Kumonami4");
    run.files.AddShortName("C:\\Kumonami4\\ADDONS~1", "C:\\Kumonami4\\Addon Scenery");
    run.files.AddShortName("C:\\Kumonami4\\Addon Scenery\\HALVOR~1", "C:\\Kumonami4\\Addon Scenery\\Halvora Soft");
  }
  // Replaces the library by the default one plus a single RJTT entry in Area.006, whose Local is
  // the spelling under test.
  void LibraryWith(const std::string& local) {
    std::vector<CfgSection> sections = DefaultLibrary();
    sections.push_back(Area(6, "Halvora Soft - RJTT", local, 6));
    run.files.AddFile(run.Cfg(), CfgBytes(sections));
  }
  CommandLineRun run{kFs2004CommandLine};
};

TEST_F(ListedByFolder, StatusFindsTheAreaUnderAnySpellingOfItsFolder) {
  const struct {
    const char* local;
    bool listed;
  } cases[] = {
      {"..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", true},  // the tool's own form
      {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", true},  // absolute, as the simulator writes it
      {"c:\\KUMONAMI4\\addon scenery\\halvora soft\\rjtt", true},
      {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\\\\", true},
      {"C:\\FS9\\.\\..\\Kumonami4\\Addon Scenery\\.\\Halvora Soft\\RJTT\\.", true},
      {"Scenery\\..\\..\\Kumonami4\\Addon Scenery\\Halvora Soft\\x\\..\\RJTT", true},
      {"C:/Kumonami4/Addon Scenery/Halvora Soft/RJTT/", true},
      {"\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", true},  // the simulator's drive
      {"C:\\KUMONA~1\\ADDONS~1\\HALVOR~1\\RJTT", true},
      {"..\\KUMONA~1\\Addon Scenery\\HALVOR~1\\RJTT", true},
      {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT2", false},
      {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft", false},
      {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\\Scenery", false},
      {"Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", false},  // under the simulator's folder
      {"D:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", false},
      {"C:\\KUMONA~2\\ADDONS~1\\HALVOR~1\\RJTT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    LibraryWith(c.local);
    run.out.lines.clear();
    EXPECT_EQ(run.Run({"/status", "RJTT"}), c.listed ? 0 : 1) << run.out.All();
    // The Local in the output is the form the tool itself would write, whatever spelling the
    // library has. That is why the expected line is the same for every case but for "yes" or "no".
    EXPECT_EQ(run.out.lines.front(), std::string("RJTT: installed yes, listed ") + (c.listed ? "yes" : "no") +
                                         ", Local=..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT");
  }
}

// Before, /register appended a second entry for a folder listed under another
// spelling, and /delete left that entry behind: "no area of the add-on is listed".
TEST_F(ListedByFolder, RegisterAndDeleteFindTheAreaUnderAnySpellingOfItsFolder) {
  const std::string own = "..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT";
  const struct {
    const char* name;
    std::vector<std::string> locals;  // the library's entries for the folder, in order
  } cases[] = {
      {"absolute", {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT"}},
      {"short names, other case, a trailing dot", {"c:\\KUMONA~1\\ADDONS~1\\halvor~1\\rjtt."}},
      {"the tool's own and an absolute one", {own, "C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CfgSection> sections = DefaultLibrary();
    for (const std::string& local : c.locals) {
      // The size of the list is the next area number: the first entry becomes Area.006, and in the
      // case with two entries the second becomes Area.007.
      const int number = static_cast<int>(sections.size());
      sections.push_back(Area(number, "Halvora Soft - RJTT", local, number));
    }
    run.files.AddFile(run.Cfg(), CfgBytes(sections));
    const std::string before = *run.files.Content(run.Cfg());

    run.out.lines.clear();
    // Exit code 1 means that the area was found as listed. A missed spelling would have led to a
    // second entry and exit code 0.
    EXPECT_EQ(run.Run({"/register"}), 1) << run.out.All();
    EXPECT_EQ(run.out.lines.back(),
              "Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was "
              "left as it was.");
    EXPECT_EQ(run.files.Content(run.Cfg()), before);

    EXPECT_EQ(run.Run({"/delete"}), 0) << run.out.All();
    // The library must be byte for byte the default one again. With two entries for the same
    // folder this also shows that the delete takes both and not just the first it meets.
    EXPECT_EQ(run.files.Content(run.Cfg()), CfgBytes(DefaultLibrary()));
    EXPECT_EQ(run.Run({"/status", "RJTT"}), 1) << run.out.All();
  }
}

// A Local whose last name is the area folder's short name names it too, with its
// parents in any spelling: "OrvaneShoto" has a short name, "RJTT" has none.
TEST_F(ListedByFolder, AShortNameInTheLastNameIsTheFolderToo) {
  const std::string orvane = "C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\OrvaneShoto";
  run.files.AddFile(orvane + "\\Scenery\\area.bgl", "BGL");
  run.files.AddShortName("C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\ORVANE~1", orvane);
  // The spellings put the short name at the end, with parents long, short or mixed. In the second
  // the trailing dot and blank are dropped as Windows drops them. In the third "ORVANE~1\.."
  // cancels out, so it does not matter that no such folder lies directly in C:\Kumonami4.
  for (const char* local : {"C:\\Kumonami4\\Addon Scenery\\Halvora Soft\\ORVANE~1",
                            "..\\KUMONA~1\\ADDONS~1\\HALVOR~1\\orvane~1. ", "C:\\KUMONA~1\\ORVANE~1\\..\\ADDONS~1\\HALVOR~1\\ORVANE~1\\"}) {
    SCOPED_TRACE(local);
    std::vector<CfgSection> sections = DefaultLibrary();
    sections.push_back(Area(6, "Halvora Soft - RJTT", "..\\Kumonami4\\Addon Scenery\\Halvora Soft\\RJTT", 6));
    sections.push_back(Area(7, "Kumonami - OrvaneShoto", local, 7));
    run.files.AddFile(run.Cfg(), CfgBytes(sections));
    const std::string before = *run.files.Content(run.Cfg());

    run.out.lines.clear();
    EXPECT_EQ(run.Run({"/status", "OrvaneShoto"}), 0) << run.out.All();
    EXPECT_EQ(run.Run({"/register"}), 1) << run.out.All();
    // Both areas are installed and listed, so /register has nothing to add and must not rewrite
    // the file, not even to put the tool's own spelling in place of the short name.
    EXPECT_EQ(run.files.Content(run.Cfg()), before);
    EXPECT_EQ(run.Run({"/delete", "/orvane:remove"}), 0) << run.out.All();
    // Both entries go, the one with the plain name and the one with the short name, and the
    // default library is left byte for byte.
    EXPECT_EQ(run.files.Content(run.Cfg()), CfgBytes(DefaultLibrary()));
  }
}

TEST(CommandLineRun, OverwriteReadOnlyClearsTheAttributeAndRegisters) {
  CommandLineRun run(kFs2004CommandLine);
  run.Library({}, kAttrReadOnly | kAttrArchive);
  run.Install("RJTT");
  EXPECT_EQ(run.Run({"/register", "/overwritereadonly"}), 0) << run.out.All();
  EXPECT_TRUE(run.Listed("RJTT"));
  // The attribute stays cleared after the save: the tool does not put it back. value_or(0) only
  // unwraps the optional; that the file exists is already shown by Listed above.
  EXPECT_EQ(run.files.Attributes(run.Cfg()).value_or(0) & kAttrReadOnly, 0u);
  // Element 0 is the read-only question and element 1 its answer. The option answers the question;
  // it does not keep it from being printed.
  EXPECT_EQ(run.out.lines[1], "Answer: Yes");
  EXPECT_EQ(run.out.lines.back(), "Done.");
}

TEST(CommandLineRun, FailuresGiveThreeWithTheWindowsMessage) {
  // Ways for a command to stop with exit code 3. `message` is the first line of the output; an
  // empty one leaves that line unchecked, as for the write error, whose reason has a test of its
  // own below.
  struct Case {
    const char* name;
    std::function<void(CommandLineRun&)> arrange;
    std::vector<std::string> arguments;
    std::string message;
  };
  // The last argument of FailOn is the index of the failing call, counted from 0. With 0 the first
  // copy fails, which is the one to scenery.HVS_ORG, and the message has to name that file and the
  // system's reason.
  const Case cases[] = {
      {"missing scenery.cfg", [](CommandLineRun& run) { run.files.Remove(run.Cfg()); }, {"/register"},
       "There are no \"scenery.cfg\".\nThe process will be stopped."},
      {"missing scenery.cfg in /folder:", [](CommandLineRun&) {}, {"/delete", "/folder:E:\\Elsewhere"},
       "There are no \"scenery.cfg\".\nThe process will be stopped."},
      {"write error", [](CommandLineRun& run) { run.files.FailOn(Op::Replace, "The disk is full."); },
       {"/register"}, ""},
      // scenery.HVS_ORG is the first copy, made before anything is written.
      {"first copy fails", [](CommandLineRun& run) { run.files.FailOn(Op::Copy, "The disk is full.", 0); },
       {"/register"},
       "The backup \"C:\\FS9\\scenery.HVS_ORG\" could not be made.\nThe disk is full.\nThe process will be "
       "stopped."},
      {"no add-on key",
       [](CommandLineRun& run) {
         // Assigning a new registry drops both keys that the harness recorded. The simulator's is
         // put back, so the add-on's folder is the one thing that is missing.
         run.registry = testing::MemoryRegistry();
         run.registry.SetString(kSim9Key, "EXE Path", "C:\\FS9\\");
       },
       {"/status"}, "Installation place of the add-on software dose not found.\nThe process will be stopped."},
      {"no simulator key",
       [](CommandLineRun& run) {
         // The same the other way round: only the add-on's key is left, so the message has to
         // point to /folder: as the way out.
         run.registry = testing::MemoryRegistry();
         run.registry.SetString(kAddonKey, "Path", "D:\\Addon\\");
       },
       {"/register"},
       "The simulator's folder is not known (its registry entry is missing). Give it with /folder:PATH."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineRun run(kFs2004CommandLine);
    run.Library({"AFCAD2"});
    // Read before `arrange`, which may remove the file or make it unwritable.
    const std::string before = *run.files.Content(run.Cfg());
    run.Install("RJTT");
    c.arrange(run);
    EXPECT_EQ(run.Run(c.arguments), 3);
    ASSERT_FALSE(run.out.lines.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(run.out.lines.front(), c.message);
    }
    EXPECT_EQ(run.out.lines.back(), "Failed: the command was stopped.");
    // In the first case the library has been removed, so there may be no content to compare. Where
    // it still exists, a failed command must have left it as it was.
    if (auto after = run.files.Content(run.Cfg())) {
      EXPECT_EQ(*after, before);
    }
    EXPECT_FALSE(run.singleInstance.Holds());
  }
}

// An add-on folder whose name the code page cannot hold: every command names it
// and fails, and touches nothing (before, "?" in its place found no area, and
// /register said there was nothing installed).
TEST(CommandLineRun, AnAddonFolderTheCodePageCannotHoldIsNamedAndNothingIsTouched) {
  const std::vector<std::vector<std::string>> commands = {
      {"/register"}, {"/delete"}, {"/status"}, {"/status", "RJTT"}, {"/registerfacility", "RJTT"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    // /registerfacility is a switch of the FS2002 tool alone; given to the other tool it would end
    // as a usage error with 4 before the folder is looked at.
    CommandLineRun run(command[0] == "/registerfacility" ? kFs2002CommandLine : kFs2004CommandLine);
    run.Library({"RJTT"});
    run.Install("RJTT");
    run.files.AddFile(run.Sim() + "\\Scenedb\\AFDFILES\\scenery\\japanafd.bgl", "facility data");
    run.registry.SetValue(kAddonKey, "Path",
                          RegistryValue{kRegSz, std::string("D:\\??\\Addon\0", 12),
                                        "D:\\\xCE\xB1\xCE\xB2\\Addon"});  // αβ
    // The count before the run, so that the check below is about the reads of the command alone.
    const int readsBefore = run.files.Calls(Op::Read);
    EXPECT_EQ(run.Run(command), 3);
    EXPECT_EQ(run.out.lines,
              (std::vector<std::string>{"The installation place of the add-on software \"D:\\αβ\\Addon\" has "
                                        "characters that this system's code page cannot hold.\nThe process will be "
                                        "stopped.",
                                        "Failed: the command was stopped."}));
    EXPECT_EQ(run.files.Calls(Op::Read), readsBefore);
    for (Op op : {Op::Replace, Op::Copy, Op::SetAttributes}) EXPECT_EQ(run.files.Calls(op), 0);
    // Matters for the facility command: FacMerge.exe must not have been started either.
    EXPECT_TRUE(run.starter.calls.empty());
    EXPECT_FALSE(run.singleInstance.Holds());
  }
}

TEST(CommandLineRun, AWriteErrorIsReportedWithTheSystemsReason) {
  CommandLineRun run(kFs2002CommandLine);
  run.Library({});
  run.Install("RJTT");
  run.files.FailOn(Op::Replace, "The disk is full.");
  EXPECT_EQ(run.Run({"/register"}), 3);
  // Searched in the joined output, since the system's reason is one line inside a longer message.
  EXPECT_NE(run.out.All().find("The disk is full."), std::string::npos) << run.out.All();
}

TEST(CommandLineRun, TheSimulatorFolderOptionReplacesTheRegistrysFolder) {
  CommandLineRun run(kFs2004CommandLine);
  // The new registry has no simulator key and no library was put into C:\FS9, so the command can
  // succeed only through /folder:. The option's value has a trailing backslash and blanks in it.
  run.registry = testing::MemoryRegistry();
  run.registry.SetString(kAddonKey, "Path", "D:\\Addon\\");
  run.files.AddFile("E:\\Games\\FS 9\\scenery.cfg", CfgBytes(DefaultLibrary()));
  run.Install("RJFF");
  EXPECT_EQ(run.Run({"/register", "/folder:E:\\Games\\FS 9\\"}), 0) << run.out.All();
  EXPECT_NE(run.files.Content("E:\\Games\\FS 9\\scenery.cfg")->find("Local=" + run.Local("RJFF")),
            std::string::npos);
  // The copy of the new library goes beside the library in use, not into a folder from the
  // registry.
  EXPECT_TRUE(run.files.Content("E:\\Games\\FS 9\\NewScenery.CFG").has_value());
}

// A relative /folder: is read against the folder the tool was started in, once,
// before the tool goes into its own folder. Before, a leading "..\\" was dropped:
// /status said "not listed", and /register found no scenery.cfg.
TEST(CommandLineRun, ARelativeFolderOptionIsReadInTheFolderTheToolWasStartedIn) {
  // Every pair must lead to C:\FS9. From C:\Games\Tools, "..\..\FS9" climbs two levels to the root
  // and goes down again. "c:..\FS9" starts in C:\Games, since that is the current folder of the
  // same drive, and climbs one level. "C:FS9" from D:\Games has no current folder on C: to go by
  // and starts at its root.
  const struct {
    const char* start;
    const char* folder;
  } cases[] = {
      {"C:\\Games\\Tools", "..\\..\\FS9"},
      {"C:\\", "FS9\\"},
      {"C:\\Games", "\\FS9"},            // the drive's root
      {"C:\\Games", "c:..\\FS9"},        // drive-relative: the folder started in, on its drive
      {"D:\\Games", "C:FS9"},             // another drive: its root
      {"C:\\Games", "..\\.\\FS9. "},     // trailing dots and spaces dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.folder);
    CommandLineRun run(kFs2004CommandLine);
    run.registry = testing::MemoryRegistry();
    run.registry.SetString(kAddonKey, "Path", "D:\\Addon\\");
    run.Library({"RJTT"});
    run.Install("RJTT");
    run.programFolder.currentFolder = c.start;
    const std::string folder = std::string("/folder:") + c.folder;
    const std::string before = *run.files.Content(run.Cfg());
    EXPECT_EQ(run.Run({"/status", "RJTT", folder}), 0) << run.out.All();
    // RJTT is installed and listed, so exit code 1 means that the library was found and needed no
    // change. A folder read wrongly would give 3 for a missing scenery.cfg.
    EXPECT_EQ(run.Run({"/register", folder}), 1) << run.out.All();
    EXPECT_EQ(run.files.Content(run.Cfg()), before);
  }
}

// An EXE Path the code page cannot hold: before, "?" in its place named no folder,
// and the commands said there was no scenery.cfg. /folder: still goes.
TEST(CommandLineRun, ASimulatorFolderTheCodePageCannotHoldIsNamed) {
  const std::vector<std::vector<std::string>> commands = {
      {"/register"}, {"/delete"}, {"/status"}, {"/status", "RJTT"}, {"/check"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.back());
    CommandLineRun run(kFs2004CommandLine);
    run.Library({"RJTT"});
    run.Install("RJTT");
    run.registry.SetValue(kSim9Key, "EXE Path",
                          RegistryValue{kRegSz, std::string("C:\\??\\FS9\0", 10), "C:\\\xCE\xB1\xCE\xB2\\FS9"});
    EXPECT_EQ(run.Run(command), 3);
    EXPECT_EQ(run.out.lines,
              (std::vector<std::string>{"The installation place of the simulator \"C:\\αβ\\FS9\" has characters that "
                                        "this system's code page cannot hold.\nThe process will be stopped.",
                                        "Failed: the command was stopped."}));
    // Reads are ruled out as well: the tool must not try the path with the "?" in it, which names
    // no folder.
    for (Op op : {Op::Read, Op::Replace, Op::Copy, Op::SetAttributes}) EXPECT_EQ(run.files.Calls(op), 0);

    std::vector<std::string> withFolder = command;
    withFolder.push_back("/folder:C:\\FS9");
    // With /folder: the registry's simulator path no longer matters. The exit codes differ between
    // the commands, for example 1 for /register since RJTT is listed already, so the test just
    // rules out the failure.
    EXPECT_NE(run.Run(withFolder), 3) << run.out.All();
  }
}

TEST(CommandLineRun, AnotherCopyRunningRefusesBeforeAnythingIsRead) {
  CommandLineRun run(kFs2004CommandLine);
  run.Library({});
  run.Install("RJTT");
  // Plays the tool's window in another process: it shares the set of taken names with the run's
  // own fake and takes the FS2004 name first. The false result says that nobody had it before.
  testing::FakeSingleInstance window;
  window.names = run.singleInstance.names;
  ASSERT_FALSE(window.CreateAndCheckExisted("KM4-FS2004"));

  EXPECT_EQ(run.Run({"/register"}), 2);
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"It cannot run plural programs on same time.",
                                                     "Refused: another copy of the tool is running."}));
  EXPECT_FALSE(run.Listed("RJTT"));
  // The mutex is tried before the registry is read, so a refused copy knows neither folder yet.
  EXPECT_EQ(run.registry.reads, 0);
  // The other tool's copy is no obstacle.
  CommandLineRun other(kFs2002CommandLine);
  // The same set of names, but the FS2002 tool asks for another name, so the two tools may run
  // side by side.
  other.singleInstance.names = run.singleInstance.names;
  other.Library({});
  other.Install("RJTT");
  EXPECT_EQ(other.Run({"/register"}), 0);
}

TEST(CommandLineRun, UsageErrorsAndHelpTakeNoMutex) {
  CommandLineRun run(kFs2004CommandLine);
  EXPECT_EQ(run.Run({"/register", "/delete"}), 4);
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"Only one command may be given, not both /register and /delete.",
                                                     "Type KM4_FS9 /? for help."}));
  EXPECT_EQ(run.Run({"/?"}), 0);
  // Neither the usage error nor the help even tries the mutex, so both work while the tool's
  // window is open.
  EXPECT_TRUE(run.singleInstance.checked.empty());
}

TEST(CommandLineRun, HelpNamesWhatEachToolHas) {
  for (const CommandLineTool* tool : {&kFs2004CommandLine, &kFs2002CommandLine}) {
    for (Language language : {Language::English, Language::Japanese}) {
      CommandLineRun run(*tool, language);
      ASSERT_EQ(run.Run({"/?"}), 0);
      // The help is given to the sink in one call, so it is one element however many lines it has.
      ASSERT_EQ(run.out.lines.size(), 1u);
      const std::string& help = run.out.lines[0];
      const bool fs2004 = tool == &kFs2004CommandLine;
      EXPECT_NE(help.find(std::string(tool->programName) + " "), std::string::npos);
      // Each tool's help has to mention its own switches and be silent about the other's: /afcad2
      // appears for FS2004 only and /registerfacility for FS2002 only. Comparing the search result
      // with the flag checks both directions at once.
      EXPECT_EQ(help.find("/afcad2") != std::string::npos, fs2004) << help;
      EXPECT_EQ(help.find("/registerfacility") != std::string::npos, !fs2004) << help;
      EXPECT_NE(help.find(fs2004 ? "RJTT_GC4" : "RJTT_GC2"), std::string::npos) << help;
      for (const char* line : {"/register", "/delete", "/status [AREA]", "/check", "/folder:PATH", "/overwritereadonly",
                               "/orvane:keep|remove", "/dryrun", "  4  "})
        EXPECT_NE(help.find(line), std::string::npos) << line;
      // The Japanese heading must be present in the Japanese help and absent from the English one,
      // while the switch names above are the same in both.
      EXPECT_EQ(help.find("使い方") != std::string::npos, language == Language::Japanese);
    }
  }
}

TEST(CommandLineRun, StatusListsEveryAreaAndAnAreasExitCodeTellsWhetherItIsListed) {
  CommandLineRun run(kFs2004CommandLine);
  // RJTT is listed and installed, AFCAD2 only listed, RJFF only installed and the others neither,
  // so all four combinations appear in the list.
  run.Library({"RJTT", "AFCAD2"});
  run.Install("RJTT");
  run.Install("RJFF");
  EXPECT_EQ(run.Run({"/status"}), 0);
  // The areas come in the order of the tool's catalogue, not of the library, where RJTT stands
  // before AFCAD2. The list over all areas ends with 0 although some are not listed; the exit code
  // tells about listing only when one area is named.
  const std::vector<std::string> expected{
      "AFCAD2: installed no, listed yes, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\AFCAD2",
      "OrvaneShoto: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\OrvaneShoto",
      "RJTF: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTF",
      "RJTO: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTO",
      "RJCH: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJCH",
      "RJFF: installed yes, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJFF",
      "RJTT: installed yes, listed yes, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT",
      "RJTT_GC4: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT_GC4",
      "Km4_Vehicles: installed no, listed no, Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\Km4_Vehicles",
      "Copy C:\\FS9\\scenery.HVS_BAK: none",
      "Copy C:\\FS9\\scenery.HVS_ORG: none",
      "Done."};
  EXPECT_EQ(run.out.lines, expected);

  const struct {
    const char* area;
    int exitCode;
    // The area may be typed in any case, and the answer uses the catalogue's spelling: "rjtt" is
    // answered as RJTT and "afcad2" as AFCAD2.
    const char* closing;
  } areas[] = {{"rjtt", 0, "RJTT is listed in the scenery library."},
               {"RJFF", 1, "RJFF is not listed in the scenery library."},
               {"afcad2", 0, "AFCAD2 is listed in the scenery library."}};
  for (const auto& area : areas) {
    run.out.lines.clear();
    EXPECT_EQ(run.Run({"/status", area.area}), area.exitCode) << area.area;
    ASSERT_EQ(run.out.lines.size(), 2u);
    EXPECT_EQ(run.out.lines[1], area.closing);
  }
  EXPECT_FALSE(run.files.Content(run.Backup()).has_value());
}

TEST(CommandLineRun, JapaneseBuildWritesJapaneseTexts) {
  CommandLineRun run(kFs2004CommandLine, Language::Japanese);
  run.Library({});
  run.Install("RJTT");
  EXPECT_EQ(run.Run({"/register"}), 0);
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"シーナリーライブラリの登録が完了しました。", "処理が完了しました。"}))
      << run.out.All();
  run.out.lines.clear();
  EXPECT_EQ(run.Run({"/status", "RJTT"}), 0);
  EXPECT_EQ(run.out.lines.back(), "RJTT はシーナリーライブラリに登録されています。");
  run.out.lines.clear();
  // A usage error follows the language too, including the hint, while the switch is quoted as it
  // was typed.
  EXPECT_EQ(run.Run({"/bogus"}), 4);
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{"不明なスイッチです: /bogus",
                                                     "ヘルプを表示するには KM4_FS9 /? と入力して下さい。"}));
}

// --- /check: the whole library, read only

// The folders of the default library's areas, as the simulator installs them.
void DefaultFolders(CommandLineRun& run) {
  // /check reports an area whose folder does not exist, so without these five folders each default
  // area would be a finding of its own.
  for (const char* local : {"Scenery\\World", "Scenery\\BASE", "Scenery\\0000", "Scenery\\Props", "Addon Scenery"})
    run.files.AddFolder(run.Sim() + "\\" + local);
}

// The default library with its folders, and more sections after it.
void CheckedLibrary(CommandLineRun& run, std::vector<CfgSection> more) {
  // The extra sections come after the five default areas, and only the default areas get their
  // folders. A case that wants its own areas found has to add their folders itself.
  std::vector<CfgSection> sections = DefaultLibrary();
  sections.insert(sections.end(), more.begin(), more.end());
  run.files.AddFile(run.Cfg(), CfgBytes(sections));
  DefaultFolders(run);
}

// The generated library of a heavy user, with the folder of every area.
void HeavyLibrary(CommandLineRun& run) {
  const std::string bytes = km4::bench::GenerateSceneryCfg(999);
  run.files.AddFile(run.Cfg(), bytes);
  // The library is parsed to learn the Local of each area, and each folder is made under the
  // simulator's, as the generated Locals are relative. Sections without a Local, such as
  // [General], read as "" and are skipped.
  const IniDocument document = IniDocument::Parse(bytes, run.codePage);
  for (std::size_t i = 0; i < document.SectionCount(); ++i) {
    const std::string local = document.ReadValueAt(i, "Local", "");
    if (!local.empty()) run.files.AddFolder(run.Sim() + "\\" + local);
  }
}

// Register and delete ask the file system after the add-on's folders, not after
// every area of the library: a thousand more areas that name other folders, under
// every kind of spelling but the last name, cost no call. Counted on a library of
// 996 areas, which the register fills up to 999 and the delete empties again.
TEST(CommandLineRun, RegisterAndDeleteMakeAsManyFileCallsForAnyNumberOfOtherAreas) {
  // Builds a library of 996 generated areas plus `otherAreas` more, registers and deletes three
  // add-on areas, and returns how many file system calls each command made. It is called twice,
  // and the two results are compared.
  const auto calls = [](int otherAreas) {
    CommandLineRun run(kFs2004CommandLine);
    std::string bytes = km4::bench::GenerateSceneryCfg(996);
    // Unnumbered area sections, as the simulator keeps them; each Local another folder.
    static const char* const kForms[] = {"Addon Scenery\\Other\\", "C:\\FS9\\Addon Scenery\\Other\\",
                                         "c:..\\FS9\\ADDON~1\\Other\\", "D:\\Addon\\Addon Scenery\\Halvora Soft\\"};
    for (int i = 0; i < otherAreas; ++i) {
      char section[64];
      // The section name is a letter for the hundreds and two digits: i = 250 gives [Area.c50].
      // With i up to 999 the letters run from a to j, so no name comes twice. The same i picks the
      // form kForms[2], the last name RJTT250 and the layer 1250.
      std::snprintf(section, sizeof section, "[Area.%c%02d]\r\nLocal=", 'a' + i / 100, i % 100);
      bytes += section + std::string(kForms[i % 4]) + "RJTT" + std::to_string(i) + "\r\nLayer=" +
               std::to_string(1000 + i) + "\r\nActive=TRUE\r\n\r\n";
    }
    run.files.AddFile(run.Cfg(), bytes);
    for (std::string_view area : {"RJTT", "RJFF", "RJCH"}) run.Install(area);

    // Counts are taken as differences, because the counter keeps running over both commands.
    int before = run.files.Calls();
    EXPECT_EQ(run.Run({"/register"}), 0) << run.out.All();
    const int registerCalls = run.files.Calls() - before;
    EXPECT_TRUE(run.Listed("RJTT") && run.Listed("RJFF") && run.Listed("RJCH"));

    before = run.files.Calls();
    EXPECT_EQ(run.Run({"/delete"}), 0) << run.out.All();
    const int deleteCalls = run.files.Calls() - before;
    EXPECT_FALSE(run.Listed("RJTT") || run.Listed("RJFF") || run.Listed("RJCH"));
    // Every other area stays.
    const std::size_t sections = IniDocument::Parse(*run.files.Content(run.Cfg()), run.codePage).SectionCount();
    // One [General] section, the 996 generated areas and the others. The three registered areas
    // must be gone and nothing else.
    EXPECT_EQ(sections, 1 + 996 + static_cast<std::size_t>(otherAreas));
    return std::pair{registerCalls, deleteCalls};
  };
  const auto [registerCalls, deleteCalls] = calls(0);
  const auto [registerMore, deleteMore] = calls(1000);
  // Equal, not merely close: one extra question for one of the thousand areas would already fail.
  // The last of the four forms puts areas into the add-on's own parent folder, where only the last
  // name, such as RJTT3, tells them from RJTT.
  EXPECT_EQ(registerMore, registerCalls);
  EXPECT_EQ(deleteMore, deleteCalls);
  std::printf("file system calls, 996 + 3 areas: register %d, delete %d; 1000 more: register %d, delete %d\n",
              registerCalls, deleteCalls, registerMore, deleteMore);
}

// One library and what /check must say about it. The closing line is built by the test from
// `areas`, `cfg` and the number of findings, so a case gives only the finding lines.
struct CheckCase {
  const char* name;
  std::function<void(CommandLineRun&)> arrange;
  int areas;
  std::vector<std::string> findings;  // the lines before the closing one
  std::string cfg = "C:\\FS9\\scenery.cfg";
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

const CheckCase kCheckCases[] = {
    {"SoundLibrary",
     [](CommandLineRun& run) {
       // Everything here is in order: an absolute Local in another case, one that climbs out of
       // the simulator's folder, two areas that share a folder with a default one, the layer 0,
       // and "$A", which counts as a number. Five default areas and these five make ten.
       CheckedLibrary(run, {Area(6, "Mine", "Addon Scenery\\Mine\\", 6),
                            Area(7, "Elsewhere", "d:\\scenery\\elsewhere", 7),
                            Area(8, "Beside", "..\\Beside", 8), Area(9, "Hex layer", "Scenery\\World", 0),
                            {"Area.010", {"Title=Hex layer", "Local=Scenery\\BASE", "Layer=$A"}}});
       run.files.AddFolder("C:\\FS9\\Addon Scenery\\Mine");
       run.files.AddFolder("D:\\Scenery\\Elsewhere");
       run.files.AddFolder("C:\\Beside");
     },
     10, {}},
    {"RelativeLocalGone",
     [](CommandLineRun& run) { CheckedLibrary(run, {Area(6, "Gone", "Addon Scenery\\Gone", 6)}); }, 6,
     {"[Area.006] Title=Gone, Local=Addon Scenery\\Gone: the folder C:\\FS9\\Addon Scenery\\Gone does not exist"}},
    {"AbsoluteLocalGone",
     [](CommandLineRun& run) { CheckedLibrary(run, {Area(6, "Old Airport", "D:\\Old\\Airport", 6)}); }, 6,
     {"[Area.006] Title=Old Airport, Local=D:\\Old\\Airport: the folder D:\\Old\\Airport does not exist"}},
    {"ClimbingLocalGone",
     [](CommandLineRun& run) {
       CheckedLibrary(run, {Area(6, "Vol.3", "..\\Kumonami3\\RJTT", 6)});
       // The folder exists under C:\FS9, where a Local whose leading "..\" was ignored would lead.
       // The right reading is C:\Kumonami3\RJTT, so the finding has to come all the same.
       run.files.AddFolder("C:\\FS9\\Kumonami3\\RJTT");  // not where the Local leads
     },
     6, {"[Area.006] Title=Vol.3, Local=..\\Kumonami3\\RJTT: the folder C:\\Kumonami3\\RJTT does not exist"}},
    {"LocalNamesAFile",
     [](CommandLineRun& run) {
       CheckedLibrary(run, {Area(6, "A file", "Addon Scenery\\a.bgl", 6)});
       run.files.AddFile("C:\\FS9\\Addon Scenery\\a.bgl", "BGL");
     },
     6,
     {"[Area.006] Title=A file, Local=Addon Scenery\\a.bgl: the folder C:\\FS9\\Addon Scenery\\a.bgl does not "
      "exist"}},
    // "C:name" as the simulator, in its own folder, reads it; another drive from its root.
    {"DriveRelativeLocals",
     [](CommandLineRun& run) {
       CheckedLibrary(run, {Area(6, "Mine", "c:Addon Scenery\\Mine", 6), Area(7, "Gone", "D:Gone", 7)});
       run.files.AddFolder("C:\\FS9\\Addon Scenery\\Mine");
       // These two folders are decoys. The tool changes into C:\Kumonami4 at its start, so asking
       // the system for "c:Addon Scenery\Mine" directly would be answered from there and not from
       // C:\FS9.
       run.files.AddFolder("C:\\Kumonami4\\Addon Scenery\\Mine");  // the tool's own folder: no matter
       run.files.AddFolder("D:\\Kumonami4\\Gone");
     },
     7, {"[Area.007] Title=Gone, Local=D:Gone: the folder D:\\Gone does not exist"}},
    {"TrailingDotsAndSpacesAsWindowsDropsThem",
     [](CommandLineRun& run) {
       CheckedLibrary(run, {Area(6, "Dot", "Addon Scenery\\Mine.", 6), Area(7, "Space", "Addon Scenery.\\Mine ", 7)});
       run.files.AddFolder("C:\\FS9\\Addon Scenery\\Mine");
     },
     7, {}},
    {"NoLocal",
     [](CommandLineRun& run) {
       // The last line is the word Local without an equals sign. It is treated like an empty
       // value, and the finding shows "Local=" with nothing behind it.
       CheckedLibrary(run, {{"Area.006", {"Title=Nowhere", "Layer=6", "Active=TRUE", "Local"}}});
     },
     6, {"[Area.006] Title=Nowhere, Local=: Local is missing or empty"}},
    {"EmptyLocal",
     [](CommandLineRun& run) { CheckedLibrary(run, {{"Area.006", {"Title=Empty", "Local=", "Layer=6"}}}); }, 6,
     {"[Area.006] Title=Empty, Local=: Local is missing or empty"}},
    {"SectionNameTwice",
     [](CommandLineRun& run) {
       // Section names are compared without regard to case, so AREA.005 repeats the default
       // Area.005. Both areas are reported, each in its own spelling, which makes two findings for
       // one clash.
       CheckedLibrary(run, {{"AREA.005", {"Title=Twin", "Local=Scenery\\World", "Layer=6"}}});
     },
     6,
     {"[Area.005] Title=Addon Scenery, Local=Addon Scenery: another area has the same section name",
      "[AREA.005] Title=Twin, Local=Scenery\\World: another area has the same section name"}},
    {"LayerNotANumber",
     [](CommandLineRun& run) {
       // A word, no Layer at all and a number with a blank after it. The blank alone is enough to
       // make "8 " no number, and a missing value is shown as "".
       CheckedLibrary(run, {{"Area.006", {"Title=Word", "Local=Scenery\\World", "Layer=six"}},
                            {"Area.007", {"Title=None", "Local=Scenery\\World"}},
                            {"Area.008", {"Title=Blank after", "Local=Scenery\\World", "Layer=8 "}}});
     },
     8,
     {"[Area.006] Title=Word, Local=Scenery\\World: Layer \"six\" is not a number",
      "[Area.007] Title=None, Local=Scenery\\World: Layer \"\" is not a number",
      "[Area.008] Title=Blank after, Local=Scenery\\World: Layer \"8 \" is not a number"}},
    {"EveryFindingOfOneAreaInOrder",
     [](CommandLineRun& run) { CheckedLibrary(run, {{"Area.003", {"Title=Broken", "Layer=x"}}}); }, 6,
     {"[Area.003] Title=0000 Base, Local=Scenery\\0000: another area has the same section name",
      "[Area.003] Title=Broken, Local=: Local is missing or empty",
      "[Area.003] Title=Broken, Local=: another area has the same section name",
      "[Area.003] Title=Broken, Local=: Layer \"x\" is not a number"}},
    {"OnlyAreaSectionsAreChecked",
     [](CommandLineRun& run) {
       // Area.0006 has four digits and does not count as an area, and neither do [Areas] or a
       // second [General]. Their gone folder, bad layer and empty Local bring no finding, and the
       // count stays at five.
       CheckedLibrary(run, {{"Area.0006", {"Title=Four digits", "Local=Gone", "Layer=x"}},
                            {"General", {"Title=Twice"}},
                            {"Areas", {"Local="}}});
     },
     5, {}},
    {"HeavyLibrary", HeavyLibrary, 999, {}},
    {"HeavyLibraryWithOneFolderGone",
     [](CommandLineRun& run) {
       HeavyLibrary(run);
       run.files.Remove("C:\\FS9\\Scenery\\0000");
     },
     999, {"[Area.002] Title=0000 Base, Local=Scenery\\0000: the folder C:\\FS9\\Scenery\\0000 does not exist"}},
    {"NulByte",
     [](CommandLineRun& run) {
       // The text ends at the NUL byte for the parser, so the second area is neither counted nor
       // checked. One area is checked, and the finding tells that the rest was not.
       DefaultFolders(run);
       run.files.AddFile(run.Cfg(), "[Area.001]\r\nLocal=Scenery\\World\r\nLayer=1\r\n" + std::string(1, '\0') +
                                        "[Area.002]\r\nLocal=Gone\r\n");
     },
     1, {"C:\\FS9\\scenery.cfg holds a NUL byte: the lines after it were not checked."}},
    {"TheVirtualStoreCopy",
     [](CommandLineRun& run) {
       // The library in C:\FS9 is sound and the VirtualStore copy has one area more, so the
       // finding shows which file was read. Its relative Local is still resolved against C:\FS9,
       // not against the folder of the copy.
       CheckedLibrary(run, {});
       std::vector<CfgSection> sections = DefaultLibrary();
       sections.push_back(Area(6, "Mine", "Addon Scenery\\Mine", 6));
       run.files.AddFile("C:\\Users\\Player\\AppData\\Local\\VirtualStore\\FS9\\scenery.cfg", CfgBytes(sections));
     },
     6, {"[Area.006] Title=Mine, Local=Addon Scenery\\Mine: the folder C:\\FS9\\Addon Scenery\\Mine does not exist"},
     "C:\\Users\\Player\\AppData\\Local\\VirtualStore\\FS9\\scenery.cfg"},
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, ListsEachFindingAndTellsByItsExitCodeWhetherThereWasAny) {
  const CheckCase& c = GetParam();
  CommandLineRun run(kFs2004CommandLine);
  c.arrange(run);
  const std::vector<std::string> filesBefore = run.files.Files();
  const std::string cfgBefore = *run.files.Content(c.cfg);
  // Set back after `arrange`, so that only the questions of the command count.
  run.files.attributeCalls = 0;

  EXPECT_EQ(run.Run({"/check"}), c.findings.empty() ? 0 : 1);
  // For two findings the closing line reads "6 areas checked in C:\FS9\scenery.cfg: 2 found.";
  // without one it ends in "nothing found.", and the exit code changes from 1 to 0.
  std::vector<std::string> expected = c.findings;
  expected.push_back(std::to_string(c.areas) + " areas checked in " + c.cfg + ": " +
                     (c.findings.empty() ? "nothing found." : std::to_string(c.findings.size()) + " found."));
  EXPECT_EQ(run.out.lines, expected);
  // Read only, and about one question after a path per area (and one after a
  // restore's journal).
  EXPECT_EQ(run.files.Files(), filesBefore);
  EXPECT_EQ(run.files.Content(c.cfg), cfgBefore);
  EXPECT_EQ(run.files.Calls(Op::Replace) + run.files.Calls(Op::Copy) + run.files.Calls(Op::SetAttributes), 0);
  // The limit grows by one per area: 1003 for the library with 999 areas. A second question about
  // each folder would break it at once.
  EXPECT_LE(run.files.attributeCalls, c.areas + 4);
  EXPECT_EQ(run.singleInstance.checked, std::vector<std::string>{"KM4-FS2004"});
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Check, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineRun, CheckNeedsNoAddonAndStopsAsTheOtherCommandsDo) {
  struct Case {
    const char* name;
    std::function<void(CommandLineRun&)> arrange;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> lines;
  };
  // The first case has no registry at all and still succeeds, since /folder: gives the simulator
  // and /check does not need the add-on. The others end before any area is checked, with the same
  // codes as the other commands: 3 for a failure, 4 for a usage error, 2 for a second copy.
  const Case cases[] = {
      {"no add-on key", [](CommandLineRun& run) { run.registry = testing::MemoryRegistry(); },
       {"/check", "/folder:C:\\FS9\\"}, 0, {"5 areas checked in C:\\FS9\\scenery.cfg: nothing found."}},
      {"no scenery.cfg", [](CommandLineRun& run) { run.files.Remove(run.Cfg()); }, {"/check"}, 3,
       {"There are no \"scenery.cfg\".\nThe process will be stopped.", "Failed: the command was stopped."}},
      {"scenery.cfg cannot be read", [](CommandLineRun& run) { run.files.FailOn(Op::Read, "Access is denied."); },
       {"/check"}, 3,
       {"\"C:\\FS9\\scenery.cfg\" could not be read.\nAccess is denied.\nThe process will be stopped.",
        "Failed: the command was stopped."}},
      {"no simulator key",
       [](CommandLineRun& run) {
         run.registry = testing::MemoryRegistry();
         run.registry.SetString(kAddonKey, "Path", "D:\\Addon\\");
       },
       {"/check"}, 3,
       {"The simulator's folder is not known (its registry entry is missing). Give it with /folder:PATH.",
        "Failed: the command was stopped."}},
      {"an area given", [](CommandLineRun&) {}, {"/check", "RJTT"}, 4,
       {"Unexpected argument: RJTT", "Type KM4_FS9 /? for help."}},
      {"another copy running",
       [](CommandLineRun& run) { run.singleInstance.names->insert("KM4-FS2004"); }, {"/check"}, 2,
       {"It cannot run plural programs on same time.", "Refused: another copy of the tool is running."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineRun run(kFs2004CommandLine);
    // A sound library is in place before each `arrange`, so what goes wrong comes from the case
    // alone.
    CheckedLibrary(run, {});
    c.arrange(run);
    EXPECT_EQ(run.Run(c.arguments), c.exitCode);
    EXPECT_EQ(run.out.lines, c.lines);
    EXPECT_EQ(run.files.Calls(Op::Replace) + run.files.Calls(Op::Copy) + run.files.Calls(Op::SetAttributes), 0);
  }
}

TEST(CommandLineRun, CheckSpeaksTheToolsLanguageAndWorksInTheFs2002Tool) {
  CommandLineRun run(kFs2002CommandLine, Language::Japanese);
  // The drive E: has no folder in the fake, so Area.006 is a gone folder, and Area.007 has a layer
  // that is no number. With the five default areas that makes seven areas and two findings.
  CheckedLibrary(run, {Area(6, "Old", "E:\\Old", 6), {"Area.007", {"Title=Word", "Local=Scenery\\World", "Layer=w"}}});
  EXPECT_EQ(run.Run({"/CHECK"}), 1);
  EXPECT_EQ(run.out.lines, (std::vector<std::string>{
                               "[Area.006] Title=Old、Local=E:\\Old：フォルダ E:\\Old が存在しません",
                               "[Area.007] Title=Word、Local=Scenery\\World：Layer の値 \"w\" が数値ではありません",
                               "7 個のエリアを確認しました（C:\\FS2002\\scenery.cfg）。問題が 2 件見つかりました。"}));
  EXPECT_EQ(run.singleInstance.checked, std::vector<std::string>{"KM4-FS2002"});
}

// --- the facility data commands

class FacilityCommandLine : public ::testing::Test {
 protected:
  FacilityCommandLine() {
    run.files.AddFile(kFacility, "facility data");
  }
  // The fixture's constructor and the failure test, which sets up runs of its own, both use this
  // path. The tool derives it from the simulator's folder.
  static constexpr const char* kFacility = "C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.bgl";
  CommandLineRun run{kFs2002CommandLine};
};

TEST_F(FacilityCommandLine, StartsFacMergeWithTheNamedAirportsAndWaitsForIt) {
  // The airports are typed as RJTF, RJTT, but FacMerge.exe gets RJTT's file first: the order comes
  // from the tool's table of airports, not from the command line.
  EXPECT_EQ(run.Run({"/registerfacility", "rjtf", "RJTT"}), 0) << run.out.All();
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_EQ(run.starter.calls[0],
            (testing::RecordingStarter::Call{"C:\\Kumonami4\\FacMerge.exe", "New\\AFCAD1_RJTT.TXT New\\AFCAD1_RJTF.TXT",
                                             "C:\\Kumonami4"}));
  EXPECT_FALSE(*run.starter.running) << "waited for its end";
  EXPECT_EQ(run.files.Content("C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_ORG"), "facility data");
  // On a first registration both copies come from the same untouched file. They differ only later,
  // since the HVS_ORG copy keeps the first state.
  EXPECT_EQ(run.files.Content("C:\\FS2002\\Scenedb\\AFDFILES\\scenery\\japanafd.HVS_BAK"), "facility data");
  EXPECT_EQ(run.out.lines,
            (std::vector<std::string>{"May I register the AFCAD file?", "Answer: Yes",
                                      "Waiting for FacMerge.exe to end...", "FacMerge.exe ended with exit code 0.",
                                      "Registration of the AFCAD file was completed.", "Done."}));
}

TEST_F(FacilityCommandLine, AToolInADrivesRootRunsFacMergeInTheRootItself) {
  run.programFolder.modulePath = "E:\\KM4_FS8_update.exe";
  EXPECT_EQ(run.Run({"/registerfacility", "RJTT"}), 0) << run.out.All();
  // "E:" would be the current folder of drive E, not its root.
  EXPECT_EQ(run.programFolder.changedTo, std::vector<std::string>{"E:\\"});
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_EQ(run.starter.calls[0],
            (testing::RecordingStarter::Call{"E:\\FacMerge.exe", "New\\AFCAD1_RJTT.TXT", "E:\\"}));
}

TEST_F(FacilityCommandLine, RestoreAllTakesTheRestoreFiles) {
  EXPECT_EQ(run.Run({"/restorefacility", "all", "/folder:C:\\FS2002\\"}), 0) << run.out.All();
  ASSERT_EQ(run.starter.calls.size(), 1u);
  // A restore passes the files from Org instead of New, with their shorter names, and "all" stands
  // for the five airports in the table's order.
  EXPECT_EQ(run.starter.calls[0].parameters,
            "Org\\RJTT.TXT Org\\RJFF.TXT Org\\RJCH.TXT Org\\RJTO.TXT Org\\RJTF.TXT");
  // The line before the closing "Done.". Counting from the end keeps the check apart from the
  // question and waiting lines before it.
  EXPECT_EQ(run.out.lines[run.out.lines.size() - 2], "Restoring the AFCAD file was completed.");
}

// A FacMerge.exe of the tool's folder still at work (from an earlier command, which
// ended without waiting, or from the window) refuses the command before any copy.
TEST_F(FacilityCommandLine, FacMergeStillRunningRefuses) {
  // The path is in another case than the tool's own, and it still counts as the same program.
  run.running.running = {"c:\\kumonami4\\FACMERGE.EXE"};
  EXPECT_EQ(run.Run({"/restorefacility", "RJTT"}), 2);
  EXPECT_EQ(run.out.lines,
            (std::vector<std::string>{"\"FacMerge.exe\" is still running.\nPlease try again after it has finished.",
                                      "Refused: FacMerge.exe in the tool's folder is still running. No file was "
                                      "touched."}));
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_EQ(run.files.Calls(Op::Copy), 0);
  // Only the FacMerge.exe in the tool's own folder is asked about, so one that runs from another
  // folder would not stand in the way.
  EXPECT_EQ(run.running.asked, std::vector<std::string>{"C:\\Kumonami4\\FacMerge.exe"});
  EXPECT_FALSE(run.singleInstance.Holds());
}

TEST_F(FacilityCommandLine, FailuresGiveThree) {
  struct Case {
    const char* name;
    // Changes the fresh run on which FacMerge.exe, its start, the facility file or the copying
    // then fails.
    std::function<void(CommandLineRun&)> arrange;
    // The last lines of the output. The question and its answer come before them in some cases, so
    // only the end is compared.
    std::vector<std::string> expectedTail;
  };
  // The first three cases separate what may happen to the started program: it ends with a code
  // other than 0, its end cannot be learnt, or it does not start at all. For the last, a
  // ShellExecute result of 32 or less means failure, so 2 does.
  const Case cases[] = {
      {"FacMerge.exe fails", [](CommandLineRun& r) { r.starter.exitCode = 5; },
       {"Waiting for FacMerge.exe to end...", "FacMerge.exe ended with exit code 5.",
        "Failed: the command was stopped."}},
      {"FacMerge.exe cannot be waited for", [](CommandLineRun& r) { r.starter.exitCode = std::nullopt; },
       {"Waiting for FacMerge.exe to end...", "The end of FacMerge.exe could not be awaited.",
        "Failed: the command was stopped."}},
      {"FacMerge.exe does not start", [](CommandLineRun& r) { r.starter.shellResult = 2; },
       {"An error occured during registering the AFCAD file.", "Failed: the command was stopped."}},
      {"no japanafd.bgl", [](CommandLineRun& r) { r.files.Remove(kFacility); },
       {"\"Japanafd.bgl\"dose not found.\nRegistration of the AFCAD file is stopped.",
        "Failed: the command was stopped."}},
      {"copy fails", [](CommandLineRun& r) { r.files.FailOn(Op::Copy, "The disk is full."); },
       {"An error occured during copying \"japanafd.bgl\" file.\nRegistration of the AFCAD file is stopped.",
        "Failed: the command was stopped."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new run rather than the fixture's, because copies, output and the starter's
    // settings would otherwise carry over into the next one.
    CommandLineRun fresh{kFs2002CommandLine};
    fresh.files.AddFile(kFacility, "facility data");
    c.arrange(fresh);
    EXPECT_EQ(fresh.Run({"/registerfacility", "RJFF"}), 3);
    ASSERT_GE(fresh.out.lines.size(), c.expectedTail.size());
    // The cast makes the offset signed for the iterator arithmetic. The ASSERT above makes sure
    // that there are enough lines to step back over.
    EXPECT_EQ(std::vector<std::string>(fresh.out.lines.end() - static_cast<long>(c.expectedTail.size()),
                                       fresh.out.lines.end()),
              c.expectedTail);
    EXPECT_FALSE(fresh.out.Has("Registration of the AFCAD file was completed."));
  }
}

// --- the command line's boxes

TEST(CommandLineBoxesTest, AnswerOnlyTheQuestionsTheyKnowAndNoToAnyOther) {
  struct Case {
    const char* name;
    std::function<int(CommandLineBoxes&)> show;
    int answer;
    bool unknown;
    std::vector<std::string> lines;
  };
  // A question counts as known only when both its text and its caption fit one that was
  // registered. The third case has the right text under the caption "Warning" and is answered No.
  // A plain message is no question: it returns OK and gets no answer line.
  const Case cases[] = {
      {"known, Yes",
       [](CommandLineBoxes& b) {
         return ShowMessage(b, Language::English, texts::kReadOnlyQuestion, {"C:\\FS9\\scenery.cfg"});
       },
       kIdYes, false, {"This is read only file.May I update?\nC:\\FS9\\scenery.cfg", "Answer: Yes"}},
      {"one of the suite's questions without an answer",
       [](CommandLineBoxes& b) { return ShowMessage(b, Language::English, texts::kKeepOrvaneQuestion); }, kIdNo,
       true,
       {std::string(texts::kKeepOrvaneQuestion.text.english),
        "This question has no answer on the command line: it was answered No."}},
      {"the known text under another caption",
       [](CommandLineBoxes& b) {
         return b.Show("This is read only file.May I update?\nC:\\x", "Warning", kMbIconQuestion | kMbYesNo);
       },
       kIdNo, true,
       {"This is read only file.May I update?\nC:\\x",
        "This question has no answer on the command line: it was answered No."}},
      {"a message, not a question",
       [](CommandLineBoxes& b) { return ShowMessage(b, Language::English, texts::kSceneryCfgMissing); }, kIdOk,
       false, {"There are no \"scenery.cfg\".\nThe process will be stopped."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink out;
    CommandLineBoxes boxes(out, Language::English);
    // Only this question is registered, with a function that says Yes. The others have to fall
    // back to No and raise the flag that UnknownQuestion returns.
    boxes.Answer(texts::kReadOnlyQuestion, [] { return true; });
    EXPECT_EQ(c.show(boxes), c.answer);
    EXPECT_EQ(boxes.UnknownQuestion(), c.unknown);
    EXPECT_EQ(out.lines, c.lines);
  }
}

// An argument the code page cannot hold is named as it was typed, with the usage hint.
TEST(CommandLineUnrepresentable, TheArgumentIsNamedAsTypedAndTheRunIsAUsageError) {
  struct Case {
    const CommandLineTool* tool;
    Language language;
    std::vector<std::string> lines;
  };
  // The literal is split before the 9 because a hex escape takes as many hex digits as follow:
  // "\xB39" would be read as one escape that is too large for a char.
  const std::string typed = "/folder:C:\\\xEF\xBC\xA6\xEF\xBC\xB3" "9";  // "ＦＳ" fullwidth
  const Case cases[] = {
      {&kFs2004CommandLine, Language::English,
       {"The argument \"" + typed + "\" holds characters that this system's code page cannot hold.",
        "Type KM4_FS9 /? for help."}},
      {&kFs2002CommandLine, Language::Japanese,
       {"引数「" + typed + "」には、このシステムのコードページで表せない文字が含まれています。",
        "ヘルプを表示するには KM4_FS8_update /? と入力して下さい。"}},
  };
  for (const Case& c : cases) {
    CommandLineRun run(*c.tool, c.language);
    run.Library({});
    const auto before = run.files.Content(run.Cfg());
    run.unrepresentable = typed;
    // The arguments are what the program gets from the system, with "?" for the lost characters,
    // and the typed form comes beside them. The run stops as a usage error although /register by
    // itself is valid, so no folder with a "?" in it is ever tried.
    EXPECT_EQ(run.Run({"/folder:C:\\??9", "/register"}), ExitCode(Outcome::UsageError));
    EXPECT_EQ(run.out.lines, c.lines);
    EXPECT_EQ(run.files.Content(run.Cfg()), before);
  }
}

// --- /restore: the library of a copy beside it back in place, in one step

// The three libraries of a restore: the original one (scenery.HVS_ORG), the one
// before the last change (scenery.HVS_BAK) and the one now (scenery.cfg).
struct RestoreLibraries {
  // Three texts that differ by one area each: `original` has the five default areas, `last` has
  // RJFF as well, and `now` has RJFF and RJTT. A file's content therefore tells which of the three
  // it holds.
  std::string original, last, now;
};

RestoreLibraries MakeLibraries(const CommandLineRun& run) {
  std::vector<CfgSection> sections = DefaultLibrary();
  // Each library is rendered from the same growing list, so the order of these steps matters: the
  // list has no add-on area here, one for `last` and two for `now`.
  RestoreLibraries libraries{CfgBytes(sections), {}, {}};
  sections.push_back(Area(6, "Kumonami RJFF", run.Local("RJFF"), 6));
  libraries.last = CfgBytes(sections);
  sections.push_back(Area(7, "Kumonami RJTT", run.Local("RJTT"), 7));
  libraries.now = CfgBytes(sections);
  return libraries;
}

// One restore and the state it must leave. Empty labels mean that no file may have changed at all.
struct RestoreCase {
  const char* name;
  const CommandLineTool* tool;
  std::vector<std::string> arguments;
  // Sets up the run on top of the three libraries in the simulator's folder.
  std::function<void(CommandLineRun&, const RestoreLibraries&)> arrange;
  int exitCode;
  // The library's folder, where the copies are and the restore writes.
  std::string folder;
  // Done: which library each file holds afterwards ('O', 'L', 'N': original, last,
  // now; '-': none). Any other outcome: every file as it was.
  std::string cfg, backup, original, newScenery;
  // A line the output must hold.
  std::string line;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

const char kVirtualStoreFolder[] = "C:\\Users\\Player\\AppData\\Local\\VirtualStore\\FS9";
const char kRefusedCopy[] = "Refused: the copy cannot be restored. scenery.cfg and its copies were left as they were.";

const RestoreCase kRestoreCases[] = {
    {"LastFs2004", &kFs2004CommandLine, {"/restore"}, {}, 0, "C:\\FS9", "L", "N", "O", "L",
     "Done: scenery.cfg holds the library of C:\\FS9\\scenery.HVS_BAK again; the library before it is now "
     "C:\\FS9\\scenery.HVS_BAK."},
    {"LastFs2002", &kFs2002CommandLine, {"/restore"}, {}, 0, "C:\\FS2002", "L", "N", "O", "-",
     "  removes Kumonami RJTT (Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJTT)"},
    {"OriginalFs2004", &kFs2004CommandLine, {"/RESTORE:Original"}, {}, 0, "C:\\FS9", "O", "N", "O", "O",
     "  5 areas stay."},
    {"OriginalFs2002", &kFs2002CommandLine, {"-restore:original"}, {}, 0, "C:\\FS2002", "O", "N", "O", "-",
     "  removes Kumonami RJFF (Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJFF)"},
    // The first change the tools ever make keeps the library as it was, restore or not.
    {"FirstChangeKeepsTheOriginal", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.files.Remove("C:\\FS9\\scenery.HVS_ORG"); }, 0,
     "C:\\FS9", "L", "N", "N", "L", "  6 areas stay."},
    {"TheVirtualStoreCopy", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       // All three files get a VirtualStore copy, and the swap must take place among the copies.
       // The real library is then set to another content, so that reading or writing it by mistake
       // would show.
       for (const char* name : {"scenery.cfg", "scenery.HVS_BAK", "scenery.HVS_ORG"})
         run.files.AddFile(std::string(kVirtualStoreFolder) + "\\" + name,
                           *run.files.Content("C:\\FS9\\" + std::string(name)));
       // The real file beside: the simulator does not read it, and it stays.
       run.files.AddFile("C:\\FS9\\scenery.cfg", libraries.original);
     },
     0, kVirtualStoreFolder, "L", "N", "O", "L", "Restoring " + std::string(kVirtualStoreFolder) +
     "\\scenery.HVS_BAK (2026-12-18 09:30:00) in place of " + kVirtualStoreFolder + "\\scenery.cfg:"},
    // The one first copy of a library may be beside its other place.
    {"TheOriginalBesideTheRealFile", &kFs2004CommandLine, {"/restore:original"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       // The VirtualStore folder has a library and a backup but no scenery.HVS_ORG, so the
       // original is taken from C:\FS9. The copy stays there: the label "-" says that none appears
       // in the VirtualStore folder.
       run.files.AddFile(std::string(kVirtualStoreFolder) + "\\scenery.cfg", libraries.now);
       run.files.AddFile(std::string(kVirtualStoreFolder) + "\\scenery.HVS_BAK", libraries.last);
       run.files.AddFile("C:\\FS9\\scenery.cfg", libraries.original);
     },
     0, kVirtualStoreFolder, "O", "N", "-", "O", "Restoring C:\\FS9\\scenery.HVS_ORG (2026-12-18 09:30:00) in place of " +
     std::string(kVirtualStoreFolder) + "\\scenery.cfg:"},
    {"ReadOnlyWithTheOption", &kFs2002CommandLine, {"/restore", "/overwritereadonly"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       // Library and backup are both read-only, so writing either needs its attribute cleared
       // first. The test checks that the library ends without the attribute.
       run.files.AddFile(run.Cfg(), libraries.now, kAttrReadOnly);
       // A read-only library's backup was read-only as the library was.
       run.files.AddFile(run.Backup(), libraries.last, kAttrReadOnly);
     },
     0, "C:\\FS2002", "L", "N", "O", "-", "Answer: Yes"},
    {"ReadOnlyWithoutTheOption", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       run.files.AddFile(run.Cfg(), libraries.now, kAttrReadOnly);
     },
     2, "C:\\FS9", "", "", "", "",
     "Refused: scenery.cfg is read-only and was left as it was. Give /overwritereadonly to overwrite it."},
    {"ReadOnlyDryRun", &kFs2004CommandLine, {"/restore", "/dryrun"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       // The dry run has to meet the same read-only refusal as the real restore in the case above,
       // with exit code 2.
       run.files.AddFile(run.Cfg(), libraries.now, kAttrReadOnly);
     },
     2, "C:\\FS9", "", "", "", "", "Answer: No"},
    {"DryRun", &kFs2004CommandLine, {"/restore:original", "/dryrun"}, {}, 0, "C:\\FS9", "", "", "", "",
     "Dry run: the restore can go ahead. Nothing was written."},
    {"SimulatorRunning", &kFs2004CommandLine, {"/restore", "/overwritereadonly"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.running.running = {"C:\\FS9\\FS9.EXE"}; }, 2,
     "C:\\FS9", "", "", "", "", "FS2004 (C:\\FS9\\fs9.exe) is running. Close it, then try again."},
    {"AnotherCopyRunning", &kFs2002CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.singleInstance.names->insert("KM4-FS2002"); }, 2,
     "C:\\FS2002", "", "", "", "", "Refused: another copy of the tool is running."},
    {"NoBackup", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.files.Remove(run.Backup()); }, 6, "C:\\FS9", "", "",
     "", "", "There is no C:\\FS9\\scenery.HVS_BAK to restore."},
    {"NoOriginal", &kFs2002CommandLine, {"/restore:original"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.files.Remove("C:\\FS2002\\scenery.HVS_ORG"); }, 6,
     "C:\\FS2002", "", "", "", "", "There is no C:\\FS2002\\scenery.HVS_ORG to restore."},
    {"EmptyBackup", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries&) { run.files.AddFile(run.Backup(), ""); }, 6, "C:\\FS9", "",
     "", "", "", "C:\\FS9\\scenery.HVS_BAK lists no area: it is no scenery library to restore."},
    {"BackupWithoutAreas", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries&) {
       // The file holds the [General] section alone. It can be read, but it lists no area, so it
       // is refused like the empty file, with 6 and not with 3.
       run.files.AddFile(run.Backup(), CfgBytes({DefaultLibrary()[0]}));
     },
     6, "C:\\FS9", "", "", "", "", kRefusedCopy},
    {"BackupWithANul", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) {
       // The NUL is put into the middle of an otherwise good library: everything behind it would
       // be lost if the copy were restored.
       std::string damaged = libraries.last;
       damaged[damaged.size() / 2] = '\0';
       run.files.AddFile(run.Backup(), damaged);
     },
     6, "C:\\FS9", "", "", "", "",
     "\"C:\\FS9\\scenery.HVS_BAK\" is damaged (it contains a NUL byte) and was not changed.\nThe process will be "
     "stopped."},
    {"OriginalWithABadLayer", &kFs2002CommandLine, {"/restore:original", "/overwritereadonly"},
     [](CommandLineRun& run, const RestoreLibraries&) {
       // The copy is checked before it goes into place, not just copied: a layer that is no number
       // refuses it. The message names scenery.HVS_ORG, the file with the bad value, and not the
       // library.
       std::vector<CfgSection> sections = DefaultLibrary();
       sections.push_back({"Area.006", {"Title=Broken", "Local=Scenery\\Broken", "Layer=six"}});
       run.files.AddFile("C:\\FS2002\\scenery.HVS_ORG", CfgBytes(sections));
     },
     6, "C:\\FS2002", "", "", "", "",
     "The Layer value \"six\" of [Area.006] is not a number.\nC:\\FS2002\\scenery.HVS_ORG\nThe process will be "
     "stopped."},
    {"BackupIsTheLibrary", &kFs2004CommandLine, {"/restore"},
     [](CommandLineRun& run, const RestoreLibraries& libraries) { run.files.AddFile(run.Backup(), libraries.now); },
     1, "C:\\FS9", "", "", "", "",
     "Nothing to do: C:\\FS9\\scenery.HVS_BAK holds the same library as scenery.cfg. scenery.cfg was left as it "
     "was."},
};

class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, PutsTheCopyBackOrTouchesNothing) {
  const RestoreCase& c = GetParam();
  CommandLineRun run(*c.tool);
  const RestoreLibraries libraries = MakeLibraries(run);
  run.files.AddFile(run.Cfg(), libraries.now);
  run.files.AddFile(run.Backup(), libraries.last);
  run.files.AddFile(run.Sim() + "\\scenery.HVS_ORG", libraries.original);
  // Most cases of the plain kind leave `arrange` empty, and an empty std::function must not be
  // called.
  if (c.arrange) c.arrange(run, libraries);
  const auto before = AllFiles(run.files);

  EXPECT_EQ(run.Run(c.arguments), c.exitCode) << run.out.All();
  EXPECT_TRUE(run.out.Has(c.line)) << run.out.All();
  // An empty label stands for every outcome but a finished restore, and then the whole file system
  // must equal the snapshot, attributes included.
  if (c.cfg.empty()) {
    EXPECT_EQ(AllFiles(run.files), before) << "nothing touched";
    return;
  }
  // Turns a label into the expected content. "-" gives nullopt, which is also what Content returns
  // for a file that does not exist, so present and absent files are compared in the same way.
  const auto library = [&](const std::string& label) -> std::optional<std::string> {
    if (label == "O") return libraries.original;
    if (label == "L") return libraries.last;
    if (label == "N") return libraries.now;
    return std::nullopt;
  };
  EXPECT_EQ(run.files.Content(c.folder + "\\scenery.cfg"), library(c.cfg));
  EXPECT_EQ(run.files.Content(c.folder + "\\scenery.HVS_BAK"), library(c.backup));
  EXPECT_EQ(run.files.Content(c.folder + "\\scenery.HVS_ORG"), library(c.original));
  EXPECT_EQ(run.files.Content(c.folder + "\\NewScenery.CFG"), library(c.newScenery));
  EXPECT_FALSE(run.files.Content(c.folder + "\\scenery.HVS_SWAP").has_value()) << "the journal is gone";
  EXPECT_EQ(run.files.Attributes(c.folder + "\\scenery.cfg").value_or(0) & kAttrReadOnly, 0u);
  // Nothing else was written.
  for (const auto& [path, file] : before) {
    // The files beside the library have been checked by label above. What is left includes, in the
    // VirtualStore cases, the real files in C:\FS9, which must be as they were.
    if (path.starts_with(c.folder + "\\")) continue;
    EXPECT_EQ(run.files.Content(path), file.second) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Restore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineRestore, ListsWhatItAddsAndRemovesAndHowManyStay) {
  CommandLineRun run(kFs2004CommandLine);
  const RestoreLibraries libraries = MakeLibraries(run);
  run.files.AddFile(run.Cfg(), libraries.last);
  // The original had an area the library no longer lists, under another case of its Local.
  std::vector<CfgSection> original = DefaultLibrary();
  // Element 0 is [General], so element 3 is Area.003, and its second line is the Local. Only the
  // case differs from the library's, so the area has to count as one that stays and not as one
  // added and one removed.
  original[3].lines[1] = "Local=SCENERY\\0000";
  // This area is only in the original and RJFF is only in the library, so the dry run must report
  // one added, one removed and the five default areas as staying.
  original.push_back(Area(6, "Old Airport", "Addon Scenery\\Old", 6));
  run.files.AddFile("C:\\FS9\\scenery.HVS_ORG", CfgBytes(original));
  run.files.SetModifiedTime("C:\\FS9\\scenery.HVS_ORG", {2024, 3, 9, 17, 4, 5});

  EXPECT_EQ(run.Run({"/restore:original", "/dryrun"}), 0);
  EXPECT_EQ(run.out.lines,
            (std::vector<std::string>{"Restoring C:\\FS9\\scenery.HVS_ORG (2024-03-09 17:04:05) in place of "
                                      "C:\\FS9\\scenery.cfg:",
                                      "  adds Old Airport (Local=Addon Scenery\\Old)",
                                      "  removes Kumonami RJFF (Local=D:\\Addon\\Addon Scenery\\Halvora Soft\\RJFF)",
                                      "  5 areas stay.", "Dry run: the restore can go ahead. Nothing was written."}));
  // After all that listing the library is still what it was: the dry run describes the change and
  // makes none.
  EXPECT_EQ(run.files.Content(run.Cfg()), libraries.last);
}

TEST(CommandLineRestore, TwoRestoresInARowGiveTheLibraryBackByteForByte) {
  for (const CommandLineTool* tool : {&kFs2004CommandLine, &kFs2002CommandLine}) {
    for (const char* first : {"/restore", "/restore:original"}) {
      SCOPED_TRACE(std::string(tool->programName) + " " + first);
      CommandLineRun run(*tool);
      const RestoreLibraries libraries = MakeLibraries(run);
      // An untidy library, as another program may leave it: the restore copies bytes, it rewrites nothing.
      const std::string now = "; edited by hand\n" + libraries.now + "[Area.009]\nTitle=x\nLocal=y\nLayer=9";
      run.files.AddFile(run.Cfg(), now);
      run.files.AddFile(run.Backup(), libraries.last);
      run.files.AddFile(run.Sim() + "\\scenery.HVS_ORG", libraries.original);

      EXPECT_EQ(run.Run({first}), 0) << run.out.All();
      // The second restore takes back the first: after "/restore" the library is L and the backup
      // `now`, and the next swap exchanges them again. When the first was "/restore:original", the
      // library was O, so it is O that ends up in the backup.
      EXPECT_EQ(run.Run({"/restore"}), 0) << run.out.All();
      EXPECT_EQ(run.files.Content(run.Cfg()), now);
      EXPECT_EQ(run.files.Content(run.Backup()),
                std::string(first) == "/restore" ? libraries.last : libraries.original);
      EXPECT_EQ(run.files.Content(run.Sim() + "\\scenery.HVS_ORG"), libraries.original);
      if (run.Fs2004()) {
        EXPECT_EQ(run.files.Content(run.Sim() + "\\NewScenery.CFG"), now);
      }
    }
  }
}

TEST(CommandLineRestore, StatusNamesTheCopiesWithTheirDates) {
  CommandLineRun run(kFs2002CommandLine);
  run.Library({});
  run.files.AddFile(run.Backup(), "[Area.001]\r\n");
  run.files.SetModifiedTime(run.Backup(), {2026, 1, 2, 3, 4, 5});
  EXPECT_EQ(run.Run({"/status"}), 0);
  // The areas come first in the output; the last three lines are the two copies and the closing
  // line. The order is the backup first, then the original.
  const std::vector<std::string> tail(run.out.lines.end() - 3, run.out.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Copy C:\\FS2002\\scenery.HVS_BAK: 2026-01-02 03:04:05",
                                            "Copy C:\\FS2002\\scenery.HVS_ORG: none", "Done."}));
}

// A program killed on its way: the file system stops dead before the chosen write.
struct Killed {};

// Stops a run before a chosen write. Replace, copy, attribute change and delete are all counted as
// writes, in one sequence, and reading is not. Killed has no base class, so a handler for
// std::exception in the code under test does not catch it and it passes through to the test.
class KillingFileSystem : public WatchedFileSystem {
 public:
  using WatchedFileSystem::WatchedFileSystem;
  int killBefore = -1;  // the write that does not happen, counted from 0; -1: none
  int writes = 0;
  void ReplaceAll(const std::string& path, std::string_view bytes) override {
    // Counted before the call is passed on, so the write that throws has not changed anything.
    Write();
    WatchedFileSystem::ReplaceAll(path, bytes);
  }
  void Copy(const std::string& from, const std::string& to) override {
    Write();
    WatchedFileSystem::Copy(from, to);
  }
  void SetAttributes(const std::string& path, std::uint32_t attributes) override {
    Write();
    WatchedFileSystem::SetAttributes(path, attributes);
  }
  void Delete(const std::string& path) override {
    Write();
    WatchedFileSystem::Delete(path);
  }

 private:
  void Write() {
    // Compares the number of writes made so far and then counts this one. With killBefore = 2 the
    // writes 0 and 1 take place and the third throws; with -1 the comparison is never true.
    if (writes++ == killBefore) throw Killed{};
  }
};

TEST(CommandLineRestore, ARestoreStoppedAtAnyStepIsFinishedOrUndoneByTheNextRun) {
  struct Case {
    const CommandLineTool* tool;
    const char* restore;
    std::vector<std::string> nextRun;
    bool readOnly;
  };
  // Each row pairs a restore with a different command after it, since any of them has to mend an
  // interrupted swap first. The read-only rows add the step that clears the attribute to the
  // places where the run can be stopped.
  const Case cases[] = {
      {&kFs2004CommandLine, "/restore", {"/status"}, false},
      {&kFs2004CommandLine, "/restore:original", {"/check"}, true},
      {&kFs2002CommandLine, "/restore", {"/register"}, true},
      {&kFs2002CommandLine, "/restore:original", {"/restore", "/dryrun"}, false},
      {&kFs2004CommandLine, "/restore", {"/delete"}, false},
  };
  for (const Case& c : cases) {
    int writes = 0;
    // First a run that is not killed counts the writes; then one killed before each.
    for (int kill = -1; kill < writes; ++kill) {
      SCOPED_TRACE(std::string(c.tool->programName) + " " + c.restore + " killed before write " +
                   std::to_string(kill) + ", then " + c.nextRun[0]);
      // Used for its paths, registry and output only. The commands work on `files` below, not on
      // the file system inside this object.
      CommandLineRun setup(*c.tool);
      KillingFileSystem files(setup.codePage);
      const RestoreLibraries libraries = MakeLibraries(setup);
      const bool original = std::string_view(c.restore) == "/restore:original";
      const std::string& restored = original ? libraries.original : libraries.last;
      files.AddFile(setup.Cfg(), libraries.now, c.readOnly ? kAttrReadOnly : kAttrArchive);
      files.AddFile(setup.Backup(), libraries.last);
      files.AddFile(setup.Sim() + "\\scenery.HVS_ORG", libraries.original);
      const std::string newScenery = setup.Sim() + "\\NewScenery.CFG";
      if (setup.Fs2004()) files.AddFile(newScenery, libraries.now);

      const auto run = [&](std::vector<std::string> arguments) {
        CommandLineSystem system{files, setup.registry, setup.codePage, setup.language, setup.userFolders,
                                 setup.starter, setup.running, setup.out, {}, {}};
        // A new instance for each run: Windows releases a process's mutex when the process dies,
        // so the run after a killed one must not find the name still taken.
        testing::FakeSingleInstance singleInstance;
        return RunSetupCommandLine(*c.tool, arguments, system, setup.programFolder, singleInstance);
      };
      files.killBefore = kill;
      bool killed = false;
      try {
        EXPECT_EQ(run({c.restore, "/overwritereadonly"}), 0) << setup.out.All();
      } catch (const Killed&) {
        killed = true;
      }
      // Only the counting run may get here. In every other round a write with that number must
      // have come up, otherwise the count of the first run would not hold for the later ones.
      if (!killed) {
        EXPECT_EQ(kill, -1);
        writes = files.writes;
        EXPECT_EQ(files.Content(setup.Cfg()), restored);
        continue;
      }
      // Whole files, and both libraries kept: the one before in scenery.cfg, the journal or the backup.
      const std::string journal = setup.Sim() + "\\scenery.HVS_SWAP";
      const auto holds = [&](const std::string& path, const std::string& bytes) {
        return files.Content(path) == bytes;
      };
      // What must be true at any moment: the library is one of the two whole texts, never a
      // mixture; the library from before is still in scenery.cfg, the journal or the backup; and
      // the one being restored is in scenery.cfg or still in the copy it comes from. Together they
      // mean that no stop can lose either library.
      EXPECT_TRUE(holds(setup.Cfg(), libraries.now) || holds(setup.Cfg(), restored));
      EXPECT_TRUE(holds(setup.Cfg(), libraries.now) || holds(journal, libraries.now) ||
                  holds(setup.Backup(), libraries.now));
      EXPECT_TRUE(holds(setup.Cfg(), restored) || holds(original ? setup.Sim() + "\\scenery.HVS_ORG" : setup.Backup(),
                                                         restored));
      EXPECT_EQ(files.Content(setup.Sim() + "\\scenery.HVS_ORG"), libraries.original);

      files.killBefore = -1;
      setup.out.lines.clear();
      setup.Install("RJTT");
      // Placed in the file system the commands use, so that RJTT is installed when the next
      // command is /register.
      files.AddFile(setup.Local("RJTT") + "\\Scenery\\area.bgl", "BGL");
      // Taken before the next run, because it decides which way that run must go: once scenery.cfg
      // holds the restored library the swap is completed, before that it is undone.
      const bool finished = holds(setup.Cfg(), restored);
      run(c.nextRun);
      EXPECT_FALSE(files.Content(journal).has_value()) << setup.out.All();
      const std::string nextCommand = c.nextRun[0];
      // The journal is already checked for these two, but they go on to add or delete areas, so
      // the contents below would no longer apply.
      if (nextCommand == "/register" || nextCommand == "/delete") continue;  // those change the library in turn
      // Finished means that the backup and NewScenery.CFG have caught up with the new library.
      // Undone means that all of them, including a backup that may already have been touched, hold
      // what they held before the restore.
      if (finished) {
        EXPECT_EQ(files.Content(setup.Cfg()), restored);
        EXPECT_EQ(files.Content(setup.Backup()), libraries.now);
        if (setup.Fs2004()) {
          EXPECT_EQ(files.Content(newScenery), restored);
        }
      } else {
        EXPECT_EQ(files.Content(setup.Cfg()), libraries.now);
        EXPECT_EQ(files.Content(setup.Backup()), libraries.last);
        if (setup.Fs2004()) {
          EXPECT_EQ(files.Content(newScenery), libraries.now);
        }
      }
    }
    EXPECT_GE(writes, 4) << "the journal, scenery.cfg, the backup and the journal's removal at least";
  }
}

TEST(CommandLineRestore, AWriteRefusedOnTheWayFailsAndTheNextRunMendsTheSwap) {
  // FS2002's swap replaces the journal, scenery.cfg and the backup, in that order.
  struct Case {
    // If the journal itself cannot be written (0), nothing has changed. If scenery.cfg fails (1),
    // the journal is there but the library is still the old one, so the next run undoes. If the
    // backup fails (2), scenery.cfg already holds the restored library, so the next run writes the
    // backup and is done.
    int failingReplace;
    bool restoredAtLast;  // the next run finishes the swap (else it undoes it)
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingReplace);
    CommandLineRun run(kFs2002CommandLine);
    const RestoreLibraries libraries = MakeLibraries(run);
    run.files.AddFile(run.Cfg(), libraries.now);
    run.files.AddFile(run.Backup(), libraries.last);
    run.files.AddFile(run.Sim() + "\\scenery.HVS_ORG", libraries.original);
    run.files.FailOn(Op::Replace, "There is not enough space on the disk.", c.failingReplace);

    // Unlike a killed program this one lives on, reports the error and ends with 3. The swap is
    // left to the next run all the same.
    EXPECT_EQ(run.Run({"/restore"}), 3) << run.out.All();
    EXPECT_TRUE(run.out.Has("Failed: the command was stopped.")) << run.out.All();
    run.out.lines.clear();
    // A mere query is enough to mend the swap, so both files are checked after it.
    EXPECT_EQ(run.Run({"/status"}), 0) << run.out.All();
    EXPECT_FALSE(run.files.Content(run.Sim() + "\\scenery.HVS_SWAP").has_value());
    EXPECT_EQ(run.files.Content(run.Cfg()), c.restoredAtLast ? libraries.last : libraries.now);
    EXPECT_EQ(run.files.Content(run.Backup()), c.restoredAtLast ? libraries.now : libraries.last);
    EXPECT_EQ(run.files.Content(run.Sim() + "\\scenery.HVS_ORG"), libraries.original);
  }
}

// --- /result: a last line a caller reads in every language

TEST(ResultLine, EndsEveryKindOfRunWithTheExitCodeInOneFormAndOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
  };
  // Every row gets the last line, whether the run worked, failed, showed help or was not
  // understood. /result may come first and may be given twice, but it is no command: alone it ends
  // with 4. The second row gives 1 because RJTT is installed but not listed.
  const Case cases[] = {
      {"Register", {"/register", "/result"}, 0},
      {"SwitchFirstAnyCase", {"-Result", "/status", "RJTT"}, 1},
      {"UsageError", {"/register", "/bogus", "/result"}, 4},
      {"NoCommand", {"/result"}, 4},
      {"Help", {"/?", "/RESULT"}, 0},
      {"Failed", {"/register", "/folder:C:\\Nowhere", "/result"}, 3},
      {"GivenTwice", {"/result", "/library", "/result"}, 0},
  };
  for (Language language : {Language::English, Language::Japanese}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CommandLineRun run(kFs2004CommandLine, language);
      run.Library({});
      run.Install("RJTT");
      EXPECT_EQ(run.Run(c.arguments), c.exitCode) << run.out.All();
      ASSERT_FALSE(run.out.lines.empty());
      EXPECT_EQ(run.out.lines.back(), "KM4 RESULT " + std::to_string(c.exitCode));
      // The line must come once, also when the switch is given twice, and nowhere but at the end.
      EXPECT_EQ(std::count_if(run.out.lines.begin(), run.out.lines.end(),
                              [](const std::string& line) { return line.starts_with("KM4 RESULT"); }),
                1);
    }
  }
  CommandLineRun run(kFs2004CommandLine);
  run.Library({});
  EXPECT_EQ(run.Run({"/status", "RJTT"}), 1);
  EXPECT_EQ(run.out.lines.back(), "RJTT is not listed in the scenery library.") << "no result line unasked";

  CommandLineRun refused(kFs2004CommandLine);
  // Even when an argument cannot be held by the code page and the command is not carried out,
  // /result among the others is obeyed.
  refused.unrepresentable = "/folder:C:\\\xE0\xB8\x81";
  EXPECT_EQ(refused.Run({"/folder:C:\\?", "/register", "/result"}), 4);
  EXPECT_EQ(refused.out.lines.back(), "KM4 RESULT 4");
}

// A refusal names its reason on the line before the result line, in one form for
// every language, so that a caller can ask its user what the tool's window would ask.
TEST(ResultLine, ARefusalNamesItsReasonBeforeTheResultLine) {
  struct Case {
    const char* name;
    const CommandLineTool* tool;
    std::function<void(CommandLineRun&)> arrange;
    std::vector<std::string> arguments;
    // The word after "KM4 REFUSED" tells which obstacle it was: readonly, simulator or tool.
    const char* reason;  // null: not refused, no reason line
  };
  // Besides the refusals there are two runs that must have no reason line: one where the option
  // overwrites the read-only file and one that fails because the folder has no library. A caller
  // can so tell a refusal from a failure.
  const Case cases[] = {
      {"ReadOnly", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({}, kAttrReadOnly); },
       {"/register"}, "KM4 REFUSED readonly"},
      {"ReadOnlyAtTheDryRun", &kFs2002CommandLine, [](CommandLineRun& run) { run.Library({"RJTT"}, kAttrReadOnly); },
       {"/delete", "/dryrun"}, "KM4 REFUSED readonly"},
      {"ReadOnlyOverwritten", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({}, kAttrReadOnly); },
       {"/register", "/overwritereadonly"}, nullptr},
      {"SimulatorRunning", &kFs2004CommandLine,
       [](CommandLineRun& run) {
         run.Library({});
         run.running.running = {"C:\\FS9\\fs9.exe"};
       },
       {"/register"}, "KM4 REFUSED simulator"},
      {"AnotherCopyOfTheTool", &kFs2002CommandLine,
       [](CommandLineRun& run) {
         run.Library({"RJTT"});
         run.singleInstance.names->insert("KM4-FS2002");
       },
       {"/delete"}, "KM4 REFUSED tool"},
      {"Failed", &kFs2004CommandLine, [](CommandLineRun&) {}, {"/register", "/folder:C:\\Nowhere"}, nullptr},
  };
  for (Language language : {Language::English, Language::Japanese}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CommandLineRun run(*c.tool, language);
      run.Install("RJTT");
      // Each `arrange` makes the library the case needs. The case "Failed" makes none, since it
      // names a folder with nothing in it.
      c.arrange(run);
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back("/result");
      const int code = run.Run(arguments);
      ASSERT_GE(run.out.lines.size(), 2u) << run.out.All();
      EXPECT_EQ(run.out.lines.back(), ResultLine(code));
      // The line just before the result line. For a run that was not refused this is some ordinary
      // closing line, and it must not have the form of a reason.
      const std::string& before = run.out.lines[run.out.lines.size() - 2];
      if (c.reason) {
        EXPECT_EQ(code, 2) << run.out.All();
        EXPECT_EQ(before, c.reason) << run.out.All();
      } else {
        EXPECT_FALSE(before.starts_with("KM4 REFUSED")) << run.out.All();
      }
    }
  }
  // Unasked, no line of the kind.
  CommandLineRun run(kFs2004CommandLine);
  run.Library({}, kAttrReadOnly);
  run.Install("RJTT");
  EXPECT_EQ(run.Run({"/register"}), 2);
  EXPECT_FALSE(run.out.Has("KM4 REFUSED readonly")) << run.out.All();
}

// --- /library: which scenery.cfg the commands work on, and whether it can be reached

struct LibraryCase {
  const char* name;
  std::function<void(CommandLineRun&)> arrange;
  std::vector<std::string> more;  // arguments after /library
  int exitCode;
  std::vector<std::string> lines;
};

void PrintTo(const LibraryCase& c, std::ostream* out) { *out << c.name; }

// The exit codes here are 0 when the library exists and is named, 1 when the folder is known but
// has no scenery.cfg, 7 when the simulator is not installed, and 8 when its folder is recorded but
// cannot be used: a relative path, a drive or share that is not there, or a name outside the code
// page.
const LibraryCase kLibraryCases[] = {
    {"InTheSimulatorsFolder", [](CommandLineRun&) {}, {}, 0, {"The scenery library is C:\\FS9\\scenery.cfg."}},
    {"TheVirtualStoreCopyFirst",
     [](CommandLineRun& run) { run.files.AddFile(kVirtualStoreCfg, "[General]\r\n"); }, {}, 0,
     {std::string("The scenery library is ") + kVirtualStoreCfg + "."}},
    {"ForwardSlashes",
     [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "C:/FS9/"); }, {}, 0,
     {"The scenery library is C:\\FS9\\scenery.cfg."}},
    {"ForwardSlashesWithOnlyAVirtualStoreCopy",
     [](CommandLineRun& run) {
       // The real library is deleted and only the VirtualStore copy is left. The recorded path has
       // forward slashes, which must be turned round before the copy's path can be derived from
       // it.
       run.files.Delete(run.Cfg());
       run.files.AddFile(kVirtualStoreCfg, "[General]\r\n");
       run.registry.SetString(kSim9Key, "EXE Path", "C:/FS9");
     },
     {}, 0, {std::string("The scenery library is ") + kVirtualStoreCfg + "."}},
    // Read from the tool's own folder, a relative folder would name another library
    // for each copy of the tool.
    {"RelativeExePath", [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "..\\FS9"); }, {},
     8,
     {"The simulator's folder in the registry, ..\\FS9, is not a full path.", "The scenery library cannot be reached."}},
    {"DriveRelativeExePath", [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "C:FS9"); }, {},
     8, {"The simulator's folder in the registry, C:FS9, is not a full path.", "The scenery library cannot be reached."}},
    {"GivenFolder", [](CommandLineRun& run) { run.files.AddFile("E:\\Sim\\scenery.cfg", "[General]\r\n"); },
     {"/folder:E:\\Sim\\"}, 0, {"The scenery library is E:\\Sim\\scenery.cfg."}},
    {"NoSceneryCfg", [](CommandLineRun& run) { run.files.Delete(run.Cfg()); }, {}, 1,
     {"There is no scenery library: C:\\FS9\\scenery.cfg does not exist."}},
    {"NoKey", [](CommandLineRun& run) { run.registry = {}; }, {}, 7,
     {"FS2004 is not installed: its registry entry or its folder is missing."}},
    {"EmptyExePath", [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", ""); }, {}, 7,
     {"FS2004 is not installed: its registry entry or its folder is missing."}},
    {"DriveNotThere",
     [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "Q:\\Flight Simulator 9"); }, {}, 8,
     {"The simulator's folder Q:\\Flight Simulator 9 is on Q:\\, which is not there (a disk not connected?).",
      "The scenery library cannot be reached."}},
    {"ShareNotThere",
     [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "\\\\nas\\games\\FS9"); }, {}, 8,
     {"The simulator's folder \\\\nas\\games\\FS9 is on \\\\nas\\games\\, which is not there (a disk not "
      "connected?).",
      "The scenery library cannot be reached."}},
    {"ShareThere",
     [](CommandLineRun& run) {
       // The same share as in the case above. Adding a file on it makes it exist in the fake, and
       // that alone turns 8 into 0.
       run.registry.SetString(kSim9Key, "EXE Path", "\\\\nas\\games\\FS9");
       run.files.AddFile("\\\\nas\\games\\FS9\\scenery.cfg", "[General]\r\n");
     },
     {}, 0, {"The scenery library is \\\\nas\\games\\FS9\\scenery.cfg."}},
    {"NameOutsideTheCodePage",
     [](CommandLineRun& run) {
       run.registry.SetValue(kSim9Key, "EXE Path", RegistryValue{kRegSz, "C:\\FS9-?\0", "C:\\FS9-\xE0\xB8\x81"});
     },
     {}, 8,
     {"The installation place of the simulator \"C:\\FS9-\xE0\xB8\x81\" has characters that this system's code page "
      "cannot hold.\nThe process will be stopped.",
      "The scenery library cannot be reached."}},
    // Asked while the tool's window is open: it reads only, so it takes no mutex.
    {"WhileTheWindowIsOpen", [](CommandLineRun& run) { run.singleInstance.names->insert("KM4-FS2004"); }, {}, 0,
     {"The scenery library is C:\\FS9\\scenery.cfg."}},
};

class LibraryQuery : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryQuery, NamesTheLibraryTheCommandsUseOrWhyThereIsNone) {
  const LibraryCase& c = GetParam();
  CommandLineRun run(kFs2004CommandLine);
  run.Library({"RJTT"});
  const auto before = run.files.Content(run.Cfg());
  c.arrange(run);
  std::vector<std::string> arguments{"/library"};
  arguments.insert(arguments.end(), c.more.begin(), c.more.end());
  EXPECT_EQ(run.Run(arguments), c.exitCode) << run.out.All();
  EXPECT_EQ(run.out.lines, c.lines);
  // Some cases delete the library in `arrange`, so the comparison is made only when it exists both
  // before and after.
  if (before && run.files.Content(run.Cfg())) {
    EXPECT_EQ(run.files.Content(run.Cfg()), before);
  }
  EXPECT_FALSE(run.files.Content(run.Backup()).has_value()) << "a question writes nothing";
}

INSTANTIATE_TEST_SUITE_P(CommandLine, LibraryQuery, ::testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryQuery, AgreesWithTheLibraryRegisterWrites) {
  // The installer offers a registration for the library /library names: /register
  // must write that very file, also when the folder is written with slashes.
  CommandLineRun run(kFs2004CommandLine);
  run.registry.SetString(kSim9Key, "EXE Path", "C:/FS9");
  // C:\FS9 gets no scenery.cfg at all. The VirtualStore copy is the only library, and both
  // commands have to find it through a folder written with a slash.
  run.files.AddFile(kVirtualStoreCfg, CfgBytes(DefaultLibrary()));
  run.Install("RJTT");
  EXPECT_EQ(run.Run({"/library"}), 0);
  EXPECT_EQ(run.out.lines.back(), std::string("The scenery library is ") + kVirtualStoreCfg + ".");
  EXPECT_EQ(run.Run({"/register"}), 0) << run.out.All();
  EXPECT_NE(run.files.Content(kVirtualStoreCfg)->find("Local=D:\\Addon\\"), std::string::npos);
  // /register must not have made a second library in the simulator's folder.
  EXPECT_FALSE(run.files.Content(run.Cfg()).has_value());
}

// --- /installfolder: whether the installer may put the add-on into a folder

struct InstallFolderCase {
  // One folder offered to /installfolder: and the answer for it, given what is recorded as the
  // add-on's present place.
  const char* name;
  std::function<void(CommandLineRun&)> arrange;  // the harness records D:\Addon
  std::string folder;
  int exitCode;
  std::string line;
};

void PrintTo(const InstallFolderCase& c, std::ostream* out) { *out << c.name; }

// Replaces the folder that the harness recorded for the add-on.
void Record(CommandLineRun& run, const std::string& folder) { run.registry.SetString(kAddonKey, "Path", folder); }

// The exit codes are 0 for a folder that may be used, 9 for one that is no full path or is a root,
// 11 when the add-on is installed elsewhere, 12 when the recorded folder has no Uninstall.exe any
// more, and 15 for a drive or share that is not there. What tells 11 from 12 is whether that one
// file exists in the recorded folder. The folder recorded already may be used again in any
// spelling.
const InstallFolderCase kInstallFolderCases[] = {
    {"NothingRecorded", [](CommandLineRun& run) { run.registry = {}; }, "C:\\Games\\Kumonami4", 0,
     "The add-on can be installed in C:\\Games\\Kumonami4."},
    {"EmptyPathRecorded", [](CommandLineRun& run) { Record(run, ""); }, "C:\\Games\\Kumonami4", 0,
     "The add-on can be installed in C:\\Games\\Kumonami4."},
    {"TheRecordedFolderInAnotherCase",
     [](CommandLineRun& run) { run.files.AddFile("D:\\Addon\\Uninstall.exe", "MZ"); }, "d:\\ADDON\\", 0,
     "The add-on can be installed in d:\\ADDON."},
    {"TheRecordedFolderByItsShortName",
     [](CommandLineRun& run) {
       // The offered D:\ADDONF~1 is not the recorded text, so the two can be found equal only by
       // asking the file system for the long name. The answer repeats the folder as it was
       // offered.
       Record(run, "D:\\Addon Folder");
       run.files.AddFile("D:\\Addon Folder\\Uninstall.exe", "MZ");
       run.files.AddShortName("D:\\ADDONF~1", "D:\\Addon Folder");
     },
     "D:\\ADDONF~1", 0, "The add-on can be installed in D:\\ADDONF~1."},
    // Deleted by hand: nothing on disk to ask, so the text alone tells.
    {"TheDeletedRecordedFolderWithDotsAndSlashes", [](CommandLineRun& run) { Record(run, "C:\\Games\\Kumonami4"); },
     "C:\\Games\\.\\x\\..\\/Kumonami4.", 0, "The add-on can be installed in C:\\Games\\Kumonami4."},
    {"AnotherInstallation", [](CommandLineRun& run) { run.files.AddFile("D:\\Addon\\Uninstall.exe", "MZ"); },
     "C:\\Games\\Kumonami4", 11, "The add-on is installed in D:\\Addon: it can be installed again only there."},
    {"TheRecordedFolderLostItsUninstaller", [](CommandLineRun& run) { run.files.AddFolder("D:\\Addon\\RJTT"); },
     "C:\\Games\\Kumonami4", 12,
     "The add-on was installed in D:\\Addon, which has lost its uninstaller: its areas are deleted from the "
     "libraries first."},
    {"TheRecordedFolderIsGone", [](CommandLineRun&) {}, "C:\\Games\\Kumonami4", 12,
     "The add-on was installed in D:\\Addon, which has lost its uninstaller: its areas are deleted from the "
     "libraries first."},
    // An earlier installer let the add-on go where the tools cannot name it.
    {"RecordedOutsideTheCodePageAndGone",
     [](CommandLineRun& run) {
       // The recorded folder cannot be held by the code page and does not exist on disk, so it
       // blocks nothing and the new folder is accepted with 0, where a nameable folder that is
       // gone gives 12.
       run.registry.SetValue(kAddonKey, "Path", RegistryValue{kRegSz, "D:\\K4-?", "D:\\K4-\xE0\xB8\x81\\"});
     },
     "C:\\Games\\Kumonami4", 0, "The add-on can be installed in C:\\Games\\Kumonami4."},
    {"RecordedOutsideTheCodePageAndThere",
     [](CommandLineRun& run) {
       run.registry.SetValue(kAddonKey, "Path", RegistryValue{kRegSz, "D:\\K4-?", "D:\\K4-\xE0\xB8\x81\\"});
       // Now the uninstaller exists under that name. The file is added by its UTF-8 path, as the
       // code page has no spelling for it, and the answer becomes 11 with the folder's full name.
       run.files.AddNamedInUtf8("D:\\K4-\xE0\xB8\x81\\Uninstall.exe");
     },
     "C:\\Games\\Kumonami4", 11,
     "The add-on is installed in D:\\K4-\xE0\xB8\x81: it can be installed again only there."},
    {"DriveRoot", [](CommandLineRun&) {}, "C:\\", 9,
     "C:\\ is not the full path of a folder: a drive's root or a relative path is not taken."},
    {"DriveRootSpelledLonger", [](CommandLineRun&) {}, "C:\\Games\\..\\.", 9,
     "C:\\Games\\..\\. is not the full path of a folder: a drive's root or a relative path is not taken."},
    {"ShareRoot", [](CommandLineRun&) {}, "\\\\nas\\games\\", 9,
     "\\\\nas\\games\\ is not the full path of a folder: a drive's root or a relative path is not taken."},
    {"Relative", [](CommandLineRun&) {}, "Kumonami4", 9,
     "Kumonami4 is not the full path of a folder: a drive's root or a relative path is not taken."},
    {"DriveRelative", [](CommandLineRun&) {}, "C:Kumonami4", 9,
     "C:Kumonami4 is not the full path of a folder: a drive's root or a relative path is not taken."},
    {"OnAShare",
     [](CommandLineRun& run) {
       // With nothing recorded the share alone decides. It exists here, so a folder on it that
       // does not exist yet is accepted; without AddFolder the same folder gives 15 in a case
       // below.
       run.registry = {};
       run.files.AddFolder("\\\\nas\\games");
     },
     "\\\\nas\\games\\Kumonami4", 0, "The add-on can be installed in \\\\nas\\games\\Kumonami4."},
    // Nothing could be written there: refused at the folder page, not half-way through the install.
    {"OnADriveThatIsNotThere", [](CommandLineRun&) {}, "Q:\\Kumonami4", 15,
     "The folder Q:\\Kumonami4 is on Q:\\, which is not there (a disk not connected?)."},
    {"OnAShareThatIsNotThere", [](CommandLineRun& run) { run.registry = {}; }, "\\\\nas\\games\\Kumonami4", 15,
     "The folder \\\\nas\\games\\Kumonami4 is on \\\\nas\\games\\, which is not there (a disk not connected?)."},
    // Asked while a tool window is open: it reads only, so it takes no mutex.
    {"WhileAToolWindowIsOpen", [](CommandLineRun& run) { run.singleInstance.names->insert("KM4-FS2004"); },
     "D:\\Addon", 0, "The add-on can be installed in D:\\Addon."},
};

class InstallFolderQuery : public ::testing::TestWithParam<InstallFolderCase> {};

TEST_P(InstallFolderQuery, TellsWhetherTheAddonMayGoThere) {
  const InstallFolderCase& c = GetParam();
  CommandLineRun run(kFs2004CommandLine);
  // The machine's drives; Q: is not one of them.
  run.files.AddFolder("C:\\");
  // Added before `arrange`, since a missing drive has an answer of its own and would cover up the
  // ones the cases are about.
  run.files.AddFolder("D:\\");
  c.arrange(run);
  EXPECT_EQ(run.Run({"/installfolder:" + c.folder}), c.exitCode) << run.out.All();
  EXPECT_EQ(run.out.lines, std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(CommandLine, InstallFolderQuery, ::testing::ValuesIn(kInstallFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallFolderQuery, AFolderTheCodePageCannotHoldIsRefusedAsSuchInEitherTool) {
  for (const CommandLineTool* tool : {&kFs2004CommandLine, &kFs2002CommandLine}) {
    CommandLineRun run(*tool);
    run.unrepresentable = "-InstallFolder:C:\\K4-\xE0\xB8\x81";
    // The folder arrives with a "?" and the typed form beside it. Other switches end as a usage
    // error with 4 in this state; this one has the code 10, so a caller can tell its user what is
    // wrong with the folder. The switch is recognised with a dash and in mixed case.
    EXPECT_EQ(run.Run({"-InstallFolder:C:\\K4-?", "/result"}), 10);
    EXPECT_EQ(run.out.lines, (std::vector<std::string>{
                                 "The folder C:\\K4-\xE0\xB8\x81 has characters that this system's code page cannot hold.",
                                 "KM4 RESULT 10"}));
  }
}

// --- /uninstallfolder: what an uninstaller in a folder may do

struct UninstallFolderCase {
  // One folder with an uninstaller in it, and what the add-on's key and the uninstall entry say
  // about where the add-on is.
  const char* name;
  std::function<void(CommandLineRun&)> arrange;  // the harness records D:\Addon
  std::string folder;                            // as typed, UTF-8
  bool outsideCodePage;                          // the code page cannot hold folder
  // 0 when the folder is the recorded one and the tools can work there, 14 when the entries belong
  // to this folder but the tools cannot, and 13 when they do not belong to it.
  int exitCode;
};

void PrintTo(const UninstallFolderCase& c, std::ostream* out) { *out << c.name; }

const char kOutsideCodePage[] = "D:\\K4-\xE0\xB8\x81";
void RecordOutsideCodePage(CommandLineRun& run, const char* key, const char* name) {
  // "D:\K4-?" has 7 characters and its closing NUL makes 8. The last field is the folder's real
  // name in UTF-8, by which it is recognised.
  run.registry.SetValue(key, name, RegistryValue{kRegSz, std::string("D:\\K4-?\0", 8), kOutsideCodePage});
}
// The place where Windows looks for installed programs. Its InstallLocation is a second record of
// the folder beside the add-on's own key.
const char kUninstallEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kumonami4";

// The add-on's own key goes first: with D:\Addon in it, an uninstall entry that names E:\K4 does
// not help that folder, which gets 13. Only when the key is gone does the entry decide, and then
// the best answer is 14, since the tools do not know their folder. Spelling does not matter:
// "d:/addonf~1/." is the recorded D:\Addon Folder.
const UninstallFolderCase kUninstallFolderCases[] = {
    {"Recorded", [](CommandLineRun&) {}, "D:\\Addon", false, 0},
    {"RecordedInAnotherSpelling",
     [](CommandLineRun& run) {
       Record(run, "D:\\Addon Folder\\");
       run.files.AddFolder("D:\\Addon Folder");
       run.files.AddShortName("D:\\ADDONF~1", "D:\\Addon Folder");
     },
     "d:/addonf~1/.", false, 0},
    {"AnotherRecorded", [](CommandLineRun& run) { run.registry.SetString(kUninstallEntry, "InstallLocation", "E:\\K4"); },
     "E:\\K4", false, 13},
    {"NothingRecordedTheEntryNamesThisFolder",
     [](CommandLineRun& run) {
       // The whole registry is cleared first and then the uninstall entry alone is put back, so
       // the add-on's key is missing and not merely empty.
       run.registry = {};
       run.registry.SetString(kUninstallEntry, "InstallLocation", "E:\\K4\\");
     },
     "e:\\k4", false, 14},
    {"NothingRecordedTheEntryNamesAnother",
     [](CommandLineRun& run) {
       run.registry = {};
       run.registry.SetString(kUninstallEntry, "InstallLocation", "E:\\Other");
     },
     "E:\\K4", false, 13},
    {"NothingAtAll", [](CommandLineRun& run) { run.registry = {}; }, "E:\\K4", false, 13},
    {"RecordedOutsideTheCodePage",
     [](CommandLineRun& run) {
       // Both records name the folder in the argument, which also ends in a backslash here. The
       // comparison has to use the UTF-8 forms, because the code page turns different names into
       // the same "D:\K4-?".
       RecordOutsideCodePage(run, kAddonKey, "Path");
       RecordOutsideCodePage(run, kUninstallEntry, "InstallLocation");
     },
     std::string(kOutsideCodePage) + "\\", true, 14},
    {"RecordedElsewhereThisOneOutsideTheCodePage",
     [](CommandLineRun& run) { RecordOutsideCodePage(run, kUninstallEntry, "InstallLocation"); }, kOutsideCodePage,
     true, 13},
    {"NothingRecordedTheEntryOutsideTheCodePage",
     [](CommandLineRun& run) {
       run.registry = {};
       RecordOutsideCodePage(run, kUninstallEntry, "InstallLocation");
     },
     kOutsideCodePage, true, 14},
    {"RecordedOutsideTheCodePageThisOneNot",
     [](CommandLineRun& run) { RecordOutsideCodePage(run, kAddonKey, "Path"); }, "D:\\Addon", false, 13},
};

class UninstallFolderQuery : public ::testing::TestWithParam<UninstallFolderCase> {};

TEST_P(UninstallFolderQuery, TellsWhetherTheToolsWorkThereAndWhoseTheEntriesAre) {
  const UninstallFolderCase& c = GetParam();
  CommandLineRun run(kFs2002CommandLine);
  c.arrange(run);
  std::string argument = "/uninstallfolder:" + c.folder;
  // Imitates what the system does to such an argument: the arguments carry "?" in place of the
  // lost character, and the typed text is passed on separately. A case that sets outsideCodePage
  // must therefore use the folder D:\K4- with that one character.
  if (c.outsideCodePage) {
    run.unrepresentable = argument;
    argument = "/uninstallfolder:D:\\K4-?";
  }
  EXPECT_EQ(run.Run({argument, "/result"}), c.exitCode) << run.out.All();
  EXPECT_EQ(run.out.lines.back(), "KM4 RESULT " + std::to_string(c.exitCode));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UninstallFolderQuery, ::testing::ValuesIn(kUninstallFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- /keepfolder: whether an uninstaller keeps an area's folder for one library

TEST(KeepFolderQuery, KeepsWhatTheLibraryListsOrMayList) {
  struct Case {
    const char* name;
    const CommandLineTool* tool;
    std::function<void(CommandLineRun&)> arrange;
    std::string area;
    int exitCode;
  };
  // 0 says that the library lists the area, so its folder is kept, and 1 says that no listing can
  // be there: the area is not listed, belongs to the other tool, or there is no library or no
  // simulator. The codes 8, 2 and 3 mean that the library could not be asked, because the drive is
  // missing, another copy runs or the add-on's folder is unknown. These differ from 1, so a caller
  // can keep the folder in doubt.
  const Case cases[] = {
      {"Listed", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({"RJTT"}); }, "RJTT", 0},
      {"ListedAnyCase", &kFs2002CommandLine, [](CommandLineRun& run) { run.Library({"RJTT_GC2"}); }, "rjtt_gc2", 0},
      {"NotListed", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({"RJTT"}); }, "RJFF", 1},
      {"TheOtherToolsArea", &kFs2004CommandLine, [](CommandLineRun& run) { run.Library({"RJTT"}); }, "RJTT_GC2", 1},
      {"NoLibrary", &kFs2004CommandLine, [](CommandLineRun& run) { run.files.AddFolder("C:\\FS9"); }, "RJTT", 1},
      {"SimulatorNotInstalled", &kFs2002CommandLine,
       [](CommandLineRun& run) { run.registry.SetString(kSim8Key, "EXE Path", ""); }, "RJTT", 1},
      {"LibraryOnAMissingDrive", &kFs2004CommandLine,
       [](CommandLineRun& run) { run.registry.SetString(kSim9Key, "EXE Path", "Q:\\FS9"); }, "RJTT", 8},
      {"AnotherCopyRunning", &kFs2004CommandLine,
       [](CommandLineRun& run) {
         run.Library({"RJTT"});
         run.singleInstance.names->insert("KM4-FS2004");
       },
       "RJTT", 2},
      {"NoAddonKey", &kFs2004CommandLine,
       [](CommandLineRun& run) {
         run.Library({"RJTT"});
         // Clears both keys after the library was made and puts back the simulator's, so the
         // library can be found but the add-on's folder cannot, and no Local can be compared.
         run.registry = {};
         run.registry.SetString(kSim9Key, "EXE Path", "C:\\FS9");
       },
       "RJTT", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineRun run(*c.tool);
    c.arrange(run);
    EXPECT_EQ(run.Run({"/keepfolder:" + c.area}), c.exitCode) << run.out.All();
  }
}

// --- texts

TEST(CommandLineTexts, EveryTextHasItsJapaneseWithTheSamePlaceholders) {
  for (const Text* text : texts::kCommandLineTexts) {
    SCOPED_TRACE(std::string(text->english));
    EXPECT_FALSE(text->english.empty());
    EXPECT_FALSE(text->japanese.empty());
    // Catches a text whose Japanese half is a copy of the English one.
    EXPECT_NE(text->english, text->japanese);
    const auto count = [](std::string_view s) {
      int n = 0;
      // Counts the "%s" marks, two in "%s and %s" for example. The bound is written as i + 1 <
      // size() so that an empty text does not wrap below zero and the last character is never
      // looked at with one behind it. If the two languages had different counts, a value would be
      // left out or a mark would stay in one of them.
      for (std::size_t i = 0; i + 1 < s.size(); ++i) n += s[i] == '%' && s[i + 1] == 's';
      return n;
    };
    EXPECT_EQ(count(text->english), count(text->japanese));
  }
}

}  // namespace
}  // namespace km4
