// The fonts of the Wine prefix that the tests, the demo and the screenshots run
// in (scripts/wine-env.sh): the system's own faces, which draw every caption,
// caption button and message box, and the Japanese glyphs of both languages'
// windows. A face that is missing is not an error for GDI, which quietly draws
// another one; these checks make the difference visible.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// "ＭＳ Ｐゴシック", the face every form of the suite asks for.
const std::wstring kFormFace = L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF";

std::string Utf8(const std::wstring& text) {
  std::string utf8(text.size() * 3, '\0');
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(size > 0 ? size : 0);
  return utf8;
}

int CALLBACK NoteFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
  reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(font->lfFaceName);
  return 1;
}

// The families EnumFontFamiliesEx lists under this name, in any character set.
std::vector<std::wstring> FamiliesNamed(const std::wstring& face) {
  HDC screen = GetDC(nullptr);
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  std::vector<std::wstring> found;
  EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// A font and a memory DC it is selected into, for reading what GDI made of it.
class FontInDc {
 public:
  explicit FontInDc(const LOGFONTW& font) : dc_(CreateCompatibleDC(nullptr)), font_(CreateFontIndirectW(&font)) {
    old_ = SelectObject(dc_, font_);
  }
  FontInDc(const std::wstring& face, LONG weight = FW_NORMAL, BYTE charset = DEFAULT_CHARSET)
      : FontInDc(Described(face, weight, charset)) {}
  ~FontInDc() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  FontInDc(const FontInDc&) = delete;
  FontInDc& operator=(const FontInDc&) = delete;

  // The family of the font file GDI really chose. (GetTextFace answers with the
  // name asked for when a substitute such as "MS Shell Dlg" stands behind it.)
  std::wstring Family() const {
    const UINT size = GetOutlineTextMetricsW(dc_, 0, nullptr);
    if (size == 0) return L"<no outline font>";
    std::vector<char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    GetOutlineTextMetricsW(dc_, size, metrics);
    return reinterpret_cast<const wchar_t*>(buffer.data() + reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName));
  }
  // The characters of text that the chosen face itself has no glyph for.
  std::wstring Missing(const std::wstring& text) const {
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc_, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    std::wstring missing;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (glyphs[i] == 0xFFFF) missing.push_back(text[i]);
    return missing;
  }
  // The pixels of one character drawn black on white, as text output draws it
  // (with the system's font links, unlike the glyph indices above).
  std::vector<COLORREF> Drawn(wchar_t character) const {
    constexpr int kSize = 32;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc_, bitmap);
    RECT all{0, 0, kSize, kSize};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, TRANSPARENT);
    TextOutW(dc_, 2, 2, &character, 1);
    GdiFlush();
    const auto* first = static_cast<const COLORREF*>(bits);
    std::vector<COLORREF> pixels(first, first + kSize * kSize);
    SelectObject(dc_, oldBitmap);
    DeleteObject(bitmap);
    return pixels;
  }

 private:
  static LOGFONTW Described(const std::wstring& face, LONG weight, BYTE charset) {
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return font;
  }

  HDC dc_;
  HFONT font_;
  HGDIOBJ old_ = nullptr;
};

bool Inked(const std::vector<COLORREF>& pixels) {
  for (COLORREF pixel : pixels)
    if ((pixel & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

NONCLIENTMETRICSW SystemMetrics() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics;
}

// Marlett draws the caption buttons (its "r" is the close box), Tahoma the
// captions, menus and message boxes in both weights.
TEST(PrefixFonts, TheSystemFacesAreThere) {
  const struct {
    std::wstring face;
    LONG weight;
  } cases[] = {{L"Marlett", FW_NORMAL}, {L"Tahoma", FW_NORMAL}, {L"Tahoma", FW_BOLD}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Utf8(c.face) << " weight " << c.weight);
    EXPECT_FALSE(FamiliesNamed(c.face).empty()) << "not listed by EnumFontFamiliesEx";
    FontInDc font(c.face, c.weight, c.face == L"Marlett" ? SYMBOL_CHARSET : DEFAULT_CHARSET);
    EXPECT_EQ(font.Family(), c.face) << "another face drawn in its place";
  }
}

// The system asks for "MS Shell Dlg", which stands for Tahoma.
TEST(PrefixFonts, CaptionsAndMessagesAreDrawnInTahoma) {
  const NONCLIENTMETRICSW metrics = SystemMetrics();
  for (const LOGFONTW* asked : {&metrics.lfCaptionFont, &metrics.lfMessageFont}) {
    SCOPED_TRACE(Utf8(asked->lfFaceName));
    FontInDc font(*asked);
    EXPECT_EQ(font.Family(), L"Tahoma");
  }
}

// Message boxes show the Japanese texts in the system's message font: its own
// glyphs are Latin only, and the linked IPA Gothic draws the rest. Two different
// kanji drawn alike would be the same "missing" box twice.
TEST(PrefixFonts, TheMessageFontDrawsJapaneseThroughItsLinkedFont) {
  const NONCLIENTMETRICSW metrics = SystemMetrics();
  FontInDc font(metrics.lfMessageFont);
  const auto first = font.Drawn(L'\x8A2D');   // 設
  const auto second = font.Drawn(L'\x5B9A');  // 定
  EXPECT_TRUE(Inked(first));
  EXPECT_NE(first, second);
}

// The forms' face is a Japanese system's font; here its stand-in must carry the
// Latin letters of the English windows and the kana and kanji of the Japanese ones.
TEST(PrefixFonts, TheFormsFaceHasLatinAndJapaneseGlyphs) {
  FontInDc font(kFormFace, FW_NORMAL, SHIFTJIS_CHARSET);
  const std::wstring missing = font.Missing(L"Exit \\ 0123 \x7D42\x4E86 \x30B5\x30DD\x30FC\x30C8 \xFF7C\xFF70");
  EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a glyph in "
                               << Utf8(font.Family());
}

}  // namespace
