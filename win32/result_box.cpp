// The result box text1: a read-only window of our own over ResultModel. It paints only the rows
// in view, so a 100 MB result shows at once, where the stock edit controls lay out the whole
// text first.
#include "win32/backend.h"
// GET_X_LPARAM and GET_Y_LPARAM, after windows.h.
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "gui/result_model.h"
#include "win32/accessible.h"

namespace gui::win32 {
namespace {

constexpr int kMargin = 2;  // pixels between the border and the text

struct Box {
  ResultModel model;
  HFONT font = nullptr;  // the parent's WM_SETFONT; not ours to delete
  int char_width = 8;
  int line_height = 16;
  bool dragging = false;
  bool focused = false;
};

// The box's state, kept in the window's user data.
Box* BoxOf(HWND hwnd) {
  return reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Measures the font and fits the model's grid to the client area.
void Relayout(HWND hwnd, Box& box) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, box.font ? box.font : GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE size{};
  GetTextExtentPoint32W(dc, L"MMMMMMMMMM", 10, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  box.char_width = std::max<int>(1, (size.cx + 5) / 10);
  box.line_height = std::max<int>(1, tm.tmHeight);
  RECT rc;
  GetClientRect(hwnd, &rc);
  box.model.SetGrid((rc.right - 2 * kMargin) / box.char_width,
                    ResultModel::RowsWhollyIn(rc.bottom - kMargin, box.line_height));
}

// Puts the scroll bar in step with the model: one scroll unit per row, in 32 bits.
void UpdateScrollBar(HWND hwnd, Box& box) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = static_cast<int>(std::min<std::int64_t>(box.model.rows() - 1, INT32_MAX - 1));
  si.nPage = static_cast<UINT>(box.model.visible_rows());
  si.nPos = static_cast<int>(box.model.first_row());
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Moves the system caret to the model's caret, hidden when its row is out of view.
void PlaceCaret(Box& box) {
  if (!box.focused) return;
  const std::int64_t shown = box.model.caret_row() - box.model.first_row();
  if (shown < 0 || shown >= box.model.visible_rows()) {
    SetCaretPos(-100, -100);
    return;
  }
  SetCaretPos(kMargin + box.model.caret_column() * box.char_width,
              kMargin + static_cast<int>(shown) * box.line_height);
}

// Repaints after the view or the selection changed.
void Refresh(HWND hwnd, Box& box) {
  UpdateScrollBar(hwnd, box);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(box);
}

// Paints the rows that intersect the update region, each cell at a fixed width.
void Paint(HWND hwnd, Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ old = SelectObject(dc, box.font ? box.font : GetStockObject(SYSTEM_FIXED_FONT));
  RECT client;
  GetClientRect(hwnd, &client);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
  const COLORREF sel_text = GetSysColor(COLOR_HIGHLIGHTTEXT),
                 sel_back = GetSysColor(COLOR_HIGHLIGHT);
  const int first = std::max<int>(0, (ps.rcPaint.top - kMargin) / box.line_height);
  const int last =
      std::min<int>(box.model.visible_rows(), (ps.rcPaint.bottom - kMargin) / box.line_height + 1);
  std::u16string row_text;
  std::vector<INT> dx(static_cast<std::size_t>(box.model.columns()) + 1, box.char_width);
  for (int i = first; i <= last; ++i) {
    const std::int64_t row = box.model.first_row() + i;
    const int y = kMargin + i * box.line_height;
    RECT line{client.left, y, client.right, y + box.line_height};
    box.model.RowText(row, row_text);
    int sb = 0, se = 0;
    box.model.RowSelection(row, sb, se);
    const auto* chars = reinterpret_cast<const wchar_t*>(row_text.data());
    const int n = static_cast<int>(row_text.size());
    // Three runs: before, inside and after the selection.
    const int cuts[4] = {0, std::min(sb, n), std::min(se, n), n};
    for (int part = 0; part < 3; ++part) {
      const int b = cuts[part], e = cuts[part + 1];
      if (b >= e) continue;
      const bool selected = part == 1;
      SetTextColor(dc, selected ? sel_text : text);
      SetBkColor(dc, selected ? sel_back : back);
      RECT cell{kMargin + b * box.char_width, y, kMargin + e * box.char_width, y + box.line_height};
      ExtTextOutW(dc, cell.left, y, ETO_OPAQUE | ETO_CLIPPED, &cell, chars + b,
                  static_cast<UINT>(e - b), dx.data());
    }
    // The rest of the line, right of the text, in the background colour.
    SetBkColor(dc, back);
    RECT rest{kMargin + n * box.char_width, y, line.right, line.bottom};
    if (n == 0) rest.left = line.left;
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rest, nullptr, 0, nullptr);
    if (n > 0) {
      RECT left{line.left, y, kMargin, line.bottom};
      ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &left, nullptr, 0, nullptr);
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// The text position under a point of the client area.
std::size_t HitTest(Box& box, int x, int y) {
  return box.model.HitTest(x - kMargin, y - kMargin, box.char_width, box.line_height);
}

// The shift state as MouseDown reports it: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState() {
  int shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= 1;
  if (GetKeyState(VK_CONTROL) < 0) shift |= 2;
  if (GetKeyState(VK_MENU) < 0) shift |= 4;
  return shift;
}

// Tells the parent that a mouse button went down.
void RaiseMouseDown(HWND hwnd, int button, LPARAM pos) {
  const auto id = static_cast<WORD>(GetDlgCtrlID(hwnd));
  SendMessageW(GetParent(hwnd), kResultBoxMouseDown, MAKEWPARAM(MAKEWORD(button, ShiftState()), id),
               pos);
}

// Scrolls the view for a scroll bar action.
void OnVScroll(HWND hwnd, Box& box, int code) {
  const std::int64_t page = box.model.visible_rows();
  switch (code) {
    case SB_LINEUP:
      box.model.ScrollBy(-1);
      break;
    case SB_LINEDOWN:
      box.model.ScrollBy(1);
      break;
    case SB_PAGEUP:
      box.model.ScrollBy(-page);
      break;
    case SB_PAGEDOWN:
      box.model.ScrollBy(page);
      break;
    case SB_TOP:
      box.model.ScrollTo(0);
      break;
    case SB_BOTTOM:
      box.model.ScrollTo(box.model.max_first_row());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 16-bit position in wParam would wrap past 65,535 rows; the 32-bit one is here.
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd, SB_VERT, &si);
      box.model.ScrollTo(si.nTrackPos);
      break;
    }
    default:
      return;
  }
  Refresh(hwnd, box);
}

// The model's name for a key, or nothing when the box does not answer it.
std::optional<ResultModel::Key> KeyOf(WPARAM vk) {
  using Key = ResultModel::Key;
  switch (vk) {
    case VK_LEFT:
      return Key::Left;
    case VK_RIGHT:
      return Key::Right;
    case VK_UP:
      return Key::Up;
    case VK_DOWN:
      return Key::Down;
    case VK_HOME:
      return Key::Home;
    case VK_END:
      return Key::End;
    case VK_PRIOR:
      return Key::PageUp;
    case VK_NEXT:
      return Key::PageDown;
    case 'C':
      return Key::C;
    case VK_INSERT:
      return Key::Insert;
    default:
      return std::nullopt;  // Ctrl+A comes as the character 1 (WM_CHAR)
  }
}

// Hands a key to the model; the form copies, as its Copy command does, and says so when it
// cannot. Returns false for a key the box leaves to the dialog manager.
bool OnKey(HWND hwnd, Box& box, ResultModel::Key key, ResultModel::Modifiers modifiers) {
  switch (box.model.PressKey(key, modifiers)) {
    case ResultModel::KeyResult::Ignored:
      return false;
    case ResultModel::KeyResult::Copy:
      SendMessageW(GetParent(hwnd), kResultBoxCopy, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 0);
      return true;
    case ResultModel::KeyResult::Done:
      break;
  }
  Refresh(hwnd, box);
  return true;
}

// The keys held down now, as the model takes them.
ResultModel::Modifiers HeldKeys() {
  return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// The window procedure of the result box class: the box's state lives from WM_NCCREATE to
// WM_NCDESTROY.
LRESULT CALLBACK ResultBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Box* box = BoxOf(hwnd);
  if (box == nullptr && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Box));
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete box;
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_SETFONT:
      box->font = reinterpret_cast<HFONT>(wp);
      Relayout(hwnd, *box);
      if (LOWORD(lp)) Refresh(hwnd, *box);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(box->font);
    case WM_SIZE:
      Relayout(hwnd, *box);
      Refresh(hwnd, *box);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *box);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills every pixel
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      box->focused = true;
      CreateCaret(hwnd, nullptr, 1, box->line_height);
      PlaceCaret(*box);
      ShowCaret(hwnd);
      return 0;
    case WM_KILLFOCUS:
      box->focused = false;
      DestroyCaret();
      return 0;
    case WM_VSCROLL:
      OnVScroll(hwnd, *box, LOWORD(wp));
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
      box->model.ScrollBy(lines == WHEEL_PAGESCROLL
                              ? -notches * std::int64_t{box->model.visible_rows()}
                              : -notches * std::int64_t{lines});
      Refresh(hwnd, *box);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      box->model.SetCaret(HitTest(*box, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), (wp & MK_SHIFT) != 0);
      box->dragging = true;
      SetCapture(hwnd);
      Refresh(hwnd, *box);
      RaiseMouseDown(hwnd, kLeftButton, lp);
      return 0;
    case WM_MOUSEMOVE:
      if (box->dragging) {
        const int y = GET_Y_LPARAM(lp);
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (y < 0) box->model.ScrollBy(-1);  // dragging past the edge scrolls
        if (y >= rc.bottom) box->model.ScrollBy(1);
        box->model.SetCaret(HitTest(*box, GET_X_LPARAM(lp), y), true);
        Refresh(hwnd, *box);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (box->dragging) {
        box->dragging = false;
        if (msg == WM_LBUTTONUP) ReleaseCapture();
      }
      return 0;
    case WM_RBUTTONDOWN:
      RaiseMouseDown(hwnd, kRightButton, lp);
      return 0;
    case WM_MBUTTONDOWN:
      RaiseMouseDown(hwnd, kMiddleButton, lp);
      return 0;
    case WM_KEYDOWN:
      if (const auto key = KeyOf(wp); key && OnKey(hwnd, *box, *key, HeldKeys())) return 0;
      break;
    case WM_CHAR:
      // Ctrl+A arrives as the character 1, typed or sent (SendKeys posts it with no key held).
      if (wp == 1) OnKey(hwnd, *box, ResultModel::Key::A, {.ctrl = true});
      return 0;  // read-only: no other character changes anything
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(std::min<std::size_t>(box->model.size(), INT32_MAX));
    case WM_GETTEXT: {
      if (wp == 0) return 0;
      const std::size_t n = std::min<std::size_t>(box->model.size(), wp - 1);
      auto* out = reinterpret_cast<wchar_t*>(lp);
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(box->model.at(i));
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT:
      return FALSE;  // read-only to the outside; the form sets it through ResultBoxSetText
    case WM_GETOBJECT:
      if (const LRESULT object = ResultBoxObject(hwnd, wp, lp)) return object;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

ATOM RegisterResultBoxClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ResultBoxProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kResultBoxClass;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

bool ResultBoxSetText(HWND box, std::u16string_view head, std::u16string_view tail) {
  Box* b = BoxOf(box);
  bool room = true;
  try {
    b->model.SetText(head, tail);
  } catch (const std::bad_alloc&) {
    room = false;  // the model is empty
  }
  Refresh(box, *b);
  UpdateWindow(box);  // shown now: the emptied box stays visible while a long file is read
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box, OBJID_CLIENT, CHILDID_SELF);
  return room;
}

void ResultBoxSetShared(HWND box, SharedBytes ascii) {
  Box* b = BoxOf(box);
  b->model.SetText(std::move(ascii));
  Refresh(box, *b);
  UpdateWindow(box);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box, OBJID_CLIENT, CHILDID_SELF);
}

const ResultModel& ResultBoxModel(HWND box) {
  return BoxOf(box)->model;
}

std::u16string ResultBoxText(HWND box) {
  return BoxOf(box)->model.Text();
}

std::u16string ResultBoxSelText(HWND box) {
  return BoxOf(box)->model.SelText();
}

}  // namespace gui::win32
