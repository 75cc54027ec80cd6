// The setup tools' unattended command line: the same register, delete and
// facility data procedures as the window, with each question answered by an
// option or a conservative default, every message written to a text sink, and
// the outcome told by the exit code. Used by installers (quietly, through a
// pipe) and by hand from a console. This is its second half, the run of a
// command; the arguments are read in command_line_arguments.h.
#pragma once

#include <functional>
#include <map>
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
};

// Parses the arguments and runs the command. Returns the exit code.
int RunCommandLine(const CommandLineTool& tool, std::span<const std::string> arguments,
                   CommandLineSystem& system);

// The usage error of an argument that the system's ANSI code page cannot hold
// (argument: UTF-8, as it was typed): a changed name could name another folder
// that exists, so nothing runs. Writes the error and the usage hint; returns the
// exit code.
int RefuseUnrepresentableArgument(const CommandLineTool& tool, std::string_view argument, TextSink& out,
                                  Language language);

}  // namespace km4
