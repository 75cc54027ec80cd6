#include "win32_forms.h"

#include <algorithm>
#include <map>
#include <stdexcept>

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

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing the task-bar entry closes the main form, through its close query.
    auto* application =
        reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (application && application->MainWindow())
      PostMessageW(application->MainWindow(), WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A group box is the real parent of the controls in it: their notifications go
// on to the form, it takes mouse clicks (a plain group box lets them through),
// and it paints its own background.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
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

}  // namespace

class Win32Control : public forms::Control {
 public:
  Win32Control(const forms::ControlDescription& description, HWND window) : description_(description), window_(window) {}
  const forms::ControlDescription& description() const override { return description_; }
  HWND handle() const { return window_; }

  bool Enabled() const override { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(window_, enabled ? TRUE : FALSE); }

  std::string Text() const override {
    return WindowTextUtf8(window_);
  }
  void SetText(std::string_view utf8) override {
    SetWindowTextUtf8(window_, utf8);
  }
  // The ANSI API converts with the system's code page, so these are the bytes
  // the user typed or the registry held.
  std::string AnsiText() const override {
    int length = GetWindowTextLengthA(window_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
  }
  void SetAnsiText(std::string_view ansi) override {
    if (AnsiText() == ansi) return;
    SetWindowTextA(window_, std::string(ansi).c_str());
  }

 private:
  const forms::ControlDescription& description_;
  HWND window_;
};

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
  std::string Caption() const override {
    return WindowTextUtf8(window_);
  }
  void SetCaption(std::string_view utf8) override {
    SetWindowTextUtf8(window_, utf8);
  }
  int ShowModal() override;
  void SetModalResult(int result) override { modalResult_ = result; }

  HWND handle() const { return window_; }
  // Raises the show event, then shows the window unless the application is ending.
  void ShowMain();
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void RegisterClassOnce();
  void CreateControls();
  void FocusFirst();

  Win32Application& application_;
  const forms::FormDescription& description_;
  forms::Events& events_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<std::unique_ptr<Win32Control>> controls_;
  std::map<std::string, Win32Control*, std::less<>> byName_;
  std::map<HWND, Win32Control*> byWindow_;
  bool building_ = true;
  bool modal_ = false;
  int modalResult_ = 0;
};

Win32Form::Win32Form(Win32Application& application, const forms::FormDescription& description,
                     forms::Events& events)
    : application_(application), description_(description), events_(events) {
  RegisterClassOnce();
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (description.border == forms::Border::Dialog) {
    style |= WS_POPUP | DS_MODALFRAME;
    exStyle |= WS_EX_DLGMODALFRAME;
  } else {
    style |= WS_OVERLAPPED;
  }
  // Client sizes are pixels, not scaled with the system's text size.
  RECT frame{0, 0, description.clientWidth, description.clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (description.centred) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  // Forms are owned by the main form once there is one, else by the application
  // window, so only the application has a task-bar entry.
  HWND owner = application.MainWindow() ? application.MainWindow() : application.handle();
  std::wstring className = Wide(description.className);
  window_ = CreateWindowExW(exStyle, className.c_str(), Wide(description.caption.stored).c_str(), style,
                            left, top, width, height, owner, nullptr, application.instance(), this);
  if (!window_) throw LastError("CreateWindowEx");

  std::wstring face = Wide(description.font.face);
  font_ = CreateFontW(-description.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      static_cast<DWORD>(description.font.charset), OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                      face.c_str());
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  CreateControls();
  building_ = false;
}

Win32Form::~Win32Form() {
  application_.FormDestroyed(this);
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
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
  windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassExW(&windowClass)) throw LastError("RegisterClassEx");
}

void Win32Form::CreateControls() {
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
    }
    if (control->tabStop) style |= WS_TABSTOP;
    if (!control->enabled) style |= WS_DISABLED;
    HWND parent =
        control->parent.empty() ? window_ : byName_.find(control->parent)->second->handle();
    auto id = static_cast<std::size_t>(kFirstControlId + (control - description_.controls.data()));
    HWND window = CreateWindowExW(exStyle, windowClass, Wide(control->text.stored).c_str(), style,
                                  control->bounds.left, control->bounds.top, control->bounds.width,
                                  control->bounds.height, parent, reinterpret_cast<HMENU>(id),
                                  application_.instance(), nullptr);
    if (!window) throw LastError("CreateWindowEx");
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (control->kind == forms::ControlKind::GroupBox) {
      LONG_PTR original = SetWindowLongPtrW(window, GWLP_WNDPROC,
                                            reinterpret_cast<LONG_PTR>(&GroupBoxProc));
      SetWindowLongPtrW(window, GWLP_USERDATA, original);
    }
    auto wrapped = std::make_unique<Win32Control>(*control, window);
    byName_.emplace(std::string(control->name), wrapped.get());
    byWindow_.emplace(window, wrapped.get());
    controls_.push_back(std::move(wrapped));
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
  events_.Raise(description_.onShow);
  if (application_.Terminated()) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  FocusFirst();
}

int Win32Form::ShowModal() {
  HWND mainWindow = application_.MainWindow();
  bool disableMain = mainWindow && mainWindow != window_ && IsWindowEnabled(mainWindow);
  if (disableMain) EnableWindow(mainWindow, FALSE);
  modal_ = true;
  modalResult_ = 0;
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
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->Handle(window, message, wParam, lParam);
}

LRESULT Win32Form::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      if (building_ || lParam == 0) return 0;
      auto found = byWindow_.find(reinterpret_cast<HWND>(lParam));
      if (found == byWindow_.end()) return 0;
      const forms::ControlDescription& control = found->second->description();
      WORD code = HIWORD(wParam);
      if ((control.kind == forms::ControlKind::Button && code == BN_CLICKED) ||
          (control.kind == forms::ControlKind::Edit && code == EN_CHANGE))
        events_.Raise(control.onEvent);
      return 0;
    }
    case WM_CLOSE:
      if (modal_) {
        modalResult_ = forms::kModalCancel;
      } else if (events_.Query(description_.onCloseQuery)) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      if (window == application_.MainWindow()) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Win32Application::Win32Application(HINSTANCE instance, MessageBoxes& boxes)
    : Application(boxes), instance_(instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &ApplicationProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClass.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&windowClass)) throw LastError("RegisterClassEx");
  // The application window is never seen itself: no size, only its task-bar entry.
  window_ = CreateWindowExW(0, kApplicationClass, L"",
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                            0, 0, nullptr, nullptr, instance, nullptr);
  if (!window_) throw LastError("CreateWindowEx");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Application::~Win32Application() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

HWND Win32Application::MainWindow() const { return mainForm_ ? mainForm_->handle() : nullptr; }

void Win32Application::TitleChanged() { SetWindowTextW(window_, Wide(Title()).c_str()); }

void Win32Application::PostQuit() { PostQuitMessage(0); }

std::unique_ptr<forms::Form> Win32Application::CreateForm(const forms::FormDescription& description,
                                                          forms::Events& events) {
  forms::CheckHandlers(description, events);
  auto form = std::make_unique<Win32Form>(*this, description, events);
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
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  for (Win32Form* form : forms_)
    if (form->handle() == root && IsDialogMessageW(root, &message)) return;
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
