#include "win32_forms.h"

#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "callback_guard.h"
#include "face_choice.h"
#include "win32_text.h"

namespace km4 {

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr int kFirstControlId = 100;

std::wstring Wide(std::string_view utf8) { return Utf8ToWide(utf8); }

std::string WindowTextUtf8(HWND window) {
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return WideToUtf8(text);
}

// The same text again is no change, and raises no change event.
void SetWindowTextUtf8(HWND window, std::string_view utf8) {
  if (WindowTextUtf8(window) != utf8) SetWindowTextW(window, Wide(utf8).c_str());
}

std::runtime_error LastError(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SystemMessage(GetLastError()));
}

// The application of this process; there is one at most, as its window class
// can be registered only once.
Win32Application* theApplication = nullptr;

}  // namespace

void ShowCallbackError() noexcept {
  if (theApplication) theApplication->ShowCaughtError();
}

namespace {

LRESULT ApplicationMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing the task-bar entry closes the main form, through its close query.
    auto* application = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (application && application->MainWindow()) PostMessageW(application->MainWindow(), WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A group box is the real parent of the controls in it: their notifications go
// on to the form, it takes mouse clicks (a plain group box lets them through),
// and it paints its own background.
LRESULT GroupBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      return SendMessageW(GetParent(window), message, wParam, lParam);
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(window, &area);
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      return CallWindowProcW(original, window, message, wParam, lParam);
  }
}


// A check-list box draws each item as a check box and its text; the item's
// data is its check state (0 or 1).
constexpr int kCheckBoxSize = forms::kCheckListItemHeight - 1;
constexpr int kCheckBoxColumn = kCheckBoxSize + 3;  // a click left of this is on the box

void InvalidateItem(HWND list, int index) {
  RECT area;
  if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&area)) != LB_ERR)
    InvalidateRect(list, &area, FALSE);
}

void SetItemCheck(HWND list, int index, bool checked) {
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
  InvalidateItem(list, index);
}

bool ItemCheck(HWND list, int index) {
  return SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == 1;
}

std::wstring ItemTextWide(HWND list, int index) {
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
  return text;
}

void DrawCheckListItem(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return;  // an empty list: nothing to draw
  const auto index = static_cast<int>(item.itemID);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = IsWindowEnabled(item.hwndItem) != FALSE;
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, GetSysColorBrush(COLOR_WINDOW));

  const int boxTop = area.top + (area.bottom - area.top - kCheckBoxSize) / 2;
  RECT box{area.left + 1, boxTop, area.left + 1 + kCheckBoxSize, boxTop + kCheckBoxSize};
  UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (ItemCheck(item.hwndItem, index)) state |= DFCS_CHECKED;
  if (!enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(item.hDC, &box, DFC_BUTTON, state);

  RECT textArea{area.left + kCheckBoxColumn, area.top, area.right, area.bottom};
  FillRect(item.hDC, &textArea, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::wstring text = ItemTextWide(item.hwndItem, index);
  RECT textInside{textArea.left + 2, textArea.top, textArea.right, textArea.bottom};
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textInside,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &textArea);
}

// The user's hand on a check-list box: a click on an item's check box, or the
// space bar on the highlighted item, toggles the item. The list's click event is
// its selection notification: the list sends it when the mouse button is
// released after any click (so after the toggle), and the space bar sends it here.
LRESULT CheckListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LRESULT hit = SendMessageW(window, LB_ITEMFROMPOINT, 0, lParam);
      if (HIWORD(hit) == 0 && GET_X_LPARAM(lParam) < kCheckBoxColumn) {
        int index = LOWORD(hit);
        SetItemCheck(window, index, !ItemCheck(window, index));
        // A quick second click on the box is one more click, not a double click,
        // so the list notifies it as well.
        message = WM_LBUTTONDOWN;
      }
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        auto index = static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0));
        if (index >= 0) {
          SetItemCheck(window, index, !ItemCheck(window, index));
          SendMessageW(GetParent(window), WM_COMMAND,
                       MAKEWPARAM(GetDlgCtrlID(window), LBN_SELCHANGE), reinterpret_cast<LPARAM>(window));
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcW(original, window, message, wParam, lParam);
}


// The faces of the forms' fonts (face_choice.h decides): GDI always makes some
// font, so whether a face is there is asked of the system's list by its name.

int CALLBACK NoteAnyFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

int CALLBACK NoteListedFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM listed) {
  return AtCallback(0, [&] {
    reinterpret_cast<std::vector<forms::ListedFace>*>(listed)->push_back(
        {WideToUtf8(font->lfFaceName), font->lfCharSet});
    return 1;
  });
}

// The system's list of faces in charset: all of them with an empty name, else those of the name.
void EnumerateFaces(const std::wstring& name, int charset, FONTENUMPROCW note, LPARAM found) {
  LOGFONTW wanted{};
  wanted.lfCharSet = static_cast<BYTE>(charset);
  name.substr(0, LF_FACESIZE - 1).copy(wanted.lfFaceName, LF_FACESIZE - 1);
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, note, found, 0);
  ReleaseDC(nullptr, screen);
}

// Windows XP takes the metrics without the padded border that Vista added.
#if WINVER >= 0x0600
constexpr UINT kNonClientMetricsSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
#else
constexpr UINT kNonClientMetricsSize = sizeof(NONCLIENTMETRICSW);
#endif

// What the system has, each question asked once per process.
class Win32SystemFaces final : public forms::SystemFaces {
 public:
  bool Listed(std::string_view name, int charset) override {
    auto key = std::make_pair(std::string(name), charset);
    if (auto known = listed_.find(key); known != listed_.end()) return known->second;
    bool found = false;
    EnumerateFaces(Wide(name), charset, NoteAnyFace, reinterpret_cast<LPARAM>(&found));
    listed_.emplace(std::move(key), found);
    return found;
  }
  std::vector<std::string> DialogFaces() override {
    std::vector<std::string> faces;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
      faces.push_back(WideToUtf8(metrics.lfMessageFont.lfFaceName));
    LOGFONTW gui{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui)) faces.push_back(WideToUtf8(gui.lfFaceName));
    return faces;
  }
  const std::vector<forms::ListedFace>& All() override {
    if (!all_) {
      std::vector<forms::ListedFace> all;
      EnumerateFaces(L"", DEFAULT_CHARSET, NoteListedFace, reinterpret_cast<LPARAM>(&all));
      all_ = std::move(all);
    }
    return *all_;
  }

 private:
  std::map<std::pair<std::string, int>, bool> listed_;
  std::optional<std::vector<forms::ListedFace>> all_;
};

// The described font in the face chosen for texts of script. Heights are pixels
// of the character itself, as the form describes them.
HFONT CreateFontOf(const forms::FontDescription& font, forms::Script script) {
  static Win32SystemFaces system;
  const forms::FaceChoice choice = forms::ChooseFace(font, script, system);
  std::wstring face = Wide(choice.face);
  return CreateFontW(-font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(choice.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// The program's own icon (its icon resource 1) at the sizes of the task bar and
// of the caption, loaded once and shared by every window class: a class given no
// small icon has one made from the resource again when it is registered. A
// program without an icon, such as a test, shows the system's application icon.
struct ProgramIcons {
  HICON large = nullptr;
  HICON small = nullptr;  // nullptr: the system makes one from the large icon
};

ProgramIcons LoadProgramIcons(HINSTANCE instance) {
  auto load = [&](int width, int height, UINT flags) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, width, height, flags | LR_SHARED));
  };
  if (HICON large = load(0, 0, LR_DEFAULTSIZE))
    return {large, load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)};
  return {LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), nullptr};
}

void Subclass(HWND window, WNDPROC procedure) {
  LONG_PTR original = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  SetWindowLongPtrW(window, GWLP_USERDATA, original);
}

}  // namespace

// A control holds its state itself until its form is realised; from then on its
// window holds it, and the getters and setters below go to the window.
class Win32Control : public forms::Control {
 public:
  Win32Control(const forms::ControlDescription& description, forms::Events& events)
      : description_(description), events_(events) {
    state_.enabled = description.enabled;
    state_.text = description.text.stored;
    for (const forms::Caption& item : description.items) state_.items.push_back({std::string(item.stored), false});
  }
  const forms::ControlDescription& description() const override { return description_; }
  // nullptr while the form is not realised.
  HWND handle() const { return window_; }

  // Takes the window made from this control's state (its text and enabled state
  // went into the creation) and gives it the rest of the state.
  void Attach(HWND window) {
    window_ = window;
    if (description_.kind == forms::ControlKind::CheckBox && state_.checked)
      SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    if (description_.kind != forms::ControlKind::CheckListBox) return;
    for (std::size_t index = 0; index < state_.items.size(); ++index) {
      LRESULT added = SendMessageW(window, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(Wide(state_.items[index].text).c_str()));
      if (added < 0) throw std::runtime_error("the list " + std::string(description_.name) + " took no more items");
      SendMessageW(window, LB_SETITEMDATA, index, state_.items[index].checked ? 1 : 0);
    }
    if (state_.itemIndex >= 0) SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(state_.itemIndex), 0);
  }
  // Reads the state back from the window, which is about to go.
  void Capture() {
    State state;
    state.enabled = Enabled();
    state.text = Text();
    if (description_.kind == forms::ControlKind::CheckBox) state.checked = Checked();
    if (description_.kind == forms::ControlKind::CheckListBox) {
      for (int index = 0; index < ItemCount(); ++index) state.items.push_back({ItemText(index), ItemChecked(index)});
      state.itemIndex = ItemIndex();
    }
    state_ = std::move(state);
  }
  // The window is gone; the state is the control's own again.
  void Detach() { window_ = nullptr; }

  bool Enabled() const override { return window_ ? IsWindowEnabled(window_) != FALSE : state_.enabled; }
  void SetEnabled(bool enabled) override {
    if (window_) EnableWindow(window_, enabled ? TRUE : FALSE);
    else state_.enabled = enabled;
  }

  std::string Text() const override { return window_ ? WindowTextUtf8(window_) : state_.text; }
  void SetText(std::string_view utf8) override {
    if (window_) return SetWindowTextUtf8(window_, utf8);
    if (state_.text == utf8) return;
    state_.text = utf8;
    // As an edit box's window notifies a change of its text.
    if (description_.kind == forms::ControlKind::Edit) events_.Raise(description_.onEvent);
  }
  // The ANSI API converts with the system's code page, so these are the bytes
  // the user typed or the registry held; the held text converts the same way.
  std::string AnsiText() const override {
    if (!window_) return Utf8ToAnsi(state_.text);
    int length = GetWindowTextLengthA(window_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
  }
  void SetAnsiText(std::string_view ansi) override {
    if (AnsiText() == ansi) return;
    if (window_) SetWindowTextA(window_, std::string(ansi).c_str());
    else SetText(AnsiToUtf8(ansi));
  }

  bool Checked() const override {
    forms::RequireKind(description_, forms::ControlKind::CheckBox);
    return window_ ? SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED : state_.checked;
  }
  // The button sends no click for a state set by the program; the layer raises it.
  void SetChecked(bool checked) override {
    if (Checked() == checked) return;
    if (window_) SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    else state_.checked = checked;
    events_.Raise(description_.onEvent);
  }

  int ItemCount() const override {
    forms::RequireKind(description_, forms::ControlKind::CheckListBox);
    return window_ ? static_cast<int>(SendMessageW(window_, LB_GETCOUNT, 0, 0)) : static_cast<int>(state_.items.size());
  }
  std::string ItemText(int index) const override {
    forms::RequireItem(description_, index, ItemCount());
    return window_ ? WideToUtf8(ItemTextWide(window_, index)) : state_.items[static_cast<std::size_t>(index)].text;
  }
  void SetItemText(int index, std::string_view utf8) override {
    if (ItemText(index) == utf8) return;
    if (!window_) {
      state_.items[static_cast<std::size_t>(index)].text = utf8;
      return;
    }
    const bool checked = ItemCheck(window_, index);
    const bool highlighted = ItemIndex() == index;
    SendMessageW(window_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(window_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(Wide(utf8).c_str()));
    SetItemCheck(window_, index, checked);
    if (highlighted) SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  bool ItemChecked(int index) const override {
    forms::RequireItem(description_, index, ItemCount());
    return window_ ? ItemCheck(window_, index) : state_.items[static_cast<std::size_t>(index)].checked;
  }
  void SetItemChecked(int index, bool checked) override {
    forms::RequireItem(description_, index, ItemCount());
    if (window_) SetItemCheck(window_, index, checked);
    else state_.items[static_cast<std::size_t>(index)].checked = checked;
  }
  int ItemIndex() const override {
    forms::RequireKind(description_, forms::ControlKind::CheckListBox);
    if (!window_) return state_.itemIndex;
    auto index = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
    return index < 0 ? -1 : index;
  }
  void SetItemIndex(int index) override {
    if (index != -1) forms::RequireItem(description_, index, ItemCount());
    else forms::RequireKind(description_, forms::ControlKind::CheckListBox);
    if (window_) SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);  // -1: none
    else state_.itemIndex = index;
  }

 private:
  struct Item {
    std::string text;
    bool checked = false;
  };
  struct State {
    bool enabled = true;
    std::string text;  // UTF-8
    bool checked = false;
    std::vector<Item> items;
    int itemIndex = -1;
  };

  const forms::ControlDescription& description_;
  forms::Events& events_;
  HWND window_ = nullptr;
  State state_;  // the control's state while it has no window
};

// A form's window and its controls' windows are made from the state its objects
// hold the first time it is shown or its window is needed (Realise), as a classic
// form library does: a dialog that is never opened costs no windows at start.
class Win32Form : public forms::Form {
 public:
  Win32Form(Win32Application& application, const forms::FormDescription& description, forms::Events& events);
  ~Win32Form() override;

  const forms::FormDescription& description() const override { return description_; }
  forms::Control& operator[](std::string_view name) override {
    auto found = byName_.find(name);
    if (found == byName_.end()) forms::ThrowNoControl(description_, name);
    return *found->second;
  }
  std::string Caption() const override { return window_ ? WindowTextUtf8(window_) : caption_; }
  void SetCaption(std::string_view utf8) override {
    if (window_) SetWindowTextUtf8(window_, utf8);
    else caption_ = utf8;
  }
  int ShowModal() override;
  void SetModalResult(int result) override { modalResult_ = result; }

  // The form's window; nullptr while it is not realised.
  HWND handle() const { return window_; }
  // Makes the form's window and its controls' windows from their state, once.
  // When that fails, no window is left and the state stays as it was.
  void Realise();
  // Raises the show event, then shows the window unless the application is ending.
  void ShowMain();
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void RegisterClassOnce();
  void CreateWindows();
  void CreateControlWindows();
  // Drops the handles and the fonts once the windows are gone.
  void Forget();
  void FocusFirst();

  Win32Application& application_;
  const forms::FormDescription& description_;
  forms::Events& events_;
  std::string caption_;  // while the form has no window
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  // What the form's texts are written in when its windows are made: its fonts' faces draw it.
  forms::Script script_ = forms::Script::Latin;
  // The fonts of controls that have their own; they go with the form's windows.
  std::vector<HFONT> controlFonts_;
  // In creation order: parents before their children, then tab order.
  std::vector<std::unique_ptr<Win32Control>> controls_;
  std::map<std::string, Win32Control*, std::less<>> byName_;
  std::map<HWND, Win32Control*> byWindow_;
  bool building_ = false;
  bool modal_ = false;
  int modalResult_ = 0;
};

Win32Form::Win32Form(Win32Application& application, const forms::FormDescription& description,
                     forms::Events& events)
    : application_(application), description_(description), events_(events), caption_(description.caption.stored) {
  // Parents before their children; within a parent, tab order is creation order.
  auto depth = [&](const forms::ControlDescription& control) {
    int level = 0;
    for (std::string_view parent = control.parent; !parent.empty();
         parent = forms::FindControl(description_, parent).parent)
      ++level;
    return level;
  };
  std::vector<const forms::ControlDescription*> order;
  for (const forms::ControlDescription& control : description_.controls) order.push_back(&control);
  std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
    int da = depth(*a), db = depth(*b);
    return da != db ? da < db : a->tabOrder < b->tabOrder;
  });
  for (const forms::ControlDescription* control : order) {
    auto made = std::make_unique<Win32Control>(*control, events_);
    byName_.emplace(std::string(control->name), made.get());
    controls_.push_back(std::move(made));
  }
}

Win32Form::~Win32Form() {
  application_.FormDestroyed(this);
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  Forget();
}

void Win32Form::Realise() {
  if (window_) return;
  building_ = true;
  try {
    RegisterClassOnce();
    CreateWindows();
  } catch (...) {
    // The windows made so far go without a word to this form, whose state is
    // still its own.
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
    Forget();
    building_ = false;
    throw;
  }
  building_ = false;
}

void Win32Form::Forget() {
  window_ = nullptr;
  for (const auto& control : controls_) control->Detach();
  byWindow_.clear();
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  for (HFONT font : controlFonts_) DeleteObject(font);
  controlFonts_.clear();
}

void Win32Form::RegisterClassOnce() {
  std::wstring className = Wide(description_.className);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(application_.instance(), className.c_str(), &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &Win32Form::Proc;
  windowClass.hInstance = application_.instance();
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = application_.icon();
  windowClass.hIconSm = application_.smallIcon();
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassExW(&windowClass)) throw LastError("RegisterClassEx");
}

void Win32Form::CreateWindows() {
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (description_.border == forms::Border::Dialog) {
    style |= WS_POPUP | DS_MODALFRAME;
    exStyle |= WS_EX_DLGMODALFRAME;
  } else {
    style |= WS_OVERLAPPED;
  }
  script_ = forms::ScriptOf(*this);
  // Client sizes are pixels, not scaled with the system's text size.
  RECT frame{0, 0, description_.clientWidth, description_.clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (description_.centred) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  // Forms are owned by the main form once there is one, else by the application
  // window, so only the application has a task-bar entry.
  HWND owner = application_.MainWindow() ? application_.MainWindow() : application_.handle();
  std::wstring className = Wide(description_.className);
  HWND window = CreateWindowExW(exStyle, className.c_str(), Wide(caption_).c_str(), style,
                                left, top, width, height, owner, nullptr, application_.instance(), this);
  if (!window) throw LastError("CreateWindowEx");
  window_ = window;
  font_ = CreateFontOf(description_.font, script_);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  CreateControlWindows();
}

void Win32Form::CreateControlWindows() {
  for (const auto& wrapped : controls_) {
    const forms::ControlDescription* control = &wrapped->description();
    const wchar_t* windowClass = L"Button";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (control->kind) {
      case forms::ControlKind::Button:
        style |= BS_PUSHBUTTON;
        break;
      case forms::ControlKind::Edit:
        windowClass = L"Edit";
        style |= ES_AUTOHSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case forms::ControlKind::GroupBox:
        style |= BS_GROUPBOX | WS_CLIPCHILDREN;
        exStyle |= WS_EX_CONTROLPARENT;
        break;
      case forms::ControlKind::Panel:
        windowClass = L"Static";
        style |= SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN;
        break;
      case forms::ControlKind::CheckBox:
        style |= BS_AUTOCHECKBOX;
        break;
      case forms::ControlKind::CheckListBox:
        windowClass = L"ListBox";
        style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case forms::ControlKind::Label:
        windowClass = L"Static";
        style |= SS_LEFT;  // wraps its text onto further lines
        break;
    }
    if (control->tabStop) style |= WS_TABSTOP;
    if (!wrapped->Enabled()) style |= WS_DISABLED;
    HWND parent =
        control->parent.empty() ? window_ : byName_.find(control->parent)->second->handle();
    auto id = static_cast<std::size_t>(kFirstControlId + (control - description_.controls.data()));
    HWND window = CreateWindowExW(exStyle, windowClass, Wide(wrapped->Text()).c_str(), style,
                                  control->bounds.left, control->bounds.top, control->bounds.width,
                                  control->bounds.height, parent, reinterpret_cast<HMENU>(id),
                                  application_.instance(), nullptr);
    if (!window) throw LastError("CreateWindowEx");
    HFONT font = font_;
    if (control->font) {
      font = CreateFontOf(*control->font, script_);
      controlFonts_.push_back(font);
    }
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control->kind == forms::ControlKind::GroupBox) Subclass(window, &GuardedProc<&GroupBoxMessage>);
    if (control->kind == forms::ControlKind::CheckListBox) Subclass(window, &GuardedProc<&CheckListMessage>);
    byWindow_.emplace(window, wrapped.get());
    wrapped->Attach(window);
  }
}

void Win32Form::FocusFirst() {
  for (const auto& control : controls_) {
    HWND window = control->handle();
    if ((GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(window)) {
      SetFocus(window);
      return;
    }
  }
}

void Win32Form::ShowMain() {
  Realise();
  events_.Raise(description_.onShow);
  if (application_.Terminated()) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  FocusFirst();
}

int Win32Form::ShowModal() {
  Realise();
  HWND mainWindow = application_.MainWindow();
  bool disableMain = mainWindow && mainWindow != window_ && IsWindowEnabled(mainWindow);
  if (disableMain) EnableWindow(mainWindow, FALSE);
  modal_ = true;
  modalResult_ = 0;
  // Every show raises the show event first: a dialog sets itself up afresh there.
  events_.Raise(description_.onShow);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  FocusFirst();
  application_.ModalLoop([this] { return modalResult_ != 0; });
  int result = modalResult_ != 0 ? modalResult_ : forms::kModalCancel;
  // The owner comes back first, so it is the one activated when the form hides.
  if (disableMain) EnableWindow(mainWindow, TRUE);
  ShowWindow(window_, SW_HIDE);
  modal_ = false;
  modalResult_ = 0;
  return result;
}

LRESULT CALLBACK Win32Form::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return AtCallback(0, [&] {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(window, message, wParam, lParam);
  });
}

LRESULT Win32Form::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // Enter and Esc come from IsDialogMessage as IDOK and IDCANCEL without a
      // control (ours are numbered from kFirstControlId): no form has a default
      // or a cancel button, so they do nothing.
      if (building_ || lParam == 0) return 0;
      auto found = byWindow_.find(reinterpret_cast<HWND>(lParam));
      if (found == byWindow_.end()) return 0;
      const forms::ControlDescription& control = found->second->description();
      WORD code = HIWORD(wParam);
      bool clicked = code == BN_CLICKED && (control.kind == forms::ControlKind::Button ||
                                            control.kind == forms::ControlKind::CheckBox);
      if (clicked || (control.kind == forms::ControlKind::Edit && code == EN_CHANGE) ||
          (control.kind == forms::ControlKind::CheckListBox && code == LBN_SELCHANGE))
        events_.Raise(control.onEvent);
      return 0;
    }
    // Owner-drawn lists, here or in a group box, which passes these on.
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_LISTBOX) break;
      measure->itemHeight = forms::kCheckListItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlType != ODT_LISTBOX) break;
      DrawCheckListItem(*draw);
      return TRUE;
    }
    // A top-level window keeps no font of its own: the form answers with its font.
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_CLOSE:
      if (modal_) {
        modalResult_ = forms::kModalCancel;
      } else if (events_.Query(description_.onCloseQuery)) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      // The controls' windows still exist: their state goes back to the objects,
      // where the program may still read it. Should that fail, the main form's
      // end still ends the program.
      application_.Guard([this] {
        caption_ = Caption();
        for (const auto& control : controls_) control->Capture();
      });
      if (window == application_.MainWindow()) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      Forget();
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Win32Application::Win32Application(HINSTANCE instance, MessageBoxes& boxes)
    : Application(boxes), instance_(instance) {
  const ProgramIcons icons = LoadProgramIcons(instance);
  icon_ = icons.large;
  smallIcon_ = icons.small;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &GuardedProc<&ApplicationMessage>;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon_;
  windowClass.hIconSm = smallIcon_;
  windowClass.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&windowClass)) throw LastError("RegisterClassEx");
  // The application window is never seen itself: no size, only its task-bar entry.
  window_ = CreateWindowExW(0, kApplicationClass, L"",
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                            0, 0, nullptr, nullptr, instance, nullptr);
  if (!window_) throw LastError("CreateWindowEx");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  theApplication = this;
}

Win32Application::~Win32Application() {
  if (theApplication == this) theApplication = nullptr;
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32Application::ShowErrorUnboxed(std::string_view what) noexcept {
  try {
    MessageBoxW(nullptr, Wide(forms::WithFullStop(what)).c_str(), Wide(Title()).c_str(), MB_ICONERROR | MB_OK);
  } catch (...) {
    // Not even its text could be made: that there was an error is still said.
    MessageBoxW(nullptr, L"Unknown error", nullptr, MB_ICONERROR | MB_OK);
  }
}

HWND Win32Application::MainWindow() const { return mainForm_ ? mainForm_->handle() : nullptr; }

HWND Win32Application::Realise(forms::Form& form) {
  auto& own = static_cast<Win32Form&>(form);
  own.Realise();
  return own.handle();
}

void Win32Application::TitleChanged() { SetWindowTextW(window_, Wide(Title()).c_str()); }

void Win32Application::PostQuit() { PostQuitMessage(0); }

std::unique_ptr<forms::Form> Win32Application::CreateForm(const forms::FormDescription& description,
                                                          forms::Events& events) {
  forms::CheckDescription(description, events);
  auto form = std::make_unique<Win32Form>(*this, description, events);
  // The main form is the first form. Like every form it is realised when first
  // shown, so what the program sets up before that (the English texts, the
  // folder, the buttons' states) goes into the windows as they are made.
  forms_.push_back(form.get());
  if (!mainForm_) mainForm_ = form.get();
  return form;
}

void Win32Application::FormDestroyed(Win32Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void Win32Application::Dispatch(MSG& message) {
  // Keyboard navigation (tab order, space on a button) within our own forms.
  // A form not yet realised has no window and takes no message.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  for (Win32Form* form : forms_)
    if (root && form->handle() == root && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Application::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      MarkTerminated();
      return;
    }
    Dispatch(message);
  }
}

void Win32Application::ModalLoop(const std::function<bool()>& done) {
  MSG message;
  while (!done() && !Terminated()) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      MarkTerminated();
      return;
    }
    if (got == -1) return;
    Dispatch(message);
  }
}

void Win32Application::Run(forms::Form& mainForm) {
  if (Terminated()) return;
  auto& form = static_cast<Win32Form&>(mainForm);
  form.ShowMain();
  if (Terminated()) return;
  ShowWindow(window_, SW_SHOWNA);
  ModalLoop([] { return false; });
}

}  // namespace km4
