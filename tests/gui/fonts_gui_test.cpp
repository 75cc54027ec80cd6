// The real programs on a system without the forms' face "ＭＳ Ｐゴシック" (MS
// PGothic): the test prefix's replacement of that face (scripts/wine-env.sh)
// is taken away for the test, as a plain Wine prefix or a Windows without the
// Japanese fonts has none. Every control with a text must then draw it in a face
// that the program's system lists, with a glyph for each of its characters: GDI
// quietly draws a missing face in some other one, which may have none.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "font_probe.h"
#include "gui_fixture.h"

namespace km4::gui {
namespace {

const wchar_t kReplacements[] = L"Software\\Wine\\Fonts\\Replacements";

// The values of HKCU's font replacements that name the forms' face, taken away
// for the object's life and written back after it.
class NoFormFaceReplacement {
 public:
  NoFormFaceReplacement() {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kReplacements, 0, KEY_READ | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    for (const wchar_t* name : {L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", L"MS PGothic"}) {
      DWORD type = 0, size = 0;
      if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
      Saved saved{name, type, std::vector<BYTE>(size)};
      RegQueryValueExW(key_, name, nullptr, &type, saved.data.data(), &size);
      RegDeleteValueW(key_, name);
      saved_.push_back(std::move(saved));
    }
  }
  ~NoFormFaceReplacement() {
    for (const Saved& saved : saved_)
      RegSetValueExW(key_, saved.name.c_str(), 0, saved.type, saved.data.data(),
                     static_cast<DWORD>(saved.data.size()));
    if (key_) RegCloseKey(key_);
  }
  NoFormFaceReplacement(const NoFormFaceReplacement&) = delete;
  NoFormFaceReplacement& operator=(const NoFormFaceReplacement&) = delete;

  // None of them is left.
  bool Gone() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kReplacements, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    bool any = false;
    for (const wchar_t* name : {L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", L"MS PGothic"})
      any = any || RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return !any;
  }

 private:
  struct Saved {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
  };
  HKEY key_ = nullptr;
  std::vector<Saved> saved_;
};

// The probe of font_probe.h on the window thread of one program.
class FontProbe {
 public:
  explicit FontProbe(HWND window)
      : memory_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FontProbeAnswer),
                                   kFontProbeMemory)),
        answer_(static_cast<FontProbeAnswer*>(
            memory_ ? MapViewOfFile(memory_, FILE_MAP_WRITE, 0, 0, sizeof(FontProbeAnswer)) : nullptr)),
        hook_(SetWindowsHookExW(WH_CALLWNDPROC, Km4FontProbe, GetModuleHandleW(L"km4_font_probe.dll"),
                                GetWindowThreadProcessId(window, nullptr))),
        message_(RegisterWindowMessageW(kFontProbeMessage)) {}
  ~FontProbe() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (answer_) UnmapViewOfFile(answer_);
    if (memory_) CloseHandle(memory_);
  }
  FontProbe(const FontProbe&) = delete;
  FontProbe& operator=(const FontProbe&) = delete;

  bool ready() const { return answer_ && hook_; }
  // What the control's own process says of its font; nullptr when it gave no answer.
  const FontProbeAnswer* Ask(HWND control) {
    answer_->answered = 0;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(control, message_, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(kWait.count()), &ignored);
    return answer_->answered ? answer_ : nullptr;
  }

 private:
  HANDLE memory_;
  FontProbeAnswer* answer_;
  HHOOK hook_;
  UINT message_;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
  return TRUE;
}

// Every control of window with a text: each must draw it.
void ExpectEveryTextDrawable(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  ASSERT_FALSE(children.empty());
  FontProbe probe(window);
  ASSERT_TRUE(probe.ready()) << "no probe: error " << GetLastError();
  int probed = 0;
  for (HWND child : children) {
    const FontProbeAnswer* answer = probe.Ask(child);
    ASSERT_NE(answer, nullptr) << "the program gave no answer for " << ClassOf(child) << " \"" << Utf8TextOf(child)
                               << "\"";
    if (answer->text[0] == L'\0') continue;
    ++probed;
    SCOPED_TRACE(ClassOf(child) + " \"" + Utf8(answer->text) + "\", face \"" + Utf8(answer->asked) +
                 "\" charset " + std::to_string(answer->charset) + ", drawn in \"" + Utf8(answer->drawn) + "\"");
    EXPECT_TRUE(answer->askedListed) << "a face that the system does not list";
    EXPECT_EQ(Utf8(answer->missing), "") << "characters without a glyph";
  }
  EXPECT_GT(probed, 0);
}

struct ProgramCase {
  const char* name;
  const char* exe;
  const char* caption;  // of the English build's main window
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class TextsWithoutTheFormsFace : public ProgramsTest, public testing::WithParamInterface<ProgramCase> {};

TEST_P(TextsWithoutTheFormsFace, AreDrawnInAListedFaceWithEveryGlyph) {
  const ProgramCase& c = GetParam();
  NoFormFaceReplacement noReplacement;
  ASSERT_TRUE(noReplacement.Gone());
  // The setup tools need the add-on's folder; no simulator is needed for a window.
  const std::string addon = UniqueTempPath("km4fonts-");
  std::filesystem::create_directories(addon);
  SetString(kAddonKey, "Path", addon);

  Program program(DosPath(c.exe));
  const HWND window = WaitForTopLevel(program.id(), c.caption);
  ASSERT_TRUE(window) << "no window \"" << c.caption << "\"; " << Describe(WaitForMessageBox(program.id(), Millis{0}));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && GetWindow(window, GW_CHILD) != nullptr; }));
  ExpectEveryTextDrawable(window);
  program.Kill();
  std::error_code ignored;
  std::filesystem::remove_all(addon, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TextsWithoutTheFormsFace,
    testing::Values(ProgramCase{"launcher", KM4_LAUNCHER_EXE, "KM4 Setup Tool Launcher"},
                    ProgramCase{"fs2004_tool", KM4_FS9_EXE, "Halvora Soft - Kumonami vol.4 Setup Tool for FS2004"},
                    ProgramCase{"fs2002_tool", KM4_FS8_EXE, "Halvora Soft - Kumonami vol.4 Setup Tool for FS2002"}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace km4::gui
