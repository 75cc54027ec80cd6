// Shows a window and a message box once and closes them, in a Wine prefix that
// has just been made: the first window of a prefix starts its desktop process,
// loads the fonts and the system icons, and takes many seconds on a busy machine.
// Run before the tests, so that none of them pays for it.
//
//   km4_wine_warmup      exit code 0 once both were shown and closed
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const char kCaption[] = "km4 wine warm-up";
constexpr DWORD kLimitMs = 300000;  // what must come, however slow the machine

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

// Clicks OK on this process's message box once it is on the screen; ends the
// process when none comes, since the box's own thread waits for it forever.
void AnswerTheBox() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
  while (std::chrono::steady_clock::now() < end) {
    HWND box = FindWindowA("#32770", kCaption);
    DWORD pid = 0;
    if (box) GetWindowThreadProcessId(box, &pid);
    if (box && pid == GetCurrentProcessId() && IsWindowVisible(box)) {
      if (HWND ok = GetDlgItem(box, IDOK)) {
        PostMessageA(ok, BM_CLICK, 0, 0);
        return;
      }
    }
    Sleep(20);
  }
  std::printf("km4_wine_warmup: the message box never came in %lu s\n", kLimitMs / 1000);
  std::fflush(stdout);
  ExitProcess(1);
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "Km4WineWarmup";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("Km4WineWarmup", kCaption, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) {
    std::printf("km4_wine_warmup: no window, error %lu\n", GetLastError());
    return 1;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  std::thread user(AnswerTheBox);
  MessageBoxA(nullptr, "warm-up", kCaption, MB_OK | MB_ICONINFORMATION);
  user.join();
  DestroyWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  std::printf("km4_wine_warmup: window and message box shown and closed in %lld ms\n",
              static_cast<long long>(ms));
  return 0;
}
