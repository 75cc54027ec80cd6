/*
 * Holds the wording the tools show in English and Japanese, and the two functions that turn it
 * into finished text. A Message joins a body, a caption and message box flags, and goes through
 * ShowMessage, which picks the language, fills in the body and hands the result to the boxes. A
 * Text is wording alone, for a caption, a prompt or a line of command-line output, and whoever
 * prints it picks the language and formats it. Values are matched to the placeholders by position,
 * so both languages of an entry must have the same number of %s in the same order. The lists kAll
 * and kCliAll collect the messages and the command-line texts for code that has to walk through
 * them.
 */
#include "texts.h"

#include <array>

namespace km4 {

// Replaces each %s by the next value and %% by a single percent sign, in one pass from left to
// right. Values go in as they are and are not scanned again, so a percent sign in a path survives:
// the format "%s: 5%%" with the value "a%sb" gives "a%sb: 5%". Values left over at the end are
// ignored.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  // Moves forward only when a %s is filled, so the third %s takes the third value whatever text
  // lies between. There are no numbered placeholders; a translation that needs another word order
  // has to be phrased around this.
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The length test keeps the look at the following character inside the format. A percent sign
    // that ends the format fails it and is copied as an ordinary character.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        // With no value left the placeholder vanishes instead of reading past the list: "%s (%s)"
        // with only "x" gives "x ()".
        if (next != args.end()) out += *next++;
        ++i;
        // Skips the copy at the bottom of the loop; together with the extra step of i it consumes
        // both characters of the placeholder.
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    // Also reached by a percent sign before any other character. It is copied alone and the next
    // character follows in the next round, so "%d" comes out as "%d".
    out += format[i];
  }
  return out;
}

namespace texts {

namespace {
// The captions shared by the messages below. They are constexpr and stand before the messages, so
// they are already constant when they are copied into them.
constexpr Text kQuestion{"Question", "確認"};
constexpr Text kError{"Error", "エラー"};
// Differs from kError only in Japanese, where the caption says that the process is stopped;
// English readers see "Error" for both. Use it when the operation ends there, and kError where the
// text tells of another outcome.
constexpr Text kStop{"Error", "中止"};
constexpr Text kWarning{"Warning", "警告"};
constexpr Text kCompleted{"Completed", "完了"};
// The flags of the yes-or-no questions. A message with these flags needs its ShowMessage result
// looked at; the other messages only inform.
constexpr unsigned kAsk = kMbIconQuestion | kMbYesNo;
}  // namespace

// The value is the file's path, on a line of its own. ConfirmAndBackup asks this before a
// read-only file is made writable, and a No has to leave the file and its attributes as they are.
const Message kReadOnlyQuestion{
    {"This is read only file.May I update?\n%s",
     "読み取り専用ファイルです。上書きしてもよろしいですか？\n%s"},
    kQuestion, kAsk};
const Message kSceneryCfgMissing{
    {"There are no \"scenery.cfg\".\nThe process will be stopped.",
     "scenery.cfg が存在しません。\n処理を中止します。"},
    kStop, kMbIconError};
// A warning and not an error: nothing has failed, there was just nothing to add.
const Message kNothingToRegister{
    {"There are no scerery to register the scenery library.",
     "シーナリーライブラリに登録されるシーナリーはありませんでした。"},
    kWarning, kMbIconWarning};
// Yes means keep, the reverse of kDeleteQuestion, where Yes means delete. Code that handles the
// two answers alike would delete the area the user wanted to save.
const Message kKeepAfcad2Question{
    {"Do you save the scenery area \"Halvora Soft - AFCAD2\"?\n(If you keep using other "
     "\"Kumonami\" series,you have to choose \"Yes\".)",
     "シーナリーエリア \"Halvora Soft - AFCAD2\" は残したままでよろしいですか？\n"
     "（本製品以外のくもなみシリーズをご使用される場合：\"はい\"を選択）"},
    kQuestion, kAsk};
// As with the question before it, Yes keeps the area. The text names the one product that still
// needs it, so the user can decide without knowing the library.
const Message kKeepOrvaneQuestion{
    {"Do you save the scenery area \"Halvora Soft - OrvaneShoto Terrain\"?\n(If you keep "
     "using \"Kumonami Vol.3\",you have to choose \"Yes\".)",
     "シーナリーエリア \"Halvora Soft - OrvaneShoto Terrain\" は残したままでよろしいですか？\n"
     "（くもなみ ダウンロード版 第3集をご使用される場合：\"はい\"を選択）"},
    kQuestion, kAsk};
const Message kAddonMissing{
    {"Installation place of the add-on software dose not found.\nThe process will be stopped.",
     "アドオンソフトのインストール先が見つかりません。大変恐れ入りますが処理を中止します。"},
    kError, kMbIconError};
// Tells the user that the window stays open while work is under way; it has no buttons to force
// the close.
const Message kCloseWhileBusy{
    {"You can't finish the program because under processing.",
     "各種設定処理中のため終了することは出来ません。"},
    kWarning, kMbIconWarning};
const Message kSecondCopy{
    {"It cannot run plural programs on same time.", "複数起動することは出来ません。"},
    kError, kMbIconError};
// The register and delete commands each have a pair of messages, this question before the work and
// a completion after it. The completion claims success, so it belongs only after the operation has
// returned true.
const Message kRegisterQuestion{
    {"May I register the scenery library?", "シーナリーライブラリの登録を行ってもよろしいですか？"},
    kQuestion, kAsk};
const Message kRegisterDone{
    {"Registering the scerery library was completed.", "シーナリーライブラリの登録が完了しました。"},
    kCompleted, kMbIconInformation};
const Message kDeleteQuestion{
    {"May I delete the scenery from your scenery library?",
     "シーナリーライブラリの削除を行ってもよろしいですか？"},
    kQuestion, kAsk};
const Message kDeleteDone{
    {"Deletion from the scenery library was completed.", "シーナリーライブラリの削除が完了しました。"},
    kCompleted, kMbIconInformation};

// The values are the file and then a line of detail about the failure. The detail stands alone
// between two line breaks, so an empty one leaves a blank line in the box.
const Message kLoadFailed{
    {"\"%s\" could not be read.\n%s\nThe process will be stopped.",
     "\"%s\" を読み込めませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kSaveFailed{
    {"\"%s\" could not be written.\n%s\nThe process will be stopped.",
     "\"%s\" に書き込めませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
// The values are the offending text, the section name and the file, in that order: "abc",
// "Area.012" and a path begin the box with: The Layer value "abc" of [Area.012] is not a number.
// The value is quoted so that blanks or an empty Layer can be seen.
const Message kBadLayer{
    {"The Layer value \"%s\" of [%s] is not a number.\n%s\nThe process will be stopped.",
     "Layer の値 \"%s\"（[%s]）が数値ではありません。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
// The text promises that the file was not changed, so it may be shown only while nothing has been
// written to it.
const Message kDamagedFile{
    {"\"%s\" is damaged (it contains a NUL byte) and was not changed.\nThe process will be stopped.",
     "\"%s\" は破損しています（NUL バイトを含んでいます）。ファイルは変更していません。\n処理を中止します。"},
    kStop, kMbIconError};
// The file is named by a value and not in the wording, so the message fits the ".HVS_BAK" backup
// as well as the ".HVS_ORG" first copy, whose failure is reported in the same way. In both cases
// the library itself has not been rewritten yet.
const Message kBackupFailed{
    {"The backup \"%s\" could not be made.\n%s\nThe process will be stopped.",
     "バックアップ \"%s\" を作成できませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kAttributesFailed{
    {"The read only attribute of \"%s\" could not be cleared.\n%s\nThe process will be stopped.",
     "\"%s\" の読み取り専用属性を解除できませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
// The value is the list of skipped areas, shown once after the others are done. It is a warning
// because those others may have been registered, even though AppendAreas returns false. The cause
// is that the number 999 is taken, which does not need 999 areas in the file.
const Message kNoFreeAreaNumber{
    {"There is no free area number (Area.999 is used), so these scenery areas were not registered:\n%s",
     "エリア番号に空きがない（Area.999 が使用されている）ため、次のシーナリーエリアは登録されませんでした。\n%s"},
    kWarning, kMbIconWarning};
const Message kPathTooLong{
    {"The folder is too long for a Windows path:\n%s\nThe process will be stopped.",
     "フォルダのパスが長すぎます。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
// Takes the source, the target and a line of detail. Unlike the failures above it comes after the
// library was changed, so it carries kError and does not say that the process is stopped; it warns
// that the simulator may bring the old library back.
const Message kCopyFailed{
    {"\"%s\" could not be copied to \"%s\".\n%s\nThe scenery library was changed, but FS2004 may "
     "put the old one back from \"NewScenery.CFG\" at its next start.",
     "\"%s\" を \"%s\" にコピーできませんでした。\n%s\nシーナリーライブラリは変更されましたが、"
     "FS2004 の次回起動時に \"NewScenery.CFG\" から元の内容に戻される可能性があります。"},
    kError, kMbIconError};
// Refused for want of rights: usually the simulator under Program Files, which only
// an administrator may change. The folder and what the user can do about it.
#define KM4_REMEDIES_EN                                                              \
  "To let it write there, do one of these, then run the command again:\n"           \
  "- run this program as administrator (right-click it, \"Run as administrator\");\n" \
  "- give your Windows user account write access to that folder;\n"                  \
  "- install the simulator outside the \"Program Files\" folder."
// Both remedy macros must stay plain string literals, because they are joined to their neighbours
// when the messages are compiled. Each line but the last needs its backslash. They hold no %s, so
// they do not shift the values of the messages that include them; a percent sign added here would
// be read by FormatText.
#define KM4_REMEDIES_JA                                                              \
  "次のいずれかを行ってから、もう一度実行して下さい。\n"                            \
  "・このプログラムを管理者として実行する（右クリックして「管理者として実行」）\n"  \
  "・Windows のユーザーアカウントに、このフォルダへの書き込み権限を与える\n"        \
  "・シミュレータを \"Program Files\" フォルダ以外にインストールする"
// Takes only the folder, not the file: the advice that follows is about rights on the folder. It
// replaces a bare system error with something the user can act on.
const Message kWriteAccessDenied{
    {"This program may not write in the folder\n%s\n(access is denied).\n" KM4_REMEDIES_EN
     "\nThe process will be stopped.",
     "このプログラムには次のフォルダに書き込む権限がありません（アクセスが拒否されました）。\n%s\n" KM4_REMEDIES_JA
     "\n処理を中止します。"},
    kStop, kMbIconError};
// Takes the file first and the folder second. Like kCopyFailed it is for the copy made after the
// library was changed, so it has to mention that change as well as the missing rights.
const Message kCopyAccessDenied{
    {"\"%s\" could not be written: this program may not write in the folder\n%s\n(access is denied).\n"
     "The scenery library was changed, but FS2004 may put the old one back from \"NewScenery.CFG\" at "
     "its next start.\n" KM4_REMEDIES_EN,
     "\"%s\" に書き込めませんでした。このプログラムには次のフォルダに書き込む権限がありません"
     "（アクセスが拒否されました）。\n%s\nシーナリーライブラリは変更されましたが、FS2004 の次回起動時に "
     "\"NewScenery.CFG\" から元の内容に戻される可能性があります。\n" KM4_REMEDIES_JA},
    kError, kMbIconError};
#undef KM4_REMEDIES_EN
#undef KM4_REMEDIES_JA
// The register messages for facility data run from here to kAfdAddDone, and the restore messages
// repeat the same six steps: question, nothing chosen, file missing, copy failed, start failed,
// done. A change to one set usually has its counterpart in the other.
const Message kAfdAddQuestion{
    {"May I register the AFCAD file?", "ファシリティ・データの登録を行ってもよろしいですか？"}, kQuestion, kAsk};
const Message kAfdAddNoneChosen{
    {"There are no registered AFCAD file.", "登録されるファシリティ・データはありませんでした。"},
    kWarning, kMbIconWarning};
const Message kAfdAddFileMissing{
    {"\"Japanafd.bgl\"dose not found.\nRegistration of the AFCAD file is stopped.",
     "japanafd.bglが見つかりません。ファシリティ・データの登録を中止します。"},
    kError, kMbIconError};
// The copy comes before the facility data is worked on, so this failure stops the command early;
// kAfdAddStartFailed is for trouble in the step after it.
const Message kAfdAddCopyFailed{
    {"An error occured during copying \"japanafd.bgl\" file.\nRegistration of the AFCAD file is stopped.",
     "japanafd.bglを保存中にエラーが発生しました。ファシリティ・データの登録を中止します。"},
    kError, kMbIconError};
const Message kAfdAddStartFailed{
    {"An error occured during registering the AFCAD file.", "ファシリティ・データの登録中にエラーが発生しました。"},
    kError, kMbIconError};
// The Japanese caption of the facility commands' completion is the question's.
const Message kAfdAddDone{
    {"Registration of the AFCAD file was completed.", "ファシリティ・データの登録が完了しました。"},
    {"Completed", "確認"}, kMbIconInformation};
// First of the six restore messages, which match the register ones step by step. They are kept as
// whole sentences rather than built from a verb, since the English wording differs in more than
// one word.
const Message kAfdResQuestion{
    {"May I restore the AFCAD file?", "ファシリティ・データの復元を行ってもよろしいですか？"}, kQuestion, kAsk};
const Message kAfdResNoneChosen{
    {"There was no restored AFCAD file.", "復元されるファシリティ・データはありませんでした。"},
    kWarning, kMbIconWarning};
const Message kAfdResFileMissing{
    {"\"Japanafd.bgl\"dose not found.\nRestoring the AFCAD file is stopped.",
     "japanafd.bglが見つかりません。ファシリティ・データの復元を中止します。"},
    kError, kMbIconError};
const Message kAfdResCopyFailed{
    {"An error occured during copying \"japanafd.bgl\" file.\nRestoring the AFCAD file is stopped.",
     "japanafd.bglを保存中にエラーが発生しました。ファシリティ・データの復元を中止します。"},
    kError, kMbIconError};
const Message kAfdResStartFailed{
    {"An error occured during restoring the AFCAD file.", "ファシリティ・データの復元中にエラーが発生しました。"},
    kError, kMbIconError};
const Message kAfdResDone{
    {"Restoring the AFCAD file was completed.", "ファシリティ・データの復元が完了しました。"},
    {"Completed", "確認"}, kMbIconInformation};
// A warning that asks for another try, since the obstacle goes away by itself once the other
// program ends.
const Message kFacMergeStillRunning{
    {"\"FacMerge.exe\" is still running.\nPlease try again after it has finished.",
     "FacMerge.exe が実行中です。\n終了してから再度実行して下さい。"},
    kWarning, kMbIconWarning};
// This and the next text are the words for the %s of kAirportPrompt. The Japanese ones are bare
// stems, because the prompt itself adds the ending that makes them verbs; adding it here would
// double it.
const Text kAfdAddVerb{"registers", "登録"};
const Text kAfdResVerb{"restores", "復元"};
// Must be filled with a verb in the same language as the prompt: kAfdAddVerb in English gives
// "Please choose the airport which registers AFCAD file."
const Text kAirportPrompt{"Please choose the airport which %s AFCAD file.",
                          "ファシリティ・データを%sする空港を選択して下さい。"};
const Text kRegistryBadType{"Invalid data type for '%s'", "'%s' のデータ型が正しくありません"};
// The library comes first and the function second, in both languages.
const Text kSystemFunctionMissing{"The system library %s has no function %s.",
                                 "システムライブラリ %s に関数 %s がありません。"};
// A Text and not a Message, so it has no caption or flags and cannot be given to ShowMessage as it
// stands; the caller supplies those if it wants a box.
const Text kAddonFolderUnrepresentable{
    "The installation place of the add-on software \"%s\" has characters that this system's code page "
    "cannot hold.\nThe process will be stopped.",
    "アドオンソフトのインストール先「%s」には、このシステムのコードページで表せない文字が含まれています。\n"
    "処理を中止します。"};
const Text kFolderPickerPromptFs2004{"Please set up an installation place of FS2004.",
                                     "FS2004 翼の創世紀のインストール先フォルダを選択して下さい。"};
const Text kFolderPickerPromptFs2002{"Please set up an installation place of FS2002.",
                                     "FS2002のインストール先フォルダを選択して下さい。"};

namespace {
// The size is written out, so it must be raised with each new message. One entry too many does not
// compile, but a size larger than the list compiles and fills the rest with null pointers, which a
// loop over kAllMessages would then follow. Currently all 36 messages above are listed.
constexpr std::array<const Message*, 36> kAll{
    &kReadOnlyQuestion, &kSceneryCfgMissing, &kNothingToRegister, &kKeepAfcad2Question,
    &kKeepOrvaneQuestion, &kAddonMissing, &kCloseWhileBusy, &kSecondCopy, &kRegisterQuestion,
    &kRegisterDone, &kDeleteQuestion, &kDeleteDone, &kLoadFailed, &kSaveFailed, &kBadLayer,
    &kDamagedFile, &kBackupFailed, &kAttributesFailed, &kNoFreeAreaNumber, &kPathTooLong, &kCopyFailed,
    &kWriteAccessDenied, &kCopyAccessDenied,
    &kAfdAddQuestion, &kAfdAddNoneChosen, &kAfdAddFileMissing, &kAfdAddCopyFailed, &kAfdAddStartFailed,
    &kAfdAddDone, &kAfdResQuestion, &kAfdResNoneChosen, &kAfdResFileMissing, &kAfdResCopyFailed,
    &kAfdResStartFailed, &kAfdResDone, &kFacMergeStillRunning};
}  // namespace
// A view of kAll, which lives as long as the program, so the span can be kept and copied freely.
// Neither the list nor the messages can be changed through it.
const std::span<const Message* const> kAllMessages{kAll};

// The command-line texts start here. Those up to kCliNoAirport report mistakes in the arguments,
// which the help lists as exit code 4. The value here is the tool's name, so that the hint can be
// typed as shown.
const Text kCliUsageHint{"Type %s /? for help.", "ヘルプを表示するには %s /? と入力して下さい。"};
const Text kCliUnknownSwitch{"Unknown switch: %s", "不明なスイッチです: %s"};
const Text kCliUnrepresentableArgument{
    "The argument \"%s\" holds characters that this system's code page cannot hold.",
    "引数「%s」には、このシステムのコードページで表せない文字が含まれています。"};
const Text kCliNoCommand{"No command given.", "コマンドが指定されていません。"};
// Names both commands, in the order of the values, so the user sees which two collided.
const Text kCliTwoCommands{"Only one command may be given, not both %s and %s.",
                           "コマンドは1つだけ指定して下さい（%s と %s が指定されています）。"};
// The switch first, then the tool: the switch exists but belongs to another tool, which is a
// different mistake from kCliUnknownSwitch.
const Text kCliNotThisTool{"%s is not a switch of %s.", "%s は %s では使用できません。"};
const Text kCliDeleteOnly{"%s goes with /delete only.", "%s は /delete と共にのみ指定できます。"};
const Text kCliBadValue{"Invalid value: %s", "値が正しくありません: %s"};
const Text kCliGivenTwice{"%s is given more than once.", "%s が複数回指定されています。"};
const Text kCliUnexpected{"Unexpected argument: %s", "不要な引数です: %s"};
const Text kCliUnknownArea{"There is no area %s in this tool.", "このツールにはエリア %s はありません。"};
// The airport codes are part of the wording here and again in kCliHelpFacilityCommands. Adding an
// airport means changing both texts in both languages.
const Text kCliUnknownAirport{"Unknown airport: %s (RJTT RJFF RJCH RJTO RJTF or all)",
                              "不明な空港です: %s（RJTT RJFF RJCH RJTO RJTF または all）"};
const Text kCliAirportTwice{"The airport %s is given more than once.", "空港 %s が複数回指定されています。"};
const Text kCliNoAirport{"%s needs at least one airport.", "%s には空港を1つ以上指定して下さい。"};
// With no box to click, these lines record which answer a question was given, so that the output
// still shows how the command decided.
const Text kCliAnswerYes{"Answer: Yes", "回答：はい"};
const Text kCliAnswerNo{"Answer: No", "回答：いいえ"};
// For a question the command line has no rule for. A new yes-or-no message therefore needs thought
// about what its No means: for the two keep questions, No does not spare the area.
const Text kCliUnknownQuestion{"This question has no answer on the command line: it was answered No.",
                               "この質問にはコマンドラインから回答できないため、「いいえ」と回答しました。"};
const Text kCliNoSimulatorFolder{
    "The simulator's folder is not known (its registry entry is missing). Give it with /folder:PATH.",
    "シミュレータのインストール先が見つかりません（レジストリに登録されていません）。/folder:PATH で指定して下さい。"};
const Text kCliSimulatorFolderUnrepresentable{
    "The installation place of the simulator \"%s\" has characters that this system's code page cannot "
    "hold.\nThe process will be stopped.",
    "シミュレータのインストール先「%s」には、このシステムのコードページで表せない文字が含まれています。\n"
    "処理を中止します。"};
// The values are the area, installed, listed and Local. The two in the middle are meant for
// kCliYes or kCliNo, taken in the same language as the line. An area without a Local leaves the
// line ending in "Local=".
const Text kCliStatusLine{"%s: installed %s, listed %s, Local=%s",
                          "%s：インストール %s、ライブラリに登録 %s、Local=%s"};
const Text kCliYes{"yes", "はい"};
const Text kCliNo{"no", "いいえ"};
// The answer in words for a status query on one area; the help gives 0 for listed and 1 for not
// listed as the matching exit codes.
const Text kCliAreaListed{"%s is listed in the scenery library.", "%s はシーナリーライブラリに登録されています。"};
const Text kCliAreaNotListed{"%s is not listed in the scenery library.",
                             "%s はシーナリーライブラリに登録されていません。"};
const Text kCliWaitingForFacMerge{"Waiting for FacMerge.exe to end...", "FacMerge.exe の終了を待っています..."};
// FormatText takes only text, so the exit code has to be turned into digits before it is passed.
const Text kCliFacMergeEnded{"FacMerge.exe ended with exit code %s.", "FacMerge.exe が終了コード %s で終了しました。"};
const Text kCliFacMergeNotAwaited{"The end of FacMerge.exe could not be awaited.",
                                  "FacMerge.exe の終了を確認できませんでした。"};
const Text kCliDone{"Done.", "処理が完了しました。"};
// Kept apart from the "Nothing to do" texts below because the help gives it an exit code of its
// own, 5. It usually points to a wrong or empty folder and not to work already done.
const Text kCliNoAreaFound{
    "No area of the add-on is found in its folder (%s). scenery.cfg was left as it was.",
    "アドオンのフォルダ（%s）にエリアが見つかりません。scenery.cfg は変更していません。"};
// This text and the next two explain why a command had nothing to do, exit code 1 in the help.
// Each promises that scenery.cfg was left as it was, so each must be chosen before anything is
// written.
const Text kCliAllListed{
    "Nothing to do: every installed area is listed already and none is to be deleted. scenery.cfg was "
    "left as it was.",
    "処理する内容はありません：インストールされているエリアはすべて登録済みで、削除するエリアもありません。"
    "scenery.cfg は変更していません。"};
const Text kCliNoneListed{
    "Nothing to do: no area of the add-on is listed. scenery.cfg was left as it was.",
    "処理する内容はありません：アドオンのエリアは登録されていません。scenery.cfg は変更していません。"};
// Differs from kCliNoneListed: here areas are listed, but the keep choices spare all of them.
const Text kCliAllKept{
    "Nothing to do: every listed area of the add-on is one to keep. scenery.cfg was left as it was.",
    "処理する内容はありません：登録されているアドオンのエリアはすべて残すエリアです。scenery.cfg は変更していません。"};
// Says that the delete can go ahead as far as reading can tell. Writing is not tried, so a real
// delete may still be refused by the file system.
const Text kCliDryRunDone{"Dry run: the delete can go ahead. Nothing was written.",
                          "テスト実行：削除を実行できます。ファイルは変更していません。"};
const Text kCliSimulatorRunning{"%s (%s) is running. Close it, then try again.",
                                "%s（%s）が実行中です。終了してから再度実行して下さい。"};
// The refusals from here on belong to exit code 2, and each says that nothing was touched. They
// must come before the first write; a stop after that is kCliFailed, exit code 3.
const Text kCliRefusedSimulatorRunning{
    "Refused: the simulator has its scenery library open. scenery.cfg was left as it was.",
    "シミュレータがシーナリーライブラリを使用中のため、処理を中止しました。scenery.cfg は変更していません。"};
const Text kCliRefusedFacMergeRunning{
    "Refused: FacMerge.exe in the tool's folder is still running. No file was touched.",
    "ツールのフォルダの FacMerge.exe が実行中のため、処理を中止しました。ファイルは変更していません。"};
// The command line does not put the read-only question to the user. It refuses and names the
// switch that stands for Yes.
const Text kCliRefusedReadOnly{
    "Refused: scenery.cfg is read-only and was left as it was. Give /overwritereadonly to overwrite it.",
    "scenery.cfg が読み取り専用のため、処理を中止しました。ファイルは変更していません。"
    "上書きする場合は /overwritereadonly を指定して下さい。"};
const Text kCliRefusedSecondCopy{"Refused: another copy of the tool is running.",
                                 "ツールが既に実行中のため、処理を中止しました。"};
const Text kCliFailed{"Failed: the command was stopped.", "処理に失敗しました。"};
// One line for each finding: section name, Title, Local and then the finding, which is one of the
// next four texts. The finding is formatted first and passed in as the fourth value, which is safe
// for a folder name with a percent sign because values are not scanned again. Example: "[Area.012]
// Title=Test, Local=Scenery\Test: the folder C:\FS9\Scenery\Test does not exist".
const Text kCliCheckLine{"[%s] Title=%s, Local=%s: %s", "[%s] Title=%s、Local=%s：%s"};
// The findings have no capital and no full stop because they end the line built with
// kCliCheckLine.
const Text kCliCheckFolderMissing{"the folder %s does not exist", "フォルダ %s が存在しません"};
const Text kCliCheckNoLocal{"Local is missing or empty", "Local がないか、空です"};
const Text kCliCheckSameName{"another area has the same section name", "同じセクション名のエリアがほかにもあります"};
const Text kCliCheckBadLayer{"Layer \"%s\" is not a number", "Layer の値 \"%s\" が数値ではありません"};
// Goes with a check that covers only the lines before the NUL byte. Without it, "nothing found"
// would sound as if the whole file had been read.
const Text kCliCheckTruncated{"%s holds a NUL byte: the lines after it were not checked.",
                              "%s に NUL バイトがあります。それより後の行は確認していません。"};
// Two values, the count and the file; kCliCheckFound adds the number of findings as a third. The
// help pairs them with exit codes 0 and 1.
const Text kCliCheckNothingFound{"%s areas checked in %s: nothing found.",
                                 "%s 個のエリアを確認しました（%s）。問題は見つかりませんでした。"};
const Text kCliCheckFound{"%s areas checked in %s: %s found.",
                          "%s 個のエリアを確認しました（%s）。問題が %s 件見つかりました。"};
const Text kCliDryRunOnly{"%s goes with /delete or /restore only.",
                          "%s は /delete または /restore と共にのみ指定できます。"};
// Heads the preview of a restore: the copy, a remark about it in brackets, and the file it
// replaces. The indented texts below follow it, fed from the added, removed and kept members of
// RestorePlan.
const Text kCliRestoreFrom{"Restoring %s (%s) in place of %s:", "%s（%s）を %s に戻します:"};
// Title and then Local, as in LibraryArea. The two leading blanks set the line under the heading.
const Text kCliRestoreAdds{"  adds %s (Local=%s)", "  追加: %s（Local=%s）"};
const Text kCliRestoreRemoves{"  removes %s (Local=%s)", "  削除: %s（Local=%s）"};
const Text kCliRestoreKept{"  %s areas stay.", "  そのまま残るエリア: %s 個"};
// For RestoreReading::Same, where the two files are equal byte for byte. A copy with the same
// areas but other bytes is not this case and is still restored.
const Text kCliRestoreSame{
    "Nothing to do: %s holds the same library as scenery.cfg. scenery.cfg was left as it was.",
    "処理する内容はありません：%s は scenery.cfg と同じ内容です。scenery.cfg は変更していません。"};
const Text kCliRestoreCopyMissing{"There is no %s to restore.", "戻すためのファイル %s がありません。"};
// An empty copy is turned down because restoring it would take every area out of the library.
const Text kCliRestoreCopyEmpty{"%s lists no area: it is no scenery library to restore.",
                                "%s にはエリアが1つもありません。シーナリーライブラリとして戻すことはできません。"};
// Begins with "Refused" but does not belong to exit code 2: the help gives a missing, empty or
// damaged copy the code 6.
const Text kCliRefusedRestoreCopy{
    "Refused: the copy cannot be restored. scenery.cfg and its copies were left as they were.",
    "このファイルは戻せないため、処理を中止しました。scenery.cfg とそのコピーは変更していません。"};
const Text kCliRestoreDryRunDone{"Dry run: the restore can go ahead. Nothing was written.",
                                 "テスト実行：元に戻す処理を実行できます。ファイルは変更していません。"};
// Takes the copy that was restored and the name under which the library before it is kept. After
// restoring scenery.HVS_BAK both are the same name, since the old library takes the place of the
// backup; that is what makes a second restore undo the first.
const Text kCliRestoreDone{"Done: scenery.cfg holds the library of %s again; the library before it is now %s.",
                           "処理が完了しました。scenery.cfg を %s の内容に戻し、それまでの内容を %s に保存しました。"};
// The remark after the colon describes a copy that exists; kCliStatusNoCopy is the whole line when
// there is none and takes just the name.
const Text kCliStatusCopy{"Copy %s: %s", "コピー %s：%s"};
const Text kCliStatusNoCopy{"Copy %s: none", "コピー %s：なし"};

// The help is made of blocks, this one first. The blocks do not end in a line break, so whoever
// prints them has to add one after each; a block that begins with a line break, such as
// kCliHelpOptions, thereby gets a blank line above it. The one value is the tool's name.
const Text kCliHelpUsage{
    "Usage: %s COMMAND [OPTIONS]\n"
    "Without arguments, or when the first one is not a switch (a file dropped on the\n"
    "tool), the tool opens its window. Switches start with / or - and may be written in\n"
    "any case; a value follows a colon (/folder:\"C:\\FS9\").\n"
    "\n"
    "Commands (give exactly one):",
    "使い方: %s コマンド [オプション]\n"
    "引数を指定しないで起動するか、最初の引数がスイッチでない（ツールにファイルを\n"
    "ドロップした）ときはウィンドウが開きます。スイッチは / または - で始まり、\n"
    "大文字と小文字は区別しません。値はコロンの後に指定します（/folder:\"C:\\FS9\"）。\n"
    "\n"
    "コマンド（1つだけ指定して下さい）:"};
// The commands start in the third column and their descriptions in the twenty-third. The other
// blocks keep the same columns, so they line up when printed one after another. The last paragraph
// explains what "listed" means for each command and has to agree with how areas are matched by
// folder.
const Text kCliHelpSceneryCommands{
    "  /register           Registers the installed areas that are not listed in\n"
    "                      scenery.cfg and deletes the listed ones that are no longer\n"
    "                      installed.\n"
    "  /delete             Deletes the add-on's listed areas from scenery.cfg.\n"
    "  /status [AREA]      Lists each area: installed or not, listed or not, and its\n"
    "                      Local value. Changes nothing. With AREA the exit code tells\n"
    "                      whether the scenery library lists it: 0 listed, 1 not listed.\n"
    "  /?                  Shows this help.\n"
    "  For every command an area is listed when any entry's Local names its folder as\n"
    "  Windows reads it: relative to the simulator's folder, absolute or \"C:name\", in\n"
    "  any case, with short names or trailing dots. /delete deletes every such entry.",
    "  /register           インストールされていて登録されていないエリアを scenery.cfg に\n"
    "                      登録し、インストールされていないエリアの登録を削除します。\n"
    "  /delete             登録されているアドオンのエリアを scenery.cfg から削除します。\n"
    "  /status [AREA]      各エリアのインストールの有無、登録の有無、Local の値を表示します。\n"
    "                      何も変更しません。AREA を指定すると、シーナリーライブラリに\n"
    "                      登録されていれば 0、登録されていなければ 1 を終了コードで返します。\n"
    "  /?                  このヘルプを表示します。\n"
    "  どのコマンドでも、Local が Windows の読み方でエリアのフォルダを指すエントリ（シミュレータ\n"
    "  のフォルダからの相対パス、絶対パス、\"C:名前\"、大文字小文字、短い名前、末尾のピリオドは\n"
    "  問わない）があれば登録済みです。/delete はそのようなエントリをすべて削除します。"};
const Text kCliHelpCheck{
    "  /check              Checks every area of scenery.cfg, not only the add-on's: lists\n"
    "                      each whose Local names a folder that does not exist or is\n"
    "                      missing, whose section name another area has too, or whose\n"
    "                      Layer is not a number. Changes nothing. Exit code 0: nothing\n"
    "                      found, 1: something found.",
    "  /check              scenery.cfg のすべてのエリア（アドオン以外も含む）を確認し、\n"
    "                      Local のフォルダが存在しない、Local がない、セクション名が\n"
    "                      ほかのエリアと同じ、Layer が数値でない、のいずれかに当たる\n"
    "                      エリアを表示します。何も変更しません。終了コード 0：問題なし、\n"
    "                      1：問題あり。"};
// A block of its own because not each tool has these commands; the exit code list names
// KM4_FS8_update as the tool that does. The airport codes repeat those of kCliUnknownAirport.
const Text kCliHelpFacilityCommands{
    "  /registerfacility AIRPORT...\n"
    "                      Registers the add-on's facility data of the airports.\n"
    "  /restorefacility AIRPORT...\n"
    "                      Restores the simulator's own facility data of the airports.\n"
    "                      AIRPORT: RJTT RJFF RJCH RJTO RJTF, or all. Both keep the copies\n"
    "                      of japanafd.bgl, run FacMerge.exe and wait for it to end.",
    "  /registerfacility AIRPORT...\n"
    "                      指定した空港のアドオンのファシリティ・データを登録します。\n"
    "  /restorefacility AIRPORT...\n"
    "                      指定した空港のファシリティ・データを元に戻します。\n"
    "                      AIRPORT: RJTT RJFF RJCH RJTO RJTF、または all。どちらも japanafd.bgl\n"
    "                      を保存してから FacMerge.exe を実行し、その終了を待ちます。"};
const Text kCliHelpOptions{
    "\n"
    "Options:\n"
    "  /folder:PATH        The simulator's folder (default: the one the window shows).\n"
    "  /overwritereadonly  Overwrites a read-only scenery.cfg (default: the command is\n"
    "                      refused, exit code 2).",
    "\n"
    "オプション:\n"
    "  /folder:PATH        シミュレータのフォルダ（省略時：ウィンドウに表示されるフォルダ）。\n"
    "  /overwritereadonly  読み取り専用の scenery.cfg を上書きします（省略時：処理を行わず、\n"
    "                      終了コード 2 を返します）。"};
// The default in the brackets describes a decision made in code, so the wording has to change with
// it. The same goes for kCliHelpOrvane, whose default depends on whether the other product uses
// the area and not just on whether it is installed.
const Text kCliHelpAfcad2{
    "  /afcad2:keep|remove With /delete: keeps or removes the AFCAD2 area (default: kept\n"
    "                      when Kumonami Vol.3 is installed, removed otherwise).",
    "  /afcad2:keep|remove /delete と共に：AFCAD2 のエリアを残すか（keep）削除するか（remove）\n"
    "                      を指定します（省略時：くもなみ ダウンロード版 第3集がインストール\n"
    "                      されていれば残し、そうでなければ削除します）。"};
const Text kCliHelpOrvane{
    "  /orvane:keep|remove With /delete: keeps or removes the OrvaneShoto Terrain area\n"
    "                      (default: kept when Kumonami Vol.3 uses it, removed otherwise).",
    "  /orvane:keep|remove /delete と共に：OrvaneShoto Terrain のエリアを残すか削除するかを\n"
    "                      指定します（省略時：くもなみ ダウンロード版 第3集が使用していれば\n"
    "                      残し、そうでなければ削除します）。"};
// Describes the switch for a delete only. kCliHelpRestoreDryRun continues the same entry.
const Text kCliHelpDryRun{
    "  /dryrun             With /delete: makes every check the delete makes before it\n"
    "                      writes, and writes nothing. Exit code 0: the delete can go\n"
    "                      ahead; otherwise as /delete.",
    "  /dryrun             /delete と共に：削除が書き込む前に行う確認をすべて行い、何も\n"
    "                      書き込みません。終了コード 0：削除を実行できます。それ以外は\n"
    "                      /delete と同じです。"};
// Starts with a line break to stand off from the options. The value is the whole list of area
// names, already joined into one text.
const Text kCliHelpAreas{"\nAREA: %s", "\nエリア（AREA）: %s"};
// Covers codes 0 to 5. The codes that belong to single commands are in blocks further down: 6 for
// restore, 7 and 8 for the library, 9 to 12 and 15 for the install folder, 13 and 14 for the
// uninstall folder. Scripts depend on these numbers, so a code may not be reused with another
// meaning.
const Text kCliHelpExitCodes{
    "\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  nothing to do (scenery.cfg untouched); /status AREA: not listed\n"
    "  2  refused, nothing touched: another copy of the tool is running, scenery.cfg\n"
    "     is read-only, the simulator is running (/register, /delete), or FacMerge.exe\n"
    "     still runs (the facility commands of KM4_FS8_update)\n"
    "  3  failed\n"
    "  4  command-line error\n"
    "  5  /register: no area of the add-on is found in its folder (scenery.cfg untouched)",
    "\n"
    "終了コード:\n"
    "  0  完了\n"
    "  1  処理する内容なし（scenery.cfg は変更しません）。/status AREA: 登録されていない\n"
    "  2  拒否（何も変更しません）：ツールが既に実行中、scenery.cfg が読み取り専用、\n"
    "     シミュレータが実行中（/register、/delete）、または FacMerge.exe が実行中\n"
    "     （KM4_FS8_update のファシリティ・データのコマンド）\n"
    "  3  失敗\n"
    "  4  コマンドラインの誤り\n"
    "  5  /register: アドオンのフォルダにエリアが見つからない（scenery.cfg は変更しません）"};
// Tells that a restore is itself undone by another restore, because the library it replaces
// becomes scenery.HVS_BAK. This holds after restoring the original too.
const Text kCliHelpRestore{
    "  /restore            Puts back scenery.HVS_BAK, the library before the last change.\n"
    "  /restore:original   Puts back scenery.HVS_ORG, the library before the tools' first\n"
    "                      change.\n"
    "                      Both first list the areas the restore adds and removes, then\n"
    "                      keep the library as scenery.HVS_BAK, so that /restore undoes\n"
    "                      them. Refused as /register and /delete are (exit code 2).",
    "  /restore            scenery.HVS_BAK（最後の変更の前のライブラリ）に戻します。\n"
    "  /restore:original   scenery.HVS_ORG（ツールが最初に変更する前のライブラリ）に\n"
    "                      戻します。\n"
    "                      どちらも追加・削除されるエリアを表示してから、それまでの\n"
    "                      ライブラリを scenery.HVS_BAK に保存します（/restore で取り消せ\n"
    "                      ます）。/register、/delete と同じ場合に拒否します（終了コード 2）。"};
// Has no switch name in front: it is the continuation of kCliHelpDryRun and makes sense only when
// printed directly after it.
const Text kCliHelpRestoreDryRun{
    "                      With /restore: lists what the restore changes, makes its\n"
    "                      checks, and writes nothing.",
    "                      /restore と共に：変更内容を表示して確認を行い、何も\n"
    "                      書き込みません。"};
const Text kCliHelpRestoreExitCode{
    "  6  /restore: the copy to restore is missing, empty or damaged (nothing touched)",
    "  6  /restore: 戻すファイルがない、空、または破損している（何も変更しません）"};
// The VirtualStore copy comes first because Windows redirects an older program's writes to it, so
// the file in the simulator's folder may not be the one in use.
const Text kCliHelpLibrary{
    "  /library            Tells which scenery.cfg the tool works on: the VirtualStore\n"
    "                      copy when there is one, else the one in the simulator's\n"
    "                      folder. Changes nothing.",
    "  /library            ツールが処理する scenery.cfg を表示します（VirtualStore に\n"
    "                      コピーがあればそれ、なければシミュレータのフォルダのもの）。\n"
    "                      何も変更しません。"};
// The result lines are for programs and stay in English in both languages. The four reasons match
// the refusals above: readonly for kCliRefusedReadOnly, simulator for kCliRefusedSimulatorRunning,
// tool for kCliRefusedSecondCopy and facmerge for kCliRefusedFacMergeRunning.
const Text kCliHelpResult{
    "  /result             With any command: the last line of the output is\n"
    "                      \"KM4 RESULT n\", n the exit code, in every language. After\n"
    "                      a refusal the line before it is \"KM4 REFUSED why\", why one\n"
    "                      of readonly, simulator, tool, facmerge.",
    "  /result             どのコマンドとも：出力の最後の行を \"KM4 RESULT n\"（n は終了\n"
    "                      コード）にします。言語によらず同じ形です。拒否したときは\n"
    "                      その前の行が \"KM4 REFUSED why\"（why は readonly、simulator、\n"
    "                      tool、facmerge のいずれか）です。"};
// The two codes keep "not installed" apart from "cannot be reached just now". A script may treat
// the first as no library at all, but not the second, where a disk may only be unplugged.
const Text kCliHelpLibraryExitCodes{
    "  7  /library: the simulator is not installed (no registry entry or folder)\n"
    "  8  /library: the library cannot be reached (its drive is not there, its\n"
    "     folder is not a full path, or its name has characters this system's code\n"
    "     page cannot hold)",
    "  7  /library: シミュレータがインストールされていない（レジストリの登録かフォルダがない）\n"
    "  8  /library: ライブラリを確認できない（ドライブが見つからない、フォルダがフルパスで\n"
    "     ない、またはフォルダ名にこのシステムのコードページで表せない文字が含まれている）"};
const Text kCliLibraryFound{"The scenery library is %s.", "シーナリーライブラリは %s です。"};
// The folder could be looked at and holds no library, which is not the same as
// kCliLibraryUnreachable, where nothing is known about it.
const Text kCliLibraryMissing{"There is no scenery library: %s does not exist.",
                              "シーナリーライブラリがありません：%s は存在しません。"};
const Text kCliSimulatorNotInstalled{"%s is not installed: its registry entry or its folder is missing.",
                                     "%s はインストールされていません（レジストリの登録かフォルダがありません）。"};
// Takes the folder and then the drive it is on. It is one of the reasons behind exit code 8, like
// kCliSimulatorFolderNotFull.
const Text kCliDriveMissing{"The simulator's folder %s is on %s, which is not there (a disk not connected?).",
                            "シミュレータのフォルダ %s のある %s が見つかりません（ディスクが接続されていない？）。"};
const Text kCliSimulatorFolderNotFull{
    "The simulator's folder in the registry, %s, is not a full path.",
    "レジストリに登録されているシミュレータのフォルダ %s はフルパスではありません。"};
const Text kCliLibraryUnreachable{"The scenery library cannot be reached.", "シーナリーライブラリを確認できません。"};
const Text kCliHelpInstallFolder{
    "  /installfolder:PATH\n"
    "                      Tells whether the add-on can be installed in PATH: a full\n"
    "                      path, not a drive's root, that the code page can hold, and\n"
    "                      the folder the add-on is recorded in, if any. Changes nothing.",
    "  /installfolder:PATH\n"
    "                      PATH にアドオンをインストールできるかどうかを表示します（ドライブ\n"
    "                      のルートでないフルパスで、コードページで表せる名前であり、アドオン\n"
    "                      が登録されていればそのフォルダであること）。何も変更しません。"};
// Code 15 stands here although 13 and 14 belong to another command, so the numbers do not run on
// when the blocks are printed in turn.
const Text kCliHelpInstallFolderExitCodes{
    "  9  /installfolder: not a full path, or a drive's root\n"
    "  10 /installfolder: the name has characters this system's code page cannot hold\n"
    "  11 /installfolder: the add-on is installed in another folder\n"
    "  12 /installfolder: the add-on was installed in another folder that has lost its\n"
    "     uninstaller: delete its areas from the libraries first\n"
    "  15 /installfolder: the folder's drive or network share is not there",
    "  9  /installfolder: フルパスでない、またはドライブのルート\n"
    "  10 /installfolder: 名前にこのシステムのコードページで表せない文字が含まれている\n"
    "  11 /installfolder: アドオンが別のフォルダにインストールされている\n"
    "  12 /installfolder: アドオンがインストールされていた別のフォルダにアンインストーラーが\n"
    "     ない（先にそのエリアをライブラリから削除して下さい）\n"
    "  15 /installfolder: フォルダのあるドライブまたはネットワーク共有が見つからない"};
// The six answers about an install folder start here: this one is the yes, and the others match
// the codes of the block above, 9 for kCliFolderNotFull, 15 for a missing drive, 10 for the code
// page, 11 for another installation and 12 for one without its uninstaller.
const Text kCliInstallHere{"The add-on can be installed in %s.", "アドオンを %s にインストールできます。"};
// One text for two cases, a relative path and a drive's root, as they share code 9.
const Text kCliFolderNotFull{"%s is not the full path of a folder: a drive's root or a relative path is not taken.",
                             "%s はフォルダのフルパスではありません（ドライブのルートや相対パスは使えません）。"};
const Text kCliFolderDriveMissing{"The folder %s is on %s, which is not there (a disk not connected?).",
                                  "フォルダ %s のある %s が見つかりません（ディスクが接続されていない？）。"};
const Text kCliFolderOutsideCodePage{"The folder %s has characters that this system's code page cannot hold.",
                                     "フォルダ %s には、このシステムのコードページで表せない文字が含まれています。"};
const Text kCliOtherInstallation{"The add-on is installed in %s: it can be installed again only there.",
                                 "アドオンは %s にインストールされています。再インストールはそのフォルダにのみできます。"};
// The folder named is the earlier one, not the one asked about. The areas listed from there have
// to go first, since no uninstaller is left to remove them.
const Text kCliEarlierEntries{
    "The add-on was installed in %s, which has lost its uninstaller: its areas are deleted from the libraries first.",
    "アドオンは %s にインストールされていましたが、アンインストーラーがありません。先にそのエリアをライブラリから削除します。"};
// For /keepfolder, 0 means that the folder must stay, so an uninstaller may not read it as leave
// to delete. Code 8 is no leave either: the library could not be asked. Only 1 says that this
// tool's library has no need of the folder.
const Text kCliHelpUninstallFolder{
    "  /keepfolder:AREA    Tells whether an uninstaller must keep the area's folder for\n"
    "                      this tool's library: 0 it lists the area, 1 it does not (an\n"
    "                      area of the other tool, or no library, counts as not listed),\n"
    "                      8 the library cannot be reached. Changes nothing.\n"
    "  /uninstallfolder:PATH\n"
    "                      Tells what an uninstaller in PATH may do: 0 the tools work on\n"
    "                      this installation and its entries are its own, 13 neither,\n"
    "                      14 the tools cannot work on it but its entries are its own.\n"
    "                      Changes nothing.",
    "  /keepfolder:AREA    アンインストーラーがこのツールのライブラリのためにエリアのフォルダを\n"
    "                      残す必要があるかを表示します：0 登録されている、1 登録されていない\n"
    "                      （もう一方のツールのエリアやライブラリがない場合も含む）、8 ライブラリを\n"
    "                      確認できない。何も変更しません。\n"
    "  /uninstallfolder:PATH\n"
    "                      PATH のアンインストーラーにできることを表示します：0 ツールがこの\n"
    "                      インストールを扱い、登録もこのアンインストーラーのもの、13 どちらでも\n"
    "                      ない、14 ツールは扱えないが登録はこのアンインストーラーのもの。\n"
    "                      何も変更しません。"};
const Text kCliHelpUninstallFolderExitCodes{
    "  13 /uninstallfolder: the tools work on another installation\n"
    "  14 /uninstallfolder: the tools cannot work on this installation, but its\n"
    "     entries are the uninstaller's",
    "  13 /uninstallfolder: ツールは別のインストールを扱っている\n"
    "  14 /uninstallfolder: ツールはこのインストールを扱えないが、登録はアンインストーラーのもの"};
// Explains a result of "not listed" for an area that belongs to the other tool. That answer
// concerns this tool's library alone, so an uninstaller has to ask the other tool as well.
const Text kCliNotThisToolsArea{"%s is not an area of this tool: its library does not list it.",
                                "%s はこのツールのエリアではありません（このライブラリには登録されていません）。"};
// The three answers about an uninstall folder, in the order 0, 14, 13 of the help: tools and
// entries, entries only, neither.
const Text kCliToolsWorkHere{"The setup tools work on this installation; its entries are the uninstaller's.",
                             "セットアップツールはこのインストールを扱います。登録はアンインストーラーのものです。"};
const Text kCliEntriesOnly{
    "The setup tools cannot work on this installation, but its entries are the uninstaller's.",
    "セットアップツールはこのインストールを扱えませんが、登録はアンインストーラーのものです。"};
const Text kCliNotRecordedHere{
    "The setup tools work on another installation; neither they nor its entries are the uninstaller's.",
    "セットアップツールは別のインストールを扱っています。ツールも登録もアンインストーラーのものではありません。"};

namespace {
// The same rule as for kAll: raise the size with each new text, or the spare places become null
// pointers. The order is not that of the definitions and carries no meaning. Texts without the
// kCli prefix, such as kAirportPrompt, are not in this list or in kAll.
constexpr std::array<const Text*, 96> kCliAll{
    &kCliUsageHint, &kCliUnknownSwitch, &kCliUnrepresentableArgument, &kCliNoCommand, &kCliTwoCommands, &kCliNotThisTool,
    &kCliDeleteOnly, &kCliBadValue, &kCliGivenTwice, &kCliUnexpected, &kCliUnknownArea,
    &kCliUnknownAirport, &kCliAirportTwice, &kCliNoAirport, &kCliAnswerYes, &kCliAnswerNo,
    &kCliUnknownQuestion, &kCliNoSimulatorFolder, &kCliStatusLine, &kCliYes, &kCliNo,
    &kCliAreaListed, &kCliAreaNotListed, &kCliWaitingForFacMerge, &kCliFacMergeEnded,
    &kCliFacMergeNotAwaited, &kCliDone, &kCliNoAreaFound, &kCliAllListed, &kCliNoneListed,
    &kCliAllKept, &kCliSimulatorRunning, &kCliRefusedSimulatorRunning, &kCliRefusedFacMergeRunning,
    &kCliRefusedReadOnly, &kCliRefusedSecondCopy, &kCliFailed, &kCliHelpUsage,
    &kCliHelpSceneryCommands, &kCliHelpFacilityCommands, &kCliHelpOptions, &kCliHelpAfcad2,
    &kCliHelpOrvane, &kCliHelpAreas, &kCliHelpExitCodes, &kCliCheckLine, &kCliCheckFolderMissing,
    &kCliCheckNoLocal, &kCliCheckSameName, &kCliCheckBadLayer, &kCliCheckTruncated, &kCliCheckNothingFound,
    &kCliCheckFound, &kCliHelpCheck, &kCliSimulatorFolderUnrepresentable, &kCliDryRunDone,
    &kCliHelpDryRun, &kCliDryRunOnly, &kCliRestoreFrom, &kCliRestoreAdds, &kCliRestoreRemoves,
    &kCliRestoreKept, &kCliRestoreSame, &kCliRestoreCopyMissing, &kCliRestoreCopyEmpty, &kCliRefusedRestoreCopy,
    &kCliRestoreDryRunDone, &kCliRestoreDone, &kCliStatusCopy, &kCliStatusNoCopy, &kCliHelpRestore,
    &kCliHelpRestoreDryRun, &kCliHelpRestoreExitCode, &kCliHelpLibrary, &kCliHelpResult,
    &kCliHelpLibraryExitCodes, &kCliLibraryFound, &kCliLibraryMissing, &kCliSimulatorNotInstalled,
    &kCliDriveMissing, &kCliLibraryUnreachable, &kCliHelpInstallFolder, &kCliHelpInstallFolderExitCodes,
    &kCliInstallHere, &kCliFolderNotFull, &kCliFolderDriveMissing, &kCliFolderOutsideCodePage, &kCliOtherInstallation, &kCliEarlierEntries,
    &kCliHelpUninstallFolder, &kCliHelpUninstallFolderExitCodes, &kCliNotThisToolsArea, &kCliToolsWorkHere,
    &kCliEntriesOnly, &kCliNotRecordedHere, &kCliSimulatorFolderNotFull};
}  // namespace
// The read-only view of kCliAll, valid for the whole run like kAllMessages.
const std::span<const Text* const> kCommandLineTexts{kCliAll};

}  // namespace texts

// Shows a message in one language and returns what the box returns, which for a question is the
// button pressed. The values need to live only until the call ends, because FormatText copies them
// into a new string.
int ShowMessage(MessageBoxes& boxes, Language language, const Message& message,
                std::initializer_list<std::string_view> args) {
  // Only the body is formatted. The caption is passed on as it stands, so a %s in it would be
  // shown literally.
  return boxes.Show(FormatText(message.text.In(language), args),
                    std::string(message.caption.In(language)), message.flags);
}
}  // namespace km4
