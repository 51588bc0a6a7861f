// The form on Windows: the window built from its FormLayout with CreateWindowExW, its controls,
// the message box, the Open dialog, the pop-up menus, the keystroke sender and the message loop,
// all with the wide calls. The clipboard, drops and start-up have files of their own.
#include "win32/backend.h"
// After windows.h, which backend.h includes with UNICODE defined.
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace gui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"VellumixForm";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which IsDialogMessage sends
constexpr int kFirstMenuItemId = 1000;
constexpr int kProgramIconId = 1;        // resources: the icon group of the program
constexpr int kWindowIconId = 2;         // and the window's own, with the 16-colour image too
constexpr UINT kRunPosted = WM_APP + 4;  // runs the oldest task given to Post

int g_live_forms = 0;  // the message loop runs while a form is open

// The system's DPI, by which twips and points become pixels.
int SystemDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

// A control of the form: its row of the layout, its window (none for the Open dialog), its
// font and its WM_COMMAND id.
struct Control {
  const ControlLayout* layout;
  HWND hwnd = nullptr;
  HFONT font = nullptr;
  int id = 0;
};

// A pop-up menu's item and the id its WM_COMMAND carries.
struct MenuItem {
  std::string_view name;
  int id;
};

// A pop-up menu by name.
struct Menu {
  std::string_view name;
  HMENU handle;
};

// The form's top-level window, its controls and menus, and what FormHost asks of them.
class Win32Form final : public FormWindow {
 public:
  explicit Win32Form(const FormLayout& layout);
  ~Win32Form() override;

  void SetEvents(FormEvents* events) override { events_ = events; }
  void Show() override;

  std::u16string Text(std::string_view control) override;
  bool SetText(std::string_view control, std::u16string_view head,
               std::u16string_view tail) override;
  std::u16string SelText(std::string_view control) override;
  void SetFocus(std::string_view control) override;
  void MessageBox(std::u16string_view text, MessageIcon icon, std::u16string_view title) override;
  void PopupMenu(std::string_view menu) override;
  void SetSharedText(std::string_view control, const SharedBytes& text) override;
  bool ClipboardClear() override { return clipboard_.Clear(hwnd_); }
  void ClipboardSetText(std::u16string_view text) override { win32::ClipboardSetText(hwnd_, text); }
  CopyOutcome ClipboardSetResult(std::string_view control, bool selection_only) override;
  void SendKeys(std::u16string_view keys) override;
  void SetBusy(bool busy) override;
  void DialogSetFilter(std::string_view dialog, std::u16string_view filter) override;
  void DialogShowOpen(std::string_view dialog) override;
  platform::Path DialogFileName(std::string_view dialog) override;
  void Post(std::function<void()> task) override;
  // The clipboard makes each paste's text from the block, whatever its kind.
  const SharedBytes::BlockMaker& ResultBlocks() override { return SharedBytes::LargeBlocks(); }
  std::string NotMadeReason() const override;

  HWND hwnd() const { return hwnd_; }
  // The control of that name; nullptr for none.
  const Control* Find(std::string_view name) const;
  // The WM_COMMAND id of a control or menu item; 0 for none.
  int CommandIdOf(std::string_view name) const;
  // The pop-up menu of that name; nullptr for none.
  HMENU MenuHandle(std::string_view name) const;
  // Hooks every later Open dialog, or none with nullptr.
  void HookOpenDialog(LPOFNHOOKPROC hook) { open_dialog_hook_ = hook; }

 private:
  // The window procedure of the form class: finds the form the window belongs to and hands it
  // the message.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Answers one of the form window's messages.
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Makes the controls' windows, in tab order.
  void CreateControls();
  // The name of the control or menu item with that WM_COMMAND id; empty for none.
  std::string_view NameOfId(int id) const;
  // Hands a copy that failed where no command asked for it to the form's events.
  void CopyFailed(CopyOutcome outcome);

  const FormLayout& layout_;
  std::optional<DWORD> not_made_;  // GetLastError's code when CreateWindowExW failed
  bool ole_ = false;  // OleInitialize succeeded: drops and accessibility need OLE on the thread
  HWND hwnd_ = nullptr;
  // Counted in g_live_forms: from CreateWindowExW's success to WM_NCDESTROY. A window whose
  // creation failed gets WM_NCCREATE and WM_NCDESTROY too (Wine with no display driver sends
  // both), and was never counted.
  bool live_ = false;
  FormEvents* events_ = nullptr;
  int dpi_ = 96;
  HFONT form_font_ = nullptr;
  HICON icon_big_ = nullptr, icon_small_ = nullptr;
  std::vector<Control> controls_;
  std::vector<Menu> menus_;
  std::vector<MenuItem> items_;
  HWND last_focus_ = nullptr;  // given back when the window is activated again
  bool busy_ = false;
  // The Open dialog: the filter in its double-NUL form, and the file name, which lives as long
  // as the window and is only replaced by a file actually picked.
  std::wstring filter_;
  LPOFNHOOKPROC open_dialog_hook_ = nullptr;  // a test's hook on the Open dialog
  std::wstring file_name_;
  std::deque<std::function<void()>> posted_;  // run in order, one per kRunPosted
  ClipboardText clipboard_;
};

Win32Form::Win32Form(const FormLayout& layout) : layout_(layout) {
  static const ATOM form_class = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(kProgramIconId),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.lpszClassName = kFormClass;
    return RegisterClassExW(&wc);
  }();
  (void)form_class;
  RegisterResultBoxClass();

  ole_ = SUCCEEDED(OleInitialize(nullptr));
  dpi_ = SystemDpi();
  DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  if (!layout.sizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!layout.max_button) style &= ~WS_MAXIMIZEBOX;
  const DWORD ex_style = WS_EX_CONTROLPARENT;
  // The client area is what the layout is given in; the frame comes on top of it.
  RECT rc{0, 0, TwipsToPixels(layout.client_width, dpi_),
          TwipsToPixels(layout.client_height, dpi_)};
  AdjustWindowRectEx(&rc, style, FALSE, ex_style);
  const std::wstring caption = Wide(layout.caption);
  hwnd_ = CreateWindowExW(ex_style, kFormClass, caption.c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) {
    not_made_ = GetLastError();
    return;
  }
  live_ = true;
  ++g_live_forms;
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  icon_big_ =
      static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(kWindowIconId), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  icon_small_ = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(kWindowIconId), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  if (icon_big_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_));
  if (icon_small_)
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));
  form_font_ = MakeFont(layout.font, dpi_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form_font_), FALSE);
  CreateControls();
  // Handed over from the message loop once the drop has been answered: the program that dragged
  // is not kept waiting while Generate runs or its message box is up.
  AcceptDrops(hwnd_, [this](Dropped dropped) {
    Post([this, dropped = std::move(dropped)] {
      if (events_ == nullptr) return;
      if (dropped.file) {
        events_->FileDropped(*dropped.file);
      } else {
        events_->LinkDropped(dropped.link);
      }
    });
  });

  // The menus exist only as pop-ups: none goes into a menu bar.
  int next_item = kFirstMenuItemId;
  for (const MenuLayout& m : layout.menus) {
    HMENU popup = CreatePopupMenu();
    for (const MenuItemLayout& item : m.items) {
      const std::wstring text = Wide(item.caption);
      AppendMenuW(popup, MF_STRING, next_item, text.c_str());
      items_.push_back({item.name, next_item++});
    }
    menus_.push_back({m.name, popup});
  }
}

Win32Form::~Win32Form() {
  events_ = nullptr;  // what the window still does while it goes reaches no form
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    if (live_) --g_live_forms;
  }
  for (const Menu& m : menus_) DestroyMenu(m.handle);
  for (const Control& c : controls_) {
    if (c.font) DeleteObject(c.font);
  }
  if (form_font_) DeleteObject(form_font_);
  if (icon_big_) DestroyIcon(icon_big_);
  if (icon_small_) DestroyIcon(icon_small_);
  if (ole_) OleUninitialize();
}

void Win32Form::CreateControls() {
  // Made in tab order, since the dialog manager tabs through the children in z-order.
  // A label takes no focus; it goes just before the control that follows it in the layout, the
  // one it names: what accessibility tools take an edit box's name from.
  std::vector<const ControlLayout*> order;
  for (const ControlLayout& c : layout_.controls) {
    if (c.kind != ControlKind::Label) order.push_back(&c);
  }
  std::stable_sort(order.begin(), order.end(), [](const ControlLayout* a, const ControlLayout* b) {
    return a->tab_index < b->tab_index;
  });
  for (std::size_t i = layout_.controls.size(); i-- > 0;) {
    const ControlLayout* label = &layout_.controls[i];
    if (label->kind != ControlKind::Label) continue;
    const ControlLayout* named = label + 1;
    auto at = std::find(order.begin(), order.end(), named);
    if (named == layout_.controls.data() + layout_.controls.size() ||
        named->kind == ControlKind::OpenDialog)
      at = order.end();
    order.insert(at, label);
  }
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  for (const ControlLayout* c : order) {
    Control control{c};
    control.id = kFirstControlId + static_cast<int>(c - layout_.controls.data());
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    switch (c->kind) {
      case ControlKind::Label:
        cls = L"STATIC";
        style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;  // clipped, not wrapped, when the face runs wide
        break;
      case ControlKind::TextBox:
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Button:
        cls = L"BUTTON";
        style |=
            WS_TABSTOP | (c->name == layout_.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ControlKind::ResultBox:
        cls = kResultBoxClass;
        style |= WS_TABSTOP | WS_VSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::OpenDialog:
        break;  // no window of its own: the dialog is made on each ShowOpen
    }
    if (cls != nullptr) {
      const std::wstring caption = Wide(c->caption);
      control.hwnd =
          CreateWindowExW(ex_style, cls, c->kind == ControlKind::ResultBox ? L"" : caption.c_str(),
                          style, TwipsToPixels(c->left, dpi_), TwipsToPixels(c->top, dpi_),
                          TwipsToPixels(c->width, dpi_), TwipsToPixels(c->height, dpi_), hwnd_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), inst, nullptr);
      control.font = MakeFont(c->font, dpi_);
      SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), TRUE);
      if (c->kind == ControlKind::ResultBox && !c->caption.empty())
        ResultBoxSetText(control.hwnd, c->caption, {});
    }
    controls_.push_back(control);
  }
}

std::string Win32Form::NotMadeReason() const {
  if (!not_made_) return {};
  return *not_made_ != ERROR_SUCCESS ? platform::SystemErrorText(*not_made_)
                                     : "the system refused to make it";
}

const Control* Win32Form::Find(std::string_view name) const {
  for (const Control& c : controls_) {
    if (c.layout->name == name) return &c;
  }
  return nullptr;
}

int Win32Form::CommandIdOf(std::string_view name) const {
  if (const Control* c = Find(name)) return c->id;
  for (const MenuItem& item : items_) {
    if (item.name == name) return item.id;
  }
  return 0;
}

HMENU Win32Form::MenuHandle(std::string_view name) const {
  for (const Menu& m : menus_) {
    if (m.name == name) return m.handle;
  }
  return nullptr;
}

std::string_view Win32Form::NameOfId(int id) const {
  for (const Control& c : controls_) {
    if (c.id == id) return c.layout->name;
  }
  for (const MenuItem& item : items_) {
    if (item.id == id) return item.name;
  }
  return {};
}

void Win32Form::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  SetForegroundWindow(hwnd_);
  SetFocus(layout_.initial_focus);
}

std::u16string Win32Form::Text(std::string_view control) {
  const Control* c = Find(control);
  if (c == nullptr || c->hwnd == nullptr) return {};
  if (c->layout->kind == ControlKind::ResultBox) return ResultBoxText(c->hwnd);
  const int n = GetWindowTextLengthW(c->hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(c->hwnd, text.data(), n + 1);
  return FromWide(std::wstring_view(text.data(), static_cast<std::size_t>(std::max(got, 0))));
}

bool Win32Form::SetText(std::string_view control, std::u16string_view head,
                        std::u16string_view tail) {
  const Control* c = Find(control);
  if (c == nullptr || c->hwnd == nullptr) return true;
  if (c->layout->kind == ControlKind::ResultBox) return ResultBoxSetText(c->hwnd, head, tail);
  try {
    std::wstring text = Wide(head);
    text.append(tail.begin(), tail.end());
    if (SetWindowTextW(c->hwnd, text.c_str())) return true;
  } catch (const std::bad_alloc&) {
  }
  SetWindowTextW(c->hwnd, L"");
  return false;
}

void Win32Form::SetSharedText(std::string_view control, const SharedBytes& text) {
  const Control* c = Find(control);
  if (c != nullptr && c->hwnd != nullptr && c->layout->kind == ControlKind::ResultBox) {
    ResultBoxSetShared(c->hwnd, text);
    // The box's old text may now be held only for the clipboard, which can keep it packed.
    clipboard_.Pack();
  }
}

CopyOutcome Win32Form::ClipboardSetResult(std::string_view control, bool selection_only) {
  const Control* c = Find(control);
  if (c == nullptr || c->hwnd == nullptr || c->layout->kind != ControlKind::ResultBox)
    return CopyOutcome::Done;
  return clipboard_.Put(hwnd_, ResultBoxModel(c->hwnd), selection_only);
}

void Win32Form::CopyFailed(CopyOutcome outcome) {
  if (outcome != CopyOutcome::Done && events_ != nullptr) events_->CopyFailed(outcome);
}

std::u16string Win32Form::SelText(std::string_view control) {
  const Control* c = Find(control);
  if (c == nullptr || c->hwnd == nullptr) return {};
  if (c->layout->kind == ControlKind::ResultBox) return ResultBoxSelText(c->hwnd);
  DWORD begin = 0, end = 0;
  SendMessageW(c->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&begin),
               reinterpret_cast<LPARAM>(&end));
  const std::u16string all = Text(control);
  end = std::min<DWORD>(end, static_cast<DWORD>(all.size()));
  return begin < end ? all.substr(begin, end - begin) : std::u16string();
}

void Win32Form::SetFocus(std::string_view control) {
  const Control* c = Find(control);
  if (c == nullptr || c->hwnd == nullptr) return;
  ::SetFocus(c->hwnd);
  last_focus_ = c->hwnd;
}

void Win32Form::MessageBox(std::u16string_view text, MessageIcon /*icon*/,
                           std::u16string_view title) {
  // The only icon there is: the stop sign.
  const std::wstring t = Wide(text), caption = Wide(title);
  MessageBoxW(hwnd_, t.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void Win32Form::PopupMenu(std::string_view menu) {
  const HMENU popup = MenuHandle(menu);
  if (popup == nullptr) return;
  POINT at{};
  GetCursorPos(&at);
  // The chosen item's WM_COMMAND is posted to the form and runs its Click from there.
  TrackPopupMenu(popup, 0, at.x, at.y, 0, hwnd_, nullptr);
}

void Win32Form::SendKeys(std::u16string_view keys) {
  // Posted, not sent: the keys are handled after the command returns, as typed ones would be.
  // Each character goes as the WM_CHAR a typed key makes; code 1 is what Ctrl+A makes.
  const HWND target = GetFocus();
  if (target == nullptr) return;
  for (const char16_t ch : keys) PostMessageW(target, WM_CHAR, ch, 1);
}

void Win32Form::SetBusy(bool busy) {
  if (busy && !busy_) clipboard_.Hold(hwnd_);
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (!busy) {
    // The control under the mouse puts its own cursor back (the I-beam over a text box).
    POINT at;
    GetCursorPos(&at);
    const HWND under = WindowFromPoint(at);
    if (under != nullptr && (under == hwnd_ || IsChild(hwnd_, under)))
      SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

void Win32Form::DialogSetFilter(std::string_view /*dialog*/, std::u16string_view filter) {
  // "description|patterns|...|" becomes "description\0patterns\0...\0\0".
  filter_.assign(filter.begin(), filter.end());
  std::replace(filter_.begin(), filter_.end(), L'|', L'\0');
  if (filter_.empty() || filter_.back() != L'\0') filter_.push_back(L'\0');
  filter_.push_back(L'\0');
}

void Win32Form::DialogShowOpen(std::string_view /*dialog*/) {
  // The dialog works on a copy: only a file actually picked replaces the kept name.
  std::vector<wchar_t> buffer(32768, L'\0');
  std::copy_n(file_name_.begin(), std::min(file_name_.size(), buffer.size() - 1), buffer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  if (open_dialog_hook_ != nullptr) {
    ofn.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
    ofn.lpfnHook = open_dialog_hook_;
  }
  BOOL picked = GetOpenFileNameW(&ofn);
  if (!picked && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // The kept name no longer makes a valid start: open without it rather than not at all.
    buffer[0] = L'\0';
    picked = GetOpenFileNameW(&ofn);
  }
  if (picked) file_name_ = buffer.data();
}

platform::Path Win32Form::DialogFileName(std::string_view /*dialog*/) {
  return platform::Path::FromNative(file_name_);
}

void Win32Form::Post(std::function<void()> task) {
  posted_.push_back(std::move(task));
  PostMessageW(hwnd_, kRunPosted, 0, 0);
}

LRESULT CALLBACK Win32Form::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* self = static_cast<Win32Form*>(cs->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT Win32Form::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (clipboard_.OnMessage(hwnd_, msg, wp)) return 0;
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      const std::string_view name = NameOfId(id);
      if (name.empty() || events_ == nullptr) return 0;
      const Control* c = Find(name);
      const bool button = c != nullptr && c->layout->kind == ControlKind::Button;
      // A button's click, or a menu item chosen (code 0, no control window).
      if ((button && code == BN_CLICKED) || (c == nullptr && lp == 0)) events_->Click(name);
      return 0;
    }
    case DM_GETDEFID:
      // Enter in the path box clicks the default button, as in a dialog.
      if (const int id = CommandIdOf(layout_.default_button)) return MAKELRESULT(id, DC_HASDEFID);
      return 0;
    case kResultBoxMouseDown: {
      const std::string_view name = NameOfId(HIWORD(wp));
      if (name.empty() || events_ == nullptr) return 0;
      const POINTS p = MAKEPOINTS(lp);
      events_->MouseDown(name, LOBYTE(wp), HIBYTE(LOWORD(wp)), PixelsToTwips(p.x, dpi_),
                         PixelsToTwips(p.y, dpi_));
      return 0;
    }
    case WM_DROPFILES:
      if (const std::optional<platform::Path> file = TakeDrop(hwnd_, reinterpret_cast<HDROP>(wp));
          file && events_ != nullptr)
        events_->FileDropped(*file);
      return 0;
    case kRunPosted:
      if (!posted_.empty()) {
        const std::function<void()> task = std::move(posted_.front());
        posted_.pop_front();
        task();
      }
      return 0;
    case kResultBoxCopy:
      CopyFailed(ClipboardSetResult(NameOfId(static_cast<int>(wp)), true));
      return 0;
    case kPasteFailed:
      CopyFailed(CopyOutcome::OutOfMemory);
      return 0;
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wp);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // A plain window forgets its focused child when it is deactivated: keep it ourselves.
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) last_focus_ = focus;
      } else if (last_focus_ != nullptr && IsWindow(last_focus_) && !HIWORD(wp)) {
        ::SetFocus(last_focus_);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (last_focus_ != nullptr && IsWindow(last_focus_)) ::SetFocus(last_focus_);
      return 0;
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      RevokeDrops(hwnd_);
      break;
    case WM_NCDESTROY: {
      const HWND hwnd = hwnd_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      if (live_) --g_live_forms;
      live_ = false;
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// The Win32 form behind a FormWindow that CreateFormWindow made.
Win32Form* FormOf(FormWindow& form) {
  return static_cast<Win32Form*>(&form);
}

// Hands one message of the queue on, as the message loop does: Tab, Shift+Tab and Enter as in
// a dialog, within the form that has the message.
void Dispatch(MSG& msg) {
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  wchar_t cls[32] = {};
  if (root != nullptr) GetClassNameW(root, cls, 32);
  if (root != nullptr && std::wstring_view(cls) == kFormClass && IsDialogMessageW(root, &msg))
    return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

void HandleQueuedInput() {
  // Only what came before: a user who goes on typing does not hold the paste up for ever.
  const DWORD now = GetTickCount();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT) &&
         static_cast<LONG>(msg.time - now) <= 0 &&
         PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT))
    Dispatch(msg);
}

HFONT MakeFont(const Font& font, int dpi) {
  if (font.face.empty()) return nullptr;
  // Fractional sizes round to the nearest pixel, 9.75 pt at 96 DPI being 13 pixels.
  const int height = -static_cast<int>(std::lround(font.points * dpi / 72.0));
  const std::wstring face = Wide(font.face);
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

HWND Handle(FormWindow& form, std::string_view control) {
  Win32Form* f = FormOf(form);
  if (control.empty()) return f->hwnd();
  const Control* c = f->Find(control);
  return c != nullptr ? c->hwnd : nullptr;
}

int CommandId(FormWindow& form, std::string_view name) {
  return FormOf(form)->CommandIdOf(name);
}

HMENU Menu(FormWindow& form, std::string_view menu) {
  return FormOf(form)->MenuHandle(menu);
}

void HookOpenDialog(FormWindow& form, LPOFNHOOKPROC hook) {
  FormOf(form)->HookOpenDialog(hook);
}

}  // namespace gui::win32

namespace gui {

struct Application::Impl {};

Application::Application(int& /*argc*/, char** /*argv*/) : impl_(std::make_unique<Impl>()) {
  // The visual styles of the manifest's common controls 6 come with this call.
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&icc);
}

Application::~Application() = default;

int Application::Run() {
  // A form the system did not make never opens: nothing to run, and its maker tells why.
  MSG msg;
  while (win32::g_live_forms > 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) win32::Dispatch(msg);
  return 0;
}

std::unique_ptr<FormWindow> CreateFormWindow(const FormLayout& layout) {
  return std::make_unique<win32::Win32Form>(layout);
}

}  // namespace gui
