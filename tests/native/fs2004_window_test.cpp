// The FS2004 tool headless: what only it has, its texts and its copy of
// scenery.cfg to NewScenery.CFG. What it shares with the FS2002 tool is run for
// both tools in setup_window_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "memory_file_system.h"
#include "setup_tool.h"
#include "texts.h"

namespace km4 {
namespace {

using forms::HeadlessForm;
using testing::kDefaultCfg;
using testing::MemoryFileSystem;
using testing::ShownBox;
using TextSet = forms::HeadlessApplication::TextSet;

// Lies in C:\FS9\, the folder the text tests below expect in Edit_FS2004.
constexpr const char* kSceneryCfg = "C:\\FS9\\scenery.cfg";

// Ties the shared SetupTool fixture to the FS2004 case, with English as the default language. Each
// test builds its own, and sets files, picker result and box answers before Run, because the
// clicks made inside Run's callback depend on them.
class Fs2004Tool : public testing::SetupTool {
 public:
  explicit Fs2004Tool(Language language = Language::English)
      : SetupTool(testing::kFs2004Case, language) {}
};

// --- texts

TEST(Fs2004Texts, EnglishCaptionsAreSetInOrderThenTheFoldersAndTheSupportDialog) {
  Fs2004Tool tool(Language::English);
  // The inner check runs inside the session, the outer one compares what Run returns. A callback
  // that was never called would check nothing, hence the sessionRan test at the end.
  EXPECT_EQ(tool.Run([&](HeadlessForm&) { EXPECT_EQ(tool.Support()["Button_OK"].Text(), "OK"); }),
            0);
  EXPECT_EQ(tool.application.Title(), "Setup Tool (Vol.4)");
  // Compared as a whole vector, so a missing, extra, repeated or reordered entry fails. Setting a
  // text to "" counts as an entry too, as for Panel1.
  const std::vector<TextSet> expected{
      {"TMainF", "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
      {"TMainF.Button_Support", "For support"},
      {"TMainF.Button_End", "Exit"},
      {"TMainF.GroupBox1", " Microsoft Flight Simulator 2004 "},
      {"TMainF.Button_Browse4", "Change"},
      {"TMainF.Button_ScnAdd4", "Register the scenery library"},
      {"TMainF.Button_ScnDel4", "Delete the scenery library"},
      {"TMainF.Edit_FS2004", "C:\\FS9\\"},
      {"TForm3", "For support"},
      {"TForm3.GroupBox1", " Kumonami installation folder "},
      {"TForm3.Panel1", ""},
      {"TForm3.Edit_Addons", "D:\\Addon\\"},
  };
  EXPECT_EQ(tool.application.textLog, expected);
  EXPECT_TRUE(tool.sessionRan);
}

TEST(Fs2004Texts, JapaneseKeepsTheStoredCaptionsAndShowsJapaneseMessages) {
  Fs2004Tool tool(Language::Japanese);
  tool.picker.result = "";
  // No ends the registration at its question, so the list of boxes below holds that one entry.
  // With Yes more boxes follow, as in the copy test.
  tool.boxes.answers = {kIdNo};
  tool.Run([&](HeadlessForm& main) {
    EXPECT_EQ(main.Caption(), "はばたこう！くもなみ４ （FS2004各種設定ツール）");
    EXPECT_EQ(main["GroupBox1"].Text(), " Microsoft Flight Simulator 2004 翼の創世紀 ");
    EXPECT_EQ(main["Button_End"].Text(), "終了");
    EXPECT_EQ(main["Button_Browse4"].Text(), "参照");
    EXPECT_EQ(main["Button_ScnAdd4"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの登録");
    EXPECT_EQ(main["Button_ScnDel4"].Text(), "ｼｰﾅﾘｰﾗｲﾌﾞﾗﾘの削除");
    EXPECT_EQ(main["Button_Support"].Text(), "サポート用");
    HeadlessForm& support = tool.Support();
    EXPECT_EQ(support.Caption(), "サポート用");
    EXPECT_EQ(support["GroupBox1"].Text(), " アドオンソフトのインストール先 ");
    EXPECT_EQ(support["Panel1"].Text(),
              " こちらの画面に表示される内容はサポート用ですので通常使用されることはありません。");
    main.Click("Button_Browse4");
    main.Click("Button_ScnAdd4");
  });
  // Only the folders were set: no caption changed.
  EXPECT_EQ(tool.application.textLog,
            (std::vector<TextSet>{{"TMainF.Edit_FS2004", "C:\\FS9\\"},
                                  {"TForm3.Edit_Addons", "D:\\Addon\\"}}));
  EXPECT_EQ(tool.picker.prompts,
            std::vector<std::string>{"FS2004 翼の創世紀のインストール先フォルダを選択して下さい。"});
  EXPECT_EQ(tool.boxes.shown,
            (std::vector<ShownBox>{{"シーナリーライブラリの登録を行ってもよろしいですか？", "確認",
                                    kMbIconQuestion | kMbYesNo}}));
}

// --- the copy to NewScenery.CFG

TEST(Fs2004Commands, AFailedCopyToNewSceneryCfgShowsItsMessageInsteadOfTheDoneMessage) {
  Fs2004Tool tool;
  tool.files.AddFile(kSceneryCfg, kDefaultCfg);
  tool.files.AddFolder("D:\\Addon");  // nothing installed: the only copy is NewScenery.CFG
  // Set up before Run so that the copy made during the click already fails.
  tool.files.FailOn(MemoryFileSystem::Op::Copy, "Access is denied.");
  tool.boxes.answers = {kIdYes};
  tool.Run([](HeadlessForm& main) { main.Click("Button_ScnAdd4"); });
  // The boxes are the question, the nothing-to-register message and the copy failure, in that
  // order. A done message on top would make four. ASSERT stops the test here, since indexing [1]
  // and [2] in a shorter vector would be undefined.
  ASSERT_EQ(tool.boxes.shown.size(), 3u);
  EXPECT_EQ(tool.boxes.shown[1], tool.BoxOf(texts::kNothingToRegister));
  EXPECT_EQ(tool.boxes.shown[2].caption, texts::kCopyFailed.caption.english);
  // Only the file name is looked for, so the rest of the message is not checked here.
  EXPECT_NE(tool.boxes.shown[2].text.find("NewScenery.CFG"), std::string::npos);
}

}  // namespace
}  // namespace km4
