// The face a form's fonts take: the one it asks for where the system has it,
// else one the system has that can draw the form's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "face_choice.h"
#include "headless.h"
#include "scripted_message_boxes.h"

namespace km4::forms {

static void PrintTo(const FaceChoice& choice, std::ostream* out) {
  *out << "{\"" << choice.face << "\", charset " << choice.charset << "}";
}

namespace {

constexpr int kAnsi = kAnsiCharset;
constexpr int kSjis = kShiftJisCharset;

TEST(ScriptOf, JapaneseFromTheCjkBlocksOn) {
  const struct {
    std::string_view text;
    Script expected;
  } cases[] = {
      {"", Script::Latin},
      {"Run Setup Tool for FS2004", Script::Latin},
      {"C:\\Program Files\\Caf\xC3\xA9", Script::Latin},         // é
      {"Wait\xE2\x80\xA6", Script::Latin},                       // … U+2026
      {"\xE2\xB9\xBF", Script::Latin},                           // U+2E7F, the last before the CJK blocks
      {"\xE2\xBA\x80", Script::Japanese},                        // U+2E80, the first CJK radical
      {"FS2004\xE5\x90\x84\xE7\xA8\xAE", Script::Japanese},      // FS2004各種
      {"\xEF\xBD\xBC\xEF\xBD\xB0", Script::Japanese},            // ｼｰ, half-width katakana
      {"\xEF\xBC\xAD\xEF\xBC\xB3", Script::Japanese},            // ＭＳ, full-width letters
      {"OK\xE3\x80\x81", Script::Japanese},                      // 、 U+3001
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptOf(c.text), c.expected) << c.text;
}

// A form whose only Japanese text is where each case puts it.
constexpr std::array<Caption, 2> kItems{{{"One", std::nullopt}, {"Two", std::nullopt}}};
constexpr std::array<ControlDescription, 3> kControls{{
    {.name = "Label", .kind = ControlKind::Label, .bounds = {8, 8, 100, 20}, .tabStop = false,
     .text = {"Label", std::nullopt}},
    {.name = "Edit", .kind = ControlKind::Edit, .bounds = {8, 32, 100, 20}},
    {.name = "List", .kind = ControlKind::CheckListBox, .bounds = {8, 56, 100, 40}, .tabOrder = 1,
     .items = kItems},
}};
const FormDescription kDescription{
    .className = "TScript", .caption = {"Caption", std::nullopt}, .clientWidth = 120, .clientHeight = 100,
    .controls = kControls};

TEST(ScriptOf, AFormIsJapaneseWhenItsCaptionAnyTextOrAnyItemIs) {
  const std::string kanji = "\xE8\xA8\xAD\xE5\xAE\x9A";  // 設定
  const struct {
    const char* where;
    void (*put)(Form&, const std::string&);
    Script expected;
  } cases[] = {
      {"nowhere", [](Form&, const std::string&) {}, Script::Latin},
      {"caption", [](Form& form, const std::string& text) { form.SetCaption(text); }, Script::Japanese},
      {"label", [](Form& form, const std::string& text) { form["Label"].SetText(text); }, Script::Japanese},
      {"edit box (a path)",
       [](Form& form, const std::string& text) { form["Edit"].SetText("C:\\" + text); }, Script::Japanese},
      {"second item", [](Form& form, const std::string& text) { form["List"].SetItemText(1, text); },
       Script::Japanese},
  };
  for (const auto& c : cases) {
    testing::ScriptedMessageBoxes boxes;
    HeadlessApplication application(boxes);
    Events events(application);
    auto form = application.CreateForm(kDescription, events);
    c.put(*form, kanji);
    EXPECT_EQ(ScriptOf(*form), c.expected) << c.where;
  }
}

// A system as a list of faces; it counts how often the whole list is read.
class ListedFaces : public SystemFaces {
 public:
  ListedFaces(std::vector<std::string> dialogFaces, std::vector<ListedFace> listed)
      : dialogFaces_(std::move(dialogFaces)), listed_(std::move(listed)) {}
  bool Listed(std::string_view name, int charset) override {
    for (const ListedFace& face : listed_)
      if ((charset == kAnyCharset || face.charset == charset) && SameName(face.name, name)) return true;
    return false;
  }
  std::vector<std::string> DialogFaces() override { return dialogFaces_; }
  const std::vector<ListedFace>& All() override {
    ++wholeListReads;
    return listed_;
  }
  int wholeListReads = 0;

 private:
  static bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
  }
  std::vector<std::string> dialogFaces_;
  std::vector<ListedFace> listed_;
};

// What some systems list (a face once for each character set it covers).
// A plain Wine prefix: Wine's own Tahoma not found, Linux faces from fontconfig,
// among them a Japanese fallback face without Latin letters (listed before IPA
// PGothic), and the vertical forms of the Japanese faces.
const ListedFaces kPlainWine{
    {"Tahoma", "MS Shell Dlg"},
    {{"DejaVu Sans", kAnsi}, {"Droid Sans Fallback", kSjis}, {"@Droid Sans Fallback", kSjis},
     {"@IPAPGothic", kSjis}, {"IPAPGothic", kAnsi}, {"IPAPGothic", kSjis}, {"Liberation Sans", kAnsi}}};
// Windows in English without the Japanese supplemental fonts.
const ListedFaces kWindowsWithoutJapanese{{"Segoe UI", "MS Shell Dlg"},
                                          {{"Arial", kAnsi}, {"Segoe UI", kAnsi}, {"Tahoma", kAnsi}}};
// Windows in Japanese whose MS PGothic is gone: its dialog face has both scripts.
const ListedFaces kJapaneseWindows{
    {"MS UI Gothic"},
    {{"Arial", kAnsi}, {"ms ui gothic", kAnsi}, {"ms ui gothic", kSjis}, {"Meiryo", kSjis}, {"Meiryo", kAnsi}}};
// Only Japanese faces that no list knows: one without Latin letters, listed first.
const ListedFaces kUnknownJapanese{
    {}, {{"Kana Only", kSjis}, {"Sazanami Gothic", kAnsi}, {"Sazanami Gothic", kSjis}}};
// The vertical form of a face is listed before it.
const ListedFaces kOnlyKanaOnly{{}, {{"@Kana Only", kSjis}, {"Kana Only", kSjis}}};
// No dialog face and no known Latin face: any face with the Latin letters.
const ListedFaces kOddLatin{{"Tahoma"}, {{"Marlett", 2}, {"Verdana", kAnsi}}};
const ListedFaces kNothing{{}, {}};
// The forms' face itself, by its Japanese name.
const ListedFaces kWithTheFormsFace{{"Tahoma"}, {{std::string(kFormFont.face), kSjis}, {"Tahoma", kAnsi}}};

TEST(ChooseFace, KeepsAnInstalledFaceElseTakesOneThatDrawsTheTexts) {
  const FaceChoice asked{std::string(kFormFont.face), kFormFont.charset};
  const struct {
    const char* system_name;
    const ListedFaces& system;
    Script script;
    FaceChoice expected;
    bool wholeListRead;  // the long question, only when no face known by name will do
  } cases[] = {
      {"the forms' face", kWithTheFormsFace, Script::Latin, asked, false},
      {"the forms' face", kWithTheFormsFace, Script::Japanese, asked, false},
      // Latin texts: the dialog face, else a known Latin face (in the known order), else any.
      {"Windows without Japanese", kWindowsWithoutJapanese, Script::Latin, {"Segoe UI", kAnsi}, false},
      {"plain Wine", kPlainWine, Script::Latin, {"Liberation Sans", kAnsi}, false},
      {"Japanese Windows", kJapaneseWindows, Script::Latin, {"MS UI Gothic", kAnsi}, false},
      {"odd Latin", kOddLatin, Script::Latin, {"Verdana", kAnsi}, true},
      // Japanese texts: a known Japanese face, else one with Latin letters too, else any.
      {"plain Wine", kPlainWine, Script::Japanese, {"IPAPGothic", kSjis}, false},
      {"Japanese Windows", kJapaneseWindows, Script::Japanese, {"MS UI Gothic", kSjis}, false},
      {"unknown Japanese", kUnknownJapanese, Script::Japanese, {"Sazanami Gothic", kSjis}, true},
      {"kana only", kOnlyKanaOnly, Script::Japanese, {"Kana Only", kSjis}, true},
      // No Japanese face at all: the Latin choice.
      {"Windows without Japanese", kWindowsWithoutJapanese, Script::Japanese, {"Segoe UI", kAnsi}, true},
      {"odd Latin", kOddLatin, Script::Japanese, {"Verdana", kAnsi}, true},
      // Nothing fits: the description, as before.
      {"nothing listed", kNothing, Script::Latin, asked, true},
      {"nothing listed", kNothing, Script::Japanese, asked, true},
      {"kana only", kOnlyKanaOnly, Script::Latin, asked, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system_name) + (c.script == Script::Latin ? ", Latin" : ", Japanese"));
    ListedFaces system = c.system;
    EXPECT_EQ(ChooseFace(kFormFont, c.script, system), c.expected);
    EXPECT_EQ(system.wholeListReads > 0, c.wholeListRead);
  }
}

}  // namespace
}  // namespace km4::forms
