// The real Win32 window, made from Form1's table and driven as a user would: commands through
// their WM_COMMAND ids, keys through the dialog manager, message boxes read through a CBT hook,
// the Open dialog answered through its hook, and the real clipboard read back.
#include "win32/backend.h"
// After windows.h, with UNICODE: DROPFILES (shlobj.h), the header of what a file drop hands
// over, and the test framework.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/messages.h"
#include "generate/modBase64.h"
#include "platform/memory.h"
#include "platform/path.h"
#include "platform/text.h"
#include "tests/support/reference_b64.h"
#include "tests/win32/clipboard_holder.h"
#include "tests/win32/hostile_names.h"
#include "tests/win32/process.h"
#include "tests/win32/scratch_dir.h"
#include "vellumix/version.h"
#include "win32/accessible.h"
#include "window/Form1.h"

namespace w32 = gui::win32;

namespace {

// UTF-16 as the wide calls take it, and back.
std::wstring W(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}
std::u16string U(std::wstring_view s) {
  return std::u16string(s.begin(), s.end());
}

// What a message box showed.
struct Shown {
  std::u16string caption, text;
  bool stop_icon = false;
};
std::vector<Shown>* g_boxes = nullptr;
std::function<void()> g_while_box_up;  // run as each message box opens, before its OK

// Reads each message box as it opens and presses its OK button.
LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && g_boxes != nullptr) {
    const HWND box = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    if (std::wstring_view(cls) == L"#32770" && GetDlgItem(box, 0xFFFF) != nullptr) {
      wchar_t caption[256] = {}, text[1024] = {};
      GetWindowTextW(box, caption, 256);
      GetDlgItemTextW(box, 0xFFFF, text, 1024);
      // The stop sign is the one icon drawn from IDI_HAND (the box's icon static holds it).
      bool stop = false;
      for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        const HICON icon = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0));
        if (icon != nullptr && icon == LoadIconW(nullptr, IDI_HAND)) stop = true;
      }
      g_boxes->push_back({U(caption), U(text), stop});
      if (g_while_box_up) g_while_box_up();
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The Open dialog's answer: a file to pick, or a cancel; what it was given is noted.
struct DialogScript {
  std::wstring pick;  // empty: cancel
  std::wstring filter;
  std::wstring initial_name;
  bool opened = false;
};
DialogScript* g_dialog = nullptr;
constexpr UINT_PTR kWatchdog = 77;
// The Open dialog's file name box (dlgs.h: cmb13, and edt1 in older layouts).
constexpr int kFileNameCombo = 0x047c, kFileNameEdit = 0x0480;

// Notes what the Open dialog was given and answers it as g_dialog says; cancels it after 10 s.
UINT_PTR CALLBACK OpenHook(HWND hdlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_dialog == nullptr) return 0;
  const HWND dialog = GetParent(hdlg);
  if (msg == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lp);
    const wchar_t* f = ofn->lpstrFilter;
    std::wstring filter;
    while (f != nullptr && *f != 0) {  // up to the double NUL, with | between the pieces
      filter += f;
      filter += L'|';
      f += wcslen(f) + 1;
    }
    g_dialog->filter = filter;
    g_dialog->initial_name = ofn->lpstrFile;
    SetTimer(hdlg, kWatchdog, 10000, nullptr);
  } else if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE) {
    g_dialog->opened = true;
    if (g_dialog->pick.empty()) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
      SendMessageW(dialog, CDM_SETCONTROLTEXT, kFileNameCombo,
                   reinterpret_cast<LPARAM>(g_dialog->pick.c_str()));
      SendMessageW(dialog, CDM_SETCONTROLTEXT, kFileNameEdit,
                   reinterpret_cast<LPARAM>(g_dialog->pick.c_str()));
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  } else if (msg == WM_TIMER && wp == kWatchdog) {
    ADD_FAILURE() << "the Open dialog stayed open";
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return 0;
}

// The pop-up menus that opened, item by item. Once idle, a menu is given the keys in
// g_menu_keys, as if typed, or else closed.
std::vector<std::vector<std::u16string>>* g_menus = nullptr;
std::vector<UINT> g_menu_keys;
// Each paste's request (WM_RENDERFORMAT) as it reaches a window, and whether a click was still
// waiting in the queue then.
int g_render_requests = 0, g_renders_with_a_click_queued = 0;
// Notes each pop-up menu's items as it opens and gives it its keys once it is idle.
LRESULT CALLBACK CallWndHook(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && m->message == WM_RENDERFORMAT) {
    ++g_render_requests;
    if (HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON) ++g_renders_with_a_click_queued;
  }
  if (code == HC_ACTION && g_menus != nullptr) {
    if (m->message == WM_INITMENUPOPUP) {
      const HMENU menu = reinterpret_cast<HMENU>(m->wParam);
      std::vector<std::u16string> items;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.push_back(U(text));
      }
      g_menus->push_back(items);
    } else if (m->message == WM_ENTERIDLE && m->wParam == MSGF_MENU) {
      if (g_menu_keys.empty()) {
        EndMenu();
      } else {
        for (const UINT key : g_menu_keys) PostMessageW(m->hwnd, WM_KEYDOWN, key, 1);
        g_menu_keys.clear();
      }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The clipboard's Unicode text, or nothing when it holds none.
std::optional<std::u16string> ClipboardText() {
  std::optional<std::u16string> out;
  for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) Sleep(10);
  if (const HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    out = U(static_cast<const wchar_t*>(GlobalLock(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// The clipboard's text in a narrow format (CF_TEXT or CF_OEMTEXT), or nothing.
std::optional<std::string> ClipboardNarrow(UINT format) {
  std::optional<std::string> out;
  for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) Sleep(10);
  if (const HANDLE h = GetClipboardData(format)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// One format as another program's paste reads it, on a thread of its own.
struct ThreadPaste {
  UINT format;
  std::optional<std::string> got;
};
DWORD WINAPI PasteOnThread(void* arg) {
  auto* p = static_cast<ThreadPaste*>(arg);
  // Its own window: a thread that opened the clipboard for no window would share its owner's.
  const HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < 50 && !OpenClipboard(w); ++i) Sleep(10);
  if (const HANDLE h = GetClipboardData(p->format)) {
    const auto* bytes = static_cast<const char*>(GlobalLock(h));
    if (p->format == CF_UNICODETEXT) {
      p->got = std::string(bytes, wcslen(reinterpret_cast<const wchar_t*>(bytes)) * 2);
    } else {
      p->got = std::string(bytes);
    }
    GlobalUnlock(h);
  }
  CloseClipboard();
  DestroyWindow(w);
  return 0;
}

// What another program's paste of one format gets, read by a thread of its own (the clipboard
// sends that thread's request to the window, whose messages pump() handles meanwhile): the
// text's bytes up to its NUL (two a character for CF_UNICODETEXT), or nothing when
// GetClipboardData gives none.
std::optional<std::string> PastedByAnotherThread(UINT format, const std::function<void()>& pump) {
  ThreadPaste paste{format, std::nullopt};
  const HANDLE thread = CreateThread(nullptr, 0, PasteOnThread, &paste, 0, nullptr);
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
    pump();
  CloseHandle(thread);
  return paste.got;
}

// ASCII text as the narrow clipboard formats hold it.
std::string Narrow(std::u16string_view s) {
  return std::string(s.begin(), s.end());
}

// Empties the clipboard and puts the text on it as CF_UNICODETEXT, as another program would.
void PutOnClipboard(const std::wstring& text) {
  for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) Sleep(10);
  EmptyClipboard();
  const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  wcscpy(static_cast<wchar_t*>(GlobalLock(mem)), text.c_str());
  GlobalUnlock(mem);
  SetClipboardData(CF_UNICODETEXT, mem);
  CloseClipboard();
}

// The data URI of the bytes with the prefix, from the reference encoder.
std::u16string DataUri(std::u16string_view prefix, const std::string& bytes) {
  const auto enc = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     static_cast<std::int32_t>(bytes.size()));
  std::u16string out(prefix);
  out.append(enc.begin(), enc.end());
  return out;
}

// An HDROP as the shell makes one: DROPFILES, then the wide paths, each ended by a NUL, and one
// more NUL. The window that takes it frees it (DragFinish).
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::size_t chars = 1;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  const HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(mem));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& p : paths) out = std::copy(p.begin(), p.end(), out) + 1;
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

// The window that a drop on this one goes to: the nearest up the parent chain that accepts files.
HWND DropTarget(HWND w) {
  while (w != nullptr && !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) w = GetParent(w);
  return w;
}

class Win32Window : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes = &boxes_;
    g_menus = &menus_;
    cbt_ = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    callwnd_ = SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId());
    window_ = gui::CreateFormWindow(Form1::Layout());
    w32::HookOpenDialog(*window_, OpenHook);
    form_ = std::make_unique<Form1>(*window_);
    window_->SetEvents(form_.get());
    window_->Show();
    Pump();
  }
  void TearDown() override {
    form_.reset();
    window_.reset();
    UnhookWindowsHookEx(cbt_);
    UnhookWindowsHookEx(callwnd_);
    g_boxes = nullptr;
    g_menus = nullptr;
    g_dialog = nullptr;
    g_menu_keys.clear();
    g_while_box_up = nullptr;
    Pump();
  }

  HWND Hwnd(std::string_view name = {}) { return w32::Handle(*window_, name); }
  // Handles what is waiting in the queue, as the program's message loop would.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageW(Hwnd(), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A button's click or a menu item's choice, as the system sends it.
  void Command(std::string_view name) {
    const int id = w32::CommandId(*window_, name);
    ASSERT_NE(id, 0) << name;
    const HWND control = Hwnd(name);
    SendMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, control ? BN_CLICKED : 0),
                 reinterpret_cast<LPARAM>(control));
    Pump();
  }
  // A key through the dialog manager, with Shift, Ctrl and Alt held as asked.
  void Key(UINT vk, bool shift = false, bool ctrl = false, bool alt = false) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.lParam = 1;
    if (!IsDialogMessageW(Hwnd(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Pump();
    state[VK_SHIFT] = state[VK_CONTROL] = state[VK_MENU] = 0;
    SetKeyboardState(state);
  }
  void TypePath(const std::wstring& text) { SetWindowTextW(Hwnd("Text2"), text.c_str()); }
  // Files dropped on a control (or the form itself), posted as the system posts the drop.
  void Drop(std::string_view control, const std::vector<std::wstring>& paths) {
    const HWND target = DropTarget(Hwnd(control));
    ASSERT_EQ(target, Hwnd()) << "a drop on " << control << " goes elsewhere";
    PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
  }
  std::u16string Result() { return window_->Text("text1"); }
  std::u16string PathBox() { return window_->Text("Text2"); }
  void Browse(const std::wstring& pick) {
    DialogScript script;
    script.pick = pick;
    g_dialog = &script;
    Command("Command2");
    g_dialog = nullptr;
    EXPECT_TRUE(script.opened);
    EXPECT_EQ(script.filter, W(Form1::kImageFilter));
  }
  // The character cell of the result box's font.
  SIZE Cell() {
    const HWND box = Hwnd("text1");
    HDC dc = GetDC(box);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE s{};
    GetTextExtentPoint32W(dc, L"MMMMMMMMMM", 10, &s);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(box, dc);
    return {(s.cx + 5) / 10, tm.tmHeight};
  }

  std::vector<Shown> boxes_;
  std::vector<std::vector<std::u16string>> menus_;
  HHOOK cbt_ = nullptr, callwnd_ = nullptr;
  std::unique_ptr<gui::FormWindow> window_;
  std::unique_ptr<Form1> form_;
};

TEST_F(Win32Window, StartsAsLaidOut) {
  wchar_t caption[64] = {};
  GetWindowTextW(Hwnd(), caption, 64);
  EXPECT_STREQ(caption, L"Vellumix");
  EXPECT_EQ(PathBox(), u"");
  EXPECT_EQ(Result(), u"");
  EXPECT_EQ(GetFocus(), Hwnd("Text2"));
  EXPECT_EQ(GetMenu(Hwnd()), nullptr);  // no menu bar
  const LONG style = GetWindowLongW(Hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  // The client area and every control where the form was drawn, in twips (15 a pixel at
  // 96 DPI) at the system's DPI, rounded to the nearest pixel.
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  // Run at another DPI (dpi_window.sh), the prefix must have given the window that DPI.
  wchar_t expected[16] = {};
  if (GetEnvironmentVariableW(L"VELLUMIX_EXPECT_DPI", expected, 16) > 0) {
    ASSERT_EQ(dpi, _wtoi(expected));
  }
  const auto pixels = [dpi](int twips) { return (twips * dpi + 720) / 1440; };
  RECT rc;
  GetClientRect(Hwnd(), &rc);
  EXPECT_EQ(rc.right, pixels(6450));
  EXPECT_EQ(rc.bottom, pixels(5655));
  const struct {
    const char* name;
    int left, top, width, height;
  } drawn[] = {
      {"Label1", 120, 170, 915, 285},      {"Text2", 1020, 150, 4335, 375},
      {"Command2", 5430, 135, 870, 380},   {"text1", 90, 630, 6240, 4335},
      {"Command1", 1680, 5110, 1335, 375}, {"Command4", 3480, 5110, 1335, 375},
  };
  for (const auto& c : drawn) {
    RECT r;
    ASSERT_TRUE(GetWindowRect(Hwnd(c.name), &r)) << c.name;
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, pixels(c.left)) << c.name;
    EXPECT_EQ(r.top, pixels(c.top)) << c.name;
    EXPECT_EQ(r.right - r.left, pixels(c.width)) << c.name;
    EXPECT_EQ(r.bottom - r.top, pixels(c.height)) << c.name;
  }
  // Each control's caption and font as the layout gives them.
  for (const gui::ControlLayout& c : Form1::Layout().controls) {
    if (c.kind == gui::ControlKind::OpenDialog) continue;
    wchar_t text[64] = {};
    if (c.kind != gui::ControlKind::ResultBox) {
      GetWindowTextW(Hwnd(c.name), text, 64);
      EXPECT_EQ(U(text), c.caption) << c.name;
    }
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Hwnd(c.name), WM_GETFONT, 0, 0)), sizeof lf,
               &lf);
    EXPECT_EQ(U(lf.lfFaceName), c.font.face) << c.name;
    EXPECT_EQ(lf.lfHeight, -std::lround(c.font.points * dpi / 72)) << c.name;
  }
}

TEST_F(Win32Window, TabAndShiftTabFollowTheTabOrder) {
  const char* order[] = {"Text2", "Command1", "Command2", "text1", "Command4", "Text2"};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Hwnd(order[i])) << "Tab to " << order[i];
  }
  for (std::size_t i = std::size(order) - 1; i-- > 0;) {
    Key(VK_TAB, /*shift=*/true);
    EXPECT_EQ(GetFocus(), Hwnd(order[i])) << "Shift+Tab to " << order[i];
  }
}

TEST_F(Win32Window, ResizingLeavesTheControlsInPlace) {
  RECT before, after;
  GetWindowRect(Hwnd("text1"), &before);
  SetWindowPos(Hwnd(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  GetWindowRect(Hwnd("text1"), &after);
  EXPECT_EQ(before.right - before.left, after.right - after.left);
  EXPECT_EQ(before.bottom - before.top, after.bottom - after.top);
}

// Generate over real files, one row per kind of outcome: the result box's text, or the message
// box and where the focus went. Which paths give which outcome is the Generate suite's.
TEST_F(Win32Window, GenerateOverRealFiles) {
  ScratchDir files(L"窗口");
  const std::string png = Bytes(100003, 1);
  files.Write(L"图片.png", png);
  files.Write(L"notes.txt", "x");
  files.Write(L"空.bmp", "");
  struct Case {
    const char* what;
    std::wstring path_text;
    std::u16string result;   // when it converts
    std::u16string message;  // when it does not
    bool focus_path = false;
  };
  const std::u16string kept = u"(kept)";  // the result box keeps its text
  const Case cases[] = {
      {"png, Chinese name", files.Native(L"图片.png"), DataUri(u"data:image/png;base64,", png),
       u""},
      {"unknown extension", files.Native(L"notes.txt"), kept, u"未知的图像格式!"},
      {"missing", files.Native(L"无.png"), kept, u"请选择图像文件", true},
      {"empty file", files.Native(L"空.bmp"), u"",
       std::u16string(convert::Chinese(convert::MessageFor(platform::Fault::Empty)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", kept);
    TypePath(c.path_text);
    SetFocus(Hwnd("Command1"));
    boxes_.clear();
    Command("Command1");
    EXPECT_EQ(Result(), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].caption, u"提示");
      EXPECT_EQ(boxes_[0].text, c.message);
      EXPECT_TRUE(boxes_[0].stop_icon);
      EXPECT_EQ(GetFocus(), Hwnd(c.focus_path ? "Text2" : "Command1"));
    }
  }
}

TEST_F(Win32Window, EnterInThePathBoxGenerates) {
  ScratchDir files(L"窗口");
  const std::string bytes = Bytes(10, 5);
  TypePath(W(files.Write(L"图片.png", bytes)));
  Key(VK_RETURN);
  EXPECT_EQ(Result(), DataUri(u"data:image/png;base64,", bytes));
  TypePath(L"");
  Key(VK_RETURN);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"请选择图像文件");
}

TEST_F(Win32Window, BrowsePicksAndCancelsKeepTheLastPick) {
  ScratchDir files(L"窗口");
  const std::wstring first = W(files.Write(L"第一.png", "1")),
                     second = W(files.Write(L"第二.gif", "2"));
  // A cancel before any pick empties the path box.
  TypePath(L"typed by hand");
  Browse(L"");
  EXPECT_EQ(PathBox(), u"");
  Browse(first);
  EXPECT_EQ(PathBox(), U(first));
  EXPECT_EQ(GetFocus(), Hwnd("Text2"));
  // A later cancel puts the last pick back over whatever was typed.
  TypePath(L"typed again");
  Browse(L"");
  EXPECT_EQ(PathBox(), U(first));
  Browse(second);
  EXPECT_EQ(PathBox(), U(second));
  TypePath(L"");
  Browse(L"");
  EXPECT_EQ(PathBox(), U(second));
}

TEST_F(Win32Window, RightPressShowsTheMenuOtherButtonsDoNot) {
  const HWND box = Hwnd("text1");
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(box, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(menus_.empty());
  SendMessageW(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_EQ(menus_[0], (std::vector<std::u16string>{u"Select All", u"Copy"}));
  const HMENU fre = w32::Menu(*window_, "fre");
  ASSERT_EQ(GetMenuItemCount(fre), 2);
  EXPECT_EQ(GetMenuItemID(fre, 0), static_cast<UINT>(w32::CommandId(*window_, "slcall")));
  EXPECT_EQ(GetMenuItemID(fre, 1), static_cast<UINT>(w32::CommandId(*window_, "cpy")));
}

// The items chosen in the menu itself, by keys: the first selects all, the second copies.
TEST_F(Win32Window, MenuChoicesRunTheirCommands) {
  window_->SetText("text1", u"data:image/gif;base64,", u"R0lGODlh");
  PutOnClipboard(L"from before");
  const HWND box = Hwnd("text1");
  g_menu_keys = {VK_DOWN, VK_RETURN};
  SendMessageW(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(window_->SelText("text1"), u"data:image/gif;base64,R0lGODlh");
  g_menu_keys = {VK_DOWN, VK_DOWN, VK_RETURN};
  SendMessageW(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(ClipboardText(), u"data:image/gif;base64,R0lGODlh");
  EXPECT_EQ(menus_.size(), 2u);
}

TEST_F(Win32Window, CopyCommandsFillTheClipboard) {
  // Copy code with an empty box: an empty text.
  PutOnClipboard(L"from before");
  Command("Command4");
  EXPECT_EQ(ClipboardText(), u"");
  // Copy with nothing selected: an empty text too.
  window_->SetText("text1", u"data:image/png;base64,", u"iVBORw0KGgo=");
  PutOnClipboard(L"from before");
  Command("cpy");
  EXPECT_EQ(ClipboardText(), u"");
  // Select All, then Copy: the whole text, the same as Copy code gives.
  Command("slcall");
  EXPECT_EQ(GetFocus(), Hwnd("text1"));
  EXPECT_EQ(window_->SelText("text1"), u"data:image/png;base64,iVBORw0KGgo=");
  Command("cpy");
  EXPECT_EQ(ClipboardText(), u"data:image/png;base64,iVBORw0KGgo=");
  PutOnClipboard(L"from before");
  Command("Command4");
  EXPECT_EQ(ClipboardText(), u"data:image/png;base64,iVBORw0KGgo=");
}

TEST_F(Win32Window, ResultBoxSelectsByKeysMouseAndCtrlA) {
  // Long enough for more rows than a 16-bit scroll position holds.
  std::u16string text(8 << 20, u'A');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = u"ABCDEFGHIJ"[i % 10];
  window_->SetText("text1", u"data:image/png;base64,", text);
  const HWND box = Hwnd("text1");
  SetFocus(box);
  Key(VK_END, false, /*ctrl=*/true);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(box, SB_VERT, &si);
  EXPECT_GT(si.nMax, 65535);
  EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1);
  for (int i = 0; i < 3; ++i) Key(VK_LEFT, /*shift=*/true);
  EXPECT_EQ(window_->SelText("text1"), text.substr(text.size() - 3));
  // Ctrl+C copies the selection.
  Key('C', false, /*ctrl=*/true);
  EXPECT_EQ(ClipboardText(), text.substr(text.size() - 3));
  // Back to the top, then a drag over the first five cells.
  Key(VK_HOME, false, /*ctrl=*/true);
  GetScrollInfo(box, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);
  const SIZE cell = Cell();
  const int y = 2 + cell.cy / 2;
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
  SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 5 * cell.cx, y));
  SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(2 + 5 * cell.cx, y));
  EXPECT_EQ(window_->SelText("text1"), u"data:");
  // Typed Ctrl+A selects everything; typing changes nothing.
  PostMessageW(box, WM_CHAR, 'x', 1);
  Pump();
  PostMessageW(box, WM_CHAR, 1, 1);
  Pump();
  EXPECT_EQ(window_->SelText("text1").size(), text.size() + 22);
  EXPECT_EQ(Result().size(), text.size() + 22);
  // The wheel scrolls three rows a notch.
  SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  GetScrollInfo(box, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 3);
}

// Virtual-key codes reach the shared model as the keys they are: a run of presses in the real
// box leaves its caret, anchor and view where the same keys leave a model of the same grid
// (whose own table of key cases is the model suite's), and a copy key fills the clipboard.
TEST_F(Win32Window, EveryKeyReachesTheModelAsItself) {
  using K = gui::ResultModel::Key;
  using Mods = gui::ResultModel::Modifiers;
  std::u16string text(5000, u'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = u"0123456789"[i % 10];
  window_->SetText("text1", text);
  const HWND box = Hwnd("text1");
  SetFocus(box);
  const gui::ResultModel& real = w32::ResultBoxModel(box);
  gui::ResultModel expected;
  expected.SetText(text);
  expected.SetGrid(real.columns(), real.visible_rows());
  const struct {
    UINT vk;
    K key;
    Mods mods;
  } presses[] = {
      {VK_NEXT, K::PageDown, {}},
      {VK_NEXT, K::PageDown, {.shift = true}},
      {VK_DOWN, K::Down, {}},
      {VK_RIGHT, K::Right, {.shift = true}},
      {VK_UP, K::Up, {.shift = true}},
      {VK_LEFT, K::Left, {}},
      {VK_END, K::End, {}},
      {VK_HOME, K::Home, {.shift = true}},
      {'C', K::C, {.ctrl = true}},
      {VK_PRIOR, K::PageUp, {}},
      {VK_END, K::End, {.shift = true, .ctrl = true}},
      {VK_INSERT, K::Insert, {.ctrl = true}},
      {VK_PRIOR, K::PageUp, {.shift = true}},
      {VK_HOME, K::Home, {.ctrl = true}},
      {VK_DOWN, K::Down, {.ctrl = true, .alt = true}},  // AltGr
      {VK_RIGHT, K::Right, {.ctrl = true}},
      {'A', K::A, {.ctrl = true}},  // comes to the box as the character 1
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.vk);
    PutOnClipboard(L"stale");
    Key(p.vk, p.mods.shift, p.mods.ctrl, p.mods.alt);
    const bool copy = expected.PressKey(p.key, p.mods) == gui::ResultModel::KeyResult::Copy;
    EXPECT_EQ(real.caret(), expected.caret());
    EXPECT_EQ(real.anchor(), expected.anchor());
    EXPECT_EQ(real.first_row(), expected.first_row());
    EXPECT_EQ(ClipboardText(), copy ? expected.SelText() : u"stale");
  }
  EXPECT_EQ(real.SelText(), text);  // the last press, Ctrl+A
}

// Page Down turns the rows wholly in view, the same number as the Qt box of the same height
// (tests/qt/form1_test.cpp): the box's height less its 2-pixel client edge above and below and
// the 2-pixel top margin, in rows of the font's height. At the window's own size that is
// (289 - 6) / 15 = 18; a box 13 pixels shorter still holds 18 rows exactly, one more pixel less
// leaves 17.
TEST_F(Win32Window, PageDownTurnsTheRowsWhollyInView) {
  std::u16string text(20000, u'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = u"0123456789"[i % 10];
  window_->SetText("text1", text);
  const HWND box = Hwnd("text1");
  RECT own;
  GetWindowRect(box, &own);
  const int width = own.right - own.left;
  ASSERT_EQ(own.bottom - own.top, 289);  // 4335 twips at 96 DPI
  ASSERT_EQ(Cell().cy, 15);              // 9.75-point Courier New
  SetFocus(box);
  const gui::ResultModel& real = w32::ResultBoxModel(box);
  const struct {
    int height, page;
  } cases[] = {{289, (289 - 6) / 15}, {276, (276 - 6) / 15}, {275, (275 - 6) / 15}};
  static_assert((289 - 6) / 15 == 18 && (276 - 6) / 15 == 18 && (275 - 6) / 15 == 17);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    SetWindowPos(box, nullptr, 0, 0, width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    Key(VK_HOME, false, true);
    Key(VK_NEXT);
    EXPECT_EQ(real.first_row(), c.page);
    EXPECT_EQ(real.caret_row(), c.page);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS | SIF_PAGE;
    GetScrollInfo(box, SB_VERT, &si);
    EXPECT_EQ(si.nPos, c.page);
    EXPECT_EQ(si.nPage, static_cast<UINT>(c.page));
    Key(VK_NEXT);
    EXPECT_EQ(real.first_row(), 2 * c.page);
  }
  SetWindowPos(box, nullptr, 0, 0, width, 289, SWP_NOMOVE | SWP_NOZORDER);
}

// A 100 MiB picture: 140 MB of Base64 shown at once, copied whole and read back in both text
// formats, with the box still scrolling and painting (it draws only the rows in view).
TEST_F(Win32Window, HundredMegabyteResult) {
  ScratchDir files(L"窗口");
  const std::size_t n = 100u << 20;
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
  TypePath(W(files.Write(L"大图片.png", bytes)));
  bytes = {};
  const DWORD start = GetTickCount();
  Command("Command1");
  RedrawWindow(Hwnd("text1"), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::printf("100 MiB picture generated and shown in %lu ms\n", GetTickCount() - start);
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : platform::ToUtf8(boxes_[0].text));
  const std::size_t length = 22 + (n + 2) / 3 * 4;
  EXPECT_EQ(SendMessageW(Hwnd("text1"), WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(length));
  SetFocus(Hwnd("text1"));
  Key(VK_NEXT);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Hwnd("text1"), SB_VERT, &si);
  EXPECT_EQ(si.nPos, static_cast<int>(si.nPage));
  const DWORD copy_start = GetTickCount();
  Command("Command4");
  const auto copied = ClipboardText();
  std::printf("Copy code and the whole text read back from the clipboard in %lu ms\n",
              GetTickCount() - copy_start);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->size(), length);
  EXPECT_EQ(copied->substr(0, 22), u"data:image/png;base64,");
  EXPECT_EQ(ClipboardNarrow(CF_TEXT)->size(), length);
}

}  // namespace

namespace {

// Copy code on one picture, then Select All and Copy on another: every text format, wide and
// narrow, holds the second picture's URI; none keeps the first one's.
TEST_F(Win32Window, CopyAfterCopyCodeLeavesNoStaleTextInAnyFormat) {
  ScratchDir files(L"窗口");
  const std::string first = Bytes(3000, 11), second = Bytes(2000, 12);
  const std::wstring one = W(files.Write(L"一.png", first)),
                     two = W(files.Write(L"二.gif", second));
  const std::u16string first_uri = DataUri(u"data:image/png;base64,", first),
                       second_uri = DataUri(u"data:image/gif;base64,", second);
  TypePath(one);
  Command("Command1");
  Command("Command4");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(ClipboardNarrow(CF_TEXT), Narrow(first_uri));
  EXPECT_EQ(ClipboardText(), first_uri);
  TypePath(two);
  Command("Command1");
  Command("slcall");
  Command("cpy");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ClipboardText(), second_uri);
  EXPECT_EQ(ClipboardNarrow(CF_TEXT), Narrow(second_uri));
  EXPECT_EQ(ClipboardNarrow(CF_OEMTEXT), Narrow(second_uri));
  // And Copy code after that: again the whole new text in every format.
  Command("Command4");
  EXPECT_EQ(ClipboardNarrow(CF_OEMTEXT), Narrow(second_uri));
  EXPECT_EQ(ClipboardNarrow(CF_TEXT), Narrow(second_uri));
  EXPECT_EQ(ClipboardText(), second_uri);
}

// Copy code on one picture, then Generate on another before anything pastes: the promised text
// is kept packed meanwhile, and a paste in either format still gets the first picture's URI
// exactly, until Copy code again hands over the second one.
TEST_F(Win32Window, PasteAfterTheNextGenerateGivesTheCopiedText) {
  ScratchDir files(L"窗口");
  // Large enough that its pages come from VirtualAlloc and the packed tail is given back.
  const std::string first = Bytes((5 << 20) + 1, 13), second = Bytes(3000, 14);
  const std::wstring one = W(files.Write(L"一.png", first)),
                     two = W(files.Write(L"二.gif", second));
  const std::u16string first_uri = DataUri(u"data:image/png;base64,", first),
                       second_uri = DataUri(u"data:image/gif;base64,", second);
  TypePath(one);
  Command("Command1");
  Command("Command4");
  TypePath(two);
  Command("Command1");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ClipboardNarrow(CF_TEXT), Narrow(first_uri));
  EXPECT_EQ(ClipboardText(), first_uri);
  Command("Command4");
  EXPECT_EQ(ClipboardText(), second_uri);
  EXPECT_EQ(ClipboardNarrow(CF_TEXT), Narrow(second_uri));
}

// Generate on a picture as long as the last one writes its text over the last one's block,
// whose pages are already there, instead of faulting in and zeroing new ones; after Copy code,
// while the clipboard serves that text, the next Generate gets a block of its own, and a paste
// still gets the copied text.
TEST_F(Win32Window, GenerateReusesTheLastBlockUnlessTheClipboardServesIt) {
  ScratchDir files(L"窗口");
  // Large enough that the blocks come from VirtualAlloc.
  const std::string first = Bytes((5 << 20) + 1, 15), second = Bytes((5 << 20) + 1, 16),
                    third = Bytes(5 << 20, 17);
  const std::wstring one = W(files.Write(L"一.png", first)),
                     two = W(files.Write(L"二.png", second)),
                     three = W(files.Write(L"三.png", third));
  const std::u16string second_uri = DataUri(u"data:image/png;base64,", second),
                       third_uri = DataUri(u"data:image/png;base64,", third);
  TypePath(one);
  Command("Command1");
  const char* block = modBase64::pbResult.data();
  const std::size_t made = platform::LargeCharges();
  TypePath(two);
  Command("Command1");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(platform::LargeCharges(), made) << "a new block for a text that fits the last";
  EXPECT_EQ(modBase64::pbResult.data(), block);
  EXPECT_TRUE(Result() == second_uri);
  Command("Command4");
  const std::size_t made_before_third = platform::LargeCharges();
  TypePath(three);
  Command("Command1");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(platform::LargeCharges(), made_before_third + 1);
  EXPECT_NE(modBase64::pbResult.data(), block) << "written over the text the clipboard serves";
  EXPECT_TRUE(Result() == third_uri);
  EXPECT_TRUE(ClipboardText() == second_uri);
  EXPECT_TRUE(ClipboardNarrow(CF_TEXT) == Narrow(second_uri));
}

// Ctrl+C in the result box that cannot copy, with no room for the text or with the clipboard
// held open by another window: the window says why, as the Copy command does, and the clipboard
// and the selection stay as they were.
TEST_F(Win32Window, CtrlCThatCannotCopySaysWhy) {
  const HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  const struct {
    const char* what;
    std::function<void()> block, unblock;
    std::u16string message;
  } cases[] = {
      {"no room", [] { platform::SetLargeBudget(platform::LargeInUse()); },
       [] { platform::SetLargeBudget(SIZE_MAX); }, u"内存不足，无法复制代码"},
      {"clipboard held", [other] { OpenClipboard(other); }, [] { CloseClipboard(); },
       u"剪贴板正被其他程序使用，无法复制代码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", u"data:image/png;base64,", u"iVBORw0KGgo=");
    PutOnClipboard(L"from before");
    SetFocus(Hwnd("text1"));
    Command("slcall");
    boxes_.clear();
    c.block();
    Key('C', false, /*ctrl=*/true);
    c.unblock();
    EXPECT_EQ(boxes_.size(), 1u);
    if (boxes_.size() == 1) {
      EXPECT_EQ(boxes_[0].caption, u"提示");
      EXPECT_EQ(boxes_[0].text, c.message);
      EXPECT_TRUE(boxes_[0].stop_icon);
    }
    EXPECT_EQ(ClipboardText(), u"from before");
    EXPECT_EQ(window_->SelText("text1"), u"data:image/png;base64,iVBORw0KGgo=");
    // With the way clear again the same keys copy.
    boxes_.clear();
    Key('C', false, /*ctrl=*/true);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ClipboardText(), u"data:image/png;base64,iVBORw0KGgo=");
  }
  DestroyWindow(other);
}

// Another window holds the clipboard open for a moment when a copy comes: Copy code, Copy and
// Ctrl+C wait for it (as vellumix-cli.exe does, cli_copy_test.cpp) and copy, saying nothing.
// One held for longer is told as busy (CtrlCThatCannotCopySaysWhy).
TEST_F(Win32Window, CopiesWaitForAClipboardHeldAMoment) {
  const struct {
    const char* what;
    std::function<void()> copy;
  } cases[] = {
      {"Copy code", [this] { Command("Command4"); }},
      {"Copy", [this] { Command("cpy"); }},
      {"Ctrl+C", [this] { Key('C', false, /*ctrl=*/true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", u"data:image/png;base64,", u"iVBORw0KGgo=");
    PutOnClipboard(L"from before");
    SetFocus(Hwnd("text1"));
    Command("slcall");
    boxes_.clear();
    {
      ClipboardHolder holder(300);
      ASSERT_TRUE(holder.held());
      c.copy();
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ClipboardText(), u"data:image/png;base64,iVBORw0KGgo=");
  }
}

// Out of memory on the way: Generate says so and the window goes on working; a Copy that has
// no room says so and leaves the clipboard as it was; a paste of the text Copy code promised
// that has no room gets nothing, and the window says so once the paste is answered.
TEST_F(Win32Window, OutOfMemoryIsReportedAndTheWindowStaysUsable) {
  ScratchDir files(L"窗口");
  const std::string bytes = Bytes(200000, 13);
  const std::u16string uri = DataUri(u"data:image/png;base64,", bytes);
  TypePath(W(files.Write(L"图.png", bytes)));
  modBase64::Reset();  // no earlier test's text to write over: the run needs a new block
  platform::SetLargeBudget(platform::LargeInUse() + bytes.size() + 4096);  // no room for the text
  Command("Command1");
  platform::SetLargeBudget(SIZE_MAX);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, u"提示");
  EXPECT_EQ(boxes_[0].text, convert::Chinese(convert::MessageFor(platform::Fault::OutOfMemory)));
  EXPECT_TRUE(boxes_[0].stop_icon);
  EXPECT_EQ(Result(), u"");
  Command("Command1");  // with room again it works
  EXPECT_EQ(Result(), uri);

  boxes_.clear();
  PutOnClipboard(L"from before");
  Command("slcall");
  platform::SetLargeBudget(platform::LargeInUse());  // no room for any copy
  Command("cpy");
  platform::SetLargeBudget(SIZE_MAX);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, u"提示");
  EXPECT_EQ(boxes_[0].text, convert::Chinese(convert::Message::CopyOutOfMemory));
  EXPECT_TRUE(boxes_[0].stop_icon);
  EXPECT_EQ(ClipboardText(), u"from before");
  EXPECT_EQ(window_->SelText("text1"), uri);  // the selection is still there

  boxes_.clear();
  Command("Command4");
  EXPECT_TRUE(boxes_.empty());
  platform::SetLargeBudget(platform::LargeInUse());
  EXPECT_EQ(ClipboardText(), std::nullopt);
  platform::SetLargeBudget(SIZE_MAX);
  Pump();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, convert::Chinese(convert::Message::CopyOutOfMemory));

  // Another thread's paste, in either format, that finds no room is refused too: no data,
  // never an empty text; with room again it gets the whole text in both.
  const auto pump = [this] { Pump(); };
  for (const UINT format : {UINT{CF_UNICODETEXT}, UINT{CF_TEXT}}) {
    SCOPED_TRACE(format);
    boxes_.clear();
    Command("Command4");
    platform::SetLargeBudget(platform::LargeInUse());
    EXPECT_EQ(PastedByAnotherThread(format, pump), std::nullopt);
    platform::SetLargeBudget(SIZE_MAX);
    Pump();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, convert::Chinese(convert::Message::CopyOutOfMemory));
  }
  const std::string narrow = Narrow(uri);
  EXPECT_EQ(PastedByAnotherThread(CF_TEXT, pump), narrow);
  EXPECT_EQ(PastedByAnotherThread(CF_UNICODETEXT, pump),
            std::string(reinterpret_cast<const char*>(uri.data()), uri.size() * 2));
  Command("Command4");  // with room again the paste gets the text
  EXPECT_EQ(ClipboardText(), uri);
}

// Files dropped on any part of the window: the first one's path goes into the path box and
// Generate runs on it (what Generate then says is the Form1 and Generate suites' business).
TEST_F(Win32Window, DroppedFilesGenerate) {
  ScratchDir files(L"拖放");
  const std::string png = Bytes(1000, 6), gif = Bytes(2, 7);
  const std::wstring first = W(files.Write(L"图 片.png", png));
  const std::wstring second = W(files.Write(L"第二.gif", gif));
  struct Case {
    const char* what;
    std::string_view control;  // empty: the form itself
    std::vector<std::wstring> paths;
    std::u16string result;  // the result box afterwards
  };
  const std::u16string kept = u"(kept)";
  const std::u16string png_uri = DataUri(u"data:image/png;base64,", png);
  std::vector<Case> cases;
  for (const char* control : {"Text2", "text1", "Command1", "Command2", "Command4", "Label1", ""})
    cases.push_back({control, control, {first}, png_uri});
  cases.push_back({"several files: the first",
                   "text1",
                   {second, first},
                   DataUri(u"data:image/gif;base64,", gif)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", kept);
    TypePath(L"typed before");
    boxes_.clear();
    Drop(c.control, c.paths);
    Pump();
    EXPECT_EQ(PathBox(), U(c.paths[0]));
    EXPECT_EQ(Result(), c.result);
    EXPECT_TRUE(boxes_.empty());
  }
}

// While a message box is up the window is disabled, and a drop on it is refused.
TEST_F(Win32Window, DropWhileAMessageBoxIsUpIsRefused) {
  ScratchDir files(L"拖放");
  const std::string png = Bytes(30, 8);
  const std::wstring good = W(files.Write(L"图片.png", png));
  window_->SetText("text1", u"(kept)");
  TypePath(files.Native(L"无.png"));
  g_while_box_up = [&] { Drop("Text2", {good}); };
  Command("Command1");
  g_while_box_up = nullptr;
  Pump();
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(PathBox(), U(files.Native(L"无.png")));
  EXPECT_EQ(Result(), u"(kept)");
  // With the box gone the window takes drops again.
  Drop("Text2", {good});
  Pump();
  EXPECT_EQ(Result(), DataUri(u"data:image/png;base64,", png));
}

// A name that is not well-formed UTF-16, beside its decoy, typed into the path box or dropped on
// the window: Generate reads exactly that file when the system keeps such a name, and otherwise
// says there is no such file; the path box holds the name unit for unit, and the decoy's text
// never shows.
TEST_F(Win32Window, HostileNamesNameTheirOwnFile) {
  const struct {
    const char* what;
    std::function<void(const std::wstring&)> give;
  } ways[] = {
      {"typed, then Generate",
       [this](const std::wstring& path) {
         TypePath(path);
         Command("Command1");
       }},
      {"dropped",
       [this](const std::wstring& path) {
         Drop("text1", {path});
         Pump();
       }},
  };
  unsigned seed = 20;
  for (const HostileName& h : HostileNames()) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(h.what) + ", " + way.what);
      ScratchDir files(L"名字");
      const auto [real, decoy] = Plant(files, h, seed++);
      const std::u16string prefix = u"data:image/" + U(ExtensionOf(h.name)) + u";base64,";
      const std::u16string kept = u"(kept)";
      window_->SetText("text1", kept);
      TypePath(L"");
      boxes_.clear();
      way.give(files.Native(h.name));
      EXPECT_EQ(PathBox(), U(files.Native(h.name)));
      EXPECT_NE(Result(), DataUri(prefix, decoy));
      if (files.Has(h.name)) {
        EXPECT_EQ(Result(), DataUri(prefix, real));
        EXPECT_TRUE(boxes_.empty());
      } else {
        // The system keeps no such name (Wine refuses it): there is no file to read.
        EXPECT_EQ(Result(), kept);
        EXPECT_EQ(boxes_.size(), 1u);
        if (!boxes_.empty()) {
          EXPECT_EQ(boxes_[0].text, u"请选择图像文件");
        }
      }
    }
  }
}

// A search among the top-level windows: a shown one of that class in that process.
struct WindowSearch {
  DWORD process;
  std::wstring_view cls;
  HWND found = nullptr;
};

// EnumWindows's callback: stops at the first window the search asks for.
BOOL CALLBACK MatchWindow(HWND w, LPARAM lp) {
  auto* search = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  if (owner != search->process || std::wstring_view(name) != search->cls || !IsWindowVisible(w))
    return TRUE;
  search->found = w;
  return FALSE;
}

// The top-level window of a process with that class, shown; nullptr when there is none.
HWND WindowOf(DWORD process, std::wstring_view cls) {
  WindowSearch search{process, cls};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A window's text asked with WM_GETTEXT, which the system carries across processes.
std::u16string TextOf(HWND w) {
  const LRESULT n = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const LRESULT got =
      SendMessageW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
  return U(text);
}

// What Vellumix.exe showed when started with the arguments, once its first Generate was done
// or it had ended by itself: its path box, its result box and the message boxes it put up
// (caption and text, each answered with OK). A program still running is then closed.
struct Started {
  bool opened = false;  // the form came up
  std::u16string path_box, result;
  std::vector<Shown> messages;
  DWORD status = STILL_ACTIVE;
};
Started StartVellumix(const std::wstring& exe, const std::vector<std::wstring>& args,
                      DWORD flags = 0, Streams streams = {}) {
  Started shown;
  Child child = StartProgram(exe, args, flags, streams);
  const DWORD pid = child.process.dwProcessId;
  HWND form = nullptr;
  for (DWORD start = GetTickCount(); child.started && GetTickCount() - start < 20000; Sleep(20)) {
    if (const HWND box = WindowOf(pid, L"#32770")) {
      Shown message;
      message.caption = TextOf(box);
      message.text = TextOf(GetDlgItem(box, 0xFFFF));
      shown.messages.push_back(message);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      while (IsWindow(box) && GetTickCount() - start < 20000) Sleep(20);
      continue;
    }
    if (WaitForSingleObject(child.process.hProcess, 0) == WAIT_OBJECT_0) break;
    form = WindowOf(pid, L"VellumixForm");
    if (form != nullptr &&
        (!shown.messages.empty() ||
         !TextOf(FindWindowExW(form, nullptr, w32::kResultBoxClass, nullptr)).empty()))
      break;
  }
  if (form != nullptr) {
    shown.opened = true;
    shown.path_box = TextOf(FindWindowExW(form, nullptr, L"Edit", nullptr));
    shown.result = TextOf(FindWindowExW(form, nullptr, w32::kResultBoxClass, nullptr));
    PostMessageW(form, WM_CLOSE, 0, 0);
  }
  shown.status = WaitForProgram(child, 20000).status;
  return shown;
}

// The texts of the message boxes, in order.
std::vector<std::u16string> TextsOf(const std::vector<Shown>& messages) {
  std::vector<std::u16string> texts;
  for (const Shown& m : messages) texts.push_back(m.text);
  return texts;
}

// Vellumix.exe FILE where FILE is a name that is not well-formed UTF-16, beside its decoy: the
// name reaches the path box unit for unit, and Generate reads exactly that file when the system
// keeps such a name, or says there is no such file; never the decoy.
TEST(Win32Program, StartsWithAHostileName) {
  const std::wstring exe = ProgramNamed(L"VELLUMIX_EXE");
  ASSERT_FALSE(exe.empty()) << "VELLUMIX_EXE names no program";
  unsigned seed = 40;
  for (const HostileName& h : HostileNames()) {
    SCOPED_TRACE(h.what);
    ScratchDir files(L"启动");
    const auto [real, decoy] = Plant(files, h, seed++);
    const std::u16string prefix = u"data:image/" + U(ExtensionOf(h.name)) + u";base64,";
    const Started shown = StartVellumix(exe, {files.Native(h.name)});
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(shown.status, 0u);
    EXPECT_EQ(shown.path_box, U(files.Native(h.name)));
    EXPECT_NE(shown.result, DataUri(prefix, decoy));
    if (files.Has(h.name)) {
      EXPECT_EQ(shown.result, DataUri(prefix, real));
      EXPECT_TRUE(shown.messages.empty());
    } else {
      EXPECT_EQ(shown.result, u"");
      EXPECT_EQ(TextsOf(shown.messages), std::vector<std::u16string>{u"请选择图像文件"});
    }
  }
}

// Vellumix.exe started with no standard handle and no console, as from the desktop: its help,
// version and usage errors come in a message box, under the program's name or, for an error,
// under 提示; the status is the one the text goes with.
TEST(Win32Program, TellsTheDesktopInAMessageBox) {
  const std::wstring exe = ProgramNamed(L"VELLUMIX_EXE");
  ASSERT_FALSE(exe.empty()) << "VELLUMIX_EXE names no program";
  const struct {
    const char* what;
    std::wstring argument;
    std::u16string caption, text;  // the text the box begins with
    DWORD status;
  } cases[] = {
      {"version", L"--version", u"Vellumix", u"vellumix " VELLUMIX_DISPLAY_VERSION, 0},
      {"help", L"--help", u"Vellumix", u"Usage: vellumix [OPTION]... [FILE]", 0},
      {"usage error", L"-x", u"提示", u"vellumix: unknown option '-x'", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Started shown = StartVellumix(exe, {c.argument}, DETACHED_PROCESS, {.caught = false});
    EXPECT_FALSE(shown.opened);
    EXPECT_EQ(shown.status, c.status);
    EXPECT_EQ(shown.messages.size(), 1u);
    if (shown.messages.empty()) continue;
    EXPECT_EQ(shown.messages[0].caption, c.caption);
    EXPECT_TRUE(shown.messages[0].text.starts_with(c.text))
        << platform::ToUtf8(shown.messages[0].text);
  }
}

// Vellumix.exe started with no standard handle by a program that has a console, as from a
// command prompt: the help goes into that console, whole, and no message box opens.
TEST(Win32Program, TellsItsParentsConsole) {
  const std::wstring exe = ProgramNamed(L"VELLUMIX_EXE");
  const std::wstring parent = ProgramNamed(L"VELLUMIX_CONSOLE_PARENT");
  ASSERT_FALSE(exe.empty()) << "VELLUMIX_EXE names no program";
  ASSERT_FALSE(parent.empty()) << "VELLUMIX_CONSOLE_PARENT names no program";
  ScratchDir files(L"控制台");
  const Finished done = RunProgram(parent, {files.Native(L"屏幕.txt"), exe, L"--help"});
  EXPECT_EQ(done.status, 0u) << done.err;
  const std::string screen = files.Read(L"屏幕.txt").value_or("");
  EXPECT_NE(screen.find("Usage: vellumix [OPTION]... [FILE]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("as if 生成代码 (Generate) had been pressed"), std::string::npos) << screen;
}

// vellumix-cli.exe's help in a console, under a Chinese interface language: the console shows
// its characters whatever its code page, since they go in as characters, not bytes.
TEST(Win32Program, CliHelpReadsInItsConsole) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  const std::wstring parent = ProgramNamed(L"VELLUMIX_CONSOLE_PARENT");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  ASSERT_FALSE(parent.empty()) << "VELLUMIX_CONSOLE_PARENT names no program";
  ScratchDir files(L"控制台帮助");
  SetEnvironmentVariableW(L"LANGUAGE", L"zh_CN");
  const Finished done =
      RunProgram(parent, {L"--output", files.Native(L"屏幕.txt"), cli, L"--help"});
  SetEnvironmentVariableW(L"LANGUAGE", nullptr);
  EXPECT_EQ(done.status, 0u) << done.err;
  const std::string screen = files.Read(L"屏幕.txt").value_or("");
  EXPECT_NE(screen.find("用法：vellumix-cli [选项]... [文件]..."), std::string::npos) << screen;
  EXPECT_NE(screen.find("其余内容请参阅 vellumix-cli(1)。"), std::string::npos) << screen;
}

// A FILE on the command line: made absolute against the current folder, put in the path box at
// once, and generated from the message loop.
TEST_F(Win32Window, StartsWithAFile) {
  ScratchDir files(L"启动");
  const std::string png = Bytes(500, 9);
  files.Write(L"图片.png", png);
  files.Folder(L"子");
  struct Case {
    const char* what;
    std::wstring cwd, argument;
    std::u16string path_box, result, message;
  };
  const Case cases[] = {
      {"relative, in its folder", files.Native(L""), L"图片.png", files.Path(L"图片.png"),
       DataUri(u"data:image/png;base64,", png), u""},
      {"relative, from a folder below", files.Native(L"子"), L"..\\图片.png",
       files.Path(L"图片.png"), DataUri(u"data:image/png;base64,", png), u""},
      {"absolute", L"C:\\", files.Native(L"图片.png"), files.Path(L"图片.png"),
       DataUri(u"data:image/png;base64,", png), u""},
      {"missing", files.Native(L""), L"无.png", files.Path(L"无.png"), u"", u"请选择图像文件"},
  };
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", u"");
    boxes_.clear();
    SetCurrentDirectoryW(c.cwd.c_str());
    form_->OpenAtStart(platform::Absolute(platform::Path::FromNative(c.argument)));
    SetCurrentDirectoryW(old);
    EXPECT_EQ(PathBox(), c.path_box);
    EXPECT_EQ(Result(), u"");
    EXPECT_TRUE(boxes_.empty());
    Pump();
    EXPECT_EQ(Result(), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, c.message);
    }
  }
}

}  // namespace

namespace {

// ---- accessibility ------------------------------------------------------------------------

// What an accessibility tool reads of a window's client object through oleacc: its name, role,
// state and value (empty when it has none).
struct Read {
  bool found = false;
  std::u16string name, value;
  LONG role = 0, state = 0;
};
Read Accessible(HWND w) {
  Read read;
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(w, OBJID_CLIENT, IID_IAccessible,
                                        reinterpret_cast<void**>(&acc))) ||
      acc == nullptr)
    return read;
  read.found = true;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (acc->get_accName(self, &text) == S_OK && text != nullptr) read.name = U(text);
  SysFreeString(text);
  text = nullptr;
  if (acc->get_accValue(self, &text) == S_OK && text != nullptr)
    read.value = U(std::wstring_view(text, SysStringLen(text)));
  SysFreeString(text);
  VARIANT v;
  VariantInit(&v);
  if (SUCCEEDED(acc->get_accRole(self, &v)) && v.vt == VT_I4) read.role = v.lVal;
  VariantClear(&v);
  if (SUCCEEDED(acc->get_accState(self, &v)) && v.vt == VT_I4) read.state = v.lVal;
  VariantClear(&v);
  acc->Release();
  return read;
}

// The controls as oleacc finds them: the path box named by its label, the buttons by their
// captions, and the result box a read-only text with no name whose value is its text, focused
// when it has the focus.
TEST_F(Win32Window, AccessibilityToolsReadEveryControl) {
  const struct {
    const char* control;
    std::u16string name;
  } named[] = {
      {"Text2", u"图像文件："},
      {"Command1", u"生成代码"},
      {"Command2", u"浏览"},
      {"Command4", u"复制代码"},
  };
  for (const auto& c : named) {
    const Read read = Accessible(Hwnd(c.control));
    EXPECT_TRUE(read.found) << c.control;
    EXPECT_EQ(read.name, c.name) << c.control;
  }
  EXPECT_EQ(Accessible(Hwnd("Text2")).role, ROLE_SYSTEM_TEXT);

  window_->SetText("text1", u"data:image/png;base64,", u"iVBORw0KGgo=");
  SetFocus(Hwnd("Text2"));
  Read box = Accessible(Hwnd("text1"));
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.role, ROLE_SYSTEM_TEXT);
  EXPECT_EQ(box.name, u"");
  EXPECT_EQ(box.value, u"data:image/png;base64,iVBORw0KGgo=");
  EXPECT_TRUE(box.state & STATE_SYSTEM_READONLY);
  EXPECT_TRUE(box.state & STATE_SYSTEM_FOCUSABLE);
  EXPECT_FALSE(box.state & STATE_SYSTEM_FOCUSED);
  SetFocus(Hwnd("text1"));
  box = Accessible(Hwnd("text1"));
  EXPECT_TRUE(box.state & STATE_SYSTEM_FOCUSED);
  EXPECT_TRUE(box.state & STATE_SYSTEM_READONLY);
}

// The value follows the text, whole up to the limit; a longer text gives the limit's worth of
// characters and an ellipsis.
TEST_F(Win32Window, ResultBoxValueIsItsTextUpToTheLimit) {
  const std::size_t limit = w32::kAccessibleValueLimit;
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, limit, limit + 1, 3 * limit}) {
    SCOPED_TRACE(n);
    std::u16string text(n, u'A');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char16_t>(u'A' + i % 26);
    window_->SetText("text1", text);
    const std::u16string expected = n <= limit ? text : text.substr(0, limit) + u"\u2026";
    EXPECT_EQ(Accessible(Hwnd("text1")).value, expected);
  }
}

// ---- OLE drops ------------------------------------------------------------------------------

// A data object with the given formats, each a global block, as a dragging program offers it.
class DataObject final : public IDataObject {
 public:
  void Add(CLIPFORMAT format, const void* bytes, std::size_t n) {
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(mem), bytes, n);
    GlobalUnlock(mem);
    formats_.push_back({format, mem});
  }
  void AddText(CLIPFORMAT format, const std::u16string& text) {
    Add(format, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  void AddFiles(const std::vector<std::wstring>& paths) {
    const HDROP drop = MakeDrop(paths);
    const SIZE_T n = GlobalSize(drop);
    Add(CF_HDROP, GlobalLock(drop), n);
    GlobalUnlock(drop);
    GlobalFree(drop);
  }
  ~DataObject() {
    for (const auto& f : formats_) GlobalFree(f.second);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fe, STGMEDIUM* medium) override {
    const HGLOBAL mem = Find(fe);
    if (mem == nullptr) return DV_E_FORMATETC;
    const SIZE_T n = GlobalSize(mem);
    const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(copy), GlobalLock(mem), n);
    GlobalUnlock(mem);
    GlobalUnlock(copy);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fe) override {
    return Find(fe) != nullptr ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  HGLOBAL Find(const FORMATETC* fe) const {
    if (fe == nullptr || !(fe->tymed & TYMED_HGLOBAL)) return nullptr;
    for (const auto& f : formats_) {
      if (f.first == fe->cfFormat) return f.second;
    }
    return nullptr;
  }
  ULONG refs_ = 1;
  std::vector<std::pair<CLIPFORMAT, HGLOBAL>> formats_;
};

// The dragging program's side: the drop happens once the drag has been over the target for a
// few of OLE's checks, as when a user holds still over it and lets go.
class DropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return ++checks_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int checks_ = 0;
};

// One drag, from a thread of its own as another program's would be: the mouse over a point,
// DoDragDrop with the data, and the effect the drop ended with.
struct Drag {
  POINT at;
  DataObject* data;
  HRESULT result = E_FAIL;
  DWORD effect = DROPEFFECT_NONE;
};
DWORD WINAPI DragOnThread(void* arg) {
  auto* drag = static_cast<Drag*>(arg);
  OleInitialize(nullptr);
  SetCursorPos(drag->at.x, drag->at.y);
  DropSource source;
  drag->result = DoDragDrop(drag->data, &source,
                            DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE, &drag->effect);
  OleUninitialize();
  return 0;
}

// A file link to a path, every character but the unreserved ones and '/' escaped as UTF-8.
std::u16string FileLink(std::u16string_view prefix, const std::wstring& path) {
  std::u16string link(prefix);
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : platform::ToUtf8(U(path))) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      link += u'/';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
      link += static_cast<char16_t>(c);
    } else {
      link += u'%';
      link += static_cast<char16_t>(kHex[b >> 4]);
      link += static_cast<char16_t>(kHex[b & 15]);
    }
  }
  return link;
}

// Drags through OLE itself onto the window, one row per kind of data: files and file links to
// files here are generated; any other link goes into the path box as its text (and Generate
// says 请选择图像文件); a text that is no link, and any drop while the window is disabled (as
// a message box disables it), is refused and changes nothing.
TEST_F(Win32Window, OleDropsOfFilesAndLinks) {
  ScratchDir files(L"拖放");
  const std::string png = Bytes(1000, 31);
  const std::wstring path = W(files.Write(L"图 片#1.png", png));
  const std::u16string uri = DataUri(u"data:image/png;base64,", png);
  const auto url = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocatorW"));
  const CLIPFORMAT text = CF_UNICODETEXT;
  wchar_t machine[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD machine_n = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(machine, &machine_n);
  const std::u16string kept = u"(kept)", typed = u"typed before";
  struct Case {
    const char* what;
    std::string_view control;  // where it is dropped; empty: the form's own client area
    std::function<void(DataObject&)> fill;
    bool disabled;
    std::u16string path_box, result, message;  // after the drop
  };
  const Case cases[] = {
      {"files", "text1", [&](DataObject& d) { d.AddFiles({path}); }, false, U(path), uri, u""},
      {"a file link", "Text2", [&](DataObject& d) { d.AddText(url, FileLink(u"file:///", path)); },
       false, U(path), uri, u""},
      {"a file link of localhost as text", "Command1",
       [&](DataObject& d) {
         d.AddText(text, u" " + FileLink(u"file://localhost/", path) + u"\r\n");
       },
       false, U(path), uri, u""},
      {"a file link naming this machine", "Label1",
       [&](DataObject& d) { d.AddText(url, FileLink(u"file://" + U(machine) + u"/", path)); },
       false, U(path), uri, u""},
      {"files before a link", "",
       [&](DataObject& d) {
         d.AddText(url, u"https://example.com/a.png");
         d.AddFiles({path});
       },
       false, U(path), uri, u""},
      {"a web link", "Command4",
       [&](DataObject& d) { d.AddText(url, u"https://example.com/a.png"); }, false,
       u"https://example.com/a.png", kept, u"请选择图像文件"},
      {"a web link as text", "text1",
       [&](DataObject& d) { d.AddText(text, u"\thttp://example.com/b.gif\r\n"); }, false,
       u"http://example.com/b.gif", kept, u"请选择图像文件"},
      {"a file link of another machine", "Command2",
       [&](DataObject& d) { d.AddText(url, u"file://elsewhere/share/a.png"); }, false,
       u"file://elsewhere/share/a.png", kept, u"请选择图像文件"},
      {"a drive path as text: no link", "text1",
       [&](DataObject& d) { d.AddText(text, u"C:\\pictures\\a.png"); }, false, typed, kept, u""},
      {"words: no link", "Text2", [&](DataObject& d) { d.AddText(text, u"a picture, please"); },
       false, typed, kept, u""},
      {"files on the disabled window", "text1", [&](DataObject& d) { d.AddFiles({path}); }, true,
       typed, kept, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetText("text1", kept);
    TypePath(W(typed));
    boxes_.clear();
    if (c.disabled) EnableWindow(Hwnd(), FALSE);
    DataObject data;
    c.fill(data);
    RECT r;
    GetWindowRect(c.control.empty() ? Hwnd() : Hwnd(c.control), &r);
    Drag drag{{(r.left + r.right) / 2, c.control.empty() ? r.bottom - 8 : (r.top + r.bottom) / 2},
              &data};
    if (c.control.empty()) drag.at.x = r.left + 8;  // the form's own client area, bottom left
    const HANDLE thread = CreateThread(nullptr, 0, DragOnThread, &drag, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
      Pump();
    CloseHandle(thread);
    if (c.disabled) EnableWindow(Hwnd(), TRUE);
    Pump();
    const bool taken = c.path_box != typed;
    EXPECT_EQ(drag.result, DRAGDROP_S_DROP);  // the mouse let go; the effect says if it was taken
    EXPECT_EQ(drag.effect, taken ? DWORD{DROPEFFECT_COPY} : DWORD{DROPEFFECT_NONE});
    EXPECT_EQ(PathBox(), c.path_box);
    EXPECT_EQ(Result(), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, c.message);
    }
  }
}

// ---- a paste right after Copy code ---------------------------------------------------------

// A press and release of the left button at the middle of a window, as a user clicks.
void ClickAt(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// True while the window's thread handles nothing: it is busy (Generate on a big file).
bool Busy(HWND w) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 10, &answer) == 0;
}

// The user's side of one round, on a thread of its own: Generate clicked, and once the window
// is busy with it, Copy code clicked and another program's paste set off right after.
struct Round {
  HWND form, generate, copy;
  HANDLE go, done;
  bool busy_on_click = false, pasted = false;
};
DWORD WINAPI UserOnThread(void* arg) {
  auto* r = static_cast<Round*>(arg);
  ClickAt(r->generate);
  for (const DWORD start = GetTickCount(); !r->busy_on_click && GetTickCount() - start < 5000;)
    r->busy_on_click = Busy(r->form);
  ClickAt(r->copy);
  SetEvent(r->go);
  r->pasted = WaitForSingleObject(r->done, 30000) == WAIT_OBJECT_0;
  return 0;
}

// Generate on a big file, Copy code clicked while it runs and a paste from another program
// right after, round after round: every paste gets the new picture's URI, never the one Copy
// code put there the round before. Where the paste's request reaches the window while the click
// still waits in its queue (the system sends the request ahead of it), the window handles the
// click first; the suite says in how many rounds that happened, and needs it once at least.
TEST_F(Win32Window, APasteRightAfterCopyCodeGetsTheNewText) {
  const std::wstring paster = ProgramNamed(L"VELLUMIX_PASTER");
  if (paster.empty()) GTEST_SKIP() << "VELLUMIX_PASTER is not set";
  ScratchDir files(L"粘贴");
  // Large enough that Generate keeps the window busy for a while (some 90 ms under Wine on a
  // fast machine); the URIs are kept narrow, to leave room in 32 bits.
  std::wstring names[2];
  std::string uris[2];
  for (int i = 0; i < 2; ++i) {
    const std::string bytes = Bytes((100 << 20) + i, 41 + i);
    names[i] = W(files.Write(i == 0 ? L"一.png" : L"二.bmp", bytes));
    uris[i] =
        Narrow(DataUri(i == 0 ? u"data:image/png;base64," : u"data:image/bmp;base64,", bytes));
  }
  const std::wstring tag = std::to_wstring(GetCurrentProcessId());
  const std::wstring go = L"vellumix-go-" + tag, done = L"vellumix-done-" + tag,
                     output = files.Native(L"pasted");
  Round round{Hwnd(), Hwnd("Command1"), Hwnd("Command4"),
              CreateEventW(nullptr, FALSE, FALSE, go.c_str()),
              CreateEventW(nullptr, FALSE, FALSE, done.c_str())};
  constexpr int kRounds = 6;
  Child child = StartProgram(paster, {go, done, output, std::to_wstring(kRounds)});
  ASSERT_TRUE(child.started);
  // The second picture's URI on the clipboard, promised, before the first round.
  TypePath(names[1]);
  Command("Command1");
  Command("Command4");
  int met = 0;
  for (int i = 0; i < kRounds; ++i) {
    SCOPED_TRACE(i);
    const int now = i % 2;
    TypePath(names[now]);
    round.busy_on_click = round.pasted = false;
    g_render_requests = g_renders_with_a_click_queued = 0;
    const HANDLE user = CreateThread(nullptr, 0, UserOnThread, &round, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &user, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
      Pump();
    CloseHandle(user);
    Pump();
    ASSERT_TRUE(round.pasted);
    EXPECT_TRUE(round.busy_on_click);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(w32::ResultBoxModel(Hwnd("text1")).bytes().view(), uris[now]);
    // The paste as narrow text, the wide characters' low bytes (Base64 is ASCII).
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    std::string pasted = TakeOutput(file);
    for (std::size_t k = 0; k < pasted.size() / 2; ++k) pasted[k] = pasted[2 * k];
    pasted.resize(pasted.size() / 2);
    EXPECT_EQ(pasted.size(), uris[now].size());
    EXPECT_TRUE(pasted == uris[now])
        << "the paste got " << (pasted == uris[1 - now] ? "the old URI" : "another text");
    EXPECT_EQ(g_render_requests, 1);  // the paste had to ask the window
    if (g_renders_with_a_click_queued > 0) ++met;
  }
  std::printf("the paste's request came ahead of the queued click in %d of %d rounds\n", met,
              kRounds);
  EXPECT_GE(met, 1);
  EXPECT_EQ(WaitForProgram(child, 10000).status, 0u);
  CloseHandle(round.go);
  CloseHandle(round.done);
}

// Vellumix.exe read by an accessibility tool in another process, as a screen reader reads it:
// oleacc carries the result box's object across, with its role, state and value.
TEST(Win32Program, AccessibilityToolsReadItFromAnotherProcess) {
  const std::wstring exe = ProgramNamed(L"VELLUMIX_EXE");
  ASSERT_FALSE(exe.empty()) << "VELLUMIX_EXE names no program";
  ScratchDir files(L"读屏");
  const std::string png = Bytes(3000, 51);
  const std::wstring path = W(files.Write(L"图.png", png));
  const std::u16string uri = DataUri(u"data:image/png;base64,", png);
  OleInitialize(nullptr);
  Child child = StartProgram(exe, {path});
  ASSERT_TRUE(child.started);
  HWND form = nullptr, box = nullptr;
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(20)) {
    form = WindowOf(child.process.dwProcessId, L"VellumixForm");
    box = form ? FindWindowExW(form, nullptr, w32::kResultBoxClass, nullptr) : nullptr;
    if (box != nullptr && !TextOf(box).empty()) break;
  }
  ASSERT_NE(box, nullptr);
  const Read read = Accessible(box);
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
  EXPECT_TRUE(read.state & STATE_SYSTEM_READONLY);
  EXPECT_EQ(read.name, u"");
  EXPECT_EQ(read.value, uri);
  EXPECT_EQ(Accessible(FindWindowExW(form, nullptr, L"Edit", nullptr)).name, u"图像文件：");
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForProgram(child, 20000).status, 0u);
  OleUninitialize();
}

}  // namespace
