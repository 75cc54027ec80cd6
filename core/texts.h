// Every message the suite shows, each as an English and a Japanese text (UTF-8).
// The build-time setting "Japanese UI" chooses between them.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

enum class Language { English, Japanese };

// The language the programs are built with.
#ifdef KM4_JAPANESE_UI
inline constexpr Language kBuiltLanguage = Language::Japanese;
#else
inline constexpr Language kBuiltLanguage = Language::English;
#endif

struct Text {
  std::string_view english;
  std::string_view japanese;
  std::string_view In(Language language) const {
    return language == Language::Japanese ? japanese : english;
  }
};

// A message box: its text (a format whose %s are filled in order), caption and flags.
struct Message {
  Text text;
  Text caption;
  unsigned flags;
};

// Replaces each "%s" of format, in order, by the next argument; "%%" gives "%".
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);
// The text in language, filled with args.
inline std::string FormatText(const Text& text, Language language, std::initializer_list<std::string_view> args = {}) {
  return FormatText(text.In(language), args);
}

// Shows message (its text filled with the UTF-8 args) in language; returns the answer.
int ShowMessage(MessageBoxes& boxes, Language language, const Message& message,
                std::initializer_list<std::string_view> args = {});

namespace texts {
// Filled in texts.cpp; listed in kAllMessages for the test that walks every pair.
extern const Message kReadOnlyQuestion;      // %s: scenery.cfg path
extern const Message kSceneryCfgMissing;
extern const Message kNothingToRegister;
extern const Message kKeepAfcad2Question;
extern const Message kKeepOrvaneQuestion;
extern const Message kAddonMissing;
extern const Message kCloseWhileBusy;
extern const Message kSecondCopy;
extern const Message kRegisterQuestion;
extern const Message kRegisterDone;
extern const Message kDeleteQuestion;
extern const Message kDeleteDone;
// Failures that are reported rather than swallowed.
extern const Message kLoadFailed;            // %s: file, %s: system reason
extern const Message kSaveFailed;            // %s: file, %s: system reason
extern const Message kBadLayer;              // %s: layer value, %s: section, %s: file
extern const Message kDamagedFile;           // %s: file
extern const Message kBackupFailed;          // %s: backup file, %s: system reason
extern const Message kAttributesFailed;      // %s: file, %s: system reason
extern const Message kNoFreeAreaNumber;      // %s: titles not added, one a line
extern const Message kPathTooLong;           // %s: the folder that does not fit
extern const Message kCopyFailed;            // %s: source, %s: target, %s: system reason
// Writes refused for want of rights, with what the user can do.
extern const Message kWriteAccessDenied;     // %s: the folder
extern const Message kCopyAccessDenied;      // %s: NewScenery.CFG, %s: the folder
// The facility data commands: registration (AfdAdd) and restore (AfdRes).
extern const Message kAfdAddQuestion;
extern const Message kAfdAddNoneChosen;
extern const Message kAfdAddFileMissing;
extern const Message kAfdAddCopyFailed;
extern const Message kAfdAddStartFailed;
extern const Message kAfdAddDone;
extern const Message kAfdResQuestion;
extern const Message kAfdResNoneChosen;
extern const Message kAfdResFileMissing;
extern const Message kAfdResCopyFailed;
extern const Message kAfdResStartFailed;
extern const Message kAfdResDone;
extern const Message kFacMergeStillRunning;  // either command, while its FacMerge.exe runs
extern const Text kAfdAddVerb;               // the airport dialog's prompt word
extern const Text kAfdResVerb;
extern const Text kAirportPrompt;            // %s: the verb
extern const Text kRegistryBadType;          // %s: value name; a general error's text
extern const Text kSystemFunctionMissing;     // %s: library, %s: function; a general error's text
extern const Text kAddonFolderUnrepresentable;  // %s: the folder (UTF-8); a general error's text
extern const Text kFolderPickerPromptFs2004;
extern const Text kFolderPickerPromptFs2002;

extern const std::span<const Message* const> kAllMessages;

// The command line: lines of its output, not boxes. Listed in kCommandLineTexts.
extern const Text kCliUsageHint;          // %s: the program's name
extern const Text kCliUnknownSwitch;      // %s: the argument
extern const Text kCliUnrepresentableArgument;  // %s: the argument as typed (UTF-8)
extern const Text kCliNoCommand;
extern const Text kCliTwoCommands;        // %s, %s: the two commands
extern const Text kCliNotThisTool;        // %s: the switch, %s: the program's name
extern const Text kCliDeleteOnly;         // %s: the switch
extern const Text kCliBadValue;           // %s: the argument
extern const Text kCliGivenTwice;         // %s: the switch
extern const Text kCliUnexpected;         // %s: the argument
extern const Text kCliUnknownArea;        // %s: the name given
extern const Text kCliUnknownAirport;     // %s: the name given
extern const Text kCliAirportTwice;       // %s: the airport
extern const Text kCliNoAirport;          // %s: the command
extern const Text kCliAnswerYes;
extern const Text kCliAnswerNo;
extern const Text kCliUnknownQuestion;
extern const Text kCliNoSimulatorFolder;
extern const Text kCliSimulatorFolderUnrepresentable;  // %s: the folder (UTF-8)
extern const Text kCliStatusLine;         // %s: area, %s: installed, %s: listed, %s: Local value
extern const Text kCliYes;
extern const Text kCliNo;
extern const Text kCliAreaListed;         // %s: area
extern const Text kCliAreaNotListed;      // %s: area
extern const Text kCliWaitingForFacMerge;
extern const Text kCliFacMergeEnded;      // %s: exit code
extern const Text kCliFacMergeNotAwaited;
extern const Text kCliDone;
extern const Text kCliNoAreaFound;        // %s: the add-on's folder
extern const Text kCliAllListed;
extern const Text kCliNoneListed;
extern const Text kCliAllKept;
extern const Text kCliDryRunDone;         // /delete /dryrun: every check passed
extern const Text kCliSimulatorRunning;   // %s: the simulator, %s: its program's path
extern const Text kCliRefusedSimulatorRunning;
extern const Text kCliRefusedFacMergeRunning;
extern const Text kCliRefusedReadOnly;
extern const Text kCliRefusedSecondCopy;
extern const Text kCliFailed;
// /check: one line per finding, then the closing line.
extern const Text kCliCheckLine;          // %s: section, %s: Title, %s: Local, %s: the finding
extern const Text kCliCheckFolderMissing; // %s: the folder looked for
extern const Text kCliCheckNoLocal;
extern const Text kCliCheckSameName;
extern const Text kCliCheckBadLayer;      // %s: the Layer value
extern const Text kCliCheckTruncated;     // %s: scenery.cfg
extern const Text kCliCheckNothingFound;  // %s: the number of areas, %s: scenery.cfg
extern const Text kCliCheckFound;         // %s: the number of areas, %s: scenery.cfg, %s: the number of findings
// /restore and the copies /status names.
extern const Text kCliDryRunOnly;         // %s: the switch
extern const Text kCliRestoreFrom;        // %s: the copy, %s: its date, %s: scenery.cfg
extern const Text kCliRestoreAdds;        // %s: Title, %s: Local
extern const Text kCliRestoreRemoves;     // %s: Title, %s: Local
extern const Text kCliRestoreKept;        // %s: the number of areas
extern const Text kCliRestoreSame;        // %s: the copy
extern const Text kCliRestoreCopyMissing; // %s: the copy
extern const Text kCliRestoreCopyEmpty;   // %s: the copy
extern const Text kCliRefusedRestoreCopy;
extern const Text kCliRestoreDryRunDone;
extern const Text kCliRestoreDone;        // %s: the copy, %s: the backup
extern const Text kCliStatusCopy;         // %s: the copy, %s: its date
extern const Text kCliStatusNoCopy;       // %s: the copy
// The help of /?, in pieces: each tool shows the ones it has.
extern const Text kCliHelpUsage;          // %s: the program's name
extern const Text kCliHelpSceneryCommands;
extern const Text kCliHelpCheck;
extern const Text kCliHelpFacilityCommands;
extern const Text kCliHelpOptions;
extern const Text kCliHelpAfcad2;
extern const Text kCliHelpOrvane;
extern const Text kCliHelpDryRun;
extern const Text kCliHelpAreas;          // %s: the areas' names
extern const Text kCliHelpExitCodes;
extern const Text kCliHelpRestore;
extern const Text kCliHelpRestoreDryRun;
extern const Text kCliHelpRestoreExitCode;
extern const Text kCliHelpLibrary;
extern const Text kCliHelpResult;
extern const Text kCliHelpLibraryExitCodes;
extern const Text kCliLibraryFound;          // %s: scenery.cfg
extern const Text kCliLibraryMissing;        // %s: scenery.cfg looked for
extern const Text kCliSimulatorNotInstalled; // %s: the simulator
extern const Text kCliDriveMissing;          // %s: the simulator's folder, %s: its drive or share
extern const Text kCliSimulatorFolderNotFull; // %s: the simulator's folder as the registry has it
extern const Text kCliLibraryUnreachable;
extern const Text kCliHelpInstallFolder;
extern const Text kCliHelpInstallFolderExitCodes;
extern const Text kCliInstallHere;           // %s: the folder
extern const Text kCliFolderNotFull;         // %s: the folder
extern const Text kCliFolderDriveMissing;     // %s: the folder, the drive or share's root
extern const Text kCliFolderOutsideCodePage; // %s: the folder (UTF-8, as typed)
extern const Text kCliOtherInstallation;     // %s: the recorded folder
extern const Text kCliEarlierEntries;        // %s: the recorded folder
extern const Text kCliHelpUninstallFolder;
extern const Text kCliHelpUninstallFolderExitCodes;
extern const Text kCliNotThisToolsArea;      // %s: the name given
extern const Text kCliToolsWorkHere;
extern const Text kCliEntriesOnly;
extern const Text kCliNotRecordedHere;

extern const std::span<const Text* const> kCommandLineTexts;
}  // namespace texts

}  // namespace km4
