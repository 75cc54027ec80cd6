/*
 * Starts programs, finds their windows from outside the process, and reads and operates them with
 * window messages, as a user's clicks and eyes would. Programs are created inside one shared job
 * object, and their process id then leads to their top-level windows, from there to child controls
 * and message boxes. Questions are sent with a time limit, so the answer is there on return,
 * whereas clicks are posted and return before they have had any effect. That is why the waiting
 * functions poll through WaitUntil, and a caller has to wait for the result of a click before
 * going on. Message boxes are recognised by their structure and their icon is identified by
 * comparing screen pixels.
 */
#include "driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace km4::gui {

namespace {

// Pause between two looks of WaitUntil; the time the condition itself takes comes on top.
constexpr Millis kPoll{15};
// Every cross-process message has a limit, so that a frozen program does not
// freeze the test; but the answer must come, so the limit is that of all that must
// come. No SMTO_ABORTIFHUNG: a program still loading on a busy machine may count
// as hung, and its texts would read as "<no answer>".
constexpr UINT kSendLimitMs = static_cast<UINT>(kWait.count());

// Passed to CollectTopLevel through its LPARAM: pid goes in, the matching windows come out in the
// order of enumeration.
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

// Invisible windows are left out, so whatever builds on TopLevelWindows cannot find a window
// before it is shown. Returning TRUE keeps the enumeration going to the last window.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

// EnumChildWindows also descends into the children of children, so controls nested in panels or
// group boxes are in the result, not just direct children.
std::vector<HWND> AllChildren(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// --- which standard icon a message box shows: its icon control, captured from
// the screen, against each standard icon drawn here. Both processes draw the
// same system icons, so a match is exact but for a few edge pixels.

std::vector<std::uint32_t> Pixels(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for the rows from top to bottom, so the first element is the top left
  // pixel; IdentifyIcon relies on that when it takes front() as the background.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
  GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared to keep it from
  // making equal colours compare as different.
  for (auto& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// Copies what the screen shows in this area, including any other window that lies over it, so the
// box has to be uncovered for its icon to be recognised.
std::vector<std::uint32_t> CaptureScreen(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // before Pixels reads it.
  SelectObject(memory, old);
  auto pixels = Pixels(memory, bitmap, width, height);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Draws the icon on the given background at the given size, in the same pixel format as
// CaptureScreen, so that the two results can be compared element by element.
std::vector<std::uint32_t> DrawStandardIcon(LPCSTR which, int width, int height,
                                            std::uint32_t background) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // GetDIBits gives 0x00RRGGBB, a COLORREF is 0x00BBGGRR.
  const COLORREF fill = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  // LoadIconA with a null instance returns a shared system icon, which must not be destroyed; that
  // is why it is not released with the other objects below.
  DrawIconEx(memory, 0, 0, LoadIconA(nullptr, which), width, height, 0, nullptr, DI_NORMAL);
  SelectObject(memory, old);
  auto pixels = Pixels(memory, bitmap, width, height);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The message text is a Static control too, so the class alone is not enough: the type bits of the
// style must say SS_ICON. Gives null for a box without a visible icon.
HWND IconControl(HWND box) {
  for (HWND child : AllChildren(box)) {
    const auto style = GetWindowLongPtrA(child, GWL_STYLE);
    if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child))
      return child;
  }
  return nullptr;
}

Icon IdentifyIcon(HWND control) {
  const RECT area = ScreenRect(control);
  const int width = area.right - area.left, height = area.bottom - area.top;
  // A control that is gone or has no area yields no pixels, and shown.front() below needs at least
  // one.
  if (width <= 0 || height <= 0) return Icon::None;
  const auto shown = CaptureScreen(area);
  const struct {
    LPCSTR id;
    Icon icon;
  } candidates[] = {{IDI_HAND, Icon::Error},
                    {IDI_EXCLAMATION, Icon::Warning},
                    {IDI_QUESTION, Icon::Question},
                    {IDI_ASTERISK, Icon::Information}};
  Icon best = Icon::Other;
  // The limit is exclusive. A 32 by 32 icon has 1024 pixels, 1024 / 50 + 1 is 21, so up to 20
  // differing pixels still match. Each match lowers the limit, so the closest candidate wins, and
  // with none under it the result stays Other.
  size_t bestDiff = shown.size() / 50 + 1;  // at most 2 % of the pixels may differ
  for (const auto& c : candidates) {
    // The top left pixel is taken as the background colour, which works because the standard icons
    // leave that corner transparent.
    const auto drawn = DrawStandardIcon(c.id, width, height, shown.front());
    size_t diff = 0;
    for (size_t i = 0; i < shown.size(); ++i) diff += shown[i] != drawn[i];
    if (diff < bestDiff) {
      bestDiff = diff;
      best = c.icon;
    }
  }
  return best;
}

}  // namespace

// The condition is tested before the clock, so it is evaluated at least once even with a limit of
// zero, and once more after the last sleep. A slow condition can overrun the limit, since it is
// not interrupted.
bool WaitUntil(const std::function<bool()>& pred, Millis limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// Only a path beginning with '/' is converted; anything else is taken to be a DOS path already and
// returned unchanged.
std::string DosPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  using ToDos = WCHAR*(CDECL*)(LPCSTR);
  // Wine's kernel32 exports this function and Windows' does not, so it is looked up at run time; a
  // direct call would not link or load everywhere.
  auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos) {
    if (WCHAR* wide = toDos(path.c_str())) {
      char buffer[MAX_PATH * 2] = {};
      WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
      // Wine allocates the returned string on the process heap and leaves it to the caller to
      // free.
      HeapFree(GetProcessHeap(), 0, wide);
      return buffer;
    }
  }
  // The fallback relies on Wine's usual mapping of drive Z: to the root folder: "/tmp/a.exe"
  // becomes "Z:\tmp\a.exe".
  std::string dos = "Z:" + path;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

// --- Program

namespace {

// Wine reports ERROR_INTERNAL_ERROR when the new process ends before it has
// registered with the server: the environment failed, not the program, which has
// not run a line yet. Anything else, and any program that starts and then fails,
// is the program's own result.
constexpr int kStartTries = 3;

// Every program of this test process goes into one job that ends them all when
// its last handle closes: when the test process ends in any way, even killed by
// its runner, no program of it survives to hold a single-instance mutex.
HANDLE ProgramsJob() {
  // Created once, on the first start, and never closed here: closing the last handle would end the
  // running programs, so that is left to the end of the process. If creation fails the null is
  // kept, and StartInJob runs programs without a job.
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectA(nullptr, nullptr);
    if (created) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return created;
  }();
  return job;
}

}  // namespace

std::wstring Wide(const std::string& ansi) {
  // The conversion calls treat a length of zero as an error, so an empty string is answered here.
  // The explicit length below also keeps a terminator out of the result.
  if (ansi.empty()) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

namespace {

// Starts exe (suspended until it is in the job, so that not even its first moment
// escapes it) and lets it run; tries again while Wine cannot set the process up.
// Throws when it cannot be started.
void StartInJob(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder,
                HANDLE standardOutput, PROCESS_INFORMATION& info) {
  DWORD error = 0;
  for (int attempt = 1; attempt <= kStartTries; ++attempt) {
    // Built anew for each attempt because CreateProcessW may write into the command line buffer.
    // The quotes keep a program path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (standardOutput) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = standardOutput;
      startup.hStdError = standardOutput;
    }
    // Handles are inherited only when an output handle is given, and that handle must itself be
    // inheritable for the program to write to it. An empty folder is passed as null, which means
    // the current folder of this process.
    if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, standardOutput != nullptr,
                       CREATE_SUSPENDED, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
      if (HANDLE job = ProgramsJob()) AssignProcessToJobObject(job, info.hProcess);
      ResumeThread(info.hThread);
      return;
    }
    error = GetLastError();
    // Only the error that Wine gives for a failed setup is worth another try; with any other, such
    // as a missing file, the loop ends at once and the throw below reports it.
    if (error != ERROR_INTERNAL_ERROR) break;
    std::fprintf(stderr, "driver: Wine could not create the process of %s (error %lu), try %d of %d\n",
                 Utf8(exe).c_str(), static_cast<unsigned long>(error), attempt, kStartTries);
    // The pause grows with the attempt, 500 ms after the first and 1000 ms after the second, to
    // give a busy machine time to recover.
    std::this_thread::sleep_for(Millis{500} * attempt);
  }
  throw std::runtime_error("cannot start " + Utf8(exe) + ", error " + std::to_string(error));
}

}  // namespace

Program::Program(const std::string& exe, const std::string& arguments,
                 const std::string& workingFolder, HANDLE standardOutput)
    : Program(exe, Wide(arguments), workingFolder, standardOutput) {}

Program::Program(const std::string& exe, const std::wstring& arguments, const std::string& workingFolder,
                 HANDLE standardOutput) {
  // Started from its own folder, as a double click in Explorer would.
  const size_t slash = exe.find_last_of('\\');
  // "C:\km4\tool.exe" gives "C:\km4". The search is for a backslash, so a path with forward
  // slashes has to go through DosPath first; without any backslash the folder stays empty.
  std::string folder = slash == std::string::npos ? std::string() : exe.substr(0, slash);
  if (!workingFolder.empty()) folder = workingFolder;
  StartInJob(Wide(exe), arguments, Wide(folder), standardOutput, info_);
}

Program::Program(const std::wstring& exe, const std::wstring& arguments) {
  const size_t slash = exe.find_last_of(L'\\');
  StartInJob(exe, arguments, slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash), nullptr, info_);
}

Program::~Program() {
  // Must come before the handles are closed, because Kill still checks, ends and waits for the
  // process through them.
  Kill();
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

// A process handle becomes signalled when the process ends, so a wait of zero that times out means
// it is still running.
bool Program::Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

// Running out of time gives an empty result and leaves the program running, so the caller can tell
// "did not end" from every exit code.
std::optional<DWORD> Program::WaitForExit(Millis limit) {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Program::Kill() {
  // A program that has already ended is left alone, so its own exit code stays readable.
  if (info_.hProcess && Running()) {
    TerminateProcess(info_.hProcess, kKilledExitCode);
    // TerminateProcess only begins the end. Waiting here makes sure that what the program held,
    // such as a single-instance mutex, is released before the next one starts.
    WaitForSingleObject(info_.hProcess, static_cast<DWORD>(kWait.count()));
  }
}

// --- windows and controls

std::string TextOf(HWND window) {
  // Sends the messages itself because GetWindowText does not fetch the text of a control in
  // another process. The buffer has room for the terminator: for "Yes" the length is 3, the buffer
  // 4, and the result is cut back to 3. The text is in the ANSI code page; a window that does not
  // reply in time reads as "<no answer>".
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendLimitMs, &length))
    return "<no answer>";
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, kSendLimitMs, &copied))
    return "<no answer>";
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::string Utf8TextOf(HWND window) {
  // Works as TextOf does but asks in UTF-16 and converts to UTF-8, so characters that the ANSI
  // code page lacks, such as Japanese ones on a Western system, survive.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendLimitMs, &length))
    return "<no answer>";
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()),
                           SMTO_NORMAL, kSendLimitMs, &copied))
    return "<no answer>";
  wide.resize(std::min<size_t>(copied, length));
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                      nullptr);
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool Enabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
bool Visible(HWND window) { return IsWindowVisible(window) != FALSE; }

bool Checked(HWND checkBox) {
  DWORD_PTR state = 0;
  // No reply within the limit counts as not checked, and so does the third, indeterminate state.
  return SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_NORMAL, kSendLimitMs, &state) &&
         state == BST_CHECKED;
}

RECT ScreenRect(HWND window) {
  // Stays all zero when the window no longer exists, which IdentifyIcon treats as having no icon.
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ClientSize(HWND window) {
  // Client coordinates start at 0, 0, so right and bottom are directly the width and height.
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopLevel(DWORD pid, const std::string& caption, const char* className) {
  for (HWND window : TopLevelWindows(pid)) {
    // The class is compared first, ignoring case, so windows of another class are not sent any
    // message for their text. A null className accepts every class; the caption must match
    // exactly.
    if (className && _stricmp(ClassOf(window).c_str(), className) != 0) continue;
    if (TextOf(window) == caption) return window;
  }
  return nullptr;
}

HWND WaitForTopLevel(DWORD pid, const std::string& caption, const char* className, Millis limit) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(pid, caption, className)) != nullptr; }, limit);
  return found;
}

std::vector<HWND> Children(HWND parent, const char* className) {
  std::vector<HWND> matching;
  for (HWND child : AllChildren(parent))
    if (_stricmp(ClassOf(child).c_str(), className) == 0) matching.push_back(child);
  return matching;
}

HWND FindChild(HWND parent, const char* className, const std::string& text) {
  for (HWND child : Children(parent, className))
    if (TextOf(child) == text) return child;
  return nullptr;
}

HWND WaitForChild(HWND parent, const char* className, const std::string& text, Millis limit) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindChild(parent, className, text)) != nullptr; }, limit);
  return found;
}

// Posted, not sent: a button whose handler opens a modal box would not return from a sent message
// until that box is closed, and the driver could never answer it.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Sent, unlike a click, because the system carries the string into the other process only for a
// sent message. The edit has the text on return, unless it did not reply in time, which is not
// reported.
void SetText(HWND edit, const std::string& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                      kSendLimitMs, &ignored);
}

// The same command as Close in the window's system menu. It is posted so that a question the
// program asks before closing does not block the driver.
void AskToClose(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

RECT PositionInParent(HWND control) {
  RECT rect = ScreenRect(control);
  // Passing two points converts both corners of the rectangle; the null source window stands for
  // screen coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// --- check-list boxes

namespace {

// The value of failed is returned only when the list gives no reply in time; an error the list
// itself reports comes back as LB_ERR.
LRESULT SendToList(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed = LB_ERR) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(list, message, wParam, lParam, SMTO_NORMAL, kSendLimitMs, &result))
    return failed;
  return static_cast<LRESULT>(result);
}

// A list that does not reply counts as empty, so the loops over its items simply do nothing.
int ListCount(HWND list) { return static_cast<int>(SendToList(list, LB_GETCOUNT, 0, 0, 0)); }

}  // namespace

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  for (int i = 0, count = ListCount(list); i < count; ++i) {
    // Asked in UTF-16: Wine hands a Unicode list's strings to another process's
    // ANSI request unconverted.
    const LRESULT length = SendToList(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring wide(length == LB_ERR ? 0 : static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (length == LB_ERR ||
        !SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(wide.data()), SMTO_NORMAL, kSendLimitMs,
                             &copied) ||
        static_cast<LRESULT>(copied) == LB_ERR) {
      // A placeholder keeps the position, so that index i in the result is still row i of the
      // list.
      items.emplace_back("<no item>");
      continue;
    }
    wide.resize(std::min<size_t>(copied, static_cast<size_t>(length)));
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    items.push_back(text);
  }
  return items;
}

std::vector<std::optional<bool>> ListChecks(HWND list) {
  std::vector<std::optional<bool>> checks;
  for (int i = 0, count = ListCount(list); i < count; ++i) {
    const LRESULT data = SendToList(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    // The check state is read from the item data, 1 for checked and 0 for unchecked. Any other
    // value, including a failed request, becomes an empty entry instead of passing for unchecked.
    checks.push_back(data == 0 || data == 1 ? std::optional<bool>(data == 1) : std::nullopt);
  }
  return checks;
}

// LB_ERR, which is -1, means that nothing is selected or that the list did not reply.
int ListSelection(HWND list) { return static_cast<int>(SendToList(list, LB_GETCURSEL, 0, 0)); }

// True means only that the click was posted. The list handles it later, so a caller has to poll
// ListChecks to see the new state.
bool ClickListItemBox(HWND list, int index) {
  if (index < 0 || index >= ListCount(list)) return false;
  RECT item{};
  // The rectangle is in the list's client coordinates, as the mouse messages below expect. A row
  // from 32 to 48 is clicked at height 40.
  if (SendToList(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ==
      LB_ERR)
    return false;
  // A few pixels into the row, where the list draws the item's check box.
  const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(list, WM_LBUTTONUP, 0, at);
  return true;
}

// --- processes

std::vector<DWORD> ChildProcesses(DWORD parent, const char* exeName) {
  std::vector<DWORD> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size of the structure is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && _stricmp(entry.szExeFile, exeName) == 0)
      children.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return children;
}

bool WaitForProcessEnd(DWORD pid, Millis limit) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  // A process that cannot be opened counts as ended, the normal case for an id whose process is
  // already gone.
  if (!process) return true;
  const bool ended = WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// --- message boxes

const char* IconName(Icon icon) {
  switch (icon) {
    case Icon::None:
      return "no icon";
    case Icon::Error:
      return "error icon";
    case Icon::Warning:
      return "warning icon";
    case Icon::Question:
      return "question icon";
    case Icon::Information:
      return "information icon";
    case Icon::Other:
      return "unknown icon";
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}

MessageBoxView ReadMessageBox(HWND box) {
  MessageBoxView view;
  view.window = box;
  view.owner = GetWindow(box, GW_OWNER);
  view.caption = TextOf(box);
  // 0xFFFF is the id that the system's message box gives to its text control.
  if (HWND text = GetDlgItem(box, 0xFFFF)) view.text = TextOf(text);
  std::vector<std::pair<LONG, int>> buttons;
  for (HWND button : Children(box, "Button"))
    if (Visible(button)) buttons.emplace_back(ScreenRect(button).left, GetDlgCtrlID(button));
  // Sorting by the left edge gives the ids as the user sees them from left to right, whatever
  // order the controls were created in: Yes at 100 and No at 190 give 6, 7.
  std::sort(buttons.begin(), buttons.end());
  for (const auto& b : buttons) view.buttons.push_back(b.second);
  // The box may be shown a moment before it is painted: look again until the icon
  // is one of the standard ones.
  HWND control = IconControl(box);
  DWORD_PTR icon = 0;
  if (control &&
      SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_NORMAL, kSendLimitMs, &icon) &&
      icon) {
    // Other is taken as "not painted yet" and tried again; if it never becomes a standard icon,
    // the view keeps Other once the wait ends.
    WaitUntil([&] { return (view.icon = IdentifyIcon(control)) != Icon::Other; });
  }
  return view;
}

std::optional<MessageBoxView> WaitForMessageBox(DWORD pid, Millis limit, HWND except) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(pid)) {
          // "#32770" is the class of every standard dialog, so the text control tells a message
          // box from a program's other dialogs. With except a caller can pass over a box that is
          // still open.
          if (window != except && ClassOf(window) == "#32770" && GetDlgItem(window, 0xFFFF)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      limit);
  if (!found) return std::nullopt;
  return ReadMessageBox(found);
}

bool Answer(const MessageBoxView& box, int buttonId, Millis limit) {
  HWND button = GetDlgItem(box.window, buttonId);
  // A box without this button is left open and unanswered.
  if (!button) return false;
  Click(button);
  // Waiting for the box to disappear matters when several follow each other: otherwise the next
  // WaitForMessageBox could find this one again.
  return WaitUntil([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, limit);
}

// Buttons appear as their numeric ids, so a question reads like "Title" | "Go on?" | buttons 6 7 |
// question icon, where 6 is IDYES and 7 is IDNO.
std::string Describe(const MessageBoxView& box) {
  std::string out;
  out.append("\"").append(box.caption).append("\" | \"").append(box.text).append("\" | buttons");
  for (int id : box.buttons) out.append(" ").append(std::to_string(id));
  out.append(" | ").append(IconName(box.icon));
  return out;
}

std::string Describe(const std::optional<MessageBoxView>& box) {
  return box ? Describe(*box) : std::string("no message box");
}

}  // namespace km4::gui
