// Drives another process's windows from outside, as a user would: finds its
// windows and controls, reads their texts and states, clicks, answers message
// boxes. Everything polls with a time limit, since the other process draws its
// windows in its own time.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace km4::gui {

using Millis = std::chrono::milliseconds;

// What must come is waited for this long: a warm Wine start takes a tenth of a
// second, but the first windows of a new prefix, on a loaded two-core machine,
// have been seen to take over ten. Absence is checked with short limits.
inline constexpr Millis kWait{60000};

// Polls pred every 15 ms until it holds or limit has passed.
bool WaitUntil(const std::function<bool()>& pred, Millis limit = kWait);

// A Windows path for a path this test program was built with: a Unix path (as
// CMake knows it) becomes the DOS name Wine gives it.
std::string DosPath(const std::string& path);

// Text of the ANSI code page (a path this test made) in UTF-16, and UTF-16 in UTF-8.
std::wstring Wide(const std::string& ansi);
std::string Utf8(const std::wstring& wide);

// A program started by this test. Only this handle is ever killed: a program
// still running when the object goes is terminated, and one still running when
// the test process ends (however it ends) is ended with it.
class Program {
 public:
  // The exit code of a program that Kill ended.
  static constexpr DWORD kKilledExitCode = 99;

  // Starts exe with its own folder as working folder, or workingFolder when one
  // is given (as a shortcut may); with standardOutput (an inheritable handle) as
  // its standard output and error when one is given. Throws std::runtime_error
  // when it cannot be started.
  explicit Program(const std::string& exe, const std::string& arguments = "",
                   const std::string& workingFolder = "", HANDLE standardOutput = nullptr);
  // The same in UTF-16, for a command line the ANSI code page cannot hold.
  Program(const std::wstring& exe, const std::wstring& arguments);
  // The same with arguments in any language, as a shell or a shortcut passes them.
  Program(const std::string& exe, const std::wstring& arguments, const std::string& workingFolder = "",
          HANDLE standardOutput = nullptr);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  bool Running() const;
  // The exit code, or nullopt when it is still running after limit.
  std::optional<DWORD> WaitForExit(Millis limit = kWait);
  void Kill();

 private:
  PROCESS_INFORMATION info_{};
};

// --- windows and controls
std::string TextOf(HWND window);  // WM_GETTEXT through SendMessageTimeout
std::string Utf8TextOf(HWND window);  // the same, wide and given as UTF-8: any language
std::string ClassOf(HWND window);
bool Enabled(HWND window);
bool Visible(HWND window);
bool Checked(HWND checkBox);  // BM_GETCHECK
RECT ScreenRect(HWND window);
RECT ClientSize(HWND window);  // left and top are 0

// Visible top-level windows of process pid, in z-order.
std::vector<HWND> TopLevelWindows(DWORD pid);
// The visible top-level window of pid with this caption (and class, unless null).
HWND FindTopLevel(DWORD pid, const std::string& caption, const char* className = nullptr);
HWND WaitForTopLevel(DWORD pid, const std::string& caption, const char* className = nullptr,
                     Millis limit = kWait);

// All descendants of parent of class className (case ignored), in z-order.
std::vector<HWND> Children(HWND parent, const char* className);
// The descendant of parent with this class and text; null when there is none.
HWND FindChild(HWND parent, const char* className, const std::string& text);
HWND WaitForChild(HWND parent, const char* className, const std::string& text,
                  Millis limit = kWait);

// A click that does not wait for what the click opens.
void Click(HWND button);
// Replaces an edit box's text as typing would (the box reports the change).
void SetText(HWND edit, const std::string& text);
// The title-bar close button.
void AskToClose(HWND window);
// Where a control lies in its parent's client area.
RECT PositionInParent(HWND control);

// --- a check-list box: an owner-drawn list box that keeps its strings, with each
// item's check state (0 or 1) as the item's data

// The items' texts (LB_GETCOUNT, LB_GETTEXT), in the ANSI code page as TextOf gives them.
std::vector<std::string> ListItems(HWND list);
// The check state of every item (LB_GETITEMDATA); an item whose data is neither
// 0 nor 1 reads as nullopt.
std::vector<std::optional<bool>> ListChecks(HWND list);
int ListSelection(HWND list);  // LB_GETCURSEL: -1 when none
// A mouse click on the check box at the left end of item index's row, as posted
// button-down and button-up messages. False when the list has no such item.
bool ClickListItemBox(HWND list, int index);

// --- processes

// The processes that parent started, running or not yet reaped, named exeName
// (case ignored).
std::vector<DWORD> ChildProcesses(DWORD parent, const char* exeName);
// Waits until process pid has ended (true also when it is gone already).
bool WaitForProcessEnd(DWORD pid, Millis limit = kWait);

// --- owner-less message boxes
enum class Icon { None, Error, Warning, Question, Information, Other };
const char* IconName(Icon icon);

struct MessageBoxView {
  HWND window = nullptr;
  HWND owner = nullptr;
  std::string caption;
  std::string text;          // the static control 0xFFFF
  std::vector<int> buttons;  // ids of the visible buttons, left to right
  Icon icon = Icon::None;
};

// Reads a message box that is on the screen.
MessageBoxView ReadMessageBox(HWND box);
// The first message box (#32770) of pid that is not `except`; waits for one.
std::optional<MessageBoxView> WaitForMessageBox(DWORD pid, Millis limit = kWait,
                                                HWND except = nullptr);
// Presses the button with this id (IDOK, IDYES, IDNO) and waits for the box to go.
bool Answer(const MessageBoxView& box, int buttonId, Millis limit = kWait);

// "caption | text | buttons | icon", for failure messages.
std::string Describe(const MessageBoxView& box);
std::string Describe(const std::optional<MessageBoxView>& box);

}  // namespace km4::gui
