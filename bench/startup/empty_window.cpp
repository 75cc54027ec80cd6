// The start-up benchmark's yardstick: a Win32 program with nothing in it but a
// window of the given client size, framed and placed as the suite's main windows
// are, painted, and a message loop. Built with the same toolchain and flags as
// the programs, without their resources.
//
//   km4_empty_window <client width> <client height> [unpainted]
//
// "unpainted" shows the window and then answers no message for a minute, so the
// window is shown but never painted: the measuring program's check that it waits
// for the paint.
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  const int width = std::atoi(__argv[1]);
  const int height = std::atoi(__argv[2]);
  if (width <= 0 || height <= 0) return 2;
  const bool paints = !(__argc > 3 && lstrcmpiA(__argv[3], "unpainted") == 0);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"Km4EmptyWindow";
  if (!RegisterClassExW(&windowClass)) return 1;

  // The main windows' frame: a caption and a system menu, centred on the screen.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int outerWidth = frame.right - frame.left;
  const int outerHeight = frame.bottom - frame.top;
  HWND window = CreateWindowExW(exStyle, windowClass.lpszClassName, L"Empty", style,
                                (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, outerWidth,
                                outerHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  if (!paints) {
    Sleep(60000);
    return 0;
  }
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
