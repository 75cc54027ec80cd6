#include "win32_text.h"

#include <cstdio>

namespace km4 {

namespace {

std::wstring ToWide(std::string_view bytes, UINT codePage) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(utf8, CP_UTF8); }

std::string WideToUtf8(std::wstring_view wide) { return FromWide(wide, CP_UTF8); }

std::string AnsiToUtf8(std::string_view ansi, UINT codePage) {
  return WideToUtf8(ToWide(ansi, codePage));
}

std::string Utf8ToAnsi(std::string_view utf8, UINT codePage) {
  return FromWide(Utf8ToWide(utf8), codePage);
}

AnsiConversion WideToAnsiWithoutBestFit(std::wstring_view wide, UINT codePage) {
  AnsiConversion result;
  if (wide.empty()) return result;
  if (codePage == CP_ACP) codePage = GetACP();
  const int size = static_cast<int>(wide.size());
  if (codePage == CP_UTF8) {
    // A system whose ANSI code page is UTF-8 holds every character; the API takes
    // neither flag nor default character for it, and refuses only a broken
    // surrogate pair, which no name can hold either.
    const int length = WideCharToMultiByte(codePage, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0) {
      result.text = FromWide(wide, codePage);
      result.lossless = false;
      return result;
    }
    result.text.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, WC_ERR_INVALID_CHARS, wide.data(), size, result.text.data(), length, nullptr,
                        nullptr);
    return result;
  }
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0) {
    result.lossless = false;
    return result;
  }
  result.text.assign(static_cast<std::size_t>(length), '\0');
  usedDefault = FALSE;
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, result.text.data(), length, nullptr,
                      &usedDefault);
  result.lossless = usedDefault == FALSE;
  return result;
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) {
    // No text for this code: the number is still worth showing.
    char text[32];
    std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
    return text;
  }
  std::wstring_view message(buffer, length);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n'))
    message.remove_suffix(1);
  std::string utf8 = WideToUtf8(message);
  LocalFree(buffer);
  return utf8;
}

}  // namespace km4
