/*
 * Checks the message table behind the tools' boxes, the placeholder rules of FormatText, and the
 * agreement between the tools' result lines and the installer script. The table tests walk
 * texts::kAllMessages, so a message is covered once it is listed there. The installer test reads
 * the script at KM4_INSTALLER_SCRIPT from disk and compares its definitions with what ResultLine
 * and RefusalLine return, so a change to either side alone makes it fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "command_line.h"
#include "texts.h"

namespace km4 {
namespace {

// The bound is written i + 1 < size() because size() - 1 would wrap round to a huge number for an
// empty text.
int CountPlaceholders(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] == 's') ++count;
  return count;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence: 0xE3 >> 4 is 0xE, so three bytes. A
    // continuation byte such as 0x80 fits none of the patterns and gives 0, which is refused
    // below; without that, i would never advance.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(Texts, EveryMessageHasBothLanguagesWithTheSamePlaceholders) {
  for (const Message* message : texts::kAllMessages) {
    SCOPED_TRACE(std::string(message->text.english));
    EXPECT_FALSE(message->text.english.empty());
    EXPECT_FALSE(message->text.japanese.empty());
    EXPECT_FALSE(message->caption.english.empty());
    EXPECT_FALSE(message->caption.japanese.empty());
    EXPECT_NE(message->text.english, message->text.japanese);
    // One argument list fills whichever language is shown, so a differing count would drop an
    // argument or leave a gap.
    EXPECT_EQ(CountPlaceholders(message->text.english), CountPlaceholders(message->text.japanese));
    EXPECT_TRUE(ValidUtf8(message->text.japanese));
    EXPECT_TRUE(ValidUtf8(message->caption.japanese));
  }
}

TEST(Texts, IconsFollowOnePattern) {
  // Questions ask Yes or No; every other box has the single button OK.
  for (const Message* message : texts::kAllMessages) {
    SCOPED_TRACE(std::string(message->text.english));
    // The icon sits in the second hex digit of the flags and the buttons in the lowest, so each
    // can be compared alone.
    unsigned icon = message->flags & 0xF0;
    unsigned buttons = message->flags & 0x0F;
    ASSERT_TRUE(icon == kMbIconError || icon == kMbIconWarning || icon == kMbIconQuestion ||
                icon == kMbIconInformation);
    EXPECT_EQ(buttons, icon == kMbIconQuestion ? kMbYesNo : kMbOk);
    if (icon == kMbIconQuestion) {
      EXPECT_EQ(message->caption.english, "Question");
    }
  }
}

TEST(Texts, FormatFillsPlaceholdersInOrder) {
  struct Case {
    std::string_view format;
    std::initializer_list<std::string_view> args;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a %s b %s", {"1", "2"}, "a 1 b 2"},
      {"%s", {"C:\\FS9\\scenery.cfg"}, "C:\\FS9\\scenery.cfg"},
      {"100%% %s", {"x"}, "100% x"},
      {"missing %s %s", {"only"}, "missing only "},
      {"%d stays", {"x"}, "%d stays"},
      {"trailing %", {}, "trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
}

// The installer takes a tool's exit code as its answer only when the output ends
// with the result line of that code; a line changed here and not there would turn
// every answer into no answer.
TEST(Texts, TheInstallerReadsTheToolsResultLine) {
  // Binary mode keeps the script's bytes as they are, with no line end translation.
  std::ifstream file(KM4_INSTALLER_SCRIPT, std::ios::binary);
  ASSERT_TRUE(file) << KM4_INSTALLER_SCRIPT;
  std::stringstream read;
  read << file.rdbuf();
  const std::string script = read.str();
  const std::string start = "!define RESULT_LINE \"";
  const std::size_t at = script.find(start);
  ASSERT_NE(at, std::string::npos) << "no RESULT_LINE in the installer";
  const std::size_t from = at + start.size();
  // The head runs up to the closing quote; the code's digits are appended to it, so for code 12
  // head + "12" must equal the whole ResultLine(12).
  const std::string head = script.substr(from, script.find('"', from) - from);
  for (int code : {0, 2, 12}) EXPECT_EQ(head + std::to_string(code), ResultLine(code));
  EXPECT_NE(script.find("$3 /result'"), std::string::npos) << "the installer runs the tools without /result";

  // A refusal's reason, on the line before: the installer asks the read-only
  // question and names the simulator or the tool by it.
  const std::string refusalStart = "!define REFUSAL_LINE \"";
  const std::size_t refusalAt = script.find(refusalStart);
  ASSERT_NE(refusalAt, std::string::npos) << "no REFUSAL_LINE in the installer";
  const std::size_t refusalFrom = refusalAt + refusalStart.size();
  const std::string refusalHead = script.substr(refusalFrom, script.find('"', refusalFrom) - refusalFrom);
  for (const Refusal why : {Refusal::ReadOnly, Refusal::SimulatorRunning, Refusal::ToolRunning}) {
    const std::string line = RefusalLine(why);
    ASSERT_TRUE(line.starts_with(refusalHead)) << line;
    // What follows the shared head is the word that tells one refusal from another, and the script
    // must compare $R5 with exactly that word.
    const std::string word = line.substr(refusalHead.size());
    EXPECT_NE(script.find("$R5 == \"" + word + "\""), std::string::npos) << "the installer never goes by " << word;
  }
}

}  // namespace
}  // namespace km4
