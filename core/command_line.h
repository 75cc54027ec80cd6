// The setup tools' unattended command line: the same register, delete and
// facility data procedures as the window, with each question answered by an
// option or a conservative default, every message written to a text sink, and
// the outcome told by the exit code. Used by installers (quietly, through a
// pipe) and by hand from a console. This is its second half, the run of a
// command; the arguments are read in command_line_arguments.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line_arguments.h"
#include "platform.h"
#include "program_start.h"
#include "scenery.h"
#include "texts.h"

namespace km4 {

// Where the command line's output goes: one UTF-8 text at a time, each ending a
// line ("\n" inside a text breaks it further).
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Line(std::string_view utf8) = 0;
};

// The exit codes. Each is one outcome a caller handles in its own way; none is reused.
enum class Outcome : int {
  Done = 0,
  NothingToDo = 1,
  Refused = 2,
  Failed = 3,
  UsageError = 4,
  // /register found no area of the add-on in its folder: for an installer that has
  // just copied them, the tool cannot see them (a stale add-on key, say).
  NoAreaFound = 5,
  // /restore: the copy to restore is missing, lists no area, or is one that
  // /register and /delete would refuse; nothing was touched.
  CopyUnusable = 6,
  // /library: the simulator is not installed (no registry entry, or no folder in it).
  SimulatorMissing = 7,
  // /library: the simulator's library cannot be reached: its folder's drive or share
  // is not there, or its folder's name does not fit the code page.
  LibraryUnreachable = 8,
  // /installfolder: the folder is a drive's or share's root, or not a full path.
  FolderNotFull = 9,
  // /installfolder: the folder's name has characters the code page cannot hold.
  FolderOutsideCodePage = 10,
  // /installfolder: the add-on is installed in another folder, which still holds
  // its uninstaller.
  OtherInstallation = 11,
  // /installfolder: the add-on's key records another folder that has lost its
  // uninstaller: the entries that installation left in the libraries go first.
  EarlierEntries = 12,
  // /uninstallfolder: the add-on's key records another folder (or the tools cannot
  // find this one): no tool works on this installation, and the add-on's keys and
  // entries are not this uninstaller's.
  NotRecordedHere = 13,
  // /uninstallfolder: the tools cannot work on this installation (no folder is
  // recorded, or this one's name does not fit the code page), but the add-on's keys
  // and entries name it and are this uninstaller's.
  EntriesOnly = 14,
  // /installfolder: the folder's drive or share is not there: nothing could be
  // written into it.
  FolderDriveMissing = 15,
};
inline int ExitCode(Outcome outcome) { return static_cast<int>(outcome); }

// The command line's message boxes: each box's text goes to out; each question
// it knows is answered as the run decided, and the answer is written after it.
// A question it does not know is answered No and marks the run failed: nothing
// is ever agreed to by guess.
class CommandLineBoxes : public MessageBoxes {
 public:
  CommandLineBoxes(TextSink& out, Language language) : out_(out), language_(language) {}

  // yes: called when the question comes, true for Yes.
  void Answer(const Message& question, std::function<bool()> yes);
  // The message is kept back instead of written, until Release.
  void Hold(const Message& message);
  void Release(const Message& message);

  bool Shown(const Message& message) const { return shown_.count(&message) > 0; }
  bool Declined(const Message& question) const { return declined_.count(&question) > 0; }
  bool UnknownQuestion() const { return unknownQuestion_; }

  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

 private:
  // Which of the suite's messages a box is, by its caption, flags and text.
  const Message* Identify(const std::string& text, const std::string& caption, unsigned flags) const;

  TextSink& out_;
  Language language_;
  std::map<const Message*, std::function<bool()>> answers_;
  std::set<const Message*> held_;
  std::map<const Message*, std::vector<std::string>> heldTexts_;
  std::set<const Message*> shown_;
  std::set<const Message*> declined_;
  bool unknownQuestion_ = false;
};

// The procedures' reach into the world. There are no message boxes: the command
// line writes every box's text to out and answers the questions itself.
struct CommandLineSystem {
  FileSystem& files;
  Registry& registry;
  const CodePage& codePage;
  Language language;
  UserFolders& userFolders;
  ProgramStarter& starter;
  // Which programs run: the simulator, which rewrites its library from its own copy,
  // and a FacMerge.exe still at work from an earlier facility command.
  RunningPrograms& runningPrograms;
  TextSink& out;
  // Takes the tool's single-instance mutex for the rest of the run; false when
  // another copy of the tool holds it.
  std::function<bool(std::string_view mutexName)> takeSingleInstance;
  // The program's own folder, where FacMerge.exe and its input files are.
  std::string toolFolder;
  // The current folder the program was started in, against which a relative
  // /folder: is read; empty: /folder: is taken as it is.
  std::string startFolder;
  // The first argument that the ANSI code page cannot hold, as it was typed (UTF-8);
  // the arguments hold it with the code page's default characters, never to be used.
  std::optional<std::string> unrepresentableArgument;
};

// With /result among the arguments, the output's last line is ResultLine(exit code),
// the same in every language and code page: a program that runs the tool reads the
// outcome there, and an exit code without it is no answer (the tool crashed, was
// ended, or is not this tool).
bool AsksForResultLine(std::span<const std::string> arguments);
std::string ResultLine(int exitCode);

// Why a command was refused (exit code 2). With /result, the line before the result
// line names it, RefusalLine(why), in one form for every language: a program that
// runs the tool tells its user in the user's words, and asks what the tool would
// ask in its window (a read-only scenery.cfg: write it anyway?).
enum class Refusal {
  ToolRunning,       // another copy of the tool runs (its window, or a command)
  SimulatorRunning,  // the simulator runs from the folder in use
  FacMergeRunning,   // FacMerge.exe runs
  ReadOnly,          // scenery.cfg is read-only: /overwritereadonly writes it
};
std::string RefusalLine(Refusal why);

// Parses the arguments and runs the command. Returns the exit code. With an
// unrepresentable argument (CommandLineSystem) nothing runs on it: see
// RefuseUnrepresentable in command_line.cpp.
int RunCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                   CommandLineSystem& system);


}  // namespace km4
