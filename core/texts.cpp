#include "texts.h"

#include <array>

namespace km4 {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

namespace texts {

namespace {
constexpr Text kQuestion{"Question", "確認"};
constexpr Text kError{"Error", "エラー"};
constexpr Text kStop{"Error", "中止"};
constexpr Text kWarning{"Warning", "警告"};
constexpr Text kCompleted{"Completed", "完了"};
constexpr unsigned kAsk = kMbIconQuestion | kMbYesNo;
}  // namespace

const Message kReadOnlyQuestion{
    {"This is read only file.May I update?\n%s",
     "読み取り専用ファイルです。上書きしてもよろしいですか？\n%s"},
    kQuestion, kAsk};
const Message kSceneryCfgMissing{
    {"There are no \"scenery.cfg\".\nThe process will be stopped.",
     "scenery.cfg が存在しません。\n処理を中止します。"},
    kStop, kMbIconError};
const Message kNothingToRegister{
    {"There are no scerery to register the scenery library.",
     "シーナリーライブラリに登録されるシーナリーはありませんでした。"},
    kWarning, kMbIconWarning};
const Message kKeepAfcad2Question{
    {"Do you save the scenery area \"Halvora Soft - AFCAD2\"?\n(If you keep using other "
     "\"Kumonami\" series,you have to choose \"Yes\".)",
     "シーナリーエリア \"Halvora Soft - AFCAD2\" は残したままでよろしいですか？\n"
     "（本製品以外のくもなみシリーズをご使用される場合：\"はい\"を選択）"},
    kQuestion, kAsk};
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
const Message kCloseWhileBusy{
    {"You can't finish the program because under processing.",
     "各種設定処理中のため終了することは出来ません。"},
    kWarning, kMbIconWarning};
const Message kSecondCopy{
    {"It cannot run plural programs on same time.", "複数起動することは出来ません。"},
    kError, kMbIconError};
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

const Message kLoadFailed{
    {"\"%s\" could not be read.\n%s\nThe process will be stopped.",
     "\"%s\" を読み込めませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kSaveFailed{
    {"\"%s\" could not be written.\n%s\nThe process will be stopped.",
     "\"%s\" に書き込めませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kBadLayer{
    {"The Layer value \"%s\" of [%s] is not a number.\n%s\nThe process will be stopped.",
     "Layer の値 \"%s\"（[%s]）が数値ではありません。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kDamagedFile{
    {"\"%s\" is damaged (it contains a NUL byte) and was not changed.\nThe process will be stopped.",
     "\"%s\" は破損しています（NUL バイトを含んでいます）。ファイルは変更していません。\n処理を中止します。"},
    kStop, kMbIconError};
const Message kBackupFailed{
    {"The backup \"%s\" could not be made.\n%s\nThe process will be stopped.",
     "バックアップ \"%s\" を作成できませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kAttributesFailed{
    {"The read only attribute of \"%s\" could not be cleared.\n%s\nThe process will be stopped.",
     "\"%s\" の読み取り専用属性を解除できませんでした。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
const Message kNoFreeAreaNumber{
    {"There is no free area number (Area.999 is used), so these scenery areas were not registered:\n%s",
     "エリア番号に空きがない（Area.999 が使用されている）ため、次のシーナリーエリアは登録されませんでした。\n%s"},
    kWarning, kMbIconWarning};
const Message kPathTooLong{
    {"The folder is too long for a Windows path:\n%s\nThe process will be stopped.",
     "フォルダのパスが長すぎます。\n%s\n処理を中止します。"},
    kStop, kMbIconError};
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
#define KM4_REMEDIES_JA                                                              \
  "次のいずれかを行ってから、もう一度実行して下さい。\n"                            \
  "・このプログラムを管理者として実行する（右クリックして「管理者として実行」）\n"  \
  "・Windows のユーザーアカウントに、このフォルダへの書き込み権限を与える\n"        \
  "・シミュレータを \"Program Files\" フォルダ以外にインストールする"
const Message kWriteAccessDenied{
    {"This program may not write in the folder\n%s\n(access is denied).\n" KM4_REMEDIES_EN
     "\nThe process will be stopped.",
     "このプログラムには次のフォルダに書き込む権限がありません（アクセスが拒否されました）。\n%s\n" KM4_REMEDIES_JA
     "\n処理を中止します。"},
    kStop, kMbIconError};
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
const Message kAfdAddQuestion{
    {"May I register the AFCAD file?", "ファシリティ・データの登録を行ってもよろしいですか？"}, kQuestion, kAsk};
const Message kAfdAddNoneChosen{
    {"There are no registered AFCAD file.", "登録されるファシリティ・データはありませんでした。"},
    kWarning, kMbIconWarning};
const Message kAfdAddFileMissing{
    {"\"Japanafd.bgl\"dose not found.\nRegistration of the AFCAD file is stopped.",
     "japanafd.bglが見つかりません。ファシリティ・データの登録を中止します。"},
    kError, kMbIconError};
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
const Message kFacMergeStillRunning{
    {"\"FacMerge.exe\" is still running.\nPlease try again after it has finished.",
     "FacMerge.exe が実行中です。\n終了してから再度実行して下さい。"},
    kWarning, kMbIconWarning};
const Text kAfdAddVerb{"registers", "登録"};
const Text kAfdResVerb{"restores", "復元"};
const Text kAirportPrompt{"Please choose the airport which %s AFCAD file.",
                          "ファシリティ・データを%sする空港を選択して下さい。"};
const Text kRegistryBadType{"Invalid data type for '%s'", "'%s' のデータ型が正しくありません"};
const Text kFolderPickerPromptFs2004{"Please set up an installation place of FS2004.",
                                     "FS2004 翼の創世紀のインストール先フォルダを選択して下さい。"};
const Text kFolderPickerPromptFs2002{"Please set up an installation place of FS2002.",
                                     "FS2002のインストール先フォルダを選択して下さい。"};

namespace {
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
const std::span<const Message* const> kAllMessages{kAll};

}  // namespace texts

int ShowMessage(MessageBoxes& boxes, Language language, const Message& message,
                std::initializer_list<std::string_view> args) {
  return boxes.Show(FormatText(message.text.In(language), args),
                    std::string(message.caption.In(language)), message.flags);
}
}  // namespace km4
