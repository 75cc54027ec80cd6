// A look at the font a control of another program draws its text with, from
// inside that program: a font handle means nothing in another process. The test
// sets Km4FontProbe as a hook on the program's window thread (the system loads
// this library into the program for it) and sends the control the probe
// message; the hook answers in the shared memory that the test made.
#pragma once

#include <windows.h>

#ifdef KM4_FONT_PROBE_BUILD
#define KM4_FONT_PROBE_API __declspec(dllexport)
#else
#define KM4_FONT_PROBE_API __declspec(dllimport)
#endif

inline constexpr wchar_t kFontProbeMessage[] = L"Km4FontProbe";
inline constexpr wchar_t kFontProbeMemory[] = L"Km4FontProbeAnswer";
inline constexpr int kFontProbeTextSize = 512;

struct FontProbeAnswer {
  LONG answered;                      // 1 once the hook has filled in the rest
  wchar_t asked[LF_FACESIZE];         // the face of the control's WM_GETFONT font
  BYTE charset;                       // and its character set
  LONG askedListed;                   // 1: the program's system lists a face of that name
  wchar_t drawn[LF_FACESIZE * 2];     // the family of the font file GDI chose for it
  wchar_t text[kFontProbeTextSize];   // the control's text
  wchar_t missing[kFontProbeTextSize];  // its characters without a glyph in that font
};

extern "C" KM4_FONT_PROBE_API LRESULT CALLBACK Km4FontProbe(int code, WPARAM wParam, LPARAM lParam);
