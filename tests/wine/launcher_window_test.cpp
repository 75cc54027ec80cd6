// The launcher's window built by the Win32 forms layer in this process, where the
// fonts its windows answer WM_GETFONT with can be read: the window bold and 15
// pixels, each button its own regular 12; a form whose controls name no font
// gives them its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "main_window.h"
#include "scripted_message_boxes.h"
#include "texts.h"
#include "win32_code_page.h"
#include "win32_forms.h"
#include "win32_tool.h"

namespace km4 {
namespace {

struct FontSeen {
  LONG height = 0;  // negative: pixels of the character itself
  LONG weight = 0;
  BYTE charset = 0;
  std::wstring face;
  bool operator==(const FontSeen&) const = default;
};

void PrintTo(const FontSeen& font, std::ostream* out) {
  *out << "{height " << font.height << ", weight " << font.weight << ", charset "
       << static_cast<int>(font.charset) << ", face of " << font.face.size() << " characters}";
}

HFONT FontHandleOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

std::optional<FontSeen> FontOf(HWND window) {
  HFONT font = FontHandleOf(window);
  LOGFONTW seen{};
  if (!font || GetObjectW(font, sizeof seen, &seen) == 0) return std::nullopt;
  return FontSeen{seen.lfHeight, seen.lfWeight, seen.lfCharSet, seen.lfFaceName};
}

// "ＭＳ Ｐゴシック"
const std::wstring kGothic = L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF";

// One application per process: it registers its window classes once.
Win32Application& TheApplication() {
  static testing::ScriptedMessageBoxes boxes;
  static Win32Application application(GetModuleHandleW(nullptr), boxes);
  return application;
}

class NoStarts : public ProgramStarter {
 public:
  ProgramStartResult Start(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

HWND ChildWithText(HWND parent, const wchar_t* text) {
  return FindWindowExW(parent, nullptr, L"Button", text);
}

TEST(LauncherWindowFonts, TheWindowIsBoldFifteenPixelsAndEachButtonRegularTwelve) {
  testing::ScriptedMessageBoxes boxes;
  Win32CodePage codePage = Win32CodePage::System();
  Win32ProgramFolder programFolder;
  Win32SystemFolder systemFolder;
  NoStarts starter;
  const FrameEnvironment environment{TheApplication(), boxes, codePage, Language::English,
                                     programFolder, nullptr};
  launcher::TMainF launcher(environment, starter, systemFolder);

  HWND window = TheApplication().Realise(launcher.form());
  ASSERT_EQ(FindWindowW(L"TMainF", L"KM4 Setup Tool Launcher"), window);
  ASSERT_TRUE(window);
  EXPECT_EQ(FontOf(window), (FontSeen{-15, FW_BOLD, SHIFTJIS_CHARSET, kGothic}));
  for (const wchar_t* text : {L"Run Setup Tool for FS2004", L"Run Setup Tool for FS2002",
                              L"Please read in the beginning.", L"&Exit"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
    HWND button = ChildWithText(window, text);
    ASSERT_TRUE(button);
    EXPECT_EQ(FontOf(button), (FontSeen{-12, FW_NORMAL, SHIFTJIS_CHARSET, kGothic}));
  }
  EXPECT_TRUE(boxes.shown.empty());
}

using forms::ControlDescription;
using forms::ControlKind;

constexpr std::array<ControlDescription, 2> kControls{{
    {.name = "Button_Plain", .kind = ControlKind::Button, .bounds = {8, 8, 80, 25}, .tabOrder = 0,
     .text = {"Plain", std::nullopt}},
    {.name = "Button_Own", .kind = ControlKind::Button, .bounds = {96, 8, 80, 25}, .tabOrder = 1,
     .text = {"Own", std::nullopt},
     .font = forms::FontDescription{"Tahoma", 20, ANSI_CHARSET, forms::kWeightBold}},
}};
const forms::FormDescription kDescription{.className = "TWineFonts",
                                          .caption = {"Fonts", std::nullopt},
                                          .clientWidth = 200,
                                          .clientHeight = 50,
                                          .controls = kControls};

TEST(FormFonts, AControlWithoutAFontOfItsOwnHasTheFormsFont) {
  forms::Events events(TheApplication());
  std::unique_ptr<forms::Form> form = TheApplication().CreateForm(kDescription, events);
  HWND window = TheApplication().Realise(*form);
  ASSERT_EQ(FindWindowW(L"TWineFonts", L"Fonts"), window);
  ASSERT_TRUE(window);
  const FontSeen formFont{-12, FW_NORMAL, SHIFTJIS_CHARSET, kGothic};
  EXPECT_EQ(FontOf(window), formFont);
  HWND plain = ChildWithText(window, L"Plain");
  HWND own = ChildWithText(window, L"Own");
  ASSERT_TRUE(plain && own);
  EXPECT_EQ(FontHandleOf(plain), FontHandleOf(window));
  EXPECT_EQ(FontOf(own), (FontSeen{-20, FW_BOLD, ANSI_CHARSET, L"Tahoma"}));
}

}  // namespace
}  // namespace km4
