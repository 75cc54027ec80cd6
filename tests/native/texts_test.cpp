#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "texts.h"

namespace km4 {
namespace {

int CountPlaceholders(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] == 's') ++count;
  return count;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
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
    EXPECT_EQ(CountPlaceholders(message->text.english), CountPlaceholders(message->text.japanese));
    EXPECT_TRUE(ValidUtf8(message->text.japanese));
    EXPECT_TRUE(ValidUtf8(message->caption.japanese));
  }
}

TEST(Texts, IconsFollowOnePattern) {
  // Questions ask Yes or No; every other box has the single button OK.
  for (const Message* message : texts::kAllMessages) {
    SCOPED_TRACE(std::string(message->text.english));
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
// with the closing line of that code, so it holds the closing lines of the
// commands it runs; a line changed here and not there would turn every answer
// into no answer. Lines with a name in them are held as what comes before the
// name and what comes after it.
TEST(Texts, TheInstallerHoldsTheToolsClosingLines) {
  std::ifstream file(KM4_INSTALLER_SCRIPT, std::ios::binary);
  ASSERT_TRUE(file) << KM4_INSTALLER_SCRIPT;
  std::stringstream read;
  read << file.rdbuf();
  const std::string script = read.str();
  const auto define = [&](const std::string& name) {
    const std::string start = "!define " + name + " \"";
    const std::size_t at = script.find(start);
    if (at == std::string::npos) return "<no " + name + ">";
    const std::size_t from = at + start.size();
    return script.substr(from, script.find('"', from) - from);
  };
  struct Line {
    const char* define;
    const Text* text;
  };
  const Line lines[] = {
      {"CLOSE_DONE", &texts::kCliDone},
      {"CLOSE_DRY_RUN", &texts::kCliDryRunDone},
      {"CLOSE_ALL_LISTED", &texts::kCliAllListed},
      {"CLOSE_NONE_LISTED", &texts::kCliNoneListed},
      {"CLOSE_ALL_KEPT", &texts::kCliAllKept},
      {"CLOSE_REFUSED_SIMULATOR", &texts::kCliRefusedSimulatorRunning},
      {"CLOSE_REFUSED_READ_ONLY", &texts::kCliRefusedReadOnly},
      {"CLOSE_REFUSED_SECOND_COPY", &texts::kCliRefusedSecondCopy},
      {"CLOSE_FAILED", &texts::kCliFailed},
      {"CLOSE_NO_AREA_FOUND", &texts::kCliNoAreaFound},
      {"CLOSE_AREA_LISTED", &texts::kCliAreaListed},
      {"CLOSE_AREA_NOT_LISTED", &texts::kCliAreaNotListed},
      {"CLOSE_USAGE", &texts::kCliUsageHint},
  };
  for (const Line& line : lines) {
    for (const auto& [suffix, text] :
         {std::pair{"_EN", line.text->english}, std::pair{"_JA", line.text->japanese}}) {
      const std::string name = std::string(line.define) + suffix;
      const std::size_t name_at = text.find("%s");
      if (name_at == std::string_view::npos) {
        EXPECT_EQ(define(name), text) << name;
        continue;
      }
      const std::string head(text.substr(0, name_at)), tail(text.substr(name_at + 2));
      // A line that starts with the name is matched whole, the area's name before its tail.
      if (!head.empty()) {
        EXPECT_EQ(define(name + "_HEAD"), head) << name;
      }
      EXPECT_EQ(define(name + "_TAIL"), tail) << name;
    }
  }
}

}  // namespace
}  // namespace km4
