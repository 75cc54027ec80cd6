// The hook of font_probe.h, in the probed program's process.
#include "font_probe.h"

namespace {

// EnumFontFamiliesExW calls this for a face that matches, so being called at all is the answer.
// Returning 0 ends the listing after the first match.
int CALLBACK NoteListed(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM listed) {
  *reinterpret_cast<LONG*>(listed) = 1;
  return 0;
}

void Answer(HWND control, FontProbeAnswer& answer) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW asked{};
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));  // a control without a font draws in it
  GetObjectW(font, sizeof asked, &asked);
  lstrcpynW(answer.asked, asked.lfFaceName, LF_FACESIZE);
  answer.charset = asked.lfCharSet;

  // DEFAULT_CHARSET makes the search go by face name alone. With the control's own character set,
  // a listed face lacking that set would count as missing.
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, asked.lfFaceName, LF_FACESIZE);
  HDC dc = CreateCompatibleDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, NoteListed, reinterpret_cast<LPARAM>(&answer.askedListed), 0);

  HGDIOBJ old = SelectObject(dc, font);
  alignas(8) static char metricsBuffer[8192];
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(metricsBuffer);
  // The size query yields 0 for a font without outline metrics, such as a bitmap font. Then, as
  // when the metrics outgrow the buffer, GetTextFaceW supplies the name.
  const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
  if (size > 0 && size <= sizeof metricsBuffer && GetOutlineTextMetricsW(dc, size, metrics))
    lstrcpynW(answer.drawn, reinterpret_cast<const wchar_t*>(metricsBuffer + reinterpret_cast<UINT_PTR>(metrics->otmpFamilyName)),
              LF_FACESIZE * 2);
  else
    GetTextFaceW(dc, LF_FACESIZE, answer.drawn);

  const int length = GetWindowTextW(control, answer.text, kFontProbeTextSize);
  static WORD glyphs[kFontProbeTextSize];
  int missing = 0;
  // A character the font lacks comes back as 0xFFFF. The text holds at most 511 characters, so
  // missing keeps a terminating zero from the caller's ZeroMemory.
  if (length > 0 && GetGlyphIndicesW(dc, answer.text, length, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
    for (int i = 0; i < length; ++i)
      if (glyphs[i] == 0xFFFF) answer.missing[missing++] = answer.text[i];
  }
  // The font belongs to the control, so it is deselected and left undeleted.
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace

extern "C" LRESULT CALLBACK Km4FontProbe(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == RegisterWindowMessageW(kFontProbeMessage)) {
    if (HANDLE memory = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kFontProbeMemory)) {
      if (auto* answer = static_cast<FontProbeAnswer*>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, sizeof(FontProbeAnswer)))) {
        ZeroMemory(answer, sizeof *answer);
        Answer(call->hwnd, *answer);
        // Set last, so that a reader seeing 1 finds the other fields filled in.
        answer->answered = 1;
        UnmapViewOfFile(answer);
      }
      CloseHandle(memory);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
